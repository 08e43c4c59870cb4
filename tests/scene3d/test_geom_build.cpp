// Render batch sets built from scenes: the build modes, strips that keep
// every triangle's winding, wire faces, counts, rebinding and the classing
// of objects for the driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "geom_testutil.h"
#include "zu_bitmap.h"

using namespace geomtest;

namespace geombuildtest {

// Builds batch sets from small hand-made scenes and checks the vertex arrays, counts and addresses
// they yield. Each build test fills an object with points and faces, calls build with a mode
// number, then reads the result from set to mesh to face list to the triangle, fan and strip
// arrays. The two helpers here reduce such an array to one column, so a whole array can be
// compared with a literal; a null array gives an empty column. In the flag column 0 starts a
// primitive and 1 continues it. The welding size and the engine flag are global and have to be set
// before the build that should see them.
std::vector<int32_t> flags(zu_txarray* x)
{
    std::vector<int32_t> f;
    for (const zu_tgeomvertex& v : cells(x)) f.push_back(v.flag);
    return f;
}

std::vector<int32_t> corners(zu_txarray* x)
{
    std::vector<int32_t> f;
    for (const zu_tgeomvertex& v : cells(x)) f.push_back(v.pointfaceindex);
    return f;
}

TEST_F(GeomTest, NoGeometryObjectsGiveAnEmptySetAndModeZeroNone)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 3);
    polygon(o, {0, 1, 2});
    // With both classes forbidden the object gets no mesh, although it has a valid face. The set
    // itself still exists and has a mesh array, unlike mode 0, which returns null.
    s->flag |= ZU_SCN3D_NOSTATICGEOM | ZU_SCN3D_NODYNAMICGEOM;
    zu_tgeom* g = build(s, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(zu_geom_getnbmesh(g), 0);
    EXPECT_NE(g->mesh, nullptr);
    EXPECT_EQ(zu_geom_getref(g), 0);
    EXPECT_EQ(zu_geom_getscn3d(g), s);
    EXPECT_EQ(build(s, 0), nullptr);
    EXPECT_EQ(zu_geom_new(nullptr, 2), nullptr);
}

TEST_F(GeomTest, FanModeTrianglesAndFans)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 9);
    polygon(o, {0, 1, 2});
    polygon(o, {3, 4, 5, 6});
    polygon(o, {0, 2, 4, 6, 8});
    zu_tgeom* g = build(s, 2);
    ASSERT_EQ(zu_geom_getnbmesh(g), 1);
    zu_tgeommesh* m = zu_geom_getindexedmesh(g, 0);
    EXPECT_EQ(zu_geom_meshgetobj3d(m), o);
    EXPECT_EQ(zu_geom_meshgetnbface(m), 3);
    // A face of n corners counts n - 2 triangles, so the triangle, quad and pentagon add up to 6.
    EXPECT_EQ(zu_geom_meshgetnbtriangle(m), 1 + 2 + 3);
    ASSERT_EQ(zu_geom_meshgetnbfacelist(m), 1);
    zu_tgeomfacelist* l = list(g, 0, 0);
    EXPECT_EQ(zu_geom_facelistgetrender(l), 2);
    EXPECT_EQ(zu_geom_facelistgetalpha(l), 255.0f);
    // In mode 2 a three-cornered face goes to the triangle array and larger ones go to the fan
    // array, which holds 4 + 5 = 9 vertices here.
    EXPECT_EQ(flags(l->triangle), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(flags(l->fan), (std::vector<int32_t>{0, 1, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(corners(l->fan), (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3, 4}));
    EXPECT_EQ(l->strip, nullptr);
    // Fan vertex 2 is corner 2 of the quad {3, 4, 5, 6}, which is face 1, so its point is 5. The
    // vertex also carries copies of that point's position and of its colour.
    zu_tgeomvertex* v = zu_geom_facelistgetindexedfan(l, 2);
    EXPECT_EQ(zu_geom_vertexgetpointindex(v), 5);
    EXPECT_EQ(zu_geom_vertexgetfaceindex(v), 1);
    float x = 0, y = 0, z = 0;
    zu_geom_vertexgetpos(v, &x, &y, &z);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 2.0f);
    zu_geom_vertexgetcolor(v, &x, &y, &z);
    EXPECT_EQ(x, 255.0f);
}

TEST_F(GeomTest, FanAndStripModeFansLargeFacesAndStripsQuads)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 0);
    grid(o, 1, 1);
    // The grid's single quad uses points 0 to 3, so these five become 4 to 8, the indices the
    // pentagon below names.
    for (int32_t i = 0; i < 5; ++i) zu_obj3d_insertpoint(o, float(i), 5.0f, float(i % 2));
    polygon(o, {4, 5, 6, 7, 8});
    zu_tgeom* g = build(s, 4);
    zu_tgeomfacelist* l = list(g, 0, 0);
    EXPECT_EQ(flags(l->fan), (std::vector<int32_t>{0, 1, 1, 1, 1}));
    EXPECT_EQ(flags(l->strip), (std::vector<int32_t>{0, 1, 1, 1}));
    EXPECT_EQ(l->triangle, nullptr);
    // Primitive count in modes 3 and 4.
    EXPECT_EQ(zu_geom_meshgetnbface(zu_geom_getindexedmesh(g, 0)), 2);
}

