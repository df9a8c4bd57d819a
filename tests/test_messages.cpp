// The menu bar, messages and errors, the status line, and the value entry.
#include <cstring>
#include <string>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "hosts/headless/headless.h"
#include "tests/drive.h"
#include "tests/fixture.h"

namespace {

// `text` followed by blanks to `width` characters.
std::string padded(const std::string& text, size_t width) {
    // `text` must fit in `width`: the subtraction is unsigned, so a longer text would wrap to a
    // huge count and the string constructor would throw.
    return text + std::string(width - text.size(), ' ');
}

// Compares the whole frame buffer byte by byte, so a single pixel that was not put back makes it
// false.
bool screen_is(const FrameBuffer& expected) {
    return std::memcmp(expected.bytes, screen.bytes, sizeof expected.bytes) == 0;
}

// A save is recognised by any byte that differs from this, so the screen being saved must hold at
// least one other value; otherwise the look below would repeat for good.
constexpr uint8_t UNSAVED = 0x55;

// Looks every millisecond whether the screen has been saved into the off-screen buffer (which
// the caller filled with UNSAVED); at the first look that finds it, presses the right button and
// releases it a little later.
void press_right_once_the_screen_is_saved() {
    // Each call schedules one look only. The lambda captures nothing, so it can run after this
    // function has returned.
    headless_after(1, [] {
        bool saved = false;
        for (uint8_t b : offscreen_buffer.bytes)
            saved = saved || b != UNSAVED;
        // Not saved yet: schedule the next look and leave, so that the press below happens exactly
        // once.
        if (!saved) {
            press_right_once_the_screen_is_saved();
            return;
        }
        headless_mouse_packet(BUTTON_RIGHT);
        headless_after(30, [] { headless_mouse_packet(BUTTON_NONE); });
    });
}

// The same code as the '\r' that ends the typed strings, for tests where Enter has to arrive apart
// from the digits.
constexpr int ENTER = 13;

class MessagesTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
        // Something on the screen for the value entry to give back.
        draw_segment(0, 0, 319, 199);
        draw_segment(0, 150, 300, 20);
        // Drawn last so that the bar, and the status line it rewrites, lie over the segments.
        draw_menu_bar();
    }

    // Runs prompt_number while the script moves the pointer to `x` and then clicks the right
    // button there.
    static int slider_answer(const char* text, int max, int x, int preview = PREVIEW_NONE) {
        // The script is scheduled before the call because prompt_number does not return until it
        // has an answer. The move comes well before the press, so the slider has followed the
        // pointer to `x` when the button answers, and the release keeps the button from being down
        // when the next entry starts.
        headless_after(20, [x] { headless_mouse_to(x, 100, BUTTON_NONE); });
        headless_after(60, [] { headless_mouse_packet(BUTTON_RIGHT); });
        headless_after(80, [] { headless_mouse_packet(BUTTON_NONE); });
        return prompt_number(text, max, preview);
    }

    // Runs prompt_number while the script types `keys` once the entry is running.
    static int typed_answer(const char* text, int max, const char* keys) {
        // The callback carries its own copy of the text and does not rely on the caller's pointer.
        const std::string typed = keys;
        headless_after(30, [typed] { headless_keys(typed.c_str()); });
        return prompt_number(text, max, PREVIEW_NONE);
    }
};

} // namespace

