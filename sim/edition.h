// The two editions of the simulation and its lister differ only in this table of settings.
// The build chooses the edition (VERDANTO_EDITION, 1 or 2); code reads edition(), and this
// header is the only place that looks at the number.
#pragma once

#include <cstddef>
#include <cstdint>

struct edition_settings {
    int number;                  // 1 or 2
    const char *program_name;    // "growsim1" / "growsim2"
    const char *history_file;    // "histori1.dat" / "histori2.dat"
    std::size_t record_size;     // 77 / 76 bytes
    std::size_t prob_width;      // 3 / 2 bytes
    bool has_score_table;        // edition 1 keeps "flor.pic"
    bool menu_starts_on_one;     // edition 2 sets the choice value to 1 before the first menu
    bool random_choice_allowed;  // edition 1 runs "Ao Acaso"; edition 2 ignores it
};

inline constexpr edition_settings edition_table[] = {
    {1, "growsim1", "histori1.dat", 77, 3, true, false, true},
    {2, "growsim2", "histori2.dat", 76, 2, false, true, false},
};

// A program of one edition is built with VERDANTO_EDITION; the report program reads the files
// of both and is built with VERDANTO_BOTH_EDITIONS instead, so it sees only the table.
#if defined(VERDANTO_EDITION)
static_assert(VERDANTO_EDITION == 1 || VERDANTO_EDITION == 2, "the edition is 1 or 2");

constexpr const edition_settings &edition() { return edition_table[VERDANTO_EDITION - 1]; }
#elif !defined(VERDANTO_BOTH_EDITIONS)
#error "VERDANTO_EDITION must be set by the build (1 or 2)"
#endif
