/*
 * Draws all frames in one go into plain screen memory, together with the mode, colours and size
 * they need, and later turns them into images one at a time. Once draw_export_pictures has filled
 * the struct, export_picture reads nothing else, so later edits to the document or the screen
 * don't reach an export already started.
 */
#include "editor/window/export_pictures.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/pictures/render_images.h"

bool draw_export_pictures(ExportKind kind, bool monitor_aspect, const char* label,
                          ExportPictures& pictures, std::string& note) {
    const int mode = video.video_mode;
    if (mode != VIDEO_MODE_COLOUR && mode != VIDEO_MODE_MONO) {
        note = std::string("no ") + label + " of the text screen";
        return false;
    }
    const int frames = std::min<int>(doc.frames.frame_count, MAX_FRAMES);
    if (frames <= 0) {
        note = std::string(label) + " not saved: there are no frames";
        return false;
    }
    const bool mono = mode == VIDEO_MODE_MONO;
    pictures.frames.assign(static_cast<std::size_t>(frames), FrameBuffer{});
    pictures.mono = mono;
    pictures.colour_register = video.colour_register;
    // Videos are 640 x 480, as the renderer makes them by default.
    pictures.enlarge = kind == ExportKind::mp4 || monitor_aspect;
    // A colour row has 320 pixels, so the MP4 doubles them to reach 640; a mono row has 640
    // already and stays at 1.
    pictures.scale = kind == ExportKind::mp4 && !mono ? 2 : 1;
    // Drawn aside: the raster's and the fill's state are the editor's again afterwards.
    for (int f = 0; f < frames; f++)
        draw_frame_aside(doc.frames.entries[f], pictures.frames[static_cast<std::size_t>(f)]);
    return true;
}

IndexedImage export_picture(const ExportPictures& pictures, std::size_t i) {
    const IndexedImage exact =
        picture_image(pictures.frames[i], pictures.mono, pictures.colour_register);
    return pictures.enlarge ? enlarged_image(exact, pictures.scale, true) : exact;
}
