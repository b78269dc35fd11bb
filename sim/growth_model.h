// The growth model as the simulation uses it: the problem choice, the formula and its rules
// (growth_formula.h), the record mark and the texts under which heights and problems are stored
// and shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "sim/growth_formula.h"

// 0 draws a problem at random (seeded from the calendar time at each choice); 1..6 is that problem.
int16_t choose_problem(int32_t choice_value, ingredient_order *order);
void format_height(double height, char out[7]);         // "7.312m"
int16_t record_mark_y(double record);                   // 170 - trunc(20 * record + 0.5)
void problem_text(int16_t problem, bool drawn_at_random, char *out, std::size_t width);

// Tests fix the clock and the generator behind choose_problem; a null argument puts back the
// default (the calendar time of dos::time, our own generator).
void set_random_source(std::time_t (*clock_seconds)(), void (*seed)(uint32_t), uint32_t (*next)());

extern double current_height;
