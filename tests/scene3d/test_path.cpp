// Paths: the record and its keys, the playback range and sampling (the
// last key blending into the first, angles the short way, a path without
// keys), the scene camera import, tessellation, the floor drop on a world,
// the distance to the polyline, and the class facade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu_path.h"
#include "zu_path_facade.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_facade.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

namespace {

struct Key {
    float x, y, z;
    int32_t ax, ay, az;
};

class PathTest : public ZuTest {
protected:
    void TearDown() override
    {
        for (zu_tpath* p : paths) {
            p->ref = 0;
            zu_path_free(p);
        }
        ZuTest::TearDown();
    }

    // A path of the keys, freed by the fixture.
    zu_tpath* make(const std::vector<Key>& keys, int32_t speed = 0)
    {
        zu_tpath* p = zu_path_new();
        paths.push_back(p);
        for (size_t i = 0; i < keys.size(); ++i) {
            zu_path_insertkey(p, int32_t(i));
            const Key& k = keys[i];
            zu_path_setkey(p, int32_t(i), k.x, k.y, k.z, k.ax, k.ay, k.az);
        }
        zu_path_setanimationspeed(p, speed);
        return p;
    }

    static Key key(zu_tpath* p, int32_t i)
    {
        Key k{};
        zu_path_getkey(p, i, &k.x, &k.y, &k.z, &k.ax, &k.ay, &k.az);
        return k;
    }

    static Key sample(zu_tpath* p, int32_t counter)
    {
        zu_path_setcount(p, counter);
        Key k{7, 7, 7, 7, 7, 7};
        zu_path_getcurrentkey(p, &k.x, &k.y, &k.z, &k.ax, &k.ay, &k.az);
        return k;
    }

    std::vector<zu_tpath*> paths;
};

void expectkey(const Key& got, const Key& want, const std::string& label)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << label;
    EXPECT_FLOAT_EQ(got.y, want.y) << label;
    EXPECT_FLOAT_EQ(got.z, want.z) << label;
    EXPECT_EQ(got.ax, want.ax) << label;
    EXPECT_EQ(got.ay, want.ay) << label;
    EXPECT_EQ(got.az, want.az) << label;
}

// ---------------------------------------------------------------- record and keys

TEST_F(PathTest, ANewPathIsEmptyAndACopyOwnsItsKeys)
{
    zu_tpath* p = make({{1, 2, 3, 10, 20, 30}, {4, 5, 6, 40, 50, 60}}, 256);
    EXPECT_EQ(zu_path_getref(p), 0);
    zu_path_setname(p, std::string(600, 'n').c_str());
    EXPECT_EQ(std::string(zu_path_getname(p)), std::string(511, 'n'));
    p->key[1].unused = 9.5f;
    zu_path_setcount(p, 77);

    zu_tpath* c = zu_path_copy(p);
    paths.push_back(c);
    EXPECT_STREQ(zu_path_getname(c), zu_path_getname(p));
    EXPECT_EQ(zu_path_getanimationspeed(c), 256);
    EXPECT_EQ(zu_path_getcount(c), 77);
    ASSERT_EQ(zu_path_getnbkey(c), 2);
    EXPECT_NE(c->key, p->key);
    EXPECT_EQ(c->key[1].unused, 9.5f);
    EXPECT_EQ(zu_path_getparentclass(c), nullptr);
    zu_path_move(p, 100, 0, 0);
    expectkey(key(c, 0), {1, 2, 3, 10, 20, 30}, "the copy keeps its own keys");
    expectkey(key(p, 0), {101, 2, 3, 10, 20, 30}, "moved");

    zu_path_deleteall(c);
    EXPECT_EQ(zu_path_getnbkey(c), 0);
    EXPECT_EQ(c->key, nullptr);
    EXPECT_EQ(zu_path_copy(nullptr), nullptr);
}

