// The growth formula. Its steps are carried with a 64-bit significand and rounded to double
// where the original program stored a value, so every height comes out bit for bit as it did
// on the PC's floating-point unit, on any processor.
#include "sim/growth_formula.h"

#include <cstdlib>

#include "sim/extended_real.h"

namespace {

constexpr ingredient_order orders[last_problem] = {
    {{0, 1, 2}}, {{0, 2, 1}}, {{1, 2, 0}}, {{1, 0, 2}}, {{2, 0, 1}}, {{2, 1, 0}},
};

extended_real ext(double value) { return to_extended(value); }

// (k * x) * (1.0 - x): the hump of one slot, each product and the difference kept at extended
// precision, the step rounded to double once.
double hump(double k, double x) {
    return to_double(ext_mul(ext_mul(ext(k), ext(x)), ext_sub(ext(1.0), ext(x))));
}

}  // namespace

ingredient_order problem_order(int16_t problem) { return orders[problem - first_problem]; }

// The programs never change LC_NUMERIC, so the conversion reads a full stop as the decimal
// point in every locale.
double quantity_value(const char *typed) { return std::atof(typed); }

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

bool shows_flower_head(double height) { return !(height < flower_head_from); }

bool beats_record(double height, double world_record) { return height > world_record; }
