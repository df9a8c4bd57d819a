// The random-input run: the editor driven from start-up on the headless host by a seeded stream
// of pointer packets (corrupt bytes among them), buttons, keys, menu choices and prompt answers,
// with the document's and the devices' invariants checked after every command. The same seed
// always gives the same run, so a fault found once can be replayed.
#pragma once

#include <cstdint>
#include <string>

struct RandomRunReport {
    long events = 0;     // input events handed in
    long passes = 0;     // main loop passes run
    long checks = 0;     // full document checks made (after every pass that ran a command)
    long restarts = 0;   // quits answered by a new start-up
    long undo_checks = 0; // undos and redos whose document was compared with the step's
    std::string setting; // what the seed chose: the pointer device, the drawing style, the pool
    int most_records = 0, most_objects = 0, most_frames = 0; // the largest counts seen
    std::string fault; // empty when every check held; else what broke, where, and the last events
};

// Called by the random-input test and the replay program, on a freshly reset program state: runs
// start-up, then main loop passes until `events` events were handed in, or the first fault.
RandomRunReport run_random_input(uint64_t seed, long events);

// The directory of the headless file system that the run's files go to.
constexpr const char* RANDOM_RUN_DIRECTORY = "/tmp/zavotel-random/";
