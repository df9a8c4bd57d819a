// The renderer's pictures: which frames of the document it draws, in which order, and how each is
// drawn. A picture is drawn exactly as playback draws it: into the off-screen buffer, by OR, with
// the fills painted, cleared between pictures unless they pile up as "Merge" shows them. Nothing
// else (menu bar, status line, cursor) is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/pictures/render_images.h"

struct RenderSettings {
    bool mono = false;              // monochrome mode, 640 x 200; else colour mode, 320 x 200
    uint8_t colour_register = 0x20; // the colour select register the pictures are shown with
    bool merge = false;             // the pictures pile up, nothing is cleared between them
    int interp = 0;                 // in-between pictures shown between neighbouring frames
    int only_frame = 0;             // 1-based frame to draw alone (piled on the earlier ones when
                                    // merging); 0: every frame
};

// One picture of the render: frame `from` itself when `step` is 0, else the in-between `step` of
// `divisor` - 1 from frame `from` to frame `from` + 1.
struct Picture {
    int from;
    int step;
    int divisor;
};

// Called by the renderer once the document is loaded: the pictures to draw, in order, for the
// frames the document holds. `drawn_from` gets the index of the first picture that is drawn
// (earlier ones are only piled under it when merging with only_frame); pictures before it are
// drawn but not written out.
std::vector<Picture> plan_pictures(const RenderSettings& settings, int* drawn_from);

// Called by the renderer before the first picture: sets the display mode and the colour select
// register, points draw_target at the off-screen buffer, drawing by OR, and clears it.
void begin_render(const RenderSettings& settings);
// Called for each picture in order: clears the buffer unless merging, then draws the picture's
// objects with their fills into the off-screen buffer, which then holds the picture.
void draw_picture(const RenderSettings& settings, const Picture& picture);
// Called after the last picture: drawing goes to the screen again and the hosts' overlays come
// back (begin_render marked playback drawing). Nothing of the document is changed by the
// render's drawing.
void end_render();

// Called by the renderer for the SVG form: appends every object of `picture` to `objects`, in
// drawing order.
void picture_objects(const Picture& picture, std::vector<PictureObject>& objects);
