// The speaker: a band-limited square wave (PolyBLEP edges) with short attack and release ramps, so
// that tones neither alias nor click. The main thread hands a tone to the audio callback under the
// device lock; the callback counts its samples down. A device that has been quiet for a while is
// closed, since SDL's audio thread keeps waking for every buffer even while a device is paused;
// the next tone opens it again. It closes only once the envelope is at rest and opens silent, so
// neither end clicks, and a tone's length counts from its first sample, so none is cut short.
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "hosts/common/idle_wait.h"
#include "hosts/sdl/sdl_host.h"

namespace {

constexpr int WANTED_RATE = 48000;
constexpr double HIGHEST_AUDIBLE_HZ = 20000.0;
constexpr double RAMP_MS = 2.5;
constexpr double AMPLITUDE = 0.2;
constexpr double CLOSE_AFTER_MS = 2000.0; // a quiet device is closed after this long

struct AudioState {
    SDL_AudioDeviceID device = 0; // 0 while closed
    bool available = false;       // the sound system opened a device at start
    int rate = WANTED_RATE;
    double quiet_from_ms = 0.0;

    // Shared with the callback; only touched under SDL_LockAudioDevice.
    double tone_hz = 0.0;
    long tone_samples_left = 0;
    double level = 0.0; // the envelope, 0 silent .. 1 full

    // The callback's own.
    double phase = 0.0;
    double playing_hz = 0.0;
};

AudioState audio;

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
    double ramp_step = 1000.0 / (RAMP_MS * audio.rate);
    for (int i = 0; i < count; ++i) {
        bool on = audio.tone_samples_left > 0;
        if (on) {
            audio.playing_hz = audio.tone_hz;
            --audio.tone_samples_left;
        }
        audio.level =
            on ? std::fmin(1.0, audio.level + ramp_step) : std::fmax(0.0, audio.level - ramp_step);
        if (audio.level <= 0.0) {
            out[i] = 0.0f;
            audio.phase = 0.0;
            continue;
        }
        double dt = audio.playing_hz / audio.rate;
        double v = audio.phase < 0.5 ? 1.0 : -1.0;
        v += poly_blep(audio.phase, dt);
        v -= poly_blep(std::fmod(audio.phase + 0.5, 1.0), dt);
        out[i] = static_cast<float>(AMPLITUDE * audio.level * v);
        audio.phase += dt;
        if (audio.phase >= 1.0) {
            audio.phase -= 1.0;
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

// Opens the output device and starts it (it plays silence until a tone comes); false when there
// is none.
bool open_device() {
    SDL_AudioSpec wanted{};
    wanted.freq = WANTED_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = fill;
    SDL_AudioSpec obtained{};
    {
        const QuietStandardError quiet;
        audio.device =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (audio.device == 0) {
        return false;
    }
    audio.rate = obtained.freq;
    audio.level = 0.0;
    audio.phase = 0.0;
    audio.quiet_from_ms = host_now_ms();
    SDL_PauseAudioDevice(audio.device, 0);
    return true;
}

void close_device() {
    if (audio.device != 0) {
        SDL_CloseAudioDevice(audio.device);
    }
    audio.device = 0;
}

} // namespace

void audio_open() {
    audio = AudioState{};
    bool started = false;
    {
        const QuietStandardError quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!started) {
        std::fprintf(stderr, "zavotel: no sound (%s); tones are silent\n", SDL_GetError());
        return;
    }
    audio.available = open_device();
    if (!audio.available) {
        std::fprintf(stderr, "zavotel: no sound device (%s); tones are silent\n", SDL_GetError());
    }
}

void audio_close() {
    close_device();
    audio.available = false;
}

void audio_start_tone(double hz, int ms) {
    bool audible = hz > 0.0 && hz <= HIGHEST_AUDIBLE_HZ && hz < audio.rate / 2.0;
    if (!audio.available || !audible) {
        // A silent tone still ends one that sounds.
        if (audio.device != 0) {
            SDL_LockAudioDevice(audio.device);
            audio.tone_samples_left = 0;
            SDL_UnlockAudioDevice(audio.device);
        }
        return;
    }
    if (audio.device == 0 && !open_device()) {
        return;
    }
    SDL_LockAudioDevice(audio.device);
    audio.tone_hz = hz;
    audio.tone_samples_left = static_cast<long>(static_cast<double>(ms) * audio.rate / 1000.0);
    SDL_UnlockAudioDevice(audio.device);
    audio.quiet_from_ms = host_now_ms() + ms;
}

double audio_due_ms() {
    return audio.device != 0 ? audio.quiet_from_ms + CLOSE_AFTER_MS : NOTHING_DUE_MS;
}

void audio_idle() {
    if (audio.device == 0 || host_now_ms() < audio_due_ms()) {
        return;
    }
    SDL_LockAudioDevice(audio.device);
    bool quiet = audio.tone_samples_left == 0 && audio.level == 0.0;
    SDL_UnlockAudioDevice(audio.device);
    if (quiet) {
        close_device();
    } else {
        audio.quiet_from_ms = host_now_ms(); // still sounding: look again later
    }
}
