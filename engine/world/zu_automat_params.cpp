// The automaton's parameter operations: angles, transforms, jumps, weapons
// (see zu_automat.h).
//
// Decisions of this file:
// - An automaton without an actor is not projected and its jump is not
//   reset (both read the actor's height): nothing changes.
// - A weapon taken out of the list by zu_automat_deleteweapon loses its
//   holder before it is released, so one that other references keep alive
//   never points back at the automaton.
#include "zu_actor.h"
#include "zu_array.h"
#include "zu_automat.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_str.h"
#include "zu_weapon.h"

namespace {

// Turns an automaton's angles towards wanted ones, carries vectors through those angles, starts
// and clears its jump, and keeps its weapon list. The stored angles (pitch, heading, roll) are the
// shared state: the interpolation moves them and the transforms read them, while a jump takes its
// own heading argument. The weapon list holds one reference to each weapon inserted, and deletion
// gives it back.
constexpr char kAutomatParamsSource[] = "zu_automat";

// The distance between two angles taken the short way.
int32_t shortdistance(int32_t a, int32_t b)
{
    zu_math_prepinterpolang(&a, &b);
    const int32_t d = a - b;
    return d < 0 ? -d : d;
}

}  // namespace

int32_t zu_automat_interpolang(zu_tautomat* automat, int32_t pitch, int32_t heading, int32_t roll, int32_t step)
{
    if (!automat) return 0;
    const int32_t wanted[3] = {pitch, heading, roll};
    int32_t left[3];
    for (int32_t i = 0; i < 3; ++i) {
        int32_t w = wanted[i];
        // A reference, so both the adjustment and the step land in the stored angle, while wanted
        // keeps the caller's number for the snap.
        int32_t& cur = automat->ang[i];
        zu_math_prepinterpolang(&w, &cur);
        cur = w - cur >= 0 ? zu_wrapadd(cur, step) : zu_wrapsub(cur, step);
        left[i] = shortdistance(cur, w);
    }
    int32_t arrived = 1;
    for (int32_t i = 0; i < 3; ++i) {
        // A step can overshoot by at most step, so the snap catches it: from 100 to 105 by 20
        // gives 120, 15 left, then 105. From 100 to 200 it rests at 120 with 80 left, and the
        // answer is 0.
        if (left[i] <= step) automat->ang[i] = wanted[i];
        else arrived = 0;
    }
    return arrived;
}

void zu_automat_transformvector2d(zu_tautomat* automat, float* x, float* z)
{
    if (!automat || !x || !z) return;
    const float s = zu_math_getfsin(automat->ang[1]);
    const float c = zu_math_getfcos(automat->ang[1]);
    // Saved first because x is overwritten before z is computed. At heading 0, (1, 2) becomes (-1,
    // -2).
    const float x0 = *x;
    const float z0 = *z;
    *x = z0 * s - x0 * c;
    *z = -z0 * c - x0 * s;
}

void zu_automat_transformvector3d(zu_tautomat* automat, float* x, float* y, float* z)
{
    if (!x || !y || !z) return;
    // Without an automaton the vector is zeroed here, whereas the 2D version leaves it unchanged.
    if (!automat) {
        *x = *y = *z = 0.0f;
        return;
    }
    const float sx = zu_math_getfsin(automat->ang[0]), cx = zu_math_getfcos(automat->ang[0]);
    const float sy = zu_math_getfsin(automat->ang[1]), cy = zu_math_getfcos(automat->ang[1]);
    const float sz = zu_math_getfsin(automat->ang[2]), cz = zu_math_getfcos(automat->ang[2]);
    const float x0 = *x, y0 = *y, z0 = *z;
    *x = -(x0 * cy * cz + y0 * (sx * sy * cz + cx * sz) + z0 * (sx * sz - cx * sy * cz));
    *y = -(-x0 * cy * sz + y0 * (cx * cz - sx * sy * sz) + z0 * (sx * cz + cx * sy * sz));
    *z = -(x0 * sy - y0 * sx * cy + z0 * cx * cy);
}

void zu_automat_project(zu_tautomat* automat, float speed, float jumpspeed, int32_t heading)
{
    // A call during a jump is ignored, so velocity, start height and clock stay those of the first
    // one.
    if (!automat || !automat->actor || automat->state == ZU_AUTOMAT_JUMP) return;
    automat->state = ZU_AUTOMAT_JUMP;
    automat->velocity[0] = speed * zu_math_getfsin(heading);
    automat->velocity[1] = -speed * zu_math_getfcos(heading);
    automat->jumpstart = automat->actor->pos[1] + automat->colposition;
    automat->jumpspeed = jumpspeed;
    automat->jumpclock = 0;
}

void zu_automat_resetinertiapos(zu_tautomat* automat)
{
    if (!automat) return;
    automat->velocity[0] = 0.0f;
    automat->velocity[1] = 0.0f;
}

void zu_automat_resetjump(zu_tautomat* automat)
{
    if (!automat || !automat->actor) return;
    automat->jumpstart = automat->actor->pos[1];
    automat->jumpspeed = 0.0f;
    automat->jumpclock = 0;
}

zu_tweapon* zu_automat_insertweapon(zu_tautomat* automat, const char* name)
{
    if (!automat) return nullptr;
    zu_tweapon* weapon = zu_weapon_new();
    if (!weapon) return nullptr;
    auto* cell = static_cast<zu_tweapon**>(zu_array_insertcelldebug(&automat->nbweapon,
                                                                     reinterpret_cast<void**>(&automat->weapon),
                                                                     sizeof(zu_tweapon*), automat->nbweapon,
                                                                     kAutomatParamsSource, __LINE__));
    if (!cell) {
        // The weapon has no place in the list yet, so it is released here or it would leak.
        zu_weapon_free(weapon);
        return nullptr;
    }
    *cell = weapon;
    zu_str_copy(weapon->name, name);
    weapon->automat = automat;
    return weapon;
}

void zu_automat_deleteweapon(zu_tautomat* automat, int32_t index)
{
    if (!automat || index < 0 || index >= automat->nbweapon) return;
    zu_tweapon* weapon = automat->weapon[index];
    zu_array_deletecelldebug(&automat->nbweapon, reinterpret_cast<void**>(&automat->weapon), sizeof(zu_tweapon*),
                             index, kAutomatParamsSource, __LINE__);
    // The count is already the reduced one. Deleting index 2 of 3 while it is current leaves 2
    // weapons and makes index 1 current.
    if (automat->nbweapon == 0) automat->currentweapon = 0;
    else if (automat->currentweapon >= automat->nbweapon) automat->currentweapon = automat->nbweapon - 1;
    // A weapon that names another holder by now keeps it.
    if (weapon && weapon->automat == automat) weapon->automat = nullptr;
    zu_weapon_free(weapon);
}
