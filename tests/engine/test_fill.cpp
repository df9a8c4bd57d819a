// The seed fill on whole frame buffers, checked byte by byte and against a plain pixel-by-pixel
// fill.
#include <cstring>
#include <random>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "tests/engine/engine_fixture.h"

namespace {

class FillTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        set_video_mode(VIDEO_MODE_COLOUR);
        display.display_mode = DISPLAY_COLOUR;
        raster.pixel_mask = 0xC0;
        raster.right_pixel_mask = 0x03;
    }

    static int pixel(int x, int y) {
        return (screen.bytes[row_offset(y) + (x >> 2)] >> (6 - 2 * (x & 3))) & 3;
    }
    static void set_pixel(FrameBuffer& buffer, int x, int y, int colour) {
        uint8_t& b = buffer.bytes[row_offset(y) + (x >> 2)];
        const int shift = 6 - 2 * (x & 3);
        b = static_cast<uint8_t>((b & ~(3 << shift)) | colour << shift);
    }
    static uint8_t byte_at(int x, int y) { return screen.bytes[row_offset(y) + (x >> 2)]; }

    // The fill done the plain way: every pixel visited on its own, the area's edges as boundaries.
    static FrameBuffer reference_fill(FrameBuffer buffer, int x, int y, int colour) {
        auto value = [&](int px, int py) {
            return (buffer.bytes[row_offset(py) + (px >> 2)] >> (6 - 2 * (px & 3))) & 3;
        };
        auto free = [&](int px, int py) {
            return px >= 0 && px < 320 && py >= 0 && py < 200 && (value(px, py) & colour) == 0;
        };
        std::vector<std::pair<int, int>> todo;
        if (free(x, y)) todo.push_back({x, y});
        while (!todo.empty()) {
            auto [px, py] = todo.back();
            todo.pop_back();
            if (!free(px, py)) continue;
            set_pixel(buffer, px, py, value(px, py) | colour);
            todo.push_back({px + 1, py});
            todo.push_back({px - 1, py});
            todo.push_back({px, py + 1});
            todo.push_back({px, py - 1});
        }
        return buffer;
    }

    static bool same_screen(const FrameBuffer& want) {
        return std::memcmp(screen.bytes, want.bytes, FRAME_BUFFER_SIZE) == 0;
    }
};

TEST_F(FillTest, InsideOfARectangleTakesTheColourAndTheOutlineStays) {
    draw_rectangle(10, 10, 30, 20);
    set_fill_colour(2);
    flood_fill(15, 15);
    for (int y = 9; y <= 21; ++y) {
        for (int x = 9; x <= 31; ++x) {
            const bool outline = ((x == 10 || x == 30) && y >= 10 && y <= 20) ||
                                 ((y == 10 || y == 20) && x >= 10 && x <= 30);
            const bool inside = x > 10 && x < 30 && y > 10 && y < 20;
            EXPECT_EQ(pixel(x, y), outline ? 3 : inside ? 2 : 0) << x << "," << y;
        }
    }
    // Bytes of row 12: x 8..11 holds 0, 0, the outline and the fill; x 12..15 is filled whole.
    EXPECT_EQ(byte_at(8, 12), 0x0E);
    EXPECT_EQ(byte_at(12, 12), 0xAA);
    EXPECT_EQ(byte_at(28, 12), 0xAC); // 28, 29 filled, 30 the outline, 31 outside
}

TEST_F(FillTest, AnEmptyByteBecomesThePatternOfTheColour) {
    const int patterns[] = {0, 0x55, 0xAA, 0xFF};
    for (int colour = 1; colour <= 3; ++colour) {
        SetUp();
        draw_rectangle(3, 3, 12, 8);
        set_fill_colour(colour);
        EXPECT_EQ(fill.fill_pattern, patterns[colour]);
        EXPECT_EQ(fill.fill_mask, colour << 6);
        flood_fill(5, 5);
        EXPECT_EQ(byte_at(4, 5), patterns[colour]);
        EXPECT_EQ(byte_at(8, 6), patterns[colour]);
    }
}

