// The pace of shown frames, shared by the hosts: each frame that playback presents stays on the
// screen one frame period, measured from when the frame began (see host_present_frame).
#pragma once

struct FramePacer {
    bool started = false;     // a frame has been presented
    double last_end_ms = 0.0; // when the last presentation returned
};

// Called by a host as a frame is presented at `now_ms`: the time at which the call may return.
inline double frame_deadline(const FramePacer& pacer, double now_ms, int period_ms) {
    const double period = period_ms > 0 ? period_ms : 0;
    const bool follows = pacer.started && now_ms - pacer.last_end_ms <= period;
    return (follows ? pacer.last_end_ms : now_ms) + period;
}

// Called by a host when a presentation returns.
inline void note_frame_end(FramePacer& pacer, double now_ms) {
    pacer.started = true;
    pacer.last_end_ms = now_ms;
}
