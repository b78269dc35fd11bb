// The class's results pupil by pupil: the trials of every file gathered under the pupil's number
// and name, with the best height and the marks the report shows for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/history_reading.h"
#include "sim/growth_model.h"

// Heights in millimetres, as the stored height texts give them (three decimals of a metre).
inline constexpr int life_threshold_mm = 1000;  // at 1 m or less the plant wilts and dies
inline constexpr int flower_from_mm = 4000;     // a flower head from 4 m up
inline constexpr int world_record_mm = static_cast<int>(starting_world_record * 1000 + 0.5);
inline constexpr int chart_top_mm = 8000;  // above the greatest height the formula gives

struct pupil_trial {
    const history_file *file;
    std::size_t place;  // in the file, from 1
    trial_fields fields;
};

struct pupil_results {
    std::string_view number;  // without blanks, code page 437 as stored
    std::string_view name;
    std::vector<pupil_trial> trials;  // in the order of the files and of the records in them
    int best_mm = 0;                  // 0 when no plant grew
};

bool grew_a_flower(const pupil_results &p);          // best height 4 m or more
bool beat_the_world_record(const pupil_results &p);  // best height above 7.760 m

// Pupils ordered by number (as a number; no number last), then name, then first appearance.
std::vector<pupil_results> class_results(const std::vector<history_file> &files);

// A height in millimetres written as the simulation writes it: "7.312m".
std::string height_text(int mm);
// The verdict the trial screen gave: "cres. até 7.312m" or "murchou e morreu!".
std::string verdict_text(const trial_fields &t);
