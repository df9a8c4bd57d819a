// Peak memory of the largest animation a file may hold (500 frames of 49 objects of 500 records,
// 73.6 MB) with the edit history, as bench/budgets.sh reads it: the file is written when missing,
// then recalled in parts of a megabyte as the editor's Recall does it, recorded as the Recall's
// step, and one object is changed and recorded, undone and redone. Prints three "name value unit"
// lines: the file's size, the peak resident memory of the whole run, and the peak from the end of
// the reading on (the drawing and its history alone).
//
// Usage: zavotel-bench-history-memory FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/devices/failure.h"
#include "engine/document/document.h"
#include "engine/document/history.h"
#include "engine/document/pool.h"
#include "engine/engine.h"
#include "engine/storage/animation_file.h"

void report_failure(const char* message) {
    std::fprintf(stderr, "zavotel-bench-history-memory: %s\n", message);
}

namespace {

constexpr int FRAMES = MAX_FRAMES, OBJECTS = MAX_OBJECTS, RECORDS = WORKSPACE_PLACES;

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the file a frame at a time, so that its bytes are never all in memory here.
bool write_file(const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::vector<uint8_t> frame;
    for (int n = 0; n < FRAMES; n++) {
        frame.clear();
        put16(frame, OBJECTS);
        for (int o = 0; o < OBJECTS; o++) {
            put16(frame, RECORDS);
            frame.push_back(static_cast<uint8_t>(o % 4));
            frame.push_back(0);
            for (int i = 0; i < RECORDS; i++) {
                put16(frame, (n + o + i) % 320);
                frame.push_back(static_cast<uint8_t>((n * 3 + i) % 200));
                put16(frame, (n + 2 * o + 7 * i) % 320);
                frame.push_back(static_cast<uint8_t>((o + 5 * i) % 200));
            }
        }
        if (std::fwrite(frame.data(), 1, frame.size(), f) != frame.size()) {
            std::fclose(f);
            return false;
        }
    }
    return std::fclose(f) == 0;
}

// Reads the file into the document as the editor's Recall does: in parts of a megabyte, each
// decoded while it is in the cache, so that the file is never held whole beside the animation.
// The file's size goes to `file_bytes`; false when it cannot be read or is not read whole.
bool recall_file(const char* path, std::size_t& file_bytes) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    constexpr std::size_t PART = std::size_t{1} << 20;
    static_assert(PART >= RECALL_PART_NEED);
    std::vector<uint8_t> part(PART);
    RecallReading reading;
    recall_begin(reading, false);
    std::size_t held = 0;
    file_bytes = 0;
    for (;;) {
        const ssize_t got = read(fd, part.data() + held, part.size() - held);
        if (got < 0) {
            close(fd);
            return false;
        }
        held += static_cast<std::size_t>(got);
        file_bytes += static_cast<std::size_t>(got);
        const std::size_t used = recall_feed(reading, part.data(), held);
        held -= used;
        if (held > 0 && used > 0) std::memmove(part.data(), part.data() + used, held);
        if (got == 0 || reading.finished) break;
    }
    close(fd);
    return recall_end(reading, part.data(), held).status == RECALL_OK;
}

// The peak resident memory in kB, from /proc/self/status.
long peak_kb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb;
}

// Starts the peak over from the memory resident now.
void reset_peak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return;
    std::fputs("5", f);
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    if (access(path, R_OK) != 0 && !write_file(path)) {
        std::perror(path);
        return 1;
    }
    engine_init();
    pool_set_budget(std::size_t{131072} * 1024);
    history_reset();
    reset_peak();
    std::size_t file_bytes = 0;
    if (!recall_file(path, file_bytes) || doc.frames.frame_count != FRAMES) {
        std::fprintf(stderr, "%s: not read whole\n", path);
        return 1;
    }
    const long whole_before = peak_kb();
    reset_peak();
    history_record("Recall");
    // A change of one object, as a transform makes it: a new block for the object.
    load_frame(FRAMES / 2);
    load_object(0);
    for (int i = 0; i < doc.workspace.seg_count; i++)
        doc.workspace.records[i].x1 = static_cast<int16_t>(doc.workspace.records[i].x1 ^ 1);
    replace_object(0);
    empty_workspace();
    history_record("Move");
    const char* name = nullptr;
    if (history_undo(&name) != HISTORY_MOVED || history_redo(&name) != HISTORY_MOVED) {
        std::fprintf(stderr, "undo or redo failed\n");
        return 1;
    }
    const long after_reading = peak_kb();
    const long whole = whole_before > after_reading ? whole_before : after_reading;
    std::printf("largest_file %zu B\n", file_bytes);
    std::printf("largest_file_peak_rss %ld kB\n", whole);
    std::printf("largest_file_history_peak_rss %ld kB\n", after_reading);
    return 0;
}
