// Actors.
//
// An actor is one game object placed in a level: an instance of one of the
// level's animated models with its own position and angles, animation state,
// collision cylinder, script class, message queue and remembered 3D sound.
// The level owns its actors in its actor table (zu_base.h).
//
// Collision (zu_actor_col.cpp): an actor collides as a vertical cylinder of
// its height and radius standing on its position (y grows downward, so the
// cylinder rises from the feet to y - height; a model with the mirrored
// cylinder flag reaches from y + height to y - height). The collision
// position holds where the last horizontal test left the actor: x and z,
// and in y the height of the ground found under it. The tests run the
// installed level's tests (zu_base_testcol3dcylinder, zu_base_testcol3dsphere
// with every kind of obstacle) and clear the actor's collision id while they
// run, so that an actor never hits itself.
//
// Decisions of the collision tests:
// - Without an installed level the tests answer 0 and change nothing (not
//   even the collision position, nor a forced collision).
// - The push apart moves each actor by its model's mass read as mobility:
//   the heavier one moves the more, and mass 0 never moves while the other
//   has a mass. An actor without a model counts as mass 0, not mirrored.
// - zu_actor_testevent answers 0 without a level to pose the skin in.
// - The collision getters write nothing for a null actor, nor through a null
//   output.
#pragma once
#include <cstdint>

#include "zu_actorimports.h"
#include "zu_list.h"
#include "zu_owner.h"

struct zu_tautomat;
struct zu_tbase;
struct zu_teventbox;
struct zu_tfield;
struct zu_tkos;
struct zu_tlist;
struct zu_tmatrix;
struct zu_tmodel;
struct zu_tobj3d;
struct zu_tphysic;
struct zu_tplayer;
struct zu_tskin;

// Actor flag bits (0x1 and 0x8 are in zu_actorimports.h, read below the
// actor).
enum : uint32_t {
    ZU_ACTOR_DELETE = 0x2,
    ZU_ACTOR_BLENDANIM = 0x4,
    ZU_ACTOR_NOCOLLISION2D = 0x10,     // the horizontal collision tests are skipped
    ZU_ACTOR_NOCOLLISION3D = 0x20,     // collision off: zu_actor_testcol2d does nothing
    ZU_ACTOR_NOCOLLISIONACTOR = 0x40,  // pushing off: its push apart does nothing; in another's it stays
    ZU_ACTOR_SHADOW = 0x80,
    ZU_ACTOR_HIT = 0x100,  // the last collision test hit something
    ZU_ACTOR_VISIBLE = 0x200,
    ZU_ACTOR_PAUSEANIM = 0x400,
};

using zu_tactorreleasecallback = void (*)(void* object);

// One queued message: a cell of the installed level's message list.
constexpr int32_t ZU_ACTOR_MESSAGESLOTS = 16;
union zu_tactormessageslot {
    int32_t i;
    float f;
    void* p;
};
struct zu_tactormessage {
    int32_t id;
    int32_t priority;  // top bit cleared
    int32_t key;       // top bit cleared
    zu_tactormessageslot value[ZU_ACTOR_MESSAGESLOTS];  // each slot 8 bytes
    zu_tlist node;     // its pointer is the message
};

// An actor's position and collision radius are written through these two
// wrappers, so that every write, from any caller, reaches the level's index
// of where its actors stand (zu_base_col.cpp) before any test reads it: a
// write calls zu_actor_positionwritten / zu_actor_radiuswritten. Reads are
// plain floats (and the position a const float*); there is no writable
// float* to either field. The records keep the layout of plain floats.
struct zu_tactorpos;
struct zu_tactorradius;
void zu_actor_positionwritten(zu_tactorpos* pos);
void zu_actor_radiuswritten(zu_tactorradius* radius);

struct zu_tactorpos {
    float v[3];

