// The growth formula and the rules that hang on a height: whether the plant grows, whether it
// shows a flower head, whether the world record is beaten. Pure computation with no screen,
// clock or edition, so that the teacher's report judges a stored trial with the very code and
// floating-point steps that judged it on the pupil's screen.
#pragma once

#include <cstdint>

// For each problem, the formula slot fed by the fields A, B and C.
struct ingredient_order {
    int16_t slot_of[3];
};

inline constexpr int16_t first_problem = 1, last_problem = 6;
inline constexpr double starting_world_record = 7.76;
// The drawing's thresholds, a little below 1 m and 4 m: a plant from 3.99999 m up is drawn
// with a flower head; below 0.99999 m it is drawn wilting.
inline constexpr double flower_head_from = 3.99999;
inline constexpr double wilting_below = 0.99999;

// The order of problem 1..6.
ingredient_order problem_order(int16_t problem);
// A quantity text as typed (digits and at most one full stop) as the formula takes it: the
// standard decimal conversion, so "." and "5." read as 0 and 5.
double quantity_value(const char *typed);
double compute_height(int16_t problem, const ingredient_order &order, double a, double b, double c);
bool plant_grows(double height);                        // height > 1.0
bool shows_flower_head(double height);                  // height >= flower_head_from
bool beats_record(double height, double world_record);  // strictly greater
