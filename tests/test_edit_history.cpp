// Undo and redo through the main loop on the headless host: a step per command, the whole drawing
// given back with the pool's blocks, the redo steps dropped by a new change, the title's note.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/frames.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/history.h"
#include "engine/document/pool.h"
#include "editor/objects/object_commands.h"
#include "editor/shell/edit_request.h"
#include "editor/frames/frame_commands.h"
#include "editor/objects/redraw.h"
#include "editor/shell/shell.h"
#include "editor/ui/shell_state.h"
#include "editor/window/window.h"
#include "hosts/headless/headless.h"
#include "editor/port/editor_port.h"
#include "tests/document_check.h"
#include "tests/drive.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

class EditHistoryTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
    }
    static void key(char c) {
        headless_key(c);
        main_loop_pass();
    }
    static void edit(int request) {
        headless_edit_request(request);
        main_loop_pass();
    }
    // The note the title shows: the main loop's answer to the last undo or redo.
    static std::string last_note() {
        return window_note_text();
    }
    static Bytes picture() {
        return Bytes(screen.bytes, screen.bytes + FRAME_BUFFER_SIZE);
    }
};

TEST_F(EditHistoryTest, UndoAndRedoGiveBackEachCommandsDrawingAndItsPicture) {
    set_workspace({{10, 10, 100, 10}, {100, 10, 100, 80}});
    const std::string open = document_contents();
    history_reset();
    // The picture a full redraw of the open workspace gives, the cursor mark drawn after it.
    main_loop_pass();
    run_bracketed(redraw_keeping_workspace);
    const Bytes open_picture = picture();
    key('z'); // the workspace becomes an object
    const std::string closed = document_contents();
    const Bytes closed_picture = picture();
    ASSERT_NE(closed, open);

    edit(EDIT_UNDO);
    EXPECT_EQ(document_contents(), open);
    EXPECT_EQ(last_note(), "undo: key z");
    EXPECT_TRUE(picture() == open_picture);
    edit(EDIT_UNDO);
    EXPECT_EQ(last_note(), "nothing to undo");
    EXPECT_EQ(document_contents(), open);

    edit(EDIT_REDO);
    EXPECT_EQ(document_contents(), closed);
    EXPECT_EQ(last_note(), "redo: key z");
    EXPECT_TRUE(picture() == closed_picture);
    EXPECT_EQ(document_fault(), "");

    // A new change after an undo drops what redo would have given back.
    edit(EDIT_UNDO);
    key('e');
    edit(EDIT_REDO);
    EXPECT_EQ(last_note(), "nothing to redo");
}

// Initialize discards every block of the pool; its undo makes them again, each frame with its
// own object list and the frames sharing their segment blocks as before.
TEST_F(EditHistoryTest, UndoingAResetOfTheWholePoolRebuildsEveryFrameWithTheSameAccounting) {
    add_object({{1, 2, 3, 4}, {3, 4, 5, 6}});
    add_object({{50, 50, 60, 60}, {60, 60, 70, 50}, {55, 52, 0, 0}}, 2);
    ASSERT_EQ(store_frame(), 0);
    add_object({{200, 100, 250, 150}});
    ASSERT_EQ(store_frame(), 0);
    doc.current_frame = 0;
    set_workspace_seeds({{70, 70, 90, 70}, {90, 70, 80, 90}, {80, 75, 0, 0}}, 1, 3, 0);
    history_reset();
    const std::string before = document_contents();
    const std::size_t in_use = pool_in_use();

    initialize();
    ASSERT_TRUE(history_record("Initialize"));
    const std::string after = document_contents();
    const char* name = nullptr;
    ASSERT_EQ(history_undo(&name), HISTORY_MOVED);
    EXPECT_STREQ(name, "Initialize");
    EXPECT_EQ(document_contents(), before);
    EXPECT_EQ(pool_in_use(), in_use);
    EXPECT_EQ(document_fault(), "");
    EXPECT_EQ(doc.frames.entries[0].objects[0].segments, doc.frames.entries[1].objects[0].segments);

    ASSERT_EQ(history_redo(&name), HISTORY_MOVED);
    EXPECT_EQ(document_contents(), after);
    EXPECT_EQ(document_fault(), "");
    ASSERT_EQ(history_undo(&name), HISTORY_MOVED);
    EXPECT_EQ(document_contents(), before);
    EXPECT_EQ(pool_in_use(), in_use);
}

