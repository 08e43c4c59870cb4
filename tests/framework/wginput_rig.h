// Helpers of the remote-input tests of the framework: a started driver with
// the pointer module and a screen mode, frames of a given length on the
// virtual clock (each flush reads the remotes), the input timeline loaded
// from text, and the framework's singletons and statics put back after each
// test.
#pragma once
#include <string>

#include "WGCursor.h"
#include "WGDate.h"
#include "WGInput.h"
#include "WGLocales.h"
#include "WGTimer.h"
#include "host/host_clock.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "zu_driver.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_testfixture.h"

class WGInputRig : public ZuTest {
protected:
    void TearDown() override
    {
        zu_singleton_deleteall();
        WGInput_ResetStatics();
        WGCursor_ResetStatics();
        WGTimer_ResetStatics();
        WGDate_ResetStatics();
        WGLocales_ResetStatics();  // the date texts' language slots and missing-id texts
        ZuTest::TearDown();
    }

    void boot()
    {
        host::videoSetTvFormat(host::TvFormat::kPal);
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_mouse_install();
        zu_screen_setmode(640, 528, 16, -1, "");
        m_frameBase = host::sinkFrameCount();
    }

    // The timeline's index of the nth frame presented after boot.
    std::string frameAt(int n) const { return "f" + std::to_string(m_frameBase + uint64_t(n)); }

    static void frame(uint32_t ms = 16)
    {
        host::clockAdvance(ms);
        zu_driver_screenflush3d();
    }

    static void timeline(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(host::timelineLoad(text, zu_test_tmpdir(), &error)) << error;
    }

    uint64_t m_frameBase = 0;
};
