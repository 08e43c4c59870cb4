// Shared test fixture: every test starts with the host layer and every engine
// module reset to its program-start state, in a fixed order.
#pragma once
#include <gtest/gtest.h>

// Resets the host layer, then every engine module (lowest layer last, so that
// upper modules release what they hold before the allocator is reset).
void zu_test_resetall();

class ZuTest : public ::testing::Test {
protected:
    void SetUp() override { zu_test_resetall(); }
    void TearDown() override { zu_test_resetall(); }
};
