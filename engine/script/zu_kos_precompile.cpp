// The compiler driver: the source pass over a text document (conditional
// compilation, string blocks, dispatch of every statement to its compile
// routine, the checks at the end of the source), finishing (label folding,
// binding, freeing the declaration tables) and the compiler's reset.
//
// Two choices of this implementation:
//   - "sizeof::void" is the machine's address size (8 on this host), like
//     the machine's own void accessors; "sizeof::long" stays 4;
//   - a three-operand "ifdef a,operator,b" opens a block like the one-operand
//     form: the block is compiled exactly when the comparison holds.
#include <algorithm>
#include <cstring>

#include "zu_field.h"
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosPrecompileSource = "zu_kos_compile";
constexpr int32_t kKosPrecompileLine = ZU_KOS_TEXTSIZE;
// The machine's call stack and data stack hold at least this many entries
// while a class compiles.
constexpr int32_t kCompilerStack = 256;

zu_tkoscompilerstate& kos_precompile_state() { return ptr_tkos.compiler; }

// ---- tables ----------------------------------------------------------------------------------

void freenames(zu_tstringarray*& names)
{
    if (names) zu_stringarray_free(names);
    names = nullptr;
}

void freecells(zu_txarray*& cells)
{
    if (cells) zu_xarray_freedebug(cells, kKosPrecompileSource, __LINE__);
    cells = nullptr;
}

void freetext(char*& text)
{
    if (text) zu_mem_deallocdebug(text, kKosPrecompileSource, __LINE__);
    text = nullptr;
}

void freetemplates()
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    for (int32_t i = 0; i < zu_xarray_getnbcell(c.templates); ++i) {
        auto* t = static_cast<zu_tkostemplate*>(zu_xarray_getcell(c.templates, i, 0));
        freetext(t->declaration);
        freecells(t->body);
    }
    freecells(c.templates);
    freenames(c.templatenames);
}

void freefunctions()
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    for (int32_t i = 0; i < zu_xarray_getnbcell(c.functions); ++i) {
        auto* f = static_cast<zu_tkosfunction*>(zu_xarray_getcell(c.functions, i, 0));
        freetext(f->declaration);
        if (f->param) zu_mem_deallocdebug(f->param, kKosPrecompileSource, __LINE__);
        f->param = nullptr;
    }
    freecells(c.functions);
    freenames(c.functionnames);
}

void freetypes()
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    for (int32_t i = 0; i < zu_xarray_getnbcell(c.types); ++i) freecells(kostype(i)->field);
    freecells(c.types);
    freenames(c.typenames);
    freenames(c.typesizenames);
    freenames(c.fieldnames);
}

void freedocument(zu_ttexteditor*& document)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    if (document && documents) documents->free(document);
    document = nullptr;
}

// Everything the state holds except the class under compilation.
void freetables()
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    freetemplates();
    freefunctions();
    freenames(c.constnames);
    freenames(c.definenames);
    freecells(c.definevalues);
    freetypes();
    freenames(c.classtypenames);
    freenames(c.classtypeclasses);
    freenames(c.classvariables);
    freedocument(c.sourcetext);
    freecells(c.macrolines);
    freecells(c.locals);
    freecells(c.forstack);
    freecells(c.ifstack);
    freecells(c.selectstack);
    freecells(c.whilestack);
    freecells(c.dostack);
    freecells(c.groupstack);
    freenames(c.keywords);
    kosfreesymbolindex();
}

