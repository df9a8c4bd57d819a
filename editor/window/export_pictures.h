// The pictures of the animation's export, drawn from the frame table as playback draws them and
// kept as screen memory (16 KB a frame) until each is turned into a picture for its encoder. The
// desktop's export (editor/window/animation_export.cpp) and the browser build's
// (hosts/web/web_export.cpp) both draw and size their pictures here, so that the two files hold
// the same pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/window/animation_export.h"
#include "engine/devices/video.h"
#include "engine/pictures/indexed_image.h"

struct ExportPictures {
    std::vector<FrameBuffer> frames;
    bool mono = false;
    uint8_t colour_register = 0;
    bool enlarge = false; // to 4:3, `scale` times as wide
    int scale = 1;
};

// Called by an export's start on the main thread: draws every frame of the document (at most
// MAX_FRAMES) in the display mode and colours the screen has, leaving the document, the screen
// and the raster state as they were. The GIF, the APNG and the WebP keep the exact pixels, or
// with `monitor_aspect` the 640 x 480 picture a monitor showed; the video is always 640 x 480.
// False with `note` saying why, `label` ("GIF", "MP4", ...) first, when there is nothing to
// draw: the text screen, or no frames.
bool draw_export_pictures(ExportKind kind, bool monitor_aspect, const char* label,
                          ExportPictures& pictures, std::string& note);

// Called for each picture while it is encoded: frame `i` as its encoder takes it.
IndexedImage export_picture(const ExportPictures& pictures, std::size_t i);
