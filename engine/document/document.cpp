/*
 * Moves drawings between three levels of storage held in `doc`: the workspace being edited, the
 * working table of objects, and the stored frames. Closing the workspace copies its records into a
 * pool block listed by a new table entry; storing a frame copies the table's entries but not the
 * segments they point to. A segment block can therefore be shared by the table and several frames,
 * and it goes back to the pool only when no stored frame lists it.
 */
#include "engine/document/document.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/devices/failure.h"
#include "engine/devices/speaker.h"
#include "engine/document/pool.h"

Document doc;

namespace {

bool valid_object(int index) {
    return index >= 0 && index < doc.objects.object_count;
}

// True when some stored frame's object block lists `block`.
bool listed_by_frame(const Segment* block) {
    // Blocks are compared by address, not by content; this works because load_frame and
    // snapshot_working_table copy the entries with their pointers.
    for (int f = 0; f < doc.frames.frame_count; f++) {
        const FrameEntry& frame = doc.frames.entries[f];
        for (int o = 0; o < frame.object_count; o++)
            if (frame.objects[o].segments == block) return true;
    }
    return false;
}

// Gives `block` back to the pool unless a stored frame still lists it.
void release_block(Segment* block) {
    // Only frames are searched, not the working table, so a caller must drop or overwrite its own
    // entry for the block. A null block, as in a reserved entry, is ignored.
    if (!block || listed_by_frame(block)) return;
    pool_release(block);
}

} // namespace

void document_init() {
    pool_reset();
    // Zeroing goes with the pool reset: it removes every pointer into the emptied pool along with
    // the counts.
    std::memset(&doc, 0, sizeof doc);
}

int close_object() {
    Workspace& ws = doc.workspace;
    const int count = workspace_used();
    if (count == 0) return 0;
    // A full table sounds a tone but still returns 0, and the workspace keeps its records; -1 is
    // returned only for a failed allocation.
    if (doc.objects.object_count >= MAX_OBJECTS) {
        tone(TONE_OBJECTS_FULL);
        return 0;
    }
    auto* block = static_cast<Segment*>(pool_alloc(count * sizeof(Segment)));
    if (!block) {
        report_failure("memory allocation");
        return -1;
    }
    // A colour whose seed does not exist is stored as 0.
    if (ws.seed_count < 2) ws.fill_color2 = 0;
    if (ws.seed_count < 1) ws.fill_color1 = 0;
    std::memcpy(block, ws.records, count * sizeof(Segment));
    ObjectEntry& entry = doc.objects.entries[doc.objects.object_count++];
    entry.seg_count = static_cast<uint16_t>(count);
    entry.segments = block;
    entry.fill_color1 = ws.fill_color1;
    entry.fill_color2 = ws.fill_color2;
    // The workspace is emptied only now, after the copy is listed, so the early returns above lose
    // no records.
    ws.seg_count = 0;
    ws.seed_count = 0;
    return 0;
}

int replace_object(int index) {
    if (!valid_object(index) || workspace_used() == 0) return 0;
    // The new block is made before the old one goes, so that a failed allocation leaves the
    // entry listing its old, still valid block.
    Segment* old_block = doc.objects.entries[index].segments;
    const int16_t remembered = doc.objects.object_count;
    // close_object writes to the entry at object_count, so lowering the count makes it overwrite
    // entry `index`. For index 2 of 5, entry 2 is written, the count becomes 3 and is then put
    // back to 5, also after a failure.
    doc.objects.object_count = static_cast<int16_t>(index);
    const int result = close_object();
    doc.objects.object_count = remembered;
    if (result != 0) return -1;
    release_block(old_block);
    return 0;
}

void load_object(int index) {
    Workspace& ws = doc.workspace;
    if (!valid_object(index)) {
        ws.seg_count = 0;
        ws.seed_count = 0;
        return;
    }
    const ObjectEntry& entry = doc.objects.entries[index];
    const int count = std::min<int>(entry.seg_count, WORKSPACE_PLACES);
    ws.seg_count = static_cast<int16_t>(count);
    ws.fill_color1 = entry.fill_color1;
    ws.fill_color2 = entry.fill_color2;
    // The seed count is derived from the colours, which works because close_object stores 0 for a
    // missing seed: colours 2 and 0 give one seed.
    ws.seed_count = static_cast<uint8_t>((ws.fill_color1 != 0) + (ws.fill_color2 != 0));
    if (count > 0) std::memcpy(ws.records, entry.segments, count * sizeof(Segment));
}

