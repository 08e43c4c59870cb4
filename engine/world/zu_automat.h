// Behaviour automatons.
//
// STAND-IN: only the sound distance that the subtitle voices read and the
// flag word that the physics reads, with their final signatures; a stand-in
// automaton is a bare record, enabled when made. Replaced by the automaton
// module.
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
