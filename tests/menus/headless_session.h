// Runs menus inside the test process on the headless backend: a key script, the events file,
// and the graphics device opened as the simulation opens it (VGA, logical space 319 x 199).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/graphics/logical.h"

// Writes the key script, starts the platform and opens graphics.
void start_headless_session(const std::string &keys);
// Closes graphics and forgets the platform's state; returns the events file's lines.
std::vector<std::string> end_headless_session();
// Lines of the events whose event word is `name` ("bell", "key", ...).
int count_events(const std::vector<std::string> &events, const std::string &name);

point device_point(int16_t x, int16_t y);

// Whether the device rectangle (x0, y0) - (x1, y1) holds exactly what `text` drawn at (tx, ty)
// in `colour` on the background gives there. The screen is left as it was.
bool region_shows_text(int x0, int y0, int x1, int y1, int tx, int ty, const char *text,
                       int colour);
// A file beside the test's key script, named after the running test and `suffix`.
std::string session_file_path(const char *suffix);

// A PNG written by @snap, as 0xRRGGBB pixels row by row; empty when it cannot be read.
struct rgb_picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
rgb_picture read_png(const std::string &path);

// The number of pixels of a colour in a device rectangle.
int count_colour(int x0, int y0, int x1, int y1, int colour);
