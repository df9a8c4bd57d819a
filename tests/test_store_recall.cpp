// Store and Recall through their commands on the headless file system: round trips, append, the
// default name, failures that must leave the old file whole, and the file named at start-up.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "editor/files/path.h"
#include "editor/files/store_recall.h"
#include "editor/objects/redraw.h"
#include "editor/ui/console.h"
#include "editor/ui/messages.h"
#include "engine/devices/video.h"
#include "editor/shell/shell.h"
#include "hosts/headless/headless.h"
#include "engine/storage/animation_file.h"
#include "tests/document_check.h"
#include "tests/drive.h"
#include "tests/fixture.h"
#include "tests/helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string HOME = HEADLESS_HOME;

class StoreRecallTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        start_up(1);
        watch_error_messages();
    }

    // Every error message shown on the top row while the test runs, in order: show_error holds
    // it there for two seconds, and the watch looks every 100 ms of the virtual clock.
    std::vector<std::string> errors;
    void watch_error_messages() {
        for (uint64_t at = 100; at < 600000; at += 100)
            headless_after(at, [this] {
                const std::string row = screen_row_text(0, 0, 40);
                const std::size_t tag = row.find(" ** ERROR **");
                if (tag == std::string::npos) return;
                const std::string text = row.substr(0, tag);
                if (errors.empty() || errors.back() != text) errors.push_back(text);
            });
    }

    // Three frames: two objects, one of them painted; the same objects again with a third; an
    // object at the far corners of the coordinates.
    static void draw_animation() {
        add_object({{10, 20, 30, 40}, {30, 40, 50, 20}});
        add_object({{100, 100, 150, 100}, {150, 100, 125, 150}, {120, 110, 0, 0}}, 2);
        ASSERT_EQ(store_frame(), 0);
        add_object({{200, 10, 210, 190}});
        ASSERT_EQ(store_frame(), 0);
        doc.objects.object_count = 0;
        add_object({{-32768, 0, 32767, 255}});
        ASSERT_EQ(store_frame(), 0);
    }

    static Bytes encoded() {
        Bytes out;
        encode_animation(out);
        return out;
    }

    static Bytes file_at(const std::string& path) {
        const HeadlessFile* f = headless_file(path);
        return f ? f->bytes : Bytes{};
    }

    // Types `answer` (Enter added) and runs Store as the s key does.
    static void store_answering(const std::string& answer) {
        headless_keys((answer + "\r").c_str());
        store_command();
    }
    static void recall_answering(const std::string& answer) {
        headless_keys((answer + "\r").c_str());
        recall_key();
    }
};