// The current frame is held from 0 and shown from 1, so 4 reads as 5 and 499 as 500. The line
// count is set right in three places, which keeps the text after it in the same column for 7 and
// for 499.
TEST_F(MessagesTest, StatusLineShowsTheFourCountsAndTheEntryMode) {
    const struct {
        uint8_t display_mode;
        int segments, objects, frames, current;
        uint8_t line_mode;
        const char* expected;
    } cases[] = {
        {DISPLAY_MONO, 12, 3, 5, 4, BUTTON_NONE,
         "Lines= 12  Objects=3   Frames=5     Cur. frame=5 P"},
        {DISPLAY_COLOUR, 7, 2, 1, 0, BUTTON_RIGHT, "Lines=  7  O=2 F=1 Cf=1 R"},
        {DISPLAY_COLOUR, 499, 49, 500, 499, BUTTON_NONE, "Lines=499  O=49 F=500 Cf=500 P"},
    };
    for (const auto& c : cases) {
        set_video_mode(c.display_mode == DISPLAY_COLOUR ? VIDEO_MODE_COLOUR : VIDEO_MODE_MONO);
        display.display_mode = c.display_mode;
        // Only the counts are set, with no records, objects or frames behind them: the status line
        // is made from these numbers alone.
        doc.workspace.seg_count = static_cast<int16_t>(c.segments);
        doc.objects.object_count = static_cast<int16_t>(c.objects);
        doc.frames.frame_count = static_cast<int16_t>(c.frames);
        doc.current_frame = static_cast<int16_t>(c.current);
        shell.line_mode = c.line_mode;
        draw_status_line();
        const size_t length = std::strlen(c.expected);
        // One column more than the text is read, so a character left behind it would be noticed.
        EXPECT_EQ(screen_row_text(24, 9, static_cast<int>(length) + 1),
                  padded(c.expected, length + 1));
        // The text begins at column 9, and the columns before it must stay blank.
        EXPECT_EQ(screen_row_text(24, 0, 9), padded("", 9));
    }
}

TEST_F(MessagesTest, StatusLineIsNotClearedSoAShorterTextLeavesTheOldTail) {
    doc.objects.object_count = 10;
    draw_status_line();
    doc.objects.object_count = 3;
    draw_status_line();
    // With ten objects the text is 26 characters long, with three it is 25. The second drawing
    // puts its P in the 25th place and the first one's P remains in the 26th, hence "PP"; the 27th
    // column was never written.
    EXPECT_EQ(screen_row_text(24, 9, 27), "Lines=  0  O=3 F=0 Cf=1 PP ");
}

TEST_F(MessagesTest, MenuBarReplacesAMessageAndRewritesTheStatusLine) {
    const struct {
        void (*mode)();
        int columns;
        const char* bar;
        const char* status;
    } cases[] = {
        {nullptr, 40, "  Gen  Frme Obj  Line Spec  Go", "Lines=  1  O=0 F=0 Cf=1 P"},
        {set_mono_mode, 80, "    General    Frame      Obj      Line     Special     Go",
         "Lines=  1  Objects=0   Frames=0     Cur. frame=1 P"},
    };
    for (const auto& c : cases) {
        // A null mode keeps the 40-column screen that SetUp left.
        if (c.mode) c.mode();
        show_message("A message that is longer than the menu bar's own text");
        doc.workspace.seg_count = 1;
        draw_menu_bar();
        // Comparing the full width of the row shows that the bar also wiped the part of the
        // message beyond its own last word.
        EXPECT_EQ(screen_row_text(0, 0, c.columns), padded(c.bar, c.columns));
        EXPECT_EQ(screen_row_text(24, 9, static_cast<int>(std::strlen(c.status))), c.status);
        // No record was stored for this count, so it goes back to 0 before the next case switches
        // the mode.
        doc.workspace.seg_count = 0;
    }
}

TEST_F(MessagesTest, ShowMessageClearsTheRowAndLeavesTheCursorAfterTheText) {
    show_message("Frame step size?");
    EXPECT_EQ(screen_row_text(0, 0, 40), padded("Frame step size?", 40));
    EXPECT_EQ(video.text_row, 0);
    // The 16 characters fill columns 0 to 15, so the cursor stands at 16. show_preview_hint relies
    // on this to continue the same row.
    EXPECT_EQ(video.text_column, 16);
}

TEST_F(MessagesTest, AnEmptyMessageChangesNothing) {
    // The cursor is put away from row 0, where a message would be written, so that any move of it
    // would show.
    set_text_cursor(5, 7);
    const FrameBuffer before = screen;
    show_message("");
    EXPECT_TRUE(screen_is(before));
    EXPECT_EQ(video.text_row, 5);
    EXPECT_EQ(video.text_column, 7);
}

