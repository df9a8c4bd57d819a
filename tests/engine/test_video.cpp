/*
 * Checks text output by the bytes it leaves in screen.bytes and by the cursor fields of video. The
 * expected bytes come from font_glyph: colour mode spreads a glyph row over two bytes through
 * colour_line, while mono mode stores the row as it is. cell_line reads a cell back through
 * row_offset, and cell_shows compares all eight rows. The graphics tests set their mode first,
 * which also gives them a blank screen and a cursor at row 0, column 0.
 */
#include <cstring>
#include <set>
#include <vector>

#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "tests/engine/engine_fixture.h"

namespace {

// The bytes of piece `line` (pixel row 8 * row + line) of the text cell at (row, column), for the
// graphics mode whose cells are `width` bytes wide.
std::vector<uint8_t> cell_line(int row, int column, int line, int width) {
    const uint8_t* start = screen.bytes + row_offset(row * 8 + line) + column * width;
    return {start, start + width};
}

// The glyph row as the colour mode shows it: each lit pixel of colour `colour`, two bits each.
std::vector<uint8_t> colour_line(uint8_t bits, int colour) {
    std::vector<uint8_t> bytes(2, 0);
    for (int i = 0; i < 8; ++i) {
        if (bits & (0x80 >> i)) {
            // Four pixels share a byte, the leftmost in the top two bits. With bits 0xA0 and
            // colour 1, pixel 0 gives 0x40 and pixel 2 gives 0x04, so the result is 0x44, 0x00. A
            // colour above 3 would spill into the neighbouring pixels.
            bytes[i / 4] |= static_cast<uint8_t>(colour << (6 - 2 * (i % 4)));
        }
    }
    return bytes;
}

// Counts over the whole buffer, so a stray write outside the expected cell shows up too.
int nonzero_bytes() {
    int count = 0;
    for (uint8_t b : screen.bytes) {
        count += b != 0;
    }
    return count;
}

void put_char(int row, int column, uint8_t c, uint8_t attr) {
    bios_set_cursor(row, column);
    bios_write_char(c, attr, 1);
}

// Whether the cell holds the glyph of `c` as written by put_char with the teletype's colour.
bool cell_shows(int row, int column, uint8_t c) {
    const uint8_t* glyph = font_glyph(c);
    for (int line = 0; line < 8; ++line) {
        // The mode is read at the time of the call. In colour mode the comparison assumes colour
        // 3, so a character drawn in colour 1 does not count as shown.
        const bool colour = video.video_mode == VIDEO_MODE_COLOUR;
        const std::vector<uint8_t> expected =
            colour ? colour_line(glyph[line], 3) : std::vector<uint8_t>{glyph[line]};
        if (cell_line(row, column, line, colour ? 2 : 1) != expected) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(EngineTest, ColourModeCharacterFillsItsCellInBothBanks) {
    set_video_mode(VIDEO_MODE_COLOUR);
    for (int colour : {1, 3}) {
        std::memset(screen.bytes, 0, sizeof screen.bytes);
        put_char(2, 5, 'A', static_cast<uint8_t>(colour));
        const uint8_t* glyph = font_glyph('A');
        for (int line = 0; line < 8; ++line) {
            EXPECT_EQ(cell_line(2, 5, line, 2), colour_line(glyph[line], colour)) << line;
        }
        // Row 2 covers pixel rows 16..23: even ones from byte 640, odd ones from byte 8832.
        EXPECT_EQ(screen.bytes[640 + 10], colour_line(glyph[0], colour)[0]);
        EXPECT_EQ(screen.bytes[8832 + 11], colour_line(glyph[1], colour)[1]);
        int lit = 0;
        for (int line = 0; line < 8; ++line) {
            // Each half of a glyph row with a lit pixel makes one nonzero byte: 0xF0 adds 1, 0x18
            // adds 2. Equal totals mean that nothing outside the cell was written.
            lit += (glyph[line] >> 4 != 0) + ((glyph[line] & 0x0F) != 0);
        }
        EXPECT_EQ(nonzero_bytes(), lit);
        // Writing a character leaves the cursor where it was, unlike teletype output.
        EXPECT_EQ(video.text_row, 2);
        EXPECT_EQ(video.text_column, 5);
    }
}

TEST_F(EngineTest, MonoModeCharacterPutsItsGlyphBitsInOneBytePerRow) {
    set_video_mode(VIDEO_MODE_MONO);
    // The last cell of the 80-column screen, whose pixel rows are 192 to 199.
    put_char(24, 79, 'g', 1);
    const uint8_t* glyph = font_glyph('g');
    for (int line = 0; line < 8; ++line) {
        EXPECT_EQ(screen.bytes[row_offset(192 + line) + 79], glyph[line]) << line;
    }
    EXPECT_EQ(screen.bytes[row_offset(199) + 79], glyph[7]);
    // Pixel row 199 is odd, so it is row 99 of the second bank: 8192 + 99 * 80 + 79 = 16191.
    EXPECT_EQ(row_offset(199) + 79, 16191);
}

TEST_F(EngineTest, CharacterReplacesItsCellUnlessAttributeBitSevenAsksForXor) {
    for (int mode : {VIDEO_MODE_COLOUR, VIDEO_MODE_MONO}) {
        set_video_mode(mode);
        const int width = mode == VIDEO_MODE_COLOUR ? 2 : 1;
        // Starting from a fully lit screen, a write that only added pixels would leave the cell at
        // 0xFF and fail the check.
        std::memset(screen.bytes, 0xFF, sizeof screen.bytes);
        put_char(1, 3, 'W', 3);
        EXPECT_TRUE(cell_shows(1, 3, 'W')) << mode;
        // The same glyph by XOR removes it; over a lit cell it shows inverted.
        put_char(1, 3, 'W', 0x83);
        for (int line = 0; line < 8; ++line) {
            EXPECT_EQ(cell_line(1, 3, line, width), std::vector<uint8_t>(width, 0));
        }
        // This cell is still all 0xFF, so XOR with colour 3 turns the glyph's pixels off and
        // leaves the rest lit. A glyph row 0xC0 is expected as 0x3F, which is 0x0F, 0xFF in colour
        // mode.
        put_char(1, 4, 'W', 0x83);
        const uint8_t* glyph = font_glyph('W');
        for (int line = 0; line < 8; ++line) {
            const uint8_t inverted = static_cast<uint8_t>(~glyph[line]);
            const std::vector<uint8_t> expected =
                width == 2 ? colour_line(inverted, 3) : std::vector<uint8_t>{inverted};
            EXPECT_EQ(cell_line(1, 4, line, width), expected);
        }
        // A blank with attribute 7 clears the cell.
        put_char(1, 5, ' ', 7);
        for (int line = 0; line < 8; ++line) {
            EXPECT_EQ(cell_line(1, 5, line, width), std::vector<uint8_t>(width, 0));
        }
    }
}

TEST_F(EngineTest, RepeatedCharacterStopsAtTheRowEnd) {
    set_video_mode(VIDEO_MODE_COLOUR);
    bios_set_cursor(3, 37);
    // Only three of the ten repeats fit, in columns 37 to 39 of 40. The other seven are dropped,
    // not carried on to row 4, and the cursor stays at column 37.
    bios_write_char('x', 3, 10);
    for (int column : {37, 38, 39}) {
        EXPECT_TRUE(cell_shows(3, column, 'x')) << column;
    }
    EXPECT_FALSE(cell_shows(4, 0, 'x'));
    EXPECT_EQ(video.text_column, 37);
}

TEST_F(EngineTest, TextModeKeepsCharacterAndAttributePairs) {
    // No mode is set here, so the test depends on the fixture starting it in text mode.
    EXPECT_EQ(video.video_mode, VIDEO_MODE_TEXT);
    // 25 rows of 80 cells at two bytes each make 4000 bytes, each pair a space with attribute 7.
    // The byte after them must be untouched.
    for (int i = 0; i < 4000; i += 2) {
        ASSERT_EQ(screen.bytes[i], 0x20);
        ASSERT_EQ(screen.bytes[i + 1], 0x07);
    }
    EXPECT_EQ(screen.bytes[4000], 0);
    put_char(1, 2, 'Z', 0x1E);
    // Row 1, column 2 is cell 82, so the character is at byte 164 and its attribute at 165.
    EXPECT_EQ(screen.bytes[(80 + 2) * 2], 'Z');
    EXPECT_EQ(screen.bytes[(80 + 2) * 2 + 1], 0x1E);
}

TEST_F(EngineTest, SetVideoModeClearsTheScreenAndHomesTheCursor) {
    set_video_mode(VIDEO_MODE_COLOUR);
    // The fill and the moved cursor make sure that the zeros checked below come from the mode
    // change.
    std::memset(screen.bytes, 0xAB, sizeof screen.bytes);
    bios_set_cursor(7, 9);
    set_video_mode(VIDEO_MODE_MONO);
    EXPECT_EQ(nonzero_bytes(), 0);
    EXPECT_EQ(video.text_row, 0);
    EXPECT_EQ(video.text_column, 0);
    EXPECT_EQ(video_columns(), 80);
    set_video_mode(VIDEO_MODE_COLOUR);
    EXPECT_EQ(video_columns(), 40);
}

TEST_F(EngineTest, TeletypeAdvancesAndWrapsAtTheRowEnd) {
    for (int mode : {VIDEO_MODE_COLOUR, VIDEO_MODE_MONO}) {
        set_video_mode(mode);
        const int last = video_columns() - 1;
        bios_set_cursor(3, last - 1);
        bios_teletype('P');
        bios_teletype('Q');
        EXPECT_TRUE(cell_shows(3, last - 1, 'P')) << mode;
        EXPECT_TRUE(cell_shows(3, last, 'Q'));
        // The wrap takes place as soon as the last column is written, without waiting for the next
        // character.
        EXPECT_EQ(video.text_row, 4);
        EXPECT_EQ(video.text_column, 0);
        bios_teletype('R');
        EXPECT_TRUE(cell_shows(4, 0, 'R'));
    }
}

TEST_F(EngineTest, TeletypeControlCharactersMoveTheCursorOnly) {
    set_video_mode(VIDEO_MODE_COLOUR);
    bios_set_cursor(5, 6);
    bios_teletype('\r');
    EXPECT_EQ(video.text_column, 0);
    // At column 0 a backspace has nowhere to go: it does not step back to the row above.
    bios_teletype('\b');
    EXPECT_EQ(video.text_column, 0);
    bios_set_cursor(5, 6);
    bios_teletype('\b');
    EXPECT_EQ(video.text_column, 5);
    bios_teletype('\a');
    // A line feed changes only the row, so the cursor goes from (5, 5) to (6, 5). The bell before
    // it moves nothing.
    bios_teletype('\n');
    EXPECT_EQ(video.text_row, 6);
    EXPECT_EQ(video.text_column, 5);
    EXPECT_EQ(nonzero_bytes(), 0);
}

TEST_F(EngineTest, LineFeedOnTheBottomRowScrollsTheScreenUp) {
    set_video_mode(VIDEO_MODE_COLOUR);
    put_char(0, 0, 'T', 3);
    put_char(1, 2, 'B', 3);
    put_char(24, 0, 'A', 3);
    bios_set_cursor(24, 5);
    bios_teletype('\n');
    EXPECT_EQ(video.text_row, 24);
    EXPECT_EQ(video.text_column, 5);
    // Each row moves up by one: 'B' from row 1 to 0, 'A' from 24 to 23, while 'T' in row 0 is
    // lost. The cell 'A' left must come out blank.
    EXPECT_TRUE(cell_shows(0, 2, 'B'));
    EXPECT_TRUE(cell_shows(23, 0, 'A'));
    EXPECT_FALSE(cell_shows(0, 0, 'T'));
    for (int line = 0; line < 8; ++line) {
        EXPECT_EQ(cell_line(24, 0, line, 2), (std::vector<uint8_t>{0, 0}));
    }

    // Wrapping past the last column of the bottom row scrolls too.
    bios_set_cursor(24, 39);
    bios_teletype('Z');
    // 'Z' is drawn at (24, 39) before the scroll, so it ends in row 23, and 'A' moves up a second
    // time, to row 22.
    EXPECT_TRUE(cell_shows(23, 39, 'Z'));
    EXPECT_TRUE(cell_shows(22, 0, 'A'));
    EXPECT_EQ(video.text_row, 24);
    EXPECT_EQ(video.text_column, 0);
}

TEST_F(EngineTest, ScrollUpMovesOnlyTheWindowAndZeroLinesBlanksIt) {
    set_video_mode(VIDEO_MODE_MONO);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            put_char(row, column, static_cast<uint8_t>('a' + row), 1);
        }
    }
    // Scrolls by two lines the window of rows 1 to 5 and columns 2 to 4, both ends included.
    bios_scroll_up(2, 1, 2, 5, 4);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const bool inside = row >= 1 && row <= 5 && column >= 2 && column <= 4;
            // Each row was filled with its own letter, so the letter tells where a cell came from.
            // Row 3 in the window takes row 5's 'f'; row 4 would need row 6, outside the window,
            // so it must be blank.
            const int source = inside ? row + 2 : row;
            if (inside && source > 5) {
                EXPECT_TRUE(cell_shows(row, column, ' ')) << row << "," << column;
            } else {
                EXPECT_TRUE(cell_shows(row, column, static_cast<uint8_t>('a' + source)))
                    << row << "," << column;
            }
        }
    }
    bios_scroll_up(0, 0, 0, 24, 79);
    EXPECT_EQ(nonzero_bytes(), 0);
}

