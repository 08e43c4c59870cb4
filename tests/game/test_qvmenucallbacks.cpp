// The menus' shared callbacks: a screen change by registered name on the
// machine of the widget's state ("Summary" queued, "Memory" and unknown
// names refused, a screen that is no state refused), two changes in one
// frame (the first state deleted unbuilt), the way back from the profile
// choice, the launch of a mini game (the room of a workout, the mode word,
// the level's quit), the popup on release, and the edit steps by their
// cookies.
#include <string>
#include <typeindex>
#include <typeinfo>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenuScreen.h"
#include "QVMenuStates.h"
#include "QVSportsRoomManager.h"
#include "QVStateMachine.h"
#include "WGScreen.h"
#include "WGWidget.h"
#include "qvmenu_rig.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_singleton.h"

namespace {

using QVMenuCallbacksTest = QVMenuRig;

// A state whose screen is a plain framework screen (nothing to build).
class QVCallbackState : public WGScreen, public QVState {
public:
    using WGScreen::operator new;
    using WGScreen::operator delete;
};

// A menu state over the profile-or-guest screen file.
class QVCallbackMenuState : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;
    void InitState() override
    {
        QVMenuScreenDesc desc("CallbackProbe", 1);
        Create(&desc);
    }
    int32_t CreateButtons() override { return AddWidgets("config/Screen/BeginChoice"); }
};

// A machine running a state: current (not owned by the test's machine at
// the end) and, when given, a previous one (owned).
struct QVCallbackMachine {
    QVStateMachine machine;
    QVCallbackState state;
    WGWidget widget;
    explicit QVCallbackMachine(QVState* previous = nullptr)
    {
        machine.m_pCurrentState = &state;
        machine.m_pPreviousState = previous;
        state.m_pMachine = &machine;
        widget.SetScreen(&state);
    }
    ~QVCallbackMachine()
    {
        machine.m_pCurrentState = nullptr;
        widget.SetScreen(nullptr);
    }
    std::type_index Pending() const
    {
        QVState* p = machine.GetPendingState();
        return p ? std::type_index(typeid(*p)) : std::type_index(typeid(void));
    }
};

int32_t qvCall(WGEventCallback callback, WGWidget* widget, WGEventType event, const char* user)
{
    return callback(widget, event, WGInput::WII_BUTTON_A, const_cast<char*>(user));
}

}  // namespace

TEST_F(QVMenuCallbacksTest, ChangeMenuScreenQueuesTheNamedStateOnTheWidgetsMachine)
{
    QVCallbackMachine run;
    WGScreen plainScreen;
    WGWidget onPlain;
    onPlain.SetScreen(&plainScreen);
    QVCallbackState idle;  // a state no machine runs yet
    WGWidget onIdle;
    onIdle.SetScreen(&idle);
    WGWidget alone;
    struct Row {
        WGWidget* widget;
        WGEventType event;
        const char* name;
        int32_t result;
        std::type_index queued;
    } rows[] = {
        {&run.widget, WGEVENT_BUTTON_RELEASED, "Summary", 1, typeid(QVMenuStateSummaryProfile)},
        {&run.widget, WGEVENT_BUTTON_RELEASED, "sessionlist", 1, typeid(QVMenuStateSessionList)},
        {&run.widget, WGEVENT_BUTTON_RELEASED, "Memory", 0, typeid(void)},
        {&run.widget, WGEVENT_BUTTON_RELEASED, "NoSuchScreen", 0, typeid(void)},
        {&run.widget, WGEVENT_BUTTON_RELEASED, "", 0, typeid(void)},
        {&run.widget, WGEVENT_BUTTON_RELEASED, nullptr, 0, typeid(void)},
        {&run.widget, WGEVENT_BUTTON_PRESSED, "Summary", 1, typeid(void)},
        {&run.widget, WGEVENT_POINTER_ENTERED, "Summary", 1, typeid(void)},
        {&onPlain, WGEVENT_BUTTON_RELEASED, "Summary", 0, typeid(void)},
        {&onIdle, WGEVENT_BUTTON_RELEASED, "Summary", 0, typeid(void)},
        {&alone, WGEVENT_BUTTON_RELEASED, "Summary", 0, typeid(void)},
        {nullptr, WGEVENT_BUTTON_RELEASED, "Summary", 0, typeid(void)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name ? r.name : "(null)") + " " + std::to_string(r.event));
        run.machine.ChangeState(nullptr);
        EXPECT_EQ(qvCall(&ChangeMenuScreen, r.widget, r.event, r.name), r.result);
        EXPECT_EQ(run.Pending(), r.queued);
    }
    run.machine.ChangeState(nullptr);
}

