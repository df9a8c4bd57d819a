// A sequence of pictures made into one animated file: an animated GIF (written here with giflib)
// or an MP4 or WebM video (written by a video encoder, engine/pictures/video_encoder.h). The
// renderer, the editor's export and the sample generator all write their animations through it.
//
// A GIF has a global colour table taken from the first picture, the NETSCAPE extension that loops
// forever, then one whole image a picture, each shown for its share of the frame rate (the delays
// are rounded so that their running sum never drifts from the true time). In a video every
// picture lasts exactly one frame period.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/pictures/indexed_image.h"
#include "engine/pictures/video_encoder.h"
#include "engine/storage/file_io.h"

enum class SequenceKind { gif, mp4, webm };

struct SequenceSettings {
    SequenceKind kind = SequenceKind::gif;
    int width = 0; // every picture's size; a video's is even both ways
    int height = 0;
    int fps = 12;
    // The video encoder, for MP4 and WebM; not needed for a GIF.
    const VideoEncoderTable* video = nullptr;
};

// Called by the renderer and the export for their messages: "GIF", "MP4", "WebM".
const char* sequence_label(SequenceKind kind);
// Called by the export for its file names: ".gif", ".mp4", ".webm".
const char* sequence_extension(SequenceKind kind);

// One animated file being made, in memory. Once anything has failed, every later call is refused
// and why() says what failed first.
class FrameSequence {
  public:
    FrameSequence() = default;
    FrameSequence(const FrameSequence&) = delete;
    FrameSequence& operator=(const FrameSequence&) = delete;
    ~FrameSequence();

    // Called before the first picture; false with why() set when the file cannot start (a size
    // that cannot be encoded, no video encoder, an encoder that will not start).
    bool begin(const SequenceSettings& settings);
    // Called for each picture in order: `image` (of the size given to begin) shown for one frame.
    bool add_frame(const IndexedImage& image);
    // Called after the last picture: ends the file into bytes(). False with why() set when any
    // step failed or no picture was added.
    bool finish();
    // Called by the renderer after the last picture: finish(), then the file written whole to
    // `path` through the host's file services. False with `failure` saying why, the encoder's
    // reason or the file services'.
    bool finish_into(const char* path, FileFailure& failure);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::string& why() const { return why_; }
    // The pictures added so far.
    int frames() const { return frames_; }

  private:
    bool fail(const std::string& why);
    bool add_gif_frame(const IndexedImage& image);
    void close();

    SequenceSettings settings_;
    bool begun_ = false;
    void* gif_ = nullptr;            // giflib's writer, while a GIF is being made
    VideoEncoding* video_ = nullptr; // the encoder's video, while one is being made
    std::vector<uint8_t> bytes_;
    std::string why_;
    int frames_ = 0;
};
