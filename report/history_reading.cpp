// Reading and checking history files from their bytes.
#include "report/history_reading.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/dos/codepage.h"
#include "sim/trial_record.h"

namespace {

// One record's fields, and whether every field ends (has its NUL) inside its width.
struct record_view {
    trial_fields fields;
    bool every_field_ends;
};

template <class Record>
record_view view_of(const char *record) {
    bool ends = true;
    auto field = [&](std::size_t offset, std::size_t width) {
        const char *at = record + offset;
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
    };
    return {f, ends};
}

// The layout of each row of edition_table, in the same order.
constexpr record_view (*record_views[])(const char *) = {view_of<dados_aluno_e1>,
                                                         view_of<dados_aluno_e2>};
static_assert(std::size(record_views) == std::size(edition_table));

record_view view_at(const edition_settings &settings, const char *bytes, std::size_t index) {
    return record_views[&settings - edition_table](bytes + index * settings.record_size);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_problem_digit(char c) { return c >= '1' && c <= '6'; }

// "d.ddd" followed by "m": the height text of a plant that grew.
bool is_height_text(std::string_view s) {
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
    return stops <= 1;
}

bool is_number_text(std::string_view s) {
    for (char c : s)
        if (c != ' ' && !is_digit(c)) return false;
    return true;
}

// A stored text for a message: printable ASCII as it is, any other byte as \xNN, so that no
// byte of the file reaches the terminal as a control sequence.
std::string shown(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\"";
}

// Why a record does not fit the edition, or "" when it fits.
std::string record_fault(const edition_settings &settings, const record_view &r) {
    const trial_fields &f = r.fields;
    if (!r.every_field_ends) return "a field runs past its width without ending";
    if (!is_number_text(f.nro)) return "the pupil's number " + shown(f.nro) + " is not a number";
    for (std::string_view q : {f.ingr_A, f.ingr_B, f.ingr_C})
        if (!is_quantity_text(q)) return "the quantity " + shown(q) + " is not a number";
    const bool problem_fits = (f.prob.size() == 1 && is_problem_digit(f.prob[0])) ||
                              (settings.random_choice_allowed && f.prob.size() == 2 &&
                               is_problem_digit(f.prob[0]) && f.prob[1] == 'A');
    if (!problem_fits)
        return "the problem " + shown(f.prob) + " is not " +
               (settings.random_choice_allowed ? "1 to 6 or 1A to 6A" : "1 to 6");
    if (f.pontuacao != "0" && !is_height_text(f.pontuacao))
        return "the result " + shown(f.pontuacao) + " is neither \"0\" nor a height like 7.312m";
    return "";
}

struct file_fault {
    std::size_t record = 0;  // from 0
    std::string reason;      // "" when every record fits
};

file_fault first_fault(const edition_settings &settings, const std::string &bytes) {
    const std::size_t count = bytes.size() / settings.record_size;
    for (std::size_t i = 0; i < count; ++i) {
        std::string reason = record_fault(settings, view_at(settings, bytes.data(), i));
        if (!reason.empty()) return {i, reason};
    }
    return {};
}

// The last part of a path, with either kind of separator.
std::string_view base_name(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

constexpr std::string_view history_extension = ".dat";

}  // namespace

const edition_settings *edition_from_name(std::string_view name) {
    const std::string_view base = base_name(name);
    if (base.size() < history_extension.size() ||
        !starts_with_ignoring_case(base.substr(base.size() - history_extension.size()),
                                   history_extension))
        return nullptr;
    for (const edition_settings &e : edition_table) {
        std::string_view stem = e.history_file;
        stem.remove_suffix(history_extension.size());
        if (starts_with_ignoring_case(base, stem)) return &e;
    }
    return nullptr;
}

std::string read_history(std::string name, std::string bytes, const edition_settings *fallback,
                         history_file &out) {
    const edition_settings *settings = edition_from_name(name);
    if (!settings) settings = fallback;
    if (!settings)
        return name + ": the name does not tell the edition (" + edition_table[0].history_file +
               " or " + edition_table[1].history_file + ")";
    const file_fault fault = first_fault(*settings, bytes);
    if (!fault.reason.empty()) {
        std::string message = name + ": not a history file of edition " +
                              std::to_string(settings->number) + " (" +
                              std::to_string(settings->record_size) + "-byte records): record " +
                              std::to_string(fault.record + 1) + ": " + fault.reason;
        // A file renamed from the other edition says so, to spare the teacher the guess.
        for (const edition_settings &other : edition_table)
            if (&other != settings && bytes.size() >= other.record_size &&
                first_fault(other, bytes).reason.empty())
                message += "; its records fit edition " + std::to_string(other.number) + " (" +
                           other.history_file + ")";
        return message;
    }
    const std::size_t torn = bytes.size() % settings->record_size;
    bytes.resize(bytes.size() - torn);
    out = history_file{std::move(name), settings, std::move(bytes), torn};
    return "";
}

std::size_t trial_count(const history_file &file) {
    return file.bytes.size() / file.settings->record_size;
}

trial_fields trial_at(const history_file &file, std::size_t index) {
    return view_at(*file.settings, file.bytes.data(), index).fields;
}

int problem_number(const trial_fields &t) { return t.prob[0] - '0'; }

bool drawn_at_random(const trial_fields &t) { return t.prob.size() == 2; }

bool plant_grew(const trial_fields &t) { return t.pontuacao.size() > 1; }

std::string_view height_digits(const trial_fields &t) {
    return plant_grew(t) ? t.pontuacao.substr(0, t.pontuacao.size() - 1) : std::string_view();
}

int height_mm(const trial_fields &t) {
    if (!plant_grew(t)) return 0;
    const std::string_view p = t.pontuacao;
    return (p[0] - '0') * 1000 + (p[2] - '0') * 100 + (p[3] - '0') * 10 + (p[4] - '0');
}

std::string_view pupil_number(const trial_fields &t) {
    std::string_view n = t.nro;
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    return n;
}

std::string utf8_text(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (unsigned char c : cp437) {
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            out += dos::internal::utf8_from_cp437(c);
    }
    return out;
}
