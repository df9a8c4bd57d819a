/*
 * Checks the path from picture memory to a numbered PNG on the headless host's disk. Screen bytes
 * become an indexed image, which may be stretched to monitor proportions, is encoded as a palette
 * PNG and is then saved under the next free number. The tests take these steps one at a time, and
 * the last one runs them together through save_screenshot. What was encoded is read back with
 * libpng's own reader, so the encoder is not judged by code of its own. Files, directories and
 * failures are all set up through the headless calls.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pictures/indexed_image.h"
#include "engine/pictures/screenshot.h"
#include "hosts/headless/headless.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Read position in a PNG held in memory. The bytes are borrowed, so the vector must outlive the
// decoding that uses it.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// The callback libpng uses to fetch input. It must deliver exactly `count` bytes or not return at
// all.
void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps back to the setjmp in decode_indexed_png, so a truncated
    // PNG ends as a failed decode and the copy below never reads past the vector.
    if (reader->at + count > reader->bytes->size()) png_error(png, "past the end");
    std::memcpy(out, reader->bytes->data() + reader->at, count);
    reader->at += count;
}

// Decodes a palette PNG with libpng's own reader: the indices as stored (unpacked to a byte
// each) and the PLTE entries. False when it is no palette PNG or does not decode.
bool decode_indexed_png(const std::vector<uint8_t>& bytes, IndexedImage& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&bytes, 0};
    // setjmp returns 0 when first called. An error raised later by libpng comes back here with a
    // nonzero value, so one cleanup serves the reads below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, read_from_memory);
    png_read_info(png, info);
    bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    png_colorp colours = nullptr;
    // Stays 0 when the PNG has no PLTE chunk, which leaves the palette empty.
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    image.palette.clear();
    for (int i = 0; i < count; ++i)
        image.palette.push_back((uint32_t{colours[i].red} << 16) |
                                (uint32_t{colours[i].green} << 8) | colours[i].blue);
    // Indices of fewer than 8 bits are spread to one byte each. Without this a row of five 1-bit
    // pixels would arrive as a single packed byte. It has to be requested before
    // png_read_update_info, which puts the transformation into effect.
    png_set_packing(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    // The filler 0xEE is no index of the small palettes used here, so a pixel the reader failed to
    // write shows up as a mismatch.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xEE);
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = &image.pixels[size_t(y) * image.width];
    png_read_image(png, rows.data());
    // Reading on to the end chunk also makes a file cut off after its pixels fail.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

// The pixels are compared with a plain ==, so a mismatch says only that they differ, not where.
void expect_same(const IndexedImage& got, const IndexedImage& want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.palette, want.palette);
    EXPECT_TRUE(got.pixels == want.pixels);
}

class ScreenshotTest : public EngineTest {
  protected:
    // Zeroed for each test, so the bytes a test does not set show pixel value 0.
    FrameBuffer memory{};
};

// The cases cover four colours, two colours with a row width that is no multiple of eight, and a
// single pixel whose palette has three entries it does not use. Those entries must survive too,
// because the whole table is compared.
TEST_F(ScreenshotTest, PngKeepsIndicesAndColourTable) {
    const IndexedImage cases[] = {
        {3, 2, {0, 1, 2, 3, 2, 1}, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
        {5, 1, {1, 0, 0, 1, 1}, {0x000000, 0xFFFF55}},
        {1, 1, {0}, {0x0000AA, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
    };
    for (const IndexedImage& image : cases) {
        SCOPED_TRACE(testing::Message() << image.width << "x" << image.height);
        std::vector<uint8_t> png;
        ASSERT_TRUE(encode_png(image, png));
        IndexedImage decoded;
        ASSERT_TRUE(decode_indexed_png(png, decoded));
        expect_same(decoded, image);
    }
    std::vector<uint8_t> png;
    // A 2 by 2 image needs four pixels, and three are given.
    EXPECT_FALSE(encode_png(IndexedImage{2, 2, {0, 0, 0}, {0}}, png)) << "pixels missing";
    EXPECT_FALSE(encode_png(IndexedImage{}, png)) << "empty";
}

// The same bytes are read in both graphics modes. 0x1B is 00 01 10 11 in binary: four 2-bit pixels
// in colour, eight 1-bit pixels in mono.
TEST_F(ScreenshotTest, ScreenBecomesItsPixelValuesAndTheShownColours) {
    memory.bytes[0] = 0x1B;              // row 0: values 0, 1, 2, 3; in mono 0,0,0,1,1,0,1,1
    memory.bytes[8192 + 80 + 79] = 0x03; // row 3, last byte
    IndexedImage image;
    // Register 0x31 gives a blue background in entry 0 and the bright second palette in entries 1
    // to 3.
    ASSERT_TRUE(screen_indexed_image(memory, VIDEO_MODE_COLOUR, 0x31, image));
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(image.palette, (std::vector<uint32_t>{0x0000AA, 0x55FFFF, 0xFF55FF, 0xFFFFFF}));
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 5),
              (std::vector<uint8_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(image.pixels[3 * 320 + 319], 3);
    EXPECT_EQ(image.pixels[3 * 320 + 318], 0);

    // The image from the colour mode is reused, so its size, palette and pixels must all be
    // replaced. Of 0x3E the low four bits count: 14, yellow.
    ASSERT_TRUE(screen_indexed_image(memory, VIDEO_MODE_MONO, 0x3E, image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.palette, (std::vector<uint32_t>{0x000000, 0xFFFF55}));
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 9),
              (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 1, 1, 0}));
    // The byte 0x03 is one colour pixel of value 3 but two lit mono pixels, columns 638 and 639,
    // so column 637 stays dark.
    EXPECT_EQ(image.pixels[3 * 640 + 639], 1);
    EXPECT_EQ(image.pixels[3 * 640 + 637], 0);

    EXPECT_FALSE(screen_indexed_image(memory, VIDEO_MODE_TEXT, 0x20, image));
}

// Going from 200 rows to 480, output row y has its centre at (y + 0.5) * 200 / 480 in the image.
// Row 1 gives 0.63 and shows image row 0, while row 2 gives 1.04 and shows image row 1. Across,
// 320 columns simply double to 640.
TEST_F(ScreenshotTest, MonitorAspectRepeatsEachPixelUnderTheCentres) {
    IndexedImage image{320, 200, std::vector<uint8_t>(320 * 200), {0, 0xFFFFFF}};
    for (int y = 0; y < 200; ++y)
        image.pixels[y * 320 + (y % 320)] = 1; // the diagonal
    const IndexedImage wide = stretched_image(image, 640, 480);
    ASSERT_EQ(wide.width, 640);
    ASSERT_EQ(wide.height, 480);
    EXPECT_EQ(wide.palette, image.palette);
    // Each output row shows one image row, twice as wide: the row's lit pair of columns says
    // which. Image rows come in order, each on two or three output rows (2.4 on average).
    std::vector<int> heights(200, 0);
    int last = 0;
    for (int y = 0; y < 480; ++y) {
        const uint8_t* row = &wide.pixels[y * 640];
        int lit = 0;
        int first = -1;
        for (int x = 0; x < 640; ++x) {
            lit += row[x];
            if (row[x] != 0 && first < 0) first = x;
        }
        ASSERT_EQ(lit, 2) << "row " << y;
        ASSERT_EQ(first % 2, 0) << "row " << y;
        const int from = first / 2;
        // Image rows may neither be skipped nor come back. The heights counted here then prove
        // that each was shown two or three times.
        ASSERT_TRUE(from == last || from == last + 1) << "row " << y << " shows " << from;
        ++heights[from];
        last = from;
    }
    for (int y = 0; y < 200; ++y)
        EXPECT_TRUE(heights[y] == 2 || heights[y] == 3) << y;
}

// The steps build on each other: every save adds a file that raises the highest number for the
// next one.
TEST_F(ScreenshotTest, NumberingFollowsTheHighestAndNeverOverwrites) {
    const std::string dir = std::string(HEADLESS_HOME) + "shots/";
    headless_make_directory(dir);
    std::string path;
    ASSERT_EQ(save_numbered_png(dir.c_str(), {1, 2, 3}, path), 0);
    EXPECT_EQ(path, dir + "zavotel-0001.png");
    EXPECT_EQ(headless_file(path)->bytes, (std::vector<uint8_t>{1, 2, 3}));

    // A gap stays a gap; names that only look like screenshots do not count.
    for (const char* name : {"zavotel-0003.png", "zavotel-12a.png", "zavotel-.png",
                             "zavotel-0099.png.bak", "Zavotel-0050.png", "other.png"})
        headless_put_file(dir + name, {9});
    // A directory does not count even when its name fits; otherwise the next number would be 71.
    headless_make_directory(dir + "zavotel-0070.png");
    EXPECT_EQ(next_screenshot_number(dir.c_str()), 4);
    ASSERT_EQ(save_numbered_png(dir.c_str(), {4}, path), 0);
    EXPECT_EQ(path, dir + "zavotel-0004.png");
    EXPECT_EQ(headless_file(dir + "zavotel-0003.png")->bytes, (std::vector<uint8_t>{9}));

    // A name taken after the listing: the next one is used. Past 9999 the digits grow.
    headless_fail_call(FileCall::create);
    // The highest number is 4, so 0005 is tried first. Its creation is made to fail, and the save
    // moves on to 0006.
    ASSERT_EQ(save_numbered_png(dir.c_str(), {5}, path), 0);
    EXPECT_EQ(path, dir + "zavotel-0006.png");
    headless_put_file(dir + "zavotel-9999.png", {9});
    // 9999 + 1 needs a fifth digit: four is the least width, not the limit.
    ASSERT_EQ(save_numbered_png(dir.c_str(), {6}, path), 0);
    EXPECT_EQ(path, dir + "zavotel-10000.png");
}

// Writing, closing and creating fail in turn. Each must return -1 and leave the caller's path as
// it was.
TEST_F(ScreenshotTest, FailuresLeaveNoFile) {
    const std::string dir = std::string(HEADLESS_HOME) + "shots/";
    headless_make_directory(dir);
    std::string path = "unchanged";
    headless_fail_write_at(1);
    EXPECT_EQ(save_numbered_png(dir.c_str(), {1, 2, 3}, path), -1);
    // The write failure is switched off so that the next save gets as far as closing the file.
    headless_fail_write_at(-1);
    headless_fail_call(FileCall::close);
    EXPECT_EQ(save_numbered_png(dir.c_str(), {1, 2, 3}, path), -1);
    headless_set_read_only(dir, true);
    EXPECT_EQ(save_numbered_png(dir.c_str(), {1}, path), -1);
    EXPECT_EQ(save_numbered_png("/nowhere/", {1}, path), -1);
    EXPECT_EQ(path, "unchanged");
    // rfind with position 0 gives 0 exactly when the path starts with the directory, so a partly
    // written file left behind would be caught.
    for (const std::string& p : headless_file_paths())
        EXPECT_NE(p.rfind(dir, 0), 0u) << p;
    // The handle must be released on the failing paths as well.
    EXPECT_EQ(headless_open_files(), 0);
}

// The expected image comes from the same conversion functions that the tests above check on their
// own; the sizes in the table are a separate check.
TEST_F(ScreenshotTest, SavedScreenDecodesToTheScreen) {
    for (int i = 0; i < FRAME_BUFFER_SIZE; ++i)
        memory.bytes[i] = static_cast<uint8_t>(i * 37);
    struct Case {
        int mode;
        bool monitor;
        int width, height;
    };
    const Case cases[] = {{VIDEO_MODE_COLOUR, false, 320, 200},
                          {VIDEO_MODE_MONO, false, 640, 200},
                          {VIDEO_MODE_COLOUR, true, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " monitor " << c.monitor);
        std::string path;
        ASSERT_EQ(save_screenshot(HEADLESS_HOME, memory, c.mode, 0x20, c.monitor, path),
                  ShotResult::saved);
        IndexedImage want;
        ASSERT_TRUE(screen_indexed_image(memory, c.mode, 0x20, want));
        if (c.monitor) want = stretched_image(want, 640, 480);
        IndexedImage got;
        ASSERT_TRUE(decode_indexed_png(headless_file(path)->bytes, got));
        EXPECT_EQ(got.width, c.width);
        EXPECT_EQ(got.height, c.height);
        expect_same(got, want);
    }
    // Text mode has no indexed image to save, and the caller is told so by a result of its own.
    std::string path;
    EXPECT_EQ(save_screenshot(HEADLESS_HOME, memory, VIDEO_MODE_TEXT, 0x20, false, path),
              ShotResult::text_mode);
}

} // namespace
