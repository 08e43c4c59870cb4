// Scene merging, object copy and explosion.
#include <cmath>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_merge.h"

namespace mergetest {

// Merges, copies and splits the objects of small scenes, then checks how rows, links and materials
// come out in the result. The merge and copy tests share one source scene with a three-level
// chain, a second root and an unused material, so a missing index offset shows up in a parent, a
// child list, a root or a face. The explosion tests build their own objects from separated groups
// of faces. After most edits a check of the whole scene from the base fixture runs in addition to
// the single expectations.
class Scn3dMergeTest : public Scn3dToolTest {
protected:
    // A texture of side 16 (the sources') or 32.
    static zu_tbitmap* texture(const char* name, int32_t side = 16) { return zu_bitmap_create(name, side, side, 8); }
    static std::vector<std::string> materialnames(const zu_tscn3d* s)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < s->nbmaterial; ++i) out.push_back(s->material[i].bitmap->name);
        return out;
    }
    // A source: "root" with children "child" and "leaf" (leaf under child), a second root "other";
    // materials "unused", "Stone", "wood"; faces naming Stone and wood; two camera keys.
    zu_tscn3d* source()
    {
        zu_tscn3d* s = scene();
        zu_scn3d_insertmaterial3d(s, texture("unused"), 1);
        zu_scn3d_insertmaterial3d(s, texture("Stone"), 1);
        // The compression value differs from the other two materials, so a merge that failed to
        // carry it over would be noticed.
        zu_scn3d_insertmaterial3d(s, texture("wood"), 0);
        for (const char* n : {"root", "child", "leaf", "other"}) {
            zu_tobj3d* o = object(s, n);
            // The row pointer is used only until the next object is inserted, and the material
            // slots below are reached through the scene again.
            addface(o, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        }
        zu_scn3d_linkobj3d(s, 1, 0);
        zu_scn3d_linkobj3d(s, 2, 1);
        // No face names row 0, "unused", which is what lets the merge tests see that unused
        // materials stay behind.
        s->obj3d[0].face[0].material[0] = 1;
        s->obj3d[1].face[0].material[0] = 2;
        s->obj3d[2].face[0].material[0] = 1;
        s->obj3d[3].face[0].material[0] = 2;
        zu_scn3d_insertcameraanimangle(s, 0, 1, 2, 3, 0, 0, 0);
        zu_scn3d_insertcameraanimangle(s, 1, 4, 5, 6, 100, 0, 0);
        return s;
    }
};

