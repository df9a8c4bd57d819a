/*
 * Fills one static buffer on the first call and hands out a reference to it afterwards, so callers
 * share a single copy. Each object takes 4 + 333 * 6 = 2002 bytes and each frame 2 + 20 * 2002 =
 * 40042.
 */
#include "bench/large_animation.h"

namespace {

constexpr int FRAMES = LARGE_ANIMATION_FRAMES, OBJECTS = 20, RECORDS = 333;

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

const std::vector<uint8_t>& large_animation_file() {
    static std::vector<uint8_t> bytes;
    if (!bytes.empty()) return bytes;
    for (int f = 0; f < FRAMES; f++) {
        put16(bytes, OBJECTS);
        for (int o = 0; o < OBJECTS; o++) {
            put16(bytes, RECORDS);
            bytes.push_back(static_cast<uint8_t>(o % 4));
            bytes.push_back(0);
            for (int i = 0; i < RECORDS; i++) {
                // The remainders keep x below 320 and y below 200, so y fits its single byte.
                put16(bytes, (f + o + i) % 320);
                bytes.push_back(static_cast<uint8_t>((f * 3 + i) % 200));
                put16(bytes, (f + 2 * o + 7 * i) % 320);
                bytes.push_back(static_cast<uint8_t>((o + 5 * i) % 200));
            }
        }
    }
    return bytes;
}
