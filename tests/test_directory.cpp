// The working path, the search for animation files, the listing, the picker and Delete.
#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "editor/files/directory.h"
#include "editor/files/path.h"
#include "editor/shell/display_modes.h"
#include "editor/shell/shell.h"
#include "editor/ui/console.h"
#include "hosts/headless/headless.h"
#include "tests/drive.h"
#include "tests/fixture.h"

namespace {

// Runs the file commands against the headless file system. SetUp's start-up makes HEADLESS_HOME
// the working path, put places files there, and the tests then call the search, path, picker and
// delete code directly. A search leaves its latest hit in directory.found, so a listing line is
// printed after found_bases has run. Commands that wait for the mouse or keys get their input
// queued before the call.
class DirectoryTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
    }
    // The name is appended directly, so HEADLESS_HOME has to end in a slash. The content is zero
    // bytes; what matters to these tests is the name, the size and the time.
    static void put(const std::string& name, std::size_t size = 18, HeadlessTime time = {}) {
        const std::string path = std::string(HEADLESS_HOME) + name;
        headless_put_file(path, std::vector<uint8_t>(size, 0));
        headless_set_file_time(path, time);
    }
    static std::vector<std::string> found_bases() {
        std::vector<std::string> bases;
        // Starts from the first file again, so that an earlier search in the same test has no
        // effect on this list.
        restart_search();
        while (find_file(storage_path.path) == 0)
            bases.emplace_back(directory.found.base);
        return bases;
    }
    // The text of one listing line, written at the top left of a cleared monochrome screen.
    static std::string listing_line_text() {
        set_display_mode(DISPLAY_MONO);
        set_text_cursor(0, 0);
        print_listing_line();
        return screen_row_text(1, 0, 40);
    }
};

TEST_F(DirectoryTest, StartUpTakesTheCurrentDirectory) {
    EXPECT_STREQ(storage_path.path, HEADLESS_HOME);
}

TEST_F(DirectoryTest, SearchFindsAnimationFilesOfAnyCaseInNameOrder) {
    put("walk.zvt");
    put("RUN.ZVT");
    put("notes.txt");
    put("a.b.zvt");
    put("locked.zvt");
    headless_set_readable(std::string(HEADLESS_HOME) + "locked.zvt", false);
    headless_make_directory(std::string(HEADLESS_HOME) + "dir.zvt/");
    // The order goes by character code, capitals first: R, a, w. Just the last extension is
    // dropped, so a.b.zvt gives "a.b". The text file, the unreadable file and the directory are
    // passed over.
    EXPECT_EQ(found_bases(), (std::vector<std::string>{"RUN", "a.b", "walk"}));
}

TEST_F(DirectoryTest, ListingLinesShowSizeDateAndTwelveHourTime) {
    struct Case {
        HeadlessTime time;
        std::size_t size;
        const char* line;
    };
    const Case cases[] = {
        {{1985, 6, 7, 12, 30, 0}, 18, "  walk            18 6-07-85  12:30p    "},
        {{2027, 1, 3, 0, 10, 0}, 18, "  walk            18 1-03-27  12:10a    "},
        {{2001, 12, 24, 13, 5, 0}, 40000, "  walk         4000012-24-01   1:05p    "},
        {{1985, 1, 2, 11, 59, 0}, 5, "  walk             5 1-02-85  11:59a    "},
        {{1970, 1, 1, 0, 0, 0}, 5, "  walk             5 1-01-80  12:00a    "},
    };
    for (const Case& c : cases) {
        headless_files_reset();
        headless_make_directory(HEADLESS_HOME);
        put("walk.zvt", c.size, c.time);
        ASSERT_EQ(found_bases().size(), 1u);
        EXPECT_EQ(listing_line_text(), c.line);
    }
}

