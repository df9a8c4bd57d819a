#include "tests/engine/engine_fixture.h"

#include "engine/animation/playback_draw.h"
#include "engine/devices/failure.h"
#include "engine/document/pool.h"
#include "engine/engine.h"
#include "hosts/headless/headless.h"

namespace {

std::vector<std::string> failures;

void reset_engine() {
    headless_reset();
    pool_set_budget(POOL_DEFAULT_BUDGET);
    playback_init();
    engine_init();
    failures.clear();
}

} // namespace

// The engine tests' program has no editor to show a failure: it is kept for the test to read.
void report_failure(const char* message) {
    failures.emplace_back(message);
}

const std::vector<std::string>& reported_failures() {
    return failures;
}

void EngineTest::SetUp() {
    reset_engine();
}

void EngineTest::TearDown() {
    reset_engine();
}
