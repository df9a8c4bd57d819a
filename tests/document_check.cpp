#include "tests/document_check.h"

#include <set>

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

} // namespace

std::string read_document_fault() {
    const int frames = doc.frames.frame_count;
    const int objects = doc.objects.object_count;
    if (frames < 0 || frames > MAX_FRAMES) return "frame count " + std::to_string(frames);
    if (objects < 0 || objects > MAX_OBJECTS) return "object count " + std::to_string(objects);
    if (doc.current_frame < 0 || (frames > 0 && doc.current_frame >= frames) ||
        (frames == 0 && doc.current_frame != 0))
        return "current frame " + std::to_string(doc.current_frame);
    if (doc.workspace.seg_count != 0 || doc.workspace.seed_count != 0)
        return "the workspace is not empty";

    std::set<const void*> blocks;
    std::size_t bytes = 0;
    volatile unsigned sum = 0;
    auto list = [&](const void* block, std::size_t size) {
        if (blocks.insert(block).second) bytes += size;
    };
    std::set<const void*> object_lists;
    for (int f = 0; f < frames; f++) {
        const FrameEntry& frame = doc.frames.entries[f];
        if (frame.object_count > MAX_OBJECTS)
            return "frame " + std::to_string(f) + " has " + std::to_string(frame.object_count) +
                   " objects";
        if (!frame.objects) return "frame " + std::to_string(f) + " has no object list";
        if (!object_lists.insert(frame.objects).second)
            return "frame " + std::to_string(f) + " shares another frame's object list";
        list(frame.objects, frame.object_count * sizeof(ObjectEntry));
        for (int o = 0; o < frame.object_count; o++) {
            const ObjectEntry& entry = frame.objects[o];
            const std::string fault = entry_fault(entry);
            if (!fault.empty()) return "frame " + std::to_string(f) + ": " + fault;
            sum = sum + touch(entry.segments, entry.seg_count);
            list(entry.segments, entry.seg_count * sizeof(Segment));
        }
    }
    std::set<const void*> working;
    for (int o = 0; o < objects; o++) {
        const ObjectEntry& entry = doc.objects.entries[o];
        const std::string fault = entry_fault(entry);
        if (!fault.empty()) return "working table: " + fault;
        if (!working.insert(entry.segments).second) return "the working table lists a block twice";
        sum = sum + touch(entry.segments, entry.seg_count);
        list(entry.segments, entry.seg_count * sizeof(Segment));
    }
    const TempBuffer& temp = doc.temp;
    if (temp.seg_count > 0) {
        if (!temp.segments) return "the temp buffer has no block";
        if (blocks.count(temp.segments)) return "the temp buffer shares a block";
        sum = sum + touch(temp.segments, temp.seg_count);
        list(temp.segments, temp.seg_count * sizeof(Segment));
    }
    if (bytes > pool_in_use()) return "the listed blocks are larger than the pool holds";
    return {};
}
