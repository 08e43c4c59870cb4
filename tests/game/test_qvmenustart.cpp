// The menus' first screens on the real frame loop (16 ms frames), played by
// the scripted player: the save and load screen at power-on and after a
// workout, with the flash's faults and their button; the title; the
// profile-or-guest start with its coach and its three-part buttons; the main
// menu's bars, centre texts, fourth choice and picture; the profile manager's
// highlights and targets. Then the checked user data of the callbacks.
#include <cmath>
#include <string>
#include <vector>

#include "QVCoach.h"
#include "QVMenu.h"
#include "QVMenuStates.h"
#include "QVStateFactory.h"
#include "WGButton.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "WGSprite.h"
#include "WGTimer.h"
#include "host/host_flash.h"
#include "host/host_os.h"
#include "qvmenustart_rig.h"

namespace {

using QVMenuStartTest = QVMenuStartRig;

uint64_t qvStartFlashCalls()
{
    uint64_t n = 0;
    for (int op = 0; op <= int(host::FlashOp::kCount); ++op) n += host::flashCalls(host::FlashOp(op));
    return n;
}

WGWidget* qvStartWidget(const char* name) { return QVPlayer::ScreenWidget(name); }

// Power-on with an empty flash: the message, the load half a second after
// the first drawing, the title three seconds after the message with the
// cookie read back as 0; A plays the greeting sound once and the coach
// greets; the guest's button lights its three parts as one and opens the
// main menu. No red console line on the way.
TEST_F(QVMenuStartTest, PowerOnLoadsThenTitleThenGuestOpensTheMainMenu)
{
    QVPlayer player;
    int32_t memoryFrame = -1, loadFrame = -1, titleFrame = -1;
    uint64_t flashBefore = 0;
    int32_t welcomeVoice = -2;
    player.WaitState("Memory").Do([&] {
        memoryFrame = player.Frames();
        flashBefore = qvStartFlashCalls();
        auto* memory = State<QVMenuStateMemory>();
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->m_iMode, QVMenuStateMemory::kModeLoad);
        EXPECT_EQ(LabelText(memory->m_pLabel), Text("ACCESMEM"));
        EXPECT_NEAR(memory->m_pLabel->GetY() + memory->m_pLabel->GetHeight() * 0.5f, 124.6f, 0.01f);
        EXPECT_EQ(memory->m_pButton->IsVisible(), 0);
        EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 1);
    });
    player.WaitUntil("the load", [] { return qvStartFlashCalls() > 0; })
        .Do([&] { loadFrame = player.Frames(); })
        .WaitState("WelcomeScreen")
        .Do([&] {
            titleFrame = player.Frames();
            EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
            auto* title = State<QVMenuStateWelcome>();
            ASSERT_NE(title, nullptr);
            // The macro of "Press %%BUTTON_A%% to start" shows A.
            EXPECT_EQ(LabelText(title->m_pPushLabel), u"Press A to start");
        })
        .Click()
        .WaitState("BeginChoice")
        .Do([&] {
            QVCoach* coach = QVMenu::Current() ? QVMenu::Current()->GetCoach() : nullptr;
            ASSERT_NE(coach, nullptr);
            EXPECT_EQ(coach->IsPlayingAnim(const_cast<char*>("FEMALE_ACTING_WELCOME")), 1);
            WGSoundData* sound = zu_singleton<WGSoundManager>::getinstance()->GetSoundData("Welcome");
            ASSERT_NE(sound, nullptr);
            welcomeVoice = sound->m_iVoice;
            EXPECT_GE(welcomeVoice, 0);
        })
        .WaitGui()
        .PointAt("GuestLeftButton")
        .Do([] {
            auto* begin = State<QVMenuStateBeginChoice>();
            ASSERT_NE(begin, nullptr);
            for (int32_t g = 0; g < 2; ++g) {
                const WidgetState look = g == 1 ? WIDGET_FOCUSED : WIDGET_UNFOCUSED;
                EXPECT_EQ(begin->m_apLeftButton[g]->GetState(), look) << g;
                EXPECT_EQ(begin->m_apMidButton[g]->GetState(), look) << g;
                EXPECT_EQ(begin->m_apRightButton[g]->GetState(), look) << g;
            }
        })
        .PointTo(128.0f, 20.0f)
        .Do([&] {
            // Played once: the same voice still.
            EXPECT_EQ(zu_singleton<WGSoundManager>::getinstance()->GetSoundData("Welcome")->m_iVoice, welcomeVoice);
            auto* begin = State<QVMenuStateBeginChoice>();
            ASSERT_NE(begin, nullptr);
            EXPECT_EQ(begin->m_apLeftButton[1]->GetState(), WIDGET_UNFOCUSED);
            EXPECT_EQ(begin->m_apMidButton[1]->GetState(), WIDGET_UNFOCUSED);
            EXPECT_EQ(begin->m_apRightButton[1]->GetState(), WIDGET_UNFOCUSED);
        })
        .PointAt("GuestMidButton")
        .Click()
        .WaitState("WelcomeChoice")
        .Do([] {
            // The guest's menu: a new advised plan, the fourth choice to
            // the profile selection.
            EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 3);
            auto* menu = State<QVMenuStateWelcomeChoice>();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(std::u16string(menu->m_apButton[3]->GetText()), Text("MANAGEPROF2"));
            EXPECT_STREQ(QVMenuStateWelcomeChoice::GetChoiceTarget(4), "SelectProfile");
        })
        .WaitGui()
        // From choice 1 straight to choice 3: bar 1 shrinks while bar 3
        // grows, the centre names choice 3; off every button: "DEFAULT".
        .PointAt("Choice1LabelButton")
        .WaitFrames(3)
        .PointAt("Choice3LabelButton")
        .Do([] {
            auto* menu = State<QVMenuStateWelcomeChoice>();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(LabelText(menu->m_pCenterLabel), Text("LABELCHOICE3"));
            EXPECT_EQ(menu->m_aReduce[0], 0);
            EXPECT_EQ(menu->m_aExtend[0], -1);
            EXPECT_EQ(menu->m_aExtend[2], 2);
            EXPECT_GT(menu->m_apBarImage[0]->GetWidth(), 0.0f);
        })
        .PointTo(128.0f, 250.0f)
        .Do([] {
            auto* menu = State<QVMenuStateWelcomeChoice>();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(LabelText(menu->m_pCenterLabel), Text("DEFAULT"));
            EXPECT_EQ(menu->m_aExtend[2], -1);
            EXPECT_EQ(menu->m_aReduce[2], 2);
        });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_TRUE(player.Done());
    // The load 0.5 s after the message was first drawn (a frame for the
    // drawing, then 32 frames of 16 ms); the title 3 s after the message.
    EXPECT_NEAR(loadFrame - memoryFrame, 32, 1);
    EXPECT_NEAR(titleFrame - memoryFrame, 188, 1);
    EXPECT_EQ(RedLines(), std::vector<std::string>());
}

