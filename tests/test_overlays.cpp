// The overlays the hosts lay over the window picture: the onion skin's ghosts and the help card.
// They never reach the screen memory or a screenshot, and the window image holds them exactly
// where they belong.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/frames/playback.h"
#include "editor/shell/shell.h"
#include "editor/ui/commands.h"
#include "editor/window/help_card.h"
#include "editor/window/overlays.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/raster.h"
#include "engine/document/draw.h"
#include "engine/document/pool.h"
#include "engine/pictures/screenshot.h"
#include "hosts/common/presentation.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/headless_window.h"
#include "tests/animation_fixture.h"
#include "tests/drive.h"

namespace {

class OverlayTest : public AnimationTest {
  protected:
    static void add_crossing_frames();
};

// Three frames whose lines cross: frame 0 a horizontal line and a filled box, frame 1 a longer
// horizontal line over part of frame 0's and a vertical one, frame 2 a diagonal.
void OverlayTest::add_crossing_frames() {
    add_object({seg(20, 100, 200, 100)});
    add_object({seg(30, 130, 80, 130), seg(80, 130, 80, 170), seg(80, 170, 30, 170),
                seg(30, 170, 30, 130), seg(50, 150, 50, 150)},
               2);
    store_working_table();
    add_object({seg(100, 100, 300, 100), seg(150, 20, 150, 190)});
    store_working_table();
    add_object({seg(10, 20, 300, 190)});
    store_working_table();
    // As after +: the last frame is current and the table is a new drawing.
    doc.current_frame = 2;
}

// The value of image pixel (x, y) in `memory`: the two bits of logical pixel x / 2 in colour,
// the bit of physical pixel x in monochrome.
int pixel_value(const FrameBuffer& memory, bool colour, int x, int y) {
    const uint8_t* row = &memory.bytes[row_offset(y)];
    if (colour) return (row[x / 8] >> (6 - 2 * (x / 2 % 4))) & 3;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

uint32_t mixed(uint32_t from, uint32_t to) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        out |= static_cast<uint32_t>(a + (b - a) * GHOST_TINT_SHARE / 256) << shift;
    }
    return out;
}

FrameBuffer frame_picture(int index) {
    FrameBuffer picture{};
    if (index < 0) return picture;
    const uint8_t xor_before = raster.xor_mode;
    raster.xor_mode = 0;
    draw_frame_entry(doc.frames.entries[index], picture);
    raster.xor_mode = xor_before;
    return picture;
}

struct Comparison {
    int differing = 0;
    int ghost_pixels = 0;
};

// Compares the window image with the shown screen and the ghosts of frames `previous` and `next`
// (-1: none) laid where the shown pixel is background, the previous frame's over the next's.
Comparison compare_window(int previous, int next) {
    const FrameBuffer& shown = headless_shown_screen();
    const bool colour = video.video_mode == VIDEO_MODE_COLOUR;
    ScreenImage plain;
    render_screen_image(shown, video.video_mode, video.colour_register, plain);
    uint32_t background = 0;
    if (colour) {
        uint32_t colours[4];
        colour_mode_palette(video.colour_register, colours);
        background = colours[0];
    }
    const FrameBuffer before = frame_picture(previous);
    const FrameBuffer after = frame_picture(next);
    ScreenImage window;
    headless_window_image(window);
    Comparison result;
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_IMAGE_WIDTH; ++x) {
            uint32_t want = screen_image_pixel(plain, x, y);
            if (pixel_value(shown, colour, x, y) == 0) {
                if (pixel_value(before, colour, x, y) != 0) {
                    want = mixed(background, GHOST_TINT_PREVIOUS);
                } else if (pixel_value(after, colour, x, y) != 0) {
                    want = mixed(background, GHOST_TINT_NEXT);
                }
            }
            if (want != screen_image_pixel(plain, x, y)) result.ghost_pixels++;
            if (screen_image_pixel(window, x, y) != want) result.differing++;
        }
    }
    return result;
}

bool window_shows_screen_alone() {
    ScreenImage plain;
    ScreenImage window;
    render_screen_image(headless_shown_screen(), video.video_mode, video.colour_register, plain);
    headless_window_image(window);
    return std::equal(plain.rgb, plain.rgb + sizeof plain.rgb, window.rgb);
}

} // namespace

