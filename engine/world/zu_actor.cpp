// Actors: the record, its lifecycle and accessors, and the table handed to
// the physics (see zu_actor.h).
#include "zu_actor.h"

#include "zu_automat.h"
#include "zu_base.h"
#include "zu_field.h"
#include "zu_kos.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_physic.h"
#include "zu_player.h"
#include "zu_str.h"

namespace {
constexpr const char* kActorSource = "zu_actor";
}

zu_tactor* zu_actor_new()
{
    return static_cast<zu_tactor*>(zu_mem_clearallocdebug(sizeof(zu_tactor), kActorSource, __LINE__));
}

// The messages and the cloned variables are the level's stop's to release.
// The custom matrix goes with the actor; the automaton and the physics
// object leave it (their reference to it cleared, the actor's reference to
// them released), so that one a script still holds never reaches the freed
// actor and one nobody holds goes with it.
void zu_actor_free(zu_tactor* actor)
{
    if (!actor) return;
    if (!zu_owner_release(actor)) return;
    zu_owner_notify(actor);
    if (zu_tautomat* automat = actor->automat) {
        actor->automat = nullptr;
        if (automat->actor == actor) automat->actor = nullptr;
        zu_automat_free(automat);
    }
    if (zu_tphysic* physic = actor->physic) {
        actor->physic = nullptr;
        if (zu_physic_getactor(physic) == actor) zu_physic_setactor(physic, nullptr);
        zu_physic_free(physic);
    }
    zu_actor_deletecustommatrix(actor);
    zu_field_free(actor->field);
    actor->field = nullptr;
    zu_mem_deallocdebug(actor, kActorSource, __LINE__);
}

// zu_actor_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_actor, zu_tactor, zu_tactorreleasecallback)

// ---- plain accessors ----

const char* zu_actor_getname(zu_tactor* actor) { return actor ? actor->name : nullptr; }
void zu_actor_setname(zu_tactor* actor, const char* name)
{
    if (actor) zu_str_copy(actor->name, name);
}
const char* zu_actor_getclassname(zu_tactor* actor) { return actor ? actor->classname : nullptr; }
void zu_actor_setclassname(zu_tactor* actor, const char* name)
{
    if (actor) zu_str_copy(actor->classname, name);
}
zu_tkos* zu_actor_getclass(zu_tactor* actor) { return actor ? actor->kos : nullptr; }
void zu_actor_setclass(zu_tactor* actor, zu_tkos* kos)
{
    if (actor) actor->kos = kos;
}

int32_t zu_actor_getmodelindex(zu_tactor* actor) { return actor ? actor->modelindex : 0; }

void zu_actor_setmodelindex(zu_tbase* level, zu_tactor* actor, int32_t index)
{
    if (!level || !actor || index < 0 || index >= level->nbmodel) return;
    actor->modelindex = index;
    actor->model = level->ptrmodel[index];
}

// A model index outside the level's model table (a damaged file, a negative
// index the check keeps) names no model.
const char* zu_actor_getmodelname(zu_tbase* level, zu_tactor* actor)
{
    if (!level || !actor) return nullptr;
    // An index outside the table (a damaged file) names no model: an empty
    // name, which a script can still read.
    if (actor->modelindex < 0 || actor->modelindex >= level->nbmodel) return "";
    zu_tmodel* model = level->ptrmodel[actor->modelindex];
    return model ? zu_model_getname(model) : "";
}

void zu_actor_setmodelname(zu_tbase* level, zu_tactor* actor, const char* name)
{
    if (!level || !actor || !name) return;
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tmodel* model = level->ptrmodel[i];
        if (model && zu_str_cmpcase(zu_model_getname(model), name) == 0) {
            actor->modelindex = i;
            actor->model = model;
            return;
        }
    }
}

zu_tmodel* zu_actor_getmodel(zu_tactor* actor) { return actor ? actor->model : nullptr; }
zu_tskin* zu_actor_getskin(zu_tactor* actor) { return actor && actor->model ? zu_model_getskin(actor->model) : nullptr; }

zu_tfield* zu_actor_getfield(zu_tactor* actor) { return actor ? actor->field : nullptr; }

// The actor owns its field: a new tree releases the old one (the same tree
// given again stays).
void zu_actor_setfield(zu_tactor* actor, zu_tfield* field)
{
    if (!actor) return;
    if (actor->field != field) zu_field_free(actor->field);
    actor->field = field;
}

zu_tphysic* zu_actor_getphysic(zu_tactor* actor) { return actor ? actor->physic : nullptr; }

zu_tautomat* zu_actor_getptrautomat(zu_tactor* actor) { return actor ? actor->automat : nullptr; }

zu_tautomat* zu_actor_createautomat(zu_tactor* actor)
{
    if (!actor) return nullptr;
    if (!actor->automat) zu_automat_setptractor(zu_automat_new(), actor);
    return actor->automat;
}

zu_tplayer* zu_actor_createplayer(zu_tactor* actor)
{
    zu_tautomat* automat = zu_actor_createautomat(actor);
    if (!automat) return nullptr;
    if (zu_tplayer* player = zu_automat_getptrplayer(automat)) return player;
    zu_tplayer* player = zu_player_new();
    if (player) zu_player_setactor(player, actor);
    return player;
}

int32_t zu_actor_getdisplaystate(zu_tactor* actor) { return actor && (actor->flag & ZU_ACTOR_DISPLAYED) ? 1 : 0; }

