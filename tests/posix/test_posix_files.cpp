// Store, Recall and the renderer on the real file system, through the POSIX file services and the
// script host: FIFOs that must not hold the program, symbolic links, read-only files, names as
// long as a directory takes, and the temporary files of other writers. Each test works in its own
// scratch directory under the build directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editor/window/animation_export.h"
#include "engine/devices/display.h"
#include "engine/document/document.h"
#include "editor/files/path.h"
#include "editor/files/store_recall.h"
#include "editor/shell/shell.h"
#include "engine/port/engine_port.h"
#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"
#include "tests/kill/script_host.h"
#include "tools/render_tool.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One frame of one object of two segments.
const Bytes ONE_FRAME{1, 0, 2, 0, 0, 0, 10, 0, 20, 30, 0, 40, 50, 0, 60, 70, 0, 80};
const Bytes OLD{1, 0, 1, 0, 0, 0, 5, 0, 6, 7, 0, 8};

class PosixFilesTest : public ::testing::Test {
  protected:
    std::string dir; // the scratch directory, ending in '/'

    void SetUp() override {
        reset_program_state();
        dir = std::string(ZAVOTEL_SCRATCH_DIR) + "/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        ::mkdir(ZAVOTEL_SCRATCH_DIR, 0755);
        ::mkdir(dir.c_str(), 0755);
        for (const std::string& name : names(dir))
            std::remove((dir + name).c_str());
        std::snprintf(storage_path.path, sizeof storage_path.path, "%s", dir.c_str());
        decode_animation(ONE_FRAME.data(), ONE_FRAME.size(), false);
    }
    void TearDown() override { reset_program_state(); }