TEST_F(FillTest, ColourOneFillsOverColourTwoAndStopsAtColourOne) {
    // A row 0..9 of y 5 closed by colour 3 at x 0 and x 9: colour 2 at x 3, colour 1 at x 6.
    for (int x = 0; x < 10; ++x)
        set_pixel(screen, x, 4, 3), set_pixel(screen, x, 6, 3);
    set_pixel(screen, 0, 5, 3);
    set_pixel(screen, 9, 5, 3);
    set_pixel(screen, 3, 5, 2);
    set_pixel(screen, 6, 5, 1);
    set_fill_colour(1);
    flood_fill(1, 5);
    const int want[] = {3, 1, 1, 3, 1, 1, 1, 0, 0, 3};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(pixel(x, 5), want[x]) << x;
}

TEST_F(FillTest, BothArmsOfAUShapeOpenDownwardsAreFilled) {
    // The outline of an upside-down U: the arms hang from the top bar, the bottom is closed
    // below them, and the seed lies at the bottom of the right arm.
    draw_rectangle(20, 20, 60, 60);
    draw_rectangle(30, 30, 50, 70); // the middle block reaches down into the bottom side
    set_fill_colour(3);
    flood_fill(55, 58);
    EXPECT_EQ(pixel(25, 58), 3); // left arm
    EXPECT_EQ(pixel(40, 25), 3); // the bar
    EXPECT_EQ(pixel(55, 58), 3);
    EXPECT_EQ(pixel(40, 50), 0); // inside the block
    EXPECT_EQ(pixel(70, 70), 0); // outside
    FrameBuffer twice = screen;
    flood_fill(25, 58);
    EXPECT_TRUE(same_screen(twice));
}

TEST_F(FillTest, ASeedOnABoundaryChangesNothing) {
    draw_rectangle(10, 10, 30, 20);
    set_pixel(screen, 15, 15, 1);
    const FrameBuffer before = screen;
    const int seeds[][3] = {{10, 15, 2}, {20, 10, 1}, {15, 15, 1}, {15, 15, 3}};
    for (const auto& s : seeds) {
        set_fill_colour(s[2]);
        flood_fill(s[0], s[1]);
        EXPECT_TRUE(same_screen(before)) << s[0] << "," << s[1] << " colour " << s[2];
    }
}

TEST_F(FillTest, AnOpenAreaStopsAtTheEdgesOfTheScreen) {
    set_fill_colour(3);
    flood_fill(100, 100);
    for (int i = 0; i < FRAME_BUFFER_SIZE; ++i) {
        const bool shown = (i % 8192) < 8000;
        ASSERT_EQ(screen.bytes[i], shown ? 0xFF : 0) << i;
    }
}

TEST_F(FillTest, EveryFillEndsWhateverTheColourAndWhereverTheSeed) {
    draw_rectangle(10, 10, 30, 20);
    const FrameBuffer before = screen;
    // Colours without their low bits fill nothing; seeds off the area fill nothing.
    for (int colour : {0, 4, 8, 252}) {
        set_fill_colour(colour);
        flood_fill(15, 15);
        EXPECT_TRUE(same_screen(before)) << colour;
    }
    set_fill_colour(2);
    for (auto [x, y] : {std::pair{-1, 15}, {320, 15}, {15, -1}, {15, 200}, {32767, 255}}) {
        flood_fill(x, y);
        EXPECT_TRUE(same_screen(before)) << x << "," << y;
    }
    // A colour above 3 fills with its low two bits only.
    set_fill_colour(5);
    EXPECT_EQ(fill.fill_pattern, 0x55);
    flood_fill(15, 15);
    EXPECT_EQ(byte_at(12, 12), 0x55);
    EXPECT_EQ(pixel(31, 12), 0);
}

TEST_F(FillTest, FillSeedUsesColourTwoInMonochrome) {
    set_video_mode(VIDEO_MODE_MONO);
    display.display_mode = DISPLAY_MONO;
    raster.pixel_mask = 0x80;
    raster.right_pixel_mask = 0x02;
    draw_rectangle(10, 10, 30, 20); // lights the left physical pixel of each pair
    fill_seed(15, 15, 1);
    EXPECT_EQ(fill.fill_colour, 2);
    EXPECT_EQ(byte_at(12, 12), 0xAA);
    EXPECT_EQ(byte_at(8, 12), 0x0A); // the outline at 10, the fill at 11
    EXPECT_EQ(pixel(9, 12), 0);
    // A seed stored with colour 0 does not exist, in monochrome too.
    draw_rectangle(40, 10, 60, 20);
    const FrameBuffer outlined = screen;
    fill_seed(50, 15, 0);
    EXPECT_TRUE(same_screen(outlined));
    // In colour mode the seed's own colour fills.
    SetUp();
    draw_rectangle(10, 10, 30, 20);
    fill_seed(15, 15, 1);
    EXPECT_EQ(byte_at(12, 12), 0x55);
}

