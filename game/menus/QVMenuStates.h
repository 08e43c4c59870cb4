// The menu states: one game state per menu screen, made by the state
// factory under its registered name (the title screen "WelcomeScreen", the
// profile creation's screens, the main menu, the options, the workout and
// session choices, the music room, the choreography and room choices, the
// history, nutrition and credits), and the memory state, which the menu
// scene makes itself after each load or save. The widget callbacks the
// screen files bind by name are static members of the state they belong to.
//
// Each state has its own header (QVMenuState<name>.h); this one gathers
// them. The registered names and their classes are the menus' table's
// (QVMenuTable.h).
#pragma once

#include "QVMenuStateWelcome.h"
#include "QVMenuStateSelectProfile.h"
#include "QVMenuStateSetName.h"
#include "QVMenuStateSetAge.h"
#include "QVMenuStateSetIMC.h"
#include "QVMenuStateChooseAvatar.h"
#include "QVMenuStateChooseClothes.h"
#include "QVMenuStateSports.h"
#include "QVMenuStateWelcomeChoice.h"
#include "QVMenuStateSuggestion.h"
#include "QVMenuStateSummaryProfile.h"
#include "QVMenuStateBeginChoice.h"
#include "QVMenuStateProfileManager.h"
#include "QVMenuStateOptionChoice.h"
#include "QVMenuStateOptionLanguage.h"
#include "QVMenuStateAdvice.h"
#include "QVMenuStateChooseWorkout.h"
#include "QVMenuStateSessionList.h"
#include "QVMenuStateChooseExercise.h"
#include "QVMenuStateExercisesList.h"
#include "QVMenuStateSetCustomSessionName.h"
#include "QVMenuStateMusicRoom.h"
#include "QVMenuStateChooseChore.h"
#include "QVMenuStateOptionCamera.h"
#include "QVMenuStateOptionButton.h"
#include "QVMenuStateChooseRoom.h"
#include "QVMenuStateHistory.h"
#include "QVMenuStateNutrition.h"
#include "QVMenuStateCredits.h"
#include "QVMenuStateMemory.h"
#include "QVPopup.h"
