// The report's charts as SVG: plain text built from the results, the same in the native program
// and in the browser. Both charts share one height scale, 0 to 8 m, with the 1 m line (at 1 m
// or less the plant dies) and the 7.760 m line (the world record).
#pragma once

#include <string>

#include "report/class_results.h"

// One pupil's heights trial after trial (the trials the page keeps): a point for each plant
// that grew, a cross on the ground for each that died; a line joins the trials of one problem
// of one edition, each its own colour, named under the chart.
std::string trials_chart(const pupil_results &pupil);
// The best height of each pupil shown, one bar each, named, in report order.
std::string class_chart(const class_results &results, std::size_t pupils_shown);

// A height as the simulation shows it: "7.312m".
std::string height_text(double height);
