// The menu states: one game state per menu screen, made by the state
// factory under its registered name (the title screen "WelcomeScreen", the
// profile creation's screens, the main menu, the options, the workout and
// session choices, the music room, the choreography and room choices, the
// history, nutrition and credits), and the memory state, which the menu
// scene makes itself after each load or save. The widget callbacks the
// screen files bind by name are static members of the state they belong to.
//
// STAND-IN until the menus are built (each screen by the menus issue that
// builds it): every state is a bare QVState that builds and draws nothing,
// and every member callback records its call (QVCallbackRecord.h) and lets
// the event go on. The registered names and their classes are the menus'
// table's (QVMenuTable.h).
#pragma once
#include <cstdint>

#include "QVState.h"
#include "WGInput.h"
#include "WGWidget.h"

// The signature of the menus' widget callbacks (the framework's): widget,
// event, button, user data (the widget's callback argument); 1 lets the
// input pass go on, 0 stops it.
using QVMenuCallback = int32_t(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);

// "WelcomeScreen"
class QVMenuStateWelcome : public QVState {};

// "SelectProfile"
class QVMenuStateSelectProfile : public QVState {
public:
    static QVMenuCallback ProfilButtonEvent;
    static QVMenuCallback DeleteProfileCallback;
    static QVMenuCallback ConfirmDeleteProfile;
};

// "SetName"
class QVMenuStateSetName : public QVState {
public:
    static QVMenuCallback KeyboardKeyEvent;
    static QVMenuCallback SetNameValidate;
    static QVMenuCallback SetNamePrevious;
};

// "SetAge"
class QVMenuStateSetAge : public QVState {
public:
    static QVMenuCallback AgeButtonCallback;
    static QVMenuCallback SexButtonCallback;
    static QVMenuCallback AgeButtonPlusMinusCallback;
    static QVMenuCallback SexButtonUpDownCallback;
};

// "SetIMC"
class QVMenuStateSetIMC : public QVState {
public:
    static QVMenuCallback WeightButtonCallback;
    static QVMenuCallback WeightButtonPlusMinusCallback;
    static QVMenuCallback HeightButtonCallback;
    static QVMenuCallback HeightButtonPlusMinusCallback;
};

// "ChooseAvatar"
class QVMenuStateChooseAvatar : public QVState {
public:
    static QVMenuCallback ChangeSelectedFace;
};

// "ChooseClothes"
class QVMenuStateChooseClothes : public QVState {
public:
    static QVMenuCallback ChangeSelectedOutfit;
};

// "Sports"
class QVMenuStateSports : public QVState {
public:
    static QVMenuCallback SportsCheckBoxEvent;
    static QVMenuCallback SetAnswerCallback;
};

// "WelcomeChoice"
class QVMenuStateWelcomeChoice : public QVState {
public:
    static QVMenuCallback FocusOnChoice;
};

// "Suggestion"
class QVMenuStateSuggestion : public QVState {
public:
    static QVMenuCallback ChangeGoal;
};

// "Summary"
class QVMenuStateSummaryProfile : public QVState {
public:
    static QVMenuCallback CreateProfile;
};

// "BeginChoice"
class QVMenuStateBeginChoice : public QVState {
public:
    static QVMenuCallback BeginChoiceCallback;
};

// "ProfileManager"
class QVMenuStateProfileManager : public QVState {
public:
    static QVMenuCallback ProfileManagerCallback;
};

// "Options"
class QVMenuStateOptionChoice : public QVState {
public:
    static QVMenuCallback OptionsChoiceCallback;
};

// "OptionLanguage"
class QVMenuStateOptionLanguage : public QVState {
public:
    static QVMenuCallback SetLanguage;
};

// "Advice"
class QVMenuStateAdvice : public QVState {
public:
    static QVMenuCallback NextButtonCallback;
    static QVMenuCallback TypeSeanceCallback;
};

// "ChooseWorkout"
class QVMenuStateChooseWorkout : public QVState {
public:
    static QVMenuCallback WkTypeCallback;
    static QVMenuCallback WkLevelCallback;
    static QVMenuCallback RecomButtonCallback;
    static QVMenuCallback TimeButtonCallback;
    static QVMenuCallback ValidateWorkout;
};

// "SessionList"
class QVMenuStateSessionList : public QVState {
public:
    static QVMenuCallback SelectSession;
    static QVMenuCallback EditSupprSession;
    static QVMenuCallback ChangePage;
    static QVMenuCallback NewSession;
    static QVMenuCallback ValidateSessionList;
    static QVMenuCallback ConfirmCallback;
};

// "ChooseExercise"
class QVMenuStateChooseExercise : public QVState {
public:
    static QVMenuCallback PlusMinusCallback;
    static QVMenuCallback RecomButtonCallback2;
    static QVMenuCallback ValidateExos;
};

// "ExercisesList"
class QVMenuStateExercisesList : public QVState {
public:
    static QVMenuCallback UpdateExercisesList;
    static QVMenuCallback SelectExerciceFromTable;
    static QVMenuCallback ChangeExerciseGroup;
    static QVMenuCallback GetNextExercisesFromTab;
    static QVMenuCallback ChangeCurrentUberIndex;
    static QVMenuCallback ValidateSession;
    static QVMenuCallback BackCallback;
};

// "SetCustomSessionName"
class QVMenuStateSetCustomSessionName : public QVState {
public:
    static QVMenuCallback KeyboardKeyEvent;
    static QVMenuCallback SetNameCallback;
};

// "MusicRoom"
class QVMenuStateMusicRoom : public QVState {
public:
    static QVMenuCallback MusicItemCallback;
    static QVMenuCallback MusicPlayerCallback;
    static QVMenuCallback MusicNextPrevCallback;
};

// "ChooseChore"
class QVMenuStateChooseChore : public QVState {
public:
    static QVMenuCallback ValidateChore;
    static QVMenuCallback SelectChore;
    static QVMenuCallback SelectNbPlayers;
};

// "OptionCamera"
class QVMenuStateOptionCamera : public QVState {
public:
    static QVMenuCallback OnCameraButtonCallBack;
    static QVMenuCallback OnReturnCamButtonCallBack;
};

// "OptionButton"
class QVMenuStateOptionButton : public QVState {};

// "ChooseRoom"
class QVMenuStateChooseRoom : public QVState {
public:
    static QVMenuCallback RoomCallback;
    static QVMenuCallback ChooseRoomPrevious;
};

// "History"
class QVMenuStateHistory : public QVState {
public:
    static QVMenuCallback ChangeCalendarMonth;
    static QVMenuCallback WeekButtonCallback;
    static QVMenuCallback ChangeListPage;
};

// "Nutrition"
class QVMenuStateNutrition : public QVState {
public:
    static QVMenuCallback NutriCallback0;
    static QVMenuCallback NutriCallback1;
    static QVMenuCallback NutriCallback2;
    static QVMenuCallback NutriCallback3;
    static QVMenuCallback NutriCallback4;
};

// "Credits"
class QVMenuStateCredits : public QVState {};

// The memory state: loads or saves the profiles and reports the flash's
// errors (not registered: the menu scene makes it).
class QVMenuStateMemory : public QVState {
public:
    // The button of the save-error pop-up.
    static QVMenuCallback SaveButtonCallback;
};

// The modal pop-up of a menu screen.
class QVPopup {
public:
    // Closes the pop-up on release.
    static QVMenuCallback PopupEvent;
};