// Back from a workout: the save comes first (a write, no read of the
// file), the player kept as she was; the main menu would follow (the
// workout left "Memory" at 0).
TEST_F(QVMenuStartTest, AfterAWorkoutTheSaveComesFirst)
{
    MakePlayer();
    app->m_bWorkoutDone = 1;
    Cookies()->SetPropertyInt("Memory", 0);
    QVPlayer player;
    player.WaitState("Memory")
        .Do([] {
            auto* memory = State<QVMenuStateMemory>();
            ASSERT_NE(memory, nullptr);
            EXPECT_EQ(memory->m_iMode, QVMenuStateMemory::kModeSave);
            EXPECT_EQ(memory->m_bSaveFirst, 1);
        })
        .WaitUntil("the save", [] { return host::flashCalls(host::FlashOp::kWrite) > 0; })
        .Do([] {
            EXPECT_EQ(host::flashCalls(host::FlashOp::kRead), 0u);
            EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 0);
            EXPECT_EQ(Profiles()->GetSaveErrorCode(), 0);
            EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
        });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_EQ(RedLines(), std::vector<std::string>());
    QVProfileManager::deleteinstance();
    Profiles()->Init();
    Profiles()->LoadProfiles();
    EXPECT_EQ(Profiles()->GetProfile(0)->GetIsUsed(), 1);
}

