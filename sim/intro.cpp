#include "sim/intro.h"

#include <cstdint>

#include "page_file_sum.h"
#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "sim/keyboard.h"
#include "toolkit/graphics/logical.h"
#include "toolkit/pages/data_file_check.h"
#include "toolkit/pages/page_file.h"

namespace {

// Static: the check keeps pointers to them for the rest of the run.
const char fatal_first_text[] = "There is an error in ";
const char fatal_second_text[] = "Please reinstall your software";

void draw_title_frames() {
    gfx::setcolor(3);
    lg_rounded_frame(3, 2, 316, 51, 10, 3);
    lg_rounded_frame(3, 58, 316, 155, 10, 3);
}

}  // namespace

void run_start_check_and_intro() {
    set_fatal_messages(0, fatal_first_text, fatal_second_text);
    auto sum = static_cast<uint32_t>(page_file_sum);
    check_data_file(intro_page_file, static_cast<int16_t>(sum & 0xFFFF),
                    static_cast<int16_t>(sum >> 16));
    show_intro_pages(intro_page_file);
}

void show_intro_pages(const char *name) {
    // The start check has already made sure that the file exists.
    show_page_file(name, page_load);
    draw_title_frames();
    show_page_file(name, page_show);

    // An extended key is read whole (its low byte is 0), so its scan code never passes for a
    // character.
    int key;
    do key = read_key() & 0xFF;
    while (key != dos::KEY_SPACE && key != dos::KEY_ENTER);
    gfx::clearviewport();

    if (key == dos::KEY_SPACE) {
        // KEPT QUIRK: the loop shows before it asks whether a page follows, so after a page
        // file of a single page the space bar gives an empty screen that waits for one key.
        int16_t more;
        do {
            more = show_page_file(name, page_show);
            wait_any_key();
            gfx::clearviewport();
        } while (more != 0);
    }
    show_page_file(name, page_release);
}
