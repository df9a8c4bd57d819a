/*
 * Builds the renderer's output forms in memory, with no file access and no state kept between
 * calls. picture_image is the common base: svg_picture runs both of its frame buffers through it
 * and compares them pixel by pixel to tell fills from lines, then writes the lines again from the
 * objects' segments. Lengths in the SVG are counted in half units, so that monochrome pixels, half
 * a unit wide, come out exact without floating point.
 */
#include "engine/pictures/render_images.h"

#include <cstdio>
#include <cstring>

#include "engine/pictures/screen_image.h"

namespace {

void put_colour(std::string& out, uint32_t rgb) {
    // Seven characters and the terminator fill this exactly; the mask keeps a value with bits
    // above the low 24 from needing more digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    out += text;
}

// Appends a number of user units with at most one decimal (a monochrome pixel is half a unit).
void put_units(std::string& out, int halves) {
    // The sign is written apart from the number because -1 / 2 is 0 in integers and would lose it:
    // -1 half gives "-0.5", -3 give "-1.5".
    if (halves < 0) out += '-';
    const int size = halves < 0 ? -halves : halves;
    out += std::to_string(size / 2);
    if (size % 2 != 0) out += ".5";
}

} // namespace

IndexedImage picture_image(const FrameBuffer& memory, bool mono, uint8_t colour_register) {
    IndexedImage image;
    // The result can be ignored, since only the two modes that screen_indexed_image accepts are
    // ever passed.
    screen_indexed_image(memory, mono ? VIDEO_MODE_MONO : VIDEO_MODE_COLOUR, colour_register,
                         image);
    return image;
}

IndexedImage enlarged_image(const IndexedImage& image, int scale, bool aspect) {
    if (scale <= 1 && !aspect) return image;
    const int width = image.width * scale;
    // With `aspect` the height follows from the enlarged width alone: 320 x 200 at scale 2 becomes
    // 640 x 480, against 640 x 400 without it.
    return stretched_image(image, width, aspect ? width * 3 / 4 : image.height * scale);
}

std::string svg_picture(const std::vector<PictureObject>& objects, const FrameBuffer& picture,
                        const FrameBuffer& outline, bool mono,
                        const std::vector<uint32_t>& palette) {
    // Only the indices of these two images are used; the colours come from `palette`, so the
    // colour register passed does not matter.
    const IndexedImage filled = picture_image(picture, mono, 0);
    const IndexedImage lines = picture_image(outline, mono, 0);
    // A pixel is this many half units wide.
    const int halves = mono ? 1 : 2;
    std::string out;
    std::size_t segments = 0;
    for (const PictureObject& object : objects)
        segments += object.segments.size();
    // A rough guess that saves regrowing the string; longer output still fits, as the string grows
    // by itself.
    out.reserve(4096 + segments * 40);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"200\" "
           "viewBox=\"0 0 320 200\" shape-rendering=\"crispEdges\">\n"
           "<rect data-zavotel=\"background\" width=\"320\" height=\"200\" fill=\"";
    put_colour(out, palette[0]);
    out += "\"/>\n<g id=\"fills\" data-zavotel=\"fills\" stroke=\"none\">\n";
    for (int y = 0; y < filled.height; y++) {
        const uint8_t* row = &filled.pixels[static_cast<std::size_t>(y) * filled.width];
        const uint8_t* bare = &lines.pixels[static_cast<std::size_t>(y) * lines.width];
        int x = 0;
        while (x < filled.width) {
            const uint8_t value = row[x];
            // Value 0 is already covered by the background, and a pixel with the same value in the
            // outline is left to the paths. Where a fill changed a line pixel's value, the pixel
            // counts as filled.
            if (value == 0 || bare[x] == value) {
                x++;
                continue;
            }
            int end = x + 1;
            // A run stops at another value or at a line pixel. Pixels 10 to 13 give `end` 14: x 10
            // and width 4 in colour mode, x 5 and width 2 in monochrome.
            while (end < filled.width && row[end] == value && bare[end] != value)
                end++;
            out += "<rect x=\"";
            put_units(out, x * halves);
            out += "\" y=\"" + std::to_string(y) + "\" width=\"";
            put_units(out, (end - x) * halves);
            out += "\" height=\"1\" fill=\"";
            put_colour(out, palette[value]);
            out += "\"/>\n";
            x = end;
        }
    }
    out += "</g>\n<g id=\"lines\" stroke=\"";
    put_colour(out, palette.back());
    out += "\" stroke-width=\"1\" stroke-linecap=\"square\" fill=\"none\">\n";
    // Each end point is the centre of its pixel. A subpath a segment gives every segment its own
    // square ends, as the editor draws each one alone.
    const auto put_point = [&out](int x, int y) {
        // Pixel 7 gives 15 halves, "7.5". `halves` plays no part here: segment points are taken in
        // the 320 x 200 units of the drawing in both modes.
        put_units(out, 2 * x + 1);
        out += ' ';
        put_units(out, 2 * y + 1);
    };
    // An object without segments still gets a path, with an empty `d`, so its seeds and colours
    // are not lost.
    for (const PictureObject& object : objects) {
        out += "<path d=\"";
        for (const Segment& s : object.segments) {
            out += 'M';
            put_point(s.x1, s.y1);
            out += 'L';
            put_point(s.x2, s.y2);
        }
        out += '"';
        if (object.seeded) {
            out += " data-seeds=\"";
            put_point(object.seed.x1, object.seed.y1);
            out += ' ';
            put_point(object.seed.x2, object.seed.y2);
            out += "\" data-fills=\"" + std::to_string(object.fill_color1) + ' ' +
                   std::to_string(object.fill_color2) + '"';
        }
        out += "/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

std::vector<uint8_t> bsave_picture(const FrameBuffer& memory) {
    // The length in the header is a fixed 0x4000 and has to change together with
    // FRAME_BUFFER_SIZE.
    static constexpr uint8_t HEADER[BSAVE_HEADER_BYTES] = {0xFD, 0x00, 0xB8, 0x00,
                                                           0x00, 0x00, 0x40};
    std::vector<uint8_t> out(BSAVE_FILE_BYTES);
    std::memcpy(out.data(), HEADER, BSAVE_HEADER_BYTES);
    std::memcpy(out.data() + BSAVE_HEADER_BYTES, memory.bytes, FRAME_BUFFER_SIZE);
    return out;
}
