// The box and sphere builders.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_render.h"
#include "zu_scn3d_primitive.h"

namespace primitivetest {

class Scn3dPrimitiveTest : public Scn3dToolTest {
protected:
    static void materials(zu_tscn3d* s, std::initializer_list<const char*> names)
    {
        for (const char* n : names) zu_scn3d_insertmaterial3d(s, zu_bitmap_create(n, 4, 4, 8), 1);
    }
    static std::vector<std::string> materialnames(const zu_tscn3d* s)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < s->nbmaterial; ++i) out.push_back(s->material[i].bitmap->name);
        return out;
    }
};

TEST_F(Scn3dPrimitiveTest, BoxIsWeldedToEightPointsWithSixQuads)
{
    zu_tscn3d* s = scene();
    materials(s, {"skin"});
    zu_scn3d_createbox(s, "crate", 0, ZU_RENDER_GOUR, 200, 10, 20, 30, 10, 20, 30, 1, 2, 3);
    ASSERT_EQ(s->nbobj3d, 1);
    zu_tobj3d* o = &s->obj3d[0];
    EXPECT_STREQ(o->name, "crate");
    EXPECT_EQ((P3{o->posx, o->posy, o->posz}), (P3{10, 20, 30}));
    ASSERT_EQ(o->nbpoint, 8);
    std::set<std::array<float, 3>> points;
    for (int32_t p = 0; p < 8; ++p) points.insert({o->point[3 * p], o->point[3 * p + 1], o->point[3 * p + 2]});
    for (float x : {-1.0f, 1.0f})
        for (float y : {-2.0f, 2.0f})
            for (float z : {-3.0f, 3.0f}) EXPECT_EQ(points.count({x, y, z}), 1u) << x << " " << y << " " << z;
    ASSERT_EQ(o->nbface, 6);
    for (int32_t f = 0; f < 6; ++f) {
        const zu_tobj3dface& face = o->face[f];
        EXPECT_EQ(face.nbcorner, 4);
        EXPECT_EQ(face.nbchannel, 1);
        EXPECT_EQ(face.effectchannel, 3);
        EXPECT_EQ(face.smoothing, 1);
        EXPECT_EQ(face.flag & ZU_OBJ3DFACE_TWOSIDED, 0u);
        EXPECT_EQ(face.material[0], 0);
        EXPECT_EQ(face.render[0], ZU_RENDER_GOUR);
        EXPECT_EQ(face.color[0][0], 200);
        EXPECT_EQ(face.color[0][3], 30);
    }
    // Front face first: corner 0 at (1, 2, 3); face projection replaced the (0, 0) .. (0, 255) corners:
    // 11 AND 255 = 11 gives 10.5 on x, 22 gives 21.5 on y, on every channel.
    EXPECT_EQ(cornerpositions(o, 0)[0], (P3{11, 22, 33}));
    for (int32_t ch = 0; ch < 4; ++ch) {
        EXPECT_NEAR(o->corner[0].u[ch], 10.5f, 1e-3f) << ch;
        EXPECT_NEAR(o->corner[0].v[ch], 21.5f, 1e-3f) << ch;
    }
    EXPECT_EQ(scenefault(s), "");
}

