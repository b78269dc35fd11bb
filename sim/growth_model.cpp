// The growth model's problem choice, record mark and texts; the formula is growth_formula.cpp.
#include "sim/growth_model.h"

#include <cstdio>
#include <cstring>

#include "platform/dos/dos.h"
#include "sim/edition.h"
#include "sim/extended_real.h"
#include "sim/screen.h"
#include "sim/trial_record.h"

// Turns a menu choice into a problem number and its ingredient order, and turns heights and
// problem numbers into text. The random draw runs through three replaceable function pointers,
// reseeded from the clock at each draw, so a replacement takes effect from the next choose_problem
// call.
double current_height = 0.0;

namespace {

// A small permuted congruential generator: the same seed gives the same draw everywhere.
uint32_t generator_state = 0;

void seed_generator(uint32_t seed) { generator_state = seed; }

uint32_t next_from_generator() {
    generator_state = generator_state * 747796405u + 2891336453u;
    // The state's top four bits choose a shift of 4 to 19.
    const uint32_t word =
        ((generator_state >> ((generator_state >> 28) + 4)) ^ generator_state) * 277803737u;
    return (word >> 22) ^ word;
}

std::time_t calendar_seconds() { return dos::time(nullptr); }

std::time_t (*clock_source)() = calendar_seconds;
void (*seed_source)(uint32_t) = seed_generator;
uint32_t (*next_source)() = next_from_generator;

}  // namespace

void set_random_source(std::time_t (*clock_seconds)(), void (*seed)(uint32_t), uint32_t (*next)()) {
    clock_source = clock_seconds ? clock_seconds : calendar_seconds;
    seed_source = seed ? seed : seed_generator;
    next_source = next ? next : next_from_generator;
}

int16_t choose_problem(int32_t choice_value, ingredient_order *order) {
    auto problem = static_cast<int16_t>(choice_value);  // only the low 16 bits count
    // The narrowing comes first, so 65536 also draws at random.
    if (problem == 0) {
        seed_source(static_cast<uint32_t>(clock_source()));
        // Remainders 0 to 5 become problems 1 to 6.
        problem = static_cast<int16_t>(next_source() % last_problem + first_problem);
    }
    // Outside 1 to 6 the table is not indexed: *order stays unchanged.
    if (order && problem >= first_problem && problem <= last_problem)
        *order = problem_order(problem);
    return problem;
}

void format_height(double height, char out[7]) {
    // Size 6 keeps five characters, leaving room for "m" and the NUL; 12.345 becomes "1.234m".
    three_decimal_text(height, out, 6);
    std::strcat(out, "m");
}

int16_t record_mark_y(double record) {
    const extended_real raised =
        ext_add(ext_mul(to_extended(rows_per_metre), to_extended(record)), to_extended(0.5));
    // For 7.76: 155.2 + 0.5 truncates to 155, giving row 15.
    return static_cast<int16_t>(ground_row - truncate_toward_zero(raised));
}

void problem_text(int16_t problem, bool drawn_at_random, char *out, std::size_t width) {
    const bool mark_random = drawn_at_random && edition().random_choice_allowed;
    std::snprintf(out, width, mark_random ? "%dA" : "%d", problem);
}
