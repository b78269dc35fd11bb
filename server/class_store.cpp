// The class folder as the server keeps it (see class_store.h).
//
// Why each trial is in the history exactly once, wherever the server stops: in the history's
// turn the trial's name is looked up in the journal. A name whose line's offset holds the same
// bytes went in before (the answer was lost): it is answered again, and nothing is written.
// Otherwise the line goes to the journal first, synced, with the offset the record takes (the
// end of the last whole record), then the record with the simulation's own append, synced,
// and only then the answer. A server stopped after the line and before the record leaves a
// line whose offset holds nothing or, once anyone appended, another record: the next send of
// that name finds so and appends it. Appends only ever add behind the last whole record, so a
// record that went in at an offset stays there.
#include "server/class_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/translation.h"
#include "report/history_reading.h"
#include "report/shown_text.h"
#include "server/journal.h"
#include "server/json_text.h"
#include "sim/class_files.h"
#include "sim/score_table.h"
#include "sim/trial_record.h"

namespace {

struct edition_store {
    const edition_settings *settings = nullptr;
    std::FILE *history = nullptr;
    journal received;
};

std::mutex store_turn;  // one request at a time: record locks do not part a process's threads
edition_store stores[std::size(edition_table)];

std::string said(const char *format, const char *name, const char *why) {
    char text[512];
    std::snprintf(text, sizeof text, format, name, why);
    return text;
}

edition_store &store_of(const edition_settings &edition) {
    return stores[&edition - edition_table];
}

std::string open_edition(edition_store &s) {
    const char *name = s.settings->history_file;
    const char *not_regular = nullptr;
    s.history = dos::open_shared_file(name, dos::shared_access::read_write, true, &not_regular);
    if (!s.history && not_regular)
        return said(dos::translated("The history file %s is %s, not a regular file"), name,
                    not_regular);
    if (!s.history)
        return said(dos::translated("Cannot open the history file %s: %s"), name,
                    dos::error_text(errno));
    // Unbuffered, as the simulation's: each record goes to the file in one write.
    std::setvbuf(s.history, nullptr, _IONBF, 0);
    const std::string journal_file = journal_name(name);
    if (!open_journal(s.received, journal_file.c_str()))
        return said(dos::translated("Cannot open the journal of received trials %s: %s"),
                    journal_file.c_str(), dos::error_text(errno));
    return "";
}

void close_edition(edition_store &s) {
    if (s.history) std::fclose(s.history);
    s.history = nullptr;
    close_journal(s.received);
}

enum class turn_had { locked, unlocked, refused };

// The history's lock, as a native session takes it; the files at their names first.
turn_had take_turn(edition_store &s, std::string &reason) {
    if (!still_at_its_name(s.history, s.settings->history_file)) {
        close_edition(s);
        reason = open_edition(s);
        if (!reason.empty()) return turn_had::refused;
    }
    if (dos::lock_waiting(dos::fileno(s.history), 0, 0, shared_files_wait_ms) == 0)
        return turn_had::locked;
    if (errno == EINVAL) return turn_had::unlocked;
    reason = dos::error_text(errno);
    return turn_had::refused;
}

void end_turn(edition_store &s, turn_had turn) {
    if (turn == turn_had::locked) dos::unlock(dos::fileno(s.history), 0, 0);
}

bool read_at(std::FILE *file, int64_t offset, void *into, std::size_t size) {
    const ssize_t got = ::pread(dos::fileno(file), into, size, static_cast<off_t>(offset));
    return got == static_cast<ssize_t>(size);
}

// The record's fields, checked against the edition's layout; "" when it fits, else why not.
std::string record_check(const edition_settings &edition, const std::string &record) {
    if (record.size() != edition.record_size)
        return said(dos::translated("a record of %s has %s bytes"), edition.history_file,
                    std::to_string(edition.record_size).c_str());
    bool given = false;
    const block_reader once = [&](char *into, std::size_t size, std::string &) -> long long {
        if (given) return 0;
        given = true;
        const std::size_t n = std::min(size, record.size());
        std::memcpy(into, record.data(), n);
        return static_cast<long long>(n);
    };
    history_extent extent;
    return read_history("record", edition, once, 1, [](const trial_fields &, uint64_t) {}, extent);
}

// A stored edition-1 result enters the class's table as a native session's does, with the
// score its screen showed; one already there (a trial whose table entry was saved before the
// server stopped) does not enter again.
int enter_result(const edition_settings &edition, const std::string &record, bool resent) {
    if (!edition.has_score_table) return 0;
    dados_aluno_e1 r;
    std::memcpy(&r, record.data(), sizeof r);
    const double score = score_shown(r.prob, r.ingr_A, r.ingr_B, r.ingr_C);
    if (score <= 0 || (resent && score_entered(score, r.nro, r.nome))) return 0;
    return merge_score(score, r.nro, r.nome, nullptr);
}

}  // namespace

