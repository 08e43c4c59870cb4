// The tool chain's standard precompiled header: every binding the modules
// register is declared in it with its result kind and argument count, and a
// source compiled with it calls the engine's bindings by name.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kos_testutil.h"
#include "zu_kos_internal.h"
#include "zu_kosbinder.h"
#include "zu_kostools.h"
#include "zu_kostools_ghz.h"
#include "zu_kosline.h"
#include "zu_plugin.h"
#include "zu_screen.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

namespace fs = std::filesystem;

// One registered binding, copied out of the row the observer is shown, so it stays usable after
// the callback returns. The params text holds one character per argument and is empty when the row
// has none.
struct Row {
    std::string name;
    int32_t result;
    std::string params;
};
// Global because the observer is a plain function pointer with no context argument to carry a
// destination.
std::vector<Row> g_rows;

void watch(const zu_tkosbinding* row) { g_rows.push_back({row->name, row->result, row->params ? row->params : ""}); }

// Every binding the tool chain installs, in order.
std::vector<Row> registeredrows()
{
    // Start empty, or a second call in the same process would append its rows to those of the
    // first.
    g_rows.clear();
    zu_kos_setbindingobserver(&watch);
    // The address 1 is a non-null placeholder, not an object, so this works only while installing
    // does not dereference its argument.
    zu_kostools_ginstall(reinterpret_cast<zu_tkos*>(1));
    // Detach the observer so that later installs add nothing to the list.
    zu_kos_setbindingobserver(nullptr);
    zu_plugin_callbackfree();
    return g_rows;
}

// The type word expected in a declaration. The int kind and any kind not listed both give "int".
const char* resulttype(int32_t result)
{
    switch (result) {
    case ZU_KOS_RETURN_FLOAT: return "float";
    case ZU_KOS_RETURN_VOID: return "void";
    case ZU_KOS_RETURN_LONG: return "long";
    default: return "int";
    }
}

void disc(const std::string& name, const std::string& text)
{
    const fs::path path = zu_test_tmpdir() / "disc" / name;
    fs::create_directories(path.parent_path());
    // Binary mode keeps the byte count exact, and the temporary stream closes at the end of the
    // statement, so the file is complete before anything reads it.
    std::ofstream(path, std::ios::binary) << text;
}

class StandardHeader : public KosTest {
protected:
    void SetUp() override
    {
        KosTest::SetUp();
        zu_kostools_install();
    }
};

}  // namespace

TEST_F(StandardHeader, DeclaresEveryRegisteredBindingWithItsKind)
{
    ASSERT_GT(zu_kostools_ghzsize, 0);
    const std::vector<Row> rows = registeredrows();
    // Without this floor, an observer that saw nothing would leave the loop below with nothing to
    // check.
    ASSERT_GT(rows.size(), 1000u);
    zu_kostools_loadstandardprecompiledheader();
    const zu_tkoscompilerstate& c = ptr_tkos.compiler;
    ASSERT_NE(c.functionnames, nullptr);
    // The map points into rows, which must therefore stay unchanged while it is used. A name
    // registered twice keeps its first row.
    std::map<std::string, const Row*> first;
    for (const Row& r : rows) first.emplace(r.name, &r);
    for (const auto& [name, row] : first) {
        SCOPED_TRACE(name);
        // A name's index in functionnames is also its row in the functions array.
        const int32_t i = zu_stringarray_getstringindex(c.functionnames, name.c_str());
        ASSERT_GE(i, 0);
        const auto* f = static_cast<const zu_tkosfunction*>(zu_xarray_getcell(c.functions, i, 0));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, ZU_KOS_FUNCTION_EXTERN);
        char result[ZU_KOS_TEXTSIZE] = "";
        zu_kos_getfield(result, f->declaration, 1);
        EXPECT_STREQ(result, resulttype(row->result));
        // One character per argument: "siii" means four parameters.
        EXPECT_EQ(f->nbparam, int32_t(row->params.size()));
    }
    // Nothing is declared twice.
    EXPECT_EQ(zu_stringarray_getnbstring(c.functionnames), int32_t(first.size()));
    zu_kos_free(zu_kos_finishprecompilation());
}

