// The compiler driver: the state of a pass, finishing, label folding, the
// end of a failed compilation, the compile routines met outside a source,
// compiling files and the compiler's script twins.
#include <cstring>

#include "kos_compilerutil.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kosline.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_sys.h"
#include "zu_toolkitimports.h"
#include "zu_xarray.h"

namespace {

// Every field of the compiler state at its program-start value.
void expectidle()
{
    // A value-initialised state is the yardstick, so a field passes only if it holds its default
    // again. For list fields such as definenames the pointer itself is compared: a list that was
    // freed but still pointed to would fail here. A field added to the state must be added to the
    // list below, or no test notices when it stays set.
    const zu_tkoscompilerstate& c = kos_compiler();
    const zu_tkoscompilerstate idle{};
// The field name is turned into text and added to the failure message, so a failing comparison
// says which part of the state was left over.
#define ZU_IDLE(field) EXPECT_EQ(c.field, idle.field) << #field
    ZU_IDLE(compiledclass); ZU_IDLE(sourcetext); ZU_IDLE(sourceposition); ZU_IDLE(sourceline);
    ZU_IDLE(linecounter); ZU_IDLE(skipping); ZU_IDLE(skipdepth); ZU_IDLE(conditionaldepth);
    ZU_IDLE(stringblockdepth); ZU_IDLE(definemark); ZU_IDLE(definenames); ZU_IDLE(definevalues);
    ZU_IDLE(constmark); ZU_IDLE(constnames); ZU_IDLE(enumopen); ZU_IDLE(enumvalue); ZU_IDLE(macrolines);
    ZU_IDLE(templatemark); ZU_IDLE(templates); ZU_IDLE(templatenames); ZU_IDLE(functionmark);
    ZU_IDLE(functions); ZU_IDLE(functionnames); ZU_IDLE(currentfunction); ZU_IDLE(returnflags);
    ZU_IDLE(locals); ZU_IDLE(nextlocalint); ZU_IDLE(nextlocalfloat); ZU_IDLE(nextlocaladdress);
    ZU_IDLE(localstrings); ZU_IDLE(nextregister); ZU_IDLE(errorflag); ZU_IDLE(labelcounter);
    ZU_IDLE(bracedepth); ZU_IDLE(forstack); ZU_IDLE(ifstack); ZU_IDLE(selectstack); ZU_IDLE(whilestack);
    ZU_IDLE(dostack); ZU_IDLE(groupstack); ZU_IDLE(typemark); ZU_IDLE(types); ZU_IDLE(typenames);
    ZU_IDLE(typesizenames); ZU_IDLE(fieldnames); ZU_IDLE(currenttype); ZU_IDLE(classtypemark);
    ZU_IDLE(classtypenames); ZU_IDLE(classtypeclasses); ZU_IDLE(classvariablemark);
    ZU_IDLE(classvariables); ZU_IDLE(keywords); ZU_IDLE(currentline);
#undef ZU_IDLE
}

// A null from the string array becomes an empty string, so a missing entry shows up as a plain
// text mismatch.
const char* text(zu_tstringarray* names, int32_t i)
{
    const char* t = zu_stringarray_getstring(names, i);
    return t ? t : "";
}

}  // namespace