std::string open_class_store() {
    for (std::size_t i = 0; i < std::size(edition_table); ++i) {
        stores[i].settings = &edition_table[i];
        const std::string refused = open_edition(stores[i]);
        if (!refused.empty()) return refused;
    }
    return "";
}

void close_class_store() {
    for (edition_store &s : stores) close_edition(s);
}

store_answer store_trial(const edition_settings &edition, const std::string &name,
                         const std::string &record) {
    store_answer answer;
    answer.reason = record_check(edition, record);
    if (!answer.reason.empty()) {
        answer.outcome = store_outcome::malformed;
        return answer;
    }
    const std::lock_guard<std::mutex> held(store_turn);
    edition_store &s = store_of(edition);
    const turn_had turn = take_turn(s, answer.reason);
    if (turn == turn_had::refused) {
        answer.outcome = store_outcome::busy;
        return answer;
    }
    const auto known = s.received.by_name.find(name);
    std::string there(record.size(), '\0');
    if (known != s.received.by_name.end() &&
        read_at(s.history, known->second.offset, there.data(), there.size()) && there == record) {
        answer.outcome = store_outcome::resent;
        answer.offset = known->second.offset;
        answer.place = enter_result(edition, record, true);
        end_turn(s, turn);
        return answer;
    }
    received_trial entry;
    entry.offset = records_end(s.history, record.size());
    entry.received = static_cast<int64_t>(std::time(nullptr));
    entry.hash = record_hash(record);
    const char *reason = nullptr;
    if (entry.offset < 0 || !add_to_journal(s.received, name, edition.number, entry)) {
        answer.reason = dos::error_text(errno);
    } else if (append_record(s.history, record.data(), record.size(), edition.history_file,
                             &reason) < 0) {
        answer.reason = reason ? reason : dos::error_text(EIO);
    } else {
        answer.outcome = store_outcome::stored;
        answer.offset = entry.offset;
        answer.place = enter_result(edition, record, false);
    }
    end_turn(s, turn);
    return answer;
}

