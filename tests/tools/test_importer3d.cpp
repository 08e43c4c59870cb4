// The 3D importer's record, settings field and building operations.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_importer3d.h"
#include "zu_importer3d_internal.h"
#include "zu_kestrune.h"
#include "zu_scn3d_life.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

// The option fields the tests install are released before the reset.
class Importer3dTest : public ZuTest {
protected:
    void TearDown() override
    {
        zu_field_free(zu_sys_getfield());
        // The getter would otherwise go on handing out the field just freed, so the pointer is
        // cleared before the base class runs its own reset.
        zu_sys_setfield(nullptr);
        ZuTest::TearDown();
    }
};

// The engine option field the kernel makes (its defaults for every key).
void imp_kerneloptions()
{
    // Any field left by an earlier call goes first, so that updateoption starts from no field and
    // none of its keys can carry over.
    zu_field_free(zu_sys_getfield());
    zu_sys_setfield(nullptr);
    zu_kestrune_updateoption();
}

// An option field holding only the given keys (no controls).
void imp_options(const std::vector<std::pair<const char*, const char*>>& keys)
{
    zu_tfield* field = zu_field_new();
    for (const auto& [name, value] : keys) zu_field_insertkey(field, name, value, "");
    // The installed field belongs to the fixture: the next imp_options or imp_kerneloptions call,
    // or TearDown, frees it. An empty key list still installs a field, one without keys, rather
    // than null.
    zu_field_free(zu_sys_getfield());
    zu_sys_setfield(field);
}

// Counts the console lines equal to the whole text, so a test can require that a message was
// printed exactly once. A line that merely contains the text is not counted.
int32_t imp_consollines(const std::string& text)
{
    int32_t count = 0;
    for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
        // The buffer is cleared on each turn, so a line left unwritten compares as empty and not
        // as the previous one.
        char line[512] = {};
        zu_winbox_getconsolline(i, line, nullptr);
        count += text == line;
    }
    return count;
}

zu_timporter3dmaterial* imp_material(zu_timporter3d* im, int32_t i) { return zu_importer3d_getmaterial(im, i); }
zu_timporter3dobject* imp_object(zu_timporter3d* im, int32_t i) { return zu_importer3d_getobject(im, i); }
zu_timporter3dface* imp_face(zu_timporter3d* im, int32_t o, int32_t f) { return zu_importer3d_getface(imp_object(im, o), f); }

// The release callback is a plain function without state of its own, so it counts in this global.
// A test sets it to 0 before relying on it.
int32_t imp_released = 0;
void imp_countrelease(void*) { ++imp_released; }

}  // namespace

// ---- the record and the options ----

