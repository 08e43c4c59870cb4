// Shared test fixture: every test starts with every engine module reset to its
// program-start state through the module table (the last row first) with
// every floor's hooks linked, and the host layer reset under a test
// configuration: a fresh temporary folder holding the disc, work and flash
// roots, the virtual clock, small memory arenas, quiet debug output and a halt
// hook that throws.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

// Resets every engine module (upper floors first), then the host layer, then
// applies the test configuration of the host and links the modules again.
void zu_test_resetall();

// The temporary folder of the running test (its roots are disc/, work/ and
// flash/ inside it); a new one is made by every zu_test_resetall.
const std::filesystem::path& zu_test_tmpdir();

class ZuTest : public ::testing::Test {
protected:
    void SetUp() override { zu_test_resetall(); }
    void TearDown() override { zu_test_resetall(); }
};
