// The tracing picture on the headless host: a picture decoded as the SDL host decodes it (PNG or
// JPEG), fitted to the 4:3 screen with its aspect kept and laid on the background pixels only; F4
// cycles it off, faint and strong and the title says which; the screen memory, Paint and
// screenshots never hold it; a picture that cannot be read gives a note and changes nothing.
#include <png.h>

#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/objects/paint.h"
#include "editor/shell/shell.h"
#include "editor/window/trace.h"
#include "editor/window/window.h"
#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/document/draw.h"
#include "engine/port/engine_port.h"
#include "hosts/common/presentation.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/headless_window.h"
#include "hosts/sdl/trace_picture.h"
#include "tests/animation_fixture.h"
#include "tests/drive.h"

namespace {

constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t WHITE = 0xFFFFFF;

// A picture of `width` x `height` RGBA pixels, each given by `pixel(x, y)` as 0xRRGGBB and alpha.
std::vector<uint8_t> make_rgba(int width, int height,
                               const std::function<uint32_t(int, int)>& colour,
                               const std::function<int(int, int)>& alpha = nullptr) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            rgba.push_back(static_cast<uint8_t>(c >> 16));
            rgba.push_back(static_cast<uint8_t>(c >> 8));
            rgba.push_back(static_cast<uint8_t>(c));
            rgba.push_back(static_cast<uint8_t>(alpha ? alpha(x, y) : 255));
        }
    }
    return rgba;
}

// The RGBA pixels as a PNG file, in `format` (PNG_FORMAT_RGBA, _GA, ...) from RGBA ones.
std::vector<uint8_t> png_file(int width, int height, const std::vector<uint8_t>& rgba,
                              png_uint_32 format = PNG_FORMAT_RGBA) {
    std::vector<uint8_t> pixels;
    if (format == PNG_FORMAT_GA) {
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            pixels.push_back(rgba[i]);
            pixels.push_back(rgba[i + 3]);
        }
    } else {
        pixels = rgba;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr), 0);
    std::vector<uint8_t> file(size);
    EXPECT_NE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr),
              0);
    file.resize(size);
    return file;
}

// `width` x `height` pixels given by `colour` as a JPEG of quality 95, in colour or grey.
std::vector<uint8_t> jpeg_file(int width, int height,
                               const std::function<uint32_t(int, int)>& colour, bool grey = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            if (grey) {
                row[static_cast<std::size_t>(x)] = static_cast<uint8_t>(c);
            } else {
                row[static_cast<std::size_t>(x) * 3] = static_cast<uint8_t>(c >> 16);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<uint8_t>(c >> 8);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<uint8_t>(c);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> file(out, out + size);
    std::free(out);
    return file;
}

uint32_t mixed(uint32_t from, uint32_t to, int weight) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        out |= static_cast<uint32_t>(a + (b - a) * weight / 256) << shift;
    }
    return out;
}

bool background(const FrameBuffer& memory, bool colour, int x, int y) {
    const uint8_t* row = &memory.bytes[row_offset(y)];
    if (colour) return ((row[x / 8] >> (6 - 2 * (x / 2 % 4))) & 3) == 0;
    return ((row[x / 8] >> (7 - x % 8)) & 1) == 0;
}

class TraceTest : public AnimationTest {
  protected:
    // Two frames of a diagonal, a line and a filled box; the first is shown.
    static void add_drawing() {
        add_object({seg(10, 15, 310, 190)});
        add_object({seg(40, 60, 100, 60), seg(100, 60, 100, 120), seg(100, 120, 40, 120),
                    seg(40, 120, 40, 60), seg(70, 90, 70, 90)},
                   2);
        store_working_table();
        add_object({seg(200, 10, 200, 190)});
        store_working_table();
        run_keys(",");
    }
    static std::vector<uint8_t> window_image() {
        ScreenImage image;
        headless_window_image(image);
        return std::vector<uint8_t>(image.rgb, image.rgb + sizeof image.rgb);
    }
};