// The history lies outside the pool: undoing never makes more than the budget allows, and a
// restore the pool has no room for changes nothing.
TEST_F(EditHistoryTest, AnUndoThePoolHasNoRoomForChangesNothing) {
    add_object({{1, 2, 3, 4}, {3, 4, 5, 6}});
    history_reset();
    const std::string one = document_contents();
    remove_object(0);
    add_object({{7, 8, 9, 10}});
    ASSERT_TRUE(history_record("Change"));
    const std::string two = document_contents();
    pool_set_budget(pool_in_use());
    const char* name = nullptr;
    EXPECT_EQ(history_undo(&name), HISTORY_NO_ROOM);
    EXPECT_EQ(document_contents(), two);
    pool_set_budget(POOL_DEFAULT_BUDGET);
    EXPECT_EQ(history_undo(&name), HISTORY_MOVED);
    EXPECT_EQ(document_contents(), one);
    EXPECT_EQ(document_fault(), "");
}

// Past the bound of steps the oldest go; every step kept comes back exactly on undo and again on
// redo, over changes to objects, frames, the working table and the workspace, the blocks the
// document gave back taken back with the pool counting what it counted then.
TEST_F(EditHistoryTest, EveryKeptStepComesBackExactlyPastTheBound) {
    history_reset();
    std::vector<std::string> seen{document_contents()};
    std::vector<std::size_t> in_use{pool_in_use()};
    for (int i = 0; i < HISTORY_MAX_STEPS + 40; i++) {
        switch (i % 5) {
        case 0:
            add_object({seg(i % 300, 1, i % 300 + 5, 9), seg(3, 4, 5, i % 190)});
            break;
        case 1:
            ASSERT_EQ(store_frame(), 0);
            break;
        case 2: // a transform: the object in a new block
            load_object(0);
            doc.workspace.records[0].x1 = static_cast<int16_t>(doc.workspace.records[0].x1 ^ 1);
            ASSERT_EQ(replace_object(0), 0);
            empty_workspace();
            break;
        case 3:
            if (doc.frames.frame_count > 3)
                delete_frames(0, 1);
            else
                ASSERT_EQ(store_frame(), 0);
            break;
        case 4:
            remove_object(doc.objects.object_count - 1);
            set_workspace({seg(i % 300, 20, 40, 60)}, 1);
            break;
        }
        ASSERT_TRUE(history_record("Change")) << i;
        ASSERT_EQ(document_fault(), "") << i;
        seen.push_back(document_contents());
        in_use.push_back(pool_in_use());
    }
    ASSERT_EQ(history.steps.size(), static_cast<std::size_t>(HISTORY_MAX_STEPS));
    const std::size_t last = seen.size() - 1, first = last - (HISTORY_MAX_STEPS - 1);
    const char* name = nullptr;
    for (std::size_t k = last; k > first; k--) {
        ASSERT_EQ(history_undo(&name), HISTORY_MOVED);
        ASSERT_EQ(document_contents(), seen[k - 1]) << k;
        ASSERT_EQ(pool_in_use(), in_use[k - 1]) << k;
        ASSERT_EQ(document_fault(), "") << k;
    }
    EXPECT_EQ(history_undo(&name), HISTORY_NONE);
    for (std::size_t k = first + 1; k <= last; k++) {
        ASSERT_EQ(history_redo(&name), HISTORY_MOVED);
        ASSERT_EQ(document_contents(), seen[k]) << k;
        ASSERT_EQ(pool_in_use(), in_use[k]) << k;
        ASSERT_EQ(document_fault(), "") << k;
    }
    EXPECT_EQ(history_redo(&name), HISTORY_NONE);
}