TEST_F(PathTest, KeysInsertDeleteGetAndSet)
{
    zu_tpath* p = make({{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}});
    zu_path_insertkey(p, 3);  // past the end: nothing
    zu_path_insertkey(p, -1);
    EXPECT_EQ(zu_path_getnbkey(p), 2);
    zu_path_insertkey(p, 1);  // a zeroed key between them
    ASSERT_EQ(zu_path_getnbkey(p), 3);
    expectkey(key(p, 1), {0, 0, 0, 0, 0, 0}, "inserted");
    EXPECT_FLOAT_EQ(key(p, 2).x, 2);
    zu_path_deletekey(p, 0);
    zu_path_deletekey(p, 5);
    ASSERT_EQ(zu_path_getnbkey(p), 2);
    EXPECT_FLOAT_EQ(key(p, 1).x, 2);

    // Angles keep their low 13 bits; the spare float is kept.
    p->key[0].unused = 3.25f;
    const struct {
        int32_t in;
        float stored;
    } angles[] = {{8193, 1.0f}, {-1, 8191.0f}, {100, 100.0f}, {16384, 0.0f}, {-8192, 0.0f}};
    for (const auto& a : angles) {
        zu_path_setkey(p, 0, 1, 2, 3, a.in, a.in, a.in);
        EXPECT_EQ(p->key[0].angx, a.stored) << a.in;
        EXPECT_EQ(p->key[0].angy, a.stored) << a.in;
        EXPECT_EQ(p->key[0].angz, a.stored) << a.in;
    }
    EXPECT_EQ(p->key[0].unused, 3.25f);

    // Outside the list: getkey writes zeros, setkey nothing.
    zu_path_setkey(p, 2, 9, 9, 9, 9, 9, 9);
    zu_path_setkey(p, -1, 9, 9, 9, 9, 9, 9);
    EXPECT_FLOAT_EQ(key(p, 1).x, 2);
    for (int32_t i : {-1, 2}) {
        Key k{7, 7, 7, 7, 7, 7};
        zu_path_getkey(p, i, &k.x, &k.y, &k.z, &k.ax, &k.ay, &k.az);
        expectkey(k, {0, 0, 0, 0, 0, 0}, "outside " + std::to_string(i));
    }
    // Angles read from a file may lie outside 0 to 8191: read truncated.
    p->key[1].angx = -3.75f, p->key[1].angy = 9000.9f;
    EXPECT_EQ(key(p, 1).ax, -3);
    EXPECT_EQ(key(p, 1).ay, 9000);
}

TEST_F(PathTest, AFreeBelowZeroDestroysAndCallsTheDeleteCallback)
{
    static int32_t calls;
    static void* seen;
    calls = 0;
    seen = nullptr;
    zu_tpath* p = zu_path_new();
    int32_t facade = 0;
    zu_path_setparentclass(p, &facade, [](void* f) {
        ++calls;
        seen = f;
    });
    EXPECT_EQ(zu_path_getparentclass(p), &facade);
    EXPECT_EQ(zu_path_addref(p), 1);
    zu_path_free(p);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(zu_path_getref(p), 0);
    zu_path_free(p);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &facade);
    zu_path_free(nullptr);
}

// ---------------------------------------------------------------- playback

TEST_F(PathTest, TheCounterRangeThatPlaysThePathOnce)
{
    zu_tpath* four = make({{}, {}, {}, {}}, 256);
    EXPECT_EQ(zu_path_getmaxcount(four, 1), 1024);
    EXPECT_EQ(zu_path_getmaxcount(four, 0), 768);
    zu_path_setanimationspeed(four, 0);
    EXPECT_EQ(zu_path_getmaxcount(four, 1), 0);
    // Unsigned arithmetic throughout: no key and no loop wraps to a huge range.
    zu_tpath* none = make({}, 256);
    EXPECT_EQ(zu_path_getmaxcount(none, 1), 0);
    EXPECT_EQ(zu_path_getmaxcount(none, 0), int32_t(0xFFFF0000u / 256u));
    EXPECT_EQ(zu_path_getmaxcount(nullptr, 1), 0);
}

TEST_F(PathTest, SamplingBlendsNeighbourKeysAndTheLastIntoTheFirst)
{
    zu_tpath* p = make({{0, 0, 0, 0, 0, 0}, {100, 10, 0, 0, 8000, 0}, {200, 20, 0, 0, 100, 0}, {300, 30, 0, 0, 0, 0}},
                       256);
    // Key 0's angle 0 and key 1's 8000 lie more than half a turn apart: the
    // blend raises 0 to 8192.
    const struct {
        int32_t counter;
        Key want;
    } cases[] = {
        {0, {0, 0, 0, 0, 8192, 0}},
        {256, {100, 10, 0, 0, 8000, 0}},
        // halfway between keys 1 and 2: 8000 and 100 blend the short way
        // (100 raised to 8292) into 8146, not 4050
        {384, {150, 15, 0, 0, 8146, 0}},
        {448, {175, 17.5f, 0, 0, 8219, 0}},  // three quarters
        {896, {150, 15, 0, 0, 0, 0}},        // halfway from the last key back to the first
        {1024, {0, 0, 0, 0, 8192, 0}},       // one lap
        {1, {0.390625f, 0.0390625f, 0, 0, 8191, 0}},  // 1/256 of the way: 8192 - 192 / 256
    };
    for (const auto& c : cases) expectkey(sample(p, c.counter), c.want, "counter " + std::to_string(c.counter));
    // Sampling reads the keys: their stored angles stay as they were.
    EXPECT_EQ(key(p, 2).ay, 100);
    // The product wraps: 65536 x 65536 is 0, key 0.
    zu_path_setanimationspeed(p, 65536);
    expectkey(sample(p, 65536), {0, 0, 0, 0, 8192, 0}, "wrapped product");
}

