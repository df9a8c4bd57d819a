/*
 * Checks the global document against the block pool and describes the first fault found, an empty
 * string meaning none. document_fault goes over counts and fields first, gathering every block the
 * tables list, then compares that list with the pool's own in both directions. read_document_fault
 * also demands an empty workspace. document_contents checks nothing and writes the document out as
 * text. The scratch vectors are static and refilled by each check, so two checks must not run at
 * once.
 */
#include "tests/document_check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/pool.h"

namespace {

// Sums a block's records, so that each of its bytes is read.
unsigned touch(const Segment* records, int count) {
    // The total has no meaning of its own; being unsigned, it may wrap.
    unsigned sum = 0;
    for (int i = 0; i < count; i++)
        sum += static_cast<unsigned>(records[i].x1 + records[i].y1 + records[i].x2 + records[i].y2);
    return sum;
}

// Returns an empty string for a sound entry. The count is held to its range here before
// document_fault uses it as a block size and a number of records to read.
std::string entry_fault(const ObjectEntry& entry) {
    if (entry.seg_count < 1 || entry.seg_count > WORKSPACE_PLACES)
        return "an object has " + std::to_string(entry.seg_count) + " records";
    if (!entry.segments) return "an object has no block";
    if (entry.fill_color1 > 3 || entry.fill_color2 > 3) return "an object has a colour above 3";
    return {};
}

// Unlike a stored object, the workspace may be empty, but a seed count above 0 needs at least one
// record.
std::string workspace_fault(const Workspace& ws) {
    if (ws.seg_count < 0 || ws.seg_count > WORKSPACE_PLACES)
        return "the workspace holds " + std::to_string(ws.seg_count) + " records";
    if (ws.seed_count > 2) return "seed count " + std::to_string(ws.seed_count);
    if (ws.seed_count > 0 && ws.seg_count < 1) return "a seed count without a seed record";
    if (ws.fill_color1 > 3 || ws.fill_color2 > 3) return "the workspace has a colour above 3";
    return {};
}

// Every block the pool holds, sorted, so that a listed block can be told alive.
const std::vector<const void*>& held_blocks() {
    // The returned reference is to this one vector, so the next call overwrites what an earlier
    // caller still holds. The vector travels through the visitor's context pointer because the
    // lambda captures nothing.
    static std::vector<const void*> held;
    held.clear();
    pool_visit_blocks(
        [](const void* block, void* context) {
            static_cast<std::vector<const void*>*>(context)->push_back(block);
        },
        &held);
    std::sort(held.begin(), held.end());
    return held;
}

// A block a table lists: who lists it, its size, and its records when it holds segments.
struct Listing {
    const void* block;
    std::size_t size;
    // Null for a frame's object list, which tells document_fault to check and count the block
    // without summing segments.
    const Segment* records;
    int count;
    const char* owner;
};

// A pointer listed twice among `items` (pairs of pointer and the index that listed it): the
// higher index of the first such pair, or -1.
int listed_twice(std::vector<std::pair<const void*, int>>& items) {
    // Sorting brings equal pointers together, the lower index first. Pairs (A,0), (B,1), (A,2)
    // become (A,0), (A,2), (B,1), and the answer is 2. The caller's vector stays in this new
    // order.
    std::sort(items.begin(), items.end());
    for (std::size_t i = 1; i < items.size(); i++)
        if (items[i].first == items[i - 1].first)
            return std::max(items[i].second, items[i - 1].second);
    return -1;
}

// Two overloads let one comparison take a Listing and a bare pointer either way round, as
// std::binary_search needs when the value sought is not of the element type.
const void* block_of(const Listing& l) {
    return l.block;
}
const void* block_of(const void* block) {
    return block;
}

} // namespace

