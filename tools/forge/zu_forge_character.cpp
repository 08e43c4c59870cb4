// The sample character (see zu_forge_character.h): parts bent from the
// sphere primitive along their joints' axis, boxes for the feet, a small
// forward-kinematics routine for the keys, and the model made through the
// level.
#include "zu_forge_character.h"

#include <string>

#include "zu_baseimports.h"
#include "zu_bitmap.h"
#include "zu_forge_internal.h"
#include "zu_forge_scenes.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_obj3d_weld.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"
#include "zu_str.h"

const zu_forgecharactermanifest kForgeCharacter = {
    "coach",
    "coach.mdl",
    "coachcloth",
    {
        {"lvod0_torso", "lvod0_torso", -1, {0.0f, -24.0f, 0.0f}},
        {"weld0_neck", "weld0_neck", 0, {0.0f, -38.0f, 0.0f}},
        {"lvod0_head", "lvod0_head", 1, {0.0f, -40.0f, 0.0f}},
        {"mrph0_face", "face", 2, {0.0f, -40.0f, 0.0f}},
        {"lvod0_upperarm_l", "lvod0_upperarm_l", 0, {-8.5f, -36.0f, 0.0f}},
        {"weld0_sleeve_l", "weld0_sleeve_l", 4, {-8.5f, -28.0f, 0.0f}},
        {"lvod0_forearm_l", "lvod0_forearm_l", 5, {-8.5f, -28.0f, 0.0f}},
        {"lvod0_upperarm_r", "lvod0_upperarm_r", 0, {8.5f, -36.0f, 0.0f}},
        {"weld0_sleeve_r", "weld0_sleeve_r", 7, {8.5f, -28.0f, 0.0f}},
        {"lvod0_forearm_r", "lvod0_forearm_r", 8, {8.5f, -28.0f, 0.0f}},
        {"lvod0_thigh_l", "lvod0_thigh_l", 0, {-3.5f, -24.0f, 0.0f}},
        {"lvod0_shin_l", "lvod0_shin_l", 10, {-3.5f, -13.0f, 0.0f}},
        {"lvod0_foot_l", "lvod0_foot_l", 11, {-3.5f, -2.0f, 0.0f}},
        {"lvod0_thigh_r", "lvod0_thigh_r", 0, {3.5f, -24.0f, 0.0f}},
        {"lvod0_shin_r", "lvod0_shin_r", 13, {3.5f, -13.0f, 0.0f}},
        {"lvod0_foot_r", "lvod0_foot_r", 14, {3.5f, -2.0f, 0.0f}},
    },
    {{"idle", 40}, {"wave", 48}, {"squat", 36}},
    "idle",
    "greet",
};

zu_tquatern zu_forge_turn(float x, float y, float z, int32_t angle)
{
    zu_tquatern q{};
    zu_math_vectortoquatern(&q, x, y, z, angle);
    return q;
}

zu_tquatern zu_forge_follow(const zu_tquatern& first, const zu_tquatern& then)
{
    zu_tquatern q{};
    zu_math_quaternmul(&first, &then, &q);
    return q;
}

