// Models: record, release, skin and animation operations, groups and the
// collision cylinder (see zu_model.h).
#include "zu_model.h"

#include <cmath>

#include "zu_array.h"
#include "zu_baseimports.h"
#include "zu_field.h"
#include "zu_mem.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"

namespace {

constexpr const char* kModelSource = "zu_model";
constexpr int32_t kGroup = static_cast<int32_t>(sizeof(zu_tmodelgroupanim));
constexpr int32_t kEntry = static_cast<int32_t>(sizeof(int32_t));

void** model_raw(zu_tmodelgroupanim*& p) { return reinterpret_cast<void**>(&p); }
void** model_raw(int32_t*& p) { return reinterpret_cast<void**>(&p); }

bool validgroup(const zu_tmodel* model, int32_t g) { return model && g >= 0 && g < model->nbgroupanim; }

int32_t findentry(const zu_tmodelgroupanim& group, int32_t a)
{
    for (int32_t m = 0; m < group.nbanim; ++m)
        if (group.anim[m] == a) return m;
    return -1;
}

void removegroup(zu_tmodel* model, int32_t g)
{
    zu_array_freedebug(&model->groupanim[g].nbanim, model_raw(model->groupanim[g].anim), kModelSource, __LINE__);
    zu_array_deletecelldebug(&model->nbgroupanim, model_raw(model->groupanim), kGroup, g, kModelSource, __LINE__);
}

void removeentry(zu_tmodelgroupanim& group, int32_t m)
{
    zu_array_deletecelldebug(&group.nbanim, model_raw(group.anim), kEntry, m, kModelSource, __LINE__);
}

}  // namespace

// ---- record ----

zu_tmodel* zu_model_new()
{
    return static_cast<zu_tmodel*>(zu_mem_clearallocdebug(sizeof(zu_tmodel), kModelSource, __LINE__));
}

void zu_model_free(zu_tmodel* model, zu_tworld3d* world)
{
    if (!model) return;
    if (!zu_owner_release(model)) return;
    zu_owner_notify(model);
    zu_model_freegroupanim(model);
    zu_skin_free(world, model->skin);
    model->skin = nullptr;
    zu_field_free(model->field);
    zu_mem_deallocdebug(model, kModelSource, __LINE__);
}

// zu_model_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_model, zu_tmodel, zu_tmodeldeletecallback)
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

void model_setflag(zu_tmodel* model, uint32_t bit, bool on)
{
    if (!model) return;
    if (on)
        model->flag |= bit;
    else
        model->flag &= ~bit;
}

int32_t getflag(zu_tmodel* model, uint32_t bit) { return model && (model->flag & bit) ? 1 : 0; }

}  // namespace

void zu_model_setflagmirrorcolcylinder(zu_tmodel* model) { model_setflag(model, ZU_MODEL_MIRRORCOLCYLINDER, true); }
void zu_model_unsetflagmirrorcolcylinder(zu_tmodel* model) { model_setflag(model, ZU_MODEL_MIRRORCOLCYLINDER, false); }
int32_t zu_model_getflagmirrorcolcylinder(zu_tmodel* model) { return getflag(model, ZU_MODEL_MIRRORCOLCYLINDER); }
void zu_model_setflagdynamiccollision(zu_tmodel* model) { model_setflag(model, ZU_MODEL_DYNAMICCOLLISION, true); }
void zu_model_unsetflagdynamiccollision(zu_tmodel* model) { model_setflag(model, ZU_MODEL_DYNAMICCOLLISION, false); }
int32_t zu_model_getflagdynamiccollision(zu_tmodel* model) { return getflag(model, ZU_MODEL_DYNAMICCOLLISION); }
int32_t zu_model_getflagnostaticgeom(zu_tmodel* model) { return getflag(model, ZU_MODEL_NOSTATICGEOM); }
void zu_model_setflagnostaticgeom(zu_tmodel* model, int32_t value)
{
    model_setflag(model, ZU_MODEL_NOSTATICGEOM, value != 0);
}
int32_t zu_model_getflagdynamicgeom(zu_tmodel* model) { return getflag(model, ZU_MODEL_DYNAMICGEOM); }
void zu_model_setflagdynamicgeom(zu_tmodel* model, int32_t value)
{
    model_setflag(model, ZU_MODEL_DYNAMICGEOM, value != 0);
}

// ---- collision cylinder ----

void zu_model_autocol3dcylinder(zu_tmodel* model, zu_tscn3d* scene)
{
    if (!model || !scene) return;
    float minx = 0, maxx = 0, miny = 0, maxy = 0, minz = 0, maxz = 0;
    zu_scn3d_calculatebox(scene, &minx, &maxx, &miny, &maxy, &minz, &maxz);
    float radius = 0.0f;
    for (const float v : {minx, maxx, minz, maxz}) radius = std::fmax(radius, std::fabs(v));
    const float height = std::fmax(0.0f, std::fmax(std::fabs(miny), std::fabs(maxy)));
    model->colradius = radius + 0.5f;
    model->colheight = height + 0.5f;
    const bool mirror = miny >= 0.0f || (maxy >= 0.0f && std::fabs(maxy) > 0.25f * std::fabs(miny));
    model_setflag(model, ZU_MODEL_MIRRORCOLCYLINDER, mirror);
}

