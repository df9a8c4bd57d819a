/*
 * Paints the editor's extras over the window image: the trace, the onion skin's ghosts, the
 * timeline strip and the help card. update_ghosts picks the frames to ghost and redraws a ghost's
 * kept picture only when its frame's content or the video mode has changed; compose_overlays then
 * paints from those kept pictures, so it shows the ghosts as of the last update. Both work on the
 * one `overlays` state, whose generation goes up with each change to what is shown.
 */
#include "editor/window/overlays.h"

#include <algorithm>
#include <cstring>

#include "editor/window/help_card.h"
#include "editor/window/timeline.h"
#include "editor/window/trace.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/fill.h"
#include "engine/devices/raster.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/document/pool.h"

OverlayState overlays;

namespace {

constexpr int ROW_BYTES = 80;

const uint8_t* row_bytes(const FrameBuffer& memory, int y) {
    return &memory.bytes[row_offset(y)];
}

// Takes the colour as 0xRRGGBB and stores red first. x and y aren't checked, so callers must keep
// them inside the image.
void put_pixel(ScreenImage& image, int x, int y, uint32_t colour) {
    uint8_t* p = &image.rgb[(y * SCREEN_IMAGE_WIDTH + x) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

// `background` moved GHOST_TINT_SHARE 256ths of the way towards `tint`.
uint32_t ghost_colour(uint32_t background, uint32_t tint) {
    uint32_t mixed = 0;
    // Blue, green and red are mixed apart, as signed numbers because the tint may be darker than
    // the background: from 200 towards 100 with a share of 64, a channel becomes 200 - 100 * 64 /
    // 256 = 175.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int from = static_cast<int>((background >> shift) & 0xFF);
        const int to = static_cast<int>((tint >> shift) & 0xFF);
        mixed |= static_cast<uint32_t>(from + (to - from) * GHOST_TINT_SHARE / 256) << shift;
    }
    return mixed;
}

// Writes the low byte first and returns the place after it, so that writes can follow one another.
uint8_t* put_u16(uint8_t* out, int value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    return out + 2;
}

// What the ghost of `frame` is drawn from, field by field: the mode, then each object's counts,
// colours and records as draw_frame_entry reads them.
void describe_frame(const FrameEntry& frame, std::vector<uint8_t>& out) {
    // An object takes two bytes of count and two of colours; a segment takes two bytes for each x
    // and one for each y. The writes below go through a bare pointer, so these sizes must match
    // them exactly.
    constexpr size_t OBJECT_BYTES = 4;
    constexpr size_t SEGMENT_BYTES = 6;
    const int objects = frame.object_count < MAX_OBJECTS ? frame.object_count : MAX_OBJECTS;
    // The first byte is the mode, which makes a ghost differ from its source after a mode change.
    // One object with 3 segments gives 1 + 4 + 18 = 23 bytes.
    size_t size = 1;
    for (int i = 0; i < objects; i++) {
        const int used = std::min<int>(frame.objects[i].seg_count, WORKSPACE_PLACES);
        size += OBJECT_BYTES + SEGMENT_BYTES * static_cast<size_t>(used);
    }
    out.resize(size);
    uint8_t* at = out.data();
    *at++ = video.video_mode;
    for (int i = 0; i < objects; i++) {
        const ObjectEntry& object = frame.objects[i];
        at = put_u16(at, object.seg_count);
        *at++ = object.fill_color1;
        *at++ = object.fill_color2;
        // The same limit as in the sizing loop; if the two differed, the writes would run past the
        // buffer or leave its end unfilled.
        const int used = std::min<int>(object.seg_count, WORKSPACE_PLACES);
        for (int k = 0; k < used; k++) {
            const Segment& s = object.segments[k];
            at = put_u16(at, s.x1);
            *at++ = s.y1;
            at = put_u16(at, s.x2);
            *at++ = s.y2;
        }
    }
}

// Whether the working table was loaded from (or stored as) frame `index`: it shares a segment
// block with it, or both are empty. After + the table is a new drawing that shares none.
bool working_table_is_frame(int index) {
    const FrameEntry& frame = doc.frames.entries[index];
    // Empty tables have no block to share, so they are matched by being empty on both sides.
    if (frame.object_count == 0 || doc.objects.object_count == 0)
        return frame.object_count == 0 && doc.objects.object_count == 0;
    // One shared block is enough, so a drawing still counts as its frame after some of its objects
    // have changed.
    for (int i = 0; i < doc.objects.object_count; i++)
        for (int k = 0; k < frame.object_count && k < MAX_OBJECTS; k++)
            if (doc.objects.entries[i].segments == frame.objects[k].segments) return true;
    return false;
}

// Draws frame `index` into the ghost by OR with its fills, leaving the program's raster and fill
// state as they were: the host may do this at any poll, in the middle of a command.
void draw_ghost(Ghost& ghost, int index) {
    draw_frame_aside(doc.frames.entries[index], ghost.picture);
}

// Brings one ghost to frame `index` (-1: none); true when it changed. A glance settles most
// presentations; only after a new block or another entry are the records compared.
bool refresh_ghost(Ghost& ghost, int index) {
    // True only on the first call after the ghost was there, so an absent ghost doesn't raise the
    // generation again and again.
    if (index < 0) {
        const bool was = ghost.present;
        ghost.present = false;
        ghost.source.clear();
        ghost.glance.object_count = -1;
        return was;
    }
    const FrameEntry& frame = doc.frames.entries[index];
    if (ghost.present && glance_holds(ghost.glance, frame)) return false;
    // Taken before the records are compared: a block made for some other frame then costs one full
    // read, not one at every call.
    take_glance(ghost.glance, frame);
    describe_frame(frame, overlays.scratch);
    if (ghost.present && overlays.scratch == ghost.source) return false;
    // The swap saves a copy. The scratch buffer is left with the old description, which the next
    // describe_frame overwrites; both ghosts use it in turn.
    ghost.source.swap(overlays.scratch);
    draw_ghost(ghost, index);
    ghost.present = true;
    return true;
}

// The frames the ghosts show now, -1 for none.
void ghost_frames(int& previous, int& next) {
    previous = next = -1;
    const bool graphics =
        video.video_mode == VIDEO_MODE_COLOUR || video.video_mode == VIDEO_MODE_MONO;
    const int current = doc.current_frame;
    const int count = doc.frames.frame_count;
    // With both left at -1, refresh_ghost drops the ghosts.
    if (overlays.onion == OnionSkin::off || playback_showing() || !graphics) return;
    if (current < 0 || current >= count) return;
    // On a frame its neighbours are the ghosts; a new drawing follows the current frame.
    const int before = working_table_is_frame(current) ? current - 1 : current;
    // With current frame 4 loaded, the ghosts are 3 and 5; with a new drawing after it, they are 4
    // and 5. On frame 0 itself this gives -1, which already means none.
    previous = before;
    if (overlays.onion == OnionSkin::both && current + 1 < count) next = current + 1;
}

// The ghost pixels of one row: where the screen is background and a ghost is lit.
void compose_colour_row(const uint8_t* shown, const uint8_t* previous, const uint8_t* next, int y,
                        const uint32_t tints[2], ScreenImage& image) {
    for (int column = 0; column < ROW_BYTES; column++) {
        const uint8_t before = previous != nullptr ? previous[column] : 0;
        const uint8_t after = next != nullptr ? next[column] : 0;
        if ((before | after) == 0) continue;
        for (int p = 0; p < 4; p++) {
            // The leftmost of a byte's four pixels is in its top two bits, so the shifts run 6, 4,
            // 2, 0.
            const int shift = 6 - 2 * p;
            if (((shown[column] >> shift) & 3) != 0) continue;
            const bool in_previous = ((before >> shift) & 3) != 0;
            const bool in_next = ((after >> shift) & 3) != 0;
            if (!in_previous && !in_next) continue;
            // Where both ghosts are lit, the previous frame's tint wins.
            const uint32_t colour = in_previous ? tints[0] : tints[1];
            // A colour pixel covers two image pixels: column 10, p 3 is pixel 43, drawn at x 86
            // and 87.
            const int x = 2 * (column * 4 + p);
            put_pixel(image, x, y, colour);
            put_pixel(image, x + 1, y, colour);
        }
    }
}

void compose_mono_row(const uint8_t* shown, const uint8_t* previous, const uint8_t* next, int y,
                      const uint32_t tints[2], ScreenImage& image) {
    for (int column = 0; column < ROW_BYTES; column++) {
        const uint8_t before = previous != nullptr ? previous[column] : 0;
        const uint8_t after = next != nullptr ? next[column] : 0;
        // Tests eight pixels at once: with 0xF0 shown and 0x3C in the ghosts, 0x0C is left, so
        // only bits 4 and 5 from the left are painted.
        const uint8_t free = static_cast<uint8_t>(~shown[column] & (before | after));
        if (free == 0) continue;
        for (int bit = 0; bit < 8; bit++) {
            const uint8_t mask = static_cast<uint8_t>(0x80 >> bit);
            if ((free & mask) == 0) continue;
            put_pixel(image, column * 8 + bit, y, (before & mask) != 0 ? tints[0] : tints[1]);
        }
    }
}

void compose_ghosts(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                    ScreenImage& image) {
    const bool colour = video_mode == VIDEO_MODE_COLOUR;
    if (!colour && video_mode != VIDEO_MODE_MONO) return;
    const Ghost* previous = overlays.previous.present ? &overlays.previous : nullptr;
    const Ghost* next = overlays.next.present ? &overlays.next : nullptr;
    if (previous == nullptr && next == nullptr) return;
    // Mono tints start from black, colour tints from the palette's first colour. They are worked
    // out at each composing, so a new colour register needs no redrawn ghost.
    uint32_t background = 0x000000;
    if (colour) {
        uint32_t colours[4];
        colour_mode_palette(colour_register, colours);
        background = colours[0];
    }
    const uint32_t tints[2] = {ghost_colour(background, GHOST_TINT_PREVIOUS),
                               ghost_colour(background, GHOST_TINT_NEXT)};
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; y++) {
        const uint8_t* before = previous != nullptr ? row_bytes(previous->picture, y) : nullptr;
        const uint8_t* after = next != nullptr ? row_bytes(next->picture, y) : nullptr;
        if (colour)
            compose_colour_row(row_bytes(memory, y), before, after, y, tints, image);
        else
            compose_mono_row(row_bytes(memory, y), before, after, y, tints, image);
    }
}

} // namespace

