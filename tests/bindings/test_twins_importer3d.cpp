// Scripts driving the importer: a null importer is a script error naming
// the module and answers 0; the six reordered shapes reach their
// operations in the operations' order; the owner callback must be a native
// one; target paths outside the roots are refused; a compiled script
// describes a room and converts it.
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_importer3d.h"
#include "zu_importer3d_internal.h"
#include "zu_plugin.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace importer3dtwinstest {

// Drives an importer from compiled scripts and checks the outcome in the importer's own records.
// The fixture keeps the importer in im and the script in k, so both outlive a single run and a
// later label can use what an earlier one stored. One test passes a null importer to a table of
// bindings, one sends recognisable numbers through bindings with several arguments and looks for
// each in its field, and one checks which addresses are accepted as an owner callback.
class Importer3dTwins : public OwnedTwinTest {
protected:
    // Also runs when im is null, either because the test made no importer or because it gave up
    // the last reference itself. A test that does the latter must set im back to null, or the
    // importer would be freed twice.
    void TearDown() override
    {
        zu_importer3d_free(im);
        OwnedTwinTest::TearDown();
    }
    // Leaves the script in k and installs only the importer's bindings on it. When loading fails k
    // stays null and nothing is installed, so callers assert on k before running a label.
    void load(const zu_kosbuilder& b)
    {
        k = b.load();
        if (k) zu_importer3d_ginstall(k);
    }
    // Holds the reference the test got from zu_importer3d_new; TearDown gives it back.
    zu_timporter3d* im = nullptr;
};

// Lives at namespace scope because the release callback is a plain function with no access to the
// fixture. The test sets it to 0 just before the free it measures.
int32_t g_importer3dtwinsreleased = 0;
void importer3dtwins_release(void*) { ++g_importer3dtwinsreleased; }

