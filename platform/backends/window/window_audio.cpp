#include "platform/backends/window/window_audio.h"

#include <SDL.h>
#include <atomic>

namespace platform {
namespace {

constexpr int sample_rate = 44100;
constexpr int16_t amplitude = 3000;
constexpr unsigned bell_hz = 896;  // the BIOS beep: 1193182 / 1331
constexpr int bell_samples = sample_rate * 15 / 100;

SDL_AudioDeviceID device = 0;
bool unavailable = false;
std::atomic<unsigned> speaker_hz{0};
std::atomic<int> bell_left{0};
double phase = 0;

void fill(void *, Uint8 *stream, int bytes) {
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    int samples = bytes / static_cast<int>(sizeof(int16_t));
    for (int i = 0; i < samples; ++i) {
        unsigned hz = speaker_hz.load(std::memory_order_relaxed);
        int bell = bell_left.load(std::memory_order_relaxed);
        if (bell > 0) {
            hz = bell_hz;
            bell_left.store(bell - 1, std::memory_order_relaxed);
        }
        if (hz == 0) {
            out[i] = 0;
            phase = 0;
            continue;
        }
        phase += static_cast<double>(hz) / sample_rate;
        if (phase >= 1) phase -= static_cast<int>(phase);
        out[i] = phase < 0.5 ? amplitude : -amplitude;
    }
}

bool ready() {
    if (device) return true;
    if (unavailable) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        unavailable = true;
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        unavailable = true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace

void window_audio_tone(unsigned hz) {
    if (hz == 0 && !device) return;
    speaker_hz.store(hz);
    ready();
}

void window_audio_bell() {
    bell_left.store(bell_samples);
    ready();
}

void window_audio_close() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    speaker_hz.store(0);
    bell_left.store(0);
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unavailable = false;
}

}  // namespace platform
