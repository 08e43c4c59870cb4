// The import conversion: materials, empty objects, skinning, the objects'
// channels and parameters, then lights, scaling, morph sets, welding,
// mapping, explosion, baking, polygons, releases and saving.
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_importer3d.h"
#include "zu_importer3d_internal.h"
#include "zu_kestrune.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

// Builds an importer, converts it into a scene and keeps both alive while a test checks them. A
// test calls importer(), fills im through the importer's building calls, then calls convert(); the
// checks read the scene and also im, since the conversion changes the importer's own records.
// Scenes pile up in a list until TearDown, while im holds a single importer, so a test that runs
// several rounds must free im and null it before the next importer().
class Importer3dConvertTest : public ZuTest {
protected:
    void SetUp() override
    {
        // The field is process-wide and the conversion writes option keys into it, so a field left
        // by an earlier test would carry its keys over. The pointer is nulled right after the free
        // so that nothing goes on using the freed field.
        ZuTest::SetUp();
        zu_field_free(zu_sys_getfield());
        zu_sys_setfield(nullptr);
        zu_kestrune_updateoption();
    }
    void TearDown() override
    {
        // Scenes a test loaded or built itself are freed here too, provided it pushed them onto
        // the list; im is null here when the last round of a test has freed it.
        for (zu_tscn3d* s : scenes) zu_scn3d_free(s);
        zu_importer3d_free(im);
        zu_field_free(zu_sys_getfield());
        zu_sys_setfield(nullptr);
        ZuTest::TearDown();
    }

    // A new importer at the level, nothing welded, centred or released
    // unless a test says so.
    zu_timporter3d* importer(int32_t level)
    {
        // Overwrites im without freeing what it pointed to, so the previous importer must already
        // be gone.
        im = zu_importer3d_new();
        zu_importer3d_scenesetname(im, "test", "");
        zu_importer3d_scenesetoptimizationlevel(im, level);
        zu_importer3d_scenesetxyzcenter(im, 0);
        // The one switch of this group that is on. It affects skinning onto bones that have an
        // animation key, which is why the pivot test and the random skinning test set it
        // themselves.
        zu_importer3d_scenesetpivotcenter(im, 1);
        zu_importer3d_scenesetreleaselight(im, 0);
        zu_importer3d_scenesetwelding(im, 0);
        zu_importer3d_scenesetngonify(im, 0);
        return im;
    }

    zu_tscn3d* convert()
    {
        zu_tscn3d* s = zu_importer3d_convert(im);
        // Recorded before any check, so a scene is still freed when an assertion ends the test
        // early. The importer is left in place, which lets a test change a setting and convert the
        // same importer again.
        scenes.push_back(s);
        return s;
    }

    // Owned by the fixture and freed in TearDown.
    zu_timporter3d* im = nullptr;
    // Owned scenes: the converted ones, plus those a test pushes itself.
    std::vector<zu_tscn3d*> scenes;
};

// Writes a 16-bit TGA of size by size pixels under the given name. The pixels are never set here,
// because the tests depend on the file being found and not on its picture.
void imc_picture(const char* file, int32_t size = 8)
{
    zu_tbitmap* b = zu_bitmap_create("p", size, size, 16);
    zu_bitmap_savetga(b, file);
    zu_bitmap_free(b);
}

// A square of two triangles in the plane y = 0, at (x, z).
void imc_square(zu_timporter3d* im, const char* material, float x, float z, float size = 1.0f)
{
    // The two triangles share the diagonal from (x + size, z) to (x, z + size) but are inserted
    // with corners of their own, six in all. Both wind the same way, with the right-hand normal
    // towards negative y; the lamp of the light test stands on that side.
    zu_importer3d_faceinsert(im, material, x, 0, z, x + size, 0, z, x, 0, z + size);
    zu_importer3d_faceinsert(im, material, x + size, 0, z, x + size, 0, z + size, x, 0, z + size);
}

// Counts the console lines equal to the whole text, so a path inside a longer message does not
// count. Lines of earlier conversions in the same test are still there, and the expected numbers
// must include them.
int32_t imc_lines(const std::string& text)
{
    int32_t count = 0;
    for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
        char line[512] = {};
        zu_winbox_getconsolline(i, line, nullptr);
        count += text == line;
    }
    return count;
}

zu_tobj3d* imc_named(zu_tscn3d* s, const char* name) { return zu_scn3d_getnamedobj3d(s, name); }

// Turns a render mode's short name, such as "gm", into the index that the scene's faces store.
int32_t imc_mode(const char* shortname) { return zu_baseed_getrendershortnameindex(shortname); }

}  // namespace

// ---- first phase ----

TEST_F(Importer3dConvertTest, NullImporterGivesNullAndNoMaterialGivesNullmaterialInGm)
{
    EXPECT_EQ(zu_importer3d_convert(nullptr), nullptr);
    importer(0);
    zu_importer3d_objinsert(im, "box", 0, 0, 0);
    // The empty material name is the case under test: the conversion has to supply a material of
    // its own for these two faces.
    imc_square(im, "", 0, 0);
    zu_tscn3d* s = convert();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(zu_importer3d_nbmaterial(im), 1);
    EXPECT_STREQ(zu_importer3d_getmaterial(im, 0)->name, "Nullmaterial");
    EXPECT_STREQ(zu_importer3d_getmaterial(im, 0)->render[0], "gm");
    zu_tobj3d* box = imc_named(s, "box");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(zu_obj3d_getnbface(box), 2);
    EXPECT_EQ(zu_obj3d_getfacerender(box, 0, 0), imc_mode("gm"));
    EXPECT_STREQ(zu_scn3d_getname(s), "test");
    // The option keys the conversion writes keep their values.
    EXPECT_STREQ(zu_field_getnamedkeyvalue(zu_sys_getfield(), "importer_optimizationlevel"), "0");
}

