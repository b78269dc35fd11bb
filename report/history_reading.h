// History files of either edition, read a block at a time: the edition known from the file's
// name, whole records only (a torn tail is left out, as the listers leave it), and every record
// checked against the edition's layout before anything is made of it; a file is refused at its
// first record that does not fit, and the rest is never read. No file access here: the native
// program reads the blocks from disk, the browser from the bytes it was handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sim/edition.h"

// The texts of one record, each up to its first NUL, in code page 437 as stored.
struct trial_fields {
    std::string_view nro, nome, ingr_A, ingr_B, ingr_C, prob, pontuacao;
    std::string_view bytes;  // the whole record
};

// The edition a file name tells (histori1.dat, HISTORI2.DAT, histori1-pc3.dat: the last part of
// the path begins with the edition's file name without ".dat" and ends with ".dat", in any
// case), or nullptr.
const edition_settings *edition_from_name(std::string_view name);

// Where a history's bytes come from: fills up to size bytes and returns how many (fewer only at
// the end), or -1 with a reason in the user's language in error.
using block_reader = std::function<long long(char *into, std::size_t size, std::string &error)>;

// What reading one history found.
struct history_extent {
    uint64_t records = 0;    // whole records, each checked
    uint64_t torn_tail = 0;  // bytes of an incomplete last record, left out
};

// Reads the history named shown_name (valid UTF-8, for messages) through read, at most
// record_limit records, and calls each(fields, index from 0) for every record once it is
// checked. Returns "" and fills out, or the refusal, which names the file and says why.
std::string read_history(std::string_view shown_name, const edition_settings &settings,
                         const block_reader &read, uint64_t record_limit,
                         const std::function<void(const trial_fields &, uint64_t)> &each,
                         history_extent &out);

// The message for a name that does not tell its edition when none was given.
std::string edition_not_told(std::string_view shown_name);

// What the texts mean. The problem text is a digit, with "A" when drawn at random (edition 1);
// the result is a height text ("7.312m") for a plant that grew, "0" for one that died.
int problem_number(const trial_fields &t);
bool drawn_at_random(const trial_fields &t);

// The pupil's number without the blanks of the places not typed: "7  " gives "7".
std::string_view pupil_number(const trial_fields &t);