TEST_F(Importer3dTwins, ANullImporterIsAScriptErrorAndZero)
{
    struct Case {
        const char* twin;
        // Selects the variable to check: true when the answer is an address, expected null in got,
        // false when it is a whole number, expected 0 in n.
        bool address;
    };
    // These bindings get nothing but the null importer, even where they take more arguments, so
    // the refusal must not depend on the rest of the list.
    const std::vector<Case> cases = {
        {"zu_importer3d_ginstall", false},
        {"zu_importer3d_getparentclass", true},
        {"zu_importer3d_setparentclass", false},
        {"zu_importer3d_free", false},
        {"zu_importer3d_addref", false},
        {"zu_importer3d_getref", false},
        {"zu_importer3d_convert", true},
        {"zu_importer3d_usefield", false},
        {"zu_importer3d_insertfield", false},
        {"zu_importer3d_updatefield", false},
        {"zu_importer3d_editfield", false},
        {"zu_importer3d_getfield", true},
        {"zu_importer3d_scenesetname", false},
        {"zu_importer3d_scenesettargetfile", false},
        {"zu_importer3d_scenesettargetworld3dfile", false},
        {"zu_importer3d_scenesetfield", false},
        {"zu_importer3d_scenesetoptimizationlevel", false},
        {"zu_importer3d_scenesetwelding", false},
        {"zu_importer3d_scenesetngonify", false},
        {"zu_importer3d_scenesetoctree", false},
        {"zu_importer3d_scenesetweldingsize", false},
        {"zu_importer3d_scenesetxyzcenter", false},
        {"zu_importer3d_scenesetycenter", false},
        {"zu_importer3d_scenesetpivotcenter", false},
        {"zu_importer3d_scenesettexturecompression", false},
        {"zu_importer3d_scenesetlightraytracing", false},
        {"zu_importer3d_scenesetlightradiosity", false},
        {"zu_importer3d_scenesetfastradiosity", false},
        {"zu_importer3d_scenesetscale", false},
        {"zu_importer3d_scenesetradiosityiteration", false},
        {"zu_importer3d_scenesetradiosityradius", false},
        {"zu_importer3d_scenesetradiosityattenuation", false},
        {"zu_importer3d_scenesetcameraspeed", false},
        {"zu_importer3d_scenesetquaternspeed", false},
        {"zu_importer3d_scenesetmorphspeed", false},
        {"zu_importer3d_scenesetambientlight", false},
        {"zu_importer3d_scenesetreleaselight", false},
        {"zu_importer3d_scenesetsmoothlight", false},
        {"zu_importer3d_scenesetforcenormal", false},
        {"zu_importer3d_scenesetpreserveemptyobject", false},
        {"zu_importer3d_scenesetreleasefirstframe", false},
        {"zu_importer3d_scenesetcrunch", false},
        {"zu_importer3d_scenesethierarchisedanimation", false},
        {"zu_importer3d_scenemergescene", false},
        {"zu_importer3d_sceneinsertcameraangle", false},
        {"zu_importer3d_sceneinsertcameratarget", false},
        {"zu_importer3d_sceneinsertcameraquatern", false},
        {"zu_importer3d_materialinsert", false},
        {"zu_importer3d_materialinsertchannel", false},
        {"zu_importer3d_materialsetparent", false},
        {"zu_importer3d_materialsetcollisionid", false},
        {"zu_importer3d_materialsethidden", false},
        {"zu_importer3d_materialsetlod", false},
        {"zu_importer3d_materialsetobjdynamic", false},
        {"zu_importer3d_materialsetzlimit", false},
        {"zu_importer3d_materialsettwosided", false},
        {"zu_importer3d_materialseteffectchannel", false},
        {"zu_importer3d_materialsetsmoothinggroup", false},
        {"zu_importer3d_materialsetsmoothlight", false},
        {"zu_importer3d_materialsetsimplelight", false},
        {"zu_importer3d_materialsetsprite", false},
        {"zu_importer3d_materialsetfacemap", false},
        {"zu_importer3d_materialsetcubemap", false},
        {"zu_importer3d_materialsetspheremap", false},
        {"zu_importer3d_materialsetforcenormal", false},
        {"zu_importer3d_materialsetenvlight", false},
        {"zu_importer3d_materialsetenvmap", false},
        {"zu_importer3d_materialsetrefmap", false},
        {"zu_importer3d_materialsetabsmap", false},
        {"zu_importer3d_materialsetembossbumpmap", false},
        {"zu_importer3d_materialsetmipmap", false},
        {"zu_importer3d_materialsetfiltering", false},
        {"zu_importer3d_materialsetcompression", false},
        {"zu_importer3d_materialsetdynamic", false},
        {"zu_importer3d_materialsetanimblock", false},
        {"zu_importer3d_materialsetanimscroll", false},
        {"zu_importer3d_materialsetanimwave", false},
        {"zu_importer3d_materialsetanimtexture", false},
        {"zu_importer3d_objinsert", false},
        {"zu_importer3d_objinsertchannel", false},
        {"zu_importer3d_objsetparent", false},
        {"zu_importer3d_objsetcollisionid", false},
        {"zu_importer3d_objsetempty", false},
        {"zu_importer3d_objsethidden", false},
        {"zu_importer3d_objsetlod", false},
        {"zu_importer3d_objsetdynamic", false},
        {"zu_importer3d_objsetzlimit", false},
        {"zu_importer3d_objsetexplode", false},
        {"zu_importer3d_objsettwosided", false},
        {"zu_importer3d_objseteffectchannel", false},
        {"zu_importer3d_objsetsmoothlight", false},
        {"zu_importer3d_objsetsimplelight", false},
        {"zu_importer3d_objsetsprite", false},
        {"zu_importer3d_objsetfacemap", false},
        {"zu_importer3d_objsetcubemap", false},
        {"zu_importer3d_objsetspheremap", false},
        {"zu_importer3d_objsetforcenormal", false},
        {"zu_importer3d_objsetenvlight", false},
        {"zu_importer3d_objsetenvmap", false},
        {"zu_importer3d_objsetrefmap", false},
        {"zu_importer3d_objsetabsmap", false},
        {"zu_importer3d_objsetembossbumpmap", false},
        {"zu_importer3d_objinsertanimquatern", false},
        {"zu_importer3d_objinsertanimmatrix", false},
        {"zu_importer3d_objinsertanimangle", false},
        {"zu_importer3d_vertexinsert", false},
        {"zu_importer3d_vertexweight", false},
        {"zu_importer3d_faceinsert", false},
        {"zu_importer3d_faceinsertindexed", false},
        {"zu_importer3d_faceweight", false},
        {"zu_importer3d_facesetcolor", false},
        {"zu_importer3d_faceinsertchannel", false},
        {"zu_importer3d_facesettwosided", false},
        {"zu_importer3d_faceseteffectchannel", false},
        {"zu_importer3d_facesetsmoothinggroup", false},
        {"zu_importer3d_lightinsert", false},
    };
    // Guards against a row lost or added by accident; change the number together with the table.
    ASSERT_EQ(cases.size(), 116u);
    zu_kosbuilder b("Importer");
    b.dimvoid("got").dimvoid("none").dimint("n");
    // The label is built from the row's index, so row 1 becomes case1 and calls getparentclass.
    // The loop that runs the labels rebuilds the same names and must use the same numbering.
    for (size_t i = 0; i < cases.size(); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, {"none"}, cases[i].address);
    load(b);
    ASSERT_NE(k, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Puts the binding's name into any failure message, since a label such as case57 says
        // little.
        SCOPED_TRACE(cases[i].twin);
        runwith("case" + std::to_string(i), nullptr);
        EXPECT_TRUE(refused("zu_importer3d")) << ::testing::PrintToString(host::debugLines());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
}

TEST_F(Importer3dTwins, ReorderedShapesReachTheOperationsInTheirOrder)
{
    im = zu_importer3d_new();
    zu_kosbuilder b("Shapes");
    b.dimvoid("im").dimint("ref0").dimint("ref1");
    b.label("go").op("mov", {"im", "$a0"});
    // The count holds extra references only: a new importer reads 0, and 1 after addref. The
    // importer therefore needs two frees, one at the end of this test and one in TearDown.
    b.op("callcfunction", {"zu_importer3d_getref", "im"}).op("mov", {"ref0", "$d0"});
    b.op("callcfunction", {"zu_importer3d_addref", "im"});
    b.op("callcfunction", {"zu_importer3d_getref", "im"}).op("mov", {"ref1", "$d0"});
    // The numbers after the name are the position, the radius 100 and then red 255, green 128 and
    // blue 0. The three colours differ, so a swapped pair would show.
    b.op("callcfunction", {"zu_importer3d_lightinsert", "im", "string::lamp", "0.0", "0.0", "0.0", "100.0", "255", "128", "0"});
    // The material goes in before the face that names it, and so gets index 0. The face asks for
    // WOOD in capitals and must still find it, so names match without regard to case.
    b.op("callcfunction", {"zu_importer3d_materialinsert", "im", "string::wood"});
    // The object must exist before the face and the animation key, because those calls name no
    // object and the test expects both in this box.
    b.op("callcfunction", {"zu_importer3d_objinsert", "im", "string::box", "1.0", "2.0", "3.0"});
    // Nine numbers give three corners: (0, 0, 0), (1, 0, 0) and (0, 1, 0). The second is vertex 1,
    // which is why its x is checked against 1.
    b.op("callcfunction", {"zu_importer3d_faceinsert", "im", "0.0", "0.0", "0.0", "1.0", "0.0", "0.0", "0.0", "1.0",
                           "0.0", "string::WOOD"});
    // Six map coordinates come first, a pair for each corner, so corner 0 has u 0.5. Of the whole
    // numbers after them, the 1 that follows 255 is expected at color[1][0].
    b.op("callcfunction", {"zu_importer3d_faceinsertchannel", "im", "0.5", "0.25", "1.0", "0.0", "0.0", "1.0", "255",
                           "1", "2", "3", "string::maps/wood.tga", "string::gm"});
    b.op("callcfunction", {"zu_importer3d_sceneinsertcameraangle", "im", "4.0", "5.0", "6.0", "1", "2", "3"});
    // The two points lie 10 apart along z, and the key is expected to hold the direction as an
    // angle, 4096 in angy. The last argument, 77, goes through unchanged to angz.
    b.op("callcfunction", {"zu_importer3d_sceneinsertcameratarget", "im", "0.0", "0.0", "0.0", "0.0", "0.0", "10.0",
                           "77"});
    // Position comes before the angles, so the 9.0 must end up in the key's posz.
    b.op("callcfunction", {"zu_importer3d_objinsertanimangle", "im", "7.0", "8.0", "9.0", "0", "0", "0"});
    // The value 9 is out of range on purpose: the check below expects it to be stored as 5.
    b.op("callcfunction", {"zu_importer3d_scenesetcrunch", "im", "9"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    runwith("go", im);
    EXPECT_FALSE(refused("zu_importer3d")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "ref0"), 0);
    EXPECT_EQ(intof(k, "ref1"), 1);
    // This is an assertion because the next line reads cell 0, which exists only if the light was
    // inserted.
    ASSERT_EQ(zu_xarray_getnbcell(im->lights), 1);
    const auto* l = static_cast<zu_timporter3dlight*>(zu_xarray_getcell(im->lights, 0, 0));
    EXPECT_STREQ(l->name, "lamp");
    EXPECT_FLOAT_EQ(l->radius, 100.0f);
    EXPECT_EQ(l->red, 255);
    EXPECT_EQ(l->green, 128);
    EXPECT_EQ(l->blue, 0);
    zu_timporter3dobject* box = zu_importer3d_getobject(im, 0);
    ASSERT_EQ(zu_importer3d_nbface(box), 1);
    const zu_timporter3dface* f = zu_importer3d_getface(box, 0);
    EXPECT_EQ(f->material, 0);
    // Inserting the one face that uses the material must also raise the material's use count to 1.
    EXPECT_EQ(zu_importer3d_getmaterial(im, 0)->used, 1);
    EXPECT_FLOAT_EQ(zu_importer3d_getvertex(box, 1)->x, 1.0f);
    // The script passed maps/wood.tga, so the folder is dropped and only the file name is kept.
    EXPECT_STREQ(f->texture[0], "wood.tga");
    EXPECT_STREQ(f->render[0], "gm");
    EXPECT_FLOAT_EQ(f->corners[0].u[0], 0.5f);
    EXPECT_EQ(f->color[1][0], 1);
    // Both camera calls add to the same array in call order: cell 0 is the angle key, cell 1 the
    // target key.
    ASSERT_EQ(zu_xarray_getnbcell(im->camerakeys), 2);
    const auto* angle = static_cast<zu_tcamerakey*>(zu_xarray_getcell(im->camerakeys, 0, 0));
    EXPECT_FLOAT_EQ(angle->posx, 4.0f);
    EXPECT_FLOAT_EQ(angle->angz, 3.0f);
    const auto* target = static_cast<zu_tcamerakey*>(zu_xarray_getcell(im->camerakeys, 1, 0));
    EXPECT_FLOAT_EQ(target->angy, 4096.0f);
    EXPECT_FLOAT_EQ(target->angz, 77.0f);
    ASSERT_EQ(zu_importer3d_nbkey(box), 1);
    EXPECT_FLOAT_EQ(static_cast<zu_tquaternkey*>(zu_xarray_getcell(box->keys, 0, 0))->posz, 9.0f);
    EXPECT_EQ(im->crunch, 5);
    zu_importer3d_free(im);  // the script's reference
}

TEST_F(Importer3dTwins, OwnerCallbackMustBeNullOrANativeCallback)
{
    im = zu_importer3d_new();
    // Registers the function's address as a native callback. This must come before the run that
    // passes it, because setparentclass refuses an address that is not registered.
    zu_plugin_callbackinsert("importer3dtwins_release", reinterpret_cast<void*>(&importer3dtwins_release), 0);
    zu_kosbuilder b("Owner");
    b.dimvoid("im").dimvoid("owner").dimvoid("callback");
    // A run hands over a single address, so the importer is stored by a run of its own and stays
    // in the script's variable for the go runs.
    b.label("take").op("mov", {"im", "$a0"}).op("end", {"0"});
    // The one address passed in serves as both owner and callback, which lets the same label test
    // a refused and an accepted address.
    b.label("go").op("mov", {"owner", "$a0"}).op("mov", {"callback", "$a0"});
    b.op("callcfunction", {"zu_importer3d_setparentclass", "im", "owner", "callback"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    runwith("take", im);
    // Any other address is refused and stored nowhere.
    int marker = 0;
    runwith("go", &marker);
    EXPECT_TRUE(refused("zu_importer3d"));
    // Only the callback was unacceptable, yet the owner must stay null too: a refused call may not
    // store half of its arguments.
    EXPECT_EQ(zu_importer3d_getparentclass(im), nullptr);
    void* native = reinterpret_cast<void*>(&importer3dtwins_release);
    runwith("go", native);
    EXPECT_FALSE(refused("zu_importer3d"));
    EXPECT_EQ(zu_importer3d_getparentclass(im), native);
    g_importer3dtwinsreleased = 0;
    // No reference was added in this test, so this free is the last one and must call the release
    // callback exactly once.
    zu_importer3d_free(im);
    // The importer is gone; clearing the pointer keeps TearDown from freeing it again.
    im = nullptr;
    EXPECT_EQ(g_importer3dtwinsreleased, 1);
}

}  // namespace importer3dtwinstest