// The flash's faults at power-on: each error's message and button when the
// message's 3 s timer ends (the game runs faster here); for code 3 the
// message is set again when the timer ends the next time. A press on the
// button leaves for the data management (halt 98) for codes 1 and 2; for
// code 3 it resets the profiles and saves them afresh under "ACCESMEM".
TEST_F(QVMenuStartTest, FlashFaultsShowTheirMessageAndButton)
{
    const struct {
        const char* what;
        uint32_t blocks, entries;
        int32_t inject;  // on every open (0: none)
        int32_t code;
        const char* message;
        const char* button;
    } rows[] = {
        {"no free blocks", 1, 64, 0, 1, "NAND_02", "NAND_OP1"},
        {"no free files", 2048, 1, 0, 2, "NAND_03", "NAND_OP1"},
        {"damaged data", 2048, 64, host::kFlashAuthentication, 3, "NAND_07", "NAND_OP2"},
    };
    constexpr float kSpeed = 4.0f;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        host::flashSetCapacity(r.blocks, r.entries);
        if (r.inject) host::flashInject(host::FlashOp::kOpen, r.inject, true);
        QVPlayer player;
        int32_t memoryFrame = -1;
        auto checkError = [&] {
            auto* memory = State<QVMenuStateMemory>();
            ASSERT_NE(memory, nullptr);
            EXPECT_EQ(Profiles()->GetSaveErrorCode(), r.code);
            EXPECT_EQ(LabelText(memory->m_pLabel), Text(r.message));
            ASSERT_NE(memory->m_pButton, nullptr);
            EXPECT_EQ(memory->m_pButton->IsVisible(), 1);
            EXPECT_EQ(std::u16string(memory->m_pButton->GetText()), Text(r.button));
            EXPECT_NEAR(memory->m_pButton->GetX(), (255.0f - memory->m_pButton->GetWidth()) * 0.5f, 0.01f);
        };
        player.WaitState("Memory")
            .Do([&] {
                memoryFrame = player.Frames();
                app->ChangeSpeed(kSpeed);
            })
            .WaitUntil("the error's button", [] {
                auto* memory = State<QVMenuStateMemory>();
                return memory && memory->m_pButton && memory->m_pButton->IsVisible();
            })
            .Do([&] {
                // The 3 s message timer (the power-on test times it on 16 ms
                // frames at the game's own speed) ended and runs again.
                EXPECT_GT(player.Frames() - memoryFrame, 1);
                auto* memory = State<QVMenuStateMemory>();
                ASSERT_NE(memory, nullptr);
                EXPECT_EQ(memory->m_pPopupTimer->GetDuration(), 3.0f);
                EXPECT_EQ(memory->m_pPopupTimer->IsRunning(), 1);
                checkError();
            });
        if (r.code == 3) {
            // Emptied here, the message comes back 3 s later.
            player.Do([] { State<QVMenuStateMemory>()->m_pLabel->SetText(u"", 1, 0, -1.0f); })
                .WaitUntil("the message again", [] { return !LabelText(State<QVMenuStateMemory>()->m_pLabel).empty(); })
                .Do(checkError)
                .WaitGui()
                .PointAt("MemoryButton")
                .Do([] { host::flashClearFaults(); })
                .Click()
                .WaitState("Memory")
                .Do([] {
                    auto* memory = State<QVMenuStateMemory>();
                    ASSERT_NE(memory, nullptr);
                    EXPECT_EQ(memory->m_iMode, QVMenuStateMemory::kModeSave);
                    EXPECT_EQ(LabelText(memory->m_pLabel), Text("ACCESMEM"));
                    EXPECT_EQ(memory->m_pButton->IsVisible(), 0);
                    for (int32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(Profiles()->GetProfile(slot)->GetIsUsed(), 0);
                })
                .WaitUntil("the fresh save", [] { return host::flashCalls(host::FlashOp::kWrite) > 0; })
                .Do([] { EXPECT_EQ(Profiles()->GetSaveErrorCode(), 0); });
            EndMenu(player);
            RunMenu();
            EXPECT_EQ(player.Failure(), "") << player.Timeline();
            EXPECT_TRUE(player.Done());
        } else {
            player.WaitGui().PointAt("MemoryButton").Click();
            try {
                RunMenu();
                ADD_FAILURE() << "no halt";
            } catch (const host::HaltError& e) {
                EXPECT_EQ(e.code, host::kHaltDataManager);
            }
            EXPECT_EQ(player.Failure(), "") << player.Timeline();
        }
        EXPECT_EQ(RedLines(), std::vector<std::string>());
    }
}