// A step amended by later passes undoes what every pass changed, the entries two passes changed
// going back to what they were before the first.
TEST_F(EditHistoryTest, AnAmendedStepUndoesWhatEveryPassChanged) {
    add_object({{1, 2, 3, 4}});
    add_object({{5, 6, 7, 8}});
    ASSERT_EQ(store_frame(), 0);
    history_reset();
    const std::string start = document_contents();
    set_workspace({{10, 10, 20, 20}});
    ASSERT_EQ(replace_object(0), 0);
    ASSERT_TRUE(history_record("Line"));
    set_workspace({{30, 30, 40, 40}});
    ASSERT_EQ(replace_object(0), 0);
    set_workspace({{50, 50, 60, 60}});
    ASSERT_EQ(replace_object(1), 0);
    empty_workspace();
    ASSERT_TRUE(history_amend("Line"));
    ASSERT_EQ(store_frame(), 0);
    set_workspace({{70, 70, 80, 80}});
    ASSERT_TRUE(history_amend("Line"));
    const std::string end = document_contents();
    ASSERT_EQ(history.steps.size(), 2u);

    const char* name = nullptr;
    ASSERT_EQ(history_undo(&name), HISTORY_MOVED);
    EXPECT_EQ(document_contents(), start);
    EXPECT_EQ(document_fault(), "");
    ASSERT_EQ(history_redo(&name), HISTORY_MOVED);
    EXPECT_EQ(document_contents(), end);
    EXPECT_EQ(document_fault(), "");
}

// Ctrl+Z pressed while a prompt waits is no key of the prompt, and it is not done afterwards.
TEST_F(EditHistoryTest, AnUndoAskedForInAPromptIsDropped) {
    add_object({{1, 2, 3, 4}});
    ASSERT_EQ(store_frame(), 0);
    history_reset();
    key('e'); // nothing to erase: no step
    set_workspace({{5, 6, 7, 8}});
    key('z');
    const std::string closed = document_contents();
    const std::size_t steps = history.steps.size();
    headless_after(50, [] {
        headless_edit_request(EDIT_UNDO);
        headless_keys("q\r");
    });
    key('s'); // Store's prompt, answered q
    main_loop_pass();
    EXPECT_EQ(document_contents(), closed);
    EXPECT_EQ(history.steps.size(), steps);
    for (const std::string& note : headless_notes())
        EXPECT_EQ(note.rfind("undo", 0), std::string::npos) << note;
}

// With Auto obj on, ending a line closes it into an object. An undo or redo asked while the line
// is open ends it first, as a step of its own: the undo gives the segment back open in the
// workspace and the redo the object, with no block that nothing lists.
TEST_F(EditHistoryTest, AnUndoWhileALineIsOpenUnderAutoObjUndoesTheLinesEnd) {
    key('O');
    ASSERT_EQ(shell.manual_objects, 0);
    shell.line_mode = BUTTON_RIGHT;
    pass_with_click_at(10, 10);
    pass_with_click_at(60, 40);
    ASSERT_EQ(shell.line_open, 1);
    const std::string open = document_contents();
    ASSERT_EQ(doc.workspace.seg_count, 1);

    edit(EDIT_UNDO);
    EXPECT_EQ(last_note(), "undo: End of line");
    EXPECT_EQ(shell.line_open, 0);
    EXPECT_EQ(document_contents(), open);
    EXPECT_EQ(document_fault(), "");

    edit(EDIT_REDO);
    EXPECT_EQ(last_note(), "redo: End of line");
    EXPECT_EQ(doc.workspace.seg_count, 0);
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.objects.entries[0].seg_count, 1);
    EXPECT_EQ(document_fault(), "");

    // Redo asked while the line is open: the object it makes is the step there is to redo, so
    // there is nothing further.
    edit(EDIT_UNDO);
    edit(EDIT_UNDO);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    pass_with_click_at(100, 100);
    pass_with_click_at(150, 120);
    ASSERT_EQ(shell.line_open, 1);
    edit(EDIT_REDO);
    EXPECT_EQ(last_note(), "nothing to redo");
    EXPECT_EQ(shell.line_open, 0);
    ASSERT_EQ(doc.objects.object_count, 1);
    EXPECT_EQ(doc.workspace.seg_count, 0);
    edit(EDIT_UNDO);
    EXPECT_EQ(last_note(), "undo: End of line");
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_EQ(doc.workspace.seg_count, 1);
    EXPECT_EQ(document_fault(), "");
}

