// Whether a poll of the program finds it idle, the same on the SDL and the web host. A program
// that polls again within 2 ms of the last poll's return is spinning in a loop that waits for
// input; when the poll before found it so too, no input came in between, nothing is held back and
// no picture is pending, the host may sleep in this poll until input comes. Motion handed over
// and taken since the last poll means the program is drawing it (the arrow, a rubber band), so it
// is not idle yet. Each host keeps its own way of sleeping and of pumping its events between
// idle_poll_begin and idle_poll_end.
#pragma once

#include "engine/devices/pointer.h"

// A program that polls again sooner than this after a poll returned is busy polling.
constexpr double IDLE_POLL_SPIN_MS = 2.0;

struct IdlePoll {
    // When the host last took in input (or, on a host that counts it so, showed a picture).
    double last_activity_ms = 0.0;
    // The last poll: when it returned and whether it found the program idle.
    double last_return_ms = 0.0;
    bool last_poll_idle = false;
    // Pointer motion handed to the program at a poll that it had not taken yet when the poll
    // returned.
    bool motion_unread = false;
    // The poll under way: whether it came while the program spins, and the activity at its start.
    bool spinning = false;
    double activity_before = 0.0;
};

// Called by a host's host_poll at its start (`now_ms`), before it pumps: true when the poll may
// sleep until input comes. `busy`: input is held back in the host, or the picture is dirty.
inline bool idle_poll_begin(IdlePoll& poll, double now_ms, bool busy) {
    poll.spinning = now_ms - poll.last_return_ms < IDLE_POLL_SPIN_MS;
    poll.activity_before = poll.last_activity_ms;
    if (poll.motion_unread && pointer.packets_ready == 0) poll.last_poll_idle = false;
    return poll.spinning && poll.last_poll_idle && !busy;
}

// Called by a host's host_poll as it returns (`now_ms`), after its pump and presentation, with
// `busy` as idle_poll_begin takes it: whether this poll found the program idle.
inline void idle_poll_end(IdlePoll& poll, double now_ms, bool busy) {
    poll.last_poll_idle = poll.spinning && poll.last_activity_ms == poll.activity_before && !busy;
    poll.motion_unread = pointer.packets_ready != 0;
    poll.last_return_ms = now_ms;
}
