#include "platform/backends/terminal/terminal_tty.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/backends/terminal/terminal_description.h"
#include "platform/dos/translation.h"

namespace platform::tty {
namespace {

constexpr int escape_delay_ms = 25;  // an Escape alone is taken after this long
constexpr int fallback_columns = 80, fallback_rows = 24;

bool started = false;
termios saved_terminal{};
bool saved = false;
int wake = -1;
int size_columns = fallback_columns, size_rows = fallback_rows;
std::string pending;  // bytes read from the terminal that make no whole key yet
std::mbstate_t decoding{};

// A resize comes as SIGWINCH. The signal is held back except while a wait for a key sleeps, so
// that one that comes just before the sleep ends it rather than being noticed at the next key.
volatile std::sig_atomic_t resize_seen = 0;
sigset_t mask_before{}, mask_while_waiting{};
bool mask_changed = false;
struct sigaction resize_before {};

// What gives the terminal's screen back, ready for a signal handler to write.
char leave_sequence[128] = "";
std::size_t leave_length = 0;

void on_resize(int) { resize_seen = 1; }

void measure_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        size_columns = size.ws_col;
        size_rows = size.ws_row;
        return;
    }
    size_columns = number("cols") > 0 ? number("cols") : fallback_columns;
    size_rows = number("lines") > 0 ? number("lines") : fallback_rows;
}

void add(std::string &out, const char *name) {
    if (const char *value = capability(name)) out += value;
}

// The keys that send a sequence: those the description names, then the usual forms of the
// cursor keys in either of their modes, for a description that lacks them.
struct sequence_key {
    const char *capability;  // or null for a fixed sequence
    const char *sequence;
    int32_t key;
};
constexpr sequence_key sequence_keys[] = {
    {"kcuu1", nullptr, up},          {"kcud1", nullptr, down},     {"kcub1", nullptr, left},
    {"kcuf1", nullptr, right},       {"khome", nullptr, home},     {"kend", nullptr, end},
    {"kpp", nullptr, page_up},       {"knp", nullptr, page_down},  {"kich1", nullptr, insert},
    {"kdch1", nullptr, erase},       {"kent", nullptr, enter},     {"kf1", nullptr, f1},
    {"kf2", nullptr, f1 - 1},        {"kf3", nullptr, f1 - 2},     {"kf4", nullptr, f1 - 3},
    {"kf5", nullptr, f1 - 4},        {"kf6", nullptr, f1 - 5},     {"kf7", nullptr, f1 - 6},
    {"kf8", nullptr, f1 - 7},        {"kf9", nullptr, f1 - 8},     {"kf10", nullptr, f10},
    {nullptr, "\033[A", up},         {nullptr, "\033OA", up},      {nullptr, "\033[B", down},
    {nullptr, "\033OB", down},       {nullptr, "\033[D", left},    {nullptr, "\033OD", left},
    {nullptr, "\033[C", right},      {nullptr, "\033OC", right},   {nullptr, "\033[H", home},
    {nullptr, "\033OH", home},       {nullptr, "\033[1~", home},   {nullptr, "\033[F", end},
    {nullptr, "\033OF", end},        {nullptr, "\033[4~", end},    {nullptr, "\033[5~", page_up},
    {nullptr, "\033[6~", page_down}, {nullptr, "\033[2~", insert}, {nullptr, "\033[3~", erase},
};

int32_t character_key(wchar_t c) {
    switch (c) {
    case 27: return escape;
    case '\r':
    case '\n': return enter;
    case 8:
    case 127: return backspace;
    case '\t': return tab;
    default: return static_cast<int32_t>(c);
    }
}

enum class found { key, part, nothing };

// The key at the start of the pending bytes and how many bytes it takes; part when they are
// the beginning of a longer key.
found next_key(int32_t &key, std::size_t &length) {
    if (pending.empty()) return found::nothing;
    if (pending[0] == '\033') {
        bool longer = false;
        for (const sequence_key &k : sequence_keys) {
            const char *sequence = k.capability ? capability(k.capability) : k.sequence;
            if (!sequence || sequence[0] != '\033') continue;
            const std::size_t n = std::strlen(sequence);
            if (pending.compare(0, n, sequence) == 0) {
                key = k.key;
                length = n;
                return found::key;
            }
            if (n > pending.size() && std::strncmp(sequence, pending.data(), pending.size()) == 0)
                longer = true;
        }
        if (longer) return found::part;
        key = escape;
        length = 1;
        return found::key;
    }
    wchar_t c = 0;
    std::mbstate_t state = decoding;
    const std::size_t n = std::mbrtowc(&c, pending.data(), pending.size(), &state);
    if (n == static_cast<std::size_t>(-2)) return found::part;
    if (n == static_cast<std::size_t>(-1)) {
        decoding = {};
        key = other;
        length = 1;
        return found::key;
    }
    decoding = state;
    key = character_key(c);
    length = n == 0 ? 1 : n;
    return found::key;
}

