// Actors: collision and event tests (see zu_actor.h).
#include "zu_actor.h"

#include <algorithm>
#include <cmath>

#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_driver.h"
#include "zu_eventbox.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d.h"
#include "zu_skin.h"

namespace {

// How far the ground probes reach below and above the test point.
constexpr float kProbe = 32768.0f;
// The level's tests see every kind of obstacle: the world, the actors'
// cylinders and their skins.
constexpr int32_t kEverything = -1;
// The level of detail a skin test poses: the coarsest that exists.
constexpr int32_t kCoarsestLod = 2;

void actor_col_get3(zu_tactor* actor, const float* values, float* x, float* y, float* z)
{
    if (!actor) return;
    float* out[3] = {x, y, z};
    for (int32_t i = 0; i < 3; ++i)
        if (out[i]) *out[i] = values[i];
}

void actor_col_set3(float* values, float x, float y, float z)
{
    values[0] = x;
    values[1] = y;
    values[2] = z;
}

void actor_col_setbit(zu_tactor* actor, uint32_t bit, bool on)
{
    if (!actor) return;
    if (on) actor->flag |= bit;
    else actor->flag &= ~bit;
}

// 1 while the bit is clear (the collision it switches off is on).
int32_t isclear(zu_tactor* actor, uint32_t bit) { return actor && !(actor->flag & bit) ? 1 : 0; }

// Takes the forced collision: 1 when it was set (it is then cleared).
int32_t takeforced(zu_tactor* actor)
{
    if (!(actor->flag & ZU_ACTOR_FORCECOLLISION)) return 0;
    actor->flag &= ~uint32_t(ZU_ACTOR_FORCECOLLISION);
    return 1;
}

// The installed level's cylinder test from the start to p (clipped in
// place), its normal into n; 1 on a hit.
template <bool Reject>
int32_t cylinder(uint32_t mask, float sx, float sy, float sz, float radius, float* p, float* n)
{
    return zu_base_testcol3dcylindert<Reject>(main_tbase, mask, sx, sy, sz, radius, &p[0], &p[1], &p[2], &n[0], &n[1],
                                              &n[2], kEverything) != 0
               ? 1
               : 0;
}

// The installed level's sphere test centred at p, which it pushes out.
template <bool Reject>
int32_t sphere(uint32_t mask, float radius, float* p, float* n)
{
    return zu_base_testcol3dspheret<Reject>(main_tbase, mask, p[0], p[1], p[2], radius, &p[0], &p[1], &p[2], &n[0],
                                            &n[1], &n[2], kEverything) != 0
               ? 1
               : 0;
}

// A model with the mirrored cylinder; none without a model.
bool actor_col_mirrored(zu_tactor* actor) { return actor->model && (actor->model->flag & ZU_MODEL_MIRRORCOLCYLINDER); }

// The actor's cylinder axis: from the feet up to the top of the head, or
// from the height below the feet for a mirrored cylinder.
void axis(zu_tactor* actor, float* a, float* b)
{
    actor_col_set3(a, actor->pos[0], actor_col_mirrored(actor) ? actor->pos[1] + actor->colheight : actor->pos[1],
                   actor->pos[2]);
    actor_col_set3(b, actor->pos[0], actor->pos[1] - actor->colheight, actor->pos[2]);
}

}  // namespace

void zu_actor_getcolcylinder(zu_tactor* actor, float* height, float* radius)
{
    if (!actor) return;
    if (height) *height = actor->colheight;
    if (radius) *radius = actor->colradius;
}

void zu_actor_setcolcylinder(zu_tactor* actor, float height, float radius)
{
    if (!actor) return;
    actor->colheight = height;
    actor->colradius = radius;
}

uint32_t zu_actor_getcolcylinderid(zu_tactor* actor) { return actor ? actor->colid : 0; }

void zu_actor_setcolcylinderid(zu_tactor* actor, uint32_t mask)
{
    if (actor) actor->colid = mask;
}

void zu_actor_forcecollision(zu_tactor* actor) { actor_col_setbit(actor, ZU_ACTOR_FORCECOLLISION, true); }

