// What the screens on the way into a workout or a dance share: the current
// profile, the cookies, localised texts and the wide texts built from them,
// the menu scene's coach and camera, the session built from a list of
// exercise ids, the white fade over a screen that is being left, and the
// switch to the next mini game.
//
// Every function here takes what may be missing (a widget a screen file
// lacks, a state that no menu scene runs, a set the catalogue does not have)
// and then does nothing, so the screens can call them without checks.
#pragma once
#include <cstdint>

#include "QVAdvisedExercise.h"
#include "QVExerciseManager.h"
#include "WGColor.h"

class QVCookieManager;
class QVMenuScreen;
class QVCoach;
class QVProfile;
class QVState;
class WGImage;
class WGScreen;
class WGWidget;

// The wide texts of the screens: 512 units, the terminator included.
constexpr int32_t kQVMenuChoiceTextUnits = 512;

// Colours of the menus (red, green, blue, alpha).
constexpr Color kQVMenuChoiceDarkText = {18, 13, 17, 255};
constexpr Color kQVMenuChoiceWhite = {255, 255, 255, 255};
constexpr Color kQVMenuChoiceHighlight = {255, 0, 121, 255};
constexpr Color kQVMenuChoiceGrey = {128, 128, 128, 255};
// The alpha of a dimmed widget, and of an unavailable choice.
constexpr int32_t kQVMenuChoiceDimAlpha = 96;
constexpr int32_t kQVMenuChoiceUnavailableAlpha = 48;

// Builds the screen of that name with the waves shown (its CreateButtons
// and CreateLogos run inside); the screen's answer.
int32_t QVMenuChoice_CreateScreen(QVMenuScreen* screen, const char* name);

// The profile playing (slot 3 for a guest) and the cookie store.
QVProfile* QVMenuChoice_Profile();
QVCookieManager* QVMenuChoice_Cookies();
// 1 when the profile playing is a saved one, 0 for a guest.
int32_t QVMenuChoice_ProfileInUse();
// 1 when the profile's plan makes today a rest day.
int32_t QVMenuChoice_TodayIsRest();

// The text of an id in the current language (never null).
const char16_t* QVMenuChoice_Text(const char* id);
// text := the text of `first`, one tab, the text of `second` (cut to
// `units`).
void QVMenuChoice_TwoPartText(char16_t* text, int32_t units, const char* first, const char* second);
// text := "TIMEESTIMATED", one tab, the minutes, "MN", then the seconds left
// over when there are some (cut to `units`).
void QVMenuChoice_TimeText(char16_t* text, int32_t units, int32_t seconds);

// Widgets by kind: null when the widget is missing or of another class.
template <class T> T* QVMenuChoice_As(WGWidget* widget) { return dynamic_cast<T*>(widget); }
void QVMenuChoice_SetVisible(WGWidget* widget, int32_t visible);
void QVMenuChoice_SetEnabled(WGWidget* widget, int32_t enabled);
void QVMenuChoice_SetAlpha(WGWidget* widget, int32_t alpha);
void QVMenuChoice_SetColor(WGWidget* widget, const Color& color);
// A button's text colour (nothing for another widget).
void QVMenuChoice_SetTextColor(WGWidget* widget, const Color& color);
// An image's sprite, or a button's sprite in one of its states.
void QVMenuChoice_SetSprite(WGWidget* widget, const char* sprite);
void QVMenuChoice_SetButtonSprite(WGWidget* widget, const char* sprite, int32_t widgetState);
// The left, middle and right images of a bar's top row.
void QVMenuChoice_SetBarSprites(WGWidget* bar, const char* left, const char* mid, const char* right);
// A label's text, shown for good (the label keeps the pointer).
void QVMenuChoice_SetLabelText(WGWidget* label, const char16_t* text);
void QVMenuChoice_SetLabelTextFromID(WGWidget* label, const char* id);

// The coach of the menu scene that runs the state (null outside one).
QVCoach* QVMenuChoice_Coach(QVState* state);
// The coach at the origin, facing front, playing the animation from its
// first frame when `fromStart` is set, shown.
void QVMenuChoice_ShowCoach(QVState* state, const char* animation, int32_t fromStart);
void QVMenuChoice_HideCoach(QVState* state);
// The running mini game's camera.
void QVMenuChoice_SetCamera(float x, float y, float z, int32_t ax, int32_t ay, int32_t az);

// Appends the set's four ids (nothing for a null set).
void QVMenuChoice_AppendSet(QVIdList* ids, const AdvisedExercise* set);
// Appends the four planned sets of the profile playing, in plan order.
void QVMenuChoice_AppendPlannedSets(QVIdList* ids);
// Appends one set drawn at random from that type and level (nothing when
// there is none).
void QVMenuChoice_AppendRandomSet(QVIdList* ids, int32_t advisedType, int32_t level);
// The session rebuilt from the ids, on its first sequence and exercise.
void QVMenuChoice_BuildSession(QVIdList* ids);

// A full-screen white image named "FadeImage", nearest of all, added to the
// screen and faded in over 1.2 s; 0 when it cannot be made or added.
int32_t QVMenuChoice_FadeOut(WGScreen* screen);
// The application's mode word and the level's quit flag: the framework
// builds the mini game of the mode after this frame.
void QVMenuChoice_LeaveFor(int32_t mode);
