// Statement analysis and expressions: source to exact listing or report.
#include "kos_compilerutil.h"

namespace {

struct Row {
    const char* name;
    const char* source;
    const char* listing;  // null when the source fails
    const char* report;
};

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
        EXPECT_EQ(joined(kos_lines()), row.report);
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

TEST_F(KosCompilerTest, ExpressionTooComplexIsReported)
{
    // Each parenthesised pair takes a register; the 64th would be a local.
    std::string e = "a";
    for (int i = 0; i < 70; ++i) e = "(" + e + "+1)*1";
    const std::string source = std::string(VARS) + "x = " + e;
    zu_kos_install();
    host::debugClear();
    EXPECT_EQ(zu_kos_compiletext(source), nullptr);
    const std::vector<std::string> lines = kos_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Error: expression too complex");
    EXPECT_EQ(lines[1], "Line:8");
    // Short enough: 62 temporaries.
    std::string ok = "a";
    for (int i = 0; i < 30; ++i) ok = "(" + ok + "+1)*1";
    host::debugClear();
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
        kos_compiler().errorflag = 0;
        EXPECT_EQ(zu_kos_lexicalgetexpression(out, e.line, e.n), e.result);
        EXPECT_STREQ(out, e.text);
        EXPECT_EQ(kos_compiler().errorflag, e.error);
    }
    kos_compiler().errorflag = 0;
}
