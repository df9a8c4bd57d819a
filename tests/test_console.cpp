// The keyboard's look-ahead and text output at the text cursor.
#include <cstring>
#include <string>

#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "editor/ui/console.h"
#include "hosts/headless/headless.h"
#include "tests/fixture.h"

// Looking at a key parks it in the look-ahead, so a second look gives the same 'a' and not 'b'.
// Reading empties it; 0 stands for no key.
TEST_F(ZavotelTest, KeyAvailableKeepsTheKeySeenUntilItIsRead) {
    headless_keys("ab");
    EXPECT_EQ(key_available(), 'a');
    EXPECT_EQ(key_available(), 'a');
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(key_available(), 'b');
    EXPECT_EQ(read_key(), 'b');
    EXPECT_EQ(key_available(), 0);
    EXPECT_EQ(console.lookahead, 0);
}

TEST_F(ZavotelTest, ReadKeyEchoTakesTheLookAheadWithoutEcho) {
    set_video_mode(VIDEO_MODE_TEXT);
    headless_key('7');
    // This look moves the 7 into the look-ahead. Without it read_key_echo would wait for the key
    // and echo it, as it does with the 8, which then lands in cell 0 because the 7 moved no
    // cursor.
    ASSERT_EQ(key_available(), '7');
    EXPECT_EQ(read_key_echo(), '7');
    EXPECT_EQ(screen.bytes[0], ' ');
    headless_key('8');
    EXPECT_EQ(read_key_echo(), '8'); // waited for and echoed
    EXPECT_EQ(screen.bytes[0], '8');
}

TEST_F(ZavotelTest, ControlZReadsAsMinusOne) {
    headless_key(26);
    // Parks the 26 so that read_key_echo takes it from the look-ahead, where it becomes -1;
    // read_key hands 26 on unchanged.
    key_available();
    EXPECT_EQ(read_key_echo(), -1);
    headless_key(26);
    EXPECT_EQ(read_key(), 26);
}

// The key arrives only at 50 on the headless clock, so the read must let that time pass rather
// than return 0.
TEST_F(ZavotelTest, ReadKeyWaitsForAKey) {
    headless_after(50, [] { headless_key('x'); });
    EXPECT_EQ(read_key(), 'x');
    EXPECT_GE(headless_now(), 50u);
}

TEST_F(ZavotelTest, ALineFeedGoesOnAtTheStartOfTheNextRow) {
    set_video_mode(VIDEO_MODE_TEXT);
    set_text_cursor(3, 5);
    write_text("ab\ncd");
    // A text cell is two bytes with the character first: row 3, column 5 is byte (240 + 5) * 2 =
    // 490.
    EXPECT_EQ(screen.bytes[(3 * 80 + 5) * 2], 'a');
    EXPECT_EQ(screen.bytes[(3 * 80 + 6) * 2], 'b');
    EXPECT_EQ(screen.bytes[(4 * 80 + 0) * 2], 'c');
    EXPECT_EQ(screen.bytes[(4 * 80 + 1) * 2], 'd');
    EXPECT_EQ(video.text_row, 4);
    EXPECT_EQ(video.text_column, 2);
}

TEST_F(ZavotelTest, PrintFormattedCutsAtItsBuffer) {
    set_video_mode(VIDEO_MODE_TEXT);
    char long_text[300];
    std::memset(long_text, 'x', sizeof long_text - 1);
    long_text[sizeof long_text - 1] = '\0';
    set_text_cursor(0, 0);
    print_formatted("%3d|%-4d|%02d|%s", 7, 12, 5, long_text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(screen.bytes), 1), " ");
    const char expected[] = "  7|12  |05|x";
    for (int i = 0; expected[i]; ++i)
        EXPECT_EQ(screen.bytes[i * 2], expected[i]) << i;
    // The fields before the long text take 12 cells and the text has 299 characters, 311 in all,
    // but the cursor stops after 135: row 1, column 55.
    EXPECT_EQ(video.text_row * 80 + video.text_column, 135);
}
