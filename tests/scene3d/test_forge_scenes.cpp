// The forge's scenes built in memory: their shape, the classing the driver
// reads, and the same rows on every build.
#include <gtest/gtest.h>

#include <cstring>

#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_forge_scenes.h"

namespace {

class ForgeScenesTest : public Scn3dTest {
protected:
    zu_tscn3d* keep(zu_tscn3d* s)
    {
        if (s) scenes.push_back(s);
        return s;
    }
};

TEST_F(ForgeScenesTest, TerrainIsOneGouraudMappedHeightField)
{
    zu_tscn3d* s = keep(zu_forge_terrain());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "terrain");
    ASSERT_EQ(s->nbobj3d, 1);
    ASSERT_EQ(s->nbmaterial, 1);
    zu_tobj3d* o = &s->obj3d[0];
    EXPECT_STREQ(o->name, "terrain");
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
    EXPECT_EQ(o->nbpoint, (kForgeTerrainCells + 1) * (kForgeTerrainCells + 1));
    EXPECT_EQ(o->nbface, 5000);
    EXPECT_EQ(zu_obj3d_getnbtriangle(o), 5000);
    EXPECT_EQ(o->nbcorner, 3 * 5000);
    EXPECT_EQ(o->nbnormal, 0);
    EXPECT_EQ(s->nbkeymax, 0);
    // Every face qualifies for the driver: the object is static geometry.
    EXPECT_EQ(zu_obj3d_isstaticgeom(o), 1);
    EXPECT_EQ(zu_obj3d_isdynamicgeom(o), 0);
    for (int32_t f = 0; f < o->nbface; ++f) {
        ASSERT_EQ(o->face[f].render[0], ZU_RENDER_GOURMAP) << f;
        ASSERT_EQ(o->face[f].material[0], 0) << f;
        ASSERT_EQ(o->face[f].nbchannel, 1) << f;
    }
    // A real height field: the heights spread and the box spans the grid.
    float minx, maxx, miny, maxy, minz, maxz;
    zu_obj3d_calculatebox(o, &minx, &maxx, &miny, &maxy, &minz, &maxz);
    EXPECT_FLOAT_EQ(maxx - minx, 400.0f);
    EXPECT_FLOAT_EQ(maxz - minz, 400.0f);
    EXPECT_GT(maxy - miny, 20.0f);
    EXPECT_GT(o->sphradius, 200.0f);
}

TEST_F(ForgeScenesTest, TerrainRowsAreTheSameOnEveryBuild)
{
    zu_tscn3d* a = keep(zu_forge_terrain());
    zu_tscn3d* b = keep(zu_forge_terrain());
    ASSERT_TRUE(a && b);
    const zu_tobj3d& x = a->obj3d[0];
    const zu_tobj3d& y = b->obj3d[0];
    ASSERT_EQ(x.nbpoint, y.nbpoint);
    ASSERT_EQ(x.nbface, y.nbface);
    ASSERT_EQ(x.nbcorner, y.nbcorner);
    EXPECT_EQ(std::memcmp(x.point, y.point, sizeof(float) * 3 * size_t(x.nbpoint)), 0);
    EXPECT_EQ(std::memcmp(x.corner, y.corner, sizeof(zu_tobj3dpointface) * size_t(x.nbcorner)), 0);
    EXPECT_EQ(std::memcmp(x.face, y.face, sizeof(zu_tobj3dface) * size_t(x.nbface)), 0);
    const zu_tbitmap* p = a->material[0].bitmap;
    const zu_tbitmap* q = b->material[0].bitmap;
    ASSERT_TRUE(p && q && p->picture && q->picture);
    ASSERT_EQ(p->size, q->size);
    EXPECT_EQ(std::memcmp(p->picture, q->picture, size_t(p->size)), 0);
}

}  // namespace
