// The picture on the page's canvas. The screen memory is turned into a 640 x 200 image and scaled
// to the canvas's device pixels as the SDL host scales it on the processor: enlarged by nearest
// neighbour to a whole multiple, then sampled linearly, so pixels stay sharp in the monitor's 4:3
// shape. Only the part of the picture the changed screen pixels reach is drawn again. The page
// keeps the canvas at 4:3 and centres it between black bars.
#include <cstring>
#include <vector>

#include "engine/devices/video.h"
#include "engine/pictures/indexed_image.h"
#include "hosts/common/picture_scale.h"
#include "engine/pictures/screen_image.h"
#include "editor/port/editor_port.h"
#include "hosts/web/web_host.h"

namespace {

constexpr double MIN_PRESENT_INTERVAL_MS = 4.0; // at most 250 presentations a second

// What the canvas shows now.
FrameBuffer shown_bytes;
uint8_t shown_mode = 0;
uint8_t shown_register = 0;
bool shown_valid = false;
double last_present_ms = -1e9;

ScreenImage image;
ScaledPicture picture;
WebCanvasSize canvas{};
std::vector<uint32_t> rgba; // the changed part, as the canvas takes its pixels

bool screen_differs() {
    return !shown_valid || shown_mode != video.video_mode ||
           shown_register != video.colour_register ||
           std::memcmp(shown_bytes.bytes, screen.bytes, sizeof screen.bytes) != 0;
}

// 0xRRGGBB as the canvas's bytes red, green, blue, opaque.
uint32_t canvas_pixel(uint32_t rgb) {
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

void draw_changed_part() {
    web_js_canvas_size(&canvas);
    if (!picture.valid || picture.width != canvas.width || picture.height != canvas.height)
        scaled_picture_resize(picture, canvas.width, canvas.height);
    const PictureRect part = scaled_picture_update(picture, image);
    if (part.w <= 0 || part.h <= 0) return;
    rgba.resize(static_cast<std::size_t>(part.w) * part.h);
    for (int y = 0; y < part.h; ++y) {
        const uint32_t* from =
            &picture.pixels[static_cast<std::size_t>(part.y + y) * picture.width + part.x];
        uint32_t* to = &rgba[static_cast<std::size_t>(y) * part.w];
        for (int x = 0; x < part.w; ++x)
            to[x] = canvas_pixel(from[x]);
    }
    web_js_draw(rgba.data(), part.w, part.x, part.y, part.w, part.h);
}

} // namespace

bool video_dirty() {
    return screen_differs();
}

void video_invalidate() {
    shown_valid = false;
    picture.valid = false;
}

void video_present(bool force) {
    if (!screen_differs()) return;
    const double now = host_now_ms();
    if (!force && now - last_present_ms < MIN_PRESENT_INTERVAL_MS) return; // a later poll shows it
    std::memcpy(shown_bytes.bytes, screen.bytes, sizeof screen.bytes);
    shown_mode = video.video_mode;
    shown_register = video.colour_register;
    shown_valid = true;
    render_screen_image(shown_bytes, shown_mode, shown_register, image);
    draw_changed_part();
    last_present_ms = now;
}

void video_picture_size(double* width, double* height) {
    *width = canvas.page_width > 0 ? canvas.page_width : 1;
    *height = canvas.page_height > 0 ? canvas.page_height : 1;
}

void video_save_screenshot() {
    // The picture the canvas shows; before the first presentation, the screen as it is.
    const FrameBuffer& memory = shown_valid ? shown_bytes : screen;
    const int mode = shown_valid ? shown_mode : video.video_mode;
    const uint8_t colour_register = shown_valid ? shown_register : video.colour_register;
    IndexedImage shot;
    if (!screen_indexed_image(memory, mode, colour_register, shot)) {
        host_note("no screenshot of the text screen");
        return;
    }
    std::vector<uint32_t> pixels(shot.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = canvas_pixel(shot.palette[shot.pixels[i]]);
    web_js_screenshot(pixels.data(), shot.width, shot.height);
}

void host_note(const char* text) {
    web_js_note(text);
}