    // One coordinate, written through.
    class ref {
    public:
        ref(zu_tactorpos* p, int32_t i) : p_(p), i_(i) {}
        // Not trivial, so that a coordinate is never handed to a variadic
        // call as a record.
        ref(const ref& o) : p_(o.p_), i_(o.i_) {}
        operator float() const { return p_->v[i_]; }
        ref& operator=(float f)
        {
            p_->v[i_] = f;
            zu_actor_positionwritten(p_);
            return *this;
        }
        ref& operator=(const ref& o) { return *this = float(o); }
        ref& operator+=(float f) { return *this = p_->v[i_] + f; }
        ref& operator-=(float f) { return *this = p_->v[i_] - f; }
        ref& operator*=(float f) { return *this = p_->v[i_] * f; }
        ref& operator/=(float f) { return *this = p_->v[i_] / f; }

    private:
        zu_tactorpos* p_;
        int32_t i_;
    };
    template <class I>
    ref operator[](I i)
    {
        return ref(this, static_cast<int32_t>(i));
    }
    template <class I>
    const float& operator[](I i) const
    {
        return v[i];
    }
    operator const float*() const { return v; }
    const float* data() const { return v; }
    void set(float x, float y, float z)
    {
        v[0] = x, v[1] = y, v[2] = z;
        zu_actor_positionwritten(this);
    }
    // A whole position is copied coordinate by coordinate, or with set.
    zu_tactorpos& operator=(const zu_tactorpos&) = delete;
};

struct zu_tactorradius {
    float v;

    operator float() const { return v; }
    zu_tactorradius& operator=(float f)
    {
        v = f;
        zu_actor_radiuswritten(this);
        return *this;
    }
    // A radius is copied as a float (float(other)).
    zu_tactorradius& operator=(const zu_tactorradius&) = delete;
};

struct zu_tactor {
    char name[512];  // first: the record is also its name
    char classname[512];
    void* parentclass;
    int32_t ref;
    zu_tactorreleasecallback parentclasscb;
    uint32_t flag;
    int32_t modelindex;
    zu_tmodel* model;
    zu_tactor* linkparent;
    zu_tobj3d* linkobj[3];
    zu_tactor* linknext;
    zu_tfield* field;  // owned
    zu_tphysic* physic;
    zu_tautomat* automat;
    int32_t lastcount;
    int32_t animcount;
    int32_t currentanim;
    int32_t nextanim;
    int32_t blendanimcount;
    int32_t blendanimnumber;
    float blendfactor;
    int32_t timefactor;  // 256 normal speed
    uint32_t animevent;
    void* userpointer;
    zu_tmatrix* custommatrix;  // owned
    int32_t currentsector;
    float colheight;
    zu_tactorradius colradius;
    uint32_t colid;
    float boundingsize[4];
    float autodisabledistance;
    float autohidedistance;
    float firstpos[3];
    int32_t firstang[3];
    float prevpos[3];
    zu_tactorpos pos;
    float colpos[3];  // y: the ground height found by the last collision test (0.0: none)
    float groundnormal[3];
    int32_t ang[3];
    int32_t headang[3];
    int32_t kosresult;
    zu_tkos* kos;
    int32_t labelinstall;
    int32_t labeluninstall;
    int32_t labelmanage;
    int32_t labeldisplay2d;
    int32_t labeldisplay3d;
    int32_t labelmemorycardload;
    int32_t labelmemorycardsave;
    int32_t nbmessage;
    zu_tlist* message;      // newest first
    zu_tlist* lastmessage;  // oldest, null when empty
    int32_t soundstate;     // 0 none, 1 waiting, 2 playing
    char soundname[512];
    int32_t soundvoice;
    uint32_t soundflag;
    int32_t soundpitch;
    int32_t soundvolume;
    float soundrange;
    float cameradistance;
    void* clonedvar;  // owned
    float col3dnormal[3];
};