TEST_F(MessagesTest, ShowErrorTagsTheMessageSoundsPausesAndBringsBackTheMenuBar) {
    std::string during;
    // show_error has already put the menu bar back when it returns, so the message can only be
    // read from a callback that runs during its tone and pause.
    headless_after(10, [&during] { during = screen_row_text(0, 0, 40); });
    // Earlier entries stay in these lists, so the checks below compare with the counts taken here.
    const size_t tones = headless_tones().size();
    const size_t delays = headless_delays().size();
    show_error("Can't open file");
    EXPECT_EQ(during, padded("Can't open file ** ERROR **", 40));
    ASSERT_EQ(headless_tones().size(), tones + 1);
    EXPECT_NEAR(headless_tones().back().hz, 500.0, 1.0);
    EXPECT_EQ(headless_tones().back().ms, 1000);
    ASSERT_EQ(headless_delays().size(), delays + 1);
    EXPECT_EQ(headless_delays().back().ms, 2000);
    EXPECT_EQ(screen_row_text(0, 0, 40), padded("  Gen  Frme Obj  Line Spec  Go", 40));
}

TEST_F(MessagesTest, SliderValuesAtTheEndsOfItsRange) {
    const struct {
        int max, x, expected;
    } cases[] = {
        {20, 295, 20},   {20, 315, 20},  {20, 1, 1},      {30, 148, 15},
        {360, 630, 180}, {360, 1, -179}, {500, 590, 500}, {500, 1, 1},
    };
    // A maximum of 20 is reached at x 295 and held up to 315. For 360 and 500 the pointer can go
    // past 315, and 360 is answered as an angle from -179 to 180 instead of from 1, so its right
    // end gives 180.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << " x " << c.x);
        const FrameBuffer before = screen;
        EXPECT_EQ(slider_answer("Frame step size?", c.max, c.x), c.expected);
        EXPECT_EQ(pointer.x_limit, 315);
        EXPECT_TRUE(screen_is(before));
    }
}

TEST_F(MessagesTest, TheDoubledRangeIsOnlyThereWhileTheEntryRuns) {
    int16_t limit_during = 0;
    // At 40 ms the pointer has been moved and the button is not yet pressed, so the limit is read
    // while the entry is running.
    headless_after(40, [&limit_during] { limit_during = pointer.x_limit; });
    slider_answer("", 360, 400);
    EXPECT_EQ(limit_during, 630);
    EXPECT_EQ(pointer.x_limit, 315);
}

// Found by the random-input run (seed 10): a slider moved past 315 and answered by the keyboard
// or the button left the pointer there, so the cursor and the next click lay off the drawing.
TEST_F(MessagesTest, APointerLeftInTheDoubledRangeComesBackToTheUsualLimit) {
    // The three ways to answer: a typed number, Enter alone, and, for the empty string, the right
    // button.
    for (const char* keys : {"8\r", "\r", ""}) {
        SCOPED_TRACE(keys);
        const std::string typed = keys;
        headless_after(20, [] { headless_mouse_to(500, 100, BUTTON_NONE); });
        if (typed.empty()) {
            headless_after(60, [] { headless_mouse_packet(BUTTON_RIGHT); });
            headless_after(80, [] { headless_mouse_packet(BUTTON_NONE); });
        } else {
            headless_after(60, [typed] { headless_keys(typed.c_str()); });
        }
        prompt_number("Angle?", 360, PREVIEW_NONE);
        EXPECT_EQ(pointer.x_limit, 315);
        // The pointer was at 500, so it has to be pulled back to 315 itself; restoring the limit
        // alone would leave it outside.
        EXPECT_EQ(read_pointer().x, 315);
        EXPECT_LE(pointer.mouse_x, 315);
    }
}

TEST_F(MessagesTest, RightButtonDownAtTheFirstTestGivesTheSmallestValue) {
    for (const auto& c : {std::pair{20, 1}, std::pair{360, -179}}) {
        const FrameBuffer before = screen;
        // The press arrives with the first poll after the screen was saved, before any reading
        // of the pointer's position.
        std::memset(offscreen_buffer.bytes, UNSAVED, sizeof offscreen_buffer.bytes);
        // The buffer has to be refilled in each round before the looking starts. After the first
        // round it still holds a saved screen, and the button would be pressed before the new
        // entry had saved anything.
        press_right_once_the_screen_is_saved();
        EXPECT_EQ(prompt_number("Frame step size?", c.first, PREVIEW_NONE), c.second);
        EXPECT_TRUE(screen_is(before));
    }
}

