// The real backends in real surroundings: the window under Xvfb with key events typed by
// xdotool, and the terminal backend inside tmux.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/events_file.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string output_of(const std::string &command) {
    std::string out;
    if (std::FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string file_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool have(const char *program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

bool eventually(const std::function<bool()> &condition, int seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// The program's windows come and go while the test looks at them (a mode change makes a new
// one), so a window found by XQueryTree can be gone by the next request. Xlib's default handler
// would end the whole test process on that BadWindow; a failed request here just finds nothing.
int ignore_x_error(Display *, XErrorEvent *) { return 0; }

// The children of these tests (the X server, the probes) start with only the environment given.
using child = test_support::child_process;
constexpr bool only_these = true;

using test_support::fresh_folder;

// ---- The window under Xvfb -----------------------------------------------------------------

class WindowUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
        // Xvfb picks a free display itself and tells its number through a pipe, so test
        // processes that run side by side never race for one.
        folder = fresh_folder("window-test");
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        ASSERT_TRUE(server.start({"Xvfb", "-displayfd", std::to_string(pipe_ends[1]), "-screen",
                                  "0", screen_size(), "-nolisten", "tcp"},
                                 folder, {"PATH=/usr/bin:/bin"}, only_these));
        close(pipe_ends[1]);
        std::string number;
        char c;
        while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipe_ends[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display = ":" + number;
        XSetErrorHandler(ignore_x_error);
        ASSERT_TRUE(eventually([&] { return (x = XOpenDisplay(display.c_str())) != nullptr; }))
            << "Xvfb did not start on " << display;
        ASSERT_FALSE(server.finished())
            << "the display " << display << " belongs to another server";
    }
    virtual const char *screen_size() const { return "1024x768x24"; }
    void TearDown() override {
        if (x) XCloseDisplay(x);
        if (server.pid() > 0) kill(server.pid(), SIGTERM);
        if (!folder.empty()) fs::remove_all(folder);
    }

    // The probe on the display, with a silent sound driver unless the environment given says
    // otherwise.
    void start_probe(const std::string &adapter = "vga", const char *program = WINDOW_PROBE,
                     std::vector<std::string> environment = {"SDL_AUDIODRIVER=dummy"}) {
        program_file = program;
        // In a sanitizer build the desktop bus leaves allocations behind that are none of ours;
        // leak checking would turn them into exit status 1.
        environment.insert(environment.end(),
                           {"DISPLAY=" + display, "VERDANTO_EVENTS=events.txt",
                            "PATH=/usr/bin:/bin", "HOME=" + folder.string(),
                            "ASAN_OPTIONS=detect_leaks=0", "VERDANTO_ADAPTER=" + adapter});
        ASSERT_TRUE(probe.start({program}, folder, environment, only_these));
        ASSERT_TRUE(eventually([&] { return find_window() != 0; })) << "no window appeared";
    }

    Window find_window() {
        Window root = DefaultRootWindow(x), parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(x, root, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char *name = nullptr;
                XWindowAttributes a{};
                if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable)
                    continue;  // not shown (yet, or any more): not the program's window
                if (XFetchName(x, children[i], &name) && name) {
                    // The title names the program after VERDANTO.
                    if (std::string(name) ==
                        "VERDANTO " + fs::path(program_file).filename().string())
                        found = children[i];
                    XFree(name);
                }
            }
            XFree(children);
        }
        return found;
    }

    // Puts letters that the server's keyboard lacks on key codes of their own (lower case,
    // then upper case), before the program starts. Otherwise xdotool lends one spare key code
    // to each such letter as it types it, and a program that looks the key up before it has
    // seen the new mapping reads another letter, or none.
    void put_on_keyboard(const std::vector<std::pair<KeySym, KeySym>> &letters) {
        int first = 0, last = 0, per_code = 0;
        XDisplayKeycodes(x, &first, &last);
        KeySym *map = XGetKeyboardMapping(x, first, last - first + 1, &per_code);
        ASSERT_NE(map, nullptr);
        std::size_t placed = 0;
        for (int code = last; code >= first && placed < letters.size(); --code) {
            const KeySym *syms = map + (code - first) * per_code;
            if (std::any_of(syms, syms + per_code, [](KeySym k) { return k != NoSymbol; }))
                continue;
            KeySym pair[2] = {letters[placed].first, letters[placed].second};
            XChangeKeyboardMapping(x, code, 2, pair, 1);
            ++placed;
        }
        XFree(map);
        XSync(x, False);
        ASSERT_EQ(placed, letters.size()) << "no spare key codes";
    }

    // A real key event through the X server's test extension, to the focused window.
    void type(const std::string &key) {
        std::string id = std::to_string(find_window());
        std::string env = "DISPLAY=" + display + " ";
        ASSERT_EQ(std::system((env + "xdotool windowfocus --sync " + id + " key " + key).c_str()),
                  0);
    }

    // The colour that the screen shows in the window, as 0xRRGGBB: at the centre, or at a
    // point given as a share of the window's width and height.
    unsigned long shown_at(double across = 0.5, double down = 0.5) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x, find_window(), &a)) return ~0ul;
        XImage *image =
            XGetImage(x, DefaultRootWindow(x), a.x + static_cast<int>(a.width * across),
                      a.y + static_cast<int>(a.height * down), 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }

    std::string display;
    std::string program_file;  // the program started, whose name the window's title holds
    fs::path folder;
    child server, probe;
    Display *x = nullptr;
};

