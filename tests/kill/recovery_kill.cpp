// The recovery copy under SIGKILL on the real file system. A child process edits a drawing in
// numbered states one after another and writes the recovery copy after each, as quitting does,
// and is killed at random moments; after each kill a start with --recover must give one of the
// states whole, never a mix, and a copy that was damaged afterwards must be kept aside.
//
// Usage: zavotel_recovery_kill DIRECTORY [SEED] [ROUNDS].
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "editor/files/recovery.h"
#include "editor/shell/shell.h"
#include "engine/document/document.h"
#include "engine/storage/file_io.h"
#include "tests/document_check.h"
#include "tests/kill/kill_loop.h"

namespace {

// State `k`: k % 30 + 1 frames of a few objects, a working table of its own, and an open
// workspace whose first record carries k.
void make_state(int k) {
    document_init();
    Workspace& ws = doc.workspace;
    for (int f = 0; f < k % 30 + 1; f++) {
        for (int o = 0; o < 3 + (k + f) % 5; o++) {
            ws.seg_count = static_cast<int16_t>(20 + (k * 7 + o) % 200);
            for (int i = 0; i < ws.seg_count; i++)
                ws.records[i] = Segment{static_cast<int16_t>((k + f + i) % 320),
                                        static_cast<uint8_t>((o * 9 + i) % 200),
                                        static_cast<int16_t>((k * 3 + i) % 320),
                                        static_cast<uint8_t>((f + i) % 200)};
            close_object();
        }
        store_frame();
        doc.objects.object_count = static_cast<int16_t>(doc.objects.object_count / 2);
    }
    ws.seg_count = 2;
    ws.records[0] = Segment{static_cast<int16_t>(k), 7, 8, 9};
    ws.records[1] = Segment{10, 11, 12, 13};
    doc.current_frame = static_cast<int16_t>(k % (k % 30 + 1));
}

std::string contents_of(int k) {
    make_state(k);
    return document_contents();
}

[[noreturn]] void editing_forever() {
    for (int k = 1;; k++) {
        make_state(k % 30000);
        recovery_write_now();
    }
}

// Takes the copy as --recover does; the state's number, or -1.
int recovered(std::string& contents) {
    recovery_request(true);
    reset_program_state();
    if (recovery_restore() != 0) return -1;
    contents = document_contents();
    return doc.workspace.seg_count == 2 ? doc.workspace.records[0].x1 : -1;
}

} // namespace

int main(int argc, char** argv) {
    KillTestArguments arguments;
    if (!read_kill_arguments(argc, argv, "zavotel_recovery_kill", 20261225u, 60, arguments))
        return 2;
    std::mt19937 random(arguments.seed);
    recovery_set_directory(arguments.directory.c_str());
    const std::string copy = recovery_path();
    std::remove(copy.c_str());
    std::remove((copy + ".damaged").c_str());
    reset_program_state();

    int taken = 0;
    const bool passed =
        run_kill_rounds(arguments.rounds, random, 2000, 60000, editing_forever, [&](int round) {
            std::string contents;
            const int k = recovered(contents);
            if (k < 0) {
                // The child may have been killed before its first copy was whole.
                if (std::FILE* f = std::fopen(copy.c_str(), "rb")) {
                    std::fclose(f);
                    std::printf("FAIL: round %d: the copy there could not be taken\n", round);
                    return false;
                }
                return true;
            }
            if (contents != contents_of(k)) {
                std::printf("FAIL: round %d: the copy of state %d is not that state\n", round, k);
                return false;
            }
            taken++;
            return true;
        });
    if (!passed) return 1;

    // A copy damaged afterwards is kept aside, never taken and never dropped.
    make_state(5);
    recovery_write_now();
    std::vector<uint8_t> bytes;
    FileFailure failure{};
    if (file_read_whole(copy.c_str(), std::size_t{1} << 26, bytes, failure) != 0) {
        std::printf("FAIL: no copy written: %s\n", failure.reason);
        return 1;
    }
    bytes[bytes.size() / 3] ^= 1;
    file_write_whole(copy.c_str(), bytes.data(), bytes.size(), failure);
    std::string contents;
    if (recovered(contents) >= 0) {
        std::printf("FAIL: a damaged copy was taken\n");
        return 1;
    }
    std::vector<uint8_t> aside;
    if (file_read_whole((copy + ".damaged").c_str(), std::size_t{1} << 26, aside, failure) != 0 ||
        aside != bytes) {
        std::printf("FAIL: the damaged copy was not kept aside\n");
        return 1;
    }
    std::printf("%d kills, %d whole states taken back\n", arguments.rounds, taken);
    std::printf(taken > 0 ? "PASS\n" : "FAIL: no kill left a copy\n");
    return taken > 0 ? 0 : 1;
}
