// Scene playback: track sampling at the 16.16 counter, the update types, the
// hierarchy, the custom and scene matrices and the camera matrix of angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_math.h"
#include "zu_obj3d_tracks.h"
#include "zu_profile.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_play.h"
#include "zu_xarray.h"

namespace {

// a x b by plain loops (b applied first).
zu_tmatrix product(const zu_tmatrix& a, const zu_tmatrix& b)
{
    zu_tmatrix out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) out.m[3 * r + c] += a.m[3 * r + k] * b.m[3 * k + c];
    return out;
}

zu_tmatrix rotation(const zu_tquaternkey& k)
{
    const zu_tquatern q{k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.angw};
    zu_tmatrix m{};
    zu_math_quaterntomatrix(&q, &m);
    return m;
}

void expectmatrix(const zu_tmatrix& got, const zu_tmatrix& want, const std::string& what, float tol = 1e-5f)
{
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], want.m[i], tol) << what << " cell " << i;
}

// A quarter turn about z, and a key at (x, y, z) with that or no rotation.
const float kH = std::sqrt(0.5f);
zu_tquaternkey key(float x, float y, float z, bool turned = false)
{
    return turned ? zu_tquaternkey{x, y, z, 0, 0, kH, kH} : zu_tquaternkey{x, y, z, 0, 0, 0, 1};
}

// What an update writes into an object.
struct Pose {
    float pos[3], abspos[3], destpos[3], sphdest[3];
    zu_tmatrix abs, cam;
    uint32_t counter;
};

Pose poseof(const zu_tobj3d& o)
{
    return {{o.posx, o.posy, o.posz},
            {o.absposx, o.absposy, o.absposz},
            {o.destposx, o.destposy, o.destposz},
            {o.sphdestposx, o.sphdestposy, o.sphdestposz},
            o.absmatrix,
            o.matrix,
            o.animcounter};
}

void expectpose(const Pose& got, const Pose& want, const std::string& what)
{
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(got.pos[a], want.pos[a], 1e-5f) << what << " position " << a;
        EXPECT_NEAR(got.abspos[a], want.abspos[a], 1e-5f) << what << " absolute position " << a;
        EXPECT_NEAR(got.destpos[a], want.destpos[a], 1e-5f) << what << " destination " << a;
        EXPECT_NEAR(got.sphdest[a], want.sphdest[a], 1e-5f) << what << " sphere " << a;
    }
    expectmatrix(got.abs, want.abs, what + " absolute matrix");
    expectmatrix(got.cam, want.cam, what + " matrix");
}

class Scn3dPlay : public Scn3dTest {
protected:
    // An object whose n keys lie at x = 10 k + 5 without rotation.
    static zu_tobj3d* track(zu_tscn3d* s, const char* name, int32_t n)
    {
        zu_tobj3d* o = object(s, name);
        for (int32_t k = 0; k < n; ++k) {
            const zu_tquaternkey q = key(10.0f * static_cast<float>(k) + 5.0f, 0, 0);
            zu_obj3d_insertquaternanim(o, k, &q);
        }
        return o;
    }
};

TEST_F(Scn3dPlay, TrackSampling)
{
    const struct {
        const char* name;
        int32_t keys, speed;
        uint32_t counter;
        float x;  // the sampled key position
    } cases[] = {
        {"speed 0 samples key 0 with weight 0", 4, 0, 0x38000, 5.0f},
        {"four keys, speed 1, 3.5: halfway from key 3 back to key 0", 4, 1, 0x38000, 20.0f},
        {"four keys, speed 2, 3.5: key 7 mod 4 exactly", 4, 2, 0x38000, 35.0f},
        {"one key at any counter", 1, 7, 0x12345678, 5.0f},
        {"the product wraps at 2^32 (65538 mod 3 would give key 0)", 3, 2, 0x80010000u, 25.0f},
        {"the weight ignores the counter's low byte: 255/256", 2, 1, 0x1ffff, 15.0f - 10.0f * 255.0f / 256.0f},
        {"the top of a counter run: key 3 towards key 0", 4, 1, 0xffffffffu, 35.0f - 30.0f * 255.0f / 256.0f},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = track(s, "O", c.keys);
        zu_scn3d_setquaternspeed(s, c.speed);
        zu_scn3d_setcount(s, c.counter);
        zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
        EXPECT_NEAR(o->posx, c.x, 1e-4f) << c.name;
        EXPECT_NEAR(o->absposx, c.x, 1e-4f) << c.name;
        EXPECT_EQ(o->animcounter, c.counter) << c.name;
    }
}