TEST_F(GeomTest, QuadBecomesOneStripUnlessNothingMatches)
{
    struct Case {
        float weld;
        std::vector<int32_t> triangle, strip;
    };
    // At welding size 0 not even two corners on the same point match, so the quad's halves cannot
    // join: one ends up in the triangle array and the other is a strip of three. At 0.01 they
    // share an edge and make one strip of four vertices.
    for (const Case& c : {Case{0.01f, {}, {0, 1, 1, 1}}, Case{0.0f, {0, 1, 1}, {0, 1, 1}}}) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = object(s, "a", 0);
        grid(o, 1, 1);
        zu_eng3d_setweldingsize(c.weld);
        zu_tgeom* g = build(s, 3);
        zu_tgeomfacelist* l = list(g, 0, 0);
        EXPECT_EQ(flags(l->triangle), c.triangle) << c.weld;
        EXPECT_EQ(flags(l->strip), c.strip) << c.weld;
        // An unused array is expected to be null, not an allocated array of length zero.
        EXPECT_EQ(l->triangle == nullptr, c.triangle.empty());
        EXPECT_EQ(drawn(l).size(), 2u);
        std::vector<Tri> want = facetriangles(o), got = drawn(l);
        // Drawing order may differ from face order, so both sides are sorted. Duplicates survive
        // the sort, so a triangle drawn twice or dropped still shows.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.weld;
    }
}

// Strips across many faces draw exactly the faces' triangles, each with its
// own winding; joins of odd strips would reverse some.
TEST_F(GeomTest, StripsKeepEveryTriangleAndItsWinding)
{
    for (int32_t mode : {1, 2, 3, 4})
        for (auto [w, h] : {std::pair{1, 3}, std::pair{4, 4}, std::pair{7, 2}}) {
            zu_tscn3d* s = scene();
            zu_tobj3d* o = object(s, "a", 0);
            grid(o, w, h);
            zu_tgeom* g = build(s, mode);
            zu_tgeomfacelist* l = list(g, 0, 0);
            std::vector<Tri> want = facetriangles(o), got = drawn(l);
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want) << mode << " " << w << "x" << h;
            if (mode == 3) {
                // Without this bound a builder that never joined anything would pass the
                // comparison above. The 1x3 grid has 6 triangles, so mode 3 has to give fewer than
                // 6 primitives.
                EXPECT_LT(zu_geom_meshgetnbface(zu_geom_getindexedmesh(g, 0)), w * h * 2);
            }
        }
}

TEST_F(GeomTest, DegenerateFacesCountButEmitNothing)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 4);
    polygon(o, {0, 1, 2});
    polygon(o, {1, 2, 3});
    zu_obj3d_deletefacepoint(o, 0, 2);
    // Corner 2 of face 1 goes before corner 1, so the second deletion still names the corner it
    // means. Face 0 is left with two corners and face 1 with one.
    zu_obj3d_deletefacepoint(o, 1, 2);
    zu_obj3d_deletefacepoint(o, 1, 1);
    ASSERT_EQ(zu_obj3d_getnbpointface(o, 0), 2);
    ASSERT_EQ(zu_obj3d_getnbpointface(o, 1), 1);
    zu_tgeom* g = build(s, 2);
    zu_tgeommesh* m = zu_geom_getindexedmesh(g, 0);
    // The n - 2 rule is applied without a lower limit: 2 - 2 = 0 and 1 - 2 = -1, a total of -1.
    // The count can therefore be negative and is no measure of what was emitted.
    EXPECT_EQ(zu_geom_meshgetnbtriangle(m), -1);
    zu_tgeomfacelist* l = list(g, 0, 0);
    EXPECT_EQ(l->triangle, nullptr);
    EXPECT_EQ(l->fan, nullptr);
    EXPECT_EQ(l->strip, nullptr);
}

