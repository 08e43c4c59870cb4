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
// flash/ inside it); a new one is made by every zu_test_resetall, inside
// $ZU_TEST_TMP when set (CTest sets <build>/testtmp), else inside testtmp/ of
// the build folder: a test binary run by hand writes there too, never into the
// system's temporary folder.
const std::filesystem::path& zu_test_tmpdir();

// The folder of the golden frames' pictures: golden/ beside the folder of the
// temporary folders (<build>/golden), made when missing.
std::filesystem::path zu_test_picturedir();

class ZuTest : public ::testing::Test {
protected:
    void SetUp() override { zu_test_resetall(); }
    void TearDown() override { zu_test_resetall(); }
};