// Type 3 with w 0 and 1 equals type 2 at the second counter and at the
// scene counter; a weight between blends and keeps the rotation a rotation.
TEST_F(Scn3dPlay, BlendTypeThree)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "O");
    const zu_tquaternkey k0 = key(0, 0, 0), k1 = key(8, 4, 0, true);
    zu_obj3d_insertquaternanim(o, 0, &k0);
    zu_obj3d_insertquaternanim(o, 1, &k1);
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_setcamera(s, 100, 200, 300, 1, 2, 3);
    const uint32_t u2 = 0, u = 0x10000;  // key 0 and key 1

    zu_scn3d_setcount(s, u2);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    const Pose at0 = poseof(*o);
    zu_scn3d_setcount(s, u);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    const Pose at1 = poseof(*o);
    expectmatrix(at1.abs, rotation(k1), "key 1 rotation");

    for (float w : {0.0f, -0.5f}) {
        zu_scn3d_updatematrix(s, u2, ZU_SCN3D_UPDATEOBJ3DBLEND, w);
        expectpose(poseof(*o), at0, "w " + std::to_string(w));
    }
    for (float w : {1.0f, 2.0f}) {
        zu_scn3d_updatematrix(s, u2, ZU_SCN3D_UPDATEOBJ3DBLEND, w);
        expectpose(poseof(*o), at1, "w " + std::to_string(w));
    }
    zu_scn3d_updatematrix(s, u2, ZU_SCN3D_UPDATEOBJ3DBLEND, 0.5f);
    EXPECT_NEAR(o->posx, 4.0f, 1e-5f);
    EXPECT_NEAR(o->posy, 2.0f, 1e-5f);
    EXPECT_EQ(o->animcounter, u);
    // normalised: every row of the absolute matrix near unit length (driver root)
    for (int r = 0; r < 3; ++r) {
        const float* m = &o->absmatrix.m[3 * r];
        EXPECT_NEAR(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 1.0f, 0.08f) << "row " << r;
    }
    // type 4 and above update as type 2
    zu_scn3d_updatematrix(s, u2, ZU_SCN3D_UPDATEOBJ3DPOINTS, 0.0f);
    expectpose(poseof(*o), at1, "type 4");
}

TEST_F(Scn3dPlay, CameraMatrixOfAngles)
{
    zu_profile_install();
    zu_tscn3d* s = scene();
    zu_scn3d_setcamera(s, 8192 + 1024, -2048, 512, 1.9f, -2.7f, 3.0f);
    EXPECT_EQ(s->camposx, 1.9f);
    EXPECT_EQ(s->camposy, -2.7f);
    EXPECT_EQ(s->camposz, 3.0f);
    const double t = 2.0 * 3.14159265358979 / 8192.0;
    const double sx = std::sin(1024 * t), cx = std::cos(1024 * t), sy = std::sin(6144 * t), cy = std::cos(6144 * t),
                 sz = std::sin(512 * t), cz = std::cos(512 * t);
    const double want[9] = {-cy * cz,
                            sz,
                            -sy * cz,
                            sy * sx + cx * cy * sz,
                            cz * cx,
                            cx * sy * sz - cy * sx,
                            sy * cx - sx * cy * sz,
                            -cz * sx,
                            -cy * cx - sx * sy * sz};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(s->cameramatrix.m[i], want[i], 1e-5) << "cell " << i;
    const auto* e = static_cast<zu_tprofileelement*>(zu_xarray_getcell(ptr_tprofile.elements, ZU_PROFILE_CAMPOS, 0));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->text, "px=1 py=-2 pz=3 ax=1024 ay=6144 az=512");
}

