// The menus' screen and the workout phase base: Create's order (GUI input
// off, the screen part, the common widgets, one animator, CreateButtons then
// CreateLogos, the screen current), a refused CreateButtons or CreateLogos,
// the GUI input held off while an animator runs, the slots AddNbAnims adds
// and the animators the screen owns; a phase's class-wide pointer, its head
// position, a phase screen without widgets of its own, its deletion through
// the state machine.
#include <string>
#include <vector>

#include "QVMenuScreen.h"
#include "QVStateMachine.h"
#include "QVWorkoutState.h"
#include "WGLabel.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "qvscene_rig.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

using QVMenuScreenTest = QVSceneTest;
using QVWorkoutStateTest = QVSceneTest;

std::vector<std::string> g_qvMenuScreenLog;

// A screen that logs its two building hooks and answers as told.
class QVMenuScreenProbe : public QVMenuScreen {
public:
    int32_t CreateButtons() override
    {
        g_qvMenuScreenLog.push_back("buttons:" + std::to_string(int(screens()->GetIsGUIInputEnabled())));
        if (buttons) {
            auto* w = new WGWidget();
            w->SetName("Own");
            AddWidget(w);
        }
        return buttons;
    }
    int32_t CreateLogos() override
    {
        g_qvMenuScreenLog.push_back("logos");
        return logos;
    }
    static WGScreenManager* screens() { return zu_singleton<WGScreenManager>::getinstance(); }
    int32_t buttons = 1;
    int32_t logos = 1;
};

WGScreenDesc qvMenuScreenDesc(const char* name, int32_t common)
{
    WGScreenDesc desc{};
    desc.m_sName = name;
    desc.m_iUserValue = common;
    return desc;
}

int32_t qvMenuScreenWidgets(WGScreen* s) { return s->m_pWidgetList ? s->m_pWidgetList->getnbcell() : 0; }

}  // namespace

TEST_F(QVMenuScreenTest, CreateBuildsInOrderAndBecomesCurrent)
{
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_B;
    // Two screens of one name: the later one created is the current one.
    auto* first = new QVMenuScreenProbe();
    EXPECT_EQ(WGWidget::m_eValidButton, WGInput::WII_BUTTON_A);
    WGScreenDesc desc = qvMenuScreenDesc("Probe", 0);
    ASSERT_EQ(first->Create(&desc), 1);
    auto* second = new QVMenuScreenProbe();
    g_qvMenuScreenLog.clear();
    ASSERT_EQ(second->Create(&desc), 1);
    EXPECT_EQ(g_qvMenuScreenLog, (std::vector<std::string>{"buttons:0", "logos"}));
    EXPECT_EQ(QVMenuScreenProbe::screens()->m_pCurrentScreen, second);
    EXPECT_EQ(second->IsDisplayed(), 1);
    EXPECT_EQ(std::string(second->GetName().getstrbuffer()), "Probe");
    ASSERT_EQ(second->GetNbAnims(), 1);
    EXPECT_NE(second->GetAnim(0), nullptr);
    EXPECT_EQ(qvMenuScreenWidgets(second), 1);
    // No animator runs: the first update switches the GUI input back on.
    EXPECT_EQ(QVMenuScreenProbe::screens()->GetIsGUIInputEnabled(), 0);
    EXPECT_EQ(second->Update(), 1);
    EXPECT_EQ(QVMenuScreenProbe::screens()->GetIsGUIInputEnabled(), 1);
    delete second;
    EXPECT_EQ(QVMenuScreenProbe::screens()->m_pCurrentScreen, nullptr);
    delete first;
}

