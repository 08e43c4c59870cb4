// Scene repair, face-material cleanup and the objects' face octrees.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_octree_build.h"
#include "zu_octree_edit.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_octreecallback.h"

namespace scn3dchecktest {

// Fixture for the scene check, the material cleanup and the face octrees. Its helpers build small
// textures, boxes and grids and read results back as plain values, so a test can compare whole
// vectors. The object pointers they return point into the scene's object array; several tests
// fetch them again after calls that may add, drop or move objects.
class Scn3dCheckTest : public Scn3dTest {
protected:
    // An opaque 8-bit texture (uniform alpha) or a 32-bit one with two alpha levels.
    static zu_tbitmap* texture(const char* name, bool alpha)
    {
        if (!alpha) return zu_bitmap_create(name, 8, 8, 8);
        zu_tbitmap* b = zu_bitmap_create(name, 8, 8, 32);
        // Each pixel takes four bytes with alpha first, so only byte i * 4 is written. Pixels 0 to
        // 31, the first four rows, get alpha 0 and the other 32 get 255; the cleanup test needs
        // zu_bitmap_isalphapresent to answer 1 for this picture.
        for (int32_t i = 0; i < 64; ++i) b->picture[i * 4] = i < 32 ? 0 : 255;
        return b;
    }
    // A closed box of six quads around the origin (half size h).
    static zu_tobj3d* box(zu_tscn3d* s, const char* name, float h)
    {
        zu_scn3d_insertobj3d(s, name, 0, 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        // The bits of i choose the signs: bit 0 is x, bit 1 is y, bit 2 is z. Point 0 is (-h, -h,
        // -h), point 5 is (h, -h, h) and point 7 is (h, h, h). The quads below and the tests that
        // read rows 0 and 7 depend on this numbering.
        for (int32_t i = 0; i < 8; ++i)
            zu_obj3d_insertpoint(o, i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
        // Each quad is wound so that (V - U) x (W - V) points out of the box. For {0, 2, 3, 1}
        // that is (0, 2h, 0) x (2h, 0, 0) = (0, 0, -4h^2), away from the centre. Reversing a list
        // would turn that side's share of the corner normals inward.
        for (auto q : {std::initializer_list<uint32_t>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3},
                       {0, 4, 6, 2}, {1, 3, 7, 5}})
            polygon(o, q);
        return o;
    }
    // A grid of n x n small triangles spread over a square of side n.
    static zu_tobj3d* grid(zu_tscn3d* s, const char* name, int32_t n)
    {
        zu_scn3d_insertobj3d(s, name, 5, 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                // p is read before the inserts, so it is the row of this cell's first point. Cells
                // share no points: n = 12 gives 144 faces and 432 points.
                const int32_t p = o->nbpoint;
                const float fx = float(x) * 2 - float(n), fy = float(y) * 2 - float(n);
                zu_obj3d_insertpoint(o, fx, 0, fy);
                zu_obj3d_insertpoint(o, fx + 1, 0, fy);
                zu_obj3d_insertpoint(o, fx, float(x % 3), fy + 1);
                zu_obj3d_insertface(o, p, p + 1, p + 2);
            }
        return o;
    }
    static std::vector<float> normalat(const zu_tobj3d*, const float* rows, int32_t cell)
    {
        return {rows[cell * 3], rows[cell * 3 + 1], rows[cell * 3 + 2]};
    }
    static std::vector<float> unit(float x, float y, float z)
    {
        // The expected vector goes through the engine's own normalising, so its rounding can match
        // the computed normals exactly under EXPECT_EQ.
        zu_math_normalizevector(&x, &y, &z);
        return {x, y, z};
    }
    static bool printed(const std::string& text)
    {
        // A line matches when it contains the text anywhere. Captured lines pile up, so a test
        // calls host::debugClear before the call whose output it looks for.
        for (const std::string& l : host::debugLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    static std::vector<int32_t> heldfaces(const zu_toctree& t)
    {
        std::vector<int32_t> all;
        // Walks the nodes in array order and keeps repeated indices, so the result shows a face
        // that is missing as well as one held twice. Sort it when only the content matters;
        // compare it unsorted when two trees must also agree in layout.
        for (int32_t i = 0; i < t.nbnode; ++i)
            for (int32_t k = 0; k < t.node[i].nbinclude; ++k) all.push_back(t.node[i].include[k].index);
        return all;
    }
    // Every include cell names its face row by address.
    static bool bound(const zu_tobj3d* o)
    {
        for (int32_t i = 0; i < o->octree.nbnode; ++i)
            for (int32_t k = 0; k < o->octree.node[i].nbinclude; ++k) {
                const zu_toctreecell& c = o->octree.node[i].include[k];
                // An index stays valid when the face array is reallocated, a pointer does not, so
                // the address is worked out again from the index. A tree without cells passes too;
                // the tests therefore also look at the node count or the number of held faces.
                if (c.pointer != &o->face[c.index]) return false;
            }
        return true;
    }
};

// What the check may change, read back as plain values.
struct Snapshot {
    std::vector<std::string> names;
    std::vector<uint32_t> faces;  // flag, channel count, render 0, 4 materials per face
    std::vector<float> floats;    // normals, morph normals, sphere and size per object
    std::vector<int32_t> counts;  // normals, morph normals, octree nodes, buffers present
    int32_t nbmaterial = 0, nbkeymax = 0;
    // The comparison goes member by member and takes floats exactly: a value that drifts by one
    // rounding step on a second check makes two snapshots unequal.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const zu_tscn3d* s)
{
    Snapshot r;
    r.nbmaterial = s->nbmaterial;
    r.nbkeymax = s->nbkeymax;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        const zu_tobj3d& o = s->obj3d[i];
        r.names.emplace_back(o.name);
        for (int32_t f = 0; f < o.nbface; ++f) {
            const zu_tobj3dface& fc = o.face[f];
            r.faces.insert(r.faces.end(), {fc.flag, fc.nbchannel, fc.render[0]});
            for (int32_t m : fc.material) r.faces.push_back(uint32_t(m));
        }
        r.floats.insert(r.floats.end(), o.normal, o.normal + o.nbnormal * 3);
        r.floats.insert(r.floats.end(), o.morphnormal, o.morphnormal + o.nbmorphnormal * 3);
        r.floats.insert(r.floats.end(), {o.sphposx, o.sphposy, o.sphposz, o.sphradius, o.sizex, o.sizey, o.sizez});
        // Only the presence of these buffers is recorded, not their addresses, since a new
        // allocation is no change in content.
        r.counts.insert(r.counts.end(), {o.nbnormal, o.nbmorphnormal, o.octree.nbnode, o.destpoint != nullptr,
                                         o.projpoint != nullptr, o.destnormal != nullptr});
    }
    return r;
}

// ---------------------------------------------------------------- check

TEST_F(Scn3dCheckTest, DropsEmptyObjectsAndAddsThePlaceholderTexture)
{
    zu_tscn3d* s = scene();
    // Two ways to be empty: this object has points but no face, the next has a face whose points
    // are freed below. Both must go, and the root list has to lose them as well.
    object(s, "nofaces", 4);
    zu_tobj3d* o = object(s, "nopoints", 3);
    zu_obj3d_insertface(o, 0, 1, 2);
    zu_array_freedebug(&o->nbpoint, reinterpret_cast<void**>(&o->point), "test", __LINE__);
    ASSERT_EQ(s->nbobj3d, 2);
    EXPECT_EQ(zu_scn3d_check(s), s);
    EXPECT_EQ(s->nbobj3d, 0);
    EXPECT_EQ(s->nbroot, 0);
    ASSERT_EQ(s->nbmaterial, 1);
    zu_tbitmap* b = s->material[0].bitmap;
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "nullpicture");
    EXPECT_EQ(b->sizex, 8);
    EXPECT_EQ(b->sizey, 8);
    EXPECT_EQ(b->bitpixel, 8);
    // The entries rise with their index: alpha is i and green is 128 + i / 2 in integer division,
    // so entry 77 reads (77, 0, 166, 0) and entry 255 reads (255, 0, 255, 0).
    for (int32_t i : {0, 1, 2, 77, 255}) {
        const uint8_t* p = b->palette + i * 4;  // alpha, red, green, blue
        EXPECT_EQ(std::vector<int32_t>({p[0], p[1], p[2], p[3]}), std::vector<int32_t>({i, 0, 128 + i / 2, 0})) << i;
    }
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(b->picture[y * 8 + x], (4 * y * x) % 256) << x << "," << y;

    // A scene that has materials gets none; null is ignored.
    zu_tscn3d* t = scene();
    zu_scn3d_insertmaterial3d(t, texture("stone", false), 1);
    zu_scn3d_check(t);
    EXPECT_EQ(t->nbmaterial, 1);
    EXPECT_EQ(zu_scn3d_check(nullptr), nullptr);
}

// Each table row makes one face. The check has to pull its channel count into 1 to 4 and its
// materials into 0 to 4, the last of five materials. Bit 0x2 follows the render mode whatever it
// was before, while bit 0x1 passes through: 0x1 with a sorted mode becomes 0x3, and 0x3 with an
// unsorted one becomes 0x1.
TEST_F(Scn3dCheckTest, ClampsChannelsAndMaterialsAndSetsTheSortedBit)
{
    const struct {
        int32_t channels, material, render;
        uint32_t flagin;
        int32_t channels_after, material_after;
        uint32_t flag_after;
    } cases[] = {
        {0, 2, ZU_RENDER_MAP, 0, 1, 2, 0},
        {6, 2, ZU_RENDER_MAP, 0x2, 4, 2, 0},
        {3, -3, ZU_RENDER_MAPTRANS, 0, 3, 0, 0x2},
        {1, 99, ZU_RENDER_FLATADD, 0x1, 1, 4, 0x3},
        {4, 4, ZU_RENDER_GOURMAPBINARY, 0x3, 4, 4, 0x1},
        {2, 5, ZU_RENDER_NULL, 0, 2, 4, 0x2},
    };
    zu_tscn3d* s = scene();
    for (int32_t m = 0; m < 5; ++m) zu_scn3d_insertmaterial3d(s, texture(("m" + std::to_string(m)).c_str(), false), 1);
    zu_tobj3d* o = object(s, "faces", 3);
    for (const auto& c : cases) {
        zu_obj3d_insertface(o, 0, 1, 2);
        zu_tobj3dface& f = o->face[o->nbface - 1];
        f.nbchannel = uint8_t(c.channels);
        f.render[0] = uint8_t(c.render);
        f.flag = c.flagin;
        for (int32_t& m : f.material) m = c.material;
    }
    zu_scn3d_check(s);
    ASSERT_EQ(s->nbobj3d, 1);
    o = &s->obj3d[0];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const zu_tobj3dface& f = o->face[i];
        EXPECT_EQ(f.nbchannel, c.channels_after) << i;
        EXPECT_EQ(f.flag, c.flag_after) << i;
        for (int32_t m : f.material) EXPECT_EQ(m, c.material_after) << i;
    }
}

TEST_F(Scn3dCheckTest, SortedModesFollowTheRenderFlagTable)
{
    for (int32_t mode = 0; mode < ZU_RENDER_NBMODE; ++mode) {
        const bool drawnflat = mode == 2 || mode == 7 || mode == 12 || mode == 17 || mode == 19 || mode == 24;
        EXPECT_EQ(zu_render_issorted(mode), drawnflat ? 0 : 1) << mode;
    }
}

// Three boxes cover the choices: no flag, a flag that asks for normals, and normals already
// present without a flag. The check has to build them for the second, free them for the third, and
// reach a state that a further check leaves alone.
TEST_F(Scn3dCheckTest, NormalsFollowTheFlagsAndASecondCheckChangesNothing)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* plain = box(s, "plain", 1);
    zu_obj3d_insertpoint(plain, 9, 9, 9);  // used by no face
    zu_tobj3d* lit = box(s, "lit", 2);
    lit->flag |= ZU_OBJ3D_ENVLIGHT;
    zu_tobj3d* stale = box(s, "stale", 3);  // normals but no flag asking for them
    zu_array_createdebug(&stale->nbnormal, reinterpret_cast<void**>(&stale->normal), 12, stale->nbpoint, "t", __LINE__);
    zu_scn3d_check(s);
    ASSERT_EQ(s->nbobj3d, 3);
    // The pointers were taken while boxes were still being added, so they are read again from the
    // array before use.
    plain = &s->obj3d[0], lit = &s->obj3d[1], stale = &s->obj3d[2];
    EXPECT_EQ(plain->nbnormal, 0);
    EXPECT_EQ(plain->destnormal, nullptr);
    EXPECT_EQ(stale->nbnormal, 0);
    EXPECT_EQ(stale->destnormal, nullptr);
    ASSERT_EQ(lit->nbnormal, lit->nbpoint);
    EXPECT_NE(lit->destnormal, nullptr);
    // A box corner's normal points out along the diagonal: each of its three
    // quads adds its whole area (8 h^2 = 32), normalised by the engine's root.
    EXPECT_EQ(normalat(lit, lit->normal, 7), unit(32, 32, 32));
    EXPECT_EQ(normalat(lit, lit->normal, 0), unit(-32, -32, -32));
    // Box and sphere from the points: the plain box reaches out to its unused point.
    EXPECT_FLOAT_EQ(lit->sphradius, zu_driver_sqrt(12.0f));
    // The size is half the extent plus 0.5: the lit box spans -2 to 2 and gives 2.5. The plain box
    // spans -1 to 9 because of its unused point, so its centre is 4 and its size 5 + 0.5 = 5.5.
    EXPECT_FLOAT_EQ(lit->sizex, 2.5f);
    EXPECT_FLOAT_EQ(plain->sphposx, 4.0f);
    EXPECT_FLOAT_EQ(plain->sizey, 5.5f);
    EXPECT_NE(plain->destpoint, nullptr);
    EXPECT_EQ(plain->scene, s);