namespace {

enum Part : int32_t {
    kTorso, kNeck, kHead, kFace, kUpperArmL, kSleeveL, kForearmL, kUpperArmR, kSleeveR, kForearmR,
    kThighL, kShinL, kFootL, kThighR, kShinR, kFootR,
};

constexpr int32_t kTexture = 16;
constexpr int32_t kMaxControl = 5;

// A round part: the sphere primitive bent into a solid round a vertical
// axis through (x, z). Its rings run evenly from y = lower (the first ring)
// to y = upper (the last ring), ellipses whose radii along x and z are given
// by the control points {t, x radius, z radius} (t from 0 at the lower ring
// to 1 at the upper, increasing), linear between them. The poles close the
// ends flat. Parts that meet end to end share a ring: same height, same
// radii, same meridians.
struct Round {
    int32_t part;
    float x, z;
    float lower, upper;
    int32_t nbcontrol;
    float control[kMaxControl][3];
    uint8_t colour[3];
};

constexpr uint8_t kShirt[3] = {200, 70, 60};
constexpr uint8_t kSkin[3] = {236, 190, 150};
constexpr uint8_t kTrousers[3] = {60, 80, 150};
constexpr uint8_t kShoes[3] = {70, 50, 40};

constexpr Round kRounds[] = {
    {kTorso, 0.0f, 0.0f, -24.0f, -38.0f, 5, {{0.0f, 5.2f, 2.86f}, {0.35f, 4.6f, 2.53f}, {0.7f, 6.2f, 3.41f}, {0.9f, 7.2f, 3.96f}, {1.0f, 1.6f, 0.88f}},
     {kShirt[0], kShirt[1], kShirt[2]}},
    {kNeck, 0.0f, 0.0f, -38.0f, -40.0f, 3, {{0.0f, 1.6f, 0.88f}, {0.5f, 1.9f, 1.3f}, {1.0f, 1.6f, 1.44f}}, {kSkin[0], kSkin[1], kSkin[2]}},
    {kHead, 0.0f, 0.0f, -40.0f, -47.0f, 5, {{0.0f, 1.6f, 1.44f}, {0.15f, 3.0f, 2.7f}, {0.5f, 3.8f, 3.42f}, {0.85f, 3.0f, 2.7f}, {1.0f, 1.2f, 1.08f}},
     {kSkin[0], kSkin[1], kSkin[2]}},
    {kFace, 0.0f, -3.4f, -41.0f, -46.0f, 5, {{0.0f, 0.4f, 0.1f}, {0.2f, 1.8f, 0.45f}, {0.5f, 2.3f, 0.575f}, {0.8f, 1.8f, 0.45f}, {1.0f, 0.4f, 0.1f}},
     {250, 214, 180}},
    {kUpperArmL, -8.5f, 0.0f, -28.75f, -36.0f, 3, {{0.0f, 1.5f, 1.35f}, {0.6f, 1.9f, 1.71f}, {1.0f, 1.8f, 1.62f}},
     {kShirt[0], kShirt[1], kShirt[2]}},
    {kSleeveL, -8.5f, 0.0f, -27.25f, -28.75f, 3, {{0.0f, 1.4f, 1.26f}, {0.5f, 1.9f, 1.71f}, {1.0f, 1.5f, 1.35f}}, {230, 230, 220}},
    {kForearmL, -8.5f, 0.0f, -18.0f, -27.25f, 5, {{0.0f, 0.5f, 0.45f}, {0.1f, 1.5f, 1.35f}, {0.25f, 1.2f, 1.08f}, {0.35f, 1.1f, 0.99f}, {1.0f, 1.4f, 1.26f}},
     {kSkin[0], kSkin[1], kSkin[2]}},
    {kUpperArmR, 8.5f, 0.0f, -28.75f, -36.0f, 3, {{0.0f, 1.5f, 1.35f}, {0.6f, 1.9f, 1.71f}, {1.0f, 1.8f, 1.62f}},
     {kShirt[0], kShirt[1], kShirt[2]}},
    {kSleeveR, 8.5f, 0.0f, -27.25f, -28.75f, 3, {{0.0f, 1.4f, 1.26f}, {0.5f, 1.9f, 1.71f}, {1.0f, 1.5f, 1.35f}}, {230, 230, 220}},
    {kForearmR, 8.5f, 0.0f, -18.0f, -27.25f, 5, {{0.0f, 0.5f, 0.45f}, {0.1f, 1.5f, 1.35f}, {0.25f, 1.2f, 1.08f}, {0.35f, 1.1f, 0.99f}, {1.0f, 1.4f, 1.26f}},
     {kSkin[0], kSkin[1], kSkin[2]}},
    {kThighL, -3.5f, 0.0f, -13.0f, -24.0f, 3, {{0.0f, 1.9f, 1.9f}, {0.7f, 2.5f, 2.5f}, {1.0f, 2.4f, 2.4f}},
     {kTrousers[0], kTrousers[1], kTrousers[2]}},
    {kShinL, -3.5f, 0.0f, -2.0f, -13.0f, 3, {{0.0f, 1.3f, 1.3f}, {0.6f, 1.9f, 1.9f}, {1.0f, 1.9f, 1.9f}},
     {kTrousers[0], kTrousers[1], kTrousers[2]}},
    {kThighR, 3.5f, 0.0f, -13.0f, -24.0f, 3, {{0.0f, 1.9f, 1.9f}, {0.7f, 2.5f, 2.5f}, {1.0f, 2.4f, 2.4f}},
     {kTrousers[0], kTrousers[1], kTrousers[2]}},
    {kShinR, 3.5f, 0.0f, -2.0f, -13.0f, 3, {{0.0f, 1.3f, 1.3f}, {0.6f, 1.9f, 1.9f}, {1.0f, 1.9f, 1.9f}},
     {kTrousers[0], kTrousers[1], kTrousers[2]}},
};

// The feet: boxes round (x, -1, -1.5) of half sizes (1.6, 1, 3.5), the toes
// towards -z.
constexpr float kFootY = -1.0f, kFootZ = -1.5f;
constexpr float kFootHalf[3] = {1.6f, 1.0f, 3.5f};

// A 16 x 16 weave in light greys: the parts' corner colours tint it.
zu_tbitmap* clothtexture()
{
    zu_tbitmap* b = zu_bitmap_create(kForgeCharacter.material, kTexture, kTexture, 8);
    if (!b) return nullptr;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t v = 200 + 18 * i;
        zu_bitmap_setpalette(b, i, 255, v, v, v);
    }
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) zu_bitmap_setrawpixel(b, x, y, ((x / 2 + y / 2) & 1) * 2 + ((x ^ y) & 1));
    return b;
}

