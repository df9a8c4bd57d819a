// The video library: H.264 in MP4, VP9 in WebM and animated PNG, encoded through the FFmpeg
// libraries into memory, so that the file is then written whole by the host's file services (beside
// the target and renamed into its place). Every picture lasts exactly one frame period: the frame
// rate is constant and picture n starts at n / fps seconds. This folder is the only code that links
// FFmpeg: the renderer links it as a library, the editor loads it as a module
// (engine/video/video_module.h) when a video is exported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/pictures/indexed_image.h"
#include "engine/pictures/video_encoder.h"

// A container and the encoder that fills it.
struct VideoFormat {
    const char* muxer;   // the container as libavformat names it
    const char* encoder; // the encoder as libavcodec names it
    const char* label;   // the codec as a message names it
};
extern const VideoFormat VIDEO_MP4;  // H.264 (libx264) in MP4
extern const VideoFormat VIDEO_WEBM; // VP9 (libvpx) in WebM
extern const VideoFormat VIDEO_APNG; // an animated PNG of the pixel values and their colours

// The narrowest video a picture is enlarged to by default (4:3, 640 x 480).
constexpr int VIDEO_MIN_WIDTH = 640;

// A video being encoded: the encoder's state while it runs, and the finished file's bytes.
struct VideoOutput {
    void* state = nullptr; // nullptr before video_begin and after video_finish
    std::vector<uint8_t> bytes;
    std::string why; // what failed, for the message that names the file
};

// Called by the renderer and the editor's export before the first picture: starts a video of
// `width` x `height` pictures (both even for MP4 and WebM) at `fps` frames a second; an APNG is
// played `plays` times (0: for ever). False with `why` set when the encoder is missing from the
// installed libraries or will not start; video_finish still ends it.
bool video_begin(VideoOutput& output, const VideoFormat& format, int width, int height, int fps,
                 int plays = 0);
// Called for each picture in order: appends `image` (of the size given to video_begin) for one
// frame period. False with `why` set once the encoder has failed.
bool video_add_frame(VideoOutput& output, const IndexedImage& image);
// Called after the last picture, and on every way out: drains the encoder and ends the file into
// `bytes`, then frees the encoder. False with `why` set when anything failed.
bool video_finish(VideoOutput& output);

// Called by the renderer, which links this library, and by the module's entry point: the encoder
// above as the frame sequence's video encoder.
const VideoEncoderTable* video_encoder();
