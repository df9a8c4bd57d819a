// The fixture of the engine's own tests, which link the engine and the headless host alone: every
// engine subsystem back to its start, the headless host emptied, and the failures the engine
// reported recorded instead of shown.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Every message the engine gave report_failure since the case began, in order.
const std::vector<std::string>& reported_failures();
