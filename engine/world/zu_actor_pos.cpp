// Actors: positions and angles, the stepwise turn and the camera placings
// (see zu_actor.h).
#include "zu_actor.h"

#include "zu_math.h"
#include "zu_numeric.h"

namespace {

template <typename T>
void actor_pos_get3(const T* values, T* x, T* y, T* z)
{
    T* out[3] = {x, y, z};
    for (int32_t i = 0; i < 3; ++i)
        if (out[i]) *out[i] = values ? values[i] : T(0);
}

template <typename T>
void actor_pos_set3(T* values, T x, T y, T z)
{
    values[0] = x;
    values[1] = y;
    values[2] = z;
}

// The distance between two angles the short way round, as the turn
// measures it.
int32_t angdistance(int32_t a, int32_t b)
{
    zu_math_prepinterpolang(&a, &b);
    return zu_math_iabsolute(a - b);
}

}  // namespace

void zu_actor_getfirstpos(zu_tactor* actor, float* x, float* y, float* z)
{
    actor_pos_get3(actor ? actor->firstpos : nullptr, x, y, z);
}

void zu_actor_setfirstpos(zu_tactor* actor, float x, float y, float z)
{
    if (!actor) return;
    actor_pos_set3(actor->firstpos, x, y, z);
    actor->pos.set(x, y, z);
}

void zu_actor_getpos(zu_tactor* actor, float* x, float* y, float* z)
{
    actor_pos_get3(actor ? actor->pos.data() : nullptr, x, y, z);
}

void zu_actor_setpos(zu_tactor* actor, float x, float y, float z)
{
    if (actor) actor->pos.set(x, y, z);
}

void zu_actor_move(zu_tactor* actor, float dx, float dy, float dz)
{
    if (!actor) return;
    actor->pos[0] += dx;
    actor->pos[1] += dy;
    actor->pos[2] += dz;
}

// The next collision test then sweeps from here, and the event boxes see
// no move.
void zu_actor_resetpos(zu_tactor* actor)
{
    if (!actor) return;
    for (int32_t i = 0; i < 3; ++i) actor->prevpos[i] = actor->colpos[i] = actor->pos[i];
    actor_pos_set3(actor->groundnormal, 0.0f, -1.0f, 0.0f);
    actor->flag &= ~uint32_t(ZU_ACTOR_FORCECOLLISION);
}

void zu_actor_getfirstang(zu_tactor* actor, int32_t* x, int32_t* y, int32_t* z)
{
    actor_pos_get3(actor ? actor->firstang : nullptr, x, y, z);
}

void zu_actor_setfirstang(zu_tactor* actor, int32_t x, int32_t y, int32_t z)
{
    if (!actor) return;
    actor_pos_set3(actor->firstang, x, y, z);
    actor_pos_set3(actor->ang, x, y, z);
}

void zu_actor_getang(zu_tactor* actor, int32_t* x, int32_t* y, int32_t* z)
{
    actor_pos_get3(actor ? actor->ang : nullptr, x, y, z);
}

void zu_actor_setang(zu_tactor* actor, int32_t x, int32_t y, int32_t z)
{
    if (actor) actor_pos_set3(actor->ang, x, y, z);
}

void zu_actor_addang(zu_tactor* actor, int32_t dx, int32_t dy, int32_t dz)
{
    if (!actor) return;
    actor->ang[0] = zu_wrapadd(actor->ang[0], dx);
    actor->ang[1] = zu_wrapadd(actor->ang[1], dy);
    actor->ang[2] = zu_wrapadd(actor->ang[2], dz);
}

// Per axis: the current angle is brought into 0..8191 (8192 more when the
// target lies more than half a turn below it, so the step goes the short
// way), kept so, and stepped towards the target; the distance left is
// measured the same way. Axes within the step end exactly on the target
// given. A step of 0 only settles targets already equal within a turn.
int32_t zu_actor_interpolang(zu_tactor* actor, int32_t x, int32_t y, int32_t z, int32_t step)
{
    if (!actor) return 1;
    const int32_t target[3] = {x, y, z};
    int32_t left[3] = {0, 0, 0};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t t = target[i];
        int32_t cur = actor->ang[i];
        zu_math_prepinterpolang(&t, &cur);
        actor->ang[i] = t - cur >= 0 ? zu_wrapadd(cur, step) : zu_wrapsub(cur, step);
        left[i] = angdistance(actor->ang[i], target[i]);
    }
    int32_t reached = 1;
    for (int32_t i = 0; i < 3; ++i) {
        if (left[i] <= step)
            actor->ang[i] = target[i];
        else
            reached = 0;
    }
    return reached;
}

void zu_actor_getheadang(zu_tactor* actor, int32_t* x, int32_t* y, int32_t* z)
{
    actor_pos_get3(actor ? actor->headang : nullptr, x, y, z);
}

void zu_actor_setheadang(zu_tactor* actor, int32_t x, int32_t y, int32_t z)
{
    if (actor) actor_pos_set3(actor->headang, x, y, z);
}

void zu_actor_setcameratarget(zu_tactor* actor, float x, float y, float z, float tx, float ty, float tz,
                              int32_t anglez)
{
    if (!actor) return;
    actor->pos.set(x, y, z);
    int32_t pitch = 0, heading = 0;
    zu_math_vectortoangle(x, y, z, tx, ty, tz, &pitch, &heading);
    actor_pos_set3(actor->ang, pitch, heading, anglez);
}

void zu_actor_setcamerafollow(zu_tactor* actor, float x, float y, float z, int32_t anglex, int32_t angley,
                              int32_t anglez, float height, float distance)
{
    if (!actor) return;
    actor_pos_set3(actor->ang, anglex, angley, anglez);
    const float sinx = zu_math_getfsin(anglex), cosx = zu_math_getfcos(anglex);
    const float siny = zu_math_getfsin(angley), cosy = zu_math_getfcos(angley);
    actor->pos.set(x - distance * siny * cosx, y + height + distance * sinx, z - distance * cosy * cosx);
}