TEST_F(Scn3dMergeTest, MergingTwiceOffsetsTheSecondSet)
{
    zu_tscn3d* src = source();
    zu_tscn3d* d = scene();
    zu_scn3d_mergescn3d(d, src);
    ASSERT_EQ(d->nbobj3d, 4);
    EXPECT_EQ(std::vector<int32_t>(d->root, d->root + d->nbroot), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(d->obj3d[2].parent, 1);
    EXPECT_EQ(d->nbcamerakey, 2);
    // Only the materials the faces use, in the order the faces meet them.
    EXPECT_EQ(materialnames(d), (std::vector<std::string>{"Stone", "wood"}));
    EXPECT_EQ(d->obj3d[0].face[0].material[0], 0);
    EXPECT_EQ(d->obj3d[1].face[0].material[0], 1);
    EXPECT_EQ(zu_material3d_getcompression(&d->material[1]), zu_material3d_getcompression(&src->material[2]));

    // The destination already has four objects, so each incoming index grows by 4: roots 0 and 3
    // arrive as 4 and 7, and parent 1 as 5. Materials are matched by name instead, so their number
    // stays at two.
    zu_scn3d_mergescn3d(d, src);
    ASSERT_EQ(d->nbobj3d, 8);
    EXPECT_EQ(std::vector<int32_t>(d->root, d->root + d->nbroot), (std::vector<int32_t>{0, 3, 4, 7}));
    EXPECT_EQ(d->obj3d[5].parent, 4);
    EXPECT_EQ(d->obj3d[6].parent, 5);
    EXPECT_EQ(std::vector<int32_t>(d->obj3d[4].child, d->obj3d[4].child + d->obj3d[4].nbchild),
              (std::vector<int32_t>{5}));
    EXPECT_STREQ(d->obj3d[7].name, "other");
    EXPECT_EQ(d->nbcamerakey, 4);
    // Incoming camera keys are appended after the existing two, which puts the source's second
    // key, at x = 4, in position 3.
    EXPECT_EQ(d->camerakey[3].posx, 4.0f);
    EXPECT_EQ(materialnames(d), (std::vector<std::string>{"Stone", "wood"}));
    EXPECT_EQ(d->obj3d[7].face[0].material[0], 1);
    EXPECT_EQ(scenefault(d), "");
    // The rows own their lists: freeing the source leaves them whole.
    EXPECT_NE(d->obj3d[4].point, src->obj3d[0].point);
    EXPECT_EQ(src->nbobj3d, 4);
    EXPECT_EQ(src->nbmaterial, 3);
    // The back pointer has to name the destination; keeping the source's would leave it dangling
    // once the source is freed.
    EXPECT_EQ(d->obj3d[4].scene, d);
}

TEST_F(Scn3dMergeTest, MaterialMatchedAcrossCaseTakesTheSourceBitmap)
{
    zu_tscn3d* src = source();
    zu_tscn3d* d = scene();
    // Side 32 marks the destination's own bitmaps, so the size tells afterwards whose bitmap a row
    // holds. The matched row keeps its position while its bitmap and name change.
    zu_scn3d_insertmaterial3d(d, texture("STONE", 32), 1);
    zu_scn3d_insertmaterial3d(d, texture("grass", 32), 1);
    // Occupies row 0, so source objects shift by one: "root" lands on row 1 and "child" on row 2
    // with parent 1.
    object(d, "mine");
    zu_scn3d_mergescn3d(d, src);
    EXPECT_EQ(materialnames(d), (std::vector<std::string>{"Stone", "grass", "wood"}));
    EXPECT_EQ(d->material[0].bitmap->sizex, 16);  // a copy of the source's bitmap
    EXPECT_NE(d->material[0].bitmap, src->material[1].bitmap);
    EXPECT_EQ(d->obj3d[1].face[0].material[0], 0);
    EXPECT_EQ(d->obj3d[2].face[0].material[0], 2);
    EXPECT_EQ(d->obj3d[1].parent, -1);
    EXPECT_EQ(d->obj3d[2].parent, 1);
}

TEST_F(Scn3dMergeTest, MaterialIndexOutsideTheSourceListIsClamped)
{
    zu_tscn3d* src = source();
    src->obj3d[0].face[0].material[0] = 99;  // past "wood", the last
    src->obj3d[3].face[0].material[0] = -4;  // before "unused", the first
    // With two channels the second slot counts as well. Its index 3 is one past the last material
    // and is clamped to 2, "wood".
    src->obj3d[3].face[0].nbchannel = 2;
    src->obj3d[3].face[0].material[1] = 3;
    zu_tscn3d* d = scene();
    zu_scn3d_mergescn3d(d, src);
    // The order follows the clamped faces: 99 becomes "wood", the third object brings "Stone", and
    // -4 becomes "unused".
    EXPECT_EQ(materialnames(d), (std::vector<std::string>{"wood", "Stone", "unused"}));
    EXPECT_EQ(d->obj3d[0].face[0].material[0], 0);
    EXPECT_EQ(d->obj3d[3].face[0].material[0], 2);
    EXPECT_EQ(d->obj3d[3].face[0].material[1], 0);
}

TEST_F(Scn3dMergeTest, MergingASceneIntoItselfReadsACopy)
{
    zu_tscn3d* s = source();
    zu_scn3d_mergescn3d(s, s);
    ASSERT_EQ(s->nbobj3d, 8);
    EXPECT_EQ(s->nbroot, 4);
    EXPECT_EQ(s->nbcamerakey, 4);
    // The material "unused" remains because it was already in the destination, and the names of
    // the others match their own rows.
    EXPECT_EQ(s->nbmaterial, 3);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(s->obj3d[i + 4].name, s->obj3d[i].name);
        EXPECT_EQ(s->obj3d[i + 4].face[0].material[0], s->obj3d[i].face[0].material[0]);
        // Parents in the second half move up by 4, but -1 is a marker for a root and must not be
        // offset.
        EXPECT_EQ(s->obj3d[i + 4].parent, s->obj3d[i].parent == -1 ? -1 : s->obj3d[i].parent + 4);
    }
    EXPECT_EQ(scenefault(s), "");
    zu_scn3d_mergescn3d(s, nullptr);
    zu_scn3d_mergescn3d(nullptr, s);
    EXPECT_EQ(s->nbobj3d, 8);
}

TEST_F(Scn3dMergeTest, CopyIsASiblingWithoutChildren)
{
    zu_tscn3d* s = source();
    int32_t facades = 0;
    s->obj3d[0].facade = &facades;
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through the facade pointer.
    s->obj3d[0].deletecallback = [](void* f) { ++*static_cast<int32_t*>(f); };
    zu_scn3d_copyobj3d(s, 1);  // "child": under "root", with "leaf"
    // The callback belongs to object 0, not to the copied object 1, so appending a row is expected
    // to call back other rows too.
    EXPECT_EQ(facades, 1);
    ASSERT_EQ(s->nbobj3d, 5);
    // Valid only until the next copy, which may move the object array; the later checks therefore
    // index the scene again.
    const zu_tobj3d& c = s->obj3d[4];
    EXPECT_STREQ(c.name, "child");
    EXPECT_EQ(c.parent, 0);
    EXPECT_EQ(c.nbchild, 0);
    EXPECT_EQ(std::vector<int32_t>(s->obj3d[0].child, s->obj3d[0].child + s->obj3d[0].nbchild),
              (std::vector<int32_t>{1, 4}));
    EXPECT_NE(c.face, s->obj3d[1].face);
    EXPECT_EQ(c.facade, nullptr);
    zu_scn3d_copyobj3d(s, 3);  // a root
    EXPECT_EQ(s->obj3d[5].parent, -1);
    EXPECT_EQ(s->root[s->nbroot - 1], 5);
    EXPECT_EQ(scenefault(s), "");
    // Index 6 equals the object count at this point, so it is just out of range.
    zu_scn3d_copyobj3d(s, 6);
    zu_scn3d_copyobj3d(s, -1);
    zu_scn3d_copyobj3d(nullptr, 0);
    EXPECT_EQ(s->nbobj3d, 6);
}

