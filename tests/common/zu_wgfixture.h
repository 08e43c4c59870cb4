// The framework's test fixture: a ZuTest (every engine module and the host
// reset, virtual clock) whose host reads the game's disc (ZU_DISC_DIR, the
// disc the build authors), moves the virtual clock 16 ms at each frame the
// driver times, and starts the driver with a 640 x 528 screen, one frame
// presented. The module
// table's reset (the framework's row among the others) deletes every
// framework single instance and puts the framework's globals and statics back
// at each set-up and tear-down, so the cases pass in any order.
//
// Use from a test binary that defines ZU_DISC_DIR (tests/framework).
#pragma once
#include <string>

#include "host/host_config.h"
#include "zu_driver.h"
#include "zu_screen.h"
#include "zu_testfixture.h"

// The frame step of the framework's tests, in milliseconds.
constexpr uint32_t kWGTestFrameMs = 16;

class WGTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        host::Config c = host::config();
#ifdef ZU_DISC_DIR
        c.discRoot = ZU_DISC_DIR;
#endif
        c.frameMs = kWGTestFrameMs;
        host::setConfig(c);
        if (startDriver()) {
            zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
            zu_screen_setmode(640, 528, 16, -1, "");
            // One frame presented: from here the driver's frame time is the
            // clock's step (its start value is its own).
            zu_screen_flush();
        }
    }

    // A test that needs no driver (a table of names) answers false.
    virtual bool startDriver() const { return true; }
};
