// In-between frames: their coordinates, the matching of objects and records, the start frame's
// colours, the frame table's limits, abandoned stores, and the two commands in both modes.
#include <vector>

#include "engine/animation/frames.h"
#include "engine/animation/interpolate.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "editor/frames/interp_commands.h"
#include "editor/shell/shell.h"
#include "editor/ui/console.h"
#include "hosts/headless/headless.h"
#include "tests/animation_fixture.h"

namespace {

class InterpolateTest : public AnimationTest {
  protected:
    void SetUp() override {
        AnimationTest::SetUp();
        shell.show_interp_only = 0;
    }

    // Frame `index`'s object `object`, record `record`.
    static const Segment& record_of(int index, int object = 0, int record = 0) {
        return doc.frames.entries[index].objects[object].segments[record];
    }

    // Every frame's first record's y1: the rows of add_frames' frames and of their in-betweens.
    static std::vector<int> first_rows() {
        std::vector<int> rows;
        for (int i = 0; i < doc.frames.frame_count; ++i)
            rows.push_back(record_of(i).y1);
        return rows;
    }

    // Gives back every frame and the working table: with nothing lost or released twice the pool
    // is then empty.
    static std::size_t pool_left_after_emptying() {
        if (doc.frames.frame_count > 0) delete_frames(0, doc.frames.frame_count - 1);
        empty_working_table();
        return pool_in_use();
    }

    // A key typed after `ms` that stops the animation a command ends in.
    static void stop_playback_after(uint64_t ms) {
        headless_after(ms, [] { headless_key('x'); });
    }
};

using Shown = std::vector<std::vector<int>>;

} // namespace

TEST_F(InterpolateTest, EveryCoordinateMovesInTruncatedStepsFromTheStartFrame) {
    // From (0, 10)-(100, 0) to (10, 0)-(90, 200) in two in-betweens: thirds, truncated toward
    // the start value; y keeps its eight bits.
    add_object({seg(0, 10, 100, 0)});
    store_working_table();
    add_object({seg(10, 0, 90, 200)});
    store_working_table();
    doc.current_frame = 1;

    ASSERT_EQ(interpolate(2), 0);

    ASSERT_EQ(doc.frames.frame_count, 4);
    struct Expected {
        int x1, y1, x2, y2;
    };
    const Expected expected[] = {
        {0, 10, 100, 0}, {3, 7, 97, 66}, {6, 4, 94, 133}, {10, 0, 90, 200}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Segment& s = record_of(i);
        EXPECT_EQ(s.x1, expected[i].x1);
        EXPECT_EQ(s.y1, expected[i].y1);
        EXPECT_EQ(s.x2, expected[i].x2);
        EXPECT_EQ(s.y2, expected[i].y2);
    }
    // The end frame is current at its new place and is the working table.
    EXPECT_EQ(doc.current_frame, 3);
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].segments, doc.frames.entries[3].objects[0].segments);
    EXPECT_TRUE(frames_own_their_lists());
}

TEST_F(InterpolateTest, ObjectsAndRecordsAreMatchedByPlaceAndTheShorterRepeatsItsLast) {
    // A: three objects, the last of two records; B: five objects, the third of four records.
    add_object({seg(10, 0, 10, 0)});
    add_object({seg(20, 0, 20, 0)});
    add_object({seg(30, 0, 30, 0), seg(40, 0, 40, 0)});
    store_working_table();
    add_object({seg(110, 0, 110, 0)});
    add_object({seg(120, 0, 120, 0)});
    add_object(
        {seg(130, 0, 130, 0), seg(140, 0, 140, 0), seg(150, 0, 150, 0), seg(160, 0, 160, 0)});
    add_object({seg(170, 0, 170, 0)});
    add_object({seg(180, 0, 180, 0)});
    store_working_table();
    doc.current_frame = 1;

    ASSERT_EQ(interpolate(1), 0);

    const FrameEntry& between = doc.frames.entries[1];
    ASSERT_EQ(between.object_count, 5);
    const std::vector<std::vector<int>> expected_x = {
        {60}, {70}, {80, 90, 95, 100}, {100, 105}, {105, 110}, // 4 and 5 from A's third
    };
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        ASSERT_EQ(between.objects[j].seg_count, expected_x[j].size());
        for (std::size_t r = 0; r < expected_x[j].size(); ++r)
            EXPECT_EQ(between.objects[j].segments[r].x1, expected_x[j][r]);
    }
}

