// Scripts calling the scene converter's twins: a scene written as a script
// and as an OBJ file, both read back (the script also into an importer
// first); a null scene or class breaks the script with the module's name.
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_converter3d.h"
#include "zu_file.h"
#include "zu_importer3d.h"
#include "zu_plugin.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_testscripterror.h"

namespace converter3dtwinstest {

// Compiles scripts that call the converter bindings, runs them label by label, and judges them
// from C++ through the script's variables, the files written and the script error count. One test
// only compares the installed rows with their parameter strings. The other builds a one-box scene
// in C++, lets the script export and re-import it, then feeds a null to three bindings. The go
// label has to run first, because it stores the scene and the import results that the later checks
// read.
class Converter3dTwins : public OwnedTwinTest {
protected:
    static int32_t errors() { return zu_test_scripterrorcount("zu_converter3d"); }
};

TEST_F(Converter3dTwins, SixTwinsAndTheirArguments)
{
    // The letters follow the argument order of the calls: "as" is an address and then a string, as
    // in exportaxa with a scene and a path.
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_converter3d_ginstall);
    ASSERT_EQ(rows.size(), 6u);
    zu_test_expectparams(rows, {
        {"zu_converter3d_ginstall", "a"},
        {"zu_converter3d_preimportaxa", "s"},
        {"zu_converter3d_importaxa", "s"},
        {"zu_converter3d_exportaxa", "as"},
        {"zu_converter3d_importobj", "s"},
        {"zu_converter3d_exportobj", "as"},
    });
    zu_plugin_callbackfree();
}

TEST_F(Converter3dTwins, AScriptWritesAndReadsScenes)
{
    zu_tscn3d* scene = zu_scn3d_new();
    // A single box makes the expected object count exactly 1 in both scenes read back.
    zu_scn3d_createbox(scene, "crate", 0, 2, 255, 200, 200, 200, 0, 0, 0, 50, 50, 50);
    zu_kosbuilder b("Convert");
    b.dimvoid("scene").dimvoid("fromaxa").dimvoid("fromobj").dimvoid("importer").dimvoid("none");
    // The scene arrives in $a0, and address results come back in $a0 too, so it is saved before
    // the first call.
    b.label("go").op("mov", {"scene", "$a0"});
    b.op("callcfunction", {"zu_converter3d_exportaxa", "scene", "string::crate.axa"});
    b.op("callcfunction", {"zu_converter3d_exportobj", "scene", "string::crate.obj"});
    // Each address result is moved out right after its call, before the next call can replace $a0.
    b.op("callcfunction", {"zu_converter3d_preimportaxa", "string::crate.axa"}).op("mov", {"importer", "$a0"});
    b.op("callcfunction", {"zu_converter3d_importaxa", "string::crate.axa"}).op("mov", {"fromaxa", "$a0"});
    b.op("callcfunction", {"zu_converter3d_importobj", "string::crate.obj"}).op("mov", {"fromobj", "$a0"});
    // The script does not write none.axa, so this import is expected to answer null; the failing
    // labels then pass that null on.
    b.op("callcfunction", {"zu_converter3d_importaxa", "string::none.axa"}).op("mov", {"none", "$a0"});
    b.op("end", {"0"});
    // Each failing call has a label of its own, so each can be run and its error counted
    // separately.
    b.label("nullscene").op("callcfunction", {"zu_converter3d_exportaxa", "none", "string::null.axa"});
    b.op("end", {"0"});
    b.label("nullobj").op("callcfunction", {"zu_converter3d_exportobj", "none", "string::null.obj"});
    b.op("end", {"0"});
    b.label("nullclass").op("callcfunction", {"zu_converter3d_ginstall", "none"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("go", scene);
    EXPECT_EQ(errors(), 0);
    EXPECT_GT(zu_file_getsize("crate.axa"), 0);
    EXPECT_GT(zu_file_getsize("crate.obj"), 0);
    auto* importer = static_cast<zu_timporter3d*>(voidof(k, "importer"));
    ASSERT_NE(importer, nullptr);
    auto* fromaxa = static_cast<zu_tscn3d*>(voidof(k, "fromaxa"));
    auto* fromobj = static_cast<zu_tscn3d*>(voidof(k, "fromobj"));
    ASSERT_NE(fromaxa, nullptr);
    ASSERT_NE(fromobj, nullptr);
    EXPECT_EQ(zu_scn3d_getnbobj3d(fromaxa), 1);
    EXPECT_EQ(zu_scn3d_getnbobj3d(fromobj), 1);
    EXPECT_EQ(voidof(k, "none"), nullptr);
    // The importer and both imported scenes belong to the caller, so the test frees them along
    // with the scene it made.
    zu_importer3d_free(importer);
    zu_scn3d_free(fromaxa);
    zu_scn3d_free(fromobj);
    zu_scn3d_free(scene);

    for (const char* label : {"nullscene", "nullobj", "nullclass"}) {
        runwith(label, nullptr);
        // The expected count stays 1 through three failing runs, so it stands for the latest run
        // and not a running total.
        EXPECT_EQ(errors(), 1) << label;
    }
    // A size of 0 shows that the null scene was refused before anything was written to either
    // path.
    EXPECT_EQ(zu_file_getsize("null.axa"), 0);
    EXPECT_EQ(zu_file_getsize("null.obj"), 0);
}

}  // namespace converter3dtwinstest
