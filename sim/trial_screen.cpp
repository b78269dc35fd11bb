// One problem run on the trial screen: the fixed picture, then trials of three quantities,
// the plant, the verdict, a beaten world record, the score offer and the retry question.
//
// KEPT QUIRK: the screens set their fills with the library's setfillstyle, not with the
// folding lg_set_fill, so on two- and four-colour adapters the colour numbers are cut to the
// colours the device has and some boxes and rows come out invisible, as they always did.
#include "sim/trial_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "sim/edition.h"
#include "sim/growth_model.h"
#include "sim/history_file.h"
#include "sim/keyboard.h"
#include "sim/plant.h"
#include "sim/quantity_field.h"
#include "sim/score_table.h"
#include "sim/screen.h"
#include "sim/trial_finish.h"
#include "toolkit/graphics/logical.h"

namespace {

constexpr int16_t entry_x = 225;
constexpr int16_t entry_rows[3] = {67, 85, 103};
constexpr int16_t entry_max_length = 7;
constexpr int16_t message_y = 178;

int16_t text_width(const char *text) {
    point extent{};
    lg_text_extent(text, &extent);
    return extent.x;
}

}  // namespace

int16_t box_centred_x(const char *text) {
    return static_cast<int16_t>((480 - text_width(text)) / 2);
}

int16_t screen_centred_x(const char *text) {
    return static_cast<int16_t>((logical_max_x - text_width(text)) / 2);
}

namespace {

void style_box_text() { lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 15); }
void style_bottom_line() { lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 25); }

void draw_record_mark(double record) {
    int16_t y = record_mark_y(record);
    solid(3);
    lg_bar(43, y, 49, y);
}

}  // namespace

void draw_scale_screen() {
    gfx::clearviewport();
    lg_set_colour(3);
    solid(3);

    lg_bar(40, 0, 40, 170);
    // The labels keep the text style in force: the default font of size 2 that the
    // identification box leaves.
    gfx::settextjustify(gfx::RIGHT_TEXT, gfx::BOTTOM_TEXT);
    for (int16_t i = 0; i <= 8; ++i) {
        int16_t y = static_cast<int16_t>(170 - 20 * i);
        lg_bar(33, y, 40, y);
        lg_bar(36, static_cast<int16_t>(y - 10), 40, static_cast<int16_t>(y - 10));
        char label[3] = {static_cast<char>('0' + i), 'm', '\0'};
        lg_outtextxy(31, y, label);
    }
    draw_record_mark(starting_world_record);

    gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
    lg_rounded_frame(170, 2, 310, 41, 10, 2);

    lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 50, 25);
    lg_outtextxy(box_centred_x("Quantidade em mg/l"), 52, "Quantidade em mg/l");
    style_box_text();
    lg_outtextxy(box_centred_x("RECORD DO MUNDO"), 5, "RECORD DO MUNDO");
    char record_text[7];
    format_height(starting_world_record, record_text);
    lg_outtextxy(box_centred_x(record_text), 21, record_text);

    lg_rounded_frame(170, 47, 310, 160, 10, 2);
    lg_outtextxy(205, 67, "A:");
    lg_outtextxy(205, 85, "B:");
    lg_outtextxy(205, 103, "C:");
}

void clear_trial_areas() {
    solid(0);
    lg_bar(54, 0, 88, 171);
    lg_bar(225, 65, 305, 120);
    lg_bar(175, 120, 305, 155);
    lg_bar(0, 171, 319, 199);
}

namespace {

// Reads the three quantities of the rows A, B, C into the record and as numbers; which
// formula slot each letter feeds is the problem's ingredient order.
void read_quantities(char last_entries[3][10], double quantities[3]) {
    char *fields[3] = {aluno.ingr_A, aluno.ingr_B, aluno.ingr_C};
    for (int i = 0; i < 3; ++i) {
        char entry[entry_max_length + 1];
        read_number_field(entry, entry_x, entry_rows[i], entry_max_length);
        if (entry[0] != '\0')
            std::strcpy(last_entries[i], entry);
        else
            lg_outtextxy(entry_x, entry_rows[i], last_entries[i]);
        set_field(fields[i], sizeof aluno.ingr_A, last_entries[i]);
        quantities[i] = std::atof(last_entries[i]);
    }
}

void celebrate_record(double height, const char *height_text) {
    solid(0);
    lg_bar(175, 19, 305, 36);
    lg_set_colour(3);
    lg_outtextxy(box_centred_x(height_text), 21, height_text);
    draw_record_mark(height);

    style_bottom_line();
    static const char *const news = "NOVO RECORD MUNDIAL";
    int16_t x = screen_centred_x(news);
    solid(0);
    for (int i = 0; i < 5; ++i) {
        lg_outtextxy(x, message_y, news);
        pause_seconds(0.6);
        lg_bar(0, 171, 319, 199);
        pause_seconds(0.4);
    }
}

void show_closing_screen(int16_t problem) {
    gfx::clearviewport();
    style_bottom_line();
    char line[40];
    std::snprintf(line, sizeof line, "Fim do problema do VERDANTO %d", problem);
    lg_outtextxy(0, 20, line);
    lg_outtextxy(0, 40, "Barra de Espa\x87os para o menu");
    flush_keys();
    wait_space();
}

}  // namespace

void run_problem(main_menu_item *menu) {
    int32_t choice = menu[1].item.value;
    bool drawn_at_random = choice == 0;
    char last_entries[3][10] = {"0", "0", "0"};
    double world_record = starting_world_record;
    gfx::clearviewport();

    ingredient_order order{};
    int16_t problem = choose_problem(choice, &order);
    draw_scale_screen();

    bool done = false;
    while (!done) {
        clear_trial_areas();
        lg_set_colour(3);

        double quantities[3];
        read_quantities(last_entries, quantities);
        current_height =
            compute_height(problem, order, quantities[0], quantities[1], quantities[2]);
        draw_plant(current_height);

        lg_set_colour(3);
        style_box_text();
        lg_outtextxy(box_centred_x("O VERDANTO"), 121, "O VERDANTO");
        char height_text[7] = "";
        if (plant_grows(current_height)) {
            format_height(current_height, height_text);
            char verdict[24];
            std::snprintf(verdict, sizeof verdict, "cres. at\x82 %s", height_text);
            lg_outtextxy(box_centred_x(verdict), 138, verdict);
            set_field(aluno.pontuacao, sizeof aluno.pontuacao, height_text);
        } else {
            lg_outtextxy(box_centred_x("murchou e morreu!"), 138, "murchou e morreu!");
            set_field(aluno.pontuacao, sizeof aluno.pontuacao, "0");
        }
        trial_verdict_shown(problem, drawn_at_random);

        if (beats_record(current_height, world_record)) {
            world_record = current_height;
            celebrate_record(current_height, height_text);
        }

        static const char *const question = "Quer tentar outra vez (S/N)?";
        style_bottom_line();
        int16_t question_x = screen_centred_x(question);
        if (edition().has_score_table && std::strcmp(aluno.pontuacao, "0") != 0) {
            enter_score_table();
            style_bottom_line();
            lg_set_colour(3);
        }
        lg_outtextxy(question_x, message_y, question);
        flush_keys();
        done = wait_yes_no() == 'N';

        finish_trial();
    }

    if (!drawn_at_random) return;
    show_closing_screen(problem);
}
