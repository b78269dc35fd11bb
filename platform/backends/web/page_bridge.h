// The program's half of the bridge to its page: each call hands over to the function of the
// page's face for the program (the `verdanto` object that the page script sets up) named
// beside it. The page's half lists the same calls.
#pragma once

#include <cstdint>

namespace platform::page {

// verdanto.show: the box (right and bottom exclusive) of the picture that changed, the whole
// picture as the canvas takes it (four bytes a pixel: R, G, B, A), and the border's 0xRRGGBB.
void show(const uint32_t *rgba, int width, int height, uint32_t border, int left, int top,
          int right, int bottom);
// verdanto.wait: hands control to the page for ms milliseconds, or until a key comes;
// wait_for_key until a key comes, 0 only to let the page run. for_key: the program waits for a
// key meanwhile (blocked, or asleep in a loop that polls the keyboard), so that a key pressed
// during the wait is read.
constexpr int wait_for_key = -1;
void wait(int ms, bool for_key);
// verdanto.takeKey: the oldest key the page holds (a character as its code point, an extended
// key as extended_key with its scan code), or no_key.
constexpr int no_key = -1;
constexpr int extended_key = 0x200000;
int take_key();
void tone(unsigned hz);   // verdanto.tone: 0 is silence
void bell();              // verdanto.bell
void started(bool text);  // verdanto.started: the program runs (a text program when text)
// verdanto.waiting: the program waits for a key (blocked in getch, or polling) and the canvas
// shows all it drew (shown) or not yet.
void waiting(bool blocked, bool shown);
// verdanto.storeFiles: writes the files through to the browser's storage; true when stored.
bool store_files();
// verdanto.keepFilesNow: while the page goes away no callback comes any more, so the files are
// kept at once where the next page of the site takes them from.
void keep_files_now();

}  // namespace platform::page
