// The tracing picture's file: a PNG (libpng) or a JPEG (libjpeg) read into RGBA pixels and handed
// to the window layer (window_set_trace), for --trace FILE and a file dropped on the window. Plain
// C++ without SDL, so that the tests decode through the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture: four bytes a pixel (red, green, blue, alpha), rows top first.
struct TracePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Pictures of more pixels than this are refused rather than decoded (a JPEG is shrunk while it is
// decoded and counts at the size it comes out).
constexpr long long TRACE_PICTURE_MAX_PIXELS = 8192LL * 8192LL;

// Called by trace_picture_show and by tests: decodes the PNG or JPEG `bytes`. False with `reason`
// (in the decoder's words, as "IDAT: CRC error") when they are neither or cannot be decoded. A
// large JPEG is decoded at a half, a quarter or an eighth of its size when that still fills the
// window image.
bool decode_trace_picture(const uint8_t* bytes, std::size_t size, TracePicture& picture,
                          std::string& reason);

// Called by trace_picture_load and by tests: decodes `bytes`, the file `name`, and hands the
// picture to the window; when they cannot be decoded the window notes it and keeps its earlier
// picture.
void trace_picture_show(const std::string& name, const uint8_t* bytes, std::size_t size);

// Called by the host for --trace FILE and for a file dropped on the window: reads the file at
// `path` and shows it as trace_picture_show does; the note names the file's last part.
void trace_picture_load(const char* path);
