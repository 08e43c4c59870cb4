// Points, faces and corners of a mesh object: the editing operations, the
// face and corner normals and the inside tests.
#include <cmath>
#include <vector>

#include "scn3d_testutil.h"

namespace {

class Scn3dGeometryTest : public Scn3dTest {};

std::vector<uint32_t> cornerpoints(const zu_tobj3d* o)
{
    std::vector<uint32_t> p;
    for (int32_t c = 0; c < o->nbcorner; ++c) p.push_back(o->corner[c].point);
    return p;
}

TEST_F(Scn3dGeometryTest, InsertFaceDefaults)
{
    zu_tobj3d* o = object(scene(), "o", 3);
    zu_obj3d_insertface(o, 0, 1, 3);  // point 3 does not exist
    EXPECT_EQ(o->nbface, 0);
    zu_obj3d_insertface(o, 0, 1, 2);
    ASSERT_EQ(o->nbface, 1);
    const zu_tobj3dface& f = o->face[0];
    EXPECT_EQ(f.flag, 0u);
    EXPECT_EQ(f.nbcorner, 3);
    EXPECT_EQ(f.nbchannel, 1);
    EXPECT_EQ(f.effectchannel, 3);
    EXPECT_EQ(f.smoothing, 1);
    EXPECT_EQ(f.firstcorner, 0u);
    for (int32_t ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(f.render[ch], 2);
        EXPECT_EQ(f.material[ch], 0);
        for (int32_t b = 0; b < 4; ++b) EXPECT_EQ(f.color[ch][b], 255);
    }
    EXPECT_EQ(cornerpoints(o), (std::vector<uint32_t>{0, 1, 2}));
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(o->corner[c].baked[k] | o->corner[c].lit[k], 0);
            EXPECT_EQ(o->corner[c].u[k] + o->corner[c].v[k], 0.0f);
        }
    EXPECT_EQ(zu_obj3d_getnbtriangle(o), 1);
}

TEST_F(Scn3dGeometryTest, DeletingPointsRenumbersCornersAndKeepsNormals)
{
    const struct {
        int32_t point;
        int32_t faces;
        std::vector<uint32_t> corners;
        std::vector<uint32_t> firsts;
    } cases[] = {
        {1, 1, {3, 4, 5}, {0}},                 // the quad goes, the triangle moves down
        {7, 2, {0, 1, 2, 3, 4, 5, 6}, {0, 4}},  // a point no face uses
        {5, 1, {0, 1, 2, 3}, {0}},              // the triangle goes
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = object(s, "o", 8);
        polygon(o, {0, 1, 2, 3});
        polygon(o, {4, 5, 6});
        // Normals and two morph targets, one per point each.
        std::vector<float> n(24), m(48);
        for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<float>(i);
        for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<float>(i);
        zu_array_copydebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), 12, 8, n.data(), "test", __LINE__);
        zu_array_copydebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), 12, 16, m.data(), "test", __LINE__);
        zu_array_copydebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), 12, 16, m.data(), "test", __LINE__);
        o->nbmorph = 2;
        zu_obj3d_deletepoint(o, c.point);
        EXPECT_EQ(o->nbface, c.faces) << c.point;
        EXPECT_EQ(cornerpoints(o), c.corners) << c.point;
        std::vector<uint32_t> firsts;
        for (int32_t f = 0; f < o->nbface; ++f) firsts.push_back(o->face[f].firstcorner);
        EXPECT_EQ(firsts, c.firsts) << c.point;
        EXPECT_EQ(o->nbpoint, 7);
        EXPECT_EQ(o->nbnormal, 7);  // deleted with the point
        EXPECT_EQ(o->nbmorphpoint, 14);
        EXPECT_EQ(o->nbmorphnormal, 14);
        // The normal after the deleted one moved into its place.
        float x, y, z;
        zu_obj3d_getnormalsrc(o, c.point == 7 ? 6 : c.point, &x, &y, &z);
        EXPECT_EQ(x, c.point == 7 ? 18.0f : static_cast<float>(3 * (c.point + 1)));
        // Target 1's first cell is the old cell 8.
        EXPECT_EQ(o->morphpoint[3 * 7], c.point == 0 ? 27.0f : 24.0f);
        EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
    }
}