// The actor names its owner parentclass and its release callback
// parentclasscb.
ZU_OWNER_MEMBERS(zu_tactor, parentclass, parentclasscb, ref)

// ---- lifecycle and facade link ----
// A zeroed actor: reference count 0, no model, no links, no flags.
zu_tactor* zu_actor_new();
// Releases one reference; the release that takes the count below 0 calls
// the facade's callback, releases the actor's automaton and physics object
// (each left without its actor first, so one a script still holds survives
// detached), frees the custom matrix, the property field and the record.
// The messages and cloned variables are not the actor's to free (the
// level's stop releases them).
void zu_actor_free(zu_tactor* actor);
int32_t zu_actor_addref(zu_tactor* actor);
int32_t zu_actor_getref(zu_tactor* actor);
void zu_actor_setparentclass(zu_tactor* actor, void* object, zu_tactorreleasecallback callback);
void* zu_actor_getparentclass(zu_tactor* actor);

// ---- plain accessors ----
// A null actor gives 0 or null and is ignored by the setters. Names are
// copied, cut at 511 characters.
const char* zu_actor_getname(zu_tactor* actor);
void zu_actor_setname(zu_tactor* actor, const char* name);
const char* zu_actor_getclassname(zu_tactor* actor);
void zu_actor_setclassname(zu_tactor* actor, const char* name);
zu_tkos* zu_actor_getclass(zu_tactor* actor);
void zu_actor_setclass(zu_tactor* actor, zu_tkos* kos);
int32_t zu_actor_getmodelindex(zu_tactor* actor);
// Sets the model index and the model when 0 <= index < the level's model
// count; otherwise nothing.
void zu_actor_setmodelindex(zu_tbase* level, zu_tactor* actor, int32_t index);
// The name of the level's model at the actor's index; an empty name when the
// index is outside the model table, null for a null level or actor.
const char* zu_actor_getmodelname(zu_tbase* level, zu_tactor* actor);
// The first model of that name in any letter case; no match changes nothing.
void zu_actor_setmodelname(zu_tbase* level, zu_tactor* actor, const char* name);
zu_tmodel* zu_actor_getmodel(zu_tactor* actor);
zu_tskin* zu_actor_getskin(zu_tactor* actor);
zu_tfield* zu_actor_getfield(zu_tactor* actor);
// The actor takes the tree; the one it held is released unless it is the
// same.
void zu_actor_setfield(zu_tactor* actor, zu_tfield* field);
zu_tphysic* zu_actor_getphysic(zu_tactor* actor);
// The actor's behaviour automaton, or null (also for a null actor).
zu_tautomat* zu_actor_getptrautomat(zu_tactor* actor);
// The actor's automaton, made (zu_automat_new) and bound to the actor when
// it has none; null for a null actor.
zu_tautomat* zu_actor_createautomat(zu_tactor* actor);
// The player controller of the actor's automaton (made as above when
// needed), made (zu_player_new) and put on the actor when the automaton has
// none; null for a null actor.
zu_tplayer* zu_actor_createplayer(zu_tactor* actor);
void* zu_actor_getuserpointer(zu_tactor* actor);
void zu_actor_setuserpointer(zu_tactor* actor, void* pointer);
int32_t zu_actor_getcurrentsector(zu_tactor* actor);
// 1 when the actor's flag 0x1 (displayed) is set, else 0 (0 for null).
int32_t zu_actor_getdisplaystate(zu_tactor* actor);
void zu_actor_setdisplayon(zu_tactor* actor);
void zu_actor_setdisplayoff(zu_tactor* actor);
float zu_actor_getautodisabledistance(zu_tactor* actor);
void zu_actor_setautodisabledistance(zu_tactor* actor, float distance);
float zu_actor_getautohidedistance(zu_tactor* actor);
void zu_actor_setautohidedistance(zu_tactor* actor, float distance);
// A null actor writes 0.0 into each output.
void zu_actor_getboundingsize(zu_tactor* actor, float* a, float* b, float* c, float* d);
void zu_actor_setboundingsize(zu_tactor* actor, float a, float b, float c, float d);

