// The editor's export: the frames as playback draws them, numbered like the screenshots, written
// on a thread of its own, with nothing of the document, the screen or the raster state changed.
#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/files/store_recall.h"
#include "editor/window/animation_export.h"
#include "engine/devices/display.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/draw.h"
#include "engine/pictures/render_images.h"
#include "engine/storage/animation_file.h"
#include "engine/video/video_module.h"
#include "hosts/headless/headless.h"
#include "tests/animated_decode.h"
#include "tests/file_bytes.h"
#include "tests/fixture.h"
#include "tests/video_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ExportTest : public ZavotelTest {
  protected:
    void SetUp() override {
        ZavotelTest::SetUp();
        FileBytes f;
        for (int i = 0; i < 3; i++)
            f.frame(2).box(20 + 40 * i, 40, 30).box(150, 60 + 20 * i, 40, 2);
        decode_animation(f.bytes.data(), f.bytes.size(), false);
    }
    void TearDown() override {
        // An export a case left running ends, and its end is told, so the next case starts anew.
        export_wait();
        std::string note;
        export_poll(note);
        ZavotelTest::TearDown();
    }
    // Starts an export and waits for its end; the last note.
    std::string run_export(ExportKind kind, const char* directory = HEADLESS_HOME) {
        std::string note;
        if (!export_start(kind, directory, 12, false, note)) return note;
        export_wait();
        EXPECT_TRUE(export_poll(note));
        EXPECT_FALSE(export_poll(note));
        return note;
    }
};

Bytes file_at(const std::string& name) {
    const HeadlessFile* file = headless_file(std::string(HEADLESS_HOME) + name);
    return file != nullptr ? file->bytes : Bytes{};
}

int gif_read(GifFileType* gif, GifByteType* data, int length) {
    auto* source = static_cast<std::pair<const Bytes*, std::size_t>*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(length, source->first->size() - source->second);
    std::memcpy(data, source->first->data() + source->second, n);
    source->second += n;
    return static_cast<int>(n);
}

// The GIF's pictures as pixel indices.
std::vector<Bytes> gif_pictures(const Bytes& bytes) {
    std::pair<const Bytes*, std::size_t> source{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, gif_read, &error);
    std::vector<Bytes> pictures;
    if (gif != nullptr && DGifSlurp(gif) == GIF_OK) {
        for (int i = 0; i < gif->ImageCount; i++) {
            const SavedImage& image = gif->SavedImages[i];
            pictures.emplace_back(image.RasterBits, image.RasterBits + image.ImageDesc.Width *
                                                                           image.ImageDesc.Height);
        }
    }
    if (gif != nullptr) DGifCloseFile(gif, &error);
    return pictures;
}

// The frames as playback draws them, as indexed images in this mode.
std::vector<IndexedImage> frames_drawn(bool mono) {
    std::vector<IndexedImage> images;
    for (int f = 0; f < doc.frames.frame_count; f++) {
        FrameBuffer picture{};
        FrameBuffer* old = raster.draw_target;
        raster.draw_target = &picture;
        draw_frame_entry(doc.frames.entries[f], picture);
        raster.draw_target = old;
        images.push_back(picture_image(picture, mono, video.colour_register));
    }
    return images;
}

TEST_F(ExportTest, GifAndMp4HoldTheFramesUnderTheNextNumbers) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        set_display_mode(mono ? DISPLAY_MONO : DISPLAY_COLOUR);
        const std::string n = mono ? "2" : "1";
        const std::vector<IndexedImage> want = frames_drawn(mono);
        EXPECT_EQ(run_export(ExportKind::gif), "saved /home/user/zavotel-000" + n + ".gif");
        const std::vector<Bytes> gif = gif_pictures(file_at("zavotel-000" + n + ".gif"));
        ASSERT_EQ(gif.size(), 3u);
        for (int f = 0; f < 3; f++)
            EXPECT_EQ(gif[f], want[f].pixels) << "frame " << f;
        EXPECT_EQ(run_export(ExportKind::mp4), "saved /home/user/zavotel-000" + n + ".mp4");
        const DecodedVideo mp4 = decode_video(file_at("zavotel-000" + n + ".mp4"));
        ASSERT_EQ(mp4.pts.size(), 3u);
        EXPECT_EQ(mp4.width, 640);
        EXPECT_EQ(mp4.height, 480);
        EXPECT_EQ(mp4.rate_num, 12 * mp4.rate_den);
        // Each decoded frame shows its own picture: the pixel under a drawn line is bright.
        for (int f = 0; f < 3; f++) {
            const IndexedImage big = enlarged_image(want[f], mono ? 1 : 2, true);
            int mismatched = 0;
            for (std::size_t p = 0; p < big.pixels.size(); p++) {
                const bool lit = big.pixels[p] != 0;
                const bool bright =
                    mp4.rgb[f][3 * p] + mp4.rgb[f][3 * p + 1] + mp4.rgb[f][3 * p + 2] > 150;
                if (lit != bright) mismatched++;
            }
            EXPECT_LT(mismatched, static_cast<int>(big.pixels.size() / 100)) << "frame " << f;
        }
    }
}

