// The display mode switches: the adapter's mode, the display item's label, and a full redraw;
// and the choice of the colour mode's palette.
#include "editor/shell/display_modes.h"

#include "engine/devices/display.h"
#include "engine/devices/speaker.h"
#include "editor/objects/redraw.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"

namespace {
constexpr int PALETTE_COUNT = 64;
} // namespace

void set_colour_mode() {
    if (display.display_mode == DISPLAY_COLOUR) {
        set_mono_mode();
        return;
    }
    set_display_mode(DISPLAY_COLOUR);
    update_toggle_label(set_colour_mode);
    close_and_redraw();
}

void set_mono_mode() {
    set_display_mode(DISPLAY_MONO);
    update_toggle_label(set_colour_mode);
    close_and_redraw();
}

void choose_palette() {
    if (display.display_mode == DISPLAY_MONO) {
        tone(TONE_PALETTE_MONO);
        return;
    }
    // Numbers 1 to 64 select the register values 0 to 63; an entry cancelled with 0 writes 0xFF,
    // the low byte of -1.
    set_colour_register(prompt_number("Enter palette number ?", PALETTE_COUNT, PREVIEW_PALETTE) -
                        1);
}
