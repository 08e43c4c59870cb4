// Player controllers.
//
// STAND-IN: the record, the frame step that the level's automaton step
// calls, the flag word the automaton's step reads, and the making, release
// and actor binding that the actors' script bindings use, with their final
// signatures; the step only records its calls, so the level's frame order
// can be checked, and every player reads as disabled. The release frees
// only a player made by zu_player_new; any other record is its holder's.
// Replaced by the player controller module.
#pragma once
#include <cstdint>
#include <vector>

struct zu_tactor;

struct zu_tplayer {
    zu_tactor* actor = nullptr;
    int32_t ref = 0;    // a release that takes it below 0 frees a made record
    bool made = false;  // made by zu_player_new (STAND-IN: the release frees it)
    int32_t state = 0;  // its state handler (5: hit, set by the automaton's damage)
};

// A new player controller with no actor; null when memory runs out.
zu_tplayer* zu_player_new();
// Releases one reference; a null player is ignored. The automaton releases
// its player when it is released itself.
void zu_player_free(zu_tplayer* player);
// When the actor has an automaton, the player drives the actor and sits on
// that automaton; otherwise nothing changes. The actor must not be null.
void zu_player_setactor(zu_tplayer* player, zu_tactor* actor);

// One frame of the player's controller (stand-in: recorded).
void zu_player_manage(zu_tplayer* player);

// The player's flag word; bit 16 (ZU_PLAYER_DISABLED) set while the player
// does not drive its actor. STAND-IN: every player reads as disabled (and
// 0 for null), so the automaton under it runs its own states.
enum : uint32_t {
    ZU_PLAYER_DISABLED = 0x10,
};
uint32_t zu_player_getflag(zu_tplayer* player);

// ---- stand-in call record (tests) ----
const std::vector<zu_tplayer*>& zu_player_standincalls();
void zu_player_reset();