// ---- custom matrix ----
// An identity matrix when the actor has none; an existing one stays as it is.
void zu_actor_insertcustommatrix(zu_tactor* actor);
void zu_actor_deletecustommatrix(zu_tactor* actor);
zu_tmatrix* zu_actor_getcustommatrix(zu_tactor* actor);

// ---- cloned script variables ----
// With a script class: a zeroed block of the class's cloned-variable size
// (a block held before is not freed: free it first). The free needs the
// class too.
void zu_actor_clonevar(zu_tactor* actor);
void* zu_actor_getclonedvar(zu_tactor* actor);
void zu_actor_freeclonedvar(zu_tactor* actor);

// ---- zu_actor_col.cpp: collision and event tests ----
// The collision cylinder (height, radius) and the collision id: an actor
// takes part in another's test, and two actors push each other, only when
// the ids share a bit.
void zu_actor_getcolcylinder(zu_tactor* actor, float* height, float* radius);
void zu_actor_setcolcylinder(zu_tactor* actor, float height, float radius);
uint32_t zu_actor_getcolcylinderid(zu_tactor* actor);
void zu_actor_setcolcylinderid(zu_tactor* actor, uint32_t mask);
// Sets the forced collision (0x8): the next zu_actor_testcol2d or
// zu_actor_testcol3d reports a hit once.
void zu_actor_forcecollision(zu_tactor* actor);
// The switches of flags 0x10 (horizontal tests), 0x20 (zu_actor_testcol2d)
// and 0x40 (the push apart); the is-forms answer 1 while the bit is clear
// (0 for null).
void zu_actor_enablecollision2d(zu_tactor* actor);
void zu_actor_disablecollision2d(zu_tactor* actor);
int32_t zu_actor_iscollision2d(zu_tactor* actor);
void zu_actor_enablecollision3d(zu_tactor* actor);
void zu_actor_disablecollision3d(zu_tactor* actor);
int32_t zu_actor_iscollision3d(zu_tactor* actor);
void zu_actor_enablecollisionactor(zu_tactor* actor);
void zu_actor_disablecollisionactor(zu_tactor* actor);
int32_t zu_actor_iscollisionactor(zu_tactor* actor);
// 1 when the last collision test hit something (flag 0x100), else 0.
int32_t zu_actor_getlastcollision(zu_tactor* actor);
// The collision position, the ground normal ((0, -1, 0) when no ground was
// found) and the contact normal of the last zu_actor_testcol3d hit.
void zu_actor_getcolpos(zu_tactor* actor, float* x, float* y, float* z);
void zu_actor_setcolpos(zu_tactor* actor, float x, float y, float z);
void zu_actor_getcolnorm(zu_tactor* actor, float* x, float* y, float* z);
void zu_actor_setcolnorm(zu_tactor* actor, float x, float y, float z);
void zu_actor_getcol3dnorm(zu_tactor* actor, float* x, float* y, float* z);
// The horizontal move test and ground probe, run after the caller moved the
// actor by the step it wants to make; 1 on a hit (or a forced collision),
// else 0. h is the height of the test point over the feet (negative: up),
// r the moving cylinder's radius, s the sphere size (the automaton's
// colposition -80, colcylinder 10 and colsphere 40 by default); the mask is
// normally the actor's own collision id.
// - The collision position takes the position. With flag 0x20 that is all
//   (0, the forced collision consumed).
// - When the actor moved and flag 0x10 is clear: the test point moves from
//   the old collision position to the new place as a cylinder of radius r,
//   and a sphere is pushed out where it stopped: of radius s, or of the
//   actor's own radius when s is 0 or less. With s > 0 an actor taller than
//   2 s - h (160 by default) first does the same s below the top of its
//   head. Each cylinder hit moves the point
//   another r out along the hit's normal.
// - The ground: a cylinder of radius r straight down 32768 from the test
//   point; failing that, down from 32768 above the test point to h below
//   the feet; the collision position's y and the ground normal take the
//   contact, else 0.0 and (0, -1, 0). The probes do not count as hits.
// - The position takes the collision position's x and z (its y stays: the
//   caller lets the actor stand on or fall to the collision y); flag 0x100
//   takes the result.
int32_t zu_actor_testcol2d(zu_tactor* actor, uint32_t mask, float h, float r, float s);
// The swept test for free 3D movement: a cylinder of the radius from the
// collision position to the position, which it clips; on a hit the 3D
// collision normal takes the contact's. The collision position then takes
// the position. Flag 0x20 is not read. 1 on a hit or a forced collision.
int32_t zu_actor_testcol3d(zu_tactor* actor, uint32_t mask, float radius);
// Pushes two overlapping actors apart in x and z (their cylinders overlap
// in height and their radii sum beyond their distance); 1 when they
// overlapped, else 0 (also for null, a = b, a carrying flag 0x40 or ids
// without a common bit). b with flag 0x40 stays and a takes the whole
// overlap; else each moves by the share of the overlap that its model's mass
// gives it (equal masses: half each; mass 0 stays while the other moves).
// Two actors on one vertical axis overlap with no way apart: 1, neither
// moves.
int32_t zu_actor_recalecol2dactor(zu_tactor* a, zu_tactor* b);
// True when the two cannot overlap in x and z: without a reach (radii
// summing to 0 or less) or farther apart than twice it (room left for the
// fast square root). zu_actor_recalecol2dactor answers 0 for such a pair;
// callers test it first to skip their own work.
inline bool zu_actor_farapart2d(const zu_tactor* a, const zu_tactor* b)
{
    const float dx = b->pos[0] - a->pos[0], dz = b->pos[2] - a->pos[2];
    const float reach = a->colradius + b->colradius;
    return !(reach > 0.0f) || dx * dx + dz * dz > 4.0f * reach * reach;
}
// 1 when the mover's last move (previous position to position) passes
// nearer the obstacle's cylinder axis than their radii together; 0 when
// either is null, the mover carries flag 0x40 or the ids share no bit.
int32_t zu_actor_testcol2dactor(zu_tactor* mover, zu_tactor* obstacle);
// 1 when the segment lies inside one of the actor's skin objects whose
// collision id shares a bit with the mask, the skin posed in the level at
// its coarsest level of detail (zu_obj3d_testcol3dinsidedst with the steps);
// only for a model with a skin and dynamic collision (0x4), and a segment
// nearer the cylinder axis than the radius. The objects' visibility is
// restored afterwards.
int32_t zu_actor_testevent(zu_tbase* level, zu_tactor* actor, int32_t steps, uint32_t mask, float x0, float y0,
                           float z0, float x1, float y1, float z1);
