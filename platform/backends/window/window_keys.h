// The keys of the window that reach the program, as the PC's BIOS gave them: the special keys
// from key presses, the rest from the typed text (through the run-time's one entry for it).
#pragma once

#include <SDL.h>

namespace platform {

void press_program_key(const SDL_KeyboardEvent &e);
void press_typed_text(const char *utf8);

}  // namespace platform
