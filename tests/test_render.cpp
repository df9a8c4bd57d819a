// The renderer: its pictures equal what the editor draws for the same file, in both modes and
// with several palettes, in each of its file forms, and its errors give their message and status.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gif_lib.h>
#include <string>
#include <vector>

#include "editor/frames/playback.h"
#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "engine/pictures/render_images.h"
#include "engine/pictures/screen_image.h"
#include "engine/storage/animation_file.h"
#include "engine/video/video_output.h"
#include "hosts/headless/headless.h"
#include "tests/animated_decode.h"
#include "tests/file_bytes.h"
#include "tests/fixture.h"
#include "tests/helpers.h"
#include "tests/video_decode.h"
#include "tools/render_tool.h"

namespace {

// "stem", n and "ext" joined: the name of the picture numbered n.
std::string numbered(const char* stem, int n, const char* ext) {
    std::string name(stem);
    name.append(std::to_string(n));
    name.append(ext);
    return name;
}

using Bytes = std::vector<uint8_t>;

// Three frames: a box that moves, a painted box whose colour changes and a slanted line.
Bytes three_frames() {
    FileBytes f;
    for (int i = 0; i < 3; i++) {
        f.frame(3).box(20 + 30 * i, 40, 25).box(150, 60 + 10 * i, 30, static_cast<uint8_t>(1 + i));
        f.object(1).record(10, 180 - i, 300, 20 + 5 * i);
    }
    return f.bytes;
}

// The segments of three_frames() that are drawn (seed records left out): 9 a frame.
constexpr int SEGMENTS_A_FRAME = 9;

// What one run of the tool leaves behind: its exit status and the text it wrote to each standard
// stream.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the renderer inside the test process, as its main would be called. The arguments come by
// value because the program's name goes in front of them and the tool is handed pointers into
// these very strings.
ToolRun render(std::vector<std::string> args) {
    args.insert(args.begin(), "zavotel-render");
    // The pointers are taken only after the insertion above, which moves the strings and would
    // leave earlier pointers dangling. The list has no closing null pointer, so the count passed
    // below is what bounds it.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // Both captures start before the tool runs and are fetched straight after it. GoogleTest
    // allows one capture of a stream at a time, so a capture left open would make the next call of
    // render() fail.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run_render_tool(static_cast<int>(argv.size()), argv.data());
    ToolRun run{status, testing::internal::GetCapturedStdout(),
                testing::internal::GetCapturedStderr()};
    return run;
}

// Takes the file from the headless host's store, not from disk. A missing file gives the same
// empty bytes as an empty one, so tests that must tell the two apart ask headless_file() for a
// null pointer instead.
Bytes file_bytes(const std::string& name) {
    const HeadlessFile* file = headless_file(std::string(HEADLESS_HOME) + name);
    return file != nullptr ? file->bytes : Bytes{};
}

// The pictures the editor's playback shows for `file` in this mode: every frame once
// (animate(ANIMATE_ONCE_QUIET)), piled up (ANIMATE_MERGE), or with `interp` in-betweens computed
// on the fly (show_interp_run), as the player of every file shows a file with a number.
std::vector<FrameBuffer> played(const Bytes& file, bool mono, int mode, int interp = 0) {
    // The mode is set before the file is decoded and played. With `interp` above 0 the `mode`
    // argument is not looked at, which is why cases with in-betweens can pass 0 for it.
    set_display_mode(mono ? DISPLAY_MONO : DISPLAY_COLOUR);
    decode_animation(file.data(), file.size(), false);
    // The list of presented pictures grows across calls, so its length is noted here and only the
    // pictures added after it are returned.
    const std::size_t before = headless_presented_frames().size();
    if (interp > 0) {
        show_interp_run(interp);
    } else {
        animate(mode);
    }
    std::vector<FrameBuffer> pictures;
    const std::vector<PresentedFrame>& shown = headless_presented_frames();
    for (std::size_t i = before; i < shown.size(); i++)
        pictures.push_back(shown[i].picture);
    return pictures;
}

// The screen bytes behind the header of a BSAVE file. A file of the wrong size gives a blank
// buffer instead of being read past its end, so callers check the size for themselves first.
FrameBuffer bsave_body(const Bytes& bsv) {
    FrameBuffer body{};
    if (bsv.size() == BSAVE_FILE_BYTES)
        std::memcpy(body.bytes, bsv.data() + BSAVE_HEADER_BYTES, FRAME_BUFFER_SIZE);
    return body;
}

// A PNG read back: its size, its pixel indices and its colour map as 0xRRGGBB.
struct ReadImage {
    // Width and height stay 0 when the read fails, so a caller's check of the size also catches a
    // file that is missing or is no PNG.
    int width = 0;
    int height = 0;
    Bytes indices;
    std::vector<uint32_t> colours;
};

// Reads with libpng's simplified interface, asking for a colour map so that the indices can be
// compared as well as the colours they stand for.
ReadImage read_png(const Bytes& bytes) {
    ReadImage out;
    // libpng wants the structure zeroed and its version filled in before the first call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return out;
    // The format is set after the header is read, since that call fills in the file's own format,
    // and before the two size macros below, which work from it.
    png.format = PNG_FORMAT_RGB_COLORMAP;
    out.indices.resize(PNG_IMAGE_SIZE(png));
    Bytes map(PNG_IMAGE_COLORMAP_SIZE(png));
    // A row stride of 0 means rows packed without padding, top row first, so pixel (x, y) lies at
    // y * width + x. The null background is allowed because the format asked for has no alpha.
    if (!png_image_finish_read(&png, nullptr, out.indices.data(), 0, map.data())) return out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    // Each map entry is three bytes in the order red, green, blue: 0x00, 0xAA, 0xAA becomes
    // 0x00AAAA.
    for (unsigned i = 0; i < png.colormap_entries; i++)
        out.colours.push_back((uint32_t{map[3 * i]} << 16) | (map[3 * i + 1] << 8) |
                              map[3 * i + 2]);
    return out;
}

// The editor's own colours of the pixel values in this mode and register, read from the image it
// shows of a screen whose first pixels hold every value in turn.
std::vector<uint32_t> shown_colours(bool mono, uint8_t colour_register) {
    // The rest of the screen stays 0; only the first byte matters, as it holds two pixels of
    // interest at one bit each or four at two bits each.
    FrameBuffer values{};
    values.bytes[0] = mono ? 0x40 : 0x1B; // 0, 1 in monochrome; 0, 1, 2, 3 in colour
    ScreenImage image;
    render_screen_image(values, mono ? VIDEO_MODE_MONO : VIDEO_MODE_COLOUR, colour_register, image);
    std::vector<uint32_t> colours;
    // The image is as wide as the monochrome screen, so a colour pixel covers two of its columns:
    // value 3 is read at column 6, while in monochrome value 1 is read at column 1.
    for (int v = 0; v < (mono ? 2 : 4); v++)
        colours.push_back(screen_image_pixel(image, mono ? v : 2 * v, 0));
    return colours;
}

// Gives each test the three-frame animation twice: as walk.zvt in the headless home, where the
// tool finds it by its bare name, and as bytes in `file`, which played() hands to the editor's
// code. Both sides of a comparison thus start from the same data.
class RenderTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        file = three_frames();
        headless_put_file(std::string(HEADLESS_HOME) + "walk.zvt", file);
    }
    Bytes file;
};

