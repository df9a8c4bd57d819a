#include "engine/pictures/screen_image.h"

#include <cstring>

#include "tests/engine/engine_fixture.h"

namespace {

class ScreenImageTest : public EngineTest {
  protected:
    FrameBuffer memory{};
    ScreenImage image{};

    uint32_t at(int x, int y) const { return screen_image_pixel(image, x, y); }
};

struct PaletteCase {
    uint8_t colour_register;
    uint32_t colours[4];
};

TEST_F(ScreenImageTest, ColourModeAppliesBackgroundPaletteAndIntensity) {
    const PaletteCase cases[] = {
        {0x20, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}}, // palette 1, the start-up value
        {0x00, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}}, // palette 0: brown, not dark yellow
        {0x10, {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}}, // palette 0 intensified
        {0x31, {0x0000AA, 0x55FFFF, 0xFF55FF, 0xFFFFFF}}, // blue background, palette 1 bright
        {0x2E, {0xFFFF55, 0x00AAAA, 0xAA00AA, 0xAAAAAA}}, // background from all four bits
        {0x0F, {0xFFFFFF, 0x00AA00, 0xAA0000, 0xAA5500}}, // the c key: white background
        {0x3F, {0xFFFFFF, 0x55FFFF, 0xFF55FF, 0xFFFFFF}}, // palette number 64, the last
        {0xFF, {0xFFFFFF, 0x55FFFF, 0xFF55FF, 0xFFFFFF}}, // a cancelled palette: bits 6-7 unused
    };
    // Row 0 starts with the four pixel values 0, 1, 2, 3, leftmost in the top bits.
    memory.bytes[0] = 0x1B;
    for (const PaletteCase& c : cases) {
        render_screen_image(memory, VIDEO_MODE_COLOUR, c.colour_register, image);
        for (int value = 0; value < 4; ++value) {
            SCOPED_TRACE(testing::Message()
                         << "register " << int{c.colour_register} << " value " << value);
            EXPECT_EQ(at(2 * value, 0), c.colours[value]);
            EXPECT_EQ(at(2 * value + 1, 0), c.colours[value]);
        }
    }
}

TEST_F(ScreenImageTest, ColourModeReadsTheInterleavedBanks) {
    // Pixel (5, 3): odd row 3 lives in the second bank, row pair 1, byte 1, bits 5-4.
    memory.bytes[8192 + 80 + 1] = 0x20; // value 2
    // Pixel (319, 198): even row 198, last byte of its row, lowest bits.
    memory.bytes[99 * 80 + 79] = 0x03;
    render_screen_image(memory, VIDEO_MODE_COLOUR, 0x20, image);
    EXPECT_EQ(at(10, 3), 0xAA00AAu);
    EXPECT_EQ(at(11, 3), 0xAA00AAu);
    EXPECT_EQ(at(9, 3), 0x000000u);
    EXPECT_EQ(at(12, 3), 0x000000u);
    EXPECT_EQ(at(10, 2), 0x000000u);
    EXPECT_EQ(at(638, 198), 0xAAAAAAu);
    EXPECT_EQ(at(639, 198), 0xAAAAAAu);
    EXPECT_EQ(at(639, 199), 0x000000u);
}

TEST_F(ScreenImageTest, MonoModeLightsPixelsInTheRegisterColour) {
    memory.bytes[8192 + 1] = 0x40; // pixel (9, 1)
    memory.bytes[0] = 0x80;        // pixel (0, 0)
    render_screen_image(memory, VIDEO_MODE_MONO, 0x0F, image);
    EXPECT_EQ(at(9, 1), 0xFFFFFFu);
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(at(8, 1), 0x000000u);
    EXPECT_EQ(at(10, 1), 0x000000u);
    EXPECT_EQ(at(1, 0), 0x000000u);
    render_screen_image(memory, VIDEO_MODE_MONO, 0x3E, image); // only bits 0-3 count
    EXPECT_EQ(at(9, 1), 0xFFFF55u);
    EXPECT_EQ(at(8, 1), 0x000000u);
}

TEST_F(ScreenImageTest, TextModeDrawsGlyphsWithAttributeColours) {
    // Cell at row 2, column 5: 'A', yellow on red with the blink bit set (shown steady, and it
    // does not brighten the background).
    int cell = 2 * 80 + 5;
    memory.bytes[2 * cell] = 'A';
    memory.bytes[2 * cell + 1] = 0xCE;
    // Its right neighbour: a blank in white on blue.
    memory.bytes[2 * cell + 2] = ' ';
    memory.bytes[2 * cell + 3] = 0x1F;
    render_screen_image(memory, VIDEO_MODE_TEXT, 0x20, image);

    const uint8_t* glyph = font_glyph('A');
    for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
            bool on = (glyph[gy] >> (7 - gx)) & 1;
            EXPECT_EQ(at(40 + gx, 16 + gy), on ? 0xFFFF55u : 0xAA0000u) << gx << "," << gy;
        }
    }
    const uint8_t* blank = font_glyph(' ');
    EXPECT_EQ(at(48, 16), (blank[0] & 0x80) ? 0xFFFFFFu : 0x0000AAu);
    EXPECT_EQ(at(39, 16), 0x000000u); // the cell before: character 0 on black
}

TEST_F(ScreenImageTest, CurrentScreenFollowsTheAdapterState) {
    std::memset(screen.bytes, 0xFF, sizeof screen.bytes);
    video.video_mode = VIDEO_MODE_COLOUR;
    video.colour_register = 0x00;
    render_current_screen(image);
    EXPECT_EQ(at(100, 100), 0xAA5500u);
    video.video_mode = 0; // a mode the adapter is never put in here: nothing is shown
    render_current_screen(image);
    EXPECT_EQ(at(100, 100), 0x000000u);
}

} // namespace
