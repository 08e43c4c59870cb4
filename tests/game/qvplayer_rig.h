// A scripted player of the game's real frame loop. It plays remote 0 the way
// a person would: it points at a widget of the screen on show, clicks the A
// button, waits for the GUI input or for a named state, and writes down what
// it did as an input timeline in the host's format (host_timeline.h), so
// that the same play can be replayed by the program (./scripts/run.sh reads
// game/road.input).
//
// The player listens to the framework's event log (WGFramework_setlog): it
// takes the log over while it lives and hands every event on to `onEvent`.
// After each frame a mini game presents ("frame: presented") it runs its
// steps in order, as many as can be done before the next frame: an action
// (a pointer move, a click) is given to the host's remote at once and is read
// by the game at its next frame; a wait stays until its condition holds.
// The timeline lines carry the number of frames presented when the action
// was given ("f<n> press 0 a"), which is what the program's replay counts.
//
// A wait that takes more than its limit of frames fails the play: the player
// keeps the reason (Failure()), stops and asks the host to end the run (the
// frame loop stops at its next frame, as with the timeline's quit).
//
// Typical use, in a test whose application runs the menu:
//
//   QVPlayer player;
//   player.WaitState("WelcomeScreen").Click()
//         .WaitState("BeginChoice").WaitGui().PointAt("GuestMidButton").Click()
//         .WaitState("WelcomeChoice");
//   app->LaunchMiniGame();          // the loop runs until the level ends
//   EXPECT_EQ(player.Failure(), "");
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WGInput.h"

class QVState;
class WGWidget;

class QVPlayer {
public:
    // Frames a wait may take before the play fails.
    static constexpr int32_t kDefaultLimit = 3000;

    // Takes the framework's event log over (see above).
    QVPlayer();
    // Gives the log back (none).
    ~QVPlayer();
    QVPlayer(const QVPlayer&) = delete;
    QVPlayer& operator=(const QVPlayer&) = delete;

    // ---- steps: queued, run in order; each returns the player ----

    // The pointer goes to the centre of the widget of that name on the
    // current screen; done once the screen manager has it under the pointer
    // (entered). A widget the screen lacks fails the play.
    QVPlayer& PointAt(const char* widget);
    // The pointer goes to a point of the GUI space (0 to 256 each way); done
    // once the screens see it there (a frame or two later).
    QVPlayer& PointTo(float x, float y);
    // The button (A unless named) is pressed and let go: down for one frame
    // of the game; done at the frame the game sees it come up (a failure
    // when it does not within a few frames).
    QVPlayer& Click(WGInput::eButtons button = WGInput::WII_BUTTON_A);
    // Until the GUI input is on.
    QVPlayer& WaitGui(int32_t limit = kDefaultLimit);
    // Until the running mini game's current state is of the class registered
    // under that name (QVStateFactory; any case), or, for "Memory", the save
    // and load screen.
    QVPlayer& WaitState(const char* name, int32_t limit = kDefaultLimit);
    // Until the condition holds (`what` names it in a failure).
    QVPlayer& WaitUntil(const char* what, std::function<bool()> done, int32_t limit = kDefaultLimit);
    // Lets n frames be presented.
    QVPlayer& WaitFrames(int32_t n);
    // Runs the function (checks of a test, a change of the game) at its turn.
    QVPlayer& Do(std::function<void()> action);
    // A comment line in the timeline, at this point.
    QVPlayer& Note(const char* text);
    // The timeline's "quit": the host is asked to end the run.
    QVPlayer& Quit();

    // ---- the play ----

    // Lines the timeline starts with (given to the host by the caller, such
    // as "f0 connect 0"), copied into the record as they are.
    void SetPreamble(const std::string& lines);
    // Frames waited after each wait is met before the next step runs (the
    // replay's margin against a frame of difference); 0 by default.
    void SetSettle(int32_t frames);

    // Every step run.
    bool Done() const;
    // Why the play stopped early; empty while it has not failed.
    const std::string& Failure() const;
    // The index of the step to run next.
    size_t NextStep() const;
    // The timeline so far: the preamble, then one line per action given
    // (and the notes).
    std::string Timeline() const;
    // Frames presented since the player was made.
    int32_t Frames() const;

