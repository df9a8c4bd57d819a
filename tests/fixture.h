// The fixture every test uses: each subsystem's state back to its initial values, the headless
// host emptied.
#pragma once

#include <gtest/gtest.h>

class ZavotelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
