// The class's results, read once from the history files: every name decoded, every trial's
// true height and marks from the growth model, the files' dates, the summaries per pupil and
// per problem. The CSV, the workbook and the page only render them. Memory is bounded by the
// number of pupils, never by the number of trials: each pupil keeps only the first trials the
// page shows, and the writers that need every trial read the files again through the same
// decoding (replay_trials).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/history_reading.h"
#include "report/received_times.h"
#include "sim/edition.h"

// What the page shows of a large class; the CSV and the workbook hold everything.
inline constexpr std::size_t page_trials_per_pupil = 100;
inline constexpr std::size_t page_pupils = 500;
inline constexpr std::size_t best_reachers_kept = 10;  // per problem, the first to reach its best

inline constexpr std::size_t problem_slots = 2 * 6;  // per edition, problems 1 to 6

// One trial as the report shows it.
struct class_trial {
    uint32_t file;     // index into class_results::files
    uint64_t place;    // its record's place in the file, from 1 ("Registo")
    uint32_t pupil;    // index into class_results::pupils
    uint64_t ensaio;   // the pupil's own count of trials, from 1 ("Ensaio")
    int edition;       // 1 or 2
    int problem;       // 1 to 6
    bool at_random;    // drawn at random (edition 1)
    char a[8], b[8], c[8];  // the quantities as typed
    char result[10];        // as stored: "7.312m", or "0" for a plant that died
    double height;          // as the growth model gives it for the stored problem and quantities
    bool grew;              // above 1 m: "cres. até ..." on the screen
    bool flower;            // drawn with a flower head
    bool beat_record;       // above the world record of 7.760 m
    int64_t received = -1;  // when the class server received it (seconds since 1970 UTC)
};

struct class_file {
    std::string name;        // as given
    std::string shown_name;  // name as valid UTF-8 (escaped_utf8)
    std::string link_to;     // where a link given as the name led, shown; "" when not a link
    const edition_settings *settings = nullptr;
    uint64_t trials = 0;
    uint64_t torn_tail = 0;  // bytes of an incomplete last record, left out
    bool modified_known = false;
    int64_t modified = 0;  // last change, seconds since 1970 UTC
    received_by_offset received;  // the class server's journal beside the file, when given
};

// One pupil on one problem of one edition.
struct pupil_problem {
    int edition = 0, problem = 0;
    uint64_t trials = 0, wilted = 0;
    double best = 0;       // the greatest true height
    uint64_t best_at = 0;  // the pupil's trials of this problem until the best, that one included
    bool flower = false, beat_record = false;
};

struct pupil_results {
    std::string number, name;  // UTF-8; number without blanks
    uint64_t trials = 0, wilted = 0;
    double best = 0;  // over every problem
    int best_edition = 0, best_problem = 0;
    bool flower = false, beat_record = false;
    std::vector<pupil_problem> problems;  // by edition, then problem
    std::vector<class_trial> kept;        // the first page_trials_per_pupil trials
};

struct best_reacher {
    uint32_t pupil;
    uint64_t trials;  // the pupil's trials of the problem until the best, that one included
};

// One problem of one edition across the class.
struct problem_summary {
    int edition = 0, problem = 0;
    uint64_t trials = 0, wilted = 0, flowers = 0, records = 0;
    uint32_t pupils = 0;
    double best = 0;
    std::vector<best_reacher> reachers;  // in the order they reached it, at most best_reachers_kept
    uint64_t more_reachers = 0;
};

struct class_results {
    std::string title;  // valid UTF-8; "" for none
    int64_t made = 0;   // the report's date, seconds since 1970 UTC
    std::vector<class_file> files;
    std::vector<pupil_results> pupils;   // in the order of their first trial
    std::vector<uint32_t> pupil_order;   // by number (as a number; none last), name, first trial
    std::vector<problem_summary> problems;  // every problem of both editions, those without
                                            // trials too, by edition then problem
    uint64_t trials = 0;
    // The pupil of each stored number and name (bytes as stored, joined by a NUL).
    std::unordered_map<std::string, uint32_t> pupil_of;
};

// Reading: start with the title and date, add each file with the bytes it reads, then finish.
void start_class(class_results &out, std::string title, int64_t made);
// Reads a history into the results; returns "" or the refusal naming the file (and then the
// results are not to be shown: what the file brought before its refusal is in them).
std::string add_history(class_results &out, class_file file, const block_reader &read);
void finish_class(class_results &out);

// Every trial again, in the order of the files and of the records in them, exactly as reading
// made it: readers[i] gives file i's bytes from the start, and only the records read then are
// read now. Returns "" or why a file no longer reads as it did.
std::string replay_trials(const class_results &results, const std::vector<block_reader> &readers,
                          const std::function<void(const class_trial &)> &each);

// Texts of the results.
// A height in metres with three decimals, rounded as the simulation rounds: "7.760",
// "-4.372"; decimal_mark between the metres and the decimals.
std::string metres_text(double height, char decimal_mark = '.');
// The verdict the trial screen gave from the stored result: "cres. até 7.312m" or
// "murchou e morreu!".
std::string verdict_text(const class_trial &t);
// A quantity as typed, in a form every spreadsheet reads as that number: a leading point gets
// a 0 before it, a trailing point is dropped, nothing or a lone point is 0, and the point is
// decimal_mark. "0.17312" stays, ".5" gives "0.5", "5." gives "5".
std::string quantity_number_text(const char *typed, char decimal_mark);
// The program of an edition: "growsim1".
const char *program_of(int edition);