TEST_F(Scn3dPlay, CameraTrack)
{
    zu_tscn3d* s = scene();
    // no camera keys: types 0 and 1 keep the camera
    zu_scn3d_setcamera(s, 10, 20, 30, 4, 5, 6);
    const zu_tmatrix before = s->cameramatrix;
    for (int32_t type : {0, 1}) {
        zu_scn3d_updatematrix(s, 0x10000, type, 0.5f);
        EXPECT_EQ(s->camposx, 4.0f) << type;
        expectmatrix(s->cameramatrix, before, "no keys, type " + std::to_string(type), 0.0f);
    }

    // three keys; setcameracount 2 at speed 3 gives counter 43690, key 1 and
    // the weight 255/256 towards key 2
    zu_scn3d_insertcameraanimangle(s, 0, 0, 0, 0, 0, 0, 0);
    zu_scn3d_insertcameraanimangle(s, 1, 100, 0, 0, 0, 8000, 0);
    zu_scn3d_insertcameraanimangle(s, 2, 356, 0, 0, 0, 100, 256);
    zu_scn3d_setcameraspeed(s, 3);
    zu_scn3d_setcameracount(s, 2);
    EXPECT_EQ(zu_scn3d_getcount(s), 43690u);
    EXPECT_EQ(zu_scn3d_getcameracount(s), 1u);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATECAMERA, 0.0f);
    EXPECT_NEAR(s->camposx, 355.0f, 1e-3f);
    // ay runs the short way: 8000 to 8292, 8290.86 at 255/256, masked to
    // 98; az 255 (0 to 256)
    zu_tscn3d* ref = scene();
    zu_scn3d_setcamera(ref, 0, 98, 255, 0, 0, 0);
    expectmatrix(s->cameramatrix, ref->cameramatrix, "key 1 at 255/256");

    // type 1 blends the pose at u2 (key 0) with the pose at the counter
    // (key 1, counter 0x5556: 0x5556 x 3 = 0x10002) by w, unclamped
    zu_scn3d_setcount(s, 0x5556);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATECAMERABLEND, 0.25f);
    EXPECT_NEAR(s->camposx, 25.0f, 1e-3f);
    zu_scn3d_setcamera(ref, 0, 8192 - 48, 0, 0, 0, 0);  // 0 to -192 the short way, a quarter
    expectmatrix(s->cameramatrix, ref->cameramatrix, "blend a quarter");
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATECAMERABLEND, 2.0f);
    EXPECT_NEAR(s->camposx, 200.0f, 1e-3f);
}

// Hierarchy: a child's pose goes through its parent's absolute matrix and
// position; an object no root reaches is not updated.
TEST_F(Scn3dPlay, Hierarchy)
{
    zu_tscn3d* s = scene();
    object(s, "parent");
    object(s, "child");
    object(s, "lost");
    zu_tobj3d* p = &s->obj3d[0];
    zu_tobj3d* c = &s->obj3d[1];
    zu_tobj3d* lost = &s->obj3d[2];
    const zu_tquaternkey kp = key(10, 0, 0, true), kc = key(1, 2, 0, true);
    zu_obj3d_insertquaternanim(p, 0, &kp);
    zu_obj3d_insertquaternanim(c, 0, &kc);
    zu_scn3d_linkobj3d(s, 1, 0);
    ASSERT_EQ(s->nbroot, 2);
    ASSERT_EQ(s->root[1], 2);
    s->nbroot = 1;  // "lost" is listed nowhere
    s->flag |= ZU_SCN3D_HIERARCHY;
    lost->animcounter = 77;
    lost->absposx = -1;
    zu_scn3d_setcamera(s, 0, 0, 0, 0, 0, 0);
    zu_scn3d_setcount(s, 5);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);

    const zu_tmatrix pa = rotation(kp);
    expectmatrix(p->absmatrix, pa, "parent");
    float x, y, z;
    zu_math_matrixtransform3d(&pa, 1, 2, 0, &x, &y, &z);
    EXPECT_NEAR(c->posx, x + 10.0f, 1e-5f);
    EXPECT_NEAR(c->posy, y, 1e-5f);
    EXPECT_NEAR(c->absposx, x + 10.0f, 1e-5f);
    expectmatrix(c->absmatrix, product(pa, rotation(kc)), "child");
    expectmatrix(c->matrix, product(s->cameramatrix, c->absmatrix), "child to camera");
    EXPECT_EQ(c->animcounter, 5u);
    EXPECT_EQ(lost->animcounter, 77u);
    EXPECT_EQ(lost->absposx, -1.0f);

    // one object updated alone descends to its children
    c->animcounter = 0;
    zu_scn3d_setcount(s, 9);
    zu_scn3d_updateobj3dmatrix(s, p, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    EXPECT_EQ(c->animcounter, 9u);

    // not hierarchised: the parent plays no part
    s->flag &= ~ZU_SCN3D_HIERARCHY;
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    EXPECT_NEAR(c->posx, 1.0f, 1e-5f);
    expectmatrix(c->absmatrix, rotation(kc), "child alone");
    EXPECT_EQ(lost->animcounter, 9u);
}

