#include "zu_testfixture.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_crypt.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_help.h"
#include "zu_localizer.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_shadow3d.h"
#include "zu_sound.h"
#include "zu_base.h"
#include "zu_actor.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_packfile.h"
#include "zu_stringarray.h"
#include "zu_filevirtual.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_plugin.h"
#include "zu_lowmem.h"
#include "zu_memsecure.h"
#include "zu_scratchbuffer.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace {

std::filesystem::path s_tmpdir;

void removeTmpdir()
{
    if (s_tmpdir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(s_tmpdir, ec);
    s_tmpdir.clear();
}

// A fresh folder per reset: under $ZU_TEST_TMP when set, else the system's
// temporary folder; named by process and a counter, so parallel test
// processes never share one.
void makeTmpdir()
{
    static unsigned s_counter = 0;
    static bool s_registered = false;
    if (!s_registered) {
        std::atexit(removeTmpdir);
        s_registered = true;
    }
    removeTmpdir();
    std::error_code ec;
    std::filesystem::path base;
    if (const char* env = std::getenv("ZU_TEST_TMP"); env && *env) base = env;
    else base = std::filesystem::temp_directory_path(ec) / "zu_test";
    s_tmpdir = base / ("t" + std::to_string(::getpid()) + "_" + std::to_string(++s_counter));
    for (const char* root : {"disc", "work", "flash"}) std::filesystem::create_directories(s_tmpdir / root, ec);
}

}  // namespace

const std::filesystem::path& zu_test_tmpdir() { return s_tmpdir; }

void zu_test_resetall()
{
    // Engine modules, upper layers first.
    zu_base_reset();
    zu_actor_reset();
    zu_sound_reset();
    zu_testrecord3d_clear();
    zu_shadow3d_reset();
    zu_render_reset();
    zu_font_reset();
    zu_help_reset();
    zu_localizer_reset();
    zu_profile_reset();
    zu_eng3d_reset();
    zu_winbox_freefont();
    zu_filevirtual_reset();
    zu_packfile_reset();
    zu_stringarray_reset();
    zu_filechunck_reset();
    zu_file_reset();
    zu_winbox_reset();
    zu_screen_reset();
    zu_bitmap_reset();
    zu_crypt_reset();
    zu_crunch_reset();
    zu_plugin_uninstall();
    zu_scratchbuffer_reset();
    zu_memsecure_reset();
    zu_lowmem_reset();  // gives the heaps back; the allocator passes to the driver again
    zu_sys_resetfield();
    zu_sys_reset();
    zu_math_reset();
    zu_mouse_reset();
    zu_driver_reset();

    // The host last: the modules above may still hand blocks back to it.
    host::resetAll();
    makeTmpdir();
    host::Config c;
    c.discRoot = (s_tmpdir / "disc").string();
    c.workRoot = (s_tmpdir / "work").string();
    c.flashRoot = (s_tmpdir / "flash").string();
    c.arena1Size = 16u << 20;
    c.arena2Size = 16u << 20;
    c.virtualClock = true;
    c.driverHeapFromArena = false;  // C heap: the sanitizers see every block
    c.quiet = true;
    host::setConfig(c);
    host::setHaltThrows(true);
    // The driver's timer stamps follow the restarted clock.
    zu_driver_reset();
}