// The frames' exact colours, 3 bytes a pixel.
Bytes image_rgb(const IndexedImage& image) {
    Bytes rgb;
    for (const uint8_t index : image.pixels) {
        const uint32_t colour = image.palette[index];
        rgb.insert(rgb.end(), {static_cast<uint8_t>(colour >> 16),
                               static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)});
    }
    return rgb;
}

// The APNG and the WebP hold the frames' exact colours, one frame period each, and loop for ever.
TEST_F(ExportTest, ApngAndWebpHoldTheExactFramesAndLoopForEver) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        set_display_mode(mono ? DISPLAY_MONO : DISPLAY_COLOUR);
        const std::string n = mono ? "2" : "1";
        std::vector<Bytes> want;
        for (const IndexedImage& image : frames_drawn(mono))
            want.push_back(image_rgb(image));
        EXPECT_EQ(run_export(ExportKind::apng), "saved /home/user/zavotel-000" + n + ".apng");
        const Bytes apng_bytes = file_at("zavotel-000" + n + ".apng");
        const ApngControls controls = apng_controls(apng_bytes);
        EXPECT_EQ(controls.frames, 3);
        EXPECT_EQ(controls.plays, 0);
        ASSERT_EQ(controls.delay_num.size(), 3u);
        EXPECT_EQ(controls.delay_num[2] * 12, controls.delay_den[2]);
        const DecodedVideo apng = decode_video(apng_bytes);
        ASSERT_EQ(apng.rgb.size(), 3u);
        EXPECT_EQ(run_export(ExportKind::webp), "saved /home/user/zavotel-000" + n + ".webp");
        const DecodedWebp webp = decode_webp(file_at("zavotel-000" + n + ".webp"));
        EXPECT_EQ(webp.plays, 0);
        EXPECT_EQ(webp.ends_ms, (std::vector<int>{83, 167, 250}));
        ASSERT_EQ(webp.rgb.size(), 3u);
        for (int f = 0; f < 3; f++) {
            EXPECT_TRUE(apng.rgb[f] == want[f]) << "frame " << f;
            EXPECT_TRUE(webp.rgb[f] == want[f]) << "frame " << f;
        }
    }
}

TEST_F(ExportTest, TheDocumentScreenAndRasterStayAsTheyWere) {
    set_display_mode(DISPLAY_COLOUR);
    screen.bytes[100] = 0x5A;
    raster.xor_mode = 1;
    const FrameBuffer before = screen;
    const FrameBuffer offscreen = offscreen_buffer;
    std::string note;
    ASSERT_TRUE(export_start(ExportKind::mp4, HEADLESS_HOME, 12, false, note));
    EXPECT_EQ(note, "writing the MP4 of 3 frames");
    EXPECT_EQ(raster.draw_target, &screen);
    EXPECT_EQ(raster.xor_mode, 1);
    EXPECT_EQ(std::memcmp(screen.bytes, before.bytes, FRAME_BUFFER_SIZE), 0);
    EXPECT_EQ(std::memcmp(offscreen_buffer.bytes, offscreen.bytes, FRAME_BUFFER_SIZE), 0);
    EXPECT_EQ(doc.frames.frame_count, 3);
    // A second export waits until the first one's end has been told.
    EXPECT_FALSE(export_start(ExportKind::gif, HEADLESS_HOME, 12, false, note));
    EXPECT_EQ(note, "GIF not started: the last export is still being written");
    export_wait();
    EXPECT_TRUE(export_poll(note));
    EXPECT_TRUE(export_start(ExportKind::gif, HEADLESS_HOME, 12, false, note));
}

