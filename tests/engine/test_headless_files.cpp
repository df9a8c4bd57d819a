// The headless host's in-memory file system, and the failures a test injects into it.
#include <cstring>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "engine/port/engine_port.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Replaces and reads files through the host's file calls and checks what the in-memory file system
// holds afterwards. A store writes its bytes to a second file and touches the target only with the
// final rename, so a failure at any earlier step leaves the old content in place. The tests put a
// file in place, sometimes arm a failure, run the store, then compare the content and the list of
// paths. Directory rules and listings are checked with the same calls.
class HeadlessFilesTest : public EngineTest {
  protected:
    // Writes `bytes` to a new file beside `target` and renames it over; the status of the first
    // call that failed, or 0.
    static int store(const std::string& target, const std::vector<uint8_t>& bytes) {
        char temp[256];
        const int file = host_file_create_beside(target.c_str(), temp, sizeof temp);
        // No file was created here, so there is nothing to close or remove.
        if (file < 0) return -1;
        int status = host_file_write(file, bytes.data(), static_cast<long>(bytes.size()));
        if (status == 0) status = host_file_sync(file);
        // Closing happens even after a failed write or sync, so the handle is not left open; a
        // failed close also prevents the rename.
        if (host_file_close(file) != 0) status = -1;
        if (status == 0) status = host_file_rename(temp, target.c_str());
        if (status != 0) host_file_remove(temp);
        return status;
    }

    static std::vector<uint8_t> read_all(const std::string& path) {
        std::vector<uint8_t> bytes;
        const int file = host_file_open_read(path.c_str());
        if (file < 0) return bytes;
        // Smaller than either test content, so a file takes several reads: the 7 bytes of NEW need
        // at least three.
        uint8_t buffer[3];
        for (long n; (n = host_file_read(file, buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        host_file_close(file);
        return bytes;
    }
};

// OLD and NEW differ in length and in every shared position, so a partly replaced file equals
// neither.
const std::vector<uint8_t> OLD{1, 2, 3, 4};
const std::vector<uint8_t> NEW{9, 8, 7, 6, 5, 4, 3};

TEST_F(HeadlessFilesTest, AStoreReplacesTheFileAndLeavesNoTemporaryFile) {
    const std::string path = std::string(HEADLESS_HOME) + "walk.zvt";
    headless_put_file(path, OLD);
    ASSERT_EQ(store(path, NEW), 0);
    EXPECT_EQ(read_all(path), NEW);
    EXPECT_EQ(headless_file_paths(), std::vector<std::string>{path});
    EXPECT_EQ(headless_open_files(), 0);
}

TEST_F(HeadlessFilesTest, EveryInjectedFailureLeavesTheOldFileAsItWas) {
    const std::string path = std::string(HEADLESS_HOME) + "walk.zvt";
    const FileCall calls[] = {FileCall::create, FileCall::write, FileCall::sync, FileCall::close,
                              FileCall::rename};
    for (FileCall call : calls) {
        SCOPED_TRACE(static_cast<int>(call));
        // Starting over keeps one round's armed failure and files out of the next.
        headless_files_reset();
        headless_put_file(path, OLD);
        headless_fail_call(call);
        EXPECT_EQ(store(path, NEW), -1);
        EXPECT_EQ(read_all(path), OLD);
        EXPECT_EQ(headless_file_paths(), std::vector<std::string>{path});
    }
    // NEW has 7 bytes, so the failing positions run from 0 to 6.
    for (long at = 0; at < static_cast<long>(NEW.size()); ++at) {
        SCOPED_TRACE(at);
        headless_files_reset();
        headless_put_file(path, OLD);
        headless_fail_write_at(at);
        EXPECT_EQ(store(path, NEW), -1);
        EXPECT_EQ(read_all(path), OLD);
        EXPECT_EQ(headless_file_paths(), std::vector<std::string>{path});
    }
}

TEST_F(HeadlessFilesTest, TheNthCallFailsAndTheOthersDoNot) {
    headless_put_file("/home/user/a.zvt", OLD);
    headless_fail_call(FileCall::open_read, 2);
    EXPECT_EQ(read_all("/home/user/a.zvt"), OLD);
    // An empty result here means the open failed, since the file still holds OLD.
    EXPECT_TRUE(read_all("/home/user/a.zvt").empty());
    EXPECT_EQ(read_all("a.zvt"), OLD); // a bare name lies in the current directory
    // The failed open is counted too.
    EXPECT_EQ(headless_file_calls(FileCall::open_read), 3);
}

TEST_F(HeadlessFilesTest, NothingIsCreatedInAReadOnlyOrMissingDirectory) {
    headless_make_directory("/ro/");
    headless_put_file("/ro/a.zvt", OLD);
    headless_set_read_only("/ro/", true);
    EXPECT_EQ(store("/ro/a.zvt", NEW), -1);
    // Read-only also forbids removal, while reading still works.
    EXPECT_EQ(host_file_remove("/ro/a.zvt"), -1);
    EXPECT_EQ(read_all("/ro/a.zvt"), OLD);
    EXPECT_EQ(store("/nowhere/a.zvt", NEW), -1);
}

TEST_F(HeadlessFilesTest, AListingGivesNamesSizesTimesAndDirectories) {
    headless_put_file("/d/b.zvt", NEW);
    headless_put_file("/d/a.ZVT", OLD);
    headless_set_file_time("/d/b.zvt", {2001, 2, 3, 4, 5, 6});
    headless_make_directory("/d/sub/");
    headless_put_file("/d/sub/c.zvt", OLD);
    std::vector<HostDirEntry> seen;
    const auto visit = [](const HostDirEntry& e, void* context) {
        static_cast<std::vector<HostDirEntry>*>(context)->push_back(e);
    };
    ASSERT_EQ(host_list_directory("/d/", visit, &seen), 0);
    // The file inside sub is not listed. A wrong count stops the test before the indexing below.
    ASSERT_EQ(seen.size(), 3u);
    // Added second but listed first, so the order is not that of creation.
    EXPECT_STREQ(seen[0].name, "a.ZVT");
    EXPECT_EQ(seen[0].size, 4);
    // No time was set for this file, so it shows the default year.
    EXPECT_EQ(seen[0].year, 1985);
    EXPECT_STREQ(seen[1].name, "b.zvt");
    EXPECT_EQ(seen[1].size, 7);
    EXPECT_EQ(seen[1].second, 6);
    EXPECT_STREQ(seen[2].name, "sub");
    EXPECT_TRUE(seen[2].directory);
    EXPECT_EQ(host_list_directory("/none/", visit, &seen), -1);
}

} // namespace
