/*
 * Steps through page text by pointer; lines are only read, but splitting words writes NULs, so it
 * needs a writable copy.
 */
#include "toolkit/pages/page_lines.h"

#include <cstring>

namespace {

bool is_word_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

const char *following_line(const char *line) {
    const char *lf = std::strchr(line, '\n');
    // A final LF starts no further line: "a\n" gives null.
    if (lf == nullptr || lf[1] == '\0') return nullptr;
    return lf + 1;
}

void copy_page_line(const char *line, char *out) {
    std::size_t n = 0;
    while (n < page_line_max && line[n] != '\0' && line[n] != '\n') {
        out[n] = line[n];
        ++n;
    }
    out[n] = '\0';
}

char *next_page_word(char **rest) {
    char *p = *rest;
    while (*p != '\0' && is_word_separator(*p)) ++p;
    if (*p == '\0') {
        *rest = p;
        return nullptr;
    }
    char *word = p;
    while (*p != '\0' && !is_word_separator(*p)) ++p;
    // Steps over the NUL just written, or the next call would take it for the end.
    if (*p != '\0') *p++ = '\0';
    *rest = p;
    return word;
}