// The pass is left open after precompiling, because the state it builds can only be inspected
// before finishing resets it.
TEST_F(KosCompilerTest, APassCreatesRegistersStacksAndTheBuiltInDefines)
{
    EXPECT_EQ(zu_kos_precompile(zu_kos_document("nop")), 1);
    const zu_tkoscompilerstate& c = kos_compiler();
    // Registers are the first variables of the machine, interleaved by kind: number n sits at 3n
    // for $d, 3n+1 for $f and 3n+2 for $a. The last one, $a127, is therefore at 3*127+2 = 383.
    ASSERT_EQ(zu_kos_getnbvariable(), ZU_KOS_NBREGISTERVARIABLE);
    EXPECT_STREQ(zu_kos_getvariablename(0), "$d0");
    EXPECT_STREQ(zu_kos_getvariablename(1), "$f0");
    EXPECT_STREQ(zu_kos_getvariablename(2), "$a0");
    EXPECT_STREQ(zu_kos_getvariablename(383), "$a127");
    EXPECT_GE(ptr_tkos.stackcap, 256);
    EXPECT_GE(ptr_tkos.datacap, 256);
    // The keyword list is indexed by opcode number, one entry per opcode, so a keyword's position
    // must match its row in the compiler table.
    EXPECT_EQ(zu_stringarray_getnbstring(c.keywords), ZU_KOS_NBOPCODE);
    EXPECT_STREQ(text(c.keywords, 78), "resetlinecounter");
    // The built-in defines come after the header mark, so a header saved from
    // this pass carries them.
    EXPECT_EQ(c.definemark, 0);
    // Twenty-one names take the indices 0 to 20, which is why the last one is read at 20.
    EXPECT_EQ(zu_stringarray_getnbstring(c.definenames), 21);
    EXPECT_STREQ(text(c.definenames, 0), "sizeof::var");
    EXPECT_STREQ(text(c.definenames, 20), "null");
    EXPECT_STREQ(kosdefinevalue("sizeof::uint64"), "4");
    EXPECT_STREQ(kosdefinevalue("sizeof::float64"), "8");
    EXPECT_STREQ(kosdefinevalue("bool"), "int");
    EXPECT_EQ(c.currentfunction, -1);
    // Locals are numbered from 64 upwards; the registers below that are left to the temporaries of
    // expressions.
    EXPECT_EQ(c.nextlocalint, 64);
    EXPECT_EQ(c.sourceline, 2);  // one line read, then "end"
    // Finishing hands over the class and puts the compiler state back to idle, which is what
    // allows another compilation to start.
    zu_tkos* k = zu_kos_finishprecompilation();
    ASSERT_NE(k, nullptr);
    expectidle();
}

// Two passes without a finish in between build one class: declarations of the first document stay
// usable in the second.
TEST_F(KosCompilerTest, ASecondPassContinuesTheClassAndKeepsDeclarations)
{
    EXPECT_EQ(zu_kos_precompile(zu_kos_document("define two,2\nmov $d1,two")), 1);
    const zu_tkos* first = kos_compiler().compiledclass;
    const int32_t defines = zu_stringarray_getnbstring(kos_compiler().definenames);
    // The first document is the compiler's: the second pass frees it.
    EXPECT_EQ(zu_kos_precompile(zu_kos_document("mov $d2,two")), 1);
    // The built-in defines are not added a second time, so the count stays the same. The mark, 0
    // in a first pass, now stands behind the names already there and separates them from whatever
    // this document would add.
    EXPECT_EQ(kos_compiler().compiledclass, first);
    EXPECT_EQ(zu_stringarray_getnbstring(kos_compiler().definenames), defines);
    EXPECT_EQ(kos_compiler().definemark, defines);
    zu_tkos* k = zu_kos_finishprecompilation();
    // Each pass closes its own document with an "end 0", so the listing holds one after each mov.
    // The second mov shows that "two" from the first document was still expanded.
    EXPECT_EQ(zu_kos_listingtext(k), "mov $d1,2\nend 0\nmov $d2,2\nend 0\n");
}

// Precompiling nothing reports 0 but has already created the define list. Finishing is therefore
// still needed to clear the state, and it gives no class because none was begun.
TEST_F(KosCompilerTest, ANullDocument)
{
    EXPECT_EQ(zu_kos_precompile(nullptr), 0);
    EXPECT_NE(kos_compiler().definenames, nullptr);
    EXPECT_EQ(kos_compiler().compiledclass, nullptr);
    EXPECT_EQ(zu_kos_finishprecompilation(), nullptr);
    expectidle();
}

