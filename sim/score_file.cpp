// The score table's file and the five places in memory, for every program that keeps the
// class's table: no edition is built in.
#include "sim/score_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/translation.h"
#include "sim/class_files.h"
#include "sim/decimal_text.h"
#include "sim/growth_formula.h"

score_entry score_table[score_places];

namespace {

std::FILE *score_file = nullptr;

constexpr std::size_t nro_offset = 0;
constexpr std::size_t nome_offset = 4;
constexpr std::size_t score_text_offset = 40;
constexpr std::size_t score_text_width = 10;
constexpr std::size_t score_file_size = score_places * score_record_size;
// The three-decimal text puts its point after the first digit whatever the number, so no
// score the program saves reads back as 10 or more.
constexpr double score_limit = 10.0;

void score_text(double score, char out[score_text_width]) {
    std::memset(out, 0, score_text_width);
    three_decimal_text(score, out, score_text_width);
}

// Why the table could not be read or written when something other than a regular file is at
// its name.
const char *not_a_regular_file(const char *what) {
    static char text[160];
    std::snprintf(text, sizeof text, dos::translated("it is %s, not a regular file"), what);
    return text;
}

}  // namespace

void open_score_file() {
    const char *not_regular = nullptr;
    score_file =
        dos::open_shared_file(score_file_name, dos::shared_access::read_write, true, &not_regular);
    if (score_file == nullptr && not_regular != nullptr)
        dos::fatal(1, dos::translated("The score file %s is %s, not a regular file\n"),
                   score_file_name, not_regular);
    if (score_file == nullptr) {
        // Creating it anew would lose a table that exists but cannot be opened.
        dos::fatal(1, dos::translated("Cannot open the score file %s: %s\n"), score_file_name,
                   dos::error_text(errno));
    }
    load_score_table();
}

void close_score_file() {
    if (score_file != nullptr) std::fclose(score_file);
    score_file = nullptr;
}

// A place is damaged when its score is one the program never saves (not a number, below 0,
// 10 or more) or above the score of a place before it. A damaged place is empty, as one whose
// score text reads as no number: otherwise a forged score (a NaN, which no result is greater
// than, or a fifth place above the first) would keep every result out of the table for good.
void score_table_from_bytes(const unsigned char *bytes, std::size_t length) {
    double lowest_above = score_limit;  // the lowest score of the filled places before
    for (int i = 0; i < score_places; ++i) {
        score_entry &place = score_table[i];
        std::memset(&place, 0, sizeof place);
        std::size_t start = static_cast<std::size_t>(i) * score_record_size;
        if (start + score_record_size > length)
            continue;  // no whole record for this place: it stays empty
        const char *record = reinterpret_cast<const char *>(bytes + start);
        char text[score_text_width + 1];
        set_field(text, sizeof text, record + score_text_offset, score_text_width);
        const double score = std::atof(text);
        if (!(score > 0 && score < score_limit) || score > lowest_above) continue;  // empty
        set_field(place.nro, sizeof place.nro, record + nro_offset, sizeof place.nro);
        set_field(place.nome, sizeof place.nome, record + nome_offset, sizeof place.nome);
        place.score = score;
        lowest_above = score;
    }
}

namespace {

// The table from what a stream holds from its start; false, errno set, when it could not all
// be read.
bool read_score_table(std::FILE *f) {
    unsigned char bytes[score_file_size] = {};
    std::rewind(f);
    errno = 0;
    const std::size_t length = std::fread(bytes, 1, sizeof bytes, f);
    score_table_from_bytes(bytes, length);
    if (!std::ferror(f)) return true;
    if (errno == 0) errno = EIO;
    return false;
}

// The table as the file holds it now, opened again by name: another session's save has
// replaced the file that the stream of the start still reads. A missing file is an empty
// table. Null when it was read, else why not: what is at the name when it is no regular file
// (which the save would then replace), or the error.
const char *reload_score_table() {
    const char *not_regular = nullptr;
    std::FILE *f =
        dos::open_shared_file(score_file_name, dos::shared_access::read, false, &not_regular);
    if (f == nullptr && not_regular == nullptr && errno == ENOENT) {
        score_table_from_bytes(nullptr, 0);
        return nullptr;
    }
    if (f == nullptr) return not_regular ? not_a_regular_file(not_regular) : dos::error_text(errno);
    const bool read = read_score_table(f);
    const int reason = errno;
    std::fclose(f);
    return read ? nullptr : dos::error_text(reason);
}

void report_failed_save(const char *reason) {
    dos::warn(dos::translated("%s: the score table could not be saved: %s\n"), score_file_name,
              reason);
}

}  // namespace

