#include <cstring>
#include <string>
#include <vector>

#include "host/host_video.h"
#include "winbox_testutil.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_winboxfont.h"

namespace {

// Keys (and a left click) handed to the input step of each presented frame.
struct Script {
    std::vector<int32_t> keys;  // one per frame; 0 for none
    int32_t clickframe = 0;     // frame at which pointer 0's left button is pressed, 0 for none
    int32_t freshframes = 0;    // frames 1 to this still report that button freshly pressed
    int32_t frames = 0;
};
Script* g_script = nullptr;

// The console back end's input hook, in place of the remote step of every
// frame: the frame's key is pushed back for the next read, and the click is
// joystick 0's first button, which the pointer step turns into a press of
// pointer 0's left button.
void inputstep()
{
    if (!g_script) return;
    Script& s = *g_script;
    s.frames++;
    zu_joystick_setbutton(0, 0, s.frames == s.clickframe || s.frames <= s.freshframes ? 1 : 0);
    // A run that ran past its script presses Escape, so it cannot hang.
    const size_t i = size_t(s.frames - 1);
    zu_keyboard_outkey(i < s.keys.size() ? s.keys[i] : 27);
}

class WinboxInputTest : public WinboxTest {
protected:
    // The driver presents the frames and runs the input hook at each.
    void boot() override
    {
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&inputstep));
        m_frameBase = host::sinkFrameCount();
    }

    // Runs the modal input on a 512-byte buffer holding the text.
    std::string run(const std::string& text, Script& script, bool masked = false, int32_t font = 1)
    {
        char buffer[512] = {};
        std::memcpy(buffer, text.data(), text.size());
        g_script = &script;
        if (masked) zu_winbox_inputpasswordfont(buffer, 10, 4, 4, 0xFFFF, font, 0x0000);
        else zu_winbox_inputfont(buffer, 10, 4, 4, 0xFFFF, font, 0x0000);
        g_script = nullptr;
        return buffer;
    }

    uint64_t m_frameBase = 0;
};

enum : int32_t { kIns = 1, kHome = 2, kEnd = 3, kDel = 4, kBack = 8, kEnter = 13, kLeft = 19, kRight = 20, kEsc = 27 };

TEST_F(WinboxInputTest, ModalEditingWithScriptedKeys)
{
    struct C {
        std::string text;
        std::vector<int32_t> keys;
        std::string want;
    };
    const C cases[] = {
        {"", {'h', 'i', kEnter}, "hi"},
        {"abc", {kBack, 'X', kEnter}, "abX"},
        {"abc", {kLeft, kLeft, 'X', kEnter}, "aXbc"},
        {"abc", {kHome, kDel, kDel, kEnter}, "c"},
        {"abc", {kHome, kRight, kBack, kEnter}, "bc"},
        {"abc", {kHome, kBack, kLeft, kEnter}, "abc"},  // nothing left of the start
        {"abc", {kEnd, kRight, kDel, 'd', kEnter}, "abcd"},
        {"abcd", {kHome, kIns, 'X', 'Y', kEnter}, "XYcd"},        // overwrite
        {"ab", {kHome, kIns, 'X', 'Y', 'Z', kEnter}, "XYZ"},       // overwrite at the end appends
        {"ab", {kIns, kIns, kHome, 'X', kEnter}, "Xab"},           // insert again
        {"abc", {'d', kEsc}, "abcd"},                              // Escape keeps the edits
        {"abc", {0, 0, 'd', 7, 200, -5, kEnter}, "abcd"},          // other keys do nothing
    };
    for (const C& c : cases) {
        Script s{c.keys};
        EXPECT_EQ(run(c.text, s), c.want) << c.text;
        EXPECT_EQ(s.frames, int32_t(c.keys.size())) << c.text;  // one frame per key
    }
}

TEST_F(WinboxInputTest, AClickEndsTheInputKeepingEarlierEdits)
{
    Script s{{'a', 'b', 'c', 'd'}};
    s.clickframe = 3;
    EXPECT_EQ(run("", s), "ab");
    EXPECT_EQ(s.frames, 3);
}

// The press that opened the field (a driver may report it fresh for a few
// frames) does not end it; a press after it does.
TEST_F(WinboxInputTest, ThePressThatOpenedTheFieldDoesNotEndIt)
{
    Script s{{'h', 'i', 0, 'x', 'y'}};
    s.freshframes = 2;
    s.clickframe = 4;
    zu_mouse_setleftbutton(0, 1);
    EXPECT_EQ(run("", s), "hi");
    EXPECT_EQ(s.frames, 4);
}

