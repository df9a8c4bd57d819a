#include "hosts/common/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int IMAGE_ROW = SCREEN_IMAGE_WIDTH * 3;

// Plans an axis of `picture_size` pixels over `image_size` image pixels: the enlargement to a
// whole multiple, sampled at each picture pixel's centre in 256ths of an enlarged pixel.
void plan_axis(ScaleAxis& axis, int image_size, int picture_size) {
    const int factor = std::max(1, (picture_size + image_size - 1) / image_size);
    const int enlarged = factor * image_size;
    axis.first.resize(picture_size);
    axis.second.resize(picture_size);
    axis.share.resize(picture_size);
    for (int i = 0; i < picture_size; ++i) {
        const double at = (i + 0.5) * enlarged / picture_size - 0.5;
        const double fixed = std::round(at * 256.0);
        const int texel = static_cast<int>(std::floor(fixed / 256.0));
        const int share = static_cast<int>(fixed) - texel * 256;
        const int a = std::clamp(texel, 0, enlarged - 1) / factor;
        const int b = std::clamp(texel + 1, 0, enlarged - 1) / factor;
        axis.first[i] = a;
        axis.second[i] = b;
        axis.share[i] = a == b ? 0 : share;
    }
}

// `a` and `b` (0xRRGGBB) mixed with `s` 256ths of `b`, each channel rounded to nearest. Red and
// blue are mixed together in their own 16-bit lanes, green alone.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t s) {
    const uint32_t keep = 256 - s;
    const uint32_t red_blue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * s + 0x800080) >> 8);
    const uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * s + 0x008000) >> 8);
    return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

// `n` pixels of `out` mixed from `a` and `b` with `share` 256ths of `b`.
void mix_run(uint32_t* out, const uint32_t* a, const uint32_t* b, size_t n, int share) {
    if (share == 0) {
        std::memcpy(out, a, n * sizeof *out);
        return;
    }
    const uint32_t s = static_cast<uint32_t>(share);
    for (size_t x = 0; x < n; ++x)
        out[x] = mix(a[x], b[x], s);
}

// The picture pixels along `axis` that read image pixels `lo` to `hi`, as [*from, *to). Both
// planned image pixels grow with the picture pixel, so these pixels are one run.
void reach(const ScaleAxis& axis, int lo, int hi, int* from, int* to) {
    const int n = static_cast<int>(axis.first.size());
    *from = 0;
    while (*from < n && axis.second[*from] < lo)
        ++*from;
    *to = *from;
    while (*to < n && axis.first[*to] <= hi)
        ++*to;
}

// The image pixels where `now` differs from `was`, as a box; false when none do.
bool changed_box(const ScreenImage& now, const ScreenImage& was, int* x0, int* y0, int* x1,
                 int* y1) {
    *x0 = SCREEN_IMAGE_WIDTH;
    *x1 = -1;
    *y0 = SCREEN_IMAGE_HEIGHT;
    *y1 = -1;
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; ++y) {
        const uint8_t* a = &now.rgb[y * IMAGE_ROW];
        const uint8_t* b = &was.rgb[y * IMAGE_ROW];
        if (std::memcmp(a, b, IMAGE_ROW) == 0) continue;
        int left = 0;
        while (std::memcmp(a + left * 3, b + left * 3, 3) == 0)
            ++left;
        int right = SCREEN_IMAGE_WIDTH - 1;
        while (std::memcmp(a + right * 3, b + right * 3, 3) == 0)
            --right;
        *x0 = std::min(*x0, left);
        *x1 = std::max(*x1, right);
        *y0 = std::min(*y0, y);
        *y1 = y;
    }
    return *x1 >= 0;
}

// Scales image pixels x0..x1, y0..y1 into the picture and returns the picture's part they reach.
// The widened rows of the other image rows still hold the shown image.
PictureRect scale_part(ScaledPicture& p, const ScreenImage& image, int x0, int y0, int x1, int y1) {
    int left = 0, right = 0, top = 0, bottom = 0;
    reach(p.columns, x0, x1, &left, &right);
    reach(p.rows, y0, y1, &top, &bottom);
    if (left >= right || top >= bottom) return {};
    const int width = p.width;
    for (int y = y0; y <= y1; ++y) {
        uint32_t* widened = &p.widened[static_cast<size_t>(y) * width];
        for (int x = left; x < right; ++x) {
            const uint32_t a = screen_image_pixel(image, p.columns.first[x], y);
            const int share = p.columns.share[x];
            widened[x] = share == 0 ? a
                                    : mix(a, screen_image_pixel(image, p.columns.second[x], y),
                                          static_cast<uint32_t>(share));
        }
    }
    const size_t run = static_cast<size_t>(right - left);
    for (int y = top; y < bottom; ++y) {
        const uint32_t* a = &p.widened[static_cast<size_t>(p.rows.first[y]) * width + left];
        const uint32_t* b = &p.widened[static_cast<size_t>(p.rows.second[y]) * width + left];
        mix_run(&p.pixels[static_cast<size_t>(y) * width + left], a, b, run, p.rows.share[y]);
    }
    return {left, top, right - left, bottom - top};
}

} // namespace

void scaled_picture_resize(ScaledPicture& picture, int width, int height) {
    picture.width = std::max(0, width);
    picture.height = std::max(0, height);
    plan_axis(picture.columns, SCREEN_IMAGE_WIDTH, picture.width);
    plan_axis(picture.rows, SCREEN_IMAGE_HEIGHT, picture.height);
    picture.widened.assign(static_cast<size_t>(SCREEN_IMAGE_HEIGHT) * picture.width, 0);
    picture.pixels.assign(static_cast<size_t>(picture.height) * picture.width, 0);
    picture.valid = false;
}

PictureRect scaled_picture_update(ScaledPicture& picture, const ScreenImage& image) {
    int x0 = 0, y0 = 0;
    int x1 = SCREEN_IMAGE_WIDTH - 1, y1 = SCREEN_IMAGE_HEIGHT - 1;
    if (picture.valid && !changed_box(image, picture.image, &x0, &y0, &x1, &y1)) return {};
    PictureRect part = scale_part(picture, image, x0, y0, x1, y1);
    std::memcpy(picture.image.rgb, image.rgb, sizeof image.rgb);
    picture.valid = true;
    return part;
}