TEST_F(Scn3dPrimitiveTest, SphereCountsFacesAndPointsPerSegments)
{
    const struct {
        int32_t segments, faces, points, triangles;
    } cases[] = {
        {2, 9, 30, 6},    // raised to 3: 3 top triangles, 3 quads, 3 bottom triangles
        {3, 9, 30, 6},
        {-5, 9, 30, 6},
        {4, 16, 56, 8},
        {8, 64, 240, 16},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_scn3d_createsphere(s, "ball", c.segments, 0, ZU_RENDER_FLAT, 255, 1, 2, 3, 0, 5, 0, 10);
        ASSERT_EQ(s->nbobj3d, 1) << c.segments;
        zu_tobj3d* o = &s->obj3d[0];
        EXPECT_EQ(o->nbface, c.faces) << c.segments;
        EXPECT_EQ(o->nbpoint, c.points) << c.segments;
        EXPECT_EQ(zu_obj3d_getnbtriangle(o) - o->nbface, c.faces - c.triangles) << c.segments;  // one more per quad
        // Every point on the sphere; no normals left; coordinates of every channel from the normals.
        for (int32_t p = 0; p < o->nbpoint; ++p) {
            const float* q = o->point + 3 * p;
            EXPECT_NEAR(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), 10.0f, 1e-3f);
        }
        EXPECT_EQ(o->nbnormal, 0);
        for (int32_t k = 0; k < o->nbcorner; ++k) {
            EXPECT_GE(o->corner[k].u[3], 1.0f - 1e-3f);
            EXPECT_LE(o->corner[k].u[3], 255.0f + 1e-3f);
        }
        EXPECT_EQ(scenefault(s), "");
    }
}

TEST_F(Scn3dPrimitiveTest, SphereFirstFaceIsTheTriangleAtTheTopPole)
{
    zu_tscn3d* s = scene();
    zu_scn3d_createsphere(s, "ball", 4, 0, ZU_RENDER_FLAT, 255, 1, 2, 3, 0, 0, 0, 2);
    zu_tobj3d* o = &s->obj3d[0];
    const auto c = cornerpositions(o, 0);
    ASSERT_EQ(c.size(), 3u);
    // Ring 1 is 45 degrees down from the pole (y = 2 cos 45); meridian 0 lies on +x, meridian -1 on -z.
    const float r = 2.0f * zu_math_fsin[1024], h = 2.0f * zu_math_fcos[1024];
    EXPECT_NEAR(c[0][0], r, 1e-4f);
    EXPECT_NEAR(c[0][1], h, 1e-4f);
    EXPECT_NEAR(c[0][2], 0, 1e-4f);
    EXPECT_NEAR(c[1][0], 0, 1e-3f);
    EXPECT_NEAR(c[1][2], -r, 1e-4f);
    EXPECT_EQ(c[2], (P3{0, 2, 0}));
    // The last face is the bottom pole's: its third corner is the pole.
    EXPECT_NEAR(cornerpositions(o, o->nbface - 1)[2][1], -2.0f, 1e-5f);
}

TEST_F(Scn3dPrimitiveTest, BuildersPurgeTheMaterialsNoFaceUses)
{
    zu_tscn3d* s = scene();
    materials(s, {"a", "b", "c", "water"});
    zu_material3d_setanimationtypetexture(&s->material[3]);
    zu_scn3d_createbox(s, "box", 1, ZU_RENDER_FLAT, 255, 1, 2, 3, 0, 0, 0, 1, 1, 1);
    // "b" is used, the animated texture kept; channels 1-3 name material 0 ("a"), so it stays too.
    EXPECT_EQ(materialnames(s), (std::vector<std::string>{"a", "b", "water"}));
    EXPECT_EQ(s->obj3d[0].face[0].material[0], 1);
    zu_scn3d_createsphere(s, "ball", 3, 2, ZU_RENDER_FLAT, 255, 1, 2, 3, 0, 0, 0, 1);
    EXPECT_EQ(s->obj3d[1].face[0].material[0], 2);
    EXPECT_EQ(materialnames(s), (std::vector<std::string>{"a", "b", "water"}));
    // A scene without materials gets the placeholder from the check.
    zu_tscn3d* bare = scene();
    zu_scn3d_createbox(bare, "box", 0, ZU_RENDER_FLAT, 255, 1, 2, 3, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(materialnames(bare), (std::vector<std::string>{"nullpicture"}));
    zu_scn3d_createbox(nullptr, "box", 0, ZU_RENDER_FLAT, 255, 1, 2, 3, 0, 0, 0, 1, 1, 1);
    zu_scn3d_createsphere(nullptr, "ball", 3, 0, ZU_RENDER_FLAT, 255, 1, 2, 3, 0, 0, 0, 1);
}

}  // namespace primitivetest