TEST_F(EngineTest, FontHasADistinctGlyphForEveryPrintableCharacter) {
    std::set<std::vector<uint8_t>> seen;
    // The space, code 32, is left out because its glyph is blank and would fail the first check.
    for (int c = 33; c <= 126; ++c) {
        const uint8_t* glyph = font_glyph(static_cast<uint8_t>(c));
        const std::vector<uint8_t> rows(glyph, glyph + 8);
        EXPECT_NE(rows, std::vector<uint8_t>(8, 0)) << c;
        // insert reports false in `second` when an equal glyph is already in the set.
        EXPECT_TRUE(seen.insert(rows).second) << "duplicate glyph for " << c;
        for (uint8_t bits : rows) {
            EXPECT_EQ(bits & 1, 0) << c; // the right column keeps characters apart
        }
    }
    EXPECT_NE(std::vector<uint8_t>(font_glyph(26), font_glyph(26) + 8), std::vector<uint8_t>(8, 0));
    for (int c : {0, 25, 27, 31, 127, 200, 255}) {
        EXPECT_EQ(std::vector<uint8_t>(font_glyph(static_cast<uint8_t>(c)),
                                       font_glyph(static_cast<uint8_t>(c)) + 8),
                  std::vector<uint8_t>(8, 0))
            << c;
    }
}
