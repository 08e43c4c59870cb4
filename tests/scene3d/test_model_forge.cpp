// The forge's character from end to end: the model file the build wrote is
// the model built now; loaded through a level into the sample rooms, it is
// installed with the world, played with switches and blends, drawn into the
// recording back end at each level of detail with its seams closed; a
// second model borrows its animations, and the two are released in either
// order.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_filememory.h"
#include "zu_forge_character.h"
#include "zu_material3d.h"
#include "zu_model.h"
#include "zu_skin.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"

namespace modelforgetest {

constexpr int32_t kCameraRoad = 0x751;
// The character stands on room A's floor, facing -x (towards a camera at
// the back of the room).
constexpr float kFloorY = 30.0f;
constexpr float kStandX = 30.0f, kStandZ = -8.0f;
constexpr int32_t kFacing = 6144;

std::string sample(const std::string& name)
{
    std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ModelForgeTest : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        zu_testrecord3d_setup(320, 240, kCameraRoad, 8192);
        zu_testrecord3d_clear();
        level = zu_base_new();
    }
    void TearDown() override
    {
        zu_base_free(level);
        zu_eng3d_uninstall();
        zu_testrecord3d_clear();
        Scn3dTest::TearDown();
    }
    // The level takes the sample rooms.
    zu_tworld3d* rooms()
    {
        const std::string bytes = sample("scenes/forgeworld.wld");
        zu_filememory_directinstall("rooms.wld", bytes.data(), int32_t(bytes.size()));
        zu_base_insertworld3d(level, zu_world3d_load("rooms.wld", nullptr));
        zu_filememory_uninstall("rooms.wld");
        return zu_base_getworld3d(level);
    }
    // The sample model read into the level.
    zu_tmodel* coach()
    {
        const std::string bytes = sample(std::string("models/") + kForgeCharacter.file);
        zu_filememory_directinstall("coach.mdl", bytes.data(), int32_t(bytes.size()));
        zu_tmodel* m = zu_model_load(level, "coach.mdl");
        zu_filememory_uninstall("coach.mdl");
        return m;
    }
    // Installed as a level installs: the world, the skins, the materials.
    // The skins' scenes are turned by their scene matrix and leave their
    // materials to the world's list (the level's flags on model scenes).
    void install(const std::vector<zu_tskin*>& skins)
    {
        zu_tworld3d* w = zu_base_getworld3d(level);
        zu_world3d_install(w);
        for (zu_tskin* s : skins) {
            for (int32_t lod = 0; lod < ZU_SKIN_NBLOD; ++lod)
                if (zu_tscn3d* sc = zu_skin_getscn3d(s, lod)) sc->flag |= ZU_SCN3D_SCENEMATRIX | ZU_SCN3D_KEEPMATERIAL;
            zu_skin_install(w, s);
        }
        zu_world3d_installmaterial3d(w);
    }
    void uninstall(const std::vector<zu_tskin*>& skins)
    {
        zu_tworld3d* w = zu_base_getworld3d(level);
        zu_world3d_uninstallmaterial3d(w);
        zu_world3d_uninstall(w);
        for (zu_tskin* s : skins) zu_skin_uninstall(w, s);
    }
    // One frame from the back of room A: the skin processed in the display
    // pass (transformed, welded and drawn: mode 3), then the world; the
    // polygons drawn.
    std::vector<zu_trecord3dpoly> frame(zu_tskin* skin, int32_t lod, uint32_t counter, uint32_t blendcounter,
                                        float weight)
    {
        zu_tworld3d* w = zu_base_getworld3d(level);
        zu_testrecord3d_clear();
        zu_world3d_setcamera(w, 0, 2048, 0, -44.0f, 8.0f, -4.0f);
        zu_world3d_startdisplay(w, counter);
        zu_skin_process(skin, level, lod, kStandX, kFloorY, kStandZ, 0, kFacing, 0, nullptr, nullptr, 0, nullptr,
                        counter, blendcounter, weight, 3);
        zu_world3d_enddisplay(w, 1);
        zu_eng3d_flush();
        return zu_testrecord3d_polygons();
    }
    // Polygons drawn with the character's texture.
    static int32_t body(const std::vector<zu_trecord3dpoly>& polys)
    {
        return int32_t(std::count_if(polys.begin(), polys.end(), [](const zu_trecord3dpoly& p) {
            return p.material && p.material->bitmap && std::string(p.material->bitmap->name) == kForgeCharacter.material;
        }));
    }
    // Removes the model from the level's table and releases it.
    void release(zu_tmodel* m)
    {
        zu_baseimports_removemodel(level, m);
        zu_model_free(m, zu_base_getworld3d(level));
    }
    zu_tbase* level = nullptr;
};

TEST_F(ModelForgeTest, SampleFileIsTheModelBuiltNow)
{
    zu_tmodel* m = zu_forge_charactermodel(level);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(zu_base_getnbmodel(level), 1);
    zu_filememory_directcreate("built.mdl");
    zu_model_save(m, "built.mdl");
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("built.mdl", &data, &size);
    const std::string built = data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : "";
    zu_filememory_uninstall("built.mdl");
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(built == sample(std::string("models/") + kForgeCharacter.file));
}

