// The octree: construction over generated faces, the Part-sized cases of the
// subdivision, walks against a brute-force scan, copies, release, pruning,
// cell editing and the engine's own callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "host/host_debug.h"
#include "octree_testutil.h"
#include "zu_driver.h"
#include "zu_octree_build.h"
#include "zu_octree_callbacks.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_scn3d_octreecallback.h"
#include "zu_testfixture.h"

using namespace octreetest;

namespace octreebuildtest {

// Builds octrees over generated triangle meshes and lists of boxes, then checks their rows, walks
// and edits against results worked out independently. The builder learns about items only through
// an owner callback, so several tests build one mesh through different callbacks and require
// matching trees. Walks hand nodes and items to a classifying callback whose user record collects
// what was visited. A tree's item pointers lead into the mesh's face rows, so the mesh must
// outlive the walks that use them, or the tree must be rebound. The fixture adds nothing to its
// base; the tests share only the delete counter, which is reset before use.
class OctreeBuild : public ZuTest {};

// The mesh object itself is the callback's user pointer, so the builder questions the faces
// directly. This is the reference tree that the other ways of building are compared with. The
// caller owns the result and releases it with zu_octree_free.
zu_toctree* buildover(mesh& m)
{
    zu_tobj3d* o = &m.object;
    return zu_octree_new(zu_scn3d_insertoctreecallback, o, m.centre(0), m.centre(1), m.centre(2), o->sizex, o->sizey,
                         o->sizez, 1.0f);
}

// The same tree through the owner's face index (quicker under the sanitizers).
zu_toctree* buildfast(mesh& m)
{
    zu_tobj3d* o = &m.object;
    zu_tscn3doctreeindex* ix = zu_scn3d_newoctreeindex(o);
    zu_toctree* t = zu_octree_new(zu_scn3d_insertoctreeindexcallback, ix, m.centre(0), m.centre(1), m.centre(2),
                                  o->sizex, o->sizey, o->sizez, 1.0f);
    zu_scn3d_freeoctreeindex(ix);
    // The index's answers name the object's own rows.
    return t;
}

// Every face number held, in node order.
std::vector<int32_t> heldfaces(const zu_toctree* t)
{
    // Duplicates are kept on purpose: once sorted, the list equals 0 to n-1 only if no face is
    // lost and none is held twice.
    std::vector<int32_t> all;
    for (int32_t i = 0; i < t->nbnode; ++i)
        for (int32_t k = 0; k < t->node[i].nbinclude; ++k) all.push_back(t->node[i].include[k].index);
    return all;
}

// An owner of axis-aligned boxes (centre, half sizes).
struct boxes {
    std::vector<std::array<float, 6>> item;
};

// Mode 0 searches from *index for the first box that fits inside the query box, which is centred
// on x, y, z with its half sizes passed in through ox, oy, oz. A hit overwrites those three with
// the item's reach from the query centre, and also sets the radius and the index. Mode 1 returns
// an item's centre, mode 2 its half sizes and their diagonal; other modes get null.
void* boxcallback(float* ox, float* oy, float* oz, float* orad, int32_t* index, void* user, int32_t mode, float x,
                  float y, float z)
{
    auto* b = static_cast<boxes*>(user);
    if (!orad) return nullptr;
    const int32_t n = int32_t(b->item.size());
    if (mode == 1 || mode == 2) {
        if (*index < 0 || *index >= n) return nullptr;
        const auto& it = b->item[size_t(*index)];
        // The six floats hold the centre at 0 to 2 and the half sizes at 3 to 5, so the offset
        // alone selects which triple is returned.
        const int off = mode == 1 ? 0 : 3;
        *ox = it[size_t(off)];
        *oy = it[size_t(off + 1)];
        *oz = it[size_t(off + 2)];
        if (mode == 2) *orad = zu_driver_sqrt(*ox * *ox + *oy * *oy + *oz * *oz);
        return &b->item[size_t(*index)];
    }
    if (mode != 0) return nullptr;
    // The half sizes are copied first because ox, oy and oz serve as both input and output.
    const float c[3] = {x, y, z}, h[3] = {*ox, *oy, *oz};
    // A negative start is raised to 0, and a start at or past the end skips the loop and returns
    // null.
    for (int32_t i = std::max(*index, 0); i < n; ++i) {
        const auto& it = b->item[size_t(i)];
        float d[3];
        bool in = true;
        for (int a = 0; a < 3; ++a) {
            // The reach on an axis is the distance from the query centre to the farther side of
            // the box. With centre 1, half size 1 and a query centre of 0, the sides lie at 0 and
            // 2, so the reach is 2. The comparison is inclusive, so a box that just touches the
            // boundary fits.
            d[a] = std::max(std::fabs(it[size_t(a)] - it[size_t(a + 3)] - c[a]),
                            std::fabs(it[size_t(a)] + it[size_t(a + 3)] - c[a]));
            in = in && d[a] <= h[a];
        }
        if (!in) continue;
        *ox = d[0];
        *oy = d[1];
        *oz = d[2];
        *orad = zu_driver_sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        *index = i;
        return &b->item[size_t(i)];
    }
    return nullptr;
}

TEST_F(OctreeBuild, EveryFaceIsHeldOnceAndTheRowsKeepTheirOrder)
{
    // Seed 1 takes a terrain and seeds 2 and 3 scattered faces. Seed 2 goes through the plain
    // callback and the other two through the face index, so both roads meet the same checks.
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        mesh m;
        if (seed == 1) terrain(m, 20);
        else scatter(m, 400, seed);
        zu_toctree* t = seed == 2 ? buildover(m) : buildfast(m);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(invariants(t, true), "");
        EXPECT_GE(t->nblevel, 2);
        EXPECT_EQ(t->node[0].level, 0);
        std::vector<int32_t> held = heldfaces(t);
        std::sort(held.begin(), held.end());
        std::vector<int32_t> want(m.face.size());
        for (size_t i = 0; i < want.size(); ++i) want[i] = int32_t(i);
        EXPECT_EQ(held, want);
        // The pointers must lead into the mesh's own rows. For seeds 1 and 3 this also shows that
        // they do not point into the face index, which was freed before the tree was returned.
        for (int32_t i = 0; i < t->nbnode; ++i)
            for (int32_t k = 0; k < t->node[i].nbinclude; ++k)
                EXPECT_EQ(t->node[i].include[k].pointer, &m.face[size_t(t->node[i].include[k].index)]);
        EXPECT_GT(t->nbnode, 8);
        EXPECT_EQ(t->nbexclude, 0);
        EXPECT_FALSE(logged("Float imprecision"));
        zu_octree_free(t);
    }
}