// A session of frame steps, mode switches, a new drawing and an erase gives the same screen
// memory after every key, and the same screenshots, whatever the onion skin shows.
TEST_F(OverlayTest, ScreenMemoryAndScreenshotsAreTheSameWithTheOnionSkinOnOrOff) {
    struct Run {
        std::vector<std::vector<uint8_t>> screens;
        std::vector<uint8_t> shot;
    };
    const auto run = [](int f2_presses) {
        start_over();
        add_crossing_frames();
        for (int i = 0; i < f2_presses; ++i)
            headless_window_key(window_function_key(2));
        Run result;
        for (char key : std::string(",,.]..,[e,")) {
            run_keys(std::string(1, key));
            const FrameBuffer& shown = headless_shown_screen();
            result.screens.emplace_back(shown.bytes, shown.bytes + sizeof shown.bytes);
            result.screens.emplace_back(screen.bytes, screen.bytes + sizeof screen.bytes);
        }
        std::string path;
        EXPECT_EQ(save_screenshot(HEADLESS_HOME, headless_shown_screen(), video.video_mode,
                                  video.colour_register, false, path),
                  ShotResult::saved);
        result.shot = headless_file(path)->bytes;
        return result;
    };
    const Run off = run(0);
    for (int presses : {1, 2}) {
        SCOPED_TRACE(testing::Message() << presses << " presses of F2");
        const Run on = run(presses);
        EXPECT_EQ(on.screens, off.screens);
        EXPECT_EQ(on.shot, off.shot);
    }
}

// The window shows the ghosts exactly where the shown pixel is background and a neighbouring
// frame has a line or a fill, in their tints, in both modes, as the frame, the mode and the
// drawing change.
TEST_F(OverlayTest, GhostsLieOnTheBackgroundWhereTheNeighbouringFramesDraw) {
    struct Step {
        const char* keys;
        int f2_presses; // before the keys, from off
        int previous;
        int next;
    };
    // After the three frames are stored the table is a new drawing after frame 2: its ghost is
    // frame 2 itself. On a frame the ghosts are its neighbours.
    const Step steps[] = {
        {"", 1, 2, -1},  {",", 1, 0, -1},  {",", 2, 0, 2},   {",,", 2, -1, 1}, {"]", 2, 2, -1},
        {",]", 2, 0, 2}, {",]c", 2, 0, 2}, {",c", 1, 0, -1}, {",e", 2, 1, 2},  {",", 3, -1, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << "keys '" << step.keys << "', " << step.f2_presses << " presses of F2");
        start_over();
        add_crossing_frames();
        for (int i = 0; i < step.f2_presses; ++i)
            headless_window_key(window_function_key(2));
        run_keys(step.keys);
        const Comparison c = compare_window(step.previous, step.next);
        EXPECT_EQ(c.differing, 0);
        EXPECT_EQ(c.ghost_pixels > 0, step.previous >= 0 || step.next >= 0);
    }
}

// A frame changed in place (Update) or a table recalled with the same shape is drawn anew.
TEST_F(OverlayTest, GhostsFollowAFrameChangedInPlace) {
    add_crossing_frames();
    headless_window_key(window_function_key(2));
    run_keys(",");
    ASSERT_EQ(compare_window(0, -1).differing, 0);
    // Frame 0's line moves down in a block of its own: same counts, other records.
    ObjectEntry& object = doc.frames.entries[0].objects[0];
    auto* moved = static_cast<Segment*>(pool_alloc(sizeof(Segment) * object.seg_count));
    ASSERT_NE(moved, nullptr);
    std::copy(object.segments, object.segments + object.seg_count, moved);
    moved[0].y1 = moved[0].y2 = 60;
    object.segments = moved;
    settle();
    EXPECT_EQ(compare_window(0, -1).differing, 0);
}

// The host draws ghosts at any poll, in the middle of a command: the program's combining, target
// and fill colour stay as they were.
TEST_F(OverlayTest, DrawingTheGhostsLeavesTheRasterAndTheFillAlone) {
    add_crossing_frames();
    headless_window_key(window_function_key(2));
    headless_window_key(window_function_key(2));
    raster.xor_mode = 1;
    set_fill_colour(1);
    const RasterState raster_before = raster;
    const FillState fill_before = fill;
    overlays.previous.present = false; // drawn again
    ASSERT_TRUE(update_ghosts());
    EXPECT_EQ(raster.xor_mode, raster_before.xor_mode);
    EXPECT_EQ(raster.draw_target, raster_before.draw_target);
    EXPECT_EQ(fill.fill_colour, fill_before.fill_colour);
    EXPECT_EQ(fill.fill_pattern, fill_before.fill_pattern);
}

// Playback, the in-between run and the directory player show their frames alone; afterwards the
// ghosts come back around the frame playback ended on.
TEST_F(OverlayTest, NoGhostsWhilePlaybackShowsFrames) {
    add_crossing_frames();
    headless_window_key(window_function_key(2));
    headless_window_key(window_function_key(2));
    settle();
    ASSERT_FALSE(window_shows_screen_alone());
    int looked = 0;
    int with_ghosts = 0;
    headless_when_idle([&] {
        if (!playback_showing()) return;
        ++looked;
        if (!window_shows_screen_alone()) ++with_ghosts;
    });
    headless_after(700, [] { headless_key('x'); });
    animate(ANIMATE_LOOP);
    EXPECT_EQ(show_interp_run(2), 0);
    playback.playing_files = true;
    main_loop_pass();
    playback.playing_files = false;
    headless_when_idle(nullptr);
    EXPECT_GT(looked, 10);
    EXPECT_EQ(with_ghosts, 0);
    settle();
    EXPECT_EQ(compare_window(doc.current_frame - 1, -1).differing, 0);
    EXPECT_FALSE(window_shows_screen_alone());
}

