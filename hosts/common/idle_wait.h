// How long a host may sleep while the program waits: until input arrives (which ends any wait at
// once) or until the first thing the host itself has due (a title note to take down, a held
// button change to hand over, a quiet sound device to close, a rest's end), whichever comes first.
// A host that sleeps this long wakes only when there is something to do.
#pragma once

#include <cmath>
#include <initializer_list>

// No due time: a host's idle sleep still ends this often, so a lost wake-up costs at most this.
constexpr double IDLE_WAIT_LONGEST_MS = 500.0;
// A due time that never comes.
constexpr double NOTHING_DUE_MS = 1e300;

// Called by a host before it sleeps at `now_ms`: the whole milliseconds to sleep until the
// earliest of `due_ms` (rounded up, so that the host wakes at or after it rather than just
// before), at most `longest_ms`; 0 when one of them is due already.
inline int sleep_until_due_ms(double now_ms, std::initializer_list<double> due_ms,
                              double longest_ms = IDLE_WAIT_LONGEST_MS) {
    double left = longest_ms;
    for (double due : due_ms) {
        if (due - now_ms < left) left = due - now_ms;
    }
    return left <= 0.0 ? 0 : static_cast<int>(std::ceil(left));
}
