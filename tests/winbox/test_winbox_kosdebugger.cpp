// The script debugger's window, opened by the tool chain at a stop outside
// text-console mode, driven by scripted pointer input and queued answers.
#include <string>
#include <vector>

#include "winbox_inputscript.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_kostools.h"
#include "zu_winbox_internal.h"

namespace {

class KosDebugger : public WinboxScriptTest {
protected:
    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        zu_kos_install();
        zu_kostools_install();
        zu_kosbuilder b("watched");
        b.label("start");
        for (int i = 0; i < 6; ++i) b.op("add", {"$d1", "1"});
        b.op("end", {"0"});
        m_class = b.load();
        ASSERT_NE(m_class, nullptr);
    }
    void TearDown() override
    {
        if (m_class) zu_kos_free(m_class);
        WinboxScriptTest::TearDown();
    }

    // Where a button of the debugger's window lies on the screen: a window of
    // the same layout is made, measured and taken down again.
    static void buttoncentre(const char* name, int32_t* x, int32_t* y)
    {
        zu_twinboxmenu* menu = zu_winbox_createmenu();
        zu_winbox_addmenu(menu, "Debug", "Change class");
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("Kos debugger", 318, 217, menu, ptr_twinbox.color[1].packed,
                                                     ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
        zu_twbwindow* w = zu_winbox_windowcreate("Kos debugger", b, menu, 0, -1, -1);
        ASSERT_NE(w, nullptr);
        const char* const buttons[] = {"Run", "Trace into", "Trace over", "Terminate", "Memory", "Consol", "Registers"};
        const int32_t buttonx[] = {2, 21, 68, 115, 158, 189, 220};
        for (size_t i = 0; i < std::size(buttons); ++i)
            zu_winbox_windowcreatebuttonressource(w, buttons[i], buttons[i], nullptr, buttonx[i], 214, 0, 0, 0);
        *x = zu_winbox_windowgetrealposxressource(w, name) + zu_winbox_windowgetsizexressource(w, name) / 2;
        *y = zu_winbox_windowgetrealposyressource(w, name) + zu_winbox_windowgetsizeyressource(w, name) / 2;
        zu_winbox_windowkill(w);
    }

    static std::vector<std::string> consolelines()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < 500; ++i) {
            char b[80];
            int32_t c = 0;
            zu_winbox_getconsolline(i, b, &c);
            out.emplace_back(b);
        }
        return out;
    }

    zu_tkos* m_class = nullptr;
};

}  // namespace

// Each answering button leaves the window with its answer, and the screen
// under the window is back.
TEST_F(KosDebugger, ButtonsAnswerTheInterpreter)
{
    struct C {
        const char* button;
        int32_t answer;
    } cases[] = {{"Run", ZU_KOS_DEBUG_RUN},
                 {"Trace into", ZU_KOS_DEBUG_TRACEINTO},
                 {"Trace over", ZU_KOS_DEBUG_TRACEOVER},
                 {"Terminate", ZU_KOS_DEBUG_TERMINATE}};
    zu_test_fillscreen(0x3186);
    const std::vector<uint8_t> before = snapshot();
    for (const C& c : cases) {
        SCOPED_TRACE(c.button);
        int32_t x = 0, y = 0;
        buttoncentre(c.button, &x, &y);
        InputScript s;
        s.at(10, 10, 2).click(x, y).at(x, y, 2);
        zu_tkos* k = m_class;
        EXPECT_EQ(run(s, [k] { return zu_kostools_debugger(k, 3); }), c.answer);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(consolelines().back(), "Breakpoint detected, calling debugger.");
    }
}

// "Registers" lists every global variable with its value by type in the
// toolkit's selector, which an answer queued for it closes.
TEST_F(KosDebugger, RegistersListTheGlobalVariables)
{
    zu_kos_execute(m_class, 0, 0, nullptr, 0.0f);  // $d1 becomes 6
    bool d1 = false, f0 = false;
    for (const std::string& l : zu_winbox_kosdebuggerregisters()) {
        d1 |= l == "$d1=(int)6";
        f0 |= l.rfind("$f0=(float)", 0) == 0;
    }
    EXPECT_TRUE(d1);
    EXPECT_TRUE(f0);

    int32_t rx = 0, ry = 0, x = 0, y = 0;
    buttoncentre("Registers", &rx, &ry);
    buttoncentre("Run", &x, &y);
    InputScript s;
    s.at(10, 10, 2).click(rx, ry).at(rx, ry, 2).click(x, y).at(x, y, 2);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, nullptr);
    zu_tkos* k = m_class;
    EXPECT_EQ(run(s, [k] { return zu_kostools_debugger(k, 3); }), ZU_KOS_DEBUG_RUN);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
}

// Without the toolkit the debugger answers "Run" at once.
TEST_F(KosDebugger, WithoutTheToolkitRunsOn)
{
    zu_winbox_uninstall();
    InputScript none;
    zu_tkos* k = m_class;
    EXPECT_EQ(run(none, [k] { return zu_kostools_debugger(k, 3); }), ZU_KOS_DEBUG_RUN);
    EXPECT_EQ(none.used(), 0u);
}

// "Memory" opens the memory editor (here answered at once by the responder)
// and the debugger goes on until Run.
TEST_F(KosDebugger, MemoryOpensTheMemoryEditor)
{
    int32_t mx = 0, my = 0, rx = 0, ry = 0;
    buttoncentre("Memory", &mx, &my);
    buttoncentre("Run", &rx, &ry);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MEMORYEDIT, 0, nullptr);
    InputScript s;
    s.at(10, 10, 2).click(mx, my).at(mx, my, 2).click(rx, ry).at(rx, ry, 2);
    zu_tkos* k = m_class;
    EXPECT_EQ(run(s, [k] { return zu_kostools_debugger(k, 3); }), ZU_KOS_DEBUG_RUN);
    ASSERT_EQ(zu_winbox_answerlognb(), 1);
    int32_t kind = -1;
    EXPECT_STREQ(zu_winbox_answerlogget(0, &kind), "Memory editor");
    EXPECT_EQ(kind, ZU_WINBOX_DIALOG_MEMORYEDIT);
    zu_winbox_answerclear();
}
