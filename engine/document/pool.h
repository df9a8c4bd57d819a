// The storage pool: every segment, object and temp block of the document comes from here. It is
// ordinary dynamic storage held to a byte budget, so that every allocation can fail, as memory ran
// out on the small machines the animations were first drawn on.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t POOL_DEFAULT_BUDGET = 16u * 1024u * 1024u;

struct PoolBlock;
struct PoolState {
    PoolBlock* held;    // every block held, newest first
    std::size_t budget; // what all blocks may count together, in bytes; set by the host option
    std::size_t in_use; // what the blocks held count now, headers included
    // The number the next block gets. It never goes back, not even at reset, so a block seen
    // before keeps its contents (segment blocks never change) as long as this stays: the hosts'
    // overlays rely on it. A block the edit history sets aside and gives back keeps its number,
    // its address and its contents.
    uint64_t next_serial;
};

extern PoolState pool;

// A block of `bytes` bytes, or nullptr when the budget would be exceeded.
void* pool_alloc(std::size_t bytes);
// Gives a block back; nullptr is ignored. A block the edit history keeps is set aside for it
// instead of freed: it no longer counts against the budget, and the pool no longer holds it.
void pool_release(void* block);
// Discards every block at once; the budget stays. document_init calls it, so reset_program_state
// empties the pool. The blocks the edit history keeps are set aside as by pool_release.
void pool_reset();
// The budget in bytes; set by the host option and by tests. Blocks already held stay.
void pool_set_budget(std::size_t bytes);
std::size_t pool_budget();
// What a block of `bytes` bytes counts against the budget, its header included; called by the
// file codec to size a budget for a file.
std::size_t pool_charge(std::size_t bytes);
// Bytes the blocks now held count against the budget.
std::size_t pool_in_use();
// Called by the tests' document check: hands every block now held (as pool_alloc returned it) to
// `visit`, newest first.
void pool_visit_blocks(void (*visit)(const void* block, void* context), void* context);
// Called by the timeline's change check: the number of a block that pool_alloc returned, given to
// no other block of this run (a block set aside and given back keeps it), so that a block made
// later at the same address is told apart; 0 for nullptr.
uint64_t pool_block_serial(const void* block);
// Called by the edit history, which shares the pool's blocks instead of copying them: marks a
// block that pool_alloc returned as one the history keeps (see pool_release).
void pool_keep(void* block);
// Called by the edit history when no step lists `block` any more: a block set aside is freed, a
// block the pool holds becomes an ordinary one again.
void pool_unkeep(void* block);
// Called by the edit history: true when the pool holds `block` (it is not set aside).
bool pool_holds(const void* block);
// Called by the edit history when an undo or redo lists a block set aside again: the pool holds
// it once more, with its bytes and its number as before. False, nothing changed, when the budget
// has no room for it; true for a block the pool holds already.
bool pool_take_back(void* block);
// What `block` counts against the budget, its header included; 0 for nullptr.
std::size_t pool_block_charge(const void* block);
// What the blocks set aside for the edit history would count together.
std::size_t pool_aside_bytes();
