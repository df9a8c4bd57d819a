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

void rotate_point(int16_t& x, uint8_t& y, int fx, int fy, double c, double s) {
    const int dx = x - fx;
    const int dy = y - fy;
    x = store_x(((dx * c) - (dy * s)) + fx);
    y = store_y(((dx * s) + (dy * c)) + fy);
}

} // namespace

void rotate_records(Segment* records, int count, int fx, int fy, double c, double s) {
    for (int i = 0; i < count; ++i) {
        Segment& r = records[i];
        rotate_point(r.x1, r.y1, fx, fy, c, s);
        rotate_point(r.x2, r.y2, fx, fy, c, s);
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