// The defines every source starts with.
void builtindefines()
{
    char voidsize[16];
    zu_str_inttodec(voidsize, ZU_KOS_VOIDSIZE);
    const char* const table[][2] = {
        {"sizeof::var", "8"},     {"sizeof::int8", "1"},    {"sizeof::uint8", "1"},   {"sizeof::int16", "2"},
        {"sizeof::uint16", "2"},  {"sizeof::int32", "4"},   {"sizeof::uint32", "4"},  {"sizeof::int64", "4"},
        {"sizeof::uint64", "4"},  {"sizeof::float32", "4"}, {"sizeof::float64", "8"}, {"sizeof::int", "4"},
        {"sizeof::float", "4"},   {"sizeof::long", "4"},    {"sizeof::void", voidsize}, {"sizeof::string", "512"},
        {"sizeof::unicode", "1024"}, {"bool", "int"},       {"false", "0"},           {"true", "1"},
        {"null", "0"},
    };
    for (const auto& row : table) kosadddefine(row[0], row[1]);
}

// ---- reading -------------------------------------------------------------------------------

int32_t readline(char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    const int32_t read = zu_kos_compilereadvirtualline(c.sourcetext, line, &c.sourceposition);
    if (read == 0) kosnotesourceline(line);
    return read;
}

void kos_precompile_report(const char* message, const char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    zu_kos_error(message, line, c.sourceline);
    c.errorflag = 1;
}

// ---- conditional compilation -------------------------------------------------------------------

// The comparison of a three-operand ifdef; false with *known false for an
// operator it does not know.
bool kos_precompile_compare(const char* a, const char* op, const char* b, bool* known)
{
    const int32_t x = zu_str_dectoint(a);
    const int32_t y = zu_str_dectoint(b);
    *known = true;
    if (zu_str_cmp(op, "==") == 0) return kossamecase(a, b);
    if (zu_str_cmp(op, "!=") == 0 || zu_str_cmp(op, "<>") == 0) return !kossamecase(a, b);
    if (zu_str_cmp(op, "<") == 0) return x < y;
    if (zu_str_cmp(op, "<=") == 0) return x <= y;
    if (zu_str_cmp(op, ">") == 0) return x > y;
    if (zu_str_cmp(op, ">=") == 0) return x >= y;
    if (zu_str_cmp(op, "||") == 0) return (x | y) != 0;
    if (zu_str_cmp(op, "!|") == 0) return (x | y) == 0;
    if (zu_str_cmp(op, "&&") == 0) return (x & y) != 0;
    if (zu_str_cmp(op, "!&") == 0) return (x & y) == 0;
    if (zu_str_cmp(op, "^^") == 0) return (x ^ y) != 0;
    if (zu_str_cmp(op, "!^") == 0) return (x ^ y) == 0;
    *known = false;
    return false;
}

// Opens a conditional block that is compiled exactly when compiled is true.
void openblock(bool compiled)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    if (!c.skipping && !compiled) {
        c.skipping = 1;
        c.skipdepth = c.conditionaldepth + 1;
    }
    ++c.conditionaldepth;
}

void ifdef(zu_tkos* klass, const char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    const int32_t n = zu_kos_compilegetnbparaminstruction(line);
    char a[kKosPrecompileLine];
    kosfield(a, line, 1);
    if (n == 1) {
        openblock(koslookup(c.definenames, a) >= 0);
        return;
    }
    if (n != 3) return kos_precompile_report("Error: 'ifdef', invalid argument", line);
    char op[kKosPrecompileLine];
    char b[kKosPrecompileLine];
    kosfield(op, line, 2);
    kosfield(b, line, 3);
    zu_kos_compilecheckalldefine(klass, a);
    zu_kos_compilecheckalldefine(klass, b);
    bool known = false;
    const bool holds = kos_precompile_compare(a, op, b, &known);
    if (!known) return kos_precompile_report("Error: 'ifdef', invalid argument", line);
    openblock(holds);
}

