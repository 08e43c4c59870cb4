// Actors: the remembered 3D sound, vectors, distances and visibility.
//
// Sound: a sound played with the flags 2 (keep) or 4 (loop) is remembered
// by the actor (name, volume, pitch, flags, range) so that the level's frame
// step can start it when the camera comes within its range, follow it while
// it plays and silence it when the camera leaves; any other sound plays once
// and is forgotten. The sound goes to the sound module's 3D player in its
// own argument order: listener (the level's camera) position, then the
// camera angles, then the source (the actor's position).
//
// Visibility as another actor sees it takes its line test on the installed
// level; without an installed level nothing is visible (0), and a visibility
// computed without a level leaves the actor not visible.
#include "zu_actor.h"

#include "zu_base.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_world3d_test.h"

namespace {

constexpr int32_t kQuarterTurn = 2048;

// Remembered sound states.
constexpr int32_t kSoundNone = 0;
constexpr int32_t kSoundWaiting = 1;
constexpr int32_t kSoundPlaying = 2;

float sine(int32_t angle) { return zu_math_getfsin(angle); }
float cosine(int32_t angle) { return zu_math_getfcos(angle); }
int32_t negate(int32_t angle) { return zu_wrapsub(0, angle); }

bool actor_sound_mirrored(zu_tmodel* model) { return model && zu_model_getflagmirrorcolcylinder(model) != 0; }
float modelheight(zu_tmodel* model)
{
    float height = 0.0f, radius = 0.0f;
    if (model) zu_model_getcolcylinder(model, &height, &radius);
    return height;
}

}  // namespace

// ---- sound ----

int32_t zu_actor_playsound(zu_tbase* level, zu_tactor* actor, const char* name, int32_t volume, int32_t pitch,
                           int32_t flags, float range)
{
    if (!level || !actor || !name || !*name) return -1;
    const bool remembered = (flags & (ZU_SOUND_KEEP | ZU_SOUND_LOOP)) != 0;
    if (remembered) {
        zu_actor_stopsound(actor);
        if (name != actor->soundname) zu_str_copy(actor->soundname, name);
        actor->soundvolume = volume;
        actor->soundpitch = pitch;
        actor->soundflag = uint32_t(flags);
        actor->soundrange = range;
    }
    const float dx = actor->pos[0] - level->camerapos[0];
    const float dy = actor->pos[1] - level->camerapos[1];
    const float dz = actor->pos[2] - level->camerapos[2];
    int32_t voice = -1;
    if (dx * dx + dy * dy + dz * dz < range * range)
        voice = zu_sound_play3d(name, level->camerapos[0], level->camerapos[1], level->camerapos[2],
                                level->cameraang[0], level->cameraang[1], level->cameraang[2], actor->pos[0],
                                actor->pos[1], actor->pos[2], volume, pitch, range, flags);
    if (remembered) {
        actor->soundvoice = voice;
        if (voice != -1)
            actor->soundstate = kSoundPlaying;
        else
            actor->soundstate = (flags & ZU_SOUND_LOOP) ? kSoundWaiting : kSoundNone;
    }
    return voice;
}

void zu_actor_updatesound(zu_tactor* actor, int32_t volume, int32_t pitch, float range)
{
    if (!actor) return;
    actor->soundvolume = volume;
    actor->soundpitch = pitch;
    actor->soundrange = range;
}

void zu_actor_stopsound(zu_tactor* actor)
{
    if (!actor) return;
    if (actor->soundstate == kSoundPlaying) zu_sound_stop(actor->soundvoice);
    if (actor->soundstate == kSoundWaiting || actor->soundstate == kSoundPlaying) actor->soundstate = kSoundNone;
}

int32_t zu_actor_getsoundstate(zu_tactor* actor) { return actor ? actor->soundstate : -1; }

// ---- vectors ----

void zu_actor_getvector3d(zu_tactor* actor, float* x, float* y, float* z)
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (actor) {
        const int32_t ax = negate(actor->ang[0]), ay = negate(actor->ang[1]);
        v[0] = -sine(ay) * cosine(ax);
        v[1] = sine(ax);
        v[2] = -cosine(ay) * cosine(ax);
    }
    float* out[3] = {x, y, z};
    for (int32_t i = 0; i < 3; ++i)
        if (out[i]) *out[i] = v[i];
}

void zu_actor_transformvector2d(zu_tactor* actor, float* x, float* z)
{
    if (!actor || !x || !z) return;
    const int32_t ay = actor->ang[1];
    const int32_t back = negate(ay), side = zu_wrapsub(kQuarterTurn, ay);
    const float vx = *x, vz = *z;
    *x = -(vz * sine(back) + vx * sine(side));
    *z = -(vz * cosine(back) + vx * cosine(side));
}

void zu_actor_transformvector3d(zu_tactor* actor, float* x, float* y, float* z)
{
    if (!actor || !x || !y || !z) return;
    const float sx = sine(actor->ang[0]), cx = cosine(actor->ang[0]);
    const float sy = sine(actor->ang[1]), cy = cosine(actor->ang[1]);
    const float sz = sine(actor->ang[2]), cz = cosine(actor->ang[2]);
    const float m[9] = {cy * cz,  -(sx * sy * cz + cx * sz), sx * sz - cx * sy * cz,
                        -cy * sz, -(cx * cz - sx * sy * sz), sx * cz + cx * sy * sz,
                        sy,       sx * cy,                   cx * cy};
    const float vx = *x, vy = *y, vz = *z;
    *x = -(m[0] * vx + m[1] * vy + m[2] * vz);
    *y = -(m[3] * vx + m[4] * vy + m[5] * vz);
    *z = -(m[6] * vx + m[7] * vy + m[8] * vz);
}

