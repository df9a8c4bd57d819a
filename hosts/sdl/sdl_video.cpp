// The window and its picture. The screen memory is turned into a 640 x 200 image, enlarged by
// nearest neighbour to a whole multiple at least as big as the picture's rectangle and then
// scaled down linearly to it: sharp pixels with a thin smoothing band, in the monitor's 4:3 shape,
// centred between black bars. Presentation never waits for the display's refresh.
//
// A graphics processor does the scaling through SDL's renderer. Where OpenGL is drawn by the
// host's processor instead (virtual machines, remote desktops, virtual X servers), every
// full-window presentation would cost milliseconds of processor time; there the picture is scaled
// here, only where the screen changed, into the window's own surface, and only that part is sent
// to the display.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>

#include "editor/port/editor_port.h"
#include "editor/window/window.h"
#include "editor/window/window_picture.h"
#include "engine/devices/video.h"
#include "engine/pictures/screen_image.h"
#include "hosts/common/idle_wait.h"
#include "hosts/common/picture_scale.h"
#include "hosts/sdl/sdl_host.h"

namespace {

// The window and what it shows.
struct VideoState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr; // nullptr while the picture goes to the window's surface
    bool on_surface = false;
    SDL_Texture* source = nullptr;   // the 640 x 200 image
    SDL_Texture* enlarged = nullptr; // the whole-multiple enlargement
    int enlarged_width = 0;
    int enlarged_height = 0;

    std::string joystick_words; // the title's words in joystick mode
    std::string title;          // the title as last set

    // The picture scaled here for the window's surface, and where the surface shows it.
    ScaledPicture surface_picture;
    SDL_Rect surface_dest{};
    int surface_width = 0;
    int surface_height = 0;
};

VideoState view;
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

void upload_image(const ScreenImage& image) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(view.source, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* rgb = &image.rgb[y * SCREEN_IMAGE_WIDTH * 3];
        for (int x = 0; x < SCREEN_IMAGE_WIDTH; ++x, rgb += 3) {
            row[x] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
        }
    }
    SDL_UnlockTexture(view.source);
}

// The enlargement for a picture of this size, or nullptr when the image is copied straight
// (an exact multiple, or no render targets).
SDL_Texture* enlargement_for(const SDL_Rect& dest) {
    int kx = (dest.w + SCREEN_IMAGE_WIDTH - 1) / SCREEN_IMAGE_WIDTH;
    int ky = (dest.h + SCREEN_IMAGE_HEIGHT - 1) / SCREEN_IMAGE_HEIGHT;
    int w = (kx < 1 ? 1 : kx) * SCREEN_IMAGE_WIDTH;
    int h = (ky < 1 ? 1 : ky) * SCREEN_IMAGE_HEIGHT;
    if ((w == dest.w && h == dest.h) || !SDL_RenderTargetSupported(view.renderer)) {
        return nullptr;
    }
    if (view.enlarged != nullptr && view.enlarged_width == w && view.enlarged_height == h) {
        return view.enlarged;
    }
    if (view.enlarged != nullptr) {
        SDL_DestroyTexture(view.enlarged);
    }
    view.enlarged =
        SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    view.enlarged_width = w;
    view.enlarged_height = h;
    if (view.enlarged != nullptr) {
        SDL_SetTextureScaleMode(view.enlarged, SDL_ScaleModeLinear);
    }
    return view.enlarged;
}

// Shows the image in the window's surface: the whole window after a window event or a resize,
// otherwise only the part that changed.
void draw_on_surface(const ScreenImage& image) {
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    if (surface == nullptr) return;
    const bool whole = !view.surface_picture.valid || view.surface_width != surface->w ||
                       view.surface_height != surface->h;
    if (whole) {
        view.surface_width = surface->w;
        view.surface_height = surface->h;
        view.surface_dest = picture_rect(surface->w, surface->h);
        scaled_picture_resize(view.surface_picture, view.surface_dest.w, view.surface_dest.h);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    const PictureRect part = scaled_picture_update(view.surface_picture, image);
    if (part.w > 0 && part.h > 0 && SDL_LockSurface(surface) == 0) {
        const SDL_Rect sent{view.surface_dest.x + part.x, view.surface_dest.y + part.y, part.w,
                            part.h};
        const uint32_t* from =
            &view.surface_picture
                 .pixels[static_cast<size_t>(part.y) * view.surface_picture.width + part.x];
        uint8_t* to = static_cast<uint8_t*>(surface->pixels) + sent.y * surface->pitch +
                      sent.x * surface->format->BytesPerPixel;
        SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_RGB888, from,
                          view.surface_picture.width * 4, surface->format->format, to,
                          surface->pitch);
        SDL_UnlockSurface(surface);
        if (!whole) SDL_UpdateWindowSurfaceRects(view.window, &sent, 1);
    }
    if (whole) SDL_UpdateWindowSurface(view.window);
}

void draw_picture() {
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(view.renderer, &out_w, &out_h);
    SDL_Rect dest = picture_rect(out_w, out_h);
    SDL_Texture* step = enlargement_for(dest);
    if (step != nullptr) {
        SDL_SetRenderTarget(view.renderer, step);
        SDL_RenderCopy(view.renderer, view.source, nullptr, nullptr);
        SDL_SetRenderTarget(view.renderer, nullptr);
    }
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    SDL_RenderClear(view.renderer);
    SDL_RenderCopy(view.renderer, step != nullptr ? step : view.source, nullptr, &dest);
    SDL_RenderPresent(view.renderer);
}

// Whether `r` draws on the host's processor: SDL's software renderer, or OpenGL through a software
// rasteriser, which SDL reports as accelerated all the same.
bool draws_on_processor(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return true;
    }
    if (std::strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(GL_RENDERER_NAME) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(text, rasteriser) != nullptr) {
            return true;
        }
    }
    return false;
}

