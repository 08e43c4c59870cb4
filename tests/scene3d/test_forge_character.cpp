// The forge's character: its parts and their seams in the rest pose, the
// animation scenes' tracks, and the forward kinematics that keeps every part
// on its joint while the scenes play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scn3d_testutil.h"
#include "zu_forge_character.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_play.h"

namespace forgecharacter {

class ForgeCharacterTest : public Scn3dTest {
protected:
    zu_tscn3d* keep(zu_tscn3d* s)
    {
        if (s) scenes.push_back(s);
        return s;
    }
    // The scene posed at key k (key speed 1: the counter counts keys).
    static void pose(zu_tscn3d* s, int32_t k)
    {
        zu_scn3d_setcount(s, uint32_t(k) << 16);
        zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 1.0f);
    }
    // Points of a that lie on a point of b (both in the scene at rest).
    static int32_t shared(zu_tobj3d* a, zu_tobj3d* b)
    {
        int32_t n = 0;
        for (int32_t p = 0; p < a->nbpoint; ++p) {
            const float* x = &a->point[3 * p];
            for (int32_t q = 0; q < b->nbpoint; ++q) {
                const float* y = &b->point[3 * q];
                const float dx = x[0] + a->posx - y[0] - b->posx, dy = x[1] + a->posy - y[1] - b->posy,
                            dz = x[2] + a->posz - y[2] - b->posz;
                if (dx * dx + dy * dy + dz * dz < 1e-6f) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    }
};

TEST_F(ForgeCharacterTest, BodyHoldsTheManifestsPartsOnTheirJoints)
{
    zu_tscn3d* s = keep(zu_forge_character());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nbobj3d, kForgeCharacterParts);
    ASSERT_EQ(s->nbmaterial, 1);
    EXPECT_STREQ(s->material[0].bitmap->name, kForgeCharacter.material);
    int32_t lvod = 0, weld = 0, mrph = 0, points = 0, faces = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        const zu_forgecharacterpart& part = kForgeCharacter.part[i];
        EXPECT_STREQ(o->name, part.name);
        EXPECT_STREQ(zu_obj3d_checkinvariants(o), "") << part.name;
        const std::string prefix = std::string(part.name).substr(0, 6);
        lvod += prefix == "lvod0_", weld += prefix == "weld0_", mrph += prefix == "mrph0_";
        // The pivot is the joint; a parent comes before its children.
        EXPECT_FLOAT_EQ(o->posx, part.joint[0]) << part.name;
        EXPECT_FLOAT_EQ(o->posy, part.joint[1]) << part.name;
        EXPECT_FLOAT_EQ(o->posz, part.joint[2]) << part.name;
        EXPECT_LT(part.parent, i);
        EXPECT_EQ(o->nbquaternkey, 0);
        points += o->nbpoint, faces += o->nbface;
    }
    EXPECT_EQ(lvod, 12);
    EXPECT_EQ(weld, 3);
    EXPECT_EQ(mrph, 1);
    EXPECT_EQ(points, kForgeCharacterPoints);
    EXPECT_GT(points, 1800);
    EXPECT_LT(points, 2200);
    EXPECT_GT(faces, 2000);
    // Standing on its origin, about 47 high, facing -z.
    float minx, maxx, miny, maxy, minz, maxz;
    zu_scn3d_calculatebox(s, &minx, &maxx, &miny, &maxy, &minz, &maxz);
    EXPECT_FLOAT_EQ(maxy, 0.0f);
    EXPECT_FLOAT_EQ(miny, -47.0f);
    EXPECT_LT(minz, -4.5f);
    EXPECT_EQ(zu_scn3d_getquaternspeed(s), 1);
}

