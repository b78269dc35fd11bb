// Shared between the files of the run-time (platform/dos); the backends see only backend.h and
// display.h, and nothing above platform/ includes any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dos/backend.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"

namespace dos::internal {

// ---- Start, end, signals -------------------------------------------------------------------

const backend &active_backend();  // starts the platform (graphics kind) when needed
program_kind active_kind();
// The running backend, or before the platform starts the one that would serve the program;
// null when VERDANTO_BACKEND names none.
const backend *backend_in_use();
// Where this program's messages go: a graphics program's standard output is the console it
// was started from (the DOS console once graphics is off); a text program's is its screen, so
// its messages go to standard error, as do the platform's own while it starts.
std::FILE *message_stream();

// Graphics off, the speaker silent, the backend closed (the terminal or window put back) and
// the end logged with status; the first step of every end of the program.
void close_platform(int status);
bool graphics_is_open();  // the framebuffer is on

// Polls the backend and then acts on a signal caught since the last poll.
void poll(pump_kind kind, uint64_t sleep_until_us);

// Writes the files through to the backend's lasting storage, where it keeps them elsewhere
// than on the machine's disk (a browser's); true when they are there (or need not go there),
// false with errno set when they could not be stored.
bool store_files();

// ---- The user's folders ---------------------------------------------------------------------

// An XDG base directory: the variable when it holds an absolute path, else below_home in HOME;
// empty when neither is set.
std::string xdg_folder(const char *variable, const char *below_home);
std::string program_folder_in(const std::string &xdg_folder);  // the programs' folder below it
// Makes the folder and any missing folder above it, as private folders (0700).
bool make_private_folders(const std::string &path);

// ---- Keyboard buffer -----------------------------------------------------------------------
// 16-bit BIOS codes: scan code in the high byte, character in the low byte (0 for an extended
// key).

void reset_keyboard();

// ---- Time ----------------------------------------------------------------------------------

constexpr uint64_t ticks_numerator = 1193182;  // PIT input clock, Hz
constexpr uint64_t ticks_denominator = 65536;  // counts per BIOS tick
long ticks_since_start();                      // without polling the backend
uint64_t time_of_tick(long tick);              // backend time at which a tick begins
void reset_clock();
void stop_tone_for_exit();

// Busy waits: what the program polls in a loop while it waits for the clock or a key. Each
// call counts on its own, so that reading the calendar, then the BIOS count, then clock() to
// start three things is three first readings.
enum class poll_source : int { clock, bios_ticks, calendar, keyboard };
constexpr int poll_sources = 4;
// The time until which this poll may sleep; 0 while it may be the first reading of a wait.
uint64_t busy_wait_until(poll_source source);
void note_reading(poll_source source);  // the program was given the tick (or an empty buffer)
void forget_readings();                 // a key was read: the next reading may start a wait

// ---- Text screen ---------------------------------------------------------------------------

constexpr int text_columns = 80, text_rows = 25;
struct text_screen_view {
    const uint16_t *cells;          // text_columns * text_rows: attribute << 8 | character
    int cursor_column, cursor_row;  // from 1
    uint64_t generation;            // bumped by every change
};
text_screen_view text_screen();
// The text screen as the adapter shows it: 8 x 16 character cells, one colour index a pixel
// (text_colour_rgb gives the colours), text_image_width * text_image_height pixels.
constexpr int text_cell_width = 8, text_cell_height = 16;
constexpr int text_image_width = text_columns * text_cell_width;
constexpr int text_image_height = text_rows * text_cell_height;
void render_text_screen(uint8_t *pixels);
uint32_t text_colour_rgb(int index);  // 0xRRGGBB of the sixteen text colours
void reset_console();

// ---- Display (display.h) -------------------------------------------------------------------

void reset_display();        // at start: nothing presented yet, no key waiting for its frame
void display_key_arrived();  // a key came through press_key
// What the program does as the backend is polled: blocked on a key, waiting until a time, or
// working (see display.h).
void display_polled(pump_kind kind, uint64_t sleep_until_us);

// ---- Events file ---------------------------------------------------------------------------
//
// VERDANTO_EVENTS receives one line per event, "<ticks> <event> <fields...>", ticks counted
// from program start as clock() gives them:
//   <t> key <character> <scan>   the program read a key (getch, bioskey 0); an extended key is
//                                one line with character 0
//   <t> wait                     the program began to wait for a key (getch, bioskey 0) with
//                                none in the buffer
//   <t> bell                     the bell rang (character 7)
//   <t> tone <hz> <ms>           a tone ended (nosound, a new sound, or the end), having
//                                sounded for ms milliseconds
//   <t> snap <file>              the headless backend wrote a snapshot
//   <t> shown <us>               the backend presented the first frame drawn after the program
//                                read a key, us microseconds after the key event arrived
//   <t> speaker none             the window's speaker found no sound device (logged by it)
//   <t> exit <status>            the program ended
void open_events_file();
void close_events_file();

void ring_bell();
void reset_video_registers();

}  // namespace dos::internal