std::string document_fault() {
    const int frames = doc.frames.frame_count;
    const int objects = doc.objects.object_count;
    // The counts must pass before the loops below use them as bounds.
    if (frames < 0 || frames > MAX_FRAMES) return "frame count " + std::to_string(frames);
    if (objects < 0 || objects > MAX_OBJECTS) return "object count " + std::to_string(objects);
    // With frames present the index runs from 0 to frames - 1; with none it must be 0.
    if (doc.current_frame < 0 || (frames > 0 && doc.current_frame >= frames) ||
        (frames == 0 && doc.current_frame != 0))
        return "current frame " + std::to_string(doc.current_frame);
    if (const std::string fault = workspace_fault(doc.workspace); !fault.empty()) return fault;
    if (pool_in_use() > pool_budget()) return "the pool holds more than its budget";

    // Kept between calls: a check after every command should not spend its time allocating.
    static std::vector<Listing> listed;
    // These two hold pointers that may not repeat: the frames' object lists, and the segment
    // blocks of the working table. `listed` may name a block several times, since frames may share
    // an object's segments with each other and with the working table.
    static std::vector<std::pair<const void*, int>> lists, working;
    listed.clear();
    lists.clear();
    working.clear();
    for (int f = 0; f < frames; f++) {
        const FrameEntry& frame = doc.frames.entries[f];
        const std::string where = "frame " + std::to_string(f);
        if (frame.object_count > MAX_OBJECTS)
            return where + " has " + std::to_string(frame.object_count) + " objects";
        // Even a frame without objects needs a list of its own.
        if (!frame.objects) return where + " has no object list";
        lists.push_back({frame.objects, f});
        listed.push_back({frame.objects, frame.object_count * sizeof(ObjectEntry), nullptr, 0,
                          "a frame's object list"});
        for (int o = 0; o < frame.object_count; o++) {
            const ObjectEntry& entry = frame.objects[o];
            const std::string fault = entry_fault(entry);
            if (!fault.empty()) return where + ": " + fault;
            listed.push_back({entry.segments, entry.seg_count * sizeof(Segment), entry.segments,
                              entry.seg_count, "a frame's object"});
        }
    }
    if (const int f = listed_twice(lists); f >= 0)
        return "frame " + std::to_string(f) + " shares another frame's object list";
    for (int o = 0; o < objects; o++) {
        const ObjectEntry& entry = doc.objects.entries[o];
        const std::string fault = entry_fault(entry);
        if (!fault.empty()) return "working table: " + fault;
        working.push_back({entry.segments, o});
        listed.push_back({entry.segments, entry.seg_count * sizeof(Segment), entry.segments,
                          entry.seg_count, "the working table"});
    }
    if (listed_twice(working) >= 0) return "the working table lists a block twice";
    const TempBuffer& temp = doc.temp;
    // With a count of 0 the buffer's pointer is not looked at.
    if (temp.seg_count > 0) {
        if (!temp.segments) return "the temp buffer has no block";
        // The temp buffer may share with nobody, so it is compared with everything listed so far;
        // this has to follow both loops above.
        for (const Listing& l : listed)
            if (l.block == temp.segments) return "the temp buffer shares a block";
        listed.push_back({temp.segments, temp.seg_count * sizeof(Segment), temp.segments,
                          temp.seg_count, "the temp buffer"});
    }

    // Each block once: alive, its bytes counted, its records read (a block that frames share is
    // read once).
    const std::vector<const void*>& held = held_blocks();
    // The order by address serves twice: sharers of a block become neighbours, and the last loop
    // can search the list by halves.
    std::sort(listed.begin(), listed.end(),
              [](const Listing& a, const Listing& b) { return a.block < b.block; });
    std::size_t bytes = 0;
    // Volatile, so that the compiler cannot drop the reads whose result is never used.
    volatile unsigned sum = 0;
    for (std::size_t i = 0; i < listed.size(); i++) {
        // Without this skip, a block of 3 segments shared by two frames would count as 6 and could
        // push the total past what the pool has in use.
        if (i > 0 && listed[i].block == listed[i - 1].block) continue;
        // Comes before touch, so that records are read only from a block the pool still holds.
        if (!std::binary_search(held.begin(), held.end(), listed[i].block))
            return std::string(listed[i].owner) + " lists a block the pool does not hold";
        bytes += listed[i].size;
        if (listed[i].records) sum = sum + touch(listed[i].records, listed[i].count);
    }
    if (bytes > pool_in_use()) return "the listed blocks are larger than the pool holds";
    // A block the pool holds that no table lists is storage lost until the next Initialize.
    for (const void* block : held)
        if (!std::binary_search(
                listed.begin(), listed.end(), block,
                [](const auto& a, const auto& b) { return block_of(a) < block_of(b); }))
            return "the pool holds a block no table lists";
    return {};
}

// For a document whose workspace must hold neither records nor seeds; the rest is the ordinary
// check.
std::string read_document_fault() {
    if (doc.workspace.seg_count != 0 || doc.workspace.seed_count != 0)
        return "the workspace is not empty";
    return document_fault();
}

namespace {

void append_records(std::string& out, const Segment* records, int count) {
    for (int i = 0; i < count; i++) {
        const Segment& s = records[i];
        // Each record brings its own leading space, so a segment from (10,28) to (102,28) adds "
        // (10,28,102,28)" to the line.
        out += " (" + std::to_string(s.x1) + "," + std::to_string(s.y1) + "," +
               std::to_string(s.x2) + "," + std::to_string(s.y2) + ")";
    }
}

void append_objects(std::string& out, const ObjectEntry* objects, int count) {
    for (int o = 0; o < count; o++) {
        const ObjectEntry& e = objects[o];
        out += "  object " + std::to_string(e.fill_color1) + "/" + std::to_string(e.fill_color2);
        append_records(out, e.segments, e.seg_count);
        out += "\n";
    }
}

} // namespace

// Writes values and no addresses, so documents with equal contents give equal text wherever their
// blocks lie. The temp buffer is left out. Frame and object counts are used as they stand, so the
// tables must be sound.
std::string document_contents() {
    std::string out;
    for (int f = 0; f < doc.frames.frame_count; f++) {
        const FrameEntry& frame = doc.frames.entries[f];
        // Numbered from 1 here, while the current frame below and document_fault's messages count
        // from 0.
        out += "frame " + std::to_string(f + 1) + "\n";
        append_objects(out, frame.objects, frame.object_count);
    }
    out += "working table\n";
    append_objects(out, doc.objects.entries, doc.objects.object_count);
    const Workspace& ws = doc.workspace;
    out += "workspace " + std::to_string(ws.seg_count) + " seeds " + std::to_string(ws.seed_count) +
           " colours " + std::to_string(ws.fill_color1) + "/" + std::to_string(ws.fill_color2);
    // The clamp keeps the reading inside the record array; the line above still shows the count as
    // stored.
    append_records(out, ws.records, std::clamp<int>(ws.seg_count, 0, WORKSPACE_PLACES));
    out += "\ncurrent frame " + std::to_string(doc.current_frame) + "\n";
    return out;
}
