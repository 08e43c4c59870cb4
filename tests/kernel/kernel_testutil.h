// Helpers of the kernel's tests: a started driver, the console's last lines,
// files written into the roots.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_clock.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "zu_driver.h"
#include "zu_kestrune.h"
#include "zu_kestrune_internal.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_testfixture.h"
#include "zu_winbox.h"

class KernelTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        // A script error stops in the debugger, whose window would wait for
        // the user: the kernel's tests answer Run at once.
        zu_kostools_setdebugger(&runon);
    }

    void TearDown() override
    {
        zu_kostools_setdebugger(nullptr);  // registrations outlive the resets
        zu_kestrune_uninstall();
        ZuTest::TearDown();
    }

    static int32_t runon(zu_tkos*, int32_t) { return ZU_KOS_DEBUG_RUN; }

    static std::filesystem::path disc() { return zu_test_tmpdir() / "disc"; }
    static std::filesystem::path work() { return zu_test_tmpdir() / "work"; }

    static void writefile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static std::string readfile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The console's history lines that are not empty, oldest first.
    static std::vector<std::string> console()
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
            char text[80] = {};
            zu_winbox_getconsolline(i, text, nullptr);
            lines.emplace_back(text);
        }
        // Leading empty history slots are not lines yet.
        size_t first = 0;
        while (first < lines.size() && lines[first].empty()) ++first;
        return std::vector<std::string>(lines.begin() + long(first), lines.end());
    }

    static bool consolehas(const std::string& part)
    {
        for (const auto& l : console())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    static void timeline(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(host::timelineLoad(text, zu_test_tmpdir(), &error)) << error;
    }
};
