// The picture on the page's canvas. The window layer composes the screen memory (with the onion
// skin and the help card) into a 640 x 200 image, scaled to the canvas's device pixels as the SDL
// host scales it on the processor: enlarged by nearest neighbour to a whole multiple, then sampled
// linearly, so pixels stay sharp in the monitor's 4:3 shape. Only the part of the picture the
// changed pixels reach is drawn again. The page keeps the canvas at 4:3 and centres it between
// black bars; the window's title becomes the page's.
#include <string>
#include <vector>

#include "editor/port/editor_port.h"
#include "editor/window/window.h"
#include "editor/window/window_picture.h"
#include "engine/devices/video.h"
#include "engine/pictures/screen_image.h"
#include "hosts/common/picture_scale.h"
#include "hosts/web/web_host.h"

namespace {

struct VideoState {
    ScaledPicture picture;
    WebCanvasSize canvas{};
    std::vector<uint32_t> rgba; // the changed part, as the canvas takes its pixels
};

VideoState view;

// 0xRRGGBB as the canvas's bytes red, green, blue, opaque.
uint32_t canvas_pixel(uint32_t rgb) {
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

void draw_changed_part(const ScreenImage& image) {
    web_js_canvas_size(&view.canvas);
    if (!view.picture.valid || view.picture.width != view.canvas.width ||
        view.picture.height != view.canvas.height)
        scaled_picture_resize(view.picture, view.canvas.width, view.canvas.height);
    const PictureRect part = scaled_picture_update(view.picture, image);
    if (part.w <= 0 || part.h <= 0) return;
    view.rgba.resize(static_cast<std::size_t>(part.w) * part.h);
    for (int y = 0; y < part.h; ++y) {
        const uint32_t* from =
            &view.picture
                 .pixels[static_cast<std::size_t>(part.y + y) * view.picture.width + part.x];
        uint32_t* to = &view.rgba[static_cast<std::size_t>(y) * part.w];
        for (int x = 0; x < part.w; ++x)
            to[x] = canvas_pixel(from[x]);
    }
    web_js_draw(view.rgba.data(), part.w, part.x, part.y, part.w, part.h);
}

} // namespace

void video_invalidate() {
    window_picture_invalidate();
    view.picture.valid = false;
}

void video_tick() {
    if (window_tick(host_now_ms()).title) video_update_title();
}

void video_update_title() {
    const char* words = input_captured()   ? "mouse captured; Esc or Ctrl+F10 lets it go"
                        : input_absolute() ? "drawing with the pointer's position"
                                           : "click the picture to capture the mouse";
    const std::string title = window_title(words);
    web_js_title(title.c_str(), window_note_text().c_str());
}

void video_present(bool force) {
    const WindowPresentation shown = window_present(host_now_ms(), force);
    if (shown.title) video_update_title();
    if (shown.image != nullptr) draw_changed_part(*shown.image);
}

void video_picture_size(double* width, double* height) {
    *width = view.canvas.page_width > 0 ? view.canvas.page_width : 1;
    *height = view.canvas.page_height > 0 ? view.canvas.page_height : 1;
}

void host_note(const char* text) {
    window_note(text);
}

void host_window_toggle_fullscreen() {
    web_js_toggle_fullscreen();
}
