// Redraw and picking: drawing the workspace and the objects, flashing objects to choose one, the
// nearest segment, and deleting segments under the pointer.
#include <cstring>
#include <vector>

#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "editor/objects/redraw.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/ui/console.h"
#include "hosts/headless/headless.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

bool lit(const FrameBuffer& buffer, int x, int y) {
    return (buffer.bytes[row_offset(y) + (x >> 2)] & (raster.pixel_mask >> (2 * (x & 3)))) != 0;
}

// The drawing area as it should look: exactly these segments, drawn on a blank buffer by OR, or
// by XOR when `exclusive`.
FrameBuffer picture_of(const std::vector<Segment>& segments, bool exclusive) {
    static FrameBuffer expected;
    std::memset(expected.bytes, 0, sizeof expected.bytes);
    FrameBuffer* saved_target = raster.draw_target;
    const uint8_t saved_xor = raster.xor_mode;
    raster.draw_target = &expected;
    raster.xor_mode = exclusive ? 1 : 0;
    for (const Segment& s : segments)
        draw_segment(s.x1, s.y1, s.x2, s.y2);
    raster.draw_target = saved_target;
    raster.xor_mode = saved_xor;
    return expected;
}

// Compares the drawing area, between the menu bar and the status line.
bool drawing_area_shows(const std::vector<Segment>& segments, bool exclusive = false) {
    const FrameBuffer expected = picture_of(segments, exclusive);
    for (int y = 8; y < 192; ++y)
        if (std::memcmp(screen.bytes + row_offset(y), expected.bytes + row_offset(y), 80) != 0)
            return false;
    return true;
}

class RedrawTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        set_colour_mode();
        install_mouse();
    }
    // Presses and releases a button `ms` from now, holding it for `hold` ms. line_delete looks at
    // the buttons once per blink of about 100 ms, so its clicks are held longer than that.
    static void click_at(uint64_t ms, uint8_t button, uint64_t hold = 20) {
        headless_after(ms, [button] { headless_mouse_packet(button); });
        headless_after(ms + hold, [] { headless_mouse_packet(BUTTON_NONE); });
    }
    static void move_at(uint64_t ms, int x, int y) {
        headless_after(ms, [x, y] { headless_mouse_to(x, y, BUTTON_NONE); });
    }
};

// The workspace's first record identifies the object loaded in it in these tests.
int loaded_x() {
    return doc.workspace.seg_count > 0 ? doc.workspace.records[0].x1 : -1;
}

// Three objects, vertical segments at x 10, 20 and 30, far apart.
void three_objects() {
    add_object({seg(10, 50, 10, 90)});
    add_object({seg(20, 50, 20, 90)});
    add_object({seg(30, 50, 30, 90)});
    redraw_all();
}

} // namespace

TEST_F(RedrawTest, DrawWorkspaceNeverDrawsTheSeedRecordAsASegment) {
    struct Case {
        uint8_t seeds;
        uint8_t xor_mode;
        bool last_drawn;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{2, 0, false}, Case{1, 1, false},
                         Case{2, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "seeds " << int(c.seeds) << " xor " << int(c.xor_mode));
        set_video_mode(VIDEO_MODE_COLOUR);
        // The seed points lie on the other segments' lines, so their fills change nothing.
        set_workspace_seeds({seg(10, 20, 60, 20), seg(100, 100, 150, 140), seg(10, 20, 100, 100)},
                            c.seeds, 1, 2);
        raster.xor_mode = c.xor_mode;
        draw_workspace();
        EXPECT_TRUE(lit(screen, 35, 20));
        EXPECT_TRUE(lit(screen, 125, 120));
        EXPECT_EQ(lit(screen, 55, 60), c.last_drawn);
        EXPECT_EQ(doc.workspace.seg_count, 3);
    }
}

