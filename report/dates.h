// Dates on the report: local time to the minute, "2026-12-26 09:41".
#pragma once

#include <cstdint>
#include <string>

std::string date_text(int64_t seconds_since_1970);

// The report's own date: SOURCE_DATE_EPOCH when set (a report made again from the same files
// comes out the same, as Debian's reproducible builds expect), else now.
int64_t report_date();
