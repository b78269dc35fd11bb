// The report's own messages, in the user's language: a printf format taken through the
// catalogue (dos::translated), filled in here.
#pragma once

#include <string>

#include "platform/dos/translation.h"

std::string message(const char *format, ...) __attribute__((format(printf, 1, 2)));