// Waits at most timeout_ms (-1: no bound) for input; false when none came. Sets hung_up_now
// when the terminal went away.
bool wait_for_input(int timeout_ms, bool &hung_up_now) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
    const timespec limit = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    const int ready = ppoll(watched, wake >= 0 ? 2 : 1, timeout_ms < 0 ? nullptr : &limit,
                            mask_changed ? &mask_while_waiting : nullptr);
    if (ready <= 0 || !(watched[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return false;
    char bytes[256];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
        pending.append(bytes, static_cast<std::size_t>(n));
        return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) hung_up_now = true;
    return false;
}

}  // namespace

std::string start(int wake_fd) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return dos::translated("standard input and output must be a terminal");
    // Only the character type follows the user's locale: number formatting stays as DOS had it.
    // Under the bare C locale, which has no letters beyond ASCII, UTF-8 is assumed, as nearly
    // every terminal speaks it today; otherwise the accented letters could not be shown.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!load_description()) return dos::translated("the terminal type (TERM) is not known");
    if (!capability("cup")) {
        release_description();
        return dos::translated("the terminal type (TERM) cannot place the cursor");
    }
    saved = tcgetattr(STDIN_FILENO, &saved_terminal) == 0;
    if (saved) {
        // Each key as it is typed, not echoed, Enter as a carriage return; Ctrl-C still a signal.
        termios keys = saved_terminal;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keys.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    std::string leave;
    add(leave, "rmkx");
    add(leave, "rmcup");
    leave_length = std::min(leave.size(), sizeof leave_sequence);
    std::memcpy(leave_sequence, leave.data(), leave_length);
    std::string enter;
    add(enter, "smcup");
    add(enter, "smkx");
    write_all(enter);

    wake = wake_fd;
    resize_seen = 0;
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &resize_before);
    sigset_t resizes;
    sigemptyset(&resizes);
    sigaddset(&resizes, SIGWINCH);
    mask_changed = sigprocmask(SIG_BLOCK, &resizes, &mask_before) == 0;
    mask_while_waiting = mask_before;
    sigdelset(&mask_while_waiting, SIGWINCH);
    measure_size();
    pending.clear();
    decoding = {};
    drawing_lost();
    started = true;
    return {};
}

void stop(text_screen last) {
    if (!started) return;
    started = false;
    write_all(std::string(leave_sequence, leave_length));
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    sigaction(SIGWINCH, &resize_before, nullptr);
    if (mask_changed) sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    mask_changed = false;
    if (last.cells) leave_on_terminal(last);
    release_description();
}

void emergency_restore() {
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    ssize_t ignored = write(STDOUT_FILENO, leave_sequence, leave_length);
    ignored = write(STDOUT_FILENO, "\r\n", 2);
    (void)ignored;
}

int32_t read_key(int timeout_ms) {
    if (!started) return no_key;
    for (;;) {
        if (resize_seen) {
            resize_seen = 0;
            measure_size();
            drawing_lost();
            return resized;
        }
        int32_t key = no_key;
        std::size_t length = 0;
        const found f = next_key(key, length);
        if (f == found::key) {
            pending.erase(0, length);
            return key;
        }
        // The beginning of a longer key waits a little for the rest, as a terminal sends it.
        const int wait = f == found::part ? escape_delay_ms : timeout_ms;
        bool hung_up_now = false;
        if (wait_for_input(wait, hung_up_now)) continue;
        if (hung_up_now) return hung_up;
        if (resize_seen) continue;
        if (f != found::part) return no_key;
        // No more came: the first byte stands alone (an Escape), or is no character.
        key = pending[0] == '\033' ? escape : other;
        pending.erase(0, 1);
        decoding = {};
        return key;
    }
}

void ring() {
    if (!started) return;
    const char *bell = capability("bel");
    write_all(bell ? bell : "\a");
}

int columns() { return size_columns; }
int rows() { return size_rows; }

void write_all(const std::string &bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace platform::tty