TEST_F(GeomTest, WireframeGivesWireTrianglesWithTheFaceColour)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 0);
    grid(o, 2, 1);
    zu_obj3d_setfacecolor(o, 1, 0, 200, 10, 20, 30);
    zu_obj3d_setpointfacecoordmap(o, 0, 0, 1, 5.0f, 6.0f);
    // This engine bit overrides the strip mode asked for below: the lists come out with render 1
    // and plain triangles, two per quad.
    ptr_teng3d.flag |= 0x2;
    zu_tgeom* g = build(s, 3);
    zu_tgeommesh* m = zu_geom_getindexedmesh(g, 0);
    ASSERT_EQ(zu_geom_meshgetnbfacelist(m), 2);  // every face opens its own list
    for (int32_t i = 0; i < 2; ++i) {
        zu_tgeomfacelist* l = list(g, 0, i);
        EXPECT_EQ(zu_geom_facelistgetrender(l), 1);
        EXPECT_EQ(flags(l->triangle), (std::vector<int32_t>{0, 1, 1, 0, 1, 1}));
        EXPECT_EQ(l->strip, nullptr);
        for (const zu_tgeomvertex& v : cells(l->triangle)) {
            // Face 0 was given coordinates 5 and 6 on one corner, which would sum to 11, so zero
            // shows that wire vertices do not take them over.
            EXPECT_EQ(v.coordmap[0] + v.coordmap[1], 0.0f);
            EXPECT_EQ(v.color[0], i == 0 ? 255.0f : 10.0f);
        }
    }
    EXPECT_EQ(zu_geom_facelistgetalpha(list(g, 0, 1)), 200.0f);
}

TEST_F(GeomTest, GouraudColoursScaleTheCornerByTheFace)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 3);
    polygon(o, {0, 1, 2});
    zu_obj3d_setfacerender(o, 0, 0, 7);
    zu_obj3d_setfacecolor(o, 0, 0, 255, 128, 255, 0);
    zu_obj3d_setpointfacecolor(o, 0, 1, 9, 200, 100, 50);
    zu_tgeom* g = build(s, 1);
    zu_tgeomvertex* v = zu_geom_facelistgetindexedtriangle(list(g, 0, 0), 1);
    // The product is divided by 256, not 255, so a full face colour still darkens slightly: 200 *
    // 128 / 256 = 100, while 100 * 255 / 256 = 99.609375. Dividing by a power of two is exact in
    // float here, so plain equality holds.
    EXPECT_EQ(v->color[0], 200.0f * 128.0f / 256.0f);
    EXPECT_EQ(v->color[1], 100.0f * 255.0f / 256.0f);
    EXPECT_EQ(v->color[2], 0.0f);
}

TEST_F(GeomTest, RunsSplitOnRenderMaterialAndAlphaAcrossChannels)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 0);
    grid(o, 3, 1);
    zu_obj3d_setfacematerial(o, 1, 0, 4);  // no such material
    zu_obj3d_setfacenbchannel(o, 2, 2);
    zu_tgeom* g = build(s, 2);
    zu_tgeommesh* m = zu_geom_getindexedmesh(g, 0);
    // face 0 | face 1 (material 4) | face 2, then face 2 on channel 1 continues.
    ASSERT_EQ(zu_geom_meshgetnbfacelist(m), 3);
    // The list keeps the number the face asked for even though it resolves to no material, and a
    // different number is enough to end the run.
    EXPECT_EQ(zu_geom_facelistgetnummaterial3d(list(g, 0, 1)), 4);
    EXPECT_EQ(zu_geom_facelistgetmaterial3d(list(g, 0, 1)), nullptr);
    // Face 2 is emitted once per channel, 4 + 4 vertices, and vertex 4 is the first of the second
    // pass. The triangle count includes both passes: 2 + 2 + 2 * 2 = 8.
    EXPECT_EQ(zu_geom_facelistgetnbfan(list(g, 0, 2)), 8);
    EXPECT_EQ(zu_geom_vertexgetchannel(zu_geom_facelistgetindexedfan(list(g, 0, 2), 4)), 1);
    EXPECT_EQ(zu_geom_meshgetnbtriangle(m), 8);
    // The walk over the face lists ends with null.
    EXPECT_EQ(zu_geom_getnextfacelist(list(g, 0, 0)), list(g, 0, 1));
    EXPECT_EQ(zu_geom_getnextfacelist(list(g, 0, 2)), nullptr);
    EXPECT_EQ(zu_geom_getnextfacelist(nullptr), nullptr);
}

