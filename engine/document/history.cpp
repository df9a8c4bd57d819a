#include "engine/document/history.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/document/document.h"
#include "engine/document/pool.h"

HistoryState history;

namespace {

std::size_t held_bytes = 0;
uint64_t next_mark = 1;

// The records of one segment block, and the block that holds them now (null when none does).
struct SegmentCopy {
    std::vector<Segment> records;
    Segment* block;
    uint64_t serial;
    uint64_t in_current = 0; // marks of restore_document's walks
    uint64_t in_target = 0;
    uint64_t counted = 0;
    SegmentCopy(const Segment* from, int count, Segment* held)
        : records(from, from + count), block(held), serial(pool_block_serial(held)) {
        held_bytes += sizeof *this + records.size() * sizeof(Segment);
    }
    ~SegmentCopy() { held_bytes -= sizeof *this + records.size() * sizeof(Segment); }
};

struct ObjectRef {
    std::shared_ptr<SegmentCopy> segments; // null for an entry without a block
    uint16_t seg_count;
    uint8_t fill_color1, fill_color2;
    bool operator==(const ObjectRef& o) const {
        return segments == o.segments && seg_count == o.seg_count &&
               fill_color1 == o.fill_color1 && fill_color2 == o.fill_color2;
    }
};

// A frame's object list, and the block that holds it now.
struct FrameCopy {
    std::vector<ObjectRef> objects;
    ObjectEntry* block;
    uint64_t serial;
    uint64_t in_current = 0;
    uint64_t in_target = 0;
    uint64_t counted = 0;
    explicit FrameCopy(ObjectEntry* held) : block(held), serial(pool_block_serial(held)) {}
    ~FrameCopy() { held_bytes -= sizeof *this + objects.size() * sizeof(ObjectRef); }
};

// Every copy still held by some step, by the serial of the block it was taken from or made into.
std::unordered_map<uint64_t, std::weak_ptr<SegmentCopy>> segment_copies;
std::unordered_map<uint64_t, std::weak_ptr<FrameCopy>> frame_copies;
std::size_t prune_at = 1024;

template <typename Map> void prune(Map& map) {
    for (auto i = map.begin(); i != map.end();)
        i = i->second.expired() ? map.erase(i) : std::next(i);
}

void prune_copies() {
    if (segment_copies.size() + frame_copies.size() < prune_at) return;
    prune(segment_copies);
    prune(frame_copies);
    prune_at = std::max<std::size_t>(1024, 2 * (segment_copies.size() + frame_copies.size()));
}

// The copy of the block `entry` lists, found among those taken before or taken now.
ObjectRef object_ref(const ObjectEntry& entry, const ObjectRef* previous) {
    ObjectRef ref{nullptr, entry.seg_count, entry.fill_color1, entry.fill_color2};
    if (!entry.segments) return ref;
    const uint64_t serial = pool_block_serial(entry.segments);
    if (previous && previous->segments && previous->segments->serial == serial) {
        ref.segments = previous->segments;
        return ref;
    }
    std::weak_ptr<SegmentCopy>& known = segment_copies[serial];
    ref.segments = known.lock();
    if (ref.segments) return ref;
    const int count = std::min<int>(entry.seg_count, WORKSPACE_PLACES);
    ref.segments = std::make_shared<SegmentCopy>(entry.segments, count, entry.segments);
    known = ref.segments;
    return ref;
}

std::shared_ptr<FrameCopy> frame_copy(const FrameEntry& frame) {
    const uint64_t serial = pool_block_serial(frame.objects);
    std::shared_ptr<FrameCopy> copy;
    if (frame.objects) copy = frame_copies[serial].lock();
    if (copy) return copy;
    copy = std::make_shared<FrameCopy>(frame.objects);
    const int count = std::min<int>(frame.object_count, MAX_OBJECTS);
    copy->objects.reserve(static_cast<std::size_t>(count));
    for (int o = 0; o < count; o++)
        copy->objects.push_back(object_ref(frame.objects[o], nullptr));
    held_bytes += sizeof *copy + copy->objects.size() * sizeof(ObjectRef);
    if (frame.objects) frame_copies[serial] = copy;
    return copy;
}

} // namespace

