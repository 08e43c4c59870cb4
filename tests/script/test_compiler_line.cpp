// The compiler's shared routines: virtual lines, operand counts, name
// expansion, operand classification and appending instructions, tested on
// the state a source pass leaves before finishing.
#include <cstring>

#include "kos_compilerutil.h"
#include "zu_field.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

// A source pass over declarations, left unfinished so that its tables stay.
constexpr const char* kDeclarations =
    "define one,1\n"
    "define alias,one\n"
    "define chain,link\n"
    "define link,$d3\n"
    "classtype pl,playerobj\n"
    "class cls\n"
    "label lab\n"
    "conststring str,\"x\"\n"
    "labeldata wrd\n"
    "labeldatabyte byt\n"
    "typedef handle\n"
    "type point,nothing\n"
    "dim px,int\n"
    "dim py,int\n"
    "dim pf,float\n"
    "dim pv,void\n"
    "dim ph,handle\n"
    "endtype\n"
    "const ci,int\n"
    "const cf,float\n"
    "const cp,string\n"
    "const ch,handle\n"
    "dim var,int\n"
    "dim fvar,float\n";

// Gives each test the class record that the unfinished source pass left in the compiler state,
// together with its names, defines and types. Tests call the line routines on it directly, since
// finishing the class would take away the state they need.
class KosCompilerLineTest : public KosCompilerTest {
protected:
    void SetUp() override
    {
        KosCompilerTest::SetUp();
        // A result of 1 means the source pass went through. The ASSERT here ends SetUp on failure,
        // before klass is read.
        ASSERT_EQ(zu_kos_precompile(zu_kos_document(kDeclarations)), 1);
        // The record itself, not a copy: what a test appends or defines afterwards shows up in
        // this same class.
        klass = kos_compiler().compiledclass;
        ASSERT_NE(klass, nullptr);
        // Output captured so far is dropped, because tests compare kos_lines with exact lists or
        // expect it to be empty.
        host::debugClear();
    }

    // Full expansion rewrites its buffer in place and may make the text longer, so the text is
    // first copied into a line-sized buffer. The routine's result reaches the caller only when
    // changed is given.
    std::string all(const char* text, int32_t* changed = nullptr)
    {
        char b[ZU_KOS_TEXTSIZE];
        zu_str_copy(b, text);
        const int32_t r = zu_kos_compilecheckalldefine(klass, b);
        if (changed) *changed = r;
        return b;
    }
    // The narrow counterpart of all, also working in place on a copy. Its result code is dropped,
    // so tests of it compare text only.
    std::string narrow(const char* text)
    {
        char b[ZU_KOS_TEXTSIZE];
        zu_str_copy(b, text);
        zu_kos_compilecheckdefine(klass, b);
        return b;
    }

    // Set by SetUp; points into the compiler state.
    zu_tkos* klass = nullptr;
};

// Reads every virtual line until the end of the document.
std::vector<std::string> virtuallines(zu_ttexteditor* document)
{
    std::vector<std::string> out;
    int32_t position = 0;
    char line[ZU_KOS_TEXTSIZE];
    while (zu_kos_compilereadvirtualline(document, line, &position) >= 0) out.push_back(line);
    return out;
}

}  // namespace

// Pushed macro lines act as a stack that is emptied before the document is touched: B goes in
// first and A second, so A is read first. Code that pushes a macro body must therefore push its
// last line first.
TEST_F(KosCompilerTest, MacroLinesComeBackInReverseOrderBeforeTheSource)
{
    zu_ttexteditor* document = zu_kos_document("first\nsecond");
    zu_kos_compilepushmacroinstruction("B");
    zu_kos_compilepushmacroinstruction("A");
    int32_t position = 0;
    char line[ZU_KOS_TEXTSIZE];
    // The result tells the source of a line: 1 for a macro line, 0 for a document line, -1 at the
    // end, where the line buffer is also emptied.
    const std::pair<int32_t, const char*> expected[] = {{1, "A"}, {1, "B"}, {0, "first"}, {0, "second"}, {-1, ""}};
    for (const auto& [result, text] : expected) {
        EXPECT_EQ(zu_kos_compilereadvirtualline(document, line, &position), result);
        EXPECT_STREQ(line, text);
    }
    // The document belongs to the test, so it is freed here through the text field's own
    // interface.
    zu_field_gettext()->free(document);
}

