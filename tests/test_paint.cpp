// Paint as the user runs it: the colour question, the seed placed with the pointer, the seed
// record, the fill inside the frame round the drawing area, and the refusals.
#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/speaker.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "editor/objects/paint.h"
#include "editor/objects/redraw.h"
#include "hosts/headless/headless.h"
#include "engine/port/engine_port.h"
#include "editor/shell/shell.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

// The outline of the box (10, 20)-(60, 60) as four segments.
const std::vector<Segment> BOX = {seg(10, 20, 60, 20), seg(60, 20, 60, 60), seg(60, 60, 10, 60),
                                  seg(10, 60, 10, 20)};

uint8_t byte_at(int x, int y) {
    return screen.bytes[row_offset(y) + (x >> 2)];
}
int pixel(int x, int y) {
    return (byte_at(x, y) >> (6 - 2 * (x & 3))) & 3;
}

class PaintTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        set_display_mode(DISPLAY_COLOUR);
        install_mouse();
    }

    // Runs Paint as the P key does, from the screen as it stands: `typed` answers the colour
    // question (nothing typed in monochrome), and the left button places the seed at (x, y).
    static void paint_at(const char* typed, int x, int y) {
        const uint64_t now = headless_now();
        if (typed != nullptr) {
            const std::string text = typed;
            // After the entry has begun: a key waiting when it starts is discarded.
            headless_after(60, [text] { headless_keys(text.c_str()); });
        }
        headless_after(120, [x, y] { headless_mouse_to(x, y, BUTTON_NONE); });
        headless_after(170, [] { headless_mouse_packet(BUTTON_LEFT); });
        headless_after(220, [] { headless_mouse_packet(BUTTON_NONE); });
        save_screen();
        paint();
        // Let the release arrive before the next command waits for it.
        while (headless_now() < now + 270)
            host_poll();
    }

    static const Segment& seed_record(const ObjectEntry& e) { return e.segments[e.seg_count - 1]; }
};

} // namespace

TEST_F(PaintTest, ThreePaintsRecordTwoSeedsAndTheThirdOnlyFills) {
    set_workspace(BOX);
    draw_workspace();

    paint_at("2\r", 30, 40);
    ASSERT_EQ(doc.objects.object_count, 1);
    const ObjectEntry* box = &doc.objects.entries[0];
    EXPECT_EQ(box->seg_count, 5); // one record appended: the seed record
    EXPECT_EQ(box->fill_color1, 2);
    EXPECT_EQ(box->fill_color2, 0);
    EXPECT_EQ(seed_record(*box).x1, 30);
    EXPECT_EQ(seed_record(*box).y1, 40);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    EXPECT_EQ(byte_at(32, 40), 0xAA);
    EXPECT_EQ(byte_at(8, 40), 0x0E); // outside, the outline, then the fill
    EXPECT_EQ(pixel(70, 40), 0);

    // The only object is chosen without flashing; colour 1 over colour 2 gives 3.
    paint_at("1\r", 20, 30);
    box = &doc.objects.entries[0];
    EXPECT_EQ(box->seg_count, 5);
    EXPECT_EQ(box->fill_color1, 2);
    EXPECT_EQ(box->fill_color2, 1);
    EXPECT_EQ(seed_record(*box).x1, 30);
    EXPECT_EQ(seed_record(*box).x2, 20);
    EXPECT_EQ(seed_record(*box).y2, 30);
    EXPECT_EQ(byte_at(32, 40), 0xFF);

    // A third seed, outside the box: beeps, fills the screen inside the frame, records nothing.
    const int refusals = tones_of(TONE_TWO_SEEDS);
    paint_at("3\r", 100, 100);
    EXPECT_EQ(tones_of(TONE_TWO_SEEDS), refusals + 1);
    box = &doc.objects.entries[0];
    EXPECT_EQ(box->seg_count, 5);
    EXPECT_EQ(box->fill_color1, 2);
    EXPECT_EQ(box->fill_color2, 1);
    EXPECT_EQ(byte_at(100, 100), 0xFF);
    EXPECT_EQ(byte_at(0, 4), 0x00);     // the menu bar's row is kept out (a blank cell)
    EXPECT_EQ(byte_at(312, 195), 0x00); // and the status line's
    EXPECT_EQ(pixel(318, 100), 0);      // and the right margin

    // The next redraw fills both seeds again; the third area is gone.
    redraw_all();
    EXPECT_EQ(byte_at(32, 40), 0xFF);
    EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(PaintTest, OfTheFrameOnlyItsFourCornersStay) {
    // A segment on the frame's bottom side ends as 0 there.
    set_workspace({BOX[0], BOX[1], BOX[2], BOX[3], seg(100, 191, 120, 191)});
    draw_workspace();
    paint_at("2\r", 30, 40);
    const int right = pointer.x_limit;
    EXPECT_EQ(right, 315);
    for (auto [x, y] : {std::pair{0, 8}, {right, 8}, {right, 191}, {0, 191}})
        EXPECT_EQ(pixel(x, y), 3) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 8}, {100, 8}, {right, 9}, {right, 100}, {0, 100}, {110, 191}})
        EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
}

