// The pictures the fill's benchmarks fill, ours and OpenCV's alike: outlines of colour 3 on the
// colour screen, each with the seeds that fill it.
#pragma once

#include <utility>
#include <vector>

#include "engine/devices/video.h"

enum FillShape {
    EMPTY_SCREEN,     // nothing drawn: the whole screen is one area
    HORIZONTAL_COMB,  // rows of 1, 2 and 3 pixels between single boundary rows, joined at the left
    VERTICAL_COMB,    // the same turned: columns 1 to 3 pixels wide, joined along the top row
    ALTERNATING_COMB, // columns 1 to 3 pixels wide, joined at the top and bottom in turn: one
                      // corridor winding over the whole screen
    SPIRAL,           // a square spiral corridor 2 pixels wide from the edge to the middle
    MAZE,             // a maze of corridors 2 pixels wide between 1-pixel walls
    SMALL_CELLS,      // 4,000 cells of 3 by 3 pixels, each filled from a seed of its own
};

struct FillPicture {
    FrameBuffer picture;
    std::vector<std::pair<int, int>> seeds;
};

// Called by the fill benchmarks: draws the shape on the headless screen (colour mode, the fill
// colour 3) and returns it with its seeds. The screen keeps the picture.
FillPicture fill_picture(FillShape shape);
