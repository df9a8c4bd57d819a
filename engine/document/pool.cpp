#include "engine/document/pool.h"

#include <cstdlib>

// Every block carries this header in front of its bytes; it links the block into the list of
// held blocks so that pool_reset can free them all, and records what the block counts.
struct alignas(std::max_align_t) PoolBlock {
    PoolBlock* prev;
    PoolBlock* next;
    std::size_t charge; // bytes this block counts against the budget, header included
    uint64_t serial;    // this block's number, never given to another block
};

PoolState pool{nullptr, POOL_DEFAULT_BUDGET, 0, 1};

namespace {

void unlink(PoolBlock* header) {
    if (header->prev)
        header->prev->next = header->next;
    else
        pool.held = header->next;
    if (header->next) header->next->prev = header->prev;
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
    header->prev = nullptr;
    header->next = pool.held;
    header->charge = charge;
    header->serial = pool.next_serial++;
    if (pool.held) pool.held->prev = header;
    pool.held = header;
    pool.in_use += charge;
    return header + 1;
}

void pool_release(void* block) {
    if (!block) return;
    auto* header = static_cast<PoolBlock*>(block) - 1;
    unlink(header);
    pool.in_use -= header->charge;
    std::free(header);
}

void pool_reset() {
    while (pool.held) {
        PoolBlock* next = pool.held->next;
        std::free(pool.held);
        pool.held = next;
    }
    pool.in_use = 0;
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
