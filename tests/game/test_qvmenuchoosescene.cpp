// The way-in screens in the real menu scene: the coach and the camera each
// screen sets (the welcome pose from its first frame beside the advice, the
// welcome pose and the workout view for the workout choice, the waiting
// pose for the exercise counts, hidden again when they end), and the
// choreography choice's navigation sliding in while the input waits.
#include <cmath>
#include <string>

#include "QVCoach.h"
#include "QVMenuStateAdvice.h"
#include "QVMenuStateChooseChore.h"
#include "QVMenuStateChooseExercise.h"
#include "QVMenuStateChooseRoom.h"
#include "QVMenuStateChooseWorkout.h"
#include "QVProfileManager.h"
#include "WGWidgetAnimator.h"
#include "qvmenu_rig.h"
#include "zu_actor_facade.h"

namespace {

class QVChooseSceneTest : public QVMenuRig {
protected:
    // A frame of the scene and the screens, not drawn (drawing the level is
    // the dearest part of a frame and nothing here looks at it).
    void Step()
    {
        menu->Update();
        app->Update();
        app->Flush();
    }
};

std::string qvChooseSceneAnim(WGEntity* e) { return e && e->m_pCurrentAnimName ? e->m_pCurrentAnimName : ""; }

void qvChooseSceneCamera(float x, float y, float z, int32_t ax, int32_t ay, const char* what)
{
    EXPECT_FLOAT_EQ(g_pMiniGame->m_vCameraPosition.x, x) << what;
    EXPECT_FLOAT_EQ(g_pMiniGame->m_vCameraPosition.y, y) << what;
    EXPECT_FLOAT_EQ(g_pMiniGame->m_vCameraPosition.z, z) << what;
    EXPECT_EQ(g_pMiniGame->m_iCameraAngle[0], ax) << what;
    EXPECT_EQ(g_pMiniGame->m_iCameraAngle[1], ay) << what;
    EXPECT_EQ(g_pMiniGame->m_iCameraAngle[2], 0) << what;
}

}  // namespace

TEST_F(QVChooseSceneTest, CoachAndCameraFollowTheScreens)
{
    Open();
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->SetCurrentProfile(0);
    profiles->GetCurrentProfile()->SetIsUsed(1);
    QVCoach* coach = menu->GetCoach();
    ASSERT_NE(coach, nullptr);

    Queue(new QVMenuStateAdvice());
    Frame();
    EXPECT_NE(coach->m_pActor->getdisplaystate(), 0);
    EXPECT_EQ(qvChooseSceneAnim(coach), "FEMALE_STAND_WELCOME");
    qvChooseSceneCamera(-22.3f, -184.6f, -269.7f, -205, 3990, "advice");

    Queue(new QVMenuStateChooseWorkout());
    Frame();
    EXPECT_NE(coach->m_pActor->getdisplaystate(), 0);
    EXPECT_EQ(qvChooseSceneAnim(coach), "FEMALE_STAND_WELCOME");
    qvChooseSceneCamera(-74.9f, -243.1f, -1039.0f, -245, 3860, "workout");

    Queue(new QVMenuStateChooseExercise());
    Frame();
    EXPECT_NE(coach->m_pActor->getdisplaystate(), 0);
    EXPECT_EQ(qvChooseSceneAnim(coach), "FEMALE_STAND_WAIT");
    qvChooseSceneCamera(-74.9f, -243.1f, -1039.0f, -245, 3860, "counts");

    // The room choice shows no coach and keeps the camera.
    Queue(new QVMenuStateChooseRoom());
    Frame();
    EXPECT_EQ(coach->m_pActor->getdisplaystate(), 0);
    qvChooseSceneCamera(-74.9f, -243.1f, -1039.0f, -245, 3860, "rooms");
}

TEST_F(QVChooseSceneTest, ChoreNavigationSlidesInBeforeTheInput)
{
    Open();
    auto* s = Queue(new QVMenuStateChooseChore());
    Frame();
    ASSERT_NE(s->m_p3DButtonNext, nullptr);
    WGWidgetAnimator* entry = s->GetAnim(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetRecordCount(), 3);
    EXPECT_EQ(Screens()->GetIsGUIInputEnabled(), 0);
    EXPECT_GT(s->m_p3DButtonNext->GetX(), 200.0f);
    // 0.002 a millisecond: 500 ms, about 32 frames.
    int32_t n = 0;
    while (Screens()->GetIsGUIInputEnabled() == 0 && n < 100) {
        Step();
        ++n;
    }
    EXPECT_NEAR(n, 32, 3);
    EXPECT_FLOAT_EQ(s->m_p3DButtonNext->GetX(), 210.6f);
    EXPECT_FLOAT_EQ(s->m_p3DButtonPrevious->GetX(), 15.4f);
    EXPECT_FLOAT_EQ(s->m_pButtonHelp->GetY(), 221.0f);
}
