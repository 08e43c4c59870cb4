// Statement analysis and expressions: source to exact listing or report.
#include "kos_compilerutil.h"
#include "zu_field.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace {

// One source with its expected outcome. The report is the whole console text, so a row that
// compiles must give "" there and a failing row must match to the last line.
struct Row {
    const char* name;
    const char* source;
    const char* listing;  // null when the source fails
    const char* report;
};

// Each line is closed with "\n", the last one too, so no output gives "" and a report can be
// written as a single literal.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

void check(const Row* rows, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // The rows declare the same class t, so the machine is reset and installed again before
        // each one; otherwise the name would already be taken from the second row on.
        zu_test_resetall();
        zu_kos_install();
        host::debugClear();
        zu_tkos* k = zu_kos_compiletext(row.source);
        if (row.listing) {
            ASSERT_NE(k, nullptr) << joined(kos_lines());
            EXPECT_EQ(zu_kos_listingtext(k), row.listing);
        } else {
            EXPECT_EQ(k, nullptr);
        }
        // Checked for both outcomes: a row that compiles but prints something fails as well.
        EXPECT_EQ(joined(kos_lines()), row.report);
        // The compiler must have let go of its class after a success as well as after a failure.
        EXPECT_EQ(kos_compiler().compiledclass, nullptr);
    }
}

constexpr const char* kVars = "class t\ndim x,int\ndim a,int\ndim b,int\ndim k,int\ndim f,float\ndim p,void\n";

}  // namespace

// Declarations shared by the rows, and the listing lines they give.
#define VARS "class t\ndim x,int\ndim a,int\ndim b,int\ndim k,int\ndim f,float\ndim p,void\n"
#define DIMS "dim t::x,int\ndim t::a,int\ndim t::b,int\ndim t::k,int\ndim t::f,float\ndim t::p,void\n"