TEST_F(KosCompilerTest, LineNumbersOfSourceAndMacroLines)
{
    zu_tkos* k = zu_kos_compiletext("nop\nmov $d1,1 : mov $d2,2\n\nresetlinecounter 100\nnop\nclass named\nnop");
    ASSERT_NE(k, nullptr);
    struct Line {
        int32_t line;
        int32_t document;
    };
    const Line lines[] = {{1, 1}, {2, 2}, {2, 2}, {101, 5}, {103, 7}, {103, 7}};
    ASSERT_EQ(k->nbinstruction, 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(k->instruction[i].line, lines[i].line) << i;
        EXPECT_EQ(k->instruction[i].documentline, lines[i].document) << i;
    }
}

TEST_F(KosCompilerTest, TheSourceCopyOfDebugMode)
{
    // The source copy exists only when debug mode is on during the compilation, so a class
    // compiled before the switch has none.
    zu_tkos* plain = zu_kos_compiletext("nop");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->source, nullptr);
    // Debug mode is a setting of the whole system, so it is switched off straight after the one
    // compile that needs it, before an assertion can leave the test.
    zu_sys_setdebugmode(1);
    zu_tkos* k = zu_kos_compiletext("nop ; first\n\nmov $d1,1:nop\ntemplate t,x\nadd x,x\nendtemplate");
    zu_sys_setdebugmode(0);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->source, nullptr);
    std::vector<std::string> lines;
    for (int32_t i = 0; i < zu_field_gettext()->getnbline(k->source); ++i) {
        char* t = nullptr;
        zu_field_gettext()->getline(k->source, &t, nullptr, nullptr, i);
        lines.push_back(t);
    }
    // Every source line read as written, the template's body included.
    EXPECT_EQ(lines, (std::vector<std::string>{"nop ; first", "", "mov $d1,1:nop", "template t,x", "add x,x", "endtemplate"}));
    // Instruction 2 is the nop behind the ":" on the third source line. Document lines count from
    // 1, so this one is index 2 in the copy.
    EXPECT_EQ(k->instruction[2].documentline, 3);
}

TEST_F(KosCompilerTest, FinishingLoadsLinksAndBindsTheClass)
{
    // Loaded before the compile, this class takes class index 0 and leaves index 1 to the compiled
    // one, as checked below.
    zu_tkos* other = zu_kosbuilder("Other").label("seven").op("end", {"7"}).load();
    ASSERT_NE(other, nullptr);
    zu_tkos* k = zu_kos_compiletext("class caller\ndim got,int\nlabel start\n"
                                    "callkosfunction const::Other,const::Other::seven\nmov got,$d0\nend got");
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "caller");
    EXPECT_EQ(zu_kos_getnbclass(), 2);
    EXPECT_EQ(zu_kos_getindexedclass(1), k);
    // A finished class is also linked: its first and only link is the class itself, and its
    // parameter block has been allocated, so it can be run at once.
    EXPECT_EQ(zu_kos_getnblink(k), 1);
    EXPECT_EQ(zu_kos_getlink(k, 0), k);
    EXPECT_NE(k->paramblock, nullptr);
    // The run returns a status, 0 here, not the value of "end". Label "seven" ends with 7, which
    // reaches the caller in $d0 and is copied into got; "end got" then hands the same 7 out as the
    // integer result read below.
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(kos_int(k, "got"), 7);
    EXPECT_EQ(zu_kos_getvariabledresult(), 7);
    zu_kos_free(k);
    zu_kos_free(other);
}

TEST_F(KosCompilerTest, AClassTakesATemporaryNameUntilItNamesItself)
{
    // An existing class named enemy gives the later "class enemy" something to clash with.
    zu_tkos* a = zu_kosbuilder("enemy").op("end", {"0"}).load();
    zu_tkos* k = zu_kos_compiletext("nop");
    ASSERT_NE(k, nullptr);
    // Without a class statement the class still gets a name, and the test relies only on its first
    // letter.
    EXPECT_EQ(k->name[0], 'n');
    host::debugClear();
    EXPECT_EQ(zu_kos_compiletext("class enemy"), nullptr);
    // A report is three console lines: the message, the line number and the source line as the
    // compiler saw it.
    EXPECT_EQ(kos_lines(), (std::vector<std::string>{"Error: 'class', an other class with same name allready in memory.",
                                                     "Line:1", "class enemy"}));
    zu_kos_free(a);
}

