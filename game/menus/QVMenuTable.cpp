/*
 * Binds registered names to code at compile time and hands the result to three run-time factories.
 * Two constant tables pair names from QVDisc with widget callbacks and with functions that
 * register one state class each; the getters expose them read-only, and QVMenuTable_RegisterAll
 * walks them after registering the profile widget's class. Names and rows are matched by position
 * alone, so a new callback or state needs an entry in the QVDisc array and a row here with the
 * same index. The tables hold no run-time state and nothing here changes them.
 */
#include "QVMenuTable.h"

#include <iterator>

#include "QVDiscNames.h"
#include "QVGUIProfile.h"
#include "QVMenuCallbacks.h"
#include "QVMenuStates.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateRun.h"
#include "zu_singleton.h"

namespace {

// Turns a class, which a table cannot hold, into a plain function pointer, which it can. Each
// state class named in kQVMenuTableStates makes its own instance of this template, and all
// instances share the signature of QVMenuStateRow::registerState, so one loop can register
// unrelated classes without a switch. The class must be complete here, which is why the menu
// states' headers are included.
template <class T> int32_t qvMenuTableRegister(QVStateFactory* factory, const char* name)
{
    // The name is passed on as it comes from the row; the factory's own result goes back to the
    // caller unchanged.
    return factory->RegisterObject<T>(name);
}

// The callbacks, in registration order (each name is the disc names' row of
// the index given; "WkLevelCallback" has two rows).
constexpr QVMenuCallbackRow kQVMenuTableCallbacks[] = {
    {QVDisc::kCallbacks[0], &QVMenuStateSelectProfile::ProfilButtonEvent},
    {QVDisc::kCallbacks[1], &QVMenuStateSelectProfile::DeleteProfileCallback},
    {QVDisc::kCallbacks[2], &QVMenuStateSelectProfile::ConfirmDeleteProfile},
    {QVDisc::kCallbacks[3], &ChangeMenuScreen},
    {QVDisc::kCallbacks[4], &LaunchMinigame},
    {QVDisc::kCallbacks[5], &ReturnFromSelectProfileCallback},
    {QVDisc::kCallbacks[6], &LaunchPopup},
    {QVDisc::kCallbacks[7], &EditBack},
    {QVDisc::kCallbacks[8], &EditNext},
    {QVDisc::kCallbacks[9], &QVMenuStateChooseAvatar::ChangeSelectedFace},
    {QVDisc::kCallbacks[10], &QVMenuStateChooseClothes::ChangeSelectedOutfit},
    {QVDisc::kCallbacks[11], &QVMenuStateSetName::KeyboardKeyEvent},
    {QVDisc::kCallbacks[12], &QVMenuStateSetName::SetNameValidate},
    {QVDisc::kCallbacks[13], &QVMenuStateSetName::SetNamePrevious},
    {QVDisc::kCallbacks[14], &QVMenuStateSetAge::AgeButtonCallback},
    {QVDisc::kCallbacks[15], &QVMenuStateSetAge::SexButtonCallback},
    {QVDisc::kCallbacks[16], &QVMenuStateSetAge::AgeButtonPlusMinusCallback},
    {QVDisc::kCallbacks[17], &QVMenuStateSetAge::SexButtonUpDownCallback},
    {QVDisc::kCallbacks[18], &QVMenuStateSetIMC::WeightButtonCallback},
    {QVDisc::kCallbacks[19], &QVMenuStateSetIMC::WeightButtonPlusMinusCallback},
    {QVDisc::kCallbacks[20], &QVMenuStateSetIMC::HeightButtonCallback},
    {QVDisc::kCallbacks[21], &QVMenuStateSetIMC::HeightButtonPlusMinusCallback},
    {QVDisc::kCallbacks[22], &QVMenuStateSports::SportsCheckBoxEvent},
    {QVDisc::kCallbacks[23], &QVMenuStateSports::SetAnswerCallback},
    {QVDisc::kCallbacks[24], &QVMenuStateSuggestion::ChangeGoal},
    {QVDisc::kCallbacks[25], &QVMenuStateWelcomeChoice::FocusOnChoice},
    {QVDisc::kCallbacks[26], &QVMenuStateSummaryProfile::CreateProfile},
    {QVDisc::kCallbacks[27], &QVMenuStateBeginChoice::BeginChoiceCallback},
    {QVDisc::kCallbacks[28], &QVMenuStateProfileManager::ProfileManagerCallback},
    {QVDisc::kCallbacks[29], &QVMenuStateOptionLanguage::SetLanguage},
    {QVDisc::kCallbacks[30], &QVMenuStateAdvice::NextButtonCallback},
    {QVDisc::kCallbacks[31], &QVMenuStateAdvice::TypeSeanceCallback},
    {QVDisc::kCallbacks[32], &QVMenuStateSessionList::SelectSession},
    {QVDisc::kCallbacks[33], &QVMenuStateSessionList::EditSupprSession},
    {QVDisc::kCallbacks[34], &QVMenuStateSessionList::ChangePage},
    {QVDisc::kCallbacks[35], &QVMenuStateSessionList::NewSession},
    {QVDisc::kCallbacks[36], &QVMenuStateSessionList::ValidateSessionList},
    {QVDisc::kCallbacks[37], &QVMenuStateSessionList::ConfirmCallback},
    {QVDisc::kCallbacks[38], &QVMenuStateExercisesList::UpdateExercisesList},
    {QVDisc::kCallbacks[39], &QVMenuStateExercisesList::SelectExerciceFromTable},
    {QVDisc::kCallbacks[40], &QVMenuStateExercisesList::ChangeExerciseGroup},
    {QVDisc::kCallbacks[41], &QVMenuStateExercisesList::GetNextExercisesFromTab},
    {QVDisc::kCallbacks[42], &QVMenuStateExercisesList::ChangeCurrentUberIndex},
    {QVDisc::kCallbacks[43], &QVMenuStateExercisesList::ValidateSession},
    {QVDisc::kCallbacks[44], &QVMenuStateExercisesList::BackCallback},
    {QVDisc::kCallbacks[45], &QVMenuStateSetCustomSessionName::KeyboardKeyEvent},
    {QVDisc::kCallbacks[46], &QVMenuStateSetCustomSessionName::SetNameCallback},
    {QVDisc::kCallbacks[47], &QVMenuStateChooseChore::ValidateChore},
    {QVDisc::kCallbacks[48], &QVMenuStateChooseChore::SelectChore},
    {QVDisc::kCallbacks[49], &QVMenuStateChooseChore::SelectNbPlayers},
    {QVDisc::kCallbacks[50], &QVWorkoutStateDance::OnBackPauseButtonCallBack},
    {QVDisc::kCallbacks[51], &QVWorkoutStateRun::OnBackGameButtonCallBack},
    {QVDisc::kCallbacks[52], &QVWorkoutStateRun::OnBackMenuButtonCallBack},
    {QVDisc::kCallbacks[53], &QVMenuStateOptionChoice::OptionsChoiceCallback},
    {QVDisc::kCallbacks[54], &QVMenuStateChooseRoom::RoomCallback},
    {QVDisc::kCallbacks[55], &QVMenuStateChooseRoom::ChooseRoomPrevious},
    {QVDisc::kCallbacks[56], &QVMenuStateOptionCamera::OnCameraButtonCallBack},
    {QVDisc::kCallbacks[57], &QVMenuStateOptionCamera::OnReturnCamButtonCallBack},
    {QVDisc::kCallbacks[58], &QVMenuStateHistory::ChangeCalendarMonth},
    {QVDisc::kCallbacks[59], &QVMenuStateHistory::WeekButtonCallback},
    {QVDisc::kCallbacks[60], &QVMenuStateHistory::ChangeListPage},
    {QVDisc::kCallbacks[61], &QVMenuStateMusicRoom::MusicItemCallback},
    {QVDisc::kCallbacks[62], &QVMenuStateMusicRoom::MusicPlayerCallback},
    {QVDisc::kCallbacks[63], &QVMenuStateMusicRoom::MusicNextPrevCallback},
    {QVDisc::kCallbacks[64], &QVMenuStateNutrition::NutriCallback0},
    {QVDisc::kCallbacks[65], &QVMenuStateNutrition::NutriCallback1},
    {QVDisc::kCallbacks[66], &QVMenuStateNutrition::NutriCallback2},
    {QVDisc::kCallbacks[67], &QVMenuStateNutrition::NutriCallback3},
    {QVDisc::kCallbacks[68], &QVMenuStateNutrition::NutriCallback4},
    {QVDisc::kCallbacks[69], &QVMenuStateChooseWorkout::WkTypeCallback},
    {QVDisc::kCallbacks[70], &QVMenuStateChooseWorkout::WkLevelCallback},
    // The level's callback is registered a second time, with the same
    // function (the first of a name is the one found).
    {QVDisc::kCallbacks[70], &QVMenuStateChooseWorkout::WkLevelCallback},
    {QVDisc::kCallbacks[71], &QVMenuStateChooseWorkout::RecomButtonCallback},
    {QVDisc::kCallbacks[72], &QVMenuStateChooseWorkout::TimeButtonCallback},
    {QVDisc::kCallbacks[73], &QVMenuStateChooseWorkout::ValidateWorkout},
    {QVDisc::kCallbacks[74], &QVMenuStateChooseExercise::PlusMinusCallback},
    {QVDisc::kCallbacks[75], &QVMenuStateChooseExercise::RecomButtonCallback2},
    {QVDisc::kCallbacks[76], &QVMenuStateChooseExercise::ValidateExos},
    {QVDisc::kCallbacks[77], &QVPopup::PopupEvent},
    {QVDisc::kCallbacks[78], &QVMenuStateMemory::SaveButtonCallback},
};
// Compares sizes only: 79 names, indices 0 to 78, plus the repeated row for index 70 make 80.
// Adding a name without a row, or a row without a name, stops the build. A row with the wrong
// index or the wrong function still compiles, so check the pairing by eye. If the repeated row is
// ever dropped, the + 1 has to go with it.
static_assert(std::size(kQVMenuTableCallbacks) == std::size(QVDisc::kCallbacks) + 1,
              "a row for every callback name, and the level's twice");

// The menu states, in registration order.
constexpr QVMenuStateRow kQVMenuTableStates[] = {
    {QVDisc::kStateNames[0], &qvMenuTableRegister<QVMenuStateWelcome>},
    {QVDisc::kStateNames[1], &qvMenuTableRegister<QVMenuStateSelectProfile>},
    {QVDisc::kStateNames[2], &qvMenuTableRegister<QVMenuStateSetName>},
    {QVDisc::kStateNames[3], &qvMenuTableRegister<QVMenuStateSetAge>},
    {QVDisc::kStateNames[4], &qvMenuTableRegister<QVMenuStateSetIMC>},
    {QVDisc::kStateNames[5], &qvMenuTableRegister<QVMenuStateChooseAvatar>},
    {QVDisc::kStateNames[6], &qvMenuTableRegister<QVMenuStateChooseClothes>},
    {QVDisc::kStateNames[7], &qvMenuTableRegister<QVMenuStateSports>},
    {QVDisc::kStateNames[8], &qvMenuTableRegister<QVMenuStateWelcomeChoice>},
    {QVDisc::kStateNames[9], &qvMenuTableRegister<QVMenuStateSuggestion>},
    {QVDisc::kStateNames[10], &qvMenuTableRegister<QVMenuStateSummaryProfile>},
    {QVDisc::kStateNames[11], &qvMenuTableRegister<QVMenuStateBeginChoice>},
    {QVDisc::kStateNames[12], &qvMenuTableRegister<QVMenuStateProfileManager>},
    {QVDisc::kStateNames[13], &qvMenuTableRegister<QVMenuStateOptionChoice>},
    {QVDisc::kStateNames[14], &qvMenuTableRegister<QVMenuStateOptionLanguage>},
    {QVDisc::kStateNames[15], &qvMenuTableRegister<QVMenuStateAdvice>},
    {QVDisc::kStateNames[16], &qvMenuTableRegister<QVMenuStateChooseWorkout>},
    {QVDisc::kStateNames[17], &qvMenuTableRegister<QVMenuStateSessionList>},
    {QVDisc::kStateNames[18], &qvMenuTableRegister<QVMenuStateChooseExercise>},
    {QVDisc::kStateNames[19], &qvMenuTableRegister<QVMenuStateExercisesList>},
    {QVDisc::kStateNames[20], &qvMenuTableRegister<QVMenuStateSetCustomSessionName>},
    {QVDisc::kStateNames[21], &qvMenuTableRegister<QVMenuStateMusicRoom>},
    {QVDisc::kStateNames[22], &qvMenuTableRegister<QVMenuStateChooseChore>},
    {QVDisc::kStateNames[23], &qvMenuTableRegister<QVMenuStateOptionCamera>},
    {QVDisc::kStateNames[24], &qvMenuTableRegister<QVMenuStateOptionButton>},
    {QVDisc::kStateNames[25], &qvMenuTableRegister<QVMenuStateChooseRoom>},
    {QVDisc::kStateNames[26], &qvMenuTableRegister<QVMenuStateHistory>},
    {QVDisc::kStateNames[27], &qvMenuTableRegister<QVMenuStateNutrition>},
    {QVDisc::kStateNames[28], &qvMenuTableRegister<QVMenuStateCredits>},
};
// No name repeats here, so the sizes must be equal: indices 0 to 28, 29 rows. As with the
// callbacks, this catches a missing or surplus row but not two classes swapped between names.
// QVMenuStateMemory has no row and must not be counted; only its save button's callback appears
// above.
static_assert(std::size(kQVMenuTableStates) == std::size(QVDisc::kStateNames), "a row for every state name");

}  // namespace