TEST_F(RenderTest, ScreenImagesEqualThePlaybackBufferInBothModes) {
    struct Case {
        bool mono;
        bool merge;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        // The editor's pictures are made once for a case and then compared with three separate
        // runs of the tool, one for each frame number.
        const std::vector<FrameBuffer> shown =
            played(file, c.mono, c.merge ? ANIMATE_MERGE : ANIMATE_ONCE_QUIET);
        ASSERT_EQ(shown.size(), 3u);
        for (int frame = 1; frame <= 3; frame++) {
            SCOPED_TRACE(testing::Message() << (c.mono ? "mono" : "colour")
                                            << (c.merge ? " merge" : "") << " frame " << frame);
            // The same output name is used each time, so a run replaces the picture of the run
            // before it.
            std::vector<std::string> args = {"walk.zvt", "-o", "f.bsv", "-f",
                                             std::to_string(frame)};
            if (c.mono) args.push_back("--mono");
            if (c.merge) args.push_back("--merge");
            // With --merge, the picture of frame 3 must also hold frames 1 and 2, because the
            // playback it is compared with piles them up.
            const ToolRun run = render(args);
            ASSERT_EQ(run.status, 0) << run.err;
            const Bytes bsv = file_bytes("f.bsv");
            // This stops the test on a wrong size, which keeps the slice of seven header bytes
            // below within the data.
            ASSERT_EQ(bsv.size(), 16391u);
            EXPECT_EQ(Bytes(bsv.begin(), bsv.begin() + 7),
                      (Bytes{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}));
            // Frames count from 1 on the command line and from 0 in the list. The whole buffer is
            // compared, including bytes that lie outside the visible rows.
            EXPECT_EQ(std::memcmp(bsave_body(bsv).bytes, shown[frame - 1].bytes, FRAME_BUFFER_SIZE),
                      0);
        }
    }
}

TEST_F(RenderTest, PngPixelsArePixelValuesAndItsColoursThoseTheEditorShows) {
    struct Case {
        bool mono;
        int palette; // 0: the default
        uint8_t reg;
    };
    // A palette number from 1 to 64 stands for the register value one below it: 17 gives 0x10 and
    // 64 gives 0x3F. Without the option the register is 0x20, which is what number 33 would give.
    const Case cases[] = {{false, 0, 0x20},
                          {false, 1, 0x00},
                          {false, 17, 0x10},
                          {false, 64, 0x3F},
                          {true, 0, COLOUR_REGISTER_MONO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.mono ? "mono" : "colour") << " palette " << c.palette);
        std::vector<std::string> args = {"walk.zvt", "-o", "w-%02d.png", "-q"};
        if (c.mono) args.push_back("--mono");
        // Palette 0 is not a value the tool is given here: it means that the option is left out,
        // so that the default is tested.
        if (c.palette != 0) args.insert(args.end(), {"--palette", std::to_string(c.palette)});
        const ToolRun run = render(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<FrameBuffer> shown = played(file, c.mono, ANIMATE_ONCE_QUIET);
        ASSERT_EQ(shown.size(), 3u);
        for (int frame = 1; frame <= 3; frame++) {
            // "%02d" pads the number to two digits, so frame 1 is found as w-01.png.
            const ReadImage png = read_png(file_bytes("w-0" + std::to_string(frame) + ".png"));
            ASSERT_EQ(png.width, c.mono ? 640 : 320);
            ASSERT_EQ(png.height, 200);
            const FrameBuffer& expected = shown[frame - 1];
            // Indices and colour map are checked apart. A file with its map in another order could
            // look right and still fail here, since the index must be the pixel value itself. The
            // register passed as 0 affects only the palette, which is not used.
            EXPECT_EQ(png.indices, picture_image(expected, c.mono, 0).pixels);
            EXPECT_EQ(png.colours, shown_colours(c.mono, c.reg));
        }
    }
}