namespace {

uint32_t getflag(zu_tactor* actor) { return actor->flag; }
void actor_setflag(zu_tactor* actor, uint32_t flag) { actor->flag = flag; }
zu_tphysic* getphysic(zu_tactor* actor) { return actor->physic; }
void setphysic(zu_tactor* actor, zu_tphysic* physic) { actor->physic = physic; }
void getpushers(zu_tactor* const* actors, int32_t count, zu_tactor** byautomat, int32_t* nbautomat,
                zu_tactor** byphysic, int32_t* nbphysic)
{
    int32_t na = 0, np = 0;
    for (int32_t i = 0; i < count; ++i) {
        zu_tactor* a = actors[i];
        if (!a || !(a->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (a->automat && (a->automat->flags & ZU_AUTOMAT_ENABLED)) byautomat[na++] = a;
        if (a->physic && (a->physic->flag & ZU_PHYSIC_ENABLED)) byphysic[np++] = a;
    }
    *nbautomat = na;
    *nbphysic = np;
}
float gety(zu_tactor* actor) { return actor->pos[1]; }
void sety(zu_tactor* actor, float y) { actor->pos[1] = y; }
float getfloorheight(zu_tactor* actor) { return actor->colpos[1]; }
uint32_t getcolmask(zu_tactor* actor) { return actor->colid; }

constexpr zu_tactorimports kActorImports = {.getflag = getflag,
                                            .setflag = actor_setflag,
                                            .getdisplaystate = zu_actor_getdisplaystate,
                                            .getphysic = getphysic,
                                            .setphysic = setphysic,
                                            .getpushers = getpushers,
                                            .gety = gety,
                                            .sety = sety,
                                            .getfloorheight = getfloorheight,
                                            .getcolmask = getcolmask,
                                            .move = zu_actor_move,
                                            .testcol2d = zu_actor_testcol2d,
                                            .recalecol2dactor = zu_actor_recalecol2dactor};

}  // namespace

void zu_actor_link() { zu_actorimports_set(&kActorImports); }

void zu_actor_reset() {}

void* zu_actor_getuserpointer(zu_tactor* actor) { return actor ? actor->userpointer : nullptr; }
void zu_actor_setuserpointer(zu_tactor* actor, void* pointer)
{
    if (actor) actor->userpointer = pointer;
}
int32_t zu_actor_getcurrentsector(zu_tactor* actor) { return actor ? actor->currentsector : 0; }
void zu_actor_setdisplayon(zu_tactor* actor)
{
    if (actor) actor->flag |= ZU_ACTOR_DISPLAYED;
}
void zu_actor_setdisplayoff(zu_tactor* actor)
{
    if (actor) actor->flag &= ~uint32_t(ZU_ACTOR_DISPLAYED);
}
float zu_actor_getautodisabledistance(zu_tactor* actor) { return actor ? actor->autodisabledistance : 0.0f; }
void zu_actor_setautodisabledistance(zu_tactor* actor, float distance)
{
    if (actor) actor->autodisabledistance = distance;
}
float zu_actor_getautohidedistance(zu_tactor* actor) { return actor ? actor->autohidedistance : 0.0f; }
void zu_actor_setautohidedistance(zu_tactor* actor, float distance)
{
    if (actor) actor->autohidedistance = distance;
}

// A null actor gives 0.0 in each output given.
void zu_actor_getboundingsize(zu_tactor* actor, float* a, float* b, float* c, float* d)
{
    float* out[4] = {a, b, c, d};
    for (int32_t i = 0; i < 4; ++i)
        if (out[i]) *out[i] = actor ? actor->boundingsize[i] : 0.0f;
}
void zu_actor_setboundingsize(zu_tactor* actor, float a, float b, float c, float d)
{
    if (!actor) return;
    actor->boundingsize[0] = a;
    actor->boundingsize[1] = b;
    actor->boundingsize[2] = c;
    actor->boundingsize[3] = d;
}

// ---- custom matrix ----

// An existing matrix is kept with its contents.
void zu_actor_insertcustommatrix(zu_tactor* actor)
{
    if (!actor || actor->custommatrix) return;
    actor->custommatrix = zu_math_matrixnew();
    if (actor->custommatrix) zu_math_matrixsetidentity(actor->custommatrix);
}
void zu_actor_deletecustommatrix(zu_tactor* actor)
{
    if (!actor || !actor->custommatrix) return;
    zu_math_matrixfree(actor->custommatrix);
    actor->custommatrix = nullptr;
}
zu_tmatrix* zu_actor_getcustommatrix(zu_tactor* actor) { return actor ? actor->custommatrix : nullptr; }

// ---- cloned script variables ----

// A block of the class's cloned-variable size, zeroed. A block made earlier
// is not released here: the caller frees it first (zu_actor_freeclonedvar).
void zu_actor_clonevar(zu_tactor* actor)
{
    if (!actor || !actor->kos) return;
    const int32_t size = zu_kos_getsizeclonedvar(actor->kos);
    actor->clonedvar = zu_mem_clearallocdebug(uint32_t(size > 0 ? size : 0), kActorSource, __LINE__);
}
void* zu_actor_getclonedvar(zu_tactor* actor) { return actor ? actor->clonedvar : nullptr; }
void zu_actor_freeclonedvar(zu_tactor* actor)
{
    if (!actor || !actor->kos || !actor->clonedvar) return;
    zu_mem_deallocdebug(actor->clonedvar, kActorSource, __LINE__);
    actor->clonedvar = nullptr;
}
