/*
 * Plans a render as a list of Picture steps and then either draws each one with playback's own
 * routines or collects its objects as records. The steps index into the global document, so its
 * frames must stay as they were when plan_pictures ran. Drawing goes through the global
 * raster.draw_target, so draw_picture belongs between begin_render and end_render. picture_objects
 * draws nothing and follows the same split between stored frames and in-betweens.
 */
#include "engine/pictures/render_frames.h"

#include <algorithm>

#include "engine/animation/interpolate.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/document/draw.h"

namespace {

// The object of `records` (`used` of them, the seed record last when `seeds` is not 0) as
// draw_seeded draws it, with its colours as they are stored.
PictureObject picture_object(const Segment* records, int used, int seeds, uint8_t colour1,
                             uint8_t colour2) {
    PictureObject object;
    // With no records there is no last one to take as the seed, so `used` = 0 always gives an
    // unseeded object. Otherwise 5 records with seeds become 4 segments and records[4] as the
    // seed.
    object.seeded = seeds != 0 && used > 0;
    const int count = object.seeded ? used - 1 : used;
    object.segments.assign(records, records + count);
    if (object.seeded) {
        object.seed = records[used - 1];
        object.fill_color1 = colour1;
        object.fill_color2 = colour2;
    }
    return object;
}

} // namespace

std::vector<Picture> plan_pictures(const RenderSettings& settings, int* drawn_from) {
    std::vector<Picture> pictures;
    const int frames = doc.frames.frame_count;
    *drawn_from = 0;
    if (settings.only_frame > 0) {
        // A number past the end means the last frame. For frame 3, merging lists frames 0, 1, 2
        // and sets `drawn_from` to 2; without merging only frame 2 is listed and it is 0.
        // In-betweens are left out either way.
        const int last = std::min(settings.only_frame, frames);
        const int first = settings.merge ? 1 : last;
        for (int f = first; f <= last; f++)
            pictures.push_back({f - 1, 0, 1});
        *drawn_from = static_cast<int>(pictures.size()) - 1;
        return pictures;
    }
    for (int f = 0; f < frames; f++) {
        if (f > 0) {
            // `step` stays below `divisor`, as the next frame is listed by itself. Three frames
            // with `interp` 2 give 3 + 2 * 2 = 7 pictures, the in-betweens being steps 1 and 2 of
            // divisor 3.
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
    // When merging, nothing is cleared here, so each picture is ORed onto all those drawn since
    // begin_render.
    if (!settings.merge) clear_draw_target();
    const FrameEntry& a = doc.frames.entries[picture.from];
    if (picture.step == 0) {
        draw_frame_entry(a, *raster.draw_target);
        return;
    }
    // An in-between needs the frame after `from`; plan_pictures lists one only between two frames
    // that exist.
    const FrameEntry& b = doc.frames.entries[picture.from + 1];
    draw_inbetween(a, b, picture.step, picture.divisor);
}

void end_render() {
    // Without this, later drawing would keep going into the render's buffer instead of the screen.
    raster.draw_target = &screen;
    playback.drawing = false;
}

void picture_objects(const Picture& picture, std::vector<PictureObject>& objects) {
    const FrameEntry& a = doc.frames.entries[picture.from];
    if (picture.step == 0) {
        // The stored counts are capped before they are used as indices, here and for the records
        // below.
        const int count = std::min<int>(a.object_count, MAX_OBJECTS);
        for (int i = 0; i < count; i++) {
            const ObjectEntry& o = a.objects[i];
            const int used = std::min<int>(o.seg_count, WORKSPACE_PLACES);
            // Both seeds share one record, so picture_object only asks whether this is 0: colours
            // 2 and 0 give 1, colours 2 and 1 give 2, and one record comes off the end in both
            // cases.
            const int seeds = (o.fill_color1 != 0) + (o.fill_color2 != 0);
            objects.push_back(
                picture_object(o.segments, used, seeds, o.fill_color1, o.fill_color2));
        }
        return;
    }
    const FrameEntry& b = doc.frames.entries[picture.from + 1];
    // One workspace serves every in-between object and every call. picture_object copies the
    // records out before the next round overwrites them, and two threads must not be in here at
    // once.
    static Workspace scratch;
    for (int j = 0; j < inbetween_object_count(a, b); j++) {
        make_inbetween_object(a, b, j, picture.step, picture.divisor, scratch);
        // The colours as close_object would store them: a seed that does not exist has colour 0.
        const int seeds = scratch.seed_count;
        // With one seed, only the first colour is passed on and the second becomes 0. A negative
        // record count is clamped to 0, which gives an object with neither segments nor seed.
        objects.push_back(picture_object(
            scratch.records, std::clamp<int>(scratch.seg_count, 0, WORKSPACE_PLACES), seeds,
            seeds >= 1 ? scratch.fill_color1 : 0, seeds >= 2 ? scratch.fill_color2 : 0));
    }
}
