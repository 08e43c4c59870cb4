// Script twins of the actors: the bindings from one table, in the module's
// registration order.
//
// Every twin whose first argument (an actor, a level, a message or a class)
// is null reports the script error named "zu_actor" with the twin's line and
// answers 0 (0.0, null); getnbmessage, popmessage, freemessage, stopsound
// and getsoundstate answer -1. The two-object twins refuse their second
// object the same way: setmodelindex, getmodelname, setmodelname (the
// actor), link (the parent and object 0), recalecol2dactor, testcol2dactor,
// getactordistance2d/3d, getactorangdelta (the second actor) and
// testeventbox (the box). Any other second object may be null and goes to
// the operation as it is (a class, a field, link objects 1 and 2, the actor
// of playsound, testevent and computevisibility, the target of
// checkactorvisible).
//
// Values a getter hands back beyond its result go into its by-reference
// arguments 1, 2, ... (2 to 5 for getactorangdelta); the transforms read
// theirs and write them back; getnextmessage reads the key of argument 3 and
// writes id, priority and key back into arguments 1 to 3 (a message not
// found leaves them as the script passed them). playsound, testevent and
// checkactorvisible take their arguments in the script's order (adapters
// below).
#include <iterator>

#include "zu_actor.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kActorTwinsSource[] = "zu_actor";

constexpr uint32_t actor_twins_arg(int i) { return 1u << i; }
constexpr uint32_t kActorTwinsSecond = actor_twins_arg(1);
constexpr uint32_t kActorTwinsTwo = actor_twins_arg(1) | actor_twins_arg(2);
constexpr uint32_t kActorTwinsThree = actor_twins_arg(1) | actor_twins_arg(2) | actor_twins_arg(3);
constexpr uint32_t kFour = actor_twins_arg(1) | actor_twins_arg(2) | actor_twins_arg(3) | actor_twins_arg(4);

// The script passes the range before the flags; the voice is not answered.
void playsound(zu_tbase* level, zu_tactor* actor, const char* name, int32_t volume, int32_t pitch, float range,
               int32_t flags)
{
    zu_actor_playsound(level, actor, name, volume, pitch, flags, range);
}

// The script passes the segment before the steps and the mask.
int32_t testevent(zu_tbase* level, zu_tactor* actor, float x0, float y0, float z0, float x1, float y1, float z1,
                  int32_t steps, uint32_t mask)
{
    return zu_actor_testevent(level, actor, steps, mask, x0, y0, z0, x1, y1, z1);
}

// The script passes the distances first, then the angle, the heights and the
// radius, then the mask and the mode.
int32_t checkactorvisible(zu_tactor* a, zu_tactor* b, float nearest, float farthest, int32_t maxangle,
                          float eyeheight, float targetheight, float radius, uint32_t mask, int32_t mode)
{
    return zu_actor_checkactorvisible(a, b, maxangle, mask, mode, nearest, farthest, eyeheight, targetheight, radius);
}

// The link operation (zu_actor_link() alone is the module's link step).
constexpr void (*kLink)(zu_tactor*, zu_tactor*, zu_tobj3d*, zu_tobj3d*, zu_tobj3d*) = &zu_actor_link;

const zu_tkosbinding kActorTwinsBindings[] = {
    ZU_KOSBIND(kActorTwinsSource, zu_actor_ginstall),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getparentclass),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setparentclass),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_new),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_free),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_addref),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getref),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getname),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setname),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getmodelindex),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setmodelindex),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getmodelname),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setmodelname),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getclass),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_setclass, .open = kActorTwinsSecond),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getclassname),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setclassname),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getmodel),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getskin),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getfield),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_setfield, .open = kActorTwinsSecond),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_createautomat),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getphysic),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getptrautomat),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_createplayer),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getuserpointer),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setuserpointer),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_insertcustommatrix),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_deletecustommatrix),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getcustommatrix),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getcurrentsector),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getdisplaystate),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setdisplayon),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setdisplayoff),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getautodisabledistance),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setautodisabledistance),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getautohidedistance),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setautohidedistance),
    zu_kosbinder<kActorTwinsSource, __LINE__, kLink,
                 zu_kosbindoptions{.open = actor_twins_arg(3) | actor_twins_arg(4)}>::row("zu_actor_link"),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_unlink),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getnbanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getcurrentanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getanimcount),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setanimcount),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_resetanimcount),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_randomanimcount),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setnextanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_pauseanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_resumeanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_isanimpaused),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getlastcount),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getblendanimcount),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getblendanimnumber),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getblendanimfactor),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_gettimefactor),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_settimefactor),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getanimevent),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_resetanimevent),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_enableblendanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_disableblendanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_isblendanim),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_enableshadow),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_disableshadow),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_isshadowenabled),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getfirstpos, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setfirstpos),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getpos, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setpos),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_resetpos),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_move),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getfirstang, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setfirstang),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getang, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setang),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_addang),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_interpolang),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getheadang, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setheadang),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setcameratarget),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setcamerafollow),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getcolcylinder, .byref = kActorTwinsTwo),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setcolcylinder),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getcolcylinderid),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setcolcylinderid),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_forcecollision),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_enablecollision2d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_disablecollision2d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_iscollision2d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_enablecollision3d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_disablecollision3d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_iscollision3d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_enablecollisionactor),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_disablecollisionactor),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_iscollisionactor),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_testcol2d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_testcol3d),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getcol3dnorm, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getlastcollision),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getcolpos, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setcolpos),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getcolnorm, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setcolnorm),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_recalecol2dactor),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_testcol2dactor),
    ZU_KOSBINDAS(kActorTwinsSource, "zu_actor_testevent", testevent, .open = kActorTwinsSecond),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_testeventbox),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getboundingsize, .byref = kFour),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_setboundingsize),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_clonevar),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getclonedvar),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_freeclonedvar),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_pushmessage),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getnbmessage, .fail = -1),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getnextmessage, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_readmessageint),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_readmessagefloat),
    ZU_KOSBINDLONG(kActorTwinsSource, zu_actor_readmessagelong),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_readmessagevoid),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_writemessageint),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_writemessagefloat),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_writemessagelong),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_writemessagevoid),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_popmessage, .fail = -1),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_freemessage, .fail = -1),
    ZU_KOSBINDAS(kActorTwinsSource, "zu_actor_playsound", playsound, .open = kActorTwinsSecond),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_updatesound),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_stopsound, .fail = -1),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getsoundstate, .fail = -1),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getvector3d, .byref = kActorTwinsThree),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_transformvector2d, .byref = kActorTwinsTwo),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_transformvector3d, .byref = kActorTwinsThree),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getcameradistance),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getactordistance2d),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_getactordistance3d),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_getactorangdelta,
                   .byref = actor_twins_arg(2) | actor_twins_arg(3) | actor_twins_arg(4) | actor_twins_arg(5)),
    ZU_KOSBINDWITH(kActorTwinsSource, zu_actor_computevisibility, .open = kActorTwinsSecond),
    ZU_KOSBIND(kActorTwinsSource, zu_actor_isvisible),
    ZU_KOSBINDAS(kActorTwinsSource, "zu_actor_checkactorvisible", checkactorvisible, .open = kActorTwinsSecond),
};
static_assert(std::size(kActorTwinsBindings) == 138);

}  // namespace

void zu_actor_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kActorTwinsBindings, std::size(kActorTwinsBindings));
}