TEST_F(WindowUnderXvfb, ATypedKeyIsReadAndItsAnswerShown) {
    put_on_keyboard({{XK_ccedilla, XK_Ccedilla},
                     {XK_atilde, XK_Atilde},
                     {XK_aacute, XK_Aacute},
                     {XK_dead_acute, XK_dead_acute}});
    // In a UTF-8 locale, as a pupil's desktop has it.
    start_probe("vga", WINDOW_PROBE, {"SDL_AUDIODRIVER=dummy", "LANG=C.UTF-8"});
    EXPECT_TRUE(eventually([&] { return shown_at() == 0x0000AA; })) << std::hex << shown_at();
    type("x");
    EXPECT_TRUE(eventually([&] { return shown_at() == 0xFF5555; })) << std::hex << shown_at();
    // Typed text in code page 437: ç as it is, ã without its accent, a capital that the code
    // page lacks (Á) as the bare capital, and á composed with a dead key.
    const std::pair<const char *, const char *> letters[] = {{"ccedilla", " key 135 0\n"},
                                                             {"atilde", " key 97 30\n"},
                                                             {"Aacute", " key 65 30\n"},
                                                             {"dead_acute a", " key 160 0\n"}};
    for (const auto &[letter, read] : letters) {
        type(letter);
        EXPECT_TRUE(eventually([&] {
            return file_text(folder / "events.txt").find(read) != std::string::npos;
        })) << letter
            << "\n"
            << file_text(folder / "events.txt");
    }
    EXPECT_TRUE(eventually([&] { return shown_at() == 0xFFFF55; })) << std::hex << shown_at();
    type("Up");
    EXPECT_TRUE(eventually([&] { return shown_at() == 0x55FF55; })) << std::hex << shown_at();
    // Print Screen belongs to the window: a PNG at the picture aspect, and no key for the program.
    type("Print");
    fs::path shot;
    EXPECT_TRUE(eventually([&] {
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".png") shot = entry.path();
        return !shot.empty() && fs::file_size(shot) > 24;
    }));
    if (!shot.empty()) {
        std::string header = file_text(shot).substr(16, 8);
        auto be32 = [&](int at) {
            return (unsigned char)header[at] << 24 | (unsigned char)header[at + 1] << 16 |
                   (unsigned char)header[at + 2] << 8 | (unsigned char)header[at + 3];
        };
        EXPECT_EQ(be32(0), 640);
        EXPECT_EQ(be32(4), 480);
    }
    type("q");
    ASSERT_TRUE(eventually([&] { return probe.finished(); }));
    EXPECT_EQ(probe.exit_code(), 0);
    EXPECT_EQ(probe.output(), "probe: done\n");  // after closegraph: stdout
    std::string events = file_text(folder / "events.txt");
    EXPECT_NE(events.find(" key 120 45\n"), std::string::npos) << events;
    EXPECT_NE(events.find(" key 0 72\n"), std::string::npos) << events;
    EXPECT_NE(events.find(" shown "), std::string::npos) << events;
    EXPECT_NE(events.find(" exit 0\n"), std::string::npos) << events;
    EXPECT_EQ(events.find(" key 0 55"), std::string::npos) << events;  // no Print Screen key
}

