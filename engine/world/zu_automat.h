// Behaviour automatons: the brain of a non-player character. An automaton
// is bound to one actor and, once a frame (the level's automaton pass),
// pushes it apart from other characters, keeps it on the ground or starts a
// fall, acquires and tracks a target of a hostile family, lets the actor's
// queued messages take control, otherwise runs the handler of its state (16
// states), applies the wanted animation group, turns the actor and moves it
// with per-millisecond inertia.
//
// Angles are 32-bit integers, 8192 a turn, compared the short way; the
// vertical axis grows downwards (a larger y is lower); t is the frame time in
// ms (zu_sys_gettimer, taken within 0 to 2,000 ms); rnd is a random draw
// with its sign bit cleared. The handler table, the family matrix and the
// message key are globals shared by every automaton.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tactor;
struct zu_tactormessage;
struct zu_tkos;
struct zu_tpathfind;
struct zu_tplayer;
struct zu_tweapon;

// Flag bits.
enum : uint32_t {
    ZU_AUTOMAT_ENABLED = 0x1,            // the frame step runs only when set
    ZU_AUTOMAT_AGRESSIVE = 0x2,          // may fight and fire
    ZU_AUTOMAT_LOOKTARGET = 0x4,         // the actor faces the target
    ZU_AUTOMAT_FIREWHENRUN = 0x8,        // with agressive: fires while running
    ZU_AUTOMAT_CRAWL = 0x10,             // uses the crawl groups
    ZU_AUTOMAT_PATHSTART = 0x20,         // still heading for the first graph node
    ZU_AUTOMAT_PERPENDICULARANGX = 0x40, // the wanted pitch follows the ground normal
    ZU_AUTOMAT_PERPENDICULARANGZ = 0x80, // the wanted roll follows the ground normal
};

// States.
enum : int32_t {
    ZU_AUTOMAT_SLEEP = 0,
    ZU_AUTOMAT_WAIT = 1,
    ZU_AUTOMAT_WALK = 2,
    ZU_AUTOMAT_TURNWALK = 3,
    ZU_AUTOMAT_JUMP = 4,
    ZU_AUTOMAT_RUN = 5,
    ZU_AUTOMAT_TURNRUN = 6,
    ZU_AUTOMAT_RUNPATHFIND = 7,
    ZU_AUTOMAT_TURNRUNPATHFIND = 8,
    ZU_AUTOMAT_FIGHT = 9,
    ZU_AUTOMAT_FIRE = 10,
    ZU_AUTOMAT_PROTECT = 11,
    ZU_AUTOMAT_HIT = 12,
    ZU_AUTOMAT_DEATH = 13,
    ZU_AUTOMAT_DEAD = 14,
    ZU_AUTOMAT_SWIM = 15,
    ZU_AUTOMAT_NBSTATE = 16,
};

// Message kinds.
enum : int32_t {
    ZU_AUTOMAT_MSGDISABLE = 0,
    ZU_AUTOMAT_MSGSLEEP = 1,
    ZU_AUTOMAT_MSGWAIT = 2,
    ZU_AUTOMAT_MSGANIM = 3,
    ZU_AUTOMAT_MSGKILLLIFE = 4,
    ZU_AUTOMAT_MSGSETTARGET = 5,
    ZU_AUTOMAT_MSGMOVETOACTOR = 6,
    ZU_AUTOMAT_MSGMOVETOPOS = 7,
    ZU_AUTOMAT_MSGFOLLOWPATH = 8,
    ZU_AUTOMAT_MSGTURNTOANG = 9,
    ZU_AUTOMAT_MSGTURNTOACTOR = 10,
    ZU_AUTOMAT_MSGFIRE = 11,
    ZU_AUTOMAT_NBMESSAGE = 12,
};

// Family matrix flags: [a][b] says how members of a treat members of b.
enum : int32_t {
    ZU_AUTOMAT_FAMILYRETALIATE = 1,  // a hurt member takes the attacker as target
    ZU_AUTOMAT_FAMILYHOSTILE = 2,    // a member takes a visible member of b as target
};

// The group table's slots (the names looked up in the actor's model are
// written beside each slot in zu_automat.cpp).
constexpr int32_t ZU_AUTOMAT_NBGROUP = 65;
// The eight sound names, in order.
enum : int32_t {
    ZU_AUTOMAT_SOUNDSURPRISE,
    ZU_AUTOMAT_SOUNDFIGHT,
    ZU_AUTOMAT_SOUNDFIRE,
    ZU_AUTOMAT_SOUNDTALK,
    ZU_AUTOMAT_SOUNDRUNTALK,
    ZU_AUTOMAT_SOUNDHAPPY,
    ZU_AUTOMAT_SOUNDHIT,
    ZU_AUTOMAT_SOUNDDEAD,
    ZU_AUTOMAT_NBSOUND,
};

