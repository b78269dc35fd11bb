#include "platform/backends/window/window_keys.h"

#include <cstdint>

#include "platform/dos/backend.h"

namespace platform {
namespace {

void push(uint16_t code) { dos::internal::press_key(code); }

int extended_scan(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP: return dos::SCAN_UP;
    case SDLK_DOWN: return dos::SCAN_DOWN;
    case SDLK_LEFT: return dos::SCAN_LEFT;
    case SDLK_RIGHT: return dos::SCAN_RIGHT;
    case SDLK_HOME: return dos::SCAN_HOME;
    case SDLK_END: return dos::SCAN_END;
    case SDLK_PAGEUP: return dos::SCAN_PGUP;
    case SDLK_PAGEDOWN: return dos::SCAN_PGDN;
    case SDLK_INSERT: return dos::SCAN_INS;
    case SDLK_DELETE: return dos::SCAN_DEL;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return dos::SCAN_F1 + (key - SDLK_F1);
    return 0;
}

// The keypad as the PC's BIOS gave it, one key a press: with Num Lock on, the digit or the full
// stop with the key's own scan code; with it off, the navigation key of that scan code (the 5
// has none).
struct keypad_key {
    SDL_Keycode key;
    int scan;
    char character;
};
constexpr int keypad_5_scan = 0x4C;
constexpr keypad_key keypad[] = {
    {SDLK_KP_7, dos::SCAN_HOME, '7'},     {SDLK_KP_8, dos::SCAN_UP, '8'},
    {SDLK_KP_9, dos::SCAN_PGUP, '9'},     {SDLK_KP_4, dos::SCAN_LEFT, '4'},
    {SDLK_KP_5, keypad_5_scan, '5'},      {SDLK_KP_6, dos::SCAN_RIGHT, '6'},
    {SDLK_KP_1, dos::SCAN_END, '1'},      {SDLK_KP_2, dos::SCAN_DOWN, '2'},
    {SDLK_KP_3, dos::SCAN_PGDN, '3'},     {SDLK_KP_0, dos::SCAN_INS, '0'},
    {SDLK_KP_PERIOD, dos::SCAN_DEL, '.'},
};

// X sends a keypad key's digit again as text after the key itself; that text is no key.
bool keypad_text_follows = false;

bool keypad_pressed(const SDL_KeyboardEvent &e) {
    for (const keypad_key &k : keypad) {
        if (k.key != e.keysym.sym) continue;
        keypad_text_follows = true;
        if (e.keysym.mod & KMOD_NUM)
            push(static_cast<uint16_t>(k.scan << 8 | k.character));
        else if (k.scan != keypad_5_scan)
            push(dos::internal::extended_key(k.scan));
        return true;
    }
    return false;
}

}  // namespace

void press_program_key(const SDL_KeyboardEvent &e) {
    using dos::internal::code_of_character;
    keypad_text_follows = false;
    const SDL_Keycode key = e.keysym.sym;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return push(code_of_character(dos::KEY_ENTER));
    if (key == SDLK_BACKSPACE) return push(code_of_character(dos::KEY_BACKSPACE));
    if (key == SDLK_ESCAPE) return push(code_of_character(dos::KEY_ESCAPE));
    if (key == SDLK_TAB) return push(code_of_character(dos::KEY_TAB));
    if (keypad_pressed(e)) return;
    if (int scan = extended_scan(key)) push(dos::internal::extended_key(scan));
}

void press_typed_text(const char *utf8) {
    if (keypad_text_follows) {
        keypad_text_follows = false;
        return;
    }
    for (uint16_t code : dos::internal::keys_of_typed_text(utf8))
        if (code != 0) push(code);
}

}  // namespace platform