// F1 shows the card over the window; the next key closes it and never reaches the program.
TEST_F(OverlayTest, TheHelpCardShowsUntilAKeyWhichRunsNothing) {
    add_crossing_frames();
    run_keys(",");
    const std::vector<uint8_t> before(headless_shown_screen().bytes,
                                      headless_shown_screen().bytes + FRAME_BUFFER_SIZE);
    headless_window_key(WINDOW_KEY_F1);
    ASSERT_TRUE(overlays.help_shown);
    EXPECT_FALSE(window_shows_screen_alone());
    // e would erase the workspace and the screen.
    headless_key('e');
    EXPECT_FALSE(overlays.help_shown);
    EXPECT_EQ(headless_keys_waiting(), 0);
    settle();
    EXPECT_TRUE(window_shows_screen_alone());
    EXPECT_EQ(before, std::vector<uint8_t>(headless_shown_screen().bytes,
                                           headless_shown_screen().bytes + FRAME_BUFFER_SIZE));
}

// Whether `entry` is drawn whole on one of the card's lines: its keys, two spaces or more, and
// its words.
bool drawn_whole(const std::vector<std::string>& lines, const HelpCardEntry& entry) {
    for (const std::string& line : lines) {
        for (std::size_t at = line.find(entry.keys + "  "); at != std::string::npos;
             at = line.find(entry.keys + "  ", at + 1)) {
            const std::size_t words = line.find_first_not_of(' ', at + entry.keys.size());
            if (words != std::string::npos &&
                line.compare(words, entry.words.size(), entry.words) == 0)
                return true;
        }
    }
    return false;
}

// Every key of the command table and of the window's own table is on the card, each entry is
// drawn whole, and the text fits the image's 80 x 25 cells with the edge's cells free.
TEST_F(OverlayTest, TheHelpCardNamesEveryKeyOfBothTables) {
    // The keys the entries name: their words split at spaces, "x-y" naming every character from
    // x to y, "Ctrl+x/y" naming Ctrl+x and Ctrl+y.
    std::set<std::string> named;
    for (const HelpCardEntry& entry : help_card_entries()) {
        EXPECT_FALSE(entry.words.empty()) << entry.keys;
        std::istringstream in(entry.keys);
        for (std::string key; in >> key;) {
            const std::size_t slash = key.find('/');
            if (key.size() == 3 && key[1] == '-') {
                for (char c = key[0]; c <= key[2]; ++c)
                    named.insert(std::string(1, c));
            } else if (slash != std::string::npos && slash > 0) {
                // "Ctrl+Up/Down": the modifiers go with each key after a slash too.
                const std::string modifiers = key.substr(0, key.rfind('+', slash) + 1);
                named.insert(key.substr(0, slash));
                for (std::size_t at = slash; at != std::string::npos;) {
                    const std::size_t next = key.find('/', at + 1);
                    named.insert(modifiers + key.substr(at + 1, next - at - 1));
                    at = next;
                }
            } else {
                named.insert(key);
            }
        }
    }
    int count = 0;
    const CommandRow* rows = command_rows(&count);
    for (int i = 0; i < count; ++i) {
        if (rows[i].key == 0) continue;
        const std::string name =
            rows[i].key == ' ' ? "space" : std::string(1, static_cast<char>(rows[i].key));
        EXPECT_EQ(named.count(name), 1u) << "command key " << name;
    }
    const WindowKeyRow* window_rows = window_key_rows(&count);
    for (int i = 0; i < count; ++i) {
        const std::string name = window_key_name(window_rows[i].key, window_rows[i].modifiers);
        EXPECT_EQ(named.count(name), 1u) << "window key " << name;
    }

    const std::vector<std::string>& lines = help_card_lines();
    ASSERT_LE(lines.size(), 25u);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const bool edge_row = row == 0 || row + 1 == lines.size();
        EXPECT_LE(lines[row].size(), edge_row ? 80u : 79u) << lines[row];
        if (!edge_row && !lines[row].empty()) {
            EXPECT_EQ(lines[row][0], ' ') << lines[row];
        }
    }
    for (const HelpCardEntry& entry : help_card_entries())
        EXPECT_TRUE(drawn_whole(lines, entry)) << entry.keys << "  " << entry.words;
}
