// The simulation program of either edition: files, graphics, the introduction, then the main
// menu loop of identification and problem runs until the pupil quits.
#include "platform/dos/dos.h"
#include "sim/edition.h"
#include "sim/history_file.h"
#include "sim/intro.h"
#include "sim/keyboard.h"
#include "sim/main_menu.h"
#include "sim/score_table.h"
#include "sim/trial_finish.h"
#include "sim/trial_screen.h"
#include "toolkit/graphics/logical.h"

namespace {

// Entries 0..3 are the program's colours; 4..15 hold 4..15, the values that the EGA path
// maps to the standard colours.
// KEPT QUIRK: on VGA the sixteen entries go to the hardware unmapped, so entries 6 and 8..15
// show the colours that those raw values give there, not the standard brown and bright ones.
palette_record start_palette = {0, {1, 10, 12, 14, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

}  // namespace

int main() {
    dos::platform_start(dos::program_kind::graphics);
    open_history_file();
    if (edition().has_score_table) open_score_file();
    install_shutdown_hook();

    graphics_open(2, 0, &start_palette, 1);
    set_logical_extent(319, 199);
    flush_keys();
    run_start_check_and_intro();
    if (edition().has_score_table) show_score_table();
    flush_keys();
    if (edition().menu_starts_on_one) problem_choice() = 1;

    while (run_main_menu() == 1) {
        flush_keys();
        if (edition().random_choice_allowed || problem_choice() != 0) {
            enter_identity();
            run_problem(main_menu_items);
        }
        if (edition().has_score_table) show_score_table();
    }

    close_files();
    gfx::closegraph();
    dos::exit(0);
}
