#include "editor/shell/edit_history.h"

#include <string>

#include "engine/devices/pointer.h"
#include "engine/document/history.h"
#include "editor/objects/redraw.h"
#include "editor/ui/shell_state.h"
#include "editor/port/editor_port.h"

namespace {

bool pen_stroke_open() {
    return shell.line_mode == BUTTON_NONE && pointer.button_state == BUTTON_LEFT;
}

int request_now = HOST_EDIT_NONE;

void move_in_history() {
    const bool undo = request_now == HOST_EDIT_UNDO;
    const char* name = "";
    const int result = undo ? history_undo(&name) : history_redo(&name);
    if (result == HISTORY_NONE) {
        host_note(undo ? "nothing to undo" : "nothing to redo");
        return;
    }
    const std::string what = undo ? "undo" : "redo";
    if (result == HISTORY_NO_ROOM) {
        host_note((what + ": no room in memory").c_str());
        return;
    }
    redraw_keeping_workspace();
    host_note((what + ": " + name).c_str());
}

} // namespace

void record_edit_step() {
    if (pen_stroke_open()) {
        shell.stroke_waiting = 1;
        return;
    }
    // The pass that ends a pen stroke records the stroke, under the stroke's name.
    history_record(shell.stroke_waiting ? "Line" : shell.step_name);
    shell.stroke_waiting = 0;
}

void run_edit_request(int request) {
    if (request != HOST_EDIT_UNDO && request != HOST_EDIT_REDO) return;
    // Whatever the pass before left (a pen stroke in progress) is a step of its own first.
    history_record("Line");
    shell.stroke_waiting = 0;
    request_now = request;
    // The bracket ends an open line, and with Auto obj on that closes the workspace into an
    // object. Ending it is a step of its own, recorded before the history moves, so that the
    // state the undo or redo starts from is the document as it stands.
    begin_bracket();
    history_record("End of line");
    move_in_history();
    end_bracket();
}
