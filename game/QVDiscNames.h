// The names the game looks up on the disc (the rows' meaning is in
// WGDiscNames.h), split by area:
//   QVDiscNames_Core.cpp     start-up, profiles, catalogues, rooms, coach,
//                            trainees, props, musics, dances
//   QVDiscNames_Workout.cpp  the workout's and the dance's screens (intro,
//                            run, heads-up display, pause, summary, results)
//   QVDiscNames_MenuA.cpp    the menu scene and its screens from the title
//                            to the goal suggestion
//   QVDiscNames_MenuB.cpp    the menu screens from the custom session's name
//                            to the edited session strip
#pragma once
#include "WGDiscNames.h"

const WGDiscName* QVDiscNames_Core(int32_t* count);
const WGDiscName* QVDiscNames_Workout(int32_t* count);
const WGDiscName* QVDiscNames_MenuA(int32_t* count);
const WGDiscName* QVDiscNames_MenuB(int32_t* count);

// ---- The menu screens from the custom session's name to the edited session strip ----
namespace QVDisc {
constexpr const char* kScreenSetCustomSessionName = "config/Screen/SetCustomSessionName";
constexpr const char* kScreenAdvice = "config/Screen/Advice";
constexpr const char* kScreenChooseWorkout = "config/Screen/ChooseWorkout";
constexpr const char* kScreenChooseExercise = "config/Screen/ChooseExercise";
constexpr const char* kScreenChooseRoom = "config/Screen/ChooseRoom";
constexpr const char* kScreenChooseChore = "config/Screen/ChooseChore";
constexpr const char* kScreenChooseAvatar = "config/Screen/ChooseAvatar";
constexpr const char* kScreenChooseClothes = "config/Screen/ChooseClothes";
constexpr const char* kScreenOptions = "config/Screen/Options";
constexpr const char* kScreenOptionLanguage = "config/Screen/OptionLanguage";
constexpr const char* kScreenOptionCamera = "config/Screen/OptionCamera";
constexpr const char* kScreenOptionButton = "config/Screen/OptionButton";
constexpr const char* kScreenCredits = "config/Screen/Credits";
constexpr const char* kScreenSessionList = "config/Screen/SessionList";
constexpr const char* kScreenExercicesList = "config/Screen/ExercicesList";
constexpr const char* kScreenHistory = "config/Screen/History";
constexpr const char* kScreenNutrition = "config/Screen/Nutrition";
constexpr const char* kScreenMusicRoom = "config/Screen/MusicRoom";
// The editor's coach shows this animation when an exercise has none.
constexpr const char* kEditorFallbackAnimation = "animations/FEMALE_STAND_RENFO_DEBOUT.anm";
}  // namespace QVDisc
// ---- end of the menu screens from the custom session's name ----

// Every game row: the four areas one after the other (built once).
const WGDiscName* QVDiscNames_Game(int32_t* count);