    const Snapshot once = snapshot(s);
    zu_scn3d_check(s);
    EXPECT_TRUE(snapshot(s) == once);
}

// The cross product of the one triangle is (0, 0, 4) x (4, 0, -4) = (0, 16, 0), which normalises
// to (0, 1, 0) at its three corners; the object position (10, 20, 30) has no part in it. The
// fourth point belongs to no face and shows the fallback.
TEST_F(Scn3dCheckTest, NormalsOfATriangleAndAnUnusedPoint)
{
    zu_tscn3d* s = scene();
    zu_scn3d_insertobj3d(s, "tri", 10, 20, 30);
    zu_tobj3d* o = &s->obj3d[0];
    o->flag |= ZU_OBJ3D_FORCENORMAL;
    zu_obj3d_insertpoint(o, 0, 0, 0);
    zu_obj3d_insertpoint(o, 0, 0, 4);
    zu_obj3d_insertpoint(o, 4, 0, 0);
    zu_obj3d_insertpoint(o, 1, 1, 1);
    zu_obj3d_insertface(o, 0, 1, 2);
    zu_scn3d_check(s);
    ASSERT_EQ(o->nbnormal, 4);
    for (int32_t p = 0; p < 4; ++p) {
        // (V - U) x (W - V) of (0,0,0), (0,0,4), (4,0,0) points up; the unused point gets (0, -1, 0).
        const float want = p < 3 ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(o->normal[p * 3], 0.0f) << p;
        EXPECT_FLOAT_EQ(o->normal[p * 3 + 1], want) << p;
        EXPECT_FLOAT_EQ(o->normal[p * 3 + 2], 0.0f) << p;
    }
}

TEST_F(Scn3dCheckTest, MorphTargetsGetNormalsAndAnimatedObjectsNoOctree)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = box(s, "morph", 1);
    o->flag |= ZU_OBJ3D_FORCENORMAL;
    // Two targets: the box itself, and the box flipped upside down on y.
    std::vector<float> rows(o->point, o->point + o->nbpoint * 3);
    // Appends the second target behind the 8 rows of the first, so target t keeps point p in row 8
    // * t + p; row 15 below is point 7 of target 1. The source is o->point and not rows, which
    // grows while the loop runs.
    for (int32_t p = 0; p < o->nbpoint; ++p) rows.push_back(o->point[p * 3]), rows.push_back(-2 * o->point[p * 3 + 1]),
                                             rows.push_back(o->point[p * 3 + 2]);
    zu_array_copydebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), 12, 2 * o->nbpoint, rows.data(),
                       "t", __LINE__);
    // nbmorph counts targets and nbmorphpoint counts rows, 2 * 8 = 16 here; they are set
    // separately and must agree. This is done before the next box is added, since that may move
    // the array o points into.
    o->nbmorph = 2;
    zu_tobj3d* keyed = box(s, "keyed", 1);
    const zu_tquaternkey k[3] = {{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0, 1}};
    zu_array_copydebug(&keyed->nbquaternkey, reinterpret_cast<void**>(&keyed->quaternkey), sizeof k[0], 3, k, "t",
                       __LINE__);
    zu_scn3d_insertoctree(s);  // animated objects get none
    for (int32_t i = 0; i < s->nbobj3d; ++i) EXPECT_EQ(s->obj3d[i].octree.nbnode, 0) << i;

    zu_scn3d_check(s);
    o = zu_scn3d_getnamedobj3d(s, "morph");
    ASSERT_EQ(o->nbmorphnormal, 2 * o->nbpoint);
    // Target 0 is the box itself; target 1 is (x, -2y, z), which turns the
    // three face normals at point 7 into (-16, 8, -16) in sum.
    EXPECT_EQ(normalat(o, o->morphnormal, 7), normalat(o, o->normal, 7));
    // Without the y scale the sum is (8, 8, 8). Scaling y by -2 doubles the x and z sides and
    // flips their winding, while the y sides keep area and direction, which gives (-16, 8, -16).
    EXPECT_EQ(normalat(o, o->morphnormal, 8 + 7), unit(-16, 8, -16));
    EXPECT_EQ(s->nbkeymax, 3);
    // Sphere over the rest and morph points: y from -2 to 2.
    EXPECT_FLOAT_EQ(o->sizey, 2.5f);
    const Snapshot once = snapshot(s);
    zu_scn3d_check(s);
    EXPECT_TRUE(snapshot(s) == once);
}