std::string class_score_bytes() {
    const std::lock_guard<std::mutex> held(store_turn);
    const char *not_regular = nullptr;
    std::FILE *f =
        dos::open_shared_file(score_file_name, dos::shared_access::read, false, &not_regular);
    unsigned char bytes[score_places * score_record_size] = {};
    std::size_t length = 0;
    if (f) {
        length = std::fread(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    // Read through the table's own checks, so that a damaged place goes out empty.
    score_table_from_bytes(bytes, length);
    score_file_bytes(bytes);
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

std::string class_scores_json() {
    class_score_bytes();  // the table read into score_table, through its checks
    const std::lock_guard<std::mutex> held(store_turn);
    std::string out = "[";
    for (int i = 0; i < score_places; ++i) {
        const score_entry &p = score_table[i];
        if (!(p.score > 0)) continue;
        char height[16];
        std::snprintf(height, sizeof height, "%.3f", p.score);
        std::string number(p.nro, strnlen(p.nro, sizeof p.nro));
        while (!number.empty() && number.back() == ' ') number.pop_back();
        out += (out.size() > 1 ? "," : "") + std::string("{\"lugar\":") + std::to_string(i + 1) +
               ",\"numero\":" + json_string(utf8_text(number)) +
               ",\"nome\":" + json_string(utf8_text(std::string(p.nome, strnlen(p.nome, sizeof p.nome)))) +
               ",\"altura\":" + json_string(height) + "}";
    }
    return out + "]";
}

std::string trials_json(const edition_settings &edition, uint64_t from, uint64_t limit) {
    const std::lock_guard<std::mutex> held(store_turn);
    edition_store &s = store_of(edition);
    const std::size_t size = edition.record_size;
    const long end = records_end(s.history, size);
    const uint64_t total = end > 0 ? static_cast<uint64_t>(end) / size : 0;
    std::string out = "{\"edition\":" + std::to_string(edition.number) +
                      ",\"from\":" + std::to_string(from) + ",\"total\":" + std::to_string(total) +
                      ",\"trials\":[";
    std::string record(size, '\0');
    bool first = true;
    for (uint64_t i = from; i < total && i < from + limit; ++i) {
        const auto offset = static_cast<int64_t>(i * size);
        if (!read_at(s.history, offset, record.data(), size)) break;
        bool given = false;
        const block_reader once = [&](char *into, std::size_t, std::string &) -> long long {
            if (given) return 0;
            given = true;
            std::memcpy(into, record.data(), size);
            return static_cast<long long>(size);
        };
        history_extent extent;
        std::string row;
        const std::string fault = read_history("", edition, once, 1, [&](const trial_fields &f, uint64_t) {
            const int64_t received = received_time(s.received.by_offset, offset, record);
            row = "{\"registo\":" + std::to_string(i + 1) +
                  ",\"numero\":" + json_string(utf8_text(pupil_number(f))) +
                  ",\"nome\":" + json_string(utf8_text(f.nome)) +
                  ",\"problema\":" + json_string(utf8_text(f.prob)) +
                  ",\"a\":" + json_string(utf8_text(f.ingr_A)) +
                  ",\"b\":" + json_string(utf8_text(f.ingr_B)) +
                  ",\"c\":" + json_string(utf8_text(f.ingr_C)) +
                  ",\"resultado\":" + json_string(utf8_text(f.pontuacao)) + ",\"recebido\":" +
                  (received >= 0 ? std::to_string(received) : std::string("null")) + "}";
        }, extent);
        if (!fault.empty()) {
            // A record that a native program could not have written stays out of the view.
            row = "{\"registo\":" + std::to_string(i + 1) + ",\"defeito\":" +
                  json_string(fault) + "}";
        }
        out += (first ? "" : ",") + row;
        first = false;
    }
    return out + "]}";
}

class_snapshot snapshot_of(const edition_settings &edition) {
    const std::lock_guard<std::mutex> held(store_turn);
    edition_store &s = store_of(edition);
    class_snapshot out;
    out.settings = &edition;
    const long end = records_end(s.history, edition.record_size);
    out.history.resize(end > 0 ? static_cast<std::size_t>(end) : 0);
    if (!read_at(s.history, 0, out.history.data(), out.history.size())) out.history.clear();
    out.received = s.received.by_offset;
    struct stat st {};
    if (::fstat(dos::fileno(s.history), &st) == 0) out.modified = st.st_mtime;
    return out;
}

namespace {

// The name set aside for a file: its name with the date before the last dot.
std::string dated_name(const char *name, const char *stamp, int try_number) {
    std::string base = name, dot;
    const std::size_t at = base.rfind('.');
    if (at != std::string::npos) {
        dot = base.substr(at);
        base.resize(at);
    }
    std::string dated = base + "-" + stamp;
    if (try_number > 0) dated += "-" + std::to_string(try_number + 1);
    return dated + dot;
}

constexpr int set_aside_tries = 100;

// Renames the file aside, never over a file already there; "" when nothing was at the name.
std::string set_file_aside(const char *name, const char *stamp, std::string &error) {
    for (int n = 0; n < set_aside_tries; ++n) {
        const std::string dated = dated_name(name, stamp, n);
        if (::renameat2(AT_FDCWD, name, AT_FDCWD, dated.c_str(), RENAME_NOREPLACE) == 0) {
            dos::commit_directory_of(name);
            return dated;
        }
        if (errno == ENOENT) return "";
        if (errno != EEXIST) break;
    }
    error = said(dos::translated("Cannot set %s aside: %s"), name, dos::error_text(errno));
    return "";
}

}  // namespace

std::string start_new_class(std::string &set_aside) {
    const std::lock_guard<std::mutex> held(store_turn);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    turn_had turns[std::size(stores)];
    for (turn_had &t : turns) t = turn_had::refused;
    std::string error;
    for (std::size_t i = 0; i < std::size(stores) && error.empty(); ++i) {
        turns[i] = take_turn(stores[i], error);
        if (turns[i] == turn_had::refused && error.empty()) error = dos::error_text(EAGAIN);
        if (turns[i] == turn_had::refused)
            error = said(dos::translated("Cannot set %s aside: %s"),
                         stores[i].settings->history_file, error.c_str());
    }
    set_aside = "[";
    auto note = [&](const std::string &dated) {
        if (dated.empty()) return;
        set_aside += (set_aside.size() > 1 ? "," : "") + json_string(dated);
    };
    for (edition_store &s : stores) {
        if (!error.empty()) break;
        // The history before its journal: a journal without its history names nothing.
        note(set_file_aside(s.settings->history_file, stamp, error));
        if (error.empty())
            note(set_file_aside(journal_name(s.settings->history_file).c_str(), stamp, error));
        if (error.empty() && s.settings->has_score_table)
            note(set_file_aside(score_file_name, stamp, error));
    }
    set_aside += "]";
    // The new files are opened whatever happened, so that the server goes on with whatever is
    // at the names now; closing the old history ends its lock.
    for (std::size_t i = 0; i < std::size(stores); ++i) {
        if (turns[i] == turn_had::refused) continue;
        std::string reopened;
        if (!still_at_its_name(stores[i].history, stores[i].settings->history_file)) {
            end_turn(stores[i], turns[i]);
            close_edition(stores[i]);
            reopened = open_edition(stores[i]);
        } else {
            end_turn(stores[i], turns[i]);
        }
        if (error.empty()) error = reopened;
    }
    if (error.empty()) {
        const char *not_regular = nullptr;
        if (std::FILE *table = dos::open_shared_file(score_file_name, dos::shared_access::read_write,
                                                     true, &not_regular))
            std::fclose(table);
    }
    return error;
}