void overlays_init() {
    overlays.onion = OnionSkin::off;
    overlays.help_shown = false;
    overlays.previous = Ghost{};
    overlays.next = Ghost{};
    timeline_init();
    trace_init();
    // Counts on instead of starting again, so that a number kept from before the reset doesn't
    // match.
    overlays.generation++;
}

// Steps from off to previous to both and back to off. Only the setting changes here; the ghosts
// follow at the next update_ghosts.
OnionSkin cycle_onion_skin() {
    switch (overlays.onion) {
    case OnionSkin::off:
        overlays.onion = OnionSkin::previous;
        break;
    case OnionSkin::previous:
        overlays.onion = OnionSkin::both;
        break;
    case OnionSkin::both:
        overlays.onion = OnionSkin::off;
        break;
    }
    overlays.generation++;
    return overlays.onion;
}

const char* onion_skin_label() {
    switch (overlays.onion) {
    case OnionSkin::previous:
        return "onion skin: previous frame";
    case OnionSkin::both:
        return "onion skin: previous and next frame";
    case OnionSkin::off:
        break;
    }
    return "";
}

void show_help_card() {
    overlays.help_shown = true;
    overlays.generation++;
}

// True tells the caller that this input went into closing the card; the next one gets false and is
// free for its usual use.
bool help_card_takes_input() {
    if (!overlays.help_shown) return false;
    overlays.help_shown = false;
    overlays.generation++;
    return true;
}

bool update_ghosts() {
    int previous = -1;
    int next = -1;
    ghost_frames(previous, next);
    // All three updates run before the test, since joining the calls with || would skip the later
    // ones after a first change. The generation goes up once, however many changed.
    const bool changed_previous = refresh_ghost(overlays.previous, previous);
    const bool changed_next = refresh_ghost(overlays.next, next);
    const bool changed_strip = update_timeline();
    if (!changed_previous && !changed_next && !changed_strip) return false;
    overlays.generation++;
    return true;
}

void compose_overlays(const FrameBuffer& memory, int video_mode, uint8_t colour_register,
                      ScreenImage& image) {
    // Later layers cover earlier ones: ghosts look only at screen memory for free pixels, so they
    // may paint over the trace, and the help card comes last because it fills the whole image.
    compose_trace(memory, video_mode, image);
    compose_ghosts(memory, video_mode, colour_register, image);
    compose_timeline(video_mode, colour_register, image);
    if (overlays.help_shown) compose_help_card(image);
}
