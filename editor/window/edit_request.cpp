// The undo or redo asked for with the window's keys, kept until the main loop takes it. Apart
// from the rest of the window so that a program running the main loop without a window (the
// kill tests' scripted host) needs none of the window's host services.
#include "editor/port/editor_port.h"
#include "editor/window/window.h"

namespace {
int edit_request = HOST_EDIT_NONE;
} // namespace

void window_request_edit(int request) {
    edit_request = request;
}

int window_take_edit_request() {
    const int request = edit_request;
    edit_request = HOST_EDIT_NONE;
    return request;
}