// The event box's segment test (zu_eventbox_test) over the actor's last
// move with the steps; 0 when the actor or the box is null.
int32_t zu_actor_testeventbox(zu_tactor* actor, zu_teventbox* box, float unused, int32_t steps);

// ---- zu_actor_twins.cpp ----
// Registers the module's twins in the class (null: the native callback
// list), in the module's order.
void zu_actor_ginstall(zu_tkos* kos);

// ---- zu_actor_anim.cpp ----
// Links. An actor is attached to a parent actor and drawn at one of the
// parent's scene objects (link objects for the levels of detail 0, 1 and 2).
// The next-linked-actor fields thread one chain per unlinked actor (a
// root); the display walks each root's chain in order. The chains keep
// these rules:
//   - a root's chain holds exactly the actors attached to it, directly or
//     through other linked actors, each one after its own parent;
//   - no chain has a cycle and no actor lies in two chains.
// Linking appends the actor, together with its own chain (the actors
// attached to it), at the end of the parent's root's chain. It changes
// nothing when the actor, the parent or object 0 is null, when the actor is
// already linked, or when the parent is the actor itself or one of the
// actors attached to it (directly or not): that link would close a loop.
// Unlinking takes the actor out of its chain together with the actors
// attached to it (directly or not), which keep their order and their
// parents and become the actor's own chain; every other actor stays where
// it was. An actor with nothing attached is left with no next actor.
void zu_actor_link(zu_tactor* actor, zu_tactor* parent, zu_tobj3d* object0, zu_tobj3d* object1, zu_tobj3d* object2);
void zu_actor_unlink(zu_tactor* actor);

