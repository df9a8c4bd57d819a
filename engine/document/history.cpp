#include "engine/document/history.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/pool.h"

HistoryState history;

namespace {

// What the steps and the workspace copies take, besides the blocks set aside and the block table.
std::size_t held_bytes = 0;

// The workspace's records in use as a step saw them, shared by every step and value that saw the
// same records.
struct Records {
    std::vector<Segment> records;
    Records(const Segment* from, int count) : records(from, from + count) { held_bytes += bytes(); }
    ~Records() { held_bytes -= bytes(); }
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;
    std::size_t bytes() const { return sizeof *this + records.size() * sizeof(Segment); }
};

// What a document holds by value: the counts (held within their limits), the workspace and the
// current frame.
struct Values {
    int16_t frame_count = 0;
    int16_t object_count = 0;
    int16_t seg_count = 0;
    int16_t current_frame = 0;
    uint8_t fill_color1 = 0, fill_color2 = 0, seed_count = 0;
    std::shared_ptr<const Records> records;
    bool operator==(const Values& o) const {
        return frame_count == o.frame_count && object_count == o.object_count &&
               seg_count == o.seg_count && current_frame == o.current_frame &&
               fill_color1 == o.fill_color1 && fill_color2 == o.fill_color2 &&
               seed_count == o.seed_count && records == o.records;
    }
};

// One entry a command changed, as before and after it; an entry past its table's count is empty.
struct FrameChange {
    int16_t index;
    FrameEntry before, after;
};
struct ObjectChange {
    int16_t index;
    ObjectEntry before, after;
};

} // namespace

// A step: what its command changed, in the order of the entries' indices.
struct DocumentState {
    std::vector<FrameChange> frames;
    std::vector<ObjectChange> objects;
    Values before, after;
    std::size_t bytes = 0; // what held_bytes counts for it, while the history holds it
};