using zu_tautomatreleasecallback = void (*)(void* object);

struct zu_tautomat {
    zu_tactor* actor;    // the actor driven
    zu_tplayer* player;  // owned player controller on top, null when none
    uint32_t flags;
    void* parentclass;
    zu_tautomatreleasecallback parentclasscb;
    int32_t ref;  // a release that takes it below 0 frees the record
    int32_t state;
    int32_t currentgroup;
    int32_t nextgroup;
    void* userpointer;
    float firstlife;
    float life;  // 0 or below: dead
    int32_t family;
    zu_tautomat* target;
    float targetdistance;  // 2D distance to the target actor
    float targetrange;     // 3D distance to the target actor
    int32_t ang[3];        // pitch, heading (direction of movement), roll
    int32_t targetpitch;
    int32_t targetpitchdelta;
    int32_t targetheading;
    int32_t targetheadingdelta;
    int32_t wantedang[3];
    float headheight;
    float headstandardheight;
    float headcrawlheight;
    float visibilityradius;
    float speedwalk, speedwalkdown, speedwalkleft, speedwalkright;
    float speedrun, speedrundown, speedrunleft, speedrunright;
    float speedcrawl, speedcrawldown, speedcrawlleft, speedcrawlright;
    float speedswim, speedfly;
    float runlimit;
    float power;
    float colsphere;
    float colcylinder;
    float colposition;
    int32_t nbweapon;
    zu_tweapon** weapon;  // owned
    int32_t currentweapon;
    zu_tpathfind* pathfind;  // not owned
    int32_t pathnode;
    int32_t pathgoalnode;
    float speedrot;
    float jumpsize;
    float gravity;
    float distancetargetfight;
    float distancetargetdetectmin;
    float distancetargetdetectmax;
    int32_t visionanglemax;
    float distancetargetlost;
    int32_t fireanglemax;
    float directspeed[2];  // x, z
    float acceleration[2];
    float velocity[2];
    float jumpstart;  // height where the jump or fall started
    float jumpspeed;
    float lastjumplevel;
    int32_t jumpclock;
    int32_t groupanim[ZU_AUTOMAT_NBGROUP];
    int32_t soundvolume;
    int32_t soundpitch;
    float sounddistance;
    char sound[ZU_AUTOMAT_NBSOUND][512];
};

// The automaton names its owner parentclass and its release callback
// parentclasscb.
ZU_OWNER_MEMBERS(zu_tautomat, parentclass, parentclasscb, ref)

using zu_tautomatstatehandler = void (*)(zu_tautomat* automat);
// 1 while the message keeps control, 0 when it is finished.
using zu_tautomatmessagehandler = int32_t (*)(zu_tautomat* automat, zu_tactormessage* message);

// The global handler table (zero at program start; the state and message
// words are stored again by every zu_automat_new).
struct zu_tglobalautomat {
    zu_tautomatstatehandler state[ZU_AUTOMAT_NBSTATE];
    zu_tautomatmessagehandler message[ZU_AUTOMAT_NBMESSAGE];
    int32_t nbfamily;
    int32_t** family;  // nbfamily rows of nbfamily flag words
    int32_t messageid;  // the key of the module's messages in the actors' queues
};
zu_tglobalautomat* zu_automat_getglobal();

// ---- record, binding, release, families (zu_automat.cpp) ----
// A new automaton with its defaults: disabled, asleep, no actor; null when
// memory runs out.
zu_tautomat* zu_automat_new();
// Binds to the actor (both links), copies the actor's angles into the
// angles and the wanted angles, fills the group table from the actor's
// model, state sleep, next group the idle group. A null automaton or actor
// is ignored; the actor left by a rebinding loses its link to the automaton,
// and an automaton the actor held before is unbound and released once.
void zu_automat_setptractor(zu_tautomat* automat, zu_tactor* actor);
// Releases one reference; below 0 frees the weapons, the player, the
// actor's link, calls the parent class release and frees the record. Every
// reference to it held by the installed level's automatons and weapons is
// cleared. The family matrix stays (freed at the level's stop and at reset).
void zu_automat_free(zu_tautomat* automat);
void zu_automat_freeweapon(zu_tautomat* automat);
zu_tplayer* zu_automat_getptrplayer(zu_tautomat* automat);
void zu_automat_disable(zu_tautomat* automat);
// Appends a family (a zero row and column); answers its index.
int32_t zu_automat_insertfamily();
void zu_automat_freefamily();
// 0 outside 0..count - 1.
int32_t zu_automat_getfamilyflag(int32_t a, int32_t b);
void zu_automat_setfamilyflag(int32_t a, int32_t b, int32_t value);
// 1 when the weapon count is not 0, the current weapon is not -1 and that
// weapon's projectile count is not 0.
int32_t zu_automat_isarmed(zu_tautomat* automat);
// The fields the level editor and the subtitles read (0.0 for null).
float zu_automat_getcolsphere(zu_tautomat* automat);
float zu_automat_getcolposition(zu_tautomat* automat);
float zu_automat_getsounddistance(zu_tautomat* automat);