TEST_F(KosCompilerTest, AFailedCompilationLeavesNothingBehind)
{
    const int32_t classes = zu_kos_getnbclass();
    // The source first fills several lists (a define, a type, a class name, a class variable) and
    // only then names something undeclared, so the failure has to undo work already done and not
    // just refuse a first line.
    EXPECT_EQ(zu_kos_compiletext("define two,2\ntype t,nothing\ndim f,int\nendtype\nclass gone\ndim v,int\n"
                                 "mov $d1,two\nmov $d1,nowhere\nnop"),
              nullptr);
    EXPECT_EQ(zu_kos_getnbclass(), classes);
    EXPECT_EQ(ptr_tkos.nblink, 0);
    expectidle();
    // The same declarations compile again from a clean state.
    zu_tkos* k = zu_kos_compiletext("define two,2\ntype t,nothing\ndim f,int\nendtype\nclass gone\ndim v,int\nmov v,two");
    ASSERT_NE(k, nullptr);
    // A leftover class named "gone", type or define could get in the way here. The listing shows
    // only the dim and the code, since defines, types and the class statement add no line of their
    // own.
    EXPECT_EQ(zu_kos_listingtext(k), "dim gone::v,int\nmov v,2\nend 0\n");
}

TEST_F(KosCompilerTest, LabelFoldingRewritesClassQualifiedNames)
{
    // Numbered labels standing on the same instruction are folded into the first of them: label@9
    // becomes label@3, in bare and in class-qualified operands. "plain" keeps its own name
    // although it marks the same place, and label@12, which no instruction names, is absent from
    // the listing.
    zu_tkos* k = zu_kos_compiletext("class me\nlabel label@3\nlabel label@9\nlabel plain\nnop\n"
                                    "goto const::me::label@9\ngoto const::label@9\ngoto const::label@3\n"
                                    "label label@12\nnop\ngoto plain");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(zu_kos_listingtext(k), "label label@3\nlabel plain\nnop\ngoto const::me::label@3\n"
                                     "goto const::label@3\ngoto const::label@3\nnop\ngoto const::plain\nend 0\n");
    // The renamed operands keep their instruction and operand numbers.
    const int32_t e = zu_stringarray_getstringindex(k->symbol, "me::label@3");
    ASSERT_GE(e, 0);
    // The user value of a symbol is its instruction and the user id its operand. The nop is
    // instruction 0, so the first goto is instruction 1, and its only operand is 0.
    EXPECT_EQ(zu_stringarray_getuservalue(k->symbol, e), 1);
    EXPECT_EQ(zu_stringarray_getuserid(k->symbol, e), 0);
}

TEST_F(KosCompilerTest, TemplateBodiesAreKeptAsWritten)
{
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("template t,a,b\nadd a,b\ntemplate inner,x\nnop\nendtemplate\n"
                                                "sub a,b ; done\nendtemplate\ntemplate n,nothing\nendtemplate\nnop")),
              1);
    const zu_tkoscompilerstate& c = kos_compiler();
    // Only t and n are registered. The inner template is plain text while the body of t is being
    // recorded, and its endtemplate closes the inner one, not t.
    ASSERT_EQ(zu_xarray_getnbcell(c.templates), 2);
    const auto* t = static_cast<const zu_tkostemplate*>(zu_xarray_getcell(c.templates, 0, 0));
    EXPECT_STREQ(t->declaration, "template t,a,b");
    EXPECT_EQ(t->nbparam, 2);
    std::vector<std::string> body;
    for (int32_t i = 0; i < zu_xarray_getnbcell(t->body); ++i)
        body.push_back(static_cast<const char*>(zu_xarray_getcell(t->body, i, 0)));
    // Cell 0 holds a shortened head and the body follows from cell 1. Comments are cut off, but
    // the blank before the ";" stays, hence the trailing space in the last cell.
    EXPECT_EQ(body, (std::vector<std::string>{"template t", "add a,b", "template inner,x", "nop", "endtemplate", "sub a,b "}));
    // The word "nothing" in place of a parameter list means zero parameters, not one parameter of
    // that name.
    EXPECT_EQ(static_cast<const zu_tkostemplate*>(zu_xarray_getcell(c.templates, 1, 0))->nbparam, 0);
    EXPECT_STREQ(text(c.templatenames, 1), "n");
    zu_tkos* k = zu_kos_finishprecompilation();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->instruction[0].line, 10);
}