// Conditional-compilation lines; false for any other keyword.
bool conditional(zu_tkos* klass, const char* keyword, const char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    if (kossamecase(keyword, "ifdef")) {
        ifdef(klass, line);
    } else if (kossamecase(keyword, "ifndef")) {
        if (zu_kos_compilecheckinstruction(line, 1) != 0) {
            kos_precompile_report("Error: 'ifndef', invalid argument", line);
            return true;
        }
        char name[kKosPrecompileLine];
        kosfield(name, line, 1);
        openblock(koslookup(c.definenames, name) < 0);
    } else if (kossamecase(keyword, "elsedef")) {
        if (zu_kos_compilecheckinstruction(line, 0) != 0) {
            kos_precompile_report("Error: 'elsedef', invalid argument", line);
        } else if (c.conditionaldepth == 0) {
            kos_precompile_report("Error: elsedef without ifdef / ifndef", line);
        } else if (!c.skipping) {
            c.skipping = 1;
            c.skipdepth = c.conditionaldepth;
        } else if (c.skipdepth == c.conditionaldepth) {
            c.skipping = 0;
            c.skipdepth = 0;
        }
    } else if (kossamecase(keyword, "enddef")) {
        if (zu_kos_compilecheckinstruction(line, 0) != 0) {
            kos_precompile_report("Error: 'enddef', invalid argument", line);
        } else if (c.conditionaldepth == 0) {
            kos_precompile_report("Error: enddef without ifdef / ifndef", line);
        } else {
            if (c.skipping && c.skipdepth == c.conditionaldepth) {
                c.skipping = 0;
                c.skipdepth = 0;
            }
            --c.conditionaldepth;
        }
    } else {
        return false;
    }
    return true;
}

// ---- string blocks -------------------------------------------------------------------------------

// A line of a string block as the data string that stores it.
bool datastring(char* line)
{
    char text[kKosPrecompileLine];
    zu_str_copy(text, line);
    char out[2 * kKosPrecompileLine + 16];
    int32_t n = 0;
    for (const char* p = "datastring \""; *p; ++p) out[n++] = *p;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') out[n++] = '"';
        out[n++] = *p;
    }
    out[n++] = '"';
    out[n] = 0;
    if (n > ZU_KOS_LINEMAX) return false;
    zu_str_copy(line, out);
    return true;
}

enum class Block { pass, drop, stop };

// Rewrites the lines of string blocks: the opening line into a byte-table
// label, the lines inside into data strings; drops the closing line.
Block stringblock(const char* keyword, char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    bool data = false;
    if (kossamecase(keyword, "stringblock")) {
        if (zu_kos_compilecheckinstruction(line, 1) != 0) {
            kos_precompile_report("Error: 'stringblock', invalid argument", line);
            return Block::stop;
        }
        if (++c.stringblockdepth == 1) {
            char name[kKosPrecompileLine];
            char label[kKosPrecompileLine];
            kosfield(name, line, 1);
            if (!kosjoin(label, "labeldatabyte ", name)) {
                koscompiletoolong(line, c.sourceline);
                c.errorflag = 1;
                return Block::stop;
            }
            zu_str_copy(line, label);
            return Block::pass;
        }
        data = true;
    } else if (kossamecase(keyword, "endstringblock")) {
        if (zu_kos_compilecheckinstruction(line, 0) != 0) {
            kos_precompile_report("Error: 'endstringblock', invalid argument", line);
            return Block::stop;
        }
        if (c.stringblockdepth == 0) {
            kos_precompile_report("Error: 'endstringblock', used without stringblock", line);
            return Block::stop;
        }
        if (--c.stringblockdepth == 0) return Block::drop;
        data = true;
    } else {
        data = c.stringblockdepth > 0;
    }
    if (data && !datastring(line)) {
        koscompiletoolong(line, c.sourceline);
        c.errorflag = 1;
        return Block::stop;
    }
    return Block::pass;
}

// ---- statements ----------------------------------------------------------------------------------