TEST_F(ModelForgeTest, LoadedIntoTheRoomsWithLevelsAnimationsGroupsAndWelds)
{
    zu_tworld3d* w = rooms();
    ASSERT_NE(w, nullptr);
    const int32_t materials = w->nbmaterial;
    zu_tmodel* m = coach();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(zu_base_getnbmodel(level), 1);
    EXPECT_STREQ(zu_model_getname(m), kForgeCharacter.model);
    zu_tskin* skin = zu_model_getskin(m);
    ASSERT_NE(skin, nullptr);
    // Three levels, each coarser; the prefixes gone from level 0's names.
    int32_t faces[ZU_SKIN_NBLOD] = {};
    for (int32_t lod = 0; lod < ZU_SKIN_NBLOD; ++lod) {
        zu_tscn3d* s = zu_skin_getscn3d(skin, lod);
        ASSERT_NE(s, nullptr) << lod;
        for (int32_t i = 0; i < s->nbobj3d; ++i) faces[lod] += s->obj3d[i].nbface;
    }
    EXPECT_LE(faces[1], faces[0] / 2);
    EXPECT_LE(faces[2], faces[0] / 4);
    zu_tscn3d* top = zu_skin_getscn3d(skin, 0);
    EXPECT_EQ(top->nbobj3d, kForgeCharacterParts);
    EXPECT_NE(zu_scn3d_getnamedobj3d(top, "torso"), nullptr);
    EXPECT_NE(zu_scn3d_getnamedobj3d(top, "face"), nullptr);
    // The character's texture joined the world's list.
    EXPECT_EQ(w->nbmaterial, materials + 1);
    EXPECT_NE(zu_world3d_getnamedmaterial3d(w, kForgeCharacter.material), nullptr);
    // Animations end to end in the level-0 tracks.
    ASSERT_EQ(zu_skin_getnbanim(skin), kForgeCharacterAnims);
    int32_t start = 0;
    for (int32_t a = 0; a < kForgeCharacterAnims; ++a) {
        EXPECT_STREQ(zu_skin_getanimname(skin, a), kForgeCharacter.anim[a].name);
        EXPECT_EQ(zu_skin_getanimstart(skin, a), start);
        EXPECT_EQ(zu_skin_getanimsize(skin, a), kForgeCharacter.anim[a].keys);
        start += kForgeCharacter.anim[a].keys;
    }
    for (int32_t i = 0; i < top->nbobj3d; ++i) EXPECT_EQ(top->obj3d[i].nbquaternkey, start) << top->obj3d[i].name;
    // Groups: "idle" holds the idle, "greet" the wave.
    ASSERT_EQ(zu_model_getnbgroupanim(m), 2);
    const int32_t idle = zu_model_getnamedgroupanim(m, "IDLE"), greet = zu_model_getnamedgroupanim(m, "greet");
    ASSERT_GE(idle, 0);
    ASSERT_GE(greet, 0);
    EXPECT_EQ(zu_model_getrandomgroupanim(m, idle), 0);
    EXPECT_EQ(zu_model_getrandomgroupanim(m, greet), 1);
    // The neck and the sleeves are welded to both neighbours on level 0.
    int32_t welded = 0;
    for (int32_t row = 0; row < zu_skin_getnbweld(skin, 0); ++row) welded += zu_skin_weldgetnbvertexlink(skin, 0, row);
    EXPECT_GE(zu_skin_getnbweld(skin, 0), 6);
    EXPECT_GE(welded, 6 * (kForgeCharacterSegments + 1));
    // The cylinder stands for the body.
    float height = 0, radius = 0;
    zu_model_getcolcylinder(m, &height, &radius);
    EXPECT_FLOAT_EQ(height, 47.5f);
    EXPECT_GT(radius, 10.0f);
}

