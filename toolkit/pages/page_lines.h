// Lines and words of a loaded page text. A line runs to its LF (exclusive) or to the NUL that
// ends the text.
#pragma once

#include <cstddef>

// Lines longer than this are cut when a page copies them out.
inline constexpr std::size_t page_line_max = 99;

// The start of the line after this one: the character after its LF; null when the line has
// no LF or its LF is the last character of the text.
const char *following_line(const char *line);

// Copies the line (without its LF) into out, cut to page_line_max characters, NUL-terminated.
// out holds page_line_max + 1 bytes.
void copy_page_line(const char *line, char *out);

// Splits the next word off a copied line: words are separated by blanks, tabs, CR and LF.
// Returns the word (NUL-terminated in place) or null when none is left; *rest moves past it.
char *next_page_word(char **rest);
