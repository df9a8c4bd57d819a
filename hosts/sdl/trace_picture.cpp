#include "hosts/sdl/trace_picture.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
// jpeglib.h needs FILE declared before it (cstdio), jerror.h jpeglib.h.
#include <jpeglib.h>

#include <jerror.h>

#include "editor/window/window.h"

namespace {

// A file larger than this is no picture the window could take.
constexpr long TRACE_FILE_MAX_BYTES = 256L * 1024 * 1024;
// A JPEG is shrunk while decoded as long as it stays at least this large, which covers the window
// image (640 across, and 200 rows that show 3/4 of the width).
constexpr unsigned JPEG_KEEP_WIDTH = 640;
constexpr unsigned JPEG_KEEP_HEIGHT = 480;

bool starts_with(const uint8_t* bytes, std::size_t size, const char* signature, std::size_t n) {
    return size >= n && std::memcmp(bytes, signature, n) == 0;
}

bool too_many_pixels(long long width, long long height, std::string& reason) {
    if (width * height <= TRACE_PICTURE_MAX_PIXELS) return false;
    reason = "too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return true;
}

bool decode_png(const uint8_t* bytes, std::size_t size, TracePicture& picture,
                std::string& reason) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes, size) == 0) {
        reason = image.message;
        return false;
    }
    if (too_many_pixels(image.width, image.height, reason)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // On failure the read frees what it holds.
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
        reason = image.message;
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return true;
}

// libjpeg's failures leave the decoder by a jump back to decode_jpeg, with the message.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_failed(j_common_ptr info) {
    JpegFailure* failure = reinterpret_cast<JpegFailure*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->back, 1);
}

// Warnings pass quietly (many cameras' files carry harmless ones), except a file that ends before
// its picture does: libjpeg would fill the rest with grey.
void jpeg_warned(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpeg_failed(info);
}

// CMYK and YCCK pixels (four bytes, as libjpeg gives them) into RGBA in place. Adobe's files store
// the inks inverted.
void cmyk_to_rgba(std::vector<uint8_t>& pixels, bool inverted) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        int k = pixels[i + 3];
        if (!inverted) k = 255 - k;
        for (int c = 0; c < 3; c++) {
            const int ink = inverted ? pixels[i + c] : 255 - pixels[i + c];
            pixels[i + c] = static_cast<uint8_t>(ink * k / 255);
        }
        pixels[i + 3] = 255;
    }
}

// The decoding between the jump's two ends: nothing here needs destroying when libjpeg jumps out.
bool read_jpeg(jpeg_decompress_struct& info, const uint8_t* bytes, std::size_t size,
               TracePicture& picture, std::string& reason) {
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = 1;
    info.scale_denom = 1;
    while (info.scale_denom < 8 && info.image_width / (info.scale_denom * 2) >= JPEG_KEEP_WIDTH &&
           info.image_height / (info.scale_denom * 2) >= JPEG_KEEP_HEIGHT)
        info.scale_denom *= 2;
    jpeg_calc_output_dimensions(&info);
    if (too_many_pixels(info.output_width, info.output_height, reason)) return false;
    jpeg_start_decompress(&info);
    const std::size_t row_bytes = static_cast<std::size_t>(info.output_width) * 4;
    picture.rgba.assign(row_bytes * info.output_height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgba.data() + row_bytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    if (cmyk) cmyk_to_rgba(picture.rgba, info.saw_Adobe_marker != 0);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    return true;
}

bool decode_jpeg(const uint8_t* bytes, std::size_t size, TracePicture& picture,
                 std::string& reason) {
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpeg_failed;
    failure.manager.emit_message = jpeg_warned;
    // Destroying a decoder that was never created (its memory manager null) does nothing.
    if (setjmp(failure.back) != 0) {
        jpeg_destroy_decompress(&info);
        reason = failure.message;
        return false;
    }
    jpeg_create_decompress(&info);
    const bool read = read_jpeg(info, bytes, size, picture, reason);
    jpeg_destroy_decompress(&info);
    return read;
}

std::string last_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr && slash[1] != '\0' ? slash + 1 : path;
}

} // namespace

bool decode_trace_picture(const uint8_t* bytes, std::size_t size, TracePicture& picture,
                          std::string& reason) {
    picture = TracePicture{};
    bool decoded = false;
    if (size == 0) {
        reason = "the file is empty";
    } else if (starts_with(bytes, size, "\x89PNG\r\n\x1a\n", 8)) {
        decoded = decode_png(bytes, size, picture, reason);
    } else if (starts_with(bytes, size, "\xFF\xD8\xFF", 3)) {
        decoded = decode_jpeg(bytes, size, picture, reason);
    } else {
        reason = "neither a PNG nor a JPEG";
    }
    if (!decoded) picture = TracePicture{};
    return decoded;
}

void trace_picture_show(const std::string& name, const uint8_t* bytes, std::size_t size) {
    TracePicture picture;
    std::string reason;
    if (!decode_trace_picture(bytes, size, picture, reason)) {
        window_trace_unreadable(name.c_str(), reason.c_str());
        return;
    }
    window_set_trace(picture.width, picture.height, picture.rgba.data());
}

void trace_picture_load(const char* path) {
    const std::string name = last_part(path);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        window_trace_unreadable(name.c_str(), std::strerror(errno));
        return;
    }
    std::vector<uint8_t> bytes;
    const char* failure = nullptr;
    uint8_t block[65536];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        bytes.insert(bytes.end(), block, block + got);
        if (bytes.size() > static_cast<std::size_t>(TRACE_FILE_MAX_BYTES)) {
            failure = "larger than 256 MB";
            break;
        }
        if (got < sizeof block) {
            if (std::ferror(file) != 0) failure = std::strerror(errno);
            break;
        }
    }
    std::fclose(file);
    if (failure != nullptr) {
        window_trace_unreadable(name.c_str(), failure);
        return;
    }
    trace_picture_show(name, bytes.data(), bytes.size());
}