// Whether the environment variable is set to something other than "0".
bool environment_says_yes(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// Whether a graphics processor's render node exists, which software-only machines lack.
bool has_render_node() {
    DIR* dri = opendir("/dev/dri");
    if (dri == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(dri)) {
        if (std::strncmp(entry->d_name, "renderD", 7) == 0) found = true;
    }
    closedir(dri);
    return found;
}

// Whether the X display is another machine's ("host:0"), whose OpenGL goes over the network.
bool display_is_remote() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* display = std::getenv("DISPLAY");
    if (driver == nullptr || std::strcmp(driver, "x11") != 0 || display == nullptr) return false;
    return display[0] != ':' && std::strncmp(display, "unix:", 5) != 0;
}

RendererFacts renderer_facts() {
    RendererFacts facts;
    facts.driver_named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    facts.render_node = has_render_node();
    facts.software_forced = environment_says_yes("LIBGL_ALWAYS_SOFTWARE");
    facts.remote_display = display_is_remote();
    return facts;
}

// Draws into the window's surface; false when the window has none.
bool use_surface() {
    view.on_surface = SDL_GetWindowSurface(view.window) != nullptr;
    return view.on_surface;
}

} // namespace

bool video_open(const HostOptions& options, const std::string& joystick_words) {
    view.joystick_words = joystick_words;
    view.title.clear();
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window's surface goes to the display as it is, not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int scale = options.scale > 0 ? options.scale : default_scale();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    view.window = SDL_CreateWindow("Zavotel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   320 * scale, 240 * scale, flags);
    if (view.window == nullptr) {
        std::fprintf(stderr, "zavotel: cannot open the window (%s)\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(view.window, 320, 240);
    switch (choose_presentation(options.renderer, renderer_facts())) {
    case PresentationPath::surface:
        // Without a surface a renderer draws after all, however slowly.
        if (!use_surface())
            view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_TARGETTEXTURE);
        break;
    case PresentationPath::renderer_as_is:
        view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_TARGETTEXTURE);
        break;
    case PresentationPath::renderer_checked:
        view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_TARGETTEXTURE);
        if (view.renderer == nullptr || draws_on_processor(view.renderer)) {
            if (view.renderer != nullptr) SDL_DestroyRenderer(view.renderer);
            view.renderer = nullptr;
            if (!use_surface())
                view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_TARGETTEXTURE);
        }
        break;
    }
    if (view.on_surface) {
        video_update_title();
        return true;
    }
    if (view.renderer == nullptr) {
        view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (view.renderer != nullptr) {
        view.source =
            SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              SCREEN_IMAGE_WIDTH, SCREEN_IMAGE_HEIGHT);
    }
    if (view.source == nullptr) {
        std::fprintf(stderr, "zavotel: cannot draw in the window (%s)\n", SDL_GetError());
        video_close();
        return false;
    }
    SDL_SetTextureScaleMode(view.source, SDL_ScaleModeNearest);
    video_update_title();
    return true;
}

void video_close() {
    if (view.enlarged != nullptr) {
        SDL_DestroyTexture(view.enlarged);
    }
    if (view.source != nullptr) {
        SDL_DestroyTexture(view.source);
    }
    if (view.renderer != nullptr) {
        SDL_DestroyRenderer(view.renderer);
    }
    if (view.window != nullptr) {
        SDL_DestroyWindow(view.window);
    }
    view.enlarged = view.source = nullptr;
    view.renderer = nullptr;
    view.window = nullptr;
    view.on_surface = false;
    view.surface_picture.valid = false;
}

double video_due_ms() {
    // Without a picture to draw into, nothing is ever presented: only the title's notes are due.
    if (view.renderer == nullptr && !view.on_surface) return window_due_ms();
    return window_picture_due_ms();
}

void video_invalidate() {
    window_picture_invalidate();
    view.surface_picture.valid = false;
}

void video_tick() {
    if (window_tick(host_now_ms()).title) video_update_title();
}

void video_present(bool force) {
    if (view.renderer == nullptr && !view.on_surface) {
        return;
    }
    // The window's ghosts follow the document as it stands, whether or not the screen changed.
    const WindowPresentation shown = window_present(host_now_ms(), force);
    if (shown.title) video_update_title();
    if (shown.image == nullptr) return; // nothing changed, or deferred: a later poll shows it
    if (view.on_surface) {
        draw_on_surface(*shown.image);
    } else {
        upload_image(*shown.image);
        draw_picture();
    }
    input_note_activity();
}

void video_toggle_fullscreen() {
    Uint32 flags = SDL_GetWindowFlags(view.window);
    bool full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(view.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    video_invalidate();
}

void video_update_title() {
    if (view.window == nullptr) return;
    std::string title;
    if (input_joystick_mode()) {
        title = window_title(view.joystick_words.c_str());
    } else if (input_captured()) {
        title = window_title("mouse captured; Ctrl+F10 releases it");
    } else {
        title = window_title("click in the window to capture the mouse");
    }
    if (title == view.title) return;
    view.title = title;
    SDL_SetWindowTitle(view.window, title.c_str());
}

void video_picture_size(double* width, double* height) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(view.window, &w, &h);
    SDL_Rect r = picture_rect(w, h);
    *width = r.w > 0 ? r.w : 1;
    *height = r.h > 0 ? r.h : 1;
}

void host_note(const char* text) {
    // A note before the window is open (the file named at start-up) shows once it opens.
    window_note(text);
}

void host_window_toggle_fullscreen() {
    video_toggle_fullscreen();
}