// What a case expects of the fitted picture at (x, y) of its box: the colour and how much of the
// pixel it covers (255: wholly).
struct Fitted {
    uint32_t colour;
    int alpha;
};

// The window pixels that differ from the shown screen with the picture laid on its background
// inside `box`, each moved towards `fitted` by `share` 256ths; and how many the picture changed.
struct TraceCheck {
    int differing = 0;
    int traced = 0;
};
TraceCheck check_trace(const TraceBox& box, int share,
                       const std::function<Fitted(int, int)>& fitted) {
    const FrameBuffer& shown = headless_shown_screen();
    const bool colour = video.video_mode == VIDEO_MODE_COLOUR;
    ScreenImage plain;
    render_screen_image(shown, video.video_mode, video.colour_register, plain);
    ScreenImage window;
    headless_window_image(window);
    TraceCheck check;
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_IMAGE_WIDTH; ++x) {
            uint32_t want = screen_image_pixel(plain, x, y);
            const bool inside = x >= box.left && x < box.left + box.width && y >= box.top &&
                                y < box.top + box.height;
            if (inside && background(shown, colour, x, y)) {
                const Fitted f = fitted(x - box.left, y - box.top);
                want = mixed(want, f.colour, share * f.alpha / 255);
            }
            if (want != screen_image_pixel(plain, x, y)) check.traced++;
            if (screen_image_pixel(window, x, y) != want) check.differing++;
        }
    }
    return check;
}

} // namespace

