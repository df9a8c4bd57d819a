#include "engine/devices/speaker.h"

#include <algorithm>

#include "engine/port/engine_port.h"

SpeakerState speaker;

namespace {

constexpr unsigned TIMER_CLOCK = 1193181; // the timer's input clock in Hz
constexpr unsigned LOWEST_TONE = 33;      // lower frequencies are not sounded at all
constexpr uint8_t SPEAKER_ON = 0x03; // timer gate and speaker data bits

} // namespace

void speaker_init() {
    speaker = SpeakerState{};
}

void tone(unsigned frequency, unsigned duration) {
    if (frequency < LOWEST_TONE || duration == 0) return;
    // Both arguments are 16-bit quantities; larger values are held at the top of that range.
    frequency = std::min(frequency, 0xFFFFu);
    duration = std::min(duration, 0xFFFFu);
    // The timer divides its clock by a whole number, so the pitch heard is the one that divisor
    // gives, not exactly the one asked for.
    speaker.divisor = static_cast<uint16_t>(TIMER_CLOCK / frequency);
    const uint8_t saved = speaker.port61;
    speaker.port61 = saved | SPEAKER_ON;
    host_tone(static_cast<double>(TIMER_CLOCK) / speaker.divisor,
              static_cast<int>(duration * MS_PER_TONE_UNIT));
    speaker.port61 = saved;
}

void delay(int count) {
    if (count <= 0) return;
    host_delay(count);
}