TEST_F(InterpolateTest, TheStartFramesColoursAreUsedAndTheEndFramesIgnored) {
    struct Case {
        uint8_t a1, a2, b1, b2;
        uint8_t in1, in2; // the in-between's colours
    };
    const Case cases[] = {
        {1, 0, 2, 3, 1, 0}, // filled in A: filled with A's colour
        {0, 0, 2, 0, 0, 0}, // filled only in B: no fill, the seed record is a segment
        {3, 2, 0, 0, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a1) << int(c.a2) << int(c.b1) << int(c.b2));
        start_over();
        shell.show_interp_only = 0;
        add_object({seg(10, 10, 60, 10), seg(30, 20, 40, 30)}, c.a1, c.a2);
        store_working_table();
        add_object({seg(10, 50, 60, 50), seg(30, 60, 40, 70)}, c.b1, c.b2);
        store_working_table();
        doc.current_frame = 1;

        ASSERT_EQ(interpolate(1), 0);

        const ObjectEntry& object = doc.frames.entries[1].objects[0];
        EXPECT_EQ(object.fill_color1, c.in1);
        EXPECT_EQ(object.fill_color2, c.in2);
        ASSERT_EQ(object.seg_count, 2);
        EXPECT_EQ(object.segments[1].y1, 40); // the seed record moves like any other
    }
}

TEST_F(InterpolateTest, StoringNeedsTheWholeGapBelowFiveHundredFrames) {
    struct Case {
        int frames;
        int result;
        int frames_after;
    };
    for (const Case c : {Case{480, -1, 480}, Case{460, 0, 490}}) {
        SCOPED_TRACE(c.frames);
        start_over();
        shell.show_interp_only = 0;
        add_frames(c.frames);
        doc.current_frame = 5;

        EXPECT_EQ(interpolate(30), c.result);

        EXPECT_EQ(doc.frames.frame_count, c.frames_after);
        EXPECT_EQ(error_tones(), c.result == 0 ? 0 : 1);
        EXPECT_EQ(frame_id(c.frames_after - 1), c.frames - 1);
        EXPECT_TRUE(frames_own_their_lists());
    }
}

// Found by the random-input run (seed 9): with the joystick, whose buttons reach the program only
// at an input poll, 32767 shown in-betweens could not be stopped for 45 minutes.
TEST_F(InterpolateTest, TheJoysticksButtonStopsALongRunOfInBetweens) {
    pointer.joystick_present = 1;
    shell.show_interp_only = 1;
    add_frames(2);
    doc.current_frame = 1;
    headless_after(200, [] { headless_joystick(100, 100, true, false); });
    const uint64_t start = headless_now();
    EXPECT_EQ(interpolate(30000), -1);
    EXPECT_LT(headless_now() - start, 1000u);
    headless_joystick(100, 100, false, false);
    pointer.joystick_present = 0;
}