TEST_F(QVMenuScreenTest, RefusedHooksAndTheCommonWidgets)
{
    // {buttons, logos, common} -> result, hooks called, own widgets.
    struct Row {
        int32_t buttons, logos, common, result;
        std::vector<std::string> log;
        bool commonWidgets;
    };
    const Row rows[] = {
        {0, 1, 0, 0, {"buttons:0"}, false},
        {1, 0, 0, 0, {"buttons:0", "logos"}, false},
        {1, 1, 1, 1, {"buttons:0", "logos"}, true},
    };
    for (const Row& r : rows) {
        auto* s = new QVMenuScreenProbe();
        s->buttons = r.buttons;
        s->logos = r.logos;
        g_qvMenuScreenLog.clear();
        WGScreenDesc desc = qvMenuScreenDesc("Rows", r.common);
        EXPECT_EQ(s->Create(&desc), r.result) << r.buttons << r.logos << r.common;
        EXPECT_EQ(g_qvMenuScreenLog, r.log);
        // A refused screen is not displayed nor made current.
        EXPECT_EQ(s->IsDisplayed(), r.result);
        EXPECT_EQ(QVMenuScreenProbe::screens()->m_pCurrentScreen == s, r.result == 1);
        const int32_t own = r.buttons ? 1 : 0;
        if (r.commonWidgets)
            EXPECT_GT(qvMenuScreenWidgets(s), own);
        else
            EXPECT_EQ(qvMenuScreenWidgets(s), own);
        delete s;
    }
}

TEST_F(QVMenuScreenTest, GUIInputWaitsForEveryAnimatorAndTheSlotsAreOwned)
{
    auto* s = new QVMenuScreenProbe();
    WGScreenDesc desc = qvMenuScreenDesc("Anims", 0);
    ASSERT_EQ(s->Create(&desc), 1);
    s->AddNbAnims(2);
    s->AddNbAnims(0);
    ASSERT_EQ(s->GetNbAnims(), 3);
    EXPECT_EQ(s->GetAnim(1), nullptr);
    EXPECT_EQ(s->GetAnim(3), nullptr);
    EXPECT_EQ(s->SetAnim(3, nullptr), 0);

    // An animator in slot 2 that runs for 100 ms of game time.
    WGWidget* moved = s->GetWidgetByName("Own");
    ASSERT_NE(moved, nullptr);
    auto* anim = new WGWidgetAnimator();
    anim->InsertWidget(moved, ANIM_MOVE, zu_vector2d(0, 0), zu_vector2d(100, 0), 1, 0);
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(0.01f);
    anim->Start();
    ASSERT_EQ(s->SetAnim(2, anim), 1);
    zu_sys::forcetimer(16.0f);
    int32_t frames = 0;
    while (frames < 100) {
        ++frames;
        ASSERT_EQ(s->Update(), 1);
        if (QVMenuScreenProbe::screens()->GetIsGUIInputEnabled()) break;
    }
    EXPECT_FALSE(anim->IsAnimRunning());
    // 100 ms at 16 ms a frame: the run ends on the 7th update and input
    // comes back on the next one.
    EXPECT_EQ(frames, 8);
    zu_sys::forcetimer(0.0f);
    delete s;  // the three slots' animators go with it (the leak check sees them)
}

TEST_F(QVWorkoutStateTest, ClassPointerHeadPositionAndABareScreen)
{
    EXPECT_EQ(QVWorkoutState::pWorkoutState, nullptr);
    auto* a = new QVWorkoutState();
    EXPECT_EQ(QVWorkoutState::pWorkoutState, a);
    EXPECT_EQ(a->m_pTipLabel, nullptr);
    auto* b = new QVWorkoutState();
    EXPECT_EQ(QVWorkoutState::pWorkoutState, b);
    // Destruction does not clear it.
    delete b;
    EXPECT_EQ(QVWorkoutState::pWorkoutState, b);

    const zu_vector2d head = a->Get2DCoachHeadPosition();
    EXPECT_EQ(head.x, 0.0f);
    EXPECT_EQ(head.y, 0.0f);

    // Without CreateButtons of its own the phase's screen holds nothing and
    // Create still succeeds.
    WGScreenDesc desc = qvMenuScreenDesc("WorkoutScreen", 0);
    EXPECT_EQ(a->Create(&desc), 1);
    EXPECT_EQ(qvMenuScreenWidgets(a), 0);
    EXPECT_EQ(QVMenuScreenProbe::screens()->m_pCurrentScreen, static_cast<WGScreen*>(a));

    // Run by a machine that is not a workout's: no workout to reach; the
    // machine deletes it through its state part.
    QVStateMachine machine;
    EXPECT_EQ(a->GetWorkout(), nullptr);
    machine.ChangeState(a);
    machine.Update();
    EXPECT_EQ(a->GetMachine(), &machine);
    EXPECT_EQ(a->GetWorkout(), nullptr);
}
