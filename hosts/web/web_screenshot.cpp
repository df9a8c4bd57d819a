// The screenshot in the browser build, which has no PNG encoder and keeps no pictures among its
// files (engine/pictures/screenshot.cpp is left out): the window's screenshot key comes here, and
// the picture becomes a numbered PNG download that the page encodes, its number one more than the
// last download's, kept by the page (web_downloads.h) so that it goes on after a reload. The
// window layer's code path is the desktop's; only where the picture goes differs.
#include <cstdio>
#include <vector>

#include "engine/pictures/indexed_image.h"
#include "engine/pictures/screenshot.h"
#include "hosts/web/web_downloads.h"
#include "hosts/web/web_host.h"

ShotResult save_screenshot(const char*, const FrameBuffer& memory, int video_mode,
                           uint8_t colour_register, bool monitor_aspect, std::string& path) {
    IndexedImage shot;
    if (!screen_indexed_image(memory, video_mode, colour_register, shot))
        return ShotResult::text_mode;
    if (monitor_aspect) shot = stretched_image(shot, MONITOR_SHOT_WIDTH, MONITOR_SHOT_HEIGHT);
    std::vector<uint32_t> pixels(shot.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t rgb = shot.palette[shot.pixels[i]];
        pixels[i] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    char name[32];
    std::snprintf(name, sizeof name, "zavotel-%04d.png", web_js_next_number(".png"));
    web_js_screenshot(pixels.data(), shot.width, shot.height, name);
    path = std::string(name) + " in your downloads";
    return ShotResult::saved;
}
