// Precompiled headers: saved after a declaration source and loaded into a
// second compilation; the older layouts; damaged headers; files that cannot
// be written.
#include <filesystem>
#include <fstream>

#include "host/host_config.h"
#include "kos_compilerutil.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_gpchfixture.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

using zu_gpch::Damage;

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

void install(const char* name, const std::string& bytes)
{
    zu_filememory_directinstall(name, bytes.data(), int32_t(bytes.size()));
}

const char* name(zu_tstringarray* a, int32_t i)
{
    const char* t = zu_stringarray_getstring(a, i);
    return t ? t : "";
}

// The number of entries of every declaration table.
std::vector<int32_t> counts()
{
    const zu_tkoscompilerstate& c = kos_compiler();
    return {zu_stringarray_getnbstring(c.definenames), zu_xarray_getnbcell(c.definevalues),
            zu_xarray_getnbcell(c.templates),          zu_stringarray_getnbstring(c.templatenames),
            zu_stringarray_getnbstring(c.constnames),  zu_xarray_getnbcell(c.functions),
            zu_stringarray_getnbstring(c.functionnames), zu_xarray_getnbcell(c.types),
            zu_stringarray_getnbstring(c.typenames),   zu_stringarray_getnbstring(c.typesizenames),
            zu_stringarray_getnbstring(c.fieldnames),  zu_stringarray_getnbstring(c.classtypenames),
            zu_stringarray_getnbstring(c.classtypeclasses), zu_stringarray_getnbstring(c.classvariables)};
}

constexpr const char* kDeclarations =
    "define answer,42\n"
    "const limit,float\n"
    "type point,nothing\ndim px,int\ndim py,int\nendtype\n"
    "template twice,x\nadd x,x\nendtemplate\n"
    "classtype player,playerobj\nuseclass pl,player\n";

constexpr const char* kUses =
    "label player_jump\n"
    "mov $d1,answer\nmov $d2,sizeof::point\nmov $d3,py\nmov $d4,$a1.py\nmov $f1,limit\ngoto player::jump\n";

}  // namespace

// Declarations saved from one compilation serve another exactly as if its
// source had stated them.
TEST_F(KosCompilerTest, HeaderRoundTrip)
{
    ASSERT_EQ(zu_kos_precompile(zu_kos_document(kDeclarations)), 1) << joined(kos_lines());
    EXPECT_EQ(zu_kos_saveprecompiledheader("decl.gph"), 1);
    zu_tkos* k = zu_kos_finishprecompilation();
    ASSERT_NE(k, nullptr);
    zu_kos_free(k);

    zu_tkos* whole = zu_kos_compiletext(std::string(kDeclarations) + kUses);
    ASSERT_NE(whole, nullptr) << joined(kos_lines());
    const std::string expected = zu_kos_listingtext(whole);
    zu_kos_free(whole);

    ASSERT_EQ(zu_kos_loadprecompiledheader("decl.gph"), 1);
    ASSERT_EQ(zu_kos_precompile(zu_kos_document(kUses)), 1) << joined(kos_lines());
    // Loaded entries lie below the marks: nothing of them would be saved again.
    const zu_tkoscompilerstate& c = kos_compiler();
    EXPECT_EQ(c.definemark, zu_stringarray_getnbstring(c.definenames));
    EXPECT_EQ(c.typemark, 1);
    EXPECT_EQ(c.classvariablemark, 1);
    zu_tkos* fromheader = zu_kos_finishprecompilation();
    ASSERT_NE(fromheader, nullptr) << joined(kos_lines());
    EXPECT_EQ(zu_kos_listingtext(fromheader), expected);
    EXPECT_TRUE(kos_lines().empty()) << joined(kos_lines());
}