TEST_F(KosCompilerTest, VirtualLinesSplitAtSingleColons)
{
    struct Case {
        const char* line;
        std::vector<std::string> lines;
    };
    // A single colon ends a line and is dropped, while a double colon stays as part of a name.
    // Colons inside quotes or comments do not split. A leading or trailing colon adds no empty
    // line, yet a lone colon still gives one. In the block comment case the comment goes and the
    // spaces on both sides stay, which leaves two between x and y.
    const Case cases[] = {
        {"a:b:c", {"a", "b", "c"}},
        {"mov a : mov b", {"mov a ", " mov b"}},
        {"a::b", {"a::b"}},
        {"a:", {"a"}},
        {":a", {"a"}},
        {":", {""}},
        {"::", {"::"}},
        {"x::", {"x::"}},
        {"\"x:y\" z", {"\"x:y\" z"}},
        {"'p:q':r", {"'p:q'", "r"}},
        {"a ; b:c", {"a "}},
        {"x /* : */ y:z", {"x  y", "z"}},
        {"a /* b", {"a "}},
        {"tab\there", {"tab here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // As a macro line, which the document reader does not clean first.
        zu_kos_compilepushmacroinstruction(c.line);
        // With a null document the reader has only the pushed line to give, and then reports the
        // end.
        EXPECT_EQ(virtuallines(nullptr), c.lines);
    }
    // From a document, comments go before the split.
    zu_ttexteditor* document = zu_kos_document("mov x ; y:z\n# a:b\nlabel l:nop");
    // A line that is only a comment comes back as an empty line instead of being skipped, and its
    // colon makes no second line.
    EXPECT_EQ(virtuallines(document), (std::vector<std::string>{"mov x ", "", "label l", "nop"}));
    zu_field_gettext()->free(document);
}

TEST_F(KosCompilerTest, StringBlockLinesAreReadRaw)
{
    zu_ttexteditor* document = zu_kos_document("a ; b:c\n\tx");
    // Any depth above zero marks the inside of a string block. Comment removal, the colon split
    // and the change of tabs to spaces must all stay off there, or the stored text would differ
    // from the source.
    kos_compiler().stringblockdepth = 1;
    EXPECT_EQ(virtuallines(document), (std::vector<std::string>{"a ; b:c", "\tx"}));
    zu_field_gettext()->free(document);
}

TEST_F(KosCompilerTest, OperandCounts)
{
    // A count of -1 means a wrong separator: the first operand must follow a space and later ones
    // a comma, so a comma straight after the opcode spoils the line. An empty operand between two
    // commas is not counted.
    const std::pair<const char*, int32_t> counts[] = {
        {"", 0},         {"mov", 0},       {"mov x", 1},     {"mov x,y", 2},          {"mov(x,y)", 2},
        {"mov x , y", 2}, {"mov ,x", -1},   {"mov x,,y", 2},  {"mov \"x\" y", -1},     {"mov x y", 1},
    };
    for (const auto& [line, n] : counts) {
        SCOPED_TRACE(line);
        // The check must agree with the count for every k tried: it gives 0 only when k is the
        // exact count. The empty line is the exception, with a count of 0 but no opcode, so even k
        // = 0 is refused. A count of -1 matches no k.
        EXPECT_EQ(zu_kos_compilegetnbparaminstruction(line), n);
        for (int32_t k = 0; k <= 3; ++k)
            EXPECT_EQ(zu_kos_compilecheckinstruction(line, k), (n == k && line[0]) ? 0 : -1) << k;
    }
}

TEST_F(KosCompilerLineTest, Classification)
{
    // The two expected results belong to the last argument of zu_kos_compilecheckreference, 0 and
    // 1.
    struct Case {
        const char* text;
        int32_t mode0;
        int32_t mode1;
    };
    // Results are 1 for integers, 2 for floats, 3 for addresses and strings, 4 for handles, 0 for
    // text that is no such operand and -1 for an unknown name. Bare constants and variables of the
    // class are known only in mode 1, but the qualified cls::fvar is found in both. After a dot
    // the field's declared type decides, so $a1.pf gives 2, whereas px alone is an offset and
    // gives 1.
    const Case cases[] = {
        {"", 0, 0},
        {"12", 1, 1},
        {"1.5", 2, 2},
        {"a+b", 0, 0},
        {"-3", 0, 0},
        {"unknown", -1, -1},
        {"lab", 1, 1},
        {"str", 3, 3},
        {"wrd", 3, 3},
        {"byt", 3, 3},
        {"mov", 0, 0},
        {"$d5", 1, 1},
        {"$f5", 2, 2},
        {"$a5", 3, 3},
        {"const::x", 0, 0},
        {"ci", -1, 1},
        {"cf", -1, 2},
        {"cp", -1, 3},
        {"ch", -1, 4},
        {"var", -1, 1},
        {"cls::fvar", 2, 2},
        {"string::hi", 3, 3},
        {"string::a.b", 3, 3},
        {"this", 3, 3},
        {"handle", 3, 3},
        {"point", 3, 3},
        {"sizeof::point", 1, 1},
        {"px", 1, 1},
        {"$a1.px", 1, 1},
        {"$a1.pf", 2, 2},
        {"$a1.pv", 3, 3},
        {"$a1.ph", 4, 4},
        {"$a1.nofield", -1, -1},
        {"unknown.px", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zu_kos_compilecheckreference(klass, c.text, 0), c.mode0);
        EXPECT_EQ(zu_kos_compilecheckreference(klass, c.text, 1), c.mode1);
    }
}

TEST_F(KosCompilerLineTest, FullAndNarrowExpansion)
{
    struct Case {
        const char* text;
        const char* full;
        int32_t changed;
        const char* narrow;
    };
    // Both expansions follow defines to the end, whatever their order in the source: chain becomes
    // link and then $d3. Only the full one also replaces typedefs, type sizes, field offsets and
    // classname. Alone, py becomes 4, its offset behind the int px; after a dot it must stay a
    // name, so py.py gives 4.py, although a define is replaced on both sides, as in one.one.
    const Case cases[] = {
        {"chain", "$d3", 1, "$d3"},
        {"alias", "1", 1, "1"},
        {"pl::jump", "pl_jump", 1, "pl_jump"},
        {"rint", "int", 1, "int"},
        {"pstring", "void", 1, "void"},
        {"handle", "void", 1, "handle"},
        {"sizeof::point", "28", 1, "sizeof::point"},
        {"sizeof::int64", "4", 1, "4"},
        {"py", "4", 1, "py"},
        {"$a1.py", "$a1.py", 0, "$a1.py"},
        {"py.py", "4.py", 1, "py.py"},
        {"one.one", "1.1", 1, "1.1"},
        {"classname", "cls", 1, "classname"},
        {"1.5", "1.5", 0, "1.5"},
        {"string::one.two", "string::one.two", 0, "string::one.two"},
        {"unknown", "unknown", 0, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t changed = -1;
        EXPECT_EQ(all(c.text, &changed), c.full);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(narrow(c.text), c.narrow);
    }
    // None of these expansions may print anything, not even for the unknown name, which is simply
    // left as it is.
    EXPECT_TRUE(kos_lines().empty());
}

// Here f is both a define and a function name. The narrow expansion must leave it alone so that it
// can still be recognised as a function, while the full one goes on to the define's text.
TEST_F(KosCompilerLineTest, FunctionNamesEndTheNarrowExpansionOnly)
{
    zu_tkoscompilerstate& c = kos_compiler();
    kosadddefine("f", "$d9");
    zu_stringarray_insertstring(c.functionnames, "f");
    // The function table gets one record to go with the one name inserted above.
    c.functions = zu_xarray_newfastarraydebug(sizeof(zu_tkosfunction), "test", __LINE__);
    zu_xarray_insertcellenddebug(c.functions, "test", __LINE__);
    EXPECT_EQ(narrow("f"), "f");
    EXPECT_EQ(all("f"), "$d9");
}

TEST_F(KosCompilerLineTest, LocalsBecomeTheirRegisters)
{
    zu_tkoscompilerstate& c = kos_compiler();
    c.locals = zu_xarray_newfastarraydebug(sizeof(zu_tkoslocal), "test", __LINE__);
    // The first local maps 0 to itself. Looking it up must give 0, meaning nothing was replaced,
    // although the name is in the table.
    auto* discard = static_cast<zu_tkoslocal*>(zu_xarray_insertcellenddebug(c.locals, "test", __LINE__));
    zu_str_copy(discard->name, "0");
    zu_str_copy(discard->reg, "0");
    auto* count = static_cast<zu_tkoslocal*>(zu_xarray_insertcellenddebug(c.locals, "test", __LINE__));
    zu_str_copy(count->name, "count");
    zu_str_copy(count->reg, "$d64");
    zu_str_copy(count->type, "int");

    char b[ZU_KOS_TEXTSIZE] = "count";
    EXPECT_EQ(zu_kos_compilechecklocal(klass, b), 1);
    EXPECT_STREQ(b, "$d64");
    zu_str_copy(b, "0");
    EXPECT_EQ(zu_kos_compilechecklocal(klass, b), 0);
    EXPECT_EQ(all("count"), "$d64");
    EXPECT_EQ(narrow("count"), "count");
    // The use counter stands at 2 because the direct look-up and the full expansion each replaced
    // the name, while the narrow expansion passed it by. The cell index is 1 since the entry named
    // 0 comes first.
    EXPECT_EQ(static_cast<zu_tkoslocal*>(zu_xarray_getcell(c.locals, 1, 0))->use, 2);
    EXPECT_EQ(zu_kos_compilecheckreference(klass, "count", 0), 1);
}

TEST_F(KosCompilerLineTest, ASelfNamingDefineStopsAtTheLimitWithAReport)
{
    // The define yields its own name, so expansion would never settle. The limit on substitutions
    // ends it, with the text left as the last step made it and the error flag set.
    kosadddefine("self", "self");
    EXPECT_EQ(all("self"), "self");
    EXPECT_EQ(kos_compiler().errorflag, 1);
    EXPECT_TRUE(kos_printed("Error: Too many substitutions, name expansion stopped: self"));
}

TEST_F(KosCompilerLineTest, ExpansionThatOutgrowsALineIsReported)
{
    kosadddefine("big", std::string(300, 'x').c_str());
    // Two texts of 300 characters and the dot need 601, more than the 511 a line can hold, so the
    // result is cut to the limit rather than written past the buffer.
    EXPECT_EQ(all("big.big").size(), size_t(ZU_KOS_LINEMAX));
    EXPECT_EQ(kos_compiler().errorflag, 1);
    EXPECT_TRUE(kos_printed("Error: Line too long, more than 511 characters"));
}

TEST_F(KosCompilerLineTest, AppendingAnInstructionRecordsItsOperands)
{
    zu_tkoscompilerstate& c = kos_compiler();
    // The two counters get different values so that the record shows which one it took:
    // documentline must be 7, the line counter, while line is the 40 passed in the call.
    c.sourceline = 40;
    c.linecounter = 7;
    const int32_t index = klass->nbinstruction;
    // The first operand is split into the register $a1 and an integer access at offset 4, the
    // place of py. The const:: prefix lets the second name a constant not declared so far, and
    // only later is stored.
    EXPECT_EQ(zu_kos_compileaddinstruction(klass, "mov $a1.py,const::later", 20, 2, 40), 1);
    ASSERT_EQ(klass->nbinstruction, index + 1);
    const zu_tkosinstruction& ins = klass->instruction[index];
    EXPECT_EQ(ins.line, 40);
    EXPECT_EQ(ins.documentline, 7);
    EXPECT_EQ(ins.opcode, 20);
    ASSERT_EQ(ins.nbparam, 2);
    EXPECT_EQ(ins.param[0].access, ZU_KOS_ACCESS_INT);
    EXPECT_EQ(ins.param[0].offset, 4);
    EXPECT_STREQ(kossymbol(klass, ins.param), "$a1");
    EXPECT_STREQ(kossymbol(klass, ins.param + 1), "later");
    for (int32_t o = 0; o < 2; ++o) {
        // Each operand's entry in the symbol table leads back to its use: the user value is the
        // instruction's index and the user id the operand's position. Label folding must keep both
        // when it renames an entry.
        EXPECT_EQ(zu_stringarray_getuservalue(klass->symbol, ins.param[o].symbol), index);
        EXPECT_EQ(zu_stringarray_getuserid(klass->symbol, ins.param[o].symbol), o);
    }
    // The closing record behind the last instruction stays empty.
    EXPECT_EQ(klass->instruction[index + 1].opcode, 0);
    EXPECT_EQ(klass->instruction[index + 1].param, nullptr);

    // An undefined operand is reported, the instruction stays.
    EXPECT_EQ(zu_kos_compileaddinstruction(klass, "add nowhere,1", 27, 2, 41), 0);
    // The result 0 reports the bad operand, but the instruction still counts. The report carries
    // 41, the line passed in the call, not the 40 still held in sourceline.
    EXPECT_EQ(klass->nbinstruction, index + 2);
    EXPECT_EQ(kos_lines(), (std::vector<std::string>{"Error: Argument undefined: nowhere", "Line:41", "add nowhere,1"}));
}

TEST_F(KosCompilerLineTest, NewNames)
{
    char name[ZU_KOS_TEXTSIZE];
    // The name to use comes back in the buffer, after expansion; with nothing to expand it is the
    // name given.
    EXPECT_TRUE(kosnewname(klass, "fresh", name));
    EXPECT_STREQ(name, "fresh");
    // A define whose text names nothing yet gives the entry its name.
    kosadddefine("entry", "start");
    EXPECT_TRUE(kosnewname(klass, "entry", name));
    EXPECT_STREQ(name, "start");
    // Names that exist, and names that the full expansion changes further.
    for (const char* taken : {"lab", "str", "$d1", "mov", "one", "px", "handle", "classname"})
        EXPECT_FALSE(kosnewname(klass, taken, name)) << taken;
}

// The compiler's routines take a line's first fields through a cache of the
// last line, walked as far as the fields asked for: on random lines (quotes,
// doubled quotes, parentheses, comments, separators, lines that differ from
// the last one by one character, lines of 511 characters and more) every
// field and code, asked for in any order, is what zu_kos_getfield gives, and
// so are the operand count and check that read the codes alone.
TEST_F(KosCompilerTest, CachedFieldsMatchTheTokenizerOnRandomLines)
{
    // A fixed seed makes a failing round repeat exactly.
    uint32_t seed = 99u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest eight bits are dropped because the low bits of such a generator repeat after
        // few steps.
        return (seed >> 8) % n;
    };
    // Several pieces leave a quote or parenthesis open, so whether a later comma or comment mark
    // counts depends on what came before it.
    static const char* const kPieces[] = {"mov", " ", ",", "$d1", "\"a b\"", "'x''y'", "(", ")", ";c", "//c", "/*c*/",
                                          "#", "v0", "k::l", "\"\"", "  ", "f(a,b)", "\t", "1.5", "-3", ",,", "q\"",
                                          ",(", "(\"(\")", "''", "a)", "/", "*"};
    constexpr auto kNbPiece = uint32_t(sizeof(kPieces) / sizeof(kPieces[0]));
    // The operand count and check written over the tokenizer alone.
    auto code = [](const char* text, int32_t n) {
        char field[ZU_KOS_TEXTSIZE];
        return zu_kos_getfield(field, text, n);
    };
    // The low seven bits of a field's code are the separator in front of it: 32, a space, before
    // the first operand and 44, a comma, before the others. The mask drops any higher bits.
    auto separated = [](int32_t c, int32_t i) { return (c & 127) == (i == 1 ? 32 : 44); };
    // Gives 0 only if fields 1 to n exist with the right separators and field n + 1 does not. For
    // mov x,y that holds with n = 2; with n = 1 the second operand is one too many and the result
    // is -1.
    auto check = [&](const char* text, int32_t n) {
        if (code(text, 0) < 0) return -1;
        for (int32_t i = 1; i <= n; ++i)
            if (const int32_t c = code(text, i); c < 0 || !separated(c, i)) return -1;
        return code(text, n + 1) < 0 ? 0 : -1;
    };
    // Counts up to the first missing field. One wrong separator makes the whole result -1, not the
    // number counted so far.
    auto count = [&](const char* text) {
        if (code(text, 0) < 0) return 0;
        int32_t n = 0;
        for (int32_t i = 1; i <= ZU_KOS_MAXFIELD; ++i) {
            const int32_t c = code(text, i);
            if (c < 0) break;
            if (!separated(c, i)) return -1;
            ++n;
        }
        return n;
    };
    std::string line;
    for (int32_t round = 0; round < 8000; ++round) {
        // Every fourth round keeps the last line and overwrites one character, so the length stays
        // the same and a cache that compared only lengths or addresses would return old fields.
        if (round % 4 != 0 || line.empty()) {
            line.clear();
            for (int32_t p = int32_t(next(12)); p >= 0; --p) line += kPieces[next(kNbPiece)];
            // About one line in fifty grows by 500 to 539 characters, which brings its length near
            // or past the 511 limit.
            if (next(50) == 0) line += std::string(500 + next(40), 'w');
        } else {
            line[next(uint32_t(line.size()))] = "a ,(\"'"[next(6)];
        }
        for (int32_t ask = 0; ask < 12; ++ask) {
            // Runs from -1 to 9, so a negative field number and fields behind the end are asked
            // for too, in no order: the cache must serve fields it has already passed as well as
            // walk on.
            const int32_t n = int32_t(next(11)) - 1;
            // Both buffers start with the same text, so what a call does to its buffer when the
            // field is missing is compared as well.
            char plain[ZU_KOS_TEXTSIZE] = "old";
            char cached[ZU_KOS_TEXTSIZE] = "old";
            const int32_t a = zu_kos_getfield(plain, line.c_str(), n);
            const int32_t b = kosgetfield(cached, line.c_str(), n);
            ASSERT_EQ(a, b) << line << " field " << n;
            ASSERT_STREQ(plain, cached) << line << " field " << n;
            // The operand count and check read the codes through the cache
            // too, from wherever its walk stands.
            if (ask % 4 == 3) {
                // Wants 0 to 3 operands. Falling on every fourth ask, between single field
                // requests, these calls find the cache walked to varying depths and leave it moved
                // for the next ask.
                const int32_t want = int32_t(next(4));
                ASSERT_EQ(zu_kos_compilecheckinstruction(line.c_str(), want), check(line.c_str(), want)) << line << " " << want;
                ASSERT_EQ(zu_kos_compilegetnbparaminstruction(line.c_str()), count(line.c_str())) << line;
            }
        }
    }
}