// The radii at t (along x in radius[0], along z in radius[1]); the end
// radii exactly at the end rings, so that parts meeting there share their
// points.
void radiiat(const Round& r, float t, float* radius)
{
    const int32_t last = r.nbcontrol - 1;
    int32_t i = 1;
    while (i < last && t > r.control[i][0]) ++i;
    const float t0 = r.control[i - 1][0], t1 = r.control[i][0];
    for (int32_t axis = 0; axis < 2; ++axis) {
        const float a = r.control[i - 1][1 + axis], b = r.control[i][1 + axis];
        if (t <= r.control[0][0]) radius[axis] = r.control[0][1 + axis];
        else if (t >= r.control[last][0]) radius[axis] = r.control[last][1 + axis];
        else radius[axis] = a + (t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f) * (b - a);
    }
}

// The sphere primitive's table values for ring b and meridian a of n
// segments (the builder's own arithmetic, so that a unit sphere's points are
// found exactly).
int32_t ringangle(int32_t b, int32_t n) { return zu_ftoi(4096.0f * float(b) / float(n)) & 8191; }
int32_t meridianangle(int32_t a, int32_t n) { return zu_ftoi(8192.0f * float(a) / float(n)) & 8191; }

// Bends the last object of the scene, a unit sphere at the part's joint,
// into the part's solid: each point's ring and meridian are found among the
// primitive's, then it goes to its place on the solid (relative to the
// joint, its pivot).
void bend(zu_tobj3d* o, const Round& r, const float (&joint)[3])
{
    constexpr int32_t n = kForgeCharacterSegments;
    const float step = (r.upper - r.lower) / float(n - 2);
    for (int32_t p = 0; p < zu_obj3d_getnbpoint(o); ++p) {
        float x, y, z;
        zu_obj3d_getpointsrc3d(o, p, &x, &y, &z);
        int32_t ring = 0;
        float best = 4.0f;
        for (int32_t b = 0; b <= n; ++b) {
            const float d = y - zu_math_fcos[ringangle(b, n)];
            const float m = d < 0 ? -d : d;
            if (m < best) best = m, ring = b;
        }
        const float sb = zu_math_fsin[ringangle(ring, n)];
        int32_t meridian = 0;
        best = 8.0f;
        for (int32_t a = 0; a < n; ++a) {
            const float dx = x - zu_math_fcos[meridianangle(a, n)] * sb, dz = z - zu_math_fsin[meridianangle(a, n)] * sb;
            const float m = (dx < 0 ? -dx : dx) + (dz < 0 ? -dz : dz);
            if (m < best) best = m, meridian = a;
        }
        // Ring 0 is the primitive's lowest (y points down): the lower pole.
        float px = r.x, pz = r.z, py;
        if (ring == 0) {
            py = r.lower;
        } else if (ring == n) {
            py = r.upper;
        } else {
            const float t = float(ring - 1) / float(n - 2);
            float radius[2];
            radiiat(r, t, radius);
            py = ring == n - 1 ? r.upper : r.lower + step * float(ring - 1);
            px += radius[0] * zu_math_fcos[meridianangle(meridian, n)];
            pz += radius[1] * zu_math_fsin[meridianangle(meridian, n)];
        }
        zu_obj3d_setpointsrc3d(o, p, px - joint[0], py - joint[1], pz - joint[2]);
    }
}