void zu_actor_enablecollision2d(zu_tactor* actor) { actor_col_setbit(actor, ZU_ACTOR_NOCOLLISION2D, false); }
void zu_actor_disablecollision2d(zu_tactor* actor) { actor_col_setbit(actor, ZU_ACTOR_NOCOLLISION2D, true); }
int32_t zu_actor_iscollision2d(zu_tactor* actor) { return isclear(actor, ZU_ACTOR_NOCOLLISION2D); }
void zu_actor_enablecollision3d(zu_tactor* actor) { actor_col_setbit(actor, ZU_ACTOR_NOCOLLISION3D, false); }
void zu_actor_disablecollision3d(zu_tactor* actor) { actor_col_setbit(actor, ZU_ACTOR_NOCOLLISION3D, true); }
int32_t zu_actor_iscollision3d(zu_tactor* actor) { return isclear(actor, ZU_ACTOR_NOCOLLISION3D); }
void zu_actor_enablecollisionactor(zu_tactor* actor) { actor_col_setbit(actor, ZU_ACTOR_NOCOLLISIONACTOR, false); }
void zu_actor_disablecollisionactor(zu_tactor* actor) { actor_col_setbit(actor, ZU_ACTOR_NOCOLLISIONACTOR, true); }
int32_t zu_actor_iscollisionactor(zu_tactor* actor) { return isclear(actor, ZU_ACTOR_NOCOLLISIONACTOR); }

int32_t zu_actor_getlastcollision(zu_tactor* actor) { return actor && (actor->flag & ZU_ACTOR_HIT) ? 1 : 0; }

void zu_actor_getcolpos(zu_tactor* actor, float* x, float* y, float* z)
{
    actor_col_get3(actor, actor ? actor->colpos : nullptr, x, y, z);
}

void zu_actor_setcolpos(zu_tactor* actor, float x, float y, float z)
{
    if (actor) actor_col_set3(actor->colpos, x, y, z);
}

void zu_actor_getcolnorm(zu_tactor* actor, float* x, float* y, float* z)
{
    actor_col_get3(actor, actor ? actor->groundnormal : nullptr, x, y, z);
}

void zu_actor_setcolnorm(zu_tactor* actor, float x, float y, float z)
{
    if (actor) actor_col_set3(actor->groundnormal, x, y, z);
}

void zu_actor_getcol3dnorm(zu_tactor* actor, float* x, float* y, float* z)
{
    actor_col_get3(actor, actor ? actor->col3dnormal : nullptr, x, y, z);
}

template <bool Reject>
int32_t zu_actor_testcol2dt(zu_tactor* actor, uint32_t mask, float h, float r, float s)
{
    if (!actor || !main_tbase) return 0;
    int32_t result = takeforced(actor);
    float old[3];
    for (int32_t i = 0; i < 3; ++i) {
        old[i] = actor->colpos[i];
        actor->colpos[i] = actor->pos[i];
    }
    if (actor->flag & ZU_ACTOR_NOCOLLISION3D) return 0;
    const uint32_t id = actor->colid;
    actor->colid = 0;
    const float x = actor->pos[0], y = actor->pos[1], z = actor->pos[2];
    // Nothing moves but the test point while the tests run: they walk a
    // short list of the actors that can be near the step (the sweeps from
    // the old place, the spheres and the ground probes, with room for the
    // pushes of a few hits; a test that goes farther walks them all).
    const float sradius = s <= 0.0f ? actor->colradius : s;
    const float room = std::fabs(r) + std::fabs(sradius);
    const zu_base_actorshortlist shortlist(Reject ? main_tbase : nullptr, mask, std::min(x, old[0]) - room,
                                           std::max(x, old[0]) + room, std::min(z, old[2]) - room,
                                           std::max(z, old[2]) + room, r > sradius ? r : sradius);
    float p[3] = {x, y + h, z};
    float n[3] = {0.0f, 0.0f, 0.0f};
    // A cylinder hit moves the point another r out along the hit's normal,
    // back at the height it was tested at.
    const auto clip = [&](float sx, float sy, float sz, float height) {
        if (!cylinder<Reject>(mask, sx, sy, sz, r, p, n)) return;
        result = 1;
        p[0] += n[0] * r;
        p[2] += n[2] * r;
        p[1] = height;
    };
    if (!(actor->flag & ZU_ACTOR_NOCOLLISION2D) && (x != old[0] || y != old[1] || z != old[2])) {
        if (s <= 0.0f) {
            clip(old[0], old[1] + h, old[2], y + h);
            result |= sphere<Reject>(mask, actor->colradius, p, n);
        } else {
            const float height = actor->colheight;
            if (s - h < height - s) {
                // The head: s below its top, from half that in the old place.
                p[1] = y - height + s;
                clip(old[0], old[1] - height + s * 0.5f, old[2], y - height + s);
                result |= sphere<Reject>(mask, s, p, n);
            }
            p[1] = y + h;
            clip(old[0], old[1] + h, old[2], y + h);
            result |= sphere<Reject>(mask, s, p, n);
        }
    }
    actor->colpos[0] = p[0];
    actor->colpos[2] = p[2];
    // The ground: straight down from the test point, else down from far
    // above it (an actor sunk into the ground); the probes are no hits.
    const float cx = actor->colpos[0], cz = actor->colpos[2];
    actor_col_set3(p, cx, y + h + kProbe, cz);
    bool ground = cylinder<Reject>(mask, cx, y + h, cz, r, p, n) != 0;
    if (!ground) {
        actor_col_set3(p, cx, y - h, cz);
        ground = cylinder<Reject>(mask, cx, y + h - kProbe, cz, r, p, n) != 0;
    }
    if (ground) {
        actor->colpos[1] = p[1] + r;
        actor_col_set3(actor->groundnormal, n[0], n[1], n[2]);
    } else {
        actor->colpos[1] = 0.0f;
        actor_col_set3(actor->groundnormal, 0.0f, -1.0f, 0.0f);
    }
    actor->pos[0] = actor->colpos[0];
    actor->pos[2] = actor->colpos[2];
    actor_col_setbit(actor, ZU_ACTOR_HIT, result != 0);
    actor->colid = id;
    return result;
}
template int32_t zu_actor_testcol2dt<true>(zu_tactor*, uint32_t, float, float, float);
template int32_t zu_actor_testcol2dt<false>(zu_tactor*, uint32_t, float, float, float);

