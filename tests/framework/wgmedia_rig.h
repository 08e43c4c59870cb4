// Helpers of the framework's sound and screen tests: a started driver and
// kernel over the game's disc with the sound module set up as the
// application sets it (8 cached sounds, 4096-byte background loads), 16 ms
// frames, an application (whose timer list the timers join), the framework's
// singletons and statics put back after each test;
// playable sound files and key files written into the work root (read before
// the disc).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "WGApp.h"
#include "WGLocales.h"
#include "WGWiiError.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_video.h"
#include "host/host_voice.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_kestrune.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_sound.h"
#include "zu_sound_facade.h"
#include "zu_sys.h"
#include "zu_testfiles.h"
#include "zu_soundrig.h"
#include "zu_testfixture.h"
#include "zu_testkeyfile.h"

namespace wgmediarig {

constexpr int32_t kFrameMs = 16;

// The application the screens and timers run under; it makes nothing of its
// own.
class MediaApp : public WGApp {
public:
    void CreateMiniGame() override {}
};

class MediaTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        host::Config c = host::config();
        c.discRoot = ZU_DISC_DIR;
        host::setConfig(c);
        zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
        ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
        zu_sound::init();
        zu_sound::setcachesize(8);
        zu_sound::setstreamblocksize(4096);
        zu_sys::forcetimer(float(kFrameMs));
        app = new MediaApp();
    }

    void TearDown() override
    {
        delete app;
        app = nullptr;
        zu_singleton_deleteall();
        WGWiiError_ResetStatics();
        WGLocales_ResetStatics();
        ZuTest::TearDown();
    }

    MediaApp* app = nullptr;
};

// Presents a frame one frame time after the last: the virtual clock moves,
// and with it the voices.
inline void present()
{
    host::clockAdvance(uint32_t(kFrameMs));
    zu_screen::flush();
}

// A mono sound file of the engine's own format over the sample data's
// DSP-ADPCM sine (0.5 s at 32,000 Hz); a lower frequency plays it longer.
inline std::vector<uint8_t> sinefile(int32_t frequency = 32000)
{
    std::vector<uint8_t> data = zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/sine440.dsp");
    return soundrig::soun(frequency, std::move(data));
}

// Milliseconds the sine plays at a frequency.
inline int32_t sinems(int32_t frequency = 32000) { return 500 * 32000 / frequency; }

// A file of the work root.
inline void workfile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    zu_test_writehostfile(zu_test_tmpdir() / "work" / name, bytes);
}



}  // namespace wgmediarig
