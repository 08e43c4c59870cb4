// The menus' widget callbacks on arbitrary user data. A menu scene (no level
// loaded) runs one menu state, built as the machine builds it; then every
// callback of the menus' table hears every event (pressed, released,
// dragged, moved, entered, left) of A and of B, with a widget of that
// state's screen (one the target owns, attached to the screen, so that a
// callback that rebuilds the screen's widgets cannot take it away), a
// widget of no screen, or none, and the input's user data. A state queued
// by a callback then becomes current and runs a few updates. The game's
// exception, which ends a run through the framework's dispatch, ends the
// input; anything else must come back.
//
// Input: byte 0 picks the state (its index in the menus' table; past it the
// save screen in loading mode, then a bare menu screen of the
// profile-or-guest file); byte 1 the widget (0 on the state's screen, 1 of
// no screen, 2 none); the rest, up to a NUL and at most 256 bytes, is the
// user data, handed over NUL-terminated. Seeds: every callback argument the
// disc's screen sources give, each paired with a state in turn, and the
// edges of the decimal reading.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "QVException.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuScreen.h"
#include "QVMenuStateMemory.h"
#include "QVMenuTable.h"
#include "QVDiscNames.h"
#include "QVStateFactory.h"
#include "WGApp.h"
#include "WGCallbackFactory.h"
#include "WGFramework.h"
#include "WGObjectFactory.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr size_t kMaxUser = 256;
constexpr int32_t kFrames = 3;
constexpr WGInput::eButtons kButtons[] = {WGInput::WII_BUTTON_A, WGInput::WII_BUTTON_B};

// A menu state over the profile-or-guest screen file, waves and popup.
class FuzzMenuDataScreen : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;
    void InitState() override
    {
        QVMenuScreenDesc desc("FuzzMenuData", 1);
        Create(&desc);
    }
    int32_t CreateButtons() override { return AddWidgets(QVDisc::kScreenBeginChoice); }
};

void fuzzMenuDataRegister()
{
    WGApp_RegisterWidgetClasses();
    QVMenuTable_RegisterAll();
}

QVState* fuzzMenuDataState(uint8_t pick)
{
    int32_t count = 0;
    const QVMenuStateRow* rows = QVMenuTable_GetStates(&count);
    const int32_t i = pick % (count + 2);
    if (i < count) return zu_singleton<QVStateFactory>::getinstance()->GetState(rows[i].name);
    if (i == count) {
        auto* memory = new QVMenuStateMemory();
        memory->m_iMode = 1;
        return memory;
    }
    return new FuzzMenuDataScreen();
}

void fuzzMenuDataFrames(QVMenu* menu)
{
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    for (int32_t f = 0; f < kFrames; ++f) {
        menu->QVStateMachine::Update();
        screens->Update();
    }
}

void fuzzMenuDataSetup()
{
    QVGame_link();
    zu_fuzz_ownroot(host::kFlashRoot);
    host::setRootPath(host::kDiscRoot, ZU_DISC_DIR);
    zu_sys::forcetimer(16.0f);
}

void fuzzMenuDataEnd()
{
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    QVGame_reset();
    WGFramework_reset();
    zu_singleton_deleteall();
    zu_file_reset();
    zu_sys::forcetimer(0.0f);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    ZuFuzzBytes in(data, size);
    const uint8_t pick = in.next();
    const uint8_t where = in.next() % 3;
    std::string user;
    while (!in.done() && user.size() < kMaxUser) {
        const uint8_t c = in.next();
        if (c == 0) break;
        user.push_back(char(c));
    }

    fuzzMenuDataSetup();
    fuzzMenuDataRegister();
    auto* menu = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
    auto* widget = new WGWidget();
    try {
        menu->ChangeState(fuzzMenuDataState(pick));
        menu->QVStateMachine::Update();
        if (where == 0) widget->SetScreen(dynamic_cast<WGScreen*>(menu->GetCurrentState()));
        WGWidget* target = where == 2 ? nullptr : widget;
        // The user data lives through the input: a callback may keep it.
        std::vector<char> buffer(user.size() + 1);
        int32_t count = 0;
        const QVMenuCallbackRow* rows = QVMenuTable_GetCallbacks(&count);
        for (int32_t r = 0; r < count; ++r) {
            for (int32_t event = WGEVENT_BUTTON_PRESSED; event <= WGEVENT_POINTER_LEFT; ++event) {
                for (WGInput::eButtons button : kButtons) {
                    std::copy(user.begin(), user.end(), buffer.begin());
                    buffer[user.size()] = 0;
                    rows[r].callback(target, WGEventType(event), button, buffer.data());
                }
            }
        }
        fuzzMenuDataFrames(menu);
    } catch (const QVException&) {
        // The run would end here.
    }
    delete widget;
    delete menu;
    fuzzMenuDataEnd();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Every callback argument of the screen sources, once each.
    std::set<std::string> args;
    const std::regex argLine(R"(^\s*arg\s*=\s*(.*?)\s*$)");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ZU_FUZZ_SCREENSOURCES, error)) {
        if (entry.path().extension() != ".cfgs") continue;
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) {
            std::smatch m;
            if (std::regex_match(line, m, argLine)) args.insert(m[1].str());
        }
    }
    // The edges of the decimal reading and of the ranges the callbacks check.
    for (const char* edge : {"", "0", "-1", "1", "4", "5", "+2", " 3", "2147483647", "2147483648", "-2147483649",
                             "99999999999999999999", "3abc", "Summary", "Memory", "Workout", "Dance", "Menu",
                             "PUSHA", "NO_SUCH_TEXT"})
        args.insert(edge);
    args.insert(std::string(300, '7'));
    uint8_t pick = 0;
    for (const std::string& arg : args) {
        // Mostly on the state's screen; every fourth on a widget of none.
        std::vector<uint8_t> seed = {pick, uint8_t(pick % 4 == 3 ? 1 : 0)};
        seed.insert(seed.end(), arg.begin(), arg.end());
        seeds.push_back(seed);
        ++pick;
    }
}
