#include "engine/document/pool.h"

#include <cstdlib>

// Every block carries this header in front of its bytes; it links the block into the list of
// held blocks so that pool_reset can free them all, and records what the block counts.
struct alignas(std::max_align_t) PoolBlock {
    PoolBlock* prev;
    PoolBlock* next;
    std::size_t charge;   // bytes this block counts against the budget, header included
    uint64_t serial : 62; // this block's number, never given to another block
    uint64_t kept : 1;    // the edit history shares it: set aside rather than freed
    uint64_t aside : 1;   // set aside: in the list of blocks set aside, out of the budget
};

PoolState pool{nullptr, POOL_DEFAULT_BUDGET, 0, 1};

namespace {

// The blocks set aside for the edit history, linked as the held ones are, so that they stay
// reachable from here until the history lets them go.
PoolBlock* aside_list = nullptr;
std::size_t aside_bytes = 0;

PoolBlock* header_of(const void* block) {
    return static_cast<PoolBlock*>(const_cast<void*>(block)) - 1;
}

void link(PoolBlock*& list, PoolBlock* header) {
    header->prev = nullptr;
    header->next = list;
    if (list) list->prev = header;
    list = header;
}

void unlink(PoolBlock*& list, PoolBlock* header) {
    if (header->prev)
        header->prev->next = header->next;
    else
        list = header->next;
    if (header->next) header->next->prev = header->prev;
}

void set_aside(PoolBlock* header) {
    header->aside = 1;
    link(aside_list, header);
    aside_bytes += header->charge;
}

void end_aside(PoolBlock* header) {
    header->aside = 0;
    unlink(aside_list, header);
    aside_bytes -= header->charge;
}

} // namespace

std::size_t pool_charge(std::size_t bytes) {
    return bytes + sizeof(PoolBlock);
}

void* pool_alloc(std::size_t bytes) {
    constexpr std::size_t overhead = sizeof(PoolBlock);
    if (bytes > pool.budget || overhead > pool.budget - bytes) return nullptr;
    const std::size_t charge = bytes + overhead;
    if (pool.in_use > pool.budget || charge > pool.budget - pool.in_use) return nullptr;
    auto* header = static_cast<PoolBlock*>(std::malloc(charge));
    if (!header) return nullptr;
    header->charge = charge;
    header->serial = pool.next_serial++;
    header->kept = 0;
    header->aside = 0;
    link(pool.held, header);
    pool.in_use += charge;
    return header + 1;
}

void pool_release(void* block) {
    if (!block) return;
    PoolBlock* header = header_of(block);
    if (header->aside) return;
    unlink(pool.held, header);
    pool.in_use -= header->charge;
    if (header->kept)
        set_aside(header);
    else
        std::free(header);
}

void pool_reset() {
    while (pool.held) {
        PoolBlock* header = pool.held;
        pool.held = header->next;
        if (header->kept)
            set_aside(header);
        else
            std::free(header);
    }
    pool.in_use = 0;
}

void pool_keep(void* block) {
    if (block) header_of(block)->kept = 1;
}

void pool_unkeep(void* block) {
    if (!block) return;
    PoolBlock* header = header_of(block);
    header->kept = 0;
    if (!header->aside) return;
    end_aside(header);
    std::free(header);
}

bool pool_holds(const void* block) {
    return block && !header_of(block)->aside;
}

bool pool_take_back(void* block) {
    if (!block) return true;
    PoolBlock* header = header_of(block);
    if (!header->aside) return true;
    if (pool.in_use > pool.budget || header->charge > pool.budget - pool.in_use) return false;
    end_aside(header);
    link(pool.held, header);
    pool.in_use += header->charge;
    return true;
}

std::size_t pool_block_charge(const void* block) {
    return block ? header_of(block)->charge : 0;
}

std::size_t pool_aside_bytes() {
    return aside_bytes;
}

void pool_set_budget(std::size_t bytes) {
    pool.budget = bytes;
}

std::size_t pool_budget() {
    return pool.budget;
}

std::size_t pool_in_use() {
    return pool.in_use;
}

void pool_visit_blocks(void (*visit)(const void* block, void* context), void* context) {
    for (const PoolBlock* header = pool.held; header; header = header->next)
        visit(header + 1, context);
}

uint64_t pool_block_serial(const void* block) {
    if (!block) return 0;
    return (static_cast<const PoolBlock*>(block) - 1)->serial;
}