TEST_F(OctreeBuild, TheFaceIndexGivesTheSameTree)
{
    mesh m;
    scatter(m, 300, 11);
    zu_toctree* plain = buildover(m);
    zu_tscn3doctreeindex* ix = zu_scn3d_newoctreeindex(&m.object);
    zu_toctree* fast = zu_octree_new(zu_scn3d_insertoctreeindexcallback, ix, m.centre(0), m.centre(1), m.centre(2),
                                     m.object.sizex, m.object.sizey, m.object.sizez, 1.0f);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(fast, nullptr);
    ASSERT_EQ(plain->nbnode, fast->nbnode);
    for (int32_t i = 0; i < plain->nbnode; ++i) {
        const zu_toctreenode &a = plain->node[i], &b = fast->node[i];
        // Compares the bytes from level up to, but not including, nbchild, so floats must agree
        // bit for bit. The list pointers are left out because they differ between two trees; the
        // lists are compared by content below.
        EXPECT_EQ(std::memcmp(&a.level, &b.level, offsetof(zu_toctreenode, nbchild) - offsetof(zu_toctreenode, level)), 0);
        // The counts are fatal checks because the loop below indexes both lists with the first
        // tree's count.
        ASSERT_EQ(a.nbchild, b.nbchild);
        ASSERT_EQ(a.nbinclude, b.nbinclude);
        for (int32_t k = 0; k < a.nbinclude; ++k) EXPECT_EQ(a.include[k].index, b.include[k].index);
    }
    zu_scn3d_freeoctreeindex(ix);
    zu_octree_free(plain);
    zu_octree_free(fast);
}

// The index's callback with its boxes withheld (mode 3 refused), so the
// builder asks it every question; the mode-0 questions are counted.
struct withheld {
    // With offer false, mode 3 is refused and the builder has to ask; with offer true, the call
    // passes through to the index. One callback thus drives both roads and counts the questions on
    // each.
    zu_tscn3doctreeindex* index;
    bool offer = false;
    int64_t questions = 0;
};
void* withheldcallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index, void* user,
                       int32_t mode, float x, float y, float z)
{
    auto* w = static_cast<withheld*>(user);
    if (mode == 3 && !w->offer) return nullptr;
    // A mode-0 call without output pointers is not counted as a question.
    if (mode == 0 && outx) ++w->questions;
    // The user pointer is this wrapper, so the index has to be put in its place when the call is
    // passed on.
    return zu_scn3d_insertoctreeindexcallback(outx, outy, outz, outradius, index, w->index, mode, x, y, z);
}

// Row for row: the node fields, children, items and their addresses.
std::string treediff(const zu_toctree* a, const zu_toctree* b)
{
    // Returns an empty string for equal trees, otherwise the first difference found. Two null
    // trees count as equal, so a caller must check separately that a tree was built at all.
    if (!a || !b) return a == b ? "" : "one tree is null";
    if (a->nblevel != b->nblevel || a->nbnode != b->nbnode || a->nbexclude != b->nbexclude) return "counts";
    for (int32_t i = 0; i < a->nbnode; ++i) {
        const zu_toctreenode &p = a->node[i], &q = b->node[i];
        // The length is measured from the start of the struct, so the comparison ends at nbchild
        // only while flag is the first field. Moving flag, or putting a pointer before nbchild,
        // would break this check.
        if (std::memcmp(&p.flag, &q.flag, offsetof(zu_toctreenode, nbchild)) != 0)
            return "fields of row " + std::to_string(i);
        // Sizes are compared before contents, so the loops below cannot run past the shorter list.
        if (p.nbchild != q.nbchild || p.nbinclude != q.nbinclude) return "list sizes of row " + std::to_string(i);
        for (int32_t k = 0; k < p.nbchild; ++k)
            if (p.child[k].index != q.child[k].index) return "children of row " + std::to_string(i);
        for (int32_t k = 0; k < p.nbinclude; ++k)
            if (p.include[k].index != q.include[k].index || p.include[k].pointer != q.include[k].pointer)
                return "items of row " + std::to_string(i);
    }
    return "";
}