namespace {

// The document as the step the history stands at holds it; entries past the counts are empty.
struct Mirror {
    FrameEntry frames[MAX_FRAMES];
    ObjectEntry objects[MAX_OBJECTS];
    Values values;
};
Mirror mirror;

// What the history knows of a pool block that some step or the mirror lists.
struct BlockInfo {
    // The mirror's listings, the steps' mentions and, for a segment block, each kept object list
    // that holds it: the block is kept while this is not 0.
    uint32_t refs = 0;
    // The mirror's listings, directly or through an object list the mirror lists: the pool
    // holds the block while the document stands at the mirror and this is not 0.
    uint32_t listed = 0;
    uint32_t listed_then = 0; // `listed` when an undo or redo first touched the block
    uint16_t objects = 0;     // for a frame's object list: its entries
    uint64_t mark = 0;        // the undo or redo that touched it last
};

// Every block the history keeps, by its address: a kept block is never freed, so no other block
// takes its address while it is here.
std::unordered_map<const void*, BlockInfo> blocks;

// While an undo or redo counts the listings: its mark, and the blocks whose count it changed.
uint64_t touching = 0;
uint64_t last_mark = 0;
std::vector<std::pair<void*, BlockInfo*>> touched;

BlockInfo& known(const void* block) {
    return blocks.find(block)->second;
}

void touch(void* block, BlockInfo& info) {
    if (!touching || info.mark == touching) return;
    info.mark = touching;
    info.listed_then = info.listed;
    touched.emplace_back(block, &info);
}

void ref_segments(Segment* block) {
    if (!block) return;
    BlockInfo& info = blocks[block];
    if (info.refs++ == 0) pool_keep(block);
}

void unref_segments(Segment* block) {
    if (!block) return;
    auto found = blocks.find(block);
    if (--found->second.refs != 0) return;
    blocks.erase(found);
    pool_unkeep(block);
}

// A frame's object list; the first reference keeps the segment blocks it lists too.
void ref_list(const FrameEntry& frame) {
    if (!frame.objects) return;
    BlockInfo& info = blocks[frame.objects];
    if (info.refs++ != 0) return;
    pool_keep(frame.objects);
    info.objects = static_cast<uint16_t>(std::min<int>(frame.object_count, MAX_OBJECTS));
    for (int o = 0; o < info.objects; o++)
        ref_segments(frame.objects[o].segments);
}

void unref_list(const FrameEntry& frame) {
    if (!frame.objects) return;
    auto found = blocks.find(frame.objects);
    if (--found->second.refs != 0) return;
    const int objects = found->second.objects;
    blocks.erase(found);
    for (int o = 0; o < objects; o++)
        unref_segments(frame.objects[o].segments);
    pool_unkeep(frame.objects);
}

void list_segments(Segment* block) {
    if (!block) return;
    BlockInfo& info = known(block);
    touch(block, info);
    info.listed++;
}

void unlist_segments(Segment* block) {
    if (!block) return;
    BlockInfo& info = known(block);
    touch(block, info);
    info.listed--;
}

void list_list(const FrameEntry& frame) {
    if (!frame.objects) return;
    BlockInfo& info = known(frame.objects);
    touch(frame.objects, info);
    if (info.listed++ != 0) return;
    for (int o = 0; o < info.objects; o++)
        list_segments(frame.objects[o].segments);
}

void unlist_list(const FrameEntry& frame) {
    if (!frame.objects) return;
    BlockInfo& info = known(frame.objects);
    touch(frame.objects, info);
    if (--info.listed != 0) return;
    for (int o = 0; o < info.objects; o++)
        unlist_segments(frame.objects[o].segments);
}

// A step's own mentions of the blocks on both sides of its changes.
void ref_step(const DocumentState& step) {
    for (const FrameChange& c : step.frames) {
        ref_list(c.before);
        ref_list(c.after);
    }
    for (const ObjectChange& c : step.objects) {
        ref_segments(c.before.segments);
        ref_segments(c.after.segments);
    }
}

void count_step(DocumentState& step) {
    step.bytes = sizeof step + step.frames.capacity() * sizeof(FrameChange) +
                 step.objects.capacity() * sizeof(ObjectChange);
    held_bytes += step.bytes;
}

// Lets go of what a step holds; the state itself may live on with whoever else holds it, empty.
void forget_step(DocumentState& step) {
    held_bytes -= step.bytes;
    step.bytes = 0;
    std::vector<FrameChange>().swap(step.frames);
    std::vector<ObjectChange>().swap(step.objects);
    step.before.records.reset();
    step.after.records.reset();
}

void release_step(DocumentState& step) {
    for (const FrameChange& c : step.frames) {
        unref_list(c.before);
        unref_list(c.after);
    }
    for (const ObjectChange& c : step.objects) {
        unref_segments(c.before.segments);
        unref_segments(c.after.segments);
    }
    forget_step(step);
}

DocumentState& editable(const std::shared_ptr<const DocumentState>& state) {
    // Every state is made here, as one that may change.
    return *std::const_pointer_cast<DocumentState>(state);
}

bool same_entry(const ObjectEntry& a, const ObjectEntry& b) {
    return a.seg_count == b.seg_count && a.segments == b.segments &&
           a.fill_color1 == b.fill_color1 && a.fill_color2 == b.fill_color2;
}

bool same_segment(const Segment& x, const Segment& y) {
    return x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2;
}

// The document's values, its records shared with `seen` when they are the same.
Values values_now(const std::shared_ptr<const Records>& seen) {
    const Document& d = doc;
    const Workspace& ws = d.workspace;
    Values v;
    v.frame_count = static_cast<int16_t>(std::clamp<int>(d.frames.frame_count, 0, MAX_FRAMES));
    v.object_count = static_cast<int16_t>(std::clamp<int>(d.objects.object_count, 0, MAX_OBJECTS));
    v.seg_count = ws.seg_count;
    v.current_frame = d.current_frame;
    v.fill_color1 = ws.fill_color1;
    v.fill_color2 = ws.fill_color2;
    v.seed_count = ws.seed_count;
    const int used = workspace_used();
    if (seen && static_cast<int>(seen->records.size()) == used &&
        std::equal(ws.records, ws.records + used, seen->records.begin(), same_segment))
        v.records = seen;
    else
        v.records = std::make_shared<const Records>(ws.records, used);
    return v;
}

// What the document changed since the mirror, as a step.
void changes_since_mirror(DocumentState& step) {
    const Document& d = doc;
    step.before = mirror.values;
    step.after = values_now(mirror.values.records);
    const int frames = step.after.frame_count;
    const int frame_span = std::max<int>(frames, mirror.values.frame_count);
    // Most commands change no frame: the whole table is compared at once first. The entries'
    // padding is copied with them, so equal tables are equal bytes but for an entry written
    // field by field; the mirror takes the document's bytes for such an entry, so that the next
    // comparison is whole again.
    const int common = std::min<int>(frames, mirror.values.frame_count);
    int f = 0;
    if (std::memcmp(d.frames.entries, mirror.frames, common * sizeof(FrameEntry)) == 0) f = common;
    for (; f < frame_span; f++) {
        const FrameEntry now = f < frames ? d.frames.entries[f] : FrameEntry{};
        const FrameEntry& then = mirror.frames[f];
        if (now.objects != then.objects || now.object_count != then.object_count)
            step.frames.push_back(FrameChange{static_cast<int16_t>(f), then, now});
        else if (f < frames)
            std::memcpy(static_cast<void*>(&mirror.frames[f]), &d.frames.entries[f],
                        sizeof(FrameEntry));
    }
    const int objects = step.after.object_count;
    const int object_span = std::max<int>(objects, mirror.values.object_count);
    for (int o = 0; o < object_span; o++) {
        const ObjectEntry now = o < objects ? d.objects.entries[o] : ObjectEntry{};
        if (!same_entry(now, mirror.objects[o]))
            step.objects.push_back(ObjectChange{static_cast<int16_t>(o), mirror.objects[o], now});
    }
}

bool no_changes(const DocumentState& step) {
    return step.frames.empty() && step.objects.empty() && step.before == step.after;
}

// Two entries for equal objects: the same block, or blocks with equal records. Only the blocks a
// command made are told apart by their records, so this costs what the command changed.
bool same_object(const ObjectEntry& a, const ObjectEntry& b) {
    if (a.seg_count != b.seg_count || a.fill_color1 != b.fill_color1 ||
        a.fill_color2 != b.fill_color2)
        return false;
    if (a.segments == b.segments) return true;
    const int count = std::min<int>(a.seg_count, WORKSPACE_PLACES);
    return a.segments && b.segments &&
           std::equal(a.segments, a.segments + count, b.segments, same_segment);
}

bool same_frame(const FrameEntry& a, const FrameEntry& b) {
    if (a.object_count != b.object_count) return false;
    if (a.objects == b.objects) return true;
    const int count = std::min<int>(a.object_count, MAX_OBJECTS);
    if (count == 0) return true;
    return a.objects && b.objects &&
           std::equal(a.objects, a.objects + count, b.objects, same_object);
}

// True when the step's changes leave the same drawing in other blocks.
bool same_drawing(const DocumentState& step) {
    if (!(step.before == step.after)) return false;
    for (const FrameChange& c : step.frames)
        if (!same_frame(c.before, c.after)) return false;
    for (const ObjectChange& c : step.objects)
        if (!same_object(c.before, c.after)) return false;
    return true;
}

// The entries a step gives when it is undone (`after` false) or done.
const FrameEntry& target(const FrameChange& c, bool after) {
    return after ? c.after : c.before;
}
const ObjectEntry& target(const ObjectChange& c, bool after) {
    return after ? c.after : c.before;
}

// Counts the listings of the step's entries on the `after` side in and the mirror's at the same
// indices out.
void list_targets(const DocumentState& step, bool after) {
    for (const FrameChange& c : step.frames)
        list_list(target(c, after));
    for (const ObjectChange& c : step.objects)
        list_segments(target(c, after).segments);
    for (const FrameChange& c : step.frames)
        unlist_list(mirror.frames[c.index]);
    for (const ObjectChange& c : step.objects)
        unlist_segments(mirror.objects[c.index].segments);
}

void unlist_targets(const DocumentState& step, bool after) {
    for (const FrameChange& c : step.frames)
        list_list(mirror.frames[c.index]);
    for (const ObjectChange& c : step.objects)
        list_segments(mirror.objects[c.index].segments);
    for (const FrameChange& c : step.frames)
        unlist_list(target(c, after));
    for (const ObjectChange& c : step.objects)
        unlist_segments(target(c, after).segments);
}

// References the step's entries on the `after` side for the mirror, before it lists them.
void ref_targets(const DocumentState& step, bool after) {
    for (const FrameChange& c : step.frames)
        ref_list(target(c, after));
    for (const ObjectChange& c : step.objects)
        ref_segments(target(c, after).segments);
}

void unref_targets(const DocumentState& step, bool after) {
    for (const FrameChange& c : step.frames)
        unref_list(target(c, after));
    for (const ObjectChange& c : step.objects)
        unref_segments(target(c, after).segments);
}

// Makes the mirror the step's `after` side at the step's indices, letting go of the entries it
// held there. The new entries are referenced and listed already, so that a block that only moves
// from one index to another is never let go meanwhile.
void move_mirror(const DocumentState& step, bool after) {
    for (const FrameChange& c : step.frames) {
        unref_list(mirror.frames[c.index]);
        mirror.frames[c.index] = target(c, after);
    }
    for (const ObjectChange& c : step.objects) {
        unref_segments(mirror.objects[c.index].segments);
        mirror.objects[c.index] = target(c, after);
    }
    mirror.values = after ? step.after : step.before;
}

// Takes the document's changes into the mirror, as the document made them.
void take_changes(const DocumentState& step) {
    ref_targets(step, true);
    list_targets(step, true);
    move_mirror(step, true);
}

// Makes the document the step's `after` side (or `before`, undoing it), the mirror standing for
// the document as it is now. Only the step's entries are touched: the blocks no longer listed go
// back to the pool (set aside for the history) and those listed again come back from it. -1, with
// nothing changed, when the pool's budget has no room for them.
int apply_step(const DocumentState& step, bool after) {
    touching = ++last_mark;
    touched.clear();
    ref_targets(step, after);
    list_targets(step, after);
    std::size_t needed = 0, freed = 0;
    for (const auto& [block, info] : touched) {
        const bool was = info->listed_then != 0, is = info->listed != 0;
        if (!was && is && !pool_holds(block)) needed += pool_block_charge(block);
        if (was && !is && pool_holds(block)) freed += pool_block_charge(block);
    }
    if (pool_in_use() - std::min(freed, pool_in_use()) + needed > pool_budget()) {
        unlist_targets(step, after);
        unref_targets(step, after);
        touching = 0;
        return -1;
    }
    touching = 0;
    // Every block given back first, so that the budget has room for every block taken back.
    for (const auto& [block, info] : touched)
        if (info->listed_then != 0 && info->listed == 0 && pool_holds(block)) pool_release(block);
    for (const auto& [block, info] : touched)
        if (info->listed_then == 0 && info->listed != 0) pool_take_back(block);
    touched.clear();
    move_mirror(step, after);

    Document& d = doc;
    for (const FrameChange& c : step.frames)
        d.frames.entries[c.index] = target(c, after);
    for (const ObjectChange& c : step.objects)
        d.objects.entries[c.index] = target(c, after);
    const Values& v = mirror.values;
    d.frames.frame_count = v.frame_count;
    d.objects.object_count = v.object_count;
    Workspace& ws = d.workspace;
    if (!v.records->records.empty())
        std::memcpy(ws.records, v.records->records.data(),
                    v.records->records.size() * sizeof(Segment));
    ws.seg_count = v.seg_count;
    ws.fill_color1 = v.fill_color1;
    ws.fill_color2 = v.fill_color2;
    ws.seed_count = v.seed_count;
    d.current_frame = v.current_frame;
    return 0;
}

// Forgets every block the history keeps: those set aside are freed, the others stay the pool's.
void forget_blocks() {
    for (const auto& entry : blocks)
        pool_unkeep(const_cast<void*>(entry.first));
    blocks.clear();
}

std::size_t block_table_bytes() {
    return blocks.size() * (sizeof(decltype(blocks)::value_type) + 2 * sizeof(void*)) +
           blocks.bucket_count() * sizeof(void*);
}

// Drops the steps after the one the document stands at.
void drop_redo_steps() {
    while (static_cast<int>(history.steps.size()) > history.at + 1) {
        release_step(editable(history.steps.back().state));
        history.steps.pop_back();
    }
}

// Drops the oldest steps beyond the bound, keeping the current one and the one before it. The
// step that becomes the first one starts nothing that can be undone: its changes go too.
void keep_within_bound() {
    while (history.at > 1 && (static_cast<int>(history.steps.size()) > HISTORY_MAX_STEPS ||
                              history_bytes() > HISTORY_BUDGET)) {
        release_step(editable(history.steps.front().state));
        history.steps.pop_front();
        history.at--;
        release_step(editable(history.steps.front().state));
    }
}

int move_to(int index, const char** name) {
    const bool forward = index > history.at;
    const HistoryStep& step = history.steps[static_cast<std::size_t>(forward ? index : history.at)];
    *name = step.name.c_str();
    if (apply_step(*step.state, forward) != 0) return HISTORY_NO_ROOM;
    history.at = index;
    return HISTORY_MOVED;
}

// A step's changes and the ones made since, by index: an entry both changed goes from the step's
// before to the later after.
template <typename Change>
std::vector<Change> merge_changes(const std::vector<Change>& step,
                                  const std::vector<Change>& since) {
    std::vector<Change> merged;
    merged.reserve(step.size() + since.size());
    auto a = step.begin();
    auto b = since.begin();
    while (a != step.end() || b != since.end()) {
        if (b == since.end() || (a != step.end() && a->index < b->index))
            merged.push_back(*a++);
        else if (a == step.end() || b->index < a->index)
            merged.push_back(*b++);
        else
            merged.push_back(Change{a->index, a++->before, b++->after});
    }
    return merged;
}

// The document's changes since the step it stands at, as a step; null when there are none, or
// when they leave the same drawing in other blocks (a command that made its blocks again
// unchanged): then the mirror takes over the new blocks, so that an undo or redo from here gives
// back the blocks the document holds, and the step stays as it was.
std::shared_ptr<DocumentState> changed_document() {
    auto step = std::make_shared<DocumentState>();
    changes_since_mirror(*step);
    if (no_changes(*step)) return nullptr;
    if (same_drawing(*step)) {
        take_changes(*step);
        return nullptr;
    }
    return step;
}

} // namespace

