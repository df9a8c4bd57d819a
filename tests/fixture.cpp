/*
 * Runs one reset routine both before and after each test of the fixture, so that a test neither
 * inherits state from an earlier one nor leaves any behind.
 */
#include "tests/fixture.h"

#include "engine/animation/playback_draw.h"
#include "engine/document/pool.h"
#include "hosts/headless/headless.h"
#include "editor/files/recovery.h"
#include "editor/shell/shell.h"

namespace {
void reset_everything() {
    headless_reset();
    pool_set_budget(POOL_DEFAULT_BUDGET);
    playback_init();
    recovery_set_directory("");
    recovery_request(false);
    reset_program_state();
}
} // namespace

void ZavotelTest::SetUp() {
    reset_everything();
}
void ZavotelTest::TearDown() {
    reset_everything();
}