// The next screen of each "Memory" value; the cookie reads 0 after the
// switch (checked on the road above).
TEST(QVMenuStartNames, MemoryCookieNamesTheNextScreen)
{
    const struct {
        int32_t memory;
        const char* next;
    } rows[] = {{1, "WelcomeScreen"}, {2, "SessionList"},   {3, "ProfileManager"},
                {0, "WelcomeChoice"}, {4, "WelcomeChoice"}, {-1, "WelcomeChoice"}};
    for (const auto& r : rows) EXPECT_STREQ(QVMenuStateMemory::GetNextStateName(r.memory), r.next) << r.memory;
}

// Skips the save screen: the state queued at the menu's first frame.
template <class T>
void qvStartQueue(QVPlayer& player, const char* name)
{
    player.WaitState("Memory").Do([] { QVPlayer::CurrentState()->GetMachine()->ChangeState(new T()); }).WaitState(name);
}

// The main menu: a bar of 100 is full after 25 steps and empty after 15;
// the bars' pictures are as they were after five visits, each left with a
// bar half out.
TEST_F(QVMenuStartTest, MainMenuBarsAndPicture)
{
    QVPlayer player;
    struct Picture {
        float x, width;
    };
    std::vector<Picture> before;
    auto picture = [] {
        std::vector<Picture> p;
        auto* menu = State<QVMenuStateWelcomeChoice>();
        for (int32_t i = 0; menu && i < 4; ++i) {
            WGSprite* s = menu->m_apBarImage[i]->GetSprite();
            p.push_back(s ? Picture{s->GetX(), s->GetWidth()} : Picture{-1.0f, -1.0f});
        }
        return p;
    };
    qvStartQueue<QVMenuStateWelcomeChoice>(player, "WelcomeChoice");
    player.Do([&] {
        before = picture();
        auto* menu = State<QVMenuStateWelcomeChoice>();
        ASSERT_NE(menu, nullptr);
        for (int32_t i : {0, 2}) {
            SCOPED_TRACE(i);
            const float full = menu->m_aBarFullWidth[i];
            menu->m_aBarFullWidth[i] = 100.0f;
            menu->m_apBarImage[i]->SetWidth(0.0f);
            menu->m_aExtend[i] = i;
            int32_t steps = 0;
            while (menu->m_apBarImage[i]->GetWidth() < 100.0f && steps < 100) {
                menu->ExtendCenterChoiceImage(i);
                ++steps;
            }
            EXPECT_EQ(steps, 25);
            EXPECT_EQ(menu->m_aExtend[i], i);
            menu->ExtendCenterChoiceImage(i);  // full: the marker is cleared
            EXPECT_EQ(menu->m_aExtend[i], -1);
            menu->m_aReduce[i] = i;
            steps = 0;
            while (menu->m_apBarImage[i]->GetWidth() > 0.0f && steps < 100) {
                menu->ReduceCenterChoiceImage(i);
                ++steps;
            }
            EXPECT_EQ(steps, 15);
            menu->ReduceCenterChoiceImage(i);
            EXPECT_EQ(menu->m_aReduce[i], -1);
            menu->m_aBarFullWidth[i] = full;
        }
    });
    for (int32_t visit = 0; visit < 5; ++visit) {
        QVState** last = new QVState*(nullptr);
        player
            .Do([visit, last] {
                auto* menu = State<QVMenuStateWelcomeChoice>();
                ASSERT_NE(menu, nullptr);
                char choice[2] = {char('1' + visit % 2), 0};
                QVMenuStateWelcomeChoice::FocusOnChoice(menu->m_apButton[visit % 2], WGEVENT_POINTER_ENTERED,
                                                        WGInput::WII_BUTTON_A, choice);
                for (int32_t step = 0; step < 10; ++step) menu->UpdateState();
                *last = menu;
                menu->GetMachine()->ChangeState(new QVMenuStateWelcomeChoice());
            })
            .WaitUntil("the next visit", [last] {
                const bool next = QVPlayer::CurrentState() != *last && State<QVMenuStateWelcomeChoice>();
                if (next) delete last;
                return next;
            });
    }
    player.Do([&] {
        const std::vector<Picture> after = picture();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].x, before[i].x) << i;
            EXPECT_EQ(after[i].width, before[i].width) << i;
        }
    });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_TRUE(player.Done());
}

