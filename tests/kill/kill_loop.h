// What the kill tests share: their command line, and the rounds in which a child process works
// until it is killed at a random moment and the parent then checks what the work left behind.
#pragma once

#include <functional>
#include <random>
#include <string>

struct KillTestArguments {
    std::string directory; // ending in '/'
    unsigned seed;
    int rounds;
};

// Called by each kill test's main: reads DIRECTORY [SEED] [ROUNDS] from the command line, the
// seed and the rounds taken from the defaults when they are not given, and prints them with
// `name` so that a failing run can be repeated. False (with the usage printed) when no directory
// is given.
bool read_kill_arguments(int argc, char** argv, const char* name, unsigned default_seed,
                         int default_rounds, KillTestArguments& arguments);

// Called by each kill test's main: `rounds` times, starts a child process that runs `work` (which
// never returns), kills it with SIGKILL after a wait of `min_us` to `max_us` microseconds drawn
// from `random`, waits for its end and calls `check` with the round's number. True when every
// round passed; false, with the reason printed, when a child could not be started or ended
// otherwise than by the kill, or when `check` said false (it prints its own reason).
bool run_kill_rounds(int rounds, std::mt19937& random, int min_us, int max_us,
                     const std::function<void()>& work,
                     const std::function<bool(int round)>& check);