TEST_F(GeomTest, PrimitiveCounts)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 9);
    polygon(o, {0, 1, 2, 3});
    polygon(o, {4, 5, 6, 7, 8});
    zu_tgeom* g = build(s, 2);
    zu_tgeomfacelist* l = list(g, 0, 0);
    struct Case {
        int32_t n, count;
    } cases[] = {{0, 4}, {1, 0}, {3, 0}, {4, 5}, {8, 0}, {9, 0}, {-1, 0}};
    // The count is the number of vertices up to the next start. Only an index on a start gives
    // one: 0 for the quad, 4 for the pentagon. Indices inside a primitive or outside the array
    // give 0.
    for (const Case& c : cases) EXPECT_EQ(zu_geom_facelistgetfanprimitivecount(l, c.n), c.count) << c.n;
    EXPECT_EQ(zu_geom_facelistgettriangleprimitivecount(l, 0), 0);
    // A last vertex that starts a primitive counts 1.
    zu_tgeomvertex last{};
    // Argument 1 selects the fan array. The zeroed vertex has flag 0, so it starts a primitive at
    // index 9, which was past the end in the cases above.
    zu_geom_facelistaddvertex(l, 1, last);
    EXPECT_EQ(zu_geom_facelistgetfanprimitivecount(l, 9), 1);
}

TEST_F(GeomTest, RefCounts)
{
    zu_tscn3d* s = scene();
    object(s, "a", 3);
    zu_tgeom* g = zu_geom_new(s, 2);
    // A new set stands at 0, so the counter holds only the extra references. The first free lowers
    // it from 1 to 0 and the set stays readable; a free at 0 destroys it.
    EXPECT_EQ(zu_geom_addref(g), 1);
    zu_geom_free(g);
    EXPECT_EQ(zu_geom_getref(g), 0);
    zu_geom_free(g);  // destroyed: ASan reports a leak or a second release
    zu_geom_free(nullptr);
}

TEST_F(GeomTest, RebindingChecksObjectsMaterialsAndVertices)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 0);
    grid(o, 2, 2);
    zu_obj3d_makepointer(o, s);
    zu_tgeom* g = build(s, 2);
    zu_tgeommesh* m = zu_geom_getindexedmesh(g, 0);
    // The grid's faces are quads, so fan vertex 6 is corner 2 of face 1, which the address checks
    // below rely on.
    zu_tgeomvertex* v = zu_geom_facelistgetindexedfan(list(g, 0, 0), 6);
    // Material 0 is missing from a scene without materials.
    EXPECT_EQ(zu_geom_updatescn3d(g, s), 0);
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("m", 8, 8, 24), 1);
    EXPECT_EQ(zu_geom_updatescn3d(g, s), 1);
    // Points are packed as three floats each, hence the factor 3. The returned addresses lie in
    // the object's own arrays, so they follow the object and not the copies in the vertex.
    EXPECT_EQ(zu_geom_vertexgetpospointer(m, v), o->destpoint + 3 * v->pointindex);
    EXPECT_EQ(zu_geom_vertexgetcolorpointer(m, v), o->corner[o->face[1].firstcorner + 2].lit);
    EXPECT_EQ(zu_geom_vertexgetfacecolorpointer(m, v), o->face[1].color[0]);
    EXPECT_EQ(zu_geom_vertexgetcoordmappointer(m, v), o->corner[o->face[1].firstcorner + 2].u);

    // A scene whose object has fewer faces: refused, and the vertices past
    // its faces have no addresses.
    zu_tscn3d* t = scene();
    zu_tobj3d* small = object(t, "a", 0);
    grid(small, 1, 1);
    zu_scn3d_insertmaterial3d(t, zu_bitmap_create("m", 8, 8, 24), 1);
    EXPECT_EQ(zu_geom_updatescn3d(g, t), 0);
    // A result of 0 does not mean the set was left as it was: the mesh already points at the
    // smaller object. That one has only face 0, so every lookup for a vertex of face 1 has to give
    // null.
    EXPECT_EQ(zu_geom_meshgetobj3d(m), small);
    EXPECT_EQ(zu_geom_vertexgetpospointer(m, v), nullptr);
    EXPECT_EQ(zu_geom_vertexgetcolorpointer(m, v), nullptr);
    EXPECT_EQ(zu_geom_vertexgetfacecolorpointer(m, v), nullptr);
    EXPECT_EQ(zu_geom_vertexgetcoordmappointer(m, v), nullptr);
    // A scene without the object.
    EXPECT_EQ(zu_geom_updatescn3d(g, scene()), 0);
    EXPECT_EQ(zu_geom_updatescn3d(g, nullptr), 0);
    // Vertex fields out of their object, one at a time.
    EXPECT_EQ(zu_geom_updatescn3d(g, s), 1);
    for (int32_t field = 0; field < 4; ++field) {
        // A fresh copy each round leaves exactly one field out of range. 99 exceeds the 4 faces, 4
        // corners and 9 points of the grid.
        zu_tgeomvertex bad = *v;
        (field == 0 ? bad.faceindex : field == 1 ? bad.pointfaceindex : field == 2 ? bad.pointindex : bad.channel) = 99;
        EXPECT_EQ(zu_geom_vertexgetpospointer(m, &bad), nullptr) << field;
        EXPECT_EQ(zu_geom_vertexgetcoordmappointer(m, &bad), nullptr) << field;
    }
    // Only the vertices go; the mesh and its face list remain. The vertex v is not used after this
    // point.
    zu_geom_freevertex(g);
    EXPECT_EQ(zu_geom_facelistgetnbfan(list(g, 0, 0)), 0);
    EXPECT_EQ(zu_geom_meshgetnbfacelist(m), 1);
}