// The builder's own road over the index's boxes gives the tree that the
// questions to the plain callback give, and the tree of the same questions
// asked of the index, on terrains, scattered triangles, faces repeated many
// times over (children of equal spheres), faces that are no items, an
// object moved off the origin, faces about as wide as the nodes that hold
// them, and boxes of sizes that round.
TEST_F(OctreeBuild, TheOwnersBoxesGiveTheTreeOfTheirAnswers)
{
    struct Case {
        const char* name;
        void (*make)(mesh&);
    };
    const Case cases[] = {
        {"terrain 12", [](mesh& m) { terrain(m, 12); }},
        {"terrain 30", [](mesh& m) { terrain(m, 30, 3); }},
        {"scatter 300", [](mesh& m) { scatter(m, 300, 11); }},
        {"scatter 700", [](mesh& m) { scatter(m, 700, 4); }},
        {"repeated faces",
         [](mesh& m) {
             // The fixed seed makes each run build the same 60 triangles. Each is added five times
             // over the same three points, giving 300 faces in groups whose members cannot be told
             // apart by position.
             rng r{9};
             for (int32_t f = 0; f < 60; ++f) {
                 const float cx = r.uniform(-20, 20), cz = r.uniform(-20, 20), s = r.uniform(0.3f, 5.0f);
                 const uint32_t a = m.addpoint(cx - s, 0, cz), b = m.addpoint(cx + s, 1, cz), c = m.addpoint(cx, 0, cz + s);
                 for (int k = 0; k < 5; ++k) m.addtriangle(a, b, c);
             }
             m.bind();
         }},
        {"faces that are no items",
         [](mesh& m) {
             scatter(m, 200, 5);
             // Faces 3, 10, 17 and so on get a second corner that names point 2^30, far past the
             // end of the point list. Face 10, one of these, also loses its corners, so it fails
             // in two ways.
             for (size_t f = 3; f < m.face.size(); f += 7) m.corner[m.face[f].firstcorner + 1].point = 1u << 30;
             m.face[10].nbcorner = 0;
             m.bind();
         }},
        {"moved off the origin",
         [](mesh& m) {
             terrain(m, 10, 2);
             m.object.posx = 1000.25f;
             m.object.posy = -3.1f;
             m.object.posz = 0.1f;
         }},
        {"doubled faces ten million units wide",
         [](mesh& m) {
             // Extents that round to their child's sphere: the walk between
             // equal spheres then keeps or drops by the extent.
             rng r{56};
             // Each of the 150 rounds adds one triangle twice and a different one once, 450 faces
             // in all. Coordinates reach about 6.8e8, where neighbouring floats lie 64 apart, so
             // computed extents are rounded heavily.
             for (int32_t f = 0; f < 150; ++f) {
                 const float cx = 3e7f + r.uniform(-20, 20) * 3e7f, cz = r.uniform(-20, 20) * 1e7f,
                             s = r.uniform(0.3f, 5.0f) * 1e7f;
                 const uint32_t a = m.addpoint(cx - s, 0, cz), b = m.addpoint(cx + s, 1, cz), c = m.addpoint(cx, 0, cz + s);
                 for (int k = 0; k < 2; ++k) m.addtriangle(a, b, c);
                 const float y = r.uniform(-3, 3);
                 const uint32_t p = m.addpoint(cx, y, cz), q = m.addpoint(cx + s, y, cz), t = m.addpoint(cx, y + s, cz + s);
                 m.addtriangle(p, q, t);
             }
             m.bind();
         }},
        {"faces nearly as wide as their cluster",
         [](mesh& m) {
             // Clusters of 2 to 8 faces each as wide as its cluster but for
             // up to 0.3 (no child can gain, whichever faces it takes) or
             // up to 1.5 (a child of some of them can), some with a small
             // face as well (which can).
             rng r{21};
             for (int32_t c = 0; c < 60; ++c) {
                 const float cx = r.uniform(-200, 200), cy = r.uniform(-20, 20), cz = r.uniform(-200, 200);
                 // Each third cluster has the wide spread. A face's half width is s less (e + g) /
                 // 2, so a spread of 0.3 takes off less than the half unit a child must gain,
                 // while 1.5 can take off more.
                 const float s = r.uniform(1.0f, 12.0f), spread = c % 3 == 0 ? 1.5f : 0.3f;
                 for (int32_t f = 0; f < 2 + c % 7; ++f) {
                     const float e = r.uniform(0.0f, spread), g = r.uniform(0.0f, spread);
                     m.addtriangle(m.addpoint(cx - s + e, cy, cz - s), m.addpoint(cx + s - g, cy + s * 0.5f, cz - s + e),
                                   m.addpoint(cx, cy - g, cz + s - e));
                 }
                 // Clusters 0, 4, 8 and so on also get a face half a unit wide, which a much
                 // smaller child can hold.
                 if (c % 4 == 0)
                     m.addtriangle(m.addpoint(cx, cy, cz), m.addpoint(cx + 0.5f, cy, cz), m.addpoint(cx, cy + 0.2f, cz + 0.5f));
             }
             m.bind();
         }},
        {"sizes that round",
         [](mesh& m) {
             rng r{13};
             for (int32_t f = 0; f < 250; ++f) {
                 // Positions run up to 3e4, where neighbouring floats are about 0.002 apart, so
                 // adding s or s / 7 to them usually rounds.
                 const float cx = r.uniform(0, 3) * 1e4f, cy = r.uniform(-1, 1) * 0.3f, cz = r.uniform(0, 3) * 1e4f;
                 const float s = r.uniform(0.001f, 900.0f);
                 m.addtriangle(m.addpoint(cx, cy, cz), m.addpoint(cx + s, cy + s / 3, cz),
                               m.addpoint(cx + s / 7, cy, cz + s * 1.3f));
             }
             m.bind();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mesh m;
        c.make(m);
        zu_tobj3d* o = &m.object;
        zu_toctree* plain = buildover(m);
        zu_tscn3doctreeindex* ix = zu_scn3d_newoctreeindex(o);
        ASSERT_NE(ix, nullptr);
        // Both wrappers read the same index, which therefore stays alive until both builds are
        // done. Only the second one offers its boxes.
        withheld asked{ix}, offered{ix, true};
        zu_toctree* byquestions = zu_octree_new(withheldcallback, &asked, m.centre(0), m.centre(1), m.centre(2),
                                                o->sizex, o->sizey, o->sizez, 1.0f);
        zu_toctree* byboxes = zu_octree_new(withheldcallback, &offered, m.centre(0), m.centre(1), m.centre(2),
                                            o->sizex, o->sizey, o->sizez, 1.0f);
        zu_scn3d_freeoctreeindex(ix);
        ASSERT_NE(plain, nullptr);
        // More than two rows are required, so that the comparisons below cover real subdivision
        // and not a trivial tree.
        EXPECT_GT(plain->nbnode, 2);
        // The plain tree is compared with each of the others, which also makes those two equal to
        // each other. A failed build shows up here as one null tree.
        EXPECT_EQ(treediff(plain, byquestions), "");
        EXPECT_EQ(treediff(plain, byboxes), "");
        // The boxes were taken: no question went to the owner.
        EXPECT_GT(asked.questions, 0);
        EXPECT_EQ(offered.questions, 0);
        zu_octree_free(plain);
        zu_octree_free(byquestions);
        zu_octree_free(byboxes);
    }
}

// An owner that answers only about the item asked: that item when it lies
// inside the box, else the number before it (which tells the builder nothing
// about the items after it), so the builder asks one question an item.
struct oneatatime {
    zu_tobj3d* object;
    int64_t questions = 0;
};
void* oneatatimecallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index, void* user,
                         int32_t mode, float x, float y, float z)
{
    auto* o = static_cast<oneatatime*>(user);
    if (mode == 0 && outx) ++o->questions;
    // The number asked about is saved first, because the call overwrites *index with the number it
    // found.
    const int32_t asked = index ? *index : 0;
    void* item = zu_scn3d_insertoctreecallback(outx, outy, outz, outradius, index, o->object, mode, x, y, z);
    // An answer about the very item asked passes unchanged. Asked from 4 and finding 9, the
    // callback reports 3, which says nothing about 5 to 8. A question from 0 keeps its true
    // answer, since the number before it would be -1.
    if (mode != 0 || !item || !outx || *index == asked || asked == 0) return item;
    *index = asked - 1;
    return item;
}

TEST_F(OctreeBuild, SkippingTheItemsAnAnswerPassesOverGivesTheSameTree)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        mesh m;
        // Seeds 2 and 3 scatter with 22 and 23, giving other faces than the tests that pass small
        // seeds directly.
        if (seed == 1) terrain(m, 12);
        else scatter(m, 250, seed + 20);
        zu_tobj3d* o = &m.object;
        oneatatime slow{o};
        zu_toctree* a = zu_octree_new(oneatatimecallback, &slow, m.centre(0), m.centre(1), m.centre(2), o->sizex,
                                      o->sizey, o->sizez, 1.0f);
        zu_toctree* b = buildover(m);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->nbnode, b->nbnode);
        for (int32_t i = 0; i < a->nbnode; ++i) {
            const zu_toctreenode &p = a->node[i], &q = b->node[i];
            // As in the index comparison, the flag and the list pointers stay out of the byte
            // comparison; the loops below compare the lists by content.
            EXPECT_EQ(std::memcmp(&p.level, &q.level, offsetof(zu_toctreenode, nbchild) - offsetof(zu_toctreenode, level)),
                      0);
            ASSERT_EQ(p.nbchild, q.nbchild);
            for (int32_t k = 0; k < p.nbchild; ++k) EXPECT_EQ(p.child[k].index, q.child[k].index);
            ASSERT_EQ(p.nbinclude, q.nbinclude);
            for (int32_t k = 0; k < p.nbinclude; ++k) {
                EXPECT_EQ(p.include[k].index, q.include[k].index);
                EXPECT_EQ(p.include[k].pointer, q.include[k].pointer);
            }
        }
        EXPECT_GT(slow.questions, 0);
        zu_octree_free(a);
        zu_octree_free(b);
    }
}

