#include "engine/animation/interpolate.h"

#include <algorithm>
#include <cstdint>

#include "engine/animation/frames.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/raster.h"
#include "engine/document/draw.h"

namespace {

const ObjectEntry* matched_object(const FrameEntry& frame, int j) {
    return &frame.objects[std::min<int>(j, frame.object_count - 1)];
}

int record_count(const ObjectEntry& object) {
    return std::min<int>(object.seg_count, WORKSPACE_PLACES);
}

// Truncated quotients by the divisor of one in-between. A division for each of a record's four
// coordinates cost more than drawing a short segment, so a product of at most 32 bits (every
// product of a drawing's coordinates with a k below 65536) is divided by a 128-bit product with the
// reciprocal ceil(2^64 / divisor): its error, below |p| / 2^64, stays below 1 / divisor and never
// reaches the next integer. Larger products, and the divisor 1, take the plain division.
class Divider {
  public:
    explicit Divider(int divisor)
        : divisor_(divisor),
          reciprocal_(divisor > 1 ? ~uint64_t{0} / static_cast<uint64_t>(divisor) + 1 : 0) {}

    // p / divisor, truncated toward zero.
    int64_t truncated(int64_t p) const {
        const uint64_t size = p < 0 ? 0 - static_cast<uint64_t>(p) : static_cast<uint64_t>(p);
        if (reciprocal_ == 0 || size >> 32 != 0) return p / divisor_;
        const auto quotient = static_cast<int64_t>(
            static_cast<uint64_t>((static_cast<unsigned __int128>(size) * reciprocal_) >> 64));
        return p < 0 ? -quotient : quotient;
    }

  private:
    int64_t divisor_;
    uint64_t reciprocal_; // 0 for the divisor 1
};

// va + (vb - va) * k / divisor, the product formed exactly and the quotient truncated toward
// zero, so every in-between leans towards the start value.
int64_t between(int64_t va, int64_t vb, int k, const Divider& divider) {
    return va + divider.truncated((vb - va) * k);
}

} // namespace

bool never_stop() {
    return false;
}

int inbetween_object_count(const FrameEntry& a, const FrameEntry& b) {
    return std::max<int>(a.object_count, b.object_count);
}

void make_inbetween_object(const FrameEntry& a, const FrameEntry& b, int j, int k, int divisor,
                           Workspace& ws) {
    ws.seg_count = 0;
    ws.seed_count = 0;
    if (inbetween_object_count(a, b) == 0 || divisor < 1) return;
    const ObjectEntry* from = a.object_count > 0 ? matched_object(a, j) : matched_object(b, j);
    const ObjectEntry* to = b.object_count > 0 ? matched_object(b, j) : from;
    if (record_count(*from) == 0) from = to;
    if (record_count(*to) == 0) to = from;
    const int last_from = record_count(*from) - 1;
    const int last_to = record_count(*to) - 1;
    if (last_from < 0) return;

    ws.fill_color1 = from->fill_color1;
    ws.fill_color2 = from->fill_color2;
    ws.seed_count = static_cast<uint8_t>((ws.fill_color1 != 0) + (ws.fill_color2 != 0));
    const int count = std::max(last_from, last_to) + 1;
    const Divider divider(divisor);
    for (int r = 0; r < count; r++) {
        const Segment& sa = from->segments[std::min(r, last_from)];
        const Segment& sb = to->segments[std::min(r, last_to)];
        Segment& s = ws.records[r];
        s.x1 = static_cast<int16_t>(between(sa.x1, sb.x1, k, divider));
        s.y1 = static_cast<uint8_t>(between(sa.y1, sb.y1, k, divider));
        s.x2 = static_cast<int16_t>(between(sa.x2, sb.x2, k, divider));
        s.y2 = static_cast<uint8_t>(between(sa.y2, sb.y2, k, divider));
    }
    ws.seg_count = static_cast<int16_t>(count);
}

void draw_inbetween(const FrameEntry& a, const FrameEntry& b, int k, int divisor) {
    static Workspace scratch;
    const int objects = inbetween_object_count(a, b);
    for (int j = 0; j < objects; j++) {
        make_inbetween_object(a, b, j, k, divisor, scratch);
        draw_records(scratch);
    }
}

int store_inbetween(const FrameEntry& a, const FrameEntry& b, int k, int divisor, int slot) {
    const int objects = inbetween_object_count(a, b);
    for (int j = 0; j < objects; j++) {
        make_inbetween_object(a, b, j, k, divisor, doc.workspace);
        if (close_object() == 0) continue;
        doc.workspace.seg_count = 0;
        doc.workspace.seed_count = 0;
        empty_working_table();
        return -1;
    }
    if (store_frame_at(slot) == 0) return 0;
    empty_working_table();
    return -1;
}

namespace {

// A storing interpolation stopped before in-between `k`: the in-betweens made stay, the slots
// left of the gap opened at `at` close up, and the end frame, now right behind the last
// in-between made, becomes current.
void abandon_store(int at, int k, int n) {
    empty_working_table();
    close_frame_gap(at + k - 1, n - k + 1);
    doc.current_frame = static_cast<int16_t>(at + k - 1);
    load_frame(doc.current_frame);
}

// Both need the start frame before the current one: 1 <= current_frame < frame_count.
bool pair_exists() {
    return doc.current_frame >= 1 && doc.current_frame < doc.frames.frame_count;
}

} // namespace

int store_inbetweens(int n, StopTest stop) {
    if (n < 0 || !pair_exists()) return -1;
    const int at = doc.current_frame;
    if (open_frame_gap(at, n) != 0) return -1;
    const FrameEntry a = doc.frames.entries[at - 1];
    const FrameEntry b = doc.frames.entries[at + n];
    empty_working_table();
    for (int k = 1; k <= n; k++) {
        // The working table lists in-between k - 1, which its frame owns.
        doc.objects.object_count = 0;
        if (stop() || store_inbetween(a, b, k, n + 1, at + k - 1) != 0) {
            abandon_store(at, k, n);
            return -1;
        }
    }
    doc.objects.object_count = 0;
    doc.current_frame = static_cast<int16_t>(at + n);
    load_frame(doc.current_frame);
    return 0;
}

int show_inbetweens(int n, StopTest stop) {
    if (n < 0 || !pair_exists()) return -1;
    const FrameEntry a = doc.frames.entries[doc.current_frame - 1];
    const FrameEntry b = doc.frames.entries[doc.current_frame];
    empty_working_table();
    for (int k = 1; k <= n; k++) {
        if (stop()) return -1;
        draw_inbetween(a, b, k, n + 1);
        show_drawn_frame();
        clear_draw_target();
    }
    return 0;
}
