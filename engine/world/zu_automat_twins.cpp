// Script twins of the automatons: the bindings from one table, in the
// module's registration order (159 names).
//
// Every twin whose first argument is an automaton (the class for ginstall)
// refuses a null one: the script error named "zu_automat" with the twin's
// line, and 0, 0.0 or null. The family operations, new, getmessageid and
// setmessageid take no automaton. setptractor, getweaponindex and killlife
// refuse a null actor, weapon or attacker the same way; settarget,
// setpathfind, the owner and the user pointer may be set to null.
//
// Getters answer their field, setters store it unchecked and answer 0,
// except:
// - setstate ignores a state outside 0-15 (the frame step calls the state's
//   handler from a table of 16);
// - setcurrentweapon stores only an index within 0..weapon count - 1;
// - getgroupanim answers 0 for a slot outside 0-64; setgroupanim stores
//   only into a slot 0-64 a group within -1..groups of the actor's model - 1;
// - flag getters answer 1 or 0, getflagagressive the flag's value (2) or 0;
//   the flag setters that take an argument set the flag when it is not 0;
// - setfirstlife sets the life too; the sound names keep 511 characters;
// - setang sets the angles, the wanted angles and the actor's angles;
// - getdeltaanglook answers the heading minus the actor's heading the short
//   way (-4096..4096), 0 without an actor;
// - insertweapon answers the new weapon (null when memory runs out);
// - getang, gettargetang, gettargetdeltaang and the transforms answer
//   through their by-reference arguments.
#include <iterator>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_kosbinder.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_str.h"
#include "zu_weapon.h"