// Custom matrices replace (0x20) or multiply (0x40) the keyed rotation; the
// scene matrix (0x2) then rotates an object without a parent.
TEST_F(Scn3dPlay, CustomAndSceneMatrices)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "O");
    const zu_tquaternkey k = key(1, 2, 3, true);
    zu_obj3d_insertquaternanim(o, 0, &k);
    o->sphposx = 0.5f;
    zu_obj3d_insertcustommatrix(o);
    zu_tmatrix m{};
    zu_math_angletomatrixxzy(&m, 300, 0, 0);
    *o->custommatrix = m;
    zu_tmatrix sm{};
    zu_math_angletomatrixxzy(&sm, 0, 700, 0);
    s->scenematrix = sm;
    zu_scn3d_setcamera(s, 40, 50, 60, 7, 8, 9);
    const zu_tmatrix& cam = s->cameramatrix;

    const struct {
        const char* name;
        uint32_t flag;
        zu_tmatrix abs;
    } cases[] = {
        {"no custom type", 0, rotation(k)},
        {"0x20 replaces", ZU_SCN3D_CUSTOMREPLACE, m},
        {"0x40 multiplies", ZU_SCN3D_CUSTOMMULTIPLY, product(m, rotation(k))},
        {"0x20 under the scene matrix", ZU_SCN3D_CUSTOMREPLACE | ZU_SCN3D_SCENEMATRIX, product(sm, m)},
    };
    for (const auto& c : cases) {
        s->flag = c.flag;
        zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
        expectmatrix(o->absmatrix, c.abs, c.name);
        expectmatrix(o->matrix, product(cam, c.abs), c.name);
        float ax = 1, ay = 2, az = 3, sx = 0.5f, sy = 0, sz = 0;
        if (c.flag & ZU_SCN3D_SCENEMATRIX) {
            zu_math_matrixtransform3d(&sm, 1, 2, 3, &ax, &ay, &az);
            zu_math_matrixtransform3d(&sm, 0.5f, 0, 0, &sx, &sy, &sz);
        }
        EXPECT_NEAR(o->absposx, ax, 1e-5f) << c.name;
        EXPECT_NEAR(o->absposz, az, 1e-5f) << c.name;
        EXPECT_NEAR(o->sphdestposx, sx, 1e-5f) << c.name;
        EXPECT_NEAR(o->sphdestposz, sz, 1e-5f) << c.name;
        float dx, dy, dz;
        zu_math_matrixtransform3d(&cam, ax - 7, ay - 8, az - 9, &dx, &dy, &dz);
        EXPECT_NEAR(o->destposx, dx, 1e-4f) << c.name;
        EXPECT_NEAR(o->destposz, dz, 1e-4f) << c.name;
    }

    // without keys: identity, or the scene matrix itself under 0x2
    zu_obj3d_freequaternanim(o);
    o->posx = 2, o->posy = 0, o->posz = 0;
    s->flag = ZU_SCN3D_CUSTOMREPLACE;
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    zu_tmatrix id{};
    zu_math_matrixsetidentity(&id);
    expectmatrix(o->absmatrix, id, "no keys");
    expectmatrix(o->matrix, cam, "no keys to camera");
    s->flag = ZU_SCN3D_SCENEMATRIX;
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    expectmatrix(o->absmatrix, sm, "no keys, scene matrix");
    expectmatrix(o->matrix, product(cam, sm), "no keys, scene matrix to camera");
    float ax, ay, az;
    zu_math_matrixtransform3d(&sm, 2, 0, 0, &ax, &ay, &az);
    EXPECT_NEAR(o->absposx, ax, 1e-5f);
    EXPECT_NEAR(o->absposz, az, 1e-5f);
    EXPECT_EQ(o->posx, 2.0f);
}