// The profile manager: one highlight at most as the pointer runs over the
// entries; "SessionList" with no custom session goes to a new one
// ("SessionEdited" -1) in the exercise list, with one to the session list;
// "Summary" copies the profile into the cookies first.
TEST_F(QVMenuStartTest, ProfileManagerHighlightsAndTargets)
{
    QVPlayer player;
    auto lit = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < 4; ++i) {
            auto* focus =
                dynamic_cast<WGExtensibleImage*>(qvStartWidget(("ManageProfile" + std::to_string(i) + "Focus").c_str()));
            if (focus && focus->GetPiece(WGExtensibleImage::eUpCenter) &&
                focus->GetPiece(WGExtensibleImage::eUpCenter)->GetColor().alpha > 0)
                ++n;
        }
        return n;
    };
    MakePlayer();
    qvStartQueue<QVMenuStateProfileManager>(player, "ProfileManager");
    player.WaitGui()
        .Do([&] { EXPECT_EQ(lit(), 0); });
    for (const char* entry : {"ManageProfile0Focus", "ManageProfile1Focus", "ManageProfile2Focus",
                              "ManageProfile3Focus", "ManageProfile1Focus"})
        player.PointAt(entry).Do([&] { EXPECT_EQ(lit(), 1); });
    player.PointTo(128.0f, 250.0f).Do([&] { EXPECT_EQ(lit(), 0); });
    player.Do([] {
        WGWidget* focus = qvStartWidget("ManageProfile1Focus");
        ASSERT_NE(focus, nullptr);
        QVStateMachine* machine = QVPlayer::CurrentState()->GetMachine();
        char sessions[] = "SessionList";
        Cookies()->SetPropertyInt("SessionEdited", 5);
        EXPECT_EQ(QVMenuStateProfileManager::ProfileManagerCallback(focus, WGEVENT_BUTTON_RELEASED,
                                                                    WGInput::WII_BUTTON_A, sessions),
                  1);
        EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), -1);
        EXPECT_STREQ(Cookies()->GetPropertyString("AfterEdit").getstrbuffer(), "ProfileManager");
        EXPECT_STREQ(Cookies()->GetPropertyString("BeforeEdit").getstrbuffer(), "ProfileManager");
        EXPECT_NE(dynamic_cast<QVMenuStateExercisesList*>(machine->GetPendingState()), nullptr);

        QVCustomSession session;
        session.Init(0);
        Profiles()->GetCurrentProfile()->InsertCustomSession(session);
        Cookies()->SetPropertyInt("SessionEdited", 5);
        EXPECT_EQ(QVMenuStateProfileManager::ProfileManagerCallback(focus, WGEVENT_BUTTON_RELEASED,
                                                                    WGInput::WII_BUTTON_A, sessions),
                  1);
        EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), 5);
        EXPECT_NE(dynamic_cast<QVMenuStateSessionList*>(machine->GetPendingState()), nullptr);

        char summary[] = "Summary";
        Cookies()->SetPropertyInt("Age", 77);
        EXPECT_EQ(QVMenuStateProfileManager::ProfileManagerCallback(focus, WGEVENT_BUTTON_RELEASED,
                                                                    WGInput::WII_BUTTON_A, summary),
                  1);
        EXPECT_EQ(Cookies()->GetPropertyInt("Age"), 30);
        EXPECT_NE(dynamic_cast<QVMenuStateSummaryProfile*>(machine->GetPendingState()), nullptr);
        char unknown[] = "NoSuchScreen";
        EXPECT_EQ(QVMenuStateProfileManager::ProfileManagerCallback(focus, WGEVENT_BUTTON_RELEASED,
                                                                    WGInput::WII_BUTTON_A, unknown),
                  0);
        machine->ChangeState(nullptr);
    });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_TRUE(player.Done());
    EXPECT_EQ(RedLines(), std::vector<std::string>());
}

