// A plain-form program compiled, saved as a class file, loaded back and run.
#include "kos_compilerutil.h"

namespace {

// Sums the non-negative cells of a data table with explicit labels and
// conditional jumps, counts the skipped ones, and reads a string table.
constexpr const char* kProgram =
    "class summer\n"
    "dim total,int\n"
    "dim skipped,int\n"
    "dim i,int\n"
    "dim value,int\n"
    "dim first,int\n"
    "dim last,int\n"
    "define length,7\n"
    "ifndef noskip\n"
    "define skipnegative,1\n"
    "enddef\n"
    "labeldata numbers\n"
    "dataint 5,-3,10,0\n"
    "dataint 7,-1,20\n"
    "conststring greeting,\"hello\"\n"
    "stringblock words\n"
    "first line\n"
    "second\n"
    "endstringblock\n"
    "\n"
    "label start\n"
    "    mov total,0 : mov skipped,0 : mov i,0\n"
    "label loop\n"
    "    mov $d2,i\n"
    "    mul $d2,sizeof::var          ; data cells are 8 bytes apart\n"
    "    peekint numbers,$d2\n"
    "    mov value,$d0\n"
    "ifdef skipnegative\n"
    "    ifgreatequ value,0,const::keep\n"
    "    add skipped,1\n"
    "    goto const::advance\n"
    "enddef\n"
    "label keep\n"
    "    add total,value\n"
    "label advance\n"
    "    add i,1\n"
    "    iflow i,length,loop\n"
    "    peekuint8 greeting,0\n"
    "    mov first,$d0\n"
    "    peekuint8 words,sizeof::string\n"
    "    mov last,$d0\n"
    "    end total\n";

}  // namespace

// The seven data cells are 5, -3, 10, 0, 7, -1 and 20. Those not below zero, the zero included,
// add up to 42, and -3 and -1 make the two skipped ones.
TEST_F(KosCompilerTest, CompileSaveLoadAndRun)
{
    zu_tkos* compiled = zu_kos_compiletext(kProgram);
    ASSERT_NE(compiled, nullptr) << ::testing::PrintToString(kos_lines());
    zu_kos_save(compiled, "summer.kox");
    zu_kos_free(compiled);
    // No class may remain here, so that the one run below can only have come from summer.kox.
    ASSERT_EQ(zu_kos_getnbclass(), 0);

    zu_tkos* k = zu_kos_load("summer.kox");
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "summer");
    // total is still 0 after loading, so the 42 read later is the work of the run.
    EXPECT_EQ(kos_int(k, "total"), 0);
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(kos_int(k, "total"), 42);
    EXPECT_EQ(kos_int(k, "skipped"), 2);
    EXPECT_EQ(kos_int(k, "first"), 'h');
    // An offset of sizeof::string steps over one whole string cell, so this is the first byte of
    // "second".
    EXPECT_EQ(kos_int(k, "last"), 's');
    // The program closes with "end total", which hands the same 42 over as the result of the run.
    EXPECT_EQ(zu_kos_getvariabledresult(), 42);
    zu_kos_free(k);
}
