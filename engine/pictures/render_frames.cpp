#include "engine/pictures/render_frames.h"

#include <algorithm>

#include "engine/animation/interpolate.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/document/draw.h"

namespace {

// The segments of `ws` as draw_records draws them: every record but the seed record.
void workspace_segments(const Workspace& ws, std::vector<Segment>& segments) {
    const int used = std::clamp<int>(ws.seg_count, 0, WORKSPACE_PLACES);
    const int count = ws.seed_count != 0 && used > 0 ? used - 1 : used;
    segments.insert(segments.end(), ws.records, ws.records + count);
}

// The segments of an object entry as draw_object draws them.
void object_segments(const ObjectEntry& object, std::vector<Segment>& segments) {
    segments.insert(segments.end(), object.segments,
                    object.segments + object_segment_count(object));
}

} // namespace

std::vector<Picture> plan_pictures(const RenderSettings& settings, int* drawn_from) {
    std::vector<Picture> pictures;
    const int frames = doc.frames.frame_count;
    *drawn_from = 0;
    if (settings.only_frame > 0) {
        const int last = std::min(settings.only_frame, frames);
        const int first = settings.merge ? 1 : last;
        for (int f = first; f <= last; f++)
            pictures.push_back({f - 1, 0, 1});
        *drawn_from = static_cast<int>(pictures.size()) - 1;
        return pictures;
    }
    for (int f = 0; f < frames; f++) {
        if (f > 0) {
            for (int k = 1; k <= settings.interp; k++)
                pictures.push_back({f - 1, k, settings.interp + 1});
        }
        pictures.push_back({f, 0, 1});
    }
    return pictures;
}

void begin_render(const RenderSettings& settings) {
    set_display_mode(settings.mono ? DISPLAY_MONO : DISPLAY_COLOUR);
    set_colour_register(settings.colour_register);
    begin_playback_drawing();
}

void draw_picture(const RenderSettings& settings, const Picture& picture) {
    if (!settings.merge) clear_draw_target();
    const FrameEntry& a = doc.frames.entries[picture.from];
    if (picture.step == 0) {
        draw_frame_entry(a, *raster.draw_target);
        return;
    }
    const FrameEntry& b = doc.frames.entries[picture.from + 1];
    draw_inbetween(a, b, picture.step, picture.divisor);
}

void end_render() {
    raster.draw_target = &screen;
    playback.drawing = false;
}

void picture_segments(const Picture& picture, std::vector<Segment>& segments) {
    const FrameEntry& a = doc.frames.entries[picture.from];
    if (picture.step == 0) {
        const int count = std::min<int>(a.object_count, MAX_OBJECTS);
        for (int i = 0; i < count; i++)
            object_segments(a.objects[i], segments);
        return;
    }
    const FrameEntry& b = doc.frames.entries[picture.from + 1];
    static Workspace scratch;
    for (int j = 0; j < inbetween_object_count(a, b); j++) {
        make_inbetween_object(a, b, j, picture.step, picture.divisor, scratch);
        workspace_segments(scratch, segments);
    }
}
