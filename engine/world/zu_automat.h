// Behaviour automatons.
//
// STAND-IN: only the sound distance that the subtitle voices read, the
// flag word that the physics reads, the player controller the level's frame
// steps, the frame step and release that the level calls, and the making,
// binding and player lookup that the actors' script bindings use, with their
// final signatures; a stand-in automaton is a bare record, enabled when
// made by its holder. The frame step and the release record their calls.
// The release frees only an automaton made by zu_automat_new (it is then
// the automaton's last reference, as the level's stop releases it): the
// player controller on it when that one was made by zu_player_new, the
// bound actor's link to it, the record; any other record is its holder's.
// Replaced by the automaton module.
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

struct zu_tactor;
struct zu_tplayer;

// Automaton flag bits.
enum : uint32_t {
    ZU_AUTOMAT_ENABLED = 0x1,
};

struct zu_tautomat {
    float sounddistance;  // distance within which the automaton's sounds are heard
    uint32_t flag = ZU_AUTOMAT_ENABLED;
    zu_tplayer* player = nullptr;  // player controller on top, null when none
    zu_tactor* actor = nullptr;    // the actor driven, set by zu_automat_setptractor
    int32_t ref = 0;               // a release that takes it below 0 frees a made record
    bool made = false;             // made by zu_automat_new (STAND-IN: the release frees it)
};

// A new automaton, disabled, with no actor and the default sound distance
// (2000.0); null when memory runs out.
zu_tautomat* zu_automat_new();
// Binds the automaton to the actor: the automaton drives the actor and is
// the actor's automaton. A null automaton is ignored.
void zu_automat_setptractor(zu_tautomat* automat, zu_tactor* actor);
// The player controller on the automaton; null for a null automaton.
zu_tplayer* zu_automat_getptrplayer(zu_tautomat* automat);

// 0.0 for a null automaton.
float zu_automat_getsounddistance(zu_tautomat* automat);

// The frame step of a bound automaton (stand-in: recorded).
void zu_automat_manage(zu_tautomat* automat);
// Releases one reference (recorded; a null automaton is ignored).
void zu_automat_free(zu_tautomat* automat);

// ---- stand-in call record (tests) ----
struct zu_tautomatstandincall {
    enum Kind { MANAGE, FREE } kind;
    zu_tautomat* automat;
};
const std::vector<zu_tautomatstandincall>& zu_automat_standincalls();
void zu_automat_reset();
