/*
 * Keeps a row of frame miniatures current and paints it over the bottom of the window image. Each
 * update settles which frames are in view, redraws the pictures whose source data changed, and
 * records in the shared state what it settled. Composition then paints from that record and not
 * from the document, so an update must come before it. Presses and scrolling move the view's first
 * frame or request another frame; the picture follows at the next update.
 */
#include "editor/window/timeline.h"

#include <algorithm>
#include <cstdio>

#include "editor/shell/edit_request.h"
#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/document/pool.h"

TimelineState timeline;

namespace {

constexpr int ROW_BYTES = 80;
constexpr int CELL = 8; // the font's cells
constexpr int NUMBER_TOP = SCREEN_IMAGE_HEIGHT - CELL;
// The largest x the arrow reaches on the screen (320 across).
constexpr int ARROW_X_LIMIT = 319;
constexpr int ARROW_Y_LIMIT = 199;

// The caller keeps x and y inside the image; nothing is checked here. Pixels lie row by row, three
// bytes each: red, green, blue.
void put_pixel(ScreenImage& image, int x, int y, uint32_t colour) {
    uint8_t* p = &image.rgb[(y * SCREEN_IMAGE_WIDTH + x) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

// Both corners are included, so equal top and bottom fill one row.
void fill_box(ScreenImage& image, int left, int top, int right, int bottom, uint32_t colour) {
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            put_pixel(image, x, y, colour);
}

// The font's character `c` in `ink` with its cell's left edge at x; the paper shows through.
void draw_character(ScreenImage& image, int x, int y, uint8_t c, uint32_t ink) {
    const uint8_t* glyph = font_glyph(c);
    for (int gy = 0; gy < CELL; gy++)
        for (int gx = 0; gx < CELL; gx++)
            if ((glyph[gy] >> (7 - gx)) & 1) put_pixel(image, x + gx, y + gy, ink);
}

// Centres the text by its length: "12" is 16 pixels wide, so it starts 8 left of centre_x.
void draw_text(ScreenImage& image, int centre_x, int y, const char* text, uint32_t ink) {
    int length = 0;
    while (text[length] != '\0')
        length++;
    int x = centre_x - length * CELL / 2;
    for (int i = 0; i < length; i++, x += CELL)
        draw_character(image, x, y, static_cast<uint8_t>(text[i]), ink);
}

bool graphics_mode(int mode) {
    return mode == VIDEO_MODE_COLOUR || mode == VIDEO_MODE_MONO;
}

// What the picture of `frame` is drawn from: the mode, then each object's segment count and
// colours in one word and its segment block's number in the next.
void describe_frame(const FrameEntry& frame, std::vector<uint64_t>& out) {
    const int objects = std::min<int>(frame.object_count, MAX_OBJECTS);
    out.resize(1 + 2 * static_cast<size_t>(objects));
    out[0] = video.video_mode;
    for (int i = 0; i < objects; i++) {
        const ObjectEntry& object = frame.objects[i];
        // The segment count lies above the two colours: count 3 with colours 1 and 2 gives
        // 0x30102. Object 0 takes words 1 and 2, object 1 words 3 and 4.
        out[1 + 2 * i] = static_cast<uint64_t>(object.seg_count) << 16 |
                         static_cast<uint64_t>(object.fill_color1) << 8 | object.fill_color2;
        out[2 + 2 * i] = pool_block_serial(object.segments);
    }
}

// Brings the picture of frame `index` up to the frame; true when it was drawn again.
bool refresh_thumbnail(int index) {
    // The list grows before the reference below is taken, since growing may move its elements.
    if (timeline.thumbnails.size() < static_cast<size_t>(index) + 1)
        timeline.thumbnails.resize(static_cast<size_t>(index) + 1);
    Thumbnail& thumbnail = timeline.thumbnails[static_cast<size_t>(index)];
    const FrameEntry& frame = doc.frames.entries[index];
    // The cheap test comes first; the full description is made only when the glance no longer
    // holds.
    if (thumbnail.built && glance_holds(thumbnail.glance, frame)) return false;
    // Taken before the full comparison, so that even when the source proves equal the next update
    // can stop at the glance.
    take_glance(thumbnail.glance, frame);
    describe_frame(frame, timeline.scratch);
    if (thumbnail.built && timeline.scratch == thumbnail.source) return false;
    // Swapping keeps both buffers' storage in use; the old source left in scratch is overwritten
    // by the next describe_frame.
    thumbnail.source.swap(timeline.scratch);
    // One buffer serves every call, so its contents count only until shrink_picture has read them.
    static FrameBuffer picture;
    draw_frame_aside(frame, picture);
    shrink_picture(picture, video.video_mode, thumbnail);
    thumbnail.built = true;
    timeline.builds++;
    return true;
}

// The furthest the view can start: 3 with 12 frames, 0 with 9 or fewer.
int last_first() {
    return std::max(0, doc.frames.frame_count - TIMELINE_SLOTS);
}

// The arrow's place on the window image: the program's pointer, as the arrow is drawn there.
void arrow_place(int& x, int& y) {
    const bool mouse = pointer.mouse_present != 0;
    // Pointer x counts 320 across and the image 640, so it is doubled after clamping: 319 becomes
    // 638. Rows match one to one.
    x = std::clamp<int>(mouse ? pointer.mouse_x : pointer.pointer_x, 0, ARROW_X_LIMIT) * 2;
    y = std::clamp<int>(mouse ? pointer.mouse_y : pointer.pointer_y, 0, ARROW_Y_LIMIT);
}

} // namespace

void timeline_init() {
    timeline = TimelineState{};
}

void toggle_timeline() {
    timeline.shown = !timeline.shown;
    // Shown again, the strip goes to the current frame.
    timeline.followed = -1;
}

bool timeline_visible() {
    return timeline.shown && graphics_mode(video.video_mode);
}

bool update_timeline() {
    if (!timeline_visible()) {
        // Reports a change once when the strip goes away, so that the window is shown again
        // without it.
        const bool was = timeline.drawn;
        timeline.drawn = false;
        return was;
    }
    const int count = doc.frames.frame_count;
    const int current = doc.current_frame;
    // The view follows only when the current frame changed; otherwise each update would undo the
    // user's scrolling.
    if (current != timeline.followed) {
        timeline.followed = current;
        if (current < timeline.first) timeline.first = current;
        // Moves just far enough: with first 0, going to frame index 9 makes first 1 and puts that
        // frame in the last slot.
        if (current >= timeline.first + TIMELINE_SLOTS)
            timeline.first = current - TIMELINE_SLOTS + 1;
    }
    // The frame table may have become shorter since the last update.
    timeline.first = std::clamp(timeline.first, 0, last_first());
    bool changed = !timeline.drawn || timeline.shown_first != timeline.first ||
                   timeline.shown_current != current || timeline.shown_count != count;
    const int end = std::min(count, timeline.first + TIMELINE_SLOTS);
    for (int index = timeline.first; index < end; index++)
        changed = refresh_thumbnail(index) || changed;
    timeline.drawn = true;
    timeline.shown_first = timeline.first;
    timeline.shown_current = current;
    timeline.shown_count = count;
    return changed;
}

void timeline_scroll(int slots) {
    // Leaves `followed` alone, so the next update keeps the scrolled view.
    timeline.first = std::clamp(timeline.first + slots, 0, last_first());
}

bool timeline_takes_press() {
    if (!timeline_visible() || playback_showing()) return false;
    int x = 0;
    int y = 0;
    arrow_place(x, y);
    if (y < TIMELINE_TOP) return false;
    if (x < TIMELINE_END_WIDTH) {
        timeline_scroll(-TIMELINE_SLOTS);
    } else if (x >= SCREEN_IMAGE_WIDTH - TIMELINE_END_WIDTH) {
        timeline_scroll(TIMELINE_SLOTS);
    } else {
        // x runs from 14 to 625 here, which gives slots 0 to 8: (625 - 14) / 68 is 8.
        const int index = timeline.first + (x - TIMELINE_END_WIDTH) / TIMELINE_SLOT_WIDTH;
        // A press on an empty slot past the last frame requests nothing, yet still counts as
        // taken.
        if (index < doc.frames.frame_count) request_frame(index);
    }
    return true;
}

void compose_timeline(int video_mode, uint8_t colour_register, ScreenImage& image) {
    if (!timeline.drawn || !graphics_mode(video_mode)) return;
    // Outside colour mode every lit value shows white on black.
    uint32_t colours[4] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    if (video_mode == VIDEO_MODE_COLOUR) colour_mode_palette(colour_register, colours);
    fill_box(image, 0, TIMELINE_TOP, SCREEN_IMAGE_WIDTH - 1, TIMELINE_TOP, TIMELINE_EDGE);
    fill_box(image, 0, TIMELINE_TOP + 1, SCREEN_IMAGE_WIDTH - 1, SCREEN_IMAGE_HEIGHT - 1,
             TIMELINE_PAPER);
    // The recorded count and first frame are the ones update_timeline refreshed pictures for, so
    // every index used below has its thumbnail.
    const int count = timeline.shown_count;
    const int first = timeline.shown_first;
    const int ends_y = THUMBNAIL_TOP + (THUMBNAIL_HEIGHT - CELL) / 2;
    // An end is dimmed when no frames lie beyond it.
    draw_character(image, (TIMELINE_END_WIDTH - CELL) / 2, ends_y, '<',
                   first > 0 ? TIMELINE_INK : TIMELINE_DIM);
    draw_character(image, SCREEN_IMAGE_WIDTH - TIMELINE_END_WIDTH + (TIMELINE_END_WIDTH - CELL) / 2,
                   ends_y, '>', first + TIMELINE_SLOTS < count ? TIMELINE_INK : TIMELINE_DIM);
    for (int slot = 0; slot < TIMELINE_SLOTS && first + slot < count; slot++) {
        const int index = first + slot;
        const Thumbnail& thumbnail = timeline.thumbnails[static_cast<size_t>(index)];
        const int left = thumbnail_left(slot);
        const bool current = index == timeline.shown_current;
        // The box reaches one pixel past the picture on each side, and the picture drawn over it
        // leaves a border: in slot 0 the box spans x 15 to 80, the picture 16 to 79.
        fill_box(image, left - 1, THUMBNAIL_TOP - 1, left + THUMBNAIL_WIDTH,
                 THUMBNAIL_TOP + THUMBNAIL_HEIGHT, current ? TIMELINE_CURRENT : TIMELINE_DIM);
        for (int y = 0; y < THUMBNAIL_HEIGHT; y++)
            for (int x = 0; x < THUMBNAIL_WIDTH; x++)
                put_pixel(image, left + x, THUMBNAIL_TOP + y, colours[thumbnail.values[y][x]]);
        char number[12];
        std::snprintf(number, sizeof number, "%d", index + 1);
        draw_text(image, left + THUMBNAIL_WIDTH / 2, NUMBER_TOP, number,
                  current ? TIMELINE_CURRENT : TIMELINE_INK);
    }
}

void shrink_picture(const FrameBuffer& memory, int video_mode, Thumbnail& thumbnail) {
    const bool colour = video_mode == VIDEO_MODE_COLOUR;
    // The screen pixels across (320 colour, 640 monochrome) and the picture's pixels across.
    const int across = colour ? THUMBNAIL_WIDTH / 2 : THUMBNAIL_WIDTH;
    // A block holds 100 screen pixels at most, so 16 bits are ample. Colour mode uses only the
    // first 32 cells.
    uint16_t counts[THUMBNAIL_WIDTH][4];
    for (int row = 0; row < THUMBNAIL_HEIGHT; row++) {
        std::fill(&counts[0][0], &counts[0][0] + THUMBNAIL_WIDTH * 4, uint16_t{0});
        for (int y = row * TIMELINE_SCALE; y < (row + 1) * TIMELINE_SCALE; y++) {
            const uint8_t* bytes = &memory.bytes[row_offset(y)];
            for (int column = 0; column < ROW_BYTES; column++) {
                const uint8_t byte = bytes[column];
                // A zero byte holds only background pixels, which the choice below never counts.
                if (byte == 0) continue;
                if (colour) {
                    for (int p = 0; p < 4; p++) {
                        // The leftmost pixel sits in the highest two bits: 0xE4 gives 3, 2, 1, 0.
                        const int value = (byte >> (6 - 2 * p)) & 3;
                        counts[(column * 4 + p) / TIMELINE_SCALE][value]++;
                    }
                } else {
                    for (int bit = 0; bit < 8; bit++)
                        if ((byte >> (7 - bit)) & 1)
                            counts[(column * 8 + bit) / TIMELINE_SCALE][1]++;
                }
            }
        }
        for (int cell = 0; cell < across; cell++) {
            int value = 0;
            int most = 0;
            for (int v = 1; v < 4; v++) {
                // Going upwards with >= lets the larger value win a tie: counts of 12, 5 and 12
                // for values 1, 2 and 3 give 3. Without the test for more than 0, an unlit block
                // would end as 3 instead of 0.
                if (counts[cell][v] > 0 && counts[cell][v] >= most) {
                    value = v;
                    most = counts[cell][v];
                }
            }
            if (colour) {
                // Each of the 32 colour cells is written twice to fill the 64 columns.
                thumbnail.values[row][2 * cell] = static_cast<uint8_t>(value);
                thumbnail.values[row][2 * cell + 1] = static_cast<uint8_t>(value);
            } else {
                thumbnail.values[row][cell] = static_cast<uint8_t>(value);
            }
        }
    }
}