// ---------------------------------------------------------------- cleanup

TEST_F(Scn3dCheckTest, CleanupDemotesModesThatCannotShow)
{
    // The table holds three rules. A TRANS mode at alpha 255 falls back to the plain mode. A
    // BINARY mode needs a texture with alpha. An ALPHA mode over an opaque texture becomes TRANS
    // below 255 and plain at 255. The GOURMAP modes follow the same rules, and MAPADD is left
    // alone.
    const struct {
        int32_t mode, alpha;
        bool texturealpha;
        int32_t after;
    } cases[] = {
        {ZU_RENDER_MAPTRANS, 255, false, ZU_RENDER_MAP},
        {ZU_RENDER_MAPTRANS, 254, false, ZU_RENDER_MAPTRANS},
        {ZU_RENDER_GOURMAPTRANS, 255, true, ZU_RENDER_GOURMAP},
        {ZU_RENDER_MAPBINARY, 0, false, ZU_RENDER_MAP},
        {ZU_RENDER_MAPBINARY, 0, true, ZU_RENDER_MAPBINARY},
        {ZU_RENDER_MAPALPHA, 200, false, ZU_RENDER_MAPTRANS},
        {ZU_RENDER_MAPALPHA, 255, false, ZU_RENDER_MAP},
        {ZU_RENDER_MAPALPHA, 200, true, ZU_RENDER_MAPALPHA},
        {ZU_RENDER_GOURMAPBINARY, 100, false, ZU_RENDER_GOURMAP},
        {ZU_RENDER_GOURMAPALPHA, 255, false, ZU_RENDER_GOURMAP},
        {ZU_RENDER_GOURMAPALPHA, 10, false, ZU_RENDER_GOURMAPTRANS},
        {ZU_RENDER_MAPADD, 255, false, ZU_RENDER_MAPADD},
    };
    zu_tscn3d* s = scene();
    zu_scn3d_insertmaterial3d(s, texture("opaque", false), 1);
    zu_scn3d_insertmaterial3d(s, texture("cutout", true), 1);
    ASSERT_EQ(zu_bitmap_isalphapresent(s->material[0].bitmap), 0);
    ASSERT_EQ(zu_bitmap_isalphapresent(s->material[1].bitmap), 1);
    zu_tobj3d* o = object(s, "faces", 3);
    int32_t changes = 0;
    for (const auto& c : cases) {
        zu_obj3d_insertface(o, 0, 1, 2);
        zu_tobj3dface& f = o->face[o->nbface - 1];
        f.nbchannel = 1;
        // Every slot is looked at, whatever the channel count.
        for (int32_t k = 0; k < 4; ++k) {
            f.render[k] = uint8_t(c.mode);
            f.color[k][0] = uint8_t(c.alpha);
            f.material[k] = c.texturealpha ? 1 : 0;
        }
        // The sorted bit starts in agreement with the mode, so a demoted face must also have its
        // bit brought up to date to pass the last loop.
        f.flag = zu_render_issorted(c.mode) ? uint32_t(ZU_OBJ3DFACE_SORTED) : 0u;
        // A demoted face counts once per slot. Eight of the twelve cases change, so the printed
        // number must be 32.
        changes += c.after != c.mode ? 4 : 0;
    }
    host::debugClear();
    zu_scn3d_cleanupfacematerial(s);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const zu_tobj3dface& f = o->face[i];
        for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(f.render[k], cases[i].after) << i << " slot " << k;
        EXPECT_EQ((f.flag & ZU_OBJ3DFACE_SORTED) != 0, zu_render_issorted(cases[i].after) == 1) << i;
    }
    EXPECT_TRUE(printed("Cleaning face materials..."));
    EXPECT_TRUE(printed("Number of face error found:" + std::to_string(changes)));
}