// Settings are no steps, and nothing that leaves the drawing as it was is one.
TEST_F(EditHistoryTest, CommandsThatChangeNoDrawingMakeNoStep) {
    add_object({{1, 2, 3, 4}});
    history_reset();
    for (char c : std::string("^{i]["))
        key(c);
    EXPECT_EQ(history.steps.size(), 1u);
    edit(EDIT_UNDO);
    EXPECT_EQ(last_note(), "nothing to undo");
}

// Commands that make the blocks they work on again, unchanged, change nothing: no step, and the
// step an undo left to redo stays.
TEST_F(EditHistoryTest, ACommandThatChangesNothingKeepsTheRedoStep) {
    const auto answer = [](uint64_t at, const char* typed) {
        const std::string text = typed;
        headless_after(at, [text] { headless_keys(text.c_str()); });
    };
    const auto click = [](uint64_t at, int x, int y, uint8_t button, uint64_t hold) {
        headless_after(at, [x, y] { headless_mouse_to(x, y, BUTTON_NONE); });
        headless_after(at + 50, [button] { headless_mouse_packet(button); });
        headless_after(at + 50 + hold, [] { headless_mouse_packet(BUTTON_NONE); });
    };
    const struct {
        const char* what;
        bool painted; // the object has both its seeds
        std::function<void()> run;
    } cases[] = {
        {"l, right button at once: nothing deleted", false,
         [&] {
             // The only object is taken without a choice; the right button ends the deleting.
             click(300, 80, 80, BUTTON_RIGHT, 140);
             key('l');
         }},
        {"P on an object with both seeds", true,
         [&] {
             answer(60, "1\r");
             click(120, 60, 60, BUTTON_LEFT, 50); // the seed
             key('P');
         }},
        {"Rotate by 0", true,
         [&] {
             answer(30, "0\r");
             click(120, 60, 60, BUTTON_LEFT, 50); // the focal point
             key('t');
         }},
        {"Update with the frame's own objects", true,
         [] {
             frame_update();
             history_record("Update");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.painted)
            add_object({{40, 40, 120, 90}, {120, 90, 60, 150}, {70, 80, 90, 100}}, 1, 2);
        else
            add_object({{40, 40, 120, 90}, {120, 90, 60, 150}});
        ASSERT_EQ(store_frame(), 0);
        doc.current_frame = 0;
        history_reset();
        set_workspace({{200, 20, 250, 60}});
        ASSERT_TRUE(history_record("Line"));
        const std::string drawn = document_contents();
        edit(EDIT_UNDO);
        const std::string undone = document_contents();
        const std::size_t steps = history.steps.size();

        c.run();
        EXPECT_EQ(document_contents(), undone);
        EXPECT_EQ(history.steps.size(), steps);
        EXPECT_EQ(history.at, 0);
        EXPECT_EQ(document_fault(), "");
        edit(EDIT_REDO);
        EXPECT_EQ(last_note(), "redo: Line");
        EXPECT_EQ(document_contents(), drawn);
        EXPECT_EQ(document_fault(), "");
        // The undo starts from the blocks the command made.
        edit(EDIT_UNDO);
        EXPECT_EQ(document_contents(), undone);
        EXPECT_EQ(document_fault(), "");
        TearDown();
    }
}

} // namespace
