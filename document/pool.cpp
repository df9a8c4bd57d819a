#include "document/pool.h"

#include <cstdlib>

namespace {

// Every block carries this header in front of its bytes; it links the block into the list of
// held blocks so that pool_reset can free them all, and records what the block counts.
struct alignas(std::max_align_t) BlockHeader {
    BlockHeader* prev;
    BlockHeader* next;
    std::size_t charge; // bytes this block counts against the budget, header included
};

BlockHeader* held = nullptr;
std::size_t budget = POOL_DEFAULT_BUDGET;
std::size_t in_use = 0;

void unlink(BlockHeader* header) {
    if (header->prev)
        header->prev->next = header->next;
    else
        held = header->next;
    if (header->next) header->next->prev = header->prev;
}

} // namespace

void* pool_alloc(std::size_t bytes) {
    constexpr std::size_t overhead = sizeof(BlockHeader);
    if (bytes > budget || overhead > budget - bytes) return nullptr;
    const std::size_t charge = bytes + overhead;
    if (in_use > budget || charge > budget - in_use) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(charge));
    if (!header) return nullptr;
    header->prev = nullptr;
    header->next = held;
    header->charge = charge;
    if (held) held->prev = header;
    held = header;
    in_use += charge;
    return header + 1;
}

void pool_release(void* block) {
    if (!block) return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    unlink(header);
    in_use -= header->charge;
    std::free(header);
}

void pool_reset() {
    while (held) {
        BlockHeader* next = held->next;
        std::free(held);
        held = next;
    }
    in_use = 0;
}

void pool_set_budget(std::size_t bytes) {
    budget = bytes;
}

std::size_t pool_budget() {
    return budget;
}

std::size_t pool_in_use() {
    return in_use;
}
