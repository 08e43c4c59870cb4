// Behaviour automatons.
//
// STAND-IN: only the sound distance that the subtitle voices read and the
// flag word that the physics reads, with their final signatures; a stand-in
// automaton is a bare record, enabled when made. Replaced by the automaton
// module.
//
// Until then a test that needs an actor with an automaton of some sound
// distance owns one itself and hands it to the actor:
//     zu_tautomat automat{500.0f};
//     actor->automat = &automat;
// Freeing the actor leaves its automaton (the level's stop releases it), so
// the test's record only has to outlive the actor's use.
#pragma once
#include <cstdint>

// Automaton flag bits.
enum : uint32_t {
    ZU_AUTOMAT_ENABLED = 0x1,
};

struct zu_tautomat {
    float sounddistance;  // distance within which the automaton's sounds are heard
    uint32_t flag = ZU_AUTOMAT_ENABLED;
};

// 0.0 for a null automaton.
float zu_automat_getsounddistance(zu_tautomat* automat);
