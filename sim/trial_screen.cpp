// One problem run on the trial screen: the fixed picture, then trials of three quantities,
// the plant, the verdict, a beaten world record, the score offer and the retry question.
//
// KEPT QUIRK: the screens set their fills with the library's setfillstyle, not with the
// folding lg_set_fill, so on two- and four-colour adapters the colour numbers are cut to the
// colours the device has and some boxes and rows come out invisible, as they always did.
#include "sim/trial_screen.h"

#include <cstdio>
#include <cstring>

#include "platform/dos/dos.h"
#include "sim/edition.h"
#include "sim/growth_model.h"
#include "sim/history_file.h"
#include "sim/keyboard.h"
#include "sim/plant.h"
#include "sim/quantity_field.h"
#include "sim/score_screen.h"
#include "sim/score_table.h"
#include "sim/screen.h"
#include "sim/trial_finish.h"
#include "toolkit/graphics/logical.h"

namespace {

// The layout, in logical coordinates: the metre scale on the left, the plant beside it, on
// the right the world-record box above the quantity box, the message line at the bottom.
struct area {
    int16_t left, top, right, bottom;
};

constexpr int16_t scale_x = 40;        // the scale's upright
constexpr int16_t metre_tick_x = 33;   // a metre's tick starts here ...
constexpr int16_t half_tick_x = 36;    // ... half a metre's here
constexpr int16_t scale_label_x = 31;  // the labels end here
constexpr int16_t scale_metres = 8;
constexpr int16_t record_mark_left = 43;  // the record's mark: a row at its height
constexpr int16_t record_mark_right = 49;
constexpr area plant_area = {54, 0, 88, ground_row + 1};

constexpr area record_box = {170, 2, 310, 41};
constexpr area quantity_box = {170, 47, 310, 160};
constexpr int16_t box_corner_radius = 10;
constexpr int16_t box_frame_rings = 2;
constexpr int16_t record_title_y = 5;
constexpr int16_t record_value_y = 21;
constexpr area record_value_area = {175, 19, 305, 36};
constexpr int16_t units_y = 52;
constexpr int16_t row_letter_x = 205;
constexpr int16_t entry_x = 225;
constexpr int16_t entry_rows[3] = {67, 85, 103};
constexpr int16_t entry_max_length = 7;
constexpr area entries_area = {entry_x, 65, 305, 120};
constexpr int16_t verdict_title_y = 121;
constexpr int16_t verdict_y = 138;
constexpr area verdict_area = {175, 120, 305, 155};

constexpr area message_area = {0, ground_row + 1, logical_max_x, logical_max_y};
constexpr int16_t message_y = 178;

// A new world record flashes on the message line: shown, then blank, so many times.
constexpr int record_flashes = 5;
constexpr double record_shown_seconds = 0.6;
constexpr double record_hidden_seconds = 0.4;

// The closing screen of a problem drawn at random: two lines at the top.
constexpr int16_t closing_first_y = 20;
constexpr int16_t closing_second_y = 40;

void clear(const area &a) { lg_bar(a.left, a.top, a.right, a.bottom); }

int16_t text_width(const char *text) {
    point extent{};
    lg_text_extent(text, &extent);
    return extent.x;
}

}  // namespace

int16_t box_centred_x(const char *text) {
    return static_cast<int16_t>((record_box.left + record_box.right - text_width(text)) / 2);
}

int16_t screen_centred_x(const char *text) {
    return static_cast<int16_t>((logical_max_x - text_width(text)) / 2);
}

namespace {

void style_box_text() { lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 15); }
void style_bottom_line() { lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 25); }

void draw_record_mark(double record) {
    int16_t y = record_mark_y(record);
    solid(colour_text);
    lg_bar(record_mark_left, y, record_mark_right, y);
}

}  // namespace

