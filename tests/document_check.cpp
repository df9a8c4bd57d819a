#include "tests/document_check.h"

#include <unordered_set>

#include "document/document.h"
#include "document/pool.h"

namespace {

// Sums a block's records, so that each of its bytes is read.
unsigned touch(const Segment* records, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; i++)
        sum += static_cast<unsigned>(records[i].x1 + records[i].y1 + records[i].x2 + records[i].y2);
    return sum;
}

std::string entry_fault(const ObjectEntry& entry) {
    if (entry.seg_count < 1 || entry.seg_count > WORKSPACE_PLACES)
        return "an object has " + std::to_string(entry.seg_count) + " records";
    if (!entry.segments) return "an object has no block";
    if (entry.fill_color1 > 3 || entry.fill_color2 > 3) return "an object has a colour above 3";
    return {};
}

std::string workspace_fault(const Workspace& ws) {
    if (ws.seg_count < 0 || ws.seg_count > WORKSPACE_PLACES)
        return "the workspace holds " + std::to_string(ws.seg_count) + " records";
    if (ws.seed_count > 2) return "seed count " + std::to_string(ws.seed_count);
    if (ws.seed_count > 0 && ws.seg_count < 1) return "a seed count without a seed record";
    if (ws.fill_color1 > 3 || ws.fill_color2 > 3) return "the workspace has a colour above 3";
    return {};
}

// Every block the pool holds, so that a listed block can be told alive.
std::unordered_set<const void*> held_blocks() {
    std::unordered_set<const void*> held;
    pool_visit_blocks(
        [](const void* block, void* context) {
            static_cast<std::unordered_set<const void*>*>(context)->insert(block);
        },
        &held);
    return held;
}

} // namespace

std::string document_fault() {
    const int frames = doc.frames.frame_count;
    const int objects = doc.objects.object_count;
    if (frames < 0 || frames > MAX_FRAMES) return "frame count " + std::to_string(frames);
    if (objects < 0 || objects > MAX_OBJECTS) return "object count " + std::to_string(objects);
    if (doc.current_frame < 0 || (frames > 0 && doc.current_frame >= frames) ||
        (frames == 0 && doc.current_frame != 0))
        return "current frame " + std::to_string(doc.current_frame);
    if (const std::string fault = workspace_fault(doc.workspace); !fault.empty()) return fault;
    if (pool_in_use() > pool_budget()) return "the pool holds more than its budget";

    const std::unordered_set<const void*> held = held_blocks();
    std::unordered_set<const void*> blocks;
    std::size_t bytes = 0;
    volatile unsigned sum = 0;
    // A block listed for the first time counts its bytes and has its records read (a block that
    // frames share is read once); false when the pool does not hold it.
    auto list = [&](const void* block, std::size_t size, const Segment* records = nullptr,
                    int count = 0) {
        if (!held.count(block)) return false;
        if (!blocks.insert(block).second) return true;
        bytes += size;
        if (records) sum = sum + touch(records, count);
        return true;
    };
    std::unordered_set<const void*> object_lists;
    for (int f = 0; f < frames; f++) {
        const FrameEntry& frame = doc.frames.entries[f];
        const std::string where = "frame " + std::to_string(f);
        if (frame.object_count > MAX_OBJECTS)
            return where + " has " + std::to_string(frame.object_count) + " objects";
        if (!frame.objects) return where + " has no object list";
        if (!object_lists.insert(frame.objects).second)
            return where + " shares another frame's object list";
        if (!list(frame.objects, frame.object_count * sizeof(ObjectEntry)))
            return where + "'s object list is no block the pool holds";
        for (int o = 0; o < frame.object_count; o++) {
            const ObjectEntry& entry = frame.objects[o];
            const std::string fault = entry_fault(entry);
            if (!fault.empty()) return where + ": " + fault;
            if (!list(entry.segments, entry.seg_count * sizeof(Segment), entry.segments,
                      entry.seg_count))
                return where + " lists a block the pool does not hold";
        }
    }
    std::unordered_set<const void*> working;
    for (int o = 0; o < objects; o++) {
        const ObjectEntry& entry = doc.objects.entries[o];
        const std::string fault = entry_fault(entry);
        if (!fault.empty()) return "working table: " + fault;
        if (!working.insert(entry.segments).second) return "the working table lists a block twice";
        if (!list(entry.segments, entry.seg_count * sizeof(Segment), entry.segments,
                  entry.seg_count))
            return "the working table lists a block the pool does not hold";
    }
    const TempBuffer& temp = doc.temp;
    if (temp.seg_count > 0) {
        if (!temp.segments) return "the temp buffer has no block";
        if (blocks.count(temp.segments)) return "the temp buffer shares a block";
        if (!list(temp.segments, temp.seg_count * sizeof(Segment), temp.segments, temp.seg_count))
            return "the temp buffer's block is none the pool holds";
    }
    if (bytes > pool_in_use()) return "the listed blocks are larger than the pool holds";
    return {};
}

std::string read_document_fault() {
    if (doc.workspace.seg_count != 0 || doc.workspace.seed_count != 0)
        return "the workspace is not empty";
    return document_fault();
}
