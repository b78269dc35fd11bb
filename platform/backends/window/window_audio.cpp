#include "platform/backends/window/window_audio.h"

#include <SDL.h>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <atomic>

#include "platform/dos/backend.h"

namespace platform {
namespace {

constexpr int sample_rate = 44100;
constexpr int16_t amplitude = 3000;
constexpr unsigned bell_hz = 896;  // the BIOS beep: 1193182 / 1331
constexpr int bell_samples = sample_rate * 15 / 100;
constexpr uint64_t bell_us = 150000;
// How long the device stays open after the speaker fell silent: a tone that follows soon
// (a refused key after another) needs no new device, whose opening would shorten it.
constexpr uint64_t rest_after_us = 3000000;

SDL_AudioDeviceID device = 0;
bool unavailable = false;
std::atomic<unsigned> speaker_hz{0};
std::atomic<int> bell_left{0};
double phase = 0;
uint64_t silent_from_us = 0;  // when the last tone or bell ended, or will end

void close_device() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The sound library writes each of its errors to standard error, eight lines for a machine
// without a sound card; the program goes on silent, so they are of no use to anyone.
void quiet(const char *, int, const char *, int, const char *, ...) {}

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
    snd_lib_error_set_handler(quiet);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        unavailable = true;
        dos::internal::log_event("speaker none");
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
        dos::internal::log_event("speaker none");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace

void window_audio_tone(unsigned hz) {
    if (hz == 0) silent_from_us = std::max(silent_from_us, dos::internal::steady_now_us());
    if (hz == 0 && !device) return;
    speaker_hz.store(hz);
    ready();
}

void window_audio_bell() {
    silent_from_us = std::max(silent_from_us, dos::internal::steady_now_us() + bell_us);
    bell_left.store(bell_samples);
    ready();
}

uint64_t window_audio_rest(uint64_t now_us) {
    if (!device || speaker_hz.load() != 0) return 0;
    const uint64_t rest_from = silent_from_us + rest_after_us;
    if (now_us < rest_from) return rest_from;
    close_device();
    return 0;
}

void window_audio_close() {
    close_device();
    speaker_hz.store(0);
    bell_left.store(0);
    unavailable = false;
}

}  // namespace platform