TEST_F(WinboxInputTest, AFullTextLosesItsLastCharacterOnInsertion)
{
    const std::string full(511, 'q');
    Script s{{kHome, 'A', kEnter}};
    EXPECT_EQ(run(full, s), "A" + std::string(510, 'q'));
    // With the cursor at the end (511) typing does nothing.
    Script t{{'A', 'B', kEnter}};
    EXPECT_EQ(run(full, t), full);
    // Nor in overwrite mode.
    Script u{{kIns, 'A', kEnter}};
    EXPECT_EQ(run(full, u), full);
}

TEST_F(WinboxInputTest, ABadFontReturnsAtOnce)
{
    Script s{{'a', kEnter}};
    EXPECT_EQ(run("x", s, false, 9), "x");
    EXPECT_EQ(s.frames, 0);
    char buffer[512] = "x";
    EXPECT_EQ(zu_winbox_inputfontdynamic(buffer, 10, 0, 0, 0, -1, 0), 0);
    EXPECT_EQ(zu_winbox_inputfontdynamic(nullptr, 10, 0, 0, 0, 1, 0), 0);
}

TEST_F(WinboxInputTest, EachFrameShowsTheFieldAndItsCursor)
{
    // The field is width + 2 cells of the font; the cursor lines are under
    // the cursor's cell on the last two rows.
    Script s{{'a', 'b', kEnter}};
    run("", s);
    const uint16_t white = 0xFFFF;
    const int32_t x = 4, y = 4, w = 8, h = 12;
    EXPECT_EQ(raw(x, y), white);
    EXPECT_EQ(raw(x + 12 * w - 1, y + h - 1 - 2), white);
    EXPECT_EQ(raw(x + 12 * w, y), 0);  // the screen beside the field
    EXPECT_EQ(raw(x + 2 * w + 3, y + h - 1), 0);  // cursor after "ab"
    EXPECT_EQ(raw(x + 2 * w + 3, y + h - 2), 0);
    EXPECT_EQ(raw(x + 2 * w + 3, y + h - 3), white);

    // Masked input shows stars.
    Script t{{kEnter}};
    EXPECT_EQ(run("abc", t, true), "abc");
    const std::vector<std::string> stars = mask(x, y, 3 * w, 8, white);
    fill(white);
    zu_winbox_printfont("***", x, y, 1, 0);
    EXPECT_EQ(mask(x, y, 3 * w, 8, white), stars);
}

TEST_F(WinboxInputTest, TheLongTextScrollsToKeepTheCursorVisible)
{
    // 20 characters in a field of 12 cells: the last 11 show, then the cursor.
    Script s{{kEnter}};
    run("abcdefghijklmnopqrst", s);
    const std::vector<std::string> shown = mask(4, 4, 11 * 8, 10, 0xFFFF);
    fill(0xFFFF);
    zu_winbox_printfont("jklmnopqrst", 4, 4, 1, 0);
    EXPECT_EQ(mask(4, 4, 11 * 8, 10, 0xFFFF), shown);
}

TEST_F(WinboxInputTest, OneFrameInputOverSeveralFrames)
{
    char buffer[512] = "x";
    struct Step {
        int32_t key;
        int32_t result;
        const char* text;
    };
    const Step steps[] = {
        {'a', 0, "xa"},  {'b', 0, "xab"}, {kBack, 0, "xa"},  {kEsc, 0, "xa"}, {kLeft, 0, "xa"},
        {kHome, 0, "xa"}, {0, 0, "xa"},    {'c', 0, "xac"},  {kEnter, 1, "xac"},
    };
    for (const Step& st : steps) {
        zu_keyboard_outkey(st.key);
        EXPECT_EQ(zu_winbox_inputfontdynamic(buffer, 10, 4, 4, 0xFFFF, 1, 0), st.result) << st.key;
        EXPECT_STREQ(buffer, st.text);
    }
    // Backspace always takes the last character, down to an empty text.
    for (int i = 0; i < 5; i++) {
        zu_keyboard_outkey(kBack);
        zu_winbox_inputfontdynamic(buffer, 10, 4, 4, 0xFFFF, 1, 0);
    }
    EXPECT_STREQ(buffer, "");
    // A full text takes no more characters; nothing was presented.
    std::memset(buffer, 'q', 511);
    buffer[511] = 0;
    zu_keyboard_outkey('A');
    zu_winbox_inputfontdynamic(buffer, 10, 4, 4, 0xFFFF, 1, 0);
    EXPECT_EQ(std::string(buffer), std::string(511, 'q'));
    EXPECT_EQ(host::sinkFrameCount(), m_frameBase);
}

}  // namespace