TEST_F(MessagesTest, TheNumberFollowsThePointerOnRowOne) {
    std::string at_right, after_moving_left_old, after_moving_left_new;
    headless_after(20, [] { headless_mouse_to(295, 100, BUTTON_NONE); });
    // A character is 8 pixels wide here, so the number stands at the column under the pointer: 295
    // / 8 gives 36, and 100 / 8 gives 12 after the move.
    headless_after(40, [&] { at_right = screen_row_text(1, 36, 4); });
    headless_after(50, [] { headless_mouse_to(100, 100, BUTTON_NONE); });
    headless_after(70, [&] {
        after_moving_left_old = screen_row_text(1, 36, 4);
        after_moving_left_new = screen_row_text(1, 12, 4);
    });
    headless_after(80, [] { headless_mouse_packet(BUTTON_RIGHT); });
    headless_after(90, [] { headless_mouse_packet(BUTTON_NONE); });
    EXPECT_EQ(prompt_number("Frame step size?", 20, PREVIEW_NONE), 7);
    EXPECT_EQ(at_right, "20  ");
    // The number is wiped at its old column when it moves, otherwise "20" would remain there.
    EXPECT_EQ(after_moving_left_old, "    ");
    EXPECT_EQ(after_moving_left_new, "7   ");
}

TEST_F(MessagesTest, TypedNumbers) {
    const struct {
        const char* keys;
        int max, expected;
    } cases[] = {
        {"12\r", 20, 12},       {"1x2\r", 20, 12},       {"\r", 20, 0},     {"q", 20, 0},
        {"99\r", 5, 99},        {"0\r", 20, 0},          {"007\r", 500, 7}, {"32767\r", 20, 32767},
        {"32768\r", 20, 32767}, {"999999\r", 20, 32767},
    };
    // Once a digit is typed, other characters are passed over, so "1x2" is 12, while a lone "q"
    // ends the entry with 0. Typed numbers are not held to `max` (99 is accepted for 5); they stop
    // at 32767, the largest 16-bit value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const FrameBuffer before = screen;
        EXPECT_EQ(typed_answer("Frame step size?", c.max, c.keys), c.expected);
        // No key may be left waiting, or the next reader of the keyboard would take it as its own.
        EXPECT_EQ(console.lookahead, 0);
        EXPECT_EQ(pointer.x_limit, 315);
        EXPECT_TRUE(screen_is(before));
    }
}

TEST_F(MessagesTest, TypedDigitsShowAfterThePromptInColourAndAtColumn52InMonochrome) {
    const struct {
        void (*mode)();
        int columns;
        std::string row;
    } cases[] = {
        {nullptr, 40, "Color ? 25"},
        {set_mono_mode, 80, "Color ? " + std::string(44, ' ') + "25"},
    };
    for (const auto& c : cases) {
        if (c.mode) c.mode();
        std::string during;
        headless_after(30, [] { headless_keys("25"); });
        // Read between the digits and Enter, since the entry gives the row back when it ends. In
        // monochrome the 8 characters of the prompt and 44 blanks put the digits at column 52.
        headless_after(50, [&during, &c] { during = screen_row_text(0, 0, c.columns); });
        headless_after(60, [] { headless_key(ENTER); });
        EXPECT_EQ(prompt_number("Color ? ", 3, PREVIEW_NONE), 25);
        EXPECT_EQ(during, padded(c.row, c.columns));
    }
}

TEST_F(MessagesTest, MaxZeroReturnsAtOnceShowingNothing) {
    const FrameBuffer before = screen;
    const FrameBuffer saved = offscreen_buffer;
    // An unchanged count of retrace waits shows that the entry did not start its loop, which an
    // unchanged screen alone would not prove.
    const int waits = headless_retrace_waits();
    EXPECT_EQ(prompt_number("Enter frame # ?", 0, PREVIEW_FRAME), 0);
    EXPECT_TRUE(screen_is(before));
    EXPECT_EQ(0, std::memcmp(saved.bytes, offscreen_buffer.bytes, sizeof saved.bytes));
    EXPECT_EQ(headless_retrace_waits(), waits);
}

