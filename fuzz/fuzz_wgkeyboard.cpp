// The on-screen keyboard driven by arbitrary event sequences. An input is a
// header (byte 0: bit 0 the validating button is A, else the start value no
// press matches; bytes 1 to 4: the keyboard's x, y, width and height in GUI
// units) and then steps of one opcode byte and its operands:
//   0 pointer frame: a pointer byte pair, A's and B's states (2 bits each);
//     the input pass, the screen's update and its drawing run;
//   1 a press and release of A on the character key of the next byte (row,
//     column), 2 on the function key of the next byte (0 to 4), 3 on the
//     symbol image of the next byte (0 or 1);
//   4 the pointer entering, 5 leaving, the key (or symbol) of the next byte;
//   6 the layout, shift or special switch of the next byte called directly;
//   7 the configured callback answers 0 from now on (1 when already 0);
//   8 a number of screen updates (next byte, at most 16) of the next
//     byte's milliseconds.
// The keyboard's configured callback checks what it receives: only a key of
// this keyboard of type 0 or 4, the configured argument, and for type 0 a
// character of the current layout's tables (upper-cased from a to z) or the
// space bar's tab. After every step the layout lies in 0 to 3 and every
// character key holds one character of its place in the current layout.
#include <cstdint>
#include <cstring>
#include <vector>

#include "WGCallbackFactory.h"
#include "WGCursor.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGKeyboard.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzzwg.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr const char* kTarget = "fuzz_wgkeyboard";
constexpr const char* kArgument = "typed";
constexpr size_t kMaxSteps = 512;

int32_t s_answer = 1;
WGKeyboard* s_keyboard = nullptr;

// A character the keyboard may produce: one of the tables (shifted from a
// to z) or the space bar's tab.
bool inTables(char16_t c)
{
    if (c == u'\t') return true;
    for (const auto& row : WGKeyboard::s_aKeyNames)
        for (int32_t k = 0; k < 10; ++k) {
            const char16_t t = row[k];
            if (c == t || (t >= u'a' && t <= u'z' && c == char16_t(t - 32))) return true;
        }
    return false;
}

int32_t onType(WGWidget* widget, WGEventType, WGInput::eButtons, void* userData)
{
    WGKeyboardKey* key = dynamic_cast<WGKeyboardKey*>(widget);
    zu_fuzz_require(key != nullptr, kTarget, "the callback got something other than a key");
    zu_fuzz_require(key->GetKeyboard() == s_keyboard, kTarget, "a key of another keyboard");
    zu_fuzz_require(key->GetKeyType() == WGKEY_CHARACTER || key->GetKeyType() == WGKEY_BACKSPACE, kTarget,
                    "a key that does not type reached the callback");
    zu_fuzz_require(userData && std::strcmp(static_cast<const char*>(userData), kArgument) == 0, kTarget,
                    "the callback got another argument");
    if (key->GetKeyType() == WGKEY_CHARACTER) {
        const char16_t* text = key->GetText();
        zu_fuzz_require(text && text[0] && !text[1], kTarget, "a key of no single character");
        zu_fuzz_require(inTables(text[0]), kTarget, "a character outside the tables");
    }
    return s_answer;
}

void checkKeys(WGKeyboard* kb)
{
    const int32_t layout = kb->GetLayout();
    zu_fuzz_require(layout >= 0 && layout <= 3, kTarget, "a layout outside the four");
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t k = 0; k < 10; ++k) {
            WGKeyboardKey* key = kb->GetKey(r, k);
            zu_fuzz_require(key != nullptr, kTarget, "a missing character key");
            char16_t want = WGKeyboard::s_aKeyNames[4 * layout + r][k];
            if (kb->IsUpperCase() && want >= u'a' && want <= u'z') want = char16_t(want - 32);
            zu_fuzz_require(key->m_szText[0] == want && key->m_szText[1] == 0, kTarget,
                            "a key showing another character than its place's");
        }
}

WGWidget* functionKey(WGScreen* screen, uint8_t which)
{
    static const char* const kSuffixes[] = {"KB#azerty", "KB#maj", "KB#back", "KB#special", "KB#space"};
    return screen->GetWidgetByName(kSuffixes[which % 5], nullptr);
}

// The widget a step names: a character key (0 to 39), a function key (40 to
// 44) or a symbol (45, 46).
WGWidget* target(WGScreen* screen, WGKeyboard* kb, uint8_t b)
{
    const int32_t i = b % 47;
    if (i < 40) return kb->GetKey(i / 10, i % 10);
    if (i < 45) return functionKey(screen, uint8_t(i - 40));
    return i == 45 ? static_cast<WGWidget*>(kb->m_pShiftImage) : kb->m_pBackspaceImage;
}

void click(WGWidget* w)
{
    if (!w) return;
    w->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A);
    w->OnEvent(WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A);
}

