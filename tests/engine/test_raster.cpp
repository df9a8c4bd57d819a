#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "hosts/headless/headless.h"
#include "tests/engine/engine_fixture.h"

namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// A blank graphics screen in colour or monochrome, with the matching pixel masks.
void colour_screen() {
    set_display_mode(DISPLAY_COLOUR);
}

void mono_screen() {
    set_display_mode(DISPLAY_MONO);
}

// The two bits of logical pixel (x, y): its colour in colour mode; in monochrome the left bit is
// the line pixel 2x and the right bit the never-drawn pixel 2x + 1.
int logical_pixel(const FrameBuffer& buffer, int x, int y) {
    // Four pixels share a byte, the leftmost in the top bits: x = 5 reads byte 1 of the row and
    // shifts by 6 - 2 * 1 = 4, which leaves bits 5-4.
    return (buffer.bytes[row_offset(y) + (x >> 2)] >> (6 - 2 * (x & 3))) & 3;
}

// Any non-zero value counts as lit, so a wrong colour passes unnoticed here; tests that care also
// check logical_pixel.
PixelSet lit_pixels(const FrameBuffer& buffer) {
    PixelSet lit;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (logical_pixel(buffer, x, y) != 0) {
                lit.insert({x, y});
            }
        }
    }
    return lit;
}

// Looks at the whole array, including the bytes that no pixel maps to, which lit_pixels never
// visits.
bool all_zero(const FrameBuffer& buffer) {
    return std::all_of(std::begin(buffer.bytes), std::end(buffer.bytes),
                       [](uint8_t b) { return b == 0; });
}

// The pixels of a segment on an unbounded plane, walked with plain coordinates: what the screen
// should show of it, once cut to the visible area.
PixelSet plane_segment(int x1, int y1, int x2, int y2) {
    // With the ends ordered, x never decreases from the first to the second, and the slope's
    // direction is left to `rising` alone.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    const bool rising = y2 < y1;
    PixelSet set;
    // Gentle slope: one pixel per column. For (0,0)-(5,2), e starts at 2 * 2 - 5 = -1 and then
    // runs 3, -3, 1, -5, so y steps on entering columns 2 and 4. y must move before e is updated,
    // as both lines test the same old e.
    if (dx > dy) {
        int e = 2 * dy - dx;
        int x = x1, y = y1;
        set.insert({x, y});
        for (int i = 0; i < dx; ++i) {
            y += e > 0 ? (rising ? -1 : 1) : 0;
            e += e > 0 ? 2 * dy - 2 * dx : 2 * dy;
            set.insert({++x, y});
        }
        return set;
    }
    // Steep slope, walked downwards from the upper end, one pixel per row. A tie (e == 0) does not
    // step x, so starting from the other end could pick different pixels. Equal dx and dy also
    // come here: e stays at dx and x steps every time. A single point has dy = 0 and keeps just
    // its first pixel.
    int e = 2 * dx - dy;
    int x = rising ? x2 : x1, y = rising ? y2 : y1;
    set.insert({x, y});
    for (int i = 0; i < dy; ++i) {
        x += e > 0 ? (rising ? -1 : 1) : 0;
        e += e > 0 ? 2 * dx - 2 * dy : 2 * dx;
        set.insert({x, ++y});
    }
    return set;
}

PixelSet visible(const PixelSet& pixels) {
    PixelSet inside;
    for (const Pixel& p : pixels) {
        if (p.first >= 0 && p.first < 320 && p.second >= 0 && p.second < 200) {
            inside.insert(p);
        }
    }
    return inside;
}

struct SegmentCase {
    int x1, y1, x2, y2;
    PixelSet pixels;
};