// The check derives the sorted bit from the render mode alone, so MAPTRANS at alpha 255 is still
// marked. The cleanup also looks at the alpha, turns the mode into MAP and clears the bit.
TEST_F(Scn3dCheckTest, MapTransAtFullAlphaIsSortedUntilCleanedUp)
{
    zu_tscn3d* s = scene();
    zu_scn3d_insertmaterial3d(s, texture("opaque", false), 1);
    zu_tobj3d* o = object(s, "one", 3);
    zu_obj3d_insertface(o, 0, 1, 2);
    o->face[0].render[0] = ZU_RENDER_MAPTRANS;
    o->face[0].color[0][0] = 255;
    o->face[0].material[1] = 99;  // clamped by the cleanup too
    zu_scn3d_check(s);
    o = &s->obj3d[0];
    EXPECT_EQ(o->face[0].flag & ZU_OBJ3DFACE_SORTED, ZU_OBJ3DFACE_SORTED);
    zu_scn3d_cleanupfacematerial(s);
    EXPECT_EQ(o->face[0].render[0], ZU_RENDER_MAP);
    EXPECT_EQ(o->face[0].flag & ZU_OBJ3DFACE_SORTED, 0u);
    EXPECT_EQ(o->face[0].material[1], 0);

    // No materials (or no scene): nothing happens.
    zu_tscn3d* bare = scene();
    o = object(bare, "one", 3);
    zu_obj3d_insertface(o, 0, 1, 2);
    o->face[0].render[0] = ZU_RENDER_MAPTRANS;
    o->face[0].color[0][0] = 255;
    o->face[0].material[0] = 7;
    zu_scn3d_cleanupfacematerial(bare);
    zu_scn3d_cleanupfacematerial(nullptr);
    EXPECT_EQ(o->face[0].render[0], ZU_RENDER_MAPTRANS);
    EXPECT_EQ(o->face[0].material[0], 7);
}