TEST_F(Scn3dGeometryTest, RenderModeChannelsAndCorners)
{
    zu_tobj3d* o = object(scene(), "o", 4);
    polygon(o, {0, 1, 2, 3});
    const struct {
        int32_t channel, mode;
        uint32_t flagbefore, flagafter;
        int32_t stored;
    } renders[] = {
        {1, 13, 0x0, 0x0, 13}, {0, 13, 0x0, 0x2, 13}, {0, 12, 0x3, 0x1, 12},
        {0, 26, 0x0, 0x0, 2},  {0, -1, 0x0, 0x0, 2},  {4, 7, 0x0, 0x0, 0},
        {0, 0, 0x0, 0x2, 0},   {0, 24, 0x2, 0x0, 24},
    };
    for (const auto& r : renders) {
        o->face[0].render[0] = 2;
        o->face[0].flag = r.flagbefore;
        zu_obj3d_setfacerender(o, 0, r.channel, r.mode);
        EXPECT_EQ(o->face[0].flag, r.flagafter) << r.channel << " " << r.mode;
        EXPECT_EQ(zu_obj3d_getfacerender(o, 0, r.channel), r.stored) << r.channel << " " << r.mode;
    }

    for (int32_t k = 0; k < 4; ++k) zu_obj3d_setpointfacecoordmap(o, 0, 0, k, 10.0f * k, 20.0f * k + 1);
    zu_obj3d_setfacenbchannel(o, 0, 3);
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t ch = 1; ch < 3; ++ch) {
            float u, v;
            zu_obj3d_getpointfacecoordmap(o, 0, ch, k, &u, &v);
            EXPECT_EQ(u, 10.0f * k);
            EXPECT_EQ(v, 20.0f * k + 1);
        }
    zu_obj3d_setfacenbchannel(o, 0, 1);
    EXPECT_EQ(o->corner[2].u[2], 20.0f);  // left in the corners
    zu_obj3d_setfacenbchannel(o, 0, 5);
    EXPECT_EQ(zu_obj3d_getfacenbchannel(o, 0), 1);

    zu_obj3d_setfaceeffectchannel(o, 0, 7);
    EXPECT_EQ(zu_obj3d_getfaceeffectchannel(o, 0), 3);
    zu_obj3d_setfaceeffectchannel(o, 0, 1);
    EXPECT_EQ(zu_obj3d_getfaceeffectchannel(o, 0), 1);
    EXPECT_EQ(zu_obj3d_getfaceeffectchannel(o, 9), 3);
    zu_obj3d_setfacesmoothinggroup(o, 0, -1);
    EXPECT_EQ(zu_obj3d_getfacesmoothinggroup(o, 0), 1);
    zu_obj3d_setfacesmoothinggroup(o, 0, 65535);
    EXPECT_EQ(zu_obj3d_getfacesmoothinggroup(o, 0), 65535);
    EXPECT_EQ(zu_obj3d_getfacesmoothinggroup(o, -1), 1);

    const struct {
        float in, stored;
    } coords[] = {{70000.0f, 65535.0f}, {-70000.0f, -65535.0f}, {12.5f, 12.5f}};
    for (const auto& c : coords) {
        zu_obj3d_setpointfacecoordmap(o, 0, 3, 1, c.in, -c.in);
        float u, v;
        zu_obj3d_getpointfacecoordmap(o, 0, 3, 1, &u, &v);
        EXPECT_EQ(u, c.stored);
        EXPECT_EQ(v, -c.stored);
    }
    zu_obj3d_setfacecolor(o, 0, 2, 256 + 1, -1, 2, 3);
    int32_t b[4];
    zu_obj3d_getfacecolor(o, 0, 2, &b[0], &b[1], &b[2], &b[3]);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 255);

    // Deleting a corner lowers the count and the later runs.
    polygon(o, {1, 2, 3});
    zu_obj3d_deletefacepoint(o, 0, 1);
    EXPECT_EQ(o->face[0].nbcorner, 3);
    EXPECT_EQ(o->face[1].firstcorner, 3u);
    EXPECT_EQ(cornerpoints(o), (std::vector<uint32_t>{0, 2, 3, 1, 2, 3}));
    zu_obj3d_deletefacepoint(o, 0, 3);  // out of range
    EXPECT_EQ(o->nbcorner, 6);
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
}