// The class is fixed by the template argument and the name by QVDisc, so the caller chooses only
// the factory. With a factory, the result is whatever its RegisterObject returns.
int32_t QVMenuTable_RegisterWidgetClass(WGObjectFactory* factory)
{
    // The null test comes first because RegisterObject is called through the pointer.
    return factory ? factory->RegisterObject<QVGUIProfile>(QVDisc::kProfileWidgetClass) : 0;
}

// Hands out the table itself, not a copy: it lives as long as the program, and the caller must
// neither free nor change it. The array has no end marker, so a caller that walks it needs the
// count.
const QVMenuCallbackRow* QVMenuTable_GetCallbacks(int32_t* count)
{
    // A null count is accepted, for a caller that wants only the rows. std::size gives an unsigned
    // size, hence the cast to the signed type the loops compare with.
    if (count) *count = int32_t(std::size(kQVMenuTableCallbacks));
    return kQVMenuTableCallbacks;
}

// Works like QVMenuTable_GetCallbacks, but these rows do nothing by themselves: the caller has to
// call registerState with a state factory and the row's own name.
const QVMenuStateRow* QVMenuTable_GetStates(int32_t* count)
{
    if (count) *count = int32_t(std::size(kQVMenuTableStates));
    return kQVMenuTableStates;
}

