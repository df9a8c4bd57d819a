// The renderer's benchmark animation: 100 frames, each of 20 closed polylines of 25 segments
// (star-like rings that turn and drift from frame to frame), within 320 x 200.
#pragma once

#include <cstdint>
#include <vector>

constexpr int BENCHMARK_FRAMES = 100;
constexpr int BENCHMARK_POLYLINES = 20;
constexpr int BENCHMARK_SEGMENTS = 25;

// Called by the benchmarks and the generator program: the animation file's bytes.
std::vector<uint8_t> benchmark_animation_file();
