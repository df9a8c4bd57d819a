// The mouse fed with places rather than motion (the page without the mouse's capture, a touch):
// the arrow lands on the logical pixel under the pointer, at the edges of the mouse's range, and
// across the value entry's stretched range.
#include "hosts/common/mouse_feed.h"

#include "engine/devices/pointer.h"
#include "tests/fixture.h"

namespace {

class MouseFeedTest : public ZavotelTest {
  protected:
    MouseFeed mouse;

    void SetUp() override {
        ZavotelTest::SetUp();
        pointer_init();
        install_mouse();
        mouse.running = true;
    }

    PointerPosition go(double fx, double fy) {
        mouse_move_to(mouse, mouse_place_on_picture(fx, fy));
        mouse_flush_motion(mouse);
        return read_pointer();
    }
};

TEST_F(MouseFeedTest, ThePlaceOnThePictureIsThePixelUnderItHeldInTheMouseRange) {
    struct Case {
        double fx, fy;
        int x, y;
    };
    // From the middle to each corner and back: the long ways take more than one packet, and the
    // edges hold the arrow where the mouse's own range ends (x 315, y 191), off the picture too.
    const Case cases[] = {{0.5, 0.5, 160, 100}, {0.0, 0.0, 1, 1},    {0.9999, 0.9999, 315, 191},
                          {0.1, 0.95, 32, 190}, {1.5, -0.5, 315, 1}, {0.25, 0.25, 80, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << ", " << c.fy);
        const PointerPosition at = go(c.fx, c.fy);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

TEST_F(MouseFeedTest, APlaceTakesThePlaceOfMotionNotYetSentAndTheStretchedRangeSpansThePicture) {
    go(0.5, 0.5);
    mouse.motion_x = 7.5;
    mouse.motion_y = -3.25;
    PointerPosition at = go(0.5, 0.5);
    EXPECT_EQ(at.x, 160);
    EXPECT_EQ(at.y, 100);
    // The value entry doubles the range across: the picture's right edge reaches its end.
    pointer.x_limit = 630;
    at = go(0.75, 0.5);
    EXPECT_EQ(at.x, 480);
    at = go(1.0, 0.5);
    EXPECT_EQ(at.x, 630);
}

} // namespace