TEST_F(PathTest, SamplingAPathWithoutKeysGivesZeros)
{
    zu_tpath* p = make({}, 256);
    expectkey(sample(p, 384), {0, 0, 0, 0, 0, 0}, "no keys");
    Key k{7, 7, 7, 7, 7, 7};
    zu_path_getcurrentkey(nullptr, &k.x, &k.y, &k.z, &k.ax, &k.ay, &k.az);
    expectkey(k, {0, 0, 0, 0, 0, 0}, "no path");
    // One key: every counter samples it.
    zu_tpath* one = make({{5, 6, 7, 1, 2, 3}}, 256);
    expectkey(sample(one, 384), {5, 6, 7, 1, 2, 3}, "one key");
}

// ---------------------------------------------------------------- editing

TEST_F(PathTest, ImportingASceneCameraTrackReplacesTheKeys)
{
    zu_tscn3d* s = zu_scn3d_new();
    const zu_tcamerakey track[] = {{1, 2, 3, 8193.7f, -1.5f, 100.2f, 4.5f}, {7, 8, 9, 16384.0f, 8191.9f, -8192.0f, 0}};
    zu_scn3d_insertcameraanimarray(s, 0, 2, track);
    zu_tpath* p = make({{9, 9, 9, 9, 9, 9}, {}, {}}, 256);
    zu_path_importscn3d(p, s);
    ASSERT_EQ(zu_path_getnbkey(p), 2);
    // Each angle is its truncated value & 8191; position and spare as they were.
    const zu_tcamerakey want[] = {{1, 2, 3, 1, 8191, 100, 4.5f}, {7, 8, 9, 0, 8191, 0, 0}};
    for (int32_t i = 0; i < 2; ++i) {
        const zu_tcamerakey& k = p->key[i];
        const zu_tcamerakey& w = want[i];
        EXPECT_EQ(k.posx, w.posx) << i;
        EXPECT_EQ(k.posy, w.posy) << i;
        EXPECT_EQ(k.posz, w.posz) << i;
        EXPECT_EQ(k.angx, w.angx) << i;
        EXPECT_EQ(k.angy, w.angy) << i;
        EXPECT_EQ(k.angz, w.angz) << i;
        EXPECT_EQ(k.unused, w.unused) << i;
    }
    EXPECT_NE(p->key, s->camerakey);
    zu_path_importscn3d(p, nullptr);  // nothing
    EXPECT_EQ(zu_path_getnbkey(p), 2);
    zu_scn3d_freecameraanim(s);
    zu_path_importscn3d(p, s);  // a scene without a track empties the path
    EXPECT_EQ(zu_path_getnbkey(p), 0);
    zu_scn3d_free(s);
}

TEST_F(PathTest, TessellationHalvesEachLongGapOncePerCall)
{
    // Gaps of 100 and 40 along x (the driver's approximate root makes them
    // about 103 and 41).
    const std::vector<Key> keys = {{0, 0, 0, 8000, 10, 0}, {100, 0, 0, 100, 20, 0}, {140, 0, 0, 0, 0, 0}};
    const struct {
        float limit;
        std::vector<float> x;
    } cases[] = {
        {60, {0, 100, 140}},          // above half of every gap: nothing
        {25, {0, 50, 100, 140}},      // only the long gap
        {0, {0, 50, 100, 120, 140}},  // every gap once
    };
    for (const auto& c : cases) {
        zu_tpath* p = make(keys);
        zu_path_tessellate(p, c.limit);
        ASSERT_EQ(zu_path_getnbkey(p), int32_t(c.x.size())) << c.limit;
        for (size_t i = 0; i < c.x.size(); ++i) EXPECT_FLOAT_EQ(key(p, int32_t(i)).x, c.x[i]) << c.limit << " " << i;
    }
    zu_tpath* p = make(keys);
    p->key[0].unused = p->key[1].unused = 6.0f;
    zu_path_tessellate(p, 0);
    // The plain average of the raw angles: 8000 and 100 give 4050; the new
    // key's spare float is 0.0.
    expectkey(key(p, 1), {50, 0, 0, 4050, 15, 0}, "middle key");
    EXPECT_EQ(p->key[1].unused, 0.0f);
    zu_path_tessellate(p, 0);
    EXPECT_EQ(zu_path_getnbkey(p), 9);  // each call halves every gap once more
    zu_tpath* one = make({{0, 0, 0, 0, 0, 0}});
    zu_path_tessellate(one, 0);
    EXPECT_EQ(zu_path_getnbkey(one), 1);
}

