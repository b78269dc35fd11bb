// The score table: its file, the five places in memory, entering a result.
#include "sim/score_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "sim/growth_model.h"
#include "sim/history_file.h"
#include "sim/trial_record.h"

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

}  // namespace

void open_score_file() {
    score_file = std::fopen(score_file_name, "r+b");
    if (score_file == nullptr && errno == ENOENT) {
        // "x": a table that a session beside this one has just made is opened, never truncated.
        score_file = std::fopen(score_file_name, "w+bx");
        if (score_file == nullptr && errno == EEXIST)
            score_file = std::fopen(score_file_name, "r+b");
    }
    if (score_file == nullptr) {
        // Creating it anew would lose a table that exists but cannot be opened.
        dos::fatal(1, "Cannot open the score file %s: %s\n", score_file_name, std::strerror(errno));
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
// table; false, errno set, when the file cannot be read.
bool reload_score_table() {
    std::FILE *f = std::fopen(score_file_name, "rb");
    if (f == nullptr && errno == ENOENT) {
        score_table_from_bytes(nullptr, 0);
        return true;
    }
    if (f == nullptr) return false;
    const bool read = read_score_table(f);
    const int reason = errno;
    std::fclose(f);
    errno = reason;
    return read;
}

void report_failed_save(const char *reason) {
    dos::warn("%s: the score table could not be saved: %s\n", score_file_name, reason);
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

// Writes the whole table to a stream, through to the disk.
bool write_synced(std::FILE *f, const unsigned char *bytes) {
    bool ok = std::fwrite(bytes, 1, score_file_size, f) == score_file_size;
    ok = std::fflush(f) == 0 && ok;
    return dos::commit(dos::fileno(f)) == 0 && ok;
}

// One name for the new file serves every session: only the session whose turn it is saves.
bool replace_by_rename(const unsigned char *bytes) {
    static const char *const fresh_name = "flor.pic.new";
    std::FILE *fresh = std::fopen(fresh_name, "wb");
    if (fresh == nullptr) return false;
    bool ok = write_synced(fresh, bytes);
    ok = std::fclose(fresh) == 0 && ok;
    if (!ok || std::rename(fresh_name, score_file_name) != 0) {
        std::remove(fresh_name);
        return false;
    }
    dos::commit_directory_of(score_file_name);
    return true;
}

// The folder refuses new files: overwrite the table in place without cutting it first.
// Gives the reason of the first step that failed, null when the table is on the disk.
const char *replace_in_place(const unsigned char *bytes) {
    errno = 0;
    std::FILE *f = std::fopen(score_file_name, "r+b");
    if (f == nullptr) f = std::fopen(score_file_name, "wb");
    if (f == nullptr) return std::strerror(errno);
    errno = 0;
    const char *reason = nullptr;
    auto note = [&reason](bool ok) {
        if (!ok && reason == nullptr) reason = errno ? std::strerror(errno) : "short write";
    };
    note(write_synced(f, bytes));
    note(dos::chsize(dos::fileno(f), static_cast<long>(score_file_size)) == 0);
    note(dos::commit(dos::fileno(f)) == 0);  // the cut reaches the disk too
    note(std::fclose(f) == 0);
    return reason;
}

}  // namespace

void save_score_table() {
    unsigned char bytes[score_file_size];
    score_file_bytes(bytes);
    if (replace_by_rename(bytes)) return;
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

// Sessions sharing a folder share the table: in a session's turn the table is read again from
// the file, the result merged and the table saved before another session may do the same, so
// two results that come together both enter. The turn is the history file's lock. The score
// file itself is replaced by rename at every save, so a session waiting on a lock on it would
// get the file that the save just put aside and read a table that is no longer the file's;
// and the save closes handles of the score file, which would drop a lock held on it. The
// history file stays put for the whole run and every session of this edition has it open.
int enter_score_table() {
    char text[score_text_width];
    score_text(current_height, text);
    const shared_turn turn = begin_shared_turn();
    const char *refused = turn == shared_turn::refused ? shared_turn_refusal() : nullptr;
    if (turn != shared_turn::refused && !reload_score_table()) refused = std::strerror(errno);
    // Without the turn, or without the file's table, the result still enters the table on
    // the screen; saving it would overwrite what another session saved.
    const int place = insert_score(std::atof(text), aluno.nro, aluno.nome);
    if (place != 0) {
        if (refused != nullptr)
            report_failed_save(refused);
        else
            save_score_table();
    }
    if (turn == shared_turn::locked) end_shared_turn();
    return place;
}
