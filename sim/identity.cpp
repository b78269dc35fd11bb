// The identification box: the pupil's number (up to three digits) and name, drawn in device
// pixels for the 640-pixel-wide screen and echoed through the text console, whose character
// cells at column 33, rows 12 and 14 fall on the two answer fields.
#include "sim/identity.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "sim/history_file.h"

namespace {

struct area {
    int left, top, right, bottom;
};

constexpr area box = {86, 140, 553, 284};
constexpr int box_depth = 10;
// The questions end where the fields begin, less a few pixels.
constexpr int number_question_x = 140;
constexpr int name_question_x = 172;
constexpr area number_field = {256, 176, 279, 191};
constexpr area name_field = {256, 208, 536, 223};
constexpr int answer_column = 33;  // the console cells that fall on the two fields
constexpr int number_row = 12;
constexpr int name_row = 14;
constexpr int max_digits = 3;

constexpr int colour_box_edge = 4;
constexpr int colour_box = 1;
constexpr int colour_question = 6;
constexpr int colour_field = 0;
constexpr int colour_answer = 15;

constexpr unsigned refusal_hz = 1000;  // the tone for a refused key
constexpr unsigned refusal_ms = 100;

void fill(const area &a) { gfx::bar(a.left, a.top, a.right, a.bottom); }

void show_number() {
    fill(number_field);
    dos::gotoxy(answer_column, number_row);
    dos::printf("%s", aluno.nro);
}

void read_pupil_number() {
    std::memcpy(aluno.nro, "   ", 4);
    int digits = 0;
    int key;
    do {
        key = dos::getch();
        if (key >= '0' && key <= '9' && digits < max_digits) {
            aluno.nro[digits++] = static_cast<char>(key);
        } else if (key == dos::KEY_BACKSPACE && digits > 0) {
            --digits;
            for (int i = digits; i < max_digits; ++i) aluno.nro[i] = ' ';
        } else {
            // Enter cannot end an empty number: before the first digit it counts as nothing
            // and is answered with the tone like any refused key.
            if (digits == 0) key = 0;
            if (key != dos::KEY_ENTER) dos::sound(refusal_hz);
            dos::delay(refusal_ms);
            dos::nosound();
        }
        show_number();
    } while (key != dos::KEY_ENTER);
}

}  // namespace

void enter_identity() {
    gfx::setcolor(colour_box_edge);
    gfx::setfillstyle(gfx::SOLID_FILL, colour_box);
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 2);
    gfx::bar3d(box.left, box.top, box.right, box.bottom, box_depth, 1);
    gfx::setcolor(colour_question);
    gfx::outtextxy(number_question_x, number_field.top, "Numero:");
    gfx::outtextxy(name_question_x, name_field.top - 1, "Nome:");
    gfx::setfillstyle(gfx::SOLID_FILL, colour_field);
    fill(number_field);
    fill(name_field);
    gfx::setcolor(colour_answer);

    read_pupil_number();

    // The line input keeps at most 35 characters and refuses further keys with the bell,
    // so nome always ends with its NUL.
    dos::gotoxy(answer_column, name_row);
    dos::read_line(aluno.nome, sizeof aluno.nome - 1);
}