void load_score_table() {
    if (score_file != nullptr)
        read_score_table(score_file);
    else
        score_table_from_bytes(nullptr, 0);
}

void score_file_bytes(unsigned char out[score_file_size]) {
    std::memset(out, 0, score_file_size);
    for (int i = 0; i < score_places; ++i) {
        const score_entry &place = score_table[i];
        char *record =
            reinterpret_cast<char *>(out + static_cast<std::size_t>(i) * score_record_size);
        if (place.score > 0) {
            set_field(record + nro_offset, sizeof place.nro, place.nro, sizeof place.nro);
            set_field(record + nome_offset, sizeof place.nome, place.nome, sizeof place.nome);
        }
        score_text(place.score, record + score_text_offset);
    }
}

namespace {

// The folder refuses new files, or renaming over the table (a folder where only a file's owner
// may replace it): the table is overwritten in place without cutting it first, and only when
// it is a regular file. Gives the reason of the first step that failed, null when the table is
// on the disk.
const char *replace_in_place(const unsigned char *bytes) {
    const char *not_regular = nullptr;
    std::FILE *f =
        dos::open_shared_file(score_file_name, dos::shared_access::read_write, true, &not_regular);
    if (f == nullptr) return not_regular ? not_a_regular_file(not_regular) : dos::error_text(errno);
    errno = 0;
    const char *reason = nullptr;
    auto note = [&reason](bool ok) {
        if (!ok && reason == nullptr)
            reason = errno ? dos::error_text(errno) : dos::translated("short write");
    };
    note(std::fwrite(bytes, 1, score_file_size, f) == score_file_size && std::fflush(f) == 0);
    note(dos::chsize(dos::fileno(f), static_cast<long>(score_file_size)) == 0);
    note(dos::commit(dos::fileno(f)) == 0);  // the data and the cut reach the disk
    note(std::fclose(f) == 0);
    return reason;
}

}  // namespace

void save_score_table() {
    unsigned char bytes[score_file_size];
    score_file_bytes(bytes);
    if (dos::replace_shared_file(score_file_name, bytes, score_file_size) == 0) return;
    // Reported as a trial that could not be saved is: the run goes on.
    if (const char *reason = replace_in_place(bytes)) report_failed_save(reason);
}

int insert_score(double rounded, const char *nro, const char *nome) {
    if (!(rounded > score_table[score_places - 1].score)) return 0;
    int p = score_places - 1;  // zero-based: the place right after the last one that stays
    while (p > 0 && score_table[p - 1].score < rounded) --p;
    for (int i = score_places - 1; i > p; --i) score_table[i] = score_table[i - 1];
    score_entry &place = score_table[p];
    set_field(place.nro, sizeof place.nro, nro, sizeof place.nro);
    set_field(place.nome, sizeof place.nome, nome, sizeof place.nome);
    place.score = rounded;
    return p + 1;
}

int merge_score(double rounded, const char *nro, const char *nome, const char *held_elsewhere) {
    // Without the turn, or without the file's table, the result still enters the table in
    // memory; saving it would overwrite what another session saved.
    const char *not_saved = held_elsewhere ? held_elsewhere : reload_score_table();
    const int place = insert_score(rounded, nro, nome);
    if (place != 0) {
        if (not_saved != nullptr)
            report_failed_save(not_saved);
        else
            save_score_table();
    }
    return place;
}

double rounded_score(double height) {
    char text[score_text_width];
    score_text(height, text);
    return std::atof(text);
}

bool score_entered(double rounded, const char *nro, const char *nome) {
    reload_score_table();
    for (const score_entry &place : score_table)
        if (place.score == rounded && std::strncmp(place.nro, nro, sizeof place.nro) == 0 &&
            std::strncmp(place.nome, nome, sizeof place.nome) == 0)
            return true;
    return false;
}

double score_shown(const char *problem, const char *a, const char *b, const char *c) {
    const auto number = static_cast<int16_t>(problem[0] - '0');
    if (number < first_problem || number > last_problem) return 0;
    const double height = compute_height(number, problem_order(number), quantity_value(a),
                                         quantity_value(b), quantity_value(c));
    return plant_grows(height) ? rounded_score(height) : 0;
}