// ---------------------------------------------------------------- octrees

TEST_F(Scn3dCheckTest, InsertOctreeHoldsEveryFaceOnceAndIsRebound)
{
    zu_tscn3d* s = scene();
    zu_scn3d_insertmaterial3d(s, texture("a", false), 1);
    zu_scn3d_insertmaterial3d(s, texture("b", false), 1);
    zu_tobj3d* o = grid(s, "grid", 12);
    // Faces on material 1 first: the sort moves them behind those on 0.
    for (int32_t f = 0; f < o->nbface; ++f) o->face[f].material[0] = f % 2 == 0 ? 1 : 0;
    zu_scn3d_insertobj3d(s, "tiny", 0, 0, 0);  // too small for two levels
    zu_tobj3d* tiny = &s->obj3d[s->nbobj3d - 1];
    zu_obj3d_insertpoint(tiny, 0, 0, 0);
    zu_obj3d_insertpoint(tiny, 0.1f, 0, 0);
    zu_obj3d_insertpoint(tiny, 0, 0.1f, 0);
    zu_obj3d_insertface(tiny, 0, 1, 2);
    // The check comes first because it sets the sphere centre and size that bound the tree.
    zu_scn3d_check(s);
    zu_scn3d_insertoctree(s);
    o = zu_scn3d_getnamedobj3d(s, "grid");
    tiny = zu_scn3d_getnamedobj3d(s, "tiny");
    for (int32_t f = 1; f < o->nbface; ++f) EXPECT_LE(o->face[f - 1].material[0], o->face[f].material[0]) << f;
    EXPECT_EQ(tiny->octree.nbnode, 0);
    ASSERT_GT(o->octree.nbnode, 1);
    // Once sorted, the held indices must read 0 to 143 without gaps or repeats, so each face sits
    // in one cell and no more.
    std::vector<int32_t> held = heldfaces(o->octree);
    std::sort(held.begin(), held.end());
    std::vector<int32_t> every(static_cast<size_t>(o->nbface));
    for (int32_t f = 0; f < o->nbface; ++f) every[static_cast<size_t>(f)] = f;
    EXPECT_EQ(held, every);
    EXPECT_TRUE(bound(o));
    EXPECT_EQ(o->octree.ref, 0);

    // The tree is the one the plain callback builds over the same box.
    zu_toctree* plain = zu_octree_new(zu_scn3d_insertoctreecallback, o, o->posx + o->sphposx, o->posy + o->sphposy,
                                      o->posz + o->sphposz, o->sizex, o->sizey, o->sizez, 1.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->nbnode, o->octree.nbnode);
    EXPECT_EQ(plain->nblevel, o->octree.nblevel);
    EXPECT_EQ(heldfaces(*plain), heldfaces(o->octree));
    zu_octree_free(plain);

    // The face array moves: makepointer points the cells at the new rows.
    for (int32_t i = 0; i < 64; ++i) zu_obj3d_insertface(o, 0, 1, 2);
    zu_obj3d_makepointer(o, s);
    EXPECT_TRUE(bound(o));
    EXPECT_GT(o->octree.nbnode, 1);

    // Built again from scratch: the same tree; then removed everywhere.
    zu_scn3d_insertoctree(s);
    o = zu_scn3d_getnamedobj3d(s, "grid");
    EXPECT_EQ(heldfaces(o->octree).size(), static_cast<size_t>(o->nbface));
    EXPECT_TRUE(bound(o));
    zu_scn3d_deleteoctree(s);
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        EXPECT_EQ(s->obj3d[i].octree.nbnode, 0);
        EXPECT_EQ(s->obj3d[i].octree.node, nullptr);
    }
    zu_scn3d_insertoctree(nullptr);
    zu_scn3d_deleteoctree(nullptr);
}

