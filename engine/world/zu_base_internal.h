// What the level's own sources share and nobody else calls: the start count
// of an animation and the release of a projectile's cells, used by the
// install and the frame alike, the camera's placing, used by both ends of
// the display, and the walk over a model's skin scenes that
// the install and the geometry tool share.
#pragma once
#include <cstdint>

#include "zu_model.h"
#include "zu_scn3d.h"
#include "zu_skin.h"

struct zu_tactor;
struct zu_tbase;
struct zu_tmodel;

// The start count of an animation of the model: the level's anim-start
// plug-in callback for a model with a custom skin while it is registered,
// else the skin's.
int32_t zu_base_startcount(zu_tbase* level, zu_tmodel* model, int32_t anim);
// Places the level's camera in its world (zu_world3d_setcamera, which finds
// the sector that holds it) and keeps that sector as the level's camera
// sector; a level without a world keeps the one it has.
void zu_base_placecamera(zu_tbase* level);
// Takes a projectile out of the level (its messages freed already): its
// facade released, its snapshot cell and its own cell given back.
void zu_base_releaseprojectile(zu_tbase* level, zu_tactor* projectile);

// Walks the scenes of the model's skin level of detail by level: visit(scene,
// flag) for each scene there is, with the scene flags (the scene module's bits
// 0x4, 0x8 and 0x10) it takes: the materials kept; no static geometry unless
// the level has no welds, the model asks for no geometry of its own and, where
// staticskins is false, never; no dynamic geometry for a model that has its
// own. Answers the skin (null: the model has none, and nothing is visited).
template <class Visit>
zu_tskin* zu_base_walkskinscenes(zu_tmodel* model, bool staticskins, Visit visit)
{
    zu_tskin* skin = zu_model_getskin(model);
    if (!skin) return nullptr;
    const bool dynamicgeom = (model->flag & ZU_MODEL_DYNAMICGEOM) != 0;
    const bool geometry = (model->flag & (ZU_MODEL_NOSTATICGEOM | ZU_MODEL_DYNAMICGEOM)) != 0;
    for (int32_t lod = 0; lod < ZU_SKIN_NBLOD; ++lod) {
        zu_tscn3d* scene = zu_skin_getscn3d(skin, lod);
        if (!scene) continue;
        uint32_t flag = 0;
        if (staticskins && skin->nbweld[lod] == 0 && !geometry) flag |= ZU_SCN3D_KEEPMATERIAL;
        else flag |= ZU_SCN3D_KEEPMATERIAL | ZU_SCN3D_NOSTATICGEOM;
        if (dynamicgeom) flag |= ZU_SCN3D_NODYNAMICGEOM;
        else flag &= ~uint32_t(ZU_SCN3D_NODYNAMICGEOM);
        visit(scene, flag);
    }
    return skin;
}
