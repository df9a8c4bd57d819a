#include "engine/animation/frames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/devices/failure.h"
#include "engine/document/pool.h"

namespace {

// Every segment block that the stored frames and the working table list, sorted.
std::vector<const Segment*> blocks_listed_by_tables() {
    std::vector<const Segment*> listed;
    for (int f = 0; f < doc.frames.frame_count; f++) {
        const FrameEntry& frame = doc.frames.entries[f];
        for (int o = 0; o < frame.object_count; o++)
            listed.push_back(frame.objects[o].segments);
    }
    for (int o = 0; o < doc.objects.object_count; o++)
        listed.push_back(doc.objects.entries[o].segments);
    std::sort(listed.begin(), listed.end());
    return listed;
}

// Releases the object lists `lists[0 .. count - 1]`, already out of the table, with every segment
// block that no table lists any more. A block listed more than once among them is released once.
void release_lists(const FrameEntry* lists, int count) {
    std::vector<Segment*> blocks;
    for (int l = 0; l < count; l++)
        for (int o = 0; o < lists[l].object_count; o++)
            if (lists[l].objects[o].segments) blocks.push_back(lists[l].objects[o].segments);
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    const std::vector<const Segment*> listed = blocks_listed_by_tables();
    for (Segment* block : blocks)
        if (!std::binary_search(listed.begin(), listed.end(), block)) pool_release(block);
    for (int l = 0; l < count; l++)
        pool_release(lists[l].objects);
}

} // namespace

int open_frame_gap(int at, int count) {
    FrameTable& table = doc.frames;
    if (at < 0 || at > table.frame_count || count < 0) return -1;
    if (table.frame_count + count >= MAX_FRAMES) {
        report_failure("Too many Frames");
        return -1;
    }
    for (int i = table.frame_count - 1; i >= at; i--)
        table.entries[i + count] = table.entries[i];
    // The gap's slots list nothing until they are stored: otherwise a slot would hold a moved
    // frame's list (then listed twice) or, past the old end, a list released by an earlier reset,
    // which the search for a block's last user would read.
    for (int i = at; i < at + count; i++)
        table.entries[i] = FrameEntry{};
    table.frame_count = static_cast<int16_t>(table.frame_count + count);
    return 0;
}

void close_frame_gap(int at, int count) {
    FrameTable& table = doc.frames;
    if (at < 0 || count <= 0 || at + count > table.frame_count) return;
    const int remaining = table.frame_count - count;
    for (int i = at; i < remaining; i++)
        table.entries[i] = table.entries[i + count];
    for (int i = remaining; i < table.frame_count; i++)
        table.entries[i] = FrameEntry{};
    table.frame_count = static_cast<int16_t>(remaining);
}

int store_frame_at(int index) {
    if (index < 0 || index >= doc.frames.frame_count) return -1;
    return snapshot_working_table(doc.frames.entries[index]);
}

void delete_frames(int first, int last) {
    FrameTable& table = doc.frames;
    if (first < 0 || last < first || last >= table.frame_count) return;
    const int count = last - first + 1;
    FrameEntry removed[MAX_FRAMES];
    std::copy(table.entries + first, table.entries + last + 1, removed);
    close_frame_gap(first, count);
    release_lists(removed, count);
}

void release_frame_list(const FrameEntry& frame) {
    release_lists(&frame, 1);
}

void empty_working_table() {
    while (doc.objects.object_count > 0)
        remove_object(doc.objects.object_count - 1);
}
