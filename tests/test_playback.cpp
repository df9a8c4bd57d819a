// Playback: animate in its modes, stepped playback, stopping, pacing, and the in-between run.
#include <vector>

#include "engine/animation/playback_draw.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "editor/frames/playback.h"
#include "editor/shell/shell.h"
#include "editor/ui/console.h"
#include "hosts/headless/headless.h"
#include "tests/animation_fixture.h"
#include "tests/drive.h"

namespace {

using PlaybackTest = AnimationTest;
using Shown = std::vector<std::vector<int>>;

bool menu_bar_shown() {
    return screen_row_text(0, 2, 3) == "Gen";
}

} // namespace

TEST_F(PlaybackTest, AnimateWithNoFramesOnlyBeeps) {
    screen.bytes[2000] = 0x5A;
    EXPECT_EQ(animate(ANIMATE_LOOP), 0);
    ASSERT_EQ(headless_tones().size(), 1u);
    EXPECT_NEAR(headless_tones()[0].hz, TONE_NO_FRAMES.frequency, 30);
    EXPECT_EQ(screen.bytes[2000], 0x5A);
    EXPECT_TRUE(headless_presented_frames().empty());
}

TEST_F(PlaybackTest, ModesShowTheirFramesAndEnd) {
    struct Case {
        int frames;
        int mode;
        Shown shown;
        bool menu_bar;
    };
    const Case cases[] = {
        {10,
         ANIMATE_MERGE,
         {{0},
          {0, 1},
          {0, 1, 2},
          {0, 1, 2, 3},
          {0, 1, 2, 3, 4},
          {0, 1, 2, 3, 4, 5},
          {0, 1, 2, 3, 4, 5, 6},
          {0, 1, 2, 3, 4, 5, 6, 7},
          {0, 1, 2, 3, 4, 5, 6, 7, 8},
          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
         true},
        {10, 3, {{0}, {0, 3}, {0, 3, 6}, {0, 3, 6, 9}}, true},
        {10, ANIMATE_ONCE_QUIET, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}}, false},
        // One frame is shown once, whatever the mode, and the menu bar comes back.
        {1, ANIMATE_LOOP, {{0}}, true},
        {1, ANIMATE_ONCE_QUIET, {{0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, mode " << c.mode);
        start_over();
        add_frames(c.frames);

        EXPECT_EQ(animate(c.mode), 0);

        EXPECT_EQ(presented_ids(), c.shown);
        EXPECT_EQ(ids_shown(screen), c.shown.back());
        EXPECT_EQ(menu_bar_shown(), c.menu_bar);
        EXPECT_EQ(doc.current_frame, c.shown.back().back());
        EXPECT_EQ(doc.workspace.seg_count, 0);
        EXPECT_EQ(doc.frames.frame_count, c.frames);
    }
}

TEST_F(PlaybackTest, TheLoopRunsUntilAKeyWhichIsTakenNotRun) {
    add_frames(3);
    load_frame(2);
    shell.cursor_x = shell.prev_cursor_x = 30;
    shell.cursor_y = shell.prev_cursor_y = 40;
    shell.line_open = 1;
    const int period = frame_period_ms();
    const uint64_t key_at = headless_now() + 6 * period + period / 2;
    headless_after(6 * period + period / 2, [] { headless_key('e'); });

    EXPECT_EQ(animate(ANIMATE_LOOP), 'e');

    EXPECT_EQ(presented_ids(), (Shown{{0}, {1}, {2}, {0}, {1}, {2}, {0}}));
    EXPECT_LE(headless_now(), key_at + period); // seen within one frame period
    EXPECT_EQ(shell.cursor_x, 100);
    EXPECT_EQ(shell.cursor_y, 100);
    EXPECT_EQ(shell.prev_cursor_x, 100);
    EXPECT_EQ(shell.prev_cursor_y, 100);
    EXPECT_EQ(shell.line_open, 0);
    EXPECT_TRUE(menu_bar_shown());
    // The stopping key is gone: the next pass runs no command (e would erase the working table).
    EXPECT_EQ(console.lookahead, 0);
    main_loop_pass();
    EXPECT_TRUE(headless_tones().empty());
    EXPECT_EQ(doc.objects.object_count, 1);
}

TEST_F(PlaybackTest, AButtonStopsTheLoopAndAMergeToItsEndResetsOnlyTheCursor) {
    add_frames(3);
    headless_after(frame_period_ms() + 10, [] { headless_mouse_packet(BUTTON_LEFT); });
    EXPECT_EQ(animate(ANIMATE_LOOP), -1);
    EXPECT_EQ(presented_ids(), (Shown{{0}, {1}}));

    headless_mouse_packet(BUTTON_NONE);
    read_pointer();
    shell.prev_cursor_x = 30;
    shell.prev_cursor_y = 40;
    EXPECT_EQ(animate(ANIMATE_MERGE), 0);
    EXPECT_EQ(shell.cursor_x, 100);
    EXPECT_EQ(shell.cursor_y, 100);
    EXPECT_EQ(shell.prev_cursor_x, 30);
    EXPECT_EQ(shell.prev_cursor_y, 40);
}

TEST_F(PlaybackTest, SteppedPlaybackMovesByItsKeysAndStopsAtTheEdges) {
    add_frames(10);
    shell.step_mode = 1;
    // Back one at 0 stays at 0, three forward, far back to 0, far forward to 7, then on past the
    // end, which ends a once-through play.
    headless_keys(",xxx<>xxx");
    EXPECT_EQ(animate(ANIMATE_ONCE_QUIET), 0);
    EXPECT_EQ(presented_ids(), (Shown{{0}, {0}, {1}, {2}, {3}, {0}, {7}, {8}, {9}}));
    EXPECT_EQ(screen_row_text(0, 0, 10), "frame #  9");

    // The loop starts again past the end; a button does not stop it, the space bar does.
    headless_reset();
    pointer.button_state = BUTTON_LEFT;
    headless_keys(">> ");
    EXPECT_EQ(animate(ANIMATE_LOOP), ' ');
    EXPECT_EQ(presented_ids(), (Shown{{0}, {7}, {0}}));
    EXPECT_EQ(shell.prev_cursor_x, 100);
    pointer.button_state = BUTTON_NONE;
}

TEST_F(PlaybackTest, TheFrameStepKeyAsksForTheStep) {
    struct Case {
        const char* answer;
        Shown first_shown;
        bool loops; // and is stopped by a key
    };
    const Case cases[] = {
        {"3\r", {{0}, {0, 3}, {0, 3, 6}, {0, 3, 6, 9}}, false},
        {"\r", {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        start_over();
        add_frames(10);
        answer_prompts({c.answer});
        if (c.loops) headless_after(100 + 12 * frame_period_ms(), [] { headless_key('x'); });

        step_animate_command();

        const Shown shown = presented_ids();
        if (!c.loops) {
            EXPECT_EQ(shown, c.first_shown);
        }
        ASSERT_GE(shown.size(), c.first_shown.size());
        EXPECT_EQ(Shown(shown.begin(), shown.begin() + c.first_shown.size()), c.first_shown);
    }
}

TEST_F(PlaybackTest, TheGoKeyPlaysThenMovesTheAnchorToTheCursor) {
    add_frames(2);
    headless_mouse_to(40, 60, BUTTON_NONE);
    main_loop_pass();
    headless_key('g');
    headless_after(3 * frame_period_ms() + frame_period_ms() / 2, [] { headless_key('z'); });

    main_loop_pass();

    EXPECT_EQ(presented_ids(), (Shown{{0}, {1}, {0}, {1}}));
    EXPECT_EQ(shell.anchor_x, 100);
    EXPECT_EQ(shell.anchor_y, 100);
    EXPECT_EQ(shell.prev_cursor_x, 100);
    EXPECT_EQ(console.lookahead, 0);
    EXPECT_TRUE(menu_bar_shown());
    // The last frame shown stays on the screen, the mark drawn at (100, 100) over it.
    draw_cursor(100, 100);
    EXPECT_EQ(ids_shown(screen), std::vector<int>{1});
    EXPECT_EQ(screen.bytes[row_offset(100) + 25], 0);
}

TEST_F(PlaybackTest, EachFrameStaysOneFramePeriodAndNoneIsSkipped) {
    for (const int fps : {FRAMES_PER_SECOND_DEFAULT, FRAMES_PER_SECOND_MAX, 1}) {
        SCOPED_TRACE(fps);
        start_over();
        playback.frames_per_second = fps;
        const uint64_t period = static_cast<uint64_t>((1000 + fps / 2) / fps);
        ASSERT_EQ(frame_period_ms(), static_cast<int>(period));
        add_frames(10);

        animate(ANIMATE_ONCE_QUIET);

        const auto& frames = headless_presented_frames();
        ASSERT_EQ(frames.size(), 10u);
        EXPECT_EQ(headless_presented_count(), 10u);
        // Frame k's period ends k + 1 periods after the first was shown; the next one is shown
        // as soon as it is drawn, after the key poll that ends the frame.
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(frames[k].until - frames[0].at, (k + 1) * period);
            if (k > 0) {
                EXPECT_EQ(frames[k].at, frames[k - 1].until + 1);
            }
            EXPECT_EQ(ids_shown(frames[k].picture), std::vector<int>{k});
        }
    }
}

TEST_F(PlaybackTest, InterpRunShowsFramesAndInBetweensOnce) {
    add_frames(4);
    shell.show_interp_only = 0;
    EXPECT_EQ(show_interp_run(0), 0);
    EXPECT_EQ(presented_ids(), (Shown{{0}, {1}, {2}, {3}}));

    headless_reset();
    doc.frames.frame_count = 3;
    EXPECT_EQ(show_interp_run(2), 0);
    // The in-betweens lie between the frames' rows.
    EXPECT_EQ(presented_ids(), (Shown{{0}, {}, {}, {1}, {}, {}, {2}}));
    EXPECT_EQ(doc.frames.frame_count, 3);
    EXPECT_EQ(doc.current_frame, 2); // the frame left on screen
    EXPECT_EQ(shell.show_interp_only, 0);
    EXPECT_EQ(raster.draw_target, &screen);

    headless_reset();
    headless_after(frame_period_ms() * 4 + 5, [] { headless_key('x'); });
    EXPECT_EQ(show_interp_run(2), -1);
    EXPECT_EQ(presented_ids().size(), 7u);
    EXPECT_EQ(console.lookahead, 0);
    EXPECT_EQ(shell.show_interp_only, 0);
}
