// The application: what its constructor registers for the menus (the
// profile card's widget class, the widget callbacks and the menu states, in
// their tables' order, found without regard to case), the mini game each mode
// word makes with its loading text and cursor, the exercise catalogue made
// after each install and deleted after each uninstall, the sounds after an
// uninstall, and the stand-in menu scene: its
// memory step, its fixed player, and the road over the game's disc from a
// fresh save through a workout and a dance that come straight back, with the
// workout-done flag set for good.
#include <cctype>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVExerciseManager.h"
#include "QVGUIProfile.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuCallbacks.h"
#include "QVMenuStates.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVStateFactory.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateRun.h"
#include "WGCallbackFactory.h"
#include "WGCursor.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "WGObjectFactory.h"
#include "WGScreen.h"
#include "host/host_remote.h"
#include "ktx3_wii.h"
#include "qvplayer_rig.h"
#include "qvtest_fixture.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_singleton.h"
#include "zu_sound.h"
#include "zu_wgfixture.h"
#include "zu_xarray.h"

namespace {

// The registered callbacks: name and the function behind it.
struct QVAppCallbackRow {
    const char* name;
    const char* function;
};
const QVAppCallbackRow kQVAppCallbacks[] = {
    {"ProfilButtonEvent", "QVMenuStateSelectProfile::ProfilButtonEvent"},
    {"DeleteProfileCallback", "QVMenuStateSelectProfile::DeleteProfileCallback"},
    {"ConfirmDeleteProfile", "QVMenuStateSelectProfile::ConfirmDeleteProfile"},
    {"ChangeMenuScreen", "ChangeMenuScreen"},
    {"LaunchMinigame", "LaunchMinigame"},
    {"ReturnFromSelectProfileCallback", "ReturnFromSelectProfileCallback"},
    {"LaunchPopup", "LaunchPopup"},
    {"EditBack", "EditBack"},
    {"EditNext", "EditNext"},
    {"ChangeSelectedFace", "QVMenuStateChooseAvatar::ChangeSelectedFace"},
    {"ChangeSelectedOutfit", "QVMenuStateChooseClothes::ChangeSelectedOutfit"},
    {"KeyboardKeyEvent", "QVMenuStateSetName::KeyboardKeyEvent"},
    {"SetNameValidate", "QVMenuStateSetName::SetNameValidate"},
    {"SetNamePrevious", "QVMenuStateSetName::SetNamePrevious"},
    {"AgeButtonCallback", "QVMenuStateSetAge::AgeButtonCallback"},
    {"SexButtonCallback", "QVMenuStateSetAge::SexButtonCallback"},
    {"AgeButtonPlusMinusCallback", "QVMenuStateSetAge::AgeButtonPlusMinusCallback"},
    {"SexButtonUpDownCallback", "QVMenuStateSetAge::SexButtonUpDownCallback"},
    {"WeightButtonCallback", "QVMenuStateSetIMC::WeightButtonCallback"},
    {"WeightButtonPlusMinusCallback", "QVMenuStateSetIMC::WeightButtonPlusMinusCallback"},
    {"HeightButtonCallback", "QVMenuStateSetIMC::HeightButtonCallback"},
    {"HeightButtonPlusMinusCallback", "QVMenuStateSetIMC::HeightButtonPlusMinusCallback"},
    {"SportsCheckBoxEvent", "QVMenuStateSports::SportsCheckBoxEvent"},
    {"SetAnswerCallback", "QVMenuStateSports::SetAnswerCallback"},
    {"ChangeGoal", "QVMenuStateSuggestion::ChangeGoal"},
    {"FocusOnChoice", "QVMenuStateWelcomeChoice::FocusOnChoice"},
    {"CreateProfile", "QVMenuStateSummaryProfile::CreateProfile"},
    {"BeginChoiceCallback", "QVMenuStateBeginChoice::BeginChoiceCallback"},
    {"ProfileManagerCallback", "QVMenuStateProfileManager::ProfileManagerCallback"},
    {"SetLanguage", "QVMenuStateOptionLanguage::SetLanguage"},
    {"NextButtonCallback", "QVMenuStateAdvice::NextButtonCallback"},
    {"TypeSeanceCallback", "QVMenuStateAdvice::TypeSeanceCallback"},
    {"SelectSession", "QVMenuStateSessionList::SelectSession"},
    {"EditSupprSession", "QVMenuStateSessionList::EditSupprSession"},
    {"ChangePage", "QVMenuStateSessionList::ChangePage"},
    {"NewSession", "QVMenuStateSessionList::NewSession"},
    {"ValidateSessionList", "QVMenuStateSessionList::ValidateSessionList"},
    {"ConfirmCallback", "QVMenuStateSessionList::ConfirmCallback"},
    {"UpdateExercisesList", "QVMenuStateExercisesList::UpdateExercisesList"},
    {"SelectExerciceFromTable", "QVMenuStateExercisesList::SelectExerciceFromTable"},
    {"ChangeExerciseGroup", "QVMenuStateExercisesList::ChangeExerciseGroup"},
    {"GetNextExercisesFromTab", "QVMenuStateExercisesList::GetNextExercisesFromTab"},
    {"ChangeCurrentUberIndex", "QVMenuStateExercisesList::ChangeCurrentUberIndex"},
    {"ValidateSession", "QVMenuStateExercisesList::ValidateSession"},
    {"BackCallback", "QVMenuStateExercisesList::BackCallback"},
    {"KeyboardSessionKeyEvent", "QVMenuStateSetCustomSessionName::KeyboardKeyEvent"},
    {"SetNameSessionCallback", "QVMenuStateSetCustomSessionName::SetNameCallback"},
    {"ValidateChore", "QVMenuStateChooseChore::ValidateChore"},
    {"SelectChore", "QVMenuStateChooseChore::SelectChore"},
    {"SelectNbPlayers", "QVMenuStateChooseChore::SelectNbPlayers"},
    {"OnBackPauseButtonCallBack", "QVWorkoutStateDance::OnBackPauseButtonCallBack"},
    {"OnBackGameButtonCallBack", "QVWorkoutStateRun::OnBackGameButtonCallBack"},
    {"OnBackMenuButtonCallBack", "QVWorkoutStateRun::OnBackMenuButtonCallBack"},
    {"OptionsChoiceCallback", "QVMenuStateOptionChoice::OptionsChoiceCallback"},
    {"RoomCallback", "QVMenuStateChooseRoom::RoomCallback"},
    {"ChooseRoomPrevious", "QVMenuStateChooseRoom::ChooseRoomPrevious"},
    {"OnCameraButtonCallBack", "QVMenuStateOptionCamera::OnCameraButtonCallBack"},
    {"OnReturnCamButtonCallBack", "QVMenuStateOptionCamera::OnReturnCamButtonCallBack"},
    {"ChangeCalendarMonth", "QVMenuStateHistory::ChangeCalendarMonth"},
    {"WeekButtonCallback", "QVMenuStateHistory::WeekButtonCallback"},
    {"ChangeListPage", "QVMenuStateHistory::ChangeListPage"},
    {"MusicItemCallback", "QVMenuStateMusicRoom::MusicItemCallback"},
    {"MusicPlayerCallback", "QVMenuStateMusicRoom::MusicPlayerCallback"},
    {"MusicNextPrevCallback", "QVMenuStateMusicRoom::MusicNextPrevCallback"},
    {"NutriCallback0", "QVMenuStateNutrition::NutriCallback0"},
    {"NutriCallback1", "QVMenuStateNutrition::NutriCallback1"},
    {"NutriCallback2", "QVMenuStateNutrition::NutriCallback2"},
    {"NutriCallback3", "QVMenuStateNutrition::NutriCallback3"},
    {"NutriCallback4", "QVMenuStateNutrition::NutriCallback4"},
    {"WkTypeCallback", "QVMenuStateChooseWorkout::WkTypeCallback"},
    {"WkLevelCallback", "QVMenuStateChooseWorkout::WkLevelCallback"},
    {"WkLevelCallback", "QVMenuStateChooseWorkout::WkLevelCallback"},
    {"RecomButtonCallback", "QVMenuStateChooseWorkout::RecomButtonCallback"},
    {"TimeButtonCallback", "QVMenuStateChooseWorkout::TimeButtonCallback"},
    {"ValidateWorkout", "QVMenuStateChooseWorkout::ValidateWorkout"},
    {"PlusMinusCallback", "QVMenuStateChooseExercise::PlusMinusCallback"},
    {"RecomButtonCallback2", "QVMenuStateChooseExercise::RecomButtonCallback2"},
    {"ValidateExos", "QVMenuStateChooseExercise::ValidateExos"},
    {"PopupEvent", "QVPopup::PopupEvent"},
    {"SaveButton", "QVMenuStateMemory::SaveButtonCallback"},
};

// The menu states in registration order: the left column of the table, then
// the right one.
struct QVAppStateRow {
    const char* name;
    std::type_index type;
};
const QVAppStateRow kQVAppStates[] = {
    {"WelcomeScreen", typeid(QVMenuStateWelcome)},
    {"SelectProfile", typeid(QVMenuStateSelectProfile)},
    {"SetName", typeid(QVMenuStateSetName)},
    {"SetAge", typeid(QVMenuStateSetAge)},
    {"SetIMC", typeid(QVMenuStateSetIMC)},
    {"ChooseAvatar", typeid(QVMenuStateChooseAvatar)},
    {"ChooseClothes", typeid(QVMenuStateChooseClothes)},
    {"Sports", typeid(QVMenuStateSports)},
    {"WelcomeChoice", typeid(QVMenuStateWelcomeChoice)},
    {"Suggestion", typeid(QVMenuStateSuggestion)},
    {"Summary", typeid(QVMenuStateSummaryProfile)},
    {"BeginChoice", typeid(QVMenuStateBeginChoice)},
    {"ProfileManager", typeid(QVMenuStateProfileManager)},
    {"Options", typeid(QVMenuStateOptionChoice)},
    {"OptionLanguage", typeid(QVMenuStateOptionLanguage)},
    {"Advice", typeid(QVMenuStateAdvice)},
    {"ChooseWorkout", typeid(QVMenuStateChooseWorkout)},
    {"SessionList", typeid(QVMenuStateSessionList)},
    {"ChooseExercise", typeid(QVMenuStateChooseExercise)},
    {"ExercisesList", typeid(QVMenuStateExercisesList)},
    {"SetCustomSessionName", typeid(QVMenuStateSetCustomSessionName)},
    {"MusicRoom", typeid(QVMenuStateMusicRoom)},
    {"ChooseChore", typeid(QVMenuStateChooseChore)},
    {"OptionCamera", typeid(QVMenuStateOptionCamera)},
    {"OptionButton", typeid(QVMenuStateOptionButton)},
    {"ChooseRoom", typeid(QVMenuStateChooseRoom)},
    {"History", typeid(QVMenuStateHistory)},
    {"Nutrition", typeid(QVMenuStateNutrition)},
    {"Credits", typeid(QVMenuStateCredits)},
};

// The callbacks of the screens built so far, by the name of their function
// (null for a stand-in, which records its call).
WGEventCallback qvAppBuiltFunction(const std::string& function)
{
    static const std::pair<const char*, WGEventCallback> kBuilt[] = {
        {"QVMenuStateAdvice::NextButtonCallback", &QVMenuStateAdvice::NextButtonCallback},
        {"QVMenuStateAdvice::TypeSeanceCallback", &QVMenuStateAdvice::TypeSeanceCallback},
        {"QVMenuStateChooseWorkout::WkTypeCallback", &QVMenuStateChooseWorkout::WkTypeCallback},
        {"QVMenuStateChooseWorkout::WkLevelCallback", &QVMenuStateChooseWorkout::WkLevelCallback},
        {"QVMenuStateChooseWorkout::RecomButtonCallback", &QVMenuStateChooseWorkout::RecomButtonCallback},
        {"QVMenuStateChooseWorkout::TimeButtonCallback", &QVMenuStateChooseWorkout::TimeButtonCallback},
        {"QVMenuStateChooseWorkout::ValidateWorkout", &QVMenuStateChooseWorkout::ValidateWorkout},
        {"QVMenuStateChooseExercise::PlusMinusCallback", &QVMenuStateChooseExercise::PlusMinusCallback},
        {"QVMenuStateChooseExercise::RecomButtonCallback2", &QVMenuStateChooseExercise::RecomButtonCallback2},
        {"QVMenuStateChooseExercise::ValidateExos", &QVMenuStateChooseExercise::ValidateExos},
        {"QVMenuStateChooseRoom::RoomCallback", &QVMenuStateChooseRoom::RoomCallback},
        {"QVMenuStateChooseRoom::ChooseRoomPrevious", &QVMenuStateChooseRoom::ChooseRoomPrevious},
        {"QVMenuStateMusicRoom::MusicItemCallback", &QVMenuStateMusicRoom::MusicItemCallback},
        {"QVMenuStateMusicRoom::MusicPlayerCallback", &QVMenuStateMusicRoom::MusicPlayerCallback},
        {"QVMenuStateMusicRoom::MusicNextPrevCallback", &QVMenuStateMusicRoom::MusicNextPrevCallback},
        {"QVMenuStateChooseChore::ValidateChore", &QVMenuStateChooseChore::ValidateChore},
        {"QVMenuStateChooseChore::SelectChore", &QVMenuStateChooseChore::SelectChore},
        {"QVMenuStateChooseChore::SelectNbPlayers", &QVMenuStateChooseChore::SelectNbPlayers},
    };
    for (const auto& [name, callback] : kBuilt)
        if (function == name) return callback;
    return nullptr;
}

std::string qvAppCase(std::string s, int (*change)(int))
{
    for (char& c : s) c = char(change(static_cast<unsigned char>(c)));
    return s;
}

// Everything the framework logs, as "kind: text".
struct QVAppLog {
    std::vector<std::string> events;
    // Called after each event is recorded.
    void (*onEvent)(QVAppLog& log, const std::string& event) = nullptr;
    int32_t created = 0;  // "Create Minigame" texts so far

