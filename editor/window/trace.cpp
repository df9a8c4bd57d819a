#include "editor/window/trace.h"

#include <algorithm>

#include "engine/devices/raster.h"

TraceState trace;

namespace {

// The 640 x 200 image fills a 4:3 screen: across, 640 image pixels take the width of 4 units; down,
// 200 take 3. A picture of square pixels w x h is as wide as the screen when w / h >= 4 / 3.
constexpr int64_t SCREEN_ASPECT_ACROSS = 4;
constexpr int64_t SCREEN_ASPECT_DOWN = 3;

// `from` moved `weight` 256ths of the way towards the picture's colour `to` (three bytes).
void blend(uint8_t* from, const uint8_t* to, int weight) {
    for (int i = 0; i < 3; i++)
        from[i] = static_cast<uint8_t>(from[i] + (to[i] - from[i]) * weight / 256);
}

// Whether image pixel x of the row `bytes` shows the background (pixel value 0).
bool background_at(const uint8_t* bytes, bool colour, int x) {
    if (colour) return ((bytes[x / 8] >> (6 - 2 * (x / 2 % 4))) & 3) == 0;
    return ((bytes[x / 8] >> (7 - x % 8)) & 1) == 0;
}

// The picture's pixels from `from` up to (not including) `to` that image pixel `index` of
// `fitted` covers, when `size` picture pixels are fitted into `fitted` image pixels: at least one.
void covered(int index, int fitted, int size, int& from, int& to) {
    from = static_cast<int>(static_cast<int64_t>(index) * size / fitted);
    to = static_cast<int>(static_cast<int64_t>(index + 1) * size / fitted);
    if (to <= from) to = from + 1;
}

} // namespace

void trace_init() {
    trace.share = TraceShare::off;
    trace.present = false;
    trace.box = TraceBox{};
    trace.fitted.clear();
    trace.fitted.shrink_to_fit();
}

TraceBox trace_fit_box(int width, int height) {
    TraceBox box;
    if (width <= 0 || height <= 0) return box;
    const int64_t w = width;
    const int64_t h = height;
    if (w * SCREEN_ASPECT_DOWN >= h * SCREEN_ASPECT_ACROSS) {
        // As wide as the screen: 640 across; down, the picture's height in screen units.
        box.width = SCREEN_IMAGE_WIDTH;
        const int64_t across = w * SCREEN_ASPECT_DOWN;
        box.height = static_cast<int>(
            (h * SCREEN_ASPECT_ACROSS * SCREEN_IMAGE_HEIGHT + across / 2) / across);
    } else {
        box.height = SCREEN_IMAGE_HEIGHT;
        const int64_t down = h * SCREEN_ASPECT_ACROSS;
        box.width =
            static_cast<int>((w * SCREEN_ASPECT_DOWN * SCREEN_IMAGE_WIDTH + down / 2) / down);
    }
    box.width = std::clamp(box.width, 1, SCREEN_IMAGE_WIDTH);
    box.height = std::clamp(box.height, 1, SCREEN_IMAGE_HEIGHT);
    box.left = (SCREEN_IMAGE_WIDTH - box.width) / 2;
    box.top = (SCREEN_IMAGE_HEIGHT - box.height) / 2;
    return box;
}

bool trace_set(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return false;
    const TraceBox box = trace_fit_box(width, height);
    std::vector<uint8_t> fitted(static_cast<size_t>(box.width) * box.height * 4);
    for (int row = 0; row < box.height; row++) {
        int top = 0;
        int bottom = 0;
        covered(row, box.height, height, top, bottom);
        for (int column = 0; column < box.width; column++) {
            int left = 0;
            int right = 0;
            covered(column, box.width, width, left, right);
            // Colours weighted by alpha, so that a transparent pixel lends the average nothing.
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int y = top; y < bottom; y++) {
                const uint8_t* p = rgba + (static_cast<size_t>(y) * width + left) * 4;
                for (int x = left; x < right; x++, p += 4) {
                    for (int i = 0; i < 3; i++)
                        sums[i] += static_cast<uint64_t>(p[i]) * p[3];
                    sums[3] += p[3];
                }
            }
            const uint64_t count = static_cast<uint64_t>(bottom - top) * (right - left);
            uint8_t* out = &fitted[(static_cast<size_t>(row) * box.width + column) * 4];
            for (int i = 0; i < 3; i++)
                out[i] = sums[3] == 0 ? 0 : static_cast<uint8_t>((sums[i] + sums[3] / 2) / sums[3]);
            out[3] = static_cast<uint8_t>((sums[3] + count / 2) / count);
        }
    }
    trace.fitted.swap(fitted);
    trace.box = box;
    trace.present = true;
    trace.share = TraceShare::faint;
    return true;
}

TraceShare cycle_trace() {
    if (!trace.present) return trace.share = TraceShare::off;
    switch (trace.share) {
    case TraceShare::off:
        trace.share = TraceShare::faint;
        break;
    case TraceShare::faint:
        trace.share = TraceShare::strong;
        break;
    case TraceShare::strong:
        trace.share = TraceShare::off;
        break;
    }
    return trace.share;
}

const char* trace_label() {
    if (!trace.present) return "";
    switch (trace.share) {
    case TraceShare::faint:
        return "tracing picture: faint";
    case TraceShare::strong:
        return "tracing picture: strong";
    case TraceShare::off:
        break;
    }
    return "";
}

void compose_trace(const FrameBuffer& memory, int video_mode, ScreenImage& image) {
    if (!trace.present || trace.share == TraceShare::off) return;
    const bool colour = video_mode == VIDEO_MODE_COLOUR;
    if (!colour && video_mode != VIDEO_MODE_MONO) return;
    const int share = trace.share == TraceShare::strong ? TRACE_SHARE_STRONG : TRACE_SHARE_FAINT;
    const TraceBox& box = trace.box;
    for (int row = 0; row < box.height; row++) {
        const int y = box.top + row;
        const uint8_t* bytes = &memory.bytes[row_offset(y)];
        const uint8_t* picture = &trace.fitted[static_cast<size_t>(row) * box.width * 4];
        uint8_t* shown = &image.rgb[(static_cast<size_t>(y) * SCREEN_IMAGE_WIDTH + box.left) * 3];
        for (int column = 0; column < box.width; column++, picture += 4, shown += 3) {
            if (picture[3] == 0 || !background_at(bytes, colour, box.left + column)) continue;
            blend(shown, picture, share * picture[3] / 255);
        }
    }
}
