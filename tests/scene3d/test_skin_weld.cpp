// Skin weld tables: which vertex pairs are linked (the distance threshold,
// pairs already welded from the other side, rows in front-insertion order),
// what deleting a part's welds removes, the readers' bounds, and the weld
// step's passes (averaging twice, then the first object wins), its screen
// switch and its tolerance of links beyond the current point buffers.
#include <array>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_eng3d.h"
#include "zu_obj3d_tracks.h"
#include "zu_skin.h"
#include "zu_xarray.h"

namespace skinweldtest {

using Points = std::vector<std::array<float, 3>>;

class SkinWeldTest : public Scn3dTest {
protected:
    void TearDown() override
    {
        zu_skin_free(nullptr, skin);
        skin = nullptr;
        Scn3dTest::TearDown();
    }
    // A skin whose level 0 holds one object per point list (buffers made).
    zu_tskin* make(const std::vector<Points>& parts)
    {
        skin = zu_skin_new();
        zu_tscn3d* s = zu_scn3d_new();
        skin->scn3d[0] = s;
        for (const Points& pts : parts) {
            zu_tobj3d* o = object(s, "part");
            for (const auto& p : pts) zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
        }
        for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_makepointer(&s->obj3d[i], s);
        return skin;
    }
    // Appends a row {src, dst} with the links given, as a loaded table holds it.
    void addrow(int32_t src, int32_t dst, const std::vector<std::pair<int32_t, int32_t>>& links)
    {
        auto* w = static_cast<zu_tskinweld*>(zu_array_insertcelldebug(
            &skin->nbweld[0], reinterpret_cast<void**>(&skin->weld[0]), sizeof(zu_tskinweld), skin->nbweld[0],
            "test", __LINE__));
        w->srcobj3d = src, w->dstobj3d = dst;
        w->links = zu_xarray_newarraydebug(sizeof(zu_tskinweldlink), "test", __LINE__);
        for (const auto& l : links) {
            auto* c = static_cast<zu_tskinweldlink*>(zu_xarray_insertcellenddebug(w->links, "test", __LINE__));
            c->srcvertex = l.first, c->dstvertex = l.second;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> rows(int32_t level = 0)
    {
        std::vector<std::pair<int32_t, int32_t>> r;
        for (int32_t i = 0; i < zu_skin_getnbweld(skin, level); ++i)
            r.emplace_back(zu_skin_weldgetsrcobj3d(skin, level, i), zu_skin_weldgetdstobj3d(skin, level, i));
        return r;
    }
    std::vector<std::pair<int32_t, int32_t>> links(int32_t row)
    {
        std::vector<std::pair<int32_t, int32_t>> l;
        for (int32_t i = 0; i < zu_skin_weldgetnbvertexlink(skin, 0, row); ++i)
            l.emplace_back(zu_skin_weldgetsrcvertexlink(skin, 0, row, i),
                           zu_skin_weldgetdstvertexlink(skin, 0, row, i));
        return l;
    }
    static float* at(float* buffer, int32_t p) { return buffer + 3 * p; }
    zu_tskin* skin = nullptr;
};

using Links = std::vector<std::pair<int32_t, int32_t>>;

// The threshold is 3 x size squared: a point 1.5 sizes away is linked, 1.8
// sizes away is not, and the corner of the cube (size, size, size) is just in.
TEST_F(SkinWeldTest, LinksPointsWithinTheWeldingDistance)
{
    useweldingsize("64");  // 0.25
    const float size = zu_eng3d_getweldingsize();
    ASSERT_EQ(size, 0.25f);
    struct Case {
        float dx, dy, dz;
        bool linked;
    } cases[] = {{1.5f, 0, 0, true}, {1.8f, 0, 0, false}, {1, 1, 1, true}, {0, 0, 0, true}, {0, -1.8f, 0, false}};
    for (const Case& c : cases) {
        make({{{5, 5, 5}, {9, 9, 9}}, {{20, 20, 20}, {5 + c.dx * size, 5 + c.dy * size, 5 + c.dz * size}}});
        zu_skin_makeweld(skin, 0, 1, 0);
        if (c.linked) {
            EXPECT_EQ(rows(), (Links{{0, 1}})) << c.dx;
            EXPECT_EQ(links(0), (Links{{0, 1}})) << c.dx;  // vertex 0 of the leader, vertex 1 of the welded part
        } else {
            EXPECT_EQ(zu_skin_getnbweld(skin, 0), 0) << c.dx;
        }
        zu_skin_free(nullptr, skin);
        skin = nullptr;
    }
}

// Rows go to the front of the table; a pair welded from one side is not
// welded again from the other, and an object already welded is left alone.
TEST_F(SkinWeldTest, RowsInFrontOrderAndPairsWeldedOnce)
{
    useweldingsize("32");
    // Part 1 touches parts 0 and 2; parts 0 and 2 touch one another.
    make({{{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {5, 0, 0}}, {{5, 0, 0}, {10, 0, 0}, {0, 0, 0}}});
    zu_skin_makeweld(skin, 0, 1, 0);
    EXPECT_EQ(rows(), (Links{{2, 1}, {0, 1}}));
    EXPECT_EQ(links(0), (Links{{0, 1}, {2, 0}}));  // part 2's points outer, part 1's inner
    EXPECT_EQ(links(1), (Links{{0, 0}}));
    zu_skin_makeweld(skin, 0, 2, 0);  // (2, 1) exists: only part 0 gives a row
    EXPECT_EQ(rows(), (Links{{0, 2}, {2, 1}, {0, 1}}));
    EXPECT_EQ(links(0), (Links{{0, 2}, {1, 1}}));
    zu_skin_makeweld(skin, 0, 1, 0);  // part 1 is welded already
    zu_skin_makeweld(skin, 0, 2, 0);
    EXPECT_EQ(zu_skin_getnbweld(skin, 0), 3);

    // Welding the other way round gives the pair once too.
    zu_skin_free(nullptr, skin);
    make({{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}});
    zu_skin_makeweld(skin, 0, 5, 0);
    zu_skin_makeweld(skin, 0, 3, 0);
    int32_t pairs35 = 0;
    for (const auto& r : rows()) pairs35 += (r.first == 3 && r.second == 5) || (r.first == 5 && r.second == 3);
    EXPECT_EQ(pairs35, 1);
}

TEST_F(SkinWeldTest, DeleteRemovesOnlyTheRowsTheObjectFollows)
{
    useweldingsize("32");
    make({{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}});
    zu_skin_makeweld(skin, 0, 1, 0);
    zu_skin_makeweld(skin, 0, 2, 0);
    ASSERT_EQ(rows(), (Links{{0, 2}, {2, 1}, {0, 1}}));
    zu_skin_deleteweld(skin, 0, 0);  // part 0 only leads
    EXPECT_EQ(rows(), (Links{{0, 2}, {2, 1}, {0, 1}}));
    zu_skin_deleteweld(skin, 0, 1);  // part 2 leads part 1 and keeps its own row
    EXPECT_EQ(rows(), (Links{{0, 2}}));
    zu_skin_makeweld(skin, 0, 1, 0);  // welded again once its rows are gone
    EXPECT_EQ(rows(), (Links{{2, 1}, {0, 1}, {0, 2}}));
    // Ignored arguments.
    zu_skin_deleteweld(skin, 0, 3);
    zu_skin_deleteweld(skin, 3, 0);
    zu_skin_deleteweld(nullptr, 0, 0);
    zu_skin_makeweld(skin, 1, 0, 0);  // level without a scene
    zu_skin_makeweld(skin, 0, -1, 0);
    zu_skin_makeweld(nullptr, 0, 0, 0);
    EXPECT_EQ(zu_skin_getnbweld(skin, 1), 0);
}

TEST_F(SkinWeldTest, ReadersAnswerZeroOutsideTheTable)
{
    make({{{0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}});
    addrow(1, 0, {{1, 0}});
    EXPECT_EQ(zu_skin_weldgetsrcvertexlink(skin, 0, 0, 0), 1);
    EXPECT_EQ(zu_skin_weldgetdstvertexlink(skin, 0, 0, 0), 0);
    struct Case {
        zu_tskin* s;
        int32_t level, row, link;
    } cases[] = {{nullptr, 0, 0, 0}, {skin, 3, 0, 0}, {skin, -1, 0, 0}, {skin, 0, 1, 0}, {skin, 0, -1, 0},
                 {skin, 0, 0, 1}, {skin, 0, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(zu_skin_weldgetsrcvertexlink(c.s, c.level, c.row, c.link), 0);
        EXPECT_EQ(zu_skin_weldgetdstvertexlink(c.s, c.level, c.row, c.link), 0);
        if (c.link != 0) continue;
        EXPECT_EQ(zu_skin_weldgetsrcobj3d(c.s, c.level, c.row), 0);
        EXPECT_EQ(zu_skin_weldgetdstobj3d(c.s, c.level, c.row), 0);
        EXPECT_EQ(zu_skin_weldgetnbvertexlink(c.s, c.level, c.row), 0);
    }
    EXPECT_EQ(zu_skin_getnbweld(skin, 3), 0);
    EXPECT_EQ(zu_skin_getnbweld(nullptr, 0), 0);
}

// Part 1 follows parts 0 and 2 at one vertex: two averaging passes in table
// order, then each row's first object wins (the later row last).
TEST_F(SkinWeldTest, StepAveragesTwiceThenCopies)
{
    make({{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}});
    zu_tscn3d* s = skin->scn3d[0];
    addrow(0, 1, {{0, 0}});
    addrow(2, 1, {{0, 0}});
    for (int32_t screen = 0; screen < 2; ++screen) {
        const float start[3] = {0, 4, 8};
        for (int32_t i = 0; i < 3; ++i) {
            zu_tobj3d& o = s->obj3d[i];
            o.destpoint[0] = start[i], o.destpoint[1] = 1, o.destpoint[2] = -start[i];
            o.projpoint[0] = start[i] * 2, o.projpoint[1] = 3, o.projpoint[2] = 7;
        }
        zu_skin_applyweld(skin, 0, screen);
        // Pass 1: A, B = 2; C, B = 5. Pass 2: A, B = 3.5; C, B = 4.25. Copy: B = 3.5, then B = 4.25.
        EXPECT_EQ(s->obj3d[0].destpoint[0], 3.5f);
        EXPECT_EQ(s->obj3d[1].destpoint[0], 4.25f);
        EXPECT_EQ(s->obj3d[2].destpoint[0], 4.25f);
        EXPECT_EQ(s->obj3d[1].destpoint[2], -4.25f);
        EXPECT_EQ(s->obj3d[1].destpoint[1], 1.0f);
        if (screen) {
            EXPECT_EQ(s->obj3d[0].projpoint[0], 7.0f);
            EXPECT_EQ(s->obj3d[1].projpoint[0], 8.5f);
        } else {
            for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(s->obj3d[i].projpoint[0], start[i] * 2);
        }
    }
}

// Normals are welded when both objects hold them; links beyond the current
// buffers (the scene changed after welding) are passed over.
TEST_F(SkinWeldTest, StepNormalsAndLinksBeyondTheBuffers)
{
    make({{{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0}}, {{0, 0, 0}}});
    zu_tscn3d* s = skin->scn3d[0];
    for (int32_t i : {0, 1}) {
        zu_tobj3d& o = s->obj3d[i];
        zu_array_createdebug(&o.nbnormal, reinterpret_cast<void**>(&o.normal), 12, o.nbpoint, "test", __LINE__);
        zu_obj3d_makepointer(&o, s);
        ASSERT_GT(zu_obj3d_nbdestnormal(o), 0);
    }
    addrow(0, 1, {{1, 0}, {2, 0}, {0, 5}, {-1, 0}});
    addrow(0, 2, {{0, 0}});
    float* n0 = s->obj3d[0].destnormal + 3;
    float* n1 = s->obj3d[1].destnormal;
    n0[0] = 1, n0[1] = 0, n0[2] = 0;
    n1[0] = 0, n1[1] = 1, n1[2] = 0;
    s->obj3d[0].destpoint[3] = 2, s->obj3d[1].destpoint[0] = 6;
    s->obj3d[0].destpoint[0] = 1, s->obj3d[2].destpoint[0] = 9;
    zu_skin_applyweld(skin, 0, 1);
    EXPECT_EQ(n0[0], 0.5f);  // averaged, not renormalised
    EXPECT_EQ(n0[1], 0.5f);
    EXPECT_EQ(n1[0], 0.5f);
    EXPECT_EQ(n1[1], 0.5f);
    EXPECT_EQ(s->obj3d[1].destpoint[0], 4.0f);
    EXPECT_EQ(s->obj3d[2].destpoint[0], 5.0f);  // part 2 has no normals: points only
    // The follower shrinks: its links now lie beyond its buffer.
    s->obj3d[1].nbbufferpoint = 0;
    s->obj3d[0].destpoint[3] = 2;
    zu_skin_applyweld(skin, 0, 1);
    EXPECT_EQ(s->obj3d[0].destpoint[3], 2.0f);
    s->obj3d[1].nbbufferpoint = 1;
}

// Welds of a scene: the rest pose at counter 0 is what is compared, whatever
// the scene's counter and camera were.
TEST_F(SkinWeldTest, ComparesTheRestPose)
{
    useweldingsize("32");
    make({{{0, 0, 0}}, {{0, 0, 0}}});
    zu_tscn3d* s = skin->scn3d[0];
    zu_tquaternkey keys[2] = {{0, 0, 0, 0, 0, 0, 1}, {50, 0, 0, 0, 0, 0, 1}};
    zu_obj3d_insertquaternanim(&s->obj3d[0], 0, &keys[0]);
    zu_obj3d_insertquaternanim(&s->obj3d[0], 1, &keys[1]);
    s->quaternspeed = 256;
    s->counter = 256;  // key 1: the parts apart
    s->camposx = 100;
    zu_skin_makeweld(skin, 0, 1, 0);
    EXPECT_EQ(rows(), (Links{{0, 1}}));
    EXPECT_EQ(s->counter, 0u);
}

}  // namespace skinweldtest