// The expected sets are literal, so they check draw_segment without relying on plane_segment.
const std::vector<SegmentCase> SEGMENT_CASES = {
    {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {0, 2, 5, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
    // Steep and rising: traced from the top end; from the bottom it would give (0, 2).
    {0, 4, 1, 0, {{1, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
    // The same traced leftwards across a byte boundary.
    {3, 4, 4, 0, {{4, 0}, {4, 1}, {4, 2}, {3, 3}, {3, 4}}},
    {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
    {2, 2, 2, 2, {{2, 2}}},
    {6, 7, 1, 7, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}},
    {9, 3, 9, 6, {{9, 3}, {9, 4}, {9, 5}, {9, 6}}},
    {319, 199, 316, 198, {{316, 198}, {317, 198}, {318, 199}, {319, 199}}},
};

} // namespace

TEST_F(EngineTest, SegmentSetsItsPixelsWhicheverEndComesFirstInBothModes) {
    for (bool colour : {true, false}) {
        for (const SegmentCase& c : SEGMENT_CASES) {
            for (bool reversed : {false, true}) {
                // Setting the mode again for every drawing is what blanks the screen; nothing else
                // in this loop clears the previous segment.
                colour ? colour_screen() : mono_screen();
                reversed ? draw_segment(c.x2, c.y2, c.x1, c.y1)
                         : draw_segment(c.x1, c.y1, c.x2, c.y2);
                SCOPED_TRACE(testing::Message()
                             << (colour ? "colour " : "mono ") << c.x1 << "," << c.y1 << " - "
                             << c.x2 << "," << c.y2 << (reversed ? " reversed" : ""));
                EXPECT_EQ(lit_pixels(screen), c.pixels);
                for (const Pixel& p : c.pixels) {
                    EXPECT_EQ(logical_pixel(screen, p.first, p.second), colour ? 3 : 2);
                }
            }
        }
    }
}

// Random segments across the screen check the travelling mask and bank stepping against the
// address formula: max(dx, dy) + 1 pixels, the same set in either order, gone after a second XOR.
TEST_F(EngineTest, RandomSegmentsMatchThePlaneWalkAndUndoThemselvesByXor) {
    // The fixed seed repeats the same sequence on each run, and the trace below names the end
    // points of a failing segment.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> any_x(0, 319), any_y(0, 199);
    for (bool colour : {true, false}) {
        colour ? colour_screen() : mono_screen();
        for (int i = 0; i < 150; ++i) {
            const int x1 = any_x(random), y1 = any_y(random), x2 = any_x(random),
                      y2 = any_y(random);
            SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
            // The second drawing should already have blanked the screen; clearing here keeps a
            // failed undo from spoiling the iterations after it.
            std::memset(screen.bytes, 0, sizeof screen.bytes);
            raster.xor_mode = 1;
            draw_segment(x1, y1, x2, y2);
            const PixelSet lit = lit_pixels(screen);
            // A pixel visited twice would cancel itself under XOR, so the count catches repeated
            // steps as well as missing ones.
            EXPECT_EQ(lit.size(),
                      static_cast<size_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
            EXPECT_EQ(lit, plane_segment(x1, y1, x2, y2));
            for (const Pixel& p : lit) {
                ASSERT_EQ(logical_pixel(screen, p.first, p.second), colour ? 3 : 2);
            }
            // Drawn from the other end, so the screen only returns to zero if both orders touch
            // exactly the same pixels.
            draw_segment(x2, y2, x1, y1);
            EXPECT_TRUE(all_zero(screen));
        }
    }
}

TEST_F(EngineTest, VerticalSegmentStepsBetweenTheBanks) {
    colour_screen();
    draw_segment(1, 1, 1, 4);
    // Rows 1 to 4 alternate between the banks: odd rows start at 8192, even ones at 0, with 80
    // bytes per row pair. Pixel x = 1 is bits 5-4 of its byte, hence 0x30. Zeroing each byte once
    // checked lets the final all_zero prove that nothing else was written.
    for (int offset : {8192, 80, 8272, 160}) {
        EXPECT_EQ(screen.bytes[offset], 0x30) << offset;
        screen.bytes[offset] = 0;
    }
    EXPECT_TRUE(all_zero(screen));
}

TEST_F(EngineTest, FourPixelRunFillsAByteInColourAndAlternatePixelsInMono) {
    colour_screen();
    draw_segment(0, 0, 3, 0);
    EXPECT_EQ(screen.bytes[0], 0xFF);
    mono_screen();
    draw_segment(3, 0, 0, 0);
    EXPECT_EQ(screen.bytes[0], 0xAA);
    EXPECT_EQ(screen.bytes[1], 0);
}

TEST_F(EngineTest, XorModeFlipsPixelsAndOrModeOnlySetsThem) {
    colour_screen();
    screen.bytes[0] = 0x40; // pixel (0, 0) has colour 1
    draw_segment(0, 0, 1, 0);
    // Colours 1 and 0 are binary 01 and 00; OR with 11 makes both 11, giving 1111 0000. This needs
    // xor_mode to be 0 on entry.
    EXPECT_EQ(screen.bytes[0], 0xF0);
    screen.bytes[0] = 0x40;
    raster.xor_mode = 1;
    draw_segment(0, 0, 1, 0);
    EXPECT_EQ(screen.bytes[0], 0xB0); // colour 1 becomes 2, colour 0 becomes 3
}

TEST_F(EngineTest, RectangleCornersCancelUnderXorAndStayLitUnderOr) {
    colour_screen();
    const PixelSet corners = {{10, 10}, {20, 10}, {20, 15}, {10, 15}};
    raster.xor_mode = 1;
    draw_rectangle(10, 10, 20, 15);
    const PixelSet xored = lit_pixels(screen);
    for (const Pixel& p : corners) {
        // Each corner belongs to two sides and is drawn twice, so the second XOR puts it out.
        EXPECT_EQ(xored.count(p), 0u);
    }
    EXPECT_EQ(xored.size(), 2u * 9 + 2u * 4); // the sides without their corners

    std::memset(screen.bytes, 0, sizeof screen.bytes);
    raster.xor_mode = 0;
    draw_rectangle(10, 10, 20, 15);
    const PixelSet ored = lit_pixels(screen);
    for (const Pixel& p : corners) {
        EXPECT_EQ(ored.count(p), 1u);
    }
    EXPECT_EQ(ored.size(), xored.size() + 4);
}

TEST_F(EngineTest, OpenBoxLeavesTheTopSideOpen) {
    colour_screen();
    draw_open_box(10, 0, 20, 5);
    // The two bottom corners are inserted twice and merge in the set, leaving 6 + 6 + 9 = 21
    // pixels.
    PixelSet expected;
    for (int y = 0; y <= 5; ++y) {
        expected.insert({10, y});
        expected.insert({20, y});
    }
    for (int x = 10; x <= 20; ++x) {
        expected.insert({x, 5});
    }
    EXPECT_EQ(lit_pixels(screen), expected);
}

TEST_F(EngineTest, CursorIsANinePixelArrowThatASecondDrawingErases) {
    colour_screen();
    // With xor_mode at 0, the erasing second drawing shows that the cursor flips pixels whatever
    // the mode, and the check below that it leaves the mode as it was.
    raster.xor_mode = 0;
    draw_cursor(50, 60);
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{50, 60},
                                            {51, 59},
                                            {52, 58},
                                            {53, 57},
                                            {54, 56},
                                            {51, 60},
                                            {52, 60},
                                            {50, 59},
                                            {50, 58}}));
    EXPECT_EQ(raster.xor_mode, 0);
    draw_cursor(50, 60);
    EXPECT_TRUE(all_zero(screen));

    // Over a drawn line the arrow flips the pixels it shares with it, and puts them back.
    draw_segment(40, 60, 60, 60);
    const FrameBuffer before = screen;
    draw_cursor(50, 60);
    EXPECT_EQ(logical_pixel(screen, 50, 60), 0);
    draw_cursor(50, 60);
    EXPECT_EQ(std::memcmp(screen.bytes, before.bytes, FRAME_BUFFER_SIZE), 0);
}

TEST_F(EngineTest, CursorNearTheTopIsDrawnWithItsTipAtRowFour) {
    colour_screen();
    draw_cursor(30, 4);
    const FrameBuffer at_four = screen;
    std::memset(screen.bytes, 0, sizeof screen.bytes);
    // The arrow reaches four rows above its tip, so row 4 is the highest tip that fits; smaller
    // rows must give the identical picture. The second drawing in each pass erases the arrow,
    // which the next comparison relies on.
    for (int y : {0, 2, 3}) {
        draw_cursor(30, y);
        EXPECT_EQ(std::memcmp(screen.bytes, at_four.bytes, FRAME_BUFFER_SIZE), 0) << y;
        draw_cursor(30, y);
    }
}

TEST_F(EngineTest, XorScreenPixelIgnoresTheDrawTargetAndXorMode) {
    colour_screen();
    // An ordinary drawing call would now go to the offscreen buffer, so a pixel appearing on the
    // screen proves that the target is ignored.
    raster.draw_target = &offscreen_buffer;
    raster.xor_mode = 0;
    xor_screen_pixel(5, 3);
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{5, 3}}));
    xor_screen_pixel(5, 3);
    EXPECT_TRUE(all_zero(screen));
    EXPECT_TRUE(all_zero(offscreen_buffer));
}

