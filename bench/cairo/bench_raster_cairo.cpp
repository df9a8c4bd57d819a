// The yardstick of the raster's figure: the same frames of the benchmark animation (20 closed
// polylines of 25 segments), drawn by Cairo into an 8-bit alpha image of the screen's size with
// antialiasing off, one-pixel lines stroked as one path, the image cleared first. bench/budgets.sh
// divides this time by BM_RenderRasterOneFrame's, measured in the same run. Built only where CMake
// finds Cairo.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "bench/raster_frames.h"

namespace {

void BM_CairoA8OneFrame(benchmark::State& state) {
    const std::vector<std::vector<Segment>> frames = benchmark_frame_segments();
    if (frames.empty()) {
        state.SkipWithError("the benchmark animation did not read whole");
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 320, 200);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    std::size_t frame = 0;
    for (auto _ : state) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (const Segment& s : frames[frame]) {
            cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
            cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
        }
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface)[0]);
        frame = (frame + 1) % frames.size();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoA8OneFrame);

} // namespace
