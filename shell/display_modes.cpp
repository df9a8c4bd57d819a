// The display mode switches: the adapter's mode, the display item's label, and a full redraw.
#include "shell/display_modes.h"

#include "devices/display.h"
#include "document/redraw.h"
#include "shell/menus.h"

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
