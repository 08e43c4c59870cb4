// The menu scene: the mini game the application builds when its mode word
// is 0, over the level of "config/Menu/Menu.cfg". It holds the coach, six
// trainees (three origins, two sexes) and three lights, plays the level's
// ambient loop, and is itself the state machine of the menu screens: every
// menu screen is a state of it (QVMenuScreen.h), and a state reaches the
// scene through its machine pointer (QVMenu::FromState).
//
// The scene always begins with the save screen (QVMenuStateMemory): at the
// program's first start of the menu it loads the profiles (cookie "Memory"
// set to 1: the title screen follows); after a workout or a dance it saves
// them first, leaving the cookie as the workout wrote it.
//
// Everything of the 3D scene is hidden at the start; each state shows the
// character it needs. A character whose file cannot be made is left out
// with one console line: GetCoach and GetTrainee answer null for it and the
// states skip it. The menu never pauses.
#pragma once
#include <cstdint>

#include "QVStateMachine.h"
#include "WGMiniGame.h"

class QVCoach;
class QVState;
class QVTrainee;
class WGEntity;

// A profile's sex.
enum eSex : int32_t {
    SEX_MAN = 0,
    SEX_WOMAN = 1,
};

// A profile's face and skin.
enum eAvatar : int32_t {
    AVATAR_EUROPEAN = 0,
    AVATAR_AFRICAN = 1,
    AVATAR_ASIAN = 2,
    AVATAR_COUNT = 3,
};

// The scene's trainees, in the order they are made.
enum eTraineeType : int32_t {
    TRAINEE_EUROPEAN_MAN = 0,
    TRAINEE_ASIAN_MAN = 1,
    TRAINEE_AFRICAN_MAN = 2,
    TRAINEE_EUROPEAN_WOMAN = 3,
    TRAINEE_ASIAN_WOMAN = 4,
    TRAINEE_AFRICAN_WOMAN = 5,
    TRAINEE_COUNT = 6,
};

class QVMenu : public WGMiniGame, public QVStateMachine {
public:
    // Every character of the menu runs its animations with this
    // optimisation factor, and at this time factor.
    static constexpr float s_fOptimizeMenuAnimFactor = 4.0f;
    static constexpr float s_fMenuTimeFactor = 0.7f;

    // The mini game with the player configuration, no state, the level
    // "config/Menu/Menu.cfg".
    explicit QVMenu(ePlayerConf conf);
    // The states first (current, previous, pending), then the mini game.
    ~QVMenu() override;

    // The level's resources, then the coach and the six trainees, their
    // animations and the three lights.
    void Load() override;
    // The level's install, its detail distances, the characters' actors.
    void Install() override;
    // The level's start, the characters' time factor, the ambient loop, the
    // characters hidden, remote 0's pointer alone shown, the save screen
    // queued.
    void Start() override;
    // The level's uninstall, then the characters destroyed and every sound
    // stopped and dropped.
    void Uninstall() override;
    // The state machine (a switch to a queued state, then the current
    // state's update), then the level's camera and characters; 1, or 0 when
    // either step answers 0.
    int32_t Update() override;
    // Nothing: the menu never pauses.
    void DisplayPause(unsigned char pause) override;

    // The coach, and the trainee of a type (null when it could not be made,
    // and for a type outside 0 to 5).
    QVCoach* GetCoach() const { return m_pCoach; }
    QVTrainee* GetTrainee(eTraineeType type) const;
    // The trainee of a sex (0 man, any other value woman) and an origin;
    // null for an avatar outside 0 to 2.
    QVTrainee* GetTrainee(eSex sex, eAvatar avatar) const;
    // The trainee type of that sex and origin; -1 for an avatar outside 0
    // to 2.
    static int32_t GetTraineeType(int32_t sex, int32_t avatar);

    // Steps of Load.
    void LoadAnimation();
    void CreateLights();

    // The menu scene running the state (its machine), else the running mini
    // game when it is the menu scene; null otherwise.
    static QVMenu* FromState(const QVState* state);
    static QVMenu* Current();
    // Shows (1) or hides (0) a character's actor; nothing for a missing one.
    static void SetEntityDisplayed(WGEntity* entity, int32_t displayed);
    // Every trainee hidden; every trainee at the origin, facing front
    // (nothing for a null menu or a missing trainee).
    static void HideTrainees(const QVMenu* menu);
    static void PlaceTraineesAtOrigin(const QVMenu* menu);

    // Fields, in declared order.
    QVCoach* m_pCoach;
    QVTrainee* m_apTrainees[TRAINEE_COUNT];
};

// The three lights: name, position, colour, ambient or not. Each is enabled,
// lights the actors and reaches 10000 units.
struct QVMenuLight {
    const char* name;
    float x, y, z;
    int32_t red, green, blue;
    int32_t ambient;
};
inline constexpr float kQVMenuLightRadius = 10000.0f;
inline constexpr QVMenuLight kQVMenuLights[] = {
    {"MenuAmbient", 0.0f, 0.0f, 0.0f, 100, 100, 100, 1},
    {"MenuLight", -1000.0f, -1000.0f, -1000.0f, 230, 200, 180, 0},
    {"MenuLight2", 500.0f, -100.0f, 0.0f, 70, 220, 220, 0},
};

// The starts of the menu scene since program start.
int32_t QVMenu_GetStartCount();
// Puts the menu scene's statics back to program start.
void QVMenu_ResetStatics();
