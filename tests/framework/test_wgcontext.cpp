// The context through which the framework's lower floors read the application
// and the current mini game (WGContext.h): every answer follows the live
// application and mini game as they are made, changed and deleted, falls back
// to its default without them or without the top floor's table, and the load
// steps reach the loading screen and the error screens only when those exist.
#include <memory>
#include <string>

#include "WGApp.h"
#include "WGContext.h"
#include "WGLoadingScreen.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGUtils.h"
#include "WGWiiError.h"
#include "wginput_rig.h"
#include "zu_base_facade.h"
#include "zu_locgen.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace wgcontexttest {
namespace {

class ContextApp : public WGApp {
public:
    void CreateMiniGame() override {}
};

class WGContextTest : public WGInputRig {
protected:
    void SetUp() override
    {
        WGInputRig::SetUp();
        boot();
    }
    void TearDown() override
    {
        WGContext_setimports(saved);
        zu_sys::forcetimer(0.0f);
        WGMiniGame_ResetStatics();
        WGInputRig::TearDown();
    }

    static int32_t listed(const WGTimer* timer)
    {
        int32_t n = 0;
        zu_xarraytemplate<WGTimer*>* list = g_pApp->GetTimerList();
        for (int32_t i = 0; i < list->getnbcell(); ++i) n += *(*list)[i] == timer;
        return n;
    }

    // The top floor's table, put back after each case.
    const WGContextImports* saved = WGContext_getimports();
};

TEST_F(WGContextTest, FollowsTheApplication)
{
    EXPECT_EQ(WGContext_HasApp(), 0);
    EXPECT_EQ(WGContext_GetGameSpeed(), 1.0f);
    EXPECT_EQ(WGContext_GetAnimationTimeFactor(), 1.0f);
    EXPECT_EQ(WGContext_IsLoadAllFromBase(), 0);

    auto app = std::make_unique<ContextApp>();
    EXPECT_EQ(WGContext_HasApp(), 1);
    app->ChangeSpeed(0.5f);
    EXPECT_EQ(WGContext_GetGameSpeed(), 0.5f);
    app->m_fGameSpeed = 0.0f;  // a field set directly is seen too
    EXPECT_EQ(WGContext_GetGameSpeed(), 0.0f);
    app->m_fAnimationTimeFactor = 2.0f;
    EXPECT_EQ(WGContext_GetAnimationTimeFactor(), 2.0f);
    app->m_bLoadAllFromBase = 1;
    EXPECT_EQ(WGContext_IsLoadAllFromBase(), 1);

    // A timer lists itself on the application and goes with its deletion.
    auto timer = std::make_unique<WGTimer>();
    EXPECT_EQ(listed(timer.get()), 1);
    const WGTimer* gone = timer.get();
    timer.reset();
    EXPECT_EQ(listed(gone), 0);

    // The language the localisation sets is the application's.
    static char empty[1] = {};
    ASSERT_EQ(WGLocales::AddLanguage(LANGUAGE_DE, "DE", empty, 0, 0), 1);
    ASSERT_EQ(zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_DE), 1);
    EXPECT_STREQ(app->GetLanguageCode().getstrbuffer(), "DE");

    app.reset();
    EXPECT_EQ(WGContext_HasApp(), 0);
    EXPECT_EQ(WGContext_GetGameSpeed(), 1.0f);
    EXPECT_EQ(WGContext_GetAnimationTimeFactor(), 1.0f);
    EXPECT_EQ(WGContext_IsLoadAllFromBase(), 0);
}