TEST_F(KosCompilerTest, GeneratedLinesThatWouldNotFitAreRefused)
{
    // The source line itself fits: "class " and 500 letters make 506 characters. It is the longer
    // line generated from it that passes the limit of 511.
    const std::string name(500, 'k');
    EXPECT_EQ(zu_kos_compiletext("class " + name), nullptr);
    EXPECT_EQ(kos_lines(), (std::vector<std::string>{"Error: Line too long, more than 511 characters", "Line:1",
                                                     "class " + name}));
    host::debugClear();
    // A string block line whose doubled quotes outgrow the data line.
    const std::string quotes(260, '"');
    // Again the written line fits with 260 characters, but doubling each quote gives 520.
    EXPECT_EQ(zu_kos_compiletext("stringblock s\n" + quotes + "\nendstringblock"), nullptr);
    EXPECT_TRUE(kos_printed("Error: Line too long, more than 511 characters"));
}

TEST_F(KosCompilerTest, ReturnInsideAFunctionWithLocalsLeavesThroughItsEnd)
{
    // The state a function definition with one parameter leaves.
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("nop")), 1);
    // The function state is built by hand so that the return routine can be tested without
    // compiling a function definition first. The current function is an index into the function
    // names, and 0 is the name inserted here.
    zu_tkoscompilerstate& c = kos_compiler();
    zu_stringarray_insertstring(c.functionnames, "f");
    c.currentfunction = 0;
    // A non-empty list of locals is part of the case under test; its one entry uses $d64, the
    // first register that belongs to locals.
    c.locals = zu_xarray_newfastarraydebug(sizeof(zu_tkoslocal), "test", __LINE__);
    auto* l = static_cast<zu_tkoslocal*>(zu_xarray_insertcellenddebug(c.locals, "test", __LINE__));
    zu_str_copy(l->name, "a");
    zu_str_copy(l->reg, "$d64");
    kosadddefine("two", "2");
    zu_tkos* k = c.compiledclass;
    const int32_t before = k->nbinstruction;
    // The routine adds no instruction itself. It pushes source lines that the driver reads before
    // going on with the document, which is why the instruction count must not change.
    EXPECT_EQ(zu_kos_compilereturn(k, "return two", 5), 1);
    EXPECT_EQ(k->nbinstruction, before);
    EXPECT_EQ(c.returnflags & 1, 1);
    char line[ZU_KOS_TEXTSIZE];
    int32_t position = 0;
    // The pushed lines come back in the order they must run: the value is stored first, with the
    // define already expanded to 2, and then control goes to the end label of f.
    EXPECT_EQ(zu_kos_compilereadvirtualline(nullptr, line, &position), 1);
    EXPECT_STREQ(line, "setreg 0,2");
    EXPECT_EQ(zu_kos_compilereadvirtualline(nullptr, line, &position), 1);
    EXPECT_STREQ(line, "goto const::f@end");
    // "dim" after a return in the same function is refused.
    EXPECT_EQ(zu_kos_compiledim(k, "dim x,int", 6), 0);
    EXPECT_TRUE(kos_printed("Error: 'dim', must be used at the begining of a function."));
}