TEST_F(EngineTest, SaveDrawRestoreGivesBackTheScreenWithItsText) {
    colour_screen();
    bios_set_cursor(0, 0);
    for (const char* p = "  Gen  Frme"; *p; ++p) {
        bios_teletype(static_cast<uint8_t>(*p));
    }
    draw_segment(0, 100, 319, 150);
    const FrameBuffer before = screen;
    // The retrace count is compared as a difference, because earlier calls may already have
    // advanced it.
    const int waits = headless_retrace_waits();

    save_screen();
    // Damages both the line drawing and the text in row 0, so the restore has to bring back each
    // of them.
    draw_rectangle(20, 20, 200, 120);
    set_text_cursor(0, 0);
    clear_to_line_end();
    restore_screen();

    EXPECT_EQ(std::memcmp(screen.bytes, before.bytes, FRAME_BUFFER_SIZE), 0);
    EXPECT_EQ(headless_retrace_waits(), waits + 2);
}

TEST_F(EngineTest, DrawingFollowsTheTargetAndCopyToScreenShowsIt) {
    colour_screen();
    // A non-zero pattern makes any stray clear or drawing on the screen visible while the target
    // is elsewhere.
    for (int i = 0; i < FRAME_BUFFER_SIZE; ++i) {
        screen.bytes[i] = 0x55;
    }
    raster.draw_target = &offscreen_buffer;
    clear_draw_target();
    EXPECT_TRUE(all_zero(offscreen_buffer));
    EXPECT_EQ(screen.bytes[FRAME_BUFFER_SIZE - 1], 0x55);

    draw_segment(0, 0, 319, 199);
    draw_cursor(100, 100);
    // Stepping by 97 also reaches bytes outside the pixel rows, such as 97 * 83 = 8051, so the
    // comparison after the copy covers more than the visible picture.
    for (int i = 0; i < FRAME_BUFFER_SIZE; i += 97) {
        offscreen_buffer.bytes[i] |= static_cast<uint8_t>(i);
    }
    const PixelSet drawn = lit_pixels(offscreen_buffer);
    // The segment starts at (0, 0), which is in byte 0, so this byte would have changed if drawing
    // had gone to the screen.
    EXPECT_EQ(screen.bytes[0], 0x55);
    copy_to_screen();
    EXPECT_EQ(std::memcmp(screen.bytes, offscreen_buffer.bytes, FRAME_BUFFER_SIZE), 0);
    EXPECT_EQ(lit_pixels(screen), drawn);
}

