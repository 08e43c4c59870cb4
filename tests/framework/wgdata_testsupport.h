// Helpers of the framework's data tests: a fixture that puts the framework's
// singletons and statics back after each test, key files written into the
// work root, and the console lines.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "WGLocales.h"
#include "WGUtils.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "zu_field.h"
#include "zu_singleton.h"
#include "zu_testfixture.h"
#include "zu_testkeyfile.h"

class WGDataTestBase : public ZuTest {
protected:
    void TearDown() override
    {
        zu_singleton_deleteall();
        WGLocales_ResetStatics();
        WGUtils_ResetStatics();
        ZuTest::TearDown();
    }
};



inline std::u16string wgdata_u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