TEST_F(Scn3dMergeTest, ExplodingTwoCubesApartMakesOneCopy)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "pair");
    cubefaces(o, {0, 0, 0}, 0.5f);
    cubefaces(o, {100, 0, 0}, 0.5f);
    // The cubes lie far more than 10 apart. The group around the first face moves to a new object,
    // and the original row keeps the remaining cube, hence the pivots 100 for row 0 and 0 for row
    // 1.
    zu_scn3d_explodeobj3d(s, 0, 10.0f);
    ASSERT_EQ(s->nbobj3d, 2);
    EXPECT_STREQ(s->obj3d[0].name, "pair");
    EXPECT_STREQ(s->obj3d[1].name, "pair_exploded0");
    const struct {
        int32_t index;
        P3 pivot;
    } cases[] = {{0, {100, 0, 0}}, {1, {0, 0, 0}}};
    for (const auto& c : cases) {
        const zu_tobj3d& p = s->obj3d[c.index];
        EXPECT_EQ(p.nbface, 6) << c.index;
        EXPECT_EQ(p.nbpoint, 8) << c.index;  // welded
        EXPECT_EQ((P3{p.posx, p.posy, p.posz}), c.pivot) << c.index;
        // Points are stored relative to the new pivot, so each coordinate of a cube with half side
        // 0.5 is exactly plus or minus 0.5, even for the cube at 100.
        for (int32_t q = 0; q < 3 * p.nbpoint; ++q) EXPECT_EQ(std::fabs(p.point[q]), 0.5f) << c.index;
    }
    EXPECT_EQ(s->obj3d[1].parent, -1);
    EXPECT_TRUE(printed("Exploding object..."));
    EXPECT_TRUE(printed("pair"));
    EXPECT_EQ(scenefault(s), "");
}

TEST_F(Scn3dMergeTest, ExplosionRefusals)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "pair");
    cubefaces(o, {0, 0, 0}, 0.5f);
    cubefaces(o, {100, 0, 0}, 0.5f);
    object(s, "empty", 3);  // points, no faces
    // The distance must be greater than 1, and 1 itself is refused. NaN is listed because
    // comparisons with it are false, so a check written only as "at most 1" would let it through.
    for (float d : {1.0f, 0.5f, -3.0f, std::nanf("")}) {
        zu_scn3d_explodeobj3d(s, 0, d);
        EXPECT_EQ(s->nbobj3d, 2) << d;
    }
    zu_scn3d_explodeobj3d(s, 1, 10.0f);  // no faces: nothing, not even the console lines
    zu_scn3d_explodeobj3d(s, 2, 10.0f);
    zu_scn3d_explodeobj3d(nullptr, 0, 10.0f);
    EXPECT_EQ(s->nbobj3d, 2);
    EXPECT_EQ(s->obj3d[0].nbface, 12);
    // The refused distances must print nothing either, so they have to be rejected before the
    // first message.
    EXPECT_FALSE(printed("Exploding object..."));
}

TEST_F(Scn3dMergeTest, ExplosionWithEverySeedTakesTheLargestCluster)
{
    // Face 0 alone, then three faces close together: with optimisation level 2 the cluster of three
    // goes first (seed 1), else the cluster of seed 0.
    zu_field_insertkey(settings, "importer_optimizationlevel", "2", "");
    for (const char* level : {"2", "0"}) {
        // The level changes between two explosions in one test, so it has to be read at each call
        // rather than once.
        zu_field_setnamedkeyvalue(settings, "importer_optimizationlevel", level);
        zu_tscn3d* s = scene();
        zu_tobj3d* o = object(s, "parts");
        addface(o, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        // Each triangle is 1 wide and they start 2 apart, leaving gaps of 1, well under the
        // distance 3, whereas face 0 ends 49 before the first of them.
        for (float x : {50.0f, 52.0f, 54.0f}) addface(o, {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}});
        zu_scn3d_explodeobj3d(s, 0, 3.0f);
        ASSERT_EQ(s->nbobj3d, level[0] == '2' ? 2 : 3) << level;
        // Row 1 is the first object split off, so its face count reveals which cluster was taken
        // first.
        EXPECT_EQ(s->obj3d[1].nbface, level[0] == '2' ? 3 : 1) << level;
        EXPECT_EQ(scenefault(s), "") << level;
    }
}

}  // namespace mergetest
