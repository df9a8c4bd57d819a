// The edit history: the document as it stood after each change, kept outside the storage pool so
// that every limit the user meets is unchanged, and restored on undo and redo.
//
// A step holds references, not copies: every pool block (a segment block, a frame's object list)
// is copied once, when a step first sees it, into an immutable copy that every later step listing
// the same block shares. Blocks are told apart by the pool's serial numbers, so a step's cost grows
// with the blocks made since the step before (what the command changed), plus a reference for each
// frame and each object of the working table. Restoring gives the pool back the blocks the target
// does not list and makes again only the blocks that are no longer held.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct DocumentState;

constexpr int HISTORY_MAX_STEPS = 200;
// What the copies held by the history may take together; the oldest steps go first. The current
// state and the one before it are always kept, whatever their size.
constexpr std::size_t HISTORY_BUDGET = std::size_t{256} << 20;

struct HistoryStep {
    std::shared_ptr<const DocumentState> state; // the document after the step's command
    std::string name;                           // the command that made it
};

struct HistoryState {
    std::vector<HistoryStep> steps; // oldest first; steps[0] is the state nothing can undo
    int at;                         // the step the document stands at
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
// it stands now, keeping its name, and true. At the first state, as history_record.
bool history_amend(const char* name);
// What history_undo and history_redo did.
constexpr int HISTORY_MOVED = 1;
constexpr int HISTORY_NONE = 0;    // no step to go to
constexpr int HISTORY_NO_ROOM = -1; // the pool has no room for the blocks; nothing changed
// Called by the undo key: puts the document back to the step before; `name` becomes the undone
// step's command.
int history_undo(const char** name);
// Called by the redo keys: the step after, as history_undo; `name` is the redone step's command.
int history_redo(const char** name);
// The bytes the history's copies and steps take now.
std::size_t history_bytes();

// Called by the history and the recovery copy: the document as it stands now, as a state that
// shares the blocks `previous` already copied (null: copies everything).
std::shared_ptr<const DocumentState> capture_document(const DocumentState* previous);
// True when both states hold the same drawing block for block (an equal drawing in other blocks
// is not the same).
bool same_document(const DocumentState& a, const DocumentState& b);
// Makes the document `target`, `current` being the state the document stands at now. 0, or -1
// (nothing changed) when the pool's budget has no room for the blocks to be made again.
int restore_document(const DocumentState& current, const DocumentState& target);
