#include "hosts/common/picture_scale.h"

#include <cstring>
#include <memory>

#include "tests/fixture.h"

namespace {

class PictureScaleTest : public ZavotelTest {
  protected:
    std::unique_ptr<ScreenImage> image = std::make_unique<ScreenImage>();
    std::unique_ptr<ScaledPicture> picture = std::make_unique<ScaledPicture>();

    void SetUp() override {
        ZavotelTest::SetUp();
        std::memset(image->rgb, 0, sizeof image->rgb);
    }

    void put(int x, int y, uint32_t colour) {
        uint8_t* p = &image->rgb[(y * SCREEN_IMAGE_WIDTH + x) * 3];
        p[0] = static_cast<uint8_t>(colour >> 16);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour);
    }

    uint32_t at(int x, int y) const {
        return picture->pixels[static_cast<size_t>(y) * picture->width + x];
    }
};

TEST_F(PictureScaleTest, WholeMultiplesRepeatPixelsAndHalvingAveragesThem) {
    put(3, 2, 0x00AAAA);
    scaled_picture_resize(*picture, 1280, 400);
    PictureRect all = scaled_picture_update(*picture, *image);
    EXPECT_EQ(all.w, 1280);
    EXPECT_EQ(all.h, 400);
    for (int y = 3; y <= 6; ++y) {
        for (int x = 5; x <= 8; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(at(x, y), (x >= 6 && x <= 7 && y >= 4 && y <= 5) ? 0x00AAAAu : 0u);
        }
    }

    // At half size each picture pixel mixes two by two image pixels half and half, rounded at
    // each step: 0xFF with three zeros gives 0x80 across, then 0x40 down.
    std::memset(image->rgb, 0, sizeof image->rgb);
    put(0, 0, 0xFFFFFF);
    put(3, 1, 0x0000FF);
    scaled_picture_resize(*picture, 320, 100);
    scaled_picture_update(*picture, *image);
    EXPECT_EQ(at(0, 0), 0x404040u);
    EXPECT_EQ(at(1, 0), 0x000040u);
    EXPECT_EQ(at(2, 0), 0u);
}

TEST_F(PictureScaleTest, UpdatingOnlyTheChangedPartGivesTheWholeRescale) {
    // Sizes with blending on both axes, a whole multiple, and the smallest window.
    const int sizes[][2] = {{937, 703}, {1280, 960}, {320, 240}};
    auto fresh = std::make_unique<ScaledPicture>();
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        std::memset(image->rgb, 0, sizeof image->rgb);
        for (int x = 0; x < SCREEN_IMAGE_WIDTH; x += 7)
            put(x, (x * 3) % 200, 0xAA00AA);
        scaled_picture_resize(*picture, size[0], size[1]);
        scaled_picture_update(*picture, *image);
        EXPECT_EQ(scaled_picture_update(*picture, *image).w, 0) << "nothing changed";

        // A segment drawn and the first and last image pixels lit: the edges clamp.
        for (int x = 200; x <= 260; ++x)
            put(x, 120, 0x55FF55);
        put(0, 0, 0xFFFFFF);
        put(639, 199, 0xFFFFFF);
        PictureRect part = scaled_picture_update(*picture, *image);
        EXPECT_EQ(part.x, 0);
        EXPECT_EQ(part.y, 0);
        EXPECT_EQ(part.w, size[0]);
        EXPECT_EQ(part.h, size[1]);
        // One pixel changed back: the part is the few picture pixels that read it.
        put(639, 199, 0);
        part = scaled_picture_update(*picture, *image);
        EXPECT_GT(part.w, 0);
        EXPECT_LE(part.w, size[0] / 640 + 2);
        EXPECT_LE(part.h, size[1] / 200 + 2);
        EXPECT_EQ(part.x + part.w, size[0]);
        EXPECT_EQ(part.y + part.h, size[1]);

        scaled_picture_resize(*fresh, size[0], size[1]);
        scaled_picture_update(*fresh, *image);
        EXPECT_TRUE(picture->pixels == fresh->pixels);
    }
}

} // namespace
