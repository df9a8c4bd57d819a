// Undo and redo in the editor: a step recorded after each command that changed the drawing, and
// the host's undo and redo keys acted on between commands.
#pragma once

// Called by the main loop after each pass: records the drawing as a step named after the pass's
// command when it changed. A pen stroke (pen mode, left button down) is one step: the pass that
// adds its first segment makes it, and the stroke's later passes, to the one that ends it, amend
// it.
void record_edit_step();
// Called by the main loop between commands with what the host's keys asked for
// (EDIT_UNDO or EDIT_REDO): puts the drawing back a step or forward one, redraws the
// whole screen, and says in the host's note what was undone or redone.
void run_edit_request(int request);