// A buffer with guard bytes on both sides, to see that no write leaves it.
struct GuardedBuffer {
    // Member order matters: a write just below or above the buffer lands in a guard.
    uint8_t before[256];
    FrameBuffer buffer;
    uint8_t after[256];
};

TEST_F(EngineTest, SegmentsPartlyOffScreenDrawOnlyTheirVisiblePixels) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // The segment from -30000 to 30000 has dx = 60000, too large for a signed 16-bit value. The
    // last one keeps x + y = -5 throughout and so passes the top left corner without touching the
    // screen.
    const Case cases[] = {
        {-50, -50, 400, 300},
        {400, 300, -50, -50},
        {-10, 5, 330, 5},
        {5, -10, 5, 250},
        {-100, 100, 100, -100},
        {330, -5, -8, 210},
        {-3, 199, 322, 197},
        {319, -1000, 0, 1000},
        {-20, 0, 20, 200},
        {300, 190, 340, 230},
        {-30000, 50, 30000, 60},
        // Entirely outside: beyond one edge, or passing a corner.
        {-5, -5, -1, 300},
        {320, 0, 400, 100},
        {-10, 5, 5, -10},
    };
    GuardedBuffer* guarded = new GuardedBuffer{};
    for (bool colour : {true, false}) {
        colour ? colour_screen() : mono_screen();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
            std::memset(guarded, 0, sizeof *guarded);
            raster.draw_target = &guarded->buffer;
            draw_segment(c.x1, c.y1, c.x2, c.y2);
            // The expected walk runs at full length and is cut afterwards, so clipping must keep
            // the steps of the whole segment; restarting the slope at the screen edge could shift
            // them.
            EXPECT_EQ(lit_pixels(guarded->buffer), visible(plane_segment(c.x1, c.y1, c.x2, c.y2)));
            for (int i = 0; i < 256; ++i) {
                ASSERT_EQ(guarded->before[i], 0);
                ASSERT_EQ(guarded->after[i], 0);
            }
            // Each bank holds 100 rows of 80 bytes, then 192 bytes without pixels. A pixel in row
            // 200 would land at 8000, inside the buffer and out of the guards' sight, so these
            // bytes are checked separately.
            for (int i = 8000; i < 8192; ++i) {
                ASSERT_EQ(guarded->buffer.bytes[i], 0);
                ASSERT_EQ(guarded->buffer.bytes[i + 8192], 0);
            }
        }
    }
    // The cursor pushed past the right edge keeps its visible part only.
    raster.draw_target = &guarded->buffer;
    std::memset(guarded, 0, sizeof *guarded);
    // The shaft continues to (320, 97) and (321, 96). Unclipped, x = 320 would be byte 80 of its
    // row, which is the first byte of row 99, so it would show up at the left edge.
    draw_cursor(317, 100);
    EXPECT_EQ(
        lit_pixels(guarded->buffer),
        (PixelSet{{317, 100}, {318, 99}, {319, 98}, {318, 100}, {319, 100}, {317, 99}, {317, 98}}));
    delete guarded;
}