// Compiles one virtual line; false when the pass must end at once.
bool statement(zu_tkos* klass, char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    char keyword[kKosPrecompileLine];
    kosfield(keyword, line, 0);
    zu_kos_compilecheckalldefine(klass, keyword);
    if (c.errorflag) return true;
    if (c.stringblockdepth == 0 && conditional(klass, keyword, line)) return true;
    if (!c.skipping) {
        const Block b = stringblock(keyword, line);
        if (b != Block::pass) return true;
        kosfield(keyword, line, 0);
        zu_kos_compilecheckalldefine(klass, keyword);
    }
    if (c.skipping || !keyword[0]) return true;

    const int32_t analysed = zu_kos_lexical(klass, line);
    if (c.errorflag) zu_kos_error("Error: Lexical expression error found", line, c.sourceline);
    if (analysed != 0) return true;
    const int32_t row = koslookup(c.keywords, keyword);
    if (row >= 0 && row < ZU_KOS_NBOPCODE) {
        if (!ptr_tkoscompiler[row].compile(klass, line, c.sourceline)) c.errorflag = 1;
        return true;
    }
    if (!zu_kos_compileautofunction(klass, line, c.sourceline)) {
        c.errorflag = 1;
        return false;
    }
    return true;
}

// Reports the blocks still open at the end of the source.
void endchecks(const char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    if (c.bracedepth != 0) {
        kos_precompile_report("Error: '{' used without '}'", line);
        c.bracedepth = 0;
    }
    if (c.currentfunction != -1) {
        kos_precompile_report("Error: 'function' used without 'endfunction'", line);
        freecells(c.locals);
    }
    if (zu_xarray_getnbcell(c.ifstack) > 0) {
        kos_precompile_report("Error: 'if_then' used without 'endif'", line);
        freecells(c.ifstack);
    }
    if (c.selectstack) {
        kos_precompile_report("Error: 'select' used without 'endselect'", line);
        freecells(c.selectstack);
    }
    if (zu_xarray_getnbcell(c.forstack) > 0) {
        kos_precompile_report("Error: 'for' used without 'next'", line);
        freecells(c.forstack);
    }
    if (zu_xarray_getnbcell(c.whilestack) > 0) {
        kos_precompile_report("Error: 'while' used without 'wend'", line);
        freecells(c.whilestack);
    }
    if (zu_xarray_getnbcell(c.dostack) > 0) {
        kos_precompile_report("Error: 'do' used without 'loopwhile'", line);
        freecells(c.dostack);
    }
    if (zu_xarray_getnbcell(c.groupstack) > 0) kos_precompile_report("Error: 'group' used without 'endgroup'", line);
    if (c.enumopen) kos_precompile_report("Error: 'enum' used without 'endenum'", line);
    freecells(c.groupstack);
}

// ---- memory ----------------------------------------------------------------------------------

// The heap manager stops the program on a request it cannot serve, so the
// source pass makes sure, every kRoomEvery statements, that the blocks which
// grow with the source (the instructions, the operand name table, the
// labels) could be had twice over with a margin; a source that does not fit
// is refused with a message instead.
constexpr int32_t kRoomEvery = 32;
constexpr int64_t kRoomMargin = 256 << 10;

int64_t arraybytes(const zu_txarray* x) { return x ? int64_t(x->nbcellmax) * x->size : 0; }

bool roomforstatements(const zu_tkos* klass)
{
    const zu_tkoscompilerstate& c = kos_precompile_state();
    int64_t largest = int64_t(c.capinstruction) * int64_t(sizeof(zu_tkosinstruction));
    for (const zu_tstringarray* a : {klass->symbol, klass->labelname}) {
        if (!a) continue;
        largest = std::max({largest, arraybytes(a->entries), arraybytes(a->text)});
    }
    const int64_t need = largest * 2 + kRoomMargin;
    return need <= INT32_MAX && zu_mem_canalloc(uint32_t(need));
}

// ---- finishing -------------------------------------------------------------------------------

bool generated(const char* name) { return kosstartscase(name, "label@"); }

// Folding ran short of memory: the class is refused.
void foldfailed()
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    zu_kos_error("Error: Out of memory", nullptr, c.sourceline);
    c.errorflag = 1;
}