    static void record(const char* kind, const char* text, void* user)
    {
        auto* log = static_cast<QVAppLog*>(user);
        const std::string event = std::string(kind) + ": " + text;
        log->events.push_back(event);
        if (event == std::string("loading: ") + kQVCreateMiniGameText) ++log->created;
        if (log->onEvent) log->onEvent(*log, event);
    }
    void attach() { WGFramework_setlog(record, this); }
    int32_t count(const std::string& event) const
    {
        int32_t n = 0;
        for (const std::string& e : events) n += e == event;
        return n;
    }
};

// The game's fixture over the framework's: the game's row in the module
// table, the driver started, the game's disc.
class QVAppTest : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
    }

    static QVApplication* App() { return zu_singleton<QVApplication>::getinstance(); }
    static QVProfileManager* Profiles() { return zu_singleton<QVProfileManager>::getinstance(); }
    static QVCookieManager* Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }
    static QVSportsRoomManager* Rooms() { return zu_singleton<QVSportsRoomManager>::getinstance(); }

    // The catalogue's first cardio id.
    static int32_t FirstCardio()
    {
        QVIdList* cardio = zu_singleton<QVExerciseManager>::getinstance()->GetCardioArray();
        return cardio && cardio->getnbcell() > 0 ? *(*cardio)[0] : 0;
    }
};

