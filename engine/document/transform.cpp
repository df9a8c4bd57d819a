// Rotation, scaling, reflection and shifting of records, computed in doubles and stored in the
// records' own widths.
#include "engine/document/transform.h"

namespace {

// A real result stored into an x field: its integer part toward zero, kept in 16 bits.
int16_t store_x(double value) {
    return static_cast<int16_t>(static_cast<int64_t>(value));
}

// A real result stored into a y field: its integer part toward zero, kept in its low 8 bits.
uint8_t store_y(double value) {
    return static_cast<uint8_t>(static_cast<int64_t>(value));
}

// One end point (x, y) turned about (fx, fy); the record's fields are packed, so the point is
// taken and given back by value.
struct Point {
    int16_t x;
    uint8_t y;
};

Point rotate_point(int x, int y, int fx, int fy, double c, double s) {
    const int dx = x - fx;
    const int dy = y - fy;
    return {store_x(((dx * c) - (dy * s)) + fx), store_y(((dx * s) + (dy * c)) + fy)};
}

} // namespace

void rotate_records(Segment* records, int count, int fx, int fy, double c, double s) {
    for (int i = 0; i < count; ++i) {
        Segment& r = records[i];
        const Point first = rotate_point(r.x1, r.y1, fx, fy, c, s);
        const Point second = rotate_point(r.x2, r.y2, fx, fy, c, s);
        r.x1 = first.x;
        r.y1 = first.y;
        r.x2 = second.x;
        r.y2 = second.y;
    }
}

void scale_records(Segment* records, int count, int fx, int fy, double factor, int axes) {
    const bool x_too = (axes & SCALE_X) != 0;
    const bool y_too = (axes & SCALE_Y) != 0;
    for (int i = 0; i < count; ++i) {
        Segment& r = records[i];
        if (x_too) {
            r.x1 = store_x((r.x1 - fx) * factor + fx);
            r.x2 = store_x((r.x2 - fx) * factor + fx);
        }
        if (y_too) {
            r.y1 = store_y((r.y1 - fy) * factor + fy);
            r.y2 = store_y((r.y2 - fy) * factor + fy);
        }
    }
}

void reflect_records_x(Segment* records, int count, int fx) {
    for (int i = 0; i < count; ++i) {
        Segment& r = records[i];
        r.x1 = static_cast<int16_t>(2 * fx - r.x1);
        r.x2 = static_cast<int16_t>(2 * fx - r.x2);
    }
}

void reflect_records_y(Segment* records, int count, int fy) {
    for (int i = 0; i < count; ++i) {
        Segment& r = records[i];
        r.y1 = static_cast<uint8_t>(2 * fy - r.y1);
        r.y2 = static_cast<uint8_t>(2 * fy - r.y2);
    }
}

void shift_records(Segment* records, int count, int dx, int dy) {
    for (int i = 0; i < count; ++i) {
        Segment& r = records[i];
        r.x1 = static_cast<int16_t>(r.x1 + dx);
        r.y1 = static_cast<uint8_t>(r.y1 + dy);
        r.x2 = static_cast<int16_t>(r.x2 + dx);
        r.y2 = static_cast<uint8_t>(r.y2 + dy);
    }
}