// ---- distances and angles ----

float zu_actor_getcameradistance(zu_tactor* actor) { return actor ? actor->cameradistance : 0.0f; }

// The height difference counts four times.
float zu_actor_getactordistance2d(zu_tactor* a, zu_tactor* b)
{
    if (!a || !b) return 0.0f;
    const float dx = b->pos[0] - a->pos[0], dy = 4.0f * (b->pos[1] - a->pos[1]), dz = b->pos[2] - a->pos[2];
    return zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
}

float zu_actor_getactordistance3d(zu_tactor* a, zu_tactor* b)
{
    if (!a || !b) return 0.0f;
    const float dx = b->pos[0] - a->pos[0], dy = b->pos[1] - a->pos[1], dz = b->pos[2] - a->pos[2];
    return zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
}

// The deltas come from preparing each angle with a's angle on that axis,
// which leaves a's x and y angles in their reduced form (0..8191, plus a
// turn where needed): the same orientation. The pitch and yaw given back are
// the ones computed, before that preparation.
void zu_actor_getactorangdelta(zu_tactor* a, zu_tactor* b, int32_t* pitch, int32_t* pitchdelta, int32_t* yaw,
                               int32_t* yawdelta)
{
    if (!a || !b) return;
    float h = actor_sound_mirrored(a->model) ? 0.0f : modelheight(a->model) * 0.5f;
    if (!actor_sound_mirrored(b->model)) h -= modelheight(b->model) * 0.5f;
    h += b->pos[1] - a->pos[1];
    const float dx = b->pos[0] - a->pos[0], dz = b->pos[2] - a->pos[2];
    const int32_t p = negate(zu_math_getargument(zu_driver_sqrt(dx * dx + dz * dz), h));
    const int32_t y = zu_wrapadd(zu_math_getargument(dx, dz), kQuarterTurn);
    int32_t preparedp = p, preparedy = y;
    zu_math_prepinterpolang(&preparedp, &a->ang[0]);
    zu_math_prepinterpolang(&preparedy, &a->ang[1]);
    if (pitch) *pitch = p;
    if (pitchdelta) *pitchdelta = preparedp - a->ang[0];
    if (yaw) *yaw = y;
    if (yawdelta) *yawdelta = preparedy - a->ang[1];
}

// ---- visibility ----

void zu_actor_computevisibility(zu_tbase* level, zu_tactor* actor)
{
    if (!actor) return;
    actor->flag &= ~uint32_t(ZU_ACTOR_VISIBLE);
    if (!level) return;
    actor->currentsector =
        zu_world3d_testsector(level->world, actor->currentsector, actor->pos[0], actor->pos[1], actor->pos[2]);
    if (!(actor->flag & ZU_ACTOR_DISPLAYED)) return;
    if (actor->autohidedistance != 0.0f && actor->cameradistance >= actor->autohidedistance) return;
    const float height = actor->colheight, radius = actor->colradius;
    float centrey = actor->pos[1], half = height;
    if (!actor_sound_mirrored(actor->model)) {
        centrey -= height * 0.5f;
        half = height * 0.5f;
    }
    const float sphere = half > radius ? half : radius;
    if (zu_world3d_issphereboxvisible(level->world, actor->currentsector, actor->pos[0], centrey, actor->pos[2],
                                      sphere, radius, half, radius))
        actor->flag |= ZU_ACTOR_VISIBLE;
}

int32_t zu_actor_isvisible(zu_tactor* actor) { return actor && (actor->flag & ZU_ACTOR_VISIBLE) ? 1 : 0; }

int32_t zu_actor_checkactorvisible(zu_tactor* a, zu_tactor* b, int32_t maxangle, uint32_t mask, int32_t mode,
                                   float nearest, float farthest, float eyeheight, float targetheight, float radius)
{
    if (!a || !b || a == b || !main_tbase) return 0;
    const float dx = a->pos[0] - b->pos[0], dy = 4.0f * (a->pos[1] - b->pos[1]), dz = a->pos[2] - b->pos[2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < nearest * nearest) return 1;
    if (d2 > farthest * farthest) return 0;

    const auto angletest = [&]() {
        int32_t yaw = zu_wrapadd(zu_math_getargument(b->pos[0] - a->pos[0], b->pos[2] - a->pos[2]), kQuarterTurn);
        int32_t facing = a->ang[1];
        zu_math_prepinterpolang(&yaw, &facing);
        const int32_t delta = yaw - facing;  // both within 0..16383 after the preparation
        return (delta < 0 ? -delta : delta) < maxangle;
    };
    const auto linetest = [&]() {
        float x = b->pos[0], y = b->pos[1] + targetheight, z = b->pos[2];
        return zu_base_testcol3dcylinder(main_tbase, mask, a->pos[0], a->pos[1] + eyeheight, a->pos[2], radius, &x,
                                         &y, &z, nullptr, nullptr, nullptr, 1) == 0;
    };
    switch (mode & 3) {
        case 3: return angletest() && linetest() ? 1 : 0;
        case 1: return angletest() ? 1 : 0;
        case 2: return linetest() ? 1 : 0;
        default: return 0;
    }
}