// Random keyed objects linked into forests in scenes without the hierarchy
// flag, the camera turned and the counter moved since the last frame: every
// object placed once, one by one in a random order (as the portal display's
// walk offers them), comes out bit for bit as the whole scene placed at once
// leaves it, which lets the portal display place them all before its walk.
TEST_F(Scn3dPlay, ObjectsPlacedOneByOneWithoutHierarchyMatchTheWholeUpdate)
{
    for (const uint32_t seed : {3u, 11u, 500u, 4242u, 65537u, 900001u}) {
        uint32_t state = seed;
        auto next = [&](int32_t n) {
            state = state * 1664525u + 1013904223u;
            return int32_t((state >> 8) % uint32_t(n));
        };
        const int32_t count = 3 + next(12);
        zu_tscn3d* twins[2] = {scene(), scene()};
        std::vector<int32_t> parent(size_t(count), -1);
        for (int32_t i = 1; i < count; ++i)
            if (next(4) != 0) parent[size_t(i)] = next(i);
        std::vector<std::vector<zu_tquaternkey>> keys(static_cast<size_t>(count));
        for (auto& k : keys) {
            const int32_t n = next(4);
            for (int32_t j = 0; j < n; ++j)
                k.push_back(key(float(next(21) - 10), float(next(21) - 10), float(next(21) - 10), next(2) != 0));
        }
        const bool rotated = next(3) == 0;
        for (zu_tscn3d* s : twins) {
            for (int32_t i = 0; i < count; ++i) {
                zu_tobj3d* o = object(s, ("o" + std::to_string(i)).c_str());
                o->posx = float(i), o->sphposy = 0.5f;
                for (size_t j = 0; j < keys[size_t(i)].size(); ++j)
                    zu_obj3d_insertquaternanim(o, int32_t(j), &keys[size_t(i)][j]);
            }
            for (int32_t i = 1; i < count; ++i)
                if (parent[size_t(i)] >= 0) zu_scn3d_linkobj3d(s, i, parent[size_t(i)]);
            if (rotated) {
                s->flag |= ZU_SCN3D_SCENEMATRIX;
                zu_math_angletomatrixzxy(&s->scenematrix, 100, 700, 0);
            }
            s->quaternspeed = 1 << 16;
            zu_scn3d_setcamera(s, 0, 0, 0, 0, 0, 0);
            zu_scn3d_setcount(s, 1);
            zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);  // the last frame
            zu_scn3d_setcamera(s, 300, 1200, 40, 1, 2, 3);
            zu_scn3d_setcount(s, 2);
        }
        zu_scn3d_updatematrix(twins[0], 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
        std::vector<int32_t> order(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) order[size_t(i)] = i;
        for (int32_t i = count - 1; i > 0; --i) std::swap(order[size_t(i)], order[size_t(next(i + 1))]);
        for (const int32_t i : order)
            zu_scn3d_updateobj3dmatrix(twins[1], &twins[1]->obj3d[i], 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
        for (int32_t j = 0; j < count; ++j) {
            const Pose want = poseof(twins[0]->obj3d[j]), got = poseof(twins[1]->obj3d[j]);
            ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "seed " << seed << " object " << j;
        }
    }
}

TEST_F(Scn3dPlay, NullScene)
{
    zu_scn3d_updatematrix(nullptr, 0, 2, 0.0f);
    zu_scn3d_updateobj3dmatrix(nullptr, nullptr, 0, 2, 0.0f);
    zu_scn3d_setcamera(nullptr, 0, 0, 0, 0, 0, 0);
}

}  // namespace
