// Dates in local time.
#include "report/dates.h"

#include <cstdlib>
#include <ctime>

std::string date_text(int64_t seconds_since_1970) {
    const auto t = static_cast<std::time_t>(seconds_since_1970);
    const std::tm *local = std::localtime(&t);
    char text[32];
    // A time that cannot be converted, or a text that does not fit, shows as "?".
    if (!local || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0) return "?";
    return text;
}

int64_t report_date() {
    if (const char *fixed = std::getenv("SOURCE_DATE_EPOCH")) {
        char *end = nullptr;
        const long long seconds = std::strtoll(fixed, &end, 10);
        // Only a number up to its last character counts; "12x" or an empty value falls back to
        // now.
        if (end != fixed && *end == '\0') return seconds;
    }
    return static_cast<int64_t>(std::time(nullptr));
}