// Corner colours: the part's colour, lit from the front and the left.
void colour(zu_tobj3d* o, const uint8_t (&rgb)[3], float cx, float cz, float rx, float rz)
{
    for (int32_t f = 0; f < o->nbface; ++f)
        for (int32_t k = 0; k < zu_obj3d_getnbpointface(o, f); ++k) {
            float x, y, z;
            zu_obj3d_getpointface(o, f, k, &x, &y, &z);
            float lit = -(0.45f * (x - cx) / rx + 0.8f * (z - cz) / rz);
            lit = lit < -1.0f ? -1.0f : (lit > 1.0f ? 1.0f : lit);
            const float shade = 0.72f + 0.28f * lit;
            zu_obj3d_setpointfacecolor(o, f, k, 0, zu_ftoi(float(rgb[0]) * shade), zu_ftoi(float(rgb[1]) * shade),
                                       zu_ftoi(float(rgb[2]) * shade));
        }
    // The colours drawn are the baked ones until a light changes them.
    for (int32_t c = 0; c < o->nbcorner; ++c)
        for (int32_t i = 0; i < 4; ++i) o->corner[c].lit[i] = o->corner[c].baked[i];
}

const Round* roundof(int32_t part)
{
    for (const Round& r : kRounds)
        if (r.part == part) return &r;
    return nullptr;
}


// sin of the key's phase, whole turns over the row: the last key (phase 1)
// equals the first.
float wave(int32_t key, int32_t keys, int32_t times, int32_t shift = 0)
{
    return zu_math_getfsin(key * 8192 * times / (keys - 1) + shift);
}

}  // namespace

zu_tscn3d* zu_forge_character()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_scn3d_setname(s, kForgeCharacter.model);
    zu_scn3d_insertmaterial3d(s, clothtexture(), 1);
    for (int32_t i = 0; i < kForgeCharacterParts; ++i) {
        const zu_forgecharacterpart& part = kForgeCharacter.part[i];
        const float(&j)[3] = part.joint;
        if (const Round* r = roundof(i)) {
            zu_scn3d_createsphere(s, part.name, kForgeCharacterSegments, 0, ZU_RENDER_GOURMAP, 255, 255, 255, 255, j[0],
                                  j[1], j[2], 1.0f);
            if (s->nbobj3d != i + 1) break;
            zu_tobj3d* o = &s->obj3d[i];
            bend(o, *r, j);
            zu_obj3d_weld(o);
            float rx = 0.0f, rz = 0.0f;
            for (int32_t c = 0; c < r->nbcontrol; ++c) {
                rx = r->control[c][1] > rx ? r->control[c][1] : rx;
                rz = r->control[c][2] > rz ? r->control[c][2] : rz;
            }
            colour(o, r->colour, r->x - j[0], r->z - j[2], rx, rz);
        } else {
            // A foot: the box is made round its centre, then its pivot goes
            // to the ankle.
            zu_scn3d_createbox(s, part.name, 0, ZU_RENDER_GOURMAP, 255, 255, 255, 255, j[0], kFootY, kFootZ, kFootHalf[0],
                               kFootHalf[1], kFootHalf[2]);
            if (s->nbobj3d != i + 1) break;
            zu_tobj3d* o = &s->obj3d[i];
            zu_obj3d_changepivot(o, j[0], j[1], j[2]);
            colour(o, kShoes, 0.0f, kFootZ - j[2], kFootHalf[0], kFootHalf[2]);
        }
        zu_obj3d_makesphere(&s->obj3d[i]);
    }
    int32_t points = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) points += s->obj3d[i].nbpoint;
    if (s->nbobj3d != kForgeCharacterParts || s->nbmaterial != 1 || points != kForgeCharacterPoints) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_setmorphspeed(s, 1);
    zu_scn3d_check(s);
    return s;
}

