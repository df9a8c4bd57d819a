// The directory player: the count of in-betweens read from a name, the order and the pace of the
// files played, the stop, and a path with nothing to play.
#include <cstring>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "editor/files/path.h"
#include "editor/files/play_all.h"
#include "editor/shell/shell.h"
#include "editor/ui/console.h"
#include "hosts/headless/headless.h"
#include "engine/storage/animation_file.h"
#include "tests/animation_fixture.h"
#include "tests/drive.h"

namespace {

using Ids = std::vector<int>;

TEST(NameInbetweenCount, DigitsUnderscoresAndOverflow) {
    const struct {
        const char* name;
        int count;
    } cases[] = {
        {"WALK", 0},   {"WALK12", 12},   {"RUN_3", 3},     {"A1_B", 0}, {"X1Y2", 12},
        {"_7", 7},     {"12_", 0},       {"007", 7},       {"", 0},     {"99999999", 32767},
        {"3276_8", 8}, {"32767", 32767}, {"32768", 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_inbetween_count(c.name), c.count) << c.name;
}

class PlayAllTest : public AnimationTest {
  protected:
    void SetUp() override {
        AnimationTest::SetUp();
        std::strcpy(storage_path.path, HEADLESS_HOME);
    }

    // Writes frames `first`..`last` of the document into the path's file `name`.
    static void write_file(const std::string& name, int first, int last) {
        std::vector<uint8_t> bytes;
        for (int i = first; i <= last; ++i)
            encode_frame(i, bytes);
        headless_put_file(std::string(HEADLESS_HOME) + name, bytes);
    }

    static void key_at(uint64_t ms, int key) {
        headless_after(ms, [key] { headless_key(key); });
    }
};

TEST_F(PlayAllTest, PlaysEachFileInNameOrderWithTheInbetweensItsNameAsksFor) {
    add_frames(6);
    write_file("A1_B.zvt", 0, 2);  // played plainly: the underscore resets the number
    write_file("walk2.ZVT", 3, 5); // two in-betweens between neighbours
    key_at(1500, 'x');

    play_all_files();

    const Ids none;
    const std::vector<Ids> pass = {{0}, {1}, {2}, {3}, none, none, {4}, none, none, {5}};
    const std::vector<Ids> shown = presented_ids();
    ASSERT_GE(shown.size(), pass.size() + 2);
    for (std::size_t i = 0; i < pass.size(); ++i)
        EXPECT_EQ(shown[i], pass[i]) << "present " << i;
    // After the last file the first comes again.
    EXPECT_EQ(shown[pass.size()], Ids{0});
    // The key stopped the run and was taken, not left for the main loop.
    EXPECT_EQ(key_available(), 0);
    // The animation in memory is the last file played, shown with the menu bar.
    const Ids ids = frame_ids();
    EXPECT_TRUE(ids == (Ids{0, 1, 2}) || ids == (Ids{3, 4, 5})) << ids.size();
    EXPECT_EQ(screen_row_text(0, 2, 3), "Gen");
}

// Files that give playback no frame boundary to look at (no frames, or one frame played with
// in-betweens) must still let a key or a button stop the run; the key is taken.
TEST_F(PlayAllTest, AKeyOrAButtonStopsTheRunWhateverTheFilesHold) {
    struct Case {
        const char* name;
        int frames;
        bool by_key;
    };
    const Case cases[] = {
        {"EMPTY.zvt", 0, true},
        {"WALK2.zvt", 1, true},
        {"WALK2.zvt", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.by_key ? " key" : " button"));
        start_over();
        std::strcpy(storage_path.path, HEADLESS_HOME);
        add_frames(c.frames);
        write_file(c.name, 0, c.frames - 1);
        // A run that never looks for a stop ends by the time limit instead of hanging.
        headless_set_limit(30000);
        if (c.by_key) {
            key_at(700, 'x');
        } else {
            headless_after(700, [] { headless_mouse_packet(BUTTON_LEFT); });
        }
        ASSERT_NO_THROW(play_all_files());
        EXPECT_EQ(doc.frames.frame_count, c.frames);
        EXPECT_EQ(key_available(), 0);
        if (c.frames == 0) {
            EXPECT_GE(headless_tones().size(), 2u); // the empty-table tone, once a file
        }
    }
}

// Keys typed while a large file loads are kept in order: the first stops the run before the file
// plays, as a key between files does, and is taken; the rest are left for the main loop. A name
// with a number is played through the in-between run, whose start waits for a button's release.
TEST_F(PlayAllTest, KeysTypedWhileAFileLoadsAreKeptAndTheFirstStopsTheRun) {
    for (const char* name : {"BIG.zvt", "BIG4.zvt"}) {
        SCOPED_TRACE(name);
        start_over();
        std::strcpy(storage_path.path, HEADLESS_HOME);
        add_frames(200);
        write_file(name, 0, 199);
        headless_set_limit(30000);
        // The first poll comes while the file is read.
        headless_after(1, [] { headless_keys(" q"); });
        ASSERT_NO_THROW(play_all_files());
        EXPECT_EQ(doc.frames.frame_count, 200);
        EXPECT_EQ(headless_presented_count(), 0u);
        EXPECT_EQ(key_available(), 'q');
        read_key();
        EXPECT_EQ(key_available(), 0);
    }
}

TEST_F(PlayAllTest, AFifoInThePathIsRefusedAndTheRunGoesOn) {
    add_frames(3);
    write_file("A1_B.zvt", 0, 2);
    headless_put_special(std::string(HEADLESS_HOME) + "FIFO.zvt");
    key_at(6000, 'x');

    play_all_files();

    // Each pass refuses the FIFO with its reason and plays the animation in memory again.
    const std::vector<std::string>& notes = headless_notes();
    ASSERT_GE(notes.size(), 2u);
    for (const std::string& note : notes)
        EXPECT_EQ(note, std::string(HEADLESS_HOME) + "FIFO.zvt: not a regular file");
    EXPECT_GE(presented_ids().size(), notes.size() * 3);
    EXPECT_EQ(frame_ids(), (Ids{0, 1, 2}));
    EXPECT_EQ(key_available(), 0);
}

TEST_F(PlayAllTest, APathWithoutAnimationFilesSaysSoAndEnds) {
    add_frames(2);
    headless_put_file(std::string(HEADLESS_HOME) + "notes.txt", {1, 2, 3});
    std::string top;
    headless_after(500, [&top] { top = screen_row_text(0, 0, 40); });
    play_all_files();
    EXPECT_EQ(top.substr(0, 29), "No animation file in the path");
    EXPECT_EQ(doc.frames.frame_count, 2); // the animation in memory is kept
    EXPECT_EQ(screen_row_text(0, 2, 3), "Gen");
}

} // namespace
