// The undo or redo the user asked for, or the frame clicked on the timeline strip, kept until the
// main loop takes it, and the main loop's answer. The window's keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y)
// and the strip put the request here; the main loop, below the window, takes it between commands
// and leaves its answer, which the window shows in its title alone: an undo is no failure to write
// to standard error. Apart from the window so that a program running the main loop without a
// window (the kill tests' scripted host) needs none of the window's host services.
#pragma once

#include <string>

constexpr int EDIT_NONE = 0;
constexpr int EDIT_UNDO = 1;
constexpr int EDIT_REDO = 2;
// The timeline strip's click: frame requested_frame() becomes current, as the Frame menu's Get
// makes a frame current.
constexpr int EDIT_GET_FRAME = 3;

// Called by the undo and redo rows of the window's key table: `request` (EDIT_UNDO or EDIT_REDO)
// replaces any request not taken yet.
void request_edit(int request);

// Called by the timeline strip's click: EDIT_GET_FRAME for frame `index` (from 0) replaces any
// request not taken yet.
void request_frame(int index);
// Called by the main loop when it takes EDIT_GET_FRAME: the frame last asked for.
int requested_frame();

// A host's "open this file": `file`, a host path of an animation file whose name ends in ".zvt",
// is recalled by the main loop as Recall of that name recalls it, one step that undo takes back.
// Apart from the undo and redo requests, and never dropped: asked while a command runs (a question
// waiting for its answer, a playback), it waits until that command has ended. A later request
// replaces one not taken yet. Called by the web host when a file is clicked in its panel, a file
// is dropped on the page or the page is opened from a link, and by the SDL host when a file is
// dropped on the window.
void request_open(const std::string& file);
// Whether `file` names an animation a request may open: it ends in ".zvt", in either case. Called
// by hosts choosing what a dropped file is, and by the main loop before it opens one.
bool names_animation(const std::string& file);
// Called by the main loop between commands: the file asked for since the last call (then
// forgotten), or "" when none was.
std::string take_open_request();

// Called by the main loop between commands, and after each command to drop what was asked while
// it ran: the latest undo or redo asked for since the last call (then forgotten), or EDIT_NONE.
// Never waits.
int take_edit_request();

// The main loop's answer to the last request it ran ("undo: Line", "nothing to undo"), and the
// count of answers given, by which the window shows each answer once.
struct EditAnswer {
    unsigned number = 0;
    std::string text;
};
// Called by the main loop after it ran a request: `text` becomes the answer.
void answer_edit(const char* text);
// Called by the window as it ticks and builds its title, and by tests.
const EditAnswer& edit_answer();
