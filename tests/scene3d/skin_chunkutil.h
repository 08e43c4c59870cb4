// Skins and models made by hand for the chunk tests and the model fuzz
// target: levels of small triangle parts, weld rows, animation rows and
// groups written straight into the records.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "zu_array.h"
#include "zu_model.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace skinmake {

// A scene of n parts "part0".."part<n-1>"; part i holds 4 + i points and one
// triangle.
inline zu_tscn3d* parts(int32_t n)
{
    zu_tscn3d* s = zu_scn3d_new();
    for (int32_t i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "part%d", static_cast<int>(i));
        zu_scn3d_insertobj3d(s, name, 0, 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        for (int32_t k = 0; k < 4 + i; ++k)
            zu_obj3d_insertpoint(o, static_cast<float>(k), static_cast<float>(i), static_cast<float>(k % 2));
        zu_obj3d_insertface(o, 0, 1, 2);
    }
    return s;
}

// Appends a weld row with its links (none: the row has no link list).
inline void addweld(zu_tskin* skin, int32_t level, int32_t src, int32_t dst,
                    std::initializer_list<std::pair<int32_t, int32_t>> links)
{
    auto* row = static_cast<zu_tskinweld*>(zu_array_insertcelldebug(&skin->nbweld[level],
                                                                     reinterpret_cast<void**>(&skin->weld[level]),
                                                                     sizeof(zu_tskinweld), skin->nbweld[level],
                                                                     "test", __LINE__));
    row->srcobj3d = src;
    row->dstobj3d = dst;
    if (links.size() == 0) return;
    row->links = zu_xarray_newarraydebug(sizeof(zu_tskinweldlink), "test", __LINE__);
    for (const auto& [a, b] : links) {
        auto* link = static_cast<zu_tskinweldlink*>(zu_xarray_insertcellenddebug(row->links, "test", __LINE__));
        link->srcvertex = a;
        link->dstvertex = b;
    }
}

// Appends an animation row after the others (event -1: the key count / 2).
inline void addanim(zu_tskin* skin, const char* name, int32_t size, int32_t blend = 0, int32_t blendanim = -1,
                    int32_t event = -1)
{
    int32_t start = 0;
    for (int32_t i = 0; i < skin->nbanim; ++i) start += skin->anim[i].size;
    auto* a = static_cast<zu_tskinanim*>(zu_array_insertcelldebug(
        &skin->nbanim, reinterpret_cast<void**>(&skin->anim), sizeof(zu_tskinanim), skin->nbanim, "test", __LINE__));
    zu_str_copy(a->name, name);
    a->blend = blend;
    a->blendanim = blendanim;
    a->start = start;
    a->size = size;
    a->event = event < 0 ? size / 2 : event;
}

// Levels of 3, 2 and 1 parts; welds on levels 0 and 1 (one row without
// links); rows "idle" (10 keys), "wave" (20, blend 2 from row 0, event 7)
// and "squat" (30).
inline zu_tskin* threelevels()
{
    zu_tskin* skin = zu_skin_new();
    skin->scn3d[0] = parts(3);
    skin->scn3d[1] = parts(2);
    skin->scn3d[2] = parts(1);
    addweld(skin, 0, 2, 0, {{1, 1}});
    addweld(skin, 0, 1, 0, {{0, 1}, {2, 3}, {4, 0}});
    addweld(skin, 0, 0, 2, {});
    addweld(skin, 1, 1, 0, {{0, 0}});
    addanim(skin, "idle", 10);
    addanim(skin, "wave", 20, 2, 0, 7);
    addanim(skin, "squat", 30);
    return skin;
}

inline void addgroup(zu_tmodel* model, const char* name, std::initializer_list<int32_t> entries)
{
    auto* g = static_cast<zu_tmodelgroupanim*>(zu_array_insertcelldebug(
        &model->nbgroupanim, reinterpret_cast<void**>(&model->groupanim), sizeof(zu_tmodelgroupanim),
        model->nbgroupanim, "test", __LINE__));
    zu_str_copy(g->name, name);
    for (int32_t e : entries)
        *static_cast<int32_t*>(zu_array_insertcelldebug(&g->nbanim, reinterpret_cast<void**>(&g->anim),
                                                        sizeof(int32_t), g->nbanim, "test", __LINE__)) = e;
}

// Frees the model's groups as the model's release does.
inline void freegroups(zu_tmodel* model)
{
    if (!model) return;
    for (int32_t g = 0; g < model->nbgroupanim; ++g)
        zu_array_freedebug(&model->groupanim[g].nbanim, reinterpret_cast<void**>(&model->groupanim[g].anim), "test",
                           __LINE__);
    zu_array_freedebug(&model->nbgroupanim, reinterpret_cast<void**>(&model->groupanim), "test", __LINE__);
}

// A model "hero" of the three-level skin: flags 0x5, light type 2, a
// cylinder of height 1.75 and radius 0.5, mass 70, groups "idle" {0} and
// "greet" {1, 2}.
inline zu_tmodel* hero()
{
    zu_tmodel* m = zu_model_new();
    zu_model_setname(m, "hero");
    m->flag = 0x5;
    m->dynamiclighttype = 2;
    m->colheight = 1.75f;
    m->colradius = 0.5f;
    m->mass = 70;
    m->skin = threelevels();
    addgroup(m, "idle", {0});
    addgroup(m, "greet", {1, 2});
    return m;
}

// Releases a model made here (its skin's scenes are its own).
inline void freemodel(zu_tmodel* m)
{
    freegroups(m);
    zu_model_free(m, nullptr);
}

}  // namespace skinmake