struct DocumentState {
    std::vector<std::shared_ptr<FrameCopy>> frames;
    std::vector<ObjectRef> working;
    std::vector<Segment> records; // the workspace's records in use
    int16_t seg_count;
    uint8_t fill_color1, fill_color2, seed_count;
    int16_t current_frame;
    std::size_t bytes = 0;
    ~DocumentState() { held_bytes -= bytes; }
    void swap(DocumentState& o) noexcept {
        frames.swap(o.frames);
        working.swap(o.working);
        records.swap(o.records);
        std::swap(seg_count, o.seg_count);
        std::swap(fill_color1, o.fill_color1);
        std::swap(fill_color2, o.fill_color2);
        std::swap(seed_count, o.seed_count);
        std::swap(current_frame, o.current_frame);
        std::swap(bytes, o.bytes);
    }
};

std::shared_ptr<const DocumentState> capture_document(const DocumentState* previous) {
    auto state = std::make_shared<DocumentState>();
    const int frames = std::clamp<int>(doc.frames.frame_count, 0, MAX_FRAMES);
    state->frames.reserve(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; f++) {
        const FrameCopy* before = nullptr;
        if (previous && f < static_cast<int>(previous->frames.size()))
            before = previous->frames[static_cast<std::size_t>(f)].get();
        // A frame whose block is the one the previous state saw is that state's copy.
        std::shared_ptr<FrameCopy> copy;
        if (before && doc.frames.entries[f].objects &&
            before->serial == pool_block_serial(doc.frames.entries[f].objects))
            copy = previous->frames[static_cast<std::size_t>(f)];
        else
            copy = frame_copy(doc.frames.entries[f]);
        state->frames.push_back(std::move(copy));
    }
    const int objects = std::clamp<int>(doc.objects.object_count, 0, MAX_OBJECTS);
    state->working.reserve(static_cast<std::size_t>(objects));
    for (int o = 0; o < objects; o++) {
        const ObjectRef* before = nullptr;
        if (previous && o < static_cast<int>(previous->working.size()))
            before = &previous->working[static_cast<std::size_t>(o)];
        state->working.push_back(object_ref(doc.objects.entries[o], before));
    }
    const Workspace& ws = doc.workspace;
    state->records.assign(ws.records, ws.records + workspace_used());
    state->seg_count = ws.seg_count;
    state->fill_color1 = ws.fill_color1;
    state->fill_color2 = ws.fill_color2;
    state->seed_count = ws.seed_count;
    state->current_frame = doc.current_frame;
    state->bytes = sizeof *state + state->frames.size() * sizeof(state->frames[0]) +
                   state->working.size() * sizeof(ObjectRef) +
                   state->records.size() * sizeof(Segment);
    held_bytes += state->bytes;
    prune_copies();
    return state;
}

namespace {

bool same_segment(const Segment& x, const Segment& y) {
    return x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2;
}

bool same_records(const std::vector<Segment>& a, const std::vector<Segment>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_segment);
}

// The workspace, the counters and the current frame: what a state holds by value.
bool same_values(const DocumentState& a, const DocumentState& b) {
    return a.seg_count == b.seg_count && a.fill_color1 == b.fill_color1 &&
           a.fill_color2 == b.fill_color2 && a.seed_count == b.seed_count &&
           a.current_frame == b.current_frame && same_records(a.records, b.records);
}

// Two references to equal objects: the same copy, or copies of blocks with equal records. Only
// the blocks made since the step before are told apart by their records, so the comparison costs
// what the command changed.
bool same_object(const ObjectRef& a, const ObjectRef& b) {
    if (a.seg_count != b.seg_count || a.fill_color1 != b.fill_color1 ||
        a.fill_color2 != b.fill_color2)
        return false;
    if (a.segments == b.segments) return true;
    return a.segments && b.segments && same_records(a.segments->records, b.segments->records);
}

bool same_objects(const std::vector<ObjectRef>& a, const std::vector<ObjectRef>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_object);
}

bool same_frame(const std::shared_ptr<FrameCopy>& a, const std::shared_ptr<FrameCopy>& b) {
    return a == b || same_objects(a->objects, b->objects);
}

