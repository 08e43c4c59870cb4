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

// ---- The menu scene and its screens from the title to the goal suggestion ----
namespace QVDisc {
// The menu's characters, created in this order (trainee types 0 to 5).
constexpr const char* kMenuCoachConfig = "config/Menu/Coach.cfg";
constexpr const char* kMenuTraineeConfigs[] = {
    "config/Menu/TraineeEuropeanMan.cfg",   "config/Menu/TraineeAsianMan.cfg",
    "config/Menu/TraineeAfricanMan.cfg",    "config/Menu/TraineeEuropeanWoman.cfg",
    "config/Menu/TraineeAsianWoman.cfg",    "config/Menu/TraineeAfricanWoman.cfg"};
// Animation files inserted into the menu's characters: the coach's welcome
// (as "FEMALE_ACTING_WELCOME"), the coach's stand (as "FEMALE_STAND_WELCOME")
// which the women take as "FEMALE_STAND_WAIT", and the men's wait.
constexpr const char* kMenuAnimationFiles[] = {"animations/FEMALE_ACTING_Welcome.anm",
                                               "animations/FEMALE_STAND_WELCOME1.anm",
                                               "animations/MALE_STAND_WAIT.anm"};
// The menu level's ambience (a loop) and the title screen's jingle.
constexpr const char* kMenuAmbientSound = "Ambient";
constexpr const char* kWelcomeSound = "Welcome";

// Screen files (element trees read as name + ".cfgb").
constexpr const char* kScreenCommon = "config/Screen/Screen";
constexpr const char* kScreenPopup = "config/Screen/Popup";
constexpr const char* kScreenMemory = "config/Screen/Memory";
constexpr const char* kScreenWelcome = "config/Screen/Welcome";
constexpr const char* kScreenWelcomeChoice = "config/Screen/WelcomeChoice";
constexpr const char* kScreenBeginChoice = "config/Screen/BeginChoice";
constexpr const char* kScreenProfileCard = "config/Screen/GUIProfil";
constexpr const char* kScreenSelectProfile = "config/Screen/SelectProfile";
constexpr const char* kScreenProfileManager = "config/Screen/ProfileManager";
constexpr const char* kScreenSummary = "config/Screen/Summary";
constexpr const char* kScreenSetName = "config/Screen/SetName";
constexpr const char* kScreenSetAge = "config/Screen/SetAge";
constexpr const char* kScreenSetIMC = "config/Screen/SetIMC";
constexpr const char* kScreenSports = "config/Screen/Sports";
constexpr const char* kScreenSuggestion = "config/Screen/Suggestion";

// Widgets. The waves of every menu screen: "Wave" + 0..9 + "a" / "b".
constexpr const char* kWavePrefix = "Wave";
constexpr int32_t kWaveCount = 10;
constexpr const char* kWaveHalves[] = {"a", "b"};
constexpr const char* kPopupWidgets[] = {"ScreenPopupBackground", "ScreenPopupBubble", "ScreenPopupDown",
                                         "ScreenPopupOverallBtn", "ScreenPopupLabel"};
constexpr const char* kMemoryWidgets[] = {"MemoryLabel", "MemoryBanner", "MemoryButton"};
constexpr const char* kWelcomeWidgets[] = {"PushButtonALabel", "PushButtonABackground"};
constexpr const char* kWelcomeChoiceWidgets[] = {"WelcomeLabelImage", "WelcomeLabel", "CenterLabel"};
// The main menu's choices: "Choice" + 1..4 + part.
constexpr const char* kChoicePrefix = "Choice";
constexpr int32_t kChoiceCount = 4;
constexpr const char* kChoiceParts[] = {"ColoredStartLabelImage", "ColoredLabelImage", "ColoredEndLabelImage",
                                        "LabelButton"};
constexpr const char* kBeginChoiceWidgets[] = {"ButtonHelp",      "ProfileLeftButton", "ProfileMidButton",
                                               "ProfileRightButton", "GuestLeftButton", "GuestMidButton",
                                               "GuestRightButton"};
// A profile card's parts, found as "<card>#<part>".
constexpr const char* kProfileCardParts[] = {"DeleteProfIcon", "HeadImageBackground", "HeadImage", "Layer0",
                                             "Layer1",         "Layer2Top",           "Layer2Middle",
                                             "Layer2Bottom",   "ProfileName",         "CreateProfile",
                                             "GoalLabel",      "GoalTypeLabel"};
// The cards: "GUIProfil" + 0..2.
constexpr const char* kProfileCardPrefix = "GUIProfil";
constexpr int32_t kProfileCardCount = 3;
constexpr const char* kSelectProfileWidgets[] = {"SelectProfileLabel", "3DButtonPrevious", "ButtonHelp",
                                                 "ConfirmCancelBtn",   "ConfirmValidBtn",  "ConfirmBckgrnd",
                                                 "ConfirmBanner",      "ConfirmLabel"};
constexpr const char* kProfileManagerWidgets[] = {"3DButtonPrevious", "ManageProfileLabel"};
// Entries "ManageProfile" + 0..3, their highlights (+ "Focus") and the
// highlights' ornaments (+ "Focus" + ornament).
constexpr const char* kManageProfilePrefix = "ManageProfile";
constexpr int32_t kManageProfileCount = 4;
constexpr const char* kManageProfileFocus = "Focus";
constexpr const char* kManageProfileOrnaments[] = {"LeftImage", "LeftIcon", "RightImage", "RightIcon"};
// "Heigh2tLabel" is the name the summary looks up.
constexpr const char* kSummaryWidgets[] = {"Name2Label",   "Sex2Label",    "Age2Label",
                                           "Heigh2tLabel", "Weight2Label", "Goal2Label"};
constexpr const char* kSetNameWidgets[] = {"ProfileNameLabel", "3DButtonPrevious", "3DButtonNext", "HelpButton",
                                           "SetNameLabel"};
constexpr const char* kSetAgeWidgets[] = {
    "SexSliderButton",     "SexSliderButtonUp",    "SexSliderButtonDown", "SexButtonUpWave",
    "SexButtonDownWave",   "AgeSliderButton",      "3DAgeSliderButton",   "3DSexSliderButton",
    "AgeSliderButtonPlus", "AgeSliderButtonMinus", "AgeButtonPlusWave",   "AgeButtonMinusWave",
    "YearsLabelImage",     "YearsLabel",           "SexLabelImage",       "SexLabel",
    "3DButtonPrevious",    "3DButtonNext",         "ButtonHelp",          "SetNameLabel",
    "AvatarMan",           "AvatarWoman"};
// The age marks: "YearsLabel" + 0..8.
constexpr const char* kYearsLabelPrefix = "YearsLabel";
constexpr int32_t kYearsLabelCount = 9;
constexpr const char* kSetIMCWidgets[] = {
    "HeightSliderButton",     "3DHeightSliderButton",    "HeightSliderButtonPlus", "HeightSliderButtonMinus",
    "HeightButtonPlusWave",   "HeightButtonMinusWave",   "HeightLabelImage",       "HeightLabel",
    "WeightSliderButton",     "3DWeightSliderButton",    "WeightSliderButtonPlus", "WeightSliderButtonMinus",
    "WeightButtonPlusWave",   "WeightButtonMinusWave",   "WeightLabelImage",       "WeightLabel",
    "3DButtonPrevious",       "3DButtonNext",            "ButtonHelp",             "CreateProfileLabel",
    "Avatar"};
// The height marks "Meters" + 0..8 and the weight marks "Kg" + 0..4.
constexpr const char* kMetersPrefix = "Meters";
constexpr int32_t kMetersCount = 9;
constexpr const char* kKgPrefix = "Kg";
constexpr int32_t kKgCount = 5;
constexpr const char* kSportsWidgets[] = {"3DButtonPrevious", "3DButtonNext", "ButtonHelp", "CreateProfileLabel"};
// The answers: box "ExclusiveButton" + 0..4 (group 0, value i) and text "Button" + 0..4.
constexpr const char* kSportsBoxPrefix = "ExclusiveButton";
constexpr const char* kSportsAnswerPrefix = "Button";
constexpr int32_t kSportsAnswerCount = 5;
constexpr const char* kSuggestionWidgets[] = {"3DButtonPrevious",   "3DButtonNext",  "ButtonHelp",
                                              "CreateProfileLabel", "FollowGoalBackground",
                                              "FollowGoalLabel",    "RecommendedGoal", "Star"};
// The goals: "Goal" + 0..2 + part.
constexpr const char* kGoalPrefix = "Goal";
constexpr int32_t kGoalCount = 3;
constexpr const char* kGoalParts[] = {"Label", "Focused", "Selected"};

// The widget classes these screens are made of (the card's is the game's).
constexpr const char* kMenuWidgetClasses[] = {"WGImage", "WGLabel", "WGButton", "WGExtensibleImage",
                                              "WGSliderButton", "WGExclusiveButton", "WGKeyboard", "QVGUIProfil"};
// The callbacks these screens bind by name.
constexpr const char* kMenuACallbacks[] = {
    "ChangeMenuScreen",     "ReturnFromSelectProfileCallback", "LaunchMinigame",
    "LaunchPopup",          "EditBack",                        "EditNext",
    "PopupEvent",           "SaveButton",                      "FocusOnChoice",
    "BeginChoiceCallback",  "ProfilButtonEvent",               "DeleteProfileCallback",
    "ConfirmDeleteProfile", "ProfileManagerCallback",          "CreateProfile",
    "KeyboardKeyEvent",     "SetNameValidate",                 "SetNamePrevious",
    "AgeButtonCallback",    "SexButtonCallback",               "AgeButtonPlusMinusCallback",
    "SexButtonUpDownCallback", "WeightButtonCallback",         "HeightButtonCallback",
    "WeightButtonPlusMinusCallback", "HeightButtonPlusMinusCallback", "SportsCheckBoxEvent",
    "SetAnswerCallback",    "ChangeGoal"};

// Sprites set by the code. The heads by sex x 3 + origin (European, African, Asian).
constexpr const char* kHeadSprites[] = {"Male_European_Head",   "Male_African_Head",   "Male_Asian_Head",
                                        "Female_European_Head", "Female_African_Head", "Female_Asian_Head"};
constexpr const char* kProfileCardSprites[] = {"ProfileInfo", "ProfileSelected", "ProfileUnselected"};
// The deletion dialog's buttons: cancel Left, Mid, Right; confirm RevertRight, Mid, RevertLeft.
constexpr const char* kSessionButtonSprites[] = {
    "SessionButtonUnselectedLeft",        "SessionButtonUnselectedMid",        "SessionButtonUnselectedRight",
    "SessionButtonSelectedLeft",          "SessionButtonSelectedMid",          "SessionButtonSelectedRight",
    "SessionButtonUnselectedRevertRight", "SessionButtonUnselectedRevertLeft", "SessionButtonSelectedRevertRight",
    "SessionButtonSelectedRevertLeft"};
constexpr const char* kGripSprites[] = {"GraduatedGripButtonFocused", "GraduatedGripButtonUnfocused",
                                        "RevertGraduatedGripButtonFocused", "RevertGraduatedGripButtonUnfocused"};
constexpr const char* kAvatarSprites[] = {"WomanAvatar", "ManAvatar"};

// Text ids the code asks for by name.
constexpr const char* kMenuATextIds[] = {
    "ACCESMEM",     "WELCOMEGUEST", "LABELCHOICE1", "LABELCHOICE2", "LABELCHOICE3", "LABELCHOICE4",
    "DEFAULT",      "CHOICE4",      "MANAGEPROF2",  "GOAL0",        "GOAL1",        "GOAL2",
    "GUI_HELP_32",  "WOMAN",        "MAN",          "GUI_HELP_4a",  "GUI_HELP_4b",  "FOLLOWGOAL",
    "FOLLOWGOAL2"};
}  // namespace QVDisc

