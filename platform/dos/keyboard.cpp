// The keyboard: a small ring of BIOS key codes that the backends fill, read the DOS way.
#include "platform/dos/internal.h"

namespace dos {
namespace {

// The BIOS buffer held fifteen keys; a key typed into a full buffer was lost.
constexpr int ring_size = 16;
uint16_t ring[ring_size];
int head = 0, tail = 0;
int pending_scan = -1;  // the second code of an extended key that getch has still to give

bool ring_empty() { return head == tail; }

uint16_t pop_key() {
    uint16_t code = ring[head];
    head = (head + 1) % ring_size;
    internal::forget_readings();
    internal::log_event("key %d %d", code & 0xFF, code >> 8);
    return code;
}

// Nothing in the program runs while it blocks on a key, so the backend sleeps until something
// happens: input, a resize, an expose or a signal wakes it, and nothing else.
void wait_for_key() {
    if (ring_empty()) internal::log_event("wait");
    while (ring_empty()) internal::poll(pump_kind::key_wait, until_input);
}

// An empty buffer polled in a loop sleeps as a clock read does (see busy_wait_until); a key
// that arrives wakes the sleep.
void poll_keys() {
    using internal::poll_source;
    uint64_t until = ring_empty() ? internal::busy_wait_until(poll_source::keyboard) : 0;
    internal::poll(pump_kind::key_poll, until);
    if (ring_empty()) internal::note_reading(poll_source::keyboard);
}

}  // namespace

namespace internal {

bool press_key(uint16_t code) {
    int next = (tail + 1) % ring_size;
    if (next == head) return false;
    ring[tail] = code;
    tail = next;
    display_key_arrived();
    return true;
}

bool key_buffer_empty() { return ring_empty() && pending_scan < 0; }

void reset_keyboard() {
    head = tail = 0;
    pending_scan = -1;
}

uint16_t extended_key(int scan) { return static_cast<uint16_t>((scan & 0xFF) << 8); }

uint16_t code_of_character(unsigned char ch) {
    struct key_row {
        uint8_t scan;
        const char *characters;
    };
    static const key_row rows[] = {
        {0x01, "\x1b"}, {0x0E, "\b"}, {0x0F, "\t"},  {0x1C, "\r"}, {0x39, " "},   {0x02, "1!"},
        {0x03, "2@"},   {0x04, "3#"}, {0x05, "4$"},  {0x06, "5%"}, {0x07, "6^"},  {0x08, "7&"},
        {0x09, "8*"},   {0x0A, "9("}, {0x0B, "0)"},  {0x0C, "-_"}, {0x0D, "=+"},  {0x1A, "[{"},
        {0x1B, "]}"},   {0x27, ";:"}, {0x28, "'\""}, {0x29, "`~"}, {0x2B, "\\|"}, {0x33, ",<"},
        {0x34, ".>"},   {0x35, "/?"}, {0x10, "qQ"},  {0x11, "wW"}, {0x12, "eE"},  {0x13, "rR"},
        {0x14, "tT"},   {0x15, "yY"}, {0x16, "uU"},  {0x17, "iI"}, {0x18, "oO"},  {0x19, "pP"},
        {0x1E, "aA"},   {0x1F, "sS"}, {0x20, "dD"},  {0x21, "fF"}, {0x22, "gG"},  {0x23, "hH"},
        {0x24, "jJ"},   {0x25, "kK"}, {0x26, "lL"},  {0x2C, "zZ"}, {0x2D, "xX"},  {0x2E, "cC"},
        {0x2F, "vV"},   {0x30, "bB"}, {0x31, "nN"},  {0x32, "mM"},
    };
    for (const key_row &row : rows)
        for (const char *c = row.characters; *c; ++c)
            if (static_cast<unsigned char>(*c) == ch)
                return static_cast<uint16_t>(row.scan << 8 | ch);
    return ch;
}

// The one way from a typed character to its key: through code page 437.
uint16_t key_of_typed_character(char32_t c) {
    const int byte = cp437_from_unicode(c);
    return byte > 0 ? code_of_character(static_cast<unsigned char>(byte)) : 0;
}

}  // namespace internal

int getch() {
    internal::active_backend();
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    wait_for_key();
    uint16_t code = pop_key();
    if ((code & 0xFF) == 0) {
        pending_scan = code >> 8;
        return 0;
    }
    return code & 0xFF;
}

int kbhit() {
    internal::active_backend();
    if (pending_scan >= 0) return 1;
    poll_keys();
    return ring_empty() ? 0 : 1;
}

int bioskey(int cmd) {
    internal::active_backend();
    if (cmd == 0) {
        if (pending_scan >= 0) {
            // getch already gave the first code of this key; the rest is its scan code.
            int scan = pending_scan;
            pending_scan = -1;
            return scan << 8;
        }
        wait_for_key();
        return pop_key();
    }
    if (cmd == 1) {
        if (pending_scan >= 0) return pending_scan << 8;
        poll_keys();
        return ring_empty() ? 0 : ring[head];
    }
    return 0;  // shift states are not kept
}

}  // namespace dos