void zu_forge_characterpose(int32_t anim, int32_t key, zu_forgecharacterpose* pose)
{
    if (!pose) return;
    *pose = {};
    if (anim < 0 || anim >= kForgeCharacterAnims) return;
    const int32_t n = kForgeCharacter.anim[anim].keys;
    // Even angles: a key's quaternion holds the sine of half the angle from
    // the table, so turns that add up (the squat's) stay exact.
    auto set = [pose](int32_t part, float ax, float az, float ay) {
        const float v[3] = {ax, az, ay};
        for (int32_t i = 0; i < 3; ++i) pose->angle[part][i] = 2 * zu_ftoi(0.5f * v[i]);
    };
    // The neck and the sleeves take half the turn of the joint they cover;
    // the head and the forearms the other half.
    auto split = [&set](int32_t cover, int32_t part, float ax, float az, float ay) {
        set(cover, 0.5f * ax, 0.5f * az, 0.5f * ay);
        set(part, 0.5f * ax, 0.5f * az, 0.5f * ay);
    };
    if (anim == 0) {
        // Idle: breathing, the arms swaying a little, the head looking round.
        const float s = wave(key, n, 1);
        pose->offset[1] = 0.15f * (1.0f - wave(key, n, 1, 2048));
        set(kTorso, 40.0f * s, 0.0f, 0.0f);
        split(kNeck, kHead, -40.0f * s, 0.0f, 520.0f * wave(key, n, 1, 1024));
        set(kUpperArmL, 140.0f * s, -160.0f - 40.0f * s, 0.0f);
        set(kUpperArmR, -140.0f * s, 160.0f + 40.0f * s, 0.0f);
        split(kSleeveL, kForearmL, 320.0f + 80.0f * s, 0.0f, 0.0f);
        split(kSleeveR, kForearmR, 320.0f - 80.0f * s, 0.0f, 0.0f);
    } else if (anim == 1) {
        // Wave: the right arm raised to the side, the forearm waving twice a
        // loop, the body turned a little towards the greeted one.
        const float s = wave(key, n, 2);
        set(kTorso, 0.0f, 0.0f, -260.0f);
        split(kNeck, kHead, 0.0f, 220.0f, 300.0f);
        set(kUpperArmL, 60.0f, -180.0f, 0.0f);
        split(kSleeveL, kForearmL, 400.0f, 0.0f, 0.0f);
        set(kUpperArmR, 0.0f, 2700.0f + 100.0f * wave(key, n, 1), 0.0f);
        split(kSleeveR, kForearmR, 0.0f, 900.0f + 650.0f * s, 0.0f);
    } else {
        // Squat: hips, knees and ankles bend by a, 2a and a, so the feet stay
        // flat under the hips; the body leans forward and the arms reach out.
        const float depth = 0.5f * (1.0f - wave(key, n, 1, 2048));
        const int32_t a = 2 * zu_ftoi(550.0f * depth), tilt = 2 * zu_ftoi(0.15f * float(a));
        const float fa = float(a), lean = float(tilt);
        pose->offset[1] = 22.0f * (1.0f - zu_math_getfcos(a));
        set(kTorso, -lean, 0.0f, 0.0f);
        split(kNeck, kHead, lean, 0.0f, 0.0f);
        set(kThighL, fa + lean, 0.0f, 0.0f);
        set(kThighR, fa + lean, 0.0f, 0.0f);
        set(kShinL, -2.0f * fa, 0.0f, 0.0f);
        set(kShinR, -2.0f * fa, 0.0f, 0.0f);
        set(kFootL, fa, 0.0f, 0.0f);
        set(kFootR, fa, 0.0f, 0.0f);
        set(kUpperArmL, 1.5f * fa, -120.0f, 0.0f);
        set(kUpperArmR, 1.5f * fa, 120.0f, 0.0f);
        split(kSleeveL, kForearmL, 0.4f * fa, 0.0f, 0.0f);
        split(kSleeveR, kForearmR, 0.4f * fa, 0.0f, 0.0f);
    }
}

void zu_forge_characterkeys(const zu_forgecharacterpose* pose, zu_tquaternkey* keys)
{
    if (!pose || !keys) return;
    zu_tquatern world[kForgeCharacterParts];
    for (int32_t i = 0; i < kForgeCharacterParts; ++i) {
        const zu_forgecharacterpart& part = kForgeCharacter.part[i];
        const int32_t* angle = pose->angle[i];
        const zu_tquatern local =
            zu_forge_follow(zu_forge_follow(zu_forge_turn(1, 0, 0, angle[0]), zu_forge_turn(0, 0, 1, angle[1])), zu_forge_turn(0, 1, 0, angle[2]));
        float x, y, z;
        if (part.parent < 0) {
            world[i] = local;
            x = part.joint[0] + pose->offset[0];
            y = part.joint[1] + pose->offset[1];
            z = part.joint[2] + pose->offset[2];
        } else {
            const int32_t p = part.parent;
            world[i] = zu_forge_follow(local, world[p]);
            zu_tmatrix m{};
            zu_math_quaterntomatrix(&world[p], &m);
            const float* pj = kForgeCharacter.part[p].joint;
            zu_math_matrixtransform3d(&m, part.joint[0] - pj[0], part.joint[1] - pj[1], part.joint[2] - pj[2], &x, &y,
                                      &z);
            x += keys[p].posx, y += keys[p].posy, z += keys[p].posz;
        }
        keys[i] = {x, y, z, world[i].angx, world[i].angy, world[i].angz, world[i].angw};
    }
}

