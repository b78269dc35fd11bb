// The PC speaker of the window backend: a square wave on the sound card. Without a sound
// device the speaker is silent; nothing fails.
#pragma once

namespace platform {

void window_audio_tone(unsigned hz);  // 0: silence
void window_audio_bell();             // a short tone that stops by itself
void window_audio_close();

}  // namespace platform
