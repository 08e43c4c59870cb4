// An automaton record owned by a test: enabled, with the given sound
// distance, every other field zero but its reference count. The level's
// stop releases the automatons of its actors; the test holds references
// enough that such a release only lowers the count and never frees the
// record (the frame step of a record without an actor only clears its
// impulses).
#pragma once
#include "zu_automat.h"

constexpr int32_t kTestAutomatRefs = 1 << 20;

inline zu_tautomat zu_testautomat(float sounddistance)
{
    zu_tautomat automat{};
    automat.sounddistance = sounddistance;
    automat.flags = ZU_AUTOMAT_ENABLED;
    automat.ref = kTestAutomatRefs;
    return automat;
}