// True when both states show the same drawing, whether or not in the same blocks.
bool same_drawing(const DocumentState& a, const DocumentState& b) {
    return same_values(a, b) && a.frames.size() == b.frames.size() &&
           std::equal(a.frames.begin(), a.frames.end(), b.frames.begin(), same_frame) &&
           same_objects(a.working, b.working);
}

} // namespace

bool same_document(const DocumentState& a, const DocumentState& b) {
    return a.frames == b.frames && a.working == b.working && same_values(a, b);
}

namespace {

// Calls `visit` for every segment copy and `visit_frame` for every frame copy a state lists.
template <typename Seg, typename Frame>
void walk(const DocumentState& state, Seg visit, Frame visit_frame) {
    for (const auto& frame : state.frames) {
        visit_frame(*frame);
        for (const ObjectRef& ref : frame->objects)
            if (ref.segments) visit(*ref.segments);
    }
    for (const ObjectRef& ref : state.working)
        if (ref.segments) visit(*ref.segments);
}



// Makes `copy`'s block again when the document does not hold it, known by its new serial from
// now on; false when the pool refuses.
bool hold(const std::shared_ptr<SegmentCopy>& copy, uint64_t current) {
    if (copy->in_current == current) return true;
    auto* block = static_cast<Segment*>(pool_alloc(copy->records.size() * sizeof(Segment)));
    if (!block) return false;
    if (!copy->records.empty())
        std::memcpy(block, copy->records.data(), copy->records.size() * sizeof(Segment));
    copy->block = block;
    copy->serial = pool_block_serial(block);
    copy->in_current = current;
    segment_copies[copy->serial] = copy;
    return true;
}

ObjectEntry entry_of(const ObjectRef& ref) {
    return ObjectEntry{ref.seg_count, ref.segments ? ref.segments->block : nullptr,
                       ref.fill_color1, ref.fill_color2};
}

} // namespace

int restore_document(const DocumentState& current, const DocumentState& target) {
    const uint64_t in_current = next_mark++;
    const uint64_t in_target = next_mark++;
    walk(current, [&](SegmentCopy& c) { c.in_current = in_current; },
         [&](FrameCopy& f) { f.in_current = in_current; });
    // What the target needs made again, and what the current state gives back.
    std::size_t needed = 0;
    walk(target,
         [&](SegmentCopy& c) {
             if (c.in_target != in_target && c.in_current != in_current)
                 needed += pool_charge(c.records.size() * sizeof(Segment));
             c.in_target = in_target;
         },
         [&](FrameCopy& f) {
             if (f.in_target != in_target && f.in_current != in_current)
                 needed += pool_charge(f.objects.size() * sizeof(ObjectEntry));
             f.in_target = in_target;
         });
    std::size_t freed = 0;
    const uint64_t counted = next_mark++;
    walk(current,
         [&](SegmentCopy& c) {
             if (c.in_target == in_target || c.counted == counted || !c.block) return;
             c.counted = counted;
             freed += pool_charge(c.records.size() * sizeof(Segment));
         },
         [&](FrameCopy& f) {
             if (f.in_target == in_target || f.counted == counted || !f.block) return;
             f.counted = counted;
             freed += pool_charge(f.objects.size() * sizeof(ObjectEntry));
         });
    if (pool_in_use() - std::min(freed, pool_in_use()) + needed > pool_budget()) return -1;

    // Blocks only the current state lists go back to the pool.
    walk(current,
         [&](SegmentCopy& c) {
             if (c.in_target == in_target || !c.block) return;
             pool_release(c.block);
             c.block = nullptr;
         },
         [&](FrameCopy& f) {
             if (f.in_target == in_target || !f.block) return;
             pool_release(f.block);
             f.block = nullptr;
         });

    bool held = true;
    Document& d = doc;
    const int old_frames = std::clamp<int>(d.frames.frame_count, 0, MAX_FRAMES);
    for (std::size_t f = 0; f < target.frames.size(); f++) {
        FrameCopy& frame = *target.frames[f];
        if (frame.in_current != in_current) {
            for (const ObjectRef& ref : frame.objects)
                if (ref.segments) held = hold(ref.segments, in_current) && held;
            auto* block = static_cast<ObjectEntry*>(
                pool_alloc(frame.objects.size() * sizeof(ObjectEntry)));
            held = held && block;
            for (std::size_t o = 0; block && o < frame.objects.size(); o++)
                block[o] = entry_of(frame.objects[o]);
            frame.block = block;
            frame.serial = pool_block_serial(block);
            frame.in_current = in_current;
            if (block) frame_copies[frame.serial] = target.frames[f];
        }
        d.frames.entries[f] = FrameEntry{static_cast<uint16_t>(frame.objects.size()), frame.block};
    }
    for (std::size_t f = target.frames.size(); f < static_cast<std::size_t>(old_frames); f++)
        d.frames.entries[f] = FrameEntry{};
    d.frames.frame_count = static_cast<int16_t>(target.frames.size());

    const int old_objects = std::clamp<int>(d.objects.object_count, 0, MAX_OBJECTS);
    for (std::size_t o = 0; o < target.working.size(); o++) {
        const ObjectRef& ref = target.working[o];
        if (ref.segments) held = hold(ref.segments, in_current) && held;
        d.objects.entries[o] = entry_of(ref);
    }
    for (std::size_t o = target.working.size(); o < static_cast<std::size_t>(old_objects); o++)
        d.objects.entries[o] = ObjectEntry{};
    d.objects.object_count = static_cast<int16_t>(target.working.size());

    Workspace& ws = d.workspace;
    if (!target.records.empty())
        std::memcpy(ws.records, target.records.data(), target.records.size() * sizeof(Segment));
    ws.seg_count = target.seg_count;
    ws.fill_color1 = target.fill_color1;
    ws.fill_color2 = target.fill_color2;
    ws.seed_count = target.seed_count;
    d.current_frame = target.current_frame;
    return held ? 0 : -1;
}