    // Every event of the framework's log, handed on as it comes.
    std::function<void(const std::string& kind, const std::string& text)> onEvent;

    // The running mini game's current state (null outside a state machine).
    static QVState* CurrentState();
    // The widget of that name on the current screen, or null.
    static WGWidget* ScreenWidget(const char* name);
    // Whether the running mini game's current state is of the class
    // registered under the name ("Memory": the save and load screen).
    static bool IsState(const char* name);
    // The remote's aim (-1 to 1) that puts the first cursor at the GUI
    // point, rounded as the timeline writes it.
    static void AimFor(float x, float y, float* aimX, float* aimY);

private:
    struct Step {
        enum Kind { kPointAt, kPointTo, kClick, kWait, kFrames, kDo, kNote, kQuit };
        explicit Step(Kind k) : kind(k) {}
        Kind kind;
        std::string text;  // widget, state or condition name, note
        std::function<bool()> done;
        std::function<void()> action;
        float x = 0.0f, y = 0.0f;
        int32_t count = 0;  // limit, frames or button
        // Filled while it runs.
        bool started = false;
        int32_t startFrame = 0;
    };

    static void Log(const char* kind, const char* text, void* user);
    void OnFrame();
    // Runs the current step as far as it goes now; true when it is done.
    bool Run(Step& step);
    void Fail(const std::string& why);
    void Record(const std::string& command);
    QVPlayer& Add(Step step);

    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::string m_preamble;
    std::vector<std::string> m_lines;
    std::string m_failure;
    int32_t m_frames = 0;
    int32_t m_settle = 0;
    int32_t m_settleUntil = -1;  // a wait was met: nothing before this frame
    float m_lastAim[2] = {2.0f, 2.0f};
};

// The guest's way through the menus from the title screen to the "Advice"
// screen: A on the title, the guest's button, the main menu's first choice;
// done once the advice screen is current.
void QVPlayer_GuestToAdvice(QVPlayer& player);

// From the "Advice" screen to a workout: the typical session, the workout's
// type (1 cardio, 2 stretching; strength would ask for its exercises) at the
// recommended level and length, the next arrow, the room (0 to 5) and its
// next arrow, then the music room's next arrow: the menu leaves for the
// workout once the jingle ends.
void QVPlayer_AdviceToWorkout(QVPlayer& player, int32_t type, int32_t room);

// From the main menu to a dance: its choice, the choreography (0 the
// first), the next arrow (which asks for the players), two players when
// asked (the second remote must be connected), the next arrow: the menu
// leaves for the dance once the jingle ends.
void QVPlayer_MainMenuToDance(QVPlayer& player, int32_t chore, int32_t players);

// Keys of a keyboard screen, pressed in order: `prefix` is the keyboard's
// name ("NameKeyboard", "SessionKeyboard"), `keys` two digits a key (its
// column, then its row; row 0 holds the digits).
void QVPlayer_TypeKeys(QVPlayer& player, const char* prefix, const char* keys);

// The keyboard keys of "ANNA" on the name keyboard's capitals: A (column 0,
// row 1), N (5, 3); of "LEGS" on the session keyboard's: L, E, G, S.
inline constexpr const char* kQVPlayerAnna = "01535301";
inline constexpr const char* kQVPlayerLegs = "82214212";

// From the title screen to the main menu through a new profile in the
// empty slot 0: A on the title, the profile choice, the first card, "ANNA"
// typed, the age raised by one press of its plus button (26), the height
// and weight kept, the sports answer 3, the recommended goal, face 3,
// outfit 3, the summary's button that saves; done once the main menu is
// current.
void QVPlayer_TitleToAnna(QVPlayer& player);

// From the main menu back to it through a custom session made from the
// profile manager: its session entry opens the editor (no session yet), the
// first exercise of the first group and of the next (a break between),
// Next, "LEGS" typed and saved; the list, then back twice.
void QVPlayer_MainMenuToLegs(QVPlayer& player);

// From the "Advice" screen of a profile's first time to its workout: Next
// (the session choice), the custom session, the list (which opens on its
// first session) and Next, the room (0 to 5) and Next, the music room's
// track `track` (0 the first) and its next arrow: the menu leaves for the
// workout once the jingle ends.
void QVPlayer_AdviceToCustomWorkout(QVPlayer& player, int32_t room, int32_t track);
