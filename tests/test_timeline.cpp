// The timeline strip (F3) on the headless host: its pictures are the frames drawn small, it keeps
// the current frame in view and draws again only the frames that changed, a click on a picture
// makes that frame current as one undoable step, and the screen memory and screenshots never hold
// it.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/shell/edit_request.h"
#include "editor/shell/shell.h"
#include "editor/window/overlays.h"
#include "editor/window/timeline.h"
#include "engine/animation/frames.h"
#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/document/draw.h"
#include "engine/document/pool.h"
#include "engine/pictures/screenshot.h"
#include "hosts/common/presentation.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/headless_window.h"
#include "tests/animation_fixture.h"
#include "tests/document_check.h"
#include "tests/drive.h"

namespace {

class TimelineTest : public AnimationTest {
  protected:
    // Frames of a line and a filled box each, moved on a little from frame to frame.
    static void add_box_frames(int count) {
        for (int f = 0; f < count; ++f) {
            const int x = 20 + f % 200;
            add_object({seg(10, 15 + f % 150, 310, 190 - f % 150)});
            add_object({seg(x, 60, x + 60, 60), seg(x + 60, 60, x + 60, 120),
                        seg(x + 60, 120, x, 120), seg(x, 120, x, 60), seg(x + 30, 90, x + 30, 90)},
                       static_cast<uint8_t>(1 + f % 3));
            store_working_table();
        }
    }
    // A press with the program's arrow at image pixel (x, y) of the window.
    static bool press_at(int x, int y) {
        pass_with_pointer_at(x / 2, y);
        return headless_window_button();
    }
};

// The value the strip's picture pixel (x, y) should show for `picture` drawn in `colour` or
// monochrome: the most frequent lit value in its 10 x 10 block of screen pixels, the larger on a
// tie, 0 when none is lit.
int small_value(const FrameBuffer& picture, bool colour, int x, int y) {
    int counts[4] = {0, 0, 0, 0};
    const int screen_x = colour ? x / 2 * 10 : x * 10;
    for (int dy = 0; dy < 10; ++dy) {
        const uint8_t* row = &picture.bytes[row_offset(y * 10 + dy)];
        for (int dx = 0; dx < 10; ++dx) {
            const int px = screen_x + dx;
            counts[colour ? (row[px / 4] >> (6 - 2 * (px % 4))) & 3
                          : (row[px / 8] >> (7 - px % 8)) & 1]++;
        }
    }
    int best = 0;
    for (int v = 1; v < 4; ++v)
        if (counts[v] > 0 && (best == 0 || counts[v] >= counts[best])) best = v;
    return best;
}

// The window pixels of every picture in view that differ from its frame drawn small, and whether
// the current frame is in view and marked.
struct StripCheck {
    int differing = 0;
    int lit = 0;
    bool current_marked = false;
};

StripCheck check_strip() {
    ScreenImage image;
    headless_window_image(image);
    const bool colour = video.video_mode == VIDEO_MODE_COLOUR;
    uint32_t colours[4] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    if (colour) colour_mode_palette(video.colour_register, colours);
    StripCheck check;
    for (int slot = 0; slot < TIMELINE_SLOTS; ++slot) {
        const int index = timeline.first + slot;
        if (index >= doc.frames.frame_count) break;
        FrameBuffer picture{};
        const uint8_t xor_before = raster.xor_mode;
        raster.xor_mode = 0;
        draw_frame_entry(doc.frames.entries[index], picture);
        raster.xor_mode = xor_before;
        const int left = thumbnail_left(slot);
        for (int y = 0; y < THUMBNAIL_HEIGHT; ++y) {
            for (int x = 0; x < THUMBNAIL_WIDTH; ++x) {
                const int value = small_value(picture, colour, x, y);
                if (value != 0) check.lit++;
                if (screen_image_pixel(image, left + x, THUMBNAIL_TOP + y) != colours[value])
                    check.differing++;
            }
        }
        if (index == doc.current_frame)
            check.current_marked =
                screen_image_pixel(image, left - 1, THUMBNAIL_TOP - 1) == TIMELINE_CURRENT;
    }
    return check;
}

} // namespace