// Each keypad key is one key, as the BIOS gave it: with Num Lock on its digit (or full stop)
// with the keypad's scan code, with it off the movement key of that scan code. Which of the two
// depends on Num Lock as the window sees it (xdotool toggles it itself to reach a key name), so
// the test holds each press to the pair.
TEST_F(WindowUnderXvfb, AKeypadKeyGivesOneKeyItsDigitOrItsMovement) {
    start_probe();
    ASSERT_TRUE(eventually([&] { return shown_at() == 0x0000AA; })) << std::hex << shown_at();
    struct press {
        const char *name;
        int scan, digit;
    };
    const press presses[] = {
        {"KP_End", 79, '1'},     {"KP_1", 79, '1'},      {"KP_Delete", 83, '.'},
        {"KP_Decimal", 83, '.'}, {"Num_Lock", 0, 0},     {"KP_Home", 71, '7'},
        {"KP_7", 71, '7'},       {"KP_Insert", 82, '0'}, {"KP_0", 82, '0'}};
    std::vector<press> keys;
    for (const press &p : presses) {
        type(p.name);
        if (p.scan != 0) keys.push_back(p);
    }
    type("q");
    ASSERT_TRUE(eventually([&] { return probe.finished(); }));
    const std::vector<test_support::key_read> read =
        test_support::keys_read(test_support::read_events(folder / "events.txt"));
    ASSERT_EQ(read.size(), keys.size() + 1) << file_text(folder / "events.txt");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(read[i].scan, keys[i].scan) << keys[i].name;
        EXPECT_TRUE(read[i].character == 0 || read[i].character == keys[i].digit)
            << keys[i].name << " gave " << read[i].character;
    }
}

TEST_F(WindowUnderXvfb, A350LineModeFillsThe4By3Picture) {
    start_probe("ega");
    EXPECT_TRUE(eventually([&] { return shown_at() == 0x0000AA; })) << std::hex << shown_at();
    EXPECT_EQ(shown_at(0.5, 0.005), 0x0000AAu);  // stretched to the top edge
    EXPECT_EQ(shown_at(0.5, 0.995), 0x0000AAu);  // and to the bottom edge
    EXPECT_EQ(shown_at(0.005, 0.5), 0x0000AAu);
}

// ---- The picture at any window size ------------------------------------------------------

struct rgb_image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    uint32_t at(int px, int py) const { return pixels[static_cast<std::size_t>(py) * width + px]; }
};

rgb_image read_ppm(const fs::path &path) {
    rgb_image image;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int depth = 0;
    in >> magic >> image.width >> image.height >> depth;
    in.get();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (uint32_t &p : image.pixels) {
        unsigned char rgb[3] = {};
        in.read(reinterpret_cast<char *>(rgb), 3);
        p = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    }
    return image;
}

// A pixel of a one-pixel line of the mode: its neighbours along the line have its colour, its
// neighbours across the line the background's.
struct line_pixel {
    int x, y;
    bool horizontal;
    uint32_t ink, background;
};

std::vector<line_pixel> one_pixel_lines(const rgb_image &frame) {
    std::vector<line_pixel> found;
    for (int y = 1; y + 1 < frame.height; ++y) {
        for (int x = 1; x + 1 < frame.width; ++x) {
            const uint32_t c = frame.at(x, y);
            for (bool horizontal : {true, false}) {
                const int ax = horizontal, ay = !horizontal;  // along the line
                const int cx = !horizontal, cy = horizontal;  // across it
                const uint32_t b = frame.at(x - cx, y - cy);
                bool line = b != c;
                for (int along = -1; along <= 1 && line; ++along)
                    line = frame.at(x + along * ax, y + along * ay) == c &&
                           frame.at(x + along * ax - cx, y + along * ay - cy) == b &&
                           frame.at(x + along * ax + cx, y + along * ay + cy) == b;
                if (line) found.push_back({x, y, horizontal, c, b});
            }
        }
    }
    return found;
}

