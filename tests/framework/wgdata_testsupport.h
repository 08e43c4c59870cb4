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

using WGDataKeys = std::vector<std::pair<std::string, std::string>>;

// A compiled key file of those keys, in order, under that name (the file
// layer writes into the work root, which is read before the disc).
inline void wgdata_writekeyfile(const char* name, const WGDataKeys& keys)
{
    zu_tfield* f = zu_field_new();
    for (const auto& [key, value] : keys) zu_field_insertkey(f, key.c_str(), value.c_str(), "");
    zu_field_save(f, name);
    zu_field_free(f);
}

// True when a console line holds the text.
inline bool wgdata_logged(const std::string& text)
{
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

inline std::u16string wgdata_u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