// Classing: which objects the driver may take.
TEST_F(GeomTest, ClassingStaticDynamicAndFast)
{
    struct Case {
        const char* name;
        uint32_t sceneflag, objectflag;
        int32_t render, channels, nbmorph;
        uint32_t want;
    };
    const uint32_t S = ZU_OBJ3D_STATICGEOM, D = ZU_OBJ3D_DYNAMICGEOM, F = ZU_OBJ3D_FASTGEOM;
    // Static and dynamic exclude each other: an object barred from static falls back to dynamic if
    // the scene allows it, and wire faces get neither. Fast is decided separately, so wire keeps
    // it while a second channel loses it.
    const Case cases[] = {
        {"plain", 0, 0, 2, 1, 0, S | F},
        {"sprite", 0, ZU_OBJ3D_SPRITE, 2, 1, 0, D | F},
        {"env map", 0, ZU_OBJ3D_ENVMAP, 2, 1, 0, D | F},
        {"morph", 0, 0, 2, 1, 1, D | F},
        {"no static", ZU_SCN3D_NOSTATICGEOM, 0, 2, 1, 0, D | F},
        {"neither", ZU_SCN3D_NOSTATICGEOM | ZU_SCN3D_NODYNAMICGEOM, 0, 2, 1, 0, F},
        {"wire", 0, 0, 1, 1, 0, F},
        {"two channels", 0, 0, 2, 2, 0, S},
        {"mode 26", 0, 0, 26, 1, 0, 0},
    };
    for (const Case& c : cases) {
        zu_tscn3d* s = scene();
        s->flag |= c.sceneflag;
        zu_tobj3d* o = object(s, "a", 3);
        polygon(o, {0, 1, 2});
        // Static and fast are set beforehand, so the check has to clear wrong bits as well as set
        // right ones.
        o->flag |= c.objectflag | ZU_OBJ3D_FASTGEOM | ZU_OBJ3D_STATICGEOM;
        o->nbmorph = c.nbmorph;
        o->face[0].render[0] = o->face[0].render[1] = uint8_t(c.render);
        zu_obj3d_setfacenbchannel(o, 0, c.channels);
        EXPECT_EQ(zu_scn3d_checkgeom(s), 1);
        EXPECT_EQ(o->flag & (S | D | F), c.want) << c.name;
        // The morph count was written by hand with no morph behind it, so it is taken back before
        // the scene is torn down.
        o->nbmorph = 0;
    }
    EXPECT_EQ(zu_scn3d_checkgeom(nullptr), 0);
}

}  // namespace geombuildtest