TEST_F(Scn3dCheckTest, CheckDropsTheOctreesOfAnimatedObjectsOnly)
{
    zu_tscn3d* s = scene();
    zu_scn3d_insertmaterial3d(s, texture("a", false), 1);
    grid(s, "still", 6);
    grid(s, "moving", 6);
    zu_scn3d_check(s);
    zu_scn3d_insertoctree(s);
    zu_tobj3d* moving = zu_scn3d_getnamedobj3d(s, "moving");
    ASSERT_GT(moving->octree.nbnode, 1);
    const zu_tquaternkey k{0, 0, 0, 0, 0, 0, 1};
    // One key is enough to make the object count as animated. It is added after the octrees exist,
    // so the check has to remove a tree that was in order when it was built.
    zu_array_copydebug(&moving->nbquaternkey, reinterpret_cast<void**>(&moving->quaternkey), sizeof k, 1, &k, "t",
                       __LINE__);
    zu_scn3d_check(s);
    EXPECT_EQ(zu_scn3d_getnamedobj3d(s, "moving")->octree.nbnode, 0);
    zu_tobj3d* still = zu_scn3d_getnamedobj3d(s, "still");
    EXPECT_GT(still->octree.nbnode, 1);
    // The object without keys keeps its tree across the check, and its cells must still name the
    // rows of the current face array.
    EXPECT_TRUE(bound(still));
}

}  // namespace scn3dchecktest
