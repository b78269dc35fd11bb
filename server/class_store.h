// The class folder as the server keeps it: both editions' histories, their journals of
// received trials, and the edition-1 score table, written with the same locks and the same
// append as the simulation, so that native sessions, the listers and the report work on the
// folder beside the server. Every call takes the store's turn: one request at a time writes,
// and within it the history's lock keeps the native sessions out.
#pragma once

#include <cstdint>
#include <string>

#include "report/received_times.h"
#include "sim/edition.h"

// Opens the class folder, which is the current folder: the histories (made when missing) and
// their journals. "" or why it cannot be used, naming the file.
std::string open_class_store();
void close_class_store();

enum class store_outcome {
    stored,     // on the disk now
    resent,     // it was on the disk already: the same name and the same bytes
    malformed,  // not a record of that edition
    busy,       // the history is held elsewhere: send again later
    failed,     // it could not be written (a full disk): send again later
};

struct store_answer {
    store_outcome outcome = store_outcome::failed;
    int64_t offset = -1;  // where the record is in the history
    int place = 0;        // the place it took in the class's score table (edition 1), or 0
    std::string reason;   // why it was not stored, for the server's log and the page
};

// Stores a trial exactly once: a trial named so and with these bytes that is in the history
// already is answered as resent and not written again.
store_answer store_trial(const edition_settings &edition, const std::string &name,
                         const std::string &record);

// The class's score table as flor.pic holds it (empty places as an empty file reads).
std::string class_score_bytes();

// The same table as JSON: [{"lugar":1,"numero":"42","nome":"...","altura":"7.312"}, ...],
// the filled places only.
std::string class_scores_json();

// The trials of an edition's history from record index from on (at most limit), as JSON:
// {"edition":1,"from":0,"total":N,"trials":[{"registo":1,"numero":"42","nome":"...",
// "problema":"3A","a":"..","b":"..","c":"..","resultado":"7.312m","recebido":1766000000}]}.
// "recebido" is null for a trial the server did not receive (a native session's).
std::string trials_json(const edition_settings &edition, uint64_t from, uint64_t limit);

// A history as it is now, whole records only, with its journal's times and its last change.
struct class_snapshot {
    const edition_settings *settings = nullptr;
    std::string history;
    received_by_offset received;
    int64_t modified = 0;  // seconds since 1970 UTC
};
class_snapshot snapshot_of(const edition_settings &edition);

// Sets the class's files aside under dated names ("histori1-20261226-093000.dat", its journal,
// "flor-20261226-093000.pic"), nothing deleted, and starts empty ones; under each history's
// lock. "" or why not, naming the file; the JSON of the names set aside in set_aside.
std::string start_new_class(std::string &set_aside);
