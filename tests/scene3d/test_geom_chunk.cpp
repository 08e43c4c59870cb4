// The GEOM chunk: a built set comes back row for row, and damaged or
// incomplete chunks are refused without leaving a chunk open.
#include <gtest/gtest.h>

#include <cstring>

#include "geom_testutil.h"
#include "octree_testutil.h"
#include "zu_geom_chunk.h"

using namespace geomtest;
using namespace octreetest;

namespace geomchunktest {

// Saves batch sets as GEOM chunks, loads them back and compares the two, then feeds the loader
// chunks assembled by hand with one wrong value each. The load and save helpers turn a set into
// bytes and back, and geomwith writes a minimal chunk whose fields the damage cases vary. A loaded
// set is bound to no scene, so its scene, object and material pointers are null until it is
// rebound. Refusals are judged by three things together: a null result, the logged line and no
// chunk left open.
zu_tgeom* load(const Bytes& bytes)
{
    return readfrom(bytes, [](int32_t h, int32_t n) { return zu_geom_loadchunck(h, n, 0); });
}

Bytes save(zu_tgeom* g)
{
    return written([&](int32_t h) { zu_geom_savechunck(g, h); });
}

void expectsame(zu_txarray* a, zu_txarray* b)
{
    const auto va = cells(a), vb = cells(b);
    // A failed assertion returns from this helper only, not from the calling test. It keeps the
    // loop from indexing past the shorter array.
    ASSERT_EQ(va.size(), vb.size());
    EXPECT_EQ(a == nullptr, b == nullptr);
    // Comparing raw bytes covers every field of the vertex, and floats have to match bit for bit.
    for (size_t i = 0; i < va.size(); ++i) EXPECT_EQ(std::memcmp(&va[i], &vb[i], sizeof va[i]), 0) << i;
}

// A vertex body: flag, face, corner, point, channel and eight floats.
Bytes vertex(int32_t flag, int32_t channel)
{
    Bytes b;
    // Five integers and eight floats make 52 bytes per vertex, the size behind the vertex count
    // cases.
    for (int32_t v : {flag, 0, 0, 0, channel}) put32(b, uint32_t(v));
    for (int32_t i = 0; i < 8; ++i) putfloat(b, float(i));
    return b;
}

// A GEOM chunk with one mesh of one face list holding one triangle.
Bytes geomwith(int32_t render, int32_t flag, int32_t channel, int32_t nbvertex = 3, int32_t nbmesh = 1)
{
    Bytes mesh;
    put32(mesh, uint32_t(nbmesh));
    for (int32_t v : {0, 1, 1, 1, render, 0}) put32(mesh, uint32_t(v));
    putfloat(mesh, 255.0f);
    // The counts are only claims: the body holds three vertices and one mesh whatever is passed,
    // which lets a case announce more than is there.
    put32(mesh, uint32_t(nbvertex));
    const Bytes a = vertex(0, 0), b = vertex(flag, channel);
    mesh.insert(mesh.end(), a.begin(), a.end());
    mesh.insert(mesh.end(), b.begin(), b.end());
    mesh.insert(mesh.end(), b.begin(), b.end());
    // The last three values are the ids, with the strip id, 9, at the very end.
    for (int32_t v : {0, 0, 7, 8, 9}) put32(mesh, uint32_t(v));
    return chunk("GEOM", cat({intchunk("VERS", 8194), intchunk("PACK", 0), chunk("MESH", mesh)}));
}

TEST_F(GeomTest, ABuiltSetComesBackRowForRow)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 0);
    grid(o, 3, 2);
    zu_obj3d_setfacenbchannel(o, 1, 2);
    object(s, "b", 9);
    polygon(&s->obj3d[1], {0, 2, 4, 6, 8});
    for (int32_t mode : {2, 3}) {
        zu_tgeom* g = build(s, mode);
        // The added reference puts the count at 1, so the 0 expected of the loaded set shows that
        // the count is not carried over.
        zu_geom_addref(g);
        zu_tgeomfacelist* first = list(g, 0, 0);
        zu_geom_facelistsettriangleid(first, 11);
        zu_geom_facelistsetfanid(first, 12);
        zu_geom_facelistsetstripid(first, 13);
        // Any non-null address will do here. It has to come back null, as an address means nothing
        // in a file, while the three ids are kept.
        zu_geom_facelistsettrianglepointer(first, first);
        zu_tgeom* back = load(save(g));
        ASSERT_NE(back, nullptr);
        sets.push_back(back);
        EXPECT_EQ(openchunks(), 0);
        EXPECT_EQ(zu_geom_getref(back), 0);
        EXPECT_EQ(zu_geom_getscn3d(back), nullptr);
        ASSERT_EQ(zu_geom_getnbmesh(back), 2);
        for (int32_t m = 0; m < 2; ++m) {
            zu_tgeommesh *a = zu_geom_getindexedmesh(g, m), *b = zu_geom_getindexedmesh(back, m);
            EXPECT_EQ(b->obj3d, nullptr);
            EXPECT_EQ(b->numobj3d, a->numobj3d);
            EXPECT_EQ(b->nbface, a->nbface);
            EXPECT_EQ(b->nbtriangle, a->nbtriangle);
            ASSERT_EQ(zu_geom_meshgetnbfacelist(b), zu_geom_meshgetnbfacelist(a));
            for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(a); ++i) {
                zu_tgeomfacelist *la = list(g, m, i), *lb = list(back, m, i);
                EXPECT_EQ(lb->render, la->render);
                EXPECT_EQ(lb->nummaterial3d, la->nummaterial3d);
                EXPECT_EQ(lb->alpha, la->alpha);
                EXPECT_EQ(lb->material3d, nullptr);
                EXPECT_EQ(lb->trianglepointer, nullptr);
                EXPECT_EQ(lb->triangleid, la->triangleid);
                EXPECT_EQ(lb->fanid, la->fanid);
                EXPECT_EQ(lb->stripid, la->stripid);
                expectsame(la->triangle, lb->triangle);
                expectsame(la->fan, lb->fan);
                expectsame(la->strip, lb->strip);
            }
            // The walk stays within one mesh: the last list of mesh 0 gives null although mesh 1
            // follows.
            EXPECT_EQ(zu_geom_getnextfacelist(list(back, m, zu_geom_meshgetnbfacelist(b) - 1)), nullptr);
        }
        // Bound again to its scene it hands out addresses in the object.
        zu_geom_facelistsettrianglepointer(first, nullptr);
        EXPECT_EQ(zu_geom_updatescn3d(back, s), 0);  // the scene has no material 0
        // This gives back only the reference added above, so g is still alive for the comparison
        // below. That comparison also shows that binding the loaded set to a scene does not change
        // what is written.
        zu_geom_free(g);
        // Saved again, the same bytes.
        EXPECT_EQ(save(back), save(g));
    }
}