// The run of one instruction index starting at order[r]: its labels in
// position order, the first kept.
int32_t runend(const zu_tkos* klass, const int32_t* order, int32_t nborder, int32_t r)
{
    int32_t end = r + 1;
    while (end < nborder && klass->label[order[end]].index == klass->label[order[r]].index) ++end;
    return end;
}

// Every operand naming a folded label, by itself or as class::label, is
// renamed to the label kept in its place, in one batch over the operand name
// table; the folded labels are marked for removal. False when the lists do
// not fit in memory (nothing renamed).
bool foldruns(zu_tkos* klass, const int32_t* order, int32_t nborder, const int32_t* runs, int32_t nbrun, uint8_t* remove)
{
    if (nbrun == 0) return true;
    // One list of pairs and one block of qualified names, sized up front.
    int64_t nbpair = 0;
    int64_t textsize = 0;
    const int32_t prefix = zu_str_getsize(klass->name) + 2;
    for (int32_t k = 0; k < nbrun; ++k) {
        const int32_t r = runs[k];
        const int32_t end = runend(klass, order, nborder, r);
        for (int32_t m = r; m < end; ++m)
            textsize += std::min<int64_t>(prefix + zu_str_getsize(zu_stringarray_getstring(klass->labelname, order[m])),
                                          kKosPrecompileLine - 1) +
                        1;
        nbpair += int64_t(end - r - 1) * 2;
    }
    const int64_t pairsize = nbpair * 2 * int64_t(sizeof(const char*));
    const int64_t firstsize = nbpair * 2 * int64_t(sizeof(int32_t));
    if (pairsize > INT32_MAX / 2 || textsize > INT32_MAX / 2 || !zu_mem_canalloc(uint32_t(pairsize)) ||
        !zu_mem_canalloc(uint32_t(textsize) + uint32_t(pairsize)) ||
        !zu_mem_canalloc(uint32_t(textsize) + uint32_t(pairsize) + uint32_t(firstsize)))
        return false;
    auto* pairs = static_cast<const char**>(zu_mem_allocdebug(uint32_t(pairsize), kKosPrecompileSource, __LINE__));
    auto* text = static_cast<char*>(zu_mem_allocdebug(uint32_t(textsize), kKosPrecompileSource, __LINE__));
    auto* firsts = static_cast<int32_t*>(zu_mem_allocdebug(uint32_t(firstsize), kKosPrecompileSource, __LINE__));
    char* next = text;
    auto qualified = [&](const char* name) {
        char joined[kKosPrecompileLine];
        kosjoin(joined, klass->name, "::", name);
        const int32_t size = zu_str_getsize(joined) + 1;
        std::memcpy(next, joined, size_t(size));
        const char* at = next;
        next += size;
        return at;
    };
    // The label names stay where they are until the labels are removed.
    const char** pair = pairs;
    for (int32_t k = 0; k < nbrun; ++k) {
        const int32_t r = runs[k];
        const int32_t end = runend(klass, order, nborder, r);
        const char* kept = zu_stringarray_getstring(klass->labelname, order[r]);
        const char* keptqualified = qualified(kept);
        for (int32_t m = r + 1; m < end; ++m) {
            const char* folded = zu_stringarray_getstring(klass->labelname, order[m]);
            *pair++ = folded;
            *pair++ = kept;
            *pair++ = qualified(folded);
            *pair++ = keptqualified;
            remove[order[m]] = 1;
        }
    }
    // No kept label is ever folded, so before any renaming the index already
    // answers what each text's first entry will be at its pair's turn; the
    // renaming then replaces texts, which the index does not follow.
    for (int64_t p = 0; p < nbpair * 2; ++p) firsts[p] = kossymbollookup(klass, pairs[p]);
    kosfreesymbolindex();
    zu_stringarray_renamestrings(klass->symbol, pairs, int32_t(nbpair), firsts);
    zu_mem_deallocdebug(firsts, kKosPrecompileSource, __LINE__);
    zu_mem_deallocdebug(text, kKosPrecompileSource, __LINE__);
    zu_mem_deallocdebug(pairs, kKosPrecompileSource, __LINE__);
    return true;
}

