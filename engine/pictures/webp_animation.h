// The animated WebP of a frame sequence, written with libwebp's animation encoder: every picture
// lossless, so that the file holds the exact colours. The frame sequence
// (engine/pictures/frame_sequence.h) is its one caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/pictures/indexed_image.h"

// One animation being encoded; the encoder's own.
struct WebpAnimation;

// Called by the frame sequence before the first picture: an animation of `width` x `height`
// pictures played `plays` times (0: for ever). Null with `why` set when the encoder will not
// start.
WebpAnimation* webp_begin(int width, int height, int plays, std::string& why);
// Called for each picture in order: `image` shown from `start_ms` milliseconds on. False with
// `why` set when the encoder fails.
bool webp_add(WebpAnimation* animation, const IndexedImage& image, int start_ms, std::string& why);
// Called after the last picture, which is shown until `end_ms`: the whole file into `bytes`.
// False with `why` set when the encoder fails.
bool webp_finish(WebpAnimation* animation, int end_ms, std::vector<uint8_t>& bytes,
                 std::string& why);
// Frees the animation, finished or not.
void webp_end(WebpAnimation* animation);