// The callbacks of the screens that are built (their class's name first).
bool qvAppBuiltCallback(const char* function)
{
    for (const char* built : {"QVMenuStateHistory::", "QVMenuStateNutrition::", "QVMenuStateOptionChoice::",
                              "QVMenuStateOptionLanguage::", "QVMenuStateOptionCamera::", "QVMenuStateSessionList::",
                              "QVMenuStateExercisesList::", "QVMenuStateSetCustomSessionName::"})
        if (std::string(function).rfind(built, 0) == 0) return true;
    return false;
}

std::string qvAppName(const char16_t* wide)
{
    std::string s;
    for (; wide && *wide; ++wide) s += char(*wide);
    return s;
}

// The sounds the cache holds.
int32_t qvAppCachedSounds()
{
    zu_txarray* cache = zu_sound_getglobal()->cache;
    int32_t n = 0;
    for (int32_t i = 0; cache && i < zu_xarray_getnbcell(cache); ++i)
        if (auto* cell = static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(cache, i, 0)); cell && cell->sound) ++n;
    return n;
}

TEST_F(QVAppTest, RegistersTheMenusTablesInOrder)
{
    QVApplication* app = App();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(g_pApp, app);
    EXPECT_EQ(app->m_bQuit, 0);
    EXPECT_EQ(app->m_iMode, 0);
    EXPECT_EQ(app->m_bWorkoutDone, 0);
    EXPECT_EQ(app->IsLoadAllFromBase(), 0);

    // The profile card's class after the framework's eight, made in any case.
    WGObjectFactory* objects = zu_singleton<WGObjectFactory>::getinstance();
    const int32_t classes = objects->m_pConstructors->getnbcell();
    ASSERT_EQ(classes, 9);
    EXPECT_STREQ((*(*objects->m_pConstructors)[classes - 1])->m_sName.getstrbuffer(), "QVGUIProfil");
    WGWidget* card = objects->GetObject("qvguiprofil");
    EXPECT_NE(dynamic_cast<QVGUIProfile*>(card), nullptr);
    delete card;
    WGWidget::Desc* desc = objects->GetDesc("QVGUIPROFIL");
    EXPECT_NE(dynamic_cast<QVGUIProfile::Desc*>(desc), nullptr);
    delete desc;

    // The callbacks: every name in order, each found in any case and bound
    // to its function (a stand-in's record names it).
    WGCallbackFactory* callbacks = zu_singleton<WGCallbackFactory>::getinstance();
    ASSERT_EQ(callbacks->m_pNames->getnbcell(), int32_t(std::size(kQVAppCallbacks)));
    size_t disc = 0;
    for (size_t i = 0; i < std::size(kQVAppCallbacks); ++i) {
        const QVAppCallbackRow& row = kQVAppCallbacks[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ((*callbacks->m_pNames)[int32_t(i)]->getstrbuffer(), row.name);
        // The disc's names hold each name once; the level's callback is
        // registered twice in a row.
        if (i == 0 || std::string(kQVAppCallbacks[i - 1].name) != row.name) {
            EXPECT_STREQ(QVDisc::kCallbacks[disc], row.name);
            ++disc;
        }
        const WGEventCallback found = callbacks->GetCallback(qvAppCase(row.name, ::tolower).c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(callbacks->GetCallback(qvAppCase(row.name, ::toupper).c_str()), found);
        if (std::string(row.function) == "ChangeMenuScreen") {
            EXPECT_EQ(found, &ChangeMenuScreen);
            continue;
        }
        if (std::string(row.function) == "LaunchMinigame") {
            EXPECT_EQ(found, &LaunchMinigame);
            continue;
        }
        // The menus' other shared callbacks and the popup's are their own
        // functions.
        const std::pair<const char*, WGEventCallback> shared[] = {
            {"ReturnFromSelectProfileCallback", &ReturnFromSelectProfileCallback},
            {"LaunchPopup", &LaunchPopup},
            {"EditBack", &EditBack},
            {"EditNext", &EditNext},
            {"QVPopup::PopupEvent", &QVPopup::PopupEvent},
            {"QVMenuStateMemory::SaveButtonCallback", &QVMenuStateMemory::SaveButtonCallback},
            {"QVMenuStateWelcomeChoice::FocusOnChoice", &QVMenuStateWelcomeChoice::FocusOnChoice},
            {"QVMenuStateBeginChoice::BeginChoiceCallback", &QVMenuStateBeginChoice::BeginChoiceCallback},
            {"QVMenuStateProfileManager::ProfileManagerCallback", &QVMenuStateProfileManager::ProfileManagerCallback},
        };
        bool isShared = false;
        for (const auto& [function, callback] : shared) {
            if (std::string(row.function) != function) continue;
            EXPECT_EQ(found, callback);
            isShared = true;
        }
        if (isShared) continue;
        // A screen's callback: without a widget it reaches no screen.
        if (qvAppBuiltCallback(row.function)) {
            char argument[] = "7";
            found(nullptr, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_B, argument);
            continue;
        }
        if (std::string(row.function) == "QVWorkoutStateDance::OnBackPauseButtonCallBack") {
            EXPECT_EQ(found, &QVWorkoutStateDance::OnBackPauseButtonCallBack);
            continue;
        }
        // The exercise run's pause buttons are its own (no widget: nothing
        // done, 1).
        if (std::string(row.function) == "QVWorkoutStateRun::OnBackGameButtonCallBack" ||
            std::string(row.function) == "QVWorkoutStateRun::OnBackMenuButtonCallBack") {
            EXPECT_TRUE(found == &QVWorkoutStateRun::OnBackGameButtonCallBack ||
                        found == &QVWorkoutStateRun::OnBackMenuButtonCallBack);
            EXPECT_EQ(found == &QVWorkoutStateRun::OnBackGameButtonCallBack,
                      std::string(row.name) == "OnBackGameButtonCallBack");
            EXPECT_EQ(found(nullptr, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_B, nullptr), 1);
            continue;
        }
        // The profile screens' own: without a widget they find no screen
        // and change nothing.
        {
            const std::string function = row.function;
            bool profileScreen = false;
            for (const char* owner : {"QVMenuStateSelectProfile::", "QVMenuStateSetName::", "QVMenuStateSetAge::",
                                      "QVMenuStateSetIMC::", "QVMenuStateSports::", "QVMenuStateSuggestion::",
                                      "QVMenuStateChooseAvatar::", "QVMenuStateChooseClothes::",
                                      "QVMenuStateSummaryProfile::"})
                if (function.rfind(owner, 0) == 0) profileScreen = true;
            if (profileScreen) {
                char argument[] = "1";
                found(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, argument);
                continue;
            }
        }
        // The screens built so far: bound to their own function, which lets
        // an event without a screen go on.
        if (const WGEventCallback real = qvAppBuiltFunction(row.function)) {
            EXPECT_EQ(found, real);
            char argument[] = "7";
            EXPECT_EQ(found(nullptr, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_B, argument), 1);
            continue;
        }
        // Every screen is built: no row is left without its own function.
        ADD_FAILURE() << row.function << " is bound to no screen's callback";
    }

    // The states: every name in order, each making its class in any case;
    // the memory state is the menu scene's own.
    QVStateFactory* states = zu_singleton<QVStateFactory>::getinstanceifexists();
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->m_pEntries->getnbcell(), int32_t(std::size(kQVAppStates)));
    for (size_t i = 0; i < std::size(kQVAppStates); ++i) {
        const QVAppStateRow& row = kQVAppStates[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ((*(*states->m_pEntries)[int32_t(i)])->m_sName.getstrbuffer(), row.name);
        EXPECT_STREQ(QVDisc::kStateNames[i], row.name);
        for (const std::string& name :
             {std::string(row.name), qvAppCase(row.name, ::tolower), qvAppCase(row.name, ::toupper)}) {
            QVState* state = states->GetState(name.c_str());
            ASSERT_NE(state, nullptr) << name;
            EXPECT_EQ(std::type_index(typeid(*state)), row.type) << name;
            delete state;
        }
    }
    QVState* welcome = states->GetState("welcomescreen");
    EXPECT_NE(dynamic_cast<QVMenuStateWelcome*>(welcome), nullptr);
    delete welcome;
    EXPECT_EQ(states->GetState("Memory"), nullptr);
}

TEST_F(QVAppTest, DeletionTakesTheMiniGameAndTheStateFactory)
{
    App();
    new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
    ASSERT_NE(g_pMiniGame, nullptr);
    EXPECT_EQ(g_iMinigameCount, 0);
    zu_singleton<QVApplication>::deleteinstance();
    EXPECT_EQ(g_pMiniGame, nullptr);
    EXPECT_EQ(g_iMinigameCount, -1);
    EXPECT_EQ(zu_singleton<QVStateFactory>::getinstanceifexists(), nullptr);
    EXPECT_EQ(g_pApp, nullptr);
}

// Each mode word in turn on one application: the loading text, the previous
// mini game gone, the new one over its level configuration (none outside 0
// to 2), and the cursor set up each time.
TEST_F(QVAppTest, CreateMiniGameBuildsTheMiniGameOfTheModeWord)
{
    enum Kind { kMenu, kWorkout, kNone };
    struct Row {
        int32_t mode;
        int32_t room;  // selected before (-1: left as it is)
        Kind kind;
        const char* config;
    } rows[] = {
        {0, -1, kMenu, "config/Menu/Menu.cfg"},       {1, 0, kWorkout, "config/Workout/Beach.cfg"},
        {2, 5, kWorkout, "config/Workout/Dance.cfg"}, {3, -1, kNone, ""},
        {0, -1, kMenu, "config/Menu/Menu.cfg"},       {-1, -1, kNone, ""},
    };
    QVAppLog log;
    log.attach();
    QVApplication* app = App();
    int32_t made = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        if (r.room >= 0) Rooms()->SetCurrentSportsRoom(eSportsRooms(r.room));
        // The cursor as the framework makes it, changed where the game sets it.
        WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
        cursor->SetIsLinkedWithInput(1);
        cursor->m_aPulseWhenSelected[0] = 1;
        cursor->m_aPulseWhenSelected[1] = 1;
        cursor->SetDimension(zu_tvector2{1.0f, 2.0f}, 0);
        cursor->SetDimension(zu_tvector2{3.0f, 4.0f}, 1);
        app->m_iMode = r.mode;

        app->CreateMiniGame();
        ++made;
        EXPECT_EQ(log.count("loading: Create Minigame"), made);
        switch (r.kind) {
        case kMenu: EXPECT_NE(dynamic_cast<QVMenu*>(g_pMiniGame), nullptr); break;
        case kWorkout: EXPECT_NE(dynamic_cast<QVWorkout*>(g_pMiniGame), nullptr); break;
        case kNone: EXPECT_EQ(g_pMiniGame, nullptr); break;
        }
        EXPECT_EQ(g_iMinigameCount, r.kind == kNone ? -1 : 0);  // the previous one deleted
        if (g_pMiniGame) {
            EXPECT_STREQ(g_pMiniGame->m_sConfigFile.getstrbuffer(), r.config);
            EXPECT_EQ(g_pMiniGame->m_ePlayerConf, WGMiniGame::PLAYER_CONF_DEFAULT);
        }
        EXPECT_EQ(cursor->IsStateLinkedWithInput(), 0);
        EXPECT_EQ(cursor->m_aPulseWhenSelected[0], 0);
        EXPECT_EQ(cursor->m_aPulseWhenSelected[1], 1);
        EXPECT_EQ(cursor->m_vSize[0].x, 15.125f);
        EXPECT_EQ(cursor->m_vSize[0].y, 20.0f);
        EXPECT_EQ(cursor->m_vSize[1].x, 3.0f);
    }
}

// The catalogue is read after each install and deleted at each uninstall, so
// a file changed between two mini games is seen; the uninstall also deletes
// a mini game still set, stops every voice and empties the sound cache.
TEST_F(QVAppTest, CatalogueLivesFromEachInstallToItsUninstall)
{
    QVApplication* app = App();
    qvtest_writecatalogue({{21, 7, 0}});
    EXPECT_EQ(zu_singleton<QVExerciseManager>::getinstanceifexists(), nullptr);
    app->AfterGameInstall();
    QVExerciseManager* first = zu_singleton<QVExerciseManager>::getinstanceifexists();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetExerciseByIndex(21), nullptr);
    app->AfterGameInstall();  // a second install keeps the one there
    EXPECT_EQ(zu_singleton<QVExerciseManager>::getinstanceifexists(), first);

    new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
    zu_sound_setcachesize(8);
    const char* sound = "sounds_wii/Menu/Welcome.snd";
    zu_sound_cache(sound);
    const int32_t voice = zu_sound_play2d(sound, 255, 256, 0, ZU_SOUND_KEEP);
    ASSERT_GT(qvAppCachedSounds(), 0) << "no sound on the disc to cache";
    ASSERT_GE(voice, 0);
    EXPECT_EQ(zu_sound_getstate(voice), 1);

    app->AfterGameUninstall();
    EXPECT_EQ(zu_singleton<QVExerciseManager>::getinstanceifexists(), nullptr);
    EXPECT_EQ(zu_singleton<WGCursor>::getinstanceifexists(), nullptr);
    EXPECT_EQ(g_pMiniGame, nullptr);
    EXPECT_EQ(g_iMinigameCount, -1);
    EXPECT_EQ(zu_sound_getstate(voice), 0);
    EXPECT_EQ(qvAppCachedSounds(), 0);

    qvtest_writecatalogue({{22, 7, 0}});
    app->AfterGameInstall();
    QVExerciseManager* second = zu_singleton<QVExerciseManager>::getinstanceifexists();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetExerciseByIndex(21), nullptr);
    EXPECT_NE(second->GetExerciseByIndex(22), nullptr);
    app->AfterGameUninstall();
}

