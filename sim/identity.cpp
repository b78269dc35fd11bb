// The identification box: the pupil's number (up to three digits) and name, drawn in device
// pixels for the 640-pixel-wide screen and echoed through the text console, whose character
// cells at column 33, rows 12 and 14 fall on the two answer fields.
#include "sim/identity.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "sim/history_file.h"

namespace {

void show_number() {
    gfx::bar(256, 176, 279, 191);
    dos::gotoxy(33, 12);
    dos::printf("%s", aluno.nro);
}

void read_pupil_number() {
    std::memcpy(aluno.nro, "   ", 4);
    int digits = 0;
    int key;
    do {
        key = dos::getch();
        if (key >= '0' && key <= '9' && digits < 3) {
            aluno.nro[digits++] = static_cast<char>(key);
        } else if (key == dos::KEY_BACKSPACE && digits > 0) {
            --digits;
            for (int i = digits; i < 3; ++i) aluno.nro[i] = ' ';
        } else {
            // Enter cannot end an empty number: before the first digit it counts as nothing
            // and is answered with the tone like any refused key.
            if (digits == 0) key = 0;
            if (key != dos::KEY_ENTER) dos::sound(1000);
            dos::delay(100);
            dos::nosound();
        }
        show_number();
    } while (key != dos::KEY_ENTER);
}

}  // namespace

void enter_identity() {
    gfx::setcolor(4);
    gfx::setfillstyle(gfx::SOLID_FILL, 1);
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 2);
    gfx::bar3d(86, 140, 553, 284, 10, 1);
    gfx::setcolor(6);
    gfx::outtextxy(140, 176, "Numero:");
    gfx::outtextxy(172, 207, "Nome:");
    gfx::setfillstyle(gfx::SOLID_FILL, 0);
    gfx::bar(256, 176, 279, 191);
    gfx::bar(256, 208, 536, 223);
    gfx::setcolor(15);

    read_pupil_number();

    // The line input keeps at most 35 characters and refuses further keys with the bell,
    // so nome always ends with its NUL.
    dos::gotoxy(33, 14);
    dos::read_line(aluno.nome, sizeof aluno.nome - 1);
}
