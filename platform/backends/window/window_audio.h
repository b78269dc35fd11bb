// The PC speaker of the window backend: a square wave on the sound card. Without a sound
// device the speaker is silent, the events file says so once, and nothing fails; the sound
// libraries' own complaints about a missing card stay off the terminal.
#pragma once

#include <cstdint>

namespace platform {

void window_audio_tone(unsigned hz);  // 0: silence
void window_audio_bell();             // a short tone that stops by itself
// The sound device is let go once the speaker has been silent for a while: its thread would
// otherwise wake every few milliseconds for as long as the program runs. Returns when that
// will be, 0 when no device is open or the speaker sounds.
uint64_t window_audio_rest(uint64_t now_us);
void window_audio_close();

}  // namespace platform
