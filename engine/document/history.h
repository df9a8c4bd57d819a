// The edit history: what each change did to the document, kept outside the storage pool so that
// every limit the user meets is unchanged, and undone or done again on undo and redo.
//
// A step holds what its command changed: the frame entries, the working table's entries and the
// values (counts, workspace, current frame), each as before and after the command. The pool's
// blocks are shared, not copied: a block some step lists is kept by the pool for the history
// (pool_keep), so that when the document gives it back it is set aside, outside the budget, and
// an undo or redo that lists it again hands it back to the pool as it was. The history also
// knows the document as the step it stands at holds it, entry for entry, so that recording
// compares the tables with it and copies nothing but the workspace's records when they changed,
// and undo and redo touch only the entries and blocks the step changed.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

struct DocumentState;

constexpr int HISTORY_MAX_STEPS = 200;
// What the blocks only the history holds and its steps may take together; the oldest steps go
// first. The current state and the one before it are always kept, whatever their size.
constexpr std::size_t HISTORY_BUDGET = std::size_t{256} << 20;

struct HistoryStep {
    // What the step's command changed; a new state whenever the step changes (an amended pen
    // stroke), so that a state's address names one document.
    std::shared_ptr<const DocumentState> state;
    std::string name; // the command that made it
};

struct HistoryState {
    std::deque<HistoryStep> steps; // oldest first; steps[0] is the state nothing can undo
    int at;                        // the step the document stands at
};

extern HistoryState history;

// Called by engine_init, at start-up and after the document is replaced from outside the
// commands (a recovered copy): forgets every step and takes the document as the first state.
void history_reset();
// Called between commands: when the document differs from the step it stands at, adds a step
// named `name` after it (the steps that redo would give back are dropped) and true. A document
// equal to the step's, block for block or record for record, is no change: no step, and the
// redo steps stay.
bool history_record(const char* name);
// Called by the editor after each later pass of a pen stroke, so that the whole stroke is one
// step: when the document differs from the step it stands at, that step becomes the document as
// it stands now, keeping its name, and true; the steps after it, which no longer start from the
// document they would change, are dropped. At the first state, as history_record.
bool history_amend(const char* name);
// What history_undo and history_redo did.
constexpr int HISTORY_MOVED = 1;
constexpr int HISTORY_NONE = 0;    // no step to go to
constexpr int HISTORY_NO_ROOM = -1; // the pool has no room for the blocks; nothing changed
// Called by the undo key, after history_record has taken the document as it stands: puts the
// document back to the step before; `name` becomes the undone step's command.
int history_undo(const char** name);
// Called by the redo keys: the step after, as history_undo; `name` is the redone step's command.
int history_redo(const char** name);
// The bytes the history's steps and the blocks it alone holds take now.
std::size_t history_bytes();
