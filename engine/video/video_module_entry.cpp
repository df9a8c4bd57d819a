// The entry point of the video module, the only symbol the module exports.
#include "engine/video/video_module.h"
#include "engine/video/video_output.h"

extern "C" __attribute__((visibility("default"))) const VideoEncoderTable* zavotel_video_module() {
    return video_encoder();
}
