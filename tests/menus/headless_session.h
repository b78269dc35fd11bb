// Runs menus inside the test process on the headless backend: a key script, the events file,
// and the graphics device opened as the simulation opens it (VGA, logical space 319 x 199).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/drawn_pixels.h"
#include "tests/support/events_file.h"
#include "tests/support/png_reading.h"
#include "toolkit/graphics/logical.h"

// Writes the key script, starts the platform and opens graphics.
void start_headless_session(const std::string &keys);
// Closes graphics and forgets the platform's state; returns the events.
std::vector<test_support::event> end_headless_session();
using test_support::count_events;

point device_point(int16_t x, int16_t y);

// Whether the device rectangle (x0, y0) - (x1, y1) holds exactly what `text` drawn at (tx, ty)
// in `colour` on the background gives there. The screen is left as it was.
bool region_shows_text(int x0, int y0, int x1, int y1, int tx, int ty, const char *text,
                       int colour);
// A file beside the test's key script, named after the running test and `suffix`.
std::string session_file_path(const char *suffix);

// A PNG written by @snap; the number of pixels of a colour in a device rectangle.
using test_support::count_colour;
using test_support::read_png;
using test_support::rgb_picture;
