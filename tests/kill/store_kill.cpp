// Store under SIGKILL on the real file system. A child process runs the Store command over and
// over, writing two different animations in turn into one file, and is killed at random moments;
// after each kill the file must recall as one of the two animations, whole. At the end a store
// that completes must leave no temporary file behind.
//
// Usage: zavotel_store_kill DIRECTORY [SEED] [ROUNDS]. The seed is printed, so a failing run can
// be repeated. The host is the script host (keys from a script, no screen, no waiting) with the
// POSIX file services.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "editor/files/path.h"
#include "editor/files/store_recall.h"
#include "editor/shell/shell.h"
#include "engine/document/document.h"
#include "engine/port/engine_port.h"
#include "engine/storage/animation_file.h"
#include "tests/kill/kill_loop.h"
#include "tests/kill/script_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// An animation file of `frames` frames of `objects` objects of `records` records; `salt` makes
// the coordinates differ between animations of the same shape.
Bytes animation(int frames, int objects, int records, int salt) {
    Bytes bytes;
    for (int f = 0; f < frames; f++) {
        put16(bytes, static_cast<unsigned>(objects));
        for (int o = 0; o < objects; o++) {
            put16(bytes, static_cast<unsigned>(records));
            bytes.push_back(0);
            bytes.push_back(0);
            for (int i = 0; i < records; i++) {
                put16(bytes, static_cast<unsigned>((f + o + i + salt) % 320));
                bytes.push_back(static_cast<uint8_t>((f * 3 + i + salt) % 200));
                put16(bytes, static_cast<unsigned>((f + 2 * o + 7 * i) % 320));
                bytes.push_back(static_cast<uint8_t>((o + 5 * i + salt) % 200));
            }
        }
    }
    return bytes;
}

Bytes encoded() {
    Bytes out;
    encode_animation(out);
    return out;
}

// Runs the s key's command with `name` typed as the answer.
void store_as(const char* name) {
    script_keys((std::string(name) + "\r").c_str());
    store_command();
}

// Recalls the file and gives the animation it holds, encoded again; empty when it would not open.
Bytes recalled(const char* name) {
    decode_animation(nullptr, 0, false);
    if (recall_file(name) != 0) return {};
    return encoded();
}

std::vector<std::string> directory_names(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return names;
    while (const dirent* d = readdir(dir))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
    closedir(dir);
    return names;
}

[[noreturn]] void storing_forever(const Bytes& a, const Bytes& b) {
    for (;;) {
        decode_animation(a.data(), a.size(), false);
        store_as("walk");
        decode_animation(b.data(), b.size(), false);
        store_as("walk");
    }
}

} // namespace

int main(int argc, char** argv) {
    KillTestArguments arguments;
    if (!read_kill_arguments(argc, argv, "zavotel_store_kill", 20260101u, 100, arguments)) return 2;
    const std::string& directory = arguments.directory;
    std::mt19937 random(arguments.seed);

    reset_program_state();
    std::snprintf(storage_path.path, sizeof storage_path.path, "%s", directory.c_str());
    for (const std::string& name : directory_names(directory))
        std::remove((directory + name).c_str());
    const Bytes a = animation(40, 12, 60, 1); // about 175 KB
    const Bytes b = animation(70, 9, 90, 2);  // about 343 KB
    decode_animation(a.data(), a.size(), false);
    store_as("walk");
    if (recalled("walk") != a) {
        std::printf("FAIL: the first store did not write the animation\n");
        return 1;
    }
    // The file's permissions are the user's choice, and every store keeps them.
    const std::string target = directory + "walk.zvt";
    chmod(target.c_str(), 0604);

    int cut_while_storing = 0; // kills that left a temporary file: the store was under way
    int as_a = 0, as_b = 0;
    const bool passed = run_kill_rounds(
        arguments.rounds, random, 0, 40000, [&] { storing_forever(a, b); },
        [&](int round) {
            const Bytes file = recalled("walk");
            if (file == a) {
                as_a++;
            } else if (file == b) {
                as_b++;
            } else {
                std::printf("FAIL: round %d: the file recalls as neither animation (%zu bytes)\n",
                            round, file.size());
                return false;
            }
            cut_while_storing += directory_names(directory).size() > 1;
            return true;
        });
    if (!passed) return 1;

    decode_animation(b.data(), b.size(), false);
    store_as("walk");
    const std::vector<std::string> left = directory_names(directory);
    std::printf("%d kills: the file held the first animation %d times and the second %d times; "
                "%d kills cut a store short\n",
                arguments.rounds, as_a, as_b, cut_while_storing);
    if (left.size() != 1 || left[0] != "walk.zvt" || recalled("walk") != b) {
        std::printf("FAIL: after a whole store the directory holds %zu files:", left.size());
        for (const std::string& name : left)
            std::printf(" %s", name.c_str());
        std::printf("\n");
        return 1;
    }
    struct stat info {};
    if (stat(target.c_str(), &info) != 0 || (info.st_mode & 07777) != 0604) {
        std::printf("FAIL: the file's permissions became %o\n", info.st_mode & 07777);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
