// Helpers of the input tests: a started driver with the pointer module
// installed and a screen mode set, frames of a given length on the virtual
// clock, and the input timeline loaded from text.
#pragma once
#include <string>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_os.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_driver.h"
#include "zu_joystick.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

class InputRig : public ZuTest {
protected:
    // Starts the driver under a TV format (PAL: 640 x 528, NTSC: 640 x 480)
    // with the console's screen mode set and the pointer module installed.
    void boot(host::TvFormat tv = host::TvFormat::kPal)
    {
        host::videoSetTvFormat(tv);
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_mouse_install();
        zu_screen_setmode(640, 528, 16, -1, "");
        m_frameBase = host::sinkFrameCount();
    }

    // The timeline's index of the nth frame presented after boot (the start
    // presents one of its own).
    std::string frameAt(int n) const { return "f" + std::to_string(m_frameBase + uint64_t(n)); }

    // One presented frame that lasted ms milliseconds (the flush reads the
    // remotes). The 3D flush: the engine screen is not copied.
    static void frame(uint32_t ms = 16)
    {
        host::clockAdvance(ms);
        zu_driver_screenflush3d();
    }

    static void frames(int n, uint32_t ms = 16)
    {
        for (int i = 0; i < n; ++i) frame(ms);
    }

    static void timeline(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(host::timelineLoad(text, zu_test_tmpdir(), &error)) << error;
    }

    // Before boot: a new configuration restarts the clock.
    static void setWatchdog(uint32_t rounds)
    {
        host::Config c = host::config();
        c.watchdogRounds = rounds;
        host::setConfig(c);
    }

    static zu_tcppdriverglobal& driver() { return ptr_tcppdriverglobal; }

    // Runs a call that must end in the halt hook; answers the code (-1: none).
    template <typename F>
    static int haltCode(F&& call)
    {
        try {
            call();
        } catch (const host::HaltError& e) {
            return e.code;
        }
        return -1;
    }

    uint64_t m_frameBase = 0;
};
