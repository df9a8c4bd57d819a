// A sequence of pictures made into one animated file: an animated GIF (written here with giflib),
// a lossless animated WebP (libwebp, engine/pictures/webp_animation.h), or an animated PNG, an
// MP4 or a WebM video (written by a video encoder, engine/pictures/video_encoder.h). The
// renderer, the editor's export and the sample generator all write their animations through it.
//
// A GIF has a global colour table taken from the first picture, the NETSCAPE extension that loops
// forever, then one whole image a picture, each shown for its share of the frame rate (the delays
// are rounded so that their running sum never drifts from the true time). A WebP's pictures start
// at whole milliseconds rounded the same way. In an animated PNG and a video every picture lasts
// exactly one frame period. The animated PNG and the WebP hold the exact colours and play as
// often as asked (for ever by default); a video plays once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/pictures/indexed_image.h"
#include "engine/pictures/video_encoder.h"
#include "engine/pictures/webp_animation.h"
#include "engine/storage/file_io.h"

enum class SequenceKind { gif, mp4, webm, apng, webp };

struct SequenceSettings {
    SequenceKind kind = SequenceKind::gif;
    int width = 0; // every picture's size; a video's is even both ways
    int height = 0;
    int fps = 12;
    int plays = 0; // how often an animated PNG or a WebP plays, 1..65535; 0: for ever
    // The video encoder, for MP4, WebM and the animated PNG; not needed for a GIF or a WebP.
    const VideoEncoderTable* video = nullptr;
};

// Called by the renderer and the export for their messages: "GIF", "MP4", "WebM", "APNG", "WebP".
const char* sequence_label(SequenceKind kind);
// Called by the export for its file names: ".gif", ".mp4", ".webm", ".apng", ".webp".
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
    // that cannot be encoded, no video encoder where one is needed, an encoder that will not
    // start).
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
    bool add_webp_frame(const IndexedImage& image);
    void close();

    SequenceSettings settings_;
    bool begun_ = false;
    void* gif_ = nullptr;            // giflib's writer, while a GIF is being made
    VideoEncoding* video_ = nullptr; // the encoder's video, while one is being made
    WebpAnimation* webp_ = nullptr;  // libwebp's animation, while a WebP is being made
    std::vector<uint8_t> bytes_;
    std::string why_;
    int frames_ = 0;
};
