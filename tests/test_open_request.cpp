// A file opened from outside the editor (the web page's panel, a dropped file, a link) through
// the main loop on the headless host: recalled as Recall of its name recalls it, one step that
// undo takes back, the title naming it; asked while a command runs, it waits for the command to
// end; a file that cannot be read is reported and changes nothing.
#include <string>
#include <vector>

#include "editor/files/path.h"
#include "editor/shell/edit_request.h"
#include "editor/shell/shell.h"
#include "editor/window/window.h"
#include "engine/document/document.h"
#include "engine/document/history.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/headless_window.h"
#include "tests/document_check.h"
#include "tests/drive.h"
#include "tests/file_bytes.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

class OpenRequestTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
        // Two frames: one object of two segments, then the same object with a painted box.
        FileBytes file;
        file.frame(1).whole_object(2, 10);
        file.frame(2).whole_object(2, 10).box(60, 60, 30, 2);
        headless_put_file("/samples/two.zvt", file.bytes);
        // The drawing before the open: one object in the workspace's table, no frame.
        add_object({{100, 100, 200, 100}});
        history_reset();
        main_loop_pass();
    }
};

TEST_F(OpenRequestTest, TheFileIsRecalledAsOneStepThatUndoTakesBack) {
    const std::string before = document_contents();
    request_open("/samples/two.zvt");
    main_loop_pass();
    EXPECT_EQ(doc.frames.frame_count, 2);
    EXPECT_EQ(doc.current_frame, 0);
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].seg_count, 2);
    EXPECT_EQ(storage_path.file_name, "two.zvt");
    EXPECT_NE(headless_window_title().find("two.zvt"), std::string::npos)
        << headless_window_title();
    // The path of later Stores stays the kept directory.
    EXPECT_EQ(std::string(storage_path.path), HEADLESS_HOME);
    const std::string opened = document_contents();

    headless_edit_request(EDIT_UNDO);
    main_loop_pass();
    EXPECT_EQ(document_contents(), before);
    EXPECT_EQ(edit_answer().text, "undo: Recall two.zvt");
    headless_edit_request(EDIT_REDO);
    main_loop_pass();
    EXPECT_EQ(document_contents(), opened);
    EXPECT_EQ(document_fault(), "");
}

// Store's question is open when the file is asked for: the answer still goes to the question, and
// the file opens at the pass after Store ended, not before.
TEST_F(OpenRequestTest, AFileAskedForWhileACommandRunsOpensWhenItEnds) {
    headless_after(50, [] {
        request_open("/samples/two.zvt");
        headless_keys("kept\r");
    });
    headless_key('+'); // a frame, so that Store writes something
    main_loop_pass();
    headless_key('s');
    main_loop_pass();
    ASSERT_NE(headless_file(HEADLESS_HOME + std::string("kept.zvt")), nullptr);
    EXPECT_EQ(doc.frames.frame_count, 1);
    main_loop_pass();
    EXPECT_EQ(doc.frames.frame_count, 2);
    EXPECT_EQ(storage_path.file_name, "two.zvt");
}

// A file that is gone by the time the loop takes the request is reported as Recall reports it,
// and the drawing stays; no step is recorded.
TEST_F(OpenRequestTest, AFileThatCannotBeReadChangesNothing) {
    const std::string before = document_contents();
    const std::size_t steps = history.steps.size();
    request_open("/samples/gone.zvt");
    main_loop_pass();
    EXPECT_EQ(document_contents(), before);
    EXPECT_EQ(history.steps.size(), steps);
    ASSERT_FALSE(headless_notes().empty());
    EXPECT_NE(headless_notes().back().find("/samples/gone.zvt"), std::string::npos)
        << headless_notes().back();
}

} // namespace