TEST_F(StoreRecallTest, StoreThenRecallGivesTheSameFramesAndTheSameBytes) {
    draw_animation();
    const Bytes bytes = encoded();
    doc.current_frame = 0;

    store_answering("walk");

    EXPECT_EQ(file_at(HOME + "walk.zvt"), bytes);
    EXPECT_EQ(headless_file_paths(), std::vector<std::string>{HOME + "walk.zvt"});
    EXPECT_EQ(headless_open_files(), 0);
    EXPECT_TRUE(errors.empty());

    reset_program_state();
    start_up(1);
    recall_answering("walk");

    EXPECT_EQ(doc.frames.frame_count, 3);
    EXPECT_EQ(doc.current_frame, 0);
    EXPECT_EQ(doc.objects.object_count, 2); // the first frame is shown
    EXPECT_EQ(encoded(), bytes);
    EXPECT_EQ(read_document_fault(), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreRecallTest, RecallWithAPlusAppendsSoTheSameFileTwiceDoublesTheAnimation) {
    draw_animation();
    const Bytes bytes = encoded();
    headless_put_file(HOME + "walk.zvt", bytes);

    recall_answering("walk");
    recall_answering("+walk");

    Bytes twice = bytes;
    twice.insert(twice.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(doc.frames.frame_count, 6);
    EXPECT_EQ(encoded(), twice);
    EXPECT_EQ(doc.current_frame, 0);
    EXPECT_EQ(read_document_fault(), "");
}

TEST_F(StoreRecallTest, AnswersNameTheFileOrNone) {
    struct Case {
        const char* answer;
        const char* written; // the one file in the file system afterwards, or "" for none
    };
    const Case cases[] = {
        {"q", ""},                               // back to the main menu, nothing written
        {"", "/home/user/zavotel.zvt"},          // the default name
        {"walk.zvt", "/home/user/walk.zvt.zvt"}, // the extension is always added
        {"sub\\run", "/home/user/sub/run.zvt"},  // a backslash is a '/'
        {"/abs/jump", "/abs/jump.zvt"},
        {"Q", "/home/user/Q.zvt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        headless_files_reset();
        headless_make_directory(HOME + "sub/");
        headless_make_directory("/abs/");
        reset_program_state();
        start_up(1);
        draw_animation();
        store_answering(c.answer);
        const std::vector<std::string> files = headless_file_paths();
        if (c.written[0] == '\0') {
            EXPECT_TRUE(files.empty());
        } else {
            ASSERT_EQ(files, std::vector<std::string>{c.written});
            EXPECT_EQ(file_at(c.written), encoded());
        }
    }
}

TEST_F(StoreRecallTest, AnAnswerTooLongForTheHostIsRefusedNotCut) {
    draw_animation();
    store_answering(std::string(5000, 'w'));
    EXPECT_TRUE(headless_file_paths().empty());
    EXPECT_EQ(errors, std::vector<std::string>{"create"});
    recall_answering(std::string(5000, 'w'));
    EXPECT_EQ(errors, (std::vector<std::string>{"create", "Can't open file"}));
}

// The drawing in progress is never Store's to lose: not the objects of the working table that are
// no frame, not the open workspace with its paint seed, not the current frame or the picture.
TEST_F(StoreRecallTest, StoreKeepsTheWorkingTableTheWorkspaceAndThePicture) {
    struct Case {
        const char* name;
        bool frames;
    };
    for (const Case c : {Case{"no frame yet", false}, Case{"frames stored", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        errors.clear();
        if (c.frames) draw_animation();
        doc.current_frame = 0;
        add_object({{5, 5, 60, 5}, {60, 5, 60, 60}});
        // An object taken back with Change: two records and its seed record in the workspace.
        set_workspace_seeds({{70, 70, 90, 70}, {90, 70, 80, 90}, {80, 75, 0, 0}}, 1, 2, 0);
        redraw_all();
        draw_menu_bar();
        const std::string before = document_contents();
        const Bytes picture(screen.bytes, screen.bytes + FRAME_BUFFER_SIZE);

        headless_keys("walk\r");
        store_command();

        EXPECT_EQ(document_contents(), before);
        EXPECT_TRUE(Bytes(screen.bytes, screen.bytes + FRAME_BUFFER_SIZE) == picture);
        EXPECT_EQ(document_fault(), "");
        EXPECT_TRUE(errors.empty());
        if (c.frames) {
            EXPECT_EQ(file_at(HOME + "walk.zvt"), encoded());
        } else {
            EXPECT_TRUE(headless_file_paths().empty());
            EXPECT_EQ(headless_file_calls(FileCall::create), 0);
            // The answer typed was not taken: nothing was asked.
            EXPECT_EQ(read_key(), 'w');
        }
    }
}

TEST_F(StoreRecallTest, StoreReplacesTheFileOfTheSameNameInAnotherCase) {
    headless_put_file(HOME + "WALK.ZVT", {1, 0, 0, 0});
    draw_animation();
    store_answering("walk");
    EXPECT_EQ(headless_file_paths(), std::vector<std::string>{HOME + "WALK.ZVT"});
    EXPECT_EQ(file_at(HOME + "WALK.ZVT"), encoded());
}

// A write that fails at any byte, and each other failing call, leaves the old file as it was,
// no temporary file, the frame table untouched, and the failure reported.
TEST_F(StoreRecallTest, AFailedStoreKeepsTheOldFileWholeAndSaysSo) {
    const Bytes old{1, 0, 1, 0, 0, 0, 5, 0, 6, 7, 0, 8};
    draw_animation();
    const Bytes bytes = encoded();
    ASSERT_GT(bytes.size(), 40u);
    struct Failure {
        FileCall call; // FileCall::count: a write that stops at byte `at`
        long at;       // else: the nth call of that kind fails
        const char* message;
    };
    // The name is looked up by opening and closing the old file first, so the second close is
    // the new file's.
    std::vector<Failure> failures = {{FileCall::create, 1, "create"},
                                     {FileCall::write, 1, "write"},
                                     {FileCall::sync, 1, "write"},
                                     {FileCall::close, 2, "write"},
                                     {FileCall::rename, 1, "write"}};
    for (long at = 0; at < static_cast<long>(bytes.size()); at++)
        failures.push_back({FileCall::count, at, "write"});
    for (const Failure& f : failures) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(f.call) << " at " << f.at);
        headless_files_reset();
        headless_put_file(HOME + "walk.zvt", old);
        if (f.call == FileCall::count)
            headless_fail_write_at(f.at);
        else
            headless_fail_call(f.call, static_cast<int>(f.at));
        errors.clear();

        store_answering("walk");

        EXPECT_EQ(file_at(HOME + "walk.zvt"), old);
        EXPECT_EQ(headless_file_paths(), std::vector<std::string>{HOME + "walk.zvt"});
        EXPECT_EQ(headless_open_files(), 0);
        EXPECT_EQ(errors, std::vector<std::string>{f.message});
        EXPECT_EQ(encoded(), bytes);
    }
}

// Store gathers its bytes into writes of a megabyte: an animation of more than that is written in
// parts, and a part after the first that fails keeps the old file whole too.
TEST_F(StoreRecallTest, AStoreInSeveralWritesKeepsTheOldFileWhenALaterOneFails) {
    std::vector<Segment> records;
    for (int i = 0; i < WORKSPACE_PLACES; i++)
        records.push_back({static_cast<int16_t>(i % 320), static_cast<uint8_t>(i % 200),
                           static_cast<int16_t>((7 * i) % 320), static_cast<uint8_t>(i % 199)});
    for (int o = 0; o < MAX_OBJECTS; o++) {
        records[0].x1 = static_cast<int16_t>(o);
        add_object(records);
    }
    // Nine frames of 147 KB: eight of them fill the first write, the ninth is the second.
    for (int f = 0; f < 9; f++)
        ASSERT_EQ(store_frame(), 0);
    const Bytes bytes = encoded();
    const Bytes old{1, 0, 1, 0, 0, 0, 5, 0, 6, 7, 0, 8};
    headless_put_file(HOME + "walk.zvt", old);
    headless_fail_call(FileCall::write, 2);

    store_answering("walk");

    EXPECT_EQ(headless_file_calls(FileCall::write), 2);
    EXPECT_EQ(errors, std::vector<std::string>{"write"});
    EXPECT_EQ(file_at(HOME + "walk.zvt"), old);
    EXPECT_EQ(headless_file_paths(), std::vector<std::string>{HOME + "walk.zvt"});
    EXPECT_EQ(headless_open_files(), 0);

    store_answering("walk");
    EXPECT_EQ(file_at(HOME + "walk.zvt"), bytes);
}

// Escape leaves each question as its cancel answer does: Store as "q", Recall with nothing read
// and nothing changed, the first frame not loaded either, the picture as it was.
TEST_F(StoreRecallTest, EscapeLeavesTheQuestionAsItsCancelAnswerDoes) {
    draw_animation();
    headless_put_file(HOME + "walk.zvt", {1, 0, 1, 0, 0, 0, 1, 0, 2, 3, 0, 4});
    const std::vector<std::string> files = headless_file_paths();
    add_object({{60, 60, 90, 90}}); // a working object no frame holds yet
    redraw_all();
    const Bytes bytes = encoded();
    const FrameBuffer before = screen;
    const int objects = doc.objects.object_count;

    headless_keys("run\x1b");
    store_command();
    headless_keys("walk\x1b");
    recall_key();

    EXPECT_EQ(headless_file_paths(), files);
    EXPECT_EQ(encoded(), bytes);
    EXPECT_EQ(doc.objects.object_count, objects);
    EXPECT_EQ(0, std::memcmp(before.bytes, screen.bytes, sizeof before.bytes));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(headless_notes().empty());
}

// A Store that worked says so in a note; one that failed leaves no piece of its question on the
// screen beside the message (in colour the question runs over into the second row). A name
// longer than a directory entry takes is refused as a file that cannot be created.
TEST_F(StoreRecallTest, StoreSaysWhatItStoredAndFailsCleanly) {
    draw_animation();
    store_answering("walk");
    EXPECT_EQ(headless_notes(), std::vector<std::string>{"walk.zvt: 3 frames stored"});

    const std::string second_row = screen_row_text(1, 0, 40);
    std::string row_during_error;
    for (uint64_t at = 50; at < 3000; at += 50)
        headless_after(at, [&row_during_error] {
            if (row_during_error.empty() &&
                screen_row_text(0, 0, 40).find(" ** ERROR **") != std::string::npos)
                row_during_error = screen_row_text(1, 0, 40);
        });
    headless_set_read_only(HOME, true);
    store_answering("mine");
    headless_set_read_only(HOME, false);
    EXPECT_EQ(errors, std::vector<std::string>{"create"});
    EXPECT_EQ(row_during_error, second_row);

    const std::string name(256, 'w');
    errors.clear();
    store_answering(name);
    EXPECT_EQ(errors, std::vector<std::string>{"create"});
    EXPECT_EQ(headless_notes().back(), HOME + name + ".zvt: File name too long");
    EXPECT_EQ(headless_file_paths(), std::vector<std::string>{HOME + "walk.zvt"});
}

TEST_F(StoreRecallTest, StoreInAReadOnlyDirectoryReportsCreateAndChangesNothing) {
    headless_make_directory("/ro/");
    headless_put_file("/ro/walk.zvt", {0, 0});
    headless_set_read_only("/ro/", true);
    headless_keys("/ro/\r");
    set_path();
    draw_animation();

    store_answering("walk");

    EXPECT_EQ(file_at("/ro/walk.zvt"), (Bytes{0, 0}));
    EXPECT_EQ(headless_file_paths(), std::vector<std::string>{"/ro/walk.zvt"});
    EXPECT_EQ(errors, std::vector<std::string>{"create"});
    EXPECT_EQ(doc.frames.frame_count, 3);
}

TEST_F(StoreRecallTest, AStoreRemovesOnlyTheTemporaryFilesThisProgramLeftBehind) {
    const std::string mine = HOME + ".zvt-" + std::to_string(HEADLESS_PID) + "-";
    // Another writer's unfinished files, and files that only look like temporary ones.
    const std::vector<std::string> others = {HOME + ".zvt-77-000001", HOME + ".walk.zvt.tmp-000007",
                                             mine + "1", HOME + "walk.zvt.backup"};
    headless_put_file(mine + "000007", {1, 2});
    headless_put_file(mine + "123456", {3});
    for (const std::string& other : others)
        headless_put_file(other, {4});
    draw_animation();

    store_answering("walk");

    std::vector<std::string> expected = others;
    expected.push_back(HOME + "walk.zvt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(headless_file_paths(), expected);
}

TEST_F(StoreRecallTest, ARecallThatCannotReadTheFileLeavesTheAnimationAlone) {
    draw_animation();
    const Bytes bytes = encoded();
    headless_put_file(HOME + "walk.zvt", {1, 0, 1, 0, 0, 0, 1, 0, 2, 3, 0, 4});
    struct Case {
        const char* answer;
        FileCall failing;
    };
    const Case cases[] = {{"missing", FileCall::count}, {"walk", FileCall::read}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        errors.clear();
        if (c.failing != FileCall::count) headless_fail_call(c.failing);
        headless_keys((std::string(c.answer) + "\r").c_str());
        EXPECT_EQ(recall_file(""), -1);
        EXPECT_EQ(errors, std::vector<std::string>{"Can't open file"});
        EXPECT_EQ(encoded(), bytes);
        EXPECT_EQ(headless_open_files(), 0);
    }
}

// Files that cannot be used: the screen says what it always says, the note names the file and
// the system's reason, and nothing changes, neither the file nor the animation.
TEST_F(StoreRecallTest, FilesThatCannotBeUsedAreRefusedWithTheirReasonInTheNote) {
    const Bytes old{1, 0, 1, 0, 0, 0, 5, 0, 6, 7, 0, 8};
    draw_animation();
    const Bytes bytes = encoded();
    struct Case {
        bool store;
        const char* answer;
        FileCall failing; // FileCall::count: none
        const char* message;
        const char* reason;
    };
    const Case cases[] = {
        {false, "missing", FileCall::count, "Can't open file", "No such file or directory"},
        {false, "fifo", FileCall::count, "Can't open file", "not a regular file"},
        {false, "walk", FileCall::read, "Can't open file", "Input/output error"},
        {true, "fifo", FileCall::count, "create", "not a regular file"},
        {true, "locked", FileCall::count, "create", "Permission denied"},
        {true, "walk", FileCall::write, "write", "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.store ? "store " : "recall ") << c.answer);
        headless_reset();
        watch_error_messages();
        errors.clear();
        headless_put_file(HOME + "walk.zvt", old);
        headless_put_file(HOME + "locked.zvt", old);
        headless_set_writable(HOME + "locked.zvt", false);
        headless_put_special(HOME + "fifo.zvt");
        const std::vector<std::string> files = headless_file_paths();
        if (c.failing != FileCall::count) headless_fail_call(c.failing);

        if (c.store)
            store_answering(c.answer);
        else
            recall_answering(c.answer);

        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_EQ(headless_notes(),
                  std::vector<std::string>{HOME + c.answer + ".zvt: " + c.reason});
        EXPECT_EQ(headless_file_paths(), files);
        EXPECT_EQ(file_at(HOME + "walk.zvt"), old);
        EXPECT_EQ(file_at(HOME + "locked.zvt"), old);
        EXPECT_FALSE(headless_file(HOME + "fifo.zvt")->regular);
        EXPECT_EQ(headless_open_files(), 0);
        EXPECT_EQ(encoded(), bytes);
    }
}

// A long file keeps the host alive while it loads: the host is polled, and a key typed then waits
// for the program without cutting the load short.
TEST_F(StoreRecallTest, AKeyTypedWhileALargeFileLoadsIsKeptAndTheLoadCompletes) {
    std::vector<uint8_t> file;
    constexpr int FRAMES = 100;
    for (int f = 0; f < FRAMES; f++) {
        const uint8_t frame[] = {1, 0, 1, 0, 0, 0, static_cast<uint8_t>(f), 0, 20, 30, 0, 40};
        file.insert(file.end(), std::begin(frame), std::end(frame));
    }
    headless_put_file(HOME + "long.zvt", file);
    int polls = 0;
    headless_when_idle([&polls] {
        if (polls++ == 0) headless_key('q');
    });

    EXPECT_EQ(recall_file("long"), 0);
    headless_when_idle({});

    EXPECT_GT(polls, 1);
    EXPECT_EQ(headless_keys_waiting(), 1);
    EXPECT_EQ(doc.frames.frame_count, FRAMES);
    EXPECT_EQ(doc.frames.entries[FRAMES - 1].objects[0].segments[0].x1, FRAMES - 1);
}

// Any file opens as an animation, as far as its bytes go; a damaged one says so in a note, with
// how much of it was read. A whole file says nothing.
TEST_F(StoreRecallTest, ADamagedFileIsReadAsFarAsItGoesAndSaysSo) {
    Bytes text;
    const std::string line = "# Zavotel\n\nA line animation editor and player.\n";
    while (text.size() < 3000)
        text.insert(text.end(), line.begin(), line.end());
    text.resize(3000);
    const Bytes one_frame{1, 0, 1, 0, 0, 0, 10, 0, 20, 30, 0, 40};
    Bytes cut = one_frame;
    cut.insert(cut.end(), one_frame.begin(), one_frame.end() - 3);
    struct Case {
        const char* name;
        int frames;
        const char* note; // "" for none
    };
    const Case cases[] = {
        {"junk", 1, "junk.zvt is damaged: 1 frame read from its 3000 bytes, 1 object left out"},
        {"cut", 2, "cut.zvt is damaged: 2 frames read from its 21 bytes, 1 object left out"},
        {"whole", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        watch_error_messages();
        errors.clear();
        headless_put_file(HOME + "junk.zvt", text);
        headless_put_file(HOME + "cut.zvt", cut);
        headless_put_file(HOME + "whole.zvt", one_frame);
        reset_program_state();
        start_up(1, (HOME + c.name + ".zvt").c_str());
        EXPECT_EQ(doc.frames.frame_count, c.frames);
        EXPECT_TRUE(errors.empty());
        const std::vector<std::string> expected =
            c.note[0] ? std::vector<std::string>{c.note} : std::vector<std::string>{};
        EXPECT_EQ(headless_notes(), expected);
    }
}

TEST_F(StoreRecallTest, RecallFindsTheDefaultNameAndAnUpperCaseFile) {
    const Bytes one_frame{1, 0, 1, 0, 0, 0, 10, 0, 20, 30, 0, 40};
    headless_put_file(HOME + "zavotel.zvt", one_frame);
    headless_put_file(HOME + "RUN.ZVT", {});
    recall_answering("");
    EXPECT_EQ(encoded(), one_frame);
    recall_answering("run"); // a file of 0 bytes is an animation of no frames
    EXPECT_EQ(doc.frames.frame_count, 0);
    EXPECT_EQ(doc.objects.object_count, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreRecallTest, TheRecallItemRecallsTheFilePickedAndNothingWhenNoneIs) {
    const Bytes one_frame{1, 0, 1, 0, 0, 0, 10, 0, 20, 30, 0, 40};
    headless_put_file(HOME + "a.zvt", {0, 0});
    headless_put_file(HOME + "LongerThanEight.ZVT", one_frame);
    // Names sort upper case first: the long name is the first entry, on text row 2. The picker
    // shows eight characters of it and recalls the whole name.
    headless_after(100, [] { headless_mouse_to(40, 19, BUTTON_NONE); });
    headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(300, [] { headless_mouse_packet(BUTTON_NONE); });
    recall_menu();
    EXPECT_EQ(encoded(), one_frame);
    EXPECT_EQ(doc.objects.object_count, 1);

    // The pointer leaves the box to the right: nothing is recalled.
    headless_after(100, [] { headless_mouse_to(310, 30, BUTTON_NONE); });
    recall_menu();
    EXPECT_EQ(encoded(), one_frame);
    EXPECT_TRUE(errors.empty());
}

// The click that picks the entry is used up by the picker: the main loop afterwards sees no
// button, so no line entry opens and nothing is drawn.
TEST_F(StoreRecallTest, TheClickThatPicksARecallEntryNeverReachesTheDrawing) {
    headless_put_file(HOME + "a.zvt", {1, 0, 1, 0, 0, 0, 10, 0, 20, 30, 0, 40});
    headless_after(100, [] { headless_mouse_to(40, 19, BUTTON_NONE); });
    headless_after(200, [] { headless_mouse_packet(BUTTON_LEFT); });
    headless_after(300, [] { headless_mouse_packet(BUTTON_NONE); });
    recall_menu();
    ASSERT_EQ(doc.frames.frame_count, 1);
    for (int pass = 0; pass < 3; ++pass)
        main_loop_pass();
    EXPECT_EQ(shell.line_open, 0);
    EXPECT_EQ(doc.workspace.seg_count, 0);
}

TEST_F(StoreRecallTest, TheFileNamedAtStartUpIsRecalledAndItsDirectoryBecomesThePath) {
    const Bytes one_frame{1, 0, 1, 0, 0, 0, 10, 0, 20, 30, 0, 40};
    headless_put_file("/anim/WALK.ZVT", one_frame);
    headless_put_file(HOME + "sub/run.zvt", one_frame);
    headless_put_special("/anim/fifo.zvt");
    struct Case {
        const char* named;
        const char* path;
        bool read;
    };
    const Case cases[] = {
        {"/anim/WALK.ZVT", "/anim/", true},
        {"sub/run.zvt", "/home/user/sub/", true},
        {"/anim/none.zvt", "/anim/", false},
        {"/anim/fifo.zvt", "/anim/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        errors.clear();
        reset_program_state();
        start_up(1, c.named);
        EXPECT_STREQ(storage_path.path, c.path);
        EXPECT_EQ(doc.frames.frame_count, c.read ? 1 : 0);
        EXPECT_EQ(doc.objects.object_count, c.read ? 1 : 0); // the first frame is shown
        const std::vector<std::string> expected =
            c.read ? std::vector<std::string>{} : std::vector<std::string>{"Can't open file"};
        EXPECT_EQ(errors, expected);
    }
}

// A file opened on the command line from a folder that cannot be written (a sample where the
// package keeps it): Store goes to the working directory, which becomes the path, and the note
// says where the file went. A path the user chose is no such folder: Store fails there.
TEST_F(StoreRecallTest, StoreAfterOpeningAFileFromAReadOnlyFolderGoesToTheWorkingDirectory) {
    const Bytes one_frame{1, 0, 1, 0, 0, 0, 10, 0, 20, 30, 0, 40};
    headless_put_file("/samples/WALK4.zvt", one_frame);
    headless_set_read_only("/samples/", true);
    reset_program_state();
    start_up(1, "/samples/WALK4.zvt");
    ASSERT_STREQ(storage_path.path, "/samples/");

    store_answering("walk4");
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(file_at(HOME + "walk4.zvt"), one_frame);
    EXPECT_EQ(file_at("/samples/WALK4.zvt"), one_frame);
    EXPECT_EQ(headless_notes().back(),
              "walk4.zvt: 1 frame stored in " + HOME + ", as /samples/ cannot be written");
    EXPECT_EQ(storage_path.path, HOME);

    // Once there, and after a path the user chose, Store stays where the path is.
    store_answering("again");
    EXPECT_EQ(headless_notes().back(), "again.zvt: 1 frame stored");
    headless_keys("/samples/\r");
    set_path();
    store_answering("walk4");
    EXPECT_EQ(errors, std::vector<std::string>{"create"});
    EXPECT_EQ(headless_file(HOME + "walk4.zvt")->bytes, one_frame);
    EXPECT_EQ(headless_file_paths().size(), 3u);
    headless_set_read_only("/samples/", false);
}

} // namespace
