// Compares an exported MP4 with the exported GIF of the same animation for the end-to-end test:
// prints "frames N M mismatched K", N the video's frames, M the GIF's, K the video pixels whose
// brightness (lit or dark) differs from the GIF pixel under it, summed over the frames.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/video_decode.h"

namespace {

std::vector<uint8_t> read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool lit(const std::vector<uint8_t>& rgb, std::size_t pixel) {
    return rgb[3 * pixel] + rgb[3 * pixel + 1] + rgb[3 * pixel + 2] > 150;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: video_probe VIDEO.mp4 PICTURES.gif\n");
        return 2;
    }
    const DecodedVideo video = decode_video(read_all(argv[1]));
    const DecodedVideo gif = decode_video(read_all(argv[2]));
    if (!video.read || !gif.read || gif.width <= 0 || gif.height <= 0) {
        std::fprintf(stderr, "video_probe: cannot decode %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    long mismatched = 0;
    for (std::size_t f = 0; f < video.rgb.size() && f < gif.rgb.size(); f++) {
        for (int y = 0; y < video.height; y++) {
            const int gy = (2 * y + 1) * gif.height / (2 * video.height);
            for (int x = 0; x < video.width; x++) {
                const int gx = x * gif.width / video.width;
                const std::size_t p = static_cast<std::size_t>(y) * video.width + x;
                const std::size_t g = static_cast<std::size_t>(gy) * gif.width + gx;
                if (lit(video.rgb[f], p) != lit(gif.rgb[f], g)) mismatched++;
            }
        }
    }
    std::printf("frames %zu %zu mismatched %ld\n", video.rgb.size(), gif.rgb.size(), mismatched);
    return 0;
}
