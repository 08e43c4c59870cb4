// Behaviour automatons.
//
// STAND-IN: only the sound distance that the subtitle voices read, with its
// final signature; a stand-in automaton is a bare record. Replaced by the
// automaton module.
#pragma once

struct zu_tautomat {
    float sounddistance;  // distance within which the automaton's sounds are heard
};

// 0.0 for a null automaton.
float zu_automat_getsounddistance(zu_tautomat* automat);