TEST_F(Importer3dTest, NewImporterTakesTheKernelDefaults)
{
    // The options go in before the importer is made, because zu_importer3d_new reads them at that
    // moment.
    imp_kerneloptions();
    zu_timporter3d* im = zu_importer3d_new();
    ASSERT_NE(im, nullptr);
    const std::vector<std::pair<const char*, int32_t>> expected = {
        {"optimizationlevel", im->optimizationlevel}, {"welding", im->welding}, {"weldingsize", im->weldingsize},
        {"ngonify", im->ngonify}, {"octree", im->octree}, {"xyzcenter", im->xyzcenter}, {"ycenter", im->ycenter},
        {"pivotcenter", im->pivotcenter}, {"texturecompression", im->texturecompression},
        {"lightraytracing", im->lightraytracing}, {"lightradiosity", im->lightradiosity},
        {"fastradiosity", im->fastradiosity}, {"scale", im->scale}, {"radiosityiteration", im->radiosityiteration},
        {"radiosityradius", im->radiosityradius}, {"radiosityattenuation", im->radiosityattenuation},
        {"cameraspeed", im->cameraspeed}, {"quaternspeed", im->quaternspeed}, {"morphspeed", im->morphspeed},
        {"ambient red", im->ambientlight[0]}, {"ambient green", im->ambientlight[1]},
        {"ambient blue", im->ambientlight[2]}, {"releaselight", im->releaselight}, {"smoothlight", im->smoothlight},
        {"forcenormal", im->forcenormal}, {"releasefirstframe", im->releasefirstframe},
        {"usefield", im->usefield}, {"preserveemptyobject", im->preserveemptyobject},
        {"hierarchisedanimation", im->hierarchisedanimation}, {"refcount", im->refcount}};
    // The values follow the order of the names above: the third, 32, is weldingsize and the
    // thirteenth, 256, is scale. A new entry has to go in at the same place in both lists.
    const int32_t values[] = {2, 1, 32, 2, 1, 1, 0, 0, 0, 1, 0, 1, 256, 1, 4, 32, 256, 256, 256, 0, 0, 0, 1, 1, 0, 0,
                              0, 0, 0, 0};
    // An assertion, not an expectation: with lists of different lengths the loop below could read
    // past the end of the values.
    ASSERT_EQ(expected.size(), std::size(values));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i].second, values[i]) << expected[i].first;
    EXPECT_EQ(im->crunch, zu_sys_getpack());
    EXPECT_STREQ(im->name, "");
    EXPECT_EQ(im->field, nullptr);
    // The five lists exist from the start, empty but not null.
    for (zu_txarray* list : {im->mergescenes, im->materials, im->objects, im->lights, im->camerakeys}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(zu_xarray_getnbcell(list), 0);
    }
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, CentringAndCompressionReadWithoutRegardToCase)
{
    struct Case {
        const char* center;
        const char* compression;
        int32_t xyz, y, pivot, texture;
    };
    // Each row gives the two option texts, then the three centring flags and the compression
    // number. No row sets more than one flag, and words outside the known ones, such as "middle"
    // and "jpeg", give 0 just as "no" and "rgb" do.
    const Case cases[] = {
        {"Pivot", "VQ", 0, 0, 1, 4},  {"PIVOT", "dct", 0, 0, 1, 3},   {"xYz", "Zutc", 1, 0, 0, 2},
        {"y", "paletted", 0, 1, 0, 1}, {"middle", "jpeg", 0, 0, 0, 0}, {"no", "rgb", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        imp_options({{"importer_center", c.center}, {"importer_texturecompression", c.compression}});
        zu_timporter3d* im = zu_importer3d_new();
        EXPECT_EQ(im->xyzcenter, c.xyz) << c.center;
        EXPECT_EQ(im->ycenter, c.y) << c.center;
        EXPECT_EQ(im->pivotcenter, c.pivot) << c.center;
        EXPECT_EQ(im->texturecompression, c.texture) << c.compression;
        zu_importer3d_free(im);
    }
    // Missing keys read 0: no centring, rgb, no ambient light.
    imp_options({});
    zu_timporter3d* im = zu_importer3d_new();
    // The scale is 0 here, not the kernel's 256: a key missing from the field does not fall back
    // on the kernel's default.
    EXPECT_EQ(im->xyzcenter + im->ycenter + im->pivotcenter + im->texturecompression + im->scale, 0);
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, AddrefThenTwoFreesDestroyOnTheSecondAndTellTheOwner)
{
    imp_released = 0;
    zu_timporter3d* im = zu_importer3d_new();
    int owner = 0;
    zu_importer3d_setparentclass(im, &owner, imp_countrelease);
    EXPECT_EQ(zu_importer3d_getparentclass(im), &owner);
    // The count holds the extra references, so 0 means one holder. It goes from 0 to 1 with
    // addref, back to 0 with the first free, and the second free, finding 0, destroys the importer
    // and calls the release.
    EXPECT_EQ(zu_importer3d_getref(im), 0);
    zu_importer3d_addref(im);
    EXPECT_EQ(zu_importer3d_getref(im), 1);
    zu_importer3d_free(im);
    EXPECT_EQ(imp_released, 0);
    EXPECT_EQ(zu_importer3d_getref(im), 0);
    zu_importer3d_free(im);
    // From here the importer is gone, so the result is read from the global counter and not from
    // the object.
    EXPECT_EQ(imp_released, 1);
    // Null is nothing everywhere.
    zu_importer3d_free(nullptr);
    EXPECT_EQ(zu_importer3d_getfield(nullptr), nullptr);
    EXPECT_EQ(zu_importer3d_getref(nullptr), 0);
}

TEST_F(Importer3dTest, FreeReleasesEverythingTheImporterOwns)
{
    // A filled importer, weights, face texts, merged scenes and both fields:
    // the sanitizer's leak check sees what is not released.
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_materialinsert(im, "wood");
    zu_importer3d_objinsert(im, "box", 0, 0, 0);
    zu_importer3d_faceinsert(im, "wood", 0, 0, 0, 1, 0, 0, 0, 1, 0);
    zu_importer3d_faceinsertchannel(im, 255, 1, 2, 3, "maps/wood.tga", "gm", 0, 0, 1, 0, 0, 1);
    zu_importer3d_faceweight(im, 10, "box", 20, "arm", 30, "hand");
    zu_importer3d_objinsertanimangle(im, 0, 1024, 0, 1, 2, 3);
    // No pointer to the new scene is kept here, so nobody but the importer can release it. The
    // same goes for the two fields made below.
    zu_importer3d_scenemergescene(im, zu_scn3d_new());
    zu_importer3d_scenesetfield(im, zu_field_new());
    zu_importer3d_updatefield(im);
    zu_importer3d_insertfield(im, zu_field_new());
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, LoadbitmapFallsBackOnTheBareFileName)
{
    zu_tbitmap* picture = zu_bitmap_create("wood", 8, 8, 16);
    // The picture is saved without a directory while the load asks for "maps/far/wood.tga", so the
    // load can succeed by dropping the directory.
    zu_bitmap_savetga(picture, "wood.tga");
    zu_bitmap_free(picture);
    zu_tbitmap* loaded = zu_importer3d_loadbitmap("maps/far/wood.tga");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->sizex, 8);
    zu_bitmap_free(loaded);
    EXPECT_EQ(zu_importer3d_loadbitmap("maps/far/stone.tga"), nullptr);
}

// ---- the settings field ----