// A generated label number that an operand names and no line defines would
// bind as a jump to instruction 0: each is reported.
void checkgeneratedlabels(zu_tkos* klass)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    zu_tstringarray* symbols = klass->symbol;
    const int32_t n = zu_stringarray_getnbstring(symbols);
    char qualified[kKosPrecompileLine];
    kosjoin(qualified, klass->name, "::label@");
    const int32_t prefix = zu_str_getsize(qualified) - 6;
    kosindexsymbols(klass);
    kosindexlabels(klass);
    for (int32_t e = 0; e < n; ++e) {
        const char* text = zu_stringarray_getstring(symbols, e);
        if (!text || kossymbollookup(klass, text) != e) continue;
        const char* label = generated(text) ? text : kosstartscase(text, qualified) ? text + prefix : nullptr;
        if (!label || !label[6]) continue;
        bool number = true;
        for (const char* p = label + 6; *p; ++p) number = number && *p >= '0' && *p <= '9';
        if (!number || koslabellookup(klass, label) >= 0) continue;
        const int32_t i = zu_stringarray_getuservalue(symbols, e);
        char message[kKosPrecompileLine];
        kosjoin(message, "Error: Label undefined: ", text);
        const bool known = i >= 0 && i < klass->nbinstruction;
        if (known) {
            if (const zu_tkossourceorigin* origin = kossourceorigin(klass->instruction[i].documentline))
                c.sourcefile = origin->file;
        }
        zu_kos_error(message, nullptr, known ? klass->instruction[i].line : c.sourceline);
        c.errorflag = 1;
    }
}

}  // namespace

void kosnotesourceline(const char* line)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    const zu_tfieldtext* documents = zu_field_gettext();
    zu_tkos* klass = c.compiledclass;
    if (klass && klass->source && documents) {
        // The copy keeps the line as written, before comments and colons.
        char* written = nullptr;
        if (c.sourcetext) documents->getline(c.sourcetext, &written, nullptr, nullptr, c.sourceposition - 1);
        documents->insertline(klass->source, written ? written : line, 0, -1, documents->getnbline(klass->source));
    }
    ++c.sourceline;
    ++c.linecounter;
    // A gathered text counts its lines in the file each comes from.
    if (const zu_tkossourceorigin* origin = kossourceorigin(c.linecounter)) {
        if (origin->documentline == c.linecounter) c.sourceline = origin->line;
        c.sourcefile = origin->file;
    }
}

void kossetsourceorigins(const zu_tkossourceorigin* origins, int32_t count)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    c.origins = count > 0 ? origins : nullptr;
    c.nborigin = c.origins ? count : 0;
    c.sourcefile = nullptr;
}

const zu_tkossourceorigin* kossourceorigin(int32_t documentline)
{
    const zu_tkoscompilerstate& c = kos_precompile_state();
    // The last run that begins at or before the line.
    int32_t low = 0, high = c.nborigin;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (c.origins[middle].documentline <= documentline) low = middle + 1;
        else high = middle;
    }
    return low > 0 ? &c.origins[low - 1] : nullptr;
}

void koscompilerreset()
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    freetables();
    if (c.compiledclass) kosdestroyclass(c.compiledclass);
    c = zu_tkoscompilerstate{};
}

