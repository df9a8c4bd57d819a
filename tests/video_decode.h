// A video file read back with libavformat and libavcodec: its pictures as RGB and the time each
// one starts, for the tests of the renderer's and the editor's videos.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedVideo {
    bool read = false; // false: the file is no video the libraries can decode
    std::string codec;
    int width = 0;
    int height = 0;
    int rate_num = 0; // the stream's average frame rate
    int rate_den = 1;
    int tick_den = 1;                      // the stream's time base is 1 / tick_den seconds
    std::vector<int64_t> pts;              // each picture's start in ticks, in display order
    std::vector<std::vector<uint8_t>> rgb; // each picture, 3 bytes a pixel, top row first
};

// Every picture of the video file `bytes`.
DecodedVideo decode_video(const std::vector<uint8_t>& bytes);
