// Models: record, release, skin and animation operations, groups and the
// collision cylinder (see zu_model.h).
#include "zu_model.h"

#include "zu_array.h"
#include "zu_field.h"
#include "zu_mem.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_str.h"

namespace {

constexpr const char* kSource = "zu_model";

}  // namespace

// ---- record ----

zu_tmodel* zu_model_new()
{
    return static_cast<zu_tmodel*>(zu_mem_clearallocdebug(sizeof(zu_tmodel), kSource, __LINE__));
}

void zu_model_free(zu_tmodel* model, zu_tworld3d* world)
{
    if (!model) return;
    if (--model->ref >= 0) return;
    if (model->facade && model->deletecallback) model->deletecallback(model->facade);
    zu_model_freegroupanim(model);
    zu_skin_free(world, model->skin);
    model->skin = nullptr;
    zu_field_free(model->field);
    zu_mem_deallocdebug(model, kSource, __LINE__);
}

void* zu_model_getparentclass(zu_tmodel* model) { return model ? model->facade : nullptr; }

void zu_model_setparentclass(zu_tmodel* model, void* facade, zu_tmodeldeletecallback callback)
{
    if (!model) return;
    model->facade = facade;
    model->deletecallback = callback;
}

int32_t zu_model_addref(zu_tmodel* model) { return model ? ++model->ref : 0; }
int32_t zu_model_getref(zu_tmodel* model) { return model ? model->ref : 0; }
zu_tfield* zu_model_getfield(zu_tmodel* model) { return model ? model->field : nullptr; }

void zu_model_setfield(zu_tmodel* model, zu_tfield* field)
{
    if (!model || model->field == field) return;
    zu_field_free(model->field);
    model->field = field;
}

char* zu_model_getname(zu_tmodel* model) { return model ? model->name : nullptr; }

void zu_model_setname(zu_tmodel* model, const char* text)
{
    if (model) zu_str_copy(model->name, text);
}

zu_tskin* zu_model_getskin(zu_tmodel* model) { return model ? model->skin : nullptr; }
void* zu_model_getcustomskin(zu_tmodel* model) { return model ? model->customskin : nullptr; }

void zu_model_setcustomskin(zu_tmodel* model, void* skin)
{
    if (model) model->customskin = skin;
}

int32_t zu_model_getdynamiclighttype(zu_tmodel* model) { return model ? model->dynamiclighttype : 0; }

void zu_model_setdynamiclighttype(zu_tmodel* model, int32_t value)
{
    if (model) model->dynamiclighttype = value;
}

int32_t zu_model_getmass(zu_tmodel* model) { return model ? model->mass : 0; }

void zu_model_setmass(zu_tmodel* model, int32_t mass)
{
    if (model) model->mass = mass < 0 ? 0 : mass > 255 ? 255 : mass;
}

void zu_model_getcolcylinder(zu_tmodel* model, float* height, float* radius)
{
    if (height) *height = model ? model->colheight : 0.0f;
    if (radius) *radius = model ? model->colradius : 0.0f;
}

void zu_model_setcolcylinder(zu_tmodel* model, float height, float radius)
{
    if (!model) return;
    model->colheight = height;
    model->colradius = radius;
}

namespace {

void setflag(zu_tmodel* model, uint32_t bit, bool on)
{
    if (!model) return;
    if (on)
        model->flag |= bit;
    else
        model->flag &= ~bit;
}

int32_t getflag(zu_tmodel* model, uint32_t bit) { return model && (model->flag & bit) ? 1 : 0; }

}  // namespace

void zu_model_setflagmirrorcolcylinder(zu_tmodel* model) { setflag(model, ZU_MODEL_MIRRORCOLCYLINDER, true); }
void zu_model_unsetflagmirrorcolcylinder(zu_tmodel* model) { setflag(model, ZU_MODEL_MIRRORCOLCYLINDER, false); }
int32_t zu_model_getflagmirrorcolcylinder(zu_tmodel* model) { return getflag(model, ZU_MODEL_MIRRORCOLCYLINDER); }
void zu_model_setflagdynamiccollision(zu_tmodel* model) { setflag(model, ZU_MODEL_DYNAMICCOLLISION, true); }
void zu_model_unsetflagdynamiccollision(zu_tmodel* model) { setflag(model, ZU_MODEL_DYNAMICCOLLISION, false); }
int32_t zu_model_getflagdynamiccollision(zu_tmodel* model) { return getflag(model, ZU_MODEL_DYNAMICCOLLISION); }
int32_t zu_model_getflagnostaticgeom(zu_tmodel* model) { return getflag(model, ZU_MODEL_NOSTATICGEOM); }
void zu_model_setflagnostaticgeom(zu_tmodel* model, int32_t value) { setflag(model, ZU_MODEL_NOSTATICGEOM, value != 0); }
int32_t zu_model_getflagdynamicgeom(zu_tmodel* model) { return getflag(model, ZU_MODEL_DYNAMICGEOM); }
void zu_model_setflagdynamicgeom(zu_tmodel* model, int32_t value) { setflag(model, ZU_MODEL_DYNAMICGEOM, value != 0); }

// ---- STUB: cylinder fitting, skin and animation operations, groups ----

void zu_model_autocol3dcylinder(zu_tmodel*, zu_tscn3d*) {}
void zu_model_insertskin(zu_tbase*, zu_tmodel*, zu_tscn3d* scene) { zu_scn3d_free(scene); }
void zu_model_insertskinlod(zu_tbase*, zu_tmodel*, zu_tscn3d* scene) { zu_scn3d_free(scene); }
void zu_model_deleteskin(zu_tbase*, zu_tmodel*) {}
void zu_model_insertanim(zu_tmodel*, zu_tscn3d* scene, const char*) { zu_scn3d_free(scene); }
void zu_model_replaceanim(zu_tmodel*, zu_tscn3d* scene, int32_t, const char*) { zu_scn3d_free(scene); }
void zu_model_deleteanim(zu_tmodel*, int32_t) {}
void zu_model_cloneanim(zu_tmodel*, zu_tmodel*) {}
void zu_model_uncloneanim(zu_tmodel*) {}
void zu_model_insertweld(zu_tmodel*) {}
void zu_model_deleteweld(zu_tmodel*) {}
void zu_model_insertgroupanim(zu_tmodel*, const char*, int32_t) {}
void zu_model_deletegroupanim(zu_tmodel*, const char*, int32_t) {}
void zu_model_freegroupanim(zu_tmodel*) {}
void zu_model_checkgroupanim(zu_tmodel*) {}
int32_t zu_model_getnbgroupanim(zu_tmodel* model) { return model ? model->nbgroupanim : 0; }
zu_tmodelgroupanim* zu_model_getindexedgroupanim(zu_tmodel*, int32_t) { return nullptr; }
int32_t zu_model_getnamedgroupanim(zu_tmodel*, const char*) { return -1; }
int32_t zu_model_getgroupanimindex(zu_tmodel*, const char*) { return 0; }
char* zu_model_getgroupanimname(zu_tmodel*, int32_t) { return nullptr; }
int32_t zu_model_getgroupanimnbanim(zu_tmodel*, int32_t) { return 0; }
int32_t zu_model_getgroupanimindexanim(zu_tmodel*, int32_t, int32_t) { return 0; }
int32_t zu_model_getrandomgroupanim(zu_tmodel*, int32_t) { return 0; }
