#include "engine/devices/pointer.h"
#include "hosts/common/idle_poll.h"
#include "hosts/common/idle_wait.h"
#include "tests/engine/engine_fixture.h"

TEST_F(EngineTest, IdleSleepLastsUntilTheEarliestDueTimeRoundedUp) {
    struct Case {
        double now;
        std::initializer_list<double> due;
        int sleep;
    };
    const Case cases[] = {
        {100.0, {}, 500},                              // nothing due: the longest sleep
        {100.0, {NOTHING_DUE_MS, NOTHING_DUE_MS}, 500}, // nothing due either
        {100.0, {4000.0, 130.0}, 30},                  // the earlier of two
        {100.0, {104.25}, 5},                          // never wakes before it
        {100.0, {100.0}, 0},                           // due now
        {100.0, {60.0, 4000.0}, 0},                    // overdue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(sleep_until_due_ms(c.now, c.due), c.sleep);
    }
    EXPECT_EQ(sleep_until_due_ms(0.0, {100.0}, 20.0), 20);
}

// A poll may sleep only when the program spins (it polls again within 2 ms of the last poll's
// return) and the poll before found it idle: no input came in during it, nothing was held back, no
// picture was pending, and motion it left unread was not taken since.
TEST_F(EngineTest, APollSleepsOnlyAfterAnIdlePollOfASpinningProgram) {
    struct Poll {
        double at;
        bool busy;         // input held back or a picture pending
        bool activity;     // input taken in during the poll
        int packets_start; // motion handed over and not taken when the poll starts
        int packets_end;   // and when it returns
        bool may_sleep;
    };
    const Poll polls[] = {
        {100.0, false, false, 0, 0, false}, // the first poll: not spinning
        {101.0, false, false, 0, 0, false}, // spinning, but the poll before was not idle
        {102.0, false, false, 0, 0, true},  // spinning after an idle poll
        {105.0, false, false, 0, 0, false}, // the program worked for 3 ms: not spinning
        {106.0, false, false, 0, 0, false},
        {107.0, true, false, 0, 0, false},  // busy
        {108.0, false, false, 0, 0, false}, // the poll before was busy
        {109.0, false, true, 0, 0, true},   // input came in during this poll
        {110.0, false, false, 0, 0, false},
        {111.0, false, false, 0, 1, true},  // motion handed over, left unread
        {112.0, false, false, 1, 1, true},  // still unread: the program does not draw it
        {113.0, false, false, 0, 0, false}, // taken since: the program is drawing it
        {114.0, false, false, 0, 0, true},
    };
    IdlePoll poll;
    for (const Poll& p : polls) {
        SCOPED_TRACE(testing::Message() << "poll at " << p.at);
        pointer.packets_ready = static_cast<uint8_t>(p.packets_start);
        EXPECT_EQ(idle_poll_begin(poll, p.at, p.busy), p.may_sleep);
        if (p.activity) poll.last_activity_ms = p.at;
        pointer.packets_ready = static_cast<uint8_t>(p.packets_end);
        idle_poll_end(poll, p.at, p.busy);
    }
    pointer.packets_ready = 0;
}
