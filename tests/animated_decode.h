// The renderer's and the editor's animated pictures read back: an animated WebP with libwebp's
// demuxer, and the frame controls of an animated PNG read from its chunks (its pictures are
// decoded by tests/video_decode.h).
#pragma once

#include <cstdint>
#include <vector>

struct DecodedWebp {
    bool read = false; // false: the file is no animated WebP libwebp can decode
    int width = 0;
    int height = 0;
    int plays = -1;                        // the loop count, 0 for ever
    std::vector<int> ends_ms;              // when each picture ends, in milliseconds
    std::vector<std::vector<uint8_t>> rgb; // each picture, 3 bytes a pixel, top row first
    bool opaque = true;                    // every pixel of every picture fully opaque
};

// Every picture of the animated WebP `bytes`.
DecodedWebp decode_webp(const std::vector<uint8_t>& bytes);

struct ApngControls {
    bool read = false; // false: no acTL chunk before the first picture
    int frames = 0;    // as the acTL chunk counts them
    int plays = -1;    // 0 for ever
    // Each fcTL chunk's delay as the fraction it holds (a denominator of 0 means 1/100).
    std::vector<int> delay_num;
    std::vector<int> delay_den;
};

// The animation control and frame control chunks of the animated PNG `bytes`.
ApngControls apng_controls(const std::vector<uint8_t>& bytes);
