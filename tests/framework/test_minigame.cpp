// The mini game: the level file's renaming, nesting over one level, the
// pause, the entities' update, names from data kept inside the disc root,
// and the framework's reset through the module table.
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGCursor.h"
#include "WGEntity.h"
#include "WGLocales.h"
#include "WGUtils.h"
#include "WGWiiError.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "wgtestapp.h"
#include "zu_base.h"
#include "zu_field.h"
#include "zu_modules.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

namespace {

using WGMiniGameTest = WGTest;

// The level file becomes its folder part, its base name and ".wld" (or
// ".bse" when the application loads everything from the base).
TEST(WGMiniGameNames, LevelFileRenaming)
{
    struct Case {
        const char* file;
        int32_t fromBase;
        const char* expected;
    } const cases[] = {
        {"levels/MiniGameDance", 0, "levels/MiniGameDance.wld"},
        {"levels/MiniGameDance", 1, "levels/MiniGameDance.bse"},
        {"levels/Menu.wld", 0, "levels/Menu.wld"},
        {"levels/Menu.bse", 0, "levels/Menu.wld"},
        {"levels/Menu.xyz", 1, "levels/Menu.bse"},
        {"levels/Menu.old.wld", 0, "levels/Menu.wld"},  // the base name ends at its first dot
        {"levels.v2/Menu", 0, "levels.v2/Menu.wld"},     // a dot in the folder part stays
        {"disc:Menu.wld", 0, "disc:Menu.wld"},
        {"levels\\Menu.lvl", 0, "levels\\Menu.wld"},
        {"Menu", 0, "Menu.wld"},
        {"", 0, ".wld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_STREQ(WGMiniGame::RebuildLevelFileName(zu_string(c.file), c.fromBase).getstrbuffer(), c.expected);
    }
    // A name that would pass 511 characters is refused whole.
    const std::string longName(508, 'a');
    EXPECT_STREQ(WGMiniGame::RebuildLevelFileName(zu_string(longName.c_str()), 0).getstrbuffer(), "");
    const std::string fits(507, 'a');
    EXPECT_EQ(std::string(WGMiniGame::RebuildLevelFileName(zu_string(fits.c_str()), 0).getstrbuffer()), fits + ".wld");
}

// The first mini game has nesting index 0 and owns the level; one made
// while it exists has index 1, shares the level and leaves it alone when it
// goes.
TEST_F(WGMiniGameTest, NestingSharesTheOuterLevel)
{
    EXPECT_EQ(g_iMinigameCount, -1);
    auto* app = new WGTestApp();
    WGTestRecord outerRecord, innerRecord;
    auto* outer = new WGTestMiniGame(&outerRecord);
    EXPECT_EQ(outer->m_iNestingIndex, 0);
    outer->Load();
    ASSERT_NE(outer->m_pBase, nullptr);
    EXPECT_EQ(g_pCurrentBase, outer->m_pBase);

    auto* inner = new WGTestMiniGame(&innerRecord);
    EXPECT_EQ(inner->m_iNestingIndex, 1);
    EXPECT_EQ(g_iMinigameCount, 1);
    EXPECT_EQ(g_pMiniGame, inner);
    inner->Load();
    EXPECT_EQ(inner->m_pBase, outer->m_pBase);
    zu_base* level = outer->m_pBase;
    delete inner;
    EXPECT_EQ(g_iMinigameCount, 0);
    EXPECT_EQ(g_pCurrentBase, level);  // the nested one left the level alone
    EXPECT_EQ(g_pMiniGame, nullptr);
    delete outer;
    EXPECT_EQ(g_iMinigameCount, -1);
    EXPECT_EQ(g_pCurrentBase, nullptr);
    delete app;
}

// DisplayPause: 1 pauses (level locked, speed 0.0), 0 and 2 resume.
TEST_F(WGMiniGameTest, DisplayPause)
{
    auto* app = new WGTestApp();
    WGTestRecord record;
    auto* game = new WGTestMiniGame(&record);
    game->Load();
    game->Install();
    struct Case {
        unsigned char value;
        int32_t paused;
        int32_t locked;
        float speed;
    } const cases[] = {{1, 1, 1, 0.0f}, {0, 0, 0, 1.0f}, {1, 1, 1, 0.0f}, {2, 0, 0, 1.0f}, {2, 0, 0, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        game->DisplayPause(c.value);
        EXPECT_EQ(game->m_bPaused, c.paused);
        EXPECT_EQ(game->levelLocked(), c.locked);
        EXPECT_EQ(app->GetGameSpeed(), c.speed);
    }
    game->Uninstall();
    delete game;
    app->AfterGameUninstall();
    delete app;
}

// The entities update in list order; one that answers 0 stops the rest for
// that frame.
TEST_F(WGMiniGameTest, AnEntityAnswering0StopsTheUpdate)
{
    struct Counting : WGEntity {
        Counting(std::vector<int>* order, int id, int answer)
            : WGEntity(const_cast<char*>("config/Menu/Coach.cfg"), nullptr, -1), order(order), id(id), answer(answer)
        {
        }
        int32_t Update() override
        {
            order->push_back(id);
            return answer;
        }
        std::vector<int>* order;
        int id;
        int answer;
    };
    struct Case {
        std::vector<int> answers;
        std::vector<int> updated;
        int32_t result;
    } const cases[] = {
        {{1, 1, 1}, {0, 1, 2}, 1},
        {{1, 0, 1}, {0, 1}, 0},
        {{0, 1, 1}, {0}, 0},
        {{}, {}, 1},
    };
    auto* app = new WGTestApp();
    for (const Case& c : cases) {
        WGTestRecord record;
        auto* game = new WGTestMiniGame(&record);
        game->Load();  // an entity joins the list of a mini game with a level
        std::vector<int> order;
        std::vector<Counting*> entities;
        for (size_t i = 0; i < c.answers.size(); ++i) entities.push_back(new Counting(&order, int(i), c.answers[i]));
        EXPECT_EQ(game->m_pEntityList->getnbcell(), int32_t(c.answers.size()));
        EXPECT_EQ(game->WGMiniGame::Update(), c.result);
        EXPECT_EQ(order, c.updated);
        for (Counting* e : entities) delete e;
        EXPECT_EQ(game->m_pEntityList->getnbcell(), 0);  // each left the list
        delete game;
    }
    delete app;
}

// A configuration whose names would leave the disc root loads nothing from
// them: the directory's lists are not read, the level is an empty one.
TEST_F(WGMiniGameTest, NamesFromDataStayInsideTheDiscRoot)
{
    struct Case {
        const char* key;
        const char* value;
    } const cases[] = {
        {"Directory", "../levels/Menu"},
        {"Directory", "/etc"},
        {"LevelFile", "../../levels/Menu"},
        {"LevelFile", "/levels/Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        zu_tfield* field = zu_field_new();
        zu_field_insertkey(field, "LevelFile", "levels/Menu", "");
        zu_field_insertkey(field, "Directory", "levels/Menu", "");
        zu_field_insertkey(field, "ShadowSprite", "ShadowSprite", "");
        zu_field_setnamedkeyvalue(field, c.key, c.value);
        zu_field_save(field, "config/Evil.cfgb");  // the work root, read first
        zu_field_free(field);

        WGTestLog log;
        log.attach();
        auto* app = new WGTestApp();
        WGTestRecord record;
        auto* game = new WGTestMiniGame(&record, "config/Evil.cfg");
        game->Load();
        ASSERT_NE(game->m_pBase, nullptr);  // an empty level when the file is refused
        if (std::string(c.key) == "Directory") {
            EXPECT_EQ(game->m_sDirectory.getsize(), 0);
            EXPECT_EQ(log.of("loading").size(), 1u);  // the level's text only: no list was read
        } else {
            EXPECT_STREQ(game->m_sLevelFile.getstrbuffer(), "");
        }
        delete game;
        app->AfterGameUninstall();
        delete app;
        WGFramework_setlog(nullptr, nullptr);
    }
}

// The framework's reset through the module table: every global and class
// static back to its program-start value, every single instance deleted,
// whatever a test left behind.
TEST_F(WGMiniGameTest, TheModuleTableResetsTheFramework)
{
    const zu_tmodule* row = zu_modules_findmodule("zu_framework");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->reset, &WGFramework_reset);

    // Dirty every static the framework has.
    WGTestLog log;
    log.attach();
    // (Classes without C++ library members: what the reset drops goes with
    // the engine's heaps.)
    struct BareApp : WGApp {
        void CreateMiniGame() override {}
    };
    struct BareGame : WGMiniGame {
        BareGame() : WGMiniGame(PLAYER_CONF_DEFAULT) { m_sConfigFile = kWGTestLevel; }
    };
    auto* app = new BareApp();
    auto* game = new BareGame();
    game->Load();
    new BareGame();  // a nested one too
    static char className[] = "QVCoach";
    static int32_t notAnArray = 0;
    WGEntity::m_pClassName = className;
    WGEntity::m_pModelArray = reinterpret_cast<zu_xarraytemplate<modelInstance*>*>(&notAnArray);
    WGCursor::s_vDimensions[0] = {1.0f, 2.0f};
    WGCursor::s_vDimensions[3] = {3.0f, 4.0f};
    WGUtils::vUP = zu_vector3d(5.0f, 5.0f, 5.0f);
    WGUtils::vZERO = zu_vector3d(1.0f, 0.0f, 0.0f);
    WGLocales::m_aAllLanguages[0].iPackedSize = 77;
    WGLocales::m_aAllLanguages[0].pPackedTable = &notAnArray;
    ASSERT_GT(zu_singleton_getnbinstance(), 0);
    ASSERT_NE(g_pApp, nullptr);
    ASSERT_EQ(g_iMinigameCount, 1);

    zu_test_resetall();  // the heaps went with it: nothing is deleted by hand
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_EQ(g_pMiniGame, nullptr);
    EXPECT_EQ(g_pCurrentBase, nullptr);
    EXPECT_EQ(g_iMinigameCount, -1);
    EXPECT_EQ(WGEntity::m_pClassName, nullptr);
    EXPECT_EQ(WGEntity::m_pModelArray, nullptr);
    EXPECT_EQ(zu_singleton_getnbinstance(), 0);
    EXPECT_EQ(WGCursor::s_vDimensions[0].x, 13.2f);
    EXPECT_EQ(WGCursor::s_vDimensions[0].y, 20.4f);
    EXPECT_EQ(WGCursor::s_vDimensions[3].x, 0.0f);
    EXPECT_EQ(WGUtils::vUP, zu_vector3d(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(WGUtils::vZERO, zu_vector3d(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(WGLocales::m_aAllLanguages[0].iPackedSize, 0);
    EXPECT_EQ(WGLocales::m_aAllLanguages[0].pPackedTable, nullptr);
    EXPECT_EQ(WGWiiError::GetDiscWaitCounter(), 0);
    const size_t logged = log.events.size();
    WGFramework_log("loading", "after the reset");
    EXPECT_EQ(log.events.size(), logged);  // the log went too
    (void)app;
    (void)game;
}

}  // namespace
