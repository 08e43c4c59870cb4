// The characters' tests: the framework's fixture (the game's disc, a started
// driver, 16 ms frames) with the game's row in the module table, an
// application and a mini game over a sports room's level, the characters
// built while the level loads (an installed level takes no new actor) and
// destroyed after it is uninstalled, and a scene context that the test fills
// (mode word, room, the workout's reflection and trainee).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "QVDiscNames.h"
#include "QVGame.h"
#include "QVSceneContext.h"
#include "WGApp.h"
#include "WGMiniGame.h"
#include "zu_base_facade.h"
#include "zu_kestrune.h"
#include "zu_wgfixture.h"

class QVSceneApp : public WGApp {
public:
    void CreateMiniGame() override {}
};

class QVSceneGame : public WGMiniGame {
public:
    explicit QVSceneGame(const char* config) : WGMiniGame(PLAYER_CONF_DEFAULT) { m_sConfigFile = config; }
};

// What the scene context answers: set by the test.
struct QVSceneValues {
    int32_t mode = 0;
    int32_t room = 0;
    QVCoach* coachReflection = nullptr;
    QVTrainee* trainee = nullptr;
    QVTrainee* traineeReflection = nullptr;
    int32_t coachOnFloor = 0;
};

class QVSceneTest : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        // The kernel's option defaults, as the game's start fills them: the
        // renderer's far plane comes from there (the characters are drawn,
        // so their objects' places are computed).
        zu_kestrune_updateoption();
        s_values = QVSceneValues{};
        previous = QVSceneContext_setimports(&kTable);
        app = new QVSceneApp();
    }
    void TearDown() override
    {
        Close();
        delete app;
        app = nullptr;
        QVSceneContext_setimports(previous);
        WGTest::TearDown();
    }

    // Loads the room's level (room id 0 to 5); build the characters after it.
    void Open(int32_t room)
    {
        s_values.room = room;
        game = new QVSceneGame(QVDisc::kRoomConfigs[room]);
        game->Load();
    }
    // Installs the level and starts the mini game (InitActor on each entity).
    void Start()
    {
        game->Install();
        game->Start();
        started = true;
    }
    // One frame of the application's loop.
    void Frame()
    {
        game->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
    }
    // Uninstalls the level, runs the destroyers given to Keep, deletes the
    // mini game.
    void Close()
    {
        if (!game) return;
        if (started) game->Uninstall();
        started = false;
        for (auto it = destroyers.rbegin(); it != destroyers.rend(); ++it) (*it)();
        destroyers.clear();
        delete game;
        game = nullptr;
        app->AfterGameUninstall();
    }
    // Destroys the entity when the scene closes.
    template <class T>
    T* Keep(T* entity)
    {
        if (entity) destroyers.push_back([entity] { delete entity; });
        return entity;
    }

    static inline QVSceneValues s_values;
    static constexpr QVSceneContextImports kTable = {
        [] { return s_values.mode; },
        [] { return s_values.room; },
        [] { return s_values.coachReflection; },
        [] { return s_values.trainee; },
        [] { return s_values.traineeReflection; },
        [] { return s_values.coachOnFloor; },
    };

    const QVSceneContextImports* previous = nullptr;
    QVSceneApp* app = nullptr;
    QVSceneGame* game = nullptr;
    bool started = false;
    std::vector<std::function<void()>> destroyers;
};