int32_t zu_actor_testcol2d(zu_tactor* actor, uint32_t mask, float h, float r, float s)
{
    return zu_actor_testcol2dt<true>(actor, mask, h, r, s);
}

int32_t zu_actor_testcol3d(zu_tactor* actor, uint32_t mask, float radius)
{
    if (!actor || !main_tbase) return 0;
    const int32_t forced = takeforced(actor);
    const uint32_t id = actor->colid;
    actor->colid = 0;
    float n[3] = {0.0f, 0.0f, 0.0f};
    float end[3] = {actor->pos[0], actor->pos[1], actor->pos[2]};
    const int32_t hit = cylinder<true>(mask, actor->colpos[0], actor->colpos[1], actor->colpos[2], radius, end, n);
    actor->pos.set(end[0], end[1], end[2]);
    if (hit) actor_col_set3(actor->col3dnormal, n[0], n[1], n[2]);
    for (int32_t i = 0; i < 3; ++i) actor->colpos[i] = actor->pos[i];
    const int32_t result = forced || hit ? 1 : 0;
    actor_col_setbit(actor, ZU_ACTOR_HIT, result != 0);
    actor->colid = id;
    return result;
}

int32_t zu_actor_recalecol2dactor(zu_tactor* a, zu_tactor* b)
{
    if (!a || !b || a == b || (a->flag & ZU_ACTOR_NOCOLLISIONACTOR) || !(a->colid & b->colid)) return 0;
    // In height: b's cylinder from below, or a's from above.
    float dy = b->pos[1] - a->pos[1];
    float limit = 0.0f;
    if (dy > 0.0f) {
        limit = actor_col_mirrored(b) ? b->colheight + a->colheight : b->colheight;
    } else {
        dy = -dy;
        limit = actor_col_mirrored(a) ? a->colheight + b->colheight : a->colheight;
    }
    if (dy > limit) return 0;
    if (zu_actor_farapart2d(a, b)) return 0;
    float dx = b->pos[0] - a->pos[0], dz = b->pos[2] - a->pos[2];
    const float reach = a->colradius + b->colradius;
    const float d = zu_driver_sqrt(dx * dx + dz * dz);
    if (d != 0.0f) {
        dx /= d;
        dz /= d;
    }
    const float overlap = reach - d;
    if (!(overlap > 0.0f)) return 0;
    float ashare = 0.0f, bshare = 0.0f;  // the overlap's share each moves
    if (b->flag & ZU_ACTOR_NOCOLLISIONACTOR) {
        ashare = overlap;
    } else {
        const int32_t ma = zu_model_getmass(a->model), mb = zu_model_getmass(b->model);
        if (ma == mb) {
            ashare = bshare = overlap / 2.0f;
        } else if (ma == 0) {
            bshare = overlap;
        } else if (mb == 0) {
            ashare = overlap;
        } else {
            const float fa = static_cast<float>(ma), fb = static_cast<float>(mb);
            ashare = overlap * fa / (fa + fb);
            bshare = overlap * fb / (fa + fb);
        }
    }
    a->pos[0] -= dx * ashare;
    a->pos[2] -= dz * ashare;
    b->pos[0] += dx * bshare;
    b->pos[2] += dz * bshare;
    return 1;
}