// Fills three separate factories, each fetched from its singleton. The results of the widget
// class's and the states' registrations are not looked at, so a refusal there does not stop the
// rows that follow, and the caller is not told of it.
void QVMenuTable_RegisterAll()
{
    QVMenuTable_RegisterWidgetClass(zu_singleton<WGObjectFactory>::getinstance());
    WGCallbackFactory* callbacks = zu_singleton<WGCallbackFactory>::getinstance();
    // Shared by both loops: each getter overwrites it just before its loop, 80 for the callbacks
    // and then 29 for the states. Moving the second getter above the first loop would make that
    // loop run with the wrong length.
    int32_t count = 0;
    const QVMenuCallbackRow* callbackRows = QVMenuTable_GetCallbacks(&count);
    // Rows go in from first to last, which keeps the two rows of index 70 in table order. The
    // factory takes the function first and the name second, the reverse of the row's fields.
    for (int32_t i = 0; i < count; ++i) callbacks->RegisterCallback(callbackRows[i].callback, callbackRows[i].name);
    QVStateFactory* states = zu_singleton<QVStateFactory>::getinstance();
    const QVMenuStateRow* stateRows = QVMenuTable_GetStates(&count);
    // Each call lands in the qvMenuTableRegister instance of the row's class. The name is passed
    // along because that function knows its class but not the name it goes by.
    for (int32_t i = 0; i < count; ++i) stateRows[i].registerState(states, stateRows[i].name);
}
