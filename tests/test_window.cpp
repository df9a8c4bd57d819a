// The window layer through the headless host: its keys (the undo and redo requests, the host's
// actions, the card taking the next press), the title with the onion skin and the notes and how
// long a note stays, the screenshot of the picture shown, the export's notes from start to end,
// and the recovery copy started from the window's setup.
#include <string>

#include "editor/files/recovery.h"
#include "editor/files/store_recall.h"
#include "editor/port/editor_port.h"
#include "editor/shell/shell.h"
#include "editor/window/animation_export.h"
#include "editor/window/overlays.h"
#include "editor/shell/edit_request.h"
#include "editor/window/window.h"
#include "editor/window/window_picture.h"
#include "engine/document/document.h"
#include "engine/pictures/screenshot.h"
#include "engine/port/engine_port.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/headless_window.h"
#include "tests/document_check.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

class WindowTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
    }
    void TearDown() override {
        // An export a case started ends, and its end is told, so the next case starts anew.
        export_wait();
        std::string news;
        export_poll(news);
        ZavotelTest::TearDown();
    }
    static bool title_has(const std::string& part) {
        return headless_window_title().find(part) != std::string::npos;
    }
    // The screenshot key's first file holds `shown`, as the screen's mode and colours show it.
    static void expect_first_screenshot_of(const FrameBuffer& shown) {
        const HeadlessFile* file = headless_file(std::string(HEADLESS_HOME) + "zavotel-0001.png");
        ASSERT_NE(file, nullptr);
        std::string second;
        ASSERT_EQ(save_screenshot(HEADLESS_HOME, shown, video.video_mode, video.colour_register,
                                  false, second),
                  ShotResult::saved);
        EXPECT_EQ(headless_file(second)->bytes, file->bytes);
    }
    // Two frames in the table, so that the export has something to write.
    static void two_frames() {
        add_object({seg(20, 50, 200, 50)});
        ASSERT_EQ(store_frame(), 0);
        add_object({seg(20, 150, 200, 150)});
        ASSERT_EQ(store_frame(), 0);
    }
};

// Each key of the window's table does its row's work and nothing else; a letter with another
// modifier, or Enter without Alt, is the program's; while the card shows, the next press of any
// kind only closes it.
TEST_F(WindowTest, TheWindowsKeysDoTheirRowsWork) {
    struct Press {
        WindowKey key;
        unsigned modifiers;
        bool taken;
        int request; // what the main loop takes afterwards
        int fullscreen_toggles;
        int pointer_releases;
    };
    const WindowKey z = window_letter_key('z');
    const WindowKey y = window_letter_key('Y');
    const Press presses[] = {
        {z, WINDOW_CTRL, true, EDIT_UNDO, 0, 0},
        {z, WINDOW_CTRL | WINDOW_SHIFT, true, EDIT_REDO, 0, 0},
        {y, WINDOW_CTRL, true, EDIT_REDO, 0, 0},
        {z, WINDOW_CTRL | WINDOW_ALT, false, EDIT_NONE, 0, 0},
        {z, 0, false, EDIT_NONE, 0, 0},
        {WINDOW_KEY_ENTER, WINDOW_ALT, true, EDIT_NONE, 1, 0},
        {window_function_key(11), 0, true, EDIT_NONE, 1, 0},
        {WINDOW_KEY_ENTER, 0, false, EDIT_NONE, 0, 0},
        {window_function_key(10), WINDOW_CTRL, true, EDIT_NONE, 0, 1},
        {window_function_key(10), 0, false, EDIT_NONE, 0, 0},
        {window_function_key(12), 0, false, EDIT_NONE, 0, 0},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(window_key_name(press.key, press.modifiers));
        const int toggles = headless_fullscreen_toggles();
        const int releases = headless_pointer_releases();
        EXPECT_EQ(window_key(press.key, press.modifiers), press.taken);
        EXPECT_EQ(take_edit_request(), press.request);
        EXPECT_EQ(take_edit_request(), EDIT_NONE); // taken once
        EXPECT_EQ(headless_fullscreen_toggles() - toggles, press.fullscreen_toggles);
        EXPECT_EQ(headless_pointer_releases() - releases, press.pointer_releases);
    }

    // The card takes the next press, a window key's too, and a button's.
    headless_window_key(WINDOW_KEY_F1);
    ASSERT_TRUE(overlays.help_shown);
    EXPECT_TRUE(window_key(z, WINDOW_CTRL));
    EXPECT_FALSE(overlays.help_shown);
    EXPECT_EQ(take_edit_request(), EDIT_NONE);
    EXPECT_FALSE(window_button());
    headless_window_key(WINDOW_KEY_F1);
    EXPECT_TRUE(window_button());
    EXPECT_FALSE(overlays.help_shown);
}

