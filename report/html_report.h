// The class's results as one self-contained HTML page in Portuguese, for the screen and for A4
// paper: the files read and their dates, a summary per problem, the class's best heights, then
// each pupil's best per problem, trials and chart. Nothing is loaded from elsewhere: the styles
// and the SVG charts are inside the page, and there is no script. A large class stays a page
// of a few megabytes: each pupil shows the first trials only, with a line saying how many more
// the CSV and the workbook hold.
#pragma once

#include "report/class_results.h"
#include "report/text_sink.h"

void write_html_report(const class_results &results, const text_sink &sink);
