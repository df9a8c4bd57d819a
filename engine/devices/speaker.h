// The speaker and the program's waits.
#pragma once

#include <cstdint>

struct SpeakerState {
    uint8_t port61;   // the speaker gate port: bits 0 and 1 set while a tone sounds
    uint16_t divisor; // the timer divisor of the last tone: 1193181 / frequency
};

extern SpeakerState speaker;

// Puts the speaker state back to its initial values.
void speaker_init();

// Called for every audible signal: sounds `frequency` Hz for `duration` units of 10 ms and returns
// when done. Below 33 Hz it returns at once without sound.
void tone(unsigned frequency, unsigned duration);

// Called to pace blinks and pauses: waits `count` units of about 1 ms; 0 or less returns at once.
void delay(int count);

// Every tone of the program: its frequency in Hz and its length in units of MS_PER_TONE_UNIT ms.
constexpr unsigned MS_PER_TONE_UNIT = 10;
struct ToneSpec {
    unsigned frequency;
    unsigned duration;
    // Called by hosts that sound a tone themselves (a key the program cannot take).
    constexpr int milliseconds() const { return static_cast<int>(duration * MS_PER_TONE_UNIT); }
};
constexpr ToneSpec TONE_UNKNOWN_KEY{3000, 4};
constexpr ToneSpec TONE_BANNER_PAUSE{30000, 100};
constexpr ToneSpec TONE_WORKSPACE_FULL{200, 2};
constexpr ToneSpec TONE_ERROR{500, 100};
constexpr int ERROR_PAUSE = 2000;
constexpr ToneSpec TONE_OBJECTS_FULL{2000, 50};
constexpr ToneSpec TONE_TWO_SEEDS{300, 20};
constexpr ToneSpec TONE_NO_FILL_COLOUR{3000, 2};
constexpr ToneSpec TONE_TOO_FEW_FRAMES{1000, 5};
constexpr ToneSpec TONE_NO_FRAMES{3000, 2};
constexpr ToneSpec TONE_DELETE_FAILED{1000, 30};
constexpr ToneSpec TONE_DELETE_PAUSE{30000, 70};
constexpr ToneSpec TONE_PALETTE_MONO{2000, 20};

inline void tone(ToneSpec t) {
    tone(t.frequency, t.duration);
}