TEST_F(KosCompilerTest, RowsThatTheSourcePassHandlesItself)
{
    // An empty document is enough to open a pass with a class in it, which the routines below are
    // given as their first argument.
    ASSERT_EQ(zu_kos_precompile(zu_kos_document("")), 1);
    zu_tkos* k = kos_compiler().compiledclass;
    const std::pair<zu_tkoscompile, const char*> rows[] = {
        {&zu_kos_compileifdef, "Error: 'ifdef', internal error"},
        {&zu_kos_compileifndef, "Error: 'ifndef', internal error"},
        {&zu_kos_compileelsedef, "Error: 'elsedef', internal error"},
        {&zu_kos_compileenddef, "Error: 'enddef', internal error"},
        {&zu_kos_compilestringblock, "Error: 'stringblock', internal error"},
        {&zu_kos_compileendstringblock, "Error: 'endstringblock', internal error"},
    };
    // Each routine is called directly with a made-up line number and text, and both must reappear
    // in its report. The console is cleared per row because the lines are compared as a whole.
    for (const auto& [routine, message] : rows) {
        host::debugClear();
        EXPECT_EQ(routine(k, "x y", 3), 0);
        EXPECT_EQ(kos_lines(), (std::vector<std::string>{message, "Line:3", "x y"}));
    }
}

TEST_F(KosCompilerTest, EveryPlainInstructionChecksItsOperandCount)
{
    // The rows whose routine only checks the count and appends.
    const char* const special[] = {"rem", "nop", "goto", "gosub", "callfunction", "callkosfunction",
                                   "return", "ret", "abs", "sqrt", "callcfunction"};
    int32_t plain = 0;
    for (int32_t row = 0; row < ZU_KOS_NBINSTRUCTIONOPCODE; ++row) {
        const zu_tkoscompiler& r = ptr_tkoscompiler[row];
        // The table is indexed by opcode, so a row whose id differs from its position would
        // compile a keyword into another instruction.
        ASSERT_EQ(r.id, row);
        ASSERT_NE(r.compile, nullptr);
        bool isspecial = false;
        for (const char* s : special) isspecial = isspecial || std::strcmp(s, r.keyword) == 0;
        if (isspecial) continue;
        ++plain;
        SCOPED_TRACE(r.keyword);
        std::string operands;
        // The loop includes maxparam and so writes one operand too many: with maxparam 2 it gives
        // " $d1,$d2,$d3". A row that takes no operands gets " $d1".
        for (int32_t n = 0; n <= r.maxparam; ++n) operands += (n ? ",$d" : " $d") + std::to_string(n + 1);
        const std::string line = std::string(r.keyword) + operands;
        host::debugClear();
        EXPECT_EQ(zu_kos_compiletext(line), nullptr);
        EXPECT_EQ(kos_lines(), (std::vector<std::string>{std::string("Error: '") + r.keyword + "', invalid argument",
                                                         "Line:1", line}));
        // One operand fewer is the right count.
        const std::string right = std::string(r.keyword) + operands.substr(0, operands.rfind(r.maxparam ? ',' : ' '));
        // Cutting at the last comma removes the extra operand, so " $d1,$d2,$d3" becomes "
        // $d1,$d2". Rows without operands are compiled as the bare keyword.
        zu_tkos* k = zu_kos_compiletext(r.maxparam ? right : std::string(r.keyword));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->instruction[0].opcode, row);
        EXPECT_EQ(k->instruction[0].nbparam, r.maxparam);
        zu_kos_free(k);
    }
    // The fixed count guards the list of special names: a name that no longer matches a keyword,
    // or a newly added plain row, changes it.
    EXPECT_EQ(plain, 67);
    // Directives and statements have routines too.
    for (int32_t row = ZU_KOS_NBINSTRUCTIONOPCODE; row < ZU_KOS_NBOPCODE; ++row)
        EXPECT_NE(ptr_tkoscompiler[row].compile, nullptr) << ptr_tkoscompiler[row].keyword;
}

