// What a frame sequence asks of a video encoder: a table of plain C functions, so that the encoder
// can live in a library of its own (engine/video/) that a program links, or in a module that the
// editor loads only when a video is exported. The table's version changes whenever a function's
// meaning or the table's layout changes; a module with another version is refused.
#pragma once

#include <cstddef>
#include <cstdint>

// The version of the table below.
constexpr int VIDEO_ENCODER_VERSION = 2;

// The files an encoder makes.
enum VideoEncoderKind : int {
    VIDEO_KIND_MP4 = 0,  // H.264 in MP4
    VIDEO_KIND_WEBM = 1, // VP9 in WebM
    VIDEO_KIND_APNG = 2, // an animated PNG: the exact colours, any size
};

// One video being encoded; the encoder's own.
struct VideoEncoding;

extern "C" {
struct VideoEncoderTable {
    int version; // VIDEO_ENCODER_VERSION
    // Starts a video of `width` x `height` pictures at `fps` frames a second. An animated PNG is
    // played `plays` times (0: for ever); the videos play once. Never null: a video that cannot
    // start carries its reason (why), and end still frees it.
    VideoEncoding* (*begin)(int kind, int width, int height, int fps, int plays);
    // Appends one picture for one frame period: `pixels` (width x height, row-major, top row
    // first) are indices into `palette` (`colours` entries of 0xRRGGBB). 1 when it went in.
    int (*add_frame)(VideoEncoding* video, int width, int height, const uint8_t* pixels,
                     const uint32_t* palette, int colours);
    // Drains the encoder and ends the file; 1 when the whole video was made.
    int (*finish)(VideoEncoding* video);
    // The finished file's bytes (after finish), valid until end.
    const uint8_t* (*bytes)(const VideoEncoding* video, size_t* size);
    // What failed, "" while nothing has; valid until end.
    const char* (*why)(const VideoEncoding* video);
    // Frees the video, finished or not.
    void (*end)(VideoEncoding* video);
};
}
