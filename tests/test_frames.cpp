// The frame table's operations and the Frame menu's commands.
#include <vector>

#include "editor/frames/frame_commands.h"
#include "engine/animation/frames.h"
#include "engine/devices/display.h"
#include "engine/devices/speaker.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "hosts/headless/headless.h"
#include "editor/shell/shell.h"
#include "tests/animation_fixture.h"
#include "tests/helpers.h"
#include "tests/drive.h"

namespace {

using FramesTest = AnimationTest;

std::vector<int> ids_from(int first, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

} // namespace

TEST_F(FramesTest, OpenFrameGapMovesTheFramesUpOrRefusesTheFullTable) {
    add_frames(5);
    ASSERT_EQ(open_frame_gap(2, 3), 0);
    ASSERT_EQ(doc.frames.frame_count, 8);
    EXPECT_EQ(frame_id(0), 0);
    EXPECT_EQ(frame_id(1), 1);
    EXPECT_EQ(frame_id(5), 2);
    EXPECT_EQ(frame_id(6), 3);
    EXPECT_EQ(frame_id(7), 4);
    // The gap lists nothing: no list of a moved frame, none left from before (the random-input
    // run, seed 21, found a storing interpolation reading a list released by an earlier Recall).
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(doc.frames.entries[i].object_count, 0);
        EXPECT_EQ(doc.frames.entries[i].objects, nullptr);
    }
    close_frame_gap(2, 3);
    EXPECT_EQ(frame_ids(), ids_from(0, 5));

    struct Case {
        int count;
        int result;
        int frames_after;
    };
    for (const Case c : {Case{9, 0, 499}, Case{10, -1, 490}}) {
        SCOPED_TRACE(c.count);
        document_init();
        headless_reset();
        add_frames(490);
        EXPECT_EQ(open_frame_gap(100, c.count), c.result);
        EXPECT_EQ(doc.frames.frame_count, c.frames_after);
        EXPECT_EQ(frame_id(c.frames_after - 1), 489);
        EXPECT_EQ(error_tones(), c.result == 0 ? 0 : 1);
    }
}

TEST_F(FramesTest, StoreFrameAtFillsASlotWithoutCountingIt) {
    add_frames(3);
    add_object({seg(10, 50, 177, 50)});
    ASSERT_EQ(store_frame_at(1), 0);
    EXPECT_EQ(doc.frames.frame_count, 3);
    EXPECT_EQ(frame_id(1), 77);
    // A slot that is no frame is never written.
    EXPECT_EQ(store_frame_at(3), -1);
    EXPECT_EQ(doc.frames.frame_count, 3);

    pool_set_budget(pool_in_use());
    EXPECT_EQ(store_frame_at(0), -1);
    EXPECT_EQ(frame_id(0), 0);
    EXPECT_EQ(error_tones(), 1);
}

TEST_F(FramesTest, AddWithNothingDrawnDoesNothing) {
    screen.bytes[100] = 0x55;
    frame_add();
    EXPECT_EQ(doc.frames.frame_count, 0);
    EXPECT_EQ(screen.bytes[100], 0x55); // no redraw
}

TEST_F(FramesTest, AddAtFiveHundredFramesReportsAndStillEmptiesTheTable) {
    add_frames(MAX_FRAMES);
    add_object({seg(10, 50, 60, 50)});
    frame_add();
    EXPECT_EQ(doc.frames.frame_count, MAX_FRAMES);
    EXPECT_EQ(error_tones(), 1);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(doc.current_frame, MAX_FRAMES - 1);
}

