/*
 * Builds a lossless animated WebP in memory from indexed pictures. One heap object carries the
 * encoder, its settings and the fixed picture size from webp_begin through webp_add and
 * webp_finish to webp_end, which frees it. Pictures must arrive in time order, since each start
 * time also ends the picture before it.
 */
#include "engine/pictures/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

struct WebpAnimation {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
    int width = 0;
    int height = 0;
};

namespace {

// The encoder's reason, or `fallback` when it gives none.
std::string encoder_reason(const WebpAnimation* animation, const char* fallback) {
    // The text belongs to the encoder; returning a std::string copies it, so it outlives webp_end.
    const char* reason = WebPAnimEncoderGetError(animation->encoder);
    return reason != nullptr && reason[0] != '\0' ? reason : fallback;
}

} // namespace

WebpAnimation* webp_begin(int width, int height, int plays, std::string& why) {
    if (width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION ||
        plays < 0 || plays > 65535) {
        why = "the picture size cannot be encoded";
        return nullptr;
    }
    WebPAnimEncoderOptions options;
    auto* animation = new WebpAnimation;
    // Both calls fill in defaults and fail on a library version mismatch, so they must come before
    // the fields are set.
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&animation->config)) {
        why = "the WebP encoder does not match its headers";
        delete animation;
        return nullptr;
    }
    options.anim_params.loop_count = plays;
    options.anim_params.bgcolor = 0xFF000000u;
    // Every picture lossless: the pixels come back exactly.
    options.allow_mixed = 0;
    animation->config.lossless = 1;
    animation->config.exact = 1;
    // In lossless mode quality sets the compression effort, not the loss of detail.
    animation->config.quality = 75;
    animation->config.method = 4;
    animation->width = width;
    animation->height = height;
    animation->encoder = WebPAnimEncoderNew(width, height, &options);
    if (animation->encoder == nullptr) {
        why = "out of memory";
        delete animation;
        return nullptr;
    }
    return animation;
}

bool webp_add(WebpAnimation* animation, const IndexedImage& image, int start_ms, std::string& why) {
    if (image.width != animation->width || image.height != animation->height) {
        why = "a picture has another size than the first";
        return false;
    }
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        why = "the WebP encoder does not match its headers";
        return false;
    }
    // Must be set before WebPPictureAlloc, which chooses between ARGB and YUV memory by it.
    picture.use_argb = 1;
    picture.width = image.width;
    picture.height = image.height;
    if (!WebPPictureAlloc(&picture)) {
        why = "out of memory";
        return false;
    }
    const std::size_t colours = image.palette.size();
    for (int y = 0; y < image.height; y++) {
        // The stride counts pixels, not bytes, and may be larger than the width.
        uint32_t* row = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
        const uint8_t* pixels = &image.pixels[static_cast<std::size_t>(y) * image.width];
        // An index outside the colour table shows black.
        for (int x = 0; x < image.width; x++)
            row[x] =
                0xFF000000u | (pixels[x] < colours ? image.palette[pixels[x]] & 0xFFFFFFu : 0u);
    }
    // Only the start is passed: pictures at 0 and 100 show the first for 100 ms.
    const bool good =
        WebPAnimEncoderAdd(animation->encoder, &picture, start_ms, &animation->config) != 0;
    // The picture stays ours whether or not the encoder took it, so it is freed before the result
    // is looked at.
    WebPPictureFree(&picture);
    if (!good) why = encoder_reason(animation, "the picture could not be encoded");
    return good;
}

bool webp_finish(WebpAnimation* animation, int end_ms, std::vector<uint8_t>& bytes,
                 std::string& why) {
    WebPData data;
    WebPDataInit(&data);
    // A null picture marks the end and gives the last one its duration: started at 200 with end_ms
    // 300, it lasts 100 ms. Assembly is skipped when this fails.
    const bool good = WebPAnimEncoderAdd(animation->encoder, nullptr, end_ms, nullptr) != 0 &&
                      WebPAnimEncoderAssemble(animation->encoder, &data) != 0;
    if (good)
        bytes.assign(data.bytes, data.bytes + data.size);
    else
        why = encoder_reason(animation, "the animation could not be ended");
    // The assembled data is libwebp's own allocation, already copied into bytes; after a failure
    // bytes keeps its old content.
    WebPDataClear(&data);
    return good;
}

void webp_end(WebpAnimation* animation) {
    if (animation == nullptr) return;
    WebPAnimEncoderDelete(animation->encoder);
    delete animation;
}
