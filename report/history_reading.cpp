// Reading and checking history files a block at a time.
#include "report/history_reading.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "report/messages.h"
#include "report/shown_text.h"
#include "sim/trial_record.h"

namespace {

// Bytes asked of the source at a time: a whole number of records of either edition would not
// matter, since a record cut by the block's end is carried over to the next.
constexpr std::size_t block_size = 1 << 18;

// One record's fields, and whether every field ends (has its NUL) inside its width.
struct record_view {
    // Views into the caller's bytes, valid only as long as those stay in place.
    trial_fields fields;
    bool every_field_ends;
};

// Picks the fields out by their offsets in Record, so the bytes need no alignment and are never
// read as a struct.
template <class Record>
record_view view_of(const char *record) {
    bool ends = true;
    auto field = [&](std::size_t offset, std::size_t width) {
        const char *at = record + offset;
        // The search stays within the field's width. Without a NUL the view covers the whole width
        // and the record is marked, so that record_fault refuses it.
        const void *nul = std::memchr(at, '\0', width);
        if (!nul) ends = false;
        return std::string_view(at, nul ? static_cast<const char *>(nul) - at : width);
    };
    const trial_fields f{
        field(offsetof(Record, nro), sizeof(Record::nro)),
        field(offsetof(Record, nome), sizeof(Record::nome)),
        field(offsetof(Record, ingr_A), sizeof(Record::ingr_A)),
        field(offsetof(Record, ingr_B), sizeof(Record::ingr_B)),
        field(offsetof(Record, ingr_C), sizeof(Record::ingr_C)),
        field(offsetof(Record, prob), sizeof(Record::prob)),
        field(offsetof(Record, pontuacao), sizeof(Record::pontuacao)),
        std::string_view(record, sizeof(Record)),
    };
    return {f, ends};
}

// The layout of each row of edition_table, in the same order.
constexpr record_view (*record_views[])(const char *) = {view_of<dados_aluno_e1>,
                                                         view_of<dados_aluno_e2>};
// Catches a row added to only one of the tables; keeping both in the same order is up to whoever
// edits them.
static_assert(std::size(record_views) == std::size(edition_table));

record_view view_at(const edition_settings &settings, const char *record) {
    // The row number comes from the address, so settings must be an element of edition_table
    // itself; a copy would give a meaningless index.
    return record_views[&settings - edition_table](record);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_problem_digit(char c) { return c >= '1' && c <= '6'; }

// "d.ddd" followed by "m": the height text of a plant that grew.
bool is_height_text(std::string_view s) {
    // The length is tested first, which makes the indexing valid. "7.312m" passes, while "12.000m"
    // has seven characters and does not.
    return s.size() == 6 && is_digit(s[0]) && s[1] == '.' && is_digit(s[2]) && is_digit(s[3]) &&
           is_digit(s[4]) && s[5] == 'm';
}

// A quantity as the entry field admits it: digits with at most one full stop.
bool is_quantity_text(std::string_view s) {
    int stops = 0;
    for (char c : s)
        if (c == '.')
            ++stops;
        else if (!is_digit(c))
            return false;
    // An empty text and a lone point pass too; quantity_number_text later writes both as 0.
    return stops <= 1;
}

bool is_number_text(std::string_view s) {
    for (char c : s)
        if (c != ' ' && !is_digit(c)) return false;
    // Blanks may stand anywhere, and a wholly blank or empty number passes: sort_number puts such
    // pupils last.
    return true;
}

// Why a record does not fit the edition, or "" when it fits.
std::string record_fault(const edition_settings &settings, const record_view &r) {
    const trial_fields &f = r.fields;
    // Comes first because the checks below quote the fields, and a field without an end has no
    // definite text. Only the first fault found is reported.
    if (!r.every_field_ends) return dos::translated("a field runs past its width without ending");
    if (!is_number_text(f.nro))
        return message(dos::translated("the pupil's number %s is not a number"),
                       stored_text_shown(f.nro).c_str());
    for (std::string_view q : {f.ingr_A, f.ingr_B, f.ingr_C})
        if (!is_quantity_text(q))
            return message(dos::translated("the quantity %s is not a number"),
                           stored_text_shown(q).c_str());
    // "3" fits both editions, "3A" only one that allows the random choice. problem_number and
    // drawn_at_random rely on this check and do not repeat it.
    const bool problem_fits = (f.prob.size() == 1 && is_problem_digit(f.prob[0])) ||
                              (settings.random_choice_allowed && f.prob.size() == 2 &&
                               is_problem_digit(f.prob[0]) && f.prob[1] == 'A');
    if (!problem_fits)
        return message(settings.random_choice_allowed
                           ? dos::translated("the problem %s is not 1 to 6 or 1A to 6A")
                           : dos::translated("the problem %s is not 1 to 6"),
                       stored_text_shown(f.prob).c_str());
    if (f.pontuacao != "0" && !is_height_text(f.pontuacao))
        return message(dos::translated("the result %s is neither \"0\" nor a height like 7.312m"),
                       stored_text_shown(f.pontuacao).c_str());
    return "";
}

bool every_record_fits(const edition_settings &settings, const char *bytes, std::size_t size) {
    // Without one whole record the loop below would check nothing and claim a fit.
    if (size < settings.record_size) return false;
    // A record cut off at the end of the block is not judged.
    for (std::size_t at = 0; at + settings.record_size <= size; at += settings.record_size)
        if (!record_fault(settings, view_at(settings, bytes + at)).empty()) return false;
    return true;
}

// The refusal of a file at its record (from 0); first_block holds the file's first bytes, so
// that a file renamed from the other edition says so and spares the teacher the guess.
std::string refusal(std::string_view shown_name, const edition_settings &settings,
                    uint64_t record, const std::string &reason, const char *first_block,
                    std::size_t first_block_size) {
    std::string said = message(
        dos::translated("%s: not a history file of edition %d (%zu-byte records): record %llu: %s"),
        std::string(shown_name).c_str(), settings.number, settings.record_size,
        static_cast<unsigned long long>(record + 1), reason.c_str());
    // The other editions are tried only when the fault lies in the first block read; later ones
    // come with a null first_block and get no hint.
    for (const edition_settings &other : edition_table)
        if (&other != &settings && first_block &&
            every_record_fits(other, first_block, first_block_size))
            said += message(dos::translated("; its records fit edition %d (%s)"), other.number,
                            other.history_file);
    return said;
}

// The last part of a path, with either kind of separator.
std::string_view base_name(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    // A path without a separator is returned whole.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        // Only s is lowered, so the prefix must already be in lower case.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

constexpr std::string_view history_extension = ".dat";

}  // namespace

const edition_settings *edition_from_name(std::string_view name) {
    const std::string_view base = base_name(name);
    // The length test must come first, since the subtraction after it would wrap on a shorter
    // name.
    if (base.size() < history_extension.size() ||
        !starts_with_ignoring_case(base.substr(base.size() - history_extension.size()),
                                   history_extension))
        return nullptr;
    for (const edition_settings &e : edition_table) {
        std::string_view stem = e.history_file;
        stem.remove_suffix(history_extension.size());
        // Only the start of the name and its extension count, so a copy with something added
        // between the two is still recognized. With several matches the first row wins.
        if (starts_with_ignoring_case(base, stem)) return &e;
    }
    return nullptr;
}

std::string edition_not_told(std::string_view shown_name) {
    return message(dos::translated("%s: the name does not tell the edition (%s or %s)"),
                   std::string(shown_name).c_str(), edition_table[0].history_file,
                   edition_table[1].history_file);
}

std::string read_history(std::string_view shown_name, const edition_settings &settings,
                         const block_reader &read, uint64_t record_limit,
                         const std::function<void(const trial_fields &, uint64_t)> &each,
                         history_extent &out) {
    out = history_extent{};
    const std::size_t size = settings.record_size;
    // Room for a full block behind the carried bytes, which are always fewer than one record.
    std::vector<char> block(block_size + size);
    std::size_t held = 0;  // bytes in block, from a record's start
    bool first = true;
    while (out.records < record_limit) {
        std::string error;
        // The new bytes go right behind the carried ones, so a record cut by the last block
        // becomes whole. A negative count is a failure, 0 the end of the source.
        const long long got = read(block.data() + held, block_size, error);
        if (got < 0) return std::string(shown_name) + ": " + error;
        held += static_cast<std::size_t>(got);
        std::size_t at = 0;
        // The limit is tested here as well, because one block can hold more records than are still
        // wanted.
        for (; at + size <= held && out.records < record_limit; at += size) {
            const record_view r = view_at(settings, block.data() + at);
            const std::string fault = record_fault(settings, r);
            if (!fault.empty())
                return refusal(shown_name, settings, out.records, fault,
                               first ? block.data() : nullptr, held);
            // Each record is handed on before the next is checked, so a file refused at record 5
            // has already delivered four trials. The views are valid only during this call.
            each(r.fields, out.records);
            ++out.records;
        }
        // Keeps the unread rest for the next pass. If records were 100 bytes and 250 were held,
        // two would be read and 50 moved to the front; memmove allows the two ranges to overlap.
        held -= at;
        std::memmove(block.data(), block.data() + at, held);
        first = false;
        if (got == 0) break;
    }
    // At the end of the source the rest is less than a record: a torn tail. When the limit ended
    // the reading, the rest may be whole records that were not wanted, so it is not reported.
    out.torn_tail = out.records < record_limit ? held : 0;
    return "";
}

// Needs a record that passed record_fault, which ensures a first character from '1' to '6'.
int problem_number(const trial_fields &t) { return t.prob[0] - '0'; }

// In a checked record a second character can only be the 'A' of a random draw.
bool drawn_at_random(const trial_fields &t) { return t.prob.size() == 2; }

std::string_view pupil_number(const trial_fields &t) {
    // Trims the view, not the bytes, so the result still points into the record; a number of
    // blanks alone comes out empty.
    std::string_view n = t.nro;
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    return n;
}
