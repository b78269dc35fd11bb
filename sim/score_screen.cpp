// The "Tabela de Scores" screen, laid out in device pixels for the 640 x 480 screen.
#include "platform/graphics/graphics.h"
#include "sim/keyboard.h"
#include "sim/score_table.h"
#include "sim/trial_record.h"

void show_score_table() {
    int maxx = gfx::getmaxx();
    int maxy = gfx::getmaxy();
    gfx::cleardevice();

    gfx::setcolor(3);
    gfx::setfillstyle(gfx::SOLID_FILL, 8);
    gfx::bar3d(50, 50, maxx - 50, maxy - 50, 10, 1);
    // One pixel below the box's bottom edge: paints the screen around the box.
    gfx::setfillstyle(gfx::SOLID_FILL, 9);
    gfx::floodfill(maxx - 51, maxy - 49, 3);

    // Six copies, each a pixel further right and higher: a thick, slanted title.
    gfx::setcolor(2);
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::BOTTOM_TEXT);
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 10);
    for (int i = 0; i < 6; ++i) gfx::outtextxy(120 + i, 100 - i, "Tabela de Scores");

    gfx::setfillstyle(gfx::SOLID_FILL, 3);
    gfx::bar(60, 150, maxx - 60, 155);

    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 6);
    gfx::setcolor(1);
    for (int i = 0; i < score_places; ++i) {
        const score_entry &place = score_table[i];
        int y = 180 + 45 * i;
        if (place.score > 0) {
            char text[10] = {};
            three_decimal_text(place.score, text, sizeof text);
            gfx::setcolor(1);
            gfx::outtextxy(80, y, place.nro);
            gfx::outtextxy(115, y, place.nome);
            gfx::outtextxy(510, y, text);
        } else {
            gfx::setcolor(12);
            gfx::outtextxy(80, y, "--");
            gfx::outtextxy(115, y, "            -------               ");
            gfx::outtextxy(510, y, " ---  ");
        }
    }
    wait_any_key();
}