TEST_F(OctreeBuild, SizesAndMinimaThatGiveNoTree)
{
    mesh m;
    scatter(m, 20, 5);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float size, minsize;
    };
    // The mesh and centre stay the same and only the size and minimum vary, so each null result
    // comes from those two numbers. The NaN cases matter because a comparison with NaN is false,
    // and a range check written the other way round would let it through.
    for (const Case& c : {Case{"padded half size below 2.0: one level", 1.4f, 1.0f}, Case{"infinite size", inf, 1.0f},
                          Case{"minimum 0", 50.0f, 0.0f}, Case{"negative minimum", 50.0f, -1.0f},
                          Case{"minimum NaN", 50.0f, nan}, Case{"size NaN", nan, 1.0f}}) {
        EXPECT_EQ(zu_octree_new(zu_scn3d_insertoctreecallback, &m.object, 0, 0, 0, c.size, c.size, c.size, c.minsize),
                  nullptr)
            << c.name;
    }
    EXPECT_EQ(zu_octree_new(nullptr, &m.object, 0, 0, 0, 50, 50, 50, 1.0f), nullptr);
    // Nothing inside the box: one row, no tree.
    EXPECT_EQ(zu_octree_new(zu_scn3d_insertoctreecallback, &m.object, 1000, 0, 0, 5, 5, 5, 1.0f), nullptr);
}

TEST_F(OctreeBuild, OneItemIsPushedDownWhileTheBoxesShrink)
{
    mesh m;
    // The face lies about 10 units off the root's centre on each axis but is only about 1 unit
    // wide, so smaller boxes keep fitting it more closely over several levels.
    const uint32_t a = m.addpoint(10, 10, 10), b = m.addpoint(11, 10, 10), c = m.addpoint(10, 11, 10.5f);
    m.addtriangle(a, b, c);
    m.bind();
    zu_toctree* t = zu_octree_new(zu_scn3d_insertoctreecallback, &m.object, 0, 0, 0, 40, 40, 40, 1.0f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(invariants(t, true), "");
    EXPECT_EQ(t->node[0].nbinclude, 0);
    // A chain: each level one child; the face sits in the last row.
    for (int32_t i = 0; i + 1 < t->nbnode; ++i) EXPECT_EQ(t->node[i].nbchild, 1);
    // With a single child per row, the last row is the deepest one, and the only place the face
    // can be.
    const zu_toctreenode& last = t->node[t->nbnode - 1];
    ASSERT_EQ(last.nbinclude, 1);
    EXPECT_EQ(last.include[0].index, 0);
    EXPECT_GE(last.level, 1);
    zu_octree_free(t);
}

TEST_F(OctreeBuild, AChildThatGainsHalfAUnitOrLessLeavesTheItemWithItsParent)
{
    // Fatal on purpose: the next case sits exactly on the half-unit boundary, which means little
    // if the driver's root of 0.25 is inexact.
    ASSERT_EQ(zu_driver_sqrt(0.25f), 0.5f);
    // Root extents (2, 2.5, 2.5); the only candidate holding the box is the
    // +x slab, refitted to (1.5, 2.5, 2.5): a difference of exactly 0.5.
    boxes exact{{{1, 0.5f, 0.5f, 1, 2, 2}}};
    // The item stays with the root, which is then the only row, and a tree of one row is returned
    // as null.
    EXPECT_EQ(zu_octree_new(boxcallback, &exact, 0, 0, 0, 10, 10, 10, 1.0f), nullptr);
    // A little more and the item goes down.
    boxes more{{{1.05f, 0.5f, 0.5f, 1.05f, 2, 2}}};
    zu_toctree* t = zu_octree_new(boxcallback, &more, 0, 0, 0, 10, 10, 10, 1.0f);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->nbnode, 2);
    EXPECT_EQ(t->node[0].nbinclude, 0);
    ASSERT_EQ(t->node[1].nbinclude, 1);
    // The root reaches 1.05 + 1.05 = 2.1 in x and the child 1.05 + 0.5 = 1.55. The gain of 0.55 is
    // just over the limit, so the item moves down and the child is centred on it.
    EXPECT_FLOAT_EQ(t->node[1].sizex, 1.55f);
    EXPECT_FLOAT_EQ(t->node[1].posx, 1.05f);
    zu_octree_free(t);
}

