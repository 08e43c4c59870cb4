// The menu scene over the game's disc: the characters made and hidden, their
// classes and time factors, the trainee of a sex and an origin, the three
// lights, remote 0's pointer alone shown, the save screen queued in loading
// mode at the first start (cookie "Memory" 1) and in saving mode after a
// workout (the cookie kept), a character that cannot be made, and the menu
// that never pauses.
#include <string>

#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVMenu.h"
#include "QVMenuStateMemory.h"
#include "QVTrainee.h"
#include "WGCursor.h"
#include "qvmenu_rig.h"
#include "zu_actor_facade.h"
#include "zu_base_facade.h"
#include "zu_light.h"
#include "zu_singleton.h"
#include "zu_testkeyfile.h"

namespace {

using QVMenuSceneTest = QVMenuRig;

QVCookieManager* qvMenuSceneCookies() { return zu_singleton<QVCookieManager>::getinstance(); }

}  // namespace

TEST_F(QVMenuSceneTest, OpensWithItsCharactersHiddenAndTheSaveScreenFirst)
{
    Open();
    ASSERT_NE(menu->GetCoach(), nullptr);
    EXPECT_EQ(std::string(menu->m_sConfigFile.getstrbuffer()), "config/Menu/Menu.cfg");
    for (int32_t t = 0; t < TRAINEE_COUNT; ++t) {
        SCOPED_TRACE(t);
        QVTrainee* trainee = menu->GetTrainee(eTraineeType(t));
        ASSERT_NE(trainee, nullptr);
        // Types 0 to 2 are men, 3 to 5 women.
        EXPECT_EQ(dynamic_cast<QVTraineeWoman*>(trainee) != nullptr, t >= TRAINEE_EUROPEAN_WOMAN);
        EXPECT_FLOAT_EQ(trainee->m_fTimeFactor, 0.7f);
        EXPECT_FLOAT_EQ(trainee->m_fOptimizeAnimFactor, 4.0f);
        ASSERT_NE(trainee->m_pActor, nullptr);
        EXPECT_EQ(trainee->m_pActor->getdisplaystate(), 0);
    }
    EXPECT_EQ(menu->GetTrainee(eTraineeType(TRAINEE_COUNT)), nullptr);
    EXPECT_EQ(menu->GetTrainee(eTraineeType(-1)), nullptr);
    EXPECT_FLOAT_EQ(menu->GetCoach()->m_fTimeFactor, 0.7f);
    EXPECT_EQ(menu->GetCoach()->m_pActor->getdisplaystate(), 0);

    // The trainee of a sex (0 man, anything else woman) and an origin.
    struct Row {
        int32_t sex, avatar, type;  // type -1: none
    } rows[] = {
        {1, 2, TRAINEE_ASIAN_WOMAN},   {0, 1, TRAINEE_AFRICAN_MAN},    {0, 3, -1},
        {1, -1, -1},                   {0, 0, TRAINEE_EUROPEAN_MAN},   {0, 2, TRAINEE_ASIAN_MAN},
        {1, 0, TRAINEE_EUROPEAN_WOMAN}, {1, 1, TRAINEE_AFRICAN_WOMAN}, {7, 1, TRAINEE_AFRICAN_WOMAN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.sex) + " " + std::to_string(r.avatar));
        QVTrainee* expected = r.type < 0 ? nullptr : menu->GetTrainee(eTraineeType(r.type));
        EXPECT_EQ(menu->GetTrainee(eSex(r.sex), eAvatar(r.avatar)), expected);
        EXPECT_EQ(QVMenu::GetTraineeType(r.sex, r.avatar), r.type);
    }

    // The three lights.
    for (const QVMenuLight& l : kQVMenuLights) {
        SCOPED_TRACE(l.name);
        zu_light* light = menu->m_pBase->getnamedlight(l.name);
        ASSERT_NE(light, nullptr);
        const zu_tlight* t = light->getbaseclass();
        EXPECT_EQ(t->flags & ZU_LIGHT_DISABLED, 0);
        EXPECT_NE(t->flags & ZU_LIGHT_ACTOR, 0);
        EXPECT_EQ((t->flags & ZU_LIGHT_AMBIENT) != 0, l.ambient == 1);
        EXPECT_FLOAT_EQ(t->radius, 10000.0f);
        EXPECT_FLOAT_EQ(t->firstposx, l.x);
        EXPECT_FLOAT_EQ(t->posy, l.y);
        EXPECT_FLOAT_EQ(t->firstposz, l.z);
        EXPECT_EQ(t->red, l.red);
        EXPECT_EQ(t->green, l.green);
        EXPECT_EQ(t->blue, l.blue);
    }
    EXPECT_STREQ(kQVMenuLights[1].name, "MenuLight");
    EXPECT_EQ(kQVMenuLights[2].green, 220);

    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(cursor->m_aVisible[r], r == 0 ? 1 : 0) << r;

    // The menu never pauses.
    menu->DisplayPause(1);
    EXPECT_EQ(menu->m_bPaused, 0);

    // The first frame makes the save screen current.
    auto* memory = dynamic_cast<QVMenuStateMemory*>(menu->GetPendingState());
    ASSERT_NE(memory, nullptr);
    Frame();
    EXPECT_EQ(menu->GetCurrentState(), memory);
    EXPECT_EQ(memory->GetMachine(), menu);
    EXPECT_EQ(QVMenu::FromState(memory), menu);
}

// The save screen's mode by the return flag: loading after power-on (cookie
// "Memory" 1), saving first after a workout or a dance (the cookie as the
// workout left it).
TEST_F(QVMenuSceneTest, TheSaveScreenLoadsAtTheFirstStartAndSavesAfterAWorkout)
{
    struct Row {
        int32_t returned;
        int32_t mode, saveFirst, cookie;
    } rows[] = {{0, 1, 0, 1}, {1, 2, 1, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.returned);
        app->m_bWorkoutDone = r.returned;
        qvMenuSceneCookies()->SetPropertyInt("Memory", 5);
        Open();
        auto* memory = dynamic_cast<QVMenuStateMemory*>(menu->GetPendingState());
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->m_iMode, r.mode);
        EXPECT_EQ(memory->m_bSaveFirst, r.saveFirst);
        EXPECT_EQ(qvMenuSceneCookies()->GetPropertyInt("Memory"), r.cookie);
        Close();
    }
}

// A character whose file cannot be made is left out with a console line;
// the others are made and the scene runs.
TEST_F(QVMenuSceneTest, ACharacterThatCannotBeMadeIsLeftOut)
{
    zu_test_writekeyfile("config/Menu/TraineeAsianWoman.cfgb", {{"Name", "Nobody"}, {"Model", "models/None.mdl"}});
    Open();
    EXPECT_TRUE(zu_test_logged("QVMenu: the character of \"config/Menu/TraineeAsianWoman.cfg\" could not be made"));
    EXPECT_EQ(menu->GetTrainee(TRAINEE_ASIAN_WOMAN), nullptr);
    EXPECT_EQ(menu->GetTrainee(SEX_WOMAN, AVATAR_ASIAN), nullptr);
    EXPECT_NE(menu->GetTrainee(SEX_WOMAN, AVATAR_AFRICAN), nullptr);
    EXPECT_NE(menu->GetCoach(), nullptr);
    Frames(3);
    EXPECT_NE(dynamic_cast<QVMenuStateMemory*>(menu->GetCurrentState()), nullptr);
}