// The back button of the profile choice: the profile manager again when it
// came from there, the profile-or-guest start otherwise.
TEST_F(QVMenuCallbacksTest, ReturnFromSelectProfileGoesBackWhereItCameFrom)
{
    struct Row {
        QVState* previous;
        std::type_index queued;
    } rows[] = {
        {new QVMenuStateProfileManager(), typeid(QVMenuStateProfileManager)},
        {new QVMenuStateWelcomeChoice(), typeid(QVMenuStateBeginChoice)},
        {nullptr, typeid(QVMenuStateBeginChoice)},
    };
    for (const Row& r : rows) {
        QVCallbackMachine run(r.previous);
        EXPECT_EQ(qvCall(&ReturnFromSelectProfileCallback, &run.widget, WGEVENT_BUTTON_PRESSED, nullptr), 1);
        EXPECT_EQ(run.Pending(), std::type_index(typeid(void)));
        EXPECT_EQ(qvCall(&ReturnFromSelectProfileCallback, &run.widget, WGEVENT_BUTTON_RELEASED, nullptr), 1);
        EXPECT_EQ(run.Pending(), r.queued);
        // A different state each time.
        EXPECT_NE(run.machine.GetPendingState(), r.previous);
    }
    WGWidget alone;
    EXPECT_EQ(qvCall(&ReturnFromSelectProfileCallback, &alone, WGEVENT_BUTTON_RELEASED, nullptr), 0);
}

TEST_F(QVMenuCallbacksTest, LaunchMinigameSetsTheModeAndEndsTheLevel)
{
    struct Row {
        WGEventType event;
        const char* name;
        int32_t result;
        int32_t mode;   // the mode word after (7 before)
        int32_t room;   // the current room after (3 before)
        int32_t quits;  // the level's quit asked (quit value 0)
    } rows[] = {
        {WGEVENT_BUTTON_RELEASED, "Workout", 1, 1, 0, 1}, {WGEVENT_BUTTON_RELEASED, "Dance", 1, 2, 3, 1},
        {WGEVENT_BUTTON_RELEASED, "Menu", 1, 0, 3, 1},    {WGEVENT_BUTTON_PRESSED, "Workout", 1, 7, 3, 0},
        {WGEVENT_BUTTON_RELEASED, "workout", 0, 7, 3, 0}, {WGEVENT_BUTTON_RELEASED, "Arena", 0, 7, 3, 0},
        {WGEVENT_BUTTON_RELEASED, nullptr, 0, 7, 3, 0},
    };
    QVSportsRoomManager* rooms = zu_singleton<QVSportsRoomManager>::getinstance();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name ? r.name : "(null)") + " " + std::to_string(r.event));
        auto* game = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
        game->m_pBase = zu_base::newbase();
        ASSERT_NE(game->m_pBase, nullptr);
        rooms->SetCurrentSportsRoom(SPORTS_ROOM_LOFT2);
        app->m_iMode = 7;
        EXPECT_EQ(qvCall(&LaunchMinigame, nullptr, r.event, r.name), r.result);
        EXPECT_EQ(app->m_iMode, r.mode);
        EXPECT_EQ(rooms->GetCurrentSportsRoomType(), r.room);
        const zu_tbase* level = game->m_pBase->getbaseclass();
        EXPECT_EQ((level->flag & ZU_BASE_QUIT) != 0, r.quits == 1);
        if (r.quits) {
            EXPECT_EQ(level->quitvalue, 0);
        }
        delete game;
    }
    app->m_iMode = 0;
}

