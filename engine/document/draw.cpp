// Drawing the document. Objects and frames are drawn from their entries into a buffer the caller
// names; nothing here changes the document. Drawing a frame by loading it into the working table
// is playback's (engine/animation/playback_draw.h).
#include "engine/document/draw.h"

#include <algorithm>
#include <cstring>

#include "engine/devices/fill.h"
#include "engine/devices/raster.h"

namespace {

// The one loop of every drawing: the segments of `used` records, the last of which is the seed
// record when `seeds` is not 0, then the seeds filled unless drawing by XOR. The segments are
// gathered into the raster's batch, which is drawn before a fill; the caller draws what is left
// of it, so that a frame's objects without fills are drawn as one batch.
void draw_seeded(const Segment* records, int used, int seeds, uint8_t colour1, uint8_t colour2) {
    // The seed record holds the paint seeds, not a segment.
    const bool seeded = seeds != 0 && used > 0;
    const int segments = seeded ? used - 1 : used;
    gather_segments(records, segments);
    // Exclusive-OR drawing never fills: a flashing or rubber-band copy shows only its outline.
    if (!seeded || raster.xor_mode != 0) return;
    // The fill sees every segment drawn so far, and none of a later object.
    draw_segment_batch();
    const Segment& seed = records[used - 1];
    fill_seed(seed.x1, seed.y1, colour1);
    if (seeds == 2) fill_seed(seed.x2, seed.y2, colour2);
}

// The seeds an object holds, as load_object counts them: one for each colour that is set.
int object_seeds(const ObjectEntry& object) {
    return (object.fill_color1 != 0) + (object.fill_color2 != 0);
}

// The object as load_object would put it into the workspace: its records within the 500 places.
void draw_entry(const ObjectEntry& object) {
    const int used = std::min<int>(object.seg_count, WORKSPACE_PLACES);
    draw_seeded(object.segments, used, object_seeds(object), object.fill_color1,
                object.fill_color2);
}

// Points draw_target at `target` for the life of the value and back at the old buffer after it.
struct TargetScope {
    FrameBuffer* saved;
    explicit TargetScope(FrameBuffer& target) : saved(raster.draw_target) {
        raster.draw_target = &target;
    }
    ~TargetScope() { raster.draw_target = saved; }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
};

} // namespace

void draw_records(const Workspace& ws) {
    const int used = std::clamp<int>(ws.seg_count, 0, WORKSPACE_PLACES);
    draw_seeded(ws.records, used, ws.seed_count, ws.fill_color1, ws.fill_color2);
    draw_segment_batch();
}

void draw_workspace() {
    draw_records(doc.workspace);
}

int object_segment_count(const ObjectEntry& object) {
    const int used = std::min<int>(object.seg_count, WORKSPACE_PLACES);
    return object_seeds(object) != 0 && used > 0 ? used - 1 : used;
}

void draw_object(const ObjectEntry& object, FrameBuffer& target) {
    const TargetScope scope(target);
    draw_entry(object);
    draw_segment_batch();
}

void draw_frame_entry(const FrameEntry& frame, FrameBuffer& target) {
    const TargetScope scope(target);
    // As load_frame takes it: no more objects than the working table holds.
    const int count = std::min<int>(frame.object_count, MAX_OBJECTS);
    for (int i = 0; i < count; i++)
        draw_entry(frame.objects[i]);
    draw_segment_batch();
}

void draw_frame_aside(const FrameEntry& frame, FrameBuffer& target) {
    const RasterState raster_before = raster;
    const FillState fill_before = fill;
    raster.xor_mode = 0;
    std::memset(target.bytes, 0, sizeof target.bytes);
    draw_frame_entry(frame, target);
    raster = raster_before;
    fill = fill_before;
}