// ---- The workout's and the dance's screens ----
namespace QVDisc {
// The intro's camera flight, by room (0 Beach .. 5 Dance).
constexpr const char* kRoomCameras[] = {"cameras/Camera_Plage.scn",  "cameras/Camera_Bateau.scn",
                                        "cameras/Camera_Appart.scn", "cameras/Camera_House.scn",
                                        "cameras/Camera_Loft.scn",   "cameras/Camera_GymDance.scn"};
constexpr const char* kScreenStateIntro = "config/Screen/StateIntro";
constexpr const char* kScreenWorkoutRun = "config/Screen/WorkoutRun";
constexpr const char* kScreenDanceHud = "config/Workout/HudGymDance";

// The intro's recommendation panel (the intro makes its bubble itself).
constexpr const char* kIntroWidgets[] = {"IntroLabel", "IntroBanner", "IntroIcon"};
// The run: tempo cells "TempoCell" / "TempoRightCell" + 0..7.
constexpr const char* kRunTempoPrefixes[] = {"TempoCell", "TempoRightCell"};
constexpr int32_t kRunTempoCount = 8;
// The exercise list: "ExListBackground" / "ExList" + 0..11.
constexpr const char* kExerciseListPrefixes[] = {"ExListBackground", "ExList"};
constexpr int32_t kExerciseListCount = 12;
// The calorie bubbles: "ImageBubbleCalory" + 1..5.
constexpr const char* kCaloryBubblePrefix = "ImageBubbleCalory";
constexpr int32_t kCaloryBubbleCount = 5;
constexpr const char* kRunWidgets[] = {
    "ProgressBar",        "TimeWorkout",         "CaloryLabel",       "CurrentExBackImage", "CurrentExImage",
    "MvCamBackgroundLeft", "MvCamBackgroundRight", "MvCamButton",     "MvCamLabel",         "PauseBackgroundMid",
    "PauseBackgroundRight", "PauseButton",       "PauseLabel",        "ContainerLeft",      "ProgressBarFrame",
    "ContainerRight",     "Fitness0Label",       "Fitness1Label",     "Fitness2Label",      "Fitness3Label",
    "AlphaNote",          "NoteSymbol",          "DebugLabel"};
// The pause menu of the run and of the dance, in the order the states keep them.
constexpr const char* kPauseWidgets[] = {
    "PauseBackground",  "LogoLeft",       "LogoRight",          "LeftPartButton0",        "MovingLeftPartButton0",
    "PauseButton0",     "MovingRightPartButton0", "RightPartButton0", "LeftPartButton1",  "MovingLeftPartButton1",
    "PauseButton1",     "MovingRightPartButton1", "RightPartButton1"};
constexpr const char* kTipBubbleWidgets[] = {"TipBubble",     "ImageTabLeft", "ImageTabExtended", "ImageTabRight",
                                             "BubbleTabLabel", "BubblePic",   "IconBubble",       "BubbleLabel"};
// The session summary's images, in the order the run lists them, and its labels.
constexpr const char* kSummaryImages[] = {
    "MuscleWorkedLabelImageLeft", "MuscleWorkedLabelImageMid", "BigMuscleWorkedLabelImageLeft",
    "BigMuscleWorkedLabelImageMid", "TimeSpentLabelImageLeft", "TimeSpentLabelImageMid",
    "BigTimeSpentLabelImageLeft", "BigTimeSpentLabelImageMid", "CalorySpentLabelImageLeft",
    "CalorySpentLabelImageMid",   "BigCalorySpentLabelImageLeft", "BigCalorySpentLabelImageMid",
    "WhiteBands",                 "WhiteSlide",                "Background"};
constexpr const char* kSummaryLabels[] = {"MuscleWorkedLabel", "TimeSpentLabel", "BigTimeSpentLabel",
                                          "CalorySpentLabel", "BigCalorySpentLabel"};
// The worked muscles: "MuscleWorked" / "MuscleWorkedBg" + 0..9.
constexpr const char* kMuscleWorkedPrefixes[] = {"MuscleWorked", "MuscleWorkedBg"};
constexpr int32_t kMuscleWorkedCount = 10;

// The dance: beat bars "TempoCell" + 1..8 + side, combo squares "Number" + 0..4 + "Carre" + side.
constexpr const char* kDanceSides[] = {"Left", "Right"};
constexpr const char* kDanceTempoPrefix = "TempoCell";
constexpr int32_t kDanceTempoCount = 8;
constexpr const char* kDanceComboPrefix = "Number";
constexpr const char* kDanceComboInfix = "Carre";
constexpr int32_t kDanceComboCount = 5;
constexpr const char* kDanceWidgets[] = {
    "ProgressSlideBar",  "HologramLeft",      "HologramRight",     "PosCircleLeft",     "EmptyCircleLeft",
    "AlphaCircleLeft",   "PosCircleRight",    "EmptyCircleRight",  "AlphaCircleRight",  "ScoreLeft",
    "ScoreRight",        "NamePlayer1",       "LabelScoreCaloryLeft", "LabelScoreCaloryRight", "RecomLabel",
    "RecomBackground",   "RecomIcon",         "BigWhiteBarBg",     "BigBlackBarBg",     "LittleWhiteBarLeft",
    "LittleWhiteBarRight", "LabelDureeText",  "LabelEnergieText",  "LabelDureeValue",   "NameImageLeft",
    "NameImageRight",    "CaloryImageLeft",   "CaloryImageRight",  "ScoreImageLeft",    "ScoreImageRight",
    "NoteLetterLeft",    "NoteSignLeft",      "NoteLetterRight",   "NoteSignRight",     "PushButtonALabel",
    "PushButtonABackground", "TropheeLeft",   "TropheeRight",      "BurgerLeft",        "BurgerRight"};
constexpr const char* kWorkoutWidgetClasses[] = {"WGImage", "WGLabel", "WGButton", "WGExtensibleImage"};
constexpr const char* kWorkoutCallbacks[] = {"OnBackGameButtonCallBack", "OnBackMenuButtonCallBack",
                                             "OnBackPauseButtonCallBack"};

// Sprites the code sets. The tip bubble: part + colour, the colour of the
// tip type (0 description, 1 correction, 2 cheers, 4 advice); the intro's
// bubble is blue.
constexpr const char* kBubbleParts[] = {"BubbleTopLeft", "BubbleTopCenter", "BubbleTopRight",
                                        "BubbleMidLeft", "BubbleMidCenter", "BubbleMidRight",
                                        "BubbleBtmLeft", "BubbleBtmCenter", "BubbleBtmRight"};
constexpr const char* kBubbleTabParts[] = {"TabLeft", "TabExtended", "TabRight"};
constexpr const char* kBubblePointer = "PicBubble";
constexpr const char* kTipColours[] = {"Yellow", "Red", "Green", "Orange"};
constexpr const char* kTipIcons[] = {"IconIntro", "IconCorrect", "IconCheers", "IconAdvice"};
constexpr const char* kIntroBubbleColour = "Blue";
constexpr const char* kIntroIcon = "IconWelcome";
constexpr const char* kExerciseCellSprites[] = {"EasySquareSelected", "ExerciseEmptyCell", "LittleRelaxIcon",
                                                "StretchIcon", "RelaxIcon"};
// The muscle groups' icons (groups 0 to 9).
constexpr const char* kMuscleIcons[] = {"EpaulesIcon",  "BrasIcon",    "TailleIcon", "PoitrineIcon", "CuissesIcon",
                                        "FessiersIcon", "AbdosIcon",   "CardioIcon", "DosIcon",      "MolletsIcon"};
constexpr const char* kCalorySprites[] = {"BubbleCalory1", "BubbleCalory2", "BubbleCalory5", "BubbleCalory10",
                                          "BubbleCalory20", "EmptyField"};
constexpr const char* kRunPauseSprites[] = {"RevertOrangeRepeat", "OrangeFlag", "RevertOrangeFlag", "OrangeRepeat",
                                            "RevertBlueRepeat",   "BlueFlag",   "RevertBlueFlag",   "BlueRepeat"};
constexpr const char* kDancePauseSprites[] = {"OrangeRepeat", "OrangeFlag", "RevertOrangeFlag",
                                              "BlueRepeat",   "BlueFlag",   "RevertBlueFlag"};
// Grades: letters and signs ("EmptyField": no sign).
constexpr const char* kGradeSprites[] = {"BigS", "BigA", "BigB", "BigC", "BigD",
                                         "BigPLusGreen", "BigPlusYellow", "BigPlusOrange", "EmptyField"};
constexpr const char* kEndHintSprite = "WiiButtonA";
constexpr const char* kTrophySprites[] = {"Trophee1", "Trophee2", "Trophee3", "Trophee4"};
constexpr const char* kBurgerSprites[] = {"Burger2", "Burger3"};
// The font the intro's bubble and tip label are made with.
constexpr const char* kWorkoutFont = "Font_Enigmatic";

// Sounds of every room's level (the dance's own in the dance room).
constexpr const char* kWorkoutSounds[] = {"Welcome", "Bip_Exercice", "Desc", "Correction",
                                          "OK",      "Cheers",       "LostCalory"};
constexpr const char* kDanceNextMoveSound = "NextMove";

// Text ids. Fixed ones, then the numbered families:
// "TIP_HELLO0" + two digits 01..10, "TIP_RELAX0" + 01..10, "TIP_CORRECRYTM" + 1..8,
// and the tab titles "TABBUBBLETIP" + tip type + 1.
constexpr const char* kWorkoutTextIds[] = {"PREVIOUS", "MN", "PLAYER1", "PLAYER2", "GUIVALIDATEA",
                                           "TIP_CORREAMPLI-", "TIP_CORREAMPLI+"};
constexpr const char* kHelloTipPrefix = "TIP_HELLO0";
constexpr const char* kRelaxTipPrefix = "TIP_RELAX0";
constexpr int32_t kHelloRelaxTipCount = 10;
constexpr const char* kRhythmTipPrefix = "TIP_CORRECRYTM";
constexpr int32_t kRhythmTipCount = 8;
constexpr const char* kTabTitlePrefix = "TABBUBBLETIP";
constexpr int32_t kTabTitleNumbers[] = {1, 2, 3, 5};
}  // namespace QVDisc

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
// Kit textures: prefix + kit (1 to 4) + ".bpk", each with the renderer's
// cached texture "textures_wii/" + the prefix's file part + kit + ".txc".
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
constexpr const char* kMusicPathPrefix = "Music";
constexpr const char* kMusicNamePrefix = "Name";
constexpr const char* kMusicTempoPrefix = "Tempo";
constexpr const char* kTrainingMark = "training";
// Choreographies (an element tree): "Choregraphy" elements with "Movement"
// children; music M is played as M + "_Intro", "_Loop", "_Extro".
constexpr const char* kDanceChores = "config/Workout/DanseChore";
// The catalogue reads kWorkoutFolder + kDanceChoresName.
constexpr const char* kWorkoutFolder = "config/Workout/";
constexpr const char* kDanceChoresName = "DanseChore";
constexpr const char* kChoreElement = "Choregraphy";
constexpr const char* kMovementElement = "Movement";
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
