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

// Every game row: the four areas one after the other (built once).
const WGDiscName* QVDiscNames_Game(int32_t* count);