// The pictures in view equal their frames drawn small, in colour and in monochrome, for empty
// frames, a full table scrolled to its current frame, and a frame changed in place; a picture is
// drawn again only when its frame changed.
TEST_F(TimelineTest, ThePicturesAreTheFramesDrawnSmall) {
    struct Case {
        const char* name;
        int frames;
        int empty_at; // frames with no objects opened here, -1 for none
        bool mono;
        int current;
    };
    const Case cases[] = {
        {"colour", 5, -1, false, 2},
        {"monochrome", 5, -1, true, 4},
        {"empty frames", 4, 1, false, 0},
        {"a full table", MAX_FRAMES - 1, -1, false, 250},
        {"a full table in monochrome", MAX_FRAMES - 1, -1, true, MAX_FRAMES - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        add_box_frames(c.frames);
        if (c.empty_at >= 0) {
            ASSERT_EQ(open_frame_gap(c.empty_at, 2), 0);
        }
        ASSERT_EQ(doc.frames.frame_count, c.frames + (c.empty_at >= 0 ? 2 : 0));
        if (c.mono) run_keys("]");
        doc.current_frame = static_cast<int16_t>(c.current);
        load_frame(c.current);
        headless_window_key(window_function_key(3));
        settle();
        const StripCheck check = check_strip();
        EXPECT_EQ(check.differing, 0);
        EXPECT_GT(check.lit, 0);
        EXPECT_TRUE(check.current_marked);
        EXPECT_LE(timeline.builds, static_cast<uint64_t>(TIMELINE_SLOTS));

        // Frame `current`'s line moves in a block of its own: that picture alone is drawn again.
        const uint64_t builds = timeline.builds;
        settle();
        EXPECT_EQ(timeline.builds, builds);
        ObjectEntry& object = doc.frames.entries[c.current].objects[0];
        auto* moved = static_cast<Segment*>(pool_alloc(sizeof(Segment) * object.seg_count));
        ASSERT_NE(moved, nullptr);
        std::copy(object.segments, object.segments + object.seg_count, moved);
        moved[0].y1 = moved[0].y2 = 100;
        object.segments = moved;
        settle();
        EXPECT_EQ(timeline.builds, builds + 1);
        EXPECT_EQ(check_strip().differing, 0);
    }
}

// A click on a picture makes its frame current as Get does, one step that undo takes back; a
// click on the strip's end scrolls it; clicks above the strip are the program's.
TEST_F(TimelineTest, AClickOnAPictureGetsItsFrameAndUndoTakesItBack) {
    add_box_frames(20);
    doc.current_frame = 19;
    load_frame(19);
    run_keys(",");
    ASSERT_EQ(doc.current_frame, 18);
    headless_window_key(window_function_key(3));
    settle();
    ASSERT_EQ(timeline.first, 10); // the current frame in view, in the last slot but one
    const std::string before = document_contents();

    ASSERT_TRUE(press_at(thumbnail_left(2) + 10, THUMBNAIL_TOP + 5));
    main_loop_pass();
    EXPECT_EQ(doc.current_frame, 12);
    EXPECT_EQ(doc.objects.entries[0].segments, doc.frames.entries[12].objects[0].segments);
    settle();
    EXPECT_TRUE(check_strip().current_marked);
    const std::string got = document_contents();
    ASSERT_NE(got, before);

    headless_window_key(window_letter_key('z'), WINDOW_CTRL);
    main_loop_pass();
    EXPECT_EQ(document_contents(), before);
    EXPECT_EQ(edit_answer().text, "undo: Get frame 13");
    headless_window_key(window_letter_key('y'), WINDOW_CTRL);
    main_loop_pass();
    EXPECT_EQ(document_contents(), got);

    // The left end scrolls back a strip's width; a press past the last frame or above the strip
    // gets nothing.
    ASSERT_TRUE(press_at(4, THUMBNAIL_TOP + 5));
    EXPECT_EQ(timeline.first, 1);
    EXPECT_FALSE(press_at(thumbnail_left(0) + 10, TIMELINE_TOP - 2));
    main_loop_pass();
    EXPECT_EQ(doc.current_frame, 12);
    window_wheel(-3);
    EXPECT_EQ(timeline.first, 4);
    // Hidden, the strip takes no press.
    headless_window_key(window_function_key(3));
    EXPECT_FALSE(press_at(thumbnail_left(0) + 10, THUMBNAIL_TOP + 5));
}

// A session of frame steps, mode switches and an erase gives the same screen
// memory after every step, and the same screenshot, with the strip shown or hidden.
TEST_F(TimelineTest, ScreenMemoryAndScreenshotsAreTheSameWithTheStripOnOrOff) {
    const auto run = [](bool strip) {
        start_over();
        add_box_frames(12);
        if (strip) headless_window_key(window_function_key(3));
        std::vector<std::vector<uint8_t>> screens;
        for (char key : std::string(",,.]..,[e,")) {
            run_keys(std::string(1, key));
            screens.emplace_back(headless_shown_screen().bytes,
                                 headless_shown_screen().bytes + FRAME_BUFFER_SIZE);
            screens.emplace_back(screen.bytes, screen.bytes + FRAME_BUFFER_SIZE);
        }
        std::string path;
        EXPECT_EQ(save_screenshot(HEADLESS_HOME, headless_shown_screen(), video.video_mode,
                                  video.colour_register, false, path),
                  ShotResult::saved);
        screens.push_back(headless_file(path)->bytes);
        return screens;
    };
    const auto off = run(false);
    const auto on = run(true);
    EXPECT_TRUE(on == off);
}