TEST_F(QVMenuCallbacksTest, EditStepsFollowTheirCookies)
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    QVCallbackMachine run;
    // Never set: no state.
    EXPECT_EQ(qvCall(&EditBack, &run.widget, WGEVENT_BUTTON_RELEASED, nullptr), 0);
    EXPECT_EQ(qvCall(&EditNext, &run.widget, WGEVENT_BUTTON_RELEASED, nullptr), 0);
    EXPECT_EQ(run.Pending(), std::type_index(typeid(void)));
    struct Row {
        const char* before;
        const char* after;
        WGEventCallback callback;
        WGEventType event;
        int32_t result;
        std::type_index queued;
    } rows[] = {
        {"", "SetName", &EditBack, WGEVENT_BUTTON_RELEASED, 0, typeid(void)},
        {"", "SetName", &EditNext, WGEVENT_BUTTON_RELEASED, 1, typeid(QVMenuStateSetName)},
        {"Summary", "", &EditBack, WGEVENT_BUTTON_RELEASED, 1, typeid(QVMenuStateSummaryProfile)},
        {"Summary", "", &EditNext, WGEVENT_BUTTON_RELEASED, 0, typeid(void)},
        {"Summary", "SetName", &EditBack, WGEVENT_BUTTON_PRESSED, 1, typeid(void)},
        {"Memory", "SetName", &EditBack, WGEVENT_BUTTON_RELEASED, 0, typeid(void)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.before) + " / " + r.after);
        cookies->SetPropertyString("BeforeEdit", r.before);
        cookies->SetPropertyString("AfterEdit", r.after);
        run.machine.ChangeState(nullptr);
        EXPECT_EQ(qvCall(r.callback, &run.widget, r.event, "Credits"), r.result);
        EXPECT_EQ(run.Pending(), r.queued);
    }
    run.machine.ChangeState(nullptr);
}

// In the running menu: two changes in one frame leave the second (the
// first state deleted before it was built), and the popup callback opens
// the popup of the widget's screen on the release only.
TEST_F(QVMenuCallbacksTest, InTheMenuTheLastChangeWinsAndThePopupOpensOnRelease)
{
    Open();
    // Two states queued before one frame: the first is never built.
    Queue(new QVCallbackMenuState());
    auto* probe = Queue(new QVCallbackMenuState());
    Frame();
    ASSERT_EQ(menu->GetCurrentState(), probe);
    WGWidget* help = probe->GetWidgetByName("ButtonHelp");
    ASSERT_NE(help, nullptr);

    EXPECT_EQ(qvCall(&ChangeMenuScreen, help, WGEVENT_BUTTON_RELEASED, "Summary"), 1);
    EXPECT_EQ(qvCall(&ChangeMenuScreen, help, WGEVENT_BUTTON_RELEASED, "Credits"), 1);
    EXPECT_EQ(std::type_index(typeid(*menu->GetPendingState())), std::type_index(typeid(QVMenuStateCredits)));

    // The popup: nothing on the press, open on the release.
    const QVPopup& popup = probe->GetPopup();
    EXPECT_EQ(qvCall(&LaunchPopup, help, WGEVENT_BUTTON_PRESSED, "PUSHA"), 1);
    EXPECT_EQ(popup.GetState(), QV_POPUP_HIDDEN);
    EXPECT_EQ(qvCall(&LaunchPopup, help, WGEVENT_BUTTON_RELEASED, "PUSHA"), 1);
    EXPECT_EQ(popup.GetState(), QV_POPUP_OPENING);
    EXPECT_EQ(std::u16string(popup.GetText()), u"Press A to start");
    WGWidget alone;
    EXPECT_EQ(qvCall(&LaunchPopup, &alone, WGEVENT_BUTTON_RELEASED, "PUSHA"), 0);

    Frame();
    EXPECT_EQ(std::type_index(typeid(*menu->GetCurrentState())), std::type_index(typeid(QVMenuStateCredits)));
    EXPECT_EQ(menu->GetPreviousState(), probe);
}