// The undo key reaches the edit history through the main loop as the window asked it.
TEST_F(WindowTest, CtrlZUndoesTheLastCommand) {
    set_workspace({seg(10, 10, 100, 10)});
    main_loop_pass();
    headless_key('z');
    main_loop_pass();
    ASSERT_EQ(doc.objects.object_count, 1);
    headless_window_key(window_letter_key('z'), WINDOW_CTRL);
    main_loop_pass();
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_TRUE(title_has("undo: key z")) << headless_window_title();
    // An undo is no failure: its note is the title's alone, never the host's.
    EXPECT_EQ(headless_notes(), std::vector<std::string>{});
}

// The title names the help key and the onion skin's state; a note stays in it for four seconds
// from when the host first shows it, then goes.
TEST_F(WindowTest, TheTitleCarriesTheOnionSkinAndANoteForFourSeconds) {
    EXPECT_EQ(headless_window_title(), "Zavotel \u2014 headless; F1 help \u2014 12 frames/s");
    headless_window_key(window_function_key(2));
    EXPECT_TRUE(title_has("\u2014 onion skin: previous frame")) << headless_window_title();
    headless_window_key(window_function_key(2));
    headless_window_key(window_function_key(2));
    EXPECT_FALSE(title_has("onion skin"));

    host_note("the note");
    EXPECT_EQ(headless_window_title(),
              "Zavotel \u2014 headless; F1 help \u2014 12 frames/s \u2014 the note");
    EXPECT_EQ(headless_notes().back(), "the note");
    host_delay(3900); // shown at its start and at its end
    EXPECT_TRUE(title_has("the note"));
    host_delay(200);
    EXPECT_FALSE(title_has("the note")) << headless_window_title();
    EXPECT_EQ(window_note_text(), "");
}

// The title names the file last stored or recalled and marks work that no stored file holds; the
// tick tells the host when that changes. An ASCII title marks it with '*'.
TEST_F(WindowTest, TheTitleNamesTheFileAndMarksUnstoredWork) {
    const auto title_changes = [] {
        return window_tick(static_cast<double>(headless_now())).title;
    };
    const std::string rest = "Zavotel \u2014 headless; F1 help \u2014 12 frames/s";
    headless_window_title();
    add_object({seg(10, 20, 30, 40)});
    EXPECT_TRUE(title_changes());
    EXPECT_EQ(headless_window_title(), "untitled \u2022 \u2014 " + rest);
    EXPECT_FALSE(title_changes());

    headless_key('+'); // the frame stored, the working table left empty
    main_loop_pass();
    ASSERT_EQ(doc.objects.object_count, 0);
    headless_keys("walk\r");
    store_command();
    main_loop_pass();
    window_note_text(); // the Store's note is no part of this case
    host_delay(5000);
    EXPECT_EQ(headless_window_title(), "walk.zvt \u2014 " + rest);

    add_object({seg(50, 60, 70, 80)});
    EXPECT_TRUE(title_changes());
    EXPECT_EQ(headless_window_title(), "walk.zvt \u2022 \u2014 " + rest);
    headless_put_file(std::string(HEADLESS_HOME) + "run.zvt", {0, 0});
    ASSERT_EQ(recall_file("run"), 0);
    main_loop_pass();
    EXPECT_TRUE(title_changes());
    EXPECT_EQ(headless_window_title(), "run.zvt \u2014 " + rest);

    WindowSetup ascii;
    ascii.utf8_title = false;
    ascii.notes_to_standard_error = false;
    window_start(ascii);
    add_object({seg(50, 60, 70, 80)});
    EXPECT_EQ(headless_window_title(), "run.zvt * - Zavotel - headless; F1 help - 12 frames/s");
}

// Ctrl+F5 saves the picture the host showed last, not the screen memory as it stands.
TEST_F(WindowTest, TheScreenshotIsThePictureShown) {
    host_delay(1); // the screen shown
    const FrameBuffer shown = headless_shown_screen();
    screen.bytes[100] = 0xFF; // drawn since, not shown yet
    headless_window_key(window_function_key(5), WINDOW_CTRL);
    EXPECT_EQ(window_note_text(), std::string("saved ") + HEADLESS_HOME + "zavotel-0001.png");
    expect_first_screenshot_of(shown);
}