TEST_F(Importer3dConvertTest, OnlyUsedMaterialsLoadAndOneBaseNameInTwoFoldersSharesOneMaterial)
{
    // The tests that count console lines install the toolkit first and stop if that fails, since
    // their counts would mean nothing without it.
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    // Only the bare name is on disk. The folders a and b do not exist, so both materials must find
    // the picture by its base name.
    imc_picture("wood.tga");
    importer(0);
    zu_importer3d_materialinsert(im, "unused");
    // This file does not exist, so loading the unused material would show up as a printed path and
    // a warning; both are checked to be absent.
    zu_importer3d_materialinsertchannel(im, nullptr, "gone/nothing.tga", "m", 0, 0, 0, 0);
    zu_importer3d_materialinsert(im, "first");
    zu_importer3d_materialinsertchannel(im, nullptr, "a/wood.tga", "m", 0, 0, 0, 0);
    zu_importer3d_materialinsert(im, "second");
    zu_importer3d_materialinsertchannel(im, nullptr, "b/wood.tga", "gm", 0, 0, 0, 0);
    zu_importer3d_objinsert(im, "floor", 0, 0, 0);
    zu_importer3d_faceinsert(im, "first", 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zu_importer3d_faceinsert(im, "second", 1, 0, 0, 1, 0, 1, 0, 0, 1);
    zu_tscn3d* s = convert();
    EXPECT_EQ(imc_lines("gone/nothing.tga"), 0);
    EXPECT_EQ(imc_lines("Warning, texture not found!"), 0);
    EXPECT_EQ(imc_lines("a/wood.tga"), 1);
    // The second path is not printed because the material already made for the base name wood is
    // used again, which is also why the scene holds one material and both importer materials give
    // the same index.
    EXPECT_EQ(imc_lines("b/wood.tga"), 0);
    EXPECT_EQ(zu_scn3d_getnbmaterial3d(s), 1);
    EXPECT_EQ(zu_importer3d_getmaterial(im, 1)->sceneindex[0], zu_importer3d_getmaterial(im, 2)->sceneindex[0]);
    // The faces come sorted by render mode.
    zu_tobj3d* floor = imc_named(s, "floor");
    // The order after sorting is not fixed by this test, so the two modes are compared as a sum,
    // which is the same either way round.
    EXPECT_EQ(zu_obj3d_getfacerender(floor, 0, 0) + zu_obj3d_getfacerender(floor, 1, 0), imc_mode("m") + imc_mode("gm"));
}

TEST_F(Importer3dConvertTest, AnimatedTextureTakesItsNumberedFramesOrNoAnimationWithoutFrameZero)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    imc_picture("water.tga");
    imc_picture("water0.tga");
    imc_picture("water1.tga");
    imc_picture("lava.tga");
    // lava has a frame 1 but no frame 0, and that gap is what must leave it without an animation.
    // water has both frames 0 and 1.
    imc_picture("lava1.tga");
    importer(0);
    zu_importer3d_materialinsert(im, "water");
    zu_importer3d_materialinsertchannel(im, nullptr, "water.tga", "m", 0, 0, 0, 0);
    zu_importer3d_materialsetanimtexture(im, 5, 1, 2);
    zu_importer3d_materialinsert(im, "lava");
    zu_importer3d_materialinsertchannel(im, nullptr, "lava.tga", "m", 0, 0, 0, 0);
    zu_importer3d_materialsetanimtexture(im, 5, 1, 2);
    zu_importer3d_objinsert(im, "pool", 0, 0, 0);
    zu_importer3d_faceinsert(im, "water", 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zu_importer3d_faceinsert(im, "lava", 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zu_tscn3d* s = convert();
    zu_tmaterial3d* water = zu_scn3d_getnamedmaterial3d(s, "water");
    zu_tmaterial3d* lava = zu_scn3d_getnamedmaterial3d(s, "lava");
    ASSERT_NE(water, nullptr);
    ASSERT_NE(lava, nullptr);
    EXPECT_EQ(water->animtype, ZU_MATERIAL3D_ANIMTEXTURE);
    EXPECT_EQ(lava->animtype, 0);
    // The base material and its two frames; lava's frame 1 is not looked at.
    EXPECT_EQ(zu_scn3d_getnbmaterial3d(s), 4);
    // Two materials come from these frames, so the scene's four are water, water0, water1 and
    // lava.
    EXPECT_EQ(imc_lines("water0.tga"), 1);
    EXPECT_EQ(imc_lines("water1.tga"), 1);
    EXPECT_EQ(imc_lines("lava1.tga"), 0);
}

TEST_F(Importer3dConvertTest, EmptyObjectKeepsItsPlaceWithOrWithoutTheTetrahedron)
{
    for (int32_t preserve = 0; preserve < 2; ++preserve) {
        importer(0);
        zu_importer3d_scenesetpreserveemptyobject(im, preserve);
        zu_importer3d_objinsert(im, "root", 0, 0, 0);
        imc_square(im, "", 0, 0);
        zu_importer3d_objinsert(im, "node", 1, 2, 3);
        zu_importer3d_objsetparent(im, "root");
        zu_importer3d_objsetempty(im, 1);
        // The square is given to an object marked empty on purpose: its faces must vanish while
        // the key inserted next must survive.
        imc_square(im, "", 0, 0);
        zu_importer3d_objinsertanimquatern(im, 1, 2, 3, 0, 0, 0, 1);
        zu_tscn3d* s = convert();
        // Index 1 is node, as root was inserted first. These two checks read the importer after
        // the conversion, which has thrown away the node's vertices and kept its key.
        EXPECT_EQ(zu_importer3d_nbvertex(zu_importer3d_getobject(im, 1)), 0);
        EXPECT_EQ(zu_importer3d_nbkey(zu_importer3d_getobject(im, 1)), 1);
        zu_tobj3d* node = imc_named(s, "node");
        // The scene's check drops an object without faces: the placeholder keeps it.
        if (!preserve) {
            EXPECT_EQ(node, nullptr);
            zu_importer3d_free(im);
            im = nullptr;
            continue;
        }
        ASSERT_NE(node, nullptr);
        // The placeholder is a tetrahedron, with 4 points and 4 faces. The square that was
        // inserted had 2 faces, so these counts cannot come from it.
        EXPECT_EQ(zu_obj3d_getnbpoint(node), preserve ? 4 : 0);
        EXPECT_EQ(zu_obj3d_getnbface(node), preserve ? 4 : 0);
        EXPECT_EQ(zu_obj3d_getnbquaternanim(node), 1);
        EXPECT_EQ((node->flag & 0x2) != 0, preserve == 1);
        EXPECT_EQ(zu_importer3d_getobject(im, 1)->hidden, preserve);
        zu_importer3d_free(im);
        im = nullptr;
    }
}

TEST_F(Importer3dConvertTest, SkinnedFacesGoToTheBestScoredBoneAndSelfWeightsAreDropped)
{
    importer(0);
    zu_importer3d_objinsert(im, "arm", 0, 0, 0);
    zu_importer3d_objinsert(im, "hand", 0, 0, 0);
    zu_importer3d_objinsert(im, "body", 0, 0, 0);
    // Three corners 100 to arm, one 50 to hand: 300 x 3 x 3 against 50.
    zu_importer3d_faceinsert(im, "", 0, 0, 0, 1, 0, 0, 0, 1, 0);
    zu_importer3d_faceweight(im, 100, "arm", 100, "arm", 100, "arm");
    // A vertex weight goes to the last vertex inserted, here the third corner, so hand has a sum
    // of 50 and a count of 1 while arm scores 300 x 9 = 2700.
    zu_importer3d_vertexweight(im, 50, "hand");
    // Equal scores: the object inserted first.
    zu_importer3d_faceinsert(im, "", 0, 0, 0, 1, 0, 0, 0, 1, 0);
    zu_importer3d_faceweight(im, 10, "hand", 10, "arm", 0, "nobody");
    // A weight towards the face's own object is dropped: this face goes to hand.
    zu_importer3d_faceinsert(im, "", 0, 0, 0, 1, 0, 0, 0, 1, 0);
    // Had the weights to body counted, body would score 2000 x 2 x 2 = 8000 against 5 for hand,
    // and the face would have stayed where it was.
    zu_importer3d_faceweight(im, 1000, "body", 5, "hand", 1000, "body");
    zu_tscn3d* s = convert();
    EXPECT_EQ(zu_obj3d_getnbface(imc_named(s, "arm")), 2);
    EXPECT_EQ(zu_obj3d_getnbface(imc_named(s, "hand")), 1);
    EXPECT_EQ(zu_obj3d_getnbface(imc_named(s, "body")), 0);
    // The skinned object gives up its face list once its faces have been handed out to the bones.
    EXPECT_EQ(zu_importer3d_getobject(im, 2)->faces, nullptr);
}

// Weights name their bones over and over, in either case, among names of no
// object: each face goes to the bone its names match, with more bone names
// than the conversion keeps answers for.
TEST_F(Importer3dConvertTest, SkinnedFacesFindTheirBonesAmongManyNamesInEitherCase)
{
    constexpr int32_t kBones = 45, kFaces = 400;
    importer(0);
    for (int32_t b = 0; b < kBones; ++b) zu_importer3d_objinsert(im, ("Bone" + std::to_string(b)).c_str(), 0, 0, 0);
    zu_importer3d_objinsert(im, "skin", 0, 0, 0);
    int32_t expected[kBones] = {};
    for (int32_t f = 0; f < kFaces; ++f) {
        // 7 and 45 have no common factor, so the first 45 faces already reach all 45 bones. From
        // face 50 on, f / 50 shifts the sequence: face 50 gives (350 + 1) % 45 = 36.
        const int32_t b = (f * 7 + f / 50) % kBones;
        const std::string name = (f % 3 == 0 ? "BONE" : f % 3 == 1 ? "bone" : "Bone") + std::to_string(b);
        const std::string ghost = "ghost" + std::to_string(f % 40);
        zu_importer3d_faceinsert(im, "", 0, 0, 0, 1, 0, 0, 0, 1, 0);
        // The bone is named on two corners and scores 20 x 2 x 2 = 80, while the ghost on the
        // middle corner matches no object and adds nothing.
        zu_importer3d_faceweight(im, 10, name.c_str(), 10, ghost.c_str(), 10, name.c_str());
        // A second round on the same corners names the face's own object, whose weights are
        // dropped, and the ghost once more, so the winner must not change.
        zu_importer3d_faceweight(im, 1, "skin", 1, ghost.c_str(), 1, "skin");
        ++expected[b];
    }
    zu_tscn3d* s = convert();
    for (int32_t b = 0; b < kBones; ++b)
        EXPECT_EQ(zu_obj3d_getnbface(imc_named(s, ("Bone" + std::to_string(b)).c_str())), expected[b]) << b;
}

TEST_F(Importer3dConvertTest, PivotcenterTurnsSkinnedFacesIntoTheBoneFrame)
{
    for (int32_t pivot = 0; pivot < 2; ++pivot) {
        importer(0);
        zu_importer3d_scenesetpivotcenter(im, pivot);
        zu_importer3d_objinsert(im, "bone", 10, 0, 0);
        // A quarter turn about y in the first key.
        const float h = std::sqrt(0.5f);
        // The quaternion (0, h, 0, h) has sine and cosine of the half angle both equal to the root
        // of one half, that is 45 degrees, hence a turn of 90. The key's position is the bone's
        // pivot.
        zu_importer3d_objinsertanimquatern(im, 10, 0, 0, 0, h, 0, h);
        zu_importer3d_objinsert(im, "skin", 12, 0, 0);
        zu_importer3d_faceinsert(im, "", 1, 0, 0, 1, 1, 0, 1, 0, 1);
        zu_importer3d_faceweight(im, 1, "bone", 1, "bone", 1, "bone");
        zu_tscn3d* s = convert();
        zu_timporter3dobject* bone = zu_importer3d_getobject(im, 0);
        // The moved face brings three vertices of its own into the bone, which had none before.
        ASSERT_EQ(zu_importer3d_nbvertex(bone), 3);
        const zu_timporter3dvertex* v = zu_importer3d_getvertex(bone, 0);
        // (1, 0, 0) + 12 - 10: (3, 0, 0), turned a quarter when pivotcenter is set.
        if (pivot) {
            // With x near 0 the whole length of 3 must lie on z. The absolute values accept either
            // sign, so the test does not fix the direction of the turn.
            EXPECT_NEAR(std::fabs(v->x) + std::fabs(v->z), 3.0f, 1e-4f);
            EXPECT_NEAR(v->x, 0.0f, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(v->x, 3.0f);
            EXPECT_FLOAT_EQ(v->z, 0.0f);
        }
        EXPECT_EQ(zu_obj3d_getnbface(imc_named(s, "bone")), 1);
        zu_importer3d_free(im);
        im = nullptr;
    }
}

namespace {

// The skinning's input and answer kept in plain per-vertex lists, as the
// importer's records held them before an object kept its weights in one
// list: the bones' faces and vertices the step must leave.
struct ImcSkinFace {
    zu_timporter3dface face;  // texts as the importer holds them, compared by content
    // Row 0 holds the render texts and row 1 the texture texts. The prefixes r: and t: keep an
    // empty text apart from a null pointer, which becomes an empty string.
    std::string texts[2][ZU_IMPORTER3D_NBCHANNEL];
};
// A vertex with its weights in the order they were given. The resolved list is filled by
// imc_skinmodel and leaves out weights whose name matches no object or the vertex's own object.
struct ImcSkinVertex {
    float x, y, z;
    std::vector<std::pair<std::string, int32_t>> weights;  // name cut to 63 characters, weight
    std::vector<std::pair<int32_t, int32_t>> resolved;     // object, weight
};
struct ImcSkinObject {
    std::string name;
    float pivotx = 0, pivoty = 0, pivotz = 0;
    // True for the skins, whose faces the step hands out, and false for the bones.
    bool weighted = false;
    bool keyed = false;
    // Position x, y, z, then the four quaternion values. It is meaningful only when keyed is true.
    float key[7] = {};
    std::vector<ImcSkinVertex> vertices;
    std::vector<ImcSkinFace> faces;
};

// Makes a copy of a face that outlives the importer's own: the texts go into strings and the
// pointers are nulled. Two faces with the same content can then be compared byte by byte, even
// though the importer holds their texts at different addresses.
ImcSkinFace imc_skinface(const zu_timporter3dface* f)
{
    ImcSkinFace m{*f, {}};
    for (int32_t c = 0; c < ZU_IMPORTER3D_NBCHANNEL; ++c) {
        m.texts[0][c] = f->render[c] ? std::string("r:") + f->render[c] : "";
        m.texts[1][c] = f->texture[c] ? std::string("t:") + f->texture[c] : "";
        m.face.render[c] = m.face.texture[c] = nullptr;
    }
    return m;
}

// The step on the plain lists: weights resolved vertex by vertex (each bone
// named emptied at its first weight), each face's bone scored over its
// corners' lists, the faces copied to their bones in the bones' frames.
void imc_skinmodel(std::vector<ImcSkinObject>& objects, bool pivotcenter)
{
    // Works in two passes, because bones must be emptied and weights resolved for all objects
    // before the first face moves. Done in one pass, a later object's weight could still wipe a
    // bone that had already received faces.
    const int32_t n = int32_t(objects.size());
    std::vector<bool> emptied(size_t(n), false);
    for (int32_t oi = 0; oi < n; ++oi)
        for (ImcSkinVertex& v : objects[size_t(oi)].vertices) {
            v.resolved.clear();
            for (const auto& [name, weight] : v.weights) {
                int32_t bone = -1;
                // Objects are tried in insertion order and the first match wins, whatever its
                // case.
                for (int32_t j = 0; j < n && bone < 0; ++j)
                    if (zu_str_cmpcase(objects[size_t(j)].name.c_str(), name.c_str()) == 0) bone = j;
                // Skipping the object's own name also protects this loop: clearing objects[bone]
                // when bone is oi would destroy the vertex list being walked.
                if (bone < 0 || bone == oi) continue;
                v.resolved.emplace_back(bone, weight);
                // The bone is emptied whatever the weight, so a weight of 0 is enough. When the
                // bone is itself a skin, its vertices go together with their weights, and its own
                // faces are lost before they can be scored.
                if (!emptied[size_t(bone)]) {
                    objects[size_t(bone)].vertices.clear();
                    objects[size_t(bone)].faces.clear();
                    emptied[size_t(bone)] = true;
                }
            }
        }
    zu_tquatern* q = zu_math_quaternnew();
    for (int32_t oi = 0; oi < n; ++oi) {
        ImcSkinObject& o = objects[size_t(oi)];
        // A skin can also receive faces from an earlier skin. Those arrive on vertices without
        // weights, score nothing when their new owner's turn comes, and so move no further.
        if (!o.weighted) continue;
        for (const ImcSkinFace& f : o.faces) {
            std::vector<std::array<int64_t, 3>> tally;  // object, sum, count
            for (const zu_timporter3dcorner& corner : f.face.corners)
                for (const auto& [object, weight] : o.vertices[size_t(corner.vertex)].resolved) {
                    // Looks for the object among those met so far on this face. The count goes up
                    // per weight and not per corner, so a bone named twice on one vertex counts 2,
                    // and so does one whose vertex is used by two corners.
                    size_t t = 0;
                    while (t < tally.size() && tally[t][0] != object) ++t;
                    if (t == tally.size()) {
                        // A face keeps score for at most 48 objects; further ones are passed over,
                        // while those already in the list still add up. The random meshes have at
                        // most 17 objects and do not reach this limit.
                        if (tally.size() == 48) continue;
                        tally.push_back({object, 0, 0});
                    }
                    tally[t][1] += weight;
                    tally[t][2] += 1;
                }
            int32_t best = -1;
            int64_t bestscore = 0;
            for (const auto& t : tally) {
                // Squaring the count favours a bone named on several corners over one strong
                // weight: two weights of 30 score 60 x 4 = 240 and beat a single weight of 200.
                // The 64-bit type leaves room for the product.
                const int64_t score = t[1] * t[2] * t[2];
                // On equal scores the lower object index wins. A score of 0 never wins, so a face
                // whose weights are all 0 has no bone.
                if (score > bestscore || (score == bestscore && score > 0 && t[0] < best)) {
                    best = int32_t(t[0]);
                    bestscore = score;
                }
            }
            // A face without a winner is copied nowhere and is lost, since the step also empties
            // the skin it belonged to.
            if (best < 0 || best == oi) continue;
            ImcSkinObject& bone = objects[size_t(best)];
            zu_tmatrix turn{};
            // Without a key there is no rotation to undo, so such a bone's faces are moved by the
            // pivots alone even with pivotcenter on.
            const bool turned = pivotcenter && bone.keyed;
            if (turned) {
                zu_math_quaternsetpos(q, bone.key[0], bone.key[1], bone.key[2]);
                zu_math_quaternsetang(q, bone.key[3], bone.key[4], bone.key[5], bone.key[6]);
                zu_math_quaterntomatrix(q, &turn);
                // The key leads from the bone's frame outwards; its inverse brings the skin's
                // points into that frame.
                zu_math_matrixinvert(&turn);
            }
            ImcSkinFace moved = f;
            for (int32_t c = 0; c < 3; ++c) {
                const ImcSkinVertex& v = o.vertices[size_t(f.face.corners[c].vertex)];
                // From the skin's pivot to the bone's. The order of the additions matters: the
                // results are compared bit for bit, and another grouping could round differently.
                float x = v.x + o.pivotx - bone.pivotx;
                float y = v.y + o.pivoty - bone.pivoty;
                float z = v.z + o.pivotz - bone.pivotz;
                if (turned) zu_math_matrixtransform3d(&turn, x, y, z, &x, &y, &z);
                // Each moved corner gets a new vertex, even where the skin's faces shared one. The
                // index is the list's size before the push, so these two lines must stay in this
                // order.
                moved.face.corners[c].vertex = int32_t(bone.vertices.size());
                bone.vertices.push_back({x, y, z, {}, {}});
            }
            bone.faces.push_back(moved);
        }
    }
    zu_math_quaternfree(q);
}

}  // namespace

// Random skinned meshes (several weighted objects, indexed and loose faces,
// weights given per vertex and per face, names in any case, of no object,
// cut at 63 characters, of the vertex's own object or of another weighted
// object, faces with texts): the step leaves the bones as the per-vertex
// lists give them, to the bit.
TEST_F(Importer3dConvertTest, SkinningOnRandomMeshesMatchesPerVertexWeightLists)
{
    static const char* const kTextures[] = {"", "wood.tga", "stone.tga"};
    static const char* const kRenders[] = {"gm", "f", "gt"};
    // 24 fixed seeds; the trace names the seed on a failure, so that one mesh can be run again
    // alone.
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Gives 0 to n - 1, so n must be above 0. The remainder is taken directly from mt19937,
        // whose sequence the standard fixes, whereas the results of the standard distributions may
        // differ between libraries.
        auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        auto real = [&](float lo, float hi) { return lo + (hi - lo) * float(rng() % 10000) / 10000.0f; };
        importer(0);
        // Off for seeds 4, 8 and so on up to 24, so both ways of placing the vertices are covered.
        const bool pivotcenter = seed % 4 != 0;
        zu_importer3d_scenesetpivotcenter(im, pivotcenter ? 1 : 0);
        // 3 to 14 bones followed by 1 to 3 skins. An index below nbbone is therefore a bone.
        const int32_t nbbone = 3 + pick(12), nbskin = 1 + pick(3), nbobject = nbbone + nbskin;
        std::vector<ImcSkinObject> model(static_cast<size_t>(nbobject));
        for (int32_t i = 0; i < nbobject; ++i) {
            model[size_t(i)].name = (i < nbbone ? "bone" : "skin") + std::to_string(i);
            model[size_t(i)].weighted = i >= nbbone;
        }
        auto weightname = [&](int32_t self) -> std::string {
            // Of 20 draws, 14 give a bone in mixed case, 2 a ghost, 1 the object itself, 1 a skin
            // which may be the same object, 1 an overlong name and 1 a bone spelled as inserted.
            const int32_t k = pick(20);
            std::string name;
            if (k < 14) {
                name = model[size_t(pick(nbbone))].name;
                for (char& ch : name)
                    if (pick(2)) ch = char(std::toupper(uint8_t(ch)));
            } else if (k < 16) {
                name = "ghost" + std::to_string(pick(5));
            } else if (k < 17) {
                name = model[size_t(self)].name;
            } else if (k < 18) {
                name = model[size_t(nbbone + pick(nbskin))].name;
            } else if (k < 19) {
                name = model[0].name + std::string(70, 'x');  // cut at 63: names no object
            } else {
                name = model[size_t(pick(nbbone))].name;
            }
            return name;
        };
        // The importer keeps a weight's name in a buffer of fixed size, so the model must shorten
        // it the same way, leaving room for the ending zero, before names are compared.
        auto cut = [](const std::string& name) { return name.substr(0, ZU_IMPORTER3D_WEIGHTNAMESIZE - 1); };
        for (int32_t i = 0; i < nbobject; ++i) {
            ImcSkinObject& o = model[size_t(i)];
            o.pivotx = real(-5, 5);
            o.pivoty = real(-5, 5);
            o.pivotz = real(-5, 5);
            zu_importer3d_objinsert(im, o.name.c_str(), o.pivotx, o.pivoty, o.pivotz);
            if (!o.weighted) {
                // A face of its own, which stays unless a weight names the bone.
                zu_importer3d_faceinsert(im, "", 0, 0, 0, 1, 0, 0, 0, 1, 0);
                // About two bones in three get a key, so a pivotcenter round meets both turned and
                // unturned bones.
                if (pick(3)) {
                    // d is at least 0.2, so the length is never zero and the division below is
                    // always defined.
                    const float a = real(-1, 1), b = real(-1, 1), c = real(-1, 1), d = real(0.2f, 1);
                    const float l = std::sqrt(a * a + b * b + c * c + d * d);
                    const float key[7] = {o.pivotx, o.pivoty, o.pivotz, a / l, b / l, c / l, d / l};
                    o.keyed = true;
                    std::copy(key, key + 7, o.key);
                    zu_importer3d_objinsertanimquatern(im, key[0], key[1], key[2], key[3], key[4], key[5], key[6]);
                }
                continue;
            }
            const int32_t nbface = 20 + pick(200);
            for (int32_t f = 0; f < nbface; ++f) {
                const int32_t nbvertex = int32_t(o.vertices.size());
                // The first face is always a loose one, as there are no vertices to index yet. The
                // three picks may coincide, which gives a face that counts one vertex's weights
                // more than once.
                if (nbvertex >= 3 && pick(2)) {
                    const int32_t a = pick(nbvertex), b = pick(nbvertex), c = pick(nbvertex);
                    zu_importer3d_faceinsertindexed(im, a, b, c, "");
                } else {
                    float p[9];
                    for (float& x : p) x = real(-20, 20);
                    zu_importer3d_faceinsert(im, "", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
                    // Mirrors the importer, which adds three new vertices per loose face, so that
                    // the corner indices read back below fit the model's list.
                    for (int32_t c = 0; c < 3; ++c) o.vertices.push_back({p[3 * c], p[3 * c + 1], p[3 * c + 2], {}, {}});
                }
                if (pick(4) == 0)
                    zu_importer3d_faceinsertchannel(im, 255, 255, 255, 255, kTextures[pick(3)], kRenders[pick(3)], 0, 0, 1, 0,
                                                    0, 1);
                // Read back from the importer to learn which vertices the weights land on; no face
                // is inserted while the pointer is in use.
                const zu_timporter3dface* face = zu_importer3d_getface(zu_importer3d_getobject(im, i), f);
                ASSERT_NE(face, nullptr);
                // 0 to 3 rounds, so some faces stay without weights and others name up to three
                // bones per corner.
                for (int32_t round = pick(4); round > 0; --round) {
                    std::string names[3];
                    int32_t weights[3];
                    for (int32_t c = 0; c < 3; ++c) {
                        names[c] = weightname(i);
                        weights[c] = pick(200);
                    }
                    zu_importer3d_faceweight(im, weights[0], names[0].c_str(), weights[1], names[1].c_str(), weights[2],
                                             names[2].c_str());
                    for (int32_t c = 0; c < 3; ++c)
                        o.vertices[size_t(face->corners[c].vertex)].weights.emplace_back(cut(names[c]), weights[c]);
                }
                // Now and then a weight on the last vertex alone.
                if (pick(5) == 0) {
                    const std::string name = weightname(i);
                    const int32_t weight = pick(200);
                    zu_importer3d_vertexweight(im, weight, name.c_str());
                    // This is the last vertex added to the object, which after an indexed face
                    // need not be one of that face's corners. The list is never empty here because
                    // the first face is loose.
                    o.vertices.back().weights.emplace_back(cut(name), weight);
                }
            }
        }
        // The faces as the building operations left them (the texts too).
        for (int32_t i = 0; i < nbobject; ++i) {
            zu_timporter3dobject* io = zu_importer3d_getobject(im, i);
            // Taken before the skinning runs, since that step releases the skins' lists. The
            // bones' vertices are read here as well, because the model has not recorded them until
            // now.
            for (int32_t f = 0; f < zu_importer3d_nbface(io); ++f)
                model[size_t(i)].faces.push_back(imc_skinface(zu_importer3d_getface(io, f)));
            if (model[size_t(i)].weighted) continue;
            for (int32_t v = 0; v < zu_importer3d_nbvertex(io); ++v) {
                const zu_timporter3dvertex* iv = zu_importer3d_getvertex(io, v);
                model[size_t(i)].vertices.push_back({iv->x, iv->y, iv->z, {}, {}});
            }
        }
        imc_skinmodel(model, pivotcenter);

        // Calls the skinning step alone, without a scene, so no later step can alter the vertices
        // before they are compared. The scratch quaternion belongs to the test and is freed right
        // after.
        zu_timporter3dconversion c{im, nullptr, zu_math_quaternnew(), 0};
        zu_importer3d_skinning(c);
        zu_math_quaternfree(c.scratch);
        for (int32_t i = 0; i < nbobject; ++i) {
            SCOPED_TRACE(model[size_t(i)].name);
            zu_timporter3dobject* io = zu_importer3d_getobject(im, i);
            // A skin ends up with no lists at all, even when the model shows faces moved into it,
            // so the skins are checked for null and not against the model.
            if (model[size_t(i)].weighted) {
                EXPECT_EQ(io->vertices, nullptr);
                EXPECT_EQ(io->faces, nullptr);
                EXPECT_EQ(io->weights, nullptr);
                continue;
            }
            const ImcSkinObject& o = model[size_t(i)];
            ASSERT_EQ(zu_importer3d_nbvertex(io), int32_t(o.vertices.size()));
            for (int32_t v = 0; v < zu_importer3d_nbvertex(io); ++v) {
                const zu_timporter3dvertex* iv = zu_importer3d_getvertex(io, v);
                const float got[3] = {iv->x, iv->y, iv->z};
                const float want[3] = {o.vertices[size_t(v)].x, o.vertices[size_t(v)].y, o.vertices[size_t(v)].z};
                // Comparing bytes is stricter than comparing floats: it tells 0 from -0 and allows
                // no rounding difference.
                EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << "vertex " << v;
                EXPECT_EQ(iv->nbweight, 0);
            }
            ASSERT_EQ(zu_importer3d_nbface(io), int32_t(o.faces.size()));
            for (int32_t f = 0; f < zu_importer3d_nbface(io); ++f) {
                const ImcSkinFace got = imc_skinface(zu_importer3d_getface(io, f));
                // The text pointers were nulled in both copies, so this covers the rest of the
                // record, and the loop below compares the texts themselves.
                EXPECT_EQ(std::memcmp(&got.face, &o.faces[size_t(f)].face, sizeof got.face), 0) << "face " << f;
                for (int32_t k = 0; k < 2; ++k)
                    for (int32_t ch = 0; ch < ZU_IMPORTER3D_NBCHANNEL; ++ch)
                        EXPECT_EQ(got.texts[k][ch], o.faces[size_t(f)].texts[k][ch]) << "face " << f;
            }
        }
        zu_importer3d_free(im);
        im = nullptr;
    }
}

TEST_F(Importer3dConvertTest, ChannelRulesObjectRenderOverMaterialAndColoursOnlyWhenSet)
{
    imc_picture("stone.tga");
    imc_picture("glass.tga");
    importer(0);
    zu_importer3d_materialinsert(im, "stone");
    zu_importer3d_materialinsertchannel(im, nullptr, "stone.tga", "m", 0, 0, 0, 0);
    zu_importer3d_materialinsert(im, "red");
    // The colour reads back as a 255 with r, g and b all 0, so 255 is the alpha, and one non-zero
    // part is enough for the colour to count as set.
    zu_importer3d_materialinsertchannel(im, nullptr, "", "g", 255, 0, 0, 0);
    zu_importer3d_objinsert(im, "window", 0, 0, 0);
    // A channel on the object itself, while its face uses stone; both the render mode and the
    // material must come from this channel.
    zu_importer3d_objinsertchannel(im, "glass.tga", "gt", 0, 0, 0, 0);
    zu_importer3d_faceinsert(im, "stone", 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zu_importer3d_objinsert(im, "wall", 0, 0, 0);
    zu_importer3d_faceinsert(im, "stone", 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zu_importer3d_objinsert(im, "red", 0, 0, 0);
    zu_importer3d_faceinsert(im, "red", 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zu_importer3d_objinsert(im, "mapped", 0, 0, 0);
    zu_importer3d_faceinsert(im, "stone", 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zu_importer3d_faceinsertchannel(im, 0, 0, 0, 0, "", "m", 0.25f, 0.5f, 1, 0, 0, 1);
    // One triple per corner. Corner 0 reads back below with 10 and 30 in its first and last colour
    // parts and an alpha of 255.
    zu_importer3d_facesetcolor(im, 10, 20, 30, 0, 0, 0, 0, 0, 0);
    zu_tscn3d* s = convert();
    zu_tobj3d* window = imc_named(s, "window");
    EXPECT_EQ(zu_obj3d_getfacerender(window, 0, 0), imc_mode("gt"));
    // The material made for the object's channel is found under the texture's base name without
    // its extension.
    EXPECT_EQ(zu_obj3d_getfacematerial(window, 0, 0),
              zu_scn3d_getmaterial3dindex(s, zu_scn3d_getnamedmaterial3d(s, "glass")));
    zu_tobj3d* wall = imc_named(s, "wall");
    EXPECT_EQ(zu_obj3d_getfacerender(wall, 0, 0), imc_mode("m"));
    EXPECT_EQ(zu_obj3d_getfacematerial(wall, 0, 0),
              zu_scn3d_getmaterial3dindex(s, zu_scn3d_getnamedmaterial3d(s, "stone")));
    // A colour of 0, 0, 0, 0 leaves the face's own; 255, 0, 0, 0 sets it.
    zu_tscn3d* plain = zu_scn3d_new();
    scenes.push_back(plain);
    zu_scn3d_insertobj3d(plain, "plain", 0, 0, 0);
    zu_tobj3d* fresh = zu_scn3d_getindexedobj3d(plain, 0);
    // A face built by hand shows what colour a new face has, so the check holds without writing
    // that default into the test.
    for (int32_t i = 0; i < 3; ++i) zu_obj3d_insertpoint(fresh, float(i), 0, 0);
    zu_obj3d_insertface(fresh, 0, 1, 2);
    int32_t d[4] = {}, a = 0, r = 0, g = 0, b = 0;
    zu_obj3d_getfacecolor(fresh, 0, 0, &d[0], &d[1], &d[2], &d[3]);
    zu_obj3d_getfacecolor(wall, 0, 0, &a, &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({a, r, g, b}), std::vector<int32_t>(d, d + 4));
    zu_obj3d_getfacecolor(imc_named(s, "red"), 0, 0, &a, &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({a, r, g, b}), std::vector<int32_t>({255, 0, 0, 0}));
    zu_tobj3d* mapped = imc_named(s, "mapped");
    float u = 0, v = 0;
    zu_obj3d_getpointfacecoordmap(mapped, 0, 0, 0, &u, &v);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    int32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    zu_obj3d_getpointfacecolor(mapped, 0, 0, &c0, &c1, &c2, &c3);
    EXPECT_EQ(c0, 255);
    EXPECT_EQ(c1, 10);
    EXPECT_EQ(c3, 30);
}

TEST_F(Importer3dConvertTest, ZlimitIsNotAppliedAtLevelZeroWithAnExplosion)
{
    // Both rounds build the same object, with the same limit and explosion, so the level alone
    // decides whether 100 or 0 is read back.
    for (int32_t level = 0; level < 2; ++level) {
        importer(level);
        zu_importer3d_objinsert(im, "rock", 0, 0, 0);
        imc_square(im, "", 0, 0);
        zu_importer3d_objsetzlimit(im, 100);
        zu_importer3d_objsetexplode(im, 5);
        zu_tscn3d* s = convert();
        EXPECT_EQ(zu_obj3d_getzlimit(imc_named(s, "rock")), level ? 100 : 0) << level;
        zu_importer3d_free(im);
        im = nullptr;
    }
}

// ---- second phase ----

TEST_F(Importer3dConvertTest, ScaleDoublesPositionsAndPrintsOnlyWhenNot256)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    importer(0);
    zu_importer3d_objinsert(im, "box", 1, 2, 3);
    imc_square(im, "", 0, 0);
    zu_tscn3d* s = convert();
    EXPECT_EQ(imc_lines("Scaling..."), 0);
    float x = 0, y = 0, z = 0;
    zu_obj3d_getpos(imc_named(s, "box"), &x, &y, &z);
    EXPECT_FLOAT_EQ(z, 3.0f);
    // 256 stands for a factor of 1, so 512 doubles: the box at (1, 2, 3) goes to (2, 4, 6).
    // Converting the same importer again must start from the unscaled position.
    zu_importer3d_scenesetscale(im, 512);
    zu_tscn3d* twice = convert();
    EXPECT_EQ(imc_lines("Scaling..."), 1);
    zu_obj3d_getpos(imc_named(twice, "box"), &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(z, 6.0f);
}

TEST_F(Importer3dConvertTest, WeldingAt32MergesCloserPointsAndSkipsALightOfAQuarter)
{
    importer(1);
    zu_importer3d_scenesetwelding(im, 1);
    // 32 / 256 = 0.125, the distance checked below; 0.1 lies within it and 0.2 does not.
    zu_importer3d_scenesetweldingsize(im, 32);
    zu_importer3d_scenesetsmoothlight(im, 0);
    zu_importer3d_objinsert(im, "plate", 0, 0, 0);
    zu_importer3d_faceinsert(im, "", 0, 0, 0, 4, 0, 0, 0, 0, 4);
    zu_importer3d_faceinsert(im, "", 4.1f, 0, 0, 4, 0, 4, 0, 0, 4);  // 0.1 from (4, 0, 0): merged
    zu_importer3d_faceinsert(im, "", 0, 0, 4.2f, 4, 0, 4, 8, 0, 8);  // 0.2 from (0, 0, 4): kept
    zu_importer3d_lightinsert(im, "small", 255, 255, 255, 1, 1, 1, 0.25f);
    zu_tscn3d* s = convert();
    zu_tobj3d* plate = imc_named(s, "plate");
    // Nine corners are inserted. What remains is (0, 0, 0), (4, 0, 0), (0, 0, 4), (4, 0, 4), (0,
    // 0, 4.2) and (8, 0, 8).
    EXPECT_EQ(zu_obj3d_getnbpoint(plate), 6);
    EXPECT_FLOAT_EQ(zu_eng3d_getweldingsize(), 0.125f);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(zu_sys_getfield(), "importer_weldingsize"), "32");
    for (int32_t f = 0; f < zu_obj3d_getnbface(plate); ++f) {
        int32_t a = 0, r = 0, g = 0, b = 0;
        zu_obj3d_getpointfacecolor(plate, f, 0, &a, &r, &g, &b);
        EXPECT_EQ(r + g + b, 0) << f;  // nothing baked
    }
}

TEST_F(Importer3dConvertTest, LightsBakeAsAmbientAtLevelZeroAndStayWithoutRelease)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    for (int32_t level = 0; level < 2; ++level) {
        importer(level);
        zu_importer3d_scenesetlightraytracing(im, 1);
        zu_importer3d_scenesetsmoothlight(im, 0);
        zu_importer3d_objinsert(im, "floor", 0, 0, 0);
        imc_square(im, "", -2, -2, 4);
        zu_importer3d_lightinsert(im, "lamp", 40, 50, 60, 0, -1, 0, 8.0f);  // under the floor's faces
        zu_tscn3d* s = convert();
        // The scene object of a light carries the light's name behind the prefix light_.
        zu_tobj3d* lamp = imc_named(s, "light_lamp");
        ASSERT_NE(lamp, nullptr);
        EXPECT_NE(lamp->flag & 0x2, 0u);
        zu_tobj3d* floor = imc_named(s, "floor");
        int32_t a = 0, r = 0, g = 0, b = 0;
        zu_obj3d_getpointfacecolor(floor, 0, 0, &a, &r, &g, &b);
        // At level 0 the floor takes exactly the lamp's colour, with no loss over distance. At
        // level 1 the value depends on the lighting calculation, so the test asks only for some
        // red.
        if (level == 0) {
            EXPECT_EQ(r, 40);
            EXPECT_EQ(g, 50);
            EXPECT_EQ(b, 60);
        } else {
            EXPECT_GT(r, 0);
        }
        // The console keeps the first round's line, so the second round finds two.
        EXPECT_EQ(imc_lines("Adding omni: light_lamp"), level + 1);
        EXPECT_EQ(imc_lines("Welding..."), 0);
        zu_importer3d_free(im);
        im = nullptr;
    }
    importer(0);
    // The same light with release on: it must leave no object behind in the scene.
    zu_importer3d_scenesetreleaselight(im, 1);
    zu_importer3d_lightinsert(im, "lamp", 40, 50, 60, 0, 1, 0, 8.0f);
    EXPECT_EQ(imc_named(convert(), "light_lamp"), nullptr);
}

TEST_F(Importer3dConvertTest, MorphSetsGiveFrameZeroItsTargetsPaddedOrNot)
{
    // Frame numbers of one, two and three digits. The second set's first name is in capitals, so
    // frames must also be matched whatever their case.
    const char* sets[][3] = {{"mrph0_run_0", "mrph0_run_1", "mrph0_run_2"},
                             {"MRPH1_walk_00", "mrph1_walk_01", "mrph1_walk_02"},
                             {"mrph2_jump_000", "mrph2_jump_001", "mrph2_jump_002"}};
    for (const auto& set : sets) {
        importer(0);
        // Frame 2 first, then frame 0, then 1: the walk meets every order.
        for (int32_t order : {2, 0, 1}) {
            zu_importer3d_objinsert(im, set[order], 0, 0, 0);
            // The second corner lies at 1 + order, that is x = 1, 2 or 3, so the three frames have
            // different shapes.
            zu_importer3d_faceinsert(im, "", 0, 0, 0, 1 + float(order), 0, 0, 0, 1, 0);
            zu_importer3d_objinsertanimquatern(im, 0, 0, 0, 0, 0, 0, 1);
            zu_importer3d_objsetfacemap(im, 1);
            zu_importer3d_objsetexplode(im, 3);
        }
        zu_importer3d_objinsert(im, "after", 0, 0, 0);
        zu_importer3d_faceinsert(im, "", 0, 0, 0, 1, 0, 0, 0, 1, 0);
        zu_tscn3d* s = convert();
        // Four objects go in and two remain: frame 0, which takes the other two frames as its
        // morph targets, and the object after them.
        ASSERT_EQ(zu_scn3d_getnbobj3d(s), 2) << set[0];
        zu_tobj3d* first = imc_named(s, set[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(zu_obj3d_getnbmorphanim(first), 2);
        // The key given to frame 0 above must not survive in the morph object.
        EXPECT_EQ(zu_obj3d_getnbquaternanim(first), 0);
        EXPECT_NE(imc_named(s, "after"), nullptr);
        // The deleted frames keep no scene object; frame 0 keeps its own.
        EXPECT_EQ(zu_importer3d_getobject(im, 0)->sceneobject, -1);
        EXPECT_EQ(zu_importer3d_getobject(im, 2)->sceneobject, -1);
        zu_importer3d_free(im);
        im = nullptr;
    }
}

TEST_F(Importer3dConvertTest, NgonifyOnACubeOfTwelveTrianglesPrintsTheCounts)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    importer(2);
    zu_importer3d_scenesetngonify(im, 2);
    zu_importer3d_scenesetwelding(im, 1);
    zu_importer3d_scenesetlightraytracing(im, 0);
    zu_importer3d_objinsert(im, "cube", 0, 0, 0);
    const float p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& v : p) zu_importer3d_vertexinsert(im, v[0], v[1], v[2]);
    const int32_t quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    for (const auto& q : quads) {
        // Each quad is cut along the diagonal from its first to its third corner, so 6 quads give
        // 12 triangles. Joining the pairs that lie in one plane brings back 6, the first number of
        // the printed line.
        zu_importer3d_faceinsertindexed(im, q[0], q[1], q[2], "");
        zu_importer3d_faceinsertindexed(im, q[0], q[2], q[3], "");
    }
    convert();
    EXPECT_EQ(imc_lines("Total faces: 6 / 12"), 1);
}

TEST_F(Importer3dConvertTest, FaceMappingMaterialOnLaterFacesMapsTheObject)
{
    importer(0);
    zu_importer3d_materialinsert(im, "plain");
    zu_importer3d_materialinsertchannel(im, nullptr, "", "g", 0, 0, 0, 0);
    zu_importer3d_materialinsert(im, "mapped");
    zu_importer3d_materialinsertchannel(im, nullptr, "", "g", 0, 0, 0, 0);
    // Only this material asks for mapping, and only the wall's second face uses it, while the
    // check reads the first face.
    zu_importer3d_materialsetfacemap(im, 1);
    // A morph set before the wall: its frame 1 is deleted, which moves the
    // wall's scene object down by one; the mapping still finds it.
    zu_importer3d_objinsert(im, "mrph0_door_0", 0, 0, 0);
    zu_importer3d_faceinsert(im, "plain", 0, 0, 0, 1, 0, 0, 0, 1, 0);
    zu_importer3d_objinsert(im, "mrph0_door_1", 0, 0, 0);
    zu_importer3d_faceinsert(im, "plain", 0, 0, 0, 2, 0, 0, 0, 1, 0);
    zu_importer3d_objinsert(im, "wall", 0, 0, 0);
    zu_importer3d_faceinsert(im, "plain", 0, 0, 0, 4, 0, 0, 0, 4, 0);
    zu_importer3d_faceinsert(im, "mapped", 0, 0, 0, 4, 0, 0, 0, 4, 0);
    zu_tscn3d* s = convert();
    zu_tobj3d* wall = imc_named(s, "wall");
    float u = 0, v = 0, su = 0, sv = 0;
    // Adds up absolute values over the three corners, so coordinates of opposite sign cannot
    // cancel; a sum of 0 would mean the face was never mapped.
    for (int32_t n = 0; n < 3; ++n) {
        zu_obj3d_getpointfacecoordmap(wall, 0, 0, n, &u, &v);
        su += std::fabs(u);
        sv += std::fabs(v);
    }
    EXPECT_GT(su + sv, 0.0f);  // the first face was given coordinates too
}

TEST_F(Importer3dConvertTest, TargetsSaveBothFilesAndNoTargetsSaveNothing)
{
    importer(0);
    zu_importer3d_objinsert(im, "sector_room", 0, 0, 0);
    imc_square(im, "", 0, 0, 4);
    convert();
    int32_t size = 0;
    // The first conversion ran without target names, and a size of 0 means that no file was
    // written.
    EXPECT_EQ(zu_file_getsize("room.scn"), 0);
    zu_importer3d_scenesettargetfile(im, "room.scn");
    zu_importer3d_scenesettargetworld3dfile(im, "room.wld");
    zu_tscn3d* s = convert();
    ASSERT_NE(s, nullptr);
    // Loading the file back shows that it holds a usable scene, which a size check alone would
    // not.
    zu_tscn3d* loaded = zu_scn3d_load("room.scn");
    ASSERT_NE(loaded, nullptr);
    scenes.push_back(loaded);
    EXPECT_NE(imc_named(loaded, "sector_room"), nullptr);
    EXPECT_NE(zu_file_getsize("room.wld"), 0);
    (void)size;
}

TEST_F(Importer3dConvertTest, MissingTextureGivesTheRedLineAndTheWindowAfterSaving)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    importer(0);
    zu_importer3d_materialinsert(im, "gone");
    zu_importer3d_materialinsertchannel(im, nullptr, "maps/gone.tga", "m", 0, 0, 0, 0);
    zu_importer3d_objinsert(im, "box", 0, 0, 0);
    imc_square(im, "gone", 0, 0);
    zu_importer3d_scenesettargetfile(im, "box.scn");
    // The message window opens inside convert(), so its answer has to be queued beforehand.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    convert();
    EXPECT_EQ(imc_lines("Warning, texture not found!"), 1);
    EXPECT_EQ(imc_lines("Errors detected, check message log then press close to continue..."), 1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);  // the window took its answer
    // A missing texture is reported but does not stop the scene from being saved.
    EXPECT_NE(zu_file_getsize("box.scn"), 0);
}
