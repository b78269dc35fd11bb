// A page file in memory: loaded whole, shown one page at a time, released. One file at a time.
#pragma once

#include <cstdint>

enum page_command_code : int16_t {
    page_load = 256,  // load the named file: 1 when loaded; 0 when not found, unopenable or empty
    page_show = 512,  // show the current page and step on: 1 when another page follows
    page_release = 2048  // free the loaded text: 1
};

// Page files are shorter than this; a longer one is refused by the load.
inline constexpr long page_file_max_bytes = 65535;

// Carries out one command; the name matters only to the load. Any other command gives 0.
int16_t show_page_file(const char *name, int16_t command);

// The loaded text as the pages read it (CR LF folded, NUL-terminated); null when none is loaded.
const char *page_file_text();