// ---- skin ----

namespace {

// The new skin of a model, built from the scene by the split or by level
// generation. Without a world to register its scenes with, the scene is
// freed and the model keeps its skin.
void replaceskin(zu_tbase* level, zu_tmodel* model, zu_tscn3d* scene, bool generate)
{
    if (!scene) return;
    zu_tworld3d* world = zu_baseimports_getworld(level);
    if (!level || !model || !world) {
        zu_scn3d_free(scene);
        return;
    }
    zu_model_deleteskin(level, model);
    model->skin = zu_skin_new();
    zu_model_autocol3dcylinder(model, scene);
    if (generate)
        zu_skin_generatelod(model->skin, world, scene);
    else
        zu_skin_setscn3d(world, model->skin, scene);
}

}  // namespace

void zu_model_insertskin(zu_tbase* level, zu_tmodel* model, zu_tscn3d* scene)
{
    replaceskin(level, model, scene, false);
}

void zu_model_insertskinlod(zu_tbase* level, zu_tmodel* model, zu_tscn3d* scene)
{
    replaceskin(level, model, scene, true);
}

void zu_model_deleteskin(zu_tbase* level, zu_tmodel* model)
{
    if (!level || !model) return;
    zu_tworld3d* world = zu_baseimports_getworld(level);
    zu_skin_freescn3d(world, model->skin);
    zu_skin_free(world, model->skin);
    model->skin = nullptr;
    zu_model_freegroupanim(model);
}

// ---- animations ----

void zu_model_insertanim(zu_tmodel* model, zu_tscn3d* scene, const char* name)
{
    if (model && zu_skin_getscn3d(model->skin, 0)) zu_skin_insertanim(model->skin, scene, name);
    zu_scn3d_free(scene);
}

void zu_model_replaceanim(zu_tmodel* model, zu_tscn3d* scene, int32_t n, const char* name)
{
    if (!scene) return;
    if (model) zu_skin_replaceanim(model->skin, n, scene, name);
    zu_scn3d_free(scene);
    zu_model_checkgroupanim(model);
}

void zu_model_deleteanim(zu_tmodel* model, int32_t n)
{
    if (!model) return;
    const int32_t before = zu_skin_getnbanim(model->skin);
    zu_skin_deleteanim(model->skin, n);
    // An index that named no row (nor the place after the last) leaves the
    // groups as they are: lowering their entries would point them at other
    // animations.
    if (n < 0 || n > before) return;
    const int32_t count = zu_skin_getnbanim(model->skin);
    if (n == count) {
        // The last row went (or none did): entries of the last row stay,
        // and consumers fall back on row 0; without rows the groups go.
        if (count == 0) zu_model_freegroupanim(model);
        return;
    }
    for (int32_t g = model->nbgroupanim - 1; g >= 0; --g) {
        zu_tmodelgroupanim& group = model->groupanim[g];
        for (int32_t m = group.nbanim - 1; m >= 0; --m) {
            if (group.anim[m] == n)
                removeentry(group, m);
            else if (group.anim[m] > n)
                --group.anim[m];
        }
        if (group.nbanim == 0) removegroup(model, g);
    }
    zu_model_checkgroupanim(model);
}

void zu_model_cloneanim(zu_tmodel* source, zu_tmodel* target)
{
    if (!source || !target || source == target) return;
    zu_skin_cloneanim(source->skin, target->skin);
    // The groups name rows of the source's table: they are copied only when
    // the target's skin now shares that table (or neither model has a skin).
    const bool shared = source->skin && target->skin && target->skin->lender == source->skin;
    if (!shared && (source->skin || target->skin)) return;
    zu_model_freegroupanim(target);
    for (int32_t g = 0; g < source->nbgroupanim; ++g) {
        const zu_tmodelgroupanim& from = source->groupanim[g];
        zu_tmodelgroupanim* to = static_cast<zu_tmodelgroupanim*>(zu_array_insertcelldebug(
            &target->nbgroupanim, model_raw(target->groupanim), kGroup, target->nbgroupanim, kModelSource, __LINE__));
        if (!to) return;
        zu_str_copy(to->name, from.name);
        zu_array_copydebug(&to->nbanim, model_raw(to->anim), kEntry, from.nbanim, from.anim, kModelSource, __LINE__);
    }
}

void zu_model_uncloneanim(zu_tmodel* model)
{
    if (!model) return;
    zu_skin_uncloneanim(model->skin);
    zu_model_freegroupanim(model);
}

// ---- welds ----

void zu_model_insertweld(zu_tmodel* model)
{
    zu_tskin* skin = zu_model_getskin(model);
    if (!skin) return;
    const int32_t depth = zu_field_getnamedkeyint(zu_sys_getfield(), "importer_skindepth", -1);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        const zu_tscn3d* s = skin->scn3d[level];
        for (int32_t o = 0; s && o < s->nbobj3d; ++o) zu_skin_makeweld(skin, level, o, depth);
    }
}

