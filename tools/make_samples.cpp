// zavotel-make-samples: draws the sample animations of samples/ with the engine, the way the
// editor stores them: segments into the workspace, the workspace closed into objects, the objects
// stored as frames, the frames encoded into animation files. The walk's GIF, which the README
// shows, is drawn from its file by the renderer's pictures.
//   zavotel-make-samples DIRECTORY
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/animation/playback_draw.h"
#include "engine/devices/display.h"
#include "engine/devices/failure.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/engine.h"
#include "engine/pictures/frame_sequence.h"
#include "engine/pictures/render_frames.h"
#include "engine/pictures/render_images.h"
#include "engine/port/engine_port.h"
#include "engine/storage/animation_file.h"
#include "engine/storage/file_io.h"

void report_failure(const char* message) {
    std::fprintf(stderr, "zavotel-make-samples: %s\n", message);
}

namespace {

constexpr double PI = 3.14159265358979323846;

struct Point {
    int x;
    int y;
};

void add_segment(Point a, Point b) {
    Workspace& ws = doc.workspace;
    ws.records[ws.seg_count++] = Segment{static_cast<int16_t>(a.x), static_cast<uint8_t>(a.y),
                                         static_cast<int16_t>(b.x), static_cast<uint8_t>(b.y)};
}

void add_polyline(const std::vector<Point>& points, bool closed) {
    for (std::size_t i = 0; i + 1 < points.size(); i++)
        add_segment(points[i], points[i + 1]);
    if (closed) add_segment(points.back(), points.front());
}

// Paints the workspace's outline from `seed` with `colour`, as Paint records it: the seed record
// last, its first point for the first seed and its second point for the second.
void add_seed(Point seed, int colour) {
    Workspace& ws = doc.workspace;
    if (ws.seed_count == 0) {
        add_segment(seed, seed);
        ws.seed_count = 1;
        ws.fill_color1 = static_cast<uint8_t>(colour);
        return;
    }
    Segment& record = ws.records[ws.seg_count - 1];
    record.x2 = static_cast<int16_t>(seed.x);
    record.y2 = static_cast<uint8_t>(seed.y);
    ws.seed_count = 2;
    ws.fill_color2 = static_cast<uint8_t>(colour);
}

std::vector<Point> circle(Point centre, int rx, int ry, int sides, double turn = 0) {
    std::vector<Point> points;
    for (int i = 0; i < sides; i++) {
        const double a = turn + 2 * PI * i / sides;
        points.push_back({centre.x + static_cast<int>(std::lround(rx * std::cos(a))),
                          centre.y + static_cast<int>(std::lround(ry * std::sin(a)))});
    }
    return points;
}

std::vector<Point> box(int x1, int y1, int x2, int y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

void close_shape() {
    close_object();
}

// Stores the working objects as the next frame and starts the next one empty.
void end_frame() {
    store_frame();
    while (doc.objects.object_count > 0)
        remove_object(doc.objects.object_count - 1);
}

// Writes `bytes` as the file `path`; false with the reason in `failure`.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, FileFailure& failure) {
    return file_write_whole(path.c_str(), bytes.data(), bytes.size(), failure) == 0;
}

// A ball that bounces along the floor, flattened where it lands. Played plainly.
void bounce() {
    constexpr int FRAMES = 16;
    for (int f = 0; f < FRAMES; f++) {
        const double t = static_cast<double>(f % 8) / 8;
        const int x = 40 + f * 15;
        const int height = static_cast<int>(std::lround(110 * 4 * t * (1 - t)));
        const bool landing = f % 8 == 0;
        const int rx = landing ? 18 : 14;
        const int ry = landing ? 10 : 14;
        add_polyline(circle({x, 176 - ry - height}, rx, ry, 16), true);
        close_shape();
        add_polyline({{10, 176}, {310, 176}}, false);
        close_shape();
        // A shadow that shrinks as the ball rises.
        const int shadow = 16 - height / 10;
        add_polyline({{x - shadow, 180}, {x + shadow, 180}}, false);
        close_shape();
        end_frame();
    }
}

// A painted house under a sun that crosses the sky, the window lit at dusk.
void house() {
    constexpr int FRAMES = 10;
    for (int f = 0; f < FRAMES; f++) {
        // The window comes first: once the walls are painted around it, its own seed would land
        // on their colour.
        add_polyline(box(170, 122, 188, 134), true);
        if (f >= FRAMES - 3) add_seed({179, 128}, 3);
        close_shape();
        add_polyline(box(100, 110, 200, 170), true); // walls
        add_polyline(box(140, 135, 160, 170), true); // door
        add_seed({120, 150}, 1);
        add_seed({150, 150}, 2);
        close_shape();
        add_polyline({{95, 110}, {150, 70}, {205, 110}}, true); // roof
        add_seed({150, 95}, 2);
        close_shape();
        add_polyline({{10, 170}, {310, 170}}, false); // ground
        close_shape();
        const double a = PI * (f + 1) / (FRAMES + 1);
        const Point sun = {160 - static_cast<int>(std::lround(130 * std::cos(a))),
                           150 - static_cast<int>(std::lround(120 * std::sin(a)))};
        add_polyline(circle(sun, 12, 12, 12), true);
        add_seed(sun, 3);
        close_shape();
        end_frame();
    }
}

// A stick figure walking across: eight poses, four in-betweens shown between each pair (the 4 in
// the name).
void walk() {
    constexpr int FRAMES = 8;
    for (int f = 0; f < FRAMES; f++) {
        const double phase = 2 * PI * f / 4;
        const int hip_x = 40 + f * 32;
        const int hip_y = 140 - static_cast<int>(std::lround(3 * std::fabs(std::cos(phase))));
        const Point hip = {hip_x, hip_y};
        const Point neck = {hip_x + 3, hip_y - 40};
        add_polyline(circle({neck.x + 1, neck.y - 11}, 9, 10, 10, phase / 4), true); // head
        close_shape();
        add_polyline({hip, neck}, false); // body
        close_shape();
        for (int side = 0; side < 2; side++) {
            const double swing = std::sin(phase + side * PI);
            const Point knee = {hip_x + static_cast<int>(std::lround(14 * swing)), hip_y + 20};
            const double lift = std::max(0.0, -std::cos(phase + side * PI));
            const Point foot = {knee.x + static_cast<int>(std::lround(10 * swing - 6 * lift)),
                                hip_y + 40 - static_cast<int>(std::lround(6 * lift))};
            add_polyline({hip, knee, foot, {foot.x + 7, foot.y}}, false); // leg and foot
            close_shape();
            const Point elbow = {neck.x - static_cast<int>(std::lround(12 * swing)), neck.y + 18};
            const Point hand = {elbow.x - static_cast<int>(std::lround(8 * swing)) + 4,
                                elbow.y + 16};
            add_polyline({{neck.x, neck.y + 4}, elbow, hand}, false); // arm
            close_shape();
        }
        add_polyline({{10, 181}, {310, 181}}, false);
        close_shape();
        end_frame();
    }
}

// The GIF of an animation file's bytes as `zavotel-render FILE --interp 4 --scale 2 --aspect -o
// FILE.gif` makes it: every frame with four in-betweens, in the default palette and frame rate,
// twice as large and stretched to 4:3. False when the encoder fails.
bool animation_gif(const std::vector<uint8_t>& animation, std::vector<uint8_t>& gif_bytes) {
    constexpr int INTERP = 4;
    constexpr int SCALE = 2;
    constexpr bool ASPECT = true;
    video_init();
    raster_init();
    display_init();
    document_init();
    decode_animation(animation.data(), animation.size(), false);
    RenderSettings settings;
    settings.interp = INTERP;
    int first_written = 0;
    const std::vector<Picture> pictures = plan_pictures(settings, &first_written);
    FrameSequence gif;
    bool good = true;
    begin_render(settings);
    for (int p = 0; p < static_cast<int>(pictures.size()) && good; p++) {
        draw_picture(settings, pictures[p]);
        const IndexedImage image =
            enlarged_image(picture_image(offscreen_buffer, settings.mono, settings.colour_register),
                           SCALE, ASPECT);
        if (p == 0) {
            SequenceSettings gif_settings;
            gif_settings.width = image.width;
            gif_settings.height = image.height;
            gif_settings.fps = FRAMES_PER_SECOND_DEFAULT;
            good = gif.begin(gif_settings);
        }
        good = good && gif.add_frame(image);
    }
    end_render();
    good = gif.finish() && good;
    gif_bytes = gif.bytes();
    return good;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zavotel-make-samples DIRECTORY\n", stderr);
        return 2;
    }
    const struct {
        const char* name;
        void (*draw)();
        const char* gif; // the GIF drawn from the file, or nullptr
    } samples[] = {{"BOUNCE.zvt", bounce, nullptr},
                   {"HOUSE.zvt", house, nullptr},
                   {"WALK4.zvt", walk, "walk4.gif"}};
    std::string directory = argv[1];
    if (directory.back() != '/') directory += '/';
    for (const auto& sample : samples) {
        engine_init();
        sample.draw();
        std::vector<uint8_t> bytes;
        encode_animation(bytes);
        const std::string path = directory + sample.name;
        FileFailure failure;
        if (!write_file(path, bytes, failure)) {
            std::fprintf(stderr, "zavotel-make-samples: %s: cannot be written (%s)\n", path.c_str(),
                         failure.reason);
            return 1;
        }
        if (sample.gif == nullptr) continue;
        std::vector<uint8_t> gif;
        const std::string gif_path = directory + sample.gif;
        if (!animation_gif(bytes, gif)) {
            std::fprintf(stderr, "zavotel-make-samples: %s: cannot be drawn\n", gif_path.c_str());
            return 1;
        }
        if (!write_file(gif_path, gif, failure)) {
            std::fprintf(stderr, "zavotel-make-samples: %s: cannot be written (%s)\n",
                         gif_path.c_str(), failure.reason);
            return 1;
        }
    }
    return 0;
}