// The binder spells each row's argument types from the plain function.
TEST_F(StandardHeader, RowsSpellTheirArguments)
{
    const std::map<std::string, std::pair<int32_t, std::string>> expected = {
        {"zu_str_getsize", {ZU_KOS_RETURN_INT, "s"}},
        {"zu_bitmap_create", {ZU_KOS_RETURN_VOID, "siii"}},
        {"zu_bitmap_getsizex", {ZU_KOS_RETURN_INT, "a"}},
        {"zu_screen_drawbox", {ZU_KOS_RETURN_INT, "iiiiiiiiiiiii"}},
        {"zu_kostools_readline", {ZU_KOS_RETURN_INT, "iiai"}},
        {"zu_kos_execute", {ZU_KOS_RETURN_INT, "aiifa"}},
        {"zu_xarray_newarray", {ZU_KOS_RETURN_VOID, "i"}},
    };
    // Starts empty, so an expected binding that was never registered makes the two maps differ.
    std::map<std::string, std::pair<int32_t, std::string>> found;
    for (const Row& r : registeredrows())
        if (expected.count(r.name)) found.emplace(r.name, std::make_pair(r.result, r.params));
    EXPECT_EQ(found, expected);
}

// A source compiled with the standard header calls string, file, bitmap and
// screen bindings by name, with its constants.
TEST_F(StandardHeader, SourceCallsEngineBindingsByName)
{
    disc("data.bin", std::string(20, 'x'));
    disc("calls.kos",
         "class calls\n"
         "dim n,int\n"
         "dim size,int\n"
         "dim width,int\n"
         "dim screen,int\n"
         "dim pic,void\n"
         "dim mode,int\n"
         "label start\n"
         "    n = zu_str_getsize(string::hello)\n"
         "    size = zu_file_getsize(string::data.bin)\n"
         "    pic = zu_bitmap_create(string::pic,24,16,16)\n"
         "    width = zu_bitmap_getsizex(pic)\n"
         "    zu_bitmap_free pic\n"
         "    screen = zu_screen_getsizex()\n"
         "    mov mode,ZU_FILE_SEEK_END\n"
         "    end n\n");
    // Expected results: "hello" has 5 characters, data.bin was written with 20 bytes, and the
    // bitmap is created 24 wide. The mode value comes from a constant that the source does not
    // define itself.
    zu_tkos* k = zu_kostools_compile("calls.kos");
    ASSERT_NE(k, nullptr) << ::testing::PrintToString(kos_lines());
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(kos_int(k, "n"), 5);
    EXPECT_EQ(kos_int(k, "size"), 20);
    EXPECT_EQ(kos_int(k, "width"), 24);
    EXPECT_EQ(kos_int(k, "screen"), zu_screen_getsizex());
    EXPECT_EQ(kos_int(k, "mode"), 2);
    EXPECT_EQ(zu_kostools_getnberrorfound(), 0);
    zu_kos_freelink(k);

    // A wrong argument count is refused by the declaration.
    disc("wrong.kos", "class wrong\ndim n,int\nlabel start\n    n = zu_str_getsize(1,2)\n");
    // The binding's parameter text is "s", one argument, and the call passes two, so compiling
    // returns null and there is nothing to free.
    EXPECT_EQ(zu_kostools_compile("wrong.kos"), nullptr);
}

// Importing the standard module by name loads the same header.
TEST_F(StandardHeader, ImportOfTheStandardModule)
{
    disc("imports.kos",
         "import kestrunezu\n"
         "class imports\n"
         "dim n,int\n"
         "label start\n"
         "    n = zu_str_getsize(string::four)\n"
         "    end n\n");
    zu_kostools_setflag(1);
    zu_kostools_includekos("imports.kos");
    zu_kostools_compilekos("imports.kox");
    // A non-fatal check, so the flag is still put back to 0 on the next line when errors were
    // found.
    EXPECT_EQ(zu_kostools_getnberrorfound(), 0) << ::testing::PrintToString(kos_lines());
    zu_kostools_setflag(0);
    // Loads the imports.kox named in the compile step above, not the source text.
    zu_tkos* k = zu_kostools_loadkos("imports.kox");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(kos_int(k, "n"), 4);
    zu_kos_freelink(k);
}