// ANNA in slot 0 of the save, made as the profile screens leave her and
// written by the save writer.
void qvAppSaveAnna(QVProfileManager* profiles)
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyUnicode("Name", u"ANNA");
    cookies->SetPropertyInt("Sex", 1);
    cookies->SetPropertyInt("Age", 25);
    cookies->SetPropertyInt("Height", 170);
    cookies->SetPropertyInt("Weight", 65);
    cookies->SetPropertyInt("Sports", 2);
    cookies->SetPropertyInt("Avatar", 0);
    cookies->SetPropertyInt("Clothes", 2);
    cookies->SetPropertyInt("Goal", QVProfile::CalculateGoal(170, 65, 2, 25));
    profiles->Init();
    profiles->SetCurrentProfile(0);
    QVProfile* anna = profiles->GetCurrentProfile();
    anna->LoadFromCookie();
    anna->SetIsUsed(1);
    profiles->SaveProfiles();
    profiles->Init();
}

// The road over the game's disc on 16 ms frames, played through the menus:
// ANNA in the save, the guest's way to the advice screen and on through the
// workout and room screens to the music room, which launches a cardio
// workout in the Beach, whose intro hands over to the run, whose summary A
// leaves; the menu saves and goes to the main menu, whose dance choice
// launches the first choreography in the Dance room for two players (the
// second remote connected before, as two players require it), which comes
// back with option 48 at 1. The workout-done flag stays 1 from the first workout on.
TEST_F(QVAppTest, MenuRoadKeepsTheWorkoutDoneFlag)
{
    host::remoteConnect(0, host::Attachment::kNone);
    qvAppSaveAnna(Profiles());
    QVAppLog log;
    QVPlayer player;
    player.onEvent = [&log](const std::string& kind, const std::string& text) {
        QVAppLog::record(kind.c_str(), text.c_str(), &log);
    };
    // The workout's session is emptied as the workout is made: the run goes
    // from its countdown straight to the summary, where A (pressed once the
    // summary is up) leaves.
    log.onEvent = [](QVAppLog& l, const std::string& event) {
        const std::string created = std::string("loading: ") + kQVCreateMiniGameText;
        // The dance is left through its pause menu's quit button on its
        // third frame.
        if (l.created == 4 && event == "frame: presented") {
            int32_t frames = 0;
            for (auto it = l.events.rbegin(); it != l.events.rend() && *it != created; ++it)
                frames += *it == "frame: presented";
            char quit[] = "1";
            if (frames == 3)
                QVWorkoutStateDance::OnBackPauseButtonCallBack(nullptr, WGEVENT_BUTTON_RELEASED,
                                                               WGInput::WII_BUTTON_A, quit);
        }
        if (event.rfind("run: grade ", 0) == 0) host::remotePress(0, host::kButtonA);
        if (event != created) return;
        if (l.created == 2) zu_singleton<QVSessionManager>::getinstance()->DeleteAllSequences();
        if (l.created == 3) host::remoteConnect(1, host::Attachment::kNone);
    };
    QVApplication* app = App();
    zu_driver::extsetint(kQVOptionRequiredRemotes, 1);
    QVPlayer_GuestToAdvice(player);
    QVPlayer_AdviceToWorkout(player, 1, 0);
    // The second menu: the save, then the main menu (the workout left
    // "Memory" at 0) and its dance choice: the first choreography for two.
    player.WaitState("Memory", 8000);
    QVPlayer_MainMenuToDance(player, 0, 2);

    // The menu: ANNA loaded; the guest's cardio workout in the Beach.
    app->LaunchMiniGame();
    QVProfile* anna = Profiles()->GetProfile(0);
    EXPECT_EQ(qvAppName(anna->GetName()), "ANNA");
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 3);
    EXPECT_EQ(app->m_iMode, 1);
    EXPECT_EQ(Rooms()->GetCurrentSportsRoomType(), 0);
    EXPECT_GT(zu_singleton<QVSessionManager>::getinstance()->GetSequenceCount(), 0);
    EXPECT_EQ(app->m_bWorkoutDone, 0);
    EXPECT_EQ(zu_singleton<QVExerciseManager>::getinstanceifexists(), nullptr);

    // The workout over the Beach's level: the intro, then the run of an
    // empty session: its summary, which A leaves.
    app->LaunchMiniGame();
    EXPECT_EQ(log.count("loading: Loading level \"levels/Beach.wld\""), 1);
    EXPECT_EQ(app->m_bWorkoutDone, 1);
    EXPECT_EQ(app->m_iMode, 0);
    EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
    EXPECT_EQ(zu_singleton<QVSessionManager>::getinstance()->GetSequenceCount(), 0);
    anna->m_iWeight = 70;  // changed since the last save

    // The menu again: saved, not loaded; the dance for two is launched.
    app->LaunchMiniGame();
    EXPECT_EQ(anna->GetWeight(), 70);
    EXPECT_EQ(app->m_iMode, 2);
    EXPECT_EQ(Rooms()->GetCurrentSportsRoomType(), 5);
    EXPECT_EQ(Cookies()->GetPropertyInt("NbPlayers"), 2);
    EXPECT_EQ(zu_singleton<QVDanceMusicManager>::getinstance()->m_iCurrentChore, 0);
    EXPECT_EQ(ptr_tcppdriverglobal.reportedremotes, 2);
    EXPECT_EQ(app->m_bWorkoutDone, 1);

    // The dance over the Dance room's level, left through its pause menu;
    // the driver reports the remotes it requires.
    app->LaunchMiniGame();
    EXPECT_EQ(log.count("loading: Loading level \"levels/Dance.wld\""), 1);
    EXPECT_EQ(app->m_bWorkoutDone, 1);
    EXPECT_EQ(app->m_iMode, 0);
    EXPECT_EQ(ptr_tcppdriverglobal.reportedremotes, 1);
    EXPECT_EQ(log.count("loading: Create Minigame"), 4);
    EXPECT_EQ(g_pMiniGame, nullptr);
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());

    // The next run finds the player as the second menu saved her.
    QVProfileManager::deleteinstance();
    QVProfileManager* next = Profiles();
    next->Init();
    next->LoadProfiles();
    EXPECT_EQ(qvAppName(next->GetProfile(0)->GetName()), "ANNA");
    EXPECT_EQ(next->GetProfile(0)->GetWeight(), 70);
}

}  // namespace