TEST_F(MessagesTest, PalettePreviewFollowsTheSliderAndStays) {
    EXPECT_EQ(slider_answer("Enter palette number ?", 64, 295, PREVIEW_PALETTE), 64);
    // The register counts from 0 and the slider from 1, so 64 selects 63 and 1 selects 0. It is
    // read after the entry has ended, so the choice outlives it.
    EXPECT_EQ(video.colour_register, 63);
    EXPECT_EQ(slider_answer("Enter palette number ?", 64, 1, PREVIEW_PALETTE), 1);
    EXPECT_EQ(video.colour_register, 0);
}

TEST_F(MessagesTest, ShowPreviewHintWritesAtTheTextCursor) {
    // Prompt and hint together take 44 columns, more than the 40-column screen has.
    set_mono_mode();
    show_message("Enter frame # ?");
    show_preview_hint();
    EXPECT_EQ(screen_row_text(0, 0, 44), "Enter frame # ?  Left button will show frame");
}

TEST_F(MessagesTest, FramePreviewDrawsTheChosenFrameWhileTheLeftButtonIsHeld) {
    // Three frames, each one segment starting at (50f + 10, 100).
    for (int f = 0; f < 3; ++f) {
        // Each frame starts from an empty object table; otherwise frame 2 would also show the
        // segments of frames 0 and 1, and the pixel tests below could not tell them apart.
        doc.objects.object_count = 0;
        doc.workspace.records[0] = {static_cast<int16_t>(50 * f + 10), 100,
                                    static_cast<int16_t>(50 * f + 40), 150};
        doc.workspace.seg_count = 1;
        ASSERT_EQ(store_frame(), 0);
    }
    doc.objects.object_count = 0;
    draw_menu_bar();
    // Four pixels share a byte, two bits each, the leftmost in the high bits. For x 10 that is
    // byte 2 of the row and mask 0xC0 >> 4, or 0x0C.
    const auto lit = [](int x, int y) {
        return (screen.bytes[row_offset(y) + x / 4] & (0xC0 >> 2 * (x & 3))) != 0;
    };
    // `first` is the starting pixel of frame 0's segment and `last` that of frame 2's, so the pair
    // tells which frame is on the screen.
    struct Seen {
        int frame;
        bool first, last;
        std::string row0;
    };
    Seen at_left{}, at_right{};
    const auto look = [&lit](Seen& seen) {
        seen = {doc.current_frame, lit(10, 100), lit(110, 100), screen_row_text(0, 0, 28)};
    };
    const FrameBuffer before = screen;
    // The left button stays down during the move from 1 to 295, so the preview has to change from
    // frame 0 to frame 2 without a new press. It is released before the right button answers.
    headless_after(20, [] { headless_mouse_to(1, 100, BUTTON_LEFT); });
    headless_after(40, [&] { look(at_left); });
    headless_after(50, [] { headless_mouse_to(295, 100, BUTTON_LEFT); });
    headless_after(70, [&] { look(at_right); });
    headless_after(80, [] { headless_mouse_packet(BUTTON_NONE); });
    headless_after(90, [] { headless_mouse_packet(BUTTON_RIGHT); });
    headless_after(100, [] { headless_mouse_packet(BUTTON_NONE); });
    EXPECT_EQ(prompt_number("Enter frame # ?", doc.frames.frame_count, PREVIEW_FRAME), 3);
    EXPECT_EQ(at_left.frame, 0);
    EXPECT_TRUE(at_left.first);
    EXPECT_FALSE(at_left.last);
    EXPECT_EQ(at_left.row0, "Enter frame # ?  Left button");
    EXPECT_EQ(at_right.frame, 2);
    EXPECT_FALSE(at_right.first);
    EXPECT_TRUE(at_right.last);
    // The prompt has to be there again after each preview, though drawing a frame replaces the
    // picture.
    EXPECT_EQ(at_right.row0, "Enter frame # ?  Left button");
    EXPECT_TRUE(screen_is(before));
    EXPECT_EQ(doc.current_frame, 2); // the last previewed frame stays the working one
}