// Animation control. A null actor gives 0 (0.0 for the blend factor) and is
// ignored by the setters. Counters are in the unit of the skin's animation
// counters; at time factor 256 they advance by the frame's milliseconds.
int32_t zu_actor_getnbanim(zu_tactor* actor);
// The requested animation (it becomes the played one at the next frame).
int32_t zu_actor_getcurrentanim(zu_tactor* actor);
int32_t zu_actor_getanimcount(zu_tactor* actor);
void zu_actor_setanimcount(zu_tactor* actor, int32_t count);
int32_t zu_actor_getlastcount(zu_tactor* actor);
int32_t zu_actor_getblendanimcount(zu_tactor* actor);
int32_t zu_actor_getblendanimnumber(zu_tactor* actor);
float zu_actor_getblendanimfactor(zu_tactor* actor);
int32_t zu_actor_gettimefactor(zu_tactor* actor);
// Stored clamped to 0..ZU_ACTOR_TIMEFACTORMAX.
constexpr int32_t ZU_ACTOR_TIMEFACTORMAX = 0x10000;
void zu_actor_settimefactor(zu_tactor* actor, int32_t factor);
// 1 the animation changed, 2 its event key was passed, 4 it looped.
uint32_t zu_actor_getanimevent(zu_tactor* actor);
void zu_actor_resetanimevent(zu_tactor* actor);
void zu_actor_pauseanim(zu_tactor* actor);
void zu_actor_resumeanim(zu_tactor* actor);
int32_t zu_actor_isanimpaused(zu_tactor* actor);
void zu_actor_enableblendanim(zu_tactor* actor);
void zu_actor_disableblendanim(zu_tactor* actor);
int32_t zu_actor_isblendanim(zu_tactor* actor);
void zu_actor_enableshadow(zu_tactor* actor);
void zu_actor_disableshadow(zu_tactor* actor);
int32_t zu_actor_isshadowenabled(zu_tactor* actor);
// Requests the animation, clamped to the skin's animations (0 with none);
// it is played from the next frame on.
void zu_actor_setnextanim(zu_tactor* actor, int32_t anim);
// Plays the requested animation at once from its first key, unblended.
void zu_actor_resetanimcount(zu_tactor* actor);
// Puts the played animation at one of its keys drawn at random (the
// system's generator), unblended. Nothing without a level-0 scene or when
// the played animation is not one of the skin's; a scene with neither key
// speed keeps the last count.
void zu_actor_randomanimcount(zu_tactor* actor);

