/*
 * Checks the console's three outputs: a history of 500 lines of at most 70 characters, the debug
 * output, and a log file. The history fills from the end, so index 499 is the newest line and
 * older ones move towards 0; it exists only while the toolkit is installed. The debug output and
 * the log take the text unwrapped and work without the toolkit, the log only while it is switched
 * on. Tests print first, then read back through line() and tail(), host::debugLines() or
 * readlog(), mostly after install() has given them an empty history.
 */
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "winbox_testutil.h"
#include "zu_winbox.h"

namespace {

struct Line {
    std::string text;
    int32_t color;
};

Line line(int32_t index)
{
    char buffer[71];
    // The buffer holds 70 characters and the terminator. It is prefilled, and the colour set to
    // -1, so that a read which writes nothing cannot pass for an empty black line.
    std::memset(buffer, 'z', sizeof buffer);
    int32_t color = -1;
    zu_winbox_getconsolline(index, buffer, &color);
    return {buffer, color};
}

// The newest lines, oldest first.
std::vector<std::string> tail(int n)
{
    std::vector<std::string> v;
    // With n = 3 this reads indices 497, 498 and 499; n must not exceed 500.
    for (int32_t i = 500 - n; i < 500; ++i) v.push_back(line(i).text);
    return v;
}

// Installing is left to each test, because some check the console without the toolkit.
class ConsoleTest : public ZuTest {
protected:
    // Installs the toolkit from the built-in pack.
    void install()
    {
        ASSERT_EQ(zu_test_installtoolkit(), 0);
        ASSERT_EQ(zu_winbox_isinstalled(), 1);
        // Drops whatever the installation printed, so that debugLines() starts with the test's own
        // first text.
        host::debugClear();
    }
};

TEST_F(ConsoleTest, NoHistoryWithoutTheToolkit)
{
    zu_winbox_printconsol("before");
    EXPECT_EQ(line(499).text, "");
    EXPECT_EQ(line(499).color, 0);
    EXPECT_EQ(host::debugLines(), std::vector<std::string>{"before"});
    // A failed installation keeps empty buffers but no history.
    EXPECT_EQ(zu_winbox_install(), -1);
    zu_winbox_printcolorconsol("after", 0xF800);
    EXPECT_EQ(line(499).text, "");
    zu_winbox_uninstall();  // not installed: nothing
}

TEST_F(ConsoleTest, StartsAsFiveHundredEmptyBlackLines)
{
    install();
    EXPECT_EQ(zu_winbox_getconsolnbline(), 500);
    for (int32_t i : {0, 250, 499}) {
        EXPECT_EQ(line(i).text, "");
        EXPECT_EQ(line(i).color, 0);
    }
}

TEST_F(ConsoleTest, ColoursFollowTheirCall)
{
    install();
    zu_winbox_printconsol("abc");
    zu_winbox_printcolorconsol("def", 0xF800);
    EXPECT_EQ(line(498).text, "abc");
    EXPECT_EQ(line(498).color, 0);
    EXPECT_EQ(line(499).text, "def");
    EXPECT_EQ(line(499).color, 0xF800);
    // Every line of one call takes that call's colour.
    zu_winbox_printdirectconsol("x\ny", 0x07E0);
    EXPECT_EQ(line(498).color, 0x07E0);
    EXPECT_EQ(line(499).color, 0x07E0);
    // The two new lines have moved "def" from 499 to 497, and its colour moved with it.
    EXPECT_EQ(line(497).color, 0xF800);
}

TEST_F(ConsoleTest, WrappingLineFeedsAndCarriageReturns)
{
    struct C {
        std::string text;
        std::vector<std::string> lines;  // what the call adds, oldest first
    };
    const std::string s70(70, 'a'), s10(10, 'c');
    // A line of exactly 70 characters adds no empty line after it, and neither does a line feed
    // that ends a text. Empty text still takes one line. "\r\n" alone gives two empty lines where
    // "\n" gives one.
    const C cases[] = {
        {std::string(70, 'a') + std::string(70, 'b') + s10, {s70, std::string(70, 'b'), s10}},
        {s70, {s70}},
        {s70 + "d", {s70, "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n", {"a"}},
        {"", {""}},
        {"\r\n", {"", ""}},
        {"a\r\n", {"a"}},
        {"a\rb", {"ab"}},
        {"\n", {""}},
    };
    install();
    for (const C& c : cases) {
        // The marker pins the number of lines added: one too many pushes it out of the compared
        // tail, one too few lets an older line in before it.
        zu_winbox_printconsol("marker");
        zu_winbox_printconsol(c.text.c_str());
        const int n = static_cast<int>(c.lines.size());
        std::vector<std::string> want = {"marker"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(tail(n + 1), want) << "text: " << c.text;
    }
    // The debug output gets each text unwrapped.
    host::debugClear();
    zu_winbox_printconsol((s70 + s70).c_str());
    EXPECT_EQ(host::debugLines(), std::vector<std::string>{s70 + s70});
}

TEST_F(ConsoleTest, OnlyTheFirst511CharactersReachTheHistory)
{
    install();
    std::string text;
    // Rows of 70 start at different letters, since 70 is no multiple of 26, so a repeated or
    // shifted row would show.
    for (int i = 0; i < 600; ++i) text += char('A' + i % 26);
    zu_winbox_printconsol(text.c_str());
    // 511 = 7 full lines and one of 21.
    const std::vector<std::string> got = tail(8);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], text.substr(k * 70, 70));
    EXPECT_EQ(got[7], text.substr(490, 21));
    // The limit applies to the history alone: the debug output has all 600 characters.
    EXPECT_EQ(host::debugLines()[0], text);
}

TEST_F(ConsoleTest, HistoryShiftsAfterFiveHundredLines)
{
    install();
    for (int i = 1; i <= 600; ++i)
        zu_winbox_printcolorconsol(("line " + std::to_string(i)).c_str(), static_cast<uint16_t>(i));
    // 600 prints into 500 places drop the first 100, so index 0 holds number 101. The colour
    // carries the same number, which shows that text and colour shift together.
    EXPECT_EQ(line(0).text, "line 101");
    EXPECT_EQ(line(0).color, 101);
    EXPECT_EQ(line(499).text, "line 600");
    EXPECT_EQ(line(499).color, 600);
}

TEST_F(ConsoleTest, LineReadsAreBounded)
{
    install();
    const std::string s70(70, 'q');
    zu_winbox_printcolorconsol(s70.c_str(), 0x1234);
    char buffer[71];
    std::memset(buffer, 'z', sizeof buffer);
    int32_t color = 0;
    zu_winbox_getconsolline(499, buffer, &color);
    // A full line puts its terminator in the last byte of the buffer.
    EXPECT_EQ(buffer[70], 0);
    EXPECT_EQ(std::string(buffer), s70);
    EXPECT_EQ(color, 0x1234);
    // The first index past the end, a negative one and both extremes of the type all read as an
    // empty line of colour 0.
    for (int32_t index : {500, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(line(index).text, "") << index;
        EXPECT_EQ(line(index).color, 0) << index;
    }
    zu_winbox_getconsolline(499, nullptr, nullptr);  // null outputs are skipped

    // After removal the history is gone: reads are empty, prints reach only
    // the debug output.
    zu_winbox_uninstall();
    EXPECT_EQ(zu_winbox_isinstalled(), 0);
    zu_winbox_printconsol("gone");
    EXPECT_EQ(line(499).text, "");
    EXPECT_EQ(host::debugLines().back(), "gone");
    zu_winbox_uninstall();  // a second removal does nothing
}

}  // namespace

#include <filesystem>
#include <fstream>
#include <sstream>

#include "zu_file.h"
#include "zu_sys.h"
#include "zu_syslog.h"

namespace {

std::string readlog()
{
    // Binary mode keeps the line ends as written, for an exact comparison. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(zu_test_tmpdir() / "work" / "console.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using ConsoleLogTest = ConsoleTest;

TEST_F(ConsoleLogTest, LinesAreAppendedWhileLoggingIsOn)
{
    install();
    zu_winbox_printconsol("not logged");
    EXPECT_FALSE(std::filesystem::exists(zu_test_tmpdir() / "work" / "console.log"));
    zu_sys_enablelog();
    zu_winbox_printconsol("x\ny");
    // On disc after every call: an abrupt stop loses nothing printed so far.
    EXPECT_EQ(readlog(), "x\ny\n");
    zu_winbox_printcolorconsol(std::string(100, 'w').c_str(), 0xF800);  // unwrapped
    zu_winbox_printdirectconsol("direct only", 0);
    zu_winbox_printconsol("");
    // The 100 characters stay on one line here, the direct print is absent, and the empty text
    // adds a bare line feed.
    EXPECT_EQ(readlog(), "x\ny\n" + std::string(100, 'w') + "\n\n");
    // The history wrapped the same text into 70 and 30 characters, and it does hold the direct
    // print.
    EXPECT_EQ(tail(3), (std::vector<std::string>{std::string(30, 'w'), "direct only", ""}));
    zu_sys_disablelog();
    zu_winbox_printconsol("off again");
    EXPECT_EQ(readlog(), "x\ny\n" + std::string(100, 'w') + "\n\n");

    // Logging does not need the toolkit, and the log is cleared on request.
    zu_winbox_uninstall();
    zu_sys_enablelog();
    zu_winbox_printconsol("after removal");
    // 14 is the length of "after removal" with its line feed.
    EXPECT_EQ(readlog().substr(readlog().size() - 14), "after removal\n");
    zu_sys_clearlog();
    EXPECT_FALSE(std::filesystem::exists(zu_test_tmpdir() / "work" / "console.log"));
    // Clearing removed the file but left logging on, so this print creates it anew.
    zu_winbox_printconsol("fresh");
    EXPECT_EQ(readlog(), "fresh\n");
}

TEST_F(ConsoleLogTest, AnUnwritableLogIsSkippedAndLeavesTheFileStateAlone)
{
    // A directory in the log's place makes opening it for writing fail.
    std::filesystem::create_directories(zu_test_tmpdir() / "work" / "console.log");
    zu_sys_enablelog();
    zu_file_error = -1;  // a caller's failed file operation
    zu_winbox_printconsol("still printed");
    // The failed log write must not replace the error a caller has yet to look at.
    EXPECT_EQ(zu_file_error, -1);
    const auto lines = host::debugLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "still printed");
    // Whatever the file layer reports about the log is printed once, not
    // logged again in a loop.
    EXPECT_LE(lines.size(), 4u);
}

}  // namespace