TEST_F(Scn3dGeometryTest, DegenerateNormals)
{
    zu_tobj3d* o = object(scene(), "line");
    for (int32_t i = 0; i < 3; ++i) zu_obj3d_insertpoint(o, static_cast<float>(i), 0, 0);
    zu_obj3d_insertface(o, 0, 1, 2);
    float x, y, z;
    zu_obj3d_getnormalface(o, 0, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_EQ(z, 0.0f);
    zu_obj3d_getnormalface(o, 5, &x, &y, &z);
    EXPECT_EQ(y, -1.0f);
    for (uint32_t flag : {0u, 0x80u}) {
        o->flag = flag;
        for (int32_t k = 0; k < 3; ++k) {
            zu_obj3d_getnormalfacepoint(o, 0, k, &x, &y, &z);
            EXPECT_EQ(x, 0.0f);
            EXPECT_EQ(y, -0.9999f);
            EXPECT_EQ(z, 0.0f);
        }
    }
    zu_obj3d_getnormalfacepoint(o, 0, 3, &x, &y, &z);  // no corner 3: zeros
    EXPECT_EQ(x + y + z, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // A real triangle in the plane y = 0: (b - a) x (c - b) points along y.
    zu_obj3d_insertpoint(o, 0, 0, 1);
    zu_obj3d_insertface(o, 0, 3, 1);
    zu_obj3d_getnormalface(o, 1, &x, &y, &z);
    EXPECT_NEAR(std::fabs(y), 1.0f, 1e-3f);
    zu_obj3d_getnormalfacepoint(o, 1, 0, &x, &y, &z);
    EXPECT_NEAR(std::fabs(y), 1.0f, 1e-3f);
}

// A closed unit box from -1 to 1 whose face normals point outwards.
zu_tobj3d* box(Scn3dTest& t, zu_tscn3d* s)
{
    (void)t;
    zu_scn3d_insertobj3d(s, "box", 0, 0, 0);
    zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
    for (int32_t i = 0; i < 8; ++i)
        zu_obj3d_insertpoint(o, (i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    // Each face's first three corners wind so that (V - U) x (W - V) points out.
    const int32_t faces[6][3] = {{0, 2, 3}, {4, 5, 7}, {0, 1, 5}, {2, 6, 7}, {0, 4, 6}, {1, 3, 7}};
    for (const auto& f : faces) zu_obj3d_insertface(o, f[0], f[1], f[2]);
    o->sphradius = 2.0f;
    return o;
}

TEST_F(Scn3dGeometryTest, InsideTestsWithSteps)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = box(*this, s);
    // Each face normal must point out: the centre is behind all, a far point not.
    ASSERT_EQ(zu_obj3d_testcol3dinsidesrc(o, -1, 5, 0, 0, 0, 0, 0), 1);
    const struct {
        int32_t steps;
        float p0[3], p1[3];
        int32_t want;
    } cases[] = {
        {-1, {0, 0, 0}, {1.5f, 0, 0}, 0},    // only P1 counts
        {0, {0, 0, 0}, {1.5f, 0, 0}, 1},     // P0 inside
        {-1, {1.5f, 0, 0}, {0.5f, 0, 0}, 1},
        {0, {-1.5f, 0, 0}, {1.5f, 0, 0}, 0},   // both ends out, no samples
        {1, {-1.5f, 0, 0}, {1.5f, 0, 0}, 1},   // the one sample (0) is inside
        {2, {-1.5f, 0, 0}, {1.5f, 0, 0}, 1},   // samples -0.5, 0.5
        {3, {-1.5f, 0, 0}, {1.5f, 0, 0}, 1},   // -0.75, 0, 0.75
        {5, {-2.5f, 0, 0}, {2.5f, 0, 0}, 0},   // samples -1.66 and 1.66 outside
        {3, {-1.5f, 5, 0}, {1.5f, 5, 0}, 0},   // beyond the sphere
    };
    for (const auto& c : cases)
        EXPECT_EQ(zu_obj3d_testcol3dinsidesrc(o, c.steps, c.p0[0], c.p0[1], c.p0[2], c.p1[0], c.p1[1], c.p1[2]), c.want)
            << c.steps << " " << c.p0[0] << " " << c.p1[0];
    // The transformed test reads the destination points and sphere.
    EXPECT_EQ(zu_obj3d_testcol3dinsidedst(o, -1, 0, 0, 0, 0, 0, 0), 0);  // no buffer yet
    zu_obj3d_makepointer(o, s);
    for (int32_t p = 0; p < o->nbpoint; ++p)
        zu_obj3d_setpointdst3d(o, p, o->point[3 * p] + 10, o->point[3 * p + 1], o->point[3 * p + 2]);
    o->sphdestposx = 10;
    EXPECT_EQ(zu_obj3d_testcol3dinsidedst(o, -1, 0, 0, 0, 10, 0, 0), 1);
    EXPECT_EQ(zu_obj3d_testcol3dinsidedst(o, -1, 0, 0, 0, 0, 0, 0), 0);
}

// A face whose corners the buffer does not hold makes the inside tests
// answer 0, wherever it comes in the faces: the centre lies behind every
// plane the test can read, so only the check of the last face can say no.
TEST_F(Scn3dGeometryTest, InsideTestsRefuseUnusableFaces)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = box(*this, s);
    EXPECT_EQ(zu_obj3d_testcol3dinsidesrc(o, -1, 0, 0, 0, 0, 0, 0), 1);
    const uint32_t last = o->face[o->nbface - 1].firstcorner;
    const struct {
        const char* what;
        void (*spoil)(zu_tobj3d*, uint32_t);
    } cases[] = {
        {"a corner past the points", [](zu_tobj3d* b, uint32_t c) { b->corner[c + 2].point = 999; }},
        {"a run past the corners", [](zu_tobj3d* b, uint32_t c) { b->face[b->nbface - 1].firstcorner = c + 1; }},
    };
    for (const auto& c : cases) {
        zu_tobj3d* spoilt = box(*this, s);
        c.spoil(spoilt, last);
        for (const int32_t steps : {-1, 0, 2})
            EXPECT_EQ(zu_obj3d_testcol3dinsidesrc(spoilt, steps, 0, 0, 0, 0, 0, 0), 0) << c.what << " " << steps;
    }
}

TEST_F(Scn3dGeometryTest, FaceSortIsStableAndKeepsCorners)
{
    zu_tobj3d* o = object(scene(), "o", 3);
    const int32_t keys[][2] = {{2, 5}, {1, 9}, {1, 3}, {1, 9}, {-1, 0}};
    for (const auto& k : keys) {
        zu_obj3d_insertface(o, 0, 1, 2);
        o->face[o->nbface - 1].material[0] = k[0];
        o->face[o->nbface - 1].render[0] = static_cast<uint8_t>(k[1]);
    }
    zu_obj3d_sortface(o);
    const uint32_t firsts[] = {12, 6, 3, 9, 0};
    for (int32_t f = 0; f < 5; ++f) EXPECT_EQ(o->face[f].firstcorner, firsts[f]) << f;
}

}  // namespace
