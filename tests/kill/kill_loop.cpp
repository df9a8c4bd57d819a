/*
 * Reads the kill tests' arguments and runs their rounds: fork a working child, wait a random time,
 * kill it, collect its status, then check what it left. The check runs only after waitpid, when
 * the child can no longer write. The first failure ends the run.
 */
#include "tests/kill/kill_loop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>

bool read_kill_arguments(int argc, char** argv, const char* name, unsigned default_seed,
                         int default_rounds, KillTestArguments& arguments) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY [SEED] [ROUNDS]\n", name);
        return false;
    }
    arguments.directory = argv[1];
    if (arguments.directory.back() != '/') arguments.directory += '/';
    arguments.seed =
        argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : default_seed;
    arguments.rounds = argc > 3 ? std::atoi(argv[3]) : default_rounds;
    std::printf("%s: seed %u, %d rounds, in %s\n", name, arguments.seed, arguments.rounds,
                arguments.directory.c_str());
    return true;
}

bool run_kill_rounds(int rounds, std::mt19937& random, int min_us, int max_us,
                     const std::function<void()>& work,
                     const std::function<bool(int round)>& check) {
    std::uniform_int_distribution<int> wait_us(min_us, max_us);
    for (int round = 0; round < rounds; round++) {
        // Nothing the parent printed is left in a buffer the child takes with it.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return false;
        }
        if (child == 0) {
            work();
            // Reached only if work returns. _Exit keeps the child from running the parent's exit
            // handlers, and the parent reports the early end as a failure.
            std::_Exit(0);
        }
        // The wait is given wholly in nanoseconds, which nanosleep accepts only below one second,
        // so max_us must stay under 1000000.
        const timespec pause{0, 1000L * wait_us(random)};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that ended before the signal keeps its own exit status until waitpid collects
        // it, which is how it is told apart here.
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::printf("FAIL: round %d: the working child ended by itself (status %d)\n", round,
                        status);
            return false;
        }
        if (!check(round)) return false;
    }
    return true;
}
