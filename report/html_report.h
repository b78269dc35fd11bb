// The class's results as one self-contained HTML page in Portuguese, for the screen and for A4
// paper: the class's best heights, then each pupil's trials with a chart. Nothing is loaded
// from elsewhere: the styles and the SVG charts are inside the page, and there is no script.
#pragma once

#include <string>
#include <vector>

#include "report/history_reading.h"
#include "report/text_sink.h"

void write_html_report(const std::vector<history_file> &files, const text_sink &sink);
std::string html_report(const std::vector<history_file> &files);