int32_t zu_actor_testcol2dactor(zu_tactor* mover, zu_tactor* obstacle)
{
    if (!mover || !obstacle || (mover->flag & ZU_ACTOR_NOCOLLISIONACTOR) || !(mover->colid & obstacle->colid))
        return 0;
    float a[3], b[3];
    axis(obstacle, a, b);
    const float d = zu_math_getdistsegment(a[0], a[1], a[2], b[0], b[1], b[2], mover->prevpos[0], mover->prevpos[1],
                                           mover->prevpos[2], mover->pos[0], mover->pos[1], mover->pos[2]);
    return d < obstacle->colradius + mover->colradius ? 1 : 0;
}

int32_t zu_actor_testevent(zu_tbase* level, zu_tactor* actor, int32_t steps, uint32_t mask, float x0, float y0,
                           float z0, float x1, float y1, float z1)
{
    if (!level || !actor || !actor->model) return 0;
    zu_tskin* skin = zu_model_getskin(actor->model);
    if (!skin || !(actor->model->flag & ZU_MODEL_DYNAMICCOLLISION)) return 0;
    float a[3], b[3];
    axis(actor, a, b);
    if (!(zu_math_getdistsegment(a[0], a[1], a[2], b[0], b[1], b[2], x0, y0, z0, x1, y1, z1) < actor->colradius))
        return 0;
    int32_t lod = kCoarsestLod;
    zu_tscn3d* scene = nullptr;
    for (; lod >= 0 && !(scene = zu_skin_getscn3d(skin, lod)); --lod) {
    }
    if (!scene) return 0;
    // Only the objects of the mask are shown (and so posed); each one's
    // visibility is kept in its marker meanwhile.
    for (int32_t i = scene->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &scene->obj3d[i];
        if (zu_obj3d_ishided(o)) zu_obj3d_resetmarker(o);
        else zu_obj3d_setmarker(o);
        if (zu_obj3d_getcollisionid(o) & mask) zu_obj3d_unhide(o);
        else zu_obj3d_hide(o);
    }
    zu_skin_process(skin, level, lod, actor->pos[0], actor->pos[1], actor->pos[2], actor->ang[0], actor->ang[1],
                    actor->ang[2], actor->custommatrix, nullptr, 0, nullptr, static_cast<uint32_t>(actor->lastcount),
                    static_cast<uint32_t>(actor->blendanimcount), actor->blendfactor, 0);
    int32_t hit = 0;
    for (int32_t i = scene->nbobj3d - 1; i >= 0 && !hit; --i) {
        zu_tobj3d* o = &scene->obj3d[i];
        if ((zu_obj3d_getcollisionid(o) & mask) && zu_obj3d_testcol3dinsidedst(o, steps, x0, y0, z0, x1, y1, z1))
            hit = 1;
    }
    for (int32_t i = scene->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &scene->obj3d[i];
        if (zu_obj3d_ismarker(o)) zu_obj3d_unhide(o);
        else zu_obj3d_hide(o);
    }
    return hit;
}

int32_t zu_actor_testeventbox(zu_tactor* actor, zu_teventbox* box, float unused, int32_t steps)
{
    if (!actor || !box) return 0;
    return zu_eventbox_test(box, actor->prevpos[0], actor->prevpos[1], actor->prevpos[2], actor->pos[0],
                            actor->pos[1], actor->pos[2], unused, steps);
}