TEST_F(RedrawTest, XorDrawingNeverFillsAPaintedObject) {
    // A closed box with its seed inside: drawn by XOR only the outline appears.
    set_workspace({seg(50, 50, 90, 50), seg(90, 50, 90, 90), seg(90, 90, 50, 90),
                   seg(50, 90, 50, 50), seg(70, 70, 0, 0)},
                  2);
    raster.xor_mode = 1;
    draw_workspace();
    EXPECT_TRUE(drawing_area_shows(
        {seg(50, 50, 90, 50), seg(90, 50, 90, 90), seg(90, 90, 50, 90), seg(50, 90, 50, 50)},
        true));
}

TEST_F(RedrawTest, RedrawAllDrawsEveryObjectAndEmptiesTheWorkspace) {
    add_object({seg(10, 20, 200, 150)});
    add_object({seg(10, 150, 200, 20)});
    set_workspace({seg(0, 100, 300, 100)});
    draw_segment(5, 180, 300, 180); // an old picture that the redraw clears
    shell.fine_level = 3;
    shell.cursor_x = 50;
    shell.cursor_y = 60;

    redraw_all();

    EXPECT_TRUE(drawing_area_shows({seg(10, 20, 200, 150), seg(10, 150, 200, 20)}));
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.workspace.seed_count, 0);
    EXPECT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(shell.fine_level, 0);
    EXPECT_EQ(shell.prev_cursor_x, 50);
    EXPECT_EQ(shell.prev_cursor_y, 60);
    EXPECT_EQ(pointer.mouse_x, 50);
    EXPECT_EQ(pointer.mouse_y, 60);
}

TEST_F(RedrawTest, CloseAndRedrawMakesTheWorkspaceTheNewestObject) {
    add_object({seg(10, 20, 200, 150)});
    set_workspace({seg(0, 100, 300, 100)});
    close_and_redraw();
    EXPECT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.objects.entries[1].segments[0].x2, 300);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_TRUE(drawing_area_shows({seg(10, 20, 200, 150), seg(0, 100, 300, 100)}));
}

TEST_F(RedrawTest, CloseAndRedrawWithAFullTableKeepsTheWorkspaceAndShowsIt) {
    for (int i = 0; i < MAX_OBJECTS; ++i)
        add_object({seg(i, 30, i, 40)});
    set_workspace({seg(0, 100, 300, 100), seg(100, 50, 100, 150)});
    close_and_redraw();
    EXPECT_EQ(tones_of(TONE_OBJECTS_FULL), 1);
    EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS);
    ASSERT_EQ(doc.workspace.seg_count, 2);
    EXPECT_EQ(doc.workspace.records[1].x1, 100);
    EXPECT_TRUE(lit(screen, 200, 100));
    EXPECT_TRUE(lit(screen, 100, 140));
    EXPECT_TRUE(lit(screen, 48, 35));
}

TEST_F(RedrawTest, LoadAndDrawFrameMakesTheFrameWorkingAndDrawsIntoTheTarget) {
    add_object({seg(10, 20, 200, 20)});
    ASSERT_EQ(store_frame(), 0);
    add_object({seg(10, 150, 200, 150)}); // the working table now differs from the frame
    raster.draw_target = &offscreen_buffer;
    load_and_draw_frame(0);
    raster.draw_target = &screen;
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.current_frame, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_TRUE(lit(offscreen_buffer, 100, 20));
    EXPECT_FALSE(lit(offscreen_buffer, 100, 150));

    load_and_draw_frame(5); // no such frame: nothing changes
    EXPECT_EQ(doc.objects.object_count, 1);
}

TEST_F(RedrawTest, ChooseObjectWithNoneOrOneObjectAnswersAtOnce) {
    const uint64_t start = headless_now();
    EXPECT_EQ(choose_object(), NO_OBJECT);
    EXPECT_EQ(doc.workspace.seg_count, 0);

    // An open workspace becomes the only object and is chosen without a flash.
    set_workspace({seg(10, 50, 10, 90)});
    raster.xor_mode = 1;
    EXPECT_EQ(choose_object(), 0);
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(loaded_x(), 10);
    EXPECT_EQ(headless_now(), start); // nothing polled, nothing held
    EXPECT_EQ(raster.xor_mode, 1);
}