// Two headers, the second written after loading the first: both sets stay,
// every constant keeps its own value type and every field its own type.
TEST_F(KosCompilerTest, TwoHeadersKeepBothSets)
{
    install("one.gph", zu_gpch::header(8194, "a"));
    ASSERT_EQ(zu_kos_loadprecompiledheader("one.gph"), 1);
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("type q,nothing\ndim qv,float\nendtype\nconst qc,q\nconst qi,int")), 1)
        << joined(kos_lines());
    ASSERT_EQ(zu_kos_saveprecompiledheader("two.gph"), 1);
    zu_kos_free(zu_kos_finishprecompilation());

    ASSERT_EQ(zu_kos_loadprecompiledheader("one.gph"), 1);
    ASSERT_EQ(zu_kos_loadprecompiledheader("two.gph"), 1);
    const zu_tkoscompilerstate& c = kos_compiler();
    ASSERT_EQ(zu_stringarray_getnbstring(c.typenames), 2);
    EXPECT_STREQ(name(c.typenames, 0), "atype");
    EXPECT_STREQ(name(c.typenames, 1), "q");
    EXPECT_STREQ(name(c.typesizenames, 1), "sizeof::q");
    struct Expect {
        const char* name;
        int32_t value;
    };
    for (const Expect& e : {Expect{"aconst", 3}, Expect{"qc", 4}, Expect{"qi", 0}}) {
        const int32_t i = koslookup(c.constnames, e.name);
        ASSERT_GE(i, 0) << e.name;
        EXPECT_EQ(zu_stringarray_getuservalue(c.constnames, i), e.value) << e.name;
    }
    for (const Expect& e : {Expect{"ax", 0}, Expect{"ay", 0}, Expect{"qv", 1}}) {
        const int32_t i = koslookup(c.fieldnames, e.name);
        ASSERT_GE(i, 0) << e.name;
        EXPECT_EQ(zu_stringarray_getuservalue(c.fieldnames, i), e.value) << e.name;
    }
    EXPECT_EQ(zu_stringarray_getuserid(c.fieldnames, koslookup(c.fieldnames, "ay")), 1);
    EXPECT_EQ(kosfieldof(koslookup(c.fieldnames, "ay"))->offset, 4);
    // The template and the function came whole.
    ASSERT_EQ(zu_xarray_getnbcell(c.templates), 1);
    const auto* t = static_cast<const zu_tkostemplate*>(zu_xarray_getcell(c.templates, 0, 0));
    EXPECT_STREQ(t->declaration, "template atemplate,x");
    EXPECT_EQ(t->nbparam, 1);
    ASSERT_EQ(zu_xarray_getnbcell(t->body), 2);
    EXPECT_STREQ(static_cast<const char*>(zu_xarray_getcell(t->body, 1, 0)), "add x,x");
    ASSERT_EQ(zu_xarray_getnbcell(c.functions), 1);
    const auto* f = static_cast<const zu_tkosfunction*>(zu_xarray_getcell(c.functions, 0, 0));
    EXPECT_EQ(f->kind, ZU_KOS_FUNCTION_KOS);
    ASSERT_EQ(f->nbparam, 2);
    EXPECT_EQ(f->param[0], 1);
    EXPECT_EQ(f->param[1], -1);
    EXPECT_EQ(f->param[2], 3);
    EXPECT_EQ(f->param[3], 0);
    EXPECT_STREQ(name(c.classtypeclasses, 0), "aobject");
    EXPECT_EQ(zu_stringarray_getuservalue(c.classvariables, 0), 0);
    EXPECT_STREQ(kosdefinevalue("adefine"), "7");
}

// After loading a header and compiling an empty source every chunk is
// empty, except the built-in defines when no loaded header gave them.
TEST_F(KosCompilerTest, SavingAnEmptyPass)
{
    struct Case {
        const char* name;
        bool builtins;  // the loaded header holds "sizeof::var"
        int32_t defines;
    };
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("")), 1);
    ASSERT_EQ(zu_kos_saveprecompiledheader("builtins.gph"), 1);
    zu_kos_free(zu_kos_finishprecompilation());
    install("plain.gph", zu_gpch::header(8194, "p"));
    for (const Case& k : {Case{"builtins.gph", true, 0}, Case{"plain.gph", false, 21}}) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(zu_kos_loadprecompiledheader(k.name), 1);
        ASSERT_EQ(zu_kos_precompile(zu_kos_document("")), 1);
        ASSERT_EQ(zu_kos_saveprecompiledheader("empty.gph"), 1);
        zu_kos_free(zu_kos_finishprecompilation());
        ASSERT_EQ(zu_kos_loadprecompiledheader("empty.gph"), 1);
        std::vector<int32_t> expected(14, 0);
        expected[0] = expected[1] = k.defines;
        EXPECT_EQ(counts(), expected);
        zu_kos_reset();
        zu_kos_install();
    }
}