// How much of a line's colour the window shows across it, in window pixels whose place in the
// mode lies within one pixel of the line: each as a share of the way from the background to
// the line's colour (in the channel where they differ most); their sum is the line's
// thickness, their largest how well it shows.
struct seen_across {
    double thickness = 0, strongest = 0;
};

seen_across seen(const rgb_image &window, const line_pixel &p) {
    const double scale_x = window.width / 640.0, scale_y = window.height / 480.0;
    const double scale_across = p.horizontal ? scale_y : scale_x;
    const int line_at = p.horizontal ? p.y : p.x;
    // The window pixel nearest the middle of the mode pixel, along the line.
    const int along =
        static_cast<int>(((p.horizontal ? p.x : p.y) + 0.5) * (p.horizontal ? scale_x : scale_y));
    int channel = 0;
    for (int shift : {0, 8, 16})
        if (std::abs(int(p.ink >> shift & 255) - int(p.background >> shift & 255)) >
            std::abs(int(p.ink >> channel & 255) - int(p.background >> channel & 255)))
            channel = shift;
    const double from = p.background >> channel & 255, to = p.ink >> channel & 255;
    seen_across s;
    const int limit = p.horizontal ? window.height : window.width;
    for (int i = 0; i < limit; ++i) {
        const double place = (i + 0.5) / scale_across - 0.5;  // in mode pixels
        if (std::abs(place - line_at) >= 1) continue;
        const uint32_t v = p.horizontal ? window.at(along, i) : window.at(i, along);
        const double share = ((v >> channel & 255) - from) / (to - from);
        s.thickness += share;
        s.strongest = std::max(s.strongest, share);
    }
    return s;
}

class PictureUnderXvfb : public WindowUnderXvfb {
protected:
    const char *screen_size() const override { return "1400x1100x24"; }