namespace {

// Exposes the automaton to scripts through one table that pairs each script name with a function,
// either one of the module's own or a small local one. Registration hands the whole table to a
// script class, and from then on a script call reaches the paired function with the automaton as
// its first argument. Most local functions read or write one field or one flag bit, and the rest
// add range checks, keep related fields equal or reorder arguments. They dereference the automaton
// without a test, because a null one is refused before they run.
constexpr char kAutomatTwinsSource[] = "zu_automat";

// One bit for each argument position, counted from 0. Position 0 is the automaton in the rows that
// use these masks, so the script's own first value is bit 1.
constexpr uint32_t automat_twins_arg(int i) { return 1u << i; }
// Arguments 1 and 2, the mask 2 | 4 = 6, for functions that answer through two pointers after the
// automaton.
constexpr uint32_t kAutomatTwinsTwo = automat_twins_arg(1) | automat_twins_arg(2);
// Arguments 1 to 3, the mask 2 | 4 | 8 = 14. A mask has to match the pointer parameters of the
// function in its row.
constexpr uint32_t kAutomatTwinsThree = automat_twins_arg(1) | automat_twins_arg(2) | automat_twins_arg(3);

// A field's getter and setter.
#define ZU_AUTOMAT_FIELD(type, field)                               \
    type get##field(zu_tautomat* a) { return a->field; }           \
    void set##field(zu_tautomat* a, type value) { a->field = value; }

// A flag's getter (1 or 0) and its setter by argument (set when not 0).
#define ZU_AUTOMAT_FLAG(name, bit)                                                        \
    int32_t get##name(zu_tautomat* a) { return (a->flags & (bit)) ? 1 : 0; }             \
    void set##name(zu_tautomat* a, int32_t on)                                           \
    {                                                                                    \
        if (on) a->flags |= (bit);                                                       \
        else a->flags &= ~uint32_t(bit);                                                 \
    }

// The flags of an automaton share one word, so this and the next function touch only the given bit
// and keep the others.
void automat_twins_setflag(zu_tautomat* a, uint32_t bit) { a->flags |= bit; }
void clearflag(zu_tautomat* a, uint32_t bit) { a->flags &= ~bit; }
// Narrows the masked word to 1 or 0, so a script never sees the bit's position.
int32_t automat_twins_hasflag(zu_tautomat* a, uint32_t bit) { return (a->flags & bit) ? 1 : 0; }

using AutomatTwinsOwner = zu_ownertwins<zu_tautomat, zu_tautomatreleasecallback>;

int32_t automat_twins_getstate(zu_tautomat* a) { return a->state; }
void automat_twins_setstate(zu_tautomat* a, int32_t state)
{
    // An out-of-range state leaves the current one in place, with no error. Nothing else is
    // adjusted: setting the sleep state this way keeps the target, which the sleep function drops.
    if (state >= 0 && state < ZU_AUTOMAT_NBSTATE) a->state = state;
}
// The message id belongs to the module's global data and not to an automaton, so the setter below
// changes it for all of them.
int32_t getmessageid() { return zu_automat_getglobal()->messageid; }
void setmessageid(int32_t id) { zu_automat_getglobal()->messageid = id; }
zu_tactor* automat_twins_getptractor(zu_tautomat* a) { return a->actor; }

int32_t automat_twins_isenabled(zu_tautomat* a) { return automat_twins_hasflag(a, ZU_AUTOMAT_ENABLED); }
void automat_twins_enable(zu_tautomat* a) { automat_twins_setflag(a, ZU_AUTOMAT_ENABLED); }

// A life of exactly 0 counts as dead. The three sleep functions below rest on this test, so they
// treat a dead automaton alike.
bool automat_twins_alive(zu_tautomat* a) { return a->life > 0.0f; }
// Puts a living automaton to sleep and makes it forget its target. A dead one keeps its state, so
// this call cannot take it out of whatever state it is in.
void sleep(zu_tautomat* a)
{
    // An automaton already asleep is left alone too, so a target given to it during its sleep
    // survives a second call.
    if (!automat_twins_alive(a) || a->state == ZU_AUTOMAT_SLEEP) return;
    a->state = ZU_AUTOMAT_SLEEP;
    a->target = nullptr;
}
// Wakes into the waiting state, not into the state held before the sleep, and the target dropped
// on falling asleep is not restored. A call on an automaton that is awake changes nothing.
void unsleep(zu_tautomat* a)
{
    if (automat_twins_alive(a) && a->state == ZU_AUTOMAT_SLEEP) a->state = ZU_AUTOMAT_WAIT;
}
// Answers 0 for a dead automaton even when its state is still the sleep state, so this can differ
// from comparing the state itself.
int32_t issleeping(zu_tautomat* a) { return automat_twins_alive(a) && a->state == ZU_AUTOMAT_SLEEP ? 1 : 0; }

void getang(zu_tautomat* a, int32_t* x, int32_t* y, int32_t* z)
{
    *x = a->ang[0];
    *y = a->ang[1];
    *z = a->ang[2];
}
// Turns the automaton at once instead of step by step. All three axes go through the same two
// fields, then to the actor.
void setang(zu_tautomat* a, int32_t x, int32_t y, int32_t z)
{
    // The wanted angle has to follow, because a turning state works towards it. With only the
    // current angle set, such a state would turn the automaton back to its old goal.
    a->ang[0] = a->wantedang[0] = x;
    a->ang[1] = a->wantedang[1] = y;
    a->ang[2] = a->wantedang[2] = z;
    // Passes the same three values on, so the actor does not keep its former orientation beside
    // the automaton's new one.
    zu_actor_setang(a->actor, x, y, z);
}
// Hands out the stored pitch and heading as they are; nothing is computed here, so the values are
// as recent as the last update of those fields.
void gettargetang(zu_tautomat* a, int32_t* pitch, int32_t* heading)
{
    *pitch = a->targetpitch;
    *heading = a->targetheading;
}
// Works like the getter above, for the stored differences in place of the angles themselves.
void gettargetdeltaang(zu_tautomat* a, int32_t* pitch, int32_t* heading)
{
    *pitch = a->targetpitchdelta;
    *heading = a->targetheadingdelta;
}

// Changes only the flag. The target is neither needed nor touched, so a script may call this
// before it sets one.
void looktarget(zu_tautomat* a) { automat_twins_setflag(a, ZU_AUTOMAT_LOOKTARGET); }
void dontlooktarget(zu_tautomat* a) { clearflag(a, ZU_AUTOMAT_LOOKTARGET); }
int32_t islookingtarget(zu_tautomat* a) { return automat_twins_hasflag(a, ZU_AUTOMAT_LOOKTARGET); }
// Tells how far the automaton's heading is turned from its actor's. The sign gives the side,
// positive when the automaton's heading is the greater after the adjustment.
int32_t getdeltaanglook(zu_tautomat* a)
{
    if (!a->actor) return 0;
    // Copies, because the adjustment below rewrites its arguments and a getter must not alter the
    // stored headings.
    int32_t mine = a->ang[1];
    int32_t actors = a->actor->ang[1];
    // Brings the two headings within half a turn of each other before the subtraction. With 8192
    // units to a turn, 8000 against 100 would give 7900 unadjusted, and gives -292 the short way.
    zu_math_prepinterpolang(&mine, &actors);
    return mine - actors;
}
// While following a path, this flag has an effect only together with the aggressive one: it lets
// the automaton aim its shot beyond the fight distance too.
void firewhenrun(zu_tautomat* a) { automat_twins_setflag(a, ZU_AUTOMAT_FIREWHENRUN); }
void dontfirewhenrun(zu_tautomat* a) { clearflag(a, ZU_AUTOMAT_FIREWHENRUN); }
int32_t isfirewhenrun(zu_tautomat* a) { return automat_twins_hasflag(a, ZU_AUTOMAT_FIREWHENRUN); }
// Only the bit changes here. The head heights and speeds for crawling are separate fields, and
// setting the flag does not copy them anywhere.
ZU_AUTOMAT_FLAG(crawl, ZU_AUTOMAT_CRAWL)
ZU_AUTOMAT_FIELD(void*, userpointer)

int32_t getflagagressive(zu_tautomat* a) { return int32_t(a->flags & ZU_AUTOMAT_AGRESSIVE); }
// Takes no argument, unlike the flag setters made by the macro, so a script clears the flag with
// the reset function below.
void setflagagressive(zu_tautomat* a) { automat_twins_setflag(a, ZU_AUTOMAT_AGRESSIVE); }
void resetflagagressive(zu_tautomat* a) { clearflag(a, ZU_AUTOMAT_AGRESSIVE); }

float getfirstlife(zu_tautomat* a) { return a->firstlife; }
// Both fields get the same value, so an automaton given a first life of 100 also has 100 left.
// Calling this later therefore heals or hurts it; the plain life setter leaves the first life
// alone.
void setfirstlife(zu_tautomat* a, float life) { a->firstlife = a->life = life; }
// Each of these lines defines a getter and a setter whose names are built from the field's name.
// Renaming a field renames both functions, and their rows in the table must follow, while the
// script names there are separate strings and can stay. A life set to 0 or less is just stored,
// without going through killlife.
ZU_AUTOMAT_FIELD(float, life)
ZU_AUTOMAT_FIELD(int32_t, family)
ZU_AUTOMAT_FIELD(zu_tautomat*, target)
ZU_AUTOMAT_FIELD(float, headheight)
ZU_AUTOMAT_FIELD(float, headstandardheight)
ZU_AUTOMAT_FIELD(float, headcrawlheight)
ZU_AUTOMAT_FIELD(float, visibilityradius)
ZU_AUTOMAT_FIELD(float, speedwalk)
ZU_AUTOMAT_FIELD(float, speedwalkdown)
ZU_AUTOMAT_FIELD(float, speedwalkleft)
ZU_AUTOMAT_FIELD(float, speedwalkright)
ZU_AUTOMAT_FIELD(float, speedrun)
ZU_AUTOMAT_FIELD(float, speedrundown)
ZU_AUTOMAT_FIELD(float, speedrunleft)
ZU_AUTOMAT_FIELD(float, speedrunright)
ZU_AUTOMAT_FIELD(float, speedcrawl)
ZU_AUTOMAT_FIELD(float, speedcrawldown)
ZU_AUTOMAT_FIELD(float, speedcrawlleft)
ZU_AUTOMAT_FIELD(float, speedcrawlright)
ZU_AUTOMAT_FIELD(float, speedswim)
ZU_AUTOMAT_FIELD(float, speedfly)
ZU_AUTOMAT_FIELD(float, runlimit)
ZU_AUTOMAT_FIELD(float, power)
ZU_AUTOMAT_FIELD(float, colcylinder)
void setcolsphere(zu_tautomat* a, float value) { a->colsphere = value; }
// Has no getter beside it because the table binds the module's own function for reading. The value
// lifts the start height of a jump and the end points of a path plan, and those read it when they
// run.
void setcolposition(zu_tautomat* a, float value) { a->colposition = value; }
// These two setters follow the macro's rule: any argument other than 0 sets the bit, negative ones
// included, and 0 clears it.
ZU_AUTOMAT_FLAG(perpendicularangx, ZU_AUTOMAT_PERPENDICULARANGX)
ZU_AUTOMAT_FLAG(perpendicularangz, ZU_AUTOMAT_PERPENDICULARANGZ)

int32_t getnbweapon(zu_tautomat* a) { return a->nbweapon; }
zu_tweapon* getindexedweapon(zu_tautomat* a, int32_t index)
{
    // Tests the index before the read. With an empty list even index 0 fails, so asking for the
    // current weapon, whose index is 0 then, gives null.
    return index >= 0 && index < a->nbweapon ? a->weapon[index] : nullptr;
}
zu_tweapon* getnamedweapon(zu_tautomat* a, const char* name)
{
    // Searches from the front, so among weapons of the same name the one inserted earliest is
    // found, since insertion appends. Empty cells are passed over.
    for (int32_t i = 0; i < a->nbweapon; ++i)
        if (a->weapon[i] && zu_str_samename(a->weapon[i]->name, name)) return a->weapon[i];
    return nullptr;
}
// 0 also for a weapon the automaton does not hold.
int32_t getweaponindex(zu_tautomat* a, zu_tweapon* weapon)
{
    // Compares pointers, not names, so two weapons with equal names still have different indexes.
    for (int32_t i = 0; i < a->nbweapon; ++i)
        if (a->weapon[i] == weapon) return i;
    // The same answer as for the first weapon. A caller that must tell the two apart can check
    // that the weapon at index 0 is the one it asked about.
    return 0;
}
int32_t getcurrentweapon(zu_tautomat* a) { return a->currentweapon; }
void setcurrentweapon(zu_tautomat* a, int32_t index)
{
    // With 3 weapons, 0 to 2 are stored and 3 is ignored. An empty list accepts nothing, so the
    // index keeps the 0 that deleting the last weapon leaves.
    if (index >= 0 && index < a->nbweapon) a->currentweapon = index;
}
// A null graph is a valid value: an automaton that is following a path when it is taken away falls
// back to the running state at its next step.
ZU_AUTOMAT_FIELD(zu_tpathfind*, pathfind)
ZU_AUTOMAT_FIELD(float, speedrot)
ZU_AUTOMAT_FIELD(float, jumpsize)
ZU_AUTOMAT_FIELD(float, gravity)
float getlastjumplevel(zu_tautomat* a) { return a->lastjumplevel; }
// Scripts can only clear this value, not choose one; no general setter is bound for it.
void resetlastjumplevel(zu_tautomat* a) { a->lastjumplevel = 0.0f; }
// The distances are stored independently, and nothing here keeps the minimum below the maximum.
// The fight and detection limits are compared with a strict less-than during path-finding, so a
// target exactly at the limit is outside it.
ZU_AUTOMAT_FIELD(float, distancetargetfight)
ZU_AUTOMAT_FIELD(float, distancetargetdetectmin)
ZU_AUTOMAT_FIELD(float, distancetargetdetectmax)
ZU_AUTOMAT_FIELD(int32_t, visionanglemax)
ZU_AUTOMAT_FIELD(float, distancetargetlost)
ZU_AUTOMAT_FIELD(int32_t, fireanglemax)
ZU_AUTOMAT_FIELD(int32_t, soundpitch)
ZU_AUTOMAT_FIELD(int32_t, soundvolume)
void setsounddistance(zu_tautomat* a, float value) { a->sounddistance = value; }

// Makes a separate function for each sound slot. The slot is fixed at compile time, so each script
// name can have its own entry in the table and the script passes only the sound's name.
template <int32_t Sound>
void setsound(zu_tautomat* a, const char* name)
{
    // The characters are copied into the automaton's own buffer, so the script's string need not
    // outlive the call.
    zu_str_copy(a->sound[Sound], name);
}

// The script passes the damage before the hit flag.
void killlife(zu_tautomat* a, zu_tautomat* attacker, float damage, int32_t hit)
{
    // The last two arguments change places. Passed straight through, they would still compile by
    // conversion: a damage of 12.5 with hit 1 would arrive as hit 12 and damage 1.0.
    zu_automat_killlife(a, attacker, hit, damage);
}

// The next group is set through the module's own setter (it starts the group).
int32_t getnextgroup(zu_tautomat* a) { return a->nextgroup; }
// Read-only for scripts: they ask for a change through the next group, and no setter for the
// current one is bound.
int32_t getcurrentgroup(zu_tautomat* a) { return a->currentgroup; }
int32_t getgroupanim(zu_tautomat* a, int32_t slot)
{
    // The unsigned cast covers both ends with one comparison, since -1 becomes 4294967295. The 0
    // for a bad slot looks the same as a slot that holds group 0.
    return uint32_t(slot) < uint32_t(ZU_AUTOMAT_NBGROUP) ? a->groupanim[slot] : 0;
}
// Assigns an animation group to a slot. A refused value leaves the slot as it was and reports
// nothing, so a script has to read the slot back to be sure.
void setgroupanim(zu_tautomat* a, int32_t slot, int32_t group)
{
    if (uint32_t(slot) >= uint32_t(ZU_AUTOMAT_NBGROUP)) return;
    // A model with 10 groups accepts -1 to 9. The limit comes from the model the actor has at this
    // moment and is not applied again here when the actor changes, so the actor belongs before its
    // groups.
    if (group < -1 || group >= zu_model_getnbgroupanim(a->actor ? a->actor->model : nullptr)) return;
    a->groupanim[slot] = group;
}

#undef ZU_AUTOMAT_FIELD
#undef ZU_AUTOMAT_FLAG

// A row of a local function under the module's name for it.
#define ZU_AUTOMAT_ROW(name, function, ...) ZU_KOSBINDAS(kAutomatTwinsSource, "zu_automat_" name, function, __VA_ARGS__)

// Rows with a name string bind local functions, with the module's prefix joined on at compile
// time; the others bind a module function under its own name. The byref masks mark arguments the
// function writes through, and the open masks mark arguments that may be null. A script name may
// differ from its function, as with getnextgroupanim and getnextgroup. The order of the rows is
// the registration order, so a new row's place matters.
const zu_tkosbinding kAutomatTwinsBindings[] = {
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_ginstall),
    ZU_AUTOMAT_ROW("getparentclass", AutomatTwinsOwner::getparentclass),
    ZU_AUTOMAT_ROW("setparentclass", AutomatTwinsOwner::setparentclass),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_insertfamily),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_freefamily),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_getfamilyflag),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_setfamilyflag),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_new),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_free),
    ZU_AUTOMAT_ROW("addref", AutomatTwinsOwner::addref),
    ZU_AUTOMAT_ROW("getref", AutomatTwinsOwner::getref),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_getptrplayer),
    ZU_AUTOMAT_ROW("getstate", automat_twins_getstate),
    ZU_AUTOMAT_ROW("setstate", automat_twins_setstate),
    ZU_AUTOMAT_ROW("getmessageid", getmessageid),
    ZU_AUTOMAT_ROW("setmessageid", setmessageid),
    ZU_AUTOMAT_ROW("getptractor", automat_twins_getptractor),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_setptractor),
    ZU_AUTOMAT_ROW("isenabled", automat_twins_isenabled),
    ZU_AUTOMAT_ROW("enable", automat_twins_enable),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_disable),
    ZU_AUTOMAT_ROW("sleep", sleep),
    ZU_AUTOMAT_ROW("unsleep", unsleep),
    ZU_AUTOMAT_ROW("issleeping", issleeping),
    ZU_AUTOMAT_ROW("getang", getang, .byref = kAutomatTwinsThree),
    ZU_AUTOMAT_ROW("setang", setang),
    ZU_AUTOMAT_ROW("gettargetang", gettargetang, .byref = kAutomatTwinsTwo),
    ZU_AUTOMAT_ROW("gettargetdeltaang", gettargetdeltaang, .byref = kAutomatTwinsTwo),
    ZU_AUTOMAT_ROW("looktarget", looktarget),
    ZU_AUTOMAT_ROW("dontlooktarget", dontlooktarget),
    ZU_AUTOMAT_ROW("islookingtarget", islookingtarget),
    ZU_AUTOMAT_ROW("getdeltaanglook", getdeltaanglook),
    ZU_AUTOMAT_ROW("firewhenrun", firewhenrun),
    ZU_AUTOMAT_ROW("dontfirewhenrun", dontfirewhenrun),
    ZU_AUTOMAT_ROW("isfirewhenrun", isfirewhenrun),
    ZU_AUTOMAT_ROW("getcrawl", getcrawl),
    ZU_AUTOMAT_ROW("setcrawl", setcrawl),
    ZU_AUTOMAT_ROW("getuserpointer", getuserpointer),
    ZU_AUTOMAT_ROW("setuserpointer", setuserpointer),
    ZU_KOSBINDWITH(kAutomatTwinsSource, zu_automat_transformvector2d, .byref = kAutomatTwinsTwo),
    ZU_KOSBINDWITH(kAutomatTwinsSource, zu_automat_transformvector3d, .byref = kAutomatTwinsThree),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_interpolang),
    ZU_AUTOMAT_ROW("getflagagressive", getflagagressive),
    ZU_AUTOMAT_ROW("setflagagressive", setflagagressive),
    ZU_AUTOMAT_ROW("resetflagagressive", resetflagagressive),
    ZU_AUTOMAT_ROW("getfirstlife", getfirstlife),
    ZU_AUTOMAT_ROW("setfirstlife", setfirstlife),
    ZU_AUTOMAT_ROW("getlife", getlife),
    ZU_AUTOMAT_ROW("setlife", setlife),
    ZU_AUTOMAT_ROW("getfamily", getfamily),
    ZU_AUTOMAT_ROW("setfamily", setfamily),
    ZU_AUTOMAT_ROW("gettarget", gettarget),
    ZU_AUTOMAT_ROW("settarget", settarget, .open = automat_twins_arg(1)),
    ZU_AUTOMAT_ROW("getheadheight", getheadheight),
    ZU_AUTOMAT_ROW("setheadheight", setheadheight),
    ZU_AUTOMAT_ROW("getheadstandardheight", getheadstandardheight),
    ZU_AUTOMAT_ROW("setheadstandardheight", setheadstandardheight),
    ZU_AUTOMAT_ROW("getheadcrawlheight", getheadcrawlheight),
    ZU_AUTOMAT_ROW("setheadcrawlheight", setheadcrawlheight),
    ZU_AUTOMAT_ROW("getvisibilityradius", getvisibilityradius),
    ZU_AUTOMAT_ROW("setvisibilityradius", setvisibilityradius),
    ZU_AUTOMAT_ROW("getspeedwalk", getspeedwalk),
    ZU_AUTOMAT_ROW("setspeedwalk", setspeedwalk),
    ZU_AUTOMAT_ROW("getspeedwalkdown", getspeedwalkdown),
    ZU_AUTOMAT_ROW("setspeedwalkdown", setspeedwalkdown),
    ZU_AUTOMAT_ROW("getspeedwalkleft", getspeedwalkleft),
    ZU_AUTOMAT_ROW("setspeedwalkleft", setspeedwalkleft),
    ZU_AUTOMAT_ROW("getspeedwalkright", getspeedwalkright),
    ZU_AUTOMAT_ROW("setspeedwalkright", setspeedwalkright),
    ZU_AUTOMAT_ROW("getspeedrun", getspeedrun),
    ZU_AUTOMAT_ROW("setspeedrun", setspeedrun),
    ZU_AUTOMAT_ROW("getspeedrundown", getspeedrundown),
    ZU_AUTOMAT_ROW("setspeedrundown", setspeedrundown),
    ZU_AUTOMAT_ROW("getspeedrunleft", getspeedrunleft),
    ZU_AUTOMAT_ROW("setspeedrunleft", setspeedrunleft),
    ZU_AUTOMAT_ROW("getspeedrunright", getspeedrunright),
    ZU_AUTOMAT_ROW("setspeedrunright", setspeedrunright),
    ZU_AUTOMAT_ROW("getspeedcrawl", getspeedcrawl),
    ZU_AUTOMAT_ROW("setspeedcrawl", setspeedcrawl),
    ZU_AUTOMAT_ROW("getspeedcrawldown", getspeedcrawldown),
    ZU_AUTOMAT_ROW("setspeedcrawldown", setspeedcrawldown),
    ZU_AUTOMAT_ROW("getspeedcrawlleft", getspeedcrawlleft),
    ZU_AUTOMAT_ROW("setspeedcrawlleft", setspeedcrawlleft),
    ZU_AUTOMAT_ROW("getspeedcrawlright", getspeedcrawlright),
    ZU_AUTOMAT_ROW("setspeedcrawlright", setspeedcrawlright),
    ZU_AUTOMAT_ROW("getspeedswim", getspeedswim),
    ZU_AUTOMAT_ROW("setspeedswim", setspeedswim),
    ZU_AUTOMAT_ROW("getspeedfly", getspeedfly),
    ZU_AUTOMAT_ROW("setspeedfly", setspeedfly),
    ZU_AUTOMAT_ROW("getrunlimit", getrunlimit),
    ZU_AUTOMAT_ROW("setrunlimit", setrunlimit),
    ZU_AUTOMAT_ROW("getpower", getpower),
    ZU_AUTOMAT_ROW("setpower", setpower),
    ZU_AUTOMAT_ROW("getcolcylinder", getcolcylinder),
    ZU_AUTOMAT_ROW("setcolcylinder", setcolcylinder),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_getcolsphere),
    ZU_AUTOMAT_ROW("setcolsphere", setcolsphere),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_getcolposition),
    ZU_AUTOMAT_ROW("setcolposition", setcolposition),
    ZU_AUTOMAT_ROW("getperpendicularangx", getperpendicularangx),
    ZU_AUTOMAT_ROW("setperpendicularangx", setperpendicularangx),
    ZU_AUTOMAT_ROW("getperpendicularangz", getperpendicularangz),
    ZU_AUTOMAT_ROW("setperpendicularangz", setperpendicularangz),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_insertweapon),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_deleteweapon),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_freeweapon),
    ZU_AUTOMAT_ROW("getnbweapon", getnbweapon),
    ZU_AUTOMAT_ROW("getindexedweapon", getindexedweapon),
    ZU_AUTOMAT_ROW("getnamedweapon", getnamedweapon),
    ZU_AUTOMAT_ROW("getweaponindex", getweaponindex),
    ZU_AUTOMAT_ROW("getcurrentweapon", getcurrentweapon),
    ZU_AUTOMAT_ROW("setcurrentweapon", setcurrentweapon),
    ZU_AUTOMAT_ROW("getpathfind", getpathfind),
    ZU_AUTOMAT_ROW("setpathfind", setpathfind, .open = automat_twins_arg(1)),
    ZU_AUTOMAT_ROW("getspeedrot", getspeedrot),
    ZU_AUTOMAT_ROW("setspeedrot", setspeedrot),
    ZU_AUTOMAT_ROW("getjumpsize", getjumpsize),
    ZU_AUTOMAT_ROW("setjumpsize", setjumpsize),
    ZU_AUTOMAT_ROW("getgravity", getgravity),
    ZU_AUTOMAT_ROW("setgravity", setgravity),
    ZU_AUTOMAT_ROW("getlastjumplevel", getlastjumplevel),
    ZU_AUTOMAT_ROW("resetlastjumplevel", resetlastjumplevel),
    ZU_AUTOMAT_ROW("getdistancetargetfight", getdistancetargetfight),
    ZU_AUTOMAT_ROW("setdistancetargetfight", setdistancetargetfight),
    ZU_AUTOMAT_ROW("getdistancetargetdetectmin", getdistancetargetdetectmin),
    ZU_AUTOMAT_ROW("setdistancetargetdetectmin", setdistancetargetdetectmin),
    ZU_AUTOMAT_ROW("getdistancetargetdetectmax", getdistancetargetdetectmax),
    ZU_AUTOMAT_ROW("setdistancetargetdetectmax", setdistancetargetdetectmax),
    ZU_AUTOMAT_ROW("getvisionanglemax", getvisionanglemax),
    ZU_AUTOMAT_ROW("setvisionanglemax", setvisionanglemax),
    ZU_AUTOMAT_ROW("getdistancetargetlost", getdistancetargetlost),
    ZU_AUTOMAT_ROW("setdistancetargetlost", setdistancetargetlost),
    ZU_AUTOMAT_ROW("getfireanglemax", getfireanglemax),
    ZU_AUTOMAT_ROW("setfireanglemax", setfireanglemax),
    ZU_AUTOMAT_ROW("getsoundpitch", getsoundpitch),
    ZU_AUTOMAT_ROW("setsoundpitch", setsoundpitch),
    ZU_AUTOMAT_ROW("getsoundvolume", getsoundvolume),
    ZU_AUTOMAT_ROW("setsoundvolume", setsoundvolume),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_getsounddistance),
    ZU_AUTOMAT_ROW("setsounddistance", setsounddistance),
    ZU_AUTOMAT_ROW("setsoundsurprise", setsound<ZU_AUTOMAT_SOUNDSURPRISE>),
    ZU_AUTOMAT_ROW("setsoundfight", setsound<ZU_AUTOMAT_SOUNDFIGHT>),
    ZU_AUTOMAT_ROW("setsoundfire", setsound<ZU_AUTOMAT_SOUNDFIRE>),
    ZU_AUTOMAT_ROW("setsoundtalk", setsound<ZU_AUTOMAT_SOUNDTALK>),
    ZU_AUTOMAT_ROW("setsoundruntalk", setsound<ZU_AUTOMAT_SOUNDRUNTALK>),
    ZU_AUTOMAT_ROW("setsoundhappy", setsound<ZU_AUTOMAT_SOUNDHAPPY>),
    ZU_AUTOMAT_ROW("setsoundhit", setsound<ZU_AUTOMAT_SOUNDHIT>),
    ZU_AUTOMAT_ROW("setsounddead", setsound<ZU_AUTOMAT_SOUNDDEAD>),
    ZU_AUTOMAT_ROW("killlife", killlife),
    ZU_AUTOMAT_ROW("getnextgroupanim", getnextgroup),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_setnextgroupanim),
    ZU_AUTOMAT_ROW("getcurrentgroupanim", getcurrentgroup),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_updategroupanim),
    ZU_AUTOMAT_ROW("getgroupanim", getgroupanim),
    ZU_AUTOMAT_ROW("setgroupanim", setgroupanim),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_project),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_resetinertiapos),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_resetjump),
    ZU_KOSBIND(kAutomatTwinsSource, zu_automat_checktarget),
};
// Stops the build when a row is added or dropped without changing the count. It cannot notice two
// rows that were swapped or a name paired with the wrong function.
static_assert(std::size(kAutomatTwinsBindings) == 159);

#undef ZU_AUTOMAT_ROW

}  // namespace

// Registers the full table on the class in one call, with the count taken from the array itself.
// The table is constant and lives as long as the program, so pointers into it stay valid after the
// return.
void zu_automat_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kAutomatTwinsBindings, std::size(kAutomatTwinsBindings));
}
