/*
 * Draws line patterns on the shared headless screen and hands back the picture with the points
 * from which a fill reaches its blank areas. The resets, the video mode and the raster's masks are
 * set first, because the lines are drawn through them. One shape is then drawn and its seeds
 * chosen, and the screen is read last.
 */
#include "bench/fill_pictures.h"

#include <random>

#include "editor/shell/shell.h"
#include "engine/devices/fill.h"
#include "engine/devices/raster.h"
#include "hosts/headless/headless.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

// A maze on a grid of cells 3 pixels apart: every wall a 1-pixel line, every corridor 2 pixels
// wide, carved depth first from the top left cell with a fixed seed.
void draw_maze() {
    // This gives 106 columns and 66 rows. The walls end at x = 318 and y = 198, so the last pixel
    // column and row stay outside the maze.
    constexpr int COLUMNS = (WIDTH - 1) / 3, ROWS = (HEIGHT - 1) / 3;
    std::vector<bool> seen(COLUMNS * ROWS);
    // open_right[c] and open_down[c]: the wall to the right of or below cell c is carved away.
    std::vector<bool> open_right(COLUMNS * ROWS), open_down(COLUMNS * ROWS);
    std::mt19937 random(27);
    std::vector<int> path{0};
    seen[0] = true;
    // Each cell is entered once, so exactly one route joins any two cells and a single seed
    // reaches them all.
    while (!path.empty()) {
        const int cell = path.back(), cx = cell % COLUMNS, cy = cell / COLUMNS;
        int next[4], count = 0;
        if (cx > 0 && !seen[cell - 1]) next[count++] = cell - 1;
        if (cx + 1 < COLUMNS && !seen[cell + 1]) next[count++] = cell + 1;
        if (cy > 0 && !seen[cell - COLUMNS]) next[count++] = cell - COLUMNS;
        if (cy + 1 < ROWS && !seen[cell + COLUMNS]) next[count++] = cell + COLUMNS;
        if (count == 0) {
            path.pop_back();
            continue;
        }
        const int to = next[random() % count];
        // A wall belongs to the cell on its left or above it, so a step left or up marks the cell
        // entered, not the one being left.
        if (to == cell + 1) open_right[cell] = true;
        if (to == cell - 1) open_right[to] = true;
        if (to == cell + COLUMNS) open_down[cell] = true;
        if (to == cell - COLUMNS) open_down[to] = true;
        seen[to] = true;
        path.push_back(to);
    }
    // The outer walls, then each wall piece that was not carved.
    draw_rectangle(0, 0, 3 * COLUMNS, 3 * ROWS);
    for (int c = 0; c < COLUMNS * ROWS; ++c) {
        const int x = 3 * (c % COLUMNS), y = 3 * (c / COLUMNS);
        if (!open_right[c]) draw_segment(x + 3, y, x + 3, y + 3);
        if (!open_down[c]) draw_segment(x, y + 3, x + 3, y + 3);
    }
}

// A square spiral wall, each turn 3 pixels further in, so that the corridor between two turns
// is 2 pixels wide.
void draw_spiral() {
    int left = 0, top = 0, right = WIDTH - 1, bottom = HEIGHT - 1;
    draw_segment(left, top, right, top);
    // Each turn ends where the next one's right side begins: the first stops at (316, 3), and the
    // edges become 3, 3, 316, 196.
    while (right - left > 6 && bottom - top > 6) {
        draw_segment(right, top, right, bottom);
        draw_segment(right, bottom, left + 3, bottom);
        draw_segment(left + 3, bottom, left + 3, top + 3);
        draw_segment(left + 3, top + 3, right - 3, top + 3);
        left += 3, top += 3, right -= 3, bottom -= 3;
    }
}

} // namespace

FillPicture fill_picture(FillShape shape) {
    headless_reset();
    reset_program_state();
    set_video_mode(VIDEO_MODE_COLOUR);
    // Four 2-bit pixels share a byte: these masks are its leftmost and rightmost pixel with both
    // bits set, which is colour 3.
    raster.pixel_mask = 0xC0;
    raster.right_pixel_mask = 0x03;
    set_fill_colour(3);
    FillPicture result;
    switch (shape) {
    case EMPTY_SCREEN:
        result.seeds = {{160, 100}};
        break;
    case HORIZONTAL_COMB:
        // The step uses the old height before the next is chosen, so walls fall on rows 1, 4, 8,
        // 10 and so on. They start at x = 1, which leaves column 0 open for the seed.
        for (int y = 0, height = 1; y < HEIGHT; y += height + 1, height = height % 3 + 1)
            if (y + height < HEIGHT) draw_segment(1, y + height, WIDTH - 1, y + height);
        result.seeds = {{0, HEIGHT - 1}};
        break;
    case VERTICAL_COMB:
        for (int x = 0, width = 1; x < WIDTH; x += width + 1, width = width % 3 + 1)
            if (x + width < WIDTH) draw_segment(x + width, 1, x + width, HEIGHT - 1);
        result.seeds = {{0, HEIGHT - 1}};
        break;
    case ALTERNATING_COMB: {
        bool from_top = true;
        for (int x = 0, width = 1; x < WIDTH; x += width + 1, width = width % 3 + 1) {
            // The first wall, at x = 1, covers rows 0 to 198 and is passed at row 199, beside the
            // seed; the next covers rows 1 to 199 and is passed at row 0.
            if (x + width < WIDTH)
                draw_segment(x + width, from_top ? 0 : 1, x + width, HEIGHT - (from_top ? 2 : 1));
            from_top = !from_top;
        }
        result.seeds = {{0, HEIGHT - 1}};
        break;
    }
    case SPIRAL:
        draw_spiral();
        result.seeds = {{1, 1}};
        break;
    case MAZE:
        draw_maze();
        result.seeds = {{1, 1}};
        break;
    case SMALL_CELLS:
        for (int x = 3; x < WIDTH; x += 4)
            draw_segment(x, 0, x, HEIGHT - 1);
        for (int y = 3; y < HEIGHT; y += 4)
            draw_segment(0, y, WIDTH - 1, y);
        // The walls lie at 3, 7, 11 and so on, so 1, 5, 9 are the cells' centres: 80 across by 50
        // down.
        for (int y = 1; y < HEIGHT; y += 4)
            for (int x = 1; x < WIDTH; x += 4)
                result.seeds.push_back({x, y});
        break;
    }
    result.picture = screen;
    return result;
}