    static std::vector<std::string> names(const std::string& directory) {
        std::vector<std::string> found;
        DIR* d = ::opendir(directory.c_str());
        if (d == nullptr) return found;
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                found.emplace_back(e->d_name);
        ::closedir(d);
        std::sort(found.begin(), found.end());
        return found;
    }
    static void put(const std::string& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs the s key's command with `name` typed as the answer; what the host noted meanwhile.
    static std::string store_as(const std::string& name) {
        script_keys((name + "\r").c_str());
        testing::internal::CaptureStderr();
        store_command();
        return testing::internal::GetCapturedStderr();
    }
    static int render(std::vector<std::string> args) {
        args.insert(args.begin(), "zavotel-render");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        testing::internal::CaptureStderr();
        const int status = run_render_tool(static_cast<int>(argv.size()), argv.data());
        testing::internal::GetCapturedStderr();
        return status;
    }
};

// A FIFO has no writer here: opening it the usual way would wait for ever.
TEST_F(PosixFilesTest, AFifoIsRefusedAtOnceByRecallStoreAndTheRenderer) {
    const std::string fifo = dir + "fifo.zvt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    Bytes bytes;
    FileFailure failure;
    EXPECT_EQ(file_read_whole(fifo.c_str(), 1024, bytes, failure), -1);
    EXPECT_STREQ(failure.reason, HOST_NOT_REGULAR);
    EXPECT_EQ(recall_file("fifo"), -1);
    EXPECT_EQ(doc.frames.frame_count, 1); // the animation is untouched
    EXPECT_EQ(store_as("fifo"), fifo + ": " + HOST_NOT_REGULAR + "\n");
    EXPECT_EQ(render({fifo, "-o", dir + "x.gif"}), 1);

    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(names(dir), std::vector<std::string>{"fifo.zvt"});
}

TEST_F(PosixFilesTest, StoreThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
    ::mkdir((dir + "real").c_str(), 0755);
    put(dir + "real/walk.zvt", OLD);
    ASSERT_EQ(::symlink("real/walk.zvt", (dir + "link.zvt").c_str()), 0);

    EXPECT_EQ(store_as("link"), "link.zvt: 1 frame stored\n");

    struct stat info {};
    ASSERT_EQ(::lstat((dir + "link.zvt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(contents(dir + "real/walk.zvt"), ONE_FRAME);
    EXPECT_EQ(names(dir), (std::vector<std::string>{"link.zvt", "real"}));
    EXPECT_EQ(names(dir + "real"), std::vector<std::string>{"walk.zvt"});
}

// Refused whoever runs the program: the superuser may write any file, but not one that was made
// read-only on purpose.
TEST_F(PosixFilesTest, StoreRefusesAReadOnlyFileAndLeavesItAsItWas) {
    const std::string path = dir + "kept.zvt";
    put(path, OLD);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    EXPECT_EQ(store_as("kept"), path + ": Permission denied\n");

    EXPECT_EQ(contents(path), OLD);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(names(dir), std::vector<std::string>{"kept.zvt"});
}

// A stored file that is new gets the permissions the umask leaves; one it replaces keeps its own.
TEST_F(PosixFilesTest, StoreGivesANewFileTheUmasksPermissionsAndAReplacedOneItsOwn) {
    put(dir + "shared.zvt", OLD);
    ASSERT_EQ(::chmod((dir + "shared.zvt").c_str(), 0664), 0);
    const mode_t user_mask = ::umask(027);

    EXPECT_EQ(store_as("fresh"), "fresh.zvt: 1 frame stored\n");
    EXPECT_EQ(store_as("shared"), "shared.zvt: 1 frame stored\n");
    ::umask(user_mask);

    struct stat info {};
    ASSERT_EQ(::stat((dir + "fresh.zvt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((dir + "shared.zvt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(contents(dir + "shared.zvt"), ONE_FRAME);
}

// The export writes on a thread of its own while the editor goes on: an export that fails while
// a Store fails tells its own failure, and the Store its own reason.
TEST_F(PosixFilesTest, AnExportFailingWhileAStoreFailsEachTellTheirOwn) {
    set_display_mode(DISPLAY_COLOUR);
    ASSERT_EQ(::mkdir((dir + "taken.zvt").c_str(), 0755), 0);
    const std::string nowhere = dir + "nowhere/";
    std::string note;
    for (const ExportKind kind : {ExportKind::gif, ExportKind::mp4}) {
        ASSERT_TRUE(export_start(kind, nowhere.c_str(), 12, false, note));
        EXPECT_EQ(store_as("taken"), dir + "taken.zvt: " + HOST_NOT_REGULAR + "\n");
        export_wait();
        ASSERT_TRUE(export_poll(note));
        EXPECT_EQ(note, std::string(kind == ExportKind::gif ? "GIF" : "MP4") +
                            " not saved: cannot write in " + nowhere);
    }
    EXPECT_EQ(names(dir), std::vector<std::string>{"taken.zvt"});
}

// The temporary file's name is short whatever the target's: a name of 255 characters, the most a
// directory entry holds, is stored and rendered; one of 256 is refused with its reason.
TEST_F(PosixFilesTest, NamesAsLongAsTheDirectoryTakesAreStoredAndRendered) {
    const std::string base(251, 'w');
    EXPECT_EQ(store_as(base), base + ".zvt: 1 frame stored\n");
    EXPECT_EQ(contents(dir + base + ".zvt"), ONE_FRAME);

    const std::string picture = dir + std::string(251, 'p') + ".gif";
    EXPECT_EQ(render({dir + base + ".zvt", "-o", picture}), 0);
    EXPECT_FALSE(contents(picture).empty());

    const std::string longer(252, 'w');
    EXPECT_EQ(store_as(longer), dir + longer + ".zvt: File name too long\n");
    EXPECT_EQ(names(dir).size(), 2u);
}

// Two programs store the same name: one's unfinished temporary file survives the other's Store,
// while those of writers that ended (killed) and this process's own are removed.
TEST_F(PosixFilesTest, AStoreRemovesOnlyTheLeftoversOfWritersThatEnded) {
    const pid_t running = ::fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        for (;;)
            ::pause();
    }
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const auto temp = [](long pid) { return ".zvt-" + std::to_string(pid) + "-abc123"; };
    put(dir + temp(running), {1});
    put(dir + temp(ended), {2});
    put(dir + temp(::getpid()), {3});

    EXPECT_EQ(store_as("walk"), "walk.zvt: 1 frame stored\n");

    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(names(dir), (std::vector<std::string>{temp(running), "walk.zvt"}));
    EXPECT_EQ(contents(dir + "walk.zvt"), ONE_FRAME);
}

} // namespace