TEST_F(PathTest, DroppingToTheFloorOfAWorld)
{
    // One sector: a floor slab whose top lies at y = 10 (y points down),
    // spanning x and z from -20 to 20.
    zu_tworld3d* w = zu_world3d_new("floor");
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_createbox(s, "floor", 0, 2, 0, 255, 255, 255, 0, 12, 0, 20, 2, 20);
    zu_world3d_insertsector(w, s);
    zu_tpath* p = make({{0, 0, 0, 1, 2, 3}, {5, 45, -5, 0, 0, 0}, {100, 0, 0, 0, 0, 0}, {0, 70, 0, 0, 0, 0}});
    zu_path_recaletofloor(p, w, 0);
    // The sweep starts 50 above the key: a key above the floor, or a little
    // below its top, lands where a cylinder of radius 1 stops on it.
    const float ground = key(p, 0).y;
    EXPECT_NEAR(ground, 9.0f, 0.05f);
    expectkey(key(p, 0), {0, ground, 0, 1, 2, 3}, "above the floor");
    EXPECT_NEAR(key(p, 1).y, 9.0f, 0.05f);
    EXPECT_FLOAT_EQ(key(p, 1).x, 5);
    EXPECT_FLOAT_EQ(key(p, 1).z, -5);
    expectkey(key(p, 2), {100, 0, 0, 0, 0, 0}, "no ground below");
    expectkey(key(p, 3), {0, 70, 0, 0, 0, 0}, "far below the floor");
    zu_path_recaletofloor(p, nullptr, 0);
    EXPECT_NEAR(key(p, 0).y, 9.0f, 0.05f);
    zu_world3d_free(w);
}

TEST_F(PathTest, DistanceToThePolyline)
{
    float x = 3, y = 4, z = 5;
    int32_t segment = 7;
    // Fewer than two keys: no segment, the point untouched.
    zu_tpath* one = make({{0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(zu_path_getdistancefrompoint(one, &x, &y, &z, &segment), 0.0f);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, 5.0f);
    segment = 7;
    EXPECT_EQ(zu_path_getdistancefrompoint(nullptr, &x, &y, &z, &segment), 0.0f);
    EXPECT_EQ(segment, 0);

    // A bend at the origin: (-10, 0, 0) - (0, 0, 0) - (0, 0, 10).
    zu_tpath* p = make({{-10, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 10, 0, 0, 0}});
    const struct {
        const char* name;
        float point[3];
        float nearest[3];
        int32_t segment;
        float distance;
    } cases[] = {
        {"beside the first", {-4, 3, 0}, {-4, 0, 0}, 0, 3},
        {"beside the second", {0, -2, 6}, {0, 0, 6}, 1, 2},
        {"past the end", {0, 0, 14}, {0, 0, 10}, 1, 4},
        {"before the start", {-13, 4, 0}, {-10, 0, 0}, 0, 5},
        // as far from both segments (their shared key): the earlier one
        {"a tie", {0, 5, 0}, {0, 0, 0}, 0, 5},
        {"on the path", {-2, 0, 0}, {-2, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        x = c.point[0], y = c.point[1], z = c.point[2], segment = 9;
        // The driver's approximate root is within a few hundredths.
        EXPECT_NEAR(zu_path_getdistancefrompoint(p, &x, &y, &z, &segment), c.distance, 0.07f * c.distance + 1e-4f)
            << c.name;
        EXPECT_EQ(segment, c.segment) << c.name;
        EXPECT_NEAR(x, c.nearest[0], 1e-5f) << c.name;
        EXPECT_NEAR(y, c.nearest[1], 1e-5f) << c.name;
        EXPECT_NEAR(z, c.nearest[2], 1e-5f) << c.name;
    }
}

// ---------------------------------------------------------------- facade

TEST_F(PathTest, TheFacadeImportsASceneTrackAndDiesWithItsRecord)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertcameraanimangle(s, 0, 1, 2, 3, 10, 20, 30);
    zu_scn3d_insertcameraanimangle(s, 1, 4, 5, 6, 8200, 50, 60);
    zu_scn3d* scene = new zu_scn3d(s);
    zu_path* f = zu_path::newpath();
    ASSERT_NE(f, nullptr);
    zu_tpath* record = f->getbaseclass();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(zu_path_getparentclass(record), f);
    EXPECT_EQ(f->getnbkey(), 0);
    f->importscn3d(scene);
    ASSERT_EQ(f->getnbkey(), 2);
    Key k{};
    f->getkey(1, &k.x, &k.y, &k.z, &k.ax, &k.ay, &k.az);
    expectkey(k, {4, 5, 6, 8, 50, 60}, "imported");
    f->importscn3d(nullptr);
    EXPECT_EQ(f->getnbkey(), 2);
    f->free();  // the record, and the facade with it (the sanitiser sees a leak otherwise)
    zu_scn3d_free(s);
}

}  // namespace