TEST_F(Importer3dTest, UpdatefieldFillsTheTwentySceneKeysAndChangesNothingTheSecondTime)
{
    imp_kerneloptions();
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_scenesetname(im, "room", "");
    zu_importer3d_materialinsert(im, "wood");
    zu_importer3d_materialinsertchannel(im, nullptr, "wood.tga", "gm", 255, 128, 128, 128);
    zu_importer3d_objinsert(im, "box", 0, 0, 0);
    zu_importer3d_scenesetcrunch(im, 3);  // the kernel's default 6 is beyond the key's limit
    zu_importer3d_updatefield(im);
    zu_tfield* field = zu_importer3d_getfield(im);
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "scene"), "room");
    // The key "scene" carries two things: a value, the scene's name, and a field of its own
    // holding the settings.
    zu_tfield* scene = zu_field_getnamedkeyfield(field, "scene");
    ASSERT_NE(scene, nullptr);
    const char* keys[] = {"targetfile", "targetworld3dfile", "welding", "weldingsize", "ngonify", "octree",
                          "center", "scale", "lightraytracing", "lightradiosity", "fastradiosity",
                          "radiosityiteration", "radiosityradius", "radiosityattenuation", "cameraspeed",
                          "quaternspeed", "morphspeed", "ambientlight", "releaselight", "kestrune_pack"};
    ASSERT_EQ(zu_field_getnbkey(scene), 20);
    // The keys are read by index, so their order is fixed by this test along with their names. A
    // new key changes the count and may shift the ones after it.
    for (int32_t i = 0; i < 20; ++i) EXPECT_STREQ(zu_field_getindexedkeyname(scene, i), keys[i]);
    // The text holds four numbers. The last three are the importer's ambient light, as the edit
    // further down shows: "255,10,20,30" gives 30 in ambientlight[2].
    EXPECT_STREQ(zu_field_getnamedkeyvalue(scene, "ambientlight"), "255,0,0,0");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(scene, "center"), "xyz");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(scene, "weldingsize"), "32");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(scene, "ngonify"), "2");
    EXPECT_STREQ(zu_field_getnamedkeycontrol(scene, "center"), "list(no,xyz,y,pivot)");
    zu_tfield* wood = zu_field_getnamedkeyfield(zu_field_getnamedkeyfield(field, "materials"), "wood");
    ASSERT_NE(wood, nullptr);
    // That is 26 keys: three for each of four channels (texture, render and colour, numbered from
    // 0) and fourteen others. The channel keys are there for all four although the material has
    // one channel.
    EXPECT_EQ(zu_field_getnbkey(wood), 4 * 3 + 14);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(wood, "texture0"), "wood.tga");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(wood, "render0"), "gm");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(wood, "color0"), "255,128,128,128");
    zu_tfield* box = zu_field_getnamedkeyfield(zu_field_getnamedkeyfield(field, "objects"), "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(zu_field_getnbkey(box), 15);

    // A real copy is needed, since updatefield works on the field in place and comparing it with
    // itself would prove nothing.
    zu_tfield* before = zu_field_copy(field);
    // This copies the record alone. The lists and the field behind its pointers are shared with
    // the importer, so the copy is for comparing values and must not be freed.
    const zu_timporter3d saved = *im;
    zu_importer3d_updatefield(im);
    EXPECT_EQ(zu_field_getnbkey(zu_field_getnamedkeyfield(field, "scene")), 20);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_STREQ(zu_field_getindexedkeyvalue(zu_field_getnamedkeyfield(field, "scene"), i),
                     zu_field_getindexedkeyvalue(zu_field_getnamedkeyfield(before, "scene"), i));
    // Walks the settings four bytes at a time, from optimizationlevel up to the first list
    // pointer. A setting added between the two is covered without touching the test, and the
    // offset in the message tells which one changed.
    for (size_t b = offsetof(zu_timporter3d, optimizationlevel); b < offsetof(zu_timporter3d, mergescenes); b += 4)
        EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&saved) + b, reinterpret_cast<const char*>(im) + b, 4), 0)
            << "offset " << b;
    // The first index is the colour component in argument order and the second is the channel, so
    // this is the second number given, 128, in channel 0.
    EXPECT_EQ(imp_material(im, 0)->color[1][0], 128);
    zu_field_free(before);

    // A key present in the field wins over the importer's value.
    zu_field_setnamedkeyvalue(zu_field_getnamedkeyfield(field, "scene"), "center", "Pivot");
    zu_field_setnamedkeyvalue(zu_field_getnamedkeyfield(field, "scene"), "ambientlight", "255,10,20,30");
    zu_importer3d_updatefield(im);
    EXPECT_EQ(im->pivotcenter, 1);
    // Taking "Pivot" also has to clear the centring that was on before; otherwise both flags would
    // be set.
    EXPECT_EQ(im->xyzcenter, 0);
    EXPECT_EQ(im->ambientlight[2], 30);
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, EditfieldDoesNothingWithoutUsefield)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    zu_timporter3d* im = zu_importer3d_new();
    // This answer would quit the dialog at once. It is queued so that the count below can show it
    // was not consumed, meaning that no dialog asked for it.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 3, "");
    zu_importer3d_editfield(im);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 1);
    EXPECT_EQ(zu_importer3d_getfield(im), nullptr);
    // The unused answer is dropped here, or it would stay queued for a later dialog.
    zu_winbox_answerclear();
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, DialogEditedWeldingThenUpdateFieldReachesTheImporterAndIsSavedBesideTheSource)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    imp_kerneloptions();
    // The field the user's edit leaves: "welding" set to 0.
    zu_timporter3d* model = zu_importer3d_new();
    zu_importer3d_updatefield(model);
    zu_field_setnamedkeyvalue(zu_field_getnamedkeyfield(zu_importer3d_getfield(model), "scene"), "welding", "0");
    zu_field_save(zu_importer3d_getfield(model), "edited.fld");
    zu_importer3d_free(model);

    // The settings file is written beside the source, so its directory has to exist before the
    // dialog saves.
    std::filesystem::create_directories(zu_test_tmpdir() / "work" / "scenes");
    zu_timporter3d* im = zu_importer3d_new();
    // Field use is switched on before the name is given, because scenesetname works out the
    // settings path, here "scenes/room.axa" to "scenes/room.fld", and loads that file if it
    // exists.
    zu_importer3d_usefield(im, 1);
    zu_importer3d_scenesetname(im, "room", "scenes/room.axa");
    EXPECT_STREQ(im->fieldfile, "scenes/room.fld");
    // There is no settings file yet, so welding still has the kernel's 1. The 0 expected later can
    // come from nowhere but the edited field.
    EXPECT_EQ(im->welding, 1);
    // The answers are queued per kind of dialog and used in order: the menu takes 0, the field
    // editor takes the file, then the menu takes 1 and finally 3. Without the closing 3 the menu
    // would have no answer that leaves it.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, "");                 // Edit field
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, "edited.fld");  // the edited field
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 1, "");                 // Update field
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 3, "");                 // Quit and import
    zu_importer3d_editfield(im);
    // All three menu answers were consumed, so the dialog came back to its menu after the edit and
    // after the update.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    EXPECT_EQ(im->welding, 0);
    zu_importer3d_free(im);

    // The saved settings load again through scenesetname.
    zu_timporter3d* again = zu_importer3d_new();
    zu_importer3d_usefield(again, 1);
    zu_importer3d_scenesetname(again, "room", "scenes/room.axa");
    ASSERT_NE(zu_importer3d_getfield(again), nullptr);
    // Loading the file fills the field but leaves the importer's own values alone. Welding turns
    // to 0 when updatefield runs, so code that loads settings has to call it before using them.
    EXPECT_EQ(again->welding, 1);
    zu_importer3d_updatefield(again);
    EXPECT_EQ(again->welding, 0);
    zu_importer3d_free(again);
}

