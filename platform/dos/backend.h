// The port between the run-time and the machine it runs on: the table of functions that a
// backend (a window, a terminal, the headless key script, a browser page) fills, the list of
// the backends a build has, and what the run-time offers the backends in return. A backend
// lives in a folder of its own under platform/backends/ and includes this header and
// display.h; nothing else of the run-time, and nothing of another backend.
//
// What a backend provides (a null field means "nothing to do"):
//   name                        required  what VERDANTO_BACKEND names it by
//   virtual_calendar            required  the calendar starts at a fixed moment (repeatable runs)
//   status_when_unable_to_open  required  the exit status when open fails
//   open(kind)                  required  take the machine (terminal modes, the key script);
//                                         empty when it could, else why not
//   pump(kind, sleep_until_us)  required  handle events, hand keys to press_key, show what the
//                                         display shows; may sleep until sleep_until_us (with
//                                         until_input: as long as nothing happens), waking
//                                         early for input, a resize, an expose or a signal,
//                                         and returning once a key is in the buffer
//   now_us()                    required  monotonic time, real or virtual
//   close()                     optional  give everything back; safe to call twice
//   open_screen(w, h)           optional  graphics goes on (initgraph): a window to show it in
//   close_screen()              optional  graphics goes off (closegraph)
//   mode_changed(w, h)          optional  the graphics resolution changed
//   tone(hz), bell()            optional  the speaker: hold a tone (0 silence), a short beep
//   store_files()               optional  write the files through to lasting storage after a
//                                         commit, where they live elsewhere than on the disk
//   show_fatal(message)         optional  show a fatal message where a user who started the
//                                         program from the menu sees it
//   show_notice(message)        optional  show, in the same way, a message that the program
//                                         goes on after (trials that wait to be saved)
//
// Every wait of the program reaches the backend through pump(), never through a blocking call
// of its own, so a backend that must hand control back to a host between polls (a browser
// page) only has to implement pump() that way.
//
// A backend is linked into the program, or, when it needs libraries that a program which
// never uses it should not load (the window's graphics and sound stacks), built as a module
// of its own that the run-time loads once it is chosen: the module exports its table as
// verdanto_backend, and calls back into the run-time's offers below, which every program
// exports to it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace dos {

// Why the run-time polls the backend.
enum class pump_kind : int {
    events,    // the platform's own housekeeping (after console output): never counts as a poll
    clock,     // the program read the clock (clock, biostime, time)
    key_poll,  // the program asked whether a key is waiting (kbhit, bioskey 1)
    key_wait,  // the program waits for a key (getch, bioskey 0) and the buffer is empty
    delay,     // the program sleeps (delay) until the given time
};

// The sleep of a program blocked on a key: no time bound, only input, a resize, an expose or a
// signal ends it.
constexpr uint64_t until_input = UINT64_MAX;

// What differs between backends is a field of this table, so that the run-time never asks
// which backend it runs on. A function that can fail returns why, an empty text when it did not.
struct backend {
    const char *name;
    bool virtual_calendar;
    // 2 where only the run's own settings can be at fault (a key script that cannot be read),
    // as for any other misuse of the program; else 1.
    int status_when_unable_to_open;
    std::string (*open)(program_kind kind);
    void (*pump)(pump_kind kind, uint64_t sleep_until_us);  // sleep_until_us 0: do not sleep
    uint64_t (*now_us)();
    // The optional fields: a table leaves out what its backend has nothing to do for.
    void (*close)() = nullptr;
    std::string (*open_screen)(int width, int height) = nullptr;
    void (*close_screen)() = nullptr;
    void (*mode_changed)(int width, int height) = nullptr;
    void (*tone)(unsigned hz) = nullptr;
    void (*bell)() = nullptr;
    // True when the files were stored; false, with errno set, when they could not be.
    bool (*store_files)() = nullptr;
    void (*show_fatal)(const char *message) = nullptr;
    void (*show_notice)(const char *message) = nullptr;  // returns once it is closed
};

// A backend of a build: its name, and its table, which a backend of a module of its own has
// only once the module is loaded (null then, with why not).
struct backend_entry {
    const char *name;
    const backend *(*table)(std::string &why);
};

// The backends of a build, defined by the build's registry: all of them, in the order in which
// a wrong VERDANTO_BACKEND lists them, and the one each kind of program gets when none is named:
// a text program started from the desktop's menu, with no terminal on its standard input and
// output, gets a window of its own.
struct backend_list {
    std::span<const backend_entry> all;
    const backend_entry &for_graphics;
    const backend_entry &for_text;
    const backend_entry &for_text_from_the_menu;
};
const backend_list &build_backends();

// The table of the backend that the module file_name holds, loaded once, from the folder of
// the installed modules or, for a program of the build tree, from the build's own; null, with
// why, when it cannot be loaded.
const backend *backend_of_module(const char *file_name, std::string &why);

// ---- What the run-time offers its backends --------------------------------------------------

namespace internal {

// The user ended the program from outside (the window closed, the terminal hung up, the page
// left, the key script run out): the shutdown hook runs once, then dos::exit with status.
[[noreturn]] void end_from_outside(int status);

// A backend that changes the terminal registers how to put it back from inside a signal
// handler (only async-signal-safe calls), for a second signal that cannot wait.
void set_emergency_restore(void (*restore)());

// A file descriptor that becomes readable once a signal asks the program to end, for a backend
// that sleeps in poll(): watched with its own, it ends the sleep at once, and the run-time ends
// the program when pump returns.
int signal_wake_fd();

// printf into a string, for the messages a backend makes.
std::string formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));

std::string program_name();  // the running program's file name, without its folder

// Monotonic real time in microseconds, for the backends that run in real time.
uint64_t steady_now_us();

// A key from the keyboard, as a 16-bit BIOS code (scan code in the high byte, character in the
// low byte, 0 there for an extended key), into the buffer; false when the buffer is full and
// the key is lost, as the BIOS lost it. The display learns that a key came (see display.h).
bool press_key(uint16_t code);
bool key_buffer_empty();
// The program polls the keyboard in a loop: it found the buffer empty at least twice in this
// tick, with no key read since, so that a sleep now waits for a key as much as for the clock
// (a field's cursor that blinks until a key comes), whichever reading began it.
bool polling_the_keyboard();
uint16_t code_of_character(unsigned char ch);  // with the US keyboard's scan code, or 0 above
uint16_t extended_key(int scan);               // the code of an extended key
// Typed text: each character that code page 437 has (an accented capital it lacks as its bare
// letter) is the key of that byte; any other character gives no key. Every backend's typed
// text and the key script's characters pass here; each backend keeps only its special keys.
uint16_t key_of_typed_character(char32_t c);  // 0: no key types it
// One code per character of the UTF-8 text (a malformed byte is a character of its own), 0
// where no key types it.
std::vector<uint16_t> keys_of_typed_text(std::string_view utf8);

// One line of the events file (VERDANTO_EVENTS), after the time in ticks; nothing without one.
void log_event(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace internal
}  // namespace dos

// The backends linked into the programs, each defined in its folder under platform/backends/; a
// build's registry lists those it has, and those of modules by their file names.
namespace platform {
extern const dos::backend terminal_backend;
extern const dos::backend headless_backend;
extern const dos::backend web_backend;
}  // namespace platform
