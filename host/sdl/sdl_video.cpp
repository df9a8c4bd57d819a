// The window and its picture. The screen memory is turned into a 640 x 200 image, enlarged by
// nearest neighbour to a whole multiple at least as big as the picture's rectangle and then
// scaled down linearly to it: sharp pixels with a thin smoothing band, in the monitor's 4:3 shape,
// centred between bars of the border's colour. Presentation never waits for the display's refresh.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <langinfo.h>

#include "devices/video.h"
#include "host/common/screen_image.h"
#include "host/sdl/sdl_host.h"

namespace {

constexpr double MIN_PRESENT_INTERVAL_MS = 4.0; // at most 250 presentations a second

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* source = nullptr;   // the 640 x 200 image
SDL_Texture* enlarged = nullptr; // the whole-multiple enlargement
int enlarged_width = 0;
int enlarged_height = 0;

// What the window shows now.
FrameBuffer shown_bytes;
uint8_t shown_mode = 0;
uint8_t shown_register = 0;
bool shown_valid = false;
double last_present_ms = -1e9;

ScreenImage image;

// The largest 4:3 rectangle that fits a `width` x `height` area, centred in it.
SDL_Rect picture_rect(int width, int height) {
    SDL_Rect r;
    if (width * 3 > height * 4) {
        r.h = height;
        r.w = height * 4 / 3;
    } else {
        r.w = width;
        r.h = width * 3 / 4;
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

// The largest whole multiple of 320 x 240 that fills at most 90% of the desktop, at least 1.
int default_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return 1;
    }
    int by_width = usable.w * 9 / 10 / 320;
    int by_height = usable.h * 9 / 10 / 240;
    int scale = by_width < by_height ? by_width : by_height;
    return scale < 1 ? 1 : scale;
}

bool screen_differs() {
    return !shown_valid || shown_mode != video.video_mode ||
           shown_register != video.colour_register ||
           std::memcmp(shown_bytes.bytes, screen.bytes, sizeof screen.bytes) != 0;
}

void upload_image() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* rgb = &image.rgb[y * SCREEN_IMAGE_WIDTH * 3];
        for (int x = 0; x < SCREEN_IMAGE_WIDTH; ++x, rgb += 3) {
            row[x] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
        }
    }
    SDL_UnlockTexture(source);
}

// The enlargement for a picture of this size, or nullptr when the image is copied straight
// (an exact multiple, or no render targets).
SDL_Texture* enlargement_for(const SDL_Rect& dest) {
    int kx = (dest.w + SCREEN_IMAGE_WIDTH - 1) / SCREEN_IMAGE_WIDTH;
    int ky = (dest.h + SCREEN_IMAGE_HEIGHT - 1) / SCREEN_IMAGE_HEIGHT;
    int w = (kx < 1 ? 1 : kx) * SCREEN_IMAGE_WIDTH;
    int h = (ky < 1 ? 1 : ky) * SCREEN_IMAGE_HEIGHT;
    if ((w == dest.w && h == dest.h) || !SDL_RenderTargetSupported(renderer)) {
        return nullptr;
    }
    if (enlarged != nullptr && enlarged_width == w && enlarged_height == h) {
        return enlarged;
    }
    if (enlarged != nullptr) {
        SDL_DestroyTexture(enlarged);
    }
    enlarged =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    enlarged_width = w;
    enlarged_height = h;
    if (enlarged != nullptr) {
        SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    }
    return enlarged;
}

void draw_picture() {
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    SDL_Rect dest = picture_rect(out_w, out_h);
    SDL_Texture* step = enlargement_for(dest);
    if (step != nullptr) {
        SDL_SetRenderTarget(renderer, step);
        SDL_RenderCopy(renderer, source, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    // The bars around the picture are the monitor's border: in the colour mode it takes the
    // background colour of the colour select register, otherwise it is black.
    const uint32_t border =
        video.video_mode == VIDEO_MODE_COLOUR ? rgbi_colour(video.colour_register & 0x0F) : 0;
    SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(border >> 16),
                           static_cast<uint8_t>(border >> 8), static_cast<uint8_t>(border), 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, step != nullptr ? step : source, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

} // namespace

bool video_open() {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    int scale = host_options.scale > 0 ? host_options.scale : default_scale();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (host_options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow("Zavotel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              320 * scale, 240 * scale, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "zavotel: cannot open the window (%s)\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, 320, 240);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer != nullptr) {
        source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   SCREEN_IMAGE_WIDTH, SCREEN_IMAGE_HEIGHT);
    }
    if (source == nullptr) {
        std::fprintf(stderr, "zavotel: cannot draw in the window (%s)\n", SDL_GetError());
        video_close();
        return false;
    }
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    video_update_title();
    return true;
}

void video_close() {
    if (enlarged != nullptr) {
        SDL_DestroyTexture(enlarged);
    }
    if (source != nullptr) {
        SDL_DestroyTexture(source);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    enlarged = source = nullptr;
    renderer = nullptr;
    window = nullptr;
}

bool video_dirty() {
    return screen_differs();
}

void video_invalidate() {
    shown_valid = false;
}

void video_present(bool force) {
    if (renderer == nullptr || !screen_differs()) {
        return;
    }
    double now = host_now_ms();
    if (!force && now - last_present_ms < MIN_PRESENT_INTERVAL_MS) {
        return; // still pending: a later poll shows it
    }
    std::memcpy(shown_bytes.bytes, screen.bytes, sizeof screen.bytes);
    shown_mode = video.video_mode;
    shown_register = video.colour_register;
    shown_valid = true;
    render_screen_image(shown_bytes, shown_mode, shown_register, image);
    upload_image();
    draw_picture();
    last_present_ms = now;
    input_note_activity();
}

void video_toggle_fullscreen() {
    Uint32 flags = SDL_GetWindowFlags(window);
    bool full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    video_invalidate();
}

void video_update_title() {
    // A dash the window manager can show: the locale's character set must hold it.
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
    std::string title = utf8 ? "Zavotel \u2014 " : "Zavotel - ";
    if (input_joystick_mode()) {
        title += "joystick";
    } else if (input_captured()) {
        title += "mouse captured; Ctrl+F10 releases it";
    } else {
        title += "click in the window to capture the mouse";
    }
    SDL_SetWindowTitle(window, title.c_str());
}

void video_picture_size(double* width, double* height) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Rect r = picture_rect(w, h);
    *width = r.w > 0 ? r.w : 1;
    *height = r.h > 0 ? r.h : 1;
}
