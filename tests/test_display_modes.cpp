// The colour swatches, the palette, the colour register key and what a mode switch resets.
#include <cstring>
#include <string>

#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/ui/messages.h"
#include "hosts/headless/headless.h"
#include "tests/fixture.h"

namespace {

constexpr int ENTER = 13;

uint8_t byte_at(const FrameBuffer& buffer, int x, int y) {
    return buffer.bytes[row_offset(y) + (x >> 2)];
}

class DisplayModesTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
    }
    static void press_key(int c) {
        headless_key(c);
        main_loop_pass();
    }
    // Runs the palette command while the script types `keys` once the entry is running.
    static void palette_typed(const char* keys) {
        const std::string typed = keys;
        headless_after(30, [typed] { headless_keys(typed.c_str()); });
        choose_palette();
    }
};

} // namespace

TEST_F(DisplayModesTest, SwatchesAreThreeOutlinedSamplesOfColoursOneToThree) {
    // Leftovers in the band are cleared; the band ends above the samples' bottom side.
    screen.bytes[row_offset(8) + 21] = 0x5A;
    screen.bytes[row_offset(19) + 21] = 0x5A;
    screen.bytes[row_offset(39) + 0] = 0x5A;
    set_fill_colour(1);
    draw_swatches();
    EXPECT_EQ(fill.fill_colour, 3);
    EXPECT_EQ(byte_at(screen, 84, 8), 0);
    EXPECT_EQ(byte_at(screen, 84, 19), 0);
    EXPECT_EQ(byte_at(screen, 0, 39), 0);
    const struct {
        int x;
        uint8_t left_side, inside;
    } samples[] = {{80, 0xD5, 0x55}, {160, 0xEA, 0xAA}, {240, 0xFF, 0xFF}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.x);
        EXPECT_EQ(byte_at(screen, s.x, 30), s.left_side); // the outline, then three filled pixels
        EXPECT_EQ(byte_at(screen, s.x + 4, 30), s.inside);
        EXPECT_EQ(byte_at(screen, s.x + 56, 39), s.inside);
        EXPECT_EQ(byte_at(screen, s.x + 60, 30), 0xC0); // the right side; nothing beyond it
        EXPECT_EQ(byte_at(screen, s.x + 4, 20), 0xFF);  // top and bottom sides
        EXPECT_EQ(byte_at(screen, s.x + 4, 40), 0xFF);
        EXPECT_EQ(byte_at(screen, s.x + 4, 41), 0);
    }
}

TEST_F(DisplayModesTest, TheColourQuestionShowsTheSwatchesAndTakesThemAway) {
    const FrameBuffer before = screen;
    uint8_t during = 0;
    headless_after(40, [&during] { during = byte_at(screen, 164, 30); });
    headless_after(50, [] { headless_key(ENTER); });
    EXPECT_EQ(prompt_number("Color ? ", 3, PREVIEW_NONE), 0);
    EXPECT_EQ(during, 0xAA);
    EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
}

TEST_F(DisplayModesTest, PaletteNumbersOneToSixtyFourWriteZeroToSixtyThree) {
    const struct {
        const char* keys;
        uint8_t value;
    } cases[] = {
        {"1\r", 0x00},  // black background, green, red, brown
        {"64\r", 0x3F}, // white background, light cyan, light magenta, white
        {"\r", 0xFF},   // a cancelled entry gives 0, whose value less one is -1
        {"33\r", 0x20}, // the start-up palette
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        palette_typed(c.keys);
        EXPECT_EQ(video.colour_register, c.value);
    }
}

TEST_F(DisplayModesTest, PaletteInMonochromeOnlyBeeps) {
    set_mono_mode();
    const FrameBuffer before = screen;
    const size_t tones = headless_tones().size();
    choose_palette();
    ASSERT_EQ(headless_tones().size(), tones + 1);
    EXPECT_NEAR(headless_tones().back().hz, 2000.0, 10.0);
    EXPECT_EQ(headless_tones().back().ms, 200);
    EXPECT_EQ(video.colour_register, COLOUR_REGISTER_MONO);
    EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
}

TEST_F(DisplayModesTest, TheColourKeyWritesFifteenAndEverySwitchResetsTheRegister) {
    press_key('c');
    EXPECT_EQ(video.colour_register, 15); // white background with green, red and brown
    press_key(']');
    EXPECT_EQ(display.display_mode, DISPLAY_MONO);
    EXPECT_EQ(video.video_mode, VIDEO_MODE_MONO);
    EXPECT_EQ(raster.pixel_mask, 0x80);
    EXPECT_EQ(raster.right_pixel_mask, 0x02);
    EXPECT_EQ(video.colour_register, COLOUR_REGISTER_MONO);
    press_key('c');
    EXPECT_EQ(video.colour_register, 15); // white lines, as after the switch
    set_colour_register(0x07);
    press_key('[');
    EXPECT_EQ(display.display_mode, DISPLAY_COLOUR);
    EXPECT_EQ(video.video_mode, VIDEO_MODE_COLOUR);
    EXPECT_EQ(raster.pixel_mask, 0xC0);
    EXPECT_EQ(raster.right_pixel_mask, 0x03);
    EXPECT_EQ(video.colour_register, COLOUR_REGISTER_COLOUR);
}

TEST_F(DisplayModesTest, TheDisplayItemSwitchesEitherWay) {
    set_colour_mode(); // in colour mode: to monochrome
    EXPECT_EQ(display.display_mode, DISPLAY_MONO);
    set_colour_mode();
    EXPECT_EQ(display.display_mode, DISPLAY_COLOUR);
    set_mono_mode();
    EXPECT_EQ(display.display_mode, DISPLAY_MONO);
}

TEST_F(DisplayModesTest, InMonochromeTheFirstSwatchStaysAnOutline) {
    set_mono_mode();
    draw_swatches();
    EXPECT_EQ(byte_at(screen, 84, 30), 0x00);  // colour 1 is not bounded by monochrome lines
    EXPECT_EQ(byte_at(screen, 164, 30), 0xAA); // colour 2 lights the lines' own pixels
    EXPECT_EQ(byte_at(screen, 244, 30), 0xFF);
    EXPECT_EQ(byte_at(screen, 0, 0), 0x00); // nothing ran out of the samples
}
