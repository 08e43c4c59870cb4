// Player controllers.
//
// A player drives one actor that carries a behaviour automaton from ten
// input words that scripts write (as a rule once a frame, from the keys or
// the pad they read): walking, running and crawling in eight directions,
// turning the body, pitching the head, jumping and falling, close combat,
// weapon fire, taking hits, dying and coming back to life. While it is
// enabled it takes the place of the automaton's own states (the automaton's
// step asks zu_player_getflag); disabled, the automaton behaves on its own.
//
// The level's automaton pass calls zu_player_manage for every active actor
// whose automaton has a player, right after the automaton's own step, which
// has cleared the automaton's impulses. The step keeps the actor on the
// ground or starts a fall, lets the actor's messages of the automaton's key
// take control (the player's table holds its own disable and killlife
// handlers beside the automaton's), otherwise runs the handler of its state
// (zu_player_states.cpp), applies the wanted animation group, integrates
// the acceleration one millisecond at a time, moves the actor and tests its
// collisions.
//
// Angles are 32-bit integers, 8192 a turn; y grows downwards; t is the
// frame time in ms, taken within 0 to 2,000 as the automatons take it.
//
// Decisions:
// - The step, the pump and the state handlers do nothing for a player
//   without an actor, an actor without an automaton, or an automaton that
//   drives another actor (its messages would be read from one queue and
//   removed from another).
// - A message whose kind has no handler in the player's table (followpath,
//   and any kind outside 0-11) is removed with a console line and the pump
//   goes on with the next one.
// - A state outside 0-7 runs no handler (the step still moves the actor);
//   the script binding refuses to set one.
// - Word 20 of the table (the player being pumped) is cleared again when
//   the pump ends; the two handlers of the player leave the player alone
//   when they are called outside a pump.
// - The sounds are played from the installed level's camera; without an
//   installed level there is no listener and nothing plays.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tactor;
struct zu_tactormessage;
struct zu_tautomat;
struct zu_tkos;

// Flag bits.
enum : uint32_t {
    ZU_PLAYER_MOVING = 0x1,    // a direction word was set at this frame's step
    ZU_PLAYER_RUNNING = 0x2,   // the run word was set
    ZU_PLAYER_JUMPING = 0x4,   // a jump started this frame, or a jump state ran
    ZU_PLAYER_CRAWLING = 0x8,  // the crawl word was set
    ZU_PLAYER_DISABLED = 0x10,
};

// States.
enum : int32_t {
    ZU_PLAYER_STANDARD = 0,
    ZU_PLAYER_JUMPSTART = 1,
    ZU_PLAYER_JUMP = 2,
    ZU_PLAYER_JUMPEND = 3,
    ZU_PLAYER_FIGHT = 4,
    ZU_PLAYER_HIT = 5,
    ZU_PLAYER_DEATH = 6,
    ZU_PLAYER_DEAD = 7,
    ZU_PLAYER_NBSTATE = 8,
};

// The input words, in order.
enum : int32_t {
    ZU_PLAYER_KEYUP,
    ZU_PLAYER_KEYDOWN,
    ZU_PLAYER_KEYLEFT,
    ZU_PLAYER_KEYRIGHT,
    ZU_PLAYER_KEYTURNX,
    ZU_PLAYER_KEYTURNY,
    ZU_PLAYER_KEYRUN,
    ZU_PLAYER_KEYJUMP,
    ZU_PLAYER_KEYFIRE,
    ZU_PLAYER_KEYCRAWL,
    ZU_PLAYER_NBKEY,
};

using zu_tplayerreleasecallback = void (*)(void* object);

// Zero-filled at creation: enabled, standard, no actor, both limits 0.
struct zu_tplayer {
    void* parentclass;
    zu_tplayerreleasecallback parentclasscb;
    int32_t ref;  // a release that takes it below 0 frees the record
    uint32_t flags;
    int32_t state;
    zu_tactor* actor;
    int32_t headlimitlow;   // smallest head angle allowed among those above 4096
    int32_t headlimithigh;  // largest head angle allowed among those from 0 to 4096
    int32_t key[ZU_PLAYER_NBKEY];
};

// The player names its owner parentclass and its release callback
// parentclasscb.
ZU_OWNER_MEMBERS(zu_tplayer, parentclass, parentclasscb, ref)

using zu_tplayerstatehandler = void (*)(zu_tplayer* player);
// The automaton's message handlers: 1 while the message keeps control.
using zu_tplayermessagehandler = int32_t (*)(zu_tautomat* automat, zu_tactormessage* message);

// The table shared by every player (zero at program start; the state and
// message words are stored again by every zu_player_new, the followpath
// word never).
struct zu_tglobalplayer {
    zu_tplayerstatehandler state[ZU_PLAYER_NBSTATE];
    zu_tplayermessagehandler message[12];
    zu_tplayer* current;  // the player whose messages are being handled
};
zu_tglobalplayer* zu_player_getglobal();

// A new zero-filled player (null when memory runs out); refills the table.
zu_tplayer* zu_player_new();
// Releases one reference; a null player is ignored. The release that takes
// the count below 0 calls the release callback with the owner (when one is
// set) and frees the record. The automaton releases its player when it is
// released itself.
void zu_player_free(zu_tplayer* player);
// When the actor has an automaton, the player drives the actor and sits on
// that automaton (the automaton of the actor it drove before lets go of
// it, so that no two automatons hold one player); otherwise nothing
// changes. A null player or actor changes nothing.
void zu_player_setactor(zu_tplayer* player, zu_tactor* actor);
// The flag word (0 for null): the automaton's step asks it whether the
// player drives (ZU_PLAYER_DISABLED clear).
uint32_t zu_player_getflag(zu_tplayer* player);

// One frame of the player.
void zu_player_manage(zu_tplayer* player);
// The message pump: 1 when a message keeps control this frame, else 0.
int32_t zu_player_managemessage(zu_tplayer* player);
// The player's own message handlers (reached through the table); both
// answer 0.
int32_t zu_player_managemessagedisable(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_player_managemessagekilllife(zu_tautomat* automat, zu_tactormessage* message);

// ---- the states (zu_player_states.cpp) ----
void zu_player_managestandard(zu_tplayer* player);
void zu_player_managejumpstart(zu_tplayer* player);
void zu_player_managejump(zu_tplayer* player);
void zu_player_managejumpend(zu_tplayer* player);
void zu_player_managefight(zu_tplayer* player);
void zu_player_managehit(zu_tplayer* player);
void zu_player_managedeath(zu_tplayer* player);
void zu_player_managedead(zu_tplayer* player);

// ---- script registration (zu_player_twins.cpp) ----
void zu_player_ginstall(zu_tkos* klass);

// Clears the table: the module's program-start state.
void zu_player_reset();