namespace {

// Fills the screen with 0xFF so that cleared areas show up.
void fill_screen() {
    std::memset(screen.bytes, 0xFF, sizeof screen.bytes);
}

// Whether every byte of text row `row`, columns [first, last), is `value` in the graphics mode
// whose text cells are `cell_bytes` wide.
bool cells_are(int row, int first, int last, int cell_bytes, uint8_t value) {
    // A text row is eight pixel rows: row 3 covers 24 to 31, and column 10 with two-byte cells
    // starts at byte 20.
    for (int line = 0; line < 8; ++line) {
        const int start = row_offset(row * 8 + line);
        for (int i = first * cell_bytes; i < last * cell_bytes; ++i) {
            if (screen.bytes[start + i] != value) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST_F(EngineTest, ClearToLineEndBlanksFromTheCursorAndLeavesItInPlace) {
    struct Case {
        uint8_t display_mode;
        int video_mode;
        int columns;
        int cell_bytes;
    };
    // Both layouts fill the 80 bytes of a row: 40 cells of 2 bytes or 80 of 1. The two mode values
    // are set separately below, so each case has to pair them.
    for (const Case& c : {Case{DISPLAY_COLOUR, VIDEO_MODE_COLOUR, 40, 2},
                          Case{DISPLAY_MONO, VIDEO_MODE_MONO, 80, 1}}) {
        set_video_mode(c.video_mode);
        display.display_mode = c.display_mode;
        fill_screen();
        set_text_cursor(3, 10);
        clear_to_line_end();
        EXPECT_TRUE(cells_are(3, 10, c.columns, c.cell_bytes, 0)) << c.columns;
        // The cells left of the cursor and the rows above and below must keep their 0xFF.
        EXPECT_TRUE(cells_are(3, 0, 10, c.cell_bytes, 0xFF));
        EXPECT_TRUE(cells_are(2, 0, c.columns, c.cell_bytes, 0xFF));
        EXPECT_TRUE(cells_are(4, 0, c.columns, c.cell_bytes, 0xFF));
        EXPECT_EQ(video.text_row, 3);
        EXPECT_EQ(video.text_column, 10);
    }
}

TEST_F(EngineTest, ClearScreenBlanksEveryTextRowInBothModes) {
    for (auto [display_mode, video_mode] :
         {std::pair{DISPLAY_COLOUR, VIDEO_MODE_COLOUR}, std::pair{DISPLAY_MONO, VIDEO_MODE_MONO}}) {
        set_video_mode(video_mode);
        display.display_mode = display_mode;
        fill_screen();
        clear_screen();
        for (int y = 0; y < 200; ++y) {
            for (int i = 0; i < 80; ++i) {
                ASSERT_EQ(screen.bytes[row_offset(y) + i], 0) << y << " " << i;
            }
        }
    }
}

TEST_F(EngineTest, ClearSwatchBandBlanksPixelRowsEightToThirtyNine) {
    fill_screen();
    clear_swatch_band();
    for (int y = 0; y < 200; ++y) {
        // These 32 pixel rows are text rows 1 to 4; the rows on either side show that the band
        // stops exactly at its limits.
        const uint8_t expected = y >= 8 && y <= 39 ? 0 : 0xFF;
        for (int i = 0; i < 80; ++i) {
            ASSERT_EQ(screen.bytes[row_offset(y) + i], expected) << y;
        }
    }
}

// Short segments (the lengths of a drawing's strokes) in every direction, up to a little beyond
// 128 steps, where the walk changes its method: the same pixels as the plane walk.
TEST_F(EngineTest, ShortRandomSegmentsMatchThePlaneWalkInBothModes) {
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> any_x(0, 319), any_y(0, 199), offset(-140, 140);
    for (bool colour : {true, false}) {
        colour ? colour_screen() : mono_screen();
        for (int i = 0; i < 300; ++i) {
            const int x1 = any_x(random), y1 = any_y(random);
            // Offsets reach 140, so some segments pass 128 steps in x. Halving the y offset keeps
            // dy at 70 or less, so those long ones are always gentle slopes. Clamping keeps both
            // ends on the screen, where plane_segment needs no cutting.
            const int x2 = std::clamp(x1 + offset(random), 0, 319);
            const int y2 = std::clamp(y1 + offset(random) / 2, 0, 199);
            SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
            // Needed in each pass: no second drawing undoes the segment here, and old pixels would
            // be flipped or kept by the next one.
            std::memset(screen.bytes, 0, sizeof screen.bytes);
            raster.xor_mode = i & 1; // OR and XOR alike
            draw_segment(x1, y1, x2, y2);
            ASSERT_EQ(lit_pixels(screen), plane_segment(x1, y1, x2, y2));
        }
    }
}

// Over a picture of random bytes, every byte a segment does not light keeps its value, including
// the bytes between the banks, and every lit pixel is combined once: after each segment the screen
// equals the picture with the plane walk's pixels of every segment so far ORed or XORed in one by
// one. The segments cover points and
// neighbours, short strokes, long chords, and flat lines whose rows hold up to a whole row of
// pixels, in both modes and under both rules, with some reaching past the edges.
TEST_F(EngineTest, SegmentsOverAPictureChangeOnlyTheirPixelsByteForByte) {
    struct Shape {
        int reach_x, reach_y; // the largest distance between the end points along each axis
    };
    const Shape shapes[] = {{1, 1}, {12, 12}, {319, 199}, {319, 3}, {60, 2}, {3, 60}};
    std::mt19937 random(4321);
    std::uniform_int_distribution<int> any_byte(0, 255), any_x(-4, 323), any_y(-4, 203);
    for (bool colour : {true, false}) {
        for (bool exclusive : {false, true}) {
            colour ? colour_screen() : mono_screen();
            raster.xor_mode = exclusive ? 1 : 0;
            const uint8_t left = raster.pixel_mask;
            for (uint8_t& byte : screen.bytes)
                byte = static_cast<uint8_t>(any_byte(random));
            FrameBuffer expected = screen;
            for (const Shape& shape : shapes) {
                std::uniform_int_distribution<int> along_x(-shape.reach_x, shape.reach_x),
                    along_y(-shape.reach_y, shape.reach_y);
                for (int i = 0; i < 200; ++i) {
                    const int x1 = any_x(random), y1 = any_y(random);
                    const int x2 = x1 + along_x(random), y2 = y1 + along_y(random);
                    SCOPED_TRACE(testing::Message()
                                 << (colour ? "colour " : "mono ") << (exclusive ? "xor " : "or ")
                                 << x1 << "," << y1 << " - " << x2 << "," << y2);
                    for (const Pixel& p : visible(plane_segment(x1, y1, x2, y2))) {
                        uint8_t& byte = expected.bytes[row_offset(p.second) + (p.first >> 2)];
                        const auto mask = static_cast<uint8_t>(left >> (2 * (p.first & 3)));
                        byte = exclusive ? byte ^ mask : byte | mask;
                    }
                    draw_segment(x1, y1, x2, y2);
                    ASSERT_EQ(std::memcmp(screen.bytes, expected.bytes, FRAME_BUFFER_SIZE), 0);
                }
            }
        }
    }
}

// Segments drawn as one batch, in the raster's order, give the bytes that drawing them one by one
// in their own order gives, over a picture of random bytes: under both rules, with the display
// modes' pixel masks, a clean mask of the right pixel alone and one whose pixels overlap in a
// byte. The shapes reach every batched kind and its edges (flat runs up to 29 pixels on up to 8
// rows, steep ones up to 16 pixels, points, 45 degrees), a little beyond them, the screen's edges
// and far off it; a batch of one kind beyond the batch's room draws in two goes.
TEST_F(EngineTest, ABatchOfSegmentsGivesTheBytesOfDrawingThemOneByOne) {
    struct Ends {
        int x1, y1, x2, y2;
    };
    struct Shape {
        int reach_x, reach_y; // the largest distance between the end points along each axis
        int x_from, x_to, y_from, y_to; // where the first end lies
        int count;
    };
    const Shape shapes[] = {
        {0, 0, 0, 319, 0, 199, 700},           // points, more than a kind holds
        {1, 1, 0, 319, 0, 199, 200},           // neighbours
        {29, 8, 0, 319, 0, 199, 400},          // flat and steep kinds and just beyond them
        {16, 17, 0, 319, 0, 199, 400},         // steep kinds and just beyond them
        {12, 12, -14, 333, -14, 213, 300},     // across the edges
        {319, 199, -400, 700, -300, 500, 100}, // long, many far off the screen
    };
    struct Mask {
        uint8_t left, right;
    };
    const Mask masks[] = {{0xC0, 0x03}, {0x80, 0x02}, {0x40, 0x01}, {0xF0, 0x0F}};
    std::mt19937 random(8086);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::vector<Ends> segments;
    for (const Shape& shape : shapes) {
        std::uniform_int_distribution<int> along_x(-shape.reach_x, shape.reach_x),
            along_y(-shape.reach_y, shape.reach_y), at_x(shape.x_from, shape.x_to),
            at_y(shape.y_from, shape.y_to);
        for (int i = 0; i < shape.count; ++i) {
            const int x1 = at_x(random), y1 = at_y(random);
            segments.push_back({x1, y1, x1 + along_x(random), y1 + along_y(random)});
        }
    }
    std::shuffle(segments.begin(), segments.end(), random);
    for (const Mask& mask : masks) {
        for (bool exclusive : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "mask " << int{mask.left} << (exclusive ? " xor" : " or"));
            raster.pixel_mask = mask.left;
            raster.right_pixel_mask = mask.right;
            raster.xor_mode = exclusive ? 1 : 0;
            for (uint8_t& byte : screen.bytes)
                byte = static_cast<uint8_t>(any_byte(random));
            std::memcpy(offscreen_buffer.bytes, screen.bytes, FRAME_BUFFER_SIZE);
            raster.draw_target = &offscreen_buffer;
            for (const Ends& s : segments)
                draw_segment(s.x1, s.y1, s.x2, s.y2);
            // Every segment through the batch, then the records as the document's drawing gives
            // them, which may draw finely drawn runs one by one: each time the same bytes.
            const FrameBuffer before = screen;
            raster.draw_target = &screen;
            for (const Ends& s : segments)
                draw_batched_segment(s.x1, s.y1, s.x2, s.y2);
            draw_segment_batch();
            ASSERT_EQ(std::memcmp(screen.bytes, offscreen_buffer.bytes, FRAME_BUFFER_SIZE), 0);
            screen = before;
            draw_segments(segments.data(), static_cast<int>(segments.size()));
            ASSERT_EQ(std::memcmp(screen.bytes, offscreen_buffer.bytes, FRAME_BUFFER_SIZE), 0);
        }
    }
}