// ---- walks ----

struct sphere {
    // The base must be the face array that the tree's pointers lead into, because a hit is turned
    // into a face number by subtracting it.
    float c[3], r;
    std::vector<int32_t> hits;
    int32_t nodecalls = 0;
    const zu_tobj3dface* base;
};

// Sums the squared distance from the centre to the nearest point of the box. An axis adds 0 when
// the centre lies between lo and hi; for a box from 0 to 2 and a centre at 5 it adds 3 * 3 = 9.
// Touching counts as meeting.
bool boxmeetssphere(const float lo[3], const float hi[3], const float c[3], float r)
{
    float d = 0;
    for (int a = 0; a < 3; ++a) {
        const float v = c[a] < lo[a] ? lo[a] - c[a] : (c[a] > hi[a] ? c[a] - hi[a] : 0.0f);
        d += v * v;
    }
    return d <= r * r;
}

// A null item means the question is about a node's box: -1 skips it, 0 goes on classifying below
// it, 1 takes everything below it unasked. A non-null item is a face handed over by the walk; it
// is recorded, and 0 lets the walk go on.
int32_t classify(void* item, void* user, float x, float y, float z, float sx, float sy, float sz, float)
{
    auto* s = static_cast<sphere*>(user);
    if (!item) {
        ++s->nodecalls;
        const float lo[3] = {x - sx, y - sy, z - sz}, hi[3] = {x + sx, y + sy, z + sz};
        if (!boxmeetssphere(lo, hi, s->c, s->r)) return -1;
        // Wholly inside when every corner is.
        for (int k = 0; k < 8; ++k) {
            // The three bits of k choose lo or hi on each axis; k = 5 gives hi x, lo y, hi z. A
            // sphere is convex, so the box lies wholly inside once its eight corners do.
            const float p[3] = {k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]};
            float d = 0;
            for (int a = 0; a < 3; ++a) d += (p[a] - s->c[a]) * (p[a] - s->c[a]);
            if (d > s->r * s->r) return 0;
        }
        return 1;
    }
    s->hits.push_back(int32_t(static_cast<const zu_tobj3dface*>(item) - s->base));
    return 0;
}

void facebox(const mesh& m, size_t f, float lo[3], float hi[3])
{
    for (int a = 0; a < 3; ++a) {
        // The box starts inside out, so the first point sets both ends. A face without corners
        // keeps these infinities.
        lo[a] = INFINITY;
        hi[a] = -INFINITY;
    }
    for (uint32_t k = 0; k < m.face[f].nbcorner; ++k) {
        const uint32_t p = m.corner[m.face[f].firstcorner + k].point;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], m.point[p * 3 + size_t(a)]);
            hi[a] = std::max(hi[a], m.point[p * 3 + size_t(a)]);
        }
    }
}