TEST_F(PaintTest, InMonochromeNothingIsAskedAndTheCurrentColourFillsIfTheLinesBoundIt) {
    const struct {
        int left_over, stored;
        uint8_t inside;
    } cases[] = {
        {3, 3, 0xFF},
        {2, 2, 0xAA},
        {1, 2, 0xAA}, // colour 1 has no boundary in monochrome: colour 2 instead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left_over);
        SetUp();
        set_display_mode(DISPLAY_MONO);
        set_workspace(BOX);
        draw_workspace();
        set_fill_colour(c.left_over);
        paint_at(nullptr, 30, 40);
        ASSERT_EQ(doc.objects.object_count, 1);
        EXPECT_EQ(doc.objects.entries[0].fill_color1, c.stored);
        EXPECT_EQ(byte_at(32, 40), c.inside);
        EXPECT_EQ(byte_at(100, 100), 0x00);
    }
}

TEST_F(PaintTest, AColourOfZeroOrAboveThreeCancelsWithAShortBeep) {
    for (const char* typed : {"\r", "0\r", "5\r", "4\r"}) {
        SCOPED_TRACE(typed);
        SetUp();
        set_workspace(BOX);
        draw_workspace();
        const FrameBuffer before = screen;
        paint_at(typed, 30, 40);
        EXPECT_EQ(tones_of(TONE_NO_FILL_COLOUR), 1);
        EXPECT_EQ(doc.objects.object_count, 0);
        EXPECT_EQ(doc.workspace.seg_count, 4);
        EXPECT_EQ(doc.workspace.seed_count, 0);
        EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
    }
}

TEST_F(PaintTest, WithAFullTableAnOpenWorkspaceIsLeftAsItWas) {
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        set_workspace({seg(200, 100 + i, 210, 100 + i)});
        ASSERT_EQ(close_object(), 0);
    }
    set_workspace(BOX);
    paint_at("2\r", 30, 40);
    EXPECT_EQ(tones_of(TONE_OBJECTS_FULL), 1);
    EXPECT_EQ(doc.objects.object_count, MAX_OBJECTS);
    EXPECT_EQ(doc.workspace.seg_count, 4);
    EXPECT_EQ(doc.workspace.seed_count, 0);
}

TEST_F(PaintTest, AWorkspaceWithoutRoomForTheSeedRecordRecordsNothing) {
    std::vector<Segment> full(WORKSPACE_PLACES, seg(200, 150, 210, 150));
    std::copy(BOX.begin(), BOX.end(), full.begin());
    set_workspace(full);
    draw_workspace();
    paint_at("2\r", 30, 40);
    EXPECT_EQ(tones_of(TONE_WORKSPACE_FULL), 1);
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].seg_count, WORKSPACE_PLACES);
    EXPECT_EQ(doc.objects.entries[0].fill_color1, 0);
    EXPECT_EQ(byte_at(32, 40), 0xAA); // the fill still shows until the next redraw
}

TEST_F(PaintTest, AnObjectPaintedOnItsLineIsRecordedButNotFilled) {
    set_workspace(BOX);
    draw_workspace();
    const FrameBuffer before = screen;
    paint_at("2\r", 10, 40);
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].fill_color1, 2);
    EXPECT_EQ(byte_at(32, 40), 0x00);
    EXPECT_EQ(byte_at(12, 40), before.bytes[row_offset(40) + 3]);
}

TEST_F(PaintTest, ThePKeyPaintsFromTheMainLoopAndTheCursorGoesBackToTheMark) {
    ZavotelTest::SetUp(); // start-up switches to colour itself
    start_up(1);
    set_workspace(BOX);
    draw_workspace();
    headless_after(60, [] { headless_keys("3\r"); });
    headless_after(120, [] { headless_mouse_to(30, 40, BUTTON_NONE); });
    headless_after(170, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(220, [] { headless_mouse_packet(BUTTON_NONE); });
    headless_key('P');
    main_loop_pass();
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].fill_color1, 3);
    EXPECT_EQ(byte_at(32, 40), 0xFF);
    EXPECT_EQ(shell.cursor_x, 100);
    EXPECT_EQ(shell.cursor_y, 100);
    EXPECT_EQ(shell.anchor_x, 100);
    EXPECT_EQ(shell.anchor_y, 100);
}

TEST_F(PaintTest, TheObjMenuItemPaintsOnTheScreenThePullDownSaved) {
    ZavotelTest::SetUp(); // start-up switches to colour itself
    start_up(1);
    set_workspace(BOX);
    draw_workspace();
    const FrameBuffer before = screen;
    // The Obj menu opened with the right button; its ninth item, "Paint", chosen with the left.
    headless_mouse_to(110, 5, BUTTON_RIGHT);
    headless_after(20, [] { headless_mouse_packet(BUTTON_NONE); });
    headless_after(60, [] { headless_mouse_to(110, 75, BUTTON_NONE); });
    headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(240, [] { headless_mouse_packet(BUTTON_NONE); });
    headless_after(400, [] { headless_keys("1\r"); });
    headless_after(500, [] { headless_mouse_to(30, 40, BUTTON_NONE); });
    headless_after(550, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(600, [] { headless_mouse_packet(BUTTON_NONE); });
    main_loop_pass();
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].fill_color1, 1);
    EXPECT_EQ(byte_at(32, 40), 0x55);
    // Where the menu was, the screen is the one from before it.
    for (int y = 8; y < 120; ++y)
        ASSERT_EQ(byte_at(150, y), before.bytes[row_offset(y) + 150 / 4]) << y;
}