void zu_model_deleteweld(zu_tmodel* model)
{
    zu_tskin* skin = zu_model_getskin(model);
    if (!skin) return;
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        const zu_tscn3d* s = skin->scn3d[level];
        for (int32_t o = 0; s && o < s->nbobj3d; ++o) zu_skin_deleteweld(skin, level, o);
    }
}

// ---- groups ----

void zu_model_insertgroupanim(zu_tmodel* model, const char* name, int32_t anim)
{
    if (!model || !name || anim < 0 || anim >= zu_skin_getnbanim(model->skin)) return;
    const int32_t g = zu_model_getnamedgroupanim(model, name);
    zu_tmodelgroupanim* group = nullptr;
    if (g >= 0) {
        group = &model->groupanim[g];
        if (findentry(*group, anim) >= 0) return;
    } else {
        group = static_cast<zu_tmodelgroupanim*>(zu_array_insertcelldebug(
            &model->nbgroupanim, model_raw(model->groupanim), kGroup, model->nbgroupanim, kModelSource, __LINE__));
        if (!group) return;
        zu_str_copy(group->name, name);
    }
    zu_array_insertarraydebug(&group->nbanim, model_raw(group->anim), kEntry, group->nbanim, 1, &anim, kModelSource,
                              __LINE__);
    if (group->nbanim == 0) removegroup(model, static_cast<int32_t>(group - model->groupanim));
}

void zu_model_deletegroupanim(zu_tmodel* model, const char* name, int32_t anim)
{
    if (!model || !name) return;
    for (int32_t g = 0; g < model->nbgroupanim; ++g) {
        zu_tmodelgroupanim& group = model->groupanim[g];
        if (zu_str_cmpcase(group.name, name) != 0) continue;
        const int32_t m = findentry(group, anim);
        if (m < 0) continue;
        removeentry(group, m);
        if (group.nbanim == 0) removegroup(model, g);
        return;
    }
}

void zu_model_freegroupanim(zu_tmodel* model)
{
    if (!model) return;
    for (int32_t g = 0; g < model->nbgroupanim; ++g)
        zu_array_freedebug(&model->groupanim[g].nbanim, model_raw(model->groupanim[g].anim), kModelSource, __LINE__);
    zu_array_freedebug(&model->nbgroupanim, model_raw(model->groupanim), kModelSource, __LINE__);
}

void zu_model_checkgroupanim(zu_tmodel* model)
{
    if (!model) return;
    const int32_t count = zu_skin_getnbanim(model->skin);
    for (int32_t g = model->nbgroupanim - 1; g >= 0; --g) {
        zu_tmodelgroupanim& group = model->groupanim[g];
        for (int32_t m = group.nbanim - 1; m >= 0; --m)
            if (group.anim[m] >= count) removeentry(group, m);
        if (group.nbanim == 0) removegroup(model, g);
    }
}

int32_t zu_model_getnbgroupanim(zu_tmodel* model) { return model ? model->nbgroupanim : 0; }

zu_tmodelgroupanim* zu_model_getindexedgroupanim(zu_tmodel* model, int32_t g)
{
    return validgroup(model, g) ? &model->groupanim[g] : nullptr;
}

int32_t zu_model_getnamedgroupanim(zu_tmodel* model, const char* name)
{
    if (!model || !name) return -1;
    for (int32_t g = 0; g < model->nbgroupanim; ++g)
        if (zu_str_cmpcase(model->groupanim[g].name, name) == 0) return g;
    return -1;
}

int32_t zu_model_getgroupanimindex(zu_tmodel* model, const char* name)
{
    const int32_t g = zu_model_getnamedgroupanim(model, name);
    return g < 0 ? 0 : g;
}

char* zu_model_getgroupanimname(zu_tmodel* model, int32_t g)
{
    return validgroup(model, g) ? model->groupanim[g].name : nullptr;
}

int32_t zu_model_getgroupanimnbanim(zu_tmodel* model, int32_t g)
{
    return validgroup(model, g) ? model->groupanim[g].nbanim : 0;
}

int32_t zu_model_getgroupanimindexanim(zu_tmodel* model, int32_t g, int32_t m)
{
    if (!validgroup(model, g) || m < 0 || m >= model->groupanim[g].nbanim) return 0;
    return model->groupanim[g].anim[m];
}

int32_t zu_model_getrandomgroupanim(zu_tmodel* model, int32_t g)
{
    if (!validgroup(model, g)) return 0;
    const zu_tmodelgroupanim& group = model->groupanim[g];
    // A group without entries comes only from a file: no pick.
    if (group.nbanim <= 0 || !group.anim) return 0;
    const uint32_t r = static_cast<uint32_t>(zu_sys_getrandom()) & 0x7fffffffu;
    return group.anim[r % static_cast<uint32_t>(group.nbanim)];
}
