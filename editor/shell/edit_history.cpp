#include "editor/shell/edit_history.h"

#include <string>

#include "editor/shell/edit_request.h"
#include "engine/devices/pointer.h"
#include "engine/document/history.h"
#include "editor/objects/redraw.h"
#include "editor/ui/shell_state.h"
#include "editor/port/editor_port.h"

namespace {

constexpr int16_t COMMAND_ADD = 32;
constexpr int16_t COMMAND_END_ENTRY = 'p';

bool pen_stroke_open() {
    return shell.line_mode == BUTTON_NONE && pointer.button_state == BUTTON_LEFT;
}

int request_now = EDIT_NONE;

void move_in_history() {
    const bool undo = request_now == EDIT_UNDO;
    const char* name = "";
    const int result = undo ? history_undo(&name) : history_redo(&name);
    if (result == HISTORY_NONE) {
        answer_edit(undo ? "nothing to undo" : "nothing to redo");
        return;
    }
    const std::string what = undo ? "undo" : "redo";
    if (result == HISTORY_NO_ROOM) {
        // A failure: the host's note writes it to standard error as well.
        host_note((what + ": no room in memory").c_str());
        return;
    }
    redraw_keeping_workspace();
    answer_edit((what + ": " + name).c_str());
}

} // namespace

void record_edit_step() {
    // The passes of a pen stroke after its first step, the one that ends it among them, amend
    // that step; any other command is a step of its own, even one run with the left button held.
    const bool stroke_pass = shell.line_mode == BUTTON_NONE &&
                             (shell.command == COMMAND_ADD || shell.command == COMMAND_END_ENTRY);
    if (shell.stroke_waiting && stroke_pass) {
        history_amend("Line");
        shell.stroke_waiting = pen_stroke_open();
        return;
    }
    const bool made = history_record(shell.step_name);
    shell.stroke_waiting = made && shell.command == COMMAND_ADD && pen_stroke_open();
}

void run_edit_request(int request) {
    if (request != EDIT_UNDO && request != EDIT_REDO) return;
    // Whatever the pass before left unrecorded is a step of its own first; a pen stroke in
    // progress ends its step here.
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