TEST_F(RedrawTest, RightButtonFlashesNewestFirstBackwardsAndLeftChooses) {
    three_objects();
    raster.xor_mode = 1;
    // Each press moves on to the next candidate; the candidate in the workspace is noted just
    // before every press, while it is held off the screen.
    std::vector<int> flashed;
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        const uint64_t at = 50 + 300 * i;
        headless_after(at, [&] {
            flashed.push_back(loaded_x());
            shown.push_back(lit(screen, loaded_x(), 70));
        });
        click_at(at, i < 3 ? BUTTON_RIGHT : BUTTON_LEFT);
    }

    EXPECT_EQ(choose_object(), 2);

    EXPECT_EQ(flashed, (std::vector<int>{30, 20, 10, 30}));
    EXPECT_EQ(shown, (std::vector<bool>(4, false)));
    EXPECT_EQ(raster.xor_mode, 0);
    EXPECT_EQ(loaded_x(), 30);
    EXPECT_EQ(doc.objects.object_count, 3);
    // The flashing leaves every object on the screen.
    EXPECT_TRUE(lit(screen, 10, 70));
    EXPECT_TRUE(lit(screen, 20, 70));
    EXPECT_TRUE(lit(screen, 30, 70));
}

TEST_F(RedrawTest, SpaceFlashesTheNextAndAnyOtherKeyChooses) {
    three_objects();
    headless_after(50, [] { headless_key(' '); });
    headless_after(350, [] { headless_key(' '); });
    headless_after(650, [] { headless_key('a'); });
    EXPECT_EQ(choose_object(), 0);
    EXPECT_EQ(loaded_x(), 10);
    EXPECT_EQ(raster.xor_mode, 0);
    EXPECT_EQ(key_available(), 0); // the keys were consumed
}

// True when text cell (0, column) of the top row holds no lit pixel.
bool top_row_cell_blank(int column) {
    const int width = display.display_mode == DISPLAY_COLOUR ? 2 : 1;
    for (int y = 0; y < 8; ++y)
        for (int b = 0; b < width; ++b)
            if (screen.bytes[row_offset(y) + width * column + b] != 0) return false;
    return true;
}

TEST_F(RedrawTest, TheFlashPromptGetsItsTailOnlyOnTheWideMonochromeRow) {
    // "Right button will flash objects" takes columns 0 to 30; the tail follows at once.
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        if (mono) set_mono_mode();
        three_objects();
        headless_after(50, [] { headless_key('a'); });
        ASSERT_EQ(choose_object(), 2);
        EXPECT_FALSE(top_row_cell_blank(30));
        EXPECT_EQ(top_row_cell_blank(33), !mono); // the 'L' of ", Left will ..."
        if (mono) {
            EXPECT_FALSE(top_row_cell_blank(64));
        }
        while (doc.objects.object_count > 0)
            remove_object(0);
        doc.workspace.seg_count = 0; // the chosen object is still loaded
    }
}

TEST_F(RedrawTest, ChooseObjectWithAFullTableKeepsTheOpenWorkspace) {
    for (int i = 0; i < MAX_OBJECTS; ++i)
        add_object({seg(i, 30, i, 40)});
    set_workspace({seg(0, 100, 300, 100), seg(100, 50, 100, 150)});
    EXPECT_EQ(choose_object(), NO_OBJECT);
    EXPECT_EQ(tones_of(TONE_OBJECTS_FULL), 1);
    EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS);
    ASSERT_EQ(doc.workspace.seg_count, 2);
    EXPECT_EQ(doc.workspace.records[0].x2, 300);
}