void history_reset() {
    for (HistoryStep& step : history.steps)
        forget_step(editable(step.state));
    history.steps.clear();
    history.at = 0;
    forget_blocks();
    for (int f = 0; f < MAX_FRAMES; f++)
        mirror.frames[f] = FrameEntry{};
    for (ObjectEntry& o : mirror.objects)
        o = ObjectEntry{};
    mirror.values = Values{};
    mirror.values.records = std::make_shared<const Records>(nullptr, 0);
    // The document as it stands, as the changes from an empty one taken into the mirror.
    auto first = std::make_shared<DocumentState>();
    changes_since_mirror(*first);
    take_changes(*first);
    forget_step(*first);
    first->before = first->after = mirror.values;
    history.steps.push_back(HistoryStep{std::move(first), ""});
}

bool history_record(const char* name) {
    if (history.steps.empty()) history_reset();
    auto step = changed_document();
    if (!step) return false;
    ref_step(*step);
    take_changes(*step);
    drop_redo_steps();
    count_step(*step);
    history.steps.push_back(HistoryStep{std::move(step), name ? name : ""});
    history.at++;
    keep_within_bound();
    return true;
}

bool history_amend(const char* name) {
    if (history.steps.empty() || history.at == 0) return history_record(name);
    auto change = changed_document();
    if (!change) return false;
    HistoryStep& here = history.steps[static_cast<std::size_t>(history.at)];
    const DocumentState& old = *here.state;
    auto merged = std::make_shared<DocumentState>();
    merged->before = old.before;
    merged->after = change->after;
    merged->frames = merge_changes(old.frames, change->frames);
    merged->objects = merge_changes(old.objects, change->objects);
    ref_step(*merged);
    take_changes(*change);
    release_step(editable(here.state));
    drop_redo_steps();
    count_step(*merged);
    here.state = std::move(merged);
    keep_within_bound();
    return true;
}

int history_undo(const char** name) {
    *name = "";
    if (history.at <= 0) return HISTORY_NONE;
    return move_to(history.at - 1, name);
}

int history_redo(const char** name) {
    *name = "";
    if (history.at + 1 >= static_cast<int>(history.steps.size())) return HISTORY_NONE;
    return move_to(history.at + 1, name);
}

std::size_t history_bytes() {
    return held_bytes + pool_aside_bytes() + block_table_bytes();
}