// ---- zu_actor_pos.cpp ----
// Positions and angles. A null actor is ignored; its getters write 0.0 (0
// for angles) into each output given. Angles are 8192 to a turn, stored as
// given (never wrapped by the setters).
void zu_actor_getfirstpos(zu_tactor* actor, float* x, float* y, float* z);
// Places the actor: first position and current position.
void zu_actor_setfirstpos(zu_tactor* actor, float x, float y, float z);
void zu_actor_getpos(zu_tactor* actor, float* x, float* y, float* z);
void zu_actor_setpos(zu_tactor* actor, float x, float y, float z);
// Adds the offset to the actor's position.
void zu_actor_move(zu_tactor* actor, float dx, float dy, float dz);
// After a teleport: the previous and collision positions become the
// position, the ground normal (0, -1, 0), a pending forced collision is
// dropped.
void zu_actor_resetpos(zu_tactor* actor);
void zu_actor_getfirstang(zu_tactor* actor, int32_t* x, int32_t* y, int32_t* z);
// First angles and current angles.
void zu_actor_setfirstang(zu_tactor* actor, int32_t x, int32_t y, int32_t z);
void zu_actor_getang(zu_tactor* actor, int32_t* x, int32_t* y, int32_t* z);
void zu_actor_setang(zu_tactor* actor, int32_t x, int32_t y, int32_t z);
// Adds the offsets, wrapping around in 32 bits.
void zu_actor_addang(zu_tactor* actor, int32_t dx, int32_t dy, int32_t dz);
// One step of a turn towards the target angles, the short way round, on
// each axis: the axis is first brought into 0..8191 (8192 more where that
// makes the way shorter, so a turned angle may leave 0..8191), then moved
// by the step; an axis within the step of its target takes the target as
// given. 1 when all three are within the step (also for a null actor).
int32_t zu_actor_interpolang(zu_tactor* actor, int32_t x, int32_t y, int32_t z, int32_t step);
void zu_actor_getheadang(zu_tactor* actor, int32_t* x, int32_t* y, int32_t* z);
void zu_actor_setheadang(zu_tactor* actor, int32_t x, int32_t y, int32_t z);
// The actor as a camera at (x, y, z) looking at (tx, ty, tz), turned by
// angle z about its view.
void zu_actor_setcameratarget(zu_tactor* actor, float x, float y, float z, float tx, float ty, float tz,
                              int32_t anglez);
// The actor as a camera on a sphere of the distance around (x, y, z),
// raised by the height, looking along the angles.
void zu_actor_setcamerafollow(zu_tactor* actor, float x, float y, float z, int32_t anglex, int32_t angley,
                              int32_t anglez, float height, float distance);

// ---- zu_actor_message.cpp ----
// A new message at the end of the actor's queue (its cell comes from the
// installed level's message list), or null: for a null actor, without an
// installed level, and when the actor already holds 16 messages, unless it
// has an auto-disable distance, its camera distance is at least that and the
// level is not locked. Priority and key are stored with the top bit cleared.
// In debug mode more than 256 messages print a warning with the actor's name
// and set the script break flag; the message stays queued.
zu_tactormessage* zu_actor_pushmessage(zu_tactor* actor, int32_t id, int32_t priority, int32_t key);
// The number of queued messages; -1 for a null actor.
int32_t zu_actor_getnbmessage(zu_tactor* actor);
// The oldest message, without removing it, when the key is -1 (its id,
// priority and key are written out); otherwise the oldest whose key is the
// given one (its id and priority are written out). Null when none: the
// outputs are then left as they were.
zu_tactormessage* zu_actor_getnextmessage(zu_tactor* actor, int32_t* id, int32_t* priority, int32_t* key);
// Removes the oldest message (key -1) or the oldest with the key: 0, or -1
// when there was none to remove.
int32_t zu_actor_popmessage(zu_tactor* actor, int32_t key);
// Removes every queued message whose priority is at least the level (-1 and
// 0 remove them all).
void zu_actor_freemessage(zu_tactor* actor, int32_t level);
// The 16 value slots. An index outside 0-15 (negative ones included) or a
// null message reads 0 (0.0, null) and writes nothing. "Long" values are
// 32-bit, as in scripts.
int32_t zu_actor_readmessageint(zu_tactormessage* message, int32_t index);
float zu_actor_readmessagefloat(zu_tactormessage* message, int32_t index);
int32_t zu_actor_readmessagelong(zu_tactormessage* message, int32_t index);
void* zu_actor_readmessagevoid(zu_tactormessage* message, int32_t index);
void zu_actor_writemessageint(zu_tactormessage* message, int32_t index, int32_t value);
void zu_actor_writemessagefloat(zu_tactormessage* message, int32_t index, float value);
void zu_actor_writemessagelong(zu_tactormessage* message, int32_t index, int32_t value);
void zu_actor_writemessagevoid(zu_tactormessage* message, int32_t index, void* value);