// The callbacks read their user data as a checked index: the main menu's
// choice 1 to 4, the start screen's group 0 or 1; other data is ignored
// (1, nothing changed, nothing queued).
TEST_F(QVMenuStartTest, CallbacksIgnoreUserDataOutsideTheirRange)
{
    QVPlayer player;
    qvStartQueue<QVMenuStateWelcomeChoice>(player, "WelcomeChoice");
    player.Do([] {
        auto* menu = State<QVMenuStateWelcomeChoice>();
        ASSERT_NE(menu, nullptr);
        WGWidget* button = menu->m_apButton[0];
        QVStateMachine* machine = menu->GetMachine();
        for (const char* data : {"0", "5", "-1", "x", "", "2147483648"}) {
            SCOPED_TRACE(data);
            for (WGEventType event : {WGEVENT_POINTER_ENTERED, WGEVENT_POINTER_LEFT, WGEVENT_BUTTON_RELEASED}) {
                std::string text = data;
                EXPECT_EQ(QVMenuStateWelcomeChoice::FocusOnChoice(button, event, WGInput::WII_BUTTON_A, text.data()),
                          1);
                EXPECT_EQ(machine->GetPendingState(), nullptr);
                for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(menu->m_aExtend[i], -1);
            }
            EXPECT_EQ(QVMenuStateWelcomeChoice::FocusOnChoice(button, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A,
                                                              nullptr),
                      1);
        }
        // In range: entering choice 2 grows bar 2; its release queues the
        // choreography choice.
        char two[] = "2";
        EXPECT_EQ(QVMenuStateWelcomeChoice::FocusOnChoice(button, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, two), 1);
        EXPECT_EQ(menu->m_aExtend[1], 1);
        EXPECT_EQ(QVMenuStateWelcomeChoice::FocusOnChoice(button, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, two), 1);
        EXPECT_NE(dynamic_cast<QVMenuStateChooseChore*>(machine->GetPendingState()), nullptr);
        machine->ChangeState(nullptr);
        for (const char* data : {"2", "-1", "x"}) {
            std::string text = data;
            EXPECT_EQ(QVMenuStateBeginChoice::BeginChoiceCallback(button, WGEVENT_BUTTON_RELEASED,
                                                                  WGInput::WII_BUTTON_A, text.data()),
                      1);
            EXPECT_EQ(machine->GetPendingState(), nullptr) << data;
        }
    });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
}

}  // namespace
