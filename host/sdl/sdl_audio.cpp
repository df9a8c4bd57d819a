// The speaker: a band-limited square wave (PolyBLEP edges) with short attack and release ramps, so
// that tones neither alias nor click. The main thread hands a tone to the audio callback under the
// device lock; the callback counts its samples down.
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "host/sdl/sdl_host.h"

namespace {

constexpr int WANTED_RATE = 48000;
constexpr double HIGHEST_AUDIBLE_HZ = 20000.0;
constexpr double RAMP_MS = 2.5;
constexpr double AMPLITUDE = 0.2;
constexpr double PAUSE_AFTER_MS = 2000.0; // a quiet device is stopped after this long

SDL_AudioDeviceID device = 0;
int rate = WANTED_RATE;
bool running = false;
double quiet_from_ms = 0.0;

// Shared with the callback; only touched under SDL_LockAudioDevice.
double tone_hz = 0.0;
long tone_samples_left = 0;
double level = 0.0; // the envelope, 0 silent .. 1 full

// The callback's own state.
double phase = 0.0;
double playing_hz = 0.0;

// The correction that rounds off a step of the square wave near its edge at phase 0.
double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

void fill(void*, Uint8* stream, int length) {
    auto* out = reinterpret_cast<float*>(stream);
    int count = length / static_cast<int>(sizeof(float));
    double ramp_step = 1000.0 / (RAMP_MS * rate);
    for (int i = 0; i < count; ++i) {
        bool on = tone_samples_left > 0;
        if (on) {
            playing_hz = tone_hz;
            --tone_samples_left;
        }
        level = on ? std::fmin(1.0, level + ramp_step) : std::fmax(0.0, level - ramp_step);
        if (level <= 0.0) {
            out[i] = 0.0f;
            phase = 0.0;
            continue;
        }
        double dt = playing_hz / rate;
        double v = phase < 0.5 ? 1.0 : -1.0;
        v += poly_blep(phase, dt);
        v -= poly_blep(std::fmod(phase + 0.5, 1.0), dt);
        out[i] = static_cast<float>(AMPLITUDE * level * v);
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
    }
}

// Standard error goes to /dev/null while it lives: the sound libraries beneath SDL print their
// own lines there while they look for a device, and the program says in one line what it found.
struct QuietStandardError {
    int saved = -1;
    QuietStandardError() {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = ::dup(STDERR_FILENO);
        if (saved >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStandardError() {
        if (saved < 0) return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
};

// Starts SDL's audio and opens the device, the libraries' noise kept off standard error; 0 when
// there is none, SDL's error then saying why.
SDL_AudioDeviceID open_device(const SDL_AudioSpec& wanted, SDL_AudioSpec& obtained, bool& started) {
    QuietStandardError quiet;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!started) return 0;
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

} // namespace

void audio_open() {
    SDL_AudioSpec wanted{};
    wanted.freq = WANTED_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = fill;
    SDL_AudioSpec obtained{};
    bool started = false;
    device = open_device(wanted, obtained, started);
    if (!started) {
        std::fprintf(stderr, "zavotel: no sound (%s); tones are silent\n", SDL_GetError());
        return;
    }
    if (device == 0) {
        std::fprintf(stderr, "zavotel: no sound device (%s); tones are silent\n", SDL_GetError());
        return;
    }
    rate = obtained.freq;
}

void audio_close() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
    }
    device = 0;
    running = false;
}

void audio_start_tone(double hz, int ms) {
    if (device == 0) {
        return;
    }
    bool audible = hz > 0.0 && hz <= HIGHEST_AUDIBLE_HZ && hz < rate / 2.0;
    SDL_LockAudioDevice(device);
    tone_hz = hz;
    tone_samples_left = audible ? static_cast<long>(static_cast<double>(ms) * rate / 1000.0) : 0;
    SDL_UnlockAudioDevice(device);
    if (!audible) {
        return;
    }
    quiet_from_ms = host_now_ms() + ms;
    if (!running) {
        SDL_PauseAudioDevice(device, 0);
        running = true;
    }
}

void audio_idle() {
    if (!running || host_now_ms() - quiet_from_ms < PAUSE_AFTER_MS) {
        return;
    }
    SDL_LockAudioDevice(device);
    bool quiet = tone_samples_left == 0 && level == 0.0;
    SDL_UnlockAudioDevice(device);
    if (quiet) {
        SDL_PauseAudioDevice(device, 1);
        running = false;
    }
}
