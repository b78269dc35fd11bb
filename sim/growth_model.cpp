// The growth model. The formula's steps are carried with a 64-bit significand and rounded to
// double where the original program stored a value, so every height comes out bit for bit as
// it did on the PC's floating-point unit, on any processor.
#include "sim/growth_model.h"

#include <cstdio>
#include <cstring>

#include "platform/dos/dos.h"
#include "sim/edition.h"
#include "sim/extended_real.h"
#include "sim/screen.h"
#include "sim/trial_record.h"

double current_height = 0.0;

namespace {

constexpr ingredient_order orders[6] = {
    {{0, 1, 2}}, {{0, 2, 1}}, {{1, 2, 0}}, {{1, 0, 2}}, {{2, 0, 1}}, {{2, 1, 0}},
};

// A small permuted congruential generator: the same seed gives the same draw everywhere.
uint32_t generator_state = 0;

void seed_generator(uint32_t seed) { generator_state = seed; }

uint32_t next_from_generator() {
    generator_state = generator_state * 747796405u + 2891336453u;
    const uint32_t word =
        ((generator_state >> ((generator_state >> 28) + 4)) ^ generator_state) * 277803737u;
    return (word >> 22) ^ word;
}

std::time_t calendar_seconds() { return dos::time(nullptr); }

std::time_t (*clock_source)() = calendar_seconds;
void (*seed_source)(uint32_t) = seed_generator;
uint32_t (*next_source)() = next_from_generator;

extended_real ext(double value) { return to_extended(value); }

// (k * x) * (1.0 - x): the hump of one slot, each product and the difference kept at extended
// precision, the step rounded to double once.
double hump(double k, double x) {
    return to_double(ext_mul(ext_mul(ext(k), ext(x)), ext_sub(ext(1.0), ext(x))));
}

}  // namespace

void set_random_source(std::time_t (*clock_seconds)(), void (*seed)(uint32_t), uint32_t (*next)()) {
    clock_source = clock_seconds ? clock_seconds : calendar_seconds;
    seed_source = seed ? seed : seed_generator;
    next_source = next ? next : next_from_generator;
}

int16_t choose_problem(int32_t choice_value, ingredient_order *order) {
    auto problem = static_cast<int16_t>(choice_value);  // only the low 16 bits count
    if (problem == 0) {
        seed_source(static_cast<uint32_t>(clock_source()));
        problem = static_cast<int16_t>(next_source() % 6 + 1);
    }
    if (order && problem >= 1 && problem <= 6) *order = orders[problem - 1];
    return problem;
}

double compute_height(int16_t problem, const ingredient_order &order, double a, double b,
                      double c) {
    double slot[3] = {0.0, 0.0, 0.0};
    slot[order.slot_of[0]] = a;
    slot[order.slot_of[1]] = b;
    slot[order.slot_of[2]] = c;

    const double term0 = to_double(ext_mul(ext(-500.0), ext(slot[0])));
    const double u = to_double(ext_div(ext(slot[1]), ext(14 * problem + 100)));
    const double term1 = hump(16.0, u);
    const double v = to_double(ext_div(ext_mul(ext(slot[2]), ext(50.0)), ext(20 - problem)));
    const double term2 = hump(9.0, v);

    const extended_real sum =
        ext_add(ext_add(ext_add(ext(1.6275), ext(term0)), ext(term1)), ext(term2));
    return to_double(sum);
}

bool plant_grows(double height) { return height > 1.0; }

bool beats_record(double height, double world_record) { return height > world_record; }

void format_height(double height, char out[7]) {
    three_decimal_text(height, out, 6);
    std::strcat(out, "m");
}

int16_t record_mark_y(double record) {
    const extended_real raised = ext_add(ext_mul(ext(rows_per_metre), ext(record)), ext(0.5));
    return static_cast<int16_t>(ground_row - truncate_toward_zero(raised));
}

void problem_text(int16_t problem, bool drawn_at_random, char *out, std::size_t width) {
    const bool mark_random = drawn_at_random && edition().random_choice_allowed;
    std::snprintf(out, width, mark_random ? "%dA" : "%d", problem);
}
