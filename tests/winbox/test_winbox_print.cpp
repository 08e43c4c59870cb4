/*
 * Checks that text given to the console printers reaches the host's debug output without being
 * formatted, wrapped or cut.
 */
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_testfixture.h"
#include "zu_winbox.h"

namespace {

using WinboxPrint = ZuTest;

TEST_F(WinboxPrint, EveryPrinterReachesTheDebugOutputUnchanged)
{
    zu_winbox_printconsol("abc");
    // The percent signs show that the text is not used as a format string; %s and %n would
    // otherwise look for arguments that nobody passed.
    zu_winbox_printcolorconsol("def %s", 0xF800);
    zu_winbox_printdirectconsol("ghi %x%n", 0x1234);
    zu_winbox::printconsol("jkl");
    zu_winbox_printconsol("");
    zu_winbox_printconsol(nullptr);
    zu_winbox_printconsol("x\ny");  // the debug output gets the text unwrapped
    EXPECT_EQ(host::debugLines(),
              (std::vector<std::string>{"abc", "def %s", "ghi %x%n", "jkl", "", "", "x", "y"}));
}

TEST_F(WinboxPrint, LongTextIsNotCut)
{
    std::string text(3000, 'q');
    zu_winbox_printconsol(text.c_str());
    ASSERT_EQ(host::debugLines().size(), 1u);
    EXPECT_EQ(host::debugLines()[0], text);
}

}  // namespace
