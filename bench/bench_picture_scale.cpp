#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "hosts/common/picture_scale.h"

namespace {

// Scaling the screen image for a 1280 x 960 window's surface. Arguments: the image pixels that
// change between presentations, as a square's side (640: the whole image, as a playback frame
// that moves everything; 8: the cursor arrow or a blinking segment's end).
void BM_ScalePictureUpdate(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto image = std::make_unique<ScreenImage>();
    auto picture = std::make_unique<ScaledPicture>();
    std::memset(image->rgb, 0, sizeof image->rgb);
    scaled_picture_resize(*picture, 1280, 960);
    scaled_picture_update(*picture, *image);
    uint8_t level = 0;
    for (auto _ : state) {
        level ^= 0xAA;
        for (int y = 0; y < side && y < SCREEN_IMAGE_HEIGHT; ++y) {
            std::memset(&image->rgb[y * SCREEN_IMAGE_WIDTH * 3], level, side * 3);
        }
        PictureRect part = scaled_picture_update(*picture, *image);
        benchmark::DoNotOptimize(part);
    }
}
BENCHMARK(BM_ScalePictureUpdate)->Arg(640)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace
