// An automaton record owned by a test: enabled, with the given sound
// distance, every other field zero. The level's stop releases the automatons
// of its actors; a test's own record is never freed by that release.
#pragma once
#include "zu_automat.h"

inline zu_tautomat zu_testautomat(float sounddistance)
{
    zu_tautomat automat{};
    automat.sounddistance = sounddistance;
    automat.flags = ZU_AUTOMAT_ENABLED;
    return automat;
}
