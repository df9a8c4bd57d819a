// Reads any bytes as an animation file and checks that the document keeps its rules: in place of
// an animation in memory, stored and read back again, appended to itself, and with a pool too
// small for all of it. A broken rule aborts with what broke.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/failure.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "engine/engine.h"
#include "engine/storage/animation_file.h"
#include "tests/document_check.h"

// The reader reports a full table or a used-up pool as it goes; here that is expected, and the
// checks below judge what it left.
void report_failure(const char*) {}

namespace {

[[noreturn]] void broken(const char* step, const std::string& what) {
    std::fprintf(stderr, "fuzz_recall: %s: %s\n", step, what.c_str());
    std::abort();
}

void check(const char* step) {
    const std::string fault = read_document_fault();
    if (!fault.empty()) broken(step, fault);
}

// An animation in memory before the file is read: two frames sharing an object, an unstored
// object in the working table, and the temp buffer.
void draw_something() {
    Workspace& ws = doc.workspace;
    ws.records[0] = Segment{10, 20, 30, 40};
    ws.records[1] = Segment{50, 60, 0, 0};
    ws.seg_count = 2;
    ws.seed_count = 1;
    ws.fill_color1 = 2;
    close_object();
    store_frame();
    store_frame();
    ws.seg_count = 1;
    close_object();
    doc.current_frame = 1;
    doc.temp.segments = static_cast<Segment*>(pool_alloc(sizeof(Segment)));
    doc.temp.segments[0] = Segment{1, 2, 3, 4};
    doc.temp.seg_count = 1;
}

std::vector<uint8_t> encoded() {
    std::vector<uint8_t> out;
    encode_animation(out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    pool_set_budget(POOL_DEFAULT_BUDGET);
    engine_init();
    draw_something();

    const RecallResult read = decode_animation(data, size, false);
    check("read");
    if (read.bytes_used > size) broken("read", "more bytes used than given");
    if (read.status == RECALL_OK && read.bytes_used != size) broken("read", "bytes left unread");

    // The summary reads the same frames from the same bytes.
    const AnimationSummary summary = summarize_animation(data, size);
    summary_text(summary);
    if (summary.whole != (read.status == RECALL_OK) && read.status != RECALL_NO_MEMORY &&
        read.status != RECALL_TOO_MANY_FRAMES)
        broken("summary", "whole and the reading's end disagree");
    if (read.status == RECALL_OK && summary.frames.size() != std::size_t(read.frames_added))
        broken("summary", "a different number of frames");

    // What is read, stored and read back gives the same bytes again.
    const std::vector<uint8_t> stored = encoded();
    const RecallResult again = decode_animation(stored.data(), stored.size(), false);
    check("read back");
    if (again.status != RECALL_OK || again.objects_dropped != 0 || again.objects_left_out != 0)
        broken("read back", "the stored animation did not read back whole");
    if (encoded() != stored) broken("read back", "stored again it gives other bytes");

    // Appended to itself: at most 500 frames, the first ones unchanged.
    const RecallResult appended = decode_animation(data, size, true);
    check("append");
    if (appended.frames_added > MAX_FRAMES - read.frames_added) broken("append", "too many frames");
    std::vector<uint8_t> doubled = encoded();
    if (doubled.size() < stored.size() ||
        !std::equal(stored.begin(), stored.end(), doubled.begin()))
        broken("append", "the frames already there changed");

    // With room for a part of it only.
    pool_set_budget(pool_in_use() / 3);
    decode_animation(data, size, false);
    check("small pool");
    return 0;
}
