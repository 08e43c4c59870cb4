/*
 * Gives a model record a C++ face: an object that holds the record pointer and forwards its calls
 * to the zu_model_ operations, turning facades into records on the way in. On the way out, load
 * and getskin first ask the record for a facade already registered and build one only when there
 * is none. The constructor makes that registration, so a facade built elsewhere is found again
 * too.
 */
#include "zu_model_facade.h"

#include "zu_mem.h"
#include "zu_scn3d_facade.h"
#include "zu_skin_facade.h"

namespace {

constexpr const char* kModelFacadeSource = "zu_model_facade";

}  // namespace

zu_model::zu_model(zu_tmodel* record) : model(record)
{
    if (record) zu_model_setparentclass(record, this, &zu_model::deleteclass);
}

// Being noexcept, this makes a new expression test the result: on null the constructor is skipped
// and the expression yields null.
void* zu_model::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kModelFacadeSource, __LINE__);
}

void zu_model::operator delete(void* handle) { zu_mem_deallocdebug(handle, kModelFacadeSource, __LINE__); }

// Static, so it fits the plain function pointer the record stores; as a member it can also reach
// the private destructor.
void zu_model::deleteclass(void* handle) { delete static_cast<zu_model*>(handle); }

zu_model* zu_model::load(zu_tbase* level, const char* name)
{
    zu_tmodel* record = zu_model_load(level, name);
    if (!record) return nullptr;
    if (void* f = zu_model_getparentclass(record)) return static_cast<zu_model*>(f);
    return new zu_model(record);
}

void zu_model::insertanim(zu_scn3d* scene, const char* name)
{
    zu_model_insertanim(model, scene ? scene->getbaseclass() : nullptr, name);
}

void zu_model::cloneanim(zu_model* target) { zu_model_cloneanim(model, target ? target->model : nullptr); }
void zu_model::uncloneanim() { zu_model_uncloneanim(model); }
void zu_model::deleteanim(int32_t n) { zu_model_deleteanim(model, n); }
void zu_model::setdynamiclighttype(int32_t value) { zu_model_setdynamiclighttype(model, value); }
void zu_model::setflagdynamiccollision() { zu_model_setflagdynamiccollision(model); }
void zu_model::unsetflagdynamiccollision() { zu_model_unsetflagdynamiccollision(model); }

zu_skin* zu_model::getskin()
{
    zu_tskin* skin = zu_model_getskin(model);
    if (!skin) return nullptr;
    if (void* f = zu_skin_getparentclass(skin)) return static_cast<zu_skin*>(f);
    return new zu_skin(skin);
}

void zu_model::freegroupanim() { zu_model_freegroupanim(model); }
