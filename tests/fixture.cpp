#include "tests/fixture.h"

#include "devices/display.h"
#include "devices/pointer.h"
#include "devices/raster.h"
#include "devices/speaker.h"
#include "devices/video.h"
#include "document/document.h"
#include "document/pool.h"
#include "host/headless/headless.h"
#include "shell/console.h"
#include "shell/menus.h"
#include "shell/shell.h"

namespace {
void reset_everything() {
    headless_reset();
    pool_set_budget(POOL_DEFAULT_BUDGET);
    video_init();
    raster_init();
    display_init();
    pointer_init();
    speaker_init();
    console_init();
    shell_init();
    document_init();
    build_menus();
}
} // namespace

void ZavotelTest::SetUp() { reset_everything(); }
void ZavotelTest::TearDown() { reset_everything(); }
