// The frame rate keys (Ctrl+Up, Ctrl+Down): the rate moves a step within 1 .. 60, the title shows
// it, and playback running at the time takes the new pace at its next frame.
#include <string>
#include <vector>

#include "editor/files/recovery.h"
#include "editor/frames/playback.h"
#include "editor/shell/shell.h"
#include "engine/animation/playback_draw.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/headless_window.h"
#include "tests/animation_fixture.h"
#include "tests/document_check.h"

namespace {

class FrameRateTest : public AnimationTest {
  protected:
    void TearDown() override {
        playback.frames_per_second = FRAMES_PER_SECOND_DEFAULT;
        AnimationTest::TearDown();
    }
    static void press(WindowKey key, int times) {
        for (int i = 0; i < times; ++i)
            headless_window_key(key, WINDOW_CTRL);
    }
    static bool title_has(const std::string& part) {
        return headless_window_title().find(part) != std::string::npos;
    }
};

TEST_F(FrameRateTest, TheKeysMoveTheRateWithinItsLimitsAndTheTitleShowsIt) {
    ASSERT_EQ(playback.frames_per_second, FRAMES_PER_SECOND_DEFAULT);
    EXPECT_TRUE(title_has("12 frames/s")) << headless_window_title();
    press(WINDOW_KEY_UP, 3);
    EXPECT_EQ(playback.frames_per_second, 15);
    EXPECT_TRUE(title_has("15 frames/s")) << headless_window_title();
    press(WINDOW_KEY_UP, 100);
    EXPECT_EQ(playback.frames_per_second, FRAMES_PER_SECOND_MAX);
    press(WINDOW_KEY_DOWN, 100);
    EXPECT_EQ(playback.frames_per_second, FRAMES_PER_SECOND_MIN);
    EXPECT_TRUE(title_has("1 frames/s")) << headless_window_title();
    // Without Ctrl the arrow keys are no window keys.
    EXPECT_FALSE(window_key(WINDOW_KEY_UP, 0));
    EXPECT_EQ(playback.frames_per_second, FRAMES_PER_SECOND_MIN);
}

// Playing at 12 frames a second, twelve presses of Ctrl+Up half a second in make it 24: the frames
// after it come twice as often, on the virtual clock.
TEST_F(FrameRateTest, PlaybackTakesTheNewRateAtItsNextFrame) {
    add_frames(4);
    headless_after(500, [] { press(WINDOW_KEY_UP, 12); });
    headless_after(1200, [] { headless_key('x'); });
    animate(ANIMATE_LOOP);
    const std::vector<PresentedFrame>& frames = headless_presented_frames();
    ASSERT_GT(frames.size(), 12u);
    int slow = 0;
    int fast = 0;
    for (std::size_t i = 2; i < frames.size(); ++i) { // the first gap holds the start
        const uint64_t gap = frames[i].at - frames[i - 1].at;
        if (frames[i].at <= 500) {
            EXPECT_EQ(gap, 83u) << "shown at " << frames[i].at;
            ++slow;
        } else if (frames[i - 1].at > 500 && frames[i].at < 1200) {
            EXPECT_EQ(gap, 42u) << "shown at " << frames[i].at;
            ++fast;
        }
    }
    EXPECT_GE(slow, 5);
    EXPECT_GE(fast, 14);
}

// The recovery copy keeps the rate, and a copy written before it kept one is still taken back,
// leaving the rate as it was.
TEST_F(FrameRateTest, TheRecoveryCopyKeepsTheRate) {
    const std::string state = std::string(HEADLESS_HOME) + ".local/state/zavotel/";
    const std::string copy = state + RECOVERY_FILE_NAME;
    recovery_set_directory(state.c_str());
    reset_program_state();
    start_up(1);
    press(WINDOW_KEY_UP, 13);
    add_object({{10, 20, 30, 40}});
    const std::string work = document_contents();
    main_loop_pass();
    ASSERT_NE(headless_file(copy), nullptr);
    std::vector<uint8_t> bytes = headless_file(copy)->bytes;

    playback.frames_per_second = FRAMES_PER_SECOND_DEFAULT;
    recovery_request(true);
    reset_program_state();
    start_up(1);
    EXPECT_EQ(document_contents(), work);
    EXPECT_EQ(playback.frames_per_second, 25);

    // The same copy as the first version wrote it: no rate byte before the check sum.
    bytes.erase(bytes.end() - 5);
    bytes[4] = 1;
    bytes[5] = 0;
    uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i)
        sum = (sum ^ bytes[i]) * 16777619u;
    for (int k = 0; k < 4; ++k)
        bytes[bytes.size() - 4 + static_cast<std::size_t>(k)] =
            static_cast<uint8_t>(sum >> (8 * k));
    headless_put_file(copy, bytes);
    playback.frames_per_second = 7;
    recovery_request(true);
    reset_program_state();
    start_up(1);
    EXPECT_EQ(document_contents(), work);
    EXPECT_EQ(playback.frames_per_second, 7);
    recovery_request(false);
    recovery_set_directory("");
}

} // namespace
