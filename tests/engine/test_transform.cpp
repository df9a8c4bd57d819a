// The geometry of the transforms, and the smoothing of polylines along a spline.
#include <cmath>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/spline.h"
#include "engine/document/transform.h"
#include "tests/engine/engine_fixture.h"
#include "tests/helpers.h"

namespace {

// Rotates one record about (fx, fy). The sine and cosine are worked out here because
// rotate_records takes them ready made.
void rotate_by(Segment* r, int degrees, int fx, int fy) {
    rotate_records(r, 1, fx, fy, std::cos(degrees * deg_to_rad), std::sin(degrees * deg_to_rad));
}

// One transform and the record it must produce. The lambdas capture nothing, so they convert to a
// plain function pointer, and each carries its own centre and factor.
struct GeometryCase {
    const char* name;
    void (*apply)(Segment*);
    Segment in, out;
};

// Results are cut toward zero, not rounded: 45 degrees gives 10 + 7.07, so 17, and -3.5 becomes -3
// where flooring would give -4. Then x is kept in 16 signed bits, so 300 * 200 = 60000 becomes
// -5536, and y in 8 unsigned bits, so 240 + 20 = 260 becomes 4. The last argument of scale_records
// picks the axes: 1 for x, 2 for y, 3 for both.
TEST(TransformGeometry, PointsLandWhereTheTruncatedArithmeticPutsThem) {
    const GeometryCase cases[] = {
        // The decimal factor leaves the cosine at about -4.3e-8 and the sine just below 1: the
        // point computes to (9.9999996, 19.999999999999993).
        {"90 degrees about (10, 10)", [](Segment* r) { rotate_by(r, 90, 10, 10); },
         seg(20, 10, 10, 10), seg(9, 19, 10, 10)},
        {"45 degrees about (10, 10)", [](Segment* r) { rotate_by(r, 45, 10, 10); },
         seg(20, 10, 10, 10), seg(17, 17, 10, 10)},
        {"-90 degrees turns the other way", [](Segment* r) { rotate_by(r, -90, 10, 10); },
         seg(20, 10, 10, 10), seg(9, 0, 10, 10)},
        {"100 per cent", [](Segment* r) { scale_records(r, 1, 100, 100, 1.0, 3); },
         seg(111, 37, 7, 250), seg(111, 37, 7, 250)},
        {"50 per cent about (100, 100)", [](Segment* r) { scale_records(r, 1, 100, 100, 0.5, 3); },
         seg(111, 100, 100, 120), seg(105, 100, 100, 110)},
        {"x only, 200 per cent", [](Segment* r) { scale_records(r, 1, 100, 100, 2.0, 1); },
         seg(50, 50, 101, 90), seg(0, 50, 102, 90)},
        {"y only, 200 per cent", [](Segment* r) { scale_records(r, 1, 100, 100, 2.0, 2); },
         seg(50, 50, 101, 90), seg(50, 0, 101, 80)},
        {"negative results truncate toward zero",
         [](Segment* r) { scale_records(r, 1, 0, 0, 0.5, 1); }, seg(-7, 0, 7, 0), seg(-3, 0, 3, 0)},
        {"x keeps 16 bits", [](Segment* r) { scale_records(r, 1, 0, 0, 200.0, 1); },
         seg(300, 10, 1, 10), seg(60000 - 65536, 10, 200, 10)},
        {"reflect x", [](Segment* r) { reflect_records_x(r, 1, 100); }, seg(90, 10, 130, 20),
         seg(110, 10, 70, 20)},
        {"reflect y wraps: 10 about 150 is 290", [](Segment* r) { reflect_records_y(r, 1, 150); },
         seg(5, 10, 6, 150), seg(5, 34, 6, 150)},
        {"reflect y above the top: -5 becomes 251", [](Segment* r) { reflect_records_y(r, 1, 0); },
         seg(5, 5, 6, 0), seg(5, 251, 6, 0)},
        {"shift", [](Segment* r) { shift_records(r, 1, 50, 20); }, seg(0, 0, 300, 240),
         seg(50, 20, 350, 4)},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The transforms change the record in place, so they get a copy.
        Segment r = c.in;
        c.apply(&r);
        EXPECT_EQ(r.x1, c.out.x1);
        // The unary plus turns the byte-sized y into an int, so that a failure prints a number and
        // not a character.
        EXPECT_EQ(+r.y1, +c.out.y1);
        EXPECT_EQ(r.x2, c.out.x2);
        EXPECT_EQ(+r.y2, +c.out.y2);
    }
}

// Reflection about c takes v to 2c - v, so a second one gives v back. This holds for y even when
// it wraps: 255 about 45 is -165, kept as 91, and 91 goes to -1, kept as 255.
TEST(TransformGeometry, ReflectingTwiceAboutTheSamePointRestores) {
    std::vector<Segment> records = {seg(0, 0, 319, 199), seg(-200, 255, 32000, 1),
                                    seg(77, 13, 78, 14)};
    const std::vector<Segment> before = records;
    const int n = static_cast<int>(records.size());
    reflect_records_x(records.data(), n, 123);
    reflect_records_y(records.data(), n, 45);
    reflect_records_x(records.data(), n, 123);
    reflect_records_y(records.data(), n, 45);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(records[i].x1, before[i].x1);
        EXPECT_EQ(records[i].y1, before[i].y1);
        EXPECT_EQ(records[i].x2, before[i].x2);
        EXPECT_EQ(records[i].y2, before[i].y2);
    }
}