// ---- zu_actor_sound.cpp ----
// Plays the sound at the actor, heard from the level's camera, when the
// actor lies nearer to the camera than the range; nothing (-1) when the
// level or the actor is null or the name is empty. Flags 2 (keep) or 4
// (loop): the actor's remembered sound is stopped and the new one
// remembered; started, its state becomes 2 (playing) with the voice, else 1
// (waiting) for a loop and 0 for another. Gives the voice handle or -1.
int32_t zu_actor_playsound(zu_tbase* level, zu_tactor* actor, const char* name, int32_t volume, int32_t pitch,
                           int32_t flags, float range);
// Changes the remembered sound's volume, pitch and range; a playing voice
// follows at the level's next frame.
void zu_actor_updatesound(zu_tactor* actor, int32_t volume, int32_t pitch, float range);
// Stops the remembered sound's voice when it plays; a waiting or playing
// sound is forgotten (state 0).
void zu_actor_stopsound(zu_tactor* actor);
// The remembered sound's state (0 none, 1 waiting, 2 playing); -1 for null.
int32_t zu_actor_getsoundstate(zu_tactor* actor);
// The facing vector of the actor's angles; (0, 0, 0) for a null actor.
void zu_actor_getvector3d(zu_tactor* actor, float* x, float* y, float* z);
// Turns a horizontal vector, respectively a vector, from the actor's frame
// into the world's, in place; at angle 0 (x, y, z) becomes (-x, y, -z).
void zu_actor_transformvector2d(zu_tactor* actor, float* x, float* z);
void zu_actor_transformvector3d(zu_tactor* actor, float* x, float* y, float* z);
// The camera distance of the last display; 0.0 for null.
float zu_actor_getcameradistance(zu_tactor* actor);
// Distance between the actors' positions, the height difference counting
// four times in the 2D form; 0.0 when either is null.
float zu_actor_getactordistance2d(zu_tactor* a, zu_tactor* b);
float zu_actor_getactordistance3d(zu_tactor* a, zu_tactor* b);
// Pitch and yaw from a's middle to b's middle, and how far a's x and y
// angles are from them; a's x and y angles are left in their reduced form.
// Nothing when either is null.
void zu_actor_getactorangdelta(zu_tactor* a, zu_tactor* b, int32_t* pitch, int32_t* pitchdelta, int32_t* yaw,
                               int32_t* yawdelta);
// Sets the actor's visible flag (0x200) when it is displayed, not hidden by
// distance and its bounds are visible from the level's camera; updates its
// current sector. Without a level the flag is only cleared.
void zu_actor_computevisibility(zu_tbase* level, zu_tactor* actor);
// 1 when the last visibility computation found the actor visible, else 0.
int32_t zu_actor_isvisible(zu_tactor* actor);
// Whether a sees b: 1 nearer than the near distance (the height difference
// counting four times), 0 beyond the far one; between them by the mode's low
// two bits: 1 b lies within the max angle of a's heading, 2 the line from
// a's eye to b's target height crosses no world of the installed level
// (a cylinder of the radius, the collision mask), 3 both, 0 never. 0 when a
// or b is null, a is b, or no level is installed.
int32_t zu_actor_checkactorvisible(zu_tactor* a, zu_tactor* b, int32_t maxangle, uint32_t mask, int32_t mode,
                                   float nearest, float farthest, float eyeheight, float targetheight, float radius);

// Hands the physics the actor's table (zu_actorimports.h).
void zu_actor_link();

// The actor module keeps no state of its own: nothing to reset.
void zu_actor_reset();