int workspace_used() {
    // Callers use the result as a copy length, so a count outside the workspace's places is held
    // to 0..WORKSPACE_PLACES.
    return std::clamp<int>(doc.workspace.seg_count, 0, WORKSPACE_PLACES);
}

void empty_workspace() {
    doc.workspace.seg_count = 0;
    doc.workspace.seed_count = 0;
}

int snapshot_working_table(FrameEntry& frame) {
    // A failure to close the workspace has been reported already; it ends the store too.
    if (close_object() != 0) return -1;
    const int count = std::clamp<int>(doc.objects.object_count, 0, MAX_OBJECTS);
    auto* block = static_cast<ObjectEntry*>(pool_alloc(count * sizeof(ObjectEntry)));
    if (!block) {
        report_failure("memory allocation");
        return -1;
    }
    if (count > 0) std::memcpy(block, doc.objects.entries, count * sizeof(ObjectEntry));
    // `frame` is written only on success. If the block cannot be had, it stays unchanged, though
    // the workspace has already become an object.
    frame = FrameEntry{static_cast<uint16_t>(count), block};
    return 0;
}

int store_frame() {
    if (doc.frames.frame_count < 0) return -1;
    // Tested before the snapshot, so that a refused store leaves the workspace open and allocates
    // nothing.
    if (doc.frames.frame_count >= MAX_FRAMES) {
        report_failure("Too Many Frames");
        return -1;
    }
    FrameEntry frame{};
    if (snapshot_working_table(frame) != 0) return -1;
    // The frame is counted last; a failed snapshot leaves the stored frames as they were.
    doc.frames.entries[doc.frames.frame_count++] = frame;
    return 0;
}

void load_frame(int index) {
    if (index < 0 || index >= doc.frames.frame_count) return;
    const FrameEntry& frame = doc.frames.entries[index];
    const int count = std::min<int>(frame.object_count, MAX_OBJECTS);
    doc.objects.object_count = static_cast<int16_t>(count);
    // The table now points to the frame's own segment blocks. Replacing or removing such an object
    // leaves its block in place, because release_block finds it in the frame.
    if (count > 0) std::memcpy(doc.objects.entries, frame.objects, count * sizeof(ObjectEntry));
    doc.current_frame = static_cast<int16_t>(index);
}

void release_segments(int index) {
    if (!valid_object(index)) return;
    // The entry keeps its old pointer, so it must be removed or overwritten afterwards, as
    // remove_object does.
    release_block(doc.objects.entries[index].segments);
}

void remove_object(int index) {
    ObjectTable& table = doc.objects;
    if (!valid_object(index)) return;
    release_segments(index);
    table.object_count--;
    // The count is already lowered, so i + 1 reaches at most the old last entry. Removing index 1
    // of 4 moves entries 2 and 3 down and clears entry 3.
    for (int i = index; i < table.object_count; i++)
        table.entries[i] = table.entries[i + 1];
    table.entries[table.object_count] = ObjectEntry{};
}

int reserve_object() {
    ObjectTable& table = doc.objects;
    if (table.object_count >= MAX_OBJECTS) {
        tone(TONE_OBJECTS_FULL);
        return NO_OBJECT;
    }
    const int index = table.object_count++;
    // The place may still hold an entry from before load_frame shortened the table, so it is
    // cleared before use.
    table.entries[index] = ObjectEntry{};
    return index;
}

void reset_storage() {
    // The temp buffer keeps its records across the reset: they are copied aside, the pool is
    // emptied, and they go into a fresh block.
    TempBuffer& temp = doc.temp;
    std::vector<Segment> kept;
    if (temp.seg_count > 0 && temp.segments)
        kept.assign(temp.segments, temp.segments + temp.seg_count);
    pool_reset();
    // The old pointer is dropped before the new allocation; if that fails, the temp buffer is
    // simply empty and nothing is reported.
    temp.segments = nullptr;
    temp.seg_count = 0;
    if (kept.empty()) return;
    auto* block = static_cast<Segment*>(pool_alloc(kept.size() * sizeof(Segment)));
    if (!block) return;
    std::memcpy(block, kept.data(), kept.size() * sizeof(Segment));
    temp.segments = block;
    temp.seg_count = static_cast<uint16_t>(kept.size());
}
