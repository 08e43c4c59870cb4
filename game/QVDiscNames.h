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

// ---- Start-up, profiles, catalogues, rooms, coach, trainees, props, musics, dances ----
namespace QVDisc {
// The archive the game mounts at start-up (from byte 0), in the disc root.
constexpr const char* kArchive = "Velvora2.dat";
// The levels: the menu and the six sports rooms (room ids 0 to 5), each a
// mini game's configuration file; its Directory is "levels/<level>" and its
// level file "levels/<level>.wld".
constexpr const char* kMenuConfig = "config/Menu/Menu.cfg";
constexpr const char* kRoomNames[] = {"Beach", "Yacht", "Loft1", "Loft2", "Flat", "Dance"};
constexpr const char* kRoomConfigs[] = {"config/Workout/Beach.cfg", "config/Workout/Yacht.cfg",
                                        "config/Workout/Loft1.cfg", "config/Workout/Loft2.cfg",
                                        "config/Workout/Flat.cfg",  "config/Workout/Dance.cfg"};
constexpr const char* kLevelNames[] = {"Menu", "Beach", "Yacht", "Loft1", "Loft2", "Flat", "Dance"};
constexpr const char* kLevelFolder = "levels/";
constexpr int32_t kDanceRoom = 5;
constexpr const char* kAmbientSounds[] = {"AmbientBeach", "AmbientYacht", "AmbientLoft1",
                                          "AmbientLoft2", "AmbientFlat",  "AmbientDance"};
// Every room world's shadow material and the trainees' clothes materials.
constexpr const char* kShadowMaterial = "Shadow";
constexpr const char* kClothesMaterials[] = {"Male_Clothe01", "Female_Clothe01"};
constexpr const char* kDanceClothesMaterials[] = {"Male_Dance_Cloth_01", "Female_Dance_Cloth_01"};
// Kit textures: prefix + kit (1 to 4) + ".bpk".
constexpr const char* kKitTextures[] = {"bitmaps/Male_Clothe0", "bitmaps/Female_Clothe0",
                                        "bitmaps/Male_Dance_Cloth_0", "bitmaps/Female_Dance_Cloth_0"};
constexpr int32_t kKitCount = 4;
// The loading screen: "bitmaps/" + kLoadingImages + 0..7 + ".bpk", its
// background and its text.
constexpr const char* kLoadingImages = "Loading_";
constexpr int32_t kLoadingFrames = 8;
constexpr const char* kLoadingBackground = "bitmaps/Loading_Background.bpk";
constexpr const char* kLoadingText = "LOADING_SCREEN";
// Goals and the save file's messages.
constexpr const char* kGoalTextIds[] = {"LW", "TU", "RLX"};
constexpr const char* kMemoryTextIds[] = {"NAND_02", "NAND_03", "NAND_07", "NAND_OP1", "NAND_OP2"};
constexpr const char* kCalories = "CAL";
// The entities: their files and keys.
constexpr const char* kCoachConfig = "config/Workout/Coach.cfg";
constexpr const char* kCoachMirrorConfig = "config/Workout/Coach_Mirror.cfg";
constexpr const char* kCoachDanceConfig = "config/Workout/Coach_Dance.cfg";
constexpr const char* kStarterConfig = "config/Workout/Starter.cfg";
constexpr const char* kWeightConfigs[] = {"config/Workout/HaltereLeft.cfg", "config/Workout/HaltereRight.cfg",
                                          "config/Workout/HaltereLeft_Mirror.cfg",
                                          "config/Workout/HaltereRight_Mirror.cfg"};
// "config/Workout/Trainee" + origin + sex + suffix.
constexpr const char* kTraineePrefix = "config/Workout/Trainee";
constexpr const char* kTraineeOrigins[] = {"European", "African", "Asian"};
constexpr const char* kTraineeSexes[] = {"Man", "Woman"};
constexpr const char* kTraineeSuffixes[] = {".cfg", "_Mirror.cfg", "Dance.cfg"};
constexpr const char* kEntityName = "Name";
constexpr const char* kEntityModel = "Model";
constexpr const char* kEntityCollisions = "Collisions";
// The characters' model objects: hands (every character) and mouth (coach).
constexpr const char* kHandAnchors[] = {":LeftHand", ":RightHand"};
constexpr const char* kMouthAnchors[] = {":MouthLeft", ":MouthRight"};
// Animation files: prefix + name + ".anm".
constexpr const char* kFemaleAnimations = "animations/FEMALE_";
constexpr const char* kMaleAnimations = "animations/MALE_";
constexpr const char* kAnimationExtension = ".anm";
constexpr const char* kFemaleFixedAnimations[] = {
    "STAND_RENFO_DEBOUT", "STAND_WELCOME1", "STAND_RENFO_DEBOUT_WAIT_ANIM_01", "STAND_RENFO_DEBOUT_WAIT_ANIM_02",
    "STAND_RENFO_DEBOUT_WAIT_ANIM_03", "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS",
    "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT", "STAND_RENFO_DOS", "ACTING_SEEYOU", "STEP_IN", "STEP_OUT",
    "STAND_RENFO_DEBOUT_02", "RENFO_PAUSE_ENROULEREPAULE_IN", "RENFO_PAUSE_SECOUERBRAS_IN",
    "RENFO_PAUSE_RELACHERDOS_IN", "RENFO_PAUSE_SECOUERJAMBE_IN", "STRETCH_PECTO",
    "RENFO_PAUSE_DOS_RELACHERSOL_IN"};
constexpr const char* kMaleFixedAnimations[] = {
    "STAND_RENFO_DEBOUT", "STAND_RENFO_DEBOUT_WAIT_ANIM_01", "STAND_RENFO_DEBOUT_WAIT_ANIM_02", "STAND_WAIT",
    "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS", "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT", "STAND_RENFO_DOS",
    "STEP_IN", "STEP_OUT", "STAND_RENFO_DEBOUT_02", "RENFO_PAUSE_ENROULEREPAULE_IN",
    "RENFO_PAUSE_SECOUERBRAS_IN", "RENFO_PAUSE_SECOUERJAMBE_IN", "STRETCH_PECTO",
    "RENFO_PAUSE_DOS_RELACHERSOL_IN", "RENFO_PAUSE_RELACHERDOS_IN"};
// The fixed breaks (ids -1 to -6): their animation names.
constexpr const char* kBreakAnimations[] = {"STRETCH_PECTO", "RENFO_PAUSE_DOS_RELACHERSOL_IN",
                                            "RENFO_PAUSE_ENROULEREPAULE_IN", "RENFO_PAUSE_SECOUERBRAS_IN",
                                            "RENFO_PAUSE_SECOUERJAMBE_IN", "RENFO_PAUSE_RELACHERDOS_IN"};
// Exercise catalogue (an element tree): "Exercise" elements.
constexpr const char* kExercises = "config/Exercises/Exercises";
constexpr const char* kExerciseElement = "Exercise";
constexpr const char* kExerciseNamePrefix = "NAMEEXO";  // + id
// Advised sets (an element tree): Category / Level / ExerciseSet.
constexpr const char* kAdvisedList = "config/Exercises/AdvisedExercisesList";
constexpr int32_t kAdvisedTypes = 11;
constexpr int32_t kAdvisedLevels = 3;
// Music catalogue: MusicCount, Music<i> (path), Name<i>, Tempo<i>; a path
// holding "training" is a training music, played under its path.
constexpr const char* kMusicConfig = "config/Music/Music.cfg";
constexpr const char* kMusicCount = "MusicCount";
constexpr const char* kTrainingMark = "training";
// Choreographies (an element tree): "Choregraphy" elements with "Movement"
// children; music M is played as M + "_Intro", "_Loop", "_Extro".
constexpr const char* kDanceChores = "config/Workout/DanseChore";
constexpr const char* kChoreElement = "Choregraphy";
constexpr const char* kChoreMusicParts[] = {"_Intro", "_Loop", "_Extro"};
constexpr const char* kChoreAnimations[] = {"CHORE_INTRO_CHORE", "CHORE_OUTRO_CHORE", "CHORE_OUTRO_JOUEUR",
                                            "CHORE_OUTRO_JOUEUR_2"};
constexpr const char* kDanceCamera = "cameras/Camera_GymDanceGD.scn";
constexpr const char* kStarterAnimation = "animations/starter.anm";
constexpr const char* kDanceSounds[] = {"PauseIn", "PauseOut", "CountDown", "CountGo",
                                        "PerfectMove", "OKMove", "BadMove"};
// The profile card's widget class and the callbacks the game registers.
constexpr const char* kProfileWidgetClass = "QVGUIProfil";
constexpr const char* kCallbacks[] = {
    "ProfilButtonEvent", "DeleteProfileCallback", "ConfirmDeleteProfile", "ChangeMenuScreen", "LaunchMinigame",
    "ReturnFromSelectProfileCallback", "LaunchPopup", "EditBack", "EditNext", "ChangeSelectedFace",
    "ChangeSelectedOutfit", "KeyboardKeyEvent", "SetNameValidate", "SetNamePrevious", "AgeButtonCallback",
    "SexButtonCallback", "AgeButtonPlusMinusCallback", "SexButtonUpDownCallback", "WeightButtonCallback",
    "WeightButtonPlusMinusCallback", "HeightButtonCallback", "HeightButtonPlusMinusCallback",
    "SportsCheckBoxEvent", "SetAnswerCallback", "ChangeGoal", "FocusOnChoice", "CreateProfile",
    "BeginChoiceCallback", "ProfileManagerCallback", "SetLanguage", "NextButtonCallback", "TypeSeanceCallback",
    "SelectSession", "EditSupprSession", "ChangePage", "NewSession", "ValidateSessionList", "ConfirmCallback",
    "UpdateExercisesList", "SelectExerciceFromTable", "ChangeExerciseGroup", "GetNextExercisesFromTab",
    "ChangeCurrentUberIndex", "ValidateSession", "BackCallback", "KeyboardSessionKeyEvent",
    "SetNameSessionCallback", "ValidateChore", "SelectChore", "SelectNbPlayers", "OnBackPauseButtonCallBack",
    "OnBackGameButtonCallBack", "OnBackMenuButtonCallBack", "OptionsChoiceCallback", "RoomCallback",
    "ChooseRoomPrevious", "OnCameraButtonCallBack", "OnReturnCamButtonCallBack", "ChangeCalendarMonth",
    "WeekButtonCallback", "ChangeListPage", "MusicItemCallback", "MusicPlayerCallback", "MusicNextPrevCallback",
    "NutriCallback0", "NutriCallback1", "NutriCallback2", "NutriCallback3", "NutriCallback4", "WkTypeCallback",
    "WkLevelCallback", "RecomButtonCallback", "TimeButtonCallback", "ValidateWorkout", "PlusMinusCallback",
    "RecomButtonCallback2", "ValidateExos", "PopupEvent", "SaveButton"};
// The menu states the state factory registers (a "ChangeMenuScreen" or
// "OptionsChoiceCallback" widget's argument names one of them).
constexpr const char* kStateNames[] = {
    "WelcomeScreen", "SelectProfile", "SetName", "SetAge", "SetIMC", "ChooseAvatar", "ChooseClothes", "Sports",
    "WelcomeChoice", "Suggestion", "Summary", "BeginChoice", "ProfileManager", "Options", "OptionLanguage",
    "Advice", "ChooseWorkout", "SessionList", "ChooseExercise", "ExercisesList", "SetCustomSessionName",
    "MusicRoom", "ChooseChore", "OptionCamera", "OptionButton", "ChooseRoom", "History", "Nutrition", "Credits"};
// A "LaunchMinigame" widget's argument.
constexpr const char* kMiniGames[] = {"Menu", "Workout", "Dance"};
}  // namespace QVDisc