TEST_F(RenderTest, ScaleAndAspectRepeatPixelsAndRows) {
    // The width is 320 * 3 = 960. The height is 200 * 3 = 600, stretched by 1.2 for the aspect to
    // 720.
    const ToolRun run =
        render({"walk.zvt", "-o", "big.png", "-f", "2", "--scale", "3", "--aspect"});
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadImage png = read_png(file_bytes("big.png"));
    ASSERT_EQ(png.width, 960);
    ASSERT_EQ(png.height, 720);
    // Index 1 is the second picture, to match -f 2 above.
    const IndexedImage small = picture_image(played(file, false, ANIMATE_ONCE_QUIET)[1], false, 0);
    // Every pixel takes the value of the pixel under its centre: columns repeat three times, rows
    // 3.6 times on average.
    for (int y = 0; y < 720; y += 7) {
        // One column in three and one row in seven are sampled. The row under the centre is (y +
        // 0.5) * 200 / 720, written with whole numbers: y = 7 gives 15 * 200 / 1440 = 2, and y =
        // 14 gives 29 * 200 / 1440 = 4.
        for (int x = 0; x < 960; x += 3) {
            ASSERT_EQ(
                png.indices[static_cast<std::size_t>(y) * 960 + x],
                small.pixels[static_cast<std::size_t>((2 * y + 1) * 200 / 1440) * 320 + x / 3])
                << x << ", " << y;
        }
    }
}

// A GIF read back with giflib.
struct ReadGif {
    // A failed read leaves -1, which no count of pictures can equal, so a broken GIF is not
    // mistaken for one without pictures.
    int frames = -1;
    std::vector<int> delays;
    std::vector<uint32_t> colours;
    bool loops_forever = false;
    std::vector<Bytes> images;
};

// What giflib reads from: the file's bytes and the position of the next one. The bytes are
// borrowed and must outlive the open GIF.
struct GifSource {
    const Bytes* bytes;
    std::size_t at;
};

// giflib's read callback, which finds its source in UserData. At the end of the data it hands over
// what is left and returns that count: asked for 256 bytes with 10 left, it returns 10, and giflib
// takes a short read as an error.
int gif_read(GifFileType* gif, GifByteType* data, int length) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(length, source->bytes->size() - source->at);
    std::memcpy(data, source->bytes->data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

ReadGif read_gif(const Bytes& bytes) {
    ReadGif out;
    GifSource source{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, gif_read, &error);
    if (gif == nullptr) return out;
    // The results are filled in only when the whole file has been decoded; otherwise `out` keeps
    // its defaults.
    if (DGifSlurp(gif) == GIF_OK) {
        out.frames = gif->ImageCount;
        // Colours come from the GIF's global map. Callers compare the list whole, so the map must
        // have exactly 2 entries in monochrome and 4 in colour.
        for (int i = 0; i < gif->SColorMap->ColorCount; i++) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            out.colours.push_back((uint32_t{c.Red} << 16) | (c.Green << 8) | c.Blue);
        }
        for (int i = 0; i < gif->ImageCount; i++) {
            // If a picture has no graphics control block, the call leaves `control` zeroed and the
            // delay reads as 0, which matches none of the expected delays.
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            out.delays.push_back(control.DelayTime);
            const SavedImage& image = gif->SavedImages[i];
            // The raster is one byte a pixel over the picture's own rectangle. Callers compare it
            // with a full screen, so a GIF that stored only the changed part of a frame would not
            // match.
            out.images.emplace_back(image.RasterBits,
                                    image.RasterBits +
                                        image.ImageDesc.Width * image.ImageDesc.Height);
        }
        // giflib attaches the extensions that come before a picture to that picture, so the
        // looping extension at the head of the file is found with the first one.
        const SavedImage& first = gif->SavedImages[0];
        // The looping extension takes two neighbouring blocks: the 11-byte name, then a 3-byte
        // block holding 1 and a two-byte repeat count, where 0 means for ever. The bound keeps
        // `next` inside the list.
        for (int e = 0; e + 1 < first.ExtensionBlockCount; e++) {
            const ExtensionBlock& block = first.ExtensionBlocks[e];
            const ExtensionBlock& next = first.ExtensionBlocks[e + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
                next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0)
                out.loops_forever = true;
        }
    }
    // Closing frees giflib's pictures, colour map and extensions, so everything needed has been
    // copied into `out` by now.
    DGifCloseFile(gif, &error);
    return out;
}