TEST_F(ForgeCharacterTest, WeldedPartsShareAWholeRingWithEachNeighbour)
{
    // What the skin's weld tables link: each end of a neck or sleeve lies on
    // its neighbour's end ring and pole (13 points: 12 meridians and the
    // pole); no rigid part lies on another.
    zu_tscn3d* s = keep(zu_forge_character());
    ASSERT_NE(s, nullptr);
    const struct {
        const char* welded;
        const char* above;
        const char* below;
    } seams[] = {{"weld0_neck", "lvod0_head", "lvod0_torso"},
                 {"weld0_sleeve_l", "lvod0_upperarm_l", "lvod0_forearm_l"},
                 {"weld0_sleeve_r", "lvod0_upperarm_r", "lvod0_forearm_r"}};
    for (const auto& seam : seams) {
        zu_tobj3d* w = zu_scn3d_getnamedobj3d(s, seam.welded);
        zu_tobj3d* a = zu_scn3d_getnamedobj3d(s, seam.above);
        zu_tobj3d* b = zu_scn3d_getnamedobj3d(s, seam.below);
        ASSERT_TRUE(w && a && b) << seam.welded;
        EXPECT_EQ(shared(w, a), kForgeCharacterSegments + 1) << seam.welded;
        EXPECT_EQ(shared(w, b), kForgeCharacterSegments + 1) << seam.welded;
    }
    EXPECT_EQ(shared(zu_scn3d_getnamedobj3d(s, "lvod0_upperarm_l"), zu_scn3d_getnamedobj3d(s, "lvod0_forearm_l")), 0);
    EXPECT_EQ(shared(zu_scn3d_getnamedobj3d(s, "lvod0_head"), zu_scn3d_getnamedobj3d(s, "mrph0_face")), 0);
}

TEST_F(ForgeCharacterTest, AnimationScenesHoldOneLoopingTrackAPart)
{
    for (int32_t a = 0; a < kForgeCharacterAnims; ++a) {
        const zu_forgecharacteranim& row = kForgeCharacter.anim[a];
        zu_tscn3d* s = keep(zu_forge_characteranim(a));
        ASSERT_NE(s, nullptr) << row.name;
        EXPECT_STREQ(s->name, row.name);
        EXPECT_GE(row.keys, 30);
        EXPECT_LE(row.keys, 60);
        EXPECT_EQ(s->nbkeymax, row.keys);
        ASSERT_EQ(s->nbobj3d, kForgeCharacterParts);
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            zu_tobj3d* o = &s->obj3d[i];
            EXPECT_STREQ(o->name, kForgeCharacter.part[i].keyname);
            ASSERT_EQ(o->nbquaternkey, row.keys) << row.name << " " << o->name;
            EXPECT_EQ(o->nbpoint, 0);
            // The last key is the first again: the row loops without a jump.
            const zu_tquaternkey& k0 = o->quaternkey[0];
            const zu_tquaternkey& kn = o->quaternkey[row.keys - 1];
            EXPECT_NEAR(k0.posx, kn.posx, 1e-4f);
            EXPECT_NEAR(k0.posy, kn.posy, 1e-4f);
            EXPECT_NEAR(k0.posz, kn.posz, 1e-4f);
            EXPECT_NEAR(std::fabs(k0.angx * kn.angx + k0.angy * kn.angy + k0.angz * kn.angz + k0.angw * kn.angw), 1.0f,
                        1e-4f);
        }
        // Something moves: joints travel and parts turn.
        float travel = 0.0f, turn = 0.0f;
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            for (int32_t k = 1; k < row.keys; ++k) {
                const zu_tquaternkey& a = s->obj3d[i].quaternkey[k - 1];
                const zu_tquaternkey& b = s->obj3d[i].quaternkey[k];
                travel += std::fabs(b.posx - a.posx) + std::fabs(b.posy - a.posy) + std::fabs(b.posz - a.posz);
                turn += 1.0f - std::fabs(a.angx * b.angx + a.angy * b.angy + a.angz * b.angz + a.angw * b.angw);
            }
        EXPECT_GT(travel, 5.0f) << row.name;
        EXPECT_GT(turn, 0.001f) << row.name;
    }
    EXPECT_EQ(zu_forge_characteranim(-1), nullptr);
    EXPECT_EQ(zu_forge_characteranim(kForgeCharacterAnims), nullptr);
}