TEST_F(KosCompilerTest, BlockStatementsAndFunctionsCompileThroughTheDriver)
{
    // The statements the first stage refused by name now compile whole.
    for (const char* source :
         {"if $d1,==,1\nmov $d2,1\nendif", "class t\ndim i,int\nfor i,0,<,10,1\nnext", "select $d1\ncase 1\nendselect",
          "while $d1,<,2\nadd $d1,1\nwend", "declarefunction int,f,nothing\nfunction f\nreturn 1\nendfunction"}) {
        // Success here means a class and a silent console; the generated code is not compared.
        host::debugClear();
        zu_tkos* k = zu_kos_compiletext(source);
        ASSERT_NE(k, nullptr) << source << "\n" << ::testing::PrintToString(kos_lines());
        EXPECT_TRUE(kos_lines().empty()) << source << "\n" << ::testing::PrintToString(kos_lines());
        zu_kos_free(k);
    }
}

TEST_F(KosCompilerTest, CompilingAFile)
{
    const char* source = "class fromfile\ndim n,int\nlabel start\nmov n,6\nmul n,7\nend n\n";
    // The source is installed as a file in memory under this name, so the compile goes through the
    // file functions without a source file on disk.
    zu_filememory_directinstall("prog.kos", source, int32_t(std::strlen(source)));
    zu_tkos* k = zu_kos_compile("prog.kos");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(kos_lines().empty()) << ::testing::PrintToString(kos_lines());
    EXPECT_STREQ(k->name, "fromfile");
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(kos_int(k, "n"), 42);
    // A compiled file still loads as one.
    zu_kos_save(k, "prog.kox");
    // The compiled class is freed before its saved form is loaded, so two classes named fromfile
    // never exist side by side.
    zu_kos_free(k);
    zu_tkos* loaded = zu_kos_compile("prog.kox");
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name, "fromfile");
    zu_kos_free(loaded);
    // Without the document operations no source compiles.
    const zu_ttoolkitimports* saved = zu_toolkitimports_get();
    // A copy of the import table is changed, not the table in use, so the original can be put back
    // unharmed. The checks in between use EXPECT, which does not leave the function, so the
    // restore is always reached before this local copy goes out of scope.
    zu_ttoolkitimports nodocuments = *saved;
    nodocuments.documents = nullptr;
    zu_toolkitimports_set(&nodocuments);
    EXPECT_EQ(zu_kos_compile("prog.kos"), nullptr);
    EXPECT_EQ(zu_kos_compile("missing.kos"), nullptr);
    zu_toolkitimports_set(saved);
    zu_file_kill("prog.kox");
}

TEST_F(KosCompilerTest, ScriptsCompileThroughTheTwins)
{
    // The running script's variables move when the compiled source adds
    // class variables; the script's own operands follow them.
    std::string source = "class made\nlabel start\n";
    // Three hundred variables are declared and the last one is used, so the variable list has to
    // grow while the compiling script is running.
    for (int32_t i = 0; i < 300; ++i) source += "dim v" + std::to_string(i) + ",int\n";
    source += "mov v299,5\nend v299\n";
    zu_kosbuilder b("Compiler");
    b.dimint("ok").dimvoid("made");
    // The document arrives in $a0 as the address argument of the run and is passed on through $a1.
    // The integer result of the first call comes back in $d0 and the finished class of the second
    // in $a0.
    b.label("go").op("mov", {"$a1", "$a0"}).op("callcfunction", {"zu_kos_precompile", "$a1"}).op("mov", {"ok", "$d0"});
    b.op("callcfunction", {"zu_kos_finishprecompilation"}).op("mov", {"made", "$a0"}).op("end", {"ok"});
    zu_tkos* compiler = b.load();
    ASSERT_NE(compiler, nullptr);
    zu_kos_ginstall(compiler);
    EXPECT_EQ(zu_kos_execute(compiler, zu_kos_getlabeladress(compiler, "go"), 0, zu_kos_document(source), 0.0f), 0);
    // Variables are looked up by name at each read, so these checks hold even though the list has
    // grown since the script was loaded.
    EXPECT_EQ(kos_int(compiler, "ok"), 1);
    auto* made = static_cast<zu_tkos*>(kos_void(compiler, "made"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "made");
    EXPECT_EQ(kos_run(made, "start"), 0);
    EXPECT_EQ(kos_int(made, "v299"), 5);
}
