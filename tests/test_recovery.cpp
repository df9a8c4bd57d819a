// The recovery copy on the headless file system: written when work is unstored, taken back
// exactly by a start with --recover, removed by a Store that leaves nothing unstored, a damaged
// copy kept aside and reported.
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/port/engine_port.h"
#include "editor/files/recovery.h"
#include "editor/files/store_recall.h"
#include "editor/shell/shell.h"
#include "hosts/headless/headless.h"
#include "editor/port/editor_port.h"
#include "tests/document_check.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

const std::string STATE = std::string(HEADLESS_HOME) + ".local/state/zavotel/";
const std::string COPY = STATE + RECOVERY_FILE_NAME;

class RecoveryTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        recovery_set_directory(STATE.c_str());
        reset_program_state();
        start_up(1);
    }
    // Frames, objects of the working table that are no frame, and an open workspace with a seed.
    static void draw_unstored_work() {
        add_object({{10, 20, 30, 40}, {30, 40, 50, 20}});
        add_object({{100, 100, 150, 100}, {150, 100, 125, 150}, {120, 110, 0, 0}}, 2);
        ASSERT_EQ(store_frame(), 0);
        ASSERT_EQ(store_frame(), 0);
        doc.current_frame = 0;
        add_object({{-5, 0, 400, 255}});
        set_workspace_seeds({{70, 70, 90, 70}, {90, 70, 80, 90}, {80, 75, 0, 0}}, 1, 3, 0);
    }
    static bool copy_there() { return headless_file(COPY) != nullptr; }
    static bool noted(const std::string& part) {
        for (const std::string& n : headless_notes())
            if (n.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(RecoveryTest, ACopyOfUnstoredWorkIsTakenBackExactlyByRecover) {
    EXPECT_FALSE(copy_there());
    main_loop_pass(); // nothing drawn: nothing to keep
    EXPECT_FALSE(copy_there());
    draw_unstored_work();
    const std::string work = document_contents();
    main_loop_pass();
    ASSERT_TRUE(copy_there());

    // A start without --recover says where the copy is and leaves the drawing empty; a host's
    // words for the note say how that host takes it back, the copy's path in place of {copy}.
    reset_program_state();
    start_up(1);
    EXPECT_TRUE(noted("unsaved work was kept in " + COPY));
    EXPECT_EQ(doc.frames.frame_count, 0);
    recovery_set_hint("kept in {copy}: start with --recover");
    reset_program_state();
    start_up(1);
    EXPECT_TRUE(noted("kept in " + COPY + ": start with --recover"));

    recovery_request(true);
    reset_program_state();
    start_up(1);
    EXPECT_EQ(document_contents(), work);
    EXPECT_EQ(document_fault(), "");
}

TEST_F(RecoveryTest, QuitWritesTheCopyAtOnceAndAStoreOfEverythingRemovesIt) {
    draw_unstored_work();
    main_loop_pass();
    ASSERT_TRUE(copy_there());
    // A further change within the interval waits for it, but quitting writes it at once.
    set_workspace({{1, 1, 2, 2}});
    main_loop_pass();
    const std::vector<uint8_t> waiting = headless_file(COPY)->bytes;
    EXPECT_THROW(quit_program(), ProgramEnd);
    EXPECT_NE(headless_file(COPY)->bytes, waiting);

    // The working table made the current frame and stored: nothing is left unstored.
    reset_program_state();
    start_up(1);
    add_object({{1, 2, 3, 4}});
    ASSERT_EQ(store_frame(), 0);
    doc.current_frame = 0;
    load_frame(0);
    main_loop_pass();
    ASSERT_TRUE(copy_there());
    headless_keys("walk\r");
    store_command();
    main_loop_pass();
    EXPECT_FALSE(copy_there());
}

// A host that sleeps while the program is idle wakes when recovery_due_ms says; the copy must
// then take the change, and nothing may be due once it holds the work.
TEST_F(RecoveryTest, TheCopyIsDueWhenTheNextTickWritesIt) {
    EXPECT_EQ(recovery_due_ms(), RECOVERY_NOTHING_DUE); // nothing drawn
    draw_unstored_work();
    EXPECT_EQ(recovery_due_ms(), 0.0); // no copy yet: at once
    main_loop_pass();
    ASSERT_TRUE(copy_there());
    EXPECT_EQ(recovery_due_ms(), RECOVERY_NOTHING_DUE);

    const double written = static_cast<double>(headless_now());
    set_workspace({{1, 1, 2, 2}});
    main_loop_pass(); // the change is a step now, and waits for the interval
    const double due = recovery_due_ms();
    EXPECT_GE(due, written);
    EXPECT_LE(due, written + RECOVERY_INTERVAL_MS);
    const std::vector<uint8_t> before = headless_file(COPY)->bytes;
    host_delay(static_cast<int>(due - static_cast<double>(headless_now())));
    recovery_tick();
    EXPECT_NE(headless_file(COPY)->bytes, before);
    EXPECT_EQ(recovery_due_ms(), RECOVERY_NOTHING_DUE);
}

TEST_F(RecoveryTest, ADamagedCopyIsKeptAsideAndReported) {
    draw_unstored_work();
    main_loop_pass();
    std::vector<uint8_t> bytes = headless_file(COPY)->bytes;
    for (const std::size_t cut : {bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> damaged = bytes;
        damaged[cut] ^= 0x40;
        headless_put_file(COPY, damaged);
        recovery_request(true);
        reset_program_state();
        start_up(1);
        EXPECT_TRUE(noted("damaged"));
        EXPECT_FALSE(copy_there());
        ASSERT_NE(headless_file(COPY + ".damaged"), nullptr);
        EXPECT_EQ(headless_file(COPY + ".damaged")->bytes, damaged);
        EXPECT_EQ(doc.frames.frame_count, 0);
        EXPECT_EQ(document_fault(), "");
    }
}

} // namespace
