// The simulation program of either edition: files, graphics, the introduction, then the main
// menu loop of identification and problem runs until the pupil quits.
#include "platform/dos/dos.h"
#include "sim/edition.h"
#include "sim/history_file.h"
#include "sim/identity.h"
#include "sim/intro.h"
#include "sim/keyboard.h"
#include "sim/main_menu.h"
#include "sim/score_screen.h"
#include "sim/score_table.h"
#include "sim/screen.h"
#include "sim/trial_finish.h"
#include "sim/trial_screen.h"
#include "toolkit/graphics/logical.h"

int main(int argc, char **argv) {
    dos::enter_start_folder(argc, argv);
    dos::platform_start(dos::program_kind::graphics);
    open_history_file();
    if (edition().has_score_table) open_score_file();
    install_shutdown_hook();

    open_simulation_screen();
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