// The version gates: the extra texts and ints of the older layouts are read
// and dropped, the class types are read from 5971 on, and versions outside
// 5715 .. the engine's own are refused.
TEST_F(KosCompilerTest, HeaderVersionGates)
{
    struct Case {
        int32_t version;
        int32_t loaded;
        int32_t classtypes;
    };
    const Case cases[] = {{5714, 0, 0}, {5715, 1, 0}, {5969, 1, 0}, {5970, 1, 0},
                          {5971, 1, 1}, {5972, 1, 1}, {5973, 1, 1}, {8194, 1, 1}, {8195, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        zu_test_resetall();
        zu_kos_install();
        host::debugClear();
        install("old.gph", zu_gpch::header(k.version));
        EXPECT_EQ(zu_kos_loadprecompiledheader("old.gph"), k.loaded);
        const zu_tkoscompilerstate& c = kos_compiler();
        if (!k.loaded) {
            EXPECT_EQ(joined(kos_lines()),
                      "Internal error\nLine:0\nzu_kos_loadprecompiledheader() error: wrong version found\n");
            EXPECT_EQ(counts(), std::vector<int32_t>(14, 0));
            continue;
        }
        EXPECT_TRUE(kos_lines().empty()) << joined(kos_lines());
        ASSERT_EQ(zu_xarray_getnbcell(c.types), 1);
        EXPECT_EQ(kostype(0)->size, 8);
        ASSERT_EQ(zu_xarray_getnbcell(kostype(0)->field), 2);
        EXPECT_STREQ(name(c.fieldnames, 1), "hy");
        EXPECT_EQ(kosfieldof(1)->offset, 4);
        EXPECT_EQ(kosfieldof(1)->access, 3);
        EXPECT_EQ(zu_stringarray_getnbstring(c.classtypenames), k.classtypes);
        EXPECT_EQ(zu_stringarray_getnbstring(c.classvariables), k.classtypes);
        EXPECT_STREQ(kosdefinevalue("hdefine"), "7");
    }
}

// A damaged header answers 0 with a report and leaves every table as it was.
TEST_F(KosCompilerTest, DamagedHeaders)
{
    const Damage damages[] = {Damage::countpastchunk, Damage::longtext,     Damage::emptytext,   Damage::unterminated,
                              Damage::negativecount,  Damage::consttype,    Damage::classvariable,
                              Damage::paramtype,      Damage::functionkind, Damage::fieldaccess, Damage::shortversion,
                              Damage::cutshort};
    install("good.gph", zu_gpch::header(8194, "g"));
    ASSERT_EQ(zu_kos_loadprecompiledheader("good.gph"), 1);
    const std::vector<int32_t> before = counts();
    for (const Damage d : damages) {
        SCOPED_TRACE(int(d));
        host::debugClear();
        // Indices as they would be right if the header were whole.
        install("bad.gph", zu_gpch::header(8194, "b", d, 1, 1));
        EXPECT_EQ(zu_kos_loadprecompiledheader("bad.gph"), 0);
        EXPECT_EQ(joined(kos_lines()), "Internal error\nLine:0\nzu_kos_loadprecompiledheader() error: damaged header\n");
        EXPECT_EQ(counts(), before);
        zu_filememory_uninstall("bad.gph");
    }
    // The same header whole loads on top of the first.
    install("bad.gph", zu_gpch::header(8194, "b", Damage::none, 1, 1));
    EXPECT_EQ(zu_kos_loadprecompiledheader("bad.gph"), 1);
    EXPECT_EQ(zu_stringarray_getnbstring(kos_compiler().typenames), 2);
    // Without a GPCH chunk: 0 and no report.
    host::debugClear();
    install("none.gph", zu_gpch::chunk("KOSX", ""));
    EXPECT_EQ(zu_kos_loadprecompiledheader("none.gph"), 0);
    EXPECT_EQ(zu_kos_loadprecompiledheader("missing.gph"), 0);
    EXPECT_TRUE(kos_lines().empty());
}

// Saving answers 0 when the file cannot be created or does not end up
// holding what was written.
TEST_F(KosCompilerTest, SavingAHeaderThatCannotBeWritten)
{
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("define a,1")), 1);
    EXPECT_EQ(zu_kos_saveprecompiledheader("../outside.gph"), 0);
    // A folder stands where the file would go: the new file cannot replace it.
    std::filesystem::create_directories(std::filesystem::path(host::config().workRoot) / "blocked.gph" / "x");
    EXPECT_EQ(zu_kos_saveprecompiledheader("blocked.gph"), 0);
    EXPECT_EQ(zu_kos_saveprecompiledheader("fine.gph"), 1);
    EXPECT_GT(zu_file_getsize("fine.gph"), 0);
    zu_kos_free(zu_kos_finishprecompilation());
}