    // Resizes the window (in the corner of the screen, where all of it shows) and returns what
    // it shows once it has drawn the new size.
    rgb_image shown_at_size(int width, int height) {
        Window w = find_window();
        XMoveResizeWindow(x, w, 0, 0, width, height);
        XSync(x, False);
        EXPECT_TRUE(eventually([&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(x, w, &a) && a.width == width && a.height == height;
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a few frames
        XWindowAttributes a{};
        XGetWindowAttributes(x, w, &a);
        return shown_at(a.x, a.y, width, height);
    }

    // What the screen shows in a box of it.
    rgb_image shown_at(int left, int top, int width, int height) {
        rgb_image image;
        XImage *shot =
            XGetImage(x, DefaultRootWindow(x), left, top, width, height, AllPlanes, ZPixmap);
        if (!shot) return image;
        image.width = width;
        image.height = height;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                image.pixels.push_back(XGetPixel(shot, px, py) & 0xFFFFFF);
        XDestroyImage(shot);
        return image;
    }
    using WindowUnderXvfb::shown_at;

    // How many pixels of the mode, each inside a patch of its own colour, the window does not
    // show in that colour where the 4:3 picture, as large as the window allows and centred,
    // puts the pixel's middle: none when the whole picture is shown.
    static int mode_pixels_not_shown(const rgb_image &frame, const rgb_image &window) {
        const int width = std::min(window.width, window.height * 4 / 3), height = width * 3 / 4;
        const int left = (window.width - width) / 2, top = (window.height - height) / 2;
        int missing = 0;
        for (int y = 1; y + 1 < frame.height; y += 3) {
            for (int x = 1; x + 1 < frame.width; x += 3) {
                bool patch = true;
                for (int dy = -1; dy <= 1 && patch; ++dy)
                    for (int dx = -1; dx <= 1 && patch; ++dx)
                        patch = frame.at(x + dx, y + dy) == frame.at(x, y);
                if (!patch) continue;
                const int wx = left + static_cast<int>((x + 0.5) * width / frame.width);
                const int wy = top + static_cast<int>((y + 0.5) * height / frame.height);
                if (window.at(wx, wy) != frame.at(x, y)) ++missing;
            }
        }
        return missing;
    }
};

// The window opens at the largest whole multiple of the picture that fits the desktop.
TEST_F(WindowUnderXvfb, TheWindowOpensAtTheModeWhereTwiceItWouldNotFit) {
    start_probe("ega");  // 640 x 350: its picture is 640 x 480 too
    XWindowAttributes opened{};
    XGetWindowAttributes(x, find_window(), &opened);
    EXPECT_EQ(opened.width, 640);  // 1280 x 960 would not fit 1024 x 768
    EXPECT_EQ(opened.height, 480);
    type("q");
}

TEST_F(PictureUnderXvfb, EveryOnePixelLineKeepsOneThicknessAndNoneVanishes) {
    start_probe("vga", TRIAL_SCREEN_PROBE);
    XWindowAttributes opened{};
    XGetWindowAttributes(x, find_window(), &opened);
    EXPECT_EQ(opened.width, 1280) << "twice the mode fits 1400 x 1100";
    EXPECT_EQ(opened.height, 960);
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "frame.ppm"); }));
    const rgb_image frame = read_ppm(folder / "frame.ppm");
    ASSERT_EQ(frame.width, 640);
    const std::vector<line_pixel> lines = one_pixel_lines(frame);
    ASSERT_GT(lines.size(), 500u) << "the ticks, the frames' sides and the letters' strokes";

    // Twice the mode (nearest pixels alone), one and a half times (filtered alone) and 2.1
    // times (twice with nearest pixels, the rest filtered): every line as thick as the scale,
    // wherever it falls.
    for (const int width : {1280, 960, 1344}) {
        const rgb_image shown = shown_at_size(width, width * 3 / 4);
        ASSERT_EQ(shown.width, width);
        const double scale = width / 640.0;
        int uneven = 0;
        for (const line_pixel &p : lines) {
            const seen_across s = seen(shown, p);
            if (std::abs(s.thickness - scale) > 0.1 * scale && ++uneven <= 5)
                ADD_FAILURE() << "at " << width << ": line at (" << p.x << ", " << p.y << ") "
                              << (p.horizontal ? "across" : "down") << ": " << s.thickness
                              << " window pixels thick";
        }
        EXPECT_EQ(uneven, 0) << "at " << width << ", of " << lines.size() << " line pixels";
    }

    // Smaller than the mode: every line still shows.
    const rgb_image small = shown_at_size(500, 375);
    ASSERT_EQ(small.width, 500);
    int vanished = 0;
    for (const line_pixel &p : lines) {
        const seen_across s = seen(small, p);
        if (s.strongest < 0.3 && ++vanished <= 5)
            ADD_FAILURE() << "line at (" << p.x << ", " << p.y << ") "
                          << (p.horizontal ? "across" : "down") << " shows only " << s.strongest;
    }
    EXPECT_EQ(vanished, 0) << "of " << lines.size() << " line pixels";
    type("q");
}

// An X server with no window manager (this one) grants no request for the full screen:
// Alt+Enter still shows the whole picture over the whole screen, and a second one gives the
// window back where it was, at its size, the whole picture in it again.
TEST_F(PictureUnderXvfb, AltEnterShowsTheWholePictureOnABareServerAndASecondGivesTheWindowBack) {
    start_probe("vga", TRIAL_SCREEN_PROBE);
    ASSERT_TRUE(eventually([&] { return fs::exists(folder / "frame.ppm"); }));
    const rgb_image frame = read_ppm(folder / "frame.ppm");
    XWindowAttributes opened{};
    XGetWindowAttributes(x, find_window(), &opened);
    struct step {
        const char *what;
        int x, y, width, height;
    };
    const step steps[] = {{"full screen", 0, 0, 1400, 1100},
                          {"the window again", opened.x, opened.y, opened.width, opened.height}};
    for (const step &s : steps) {
        type("alt+Return");
        ASSERT_TRUE(eventually([&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(x, find_window(), &a) && a.x == s.x && a.y == s.y &&
                   a.width == s.width && a.height == s.height;
        })) << s.what;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a few frames
        const rgb_image shown = shown_at(s.x, s.y, s.width, s.height);
        ASSERT_EQ(shown.width, s.width) << s.what;
        EXPECT_EQ(mode_pixels_not_shown(frame, shown), 0) << s.what;
    }
    type("q");
}