TEST_F(GeomTest, EmptyAndIncompleteChunks)
{
    // A null set writes a bare GEOM chunk, which reads as no set.
    EXPECT_EQ(save(nullptr), chunk("GEOM", {}));
    EXPECT_EQ(load(chunk("GEOM", {})), nullptr);
    EXPECT_FALSE(logged("[GEOM]"));
    // Without PACK: no set, no line.
    EXPECT_EQ(load(chunk("GEOM", intchunk("VERS", 8194))), nullptr);
    EXPECT_FALSE(logged("[GEOM]"));
    // Without MESH: a set without a mesh list.
    zu_tgeom* g = load(chunk("GEOM", cat({intchunk("VERS", 8194), intchunk("PACK", 0)})));
    ASSERT_NE(g, nullptr);
    sets.push_back(g);
    // The mesh array is null here, unlike in a set built from a scene without usable objects, so
    // code that reads the field directly has to allow for both.
    EXPECT_EQ(g->mesh, nullptr);
    EXPECT_EQ(zu_geom_getnbmesh(g), 0);
    // Not there at all.
    EXPECT_EQ(load(chunk("SCEN", {})), nullptr);
    EXPECT_TRUE(logged("zu_geom_loadchunck() error: [GEOM] not found!"));
    EXPECT_EQ(openchunks(), 0);
}

TEST_F(GeomTest, DamagedChunksAreRefused)
{
    // Render 25, flag 1 and channel 3 are the highest values accepted; the cases below go one past
    // each of them.
    zu_tgeom* good = load(geomwith(25, 1, 3));
    ASSERT_NE(good, nullptr);
    sets.push_back(good);
    EXPECT_EQ(zu_geom_facelistgetnbtriangle(list(good, 0, 0)), 3);
    EXPECT_EQ(zu_geom_facelistgetstripid(list(good, 0, 0)), 9);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The ids cut off the end of MESH, the chunk sizes kept consistent.
    Bytes cut = geomwith(2, 1, 0);
    cut.resize(cut.size() - 8);
    // Offset 4 is the size of GEOM. The size of MESH is at 36, after the 8-byte GEOM header, two
    // 12-byte integer chunks and the MESH tag. MESH shrinks from 212 to 204 bytes, so only its
    // content is too short.
    for (size_t at : {size_t(4), size_t(8 + 12 + 12 + 4)}) {
        uint32_t size = 0;
        std::memcpy(&size, &cut[at], 4);
        size -= 8;
        std::memcpy(&cut[at], &size, 4);
    }
    // A claim of 4 vertices needs 208 bytes where 176 remain. The huge counts would overflow a
    // 32-bit byte size: 0x40000000 * 4 wraps to 0, so a check made after such a product could let
    // them through.
    const Case cases[] = {
        {"render 26", geomwith(26, 1, 0)},
        {"render -1", geomwith(-1, 1, 0)},
        {"flag 2", geomwith(2, 2, 0)},
        {"channel 4", geomwith(2, 1, 4)},
        {"channel -1", geomwith(2, 1, -1)},
        {"vertex count past the bytes", geomwith(2, 1, 0, 4)},
        {"huge vertex count", geomwith(2, 1, 0, 0x7fffffff)},
        {"negative vertex count", geomwith(2, 1, 0, -3)},
        {"mesh count past the bytes", geomwith(2, 1, 0, 3, 2)},
        {"huge mesh count", geomwith(2, 1, 0, 3, 0x40000000)},
        {"cut", cut},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, otherwise the line from an earlier refusal would
        // satisfy this one.
        host::debugClear();
        EXPECT_EQ(load(c.bytes), nullptr) << c.name;
        EXPECT_TRUE(logged("zu_geom_loadchunck() error: [GEOM] damaged!")) << c.name;
        EXPECT_EQ(openchunks(), 0) << c.name;
    }
}

TEST_F(GeomTest, FilesReplaceAndReadBack)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 0);
    grid(o, 2, 2);
    zu_tgeom* g = build(s, 4);
    zu_filememory_directcreate("set.geo");
    // Success is 0 for this call, whereas zu_geom_updatescn3d reports success with 1.
    EXPECT_EQ(zu_geom_save(g, "set.geo"), 0);
    zu_tgeom* back = zu_geom_load("set.geo");
    ASSERT_NE(back, nullptr);
    sets.push_back(back);
    EXPECT_EQ(zu_geom_getnbmesh(back), 1);
    EXPECT_EQ(zu_geom_load("missing.geo"), nullptr);
    zu_filememory_uninstall("set.geo");
}

}  // namespace geomchunktest