TEST_F(KosCompilerTest, ExpressionsAreComputedStrictlyLeftToRight)
{
    // Operators apply in the order they are met: for "a + b * k" with 2, 3 and 4 the result is 20,
    // not 14. A lone operand goes straight to the destination, and a chain is built in a temporary
    // and moved at the end. A float first operand or a float destination puts the chain in $f1
    // instead of $d1, and an address uses $a1. Inside an expression "<" and ">" are shifts, not
    // comparisons.
    const Row rows[] = {
        {"constant", VARS "x = 5", DIMS "mov x,5\nend 0\n", ""},
        {"compound", VARS "x += 5", DIMS "add x,5\nend 0\n", ""},
        {"negative constant folds", VARS "x = -5", DIMS "mov x,-5\nend 0\n", ""},
        {"copy", VARS "x = a", DIMS "mov x,a\nend 0\n", ""},
        {"no precedence", VARS "x = a + b * k", DIMS "mov $d1,a\nadd $d1,b\nmul $d1,k\nmov x,$d1\nend 0\n", ""},
        {"parentheses group", VARS "x = a + (b * k)",
         DIMS "mov $d1,a\nmov $d2,b\nmul $d2,k\nadd $d1,$d2\nmov x,$d1\nend 0\n", ""},
        {"left associative", VARS "x = a - b - k", DIMS "mov $d1,a\nsub $d1,b\nsub $d1,k\nmov x,$d1\nend 0\n", ""},
        {"minus then times", VARS "x = a - b * 2", DIMS "mov $d1,a\nsub $d1,b\nmul $d1,2\nmov x,$d1\nend 0\n", ""},
        {"less is a shift", VARS "x = 2 < 3", DIMS "mov $d1,2\nsal $d1,3\nmov x,$d1\nend 0\n", ""},
        {"every operator", VARS "x = a+1-2*3/4%5|6&7^8<1>2",
         DIMS "mov $d1,a\nadd $d1,1\nsub $d1,2\nmul $d1,3\ndiv $d1,4\nmod $d1,5\nor $d1,6\nand $d1,7\nxor $d1,8\n"
              "sal $d1,1\nsar $d1,2\nmov x,$d1\nend 0\n",
         ""},
        {"compound with a negated operand", VARS "a+=-b", DIMS "mov $d1,b\nneg $d1\nadd a,$d1\nend 0\n", ""},
        {"compound chain", VARS "x *= a + 1", DIMS "mov $d1,a\nadd $d1,1\nmul x,$d1\nend 0\n", ""},
        {"compound shift", VARS "x >= 2", DIMS "sar x,2\nend 0\n", ""},
        {"float operand makes the chain float", VARS "x = f + 1", DIMS "mov $f1,f\nadd $f1,1\nmov x,$f1\nend 0\n", ""},
        {"int operand keeps a float chain", VARS "f = a + 1", DIMS "mov $f1,a\nadd $f1,1\nmov f,$f1\nend 0\n", ""},
        {"float into an address chain", VARS "p = f", DIMS "mov p,f\nend 0\n", ""},
        {"address chain", VARS "p = p + 8", DIMS "mov $a1,p\nadd $a1,8\nmov p,$a1\nend 0\n", ""},
        {"float literal", VARS "x = 2.5 * a", DIMS "mov $f1,2.5\nmul $f1,a\nmov x,$f1\nend 0\n", ""},
        {"negated float constant folds", VARS "f = -2.5", DIMS "mov f,-2.50000\nend 0\n", ""},
        {"call form of an instruction", VARS "add(x,a)", DIMS "add x,a\nend 0\n", ""},
        {"call form with an expression", VARS "add(x,a*2)", DIMS "mov $d2,a\nmul $d2,2\nadd x,$d2\nend 0\n", ""},
        {"operands of a call form take registers after the call's own", VARS "label here\nifequ(a+1,b,here)",
         DIMS "label here\nmov $d2,a\nadd $d2,1\nifequ $d2,b,const::here\nend 0\n", ""},
        {"defines are expanded before folding", VARS "define two,2\nx = two", DIMS "mov x,2\nend 0\n", ""},
        {"quoted text has no type", VARS "x = \"text\"", nullptr,
         "Error: Using invalid type\nLine:8\n\"text\"\nError: Lexical expression error found\nLine:8\nx = \"text\"\n"},
        {"unknown first operand", VARS "x = nothing_here + 1", nullptr,
         "Error: Using invalid type\nLine:8\nnothing_here\nError: Lexical expression error found\nLine:8\n"
         "x = nothing_here + 1\n"},
        {"unbalanced parenthesis", VARS "x = (a + 1", nullptr,
         "Error: Lexical expression error found\nLine:8\nx = (a + 1\n"},
        {"operator of two characters", VARS "x = a ** 2", nullptr,
         "Error: Lexical expression error found\nLine:8\nx = a ** 2\n"},
        {"operator without an operand", VARS "x = a +", DIMS "mov $d1,a\nend 0\n", ""},
        {"compound with an unknown operator", VARS "x ! = 1", DIMS "mov $d1,1\nend 0\n", ""},
    };
    check(rows, std::size(rows));
}