// Found by the random-input run (seed 51, a small pool): the first Add failing for memory left
// the current frame at -1.
TEST_F(FramesTest, AFirstAddWithoutMemoryLeavesTheTableEmptyAndFrameZeroCurrent) {
    add_object({seg(10, 50, 60, 50)});
    pool_set_budget(pool_in_use());
    frame_add();
    EXPECT_EQ(doc.frames.frame_count, 0);
    EXPECT_EQ(doc.current_frame, 0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(error_tones(), 1);
}

TEST_F(FramesTest, AddWithFortyNineObjectsStoresThemAndDropsTheOpenWorkspace) {
    for (int i = 0; i < MAX_OBJECTS; ++i)
        add_object({seg(i, 20, i, 30)});
    doc.workspace.records[0] = seg(200, 50, 250, 60);
    doc.workspace.seg_count = 1;

    frame_add();

    ASSERT_EQ(doc.frames.frame_count, 1);
    EXPECT_EQ(doc.frames.entries[0].object_count, MAX_OBJECTS);
    EXPECT_EQ(tones_of(TONE_OBJECTS_FULL), 2); // once for each attempt to close
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(doc.current_frame, 0);
}

TEST_F(FramesTest, DeleteRangeAnswers) {
    struct Case {
        std::initializer_list<const char*> answers;
        std::vector<int> ids_left;
        int current;
        int loaded; // id of the frame in the working table; -1: the table as it was
    };
    const Case cases[] = {
        {{"2\r", "3\r"}, {0, 3, 4}, 0, 0},        {{"1\r", "1\r"}, {1, 2, 3, 4}, 0, 1},
        {{"4\r", "99\r"}, {0, 1, 2}, 2, 2},       {{"1\r", "5\r"}, {}, 0, -1},
        {{"3\r", "2\r"}, {0, 1, 2, 3, 4}, 3, -1}, // the end before the start cancels
        {{"9\r"}, {0, 1, 2, 3, 4}, 3, -1},        // a start beyond the last frame cancels
        {{"\r"}, {0, 1, 2, 3, 4}, 3, -1},         // no number cancels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.answers.begin());
        start_over();
        add_frames(5);
        add_object({seg(10, 150, 250, 150)}); // an unstored object in the working table
        doc.current_frame = 3;
        answer_prompts(c.answers);

        frame_delete_range();

        EXPECT_EQ(frame_ids(), c.ids_left);
        EXPECT_EQ(doc.current_frame, c.current);
        EXPECT_TRUE(frames_own_their_lists());
        if (c.loaded >= 0) {
            ASSERT_EQ(doc.objects.object_count, 1);
            EXPECT_EQ(doc.objects.entries[0].segments[0].x2, 100 + c.loaded);
        } else {
            ASSERT_EQ(doc.objects.object_count, 1);
            EXPECT_EQ(doc.objects.entries[0].segments[0].x2, 250);
        }
    }
}

TEST_F(FramesTest, DeleteReleasesOnlyWhatNoTableListsAnyMore) {
    add_frames(3);
    // Frame 1's object is also in the working table: its segments stay for it.
    load_frame(1);
    Segment* kept = doc.objects.entries[0].segments;
    answer_prompts({"1\r", "3\r"});
    frame_delete_range();
    EXPECT_EQ(doc.frames.frame_count, 0);
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].segments, kept);
    EXPECT_EQ(kept[0].x2, 101);
    remove_object(0);
    EXPECT_EQ(pool_in_use(), 0u);
}

TEST_F(FramesTest, CancelledDeleteAfterAPreviewKeepsTableAndCurrentFrameTogether) {
    add_frames(5);
    doc.current_frame = 3;
    load_frame(3);
    // In the first prompt the left button previews frame 2 (pointer x 120 of 295 gives 2 of 5),
    // then Enter cancels.
    headless_mouse_to(120, 100, BUTTON_NONE);
    headless_after(20, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(60, [] { headless_mouse_packet(BUTTON_NONE); });
    headless_after(100, [] { headless_key('\r'); });
    frame_delete_range();
    EXPECT_EQ(doc.frames.frame_count, 5);
    EXPECT_EQ(doc.current_frame, 3);
    EXPECT_TRUE(lit(screen, 50, frame_row(3)));
    EXPECT_FALSE(lit(screen, 50, frame_row(1)));
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].segments[0].x2, 103);
}