TEST_F(WGContextTest, FollowsTheCurrentMiniGame)
{
    auto* game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
    game->m_pBase = zu_base::newbase();
    ASSERT_NE(game->m_pBase, nullptr);
    g_pCurrentBase = game->m_pBase;
    game->m_sDirectory = "levels/Room";
    game->m_bDebugView = 1;
    game->m_iDynamicLightType = 2;
    game->m_iAmbiantRed = 10;
    game->m_iAmbiantGreen = 20;
    game->m_iAmbiantBlue = 30;

    EXPECT_EQ(WGContext_GetLevel(), game->m_pBase);
    EXPECT_EQ(WGContext_GetCurrentBase(), game->m_pBase);
    EXPECT_EQ(WGContext_GetMaterialIndex("NoSuchMaterial"), 0);  // a level without a world
    EXPECT_STREQ(WGContext_GetDirectory(), "levels/Room");
    EXPECT_EQ(WGContext_IsDebugView(), 1);
    EXPECT_EQ(WGContext_GetEntityList(), game->m_pEntityList);
    EXPECT_EQ(WGContext_GetShadowManager(), &game->m_oShadowManager);
    int32_t type = -1, red = -1, green = -1, blue = -1;
    EXPECT_EQ(WGContext_GetLighting(&type, &red, &green, &blue), 1);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(red, 10);
    EXPECT_EQ(green, 20);
    EXPECT_EQ(blue, 30);
    // The camera's place goes to the mini game and reads back.
    const int32_t angle[3] = {100, 200, 300};
    WGContext_SetCamera(zu_vector3d(1.0f, 2.0f, 3.0f), angle);
    EXPECT_EQ(game->m_vCameraPosition.y, 2.0f);
    ASSERT_EQ(WGContext_GetCameraAngle(), game->m_iCameraAngle);
    EXPECT_EQ(WGContext_GetCameraAngle()[2], 300);

    // Another mini game current (none here): the defaults, nothing written.
    g_pMiniGame = nullptr;
    EXPECT_EQ(WGContext_GetLevel(), nullptr);
    EXPECT_EQ(WGContext_GetDirectory(), nullptr);
    EXPECT_EQ(WGContext_IsDebugView(), 0);
    EXPECT_EQ(WGContext_GetCameraAngle(), nullptr);
    EXPECT_EQ(WGContext_GetEntityList(), nullptr);
    EXPECT_EQ(WGContext_GetShadowManager(), nullptr);
    type = -1;
    EXPECT_EQ(WGContext_GetLighting(&type, &red, &green, &blue), 0);
    EXPECT_EQ(type, -1);
    WGContext_SetCamera(zu_vector3d(9.0f, 9.0f, 9.0f), angle);
    EXPECT_EQ(game->m_vCameraPosition.y, 2.0f);

    g_pMiniGame = game;
    game->m_pBase->free();
    game->m_pBase = nullptr;
    g_pCurrentBase = nullptr;
    delete game;
    EXPECT_EQ(WGContext_GetLevel(), nullptr);
}

// Without the top floor's table a lower class works as with no application
// and no mini game, whatever exists above.
TEST_F(WGContextTest, WithoutTheTopFloorsTableAnswersTheDefaults)
{
    auto app = std::make_unique<ContextApp>();
    app->ChangeSpeed(0.5f);
    auto* game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
    game->m_sDirectory = "levels/Room";

    WGContext_setimports(nullptr);
    EXPECT_NE(WGContext_getimports(), nullptr);
    EXPECT_EQ(WGContext_HasApp(), 0);
    EXPECT_EQ(WGContext_GetGameSpeed(), 1.0f);
    EXPECT_EQ(WGContext_GetDirectory(), nullptr);
    EXPECT_EQ(WGContext_GetShadowManager(), nullptr);
    auto timer = std::make_unique<WGTimer>();
    EXPECT_EQ(listed(timer.get()), 0);

    WGContext_setimports(saved);
    EXPECT_EQ(WGContext_GetGameSpeed(), 0.5f);
    EXPECT_STREQ(WGContext_GetDirectory(), "levels/Room");
    delete game;
}

// The key-file reads and the language load draw the loading screen's
// progress when the screen exists and make none; a language loaded gives the
// error screens their texts in it.
TEST_F(WGContextTest, LoadStepsReachTheStartUpScreensThatExist)
{
    zu_sys::forcetimer(float(WGLoadingScreen::kRedrawPeriod));  // every call redraws
    WGUtils::CreateFieldFromFile("config/NoSuchFile.cfg");
    static char empty[1] = {};
    ASSERT_EQ(WGLocales::AddLanguage(LANGUAGE_DE, "DE", empty, 0, 0), 1);
    zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_DE);
    EXPECT_EQ(zu_singleton<WGLoadingScreen>::getinstanceifexists(), nullptr);
    EXPECT_EQ(zu_singleton<WGWiiError>::getinstanceifexists(), nullptr);

    WGLoadingScreen* loading = zu_singleton<WGLoadingScreen>::getinstance();
    loading->Start();
    const int32_t started = loading->GetDrawCount();
    WGUtils::CreateFieldFromFile("config/NoSuchFile.cfg");
    EXPECT_EQ(loading->GetDrawCount(), started + 1);

    const char* id = WGWiiError::GetMessageId(WGWiiError::MSG_DVD_FATAL);
    zu_locgenlanguage language;
    language.code = "FR";
    zu_locgenerror error;
    ASSERT_TRUE(zu_locgen_parse(std::string(id) + ", \"\", \"Disc unreadable\", 0\n", "fr.txt", language, &error))
        << error.text();
    const std::string packed = zu_locgen_pack(zu_locgen_table(language.entries), "FR");
    ASSERT_EQ(WGLocales::AddLanguage(LANGUAGE_FR, "FR", const_cast<char*>(packed.data()), int32_t(packed.size()), 0),
              1);
    WGWiiError* screen = zu_singleton<WGWiiError>::getinstance();
    ASSERT_EQ(zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_FR), 1);
    EXPECT_EQ(loading->GetDrawCount(), started + 2);
    ASSERT_NE(screen->GetMessage(WGWiiError::MSG_DVD_FATAL), nullptr);
    EXPECT_EQ(std::u16string(screen->GetMessage(WGWiiError::MSG_DVD_FATAL)), u"Disc unreadable");
}

}  // namespace
}  // namespace wgcontexttest