TEST_F(RedrawTest, NearestSegmentUsesTheHalvedOneSidedMeasure) {
    struct Case {
        const char* what;
        std::vector<Segment> records;
        int x, y;
        int expected;
    };
    const std::vector<Case> cases = {
        // Midpoints 3 to the left (scores 4) and 3 to the right (scores 1) of the pointer.
        {"right side wins", {seg(97, 90, 97, 110), seg(103, 90, 103, 110)}, 100, 100, 1},
        // Midpoints 4 to the right (scores 4) and 3 to the left (scores 4): a tie.
        {"tie to lowest", {seg(104, 90, 104, 110), seg(97, 90, 97, 110)}, 100, 100, 0},
        {"tie, order swapped", {seg(97, 90, 97, 110), seg(104, 90, 104, 110)}, 100, 100, 0},
        // Same in y: 3 below scores 1, 3 above scores 4.
        {"one-sided in y", {seg(90, 97, 110, 97), seg(90, 103, 110, 103)}, 100, 100, 1},
        // The midpoint of (-5, 0)-(0, 0) is the floor of -2.5, -3, which scores 4 from x 1; a
        // truncated -2 would score 1 and win the tie with the other segment's 1 by its index.
        {"floor of negative sums", {seg(-5, 0, 0, 0), seg(4, 0, 4, 0)}, 1, 0, 1},
        // Single record.
        {"only one", {seg(300, 190, 310, 190)}, 1, 1, 0},
        // Far away: 512 halved units off would wrap a 16-bit square to 0.
        {"far off never wins", {seg(1024, 0, 1024, 0), seg(40, 0, 40, 0)}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.workspace.seg_count = static_cast<int16_t>(c.records.size());
        std::memcpy(doc.workspace.records, c.records.data(), c.records.size() * sizeof(Segment));
        EXPECT_EQ(nearest_segment(c.x, c.y), c.expected);
    }
}

TEST_F(RedrawTest, DeleteSegmentErasesAndCloses) {
    set_workspace({seg(10, 20, 60, 20), seg(100, 100, 150, 140), seg(5, 5, 5, 60)});
    draw_workspace();
    raster.xor_mode = 1;
    delete_segment(1);
    EXPECT_EQ(doc.workspace.seg_count, 2);
    EXPECT_EQ(doc.workspace.records[1].x1, 5);
    EXPECT_TRUE(drawing_area_shows({seg(10, 20, 60, 20), seg(5, 5, 5, 60)}));
    delete_segment(2); // no such record
    EXPECT_EQ(doc.workspace.seg_count, 2);
}

TEST_F(RedrawTest, LineDeleteOfASingleSegmentOrOfNothing) {
    add_object({seg(10, 150, 200, 150)});
    set_workspace({seg(10, 20, 200, 20)});
    line_delete();
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_TRUE(drawing_area_shows({seg(10, 150, 200, 150)}));

    remove_object(0);
    redraw_all();
    line_delete(); // no workspace, no object: nothing to do, nothing waited for
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_TRUE(drawing_area_shows({}));
}

TEST_F(RedrawTest, LineDeleteOfOneOfTwoCrossingSegmentsLeavesExactlyTheOther) {
    const Segment across = seg(100, 100, 140, 100);
    const Segment down = seg(130, 70, 130, 130); // crosses at (130, 100)
    const Segment other = seg(10, 150, 200, 150);
    add_object({other});
    set_workspace({across, down});

    move_at(100, 118, 100); // nearest to the horizontal segment's midpoint (120, 100)
    click_at(300, BUTTON_LEFT, 140);
    click_at(800, BUTTON_RIGHT, 140);
    line_delete();

    EXPECT_EQ(doc.objects.object_count, 1);
    ASSERT_EQ(doc.workspace.seg_count, 1);
    EXPECT_EQ(doc.workspace.records[0].x1, 130);
    EXPECT_EQ(doc.workspace.seed_count, 0);
    EXPECT_EQ(raster.xor_mode, 0);
    EXPECT_TRUE(drawing_area_shows({other, down}));
}

TEST_F(RedrawTest, LineDeleteEndsByItselfWhenEverySegmentIsGone) {
    add_object({seg(10, 150, 200, 150)});
    set_workspace({seg(10, 20, 60, 20), seg(100, 100, 150, 140), seg(5, 5, 5, 60)});
    raster.xor_mode = 1;
    headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); }); // held down: one by one
    line_delete();
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(raster.xor_mode, 1); // restored
    EXPECT_TRUE(drawing_area_shows({seg(10, 150, 200, 150)}));
}

