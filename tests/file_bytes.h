// Animation file bytes built piece by piece, for tests that need a file of a given shape:
// FileBytes{}.frame(1).whole_object(3).bytes is a frame of one object of three records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FileBytes {
    std::vector<uint8_t> bytes;

    FileBytes& u16(unsigned v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    FileBytes& frame(unsigned objects) { return u16(objects); }
    FileBytes& object(unsigned records, uint8_t c1 = 0, uint8_t c2 = 0) {
        u16(records);
        bytes.push_back(c1);
        bytes.push_back(c2);
        return *this;
    }
    FileBytes& record(int x1, int y1, int x2, int y2) {
        u16(static_cast<uint16_t>(x1));
        bytes.push_back(static_cast<uint8_t>(y1));
        u16(static_cast<uint16_t>(x2));
        bytes.push_back(static_cast<uint8_t>(y2));
        return *this;
    }
    // `count` distinct records numbered from `first`.
    FileBytes& records(int count, int first = 0) {
        for (int i = 0; i < count; i++) {
            const int n = first + i;
            record(n, n % 200, n + 1, (n * 3) % 200);
        }
        return *this;
    }
    // A whole object of `count` records.
    FileBytes& whole_object(int count, int first = 0, uint8_t c1 = 0, uint8_t c2 = 0) {
        return object(count, c1, c2).records(count, first);
    }
    FileBytes& cut(std::size_t drop) {
        bytes.resize(bytes.size() - drop);
        return *this;
    }
    // A closed box as four segments, with a paint seed inside when `colour` is not 0.
    FileBytes& box(int x, int y, int size, uint8_t colour = 0) {
        object(colour != 0 ? 5 : 4, colour, 0);
        record(x, y, x + size, y);
        record(x + size, y, x + size, y + size);
        record(x + size, y + size, x, y + size);
        record(x, y + size, x, y);
        if (colour != 0) record(x + size / 2, y + size / 2, 0, 0);
        return *this;
    }
};
