// The table of the five best results of the first edition, kept in "flor.pic" between runs:
// five 50-byte records, place 1 first.
#pragma once

#include <cstddef>

struct score_entry {
    char nro[4];
    char nome[36];
    double score;  // metres at three decimals; 0 marks an empty place
};

inline constexpr int score_places = 5;
inline constexpr std::size_t score_record_size = 50;
inline constexpr const char *score_file_name = "flor.pic";

extern score_entry score_table[score_places];

// Opens the score file (created empty when absent) and loads the table. Only a regular file
// opens, never through a link, never waiting on a FIFO; anything else, or any other failure
// to open it, ends the program with a message naming the file and the reason, status 1.
void open_score_file();
void load_score_table();
void close_score_file();

// The table as file bytes (empty places as empty texts, every byte behind a terminator zero),
// and the places read back from such bytes: at most five whole records, the rest empty; a
// place whose score the program could not have saved (not a number from 0 to below 10, or
// above a place before it) is empty too.
void score_file_bytes(unsigned char out[score_places * score_record_size]);
void score_table_from_bytes(const unsigned char *bytes, std::size_t length);

// Replaces the file by the table. The new table goes to a new file beside the old one, under a
// name nobody can foresee, is synced and renamed over it, so the file always holds the old
// table or the new one; where the folder refuses new files, or renaming over the table, the
// table is written in place and synced.
void save_score_table();

// Puts a result (already at three decimals) into the table when it beats the fifth place,
// behind any equal score; the place it takes (1..5), or 0 when it does not enter.
int insert_score(double rounded, const char *nro, const char *nome);

// In the caller's turn at the class's files (held_elsewhere null): the table is read again
// from the file, the result (already at three decimals) enters it when it beats the fifth
// place, and a table it entered is saved. Without the turn (held_elsewhere says why) the
// result enters the table in memory only, and standard error says it was not saved, nor is
// it saved when the file could not be read again. The place it took (1..5), or 0. Every
// program that enters results into a class's table goes through here.
int merge_score(double rounded, const char *nro, const char *nome, const char *held_elsewhere);
// Whether the table as the file holds it now has the place of this pupil with this score.
bool score_entered(double rounded, const char *nro, const char *nome);

// A height as the table keeps it: at three decimals, read back from its text.
double rounded_score(double height);
// The score a stored trial showed the pupil, from its problem (a digit, "3" or "3A") and
// quantities as typed, through the growth formula as the trial screen ran it: the rounded
// height of a plant that grew, 0 for one that did not or a problem that does not exist.
double score_shown(const char *problem, const char *a, const char *b, const char *c);

// Offers the current trial (nro, nome, current_height) to the table as the file holds it now,
// read again under the lock that sessions sharing the folder take; a result that enters is
// saved. When the lock cannot be had the result enters the table in memory only, and standard
// error says it was not saved. The place it took (1..5), which the caller announces, or 0.
int enter_score_table();