// An empty answer and Escape keep the path, and the drawing: nothing is closed into an object,
// and the question's rows are given back.
TEST_F(DirectoryTest, PathNameTakesBackslashesAsSlashesAndEmptyOrEscapeKeepsIt) {
    struct Case {
        const char* typed;
        const char* path;
    };
    const Case cases[] = {{"\r", "/tmp/"},
                          {"/tmp\r", "/tmp/"},
                          {"c:\\anim\\\r", "c:/anim/"},
                          {"abx\bc\r", "abc/"},
                          {"/usr/share/long/way/down\x1b", "abc/"},
                          {"\r", "abc/"}};
    std::strcpy(storage_path.path, "/tmp/");
    for (const Case& c : cases) {
        doc.workspace.records[0] = {10, 20, 30, 40};
        doc.workspace.seg_count = 1;
        draw_workspace();
        const FrameBuffer before = screen;
        headless_keys(c.typed);
        set_path();
        EXPECT_STREQ(storage_path.path, c.path) << c.typed;
        const bool kept = c.typed[std::strlen(c.typed) - 1] == 27 || c.typed[0] == '\r';
        EXPECT_EQ(doc.workspace.seg_count, kept ? 1 : 0) << c.typed;
        if (kept) {
            EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes)) << c.typed;
        }
    }
}

// The click that closes the listing ends it there: an open rubber-band entry gets no segment, and
// the arrow goes on from where the pointer went.
TEST_F(DirectoryTest, TheClickThatClosesTheListingDrawsNothing) {
    put("walk.zvt");
    shell.line_mode = BUTTON_RIGHT;
    pass_with_click_at(10, 10);
    pass_with_click_at(50, 10);
    ASSERT_EQ(doc.workspace.seg_count, 1);
    const FrameBuffer before = screen;
    headless_key('d');
    headless_after(100, [] { headless_mouse_to(120, 90, BUTTON_NONE); });
    headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(300, [] { headless_mouse_packet(BUTTON_NONE); });
    main_loop_pass();
    EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
    for (int i = 0; i < 5; ++i)
        main_loop_pass();
    EXPECT_EQ(doc.workspace.seg_count, 1);
    EXPECT_EQ(shell.line_open, 1);
    EXPECT_EQ(shell.cursor_x, 120);
    EXPECT_EQ(shell.cursor_y, 90);
}

// The picker offers the first 22 files; the left button on the third entry picks it.
TEST_F(DirectoryTest, PickerOffersTwentyTwoEntriesAndReturnsTheOneBesideTheArrow) {
    // Two-digit numbers keep name order the same as number order, so entry k is longname followed
    // by k.
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "longname%02d.zvt", i);
        put(name);
    }
    // Entry k lies on text row k + 2: the third entry (k = 2) at y 32..39.
    headless_after(100, [] { headless_mouse_to(40, 35, BUTTON_NONE); });
    headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(400, [] { headless_mouse_packet(BUTTON_NONE); });
    char base[64];
    pick_file(base, sizeof base);
    // The arrow's y of 35 lies in text row 35 / 8 = 4, and 4 - 2 gives entry 2.
    EXPECT_STREQ(base, "longname02");

    // Right of the box the picker closes with nothing chosen.
    headless_after(600, [] { headless_mouse_to(310, 100, BUTTON_NONE); });
    // No button is scripted this time: moving the arrow to x 310 is enough to close the picker,
    // and base loses its earlier name.
    pick_file(base, sizeof base);
    EXPECT_STREQ(base, "");
}

TEST_F(DirectoryTest, DeleteAnsweredWithCapitalYDeletesAndOtherKeysKeep) {
    put("WALK.ZVT");
    // The refusal comes first, because the file must survive it for the second round to delete.
    for (const char* answer : {"n", "Y"}) {
        // The y of 19 lies in text row 2, the row of entry 0, which is the one file there.
        headless_after(100, [] { headless_mouse_to(40, 19, BUTTON_NONE); });
        headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
        headless_after(300, [] { headless_mouse_packet(BUTTON_NONE); });
        headless_after(400, [answer] { headless_keys(answer); }); // typed once the click is over
        delete_file();
        const bool kept = headless_file(std::string(HEADLESS_HOME) + "WALK.ZVT") != nullptr;
        EXPECT_EQ(kept, answer[0] == 'n') << answer;
    }
}

TEST_F(DirectoryTest, AnimationFilePathFindsAnUpperCaseFile) {
    put("WALK.ZVT");
    char full[512];
    // The lower-case name matches the stored WALK.ZVT, and the path comes back in the stored
    // spelling. For "new", which matches nothing, the typed name gets a lower-case .zvt.
    animation_file_path("walk", full, sizeof full);
    EXPECT_EQ(std::string(full), std::string(HEADLESS_HOME) + "WALK.ZVT");
    animation_file_path("new", full, sizeof full);
    EXPECT_EQ(std::string(full), std::string(HEADLESS_HOME) + "new.zvt");
}

} // namespace
