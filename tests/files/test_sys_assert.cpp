// The assertion report: console lines, message box, continue and stop.
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_mouse.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

class SysAssertTest : public ZuTest {
protected:
    const std::vector<std::string> kReport = {"Assertion error", "---------------", "Message: count > 0",
                                              "File: zu_base, line 120"};
    // The driver's message box stand-in shows its text as a console line.
    const std::string kBox = "Assertion error: Message: count > 0 File: zu_base, line 120";
    const std::string kWait = "Right click to continue or left click to exit program...";
};

TEST_F(SysAssertTest, DebugModeOffPrintsFourLinesAndGoesOn)
{
    zu_sys_assert("count > 0", "zu_base", 120);
    EXPECT_EQ(host::debugLines(), kReport);
}

TEST_F(SysAssertTest, RightButtonLetsTheProgramGoOn)
{
    zu_sys_setdebugmode(1);
    zu_mouse_setrightbutton(0, 1);
    zu_sys_assert("count > 0", "zu_base", 120);
    std::vector<std::string> want = kReport;
    want.push_back(kBox);
    want.push_back(kWait);
    EXPECT_EQ(host::debugLines(), want);
}

TEST_F(SysAssertTest, AnyOtherButtonStopsTheProgram)
{
    zu_sys_setdebugmode(1);
    // The right button of another device does not count.
    zu_mouse_setrightbutton(1, 1);
    try {
        zu_sys_assert("count > 0", "zu_base", 120);
        FAIL() << "the assertion returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltException);
    }
    auto lines = host::debugLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], kBox);
    EXPECT_EQ(lines[5], kWait);
}

TEST_F(SysAssertTest, OverlongTextsAreCutAndKeepTheLineNumber)
{
    zu_sys_setdebugmode(1);
    zu_mouse_setrightbutton(0, 1);
    const std::string message(700, 'm');
    const std::string file(900, 'f');
    zu_sys_assert(message.c_str(), file.c_str(), -7);
    auto lines = host::debugLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "Message: " + message.substr(0, 511 - 9));
    EXPECT_EQ(lines[3].size(), 511u);
    EXPECT_EQ(lines[3].substr(0, 7), "File: f");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 10), "f, line -7");
    // The box keeps both names, each cut, and the number.
    const std::string& box = lines[4];
    EXPECT_EQ(box.size(), 511u);
    EXPECT_EQ(box.rfind("Assertion error: Message: mmm", 0), 0u);
    EXPECT_NE(box.find("m File: fff"), std::string::npos);
    EXPECT_EQ(box.substr(box.size() - 10), "f, line -7");

    // Null texts read as empty ones.
    host::debugClear();
    zu_sys_setdebugmode(0);
    zu_sys_assert(nullptr, nullptr, 3);
    EXPECT_EQ(host::debugLines(), (std::vector<std::string>{"Assertion error", "---------------", "Message: ",
                                                            "File: , line 3"}));
}

// Headless nobody can answer the view: unless the host is told to halt (as
// the tests' configuration does), an assertion reports and goes on.
TEST_F(SysAssertTest, HeadlessAssertionGoesOnUnlessTheHostSaysHalt)
{
    host::Config c = host::config();
    c.assertHalt = false;
    host::setConfig(c);
    zu_sys_setdebugmode(1);
    zu_sys_assert("count > 0", "zu_base", 120);  // no button pressed: returns
    std::vector<std::string> want = kReport;
    want.push_back(kBox);
    want.push_back(kWait);
    EXPECT_EQ(host::debugLines(), want);
}