int32_t zu_kos_precompile(zu_ttexteditor* document)
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    const zu_tfieldtext* documents = zu_field_gettext();

    freenames(c.keywords);
    c.keywords = zu_stringarray_new();
    for (int32_t row = 0; row < ZU_KOS_NBOPCODE; ++row) zu_stringarray_insertstring(c.keywords, ptr_tkoscompiler[row].keyword);

    kosnames(ptr_tkos.variablename);
    // A pass that was not finished leaves its document: it is freed here.
    if (c.sourcetext != document) freedocument(c.sourcetext);
    c.sourcetext = nullptr;
    c.sourceposition = c.sourceline = c.linecounter = 0;
    c.sourcefile = nullptr;
    c.skipping = c.skipdepth = c.conditionaldepth = c.stringblockdepth = 0;
    kosnames(c.definenames);
    koscells(c.definevalues, kKosPrecompileLine);
    kosnames(c.constnames);
    kosnames(c.functionnames);
    kosnames(c.templatenames);
    c.enumopen = c.enumvalue = c.returnflags = 0;
    freecells(c.locals);
    c.localstrings = 0;
    c.errorflag = c.labelcounter = c.bracedepth = 0;
    freecells(c.forstack);
    freecells(c.ifstack);
    freecells(c.whilestack);
    freecells(c.dostack);
    freecells(c.groupstack);
    c.currentfunction = c.currenttype = -1;
    c.nextlocalint = c.nextlocalfloat = c.nextlocaladdress = ZU_KOS_FIRSTLOCALREGISTER;
    koscells(c.types, sizeof(zu_tkostype));
    kosnames(c.typenames);
    kosnames(c.typesizenames);
    kosnames(c.fieldnames);
    kosnames(c.classtypenames);
    kosnames(c.classtypeclasses);
    kosnames(c.classvariables);

    c.definemark = zu_stringarray_getnbstring(c.definenames);
    c.templatemark = zu_xarray_getnbcell(c.templates);
    c.constmark = zu_stringarray_getnbstring(c.constnames);
    c.functionmark = zu_xarray_getnbcell(c.functions);
    c.typemark = zu_xarray_getnbcell(c.types);
    c.classtypemark = zu_stringarray_getnbstring(c.classtypenames);
    c.classvariablemark = zu_stringarray_getnbstring(c.classvariables);

    if (!document) return 0;
    c.sourcetext = document;

    if (!c.compiledclass) {
        auto* klass = static_cast<zu_tkos*>(zu_mem_clearallocdebug(sizeof(zu_tkos), kKosPrecompileSource, __LINE__));
        if (!klass) return 0;
        zu_sys_getnametmp(klass->name);
        c.compiledclass = klass;
        c.capinstruction = c.caplabel = c.capvariable = 0;
        c.capstringtable = c.capstringdata = c.capwordtable = c.capworddata = c.capbytetable = c.capbytedata = 0;
        kossetstackcap(kCompilerStack);
        kossetdatacap(kCompilerStack);
    }
    zu_tkos* klass = c.compiledclass;
    kosnames(klass->labelname);
    kosnames(klass->symbol);
    kosnames(klass->stringtablename);
    kosnames(klass->wordtablename);
    kosnames(klass->bytetablename);

    if (!kosdefinevalue("sizeof::var")) builtindefines();
    koscreateregisters();
    const zu_tkosvariable* variables = ptr_tkos.variable;

    c.conditionaldepth = 0;
    if (zu_sys_getdebugmode() != 0 && documents) {
        freedocument(klass->source);
        klass->source = documents->create();
    }

    char line[kKosPrecompileLine];
    int32_t read = readline(line);
    c.errorflag = 0;
    for (int32_t statements = 0; read != -1 && c.errorflag == 0; ++statements) {
        c.currentline = line;
        if (statements % kRoomEvery == 0 && !roomforstatements(klass)) {
            kos_precompile_report("Error: Out of memory", line);
            break;
        }
        if (!statement(klass, line)) break;
        read = readline(line);
    }
    c.currentline = nullptr;

    // Every class ends with "end" returning 0.
    zu_kos_compileaddinstruction(klass, "end(0)", ZU_KOS_OP_END, 1, c.sourceline);
    ++c.sourceline;
    ++c.linecounter;
    endchecks(line);
    // New class variables may have moved the variable table: the loaded
    // classes bind to it again.
    if (ptr_tkos.variable != variables) kosrebindall();
    return c.errorflag == 0 ? 1 : 0;
}

