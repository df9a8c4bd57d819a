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
