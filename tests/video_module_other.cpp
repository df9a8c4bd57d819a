// A video module built for another version of the encoder's table, which the editor's export must
// refuse rather than call.
#include "engine/pictures/video_encoder.h"

extern "C" __attribute__((visibility("default"))) const VideoEncoderTable* zavotel_video_module() {
    static const VideoEncoderTable table{
        VIDEO_ENCODER_VERSION + 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &table;
}
