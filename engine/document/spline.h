// Smoothing along a cubic spline: the midpoints of the spline through a sequence of values, and
// a polyline of records smoothed into twice as many.
#pragma once

#include <cstdint>

#include "engine/document/document.h"

// The most vertices a smoothed polyline may have, and so the most records it may have (one
// fewer): the result, twice as many records, stays within the workspace.
constexpr int SPLINE_MAX_POINTS = 250;
constexpr int SMOOTH_MAX_RECORDS = SPLINE_MAX_POINTS - 1;

// Called by smooth_records for each coordinate: for the n values p[0] to p[n - 1] (n from 2 to
// SPLINE_MAX_POINTS) taken at evenly spaced parameters, d[i] becomes the value of the
// interpolating cubic spline at the middle of interval i, minus p[i], for i from 0 to n - 2. The
// spline's third derivative at each end is that of the cubic through the four nearest values (a
// parabola for three). Working values are kept in single precision, and each step computed in
// double precision; all half-differences after the first take the floor. Any other n computes
// nothing.
void spline_midpoints(int n, const int16_t* p, float* d);

// Called by smooth_object: the `count` records in `in` (1 to SMOOTH_MAX_RECORDS) taken as one
// connected polyline through record 0's first point and every record's second point, with a new
// point inserted between every two vertices half-way along the spline through them. Writes
// 2 x `count` records to `out` (which must not overlap `in`) and returns that number; a count
// outside the range writes nothing and returns 0.
int smooth_records(const Segment* in, int count, Segment* out);
