// Prints the editor's 8 x 8 font, one character a line: its code and eight rows in hex. The
// end-to-end test reads text off screenshots with it.
#include <cstdio>

#include "engine/devices/video.h"

int main() {
    for (int c = 0; c < 256; ++c) {
        const uint8_t* glyph = font_glyph(static_cast<uint8_t>(c));
        std::printf("%d", c);
        for (int row = 0; row < 8; ++row)
            std::printf(" %02x", glyph[row]);
        std::printf("\n");
    }
    return 0;
}