TEST_F(ExportTest, WhatCannotBeExportedIsSaid) {
    headless_make_directory("/locked/");
    headless_set_read_only("/locked/", true);
    set_display_mode(DISPLAY_COLOUR);
    EXPECT_EQ(run_export(ExportKind::mp4, "/locked/"), "MP4 not saved: cannot write in /locked/");
    EXPECT_EQ(run_export(ExportKind::gif, "/nowhere/"), "GIF not saved: cannot write in /nowhere/");
    doc.frames.frame_count = 0;
    EXPECT_EQ(run_export(ExportKind::gif), "GIF not saved: there are no frames");
}

// The export writes on a thread of its own while the editor goes on: an export that fails while a
// Store fails tells its own failure, and the Store names its own reason.
TEST_F(ExportTest, AnExportFailingWhileAStoreFailsEachTellTheirOwn) {
    headless_put_file(std::string(HEADLESS_HOME) + "locked.zvt", {0, 0});
    headless_set_writable(std::string(HEADLESS_HOME) + "locked.zvt", false);
    set_display_mode(DISPLAY_COLOUR);
    std::string note;
    ASSERT_TRUE(export_start(ExportKind::gif, "/nowhere/", 12, false, note));
    headless_keys("locked\r");
    store_command();
    export_wait();
    ASSERT_TRUE(export_poll(note));
    EXPECT_EQ(note, "GIF not saved: cannot write in /nowhere/");
    EXPECT_EQ(headless_notes(), std::vector<std::string>{"locked.zvt: Permission denied"});
    EXPECT_EQ(file_at("locked.zvt"), (Bytes{0, 0}));
}

// The environment variable that points the export at another video module, set for one case and
// given back its old value afterwards.
class ModulePath {
  public:
    explicit ModulePath(const std::string& path) {
        const char* old = std::getenv(VIDEO_MODULE_VARIABLE);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(VIDEO_MODULE_VARIABLE, path.c_str(), 1);
    }
    ~ModulePath() {
        if (had_) {
            setenv(VIDEO_MODULE_VARIABLE, old_.c_str(), 1);
        } else {
            unsetenv(VIDEO_MODULE_VARIABLE);
        }
    }

  private:
    bool had_ = false;
    std::string old_;
};

// Without a working video module an MP4 export says which file it needs and why it cannot use it,
// and starts nothing; the GIF export does not need the module. A working module is found again.
TEST_F(ExportTest, AMissingOrBrokenVideoModuleIsNamedAndTheGifStillWorks) {
    set_display_mode(DISPLAY_COLOUR);
    const std::string not_elf = std::string(ZAVOTEL_TEST_DATA_DIR) + "/start_colour.png";
    const struct {
        std::string module;
        std::string note;
    } cases[] = {
        {"/nowhere/zavotel-video.so",
         "MP4 not saved: video export needs the module /nowhere/zavotel-video.so: not found"},
        {not_elf, "MP4 not saved: the module " + not_elf + " cannot be loaded: "},
        {ZAVOTEL_OTHER_VIDEO_MODULE,
         std::string("MP4 not saved: the module ") + ZAVOTEL_OTHER_VIDEO_MODULE +
             " cannot be loaded: it is version " + std::to_string(VIDEO_ENCODER_VERSION + 1) +
             ", the editor needs version " + std::to_string(VIDEO_ENCODER_VERSION)},
    };
    int gifs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const ModulePath path(c.module);
        std::string note;
        EXPECT_FALSE(export_start(ExportKind::mp4, HEADLESS_HOME, 12, false, note));
        // A file the system's loader refuses is followed by the loader's reason.
        const bool loader_reason = c.note.back() == ' ';
        EXPECT_EQ(note.substr(0, c.note.size()), c.note);
        EXPECT_EQ(note.size() > c.note.size(), loader_reason) << note;
        EXPECT_FALSE(export_poll(note));
        EXPECT_EQ(run_export(ExportKind::gif),
                  "saved /home/user/zavotel-000" + std::to_string(++gifs) + ".gif");
    }
    EXPECT_EQ(run_export(ExportKind::mp4), "saved /home/user/zavotel-0001.mp4");
}

} // namespace