TEST_F(Importer3dTest, RebuildFieldTakesTheImporterValuesAgain)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_usefield(im, 1);
    zu_importer3d_updatefield(im);
    // The key now disagrees with the importer. A plain update would let the key win, as keys
    // present in the field do, so this shows that a rebuild throws the field's value away.
    zu_field_setnamedkeyvalue(zu_field_getnamedkeyfield(zu_importer3d_getfield(im), "scene"), "scale", "999");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 2, "");   // Rebuild field
    // Closing the menu with -1 ends the edit just as the quit entry does.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, "");  // closed without a choice
    zu_importer3d_editfield(im);
    // The rebuilt key takes the importer's 0, which its limit makes 1.
    EXPECT_EQ(im->scale, 1);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(zu_field_getnamedkeyfield(zu_importer3d_getfield(im), "scene"), "scale"),
                 "1");
    zu_importer3d_free(im);
}

// ---- the building operations ----

TEST_F(Importer3dTest, ChannelRenderNamesResolveWithTheFallbacks)
{
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_materialinsert(im, "wood");
    // Four ways to name a render: a short name before an underscore ("gm_wood" gives gm), a long
    // name ("flattrans" gives ft), a long name in capitals ("GOURMAP" gives gm), and an unknown
    // one, which ends at f because "wood" names no render either.
    zu_importer3d_materialinsertchannel(im, nullptr, "", "gm_wood", 0, 0, 0, 0);
    zu_importer3d_materialinsertchannel(im, nullptr, "", "flattrans", 0, 0, 0, 0);
    zu_importer3d_materialinsertchannel(im, nullptr, "", "GOURMAP", 0, 0, 0, 0);
    zu_importer3d_materialinsertchannel(im, nullptr, "", "xyz", 0, 0, 0, 0);
    zu_importer3d_materialinsertchannel(im, nullptr, "", "gm", 0, 0, 0, 0);  // fifth: ignored
    // The fifth channel leaves the count at 4 and, as the checks below show, does not replace an
    // earlier one.
    EXPECT_EQ(imp_material(im, 0)->nbchannel, 4);
    EXPECT_STREQ(imp_material(im, 0)->render[0], "gm");
    EXPECT_STREQ(imp_material(im, 0)->render[1], "ft");
    EXPECT_STREQ(imp_material(im, 0)->render[2], "gm");
    EXPECT_STREQ(imp_material(im, 0)->render[3], "f");
    zu_importer3d_materialinsert(im, "mt_leaves");
    zu_importer3d_materialinsertchannel(im, nullptr, "leaves.tga", "xyz", 300, -5, 7, 255);
    zu_importer3d_materialinsertchannel(im, nullptr, "", "xyz", 0, 0, 0, 0);
    // The render "xyz" is unknown, so the start of the material's name, "mt_leaves", decides. The
    // second channel with the same unknown render gets f instead, so the name does not apply to
    // every channel.
    EXPECT_STREQ(imp_material(im, 1)->render[0], "mt");
    EXPECT_STREQ(imp_material(im, 1)->render[1], "f");
    EXPECT_STREQ(imp_material(im, 1)->texture[0], "leaves.tga");
    // Colours are held to 0 to 255: 300 becomes 255, -5 becomes 0 and 7 stays.
    EXPECT_EQ(imp_material(im, 1)->color[0][0], 255);
    EXPECT_EQ(imp_material(im, 1)->color[1][0], 0);
    EXPECT_EQ(imp_material(im, 1)->color[2][0], 7);
    zu_importer3d_materialinsert(im, "gourmaptrans");  // the material's name as a long name
    zu_importer3d_materialinsertchannel(im, nullptr, "", "", 0, 0, 0, 0);
    EXPECT_STREQ(imp_material(im, 2)->render[0], "gmt");

    zu_importer3d_objinsert(im, "gt_glass", 1, 2, 3);
    zu_importer3d_objinsertchannel(im, "maps/glass.tga", "xyz", 0, 0, 0, 0);
    zu_importer3d_objinsertchannel(im, "", "gt", 0, 0, 0, 0);
    // Objects differ from materials here: the name "gt_glass" does not help an unknown render,
    // which becomes f at once. To get gt the channel has to ask for it.
    EXPECT_STREQ(imp_object(im, 0)->render[0], "f");
    EXPECT_STREQ(imp_object(im, 0)->render[1], "gt");
    // An object's channel keeps the texture's directory, while a face's channel, in the next test,
    // drops it.
    EXPECT_STREQ(imp_object(im, 0)->texture[0], "maps/glass.tga");
    EXPECT_EQ(imp_object(im, 0)->effectchannel, 0);
    EXPECT_EQ(imp_material(im, 0)->effectchannel, 3);
    EXPECT_EQ(imp_material(im, 0)->smoothinggroup, 1);
    EXPECT_EQ(imp_material(im, 0)->mipmap + imp_material(im, 0)->filtering + imp_material(im, 0)->compression, 3);
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, FacesVerticesWeightsAndTheirChannels)
{
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_materialinsert(im, "stone");
    // Names that differ in case make two materials, yet a face finds its material without regard
    // to case. "STONE" below therefore matches both, and the first inserted, index 0, is taken.
    zu_importer3d_materialinsert(im, "Stone");
    zu_importer3d_objinsert(im, "wall", 0, 0, 0);
    for (int32_t i = 0; i < 3; ++i) zu_importer3d_vertexinsert(im, float(i), 0, 0);
    // With three vertices the valid indices are 0 to 2, so both this 3 and the -1 on the next line
    // are refused.
    zu_importer3d_faceinsertindexed(im, 0, 1, 3, "stone");
    zu_importer3d_faceinsertindexed(im, -1, 1, 2, "stone");
    EXPECT_EQ(zu_importer3d_nbface(imp_object(im, 0)), 0);
    // A refused face must leave no trace: the indices are checked before the material is marked as
    // used.
    EXPECT_EQ(imp_material(im, 0)->used, 0);
    zu_importer3d_faceinsertindexed(im, 0, 1, 2, "STONE");
    ASSERT_EQ(zu_importer3d_nbface(imp_object(im, 0)), 1);
    EXPECT_EQ(imp_face(im, 0, 0)->material, 0);
    EXPECT_EQ(imp_material(im, 0)->used, 1);
    EXPECT_EQ(imp_material(im, 1)->used, 0);
    EXPECT_EQ(imp_face(im, 0, 0)->smoothinggroup, 1);
    EXPECT_EQ(imp_face(im, 0, 0)->effectchannel, 0);
    zu_importer3d_faceinsert(im, "none", 0, 0, 0, 1, 0, 0, 0, 1, 0);
    // faceinsert brings its own three vertices and shares none, even though the wall already has
    // three: they become 3, 4 and 5. The unknown material name "none" falls back on material 0.
    EXPECT_EQ(zu_importer3d_nbvertex(imp_object(im, 0)), 6);
    EXPECT_EQ(imp_face(im, 0, 1)->material, 0);
    EXPECT_EQ(imp_face(im, 0, 1)->corners[0].vertex, 3);
    EXPECT_EQ(imp_face(im, 0, 1)->corners[2].vertex, 5);

    // Channels: the texture without its directory, the render copied, a fifth ignored.
    zu_importer3d_faceinsertchannel(im, 255, 1, 2, 3, "maps/wood.tga", "gm_any", 0.5f, 0.25f, 1, 0, 0, 1);
    zu_importer3d_faceinsertchannel(im, 0, 0, 0, 0, "", "xyz", 0, 0, 0, 0, 0, 0);
    zu_importer3d_faceinsertchannel(im, 0, 0, 0, 0, "", "m", 0, 0, 0, 0, 0, 0);
    zu_importer3d_faceinsertchannel(im, 0, 0, 0, 0, "", "m", 0, 0, 0, 0, 0, 0);
    // The whole face is copied, its text pointers included, so the comparison after the fifth
    // channel shows that neither the count, the texts, the coordinates nor the colours moved.
    const zu_timporter3dface four = *imp_face(im, 0, 1);
    zu_importer3d_faceinsertchannel(im, 9, 9, 9, 9, "x.tga", "gt", 9, 9, 9, 9, 9, 9);
    const zu_timporter3dface* f = imp_face(im, 0, 1);
    EXPECT_EQ(std::memcmp(&four, f, sizeof four), 0);
    EXPECT_EQ(f->nbchannel, 4);
    EXPECT_STREQ(f->texture[0], "wood.tga");
    // An empty texture name is kept as a null pointer, so code reading the texture has to test for
    // null first.
    EXPECT_EQ(f->texture[1], nullptr);
    EXPECT_STREQ(f->render[0], "gm");
    EXPECT_STREQ(f->render[1], "f");
    // The six coordinates are u and v for each corner in turn: 0.5 and 0.25 for corner 0, 1 and 0
    // for corner 1, 0 and 1 for corner 2.
    EXPECT_FLOAT_EQ(f->corners[0].u[0], 0.5f);
    EXPECT_FLOAT_EQ(f->corners[0].v[0], 0.25f);
    EXPECT_FLOAT_EQ(f->corners[2].v[0], 1.0f);
    // The nine numbers are red, green and blue for each corner in turn, held to 0 to 255 like the
    // material colours.
    zu_importer3d_facesetcolor(im, 300, -5, 10, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(f->corners[0].red, 255);
    EXPECT_EQ(f->corners[0].green, 0);
    EXPECT_EQ(f->corners[2].blue, 6);

    // Weights: the name cut at 63 characters, bit 0 set alike by both operations.
    const std::string longname(70, 'w');
    zu_importer3d_objinsert(im, "skin", 0, 0, 0);
    zu_importer3d_vertexweight(im, 5, "arm");  // no vertex: nothing
    EXPECT_EQ(imp_object(im, 1)->flags, 0u);
    zu_importer3d_vertexinsert(im, 0, 0, 0);
    // A weight goes to the vertex inserted last, which is why the call above, made before the
    // object had one, did nothing.
    zu_importer3d_vertexweight(im, 100, longname.c_str());
    EXPECT_EQ(imp_object(im, 1)->flags, ZU_IMPORTER3D_WEIGHTED);
    ASSERT_EQ(zu_importer3d_nbweight(imp_object(im, 1), 0), 1);
    zu_timporter3dweight weight{};
    ASSERT_TRUE(zu_importer3d_getweight(imp_object(im, 1), 0, 0, &weight));
    const zu_timporter3dweight* w = &weight;
    EXPECT_EQ(std::string(w->name), longname.substr(0, 63));
    // The weight refers to its object by name; the index stays -1 at this stage.
    EXPECT_EQ(w->object, -1);
    EXPECT_EQ(w->weight, 100);
    zu_importer3d_objinsert(im, "skin2", 0, 0, 0);
    zu_importer3d_faceinsert(im, "", 0, 0, 0, 1, 0, 0, 0, 1, 0);
    zu_importer3d_faceweight(im, 1, "a", 2, "b", 3, "c");
    EXPECT_EQ(imp_object(im, 2)->flags, ZU_IMPORTER3D_WEIGHTED);
    zu_timporter3dweight weight3{};
    // The three weights of a face go to its corners in order, so the third, "c" with 3, is found
    // on vertex 2.
    ASSERT_TRUE(zu_importer3d_getweight(imp_object(im, 2), 2, 0, &weight3));
    const zu_timporter3dweight* w3 = &weight3;
    EXPECT_STREQ(w3->name, "c");
    EXPECT_EQ(w3->weight, 3);
    // Each vertex's weights come back in the order given; names are kept by
    // their bytes (case included), one name shared by several vertices.
    zu_importer3d_faceweight(im, 4, "C", 5, "a", 6, "c");
    zu_importer3d_vertexweight(im, 7, "a");  // the last vertex: corner 3
    // The second faceweight adds to the first rather than replacing it: vertex 0 has a=1 then C=4.
    // Vertex 2 has c=3, c=6 and then a=7 from vertexweight, so a repeated name gives a second
    // entry, not a sum.
    const std::vector<std::vector<std::pair<std::string, int32_t>>> expected = {
        {{"a", 1}, {"C", 4}}, {{"b", 2}, {"a", 5}}, {{"c", 3}, {"c", 6}, {"a", 7}}};
    for (int32_t v = 0; v < 3; ++v) {
        ASSERT_EQ(zu_importer3d_nbweight(imp_object(im, 2), v), int32_t(expected[size_t(v)].size())) << v;
        for (int32_t i = 0; i < int32_t(expected[size_t(v)].size()); ++i) {
            zu_timporter3dweight got{};
            ASSERT_TRUE(zu_importer3d_getweight(imp_object(im, 2), v, i, &got));
            EXPECT_EQ(std::string(got.name), expected[size_t(v)][size_t(i)].first) << v << " " << i;
            EXPECT_EQ(got.weight, expected[size_t(v)][size_t(i)].second) << v << " " << i;
            EXPECT_EQ(got.object, -1);
        }
    }
    zu_timporter3dweight none{};
    // Both misses return false: vertex 0 has two weights, so index 2 is past the end, and the
    // object has three vertices, so vertex 3 does not exist. The count for such a vertex is 0.
    EXPECT_FALSE(zu_importer3d_getweight(imp_object(im, 2), 0, 2, &none));
    EXPECT_FALSE(zu_importer3d_getweight(imp_object(im, 2), 3, 0, &none));
    EXPECT_EQ(zu_importer3d_nbweight(imp_object(im, 2), 3), 0);
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, ReservedListsGrowOnceAndTakeTheSameCells)
{
    // The same faces built with and without room given ahead (also room
    // given after some cells are in, and room already there).
    zu_timporter3d* plain = zu_importer3d_new();
    zu_timporter3d* reserved = zu_importer3d_new();
    zu_importer3d_objreserve(reserved, 10, 10);  // no object yet: nothing
    for (zu_timporter3d* im : {plain, reserved}) {
        zu_importer3d_materialinsert(im, "stone");
        zu_importer3d_objinsert(im, "wall", 0, 0, 0);
    }
    // This pointer is kept for the rest of the test, which is sound because no further object is
    // inserted.
    zu_timporter3dobject* o = imp_object(reserved, 0);
    // The numbers vary with f so that a face stored in the wrong cell shows up. Odd faces get a
    // texture and even ones none, which covers both the text and the null case.
    auto face = [](zu_timporter3d* im, int32_t f) {
        zu_importer3d_faceinsert(im, "stone", float(f), 1, 2, 3, float(-f), 5, 6, 7, 8);
        zu_importer3d_faceinsertchannel(im, 255, 1, 2, 3, f % 2 ? "a/wood.tga" : "", "gm", 0.5f, float(f), 1, 0, 0, 1);
    };
    for (int32_t f = 0; f < 5; ++f) {
        face(plain, f);
        face(reserved, f);
    }
    // The amounts are counted on top of what is there: 15 vertices and 2985 more make 3000, 5
    // faces and 995 more make 1000. The object's own counts do not change.
    zu_importer3d_objreserve(reserved, 3 * 995, 995);
    EXPECT_EQ(zu_importer3d_nbvertex(o), 15);
    EXPECT_EQ(zu_importer3d_nbface(o), 5);
    EXPECT_EQ(o->vertices->nbcellmax, 3000);
    EXPECT_EQ(o->faces->nbcellmax, 1000);
    // The spare cells hold the fill the lists give their own spare cells.
    const auto* spare = static_cast<const uint8_t*>(o->faces->data) + 5 * sizeof(zu_timporter3dface);
    EXPECT_TRUE(std::all_of(spare, spare + 995 * sizeof(zu_timporter3dface), [](uint8_t b) { return b == 0x88; }));
    zu_importer3d_objreserve(reserved, 30, 10);  // room there already: nothing
    EXPECT_EQ(o->faces->nbcellmax, 1000);
    const void* data = o->faces->data;
    // Faces 5 to 999 fill the reserved room to its last cell, so an unchanged data pointer shows
    // that the reservation was neither too small nor dropped.
    for (int32_t f = 5; f < 1000; ++f) {
        face(plain, f);
        face(reserved, f);
    }
    EXPECT_EQ(o->faces->data, data);  // no growth
    zu_timporter3dobject* p = imp_object(plain, 0);
    ASSERT_EQ(zu_importer3d_nbvertex(o), zu_importer3d_nbvertex(p));
    ASSERT_EQ(zu_importer3d_nbface(o), zu_importer3d_nbface(p));
    EXPECT_EQ(std::memcmp(o->vertices->data, p->vertices->data, 3000 * sizeof(zu_timporter3dvertex)), 0);
    for (int32_t f = 0; f < 1000; ++f) {
        // Copies, because the render and texture pointers can differ between two importers with
        // equal texts. The texts are compared first, then the pointers are set to null in both
        // copies so that the remaining bytes can be compared at once.
        zu_timporter3dface a = *zu_importer3d_getface(o, f), b = *zu_importer3d_getface(p, f);
        ASSERT_STREQ(a.render[0], b.render[0]);
        ASSERT_EQ(a.texture[0] == nullptr, b.texture[0] == nullptr);
        if (a.texture[0]) {
            ASSERT_STREQ(a.texture[0], b.texture[0]);
        }
        a.render[0] = b.render[0] = a.texture[0] = b.texture[0] = nullptr;
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << f;
    }
    zu_importer3d_free(plain);
    zu_importer3d_free(reserved);
}

TEST_F(Importer3dTest, SceneOptionsCameraKeysLightsAndKeys)
{
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_scenesetcrunch(im, 9);
    // The pack level is held to 0 to 5, so 9 gives 5 and -1 gives 0.
    EXPECT_EQ(im->crunch, 5);
    zu_importer3d_scenesetcrunch(im, -1);
    EXPECT_EQ(im->crunch, 0);
    zu_importer3d_scenesetambientlight(im, 300, -5, 64);
    EXPECT_EQ(im->ambientlight[0], 255);
    EXPECT_EQ(im->ambientlight[1], 0);
    EXPECT_EQ(im->ambientlight[2], 64);
    zu_importer3d_scenesetxyzcenter(im, 1);
    zu_importer3d_scenesetpivotcenter(im, 1);
    EXPECT_EQ(im->xyzcenter + im->pivotcenter, 2);  // independent
    zu_importer3d_scenesetscale(im, 512);
    EXPECT_EQ(im->scale, 512);

    zu_importer3d_sceneinsertcameratarget(im, 77, 0, 0, 0, 0, 0, 10);
    zu_importer3d_sceneinsertcameraangle(im, 1, 2, 3, 4, 5, 6);
    ASSERT_EQ(zu_xarray_getnbcell(im->camerakeys), 2);
    const auto* k = static_cast<zu_tcamerakey*>(zu_xarray_getcell(im->camerakeys, 0, 0));
    EXPECT_FLOAT_EQ(k->angx, 0.0f);
    EXPECT_FLOAT_EQ(k->angy, 4096.0f);
    // The 77 passed first comes back as angz, while the other two angles are worked out from the
    // two points, which differ by 10 in their last coordinate.
    EXPECT_FLOAT_EQ(k->angz, 77.0f);
    EXPECT_FLOAT_EQ(k->unused, 0.0f);
    const auto* k2 = static_cast<zu_tcamerakey*>(zu_xarray_getcell(im->camerakeys, 1, 0));
    // The angle form takes the angles first and the position second: 1, 2, 3 are the angles, so
    // angz is 3, and 4, 5, 6 are the position, so posx is 4. The quaternion form below has the
    // position first.
    EXPECT_FLOAT_EQ(k2->posx, 4.0f);
    EXPECT_FLOAT_EQ(k2->angz, 3.0f);
    zu_importer3d_sceneinsertcameraquatern(im, 1, 2, 3, 0, 0, 0, 1);
    const auto* k3 = static_cast<zu_tcamerakey*>(zu_xarray_getcell(im->camerakeys, 2, 0));
    EXPECT_FLOAT_EQ(k3->posz, 3.0f);

    // The last argument is 0, and such a light is not stored at all: the list holds one light
    // after both calls, and that is "lamp".
    zu_importer3d_lightinsert(im, "none", 255, 255, 255, 0, 0, 0, 0.0f);
    zu_importer3d_lightinsert(im, "lamp", 300, -5, 128, 1, 2, 3, 100.0f);
    ASSERT_EQ(zu_xarray_getnbcell(im->lights), 1);
    const auto* l = static_cast<zu_timporter3dlight*>(zu_xarray_getcell(im->lights, 0, 0));
    EXPECT_STREQ(l->name, "lamp");
    EXPECT_EQ(l->red, 255);
    EXPECT_EQ(l->green, 0);
    EXPECT_EQ(l->blue, 128);

    // Object keys: a quaternion as given; angles and a matrix through the math library.
    zu_importer3d_objinsertanimquatern(im, 1, 1, 1, 0, 0, 0, 1);  // no object: nothing
    zu_importer3d_objinsert(im, "arm", 0, 0, 0);
    zu_importer3d_objinsertanimquatern(im, 1, 2, 3, 0, 0, 0, 1);
    // As with the camera, the angle form has the position last, here 4, 5, 6, while the quaternion
    // and matrix forms start with it. The x positions of the three keys are thus 1, 4 and 7, which
    // is 1 + 3 * i.
    zu_importer3d_objinsertanimangle(im, 0, 0, 0, 4, 5, 6);
    zu_importer3d_objinsertanimmatrix(im, 7, 8, 9, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    zu_timporter3dobject* arm = imp_object(im, 0);
    ASSERT_EQ(zu_importer3d_nbkey(arm), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const auto* q = static_cast<zu_tquaternkey*>(zu_xarray_getcell(arm->keys, i, 0));
        EXPECT_FLOAT_EQ(q->posx, float(1 + 3 * i));
        // All three keys describe no rotation, for which w is 1 or -1, since a quaternion and its
        // negative are the same rotation. Squaring accepts either sign.
        EXPECT_NEAR(q->angw * q->angw, 1.0f, 1e-5f) << i;
    }
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, TargetPathsOutsideTheRootsAreRefused)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_scenesettargetfile(im, "out/room.scn");
    EXPECT_STREQ(im->targetfile, "out/room.scn");
    zu_importer3d_scenesettargetfile(im, "../room.scn");
    // A refused path also clears the accepted one before it. The importer is left with no target
    // rather than with the old one.
    EXPECT_STREQ(im->targetfile, "");
    EXPECT_EQ(imp_consollines("zu_importer3d_scenesettargetfile() error: path refused: ../room.scn"), 1);
    zu_importer3d_scenesettargetworld3dfile(im, "/etc/room.wld");
    EXPECT_STREQ(im->targetworld3dfile, "");
    // The absolute path above was refused; a plain relative one is still accepted afterwards.
    zu_importer3d_scenesettargetworld3dfile(im, "room.wld");
    EXPECT_STREQ(im->targetworld3dfile, "room.wld");
    zu_importer3d_usefield(im, 1);
    zu_importer3d_scenesetname(im, "x", "../../x.axa");
    // The settings path comes from the source path, so a source outside the roots gives neither a
    // path nor a loaded field, even with field use switched on.
    EXPECT_STREQ(im->fieldfile, "");
    EXPECT_EQ(zu_importer3d_getfield(im), nullptr);
    zu_importer3d_free(im);
}

TEST_F(Importer3dTest, OperationsWithoutImporterOrCurrentElementDoNothing)
{
    // Nothing to crash on: null importer, no material, no object, no face.
    zu_importer3d_materialinsertchannel(nullptr, nullptr, "", "", 0, 0, 0, 0);
    zu_importer3d_faceinsert(nullptr, "", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    zu_importer3d_lightinsert(nullptr, "", 0, 0, 0, 0, 0, 0, 1);
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_materialsethidden(im, 1);
    zu_importer3d_materialinsertchannel(im, nullptr, "", "gm", 0, 0, 0, 0);
    zu_importer3d_objsethidden(im, 1);
    zu_importer3d_vertexinsert(im, 0, 0, 0);
    zu_importer3d_facesettwosided(im, 1);
    zu_importer3d_faceinsertchannel(im, 0, 0, 0, 0, "", "", 0, 0, 0, 0, 0, 0);
    // The object gives the next two calls something current to work on, but it has no face, so
    // they still have to do nothing.
    zu_importer3d_objinsert(im, "o", 0, 0, 0);
    zu_importer3d_facesetcolor(im, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    zu_importer3d_faceweight(im, 1, "a", 1, "a", 1, "a");
    // The weighted flag stays clear, so faceweight looks for a face before it marks the object.
    EXPECT_EQ(imp_object(im, 0)->flags, 0u);
    // The channel inserted earlier without a material did not create one on the way.
    EXPECT_EQ(zu_importer3d_nbmaterial(im), 0);
    zu_importer3d_free(im);
}