// ---- parameter operations (zu_automat_params.cpp) ----
// Turns the angles towards (pitch, heading, roll) by step each; 1 when all
// three have arrived (then set exactly), 0 otherwise (0 for null).
int32_t zu_automat_interpolang(zu_tautomat* automat, int32_t pitch, int32_t heading, int32_t roll, int32_t step);
// The vector turned into the automaton's heading frame.
void zu_automat_transformvector2d(zu_tautomat* automat, float* x, float* z);
// The vector turned by pitch, heading and roll (zeros for null).
void zu_automat_transformvector3d(zu_tautomat* automat, float* x, float* y, float* z);
// Starts a jump unless jumping already.
void zu_automat_project(zu_tautomat* automat, float speed, float jumpspeed, int32_t heading);
void zu_automat_resetinertiapos(zu_tautomat* automat);
void zu_automat_resetjump(zu_tautomat* automat);
// A new weapon named so, held by the automaton; null when memory runs out.
zu_tweapon* zu_automat_insertweapon(zu_tautomat* automat, const char* name);
// Frees the weapon at the index (nothing outside 0..count - 1); the current
// index is then brought below the count (0 with no weapon left).
void zu_automat_deleteweapon(zu_tautomat* automat, int32_t index);

// ---- frame step and movement states (zu_automat_manage.cpp) ----
void zu_automat_manage(zu_tautomat* automat);
void zu_automat_updategroupanim(zu_tautomat* automat);
void zu_automat_setnextgroupanim(zu_tautomat* automat, int32_t group);
void zu_automat_managesleep(zu_tautomat* automat);
void zu_automat_managewait(zu_tautomat* automat);
void zu_automat_managewalk(zu_tautomat* automat);
void zu_automat_manageturnwalk(zu_tautomat* automat);
void zu_automat_managejump(zu_tautomat* automat);
void zu_automat_managerun(zu_tautomat* automat);
void zu_automat_manageturnrun(zu_tautomat* automat);
void zu_automat_manageswim(zu_tautomat* automat);

// ---- path-finding states (zu_automat_path.cpp) ----
void zu_automat_managerunpathfind(zu_tautomat* automat);
void zu_automat_manageturnrunpathfind(zu_tautomat* automat);

// ---- targets, damage, combat states (zu_automat_combat.cpp) ----
// Acquisition and tracking; the target or null.
zu_tautomat* zu_automat_checktarget(zu_tautomat* automat);
// Damage p from the attacker (may be null); hit is a flag.
void zu_automat_killlife(zu_tautomat* victim, zu_tautomat* attacker, int32_t hit, float damage);
void zu_automat_managefight(zu_tautomat* automat);
void zu_automat_managefire(zu_tautomat* automat);
void zu_automat_manageprotect(zu_tautomat* automat);
void zu_automat_managehit(zu_tautomat* automat);
void zu_automat_managedeath(zu_tautomat* automat);
void zu_automat_managedead(zu_tautomat* automat);

// ---- messages (zu_automat_message.cpp, moves in zu_automat_move.cpp) ----
// 1 when a message keeps control this frame. A message id outside 0-11 is
// dropped from the queue.
int32_t zu_automat_managemessage(zu_tautomat* automat);
int32_t zu_automat_managemessagedisable(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagesleep(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagewait(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessageanim(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagekilllife(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagesettarget(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagemovetoactor(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagemovetopos(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagefollowpath(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessageturntoang(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessageturntoactor(zu_tautomat* automat, zu_tactormessage* message);
int32_t zu_automat_managemessagefire(zu_tautomat* automat, zu_tactormessage* message);

// ---- script registration (zu_automat_twins.cpp) ----
void zu_automat_ginstall(zu_tkos* klass);

// Frees the family matrix and forgets the message key and the handlers:
// the module's program-start state.
void zu_automat_reset();