// The failing case is compared by its first lines only, so it does not go through the row check.
TEST_F(KosCompilerTest, ExpressionTooComplexIsReported)
{
    // Each parenthesised pair takes a register; the 64th would be a local.
    std::string e = "a";
    // Each turn wraps the text once more: a, (a+1)*1, ((a+1)*1+1)*1. A turn adds 6 characters, so
    // after 70 the statement is 425 long and stays below the line limit of 511; it is the nesting
    // that is refused, not the length.
    for (int i = 0; i < 70; ++i) e = "(" + e + "+1)*1";
    const std::string source = std::string(VARS) + "x = " + e;
    zu_kos_install();
    host::debugClear();
    EXPECT_EQ(zu_kos_compiletext(source), nullptr);
    const std::vector<std::string> lines = kos_lines();
    // The size is asserted first because the next lines index into the list. Reports that follow
    // from the first one are not compared.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Error: expression too complex");
    EXPECT_EQ(lines[1], "Line:8");
    // Short enough: 62 temporaries.
    std::string ok = "a";
    for (int i = 0; i < 30; ++i) ok = "(" + ok + "+1)*1";
    host::debugClear();
    // This declares class t again in the same machine, which works only because the failed
    // compilation left no class of that name.
    zu_tkos* k = zu_kos_compiletext(std::string(VARS) + "x = " + ok);
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, ReadersCutSymbolsAndElements)
{
    char out[ZU_KOS_TEXTSIZE];
    struct {
        const char* line;
        int32_t n;
        int32_t result;
        const char* text;
    } symbols[] = {
        {"a+=-b", 0, 0, "a"},       {"a+=-b", 1, 0, "+"},         {"a+=-b", 2, 0, "="},
        {"a+=-b", 3, 0, "-"},       {"a+=-b", 4, 0, "b"},         {"a+=-b", 5, -1, ""},
        {"a /* b", 0, 0, "a"},      {"a /* b", 1, -1, ""},        {"'x y' z", 0, 0, "'x y'"},
        {"'x y' z", 1, 0, "z"},     {"x ; c", 1, -1, ""},         {"$d12,label@3", 2, 0, "label@3"},
        {"a == b", 2, 0, "="},      {"", 0, -1, ""},
    };
    for (const auto& s : symbols) {
        SCOPED_TRACE(std::string(s.line) + " " + std::to_string(s.n));
        EXPECT_EQ(zu_kos_lexicalgetsymbol(out, s.line, s.n), s.result);
        EXPECT_STREQ(out, s.text);
    }
    // Elements are larger than symbols: a parenthesised group counts as one and loses its outer
    // pair. A call is first normalised, f(a, b+1) to f{(a),(b+1)}; reading that again gives the
    // name at 0 and the argument list at 1, and reading the list gives arguments at even and
    // commas at odd positions.
    struct {
        const char* line;
        int32_t n;
        int32_t result;
        const char* text;
        int32_t error;
    } elements[] = {
        {"x = a + (b*2)", 4, 0, "b*2", 0},
        {"f(a, b+1, (d))", 0, 0, "f{(a),(b+1),((d))}", 0},
        {"f{(a),(b+1)}", 0, 0, "f", 0},
        {"f{(a),(b+1)}", 1, 0, "(a),(b+1)", 0},
        {"(a),(b+1)", 2, 0, "b+1", 0},
        {"(a),(b+1)", 1, 0, ",", 0},
        {"(a),(b+1)", 3, -1, "", 0},
        {"f(a,(b)", 0, -1, "", 1},
        {"{a(b}", 0, 0, "a(b", 0},
    };
    for (const auto& e : elements) {
        SCOPED_TRACE(std::string(e.line) + " " + std::to_string(e.n));
        // The flag is what separates the two kinds of -1: reading past the end leaves it at 0, an
        // unbalanced parenthesis sets it. It has to be cleared per row, or one failure would show
        // in the rows after it.
        kos_compiler().errorflag = 0;
        EXPECT_EQ(zu_kos_lexicalgetexpression(out, e.line, e.n), e.result);
        EXPECT_STREQ(out, e.text);
        EXPECT_EQ(kos_compiler().errorflag, e.error);
    }
    kos_compiler().errorflag = 0;
}