void draw_scale_screen() {
    gfx::clearviewport();
    lg_set_colour(colour_text);
    solid(colour_text);

    lg_bar(scale_x, 0, scale_x, ground_row);
    // The labels keep the text style in force: the default font of size 2 that the
    // identification box leaves.
    gfx::settextjustify(gfx::RIGHT_TEXT, gfx::BOTTOM_TEXT);
    for (int16_t i = 0; i <= scale_metres; ++i) {
        int16_t y = static_cast<int16_t>(ground_row - rows_per_metre * i);
        int16_t half = static_cast<int16_t>(y - rows_per_metre / 2);
        lg_bar(metre_tick_x, y, scale_x, y);
        lg_bar(half_tick_x, half, scale_x, half);
        char label[3] = {static_cast<char>('0' + i), 'm', '\0'};
        lg_outtextxy(scale_label_x, y, label);
    }
    draw_record_mark(starting_world_record);

    gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
    lg_rounded_frame(record_box.left, record_box.top, record_box.right, record_box.bottom,
                     box_corner_radius, box_frame_rings);

    lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 50, 25);
    lg_outtextxy(box_centred_x("Quantidade em mg/l"), units_y, "Quantidade em mg/l");
    style_box_text();
    lg_outtextxy(box_centred_x("RECORD DO MUNDO"), record_title_y, "RECORD DO MUNDO");
    char record_text[7];
    format_height(starting_world_record, record_text);
    lg_outtextxy(box_centred_x(record_text), record_value_y, record_text);

    lg_rounded_frame(quantity_box.left, quantity_box.top, quantity_box.right, quantity_box.bottom,
                     box_corner_radius, box_frame_rings);
    const char *const row_letters[3] = {"A:", "B:", "C:"};
    for (int i = 0; i < 3; ++i) lg_outtextxy(row_letter_x, entry_rows[i], row_letters[i]);
}

void clear_trial_areas() {
    solid(colour_background);
    clear(plant_area);
    clear(entries_area);
    clear(verdict_area);
    clear(message_area);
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
        quantities[i] = quantity_value(last_entries[i]);
    }
}

void celebrate_record(double height, const char *height_text) {
    solid(colour_background);
    clear(record_value_area);
    lg_set_colour(colour_text);
    lg_outtextxy(box_centred_x(height_text), record_value_y, height_text);
    draw_record_mark(height);

    style_bottom_line();
    static const char *const news = "NOVO RECORD MUNDIAL";
    int16_t x = screen_centred_x(news);
    solid(colour_background);
    for (int i = 0; i < record_flashes; ++i) {
        lg_outtextxy(x, message_y, news);
        pause_seconds(record_shown_seconds);
        lg_bar_over_text(message_area.left, message_area.top, message_area.right,
                         message_area.bottom, x, message_y, news);
        pause_seconds(record_hidden_seconds);
    }
}

void show_closing_screen(int16_t problem) {
    gfx::clearviewport();
    style_bottom_line();
    char line[40];
    std::snprintf(line, sizeof line, "Fim do problema do VERDANTO %d", problem);
    lg_outtextxy(0, closing_first_y, line);
    lg_outtextxy(0, closing_second_y, "Barra de Espa\x87os para o menu");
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
        lg_set_colour(colour_text);

        double quantities[3];
        read_quantities(last_entries, quantities);
        current_height =
            compute_height(problem, order, quantities[0], quantities[1], quantities[2]);
        draw_plant(current_height);

        lg_set_colour(colour_text);
        style_box_text();
        lg_outtextxy(box_centred_x("O VERDANTO"), verdict_title_y, "O VERDANTO");
        char height_text[7] = "";
        if (plant_grows(current_height)) {
            format_height(current_height, height_text);
            char verdict[24];
            std::snprintf(verdict, sizeof verdict, "cres. at\x82 %s", height_text);
            lg_outtextxy(box_centred_x(verdict), verdict_y, verdict);
            set_field(aluno.pontuacao, sizeof aluno.pontuacao, height_text);
        } else {
            lg_outtextxy(box_centred_x("murchou e morreu!"), verdict_y, "murchou e morreu!");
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
            if (enter_score_table() != 0) announce_new_score();
            style_bottom_line();
            lg_set_colour(colour_text);
        }
        lg_outtextxy(question_x, message_y, question);
        flush_keys();
        done = wait_yes_no() == 'N';

        finish_trial();
    }

    if (!drawn_at_random) return;
    show_closing_screen(problem);
}