zu_tscn3d* zu_forge_characteranim(int32_t anim)
{
    if (anim < 0 || anim >= kForgeCharacterAnims) return nullptr;
    const zu_forgecharacteranim& row = kForgeCharacter.anim[anim];
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, row.name);
    for (int32_t i = 0; i < kForgeCharacterParts; ++i) {
        const float* j = kForgeCharacter.part[i].joint;
        zu_scn3d_insertobj3d(s, kForgeCharacter.part[i].keyname, j[0], j[1], j[2]);
    }
    bool good = s->nbobj3d == kForgeCharacterParts;
    for (int32_t k = 0; good && k < row.keys; ++k) {
        zu_forgecharacterpose pose;
        zu_tquaternkey keys[kForgeCharacterParts];
        zu_forge_characterpose(anim, k, &pose);
        zu_forge_characterkeys(&pose, keys);
        for (int32_t i = 0; i < kForgeCharacterParts; ++i) zu_obj3d_insertquaternanim(&s->obj3d[i], k, &keys[i]);
    }
    // Every track holds the row's keys, or the animation is not made.
    for (int32_t i = 0; good && i < kForgeCharacterParts; ++i) good = s->obj3d[i].nbquaternkey == row.keys;
    if (!good) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_setmorphspeed(s, 1);
    zu_scn3d_updatenbmaxanim(s);
    return s;
}

namespace {

// The welded parts of every level welded to their neighbours, unless the
// split has welded them already (a row with the part as its second object).
void weldlevels(zu_tskin* skin)
{
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = zu_skin_getscn3d(skin, level);
        if (!s) continue;
        for (const zu_forgecharacterpart& part : kForgeCharacter.part) {
            if (std::string(part.name).rfind("weld0_", 0) != 0) continue;
            zu_tobj3d* o = zu_scn3d_getnamedobj3d(s, part.name + 6);
            if (!o) continue;
            const int32_t index = zu_scn3d_getobj3dindex(s, o);
            bool welded = false;
            for (int32_t row = 0; row < zu_skin_getnbweld(skin, level); ++row)
                welded = welded || zu_skin_weldgetdstobj3d(skin, level, row) == index;
            if (!welded) zu_skin_makeweld(skin, level, index, 0);
        }
    }
}

}  // namespace

zu_tmodel* zu_forge_charactermodel(zu_tbase* level)
{
    zu_tworld3d* world = zu_baseimports_getworld(level);
    if (!world) return nullptr;
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_tscn3d* body = zu_forge_character();
    if (!body) return nullptr;
    zu_tmodel* m = zu_model_new();
    if (!m || !zu_baseimports_insertmodel(level, m)) {
        if (m) zu_model_free(m, world);
        zu_scn3d_free(body);
        return nullptr;
    }
    zu_model_setname(m, kForgeCharacter.model);
    zu_model_insertskinlod(level, m, body);
    zu_tskin* skin = zu_model_getskin(m);
    weldlevels(skin);
    for (int32_t a = 0; a < kForgeCharacterAnims; ++a)
        zu_model_insertanim(m, zu_forge_characteranim(a), kForgeCharacter.anim[a].name);
    zu_model_insertgroupanim(m, kForgeCharacter.idlegroup, 0);
    zu_model_insertgroupanim(m, kForgeCharacter.greetgroup, 1);
    bool good = skin && zu_skin_getnbanim(skin) == kForgeCharacterAnims && zu_model_getnbgroupanim(m) == 2;
    for (int32_t level = 0; good && level < ZU_SKIN_NBLOD; ++level) good = zu_skin_getscn3d(skin, level) != nullptr;
    if (!good) {
        zu_baseimports_removemodel(level, m);
        zu_model_free(m, world);
        return nullptr;
    }
    return m;
}
