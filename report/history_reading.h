// History files of either edition, read from their bytes: the edition known from the file's
// name, whole records only (a torn tail is left out, as the listers leave it), and every record
// checked against the edition's layout before anything is written from it. No file access here:
// the native program reads the bytes from disk, the browser from storage or a dropped file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sim/edition.h"

// One history file that fits its edition.
struct history_file {
    std::string name;                  // as given: a path, or a dropped file's name
    const edition_settings *settings;  // the edition's row of edition_table
    std::string bytes;                 // its whole records
    std::size_t torn_tail;             // bytes of an incomplete last record, left out
};

// The texts of one record, each up to its first NUL, in code page 437 as stored.
struct trial_fields {
    std::string_view nro, nome, ingr_A, ingr_B, ingr_C, prob, pontuacao;
};

// The edition a file name tells (histori1.dat, HISTORI2.DAT, histori1-pc3.dat: the last part of
// the path begins with the edition's file name without ".dat" and ends with ".dat", in any
// case), or nullptr.
const edition_settings *edition_from_name(std::string_view name);

// Reads the bytes of a history file named name. The edition is the one its name tells, else
// fallback (nullptr: none). On success fills out and returns ""; else returns a message that
// names the file and says why it does not fit.
std::string read_history(std::string name, std::string bytes, const edition_settings *fallback,
                         history_file &out);

std::size_t trial_count(const history_file &file);
trial_fields trial_at(const history_file &file, std::size_t index);  // index from 0

// What the texts mean. The problem text is a digit, with "A" when drawn at random (edition 1);
// the result is a height text ("7.312m") for a plant that grew, "0" for one that died.
int problem_number(const trial_fields &t);
bool drawn_at_random(const trial_fields &t);
bool plant_grew(const trial_fields &t);
std::string_view height_digits(const trial_fields &t);  // "7.312"; empty when the plant died
int height_mm(const trial_fields &t);                   // 7312; 0 when the plant died

// The pupil's number without the blanks of the places not typed: "7  " gives "7".
std::string_view pupil_number(const trial_fields &t);

// A stored text (code page 437) as UTF-8.
std::string utf8_text(std::string_view cp437);
