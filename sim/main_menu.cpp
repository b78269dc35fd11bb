// The main menu's records and callback.
#include "sim/main_menu.h"

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "toolkit/graphics/logical.h"

// Texts are code page 437: 0x80 is Ç, 0x99 is Ö.
main_menu_item main_menu_items[main_menu_item_count] = {
    {{MENU_LABEL, 80, 83, 1, 0, 0, 0, 0, "Problema"}, {}},
    {{MENU_CHOICE, 200, 83, 1, 7, 0, 0, 0, ""}, {"Ao Acaso", "1", "2", "3", "4", "5", "6"}},
};

menu_label main_menu_labels[8] = {
    {"OP\x80\x99"
     "ES VERDANTO",
     {0, 0},
     -1,
     10},
    {"", {0, dos::SCAN_UP}, -1, -1},    // previous item
    {"", {0, dos::SCAN_DOWN}, -1, -1},  // next item
    {"BARRA DE ESPA\x80"
     "OS",
     {' ', 0},
     25,
     179},                                        // activate
    {"ENTER", {dos::KEY_ENTER, 0}, 234, 179},     // accept
    {"S", {'S', 0}, 289, 179},                    // quit, after the question
    {"Tem a certeza? - S/N", {'S', 0}, -1, 179},  // the question and the key that confirms
    {"", {'N', 0}, -1, -1},                       // the key that cancels
};

int32_t &problem_choice() { return main_menu_items[1].item.value; }

int main_menu_callback(void *, int16_t code, int8_t *) {
    if (code == -1) {
        gfx::setcolor(2);
        lg_rectangle(43, 58, 276, 118);
    }
    return 0;
}

int16_t run_main_menu() {
    return menu_run(main_menu_items, main_menu_item_count, main_menu_options, main_menu_labels,
                    main_menu_callback, 0);
}
