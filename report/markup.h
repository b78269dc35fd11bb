// Text inside HTML and SVG: the five characters with a meaning there written as references.
#pragma once

#include <string>
#include <string_view>

std::string escaped(std::string_view text);
