// The "Tabela de Scores" screen and the announcement of a result that entered it, laid out in
// device pixels for the 640 x 480 screen.
#include "sim/score_screen.h"

#include "platform/graphics/graphics.h"
#include "sim/keyboard.h"
#include "sim/score_table.h"
#include "sim/trial_record.h"
#include "toolkit/graphics/text_blanking.h"

namespace {

constexpr int box_margin = 50;  // the box's distance from each edge of the screen
constexpr int box_depth = 10;
constexpr int title_x = 120, title_baseline = 100;
constexpr int title_copies = 6;  // each a pixel further right and higher
constexpr int rule_margin = 60, rule_top = 150, rule_bottom = 155;
constexpr int first_row_y = 180, row_spacing = 45;
constexpr int nro_x = 80, nome_x = 115, score_x = 510;

constexpr int colour_edge = 3;
constexpr int colour_box = 8;
constexpr int colour_around = 9;
constexpr int colour_title = 2;
constexpr int colour_rule = 3;
constexpr int colour_entry = 1;
constexpr int colour_empty_place = 12;

// The announcement below the trial screen: written three times a pixel lower each, a bold
// line, and erased once a key is read.
constexpr int announcement_x = 20;
constexpr int announcement_top = 430;
constexpr int announcement_copies = 3;
constexpr int announcement_erase_right = 640, announcement_erase_bottom = 460;
constexpr int colour_announcement = 5;
constexpr int colour_after_announcement = 4;
constexpr int colour_erased = 0;

}  // namespace

void show_score_table() {
    int maxx = gfx::getmaxx();
    int maxy = gfx::getmaxy();
    gfx::cleardevice();

    gfx::setcolor(colour_edge);
    gfx::setfillstyle(gfx::SOLID_FILL, colour_box);
    gfx::bar3d(box_margin, box_margin, maxx - box_margin, maxy - box_margin, box_depth, 1);
    // One pixel below the box's bottom edge: paints the screen around the box.
    gfx::setfillstyle(gfx::SOLID_FILL, colour_around);
    gfx::floodfill(maxx - box_margin - 1, maxy - box_margin + 1, colour_edge);

    // Copies, each a pixel further right and higher: a thick, slanted title.
    gfx::setcolor(colour_title);
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::BOTTOM_TEXT);
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 10);
    for (int i = 0; i < title_copies; ++i)
        gfx::outtextxy(title_x + i, title_baseline - i, "Tabela de Scores");

    gfx::setfillstyle(gfx::SOLID_FILL, colour_rule);
    gfx::bar(rule_margin, rule_top, maxx - rule_margin, rule_bottom);

    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 6);
    gfx::setcolor(colour_entry);
    for (int i = 0; i < score_places; ++i) {
        const score_entry &place = score_table[i];
        int y = first_row_y + row_spacing * i;
        if (place.score > 0) {
            char text[10] = {};
            three_decimal_text(place.score, text, sizeof text);
            gfx::setcolor(colour_entry);
            gfx::outtextxy(nro_x, y, place.nro);
            gfx::outtextxy(nome_x, y, place.nome);
            gfx::outtextxy(score_x, y, text);
        } else {
            gfx::setcolor(colour_empty_place);
            gfx::outtextxy(nro_x, y, "--");
            gfx::outtextxy(nome_x, y, "            -------               ");
            gfx::outtextxy(score_x, y, " ---  ");
        }
    }
    wait_any_key();
}

void announce_new_score() {
    static const char *const message = "O Resultado Entrou Para A Tabela de Scores";
    gfx::setcolor(colour_announcement);
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 8);
    for (int i = 0; i < announcement_copies; ++i)
        gfx::outtextxy(announcement_x, announcement_top + i, message);
    wait_any_key();
    gfx::setcolor(colour_after_announcement);
    gfx::setfillstyle(gfx::SOLID_FILL, colour_erased);
    gfx::bar(announcement_x, announcement_top, announcement_erase_right, announcement_erase_bottom);
    for (int i = 0; i < announcement_copies; ++i)
        bar_text_ink(announcement_x, announcement_top + i, message);
}
