#include "engine/pictures/render_images.h"

#include <cstdio>
#include <cstring>

#include "engine/pictures/screen_image.h"

namespace {

void put_colour(std::string& out, uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    out += text;
}

// Appends a number of user units with at most one decimal (a monochrome pixel is half a unit).
void put_units(std::string& out, int halves) {
    if (halves < 0) out += '-';
    const int size = halves < 0 ? -halves : halves;
    out += std::to_string(size / 2);
    if (size % 2 != 0) out += ".5";
}

} // namespace

IndexedImage picture_image(const FrameBuffer& memory, bool mono, uint8_t colour_register) {
    IndexedImage image;
    screen_indexed_image(memory, mono ? VIDEO_MODE_MONO : VIDEO_MODE_COLOUR, colour_register,
                         image);
    return image;
}

IndexedImage enlarged_image(const IndexedImage& image, int scale, bool aspect) {
    if (scale <= 1 && !aspect) return image;
    const int width = image.width * scale;
    return stretched_image(image, width, aspect ? width * 3 / 4 : image.height * scale);
}

std::string svg_picture(const std::vector<Segment>& segments, const FrameBuffer& picture,
                        const FrameBuffer& outline, bool mono,
                        const std::vector<uint32_t>& palette) {
    const IndexedImage filled = picture_image(picture, mono, 0);
    const IndexedImage lines = picture_image(outline, mono, 0);
    // A pixel is this many half units wide.
    const int halves = mono ? 1 : 2;
    std::string out;
    out.reserve(4096 + segments.size() * 80);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"200\" "
           "viewBox=\"0 0 320 200\" shape-rendering=\"crispEdges\">\n"
           "<rect width=\"320\" height=\"200\" fill=\"";
    put_colour(out, palette[0]);
    out += "\"/>\n<g id=\"fills\" stroke=\"none\">\n";
    for (int y = 0; y < filled.height; y++) {
        const uint8_t* row = &filled.pixels[static_cast<std::size_t>(y) * filled.width];
        const uint8_t* bare = &lines.pixels[static_cast<std::size_t>(y) * lines.width];
        int x = 0;
        while (x < filled.width) {
            const uint8_t value = row[x];
            if (value == 0 || bare[x] == value) {
                x++;
                continue;
            }
            int end = x + 1;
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
    out += "\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
    // Each end point is the centre of its pixel.
    for (const Segment& s : segments) {
        out += "<line x1=\"";
        put_units(out, 2 * s.x1 + 1);
        out += "\" y1=\"";
        put_units(out, 2 * s.y1 + 1);
        out += "\" x2=\"";
        put_units(out, 2 * s.x2 + 1);
        out += "\" y2=\"";
        put_units(out, 2 * s.y2 + 1);
        out += "\"/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

std::vector<uint8_t> bsave_picture(const FrameBuffer& memory) {
    static constexpr uint8_t HEADER[BSAVE_HEADER_BYTES] = {0xFD, 0x00, 0xB8, 0x00,
                                                           0x00, 0x00, 0x40};
    std::vector<uint8_t> out(BSAVE_FILE_BYTES);
    std::memcpy(out.data(), HEADER, BSAVE_HEADER_BYTES);
    std::memcpy(out.data() + BSAVE_HEADER_BYTES, memory.bytes, FRAME_BUFFER_SIZE);
    return out;
}