namespace {

// A source pass left open on a few declarations, so that single statements
// can be analysed against the compiler's state; the lines the analysis
// pushed are read back in the order the driver reads them.
class KosStatementTest : public KosCompilerTest {
protected:
    void SetUp() override
    {
        KosCompilerTest::SetUp();
        document = zu_kos_document("class t\ndim a,int\ndim b,int\ndim n,int\nclasstype player,playerobj\nuseclass pl,player");
        ASSERT_EQ(zu_kos_precompile(document), 1);
        // Anything printed while the declarations were read is dropped, so a test sees only its
        // own reports.
        host::debugClear();
    }
    // These tests do not finish their pass, so it is dropped here before the base class tears
    // down. The document goes with it and must not be freed separately.
    void TearDown() override
    {
        // The compiler owns the document of its pass.
        koscompilerreset();
        KosCompilerTest::TearDown();
    }
    // Without a document only the pushed lines can be read. Reading until nothing is left also
    // empties the store, so the next analysis starts without remains of the last one.
    std::vector<std::string> readback()
    {
        std::vector<std::string> out;
        char line[ZU_KOS_TEXTSIZE];
        while (zu_kos_compilereadvirtualline(nullptr, line, nullptr) == 1) out.push_back(line);
        return out;
    }
    // The analysis gets a copy with room for a full line, so a literal is never written to. In the
    // tests below, 1 means that lines were pushed ending in the rewritten statement, 0 that the
    // statement is left to the driver unchanged, and -1 that nothing of it remains to be compiled.
    int32_t analyse(const char* text, std::vector<std::string>* lines)
    {
        char line[ZU_KOS_TEXTSIZE];
        zu_str_copy(line, text);
        const int32_t r = zu_kos_lexical(kos_compiler().compiledclass, line);
        *lines = readback();
        return r;
    }
    zu_ttexteditor* document = nullptr;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(KosStatementTest, ParenthesisedForExpandsCompletely)
{
    zu_tkoscompilerstate& c = kos_compiler();
    // The counter is set so that the label numbers in the expected lines are known.
    c.labelcounter = 0;
    Lines lines;
    EXPECT_EQ(analyse("for(i,0,<,10,1)", &lines), -1);
    // label@0 is the step, label@1 the test and label@2 the way out. The first goto jumps over the
    // step, so the first test sees i as 0 and not as 1. The if stays open around the loop body,
    // and its else branch leaves the loop.
    EXPECT_EQ(lines, (Lines{"i=0", "goto const::label@1", "label label@0", "i+=1", "label label@1", "if(i,<,10)",
                            "else", "goto const::label@2", "endif"}));
    EXPECT_EQ(c.labelcounter, 4);
    ASSERT_EQ(zu_xarray_getnbcell(c.forstack), 1);
    // The loop stack remembers the first of its label numbers, from which the others can be told.
    EXPECT_EQ(*static_cast<int32_t*>(zu_xarray_getcell(c.forstack, 0, 0)), 0);
    // Not exactly five arguments: reported, handed to the driver.
    for (const char* bad : {"for(i,0,<,10)", "for(i,0,<,10,1,2)"}) {
        host::debugClear();
        EXPECT_EQ(analyse(bad, &lines), 0);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(kos_lines(), (Lines{"Error: 'for', invalid argument", "Line:7", bad}));
    }
    // A refused for takes no label numbers, so the counter still shows the 4 of the good one. The
    // error flag stays 0 too: the complaint is printed, but the line is still handed on.
    EXPECT_EQ(c.labelcounter, 4);
    EXPECT_EQ(c.errorflag, 0);
}

TEST_F(KosStatementTest, ParenthesisedCaseTestsTheSelectRegister)
{
    zu_tkoscompilerstate& c = kos_compiler();
    Lines lines;
    EXPECT_EQ(analyse("case(3)", &lines), 0);
    EXPECT_EQ(kos_lines(), (Lines{"Error: 'case', without select", "Line:7", "case(3)"}));
    // A select is put on the stack by hand. It starts with integer type and no cases, and its end
    // label is number 7, as the expected lines show.
    c.selectstack = zu_xarray_newfastarraydebug(sizeof(zu_tkosselect), "test", __LINE__);
    auto* top = static_cast<zu_tkosselect*>(zu_xarray_insertcellenddebug(c.selectstack, "test", __LINE__));
    *top = zu_tkosselect{0, 0, 7};
    EXPECT_EQ(analyse("case(3)", &lines), -1);
    // A case first leaves the previous branch for the end label and closes its if, then opens an
    // if of its own. This holds for the first case too. The selected value is kept in register 127
    // of its type.
    EXPECT_EQ(lines, (Lines{"goto const::label@7", "endif", "if($d127,==,3)"}));
    EXPECT_EQ(top->nbcase, 1);
    // The type of the select chooses the register: 0 gives $d127, 1 gives $f127 and 2 gives $a127.
    top->type = 1;
    EXPECT_EQ(analyse("case(2.5)", &lines), -1);
    EXPECT_EQ(lines, (Lines{"goto const::label@7", "endif", "if($f127,==,2.5)"}));
    top->type = 2;
    EXPECT_EQ(analyse("case(p)", &lines), -1);
    EXPECT_EQ(lines.back(), "if($a127,==,p)");
    host::debugClear();
    EXPECT_EQ(analyse("case(1,2)", &lines), 0);
    EXPECT_EQ(kos_lines(), (Lines{"Error: 'case', invalid argument", "Line:7", "case(1,2)"}));
    // A case count of -1 marks that default has been seen; from then on a case is refused.
    top->nbcase = -1;
    host::debugClear();
    EXPECT_EQ(analyse("case(4)", &lines), 0);
    EXPECT_EQ(kos_lines(), (Lines{"Error: 'case', used after default", "Line:7", "case(4)"}));
}

TEST_F(KosStatementTest, WhileHeadLabelAndElseifBranchClose)
{
    zu_tkoscompilerstate& c = kos_compiler();
    c.labelcounter = 5;
    Lines lines;
    EXPECT_EQ(analyse("while(a,<,b)", &lines), 1);
    // The analysis puts the loop head label in front, using the next free number without taking
    // it, so the counter stays at 5.
    EXPECT_EQ(lines, (Lines{"label label@5", "while a,<,b"}));
    EXPECT_EQ(c.labelcounter, 5);

    // The open if has 0 as its false label and 1 as its end label.
    c.ifstack = zu_xarray_newfastarraydebug(sizeof(zu_tkosifblock), "test", __LINE__);
    *static_cast<zu_tkosifblock*>(zu_xarray_insertcellenddebug(c.ifstack, "test", __LINE__)) = zu_tkosifblock{0, 1};
    EXPECT_EQ(analyse("elseif(a,==,2)", &lines), 1);
    // The finished branch jumps to the end label, and label@0 is where a false first condition
    // lands, right before the next test.
    EXPECT_EQ(lines, (Lines{"goto const::label@1", "label label@0", "elseif a,==,2"}));
    EXPECT_EQ(analyse("elseif3(a+1,==,2)", &lines), 1);
    // The operand is computed after label@0. Placed before it, the two lines would be skipped by
    // the jump from the false condition, and the test would read a stale $d2.
    EXPECT_EQ(lines, (Lines{"goto const::label@1", "label label@0", "mov $d2,a", "add $d2,1", "elseif3 $d2,==,2"}));
    // Once an else defined the false label, nothing closes the branch.
    ASSERT_EQ(zu_kos_compilelabel(c.compiledclass, "label label@0", 6), 1);
    EXPECT_EQ(analyse("elseif(a,==,2)", &lines), 1);
    EXPECT_EQ(lines, (Lines{"elseif a,==,2"}));

    // Plain forms pass unchanged and change nothing.
    for (const char* plain : {"if a,==,b", "label label@3", "mov x,y", "while a,<,b", "elseif a,==,b", ""}) {
        // A plain form is recognised by having no parentheses and goes to the driver as 0; only
        // the empty line gives -1.
        const int32_t r = analyse(plain, &lines);
        EXPECT_EQ(r, plain[0] ? 0 : -1) << plain;
        EXPECT_TRUE(lines.empty()) << plain;
    }
    EXPECT_EQ(c.labelcounter, 5);
}

TEST_F(KosStatementTest, CallsInExpressionsSaveTheirTemporaries)
{
    zu_tkos* k = kos_compiler().compiledclass;
    // The three kinds of function are declared directly, one per result type, since the kind
    // decides whether registers are saved and the type decides where the result is found.
    ASSERT_EQ(zu_kos_compiledeclarefunction(k, "declarefunction int,f,int,v", 6), 1);
    ASSERT_EQ(zu_kos_compiledeclareexternfunction(k, "declareexternfunction float,g,float,v", 6), 1);
    ASSERT_EQ(zu_kos_compiledeclarekosexternfunction(k, "declarekosexternfunction void,h,int,v", 6), 1);
    Lines lines;
    EXPECT_EQ(analyse("n = f(a+1)", &lines), 1);
    // The argument is computed before the push, so only $d1, the register set aside for the
    // result, is saved around the call. An int result comes back in $d0 and is stored from there.
    EXPECT_EQ(lines, (Lines{"mov $d3,a", "add $d3,1", "pushreg 1", "f $d3", "popreg 1", "mov n,$d0"}));
    EXPECT_EQ(analyse("n = a + g(b)", &lines), 1);
    // A call to the extern function g saves nothing, and its float result is taken from $f0. A
    // plain variable as argument is passed without a temporary.
    EXPECT_EQ(lines, (Lines{"mov $d1,a", "g b", "add $d1,$f0", "mov n,$d1"}));
    EXPECT_EQ(analyse("n = a * h(b - 1)", &lines), 1);
    // The function h is treated like f, with registers saved around the call, and its address
    // result is read from $a0.
    EXPECT_EQ(lines, (Lines{"mov $d1,a", "mov $d3,b", "sub $d3,1", "pushreg 1", "h $d3", "popreg 1", "mul $d1,$a0",
                            "mov n,$d1"}));
    // Two calls: the second saves the first one's temporary too.
    EXPECT_EQ(analyse("n = f(a) + f(b)", &lines), 1);
    // The first result is copied from $d0 to $d1 because the second call overwrites $d0. Registers
    // are popped in the reverse order of the pushes.
    EXPECT_EQ(lines, (Lines{"pushreg 1", "f a", "popreg 1", "mov $d1,$d0", "pushreg 1", "pushreg 2", "f b", "popreg 2",
                            "popreg 1", "add $d1,$d0", "mov n,$d1"}));
    // A name that is no declared function: the call line and no result.
    EXPECT_EQ(analyse("print(a*2, \"text\")", &lines), 1);
    EXPECT_EQ(lines, (Lines{"mov $d2,a", "mul $d2,2", "print $d2,\"text\""}));
}

TEST_F(KosStatementTest, MemberCallsAreRewritten)
{
    // The object's type becomes the prefix of the name and the object the first argument; without
    // parentheses only the name is formed. Quoted text and objects not declared with useclass stay
    // as they are. A member call inside an argument is rewritten too.
    struct {
        const char* line;
        const char* rewritten;
    } cases[] = {
        {"n = pl->move(1,2)", "n =player_move(pl,1,2)"},
        {"pl->stop()", "player_stop(pl)"},
        {"  pl->stop( )", "  player_stop(pl )"},
        {"n = pl->speed", "n =player_speed"},
        {"print \"pl->stop()\"", "print \"pl->stop()\""},
        {"n = other->stop()", "n = other->stop()"},
        {"pl->a(pl->b())", "player_a(pl,player_b(pl))"},
    };
    for (const auto& c : cases) {
        // The line is rewritten in place and can grow, as "pl->stop()" with 10 characters becomes
        // "player_stop(pl)" with 15, so the buffer needs the full line size and not just the
        // length of the text.
        char line[ZU_KOS_TEXTSIZE];
        zu_str_copy(line, c.line);
        zu_kos_precompileclasstype(line);
        EXPECT_STREQ(line, c.rewritten) << c.line;
    }
}