TEST_F(WindowUnderXvfb, ClosingTheWindowRunsTheShutdownHookAndEndsWith0) {
    start_probe();
    Window w = find_window();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &e);
    XFlush(x);
    ASSERT_TRUE(eventually([&] { return probe.finished(); }));
    EXPECT_EQ(probe.exit_code(), 0);
    EXPECT_EQ(probe.errors(), "probe: shutdown hook\n");
}

// Blocked on a key, the program sleeps until something happens; a signal is such a thing, and
// ends it at once, as Ctrl-C in the terminal that started it would.
TEST_F(WindowUnderXvfb, ASignalEndsAProgramBlockedOnAKeyAtOnce) {
    start_probe();
    ASSERT_TRUE(eventually([&] { return shown_at() == 0x0000AA; })) << std::hex << shown_at();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // blocked in getch by now
    const auto sent = std::chrono::steady_clock::now();
    kill(probe.pid(), SIGTERM);
    ASSERT_TRUE(eventually([&] { return probe.finished(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    EXPECT_EQ(probe.exit_code(), 128 + SIGTERM);
    EXPECT_EQ(probe.errors(), "probe: shutdown hook\n");
}

// A display that goes away while the program sleeps on a key ends it, as one that goes away
// while it draws does.
TEST_F(WindowUnderXvfb, AProgramBlockedOnAKeyEndsWhenTheDisplayGoesAway) {
    start_probe();
    ASSERT_TRUE(eventually([&] { return shown_at() == 0x0000AA; })) << std::hex << shown_at();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XCloseDisplay(x);
    x = nullptr;
    kill(server.pid(), SIGKILL);
    ASSERT_TRUE(eventually([&] { return probe.finished(); }, 5));
    EXPECT_EQ(probe.exit_code(), 1);
    EXPECT_EQ(probe.errors(), "window backend: the display went away\nprobe: shutdown hook\n");
}

// A machine without a sound card (and no sound server): the tone is timed and logged as ever,
// the events file says once that there is no speaker, and nothing of the sound libraries
// reaches the terminal.
TEST_F(WindowUnderXvfb, WithoutASoundCardTheSpeakerIsSilentAndSaysSoInTheEventsFile) {
    std::ofstream(folder / "no-cards.conf") << "";
    fs::create_directory(folder / "runtime");
    start_probe("vga", WINDOW_PROBE,
                {"ALSA_CONFIG_PATH=" + (folder / "no-cards.conf").string(),
                 "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                 "PULSE_SERVER=unix:" + (folder / "no-server").string()});
    ASSERT_TRUE(eventually([&] { return shown_at() == 0x0000AA; })) << std::hex << shown_at();
    for (const char *key : {"t", "t", "q"}) type(key);
    ASSERT_TRUE(eventually([&] { return probe.finished(); }));
    EXPECT_EQ(probe.exit_code(), 0);
    EXPECT_EQ(probe.errors(), "");
    const std::string events = file_text(folder / "events.txt");
    std::size_t silent = 0, tones = 0;
    for (std::size_t at = 0; (at = events.find(" speaker none\n", at)) != std::string::npos; ++at)
        ++silent;
    for (std::size_t at = 0; (at = events.find(" tone 440 ", at)) != std::string::npos; ++at)
        ++tones;
    EXPECT_EQ(silent, 1u) << events;
    EXPECT_EQ(tones, 2u) << events;
}

// No display at all: no window is opened where no one would see it (an offscreen driver).
TEST(WindowWithoutDisplay, GraphicsStartUpFailsWithTheMessageAndStatus1) {
    fs::path folder = fresh_folder("window-none");
    child probe;
    ASSERT_TRUE(probe.start({WINDOW_PROBE}, folder, {"PATH=/usr/bin:/bin"}, only_these));
    ASSERT_TRUE(eventually([&] { return probe.finished(); }));
    EXPECT_EQ(probe.exit_code(), 1);
    EXPECT_EQ(probe.output().rfind("GraphicsError: ", 0), 0u) << probe.output();
    fs::remove_all(folder);
}

// ---- The terminal in tmux ------------------------------------------------------------------

class TerminalInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("tmux")) GTEST_SKIP() << "tmux is needed";
        folder = fresh_folder("terminal-test");
        socket = "dos-test-" + std::to_string(getpid());
    }
    void TearDown() override {
        if (!folder.empty()) {
            tmux("kill-server");
            fs::remove_all(folder);
        }
    }
    std::string tmux(const std::string &arguments) {
        return output_of("tmux -L " + socket + " -f /dev/null " + arguments + " 2>&1");
    }
    // Runs the probe in a shell that notes the terminal settings before and after it.
    void start_probe() {
        std::string script =
            "cd '" + folder.string() + "' && stty -g > before.txt; " +
            "env -u VERDANTO_BACKEND -u LC_ALL -u LC_CTYPE LANG=C TERM=screen " TERMINAL_PROBE
            "; echo \\$? > status.txt; stty -g > after.txt; sleep 60";
        tmux("new-session -d -x 80 -y 25 \"" + script + "\"");
        ASSERT_TRUE(eventually([&] { return screen().find("Listagens") != std::string::npos; }))
            << screen();
    }
    std::string screen() { return tmux("capture-pane -p"); }
    std::string row(int n) {
        std::stringstream s(screen());
        std::string line;
        for (int i = 0; i < n; ++i) std::getline(s, line);
        return line;
    }
    bool ended() {
        return fs::exists(folder / "after.txt") && !file_text(folder / "after.txt").empty();
    }

    fs::path folder;
    std::string socket;
};

TEST_F(TerminalInTmux, TheTextScreenIsShownAndTheTerminalRestoredAfterTheLastKey) {
    start_probe();
    EXPECT_EQ(row(1), std::string(19, ' ') + "Listagens do ficheiro de reultados");
    EXPECT_EQ(row(3), std::string(80, '-'));
    EXPECT_EQ(row(4), "    José Conceiçäo");
    EXPECT_EQ(tmux("display -p '#{alternate_on}'"), "1\n");
    tmux("send-keys Up");
    EXPECT_TRUE(eventually([&] { return row(5) == "tecla 0 72"; })) << screen();
    auto before_escape = std::chrono::steady_clock::now();
    tmux("send-keys Escape");
    ASSERT_TRUE(eventually([&] { return ended(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - before_escape, std::chrono::seconds(2));
    EXPECT_EQ(file_text(folder / "status.txt"), "0\n");
    EXPECT_EQ(file_text(folder / "before.txt"), file_text(folder / "after.txt"));
    EXPECT_EQ(tmux("display -p '#{alternate_on}'"), "0\n");
}

TEST_F(TerminalInTmux, ACapitalThatTheCodePageLacksIsTypedWithoutItsAccent) {
    start_probe();
    tmux("send-keys 'Ú'");
    EXPECT_TRUE(eventually([&] { return row(5) == "tecla 85 0"; })) << screen();
    tmux("send-keys Escape");
    ASSERT_TRUE(eventually([&] { return ended(); }));
}

TEST_F(TerminalInTmux, CtrlCEndsTheProgramAndRestoresTheTerminal) {
    start_probe();
    tmux("send-keys C-c");
    ASSERT_TRUE(eventually([&] { return ended(); }));
    EXPECT_EQ(file_text(folder / "status.txt"), "130\n");
    EXPECT_EQ(file_text(folder / "before.txt"), file_text(folder / "after.txt"));
    EXPECT_EQ(tmux("display -p '#{alternate_on}'"), "0\n");
}

}  // namespace
