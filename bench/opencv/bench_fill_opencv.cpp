// The yardstick of the fill's figures: OpenCV's floodFill on the same pictures as BM_FloodFill
// (bench/fill_pictures.h), each pixel one byte holding its colour, filled with colour 3 from the
// same seeds over the 4-connected area of the seed's value. bench/budgets.sh divides this time
// by BM_FloodFill's of the same shape, measured in the same run. Built only where CMake finds
// OpenCV.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "bench/fill_pictures.h"
#include "editor/shell/shell.h"
#include "engine/devices/raster.h"

namespace {

void BM_OpenCvFloodFill(benchmark::State& state, FillShape shape) {
    const FillPicture picture = fill_picture(shape);
    cv::Mat original(200, 320, CV_8UC1);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            original.at<uint8_t>(y, x) = static_cast<uint8_t>(
                (picture.picture.bytes[row_offset(y) + (x >> 2)] >> (6 - 2 * (x & 3))) & 3);
    cv::Mat image = original.clone();
    for (auto _ : state) {
        state.PauseTiming();
        original.copyTo(image);
        state.ResumeTiming();
        for (const auto& [x, y] : picture.seeds)
            if (image.at<uint8_t>(y, x) == 0)
                cv::floodFill(image, cv::Point(x, y), cv::Scalar(3), nullptr, cv::Scalar(0),
                              cv::Scalar(0), 4);
        benchmark::ClobberMemory();
    }
    reset_program_state();
}
BENCHMARK_CAPTURE(BM_OpenCvFloodFill, empty_screen, EMPTY_SCREEN);
BENCHMARK_CAPTURE(BM_OpenCvFloodFill, horizontal_comb, HORIZONTAL_COMB);
BENCHMARK_CAPTURE(BM_OpenCvFloodFill, vertical_comb, VERTICAL_COMB);
BENCHMARK_CAPTURE(BM_OpenCvFloodFill, alternating_comb, ALTERNATING_COMB);
BENCHMARK_CAPTURE(BM_OpenCvFloodFill, spiral, SPIRAL);
BENCHMARK_CAPTURE(BM_OpenCvFloodFill, maze, MAZE);
BENCHMARK_CAPTURE(BM_OpenCvFloodFill, small_cells, SMALL_CELLS);

} // namespace
