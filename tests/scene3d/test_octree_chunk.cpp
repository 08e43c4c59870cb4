// The OTRE chunk: round trip of a built tree, the older cubic layout, the
// versions refused, damaged chunks and the file forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "octree_testutil.h"
#include "zu_octree_build.h"
#include "zu_octree_chunk.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_scn3d_octreecallback.h"
#include "zu_testfixture.h"

using namespace octreetest;

namespace octreechunktest {

// Tests that save trees as chunk bytes or build such bytes by hand, load them, and compare the
// result row by row or look for null and a console line. Trees are made and freed inside each
// test, since the fixture adds nothing to its base. After loading, the tests also check that no
// chunk was left open. A loaded tree holds only row and item numbers, so its pointers must be
// bound before the full invariants hold.
class OctreeChunk : public ZuTest {};

zu_toctree* load(const Bytes& bytes)
{
    // The last argument is the offset where the search for the chunk starts, here the first byte.
    return readfrom(bytes, [](int32_t h, int32_t n) { return zu_octree_loadchunck(h, n, 0); });
}

Bytes save(zu_toctree* t)
{
    return written([&](int32_t h) { zu_octree_savechunck(t, h); });
}

TEST_F(OctreeChunk, ABuiltTreeComesBackRowForRow)
{
    mesh m;
    scatter(m, 120, 21);
    zu_toctree* t = zu_octree_new(zu_scn3d_insertoctreecallback, &m.object, m.centre(0), m.centre(1), m.centre(2),
                                  m.object.sizex, m.object.sizey, m.object.sizez, 1.0f);
    ASSERT_NE(t, nullptr);
    // The exclude slot has to exist before it can be set. One entry makes the EXCL part carry a
    // row as well as its count.
    zu_octree_insertexclude(t, 0);
    zu_octree_setexclude(t, 0, 5, nullptr);
    const Bytes bytes = save(t);
    zu_toctree* back = load(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(openchunks(), 0);
    EXPECT_EQ(back->nblevel, t->nblevel);
    EXPECT_EQ(back->ref, 0);
    ASSERT_EQ(back->nbnode, t->nbnode);
    for (int32_t i = 0; i < t->nbnode; ++i) {
        const zu_toctreenode &a = t->node[i], &b = back->node[i];
        // The flag is checked against 0, not against the built tree, because a loaded row starts
        // with it cleared.
        EXPECT_EQ(b.flag, 0);
        EXPECT_EQ(a.level, b.level);
        // Exact equality is meant: the floats are stored as they are, so no rounding is allowed
        // for.
        EXPECT_EQ((std::vector<float>{a.posx, a.posy, a.posz, a.sizex, a.sizey, a.sizez, a.sphere}),
                  (std::vector<float>{b.posx, b.posy, b.posz, b.sizex, b.sizey, b.sizez, b.sphere}));
        // Both counts must match before the loops below, which index the two rows' arrays by the
        // counts of the built tree.
        ASSERT_EQ(a.nbchild, b.nbchild);
        ASSERT_EQ(a.nbinclude, b.nbinclude);
        for (int32_t k = 0; k < a.nbchild; ++k) EXPECT_EQ(a.child[k].index, b.child[k].index);
        for (int32_t k = 0; k < a.nbinclude; ++k) {
            EXPECT_EQ(a.include[k].index, b.include[k].index);
            EXPECT_EQ(b.include[k].pointer, nullptr);  // bound by the owner
        }
    }
    ASSERT_EQ(back->nbexclude, 1);
    EXPECT_EQ(back->exclude[0].index, 5);
    // Bound, it is the same tree again; written again, the same bytes.
    zu_octree_deleteexclude(back, 0);
    // The update callback turns each stored item number back into a pointer into the mesh, which
    // has to give the same addresses as the insert callback gave while building.
    zu_octree_updatepointer(back, zu_scn3d_updateoctreecallback, &m.object);
    EXPECT_EQ(invariants(back, true), "");
    for (int32_t i = 0; i < t->nbnode; ++i)
        for (int32_t k = 0; k < t->node[i].nbinclude; ++k)
            EXPECT_EQ(back->node[i].include[k].pointer, t->node[i].include[k].pointer);
    // The exclude removed before binding is put back with the same number, otherwise the second
    // save would differ from the first in its EXCL part.
    zu_octree_insertexclude(back, 0);
    zu_octree_setexclude(back, 0, 5, nullptr);
    EXPECT_EQ(save(back), bytes);
    zu_octree_free(back);

    // The file forms.
    zu_octree_save(t, "tree.otr");
    zu_toctree* file = zu_octree_load("tree.otr");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->nbnode, t->nbnode);
    zu_octree_free(file);
    EXPECT_EQ(zu_octree_load("missing.otr"), nullptr);
    zu_octree_free(t);
}

TEST_F(OctreeChunk, VersionsAndTheNullTree)
{
    // Written before version 6224: one half size for all three axes.
    const std::vector<rowspec> rows = {
        {0, {1, 2, 3}, {8, 0, 0}, 13.8f, {1, 2}, {4}},
        {1, {-3, 2, 3}, {4, 0, 0}, 6.9f, {}, {0, 1}},
        {1, {5, 2, 3}, {2.5f, 0, 0}, 4.3f, {}, {2}},
    };
    // Only the first size of each row counts here. Row 0 has {8, 0, 0} and must load as 8, 8, 8,
    // so a zero in y or z would show that the cubic layout was not applied.
    zu_toctree* old = load(otre(6000, 3, rows, {7}));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(openchunks(), 0);
    ASSERT_EQ(old->nbnode, 3);
    // The level count is the one stored in the chunk, not derived from the rows, whose deepest
    // level here is 1.
    EXPECT_EQ(old->nblevel, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(old->node[i].sizex, rows[size_t(i)].size[0]);
        EXPECT_EQ(old->node[i].sizey, rows[size_t(i)].size[0]);
        EXPECT_EQ(old->node[i].sizez, rows[size_t(i)].size[0]);
        EXPECT_EQ(old->node[i].sphere, rows[size_t(i)].sphere);
    }
    EXPECT_EQ(old->node[0].child[1].index, 2);
    EXPECT_EQ(old->node[1].include[1].index, 1);
    EXPECT_EQ(old->exclude[0].index, 7);
    zu_octree_free(old);

    // Version 200, and chunks that lack a part, are refused without a word.
    host::debugClear();
    EXPECT_EQ(load(otre(200, 3, rows, {})), nullptr);
    // Four zero bytes are a count of 0, so these are complete parts without rows or excludes.
    const Bytes node = chunk("NODE", Bytes(4, 0)), excl = chunk("EXCL", Bytes(4, 0));
    const Bytes vers = intchunk("VERS", 8194), levl = intchunk("LEVL", 2);
    // Each chunk leaves out exactly one part, in turn VERS, LEVL, NODE and EXCL.
    for (const Bytes& b : {chunk("OTRE", cat({levl, node, excl})), chunk("OTRE", cat({vers, node, excl})),
                           chunk("OTRE", cat({vers, levl, excl})), chunk("OTRE", cat({vers, levl, node}))})
        EXPECT_EQ(load(b), nullptr);
    EXPECT_EQ(openchunks(), 0);
    // The log was cleared before the version 200 load, so this covers that refusal and the four
    // incomplete chunks.
    EXPECT_FALSE(logged("zu_octree_loadchunck"));

    // A null tree writes an empty OTRE chunk, which reads back as null.
    const Bytes empty = save(nullptr);
    EXPECT_EQ(empty, chunk("OTRE", {}));
    EXPECT_EQ(load(empty), nullptr);
    zu_octree_save(nullptr, "null.otr");
    EXPECT_EQ(zu_octree_load("null.otr"), nullptr);
    EXPECT_EQ(openchunks(), 0);

    // No OTRE at all.
    EXPECT_EQ(load(chunk("OTRX", vers)), nullptr);
    // A missing OTRE is reported, unlike a missing part inside one.
    EXPECT_TRUE(logged("zu_octree_loadchunck() error: [OTRE] not found!"));
}

TEST_F(OctreeChunk, DamagedTreesGiveNullAndLeaveNoChunkOpen)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each call gives fresh valid rows: a child comes after its parent, sits one level deeper and
    // has one parent. Rows 1 and 2 hang under row 0, and row 3 under row 1.
    auto good = [] {
        return std::vector<rowspec>{
            {0, {0, 0, 0}, {8, 8, 8}, 13.8f, {1, 2}, {4}},
            {1, {-3, 0, 0}, {4, 4, 4}, 6.9f, {3}, {0}},
            {1, {5, 0, 0}, {2, 2, 2}, 3.4f, {}, {2}},
            {2, {-3, 0, 0}, {1, 1, 1}, 1.7f, {}, {1}},
        };
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Applies one change to a fresh copy of the good rows, so a case cannot inherit damage from
    // the one before.
    auto with = [&](const char* name, auto change, int32_t levels = 3, std::vector<int32_t> excl = {}) {
        std::vector<rowspec> rows = good();
        change(rows);
        cases.push_back({name, otre(8194, levels, rows, excl)});
    };
    with("child before its parent", [](auto& r) { r[1].child = {0}; });
    // The limit case of the order rule: a child number equal to its own row is refused too.
    with("child of itself", [](auto& r) { r[2].child = {2}; });
    // The four rows are numbered 0 to 3, so 4 is the first number outside.
    with("child past the rows", [](auto& r) { r[2].child = {4}; });
    // Row 3 is already the child of row 1. Both parents are on level 1, so the level rule holds
    // and only the double claim is wrong.
    with("a row child twice", [](auto& r) { r[2].child = {3}; });
    with("child level not parent + 1", [](auto& r) { r[3].level = 3; });
    // Each child stays one level below its parent, so the step rule is kept and the range is what
    // fails.
    with("level above 255", [](auto& r) {
        r[0].level = 255;
        r[1].level = 256;
        r[2].level = 256;
        r[3].level = 257;
    });
    with("negative level", [](auto& r) { r[0].level = -1; });
    with("negative item number", [](auto& r) { r[2].include = {-4}; });
    with("NaN centre", [&](auto& r) { r[1].pos[1] = nan; });
    with("infinite size", [](auto& r) { r[3].size[2] = std::numeric_limits<float>::infinity(); });
    with("NaN sphere", [&](auto& r) { r[0].sphere = nan; });
    with("negative exclude number", [](auto&) {}, 3, {-1});
    with("level count above 255", [](auto&) {}, 256);
    with("negative level count", [](auto&) {}, -1);
    const Bytes vers = intchunk("VERS", 8194), levl = intchunk("LEVL", 3), excl = chunk("EXCL", Bytes(4, 0));
    // Writes raw 32-bit words, so a count can claim more than the bytes that follow it.
    auto nodebody = [](std::initializer_list<int32_t> values) {
        Bytes b;
        for (int32_t v : values) put32(b, uint32_t(v));
        return chunk("NODE", b);
    };
    cases.push_back({"row count past the bytes", chunk("OTRE", cat({vers, levl, nodebody({1000000}), excl}))});
    cases.push_back({"negative row count", chunk("OTRE", cat({vers, levl, nodebody({-1}), excl}))});
    // After the row count of 1 come eight words for level, centre, size and sphere, then the child
    // count and the include count.
    cases.push_back({"child count past the bytes",
                     chunk("OTRE", cat({vers, levl, nodebody({1, 0, 0, 0, 0, 0, 0, 0, 0, 500000000, 0}), excl}))});
    cases.push_back({"negative include count",
                     chunk("OTRE", cat({vers, levl, nodebody({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2}), excl}))});
    // A NODE part with 0 rows is valid, which leaves the EXCL part as the only fault.
    cases.push_back({"EXCL without its count", chunk("OTRE", cat({vers, levl, nodebody({0}), chunk("EXCL", {})}))});
    {
        Bytes ex;
        put32(ex, 0x7fffffff);
        cases.push_back({"huge exclude count", chunk("OTRE", cat({vers, levl, nodebody({0}), chunk("EXCL", ex)}))});
    }
    // A VERS part that is present but too short is reported as damage, while a missing one is
    // refused silently.
    cases.push_back({"short VERS", chunk("OTRE", cat({chunk("VERS", Bytes{1}), levl, nodebody({0}), excl}))});
    for (const Case& c : cases) {
        // Cleared for each case, so a line logged by an earlier one cannot satisfy the check
        // below.
        host::debugClear();
        EXPECT_EQ(load(c.bytes), nullptr) << c.name;
        EXPECT_TRUE(logged("zu_octree_loadchunck() error: [OTRE] damaged!")) << c.name;
        EXPECT_EQ(openchunks(), 0) << c.name;
    }
    // The good rows load, and their walk visits every row.
    zu_toctree* t = load(otre(8194, 3, good(), {}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(invariants(t, true), "child pointer");  // not bound until the owner rebinds
    // Binds the child pointers from the row numbers, after which the same check passes.
    zu_octree_optimize(t);
    EXPECT_EQ(invariants(t, true), "");
    zu_octree_free(t);
}

}  // namespace octreechunktest