TEST_F(InterpolateTest, AnAbandonedStoreKeepsItsInBetweensAndLosesNoFrame) {
    // A button held before the first in-between: the gap closes again and nothing is added.
    add_frames(4);
    doc.current_frame = 2;
    pointer.button_state = BUTTON_LEFT;
    EXPECT_EQ(interpolate(3), -1);
    pointer.button_state = BUTTON_NONE;
    EXPECT_EQ(frame_ids(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(doc.current_frame, 2);
    EXPECT_TRUE(frames_own_their_lists());
    EXPECT_EQ(pool_left_after_emptying(), 0u);

    // Memory for one in-between of three: it stays, the rest of the gap closes, the end frame
    // becomes current right behind it.
    start_over();
    shell.show_interp_only = 0;
    add_frames(4);
    doc.current_frame = 2;
    const std::size_t before = pool_in_use();
    ASSERT_EQ(interpolate(1), 0);
    const std::size_t one_between = pool_in_use() - before;
    start_over();
    shell.show_interp_only = 0;
    add_frames(4);
    doc.current_frame = 2;
    pool_set_budget(pool_in_use() + one_between + one_between / 2);

    EXPECT_EQ(interpolate(3), -1);

    EXPECT_EQ(error_tones(), 1);
    EXPECT_EQ(first_rows(), (std::vector<int>{12, 20, 22, 28, 36})); // 22: a quarter of 20..28
    EXPECT_EQ(doc.current_frame, 3);
    EXPECT_EQ(doc.objects.entries[0].segments, doc.frames.entries[3].objects[0].segments);
    EXPECT_TRUE(frames_own_their_lists());
    pool_set_budget(POOL_DEFAULT_BUDGET);
    EXPECT_EQ(pool_left_after_emptying(), 0u);
}

TEST_F(InterpolateTest, FramesWithoutObjectsGiveStillOrEmptyInBetweens) {
    struct Case {
        bool a_empty;
        bool b_empty;
        int objects;   // in each in-between
        int x_between; // its first record's x1
    };
    const Case cases[] = {
        {true, true, 0, 0},
        {true, false, 1, 200},  // B's object stands still
        {false, true, 1, 100},  // A's object stands still
        {false, false, 1, 150}, // for comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a_empty << c.b_empty);
        start_over();
        shell.show_interp_only = 0;
        if (!c.a_empty) add_object({seg(100, 10, 120, 10)});
        store_working_table();
        if (!c.b_empty) add_object({seg(200, 10, 220, 10)});
        store_working_table();
        doc.current_frame = 1;

        // Shown, the in-between is drawn and nothing is stored.
        shell.show_interp_only = 1;
        raster.draw_target = &offscreen_buffer;
        ASSERT_EQ(interpolate(1), 0);
        raster.draw_target = &screen;
        EXPECT_EQ(doc.frames.frame_count, 2);
        ASSERT_EQ(headless_presented_frames().size(), 1u);
        EXPECT_EQ(lit(headless_presented_frames()[0].picture, c.x_between + 5, 10), c.objects > 0);

        shell.show_interp_only = 0;
        doc.current_frame = 1;
        ASSERT_EQ(interpolate(1), 0);

        ASSERT_EQ(doc.frames.frame_count, 3);
        ASSERT_EQ(doc.frames.entries[1].object_count, c.objects);
        if (c.objects > 0) {
            EXPECT_EQ(record_of(1).x1, c.x_between);
        }
        EXPECT_TRUE(frames_own_their_lists());
    }
}

TEST_F(InterpolateTest, InterpolateFromTheFirstFrameClosesTheLoopWithACopyOfIt) {
    struct Case {
        int show_only;
        std::vector<int> rows; // of the frames afterwards
        Shown first_shown;     // the first frames presented
    };
    const Case cases[] = {
        // Stored: two in-betweens from the fourth frame back to the copy of the first, then the
        // animation of all seven (the in-betweens lie on the rows of frames 2 and 1).
        {0, {12, 20, 28, 36, 28, 20, 12}, {{0}, {1}, {2}, {3}, {2}, {1}, {0}}},
        // Shown: the copy is stored all the same; the in-betweens are shown once, then the five
        // frames play.
        {1, {12, 20, 28, 36, 12}, {{2}, {1}, {0}, {1}, {2}, {3}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show_only);
        start_over();
        shell.show_interp_only = static_cast<uint8_t>(c.show_only);
        add_frames(4);
        load_frame(0);
        answer_prompts({"2\r"});
        stop_playback_after(1000);

        interp_one();

        EXPECT_EQ(first_rows(), c.rows);
        EXPECT_EQ(frame_id(doc.frames.frame_count - 1), 0);
        EXPECT_TRUE(frames_own_their_lists());
        const Shown shown = presented_ids();
        ASSERT_GE(shown.size(), c.first_shown.size());
        EXPECT_EQ(Shown(shown.begin(), shown.begin() + c.first_shown.size()), c.first_shown);
        EXPECT_EQ(console.lookahead, 0);
    }
}

TEST_F(InterpolateTest, InterpAllPutsInBetweensBetweenEveryPairThenPlays) {
    add_frames(3);
    answer_prompts({"1\r"});
    stop_playback_after(1000);

    interp_all();

    EXPECT_EQ(first_rows(), (std::vector<int>{12, 16, 20, 24, 28}));
    EXPECT_TRUE(frames_own_their_lists());
    // The animation of all five followed.
    const Shown shown = presented_ids();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(Shown(shown.begin(), shown.begin() + 5), (Shown{{0}, {}, {1}, {}, {2}}));
}

TEST_F(InterpolateTest, TooFewFramesOrNoCountDoNothing) {
    struct Case {
        void (*command)();
        int frames;
        const char* answer;
    };
    const Case cases[] = {
        {interp_one, 1, nullptr},
        {interp_all, 1, nullptr},
        {interp_one, 3, "\r"},
        {interp_all, 3, "x"}, // a key that is no digit gives no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << (c.answer ? c.answer : ""));
        start_over();
        shell.show_interp_only = 0;
        add_frames(c.frames);
        load_frame(c.frames - 1);
        if (c.answer) answer_prompts({c.answer});

        c.command();

        EXPECT_EQ(doc.frames.frame_count, c.frames);
        EXPECT_TRUE(headless_presented_frames().empty());
        const bool beeped = !headless_tones().empty() && headless_tones().back().hz > 990 &&
                            headless_tones().back().hz < 1010 &&
                            headless_tones().back().ms == 10 * int(TONE_TOO_FEW_FRAMES.duration);
        EXPECT_EQ(beeped, c.answer == nullptr);
    }
}

TEST_F(InterpolateTest, ShownInterpAllPreviewsUntilAKeyAndStoresNothing) {
    shell.show_interp_only = 1;
    add_frames(3);
    answer_prompts({"1\r"});
    // The prompt ends near 100 ms; seven frames later a key stops the preview.
    headless_after(100 + 7 * frame_period_ms() + 10, [] { headless_key('x'); });

    interp_all();

    // No in-betweens from the last frame back to the first.
    const Shown shown = presented_ids();
    ASSERT_GE(shown.size(), 8u);
    EXPECT_EQ(Shown(shown.begin(), shown.begin() + 8),
              (Shown{{0}, {}, {1}, {}, {2}, {0}, {}, {1}}));
    EXPECT_EQ(doc.frames.frame_count, 3);
    EXPECT_EQ(raster.draw_target, &screen);
    EXPECT_EQ(shell.cursor_x, 100);
    EXPECT_EQ(shell.cursor_y, 100);
    EXPECT_EQ(console.lookahead, 0);
    // The current frame is loaded and on the screen.
    EXPECT_EQ(doc.objects.entries[0].segments,
              doc.frames.entries[doc.current_frame].objects[0].segments);
    EXPECT_TRUE(lit(screen, 50, frame_row(doc.current_frame)));
}

TEST_F(InterpolateTest, InterpolateFromAnEmptyFirstFrameEndsWithoutACopy) {
    store_working_table(); // frame 0 without objects
    add_frames(2);
    load_frame(0);

    interp_one(); // no prompt: no answer is given

    EXPECT_EQ(doc.frames.frame_count, 3);
    EXPECT_EQ(doc.current_frame, 0);
    EXPECT_TRUE(headless_presented_frames().empty());
    EXPECT_TRUE(headless_tones().empty());
}

// The in-between's coordinates are va + (vb - va) k / divisor truncated toward zero for every
// pair of values a record can hold, both signs of the difference, and products of up to 32 bits
// and beyond.
TEST_F(InterpolateTest, InBetweenCoordinatesAreTheTruncatedQuotientsOfAnyProduct) {
    std::vector<Segment> from, to;
    const int16_t xs[] = {-32768, -32767, -1000, -1, 0, 1, 7, 319, 32766, 32767};
    const uint8_t ys[] = {0, 1, 99, 200, 254, 255};
    for (int16_t xa : xs) {
        for (int16_t xb : xs) {
            from.push_back(Segment{xa, ys[from.size() % 6], xb, ys[(from.size() + 2) % 6]});
            to.push_back(Segment{xb, ys[(to.size() + 3) % 6], xa, ys[(to.size() + 1) % 6]});
        }
    }
    from.resize(WORKSPACE_PLACES - 1, from.back());
    to.resize(WORKSPACE_PLACES - 1, to.back());
    ObjectEntry object_a{static_cast<uint16_t>(from.size()), from.data(), 0, 0};
    ObjectEntry object_b{static_cast<uint16_t>(to.size()), to.data(), 0, 0};
    const FrameEntry a{1, &object_a}, b{1, &object_b};
    struct Step {
        int k, divisor;
    };
    for (const Step step : {Step{1, 1}, Step{1, 2}, Step{2, 3}, Step{7, 31}, Step{30, 31},
                            Step{5, 4}, Step{1, 65535}, Step{65536, 65537}, Step{99999, 100000}}) {
        SCOPED_TRACE(testing::Message() << step.k << " / " << step.divisor);
        make_inbetween_object(a, b, 0, step.k, step.divisor, doc.workspace);
        ASSERT_EQ(doc.workspace.seg_count, static_cast<int>(from.size()));
        const auto expected = [&](int va, int vb) {
            return va + static_cast<int64_t>(vb - va) * step.k / step.divisor;
        };
        for (std::size_t r = 0; r < from.size(); ++r) {
            const Segment& s = doc.workspace.records[r];
            ASSERT_EQ(s.x1, static_cast<int16_t>(expected(from[r].x1, to[r].x1))) << r;
            ASSERT_EQ(s.y1, static_cast<uint8_t>(expected(from[r].y1, to[r].y1))) << r;
            ASSERT_EQ(s.x2, static_cast<int16_t>(expected(from[r].x2, to[r].x2))) << r;
            ASSERT_EQ(s.y2, static_cast<uint8_t>(expected(from[r].y2, to[r].y2))) << r;
        }
    }
    doc.workspace.seg_count = 0;
}
