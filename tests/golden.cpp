/*
 * Renders screen memory to an RGB image and compares it pixel by pixel with a stored PNG, using
 * libpng's simplified API. In update mode the image is written in place of the comparison. On a
 * mismatch the rendered screen is saved beside the golden file for inspection.
 */
#include "tests/golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/pictures/screen_image.h"

namespace {

std::string golden_path(const std::string& name) {
    return std::string(ZAVOTEL_TEST_DATA_DIR) + "/" + name + ".png";
}

bool write_png(const std::string& path, const ScreenImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = SCREEN_IMAGE_WIDTH;
    png.height = SCREEN_IMAGE_HEIGHT;
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without gaps.
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb, 0, nullptr) != 0;
}

bool read_png(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Set after the header is read and before the size is computed: libpng then converts to three
    // bytes per pixel, and PNG_IMAGE_SIZE counts on that format.
    png.format = PNG_FORMAT_RGB;
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) != 0;
}

} // namespace

std::string compare_screen_with_golden(const std::string& name, const FrameBuffer& memory) {
    auto image = std::make_unique<ScreenImage>();
    render_screen_image(memory, video.video_mode, video.colour_register, *image);
    std::string path = golden_path(name);
    // Only the variable's presence counts, so even a value of 0 rewrites the image.
    if (std::getenv("ZAVOTEL_UPDATE_GOLDEN")) {
        return write_png(path, *image) ? "" : "cannot write " + path;
    }
    std::vector<uint8_t> golden;
    int width = 0, height = 0;
    if (!read_png(path, golden, width, height)) return "cannot read " + path;
    if (width != SCREEN_IMAGE_WIDTH || height != SCREEN_IMAGE_HEIGHT)
        return path + " has the wrong size";
    int differing = 0, first_x = -1, first_y = -1;
    for (int i = 0; i < SCREEN_IMAGE_WIDTH * SCREEN_IMAGE_HEIGHT; ++i) {
        if (std::equal(golden.begin() + i * 3, golden.begin() + i * 3 + 3, image->rgb + i * 3))
            continue;
        // The count is still 0 only at the first difference, so later ones do not overwrite its
        // position.
        if (differing++ == 0) {
            first_x = i % SCREEN_IMAGE_WIDTH;
            first_y = i / SCREEN_IMAGE_WIDTH;
        }
    }
    if (differing == 0) return "";
    // Drops the four characters of ".png", so name.png gives name.actual.png.
    std::string actual = path.substr(0, path.size() - 4) + ".actual.png";
    write_png(actual, *image);
    return std::to_string(differing) + " pixels differ from " + path + ", the first at (" +
           std::to_string(first_x) + ", " + std::to_string(first_y) + "); the screen is in " +
           actual;
}
