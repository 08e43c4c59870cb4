// The menus' screen: a framework screen (WGScreen) with the game's look and
// behaviour shared by every menu screen, and the screen half of every menu
// state and of every workout state.
//
// - The validate button: the constructor makes A (82) the class-wide button
//   whose press and release reach the widgets' callbacks.
// - The entry animations: a table of widget animators that the screen owns.
//   Create switches the GUI input off and stores one empty animator in slot
//   0; Update switches the input back on once no animator of the table runs,
//   so a screen's entry animation is never interrupted by the pointer.
// - The waves: with the description's waves flag set, the ten waves of
//   "config/Screen/Screen" ("Wave0a" .. "Wave9b", two halves side by side)
//   scroll behind the widgets, each at its speed of sc_aWavesSpeed, and
//   wrap round by twice their width.
// - The popup: the message bubble (QVPopup.h), held by value and built on
//   screens created while the menu scene runs (a workout screen has none).
//
// A menu state derives from QVState and QVMenuScreen; the order of the two
// bases is part of each class's declaration:
//   QVState first:      QVMenuStateBeginChoice, QVMenuStateAdvice,
//                       QVMenuStateChooseChore, QVMenuStateChooseRoom,
//                       QVMenuStateExercisesList, QVMenuStateMusicRoom,
//                       QVMenuStateSessionList, QVMenuStateSports,
//                       QVMenuStateWelcomeChoice, QVMenuStateOptionCamera,
//                       QVMenuStateMemory;
//   QVMenuScreen first: every other menu state.
// (Both bases bring WGAlloc: a state says `using QVMenuScreen::operator new;`
// and `using QVMenuScreen::operator delete;` so that `new` has one to choose.)
//
// The life cycle every menu state follows:
//   1. Made by the state factory (its registered name) or with new, and
//      queued with QVStateMachine::ChangeState; the constructor only clears
//      the state's widget pointers.
//   2. At the next frame the machine ends the current state and calls the
//      new one's InitState.
//   3. InitState: a QVMenuScreenDesc with the state's screen name and the
//      waves flag 1, handed to Create (which calls the state's CreateButtons
//      and CreateLogos); then the state's InitMove and its own set-up.
//   4. CreateButtons / CreateLogos: AddWidgets of the state's file under
//      "config/Screen/" (0 gives 0), the widgets found with FindWidget (a
//      missing one is null and said once on the console: never use it
//      unchecked), their texts set; 1.
//   5. InitMove: AddNbAnims(1); a new WGWidgetAnimator (linear, speed 0.002
//      unless the screen has its own) with the widgets that slide in from
//      x = 256 or x = -width, or fade in from alpha 0; SetAnim(1, animator)
//      (GetNbAnims() - 1 for the slot just added), then Start.
//   6. UpdateState once per frame; widget callbacks act on the release of A.
//   7. EndState hides what the state showed in the 3D scene and writes the
//      values it collected into cookies. The screen stays until the state
//      after the next one begins.
#pragma once
#include <cstdint>

#include "QVPopup.h"
#include "WGColor.h"
#include "WGScreen.h"
#include "zu_xarray.h"

class WGWidget;
class WGWidgetAnimator;

// The description a state hands to Create: the screen's name and the waves
// flag (1 shows the waves, 0 not), kept in the description's user value.
struct QVMenuScreenDesc : public WGScreenDesc {
    explicit QVMenuScreenDesc(const char* name = nullptr, int32_t waves = 0);
    int32_t GetWaves() const { return m_iUserValue; }
};

class QVMenuScreen : public WGScreen {
public:
    // The menu screens' colours (red, green, blue, alpha).
    static const Color s_MenuFontColorBlue;    // 12, 76, 105, 255
    static const Color s_MenuFontColorGreen;   // 48, 194, 161, 255
    static const Color s_MenuMealBreakfast;    // 128, 209, 46, 255
    static const Color s_MenuMealLunch;        // 248, 177, 43, 255
    static const Color s_MenuMealDinner;       // 88, 108, 186, 255
    static const Color s_MenuSkinColorWhite;   // 234, 191, 145, 255
    static const Color s_MenuSkinColorYellow;  // 255, 238, 185, 255
    static const Color s_MenuSkinColorBlack;   // 79, 49, 32, 255

    // The waves and their speeds in GUI units per millisecond (negative:
    // to the left), wave 0 first.
    static constexpr int32_t kWaveCount = 10;
    static const float sc_aWavesSpeed[kWaveCount];

    // The screen part and the popup, no animator yet, no waves; the widgets'
    // validate button becomes A.
    QVMenuScreen();
    // Clears and deletes each animator of the table (a screen never created
    // has none), frees the table, forgets the popup's widgets, then the
    // screen part deletes the widgets.
    ~QVMenuScreen() override;

    // GUI input off; the screen part (0 gives 0); with the waves flag, the
    // waves' file (0 when it cannot be added) and the ten waves found, each
    // "b" half moved left by its width; the table with one empty animator
    // in slot 0; CreateButtons, then CreateLogos (0 when either answers 0);
    // the screen made current and displayed; in the menu scene the popup's
    // widgets added after all others; 1.
    int32_t Create(WGScreenDesc* desc) override;
    int32_t Render() override;
    // The screen part (0 gives 0); GUI input on once no animator runs; the
    // animators updated in slot order, empty slots skipped (0 gives 0); the
    // waves moved; the popup's step; 1.
    int32_t Update() override;
    // The state's widgets: nothing here, 1.
    virtual int32_t CreateButtons();
    virtual int32_t CreateLogos();

    // Grows the table by count empty slots (nothing for count <= 0); the
    // caller stores its animators there, which the screen then owns.
    void AddNbAnims(int32_t count);
    // The number of slots (0 before Create), and the animator of a slot
    // (null when empty or out of range).
    int32_t GetNbAnims() const;
    WGWidgetAnimator* GetAnim(int32_t slot);
    // Stores an animator in a slot (owned from here; one already there is
    // deleted first); 0 for a slot out of range.
    int32_t SetAnim(int32_t slot, WGWidgetAnimator* animator);
    // The entry animations most screens share, each a linear animator of
    // that speed (progress per millisecond) in a slot of its own added at
    // the end, started: the way back slides in from the left, the way on
    // from the right, the help from below and the title from above, each to
    // where it stands (a null widget is skipped); widgets fade in from alpha
    // 0 to 255. The animator (owned by the screen).
    WGWidgetAnimator* AddEntrySlide(float speed, WGWidget* previous, WGWidget* next, WGWidget* help,
                                    WGWidget* title);
    WGWidgetAnimator* AddEntryFade(float speed, WGWidget* const* widgets, int32_t count);

    // Opens the popup with the localised text of the id; 1.
    int32_t DisplayPopup(const char* textId);
    QVPopup& GetPopup() { return m_Popup; }

    // The widget of that name on this screen (GetWidgetByName), or null with
    // one console line naming the screen and the widget.
    WGWidget* FindWidget(const char* name, const char* prefix = nullptr);

    // Fields, in declared order.
    QVPopup m_Popup;
    zu_xarraytemplate<WGWidgetAnimator*>* m_pAnims;  // the slots; null before Create
    int32_t m_bWaves;
    WGWidget* m_apWaves[kWaveCount][2];  // the "a" and "b" half of each wave; null when missing
};

// The waves' file every menu screen with waves adds.
inline constexpr const char* kQVMenuScreenCommonFile = "config/Screen/Screen";
