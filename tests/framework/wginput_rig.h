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
#include "zu_inputrig.h"
#include "zu_singleton.h"
#include "zu_testfixture.h"

// The driver, the pointer, frames and the timeline are the input tests'.
class WGInputRig : public InputRig {
protected:
    void TearDown() override
    {
        zu_singleton_deleteall();
        WGInput_ResetStatics();
        WGCursor_ResetStatics();
        WGTimer_ResetStatics();
        WGDate_ResetStatics();
        WGLocales_ResetStatics();  // the date texts' language slots and missing-id texts
        InputRig::TearDown();
    }
};
