// The benchmarks' large animation file: 500 frames of 20 objects of 333 records (the last one a
// seed record), 20 MB, the same bytes for every benchmark that reads or writes it.
#pragma once

#include <cstdint>
#include <vector>

// Its frame count.
constexpr int LARGE_ANIMATION_FRAMES = 500;

// The file's bytes, made on the first call.
const std::vector<uint8_t>& large_animation_file();
