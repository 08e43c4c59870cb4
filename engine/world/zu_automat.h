// Behaviour automatons.
//
// STAND-IN: only the sound distance that the subtitle voices read, the
// flag word that the physics reads, the player controller the level's frame
// steps, and the frame step and release that the level calls, with their
// final signatures; a stand-in automaton is a bare record, enabled when
// made. The frame step and the release only record their calls (the release
// frees nothing: the record is its maker's). Replaced by the automaton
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
#include <vector>

struct zu_tplayer;

// Automaton flag bits.
enum : uint32_t {
    ZU_AUTOMAT_ENABLED = 0x1,
};

struct zu_tautomat {
    float sounddistance;  // distance within which the automaton's sounds are heard
    uint32_t flag = ZU_AUTOMAT_ENABLED;
    zu_tplayer* player = nullptr;  // player controller on top, null when none
};

// 0.0 for a null automaton.
float zu_automat_getsounddistance(zu_tautomat* automat);

// The frame step of a bound automaton (stand-in: recorded).
void zu_automat_manage(zu_tautomat* automat);
// Releases one reference (stand-in: recorded; a null automaton is ignored).
void zu_automat_free(zu_tautomat* automat);

// ---- stand-in call record (tests) ----
struct zu_tautomatstandincall {
    enum Kind { MANAGE, FREE } kind;
    zu_tautomat* automat;
};
const std::vector<zu_tautomatstandincall>& zu_automat_standincalls();
void zu_automat_reset();