TEST_F(RedrawTest, LineDeleteOnAnObjectDeletesItWhenEverySegmentIsGone) {
    add_object({seg(10, 150, 200, 150)});
    add_object({seg(10, 20, 60, 20), seg(100, 100, 150, 140)});
    // The open workspace is empty: the object to edit is chosen first (the newest flashes
    // first and the left button takes it), then the held button deletes its segments.
    click_at(50, BUTTON_LEFT);
    headless_after(400, [] { headless_mouse_packet(BUTTON_LEFT); });
    line_delete();
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].segments[0].y1, 150);
    EXPECT_TRUE(drawing_area_shows({seg(10, 150, 200, 150)}));
}

TEST_F(RedrawTest, LineDeleteOnAnObjectLeavesTheRestAsTheNewestObject) {
    add_object({seg(10, 20, 60, 20), seg(100, 100, 150, 140)});
    add_object({seg(10, 150, 200, 150)});
    // Choose the older object (right passes the newest), delete the segment nearest to (125,
    // 120), leave by the right button.
    click_at(50, BUTTON_RIGHT);
    click_at(350, BUTTON_LEFT);
    move_at(600, 125, 120);
    click_at(800, BUTTON_LEFT, 140);
    click_at(1300, BUTTON_RIGHT, 140);
    line_delete();
    EXPECT_EQ(doc.workspace.seg_count, 0);
    ASSERT_EQ(doc.objects.object_count, 2);
    EXPECT_EQ(doc.objects.entries[0].segments[0].y1, 150);
    ASSERT_EQ(doc.objects.entries[1].seg_count, 1);
    EXPECT_EQ(doc.objects.entries[1].segments[0].x2, 60);
    EXPECT_TRUE(drawing_area_shows({seg(10, 150, 200, 150), seg(10, 20, 60, 20)}));
}

TEST_F(RedrawTest, LineDeleteEndsByAKeyAndAPaintedWorkspaceLosesItsSeeds) {
    set_workspace({seg(10, 20, 60, 20), seg(100, 100, 150, 140), seg(30, 30, 40, 40)}, 2);
    headless_after(300, [] { headless_key('x'); });
    line_delete();
    EXPECT_EQ(key_available(), 0); // the key was taken
    EXPECT_EQ(doc.objects.object_count, 0);
    ASSERT_EQ(doc.workspace.seg_count, 2);
    EXPECT_EQ(doc.workspace.seed_count, 0);
    EXPECT_TRUE(drawing_area_shows({seg(10, 20, 60, 20), seg(100, 100, 150, 140)}));
}

TEST_F(RedrawTest, LineDeleteWithAFullTableKeepsTheWorkspaceAndEveryObject) {
    std::vector<Segment> objects;
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        objects.push_back(seg(2 * i, 180, 2 * i, 190));
        add_object({objects.back()});
    }
    Segment* blocks[MAX_OBJECTS];
    for (int i = 0; i < MAX_OBJECTS; ++i)
        blocks[i] = doc.objects.entries[i].segments;
    const Segment across = seg(100, 100, 140, 100);
    const Segment down = seg(130, 70, 130, 130);
    set_workspace({across, down});

    move_at(100, 118, 100);
    click_at(300, BUTTON_LEFT, 140);
    click_at(800, BUTTON_RIGHT, 140);
    line_delete();

    ASSERT_EQ(doc.objects.object_count, MAX_OBJECTS);
    for (int i = 0; i < MAX_OBJECTS; ++i)
        EXPECT_EQ(doc.objects.entries[i].segments, blocks[i]);
    ASSERT_EQ(doc.workspace.seg_count, 1);
    EXPECT_EQ(doc.workspace.records[0].x1, 130);
    EXPECT_EQ(tones_of(TONE_OBJECTS_FULL), 0); // nothing was refused
    objects.push_back(down);
    EXPECT_TRUE(drawing_area_shows(objects));
}