// A presentation takes the screen when it or the window's image changed, or after the host's
// display lost it; unforced, at most every 4 ms, a change in between being due 4 ms after the last.
// The screenshot keeps taking the picture shown while a lost one waits to be shown again.
TEST_F(WindowTest, APresentationTakesTheScreenWhenAnythingChangedAtMostEvery4ms) {
    const double t = 10000.0;
    ASSERT_NE(window_present(t, true).image, nullptr);
    EXPECT_FALSE(window_picture_dirty());
    EXPECT_EQ(window_present(t + 10, true).image, nullptr); // nothing changed
    EXPECT_GT(window_picture_due_ms(), t + 1e9);            // nothing due

    screen.bytes[100] ^= 0xFF;
    EXPECT_TRUE(window_picture_dirty());
    EXPECT_EQ(window_present(t + 2, false).image, nullptr); // deferred
    EXPECT_EQ(window_picture_due_ms(), t + WINDOW_PRESENT_INTERVAL_MS);
    EXPECT_NE(window_shown_picture().memory->bytes[100], screen.bytes[100]);
    ASSERT_NE(window_present(t + 4, false).image, nullptr);
    EXPECT_EQ(window_shown_picture().memory->bytes[100], screen.bytes[100]);

    headless_window_key(WINDOW_KEY_F1); // the window's image alone changes
    EXPECT_TRUE(window_picture_dirty());
    ASSERT_NE(window_present(t + 8, false).image, nullptr);
    window_key(WINDOW_KEY_OTHER, 0);
    ASSERT_NE(window_present(t + 12, false).image, nullptr);

    window_picture_invalidate();
    const FrameBuffer shown = *window_shown_picture().memory;
    screen.bytes[100] ^= 0xFF;
    headless_window_key(window_function_key(5), WINDOW_CTRL);
    expect_first_screenshot_of(shown);
    screen.bytes[100] ^= 0xFF; // the screen as shown, but the display lost it
    EXPECT_TRUE(window_picture_dirty());
    ASSERT_NE(window_present(t + 13, true).image, nullptr);

    // The title's changes come with the presentation, whether or not a picture does.
    headless_window_title();
    EXPECT_FALSE(window_present(t + 14, false).title);
    host_note("a note");
    EXPECT_TRUE(window_present(t + 15, false).title);
}

// Ctrl+F6 starts the GIF and says so; the window's tick takes the export's end into the title.
// Without frames nothing starts, and the note says why.
TEST_F(WindowTest, TheExportKeysTellOfTheExportFromStartToEnd) {
    headless_window_key(window_function_key(6), WINDOW_CTRL);
    EXPECT_TRUE(title_has("no frames")) << headless_window_title();
    two_frames();
    headless_window_key(window_function_key(6), WINDOW_CTRL);
    EXPECT_TRUE(title_has("writing the GIF of 2 frames")) << headless_window_title();
    export_wait();
    host_delay(1);
    const std::string path = std::string(HEADLESS_HOME) + "zavotel-0001.gif";
    EXPECT_TRUE(title_has("saved " + path)) << headless_window_title();
    EXPECT_NE(headless_file(path), nullptr);
}

// The window's setup names the state directory: the copy is written at once when work is first
// unstored, again only after the interval, and --recover takes it back.
TEST_F(WindowTest, TheRecoveryCopyFollowsTheWindowsSetup) {
    const std::string state = std::string(HEADLESS_HOME) + ".state/";
    const std::string copy = state + RECOVERY_FILE_NAME;
    WindowSetup setup;
    setup.state_directory = state;
    setup.notes_to_standard_error = false;
    window_start(setup);
    reset_program_state();
    start_up(1);
    add_object({seg(10, 20, 30, 40)});
    main_loop_pass();
    ASSERT_NE(headless_file(copy), nullptr);
    const std::vector<uint8_t> first = headless_file(copy)->bytes;
    add_object({seg(50, 60, 70, 80)});
    const std::string work = document_contents();
    main_loop_pass();
    EXPECT_EQ(headless_file(copy)->bytes, first); // too soon
    host_delay(RECOVERY_INTERVAL_MS);
    main_loop_pass();
    EXPECT_NE(headless_file(copy)->bytes, first);

    setup.recover = true;
    window_start(setup);
    reset_program_state();
    start_up(1);
    EXPECT_EQ(document_contents(), work);
}

} // namespace