void run(ZuFuzzBytes& in, WGScreen* screen, WGKeyboard* kb)
{
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    WGInput* input = zu_singleton<WGInput>::getinstance();
    for (size_t step = 0; step < kMaxSteps && !in.done(); ++step) {
        const uint8_t op = in.next() % 9;
        switch (op) {
        case 0: {
            cursor->m_vPosition[0].x = float(in.next());
            cursor->m_vPosition[0].y = float(in.next());
            const uint8_t states = in.next();
            for (int& s : input->m_aInputStates[0].m_aButtonStates) s = WGInput::BUTTON_IDLE;
            input->m_aInputStates[0].m_aButtonStates[WGInput::WII_BUTTON_A - WGInput::kFirstButton] = states & 3;
            input->m_aInputStates[0].m_aButtonStates[WGInput::WII_BUTTON_B - WGInput::kFirstButton] = (states >> 2) & 3;
            manager->UpdateGUIInput();
            screen->Update();
            screen->Render();
            break;
        }
        case 1: {
            const uint8_t b = in.next();
            click(kb->GetKey((b >> 4) % 4, (b & 15) % 10));
            break;
        }
        case 2:
            click(functionKey(screen, in.next()));
            break;
        case 3:
            click(in.next() & 1 ? static_cast<WGWidget*>(kb->m_pBackspaceImage) : kb->m_pShiftImage);
            break;
        case 4:
        case 5:
            if (WGWidget* w = target(screen, kb, in.next()))
                w->OnEvent(op == 4 ? WGEVENT_POINTER_ENTERED : WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A);
            break;
        case 6: {
            const uint8_t which = in.next() % 3;
            if (which == 0) kb->ChangeQwertyState();
            if (which == 1) kb->ChangeMajState();
            if (which == 2) kb->ChangeSpecialState();
            break;
        }
        case 7:
            s_answer = !s_answer;
            break;
        default: {
            const int32_t n = in.next() % 17;
            zu_sys::forcetimer(float(in.next()));
            for (int32_t f = 0; f < n; ++f) screen->Update();
            zu_sys::forcetimer(16.0f);
            break;
        }
        }
        checkKeys(kb);
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    ZuFuzzBytes in(data, size);
    const uint8_t mode = in.next();
    const float x = float(in.next() % 200), y = float(in.next() % 200);
    const float w = float(10 + in.next() % 246), h = float(5 + in.next() % 251);
    s_answer = 1;
    zu_sys::forcetimer(16.0f);
    zu_singleton<WGCallbackFactory>::getinstance()->RegisterCallback(onType, "FuzzType");
    WGWidget::m_eValidButton = (mode & 1) ? WGInput::WII_BUTTON_A : static_cast<WGInput::eButtons>(95);

    WGScreen* screen = new WGScreen();
    WGScreenDesc sd;
    sd.m_sName = "Fuzz";
    screen->Create(&sd);
    WGKeyboard* kb = new WGKeyboard();
    WGWidget::Desc d;
    d.name = "KB";
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.callbackName = "FuzzType";
    d.callbackArg = kArgument;
    kb->SetScreen(screen);
    const int32_t created = kb->Create(&d);
    zu_fuzz_require(created == 1, kTarget, "the keyboard was not built");
    screen->AddWidget(kb);
    s_keyboard = kb;
    checkKeys(kb);
    screen->Display();
    run(in, screen, kb);
    screen->Hide();
    s_keyboard = nullptr;
    zu_sys::forcetimer(0.0f);
    zu_fuzz_wgend(nullptr);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The tests' keyboard shape fitted to the GUI space: 200 x 100 at (20, 120),
    // cells of 20 x 20.
    const std::vector<uint8_t> header = {1, 20, 120, 190, 95};
    const std::vector<std::vector<uint8_t>> steps = {
        // Typing "Ann 2": shift off after the capital, the layout key, the
        // space bar, a digit, a backspace; hovering on the way.
        {4, 7, 1, 0x15, 5, 7, 2, 1, 1, 0x25, 1, 0x25, 2, 4, 1, 0x01, 2, 2, 3, 1, 2, 0, 8, 8, 16},
        // Every layout and the special characters, with shift, through the
        // pointer and the input pass: presses on the layout and special keys'
        // cells, hover frames over the grid.
        {0, 25, 210, 1, 0, 25, 210, 2, 0, 25, 210, 3, 0, 205, 210, 1, 0, 205, 210, 3, 0, 30, 130, 0, 0, 30, 130, 1,
         0, 30, 130, 3, 0, 150, 150, 1, 0, 150, 150, 3, 6, 2, 6, 1, 6, 0, 1, 0x27, 1, 0x39},
        // The callback ending the pass, symbols entered and pressed, long and
        // zero frames.
        {7, 1, 0x10, 3, 0, 3, 1, 7, 4, 45, 8, 10, 0, 5, 45, 4, 46, 8, 3, 255, 5, 46, 2, 4, 1, 0x33},
    };
    for (const auto& s : steps) {
        std::vector<uint8_t> in = header;
        in.insert(in.end(), s.begin(), s.end());
        seeds.push_back(in);
    }
    std::vector<uint8_t> b = {0, 0, 0, 255, 255};  // the whole GUI space, presses that match nothing
    for (int32_t i = 0; i < 40; ++i) {
        b.push_back(0);
        b.push_back(uint8_t(i * 6));
        b.push_back(uint8_t(255 - i * 6));
        b.push_back(uint8_t(i % 16));
    }
    seeds.push_back(b);
}
