// The geometry of the transforms: rotation, scaling, reflection and shifting of records. Each
// works on every record it is given, a seed record included, so that paint seeds follow the
// object. A computed x is stored in 16 bits, a computed y keeps its low 8 bits; nothing is
// clipped.
#pragma once

#include <cstdint>

#include "engine/document/document.h"

// The degrees-to-radians factor rotation uses, in this decimal value: a quarter turn then leaves
// the cosine just off 0 and the sine just below 1.
constexpr double deg_to_rad = 0.017453293;

// The axes that scale_records changes: bit 0 x, bit 1 y.
constexpr int SCALE_X = 1;
constexpr int SCALE_Y = 2;

// Called by rotate_object: turns both end points of each record about (fx, fy) by the angle whose
// cosine and sine are c and s; with y growing downwards a positive angle turns clockwise. The
// results are truncated toward zero.
void rotate_records(Segment* records, int count, int fx, int fy, double c, double s);
// Called by shrink_grow_object: scales the axes in `axes` about (fx, fy) by `factor`, truncating
// toward zero.
void scale_records(Segment* records, int count, int fx, int fy, double factor, int axes);
// Called by reflect_x: mirrors every x about the vertical line x = fx.
void reflect_records_x(Segment* records, int count, int fx);
// Called by reflect_y: mirrors every y about the horizontal line y = fy.
void reflect_records_y(Segment* records, int count, int fy);
// Called by translate_frame: adds (dx, dy) to every point.
void shift_records(Segment* records, int count, int dx, int dy);
