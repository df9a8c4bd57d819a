// Whole screens against golden images.
#include "devices/pointer.h"
#include "host/headless/headless.h"
#include "shell/shell.h"
#include "tests/fixture.h"
#include "tests/golden.h"

TEST_F(ZavotelTest, TheStartUpScreenInColour) {
    start_up(1);
    EXPECT_EQ("", compare_screen_with_golden("start_colour"));
}

TEST_F(ZavotelTest, TheStartUpScreenInMonochrome) {
    start_up(1);
    headless_key(']');
    main_loop_pass();
    EXPECT_EQ("", compare_screen_with_golden("start_mono"));
}