zu_tkos* zu_kos_finishprecompilation()
{
    zu_tkoscompilerstate& c = kos_precompile_state();
    zu_tkos* klass = c.compiledclass;
    if (klass) {
        zu_kos_optimize(klass);
        checkgeneratedlabels(klass);
        kosappendclass(klass);
        zu_kos_compilestockparam(klass);
        if (!c.errorflag) kosrebindall();
    }
    freetemplates();
    freefunctions();
    freenames(c.constnames);
    freenames(c.definenames);
    freecells(c.definevalues);
    if (c.currenttype != -1) {
        zu_kos_error("Error: 'type' used without 'endtype'", nullptr, c.sourceline);
        c.currenttype = -1;
        c.errorflag = 1;
    }
    freetypes();
    freenames(c.classtypenames);
    freenames(c.classtypeclasses);
    freenames(c.classvariables);
    freedocument(c.sourcetext);
    if (klass) {
        kosaddlinkgroup(klass);
        if (c.errorflag) {
            freecells(c.macrolines);
            zu_kos_free(klass);
            klass = nullptr;
        }
    }
    c.compiledclass = nullptr;
    koscompilerreset();
    return klass;
}

void zu_kos_optimize(zu_tkos* klass)
{
    if (!klass || !klass->labelname) return;
    const int32_t n = std::min(klass->nblabel, zu_stringarray_getnbstring(klass->labelname));
    if (n <= 0) return;
    // Working lists, sized once: removal flags, the generated labels that stay
    // (ordered by instruction index, then position) and the runs of one index.
    const auto listsize = uint32_t(n) * uint32_t(sizeof(int32_t));
    if (!zu_mem_canalloc(uint32_t(n)) || !zu_mem_canalloc(listsize) || !zu_mem_canalloc(listsize)) {
        foldfailed();
        return;
    }
    auto* remove = static_cast<uint8_t*>(zu_mem_clearallocdebug(uint32_t(n), kKosPrecompileSource, __LINE__));
    auto* order = static_cast<int32_t*>(zu_mem_allocdebug(listsize, kKosPrecompileSource, __LINE__));
    auto* runs = static_cast<int32_t*>(zu_mem_allocdebug(listsize, kKosPrecompileSource, __LINE__));
    // A generated label that no operand names goes.
    int32_t nborder = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char* name = zu_stringarray_getstring(klass->labelname, i);
        if (!name || !generated(name)) continue;
        if (kossymbollookup(klass, name) < 0) remove[i] = 1;
        else order[nborder++] = i;
    }
    const zu_tkoslabel* labels = klass->label;
    // Sorted in place (no buffer from outside the engine's heap).
    std::sort(order, order + nborder, [labels](int32_t a, int32_t b) {
        return labels[a].index != labels[b].index ? labels[a].index < labels[b].index : a < b;
    });
    int32_t nbrun = 0;
    for (int32_t r = 0; r < nborder;) {
        const int32_t end = runend(klass, order, nborder, r);
        if (end - r > 1) runs[nbrun++] = r;
        r = end;
    }
    // Runs are folded in the order of the label they keep.
    std::sort(runs, runs + nbrun, [order](int32_t a, int32_t b) { return order[a] < order[b]; });
    if (!foldruns(klass, order, nborder, runs, nbrun, remove)) foldfailed();
    // The label names lose entries, and a failed fold may have left the index.
    kosfreesymbolindex();
    zu_stringarray_deletestrings(klass->labelname, remove);
    int32_t kept = 0;
    for (int32_t i = 0; i < klass->nblabel; ++i)
        if (i >= n || !remove[i]) klass->label[kept++] = klass->label[i];
    klass->nblabel = kept;
    zu_mem_deallocdebug(runs, kKosPrecompileSource, __LINE__);
    zu_mem_deallocdebug(order, kKosPrecompileSource, __LINE__);
    zu_mem_deallocdebug(remove, kKosPrecompileSource, __LINE__);
}
