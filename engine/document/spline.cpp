// A tridiagonal cubic-spline solver on single-precision working values, and the smoothing of a
// polyline with it, one coordinate at a time.
#include "engine/document/spline.h"

#include <array>

namespace {

// Working arrays indexed 1 to n, as the solver's rows are numbered.
using Row = std::array<float, SPLINE_MAX_POINTS + 1>;

// A value computed in double precision and stored in single precision.
float keep(double value) {
    return static_cast<float>(value);
}

// The floor of half the 16-bit difference b - a: an arithmetic shift right by one.
float floored_half_difference(int a, int b) {
    const auto difference = static_cast<int16_t>(b - a);
    return static_cast<float>(difference >> 1);
}

} // namespace

void spline_midpoints(int n, const int16_t* p, float* d) {
    if (n < 2 || n > SPLINE_MAX_POINTS) return;
    if (n == 2) {
        d[0] = keep((p[1] - p[0]) / 2.0);
        return;
    }
    // P(i) is the value of point i, counted from 1.
    auto P = [p](int i) { return static_cast<int>(p[i - 1]); };
    Row b{};
    Row e{};
    // The right-hand sides: second differences of the half-differences, the first one exact and
    // the later ones floored.
    e[2] = keep((P(2) - P(1)) / 2.0);
    for (int i = 2; i <= n - 1; ++i) {
        b[i] = 8;
        e[i + 1] = floored_half_difference(P(i), P(i + 1));
        e[i] = keep(double{e[i + 1]} - double{e[i]});
    }
    // The end rows match the third derivative of the cubic through the four points nearest to
    // each end; with three points both stay 0 and the curve is the parabola through them.
    b[1] = -2;
    b[n] = -2;
    e[1] = 0;
    e[n] = 0;
    if (n >= 4) {
        e[1] = keep((double{e[3]} - double{e[2]}) / 6);
        e[n] = keep((double{e[n - 2]} - double{e[n - 1]}) / 6);
    }
    // Forward elimination with 2 on both off-diagonals; the diagonal never reaches 0.
    for (int i = 2; i <= n; ++i) {
        const float t = keep(2 / double{b[i - 1]});
        b[i] = keep(double{b[i]} - 2 * double{t});
        e[i] = keep(double{e[i]} - double{t} * double{e[i - 1]});
    }
    // Back substitution: e becomes the scaled second derivatives.
    e[n] = keep(double{e[n]} / double{b[n]});
    for (int i = n - 1; i >= 1; --i)
        e[i] = keep((double{e[i]} - 2 * double{e[i + 1]}) / double{b[i]});
    // Each interval's cubic at its middle, relative to the interval's first point.
    for (int i = 1; i <= n - 1; ++i)
        d[i - 1] = keep(((P(i + 1) - P(i)) - 3 * (double{e[i]} + double{e[i + 1]})) / 2);
}

int smooth_records(const Segment* in, int count, Segment* out) {
    if (count < 1 || count > SMOOTH_MAX_RECORDS) return 0;
    const int n = count + 1;
    // The vertices: record 0's first point, then every record's second point. The first points
    // of the later records are not read, so records that do not join are joined.
    std::array<int16_t, SPLINE_MAX_POINTS> xs{};
    std::array<int16_t, SPLINE_MAX_POINTS> ys{};
    xs[0] = in[0].x1;
    ys[0] = in[0].y1;
    for (int k = 0; k < count; ++k) {
        xs[k + 1] = in[k].x2;
        ys[k + 1] = in[k].y2;
    }
    std::array<float, SPLINE_MAX_POINTS> dx{};
    std::array<float, SPLINE_MAX_POINTS> dy{};
    spline_midpoints(n, xs.data(), dx.data());
    spline_midpoints(n, ys.data(), dy.data());
    for (int k = 0; k < count; ++k) {
        // The new point: the integer part toward zero of the vertex plus the spline's offset.
        const auto mx = static_cast<int16_t>(static_cast<int64_t>(xs[k] + double{dx[k]}));
        const auto my = static_cast<uint8_t>(static_cast<int64_t>(ys[k] + double{dy[k]}));
        out[2 * k] = Segment{xs[k], static_cast<uint8_t>(ys[k]), mx, my};
        out[2 * k + 1] = Segment{mx, my, xs[k + 1], static_cast<uint8_t>(ys[k + 1])};
    }
    return 2 * count;
}