TEST_F(FillTest, FillsTheSameAsAPlainPixelFillOnRandomPictures) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> coord_x(-20, 340), coord_y(-20, 220), px(0, 319), py(0, 199),
        colours(0, 3);
    for (int picture = 0; picture < 40; ++picture) {
        SetUp();
        const int segments = 5 + picture * 3;
        for (int i = 0; i < segments; ++i)
            draw_segment(coord_x(random), coord_y(random), coord_x(random), coord_y(random));
        // Stray pixels of every colour in the picture.
        for (int i = 0; i < 200; ++i)
            set_pixel(screen, px(random), py(random), colours(random));
        for (int colour = 1; colour <= 3; ++colour) {
            const int x = px(random), y = py(random);
            const FrameBuffer want = reference_fill(screen, x, y, colour);
            set_fill_colour(colour);
            flood_fill(x, y);
            ASSERT_TRUE(same_screen(want))
                << "picture " << picture << " colour " << colour << " seed " << x << "," << y;
        }
    }
}

TEST_F(FillTest, ACombOfNarrowStretchesIsFilledToTheEnd) {
    // Teeth of 1 to 3 free pixels between single boundary columns, joined only along row 0.
    for (int x = 0, width = 1; x < 320; x += width + 1, width = width % 3 + 1)
        for (int y = 1; y < 200; ++y)
            if (x + width < 320) set_pixel(screen, x + width, y, 3);
    const FrameBuffer want = reference_fill(screen, 319, 199, 2);
    set_fill_colour(2);
    flood_fill(319, 199);
    EXPECT_TRUE(same_screen(want));
}

TEST_F(FillTest, WindingCorridorsOfEveryWidthFillLikeThePlainFill) {
    // Walls joined to the top and the bottom in turn leave one corridor winding over the screen,
    // 1 to 9 pixels wide, so that it starts at every place within a byte and reaches the right
    // edge. Stray pixels of colours 1 and 2 in it, and notches in the walls, stop a fill of one
    // colour and not of another, and end a stretch that runs on unchanged for many rows.
    std::mt19937 random(27);
    std::uniform_int_distribution<int> py(0, 199), colours(1, 2);
    int x = 0, width = 1;
    for (bool from_top = true; x + width < 320; from_top = !from_top) {
        for (int y = from_top ? 0 : 1; y < (from_top ? 199 : 200); ++y)
            set_pixel(screen, x + width, y, 3);
        set_pixel(screen, x + width, py(random), 0);
        for (int i = 0; i < 2; ++i)
            set_pixel(screen, x + (static_cast<int>(random()) % width), py(random),
                      colours(random));
        x += width + 1;
        width = width % 9 + 1;
    }
    const FrameBuffer picture = screen;
    for (int colour = 1; colour <= 3; ++colour) {
        for (const auto& [sx, sy] : {std::pair{0, 199}, std::pair{319, 0}, std::pair{160, 100}}) {
            screen = picture;
            const FrameBuffer want = reference_fill(screen, sx, sy, colour);
            set_fill_colour(colour);
            flood_fill(sx, sy);
            ASSERT_TRUE(same_screen(want)) << "colour " << colour << " seed " << sx << "," << sy;
        }
    }
}

} // namespace

TEST_F(FillTest, TheStackGrowsForAsManyStretchesAsArePending) {
    // Free even rows between odd rows of single free pixels: every full row finds the 160 pixels
    // of the rows next to it, and most of them wait on the stack until the fill comes back.
    for (int y = 1; y < 200; y += 2)
        for (int x = 1; x < 320; x += 2)
            set_pixel(screen, x, y, 3);
    const FrameBuffer want = reference_fill(screen, 0, 0, 1);
    set_fill_colour(1);
    flood_fill(0, 0);
    EXPECT_TRUE(same_screen(want));
    EXPECT_EQ(byte_at(0, 198), 0x55);
    EXPECT_EQ(byte_at(316, 199), 0x77); // free pixels filled, boundaries of colour 3
}