TEST_F(OctreeBuild, WalksFindWhatABruteForceScanFinds)
{
    mesh m;
    terrain(m, 30);
    zu_toctree* t = buildfast(m);
    ASSERT_NE(t, nullptr);
    rng r{99};
    int32_t classified = 0;
    for (int32_t q = 0; q < 200; ++q) {
        sphere s{{r.uniform(-10, 130), r.uniform(-15, 15), r.uniform(-10, 130)}, r.uniform(0.5f, 40), {}, 0, m.face.data()};
        EXPECT_EQ(zu_octree_test(t, classify, &s), 0);
        std::vector<int32_t> want;
        for (size_t f = 0; f < m.face.size(); ++f) {
            float lo[3], hi[3];
            facebox(m, f, lo, hi);
            if (boxmeetssphere(lo, hi, s.c, s.r)) want.push_back(int32_t(f));
        }
        std::vector<int32_t> got;
        // The walk hands over a node's items without testing their own boxes, so hits may include
        // faces that miss the sphere. They are filtered with the same test as the brute-force
        // list; a face the walk failed to hand over would still be missing from the result.
        for (int32_t f : s.hits) {
            float lo[3], hi[3];
            facebox(m, size_t(f), lo, hi);
            if (boxmeetssphere(lo, hi, s.c, s.r)) got.push_back(f);
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << "query " << q;
        // A set drops repeats, so equal sizes mean that no face was handed over twice in one walk.
        EXPECT_EQ(std::set<int32_t>(s.hits.begin(), s.hits.end()).size(), s.hits.size());
        classified += s.nodecalls;
    }
    EXPECT_LT(classified, 200 * t->nbnode);  // the walk skips subtrees
    zu_octree_free(t);
}

struct counter {
    int32_t nodes = 0, items = 0, excludes = 0;
    // itemanswer is given only at the item whose running count equals stopat. Counting starts at
    // 1, so the default of -1 never matches and the walk is not stopped.
    int32_t nodeanswer = 0, itemanswer = 0, stopat = -1, excludeanswer = 0;
};

int32_t count(void* item, void* user, float, float, float, float sx, float, float, float sphere)
{
    auto* c = static_cast<counter*>(user);
    if (!item) {
        ++c->nodes;
        return c->nodeanswer;
    }
    // The walk marks an exclude item by passing -1 as both the x size and the sphere radius, which
    // no real extent can be.
    if (sx == -1.0f && sphere == -1.0f) {
        ++c->excludes;
        return c->excludeanswer;
    }
    ++c->items;
    return c->items == c->stopat ? c->itemanswer : 0;
}

TEST_F(OctreeBuild, AnswersOfTheClassifyCallback)
{
    mesh m;
    terrain(m, 12);
    zu_toctree* t = buildover(m);
    ASSERT_NE(t, nullptr);
    const int32_t faces = int32_t(m.face.size());

    // 1: the root's children are classified once each, and nothing below them.
    counter all;
    all.nodeanswer = 1;
    EXPECT_EQ(zu_octree_test(t, count, &all), 0);
    // The root itself is not put to the callback, so the count equals its number of children,
    // while the item count still covers the root's own faces and those below.
    EXPECT_EQ(all.nodes, t->node[0].nbchild);
    EXPECT_EQ(all.items, faces);

    // 0 everywhere: every node classified.
    counter inside;
    EXPECT_EQ(zu_octree_test(t, count, &inside), 0);
    // One less than the number of rows, again because the root is not classified.
    EXPECT_EQ(inside.nodes, t->nbnode - 1);
    EXPECT_EQ(inside.items, faces);

    // -1 and 2 skip alike: only the root's items.
    for (int32_t answer : {-1, 2}) {
        counter out;
        out.nodeanswer = answer;
        EXPECT_EQ(zu_octree_test(t, count, &out), 0);
        EXPECT_EQ(out.items, t->node[0].nbinclude) << answer;
    }

    // An item's non-zero answer stops the walk with -1.
    counter stop;
    stop.stopat = 3;
    stop.itemanswer = 5;
    // The item answered 5, but the walk reports -1: for included items the callback's value is not
    // passed on.
    EXPECT_EQ(zu_octree_test(t, count, &stop), -1);
    EXPECT_EQ(stop.items, 3);

    // Flag bit 0 hides a child and all below it, in both steps.
    const int32_t hidden = t->node[0].child[0].index;
    // The items under the child are counted before it is hidden, by the step that collects a
    // subtree without classifying it. That number is what the hidden walks must fall short by.
    counter below;
    below.nodeanswer = 1;
    {
        zu_toctreewalk w{t, count, &below};
        zu_octree_fasttestnode(&w, &t->node[hidden]);
    }
    t->node[hidden].flag = 1;
    // Answer 0 meets the hidden child in the classifying step. With answer 1 its visible siblings
    // are collected whole, so the flag is tried with both answers.
    for (int32_t answer : {0, 1}) {
        counter c;
        c.nodeanswer = answer;
        zu_octree_test(t, count, &c);
        EXPECT_EQ(c.items, faces - below.items) << answer;
    }
    // The flag is cleared again because the same tree, and a copy of it, are used below.
    t->node[hidden].flag = 0;

    // Exclude items first; one that answers non-zero ends the walk with its answer.
    zu_octree_insertexclude(t, 0);
    zu_octree_insertexclude(t, 1);
    int32_t excludeitem = 0;
    zu_octree_setexclude(t, 0, 7, &excludeitem);
    zu_octree_setexclude(t, 1, 8, &excludeitem);
    counter ex;
    ex.excludeanswer = 9;
    // The first exclude item ends the walk, so the second is not called and no face is reached.
    // Unlike an included item's answer, the 9 comes back unchanged.
    EXPECT_EQ(zu_octree_test(t, count, &ex), 9);
    EXPECT_EQ(ex.excludes, 1);
    EXPECT_EQ(ex.items, 0);

    // An empty record calls nothing, exclude cells or not.
    zu_toctree* bare = zu_octree_copy(t);
    // Emptying the copy leaves a record without rows, and an exclude cell is then added to show
    // that this alone does not start a walk.
    zu_octree_deleteall(bare);
    zu_octree_insertexclude(bare, 0);
    counter nothing;
    EXPECT_EQ(zu_octree_test(bare, count, &nothing), 0);
    EXPECT_EQ(nothing.excludes + nothing.nodes + nothing.items, 0);
    zu_octree_free(bare);
    EXPECT_EQ(zu_octree_test(nullptr, count, &nothing), 0);
    zu_octree_free(t);
}

// ---- copies, release, pruning, editing ----

int32_t deletes = 0;
// Adds the integer behind the facade pointer instead of a plain 1, so the count is right only if
// the registered pointer is the one handed over.
void ondelete(void* facade) { deletes += *static_cast<int32_t*>(facade); }

TEST_F(OctreeBuild, AReboundOutlivesItsSource)
{
    mesh m;
    scatter(m, 200, 4);
    zu_toctree* t = buildover(m);
    ASSERT_NE(t, nullptr);
    sphere s{{0, 0, 0}, 30, {}, 0, m.face.data()};
    zu_octree_test(t, classify, &s);
    // The hits are kept in visiting order, so the later comparison requires the same walk order
    // and not just the same faces.
    const std::vector<int32_t> before = s.hits;

    mesh moved = m;  // the owner's rows move: the copy is rebound to them
    moved.bind();
    zu_toctree* c = zu_octree_copy(t);
    // The source goes before the copy is used, so a copy that shared its node or item lists would
    // be reading released memory.
    zu_octree_free(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(invariants(c, true), "");
    zu_octree_updatepointer(c, zu_scn3d_updateoctreecallback, &moved.object);
    // The base is now the moved mesh's face array. The face numbers can match the earlier ones
    // only if each visited pointer was rebound to the new rows.
    sphere again{{0, 0, 0}, 30, {}, 0, moved.face.data()};
    zu_octree_test(c, classify, &again);
    EXPECT_EQ(again.hits, before);
    EXPECT_EQ(zu_octree_copy(nullptr), nullptr);
    zu_octree_free(c);
}

TEST_F(OctreeBuild, ReferencesFacadeAndEmptying)
{
    mesh m;
    scatter(m, 50, 8);
    zu_toctree* t = buildover(m);
    ASSERT_NE(t, nullptr);
    int32_t facade = 1;
    // The counter is global, so it is cleared here in case another test has changed it.
    deletes = 0;
    zu_octree_setparentclass(t, &facade, ondelete);
    EXPECT_EQ(zu_octree_getparentclass(t), &facade);
    zu_octree_addref(t);
    // The count holds extra references beyond the first owner, so a new tree stands at 0 and needs
    // one free more than its count before it is released.
    EXPECT_EQ(zu_octree_getref(t), 1);
    zu_octree_free(t);  // 1 -> 0: still there
    EXPECT_EQ(zu_octree_getref(t), 0);
    EXPECT_EQ(deletes, 0);
    zu_octree_free(t);
    EXPECT_EQ(deletes, 1);

    // deleteall: an owner's embedded record, emptied and zeroed in place.
    zu_toctree* built = buildover(m);
    zu_toctree held = *built;
    zu_octree_setparentclass(built, &facade, ondelete);
    zu_octree_deleteall(built);
    EXPECT_EQ(built->nbnode, 0);
    EXPECT_EQ(built->node, nullptr);
    EXPECT_EQ(built->parentclass, nullptr);
    // Still 1: emptying the record clears the facade without calling its delete callback.
    EXPECT_EQ(deletes, 1);
    (void)held;
    // deleteall empties the record but does not release it, so it still has to be freed.
    zu_octree_free(built);
}

TEST_F(OctreeBuild, OptimizeRemovesRowsThatHoldNothing)
{
    mesh m;
    terrain(m, 10);
    zu_toctree* t = buildover(m);
    ASSERT_NE(t, nullptr);
    const int32_t rows = t->nbnode;
    // Empty the items of the last row: it and any parent left empty go.
    const int32_t last = rows - 1;
    while (zu_octree_nodegetnbinclude(t, last) > 0) zu_octree_nodedeleteinclude(t, last, 0);
    zu_octree_optimize(t);
    // Exactly one row goes, so this also requires that the last row's parent still holds
    // something.
    EXPECT_EQ(t->nbnode, rows - 1);
    EXPECT_EQ(invariants(t, true), "");
    // A root without items or children goes too, leaving no rows.
    while (t->nbnode > 1) {
        // Each pass clears the items first, so that only the links between rows can keep a row
        // alive. The loop does not depend on how many rows one optimize call removes, but it ends
        // only if the number keeps falling.
        for (int32_t i = 1; i < t->nbnode; ++i)
            while (zu_octree_nodegetnbinclude(t, i) > 0) zu_octree_nodedeleteinclude(t, i, 0);
        while (zu_octree_nodegetnbinclude(t, 0) > 0) zu_octree_nodedeleteinclude(t, 0, 0);
        zu_octree_optimize(t);
    }
    EXPECT_EQ(t->nbnode, 0);
    EXPECT_EQ(t->node, nullptr);
    zu_octree_free(t);
}

TEST_F(OctreeBuild, CellEditingAndGetters)
{
    mesh m;
    terrain(m, 6);
    zu_toctree* t = buildover(m);
    ASSERT_NE(t, nullptr);
    const int32_t n = zu_octree_nodegetnbinclude(t, 0);
    // Position n would append, so n + 1 is the first position out of range.
    zu_octree_nodeinsertinclude(t, 0, n + 1);  // past the end: nothing
    zu_octree_nodeinsertinclude(t, t->nbnode, 0);
    EXPECT_EQ(zu_octree_nodegetnbinclude(t, 0), n);
    // Inserting only makes room: the new cell reads as index 0 with a null pointer until it is
    // set.
    zu_octree_nodeinsertinclude(t, 0, 0);
    EXPECT_EQ(zu_octree_nodegetnbinclude(t, 0), n + 1);
    // Both outputs start with values the getter should not return, so an untouched output would
    // fail the checks.
    int32_t index = -5;
    void* pointer = &index;
    zu_octree_nodegetinclude(t, 0, 0, &index, &pointer);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pointer, nullptr);
    zu_octree_nodesetinclude(t, 0, 0, 42, &m);
    zu_octree_nodegetinclude(t, 0, 0, &index, &pointer);
    EXPECT_EQ(index, 42);
    EXPECT_EQ(pointer, &m);
    // The node now has n + 1 cells, numbered 0 to n, so this reads one past the end and must clear
    // both outputs rather than leave the 42 from before.
    zu_octree_nodegetinclude(t, 0, n + 1, &index, &pointer);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pointer, nullptr);
    zu_octree_nodedeleteinclude(t, 0, 0);
    EXPECT_EQ(zu_octree_nodegetnbinclude(t, 0), n);
    EXPECT_EQ(invariants(t, true), "");  // child pointers set again after the edit

    EXPECT_EQ(zu_octree_getnbexclude(t), 0);
    zu_octree_insertexclude(t, 1);  // past the end: nothing
    zu_octree_insertexclude(t, 0);
    zu_octree_setexclude(t, 0, 3, &m);
    // Only cell 0 exists, so setting cell 5 must change nothing; the read below still finds 3 in
    // cell 0.
    zu_octree_setexclude(t, 5, 4, &m);
    zu_octree_getexclude(t, 0, &index, &pointer);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(pointer, &m);
    zu_octree_deleteexclude(t, 1);
    zu_octree_deleteexclude(t, 0);
    EXPECT_EQ(zu_octree_getnbexclude(t), 0);

    // Starting at 1 shows that the getter writes zeros for a row that does not exist, instead of
    // returning without touching the outputs.
    float x = 1, y = 1, z = 1;
    zu_octree_nodegetpos(t, -1, &x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
    zu_octree_nodegetsize(t, 0, &x, &y, &z);
    EXPECT_EQ(x, t->node[0].sizex);
    EXPECT_EQ(zu_octree_nodegetsphere(t, t->nbnode), 0.0f);
    EXPECT_EQ(zu_octree_nodegetlevel(t, 1), t->node[1].level);
    EXPECT_EQ(zu_octree_getnblevel(t), t->nblevel);
    EXPECT_EQ(zu_octree_getnbnode(nullptr), 0);
    zu_octree_free(t);
}

TEST_F(OctreeBuild, SceneCallbacksAnswerInsideTheObjectOnly)
{
    mesh m;
    scatter(m, 30, 12);
    const int32_t faces = int32_t(m.face.size());
    EXPECT_EQ(zu_scn3d_updateoctreecallback(faces - 1, &m.object), &m.face[size_t(faces - 1)]);
    EXPECT_EQ(zu_scn3d_updateoctreecallback(faces, &m.object), nullptr);
    EXPECT_EQ(zu_scn3d_updateoctreecallback(-1, &m.object), nullptr);
    float ox = 100, oy = 100, oz = 100, r = 0;
    // A search that starts one past the last face must find nothing, however large the box is.
    int32_t index = faces;
    EXPECT_EQ(zu_scn3d_insertoctreecallback(&ox, &oy, &oz, &r, &index, &m.object, 0, 0, 0, 0), nullptr);
    index = 0;
    EXPECT_EQ(zu_scn3d_insertoctreecallback(nullptr, nullptr, nullptr, nullptr, &index, &m.object, 0, 0, 0, 0),
              nullptr);
    // The plain callback has no mode 3; the face index answers it with its boxes.
    EXPECT_EQ(zu_scn3d_insertoctreecallback(&ox, &oy, &oz, &r, &index, &m.object, 3, 0, 0, 0), nullptr);
    // A face exactly touching the box's boundary fits.
    mesh one;
    one.addtriangle(one.addpoint(0, 0, 0), one.addpoint(2, 0, 0), one.addpoint(0, 2, 0));
    one.bind();
    // The face spans 0 to 2 in x and y and is flat in z, so half sizes of 2, 2 and 0 leave no
    // slack. Its reach in x is returned through ox and equals the half size passed in.
    ox = 2, oy = 2, oz = 0, index = 0;
    EXPECT_EQ(zu_scn3d_insertoctreecallback(&ox, &oy, &oz, &r, &index, &one.object, 0, 0, 0, 0), &one.face[0]);
    EXPECT_EQ(ox, 2.0f);

    // A tree that names a face the object no longer has is emptied.
    zu_toctree* t = buildover(m);
    ASSERT_NE(t, nullptr);
    // Halving the face count makes the callback answer null for the later faces the tree still
    // holds. The whole tree is then dropped, so no pointer to a vanished face stays behind.
    m.object.nbface = faces / 2;
    // The log is cleared first, so the message found below must come from this update.
    host::debugClear();
    zu_octree_updatepointer(t, zu_scn3d_updateoctreecallback, &m.object);
    EXPECT_EQ(t->nbnode, 0);
    EXPECT_TRUE(logged("zu_octree_updatepointer() error"));
    zu_octree_free(t);
}

TEST_F(OctreeBuild, HostLayoutOfTheRecords)
{
    // Cells and the facade words are pointer-wide; only indices reach files.
    static_assert(std::is_standard_layout_v<zu_toctree> && std::is_standard_layout_v<zu_toctreenode>);
    // Narrowing one of these fields to a 32-bit integer would fail here on a 64-bit host, before a
    // cut-off pointer could be followed.
    EXPECT_EQ(sizeof(zu_toctreecell::pointer), sizeof(void*));
    EXPECT_EQ(sizeof(zu_toctree::parentclass), sizeof(void*));
    EXPECT_EQ(sizeof(zu_toctree::deletecallback), sizeof(void*));
    EXPECT_EQ(offsetof(zu_toctreecell, pointer) % alignof(void*), 0u);
}

TEST_F(OctreeBuild, OnlyTheEngineOwnCallbacksAreAccepted)
{
    // Each callback is accepted only for its own kind, so the kind and the address must both
    // match.
    EXPECT_EQ(zu_octree_isenginecallback(ZU_OCTREE_CALLBACKINSERT, reinterpret_cast<void*>(&zu_scn3d_insertoctreecallback)), 1);
    EXPECT_EQ(zu_octree_isenginecallback(ZU_OCTREE_CALLBACKUPDATE, reinterpret_cast<void*>(&zu_scn3d_updateoctreecallback)), 1);
    // Of the wrong kind, or anything else a script may hold.
    EXPECT_EQ(zu_octree_isenginecallback(ZU_OCTREE_CALLBACKUPDATE, reinterpret_cast<void*>(&zu_scn3d_insertoctreecallback)), 0);
    // This function has the right signature for an insert callback and works as one, but it is not
    // the engine's own, so it is refused.
    EXPECT_EQ(zu_octree_isenginecallback(ZU_OCTREE_CALLBACKINSERT, reinterpret_cast<void*>(&boxcallback)), 0);
    EXPECT_EQ(zu_octree_isenginecallback(ZU_OCTREE_CALLBACKINSERT, reinterpret_cast<void*>(uintptr_t(1234))), 0);
    EXPECT_EQ(zu_octree_isenginecallback(ZU_OCTREE_CALLBACKINSERT, nullptr), 0);
    for (int32_t i = 0; i < zu_octree_getnbcallback(); ++i) EXPECT_NE(zu_octree_getcallback(i)->name, nullptr);
    // Valid positions end at the count less one; asking at the count itself gives null.
    EXPECT_EQ(zu_octree_getcallback(zu_octree_getnbcallback()), nullptr);
}

}  // namespace octreebuildtest
