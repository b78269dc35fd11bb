// The report's charts as SVG: plain text built from the results, the same in the native program
// and in the browser. Both charts share one height axis, 0 to 8 m, with the 1 m line (below it
// the plant dies) and the 7.760 m line (the world record).
#pragma once

#include <string>
#include <vector>

#include "report/class_results.h"

// One pupil's heights trial after trial: a point for each plant that grew, a cross on the ground
// for each that died.
std::string trials_chart(const pupil_results &pupil);
// The best height of each pupil, one bar each, in the order given.
std::string class_chart(const std::vector<pupil_results> &pupils);
