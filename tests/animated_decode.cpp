/*
 * Reads animated pictures back out of bytes held in memory. decode_webp has libwebp compose each
 * picture on the full canvas and keeps copies, while apng_controls walks a PNG's chunks for the
 * animation fields and decodes no pixels. Both start from a result whose `read` is false and
 * return it early when the bytes cannot be opened.
 */
#include "tests/animated_decode.h"

#include <cstring>
#include <string>
#include <webp/demux.h>

DecodedWebp decode_webp(const std::vector<uint8_t>& bytes) {
    DecodedWebp out;
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return out;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    // Holds only a pointer to the caller's bytes, so `bytes` must stay unchanged until the decoder
    // is deleted.
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return out;
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(decoder, &info)) {
        out.width = static_cast<int>(info.canvas_width);
        out.height = static_cast<int>(info.canvas_height);
        out.plays = static_cast<int>(info.loop_count);
        out.read = true;
        const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
        while (WebPAnimDecoderHasMoreFrames(decoder)) {
            uint8_t* rgba = nullptr;
            int end = 0;
            // A failure here clears `read` but leaves the pictures decoded so far in the result.
            if (!WebPAnimDecoderGetNext(decoder, &rgba, &end)) {
                out.read = false;
                break;
            }
            // The decoder owns `rgba` and reuses it for the next picture, hence the copy, which
            // drops every fourth byte, the alpha.
            std::vector<uint8_t> rgb(pixels * 3);
            for (std::size_t p = 0; p < pixels; p++) {
                std::memcpy(&rgb[3 * p], &rgba[4 * p], 3);
                if (rgba[4 * p + 3] != 0xFF) out.opaque = false;
            }
            out.rgb.push_back(std::move(rgb));
            out.ends_ms.push_back(end);
        }
    }
    WebPAnimDecoderDelete(decoder);
    return out;
}

namespace {

// The most significant byte comes first: 00 00 01 2C gives 300.
uint32_t big_endian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; i++)
        value = value << 8 | p[i];
    return value;
}

} // namespace

ApngControls apng_controls(const std::vector<uint8_t>& bytes) {
    ApngControls out;
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0) return out;
    std::size_t at = 8;
    // Each chunk: its length, its type, its data and a check sum.
    while (at + 12 <= bytes.size()) {
        const std::size_t length = big_endian(&bytes[at], 4);
        // The 12 bytes are length, type and check sum, 4 each; the sum is not verified. A chunk
        // running past the end stops the walk and keeps what was read.
        if (at + 12 + length > bytes.size()) break;
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        const uint8_t* body = &bytes[at + 8];
        if (type == "acTL" && length == 8) {
            out.read = true;
            out.frames = static_cast<int>(big_endian(body, 4));
            out.plays = static_cast<int>(big_endian(body + 4, 4));
        } else if (type == "fcTL" && length == 26) {
            // Five 4-byte fields come before the delay, so its two halves lie at 20 and 22.
            out.delay_num.push_back(static_cast<int>(big_endian(body + 20, 2)));
            out.delay_den.push_back(static_cast<int>(big_endian(body + 22, 2)));
        }
        at += 12 + length;
    }
    return out;
}
