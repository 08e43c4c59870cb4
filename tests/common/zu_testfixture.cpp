#include "zu_testfixture.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_driver.h"
#include "zu_modules.h"
#include "zu_testfont.h"
#include "zu_testrecord3d.h"

namespace {

std::filesystem::path s_tmpdir;

void removeTmpdir()
{
    if (s_tmpdir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(s_tmpdir, ec);
    s_tmpdir.clear();
}

// The folder that holds the tests' temporary folders: $ZU_TEST_TMP when set,
// else testtmp/ in the build folder.
std::filesystem::path tmpbase()
{
    if (const char* env = std::getenv("ZU_TEST_TMP"); env && *env) return env;
    return std::filesystem::path(ZU_TEST_OUTPUT_DIR) / "testtmp";
}

// A fresh folder per reset, inside tmpbase(); named by process and a counter,
// so parallel test processes never share one.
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
    s_tmpdir = tmpbase() / ("t" + std::to_string(::getpid()) + "_" + std::to_string(++s_counter));
    for (const char* root : {"disc", "work", "flash"}) std::filesystem::create_directories(s_tmpdir / root, ec);
}

}  // namespace

const std::filesystem::path& zu_test_tmpdir() { return s_tmpdir; }

std::filesystem::path zu_test_picturedir()
{
    const std::filesystem::path dir = std::filesystem::absolute(tmpbase()).parent_path() / "golden";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void zu_test_resetall()
{
    // Engine modules through the module table, the last row first: upper
    // floors before the ones they stand on, the heap manager and the driver
    // last of all.
    zu_test_freematerialworlds();  // the worlds the tests made for fonts
    zu_modules_reset();
    zu_testrecord3d_clear();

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
    c.assertHalt = true;  // an assertion asks the pointer, as on the console
    host::setConfig(c);
    host::setHaltThrows(true);
    // The driver's timer stamps follow the restarted clock.
    zu_driver_reset();
    // Every floor's hooks, as the program has them from its start.
    zu_modules_link();
}