// Smooths the polyline through `values` (used as both x and y), returning the new points' x
// values; their y values must be the same, kept modulo 256.
std::vector<int> new_points(const std::vector<int>& values) {
    // n values make n - 1 records, each starting where the one before ended.
    std::vector<Segment> in;
    for (std::size_t k = 1; k < values.size(); ++k)
        in.push_back(seg(values[k - 1], values[k - 1], values[k], values[k]));
    // Every record is split in two, so the result needs twice the places.
    std::vector<Segment> out(2 * in.size());
    const int count = smooth_records(in.data(), static_cast<int>(in.size()), out.data());
    // An ASSERT cannot be used here, since it needs a function that returns void.
    EXPECT_EQ(count, static_cast<int>(out.size()));
    std::vector<int> points;
    for (std::size_t k = 0; k < in.size(); ++k) {
        const Segment& a = out[2 * k];
        const Segment& b = out[2 * k + 1];
        // Record 2k runs from vertex k to the new point, record 2k + 1 on to vertex k + 1.
        EXPECT_EQ(a.x1, values[k]);
        EXPECT_EQ(+a.y1, values[k]);
        EXPECT_EQ(b.x1, a.x2);
        EXPECT_EQ(b.y1, a.y2);
        EXPECT_EQ(b.x2, values[k + 1]);
        EXPECT_EQ(+b.y2, values[k + 1]);
        // With the same values in both axes, y must equal x cut to a byte: an overshoot to -3 in x
        // has to appear as 253 in y.
        EXPECT_EQ(+a.y2, +static_cast<uint8_t>(a.x2)) << "the y pass, modulo 256";
        points.push_back(a.x2);
    }
    return points;
}

// `points` has one entry fewer than `values`: one new point for each segment.
struct SmoothCase {
    const char* name;
    std::vector<int> values, points;
};

// Each new point is the spline's value midway between two vertices. For 0, 10, 0 the curve is the
// parabola 10 - 10(t - 1)^2, which gives 7.5 at t = 0.5 and again at t = 1.5.
TEST(Smoothing, NewPointsLieHalfWayAlongTheSpline) {
    const SmoothCase cases[] = {
        {"one segment", {0, 10}, {5}},
        {"one segment, 4.5 truncated", {0, 9}, {4}},
        {"a straight line of three", {0, 10, 20}, {5, 15}},
        {"the parabola's 7.5 truncated", {0, 10, 0}, {7, 7}},
        // The floored half-difference (-11, not -10.5) and the single-precision working values
        // put the second point just below 110.
        {"floored halving", {39, 109, 88}, {85, 109}},
        // The end conditions reproduce a cubic: its midpoints 0.125, 3.375, 15.625, 42.875 and
        // 91.125, truncated.
        {"a cubic", {0, 1, 8, 27, 64, 125}, {0, 3, 15, 42, 91}},
        {"overshoot below zero", {0, 0, 10, 0, 0}, {-3, 6, 6, -3}},
    };
    for (const SmoothCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(new_points(c.values), c.points);
    }
}

// Both inputs have the vertices (0, 0), (10, 10), (0, 20) and (30, 5). The start points (99, 99)
// and (-50, 7) in the second are ignored, so a gap between records does not show in the result.
TEST(Smoothing, OnlyTheSecondPointsAfterTheFirstRecordAreVertices) {
    const Segment joined[] = {seg(0, 0, 10, 10), seg(10, 10, 0, 20), seg(0, 20, 30, 5)};
    const Segment apart[] = {seg(0, 0, 10, 10), seg(99, 99, 0, 20), seg(-50, 7, 30, 5)};
    Segment a[6], b[6];
    ASSERT_EQ(smooth_records(joined, 3, a), 6);
    ASSERT_EQ(smooth_records(apart, 3, b), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a[i].x1, b[i].x1);
        EXPECT_EQ(a[i].y1, b[i].y1);
        EXPECT_EQ(a[i].x2, b[i].x2);
        EXPECT_EQ(a[i].y2, b[i].y2);
    }
}

// One record too many is refused as a whole, with a return of 0, not smoothed in part. At the
// limit, 249 records become 498.
TEST(Smoothing, TakesAtMost249Records) {
    std::vector<Segment> in;
    for (int k = 0; k < 250; ++k)
        in.push_back(seg(k, k % 7 * 20, k + 1, (k + 1) % 7 * 20));
    // An x of -1 marks untouched places, as the x values put in run from 0 to 250.
    std::vector<Segment> out(WORKSPACE_PLACES, seg(-1, 1, -1, 1));
    EXPECT_EQ(smooth_records(in.data(), 250, out.data()), 0);
    EXPECT_EQ(out[0].x1, -1) << "nothing written";
    ASSERT_EQ(smooth_records(in.data(), 249, out.data()), 498);
    // The last vertex is kept exactly: 249 % 7 is 4, so its y is 80.
    EXPECT_EQ(out[497].x2, 249);
    EXPECT_EQ(out[497].y2, 249 % 7 * 20);
    // The place just after the last record must still hold its mark.
    EXPECT_EQ(out[498].x1, -1);
}

} // namespace
