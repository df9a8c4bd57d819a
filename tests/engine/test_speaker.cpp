/*
 * Checks the tone and delay calls through the speaker state they leave and the tones, pauses and
 * clock recorded by the headless host. A tone's duration is counted in units of 10 ms, a delay in
 * single milliseconds.
 */
#include "engine/devices/speaker.h"
#include "hosts/headless/headless.h"
#include "tests/engine/engine_fixture.h"

TEST_F(EngineTest, ToneBelow33HzOrWithoutDurationIsSilentAndTakesNoTime) {
    struct Case {
        unsigned hz, units;
    };
    // 32 Hz is the highest silent pitch; the next test starts at 33.
    for (Case c : {Case{0, 10}, Case{1, 10}, Case{32, 10}, Case{500, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, " << c.units);
        tone(c.hz, c.units);
        EXPECT_TRUE(headless_tones().empty());
        EXPECT_EQ(speaker.divisor, 0);
        EXPECT_EQ(headless_now(), 0u);
    }
}

TEST_F(EngineTest, ToneSoundsThePitchOfTheTimerDivisor) {
    struct Case {
        unsigned hz, units;
        uint16_t divisor;
    };
    // The divisor is 1193181 / hz with the fraction dropped: 2000 Hz gives 596.59, so 596. The
    // pitch heard is that of the divisor, about 2001.98 Hz.
    const Case cases[] = {{33, 1, 36157}, {30000, 100, 39}, {2000, 50, 596}, {65535, 2, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        // Clears the tones and the clock left by the case before.
        headless_reset();
        tone(c.hz, c.units);
        EXPECT_EQ(speaker.divisor, c.divisor);
        ASSERT_EQ(headless_tones().size(), 1u);
        EXPECT_DOUBLE_EQ(headless_tones()[0].hz, 1193181.0 / c.divisor);
        EXPECT_EQ(headless_tones()[0].ms, static_cast<int>(c.units * 10));
        EXPECT_EQ(headless_now(), c.units * 10u);
    }
}

TEST_F(EngineTest, ToneGatesTheSpeakerOnlyWhileItSounds) {
    speaker.port61 = 0x4C;
    uint8_t during = 0;
    // Runs 5 ms into the tone. 0x4C with the two lowest bits set is 0x4F.
    headless_after(5, [&] { during = speaker.port61; });
    tone(TONE_ERROR);
    EXPECT_EQ(during, 0x4F);
    EXPECT_EQ(speaker.port61, 0x4C);

    speaker.port61 = 0x03; // bits already set stay set afterwards
    tone(TONE_UNKNOWN_KEY);
    EXPECT_EQ(speaker.port61, 0x03);
}

TEST_F(EngineTest, DelayWaitsItsCountInMillisecondsAndNothingForZeroOrLess) {
    delay(0);
    delay(-5);
    EXPECT_TRUE(headless_delays().empty());
    EXPECT_EQ(headless_now(), 0u);

    delay(ERROR_PAUSE);
    ASSERT_EQ(headless_delays().size(), 1u);
    EXPECT_EQ(headless_delays()[0].ms, 2000);
    EXPECT_EQ(headless_now(), 2000u);
}
