// Keys, waits and pauses on the DOS keyboard and tick clock.
#include "sim/keyboard.h"

#include <cctype>

#include "platform/dos/dos.h"

uint16_t read_key() {
    int code = std::toupper(dos::getch());
    if (code == 0) return static_cast<uint16_t>((dos::getch() & 0xff) << 8);
    return static_cast<uint16_t>(code & 0xff);
}

void wait_any_key() { read_key(); }

void ring_bell() { dos::putchar(7); }

namespace {

// Reads keys until the low byte is one of the accepted characters; anything else, an
// extended key included, rings the bell.
char wait_for_one_of(const char *accepted) {
    for (;;) {
        uint16_t key = read_key();
        char low = static_cast<char>(key & 0xff);
        for (const char *a = accepted; low != 0 && *a != 0; ++a)
            if (*a == low) return low;
        ring_bell();
    }
}

}  // namespace

char wait_yes_no() { return wait_for_one_of("SN"); }

void wait_space() { wait_for_one_of(" "); }

void flush_keys() {
    while (dos::kbhit()) dos::getch();
}

double seconds_since(dos::clock_t t0) {
    return static_cast<double>(dos::clock() - t0) / dos::CLK_TCK;
}

dos::clock_t clock_reaching(dos::clock_t t0, double seconds) {
    // The same division as seconds_since, so that the reading found is the one that ends the
    // wait, not one a rounding puts a tick away.
    dos::clock_t ticks = 0;
    while (static_cast<double>(ticks) / dos::CLK_TCK < seconds) ++ticks;
    return t0 + ticks;
}

void pause_from(dos::clock_t t0, double seconds) {
    dos::polling_waits_for_clock(clock_reaching(t0, seconds));
    while (seconds_since(t0) < seconds) {}
}

void pause_seconds(double seconds) { pause_from(dos::clock(), seconds); }