// The box a picture takes: as large as fits the 4:3 screen with its aspect kept, centred, in the
// image's pixels, which are 5/12 as wide as tall.
TEST_F(TraceTest, APictureIsFittedToTheScreenWithItsAspectKept) {
    struct Case {
        int width, height;
        TraceBox box;
    };
    const Case cases[] = {
        {4, 3, {0, 0, 640, 200}},    {640, 480, {0, 0, 640, 200}}, {2, 1, {0, 33, 640, 133}},
        {16, 9, {0, 25, 640, 150}},  {1, 1, {80, 0, 480, 200}},    {1, 2, {200, 0, 240, 200}},
        {1, 1000, {319, 0, 1, 200}}, {1000, 1, {0, 99, 640, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const TraceBox box = trace_fit_box(c.width, c.height);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
}

// The picture, decoded from its PNG file, lies in its box on the background pixels only, moved
// towards by the faint or the strong share, in colour and monochrome; a large picture is shrunk by
// averaging and a transparent part leaves the background as it is.
TEST_F(TraceTest, ThePictureLiesOnTheBackgroundPixelsInItsBox) {
    struct Case {
        const char* name;
        int width, height;
        std::function<uint32_t(int, int)> colour;
        std::function<int(int, int)> alpha;
        png_uint_32 format;
        bool mono;
        int f4_presses; // after it is given: 0 faint, 1 strong
        TraceBox box;
        std::function<Fitted(int, int)> fitted;
    };
    const Case cases[] = {
        {"2 x 1, colour, faint",
         2,
         1,
         [](int x, int) { return x == 0 ? RED : BLUE; },
         nullptr,
         PNG_FORMAT_RGBA,
         false,
         0,
         {0, 33, 640, 133},
         [](int x, int) {
             return Fitted{x < 320 ? RED : BLUE, 255};
         }},
        {"1 x 2, monochrome, strong",
         1,
         2,
         [](int, int y) { return y == 0 ? GREEN : WHITE; },
         nullptr,
         PNG_FORMAT_RGBA,
         true,
         1,
         {200, 0, 240, 200},
         [](int, int y) {
             return Fitted{y < 100 ? GREEN : WHITE, 255};
         }},
        {"grey with alpha: opaque, half and clear",
         3,
         1,
         [](int, int) { return 0xC0C0C0u; },
         [](int x, int) { return x == 0   ? 255
                                 : x == 1 ? 128
                                          : 0; },
         PNG_FORMAT_GA,
         false,
         1,
         {0, 55, 640, 89},
         [](int x, int) {
             return Fitted{0xC0C0C0, x * 3 / 640 == 0 ? 255 : x * 3 / 640 == 1 ? 128 : 0};
         }},
        {"1280 x 400 stripes shrunk to grey",
         1280,
         400,
         [](int x, int) { return x % 2 == 0 ? 0x000000u : WHITE; },
         nullptr,
         PNG_FORMAT_RGBA,
         false,
         1,
         {0, 58, 640, 83},
         [](int, int) {
             return Fitted{0x808080, 255};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        add_drawing();
        if (c.mono) run_keys("]");
        const std::vector<uint8_t> file =
            png_file(c.width, c.height, make_rgba(c.width, c.height, c.colour, c.alpha), c.format);
        trace_picture_show("trace.png", file.data(), file.size());
        ASSERT_TRUE(trace.present) << window_note_text();
        for (int i = 0; i < c.f4_presses; ++i)
            headless_window_key(window_function_key(4));
        settle();
        const TraceCheck check = check_trace(
            c.box, c.f4_presses == 0 ? TRACE_SHARE_FAINT : TRACE_SHARE_STRONG, c.fitted);
        EXPECT_EQ(check.differing, 0);
        EXPECT_GT(check.traced, 1000);
    }
}

// F4 cycles the picture faint, strong, off and faint again, the title saying which; without a
// picture F4 notes how to give one. A new picture shows faint.
TEST_F(TraceTest, F4CyclesThePictureAndTheTitleSaysWhich) {
    add_drawing();
    settle();
    const std::vector<uint8_t> plain = window_image();
    headless_window_key(window_function_key(4));
    EXPECT_EQ(window_note_text(), "no tracing picture: drop a PNG or JPEG file on the window");
    EXPECT_EQ(headless_window_title().find("tracing picture: faint"), std::string::npos);

    const std::vector<uint8_t> rgba =
        make_rgba(4, 3, [](int x, int) { return x < 2 ? RED : GREEN; });
    ASSERT_TRUE(window_set_trace(4, 3, rgba.data()));
    settle();
    struct Step {
        const char* words; // in the title; nullptr: no words of the picture
        bool shown;
    };
    const Step steps[] = {{"tracing picture: faint", true},
                          {"tracing picture: strong", true},
                          {nullptr, false},
                          {"tracing picture: faint", true}};
    std::vector<uint8_t> faint;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << i << " presses of F4");
        if (i > 0) headless_window_key(window_function_key(4));
        settle();
        const std::string title = headless_window_title();
        if (steps[i].words != nullptr) {
            EXPECT_NE(title.find(steps[i].words), std::string::npos) << title;
        } else {
            EXPECT_EQ(title.find("tracing picture: faint"), std::string::npos) << title;
            EXPECT_EQ(title.find("tracing picture: strong"), std::string::npos) << title;
        }
        const std::vector<uint8_t> image = window_image();
        EXPECT_EQ(image != plain, steps[i].shown);
        if (i == 0) faint = image;
        if (i == 1) {
            EXPECT_NE(image, faint);
        }
        if (i == 3) {
            EXPECT_EQ(image, faint);
        }
    }
    // No picture is handed in with a side of 0.
    EXPECT_FALSE(window_set_trace(0, 3, rgba.data()));
    headless_window_key(window_function_key(4));
    ASSERT_NE(headless_window_title().find("tracing picture: strong"), std::string::npos);
    ASSERT_TRUE(window_set_trace(4, 3, rgba.data()));
    EXPECT_NE(headless_window_title().find("tracing picture: faint"), std::string::npos);
    // The text screen shows no picture.
    set_video_mode(VIDEO_MODE_TEXT);
    settle();
    ScreenImage plain_text;
    render_screen_image(headless_shown_screen(), video.video_mode, video.colour_register,
                        plain_text);
    EXPECT_EQ(window_image(),
              std::vector<uint8_t>(plain_text.rgb, plain_text.rgb + sizeof plain_text.rgb));
}

// Frame steps, mode switches, an erase and a Paint leave the same screen memory after every step,
// and Ctrl+F5 saves the same screenshot, whether the picture shows faint, strong or not at all.
TEST_F(TraceTest, ScreenMemoryPaintAndScreenshotsAreTheSameWithThePictureOnOrOff) {
    const auto run = [](int f4_presses) {
        start_over();
        add_drawing();
        if (f4_presses >= 0) {
            const std::vector<uint8_t> rgba =
                make_rgba(64, 48, [](int x, int y) { return (x + y) % 2 == 0 ? WHITE : RED; });
            EXPECT_TRUE(window_set_trace(64, 48, rgba.data()));
        }
        for (int i = 0; i < f4_presses; ++i)
            headless_window_key(window_function_key(4));
        std::vector<std::vector<uint8_t>> screens;
        const auto keep = [&screens] {
            screens.emplace_back(headless_shown_screen().bytes,
                                 headless_shown_screen().bytes + FRAME_BUFFER_SIZE);
            screens.emplace_back(screen.bytes, screen.bytes + FRAME_BUFFER_SIZE);
        };
        // A box drawn in the workspace and painted inside, as the P key does: colour 3.
        set_workspace({seg(120, 130, 180, 130), seg(180, 130, 180, 170), seg(180, 170, 120, 170),
                       seg(120, 170, 120, 130)});
        draw_workspace();
        const uint64_t now = headless_now();
        headless_after(60, [] { headless_keys("3\r"); });
        headless_after(120, [] { headless_mouse_to(150, 150, BUTTON_NONE); });
        headless_after(170, [] { headless_mouse_packet(BUTTON_LEFT); });
        headless_after(220, [] { headless_mouse_packet(BUTTON_NONE); });
        save_screen();
        paint();
        while (headless_now() < now + 270)
            host_poll();
        const auto pixel = [](int x, int y) {
            return (screen.bytes[row_offset(y) + x / 4] >> (6 - 2 * (x % 4))) & 3;
        };
        // Filled inside the box.
        EXPECT_EQ(pixel(150, 150), 3);
        keep();
        // The next pass moves the cursor mark to the pointer, which rests on the seed, and the mark
        // is drawn by exclusive OR: the seed's pixel shows 0 under it and the fill beside it stays.
        settle();
        EXPECT_EQ(pixel(150, 150), 0);
        EXPECT_EQ(pixel(149, 150), 3);
        keep();
        // With the pointer gone from the box the fill is whole again, and a full redraw fills the
        // painted object again from its seed.
        headless_mouse_to(60, 180, BUTTON_NONE);
        settle();
        EXPECT_EQ(pixel(150, 150), 3);
        keep();
        run_keys("z");
        EXPECT_EQ(pixel(150, 150), 3);
        keep();
        for (char key : std::string(",.]..[e,")) {
            run_keys(std::string(1, key));
            keep();
        }
        headless_window_key(window_function_key(5), WINDOW_CTRL);
        const std::string note = window_note_text();
        EXPECT_EQ(note.rfind("saved ", 0), 0u) << note;
        const HeadlessFile* shot = headless_file(note.substr(6));
        EXPECT_NE(shot, nullptr);
        if (shot != nullptr) screens.push_back(shot->bytes);
        return screens;
    };
    const auto off = run(-1);
    for (int presses : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << presses << " presses of F4 after the picture");
        const auto on = run(presses);
        EXPECT_TRUE(on == off);
    }
}

// A file that is no picture, or a damaged one, gives the note naming the file and why, and the
// window keeps the picture it had, at its share.
TEST_F(TraceTest, APictureThatCannotBeReadGivesANoteAndChangesNothing) {
    const std::vector<uint8_t> good =
        png_file(2, 1, make_rgba(2, 1, [](int x, int) { return x == 0 ? RED : BLUE; }));
    std::vector<uint8_t> bad_crc = good;
    // A byte of the picture's data changed: its chunk's check fails.
    const auto idat =
        std::search(bad_crc.begin(), bad_crc.end(), std::begin("IDAT"), std::begin("IDAT") + 4);
    ASSERT_NE(idat, bad_crc.end());
    idat[5] ^= 0x40;
    const std::vector<uint8_t> cut_png(good.begin(), good.begin() + 40);
    const std::vector<uint8_t> jpeg =
        jpeg_file(64, 48, [](int x, int) { return x < 32 ? RED : BLUE; });
    const std::vector<uint8_t> cut_jpeg(jpeg.begin(),
                                        jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        const char* reason; // nullptr: the decoder's own words, whatever they are
    };
    const std::vector<uint8_t> empty;
    const Case cases[] = {
        {"damaged.png", &bad_crc, nullptr},
        {"cut.png", &cut_png, nullptr},
        {"cut.jpg", &cut_jpeg, "Premature end of JPEG file"},
        {"notes.txt", &text, "neither a PNG nor a JPEG"},
        {"empty.png", &empty, "the file is empty"},
    };
    add_drawing();
    trace_picture_show("trace.png", good.data(), good.size());
    ASSERT_TRUE(trace.present);
    headless_window_key(window_function_key(4));
    settle();
    const std::vector<uint8_t> before = window_image();
    const std::string title_before = headless_window_title();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace_picture_show(c.name, c.bytes->data(), c.bytes->size());
        const std::string note = window_note_text();
        const std::string start = std::string(c.name) + ": not a picture that can be read (";
        EXPECT_EQ(note.rfind(start, 0), 0u) << note;
        EXPECT_EQ(note.back(), ')') << note;
        if (c.reason != nullptr) {
            EXPECT_EQ(note, start + c.reason + ")");
        }
        EXPECT_GT(note.size(), start.size() + 1);
        settle();
        EXPECT_EQ(window_image(), before);
        EXPECT_EQ(trace.share, TraceShare::strong);
    }
    // A file that is not there: its name and the system's reason.
    trace_picture_load("/nonexistent directory/gone.png");
    EXPECT_EQ(window_note_text(),
              "gone.png: not a picture that can be read (No such file or directory)");
    settle();
    EXPECT_EQ(window_image(), before);
    EXPECT_NE(headless_window_title().find("tracing picture: strong"), std::string::npos);
}

// JPEGs decode to their size and colours, grey ones too; a large one is decoded at a quarter of
// its size, which still covers the window image.
TEST_F(TraceTest, JpegsDecodeAndALargeOneIsShrunkWhileDecoded) {
    struct Case {
        const char* name;
        int width, height;
        bool grey;
        int decoded_width, decoded_height;
    };
    const Case cases[] = {
        {"colour", 64, 48, false, 64, 48},
        {"grey", 30, 20, true, 30, 20},
        {"large", 2560, 1920, false, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int half = c.width / 2;
        const std::vector<uint8_t> file = jpeg_file(
            c.width, c.height,
            [&](int x, int) {
                return c.grey ? (x < half ? 0x30u : 0xD0u) : (x < half ? RED : BLUE);
            },
            c.grey);
        TracePicture picture;
        std::string reason;
        ASSERT_TRUE(decode_trace_picture(file.data(), file.size(), picture, reason)) << reason;
        EXPECT_EQ(picture.width, c.decoded_width);
        EXPECT_EQ(picture.height, c.decoded_height);
        ASSERT_EQ(picture.rgba.size(),
                  static_cast<std::size_t>(c.decoded_width) * c.decoded_height * 4);
        // Well inside each half, the colour within a little of the one encoded.
        const auto near = [&](int x, uint32_t want) {
            const uint8_t* p =
                &picture
                     .rgba[(static_cast<std::size_t>(picture.height / 2) * picture.width + x) * 4];
            for (int i = 0; i < 3; ++i) {
                const int w = static_cast<int>((want >> (16 - 8 * i)) & 0xFF);
                if (std::abs(p[i] - w) > 12) return false;
            }
            return p[3] == 255;
        };
        EXPECT_TRUE(near(picture.width / 4, c.grey ? 0x303030u : RED));
        EXPECT_TRUE(near(picture.width * 3 / 4, c.grey ? 0xD0D0D0u : BLUE));
    }
}