TEST_F(ForgeCharacterTest, PlaybackKeepsEveryPartOnItsParentsJoint)
{
    // Played by the scenes' own matrix update, at every key and between
    // keys: a part's pivot is where its parent's turn carries the joint, and
    // its turn is the parent's followed by its own.
    for (int32_t a = 0; a < kForgeCharacterAnims; ++a) {
        zu_tscn3d* s = keep(zu_forge_characteranim(a));
        ASSERT_NE(s, nullptr);
        for (int32_t k = 0; k < kForgeCharacter.anim[a].keys; ++k) {
            pose(s, k);
            zu_forgecharacterpose p;
            zu_forge_characterpose(a, k, &p);
            for (int32_t i = 0; i < kForgeCharacterParts; ++i) {
                const zu_forgecharacterpart& part = kForgeCharacter.part[i];
                const zu_tobj3d& o = s->obj3d[i];
                if (part.parent < 0) {
                    EXPECT_NEAR(o.absposy, part.joint[1] + p.offset[1], 1e-4f);
                    continue;
                }
                const zu_tobj3d& parent = s->obj3d[part.parent];
                const float* pj = kForgeCharacter.part[part.parent].joint;
                float x, y, z;
                zu_math_matrixtransform3d(&parent.absmatrix, part.joint[0] - pj[0], part.joint[1] - pj[1],
                                          part.joint[2] - pj[2], &x, &y, &z);
                ASSERT_NEAR(o.absposx, parent.absposx + x, 1e-3f) << part.name << " key " << k;
                ASSERT_NEAR(o.absposy, parent.absposy + y, 1e-3f) << part.name << " key " << k;
                ASSERT_NEAR(o.absposz, parent.absposz + z, 1e-3f) << part.name << " key " << k;
                // The part's turn follows its parent's: a turn of its own
                // about x alone (or z alone) leaves the parent's x (or z)
                // axis where it is; no turn of its own, the parent's matrix.
                const int32_t* own = p.angle[i];
                for (int32_t axis = 0; axis < 3; ++axis) {
                    const bool kept = axis == 0 ? own[1] == 0 && own[2] == 0
                                                : axis == 2 ? own[0] == 0 && own[2] == 0 : own[0] == 0 && own[1] == 0 && own[2] == 0;
                    if (!kept) continue;
                    const float e[3] = {axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
                    float cx, cy, cz, px, py, pz;
                    zu_math_matrixtransform3d(&o.absmatrix, e[0], e[1], e[2], &cx, &cy, &cz);
                    zu_math_matrixtransform3d(&parent.absmatrix, e[0], e[1], e[2], &px, &py, &pz);
                    EXPECT_NEAR(cx, px, 1e-4f) << part.name << " key " << k << " axis " << axis;
                    EXPECT_NEAR(cy, py, 1e-4f) << part.name << " key " << k << " axis " << axis;
                    EXPECT_NEAR(cz, pz, 1e-4f) << part.name << " key " << k << " axis " << axis;
                }
            }
        }
        // Between keys the interpolated poses keep the joints as closely.
        zu_scn3d_setcount(s, (uint32_t(5) << 16) + 0x8000);
        zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 1.0f);
        for (int32_t i = 1; i < kForgeCharacterParts; ++i) {
            const zu_forgecharacterpart& part = kForgeCharacter.part[i];
            const zu_tobj3d& o = s->obj3d[i];
            const zu_tobj3d& parent = s->obj3d[part.parent];
            const float* pj = kForgeCharacter.part[part.parent].joint;
            float x, y, z;
            zu_math_matrixtransform3d(&parent.absmatrix, part.joint[0] - pj[0], part.joint[1] - pj[1],
                                      part.joint[2] - pj[2], &x, &y, &z);
            EXPECT_NEAR(o.absposx, parent.absposx + x, 0.05f) << part.name;
            EXPECT_NEAR(o.absposy, parent.absposy + y, 0.05f) << part.name;
            EXPECT_NEAR(o.absposz, parent.absposz + z, 0.05f) << part.name;
        }
    }
}

TEST_F(ForgeCharacterTest, SquatKeepsTheFeetFlatOnTheFloor)
{
    zu_tscn3d* s = keep(zu_forge_characteranim(2));
    ASSERT_NE(s, nullptr);
    zu_tobj3d* foot = zu_scn3d_getnamedobj3d(s, "lvod0_foot_l");
    zu_tobj3d* torso = zu_scn3d_getnamedobj3d(s, "lvod0_torso");
    ASSERT_TRUE(foot && torso);
    float drop = 0.0f;
    for (int32_t k = 0; k < kForgeCharacter.anim[2].keys; ++k) {
        pose(s, k);
        EXPECT_NEAR(foot->absposx, -3.5f, 1e-3f) << k;
        EXPECT_NEAR(foot->absposy, -2.0f, 1e-3f) << k;
        EXPECT_NEAR(foot->absposz, 0.0f, 1e-3f) << k;
        // The sole stays level: the foot's turn is none.
        EXPECT_NEAR(foot->absmatrix.m[4], 1.0f, 1e-4f) << k;
        drop = std::fmax(drop, torso->absposy + 24.0f);
    }
    EXPECT_GT(drop, 5.0f);  // the hips go down by more than 5
}

}  // namespace forgecharacter
