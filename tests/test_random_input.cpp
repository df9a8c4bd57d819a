// The random-input run in the normal suite (a few short runs; the long ones are made by hand with
// zavotel_random_input), the seeds that once found faults, and the hold that random clicks rely on.
#include <iostream>

#include "engine/devices/pointer.h"
#include "hosts/headless/headless.h"
#include "engine/port/engine_port.h"
#include "editor/port/editor_port.h"
#include "editor/shell/shell.h"
#include "tests/fixture.h"
#include "tests/random_input.h"

namespace {

void expect_clean_run(uint64_t seed, long events) {
    std::cout << "random input: seed " << seed << ", " << events << " events\n";
    const RandomRunReport report = run_random_input(seed, events);
    EXPECT_EQ(report.fault, "") << "replay: zavotel_random_input --seed " << seed << " --events "
                                << events;
    EXPECT_GE(report.events, events);
}

} // namespace

class RandomInputTest : public ZavotelTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(RandomInputTest, KeepsEveryInvariant) {
    expect_clean_run(GetParam(), 30000);
}

// Seeds chosen to cover what a seed decides: the mouse or the joystick, every command alike or
// large drawings, the whole pool or a small one.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputTest, ::testing::Values(1, 2, 4, 8, 20, 26));

// Seeds that once found a fault, each run as far as it took to find it.
TEST_F(ZavotelTest, RandomInputSeedsThatFoundFaults) {
    const struct {
        uint64_t seed;
        long events;
        const char* found;
    } cases[] = {
        {10, 1000, "the pointer stayed beyond x 315 after a value entry with the doubled range"},
        {9, 45000, "shown in-betweens did not see the joystick's button (a 45-minute run)"},
        {31, 130000,
         "a storing interpolation's gap kept frame lists an earlier Recall had "
         "released (seen by the sanitizer build)"},
        {51, 175000, "a first frame Add without memory left the current frame at -1"},
        {4000000015, 27788,
         "an undo asked while a line was open under Auto obj started from a state without the "
         "object that ending the line made"},
        {4000000000, 79579, "the same, with the segments left open in the workspace"},
        {3000000012, 31507,
         "Play all stopped with the left button in pen mode waited as a pen stroke and became "
         "part of the next stroke's step"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        expect_clean_run(c.seed, c.events);
        TearDown();
        SetUp();
    }
}

// A seed found with one compiler must replay the same run with another: the random draws come in
// one fixed order, never in the order a compiler evaluates a call's arguments. The figures are
// this run's under gcc and clang alike; a change of the editor that changes the run (another
// count of passes for the same input) changes them too, and then they are taken anew.
TEST_F(ZavotelTest, ASeedReplaysTheSameRunWithEveryCompiler) {
    const RandomRunReport report = run_random_input(1, 20000);
    EXPECT_EQ(report.fault, "");
    EXPECT_EQ(report.events, 22048);
    EXPECT_EQ(report.passes, 1567);
    EXPECT_EQ(report.checks, 1211);
    EXPECT_EQ(report.restarts, 0);
    EXPECT_EQ(report.most_records, 32);
    EXPECT_EQ(report.most_objects, 4);
    EXPECT_GT(report.undo_checks, 0);
    EXPECT_EQ(report.most_frames, 4);
}

// A hold shows a blink; it must end as soon as the user answers, or a click shorter than the
// hold goes unseen.
TEST_F(ZavotelTest, HoldEndsAtAButtonChangeOrAKeyButNotAtMotion) {
    start_up(1);
    struct Case {
        const char* what;
        std::function<void()> input;
        uint64_t lasts;
    };
    const Case cases[] = {
        {"nothing", [] {}, 500},
        {"motion", [] { headless_mouse_packet(BUTTON_NONE, 5, 5); }, 500},
        {"left press", [] { headless_mouse_packet(BUTTON_LEFT); }, 30},
        {"right press", [] { headless_mouse_packet(BUTTON_RIGHT); }, 30},
        {"key", [] { headless_key('x'); }, 30},
        {"joystick button", [] { headless_joystick(100, 100, false, true); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless_mouse_packet(BUTTON_NONE);
        host_poll();
        headless_after(30, c.input);
        const uint64_t start = headless_now();
        host_hold_picture(500);
        EXPECT_EQ(headless_now() - start, c.lasts);
        host_poll();
        while (host_read_key() != 0) {
        }
        headless_joystick(100, 100, false, false);
    }
}