TEST_F(RenderTest, GifHoldsWhatPlaybackShowsWithItsDelaysAndLoopsForever) {
    struct Case {
        std::vector<std::string> options;
        bool mono;
        int mode;
        int interp;
        std::vector<int> delays;
    };
    // A delay is the difference of two rounded end times, in hundredths of a second. At 12 a
    // second the ends 8.33, 16.67 and 25 round to 8, 17 and 25, giving 8, 9, 8. At 60 they are
    // 1.67, 3.33 and 5, giving 2, 1, 2.
    const Case cases[] = {
        // 12 a second: 8.33 hundredths each, rounded so that the sum never drifts.
        {{}, false, ANIMATE_ONCE_QUIET, 0, {8, 9, 8}},
        {{"--fps", "10", "--merge"}, false, ANIMATE_MERGE, 0, {10, 10, 10}},
        {{"--fps", "60", "--mono"}, true, ANIMATE_ONCE_QUIET, 0, {2, 1, 2}},
        // Two in-betweens between each pair: 3 + 2 * 2 pictures.
        {{"--interp", "2", "--fps", "20"}, false, 0, 2, {5, 5, 5, 5, 5, 5, 5}},
        {{"--interp", "1", "--mono", "--fps", "25"}, true, 0, 1, {4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mono ? "mono" : "colour") << " mode " << c.mode
                                        << " interp " << c.interp);
        std::vector<std::string> args = {"walk.zvt", "-o", "walk.gif"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = render(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const ReadGif gif = read_gif(file_bytes("walk.gif"));
        const std::vector<FrameBuffer> shown = played(file, c.mono, c.mode, c.interp);
        // The loop at the end indexes the GIF's pictures by the playback's count, so a difference
        // must stop the test here.
        ASSERT_EQ(gif.frames, static_cast<int>(shown.size()));
        EXPECT_EQ(gif.delays, c.delays);
        EXPECT_TRUE(gif.loops_forever);
        // No case passes --palette, so the colours must be those of the default register of each
        // mode.
        const uint8_t reg = c.mono ? COLOUR_REGISTER_MONO : COLOUR_REGISTER_COLOUR;
        EXPECT_EQ(gif.colours, shown_colours(c.mono, reg));
        for (std::size_t i = 0; i < shown.size(); i++)
            EXPECT_EQ(gif.images[i], picture_image(shown[i], c.mono, 0).pixels) << "picture " << i;
    }
}

// Counts the places where `part` begins. The search moves on by one character, so overlapping
// matches count too: "aa" is found twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

TEST_F(RenderTest, SvgIsWellFormedWithOneSubpathPerSegment) {
    const ToolRun run = render({"walk.zvt", "-o", "s%d.svg", "--merge"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A frame has three objects with one path each, and every segment opens its own subpath with
    // an M. Merged, frame 2 therefore has 6 paths and 18 segments, and frame 3 has 9 and 27. The
    // count relies on no other capital M in the text.
    for (int frame = 1; frame <= 3; frame++) {
        const Bytes svg = file_bytes(numbered("s", frame, ".svg"));
        const std::string text(svg.begin(), svg.end());
        EXPECT_EQ(count_of(text, "<path "), 3 * frame) << "merged up to " << frame;
        EXPECT_EQ(count_of(text, "M"), SEGMENTS_A_FRAME * frame) << "merged up to " << frame;
        // The check by xmllint is an extra: where the program is not installed, the counts above
        // still stand and the rest is skipped.
        if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
            continue;
        }
        // xmllint is another process and cannot see the headless host's files, so the text goes to
        // a real temporary file.
        const std::string path = testing::TempDir() + "zavotel_render_test.svg";
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // written before xmllint opens it.
        std::ofstream(path) << text;
        EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << text.substr(0, 400);
        std::remove(path.c_str());
    }
    // In-betweens are drawn as lines too: every one of them has the frames' nine segments.
    const ToolRun between = render({"walk.zvt", "-o", "i%d.svg", "--interp", "1"});
    ASSERT_EQ(between.status, 0) << between.err;
    // One in-between for each of the two pairs gives 3 + 2 * 1 = 5 pictures. Nothing is merged, so
    // the count of segments stays at one frame's.
    for (int picture = 1; picture <= 5; picture++) {
        const Bytes svg = file_bytes(numbered("i", picture, ".svg"));
        EXPECT_EQ(count_of(std::string(svg.begin(), svg.end()), "M"), SEGMENTS_A_FRAME)
            << "picture " << picture;
    }
}

// The fills of an SVG painted back into pixels: each <rect> run's pixels get the pixel value of
// its colour; 0xFF where no run lies.
Bytes svg_fill_pixels(const std::string& svg, const std::vector<uint32_t>& palette) {
    Bytes pixels(320 * 200, 0xFF);
    // The search text ends at the x attribute on purpose: the background's <rect> starts with
    // another attribute and so is not taken for a run.
    const std::string start = "<rect x=\"";
    for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
        int x = 0, y = 0, width = 0;
        unsigned rgb = 0;
        // All four values must be read. An element of another height stops the scan before the
        // colour, giving 3, and is passed over.
        if (std::sscanf(svg.c_str() + at,
                        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%x\"", &x, &y,
                        &width, &rgb) != 4)
            continue;
        // A colour that is not in the palette gets the palette's size as its value, which no pixel
        // holds, so the caller counts those pixels as wrong.
        const auto value = std::find(palette.begin(), palette.end(), rgb) - palette.begin();
        for (int i = x; i < x + width; i++)
            pixels[static_cast<std::size_t>(y) * 320 + i] = static_cast<uint8_t>(value);
    }
    return pixels;
}

TEST_F(RenderTest, SvgRunsAndLinesCoverEveryPaintedPixelInItsColour) {
    const std::vector<FrameBuffer> shown = played(file, false, ANIMATE_ONCE_QUIET);
    const ToolRun run = render({"walk.zvt", "-o", "p%d.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 0x20 is the default colour register, the one the tool uses when no --palette is given. The
    // picture is blank because only the palette is wanted.
    const std::vector<uint32_t> palette = picture_image(FrameBuffer{}, false, 0x20).palette;
    for (int frame = 1; frame <= 3; frame++) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const Bytes svg = file_bytes(numbered("p", frame, ".svg"));
        const Bytes runs = svg_fill_pixels(std::string(svg.begin(), svg.end()), palette);
        const Bytes values = picture_image(shown[frame - 1], false, 0).pixels;
        // Two counts are needed. `wrong` cannot show a missing run over pixels of value 3, as they
        // pass for lines, so the number of painted pixels is held between two bounds as well.
        int painted = 0, wrong = 0;
        for (std::size_t i = 0; i < values.size(); i++) {
            if (runs[i] != 0xFF) {
                painted++;
                wrong += runs[i] != values[i];
            } else {
                // Outside the runs only the background and the lines' colour are left.
                wrong += values[i] != 0 && values[i] != 3;
            }
        }
        // The painted box of each frame holds 29 x 29 pixels inside its outline, less the corner
        // that the slanted line cuts off.
        EXPECT_GT(painted, 800);
        EXPECT_LE(painted, 29 * 29);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(RenderSvg, FilledPixelsBecomeRunsInTheirColoursAndLinesKeepTheirEnds) {
    FrameBuffer outline{};
    FrameBuffer picture{};
    // Logical pixels 4..7 of row 1 are line; 8..11 filled with colour 1, 12 with colour 2.
    outline.bytes[8192 + 1] = 0xFF;
    // Odd rows start at byte 8192, and a byte holds four pixels of two bits, leftmost in the high
    // bits. Byte 1 is thus pixels 4..7 with value 3; 0x55 is 1, 1, 1, 1 for pixels 8..11; and 0x80
    // is 2, 0, 0, 0, which sets pixel 12 alone.
    picture.bytes[8192 + 1] = 0xFF;
    picture.bytes[8192 + 2] = 0x55;
    picture.bytes[8192 + 3] = 0x80;
    const std::vector<uint32_t> palette = picture_image(FrameBuffer{}, false, 0x20).palette;
    PictureObject lines;
    // The second line starts left of the screen at x = -1. It must come out with that end kept,
    // not clipped to the edge, and with half a unit added so that it runs through pixel centres:
    // -1 becomes -0.5.
    lines.segments = {{4, 1, 7, 1}, {-1, 0, 3, 199}};
    PictureObject painted;
    // A segment whose ends are equal is a single point. It must still give a subpath, of no
    // length, and not be dropped.
    painted.segments = {{9, 1, 9, 1}};
    painted.seeded = true;
    // The seed record holds two points, (10, 1) and (12, 1), one for each fill colour. They are
    // not drawn as a line but go into the data-seeds and data-fills attributes of the object's
    // path.
    painted.seed = {10, 1, 12, 1};
    painted.fill_color1 = 1;
    painted.fill_color2 = 2;
    const std::string svg = svg_picture({lines, painted}, picture, outline, false, palette);
    EXPECT_NE(svg.find("<rect x=\"8\" y=\"1\" width=\"4\" height=\"1\" fill=\"#00aaaa\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<rect x=\"12\" y=\"1\" width=\"1\" height=\"1\" fill=\"#aa00aa\"/>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(count_of(svg, "<rect "), 3); // the background and the two runs
    EXPECT_NE(svg.find("<rect data-zavotel=\"background\" "), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g id=\"fills\" data-zavotel=\"fills\" "), std::string::npos) << svg;
    EXPECT_NE(svg.find("<path d=\"M4.5 1.5L7.5 1.5M-0.5 0.5L3.5 199.5\"/>"), std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<path d=\"M9.5 1.5L9.5 1.5\" data-seeds=\"10.5 1.5 12.5 1.5\" "
                       "data-fills=\"1 2\"/>"),
              std::string::npos)
        << svg;
    // In monochrome a pixel is half a unit wide.
    FrameBuffer mono_picture{};
    // 0x60 has bits 1 and 2 set, counted from the left. The run starts at 1 * 0.5 = 0.5 and is 2 *
    // 0.5 = 1 wide.
    mono_picture.bytes[0] = 0x60; // physical pixels 1 and 2
    const std::string mono = svg_picture({}, mono_picture, FrameBuffer{}, true,
                                         picture_image(FrameBuffer{}, true, 0x0F).palette);
    EXPECT_NE(mono.find("<rect x=\"0.5\" y=\"0\" width=\"1\" height=\"1\" fill=\"#ffffff\"/>"),
              std::string::npos)
        << mono;
}

TEST_F(RenderTest, ErrorsNameTheFileAndGiveTheirStatus) {
    headless_make_directory(std::string(HEADLESS_HOME) + "dir.zvt");
    FileBytes broken;
    // The second frame announces two objects, and its second object announces four records but
    // gets one before the file ends. The first frame and the second frame's box are whole.
    broken.frame(1).box(10, 10, 20).frame(2).box(30, 30, 20).object(4).record(0, 0, 1, 1);
    headless_put_file(std::string(HEADLESS_HOME) + "broken.zvt", broken.bytes);
    headless_put_file(std::string(HEADLESS_HOME) + "empty.zvt", {});
    const std::string text = "# Zavotel\n\nA line animation editor.\n";
    headless_put_file(std::string(HEADLESS_HOME) + "text.zvt", Bytes(text.begin(), text.end()));
    headless_put_file(std::string(HEADLESS_HOME) + "secret.zvt", broken.bytes);
    headless_set_readable(std::string(HEADLESS_HOME) + "secret.zvt", false);
    headless_put_special(std::string(HEADLESS_HOME) + "fifo.zvt");
    // The unwritable folder lies outside the headless home, so the output names that use it are
    // absolute paths.
    headless_make_directory("/locked/");
    headless_set_read_only("/locked/", true);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 0 is a picture made with a warning, 1 a file or frame that cannot be used or written,
    // and 2 a mistake on the command line. Limits are tested one step outside: frames 0 and 4 of
    // 3, 61 a second where 60 works elsewhere, and palette 65 where 64 does.
    const Case cases[] = {
        {{"gone.zvt", "-o", "x.gif"}, 1, "zavotel-render: gone.zvt: no such file"},
        {{"dir.zvt", "-o", "x.gif"}, 1, "dir.zvt: is a directory"},
        {{"secret.zvt", "-o", "x.gif"}, 1, "secret.zvt: cannot be opened for reading"},
        {{"fifo.zvt", "-o", "x.gif"}, 1, "fifo.zvt: is not a regular file"},
        {{"empty.zvt", "-o", "x.gif"}, 1, "empty.zvt: holds no frames"},
        {{"walk.zvt", "-o", "x.gif", "-f", "4"},
         1,
         "walk.zvt: there is no frame 4; it has 3 frames"},
        {{"walk.zvt", "-o", "x.gif", "-f", "0"},
         1,
         "walk.zvt: there is no frame 0; it has 3 frames"},
        {{"walk.zvt", "-o", "x.gif", "-f", "-2"},
         1,
         "walk.zvt: there is no frame -2; it has 3 frames"},
        {{"walk.zvt", "-o", "/locked/x.gif"}, 1, "/locked/x.gif: cannot be written"},
        {{"walk.zvt", "-o", "/locked/x%d.png"}, 1, "/locked/x1.png: cannot be written"},
        {{"broken.zvt", "-o", "b.gif"},
         0,
         "warning: broken.zvt is damaged (it ends inside a frame"},
        {{"text.zvt", "-o", "t.gif"},
         0,
         "text.zvt is damaged (it ends inside a frame, 1 damaged or surplus object left out); "
         "rendering the 1 frame Recall loads"},
        {{"walk.zvt"}, 2, "zavotel-render: --output is required"},
        {{"walk.zvt", "-o", "x.gif", "--bogus"}, 2, "not expected: --bogus"},
        {{"walk.zvt", "-o", "x.gif", "--fps", "61"}, 2, "--fps"},
        {{"walk.zvt", "-o", "x.gif", "--fps", "abc"},
         2,
         "zavotel-render: --fps: abc is not a number"},
        {{"walk.zvt", "-o", "x.gif", "--scale", "2x"}, 2, "--scale: 2x is not a number"},
        {{"walk.zvt", "-o", "x.gif", "--palette", "65"}, 2, "--palette"},
        {{"walk.zvt", "-o", "x.gif", "--mono", "--palette", "2"}, 2, "--mono excludes --palette"},
        {{"walk.zvt", "-o", "x.jpg"},
         2,
         "x.jpg: the output name must end in .gif, .png, .svg, .bsv, .mp4, .webm, .apng or .webp"},
        {{"walk.zvt", "-o", "/locked/x.mp4"}, 1, "/locked/x.mp4: cannot be written"},
        {{"walk.zvt", "-o", "/locked/x.webm"}, 1, "/locked/x.webm: cannot be written"},
        {{"walk.zvt", "-o", "x.gif", "--loop", "2"},
         2,
         "--loop is for .mp4, .webm, .apng and .webp output"},
        {{"walk.zvt", "-o", "x.gif", "--animated"}, 2, "--animated is for .png output"},
        {{"walk.zvt", "-o", "x.mp4", "--loop", "0"}, 2, "--loop"},
        {{"walk.zvt", "-o", "x.png"}, 2, "3 frames need a %d in the output name"},
        {{"walk.zvt", "-o", "x%s.png"}, 2, "may hold only %d"},
        {{"walk.zvt", "-o", "x%d%d.png"}, 2, "more than one %d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.args[0] << " " << c.args.back());
        const ToolRun run = render(c.args);
        EXPECT_EQ(run.status, c.status);
        // Only part of the text is looked for, so a case can give the whole message or just the
        // piece that matters, such as the option's name.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // One line, and for a usage error the hint to --help after it, never the whole usage.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 2 ? 2 : 1)
            << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("\nRun with --help for more information.\n"), std::string::npos);
        }
    }
    // The broken file renders the frames Recall loads: the cut frame keeps its whole object.
    EXPECT_EQ(read_gif(file_bytes("b.gif")).frames, 2);
    // A failed write must leave nothing behind under the output's name, not even an empty file.
    EXPECT_EQ(headless_file("/locked/x.gif"), nullptr);
    EXPECT_EQ(headless_file("/locked/x.mp4"), nullptr);
}

// An encoder the installed libraries lack is named, and nothing is encoded.
TEST_F(RenderTest, AMissingVideoEncoderIsNamed) {
    // A made-up encoder name makes the result independent of which encoders this machine has
    // installed.
    const VideoFormat missing{"mp4", "no-such-encoder", "H.266 (none)"};
    VideoOutput video;
    EXPECT_FALSE(video_begin(video, missing, 640, 480, 12));
    EXPECT_EQ(video.why, "the H.266 (none) encoder is not in the installed FFmpeg libraries");
    // Finishing after a failed start must be harmless: it reports failure again and yields no
    // bytes.
    EXPECT_FALSE(video_finish(video));
    EXPECT_TRUE(video.bytes.empty());
}

// The colours of a PNG's pixels, 3 bytes a pixel.
Bytes png_rgb(const ReadImage& png) {
    // Comparing colours instead of indices lets a PNG be held against formats that decode to RGB
    // and have no colour map.
    Bytes rgb;
    for (const uint8_t index : png.indices) {
        const uint32_t colour = png.colours[index];
        rgb.insert(rgb.end(), {static_cast<uint8_t>(colour >> 16),
                               static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)});
    }
    return rgb;
}

// How far a decoded picture is from the wanted one: the mean error in levels and the share of
// pixels off by more than 16 in any colour.
struct Difference {
    // The defaults are the worst result, so a comparison that cannot be made fails both limits
    // instead of passing them.
    double mean = 1e9;
    double far = 1.0;
};

Difference difference(const Bytes& got, const Bytes& want) {
    // Pictures of unequal size, or none at all, give the default result; this also avoids dividing
    // by zero below.
    if (got.size() != want.size() || got.empty()) return {};
    long total = 0;
    long far = 0;
    // Goes pixel by pixel, three bytes at a time. The mean is over bytes and the share over
    // pixels: for two pixels where one is off by 20, 0 and 1, the mean is 21 / 6 = 3.5 and the
    // share 1 / 2.
    for (std::size_t p = 0; p < got.size(); p += 3) {
        int worst = 0;
        for (std::size_t k = p; k < p + 3; k++) {
            const int off = std::abs(int{got[k]} - int{want[k]});
            total += off;
            worst = std::max(worst, off);
        }
        if (worst > 16) far++;
    }
    return {static_cast<double>(total) / static_cast<double>(got.size()),
            static_cast<double>(far) / static_cast<double>(got.size() / 3)};
}

// Each video picture, decoded, is the renderer's PNG of the same picture within a small error:
// at most 3 levels on average and at most 1% of the pixels off by more than 16 in any colour.
TEST_F(RenderTest, VideosHoldEveryPictureForOnePeriodAsThePngsShowThem) {
    struct Case {
        const char* output;
        std::vector<std::string> options;
        int pictures; // in the animation once
        int loop;
        int fps;
        const char* codec;
    };
    // The picture counts follow from the in-betweens: 3 + 2 * 2 = 7 with --interp 2, and 3 + 2 * 1
    // = 5 with --interp 1. A loop count of 2 then makes 14 pictures in the video.
    const Case cases[] = {
        {"walk.mp4", {}, 3, 1, 12, "h264"},
        {"walk.mp4", {"--interp", "2", "--loop", "2", "--fps", "20"}, 7, 2, 20, "h264"},
        {"walk.mp4", {"--mono", "--fps", "7"}, 3, 1, 7, "h264"},
        {"walk.webm", {"--palette", "17", "--loop", "3", "--fps", "7"}, 3, 3, 7, "vp9"},
        {"walk.webm", {"--mono", "--interp", "1", "--merge"}, 5, 1, 12, "vp9"},
        // Each pass of a merged loop starts from a cleared picture.
        {"walk.mp4", {"--merge", "--loop", "2"}, 3, 2, 12, "h264"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"walk.zvt", "-q", "-o", c.output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(testing::Message() << c.output << " " << c.options.size() << " options");
        ToolRun run = render(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedVideo video = decode_video(file_bytes(c.output));
        ASSERT_TRUE(video.read);
        EXPECT_EQ(video.codec, c.codec);
        EXPECT_EQ(video.width, 640);
        EXPECT_EQ(video.height, 480);
        // The rate is a fraction, so it is compared by multiplying across, which needs no
        // rounding.
        EXPECT_EQ(video.rate_num, c.fps * video.rate_den);
        ASSERT_EQ(static_cast<int>(video.pts.size()), c.pictures * c.loop);
        // Picture i starts at i / fps seconds, to the nearest tick of the stream's clock.
        ASSERT_GT(video.tick_den, 0);
        for (int i = 0; i < c.pictures * c.loop; i++) {
            // Both times are multiplied by fps and ticks a second to stay in whole numbers. At 7 a
            // second with 1000 ticks, picture 1 belongs at 142.86: tick 143 is off by 1001 - 1000
            // = 1, and 2 * 1 <= 7 passes, while tick 144 is off by 8 and fails.
            const int64_t exact_times_fps = int64_t{i} * video.tick_den;
            EXPECT_LE(2 * std::abs(video.pts[i] * c.fps - exact_times_fps), c.fps)
                << "picture " << i;
        }
        // The same pictures as PNGs, enlarged as the video is by default.
        std::vector<std::string> png_args = {"walk.zvt", "-q", "-o", "p-%d.png", "--aspect"};
        // The PNG run takes over the case's options but not --loop and its value, which the tool
        // refuses for .png output.
        for (std::size_t o = 0; o < c.options.size(); o++) {
            if (c.options[o] == "--loop")
                o++; // the PNGs are the animation once
            else
                png_args.push_back(c.options[o]);
        }
        const bool mono = std::find(png_args.begin(), png_args.end(), "--mono") != png_args.end();
        // Both videos are 640 x 480. A monochrome picture is already 640 wide, but a colour one of
        // 320 must be doubled to match, or difference() would reject it for its size.
        if (!mono) png_args.insert(png_args.end(), {"--scale", "2"});
        run = render(png_args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<Bytes> pngs;
        for (int n = 1; n <= c.pictures; n++)
            pngs.push_back(png_rgb(read_png(file_bytes(numbered("p-", n, ".png")))));
        for (int i = 0; i < c.pictures * c.loop; i++) {
            SCOPED_TRACE(testing::Message() << "picture " << i);
            // In a looped video the pictures repeat: with 7 pictures, picture 8 must show the PNG
            // at index 1 again.
            const Bytes& want = pngs[i % c.pictures];
            const Difference own = difference(video.rgb[i], want);
            EXPECT_LE(own.mean, 3.0);
            EXPECT_LE(own.far, 0.01);
            // Line drawings differ in few pixels: the picture is nearer its own PNG than any other.
            for (const Bytes& other : pngs) {
                // Leaves out the picture itself and also other frames that happen to look the
                // same, from which it could not be told apart.
                if (other == want) continue;
                EXPECT_LT(own.far, difference(video.rgb[i], other).far);
            }
        }
    }
}

// The animated PNG and the WebP hold exactly the renderer's PNGs of the same pictures, in the
// GIF's order and merges, each for one frame period, and play for ever or --loop times.
TEST_F(RenderTest, ApngAndWebpHoldThePngsExactlyForOnePeriodEach) {
    struct Case {
        const char* output;
        std::vector<std::string> options;
        int pictures;
        int plays;
        int fps;
    };
    // A `plays` of 0 means for ever, which is expected wherever --loop is not given. For the
    // single still picture the value is not checked.
    const Case cases[] = {
        {"walk.apng", {}, 3, 0, 12},
        {"walk.png", {"--animated", "--interp", "2", "--loop", "3", "--fps", "20"}, 7, 3, 20},
        {"walk.apng", {"--mono", "--merge", "--fps", "7"}, 3, 0, 7},
        // One picture is a still PNG, which every viewer shows.
        {"walk.apng", {"--palette", "17", "-f", "2"}, 1, 0, 12},
        {"walk.webp", {}, 3, 0, 12},
        {"walk.webp", {"--palette", "17", "--loop", "2", "--fps", "7", "--scale", "2"}, 3, 2, 7},
        {"walk.webp", {"--mono", "--interp", "1", "--merge", "--aspect"}, 5, 0, 12},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"walk.zvt", "-q", "-o", c.output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(testing::Message() << c.output << " " << c.options.size() << " options");
        ToolRun run = render(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> png_args = {"walk.zvt", "-q", "-o", "p-%d.png"};
        // Options that are only for animated output are dropped, --loop together with its value,
        // so that the plain PNGs show the same pictures at the same size.
        for (std::size_t o = 0; o < c.options.size(); o++) {
            if (c.options[o] == "--loop")
                o++;
            else if (c.options[o] != "--animated")
                png_args.push_back(c.options[o]);
        }
        run = render(png_args);
        ASSERT_EQ(run.status, 0) << run.err;
        const int first = c.pictures == 1 ? 2 : 1; // -f 2 numbers its picture 2
        std::vector<Bytes> pngs;
        for (int n = first; n < first + c.pictures; n++)
            pngs.push_back(png_rgb(read_png(file_bytes(numbered("p-", n, ".png")))));
        // The expected size is taken from the first PNG, because --scale and --aspect change it
        // from case to case.
        const ReadImage size = read_png(file_bytes(numbered("p-", first, ".png")));
        const Bytes bytes = file_bytes(c.output);
        std::vector<Bytes> got;
        if (std::string(c.output).find(".webp") != std::string::npos) {
            const DecodedWebp webp = decode_webp(bytes);
            ASSERT_TRUE(webp.read);
            EXPECT_EQ(webp.width, size.width);
            EXPECT_EQ(webp.height, size.height);
            EXPECT_EQ(webp.plays, c.plays);
            EXPECT_TRUE(webp.opaque);
            // The end times below are rounded to the nearest with whole numbers by adding half the
            // divisor. At 12 a second the first is (2000 + 12) / 24 = 83 and the second (4000 +
            // 12) / 24 = 167, for exact values of 83.33 and 166.67.
            ASSERT_EQ(static_cast<int>(webp.ends_ms.size()), c.pictures);
            // Picture i ends at (i + 1) / fps seconds, to the nearest millisecond.
            for (int i = 0; i < c.pictures; i++)
                EXPECT_EQ(webp.ends_ms[i], (2000 * (i + 1) + c.fps) / (2 * c.fps)) << i;
            got = webp.rgb;
        } else {
            const ApngControls controls = apng_controls(bytes);
            // A still PNG has no animation controls, so for one picture they must be absent.
            EXPECT_EQ(controls.read, c.pictures > 1);
            if (c.pictures > 1) {
                EXPECT_EQ(controls.frames, c.pictures);
                EXPECT_EQ(controls.plays, c.plays);
                ASSERT_EQ(static_cast<int>(controls.delay_num.size()), c.pictures);
                // A delay is a fraction of a second that must equal 1 / fps. Multiplying across
                // accepts any form of it, such as 1/12 or 100/1200.
                for (int i = 0; i < c.pictures; i++)
                    EXPECT_EQ(controls.delay_num[i] * c.fps, controls.delay_den[i]) << i;
            }
            const DecodedVideo apng = decode_video(bytes);
            ASSERT_TRUE(apng.read);
            EXPECT_EQ(apng.codec, c.pictures > 1 ? "apng" : "png");
            EXPECT_EQ(apng.width, size.width);
            EXPECT_EQ(apng.height, size.height);
            got = apng.rgb;
        }
        // Stops on a wrong count before the pictures are compared index by index.
        ASSERT_EQ(static_cast<int>(got.size()), c.pictures);
        // Both formats are lossless here, so the bytes must be equal; the tolerance used for the
        // videos does not apply.
        for (int i = 0; i < c.pictures; i++)
            EXPECT_TRUE(got[i] == pngs[i]) << "picture " << i;
    }
}

// The renderer renders a whole animation or nothing: its pool is sized for the file, and a pool
// too small for it (given by --pool-size) ends it with status 1 and the count of frames loaded.
TEST_F(RenderTest, AFileLargerThanTheDefaultPoolRendersWholeOrNotAtAll) {
    FileBytes big; // 500 frames of 12 objects of 500 records: about 18 MB in the pool
    for (int f = 0; f < 500; f++) {
        big.frame(12);
        for (int o = 0; o < 12; o++)
            big.whole_object(500, f + o);
    }
    headless_put_file(std::string(HEADLESS_HOME) + "big.zvt", big.bytes);
    // The test proves something only if the file really outgrows the default pool. Should the
    // default be raised past this file's need, the test stops here and the file must grow.
    ASSERT_GT(recall_pool_need(summarize_animation(big.bytes.data(), big.bytes.size())),
              POOL_DEFAULT_BUDGET);

    // Asking for the last frame shows that the animation was loaded to its end, not just that some
    // picture came out.
    const ToolRun whole = render({"big.zvt", "-f", "500", "-o", "last.bsv"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_FALSE(file_bytes("last.bsv").empty());

    // The pool size is given in KB. The file is the same as above, so the pool alone makes the
    // difference, and no picture may be written when the load falls short.
    const ToolRun part = render({"big.zvt", "--pool-size", "1024", "-f", "500", "-o", "p.bsv"});
    EXPECT_EQ(part.status, 1);
    EXPECT_NE(part.err.find("big.zvt: only 28 of its 500 frames could be loaded into a storage "
                            "pool of 1024 KB"),
              std::string::npos)
        << part.err;
    EXPECT_EQ(headless_file(std::string(HEADLESS_HOME) + "p.bsv"), nullptr);
}

TEST_F(RenderTest, HelpAndVersionGoToStandardOutput) {
    // --help and --version succeed without a file or --output, although a run with a file and no
    // --output is a usage error.
    const ToolRun help = render({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--interp"), std::string::npos);
    // The layout check returns a description of the first fault it meets, so an empty string means
    // that the help text passed.
    EXPECT_EQ(help_layout_fault(help.out, "zavotel-render"), "");
    EXPECT_NE(help.out.find("MP4 or WebM video"), std::string::npos) << help.out;
    const ToolRun version = render({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zavotel-render ") + ZAVOTEL_VERSION + "\n");
}

} // namespace