void history_reset() {
    history.steps.clear();
    history.at = 0;
    segment_copies.clear();
    frame_copies.clear();
    history.steps.push_back(HistoryStep{capture_document(nullptr), ""});
}

namespace {

// Drops the oldest steps beyond the bound, keeping the current one and the one before it.
void keep_within_bound() {
    while (history.at > 1 &&
           (static_cast<int>(history.steps.size()) > HISTORY_MAX_STEPS ||
            held_bytes > HISTORY_BUDGET)) {
        history.steps.erase(history.steps.begin());
        history.at--;
    }
}

int move_to(int index, const char** name) {
    const HistoryStep& from = history.steps[static_cast<std::size_t>(history.at)];
    const HistoryStep& to = history.steps[static_cast<std::size_t>(index)];
    *name = history.steps[static_cast<std::size_t>(std::max(history.at, index))].name.c_str();
    if (restore_document(*from.state, *to.state) != 0) return HISTORY_NO_ROOM;
    history.at = index;
    return HISTORY_MOVED;
}

} // namespace

namespace {

// The document as it stands now, for the step the document stands at; null when that step
// already holds it. A drawing equal to the step's in other blocks (a command that made its
// blocks again unchanged) is no change: the step takes over the new blocks in place, so that a
// restore from it gives back the blocks the document holds, and it stays the same state for
// whoever knows it by its address (the recovery copy).
std::shared_ptr<DocumentState> changed_document(HistoryStep& here) {
    auto state = capture_document(here.state.get());
    if (same_document(*state, *here.state)) return nullptr;
    // Every state is made by capture_document, as a state that may change.
    if (!same_drawing(*state, *here.state)) return std::const_pointer_cast<DocumentState>(state);
    std::const_pointer_cast<DocumentState>(here.state)->swap(
        *std::const_pointer_cast<DocumentState>(state));
    return nullptr;
}

} // namespace

bool history_record(const char* name) {
    if (history.steps.empty()) history_reset();
    auto state = changed_document(history.steps[static_cast<std::size_t>(history.at)]);
    if (!state) return false;
    history.steps.resize(static_cast<std::size_t>(history.at) + 1);
    history.steps.push_back(HistoryStep{std::move(state), name ? name : ""});
    history.at++;
    keep_within_bound();
    return true;
}

bool history_amend(const char* name) {
    if (history.steps.empty() || history.at == 0) return history_record(name);
    HistoryStep& here = history.steps[static_cast<std::size_t>(history.at)];
    auto state = changed_document(here);
    if (!state) return false;
    here.state = std::move(state);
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
    return held_bytes;
}