// Saving replaces the old header only once the new one is whole: a save
// that cannot be written leaves the old header as it was. (A name of 250
// bytes is a valid file name whose temporary companion is too long, so
// the write fails after the old header was found.)
TEST_F(KosCompilerTest, AFailedSaveKeepsTheOldHeader)
{
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("define a,1")), 1);
    const std::string name = std::string(246, 'h') + ".gph";
    const std::filesystem::path path = std::filesystem::path(host::config().workRoot) / name;
    {
        std::ofstream old(path, std::ios::binary);
        old << "old header";
    }
    EXPECT_EQ(zu_kos_saveprecompiledheader(name.c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
    // A header that can be written replaces the old one.
    {
        std::ofstream old(std::filesystem::path(host::config().workRoot) / "kept.gph", std::ios::binary);
        old << "old header";
    }
    EXPECT_EQ(zu_kos_saveprecompiledheader("kept.gph"), 1);
    EXPECT_GT(zu_file_getsize("kept.gph"), 10);
    zu_kos_free(zu_kos_finishprecompilation());
    EXPECT_EQ(zu_kos_loadprecompiledheader("kept.gph"), 1);
}

namespace {

int32_t quadruple()
{
    int32_t v = 0;
    zu_kos_getargumentint(0, &v);
    return 4 * v;
}

}  // namespace

// A native binding declared only in a header is called, type-checked, from a
// source compiled with that header, and runs.
TEST_F(KosCompilerTest, ANativeBindingDeclaredInAHeader)
{
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("declareexternfunction int,quadruple,int,v\n")), 1)
        << joined(kos_lines());
    ASSERT_EQ(zu_kos_saveprecompiledheader("native.gph"), 1);
    zu_kos_free(zu_kos_finishprecompilation());

    ASSERT_EQ(zu_kos_loadprecompiledheader("native.gph"), 1);
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("class usesnative\n"
                                                "dim out,int\n"
                                                "dim a,int\n"
                                                "label start\n"
                                                "    mov a,2\n"
                                                "    out = quadruple(a + 1) + 1\n"
                                                "    end out\n")),
              1)
        << joined(kos_lines());
    zu_tkos* k = zu_kos_finishprecompilation();
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    ASSERT_EQ(zu_kos_registerintfunction(k, "quadruple", &quadruple), 0);
    kos_run(k, "start");
    EXPECT_EQ(kos_int(k, "out"), 13);
    zu_kos_free(k);

    // Without the header the same call is an unknown name.
    zu_tkos* none = zu_kos_compiletext("class nonative\ndim out,int\nlabel start\n    out = quadruple(3)\n");
    EXPECT_EQ(none, nullptr);
    if (none) zu_kos_free(none);
}