TEST_F(ModelForgeTest, PlayedWithSwitchesAndBlendsDrawnAtEveryLevel)
{
    ASSERT_NE(rooms(), nullptr);
    zu_tmodel* m = coach();
    ASSERT_NE(m, nullptr);
    zu_tskin* skin = zu_model_getskin(m);
    install({skin});

    // Frames of two keys; every 12 frames the next row, its switch blended
    // from the row it names (or the one left) with the weight growing by a
    // quarter a frame.
    int32_t row = 0;
    uint32_t counter = zu_skin_initanim(skin, row), blendcounter = 0;
    float weight = 1.0f;
    int32_t wraps = 0, events = 0, drawn = 0;
    for (int32_t f = 0; f < 96; ++f) {
        if (f > 0 && f % 12 == 0) {
            const int32_t next = (row + 1) % kForgeCharacterAnims;
            const int32_t from = zu_skin_initanimblendanim(skin, row, next);
            blendcounter = from == row ? counter : zu_skin_initanim(skin, from);
            weight = from == next ? 1.0f : zu_skin_initanimblend(skin, from, next);
            counter = zu_skin_initanim(skin, next);
            row = next;
        } else if (weight < 1.0f) {
            weight = std::min(1.0f, weight + 0.25f);
        }
        const uint32_t previous = counter;
        counter += 0x20000;
        const int32_t bits = zu_skin_updateanim(skin, row, previous, &counter);
        wraps += (bits & ZU_SKIN_WRAP) != 0, events += (bits & ZU_SKIN_EVENT) != 0;
        // The counter stays on the row's keys, short of its last.
        const uint32_t key = counter >> 16;
        ASSERT_GE(key, uint32_t(zu_skin_getanimstart(skin, row))) << f;
        ASSERT_LT(key, uint32_t(zu_skin_getanimstart(skin, row) + zu_skin_getanimsize(skin, row) - 1)) << f;
        drawn += body(frame(skin, 0, counter, blendcounter, weight)) > 0;
    }
    EXPECT_EQ(drawn, 96);
    EXPECT_GT(events, 0);

    // Fewer faces at each level of detail.
    const int32_t full = body(frame(skin, 0, counter, 0, 1.0f));
    const int32_t half = body(frame(skin, 1, counter, 0, 1.0f));
    const int32_t quarter = body(frame(skin, 2, counter, 0, 1.0f));
    EXPECT_GT(full, half);
    EXPECT_GT(half, quarter);
    EXPECT_GT(quarter, 0);

    // The collision transform closes the seams: every welded vertex lies on
    // the vertex it follows.
    zu_skin_process(skin, level, 0, kStandX, kFloorY, kStandZ, 0, kFacing, 0, nullptr, nullptr, 0, nullptr,
                    zu_skin_initanim(skin, 2) + (9u << 16), 0, 1.0f, 0);
    zu_tscn3d* s = zu_skin_getscn3d(skin, 0);
    for (int32_t r = 0; r < zu_skin_getnbweld(skin, 0); ++r) {
        const zu_tobj3d& a = s->obj3d[zu_skin_weldgetsrcobj3d(skin, 0, r)];
        const zu_tobj3d& b = s->obj3d[zu_skin_weldgetdstobj3d(skin, 0, r)];
        for (int32_t k = 0; k < zu_skin_weldgetnbvertexlink(skin, 0, r); ++k) {
            const int32_t p = zu_skin_weldgetsrcvertexlink(skin, 0, r, k), q = zu_skin_weldgetdstvertexlink(skin, 0, r, k);
            for (int32_t c = 0; c < 3; ++c) ASSERT_EQ(a.destpoint[3 * p + c], b.destpoint[3 * q + c]) << a.name << " " << b.name;
        }
    }
    uninstall({skin});
}

// A second model of the same rig borrows the first's animations; the two go
// in either order and nothing is read or freed twice (the sanitizers watch).
class ModelForgeOrderTest : public ModelForgeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ModelForgeOrderTest, SecondModelBorrowsAndBothGoInEitherOrder)
{
    ASSERT_NE(rooms(), nullptr);
    zu_tmodel* lender = coach();
    zu_tmodel* borrower = coach();
    ASSERT_TRUE(lender && borrower);
    zu_model_cloneanim(lender, borrower);
    zu_tskin* a = zu_model_getskin(lender);
    zu_tskin* b = zu_model_getskin(borrower);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(b->flag & ZU_SKIN_CLONED);
    EXPECT_EQ(b->lender, a);
    EXPECT_EQ(zu_model_getnbgroupanim(borrower), 2);
    zu_tobj3d* own = zu_scn3d_getnamedobj3d(zu_skin_getscn3d(a, 0), "torso");
    zu_tobj3d* lent = zu_scn3d_getnamedobj3d(zu_skin_getscn3d(b, 0), "torso");
    ASSERT_TRUE(own && lent);
    EXPECT_EQ(lent->quaternkey, own->quaternkey);
    EXPECT_NE(lent->quaternkeyborrowed, 0);

    install({a, b});
    const uint32_t counter = zu_skin_initanim(b, 1) + (3u << 16);
    EXPECT_GT(body(frame(b, 0, counter, 0, 1.0f)), 0);
    EXPECT_GT(body(frame(a, 1, counter, 0, 1.0f)), 0);
    uninstall({a, b});

    const bool lenderfirst = GetParam();
    release(lenderfirst ? lender : borrower);
    zu_tskin* left = lenderfirst ? b : a;
    // What is left still plays (a borrower given its tracks back has none).
    install({left});
    frame(left, 0, counter, 0, 1.0f);
    uninstall({left});
    if (lenderfirst) {
        EXPECT_FALSE(left->flag & ZU_SKIN_CLONED);
        EXPECT_EQ(left->lender, nullptr);
    } else {
        EXPECT_EQ(left->nbborrower, 0);
    }
    release(lenderfirst ? borrower : lender);
    EXPECT_EQ(zu_base_getnbmodel(level), 0);
}

INSTANTIATE_TEST_SUITE_P(Order, ModelForgeOrderTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "LenderFirst" : "BorrowerFirst");
                         });

}  // namespace modelforgetest