TEST_F(FramesTest, APreviewGivesBackTheSegmentsOfUnstoredObjects) {
    add_frames(3);
    const std::size_t frames_only = pool_in_use();
    add_object({seg(10, 150, 250, 150)});
    headless_mouse_to(120, 100, BUTTON_NONE);
    headless_after(20, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(60, [] { headless_mouse_packet(BUTTON_NONE); });
    headless_after(100, [] { headless_key('\r'); });
    frame_get_number();
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(pool_in_use(), frames_only);
}

TEST_F(FramesTest, GetCommandsStopAtTheEnds) {
    add_frames(10);
    struct Case {
        void (*command)();
        int from;
        int to;
    };
    const Case cases[] = {
        {frame_get_prev, 0, 0}, {frame_get_prev, 5, 4},  {frame_get_next, 9, 9},
        {frame_get_next, 5, 6}, {frame_get_first, 5, 0}, {frame_get_last, 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        load_frame(c.from);
        add_object({seg(10, 150, 250, 150)}); // unstored: the reload throws it away
        doc.workspace.records[0] = seg(1, 1, 5, 5);
        doc.workspace.seg_count = 1;
        c.command();
        EXPECT_EQ(doc.current_frame, c.to);
        ASSERT_EQ(doc.objects.object_count, 1);
        EXPECT_EQ(doc.objects.entries[0].segments[0].x2, 100 + c.to);
        EXPECT_EQ(doc.workspace.seg_count, 0);
    }
}

TEST_F(FramesTest, GetNumberTakesATypedNumberBeyondTheCountAsTheLast) {
    add_frames(10);
    answer_prompts({"99\r"});
    frame_get_number();
    EXPECT_EQ(doc.current_frame, 9);
    answer_prompts({"\r"});
    frame_get_number();
    EXPECT_EQ(doc.current_frame, 9);
    EXPECT_EQ(doc.objects.entries[0].segments[0].x2, 109);
}

TEST_F(FramesTest, CommandsOnAnEmptyTableOnlyRedraw) {
    add_object({seg(10, 50, 60, 50)});
    for (void (*command)() :
         {frame_get_prev, frame_get_next, frame_get_first, frame_get_last, frame_get_number}) {
        command();
        EXPECT_EQ(doc.current_frame, 0);
        EXPECT_EQ(doc.objects.object_count, 1);
    }
    frame_update();
    frame_redraw();
    EXPECT_EQ(doc.frames.frame_count, 0);
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_TRUE(lit(screen, 30, 50));
}

TEST_F(FramesTest, UpdateReplacesTheCurrentFramesListAndReleasesTheOld) {
    add_frames(3);
    load_frame(1);
    const std::size_t before = pool_in_use();
    add_object({seg(10, 150, 250, 150)});
    frame_update();
    ASSERT_EQ(doc.frames.frame_count, 3);
    ASSERT_EQ(doc.frames.entries[1].object_count, 2);
    EXPECT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.frames.entries[1].objects[1].segments[0].x2, 250);
    EXPECT_TRUE(frames_own_their_lists());
    // The new object's block and the new list of two took the place of the list of one.
    load_frame(1);
    doc.objects.object_count = 1; // drop the new object from the working table only
    frame_update();
    EXPECT_EQ(doc.frames.entries[1].object_count, 1);
    EXPECT_EQ(pool_in_use(), before);
}

TEST_F(FramesTest, RedrawDropsObjectsAddedSinceTheFrameWasStored) {
    add_frames(2);
    load_frame(1);
    add_object({seg(10, 150, 250, 150)});
    doc.workspace.records[0] = seg(20, 160, 250, 160);
    doc.workspace.seg_count = 1;
    const std::size_t before = pool_in_use();
    frame_redraw();
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_LT(pool_in_use(), before); // both unstored objects gave their segments back
    EXPECT_TRUE(lit(screen, 50, frame_row(1)));
    EXPECT_FALSE(lit(screen, 50, 150));
}
