/*
 * Mouse moves, button packets and keys go to the headless host, and one main loop pass or more
 * follows so that the editor acts on them; text is then read back by matching screen bytes with
 * the font.
 */
#include "tests/drive.h"

#include <cstring>

#include "editor/shell/shell.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "hosts/common/presentation.h"
#include "hosts/headless/headless.h"

void pass_with_pointer_at(int x, int y, uint8_t buttons) {
    headless_mouse_to(x, y, buttons);
    main_loop_pass();
}

void pass_with_click_at(int x, int y) {
    headless_mouse_to(x, y, BUTTON_LEFT);
    // Queued before the pass starts, because the pass itself waits for the release.
    headless_after(5, [] { headless_mouse_packet(BUTTON_NONE); });
    main_loop_pass();
}

void passes_with_right_click() {
    headless_mouse_packet(BUTTON_RIGHT);
    main_loop_pass();
    headless_mouse_packet(BUTTON_NONE);
    main_loop_pass();
}

std::string screen_row_text(int row, int column, int count) {
    const bool colour = video.video_mode == VIDEO_MODE_COLOUR;
    std::string text;
    for (int col = column; col < column + count; ++col) {
        uint8_t cell[8];
        for (int line = 0; line < 8; ++line) {
            const int at = row_offset(row * 8 + line) + col * (colour ? 2 : 1);
            if (!colour) {
                cell[line] = screen.bytes[at];
                continue;
            }
            const int wide = screen.bytes[at] << 8 | screen.bytes[at + 1];
            cell[line] = 0;
            // A colour pixel takes two bits, the leftmost in the top pair, and any colour but 0
            // counts as lit: bytes C0 00 become 80.
            for (int i = 0; i < 8; ++i)
                if ((wide >> (14 - 2 * i)) & 3) cell[line] |= static_cast<uint8_t>(0x80 >> i);
        }
        char found = '?';
        // Codes are tried upwards from the space, and the first match ends the search.
        for (int c = 32; c < 127 && found == '?'; ++c)
            if (std::memcmp(font_glyph(static_cast<uint8_t>(c)), cell, 8) == 0)
                found = static_cast<char>(c);
        text += found;
    }
    return text;
}

void settle() {
    for (int i = 0; i < 2 * static_cast<int>(REST_KEEPS_PICTURE_MS); ++i)
        main_loop_pass();
}

void run_keys(const std::string& keys) {
    for (char key : keys) {
        headless_key(key);
        main_loop_pass();
    }
    settle();
}
