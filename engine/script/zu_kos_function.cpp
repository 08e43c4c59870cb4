// Functions: the four declaring directives, "function" and "endfunction"
// with the frame they build, the locals of "dim" inside a function, and the
// uses of templates and declared functions (a line whose first word is no
// keyword).
//
// The frame: a call pushes the arguments (the first deepest) and jumps to
// the function's label; the function saves the registers of its parameters
// and locals on the data stack, copies the arguments into its parameter
// registers, and at its end label restores them, discards the arguments and
// returns. Parameters and locals take the registers 64 to 127 of their bank;
// a function that would need more is refused.
//
// A template that uses itself would expand without end: the expansions made
// for one source line are counted and stopped with a report.
#include <cstring>

#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosFunctionSource = "zu_kos_function";
constexpr int32_t kKosFunctionLine = ZU_KOS_TEXTSIZE;
constexpr int32_t kLastRegister = 127;
// Steps allowed for one parameter in one template line. Each step searches the line again from its
// start, so an argument that contains its own parameter (a replaced by a) would match without end
// if not for this count.
constexpr int32_t kMaxReplace = 512;
// Template expansions allowed while one source line compiles.
constexpr int32_t kMaxTemplateUse = 4096;

zu_tkoscompilerstate& kos_function_state() { return ptr_tkos.compiler; }

bool missing(char* out, const char* line, int32_t n) { return zu_kos_getfield(out, line, n) < 0; }

// Hold the index of a function across other calls rather than the pointer returned here: the array
// may move its cells when it grows.
zu_tkosfunction* functionat(int32_t index)
{
    return static_cast<zu_tkosfunction*>(zu_xarray_getcell(kos_function_state().functions, index, 0));
}

int32_t kos_function_fail(const char* keyword, const char* tail, const char* line, int32_t linenumber)
{
    return koscompilefail(keyword, tail, line, linenumber);
}

bool valuetype(const char* word)
{
    return kossamecase(word, "int") || kossamecase(word, "float") || kossamecase(word, "long") ||
           kossamecase(word, "void") || kossamecase(word, "string");
}

// Enters one declaration; the four directives differ only in kind and keyword. Field 1 is the
// return type, field 2 the name, then come pairs of type and name from field 3 on. The record and
// its name are entered before the types are checked, so a declaration refused at that stage keeps
// its index and the parameters accepted so far.
int32_t declare(zu_tkos* klass, const char* line, int32_t linenumber, int32_t kind, const char* keyword)
{
    zu_tkoscompilerstate& c = kos_function_state();
    char field[kKosFunctionLine], name[kKosFunctionLine];
    if (missing(field, line, 2)) return kos_function_fail(keyword, ", invalid argument", line, linenumber);
    if (!kosnewname(klass, field, name)) return kos_function_fail(keyword, ", function_name error", line, linenumber);

    if (!c.functions) c.functions = zu_xarray_newfastarraydebug(sizeof(zu_tkosfunction), kKosFunctionSource, __LINE__);
    if (!c.functionnames) c.functionnames = zu_stringarray_new();
    auto* record =
        static_cast<zu_tkosfunction*>(zu_xarray_insertcellenddebug(c.functions, kKosFunctionSource, __LINE__));
    if (!record) return koscompileerror("Error: Out of memory", line, linenumber);
    const int32_t index = zu_xarray_getnbcell(c.functions) - 1;
    const int32_t length = zu_str_getsize(line);
    *record = zu_tkosfunction{kind, nullptr, 0, nullptr};
    // One byte more than the text, cleared, so that the copy ends in a zero. The whole line is
    // kept because zu_kos_compilefunction reads the parameter types from it again.
    record->declaration =
        static_cast<char*>(zu_mem_clearallocdebug(uint32_t(length + 1), kKosFunctionSource, __LINE__));
    if (record->declaration) std::memcpy(record->declaration, line, size_t(length));
    // A name's position in functionnames is also the index of its record in functions. An
    // insertion into one table without the other would pair the later names with the wrong
    // records.
    zu_stringarray_insertstring(c.functionnames, name);

    char type[kKosFunctionLine];
    if (missing(type, line, 1)) return kos_function_fail(keyword, ", invalid argument", line, linenumber);
    zu_kos_compilecheckalldefine(klass, type);
    if (!kossamecase(type, "nothing") && !valuetype(type) && koslookup(c.typenames, type) < 0)
        return kos_function_fail(keyword, ", invalid returntype error", line, linenumber);

    for (int32_t f = 3; f < ZU_KOS_MAXFIELD; f += 2) {
        char param[kKosFunctionLine], pname[kKosFunctionLine];
        if (missing(param, line, f)) break;
        zu_kos_compilecheckdefine(klass, param);
        // Drops the seven characters of the prefix. The two regions overlap, hence memmove, and
        // the added 1 carries the ending zero along.
        if (kosstartscase(param, "const::")) std::memmove(param, param + 7, std::strlen(param + 7) + 1);
        if (kossamecase(param, "nothing")) {
            // As the first type, "nothing" stands for an empty parameter list: nbparam stays 0 and
            // the rest of the line is not read. Behind another parameter it is an error.
            if (f == 3) return 1;
            return kos_function_fail(keyword, ", param typeerror", line, linenumber);
        }
        if (missing(pname, line, f + 1))
            return kos_function_fail(keyword, ", param name not present error", line, linenumber);
        // Two numbers for each parameter: its kind (1 int, 2 float, 3 for the others) and its
        // index in typenames, or -1 when it has no declared type. The parameters "int a" and
        // "float b" are stored as 1, -1, 2, -1.
        int32_t cell[2] = {0, -1};
        if (kossamecase(param, "const") || kossamecase(param, "int")) cell[0] = 1;
        else if (kossamecase(param, "float")) cell[0] = 2;
        else if (kossamecase(param, "long") || kossamecase(param, "void") || kossamecase(param, "string")) cell[0] = 3;
        else if (const int32_t t = koslookup(c.typenames, param); t >= 0) cell[0] = 3, cell[1] = t;
        else return kos_function_fail(keyword, ", param type not valid.", line, linenumber);
        zu_tkosfunction* r = functionat(index);
        // Eight bytes hold one pair of int32_t. The result goes to its own variable first, so that
        // a failed reallocation does not overwrite the pointer in the record.
        auto* grown = static_cast<int32_t*>(
            zu_mem_reallocdebug(r->param, uint32_t(r->nbparam + 1) * 8u, kKosFunctionSource, __LINE__));
        if (!grown) return koscompileerror("Error: Out of memory", line, linenumber);
        r->param = grown;
        grown[2 * r->nbparam] = cell[0];
        grown[2 * r->nbparam + 1] = cell[1];
        ++r->nbparam;
    }
    return 1;
}

zu_txarray* locals()
{
    zu_tkoscompilerstate& c = kos_function_state();
    if (!c.locals) c.locals = zu_xarray_newfastarraydebug(sizeof(zu_tkoslocal), kKosFunctionSource, __LINE__);
    return c.locals;
}

// Accepts a null cell so that callers can pass the result of an insertion directly; false then
// means that the insertion failed.
bool setlocal(zu_tkoslocal* l, const char* name, const char* reg, const char* type, int32_t use)
{
    if (!l) return false;
    zu_str_copy(l->name, name);
    zu_str_copy(l->reg, reg);
    zu_str_copy(l->type, type);
    l->use = use;
    return true;
}

// The next register of a bank ("$d", "$f", "$a"); false when the bank is full.
bool takeregister(int32_t bank, char* reg)
{
    zu_tkoscompilerstate& c = kos_function_state();
    // Banks are numbered 0, 1 and 2 for int, float and address, one below the kinds that declare
    // stores. The counter names the next free register: at 127 it gives out 127 and moves to 128,
    // and the call after that fails.
    int32_t* counter = bank == 1 ? &c.nextlocalfloat : bank == 2 ? &c.nextlocaladdress : &c.nextlocalint;
    if (*counter > kLastRegister) return false;
    char number[16];
    zu_str_inttodec(number, (*counter)++);
    kosjoin(reg, bank == 1 ? "$f" : bank == 2 ? "$a" : "$d", number);
    return true;
}

// Notes a parameter or local whose type is found in classtypeclasses, keeping the number of that
// class as the user value of the variable's name. Any other type is passed over without an error.
void classvariable(const char* type, const char* name)
{
    zu_tkoscompilerstate& c = kos_function_state();
    const int32_t k = koslookup(c.classtypeclasses, type);
    if (k < 0) return;
    if (!c.classvariables) c.classvariables = zu_stringarray_new();
    zu_stringarray_setuservalue(c.classvariables, zu_stringarray_insertstring(c.classvariables, name), k);
}

// True when blocks were still open. The stack is then dropped, so that the same open block is not
// reported again at the next "endfunction".
bool kos_function_freestack(zu_txarray*& stack)
{
    if (zu_xarray_getnbcell(stack) <= 0) return false;
    zu_xarray_freedebug(stack, kKosFunctionSource, __LINE__);
    stack = nullptr;
    return true;
}

// Replaces the parameter by the argument in a template line, one occurrence
// a step; false when the line would not fit.
bool substitute(char* text, const char* param, const char* argument)
{
    if (!param[0]) return true;
    // A parameter with a '$' in it is replaced wherever it occurs, even inside a longer word;
    // without one, only whole words are replaced, so that a parameter "a" leaves "add" alone.
    const bool anywhere = std::strchr(param, '$') != nullptr;
    const int32_t plength = int32_t(std::strlen(param));
    const int32_t alength = int32_t(std::strlen(argument));
    for (int32_t step = 0; step < kMaxReplace; ++step) {
        const int32_t at = anywhere ? zu_str_findcase(text, param) : zu_str_findcasewordonly(text, param);
        if (at < 0) break;
        const int32_t length = int32_t(std::strlen(text));
        if (length - plength + alength > ZU_KOS_LINEMAX) return false;
        // Shifts the tail with its ending zero, then fills the gap. In "mov a,1" with the argument
        // "total", at is 4: the three bytes of ",1" and the zero move from 5 to 9, giving "mov
        // total,1".
        std::memmove(text + at + alength, text + at + plength, size_t(length - at - plength) + 1);
        std::memcpy(text + at, argument, size_t(alength));
    }
    return true;
}

// Expands a template by queueing its body lines with the arguments put in. The lines are compiled
// later, and one that uses a template comes back here, so the recursion runs through the queue and
// not through the C++ stack.
int32_t usetemplate(zu_tkos*, const char* line, int32_t linenumber, int32_t index)
{
    zu_tkoscompilerstate& c = kos_function_state();
    const auto* t = static_cast<const zu_tkostemplate*>(zu_xarray_getcell(c.templates, index, 0));
    if (!t || !t->declaration) return koscompileerror("Error: Syntax error", line, c.sourceline);
    if (zu_kos_compilegetnbparaminstruction(line) != t->nbparam)
        return koscompileerror("Error: 'autofunction_name', template argument error", line, linenumber);
    // Lines that come out of an expansion keep the source line they started from, so nested uses
    // add to one count. The count starts again only when another source line uses a template.
    if (c.templateline != c.sourceline) {
        c.templateline = c.sourceline;
        c.templateuses = 0;
    }
    if (++c.templateuses > kMaxTemplateUse)
        return koscompileerror("Error: 'autofunction_name', template used by itself without end", line, linenumber);
    // The line queued last is compiled first, so the body is walked from its end to keep its
    // order. Cell 0 is not expanded.
    for (int32_t i = zu_xarray_getnbcell(t->body) - 1; i >= 1; --i) {
        char text[kKosFunctionLine];
        zu_str_copy(text, static_cast<const char*>(zu_xarray_getcell(t->body, i, 0)));
        for (int32_t j = 1; j <= t->nbparam; ++j) {
            char param[kKosFunctionLine], argument[kKosFunctionLine];
            // In the declaration the parameters start at field 2, behind the keyword and the name;
            // in the use the arguments start at field 1. Parameter j therefore pairs field j + 1
            // with field j.
            if (missing(param, t->declaration, j + 1)) param[0] = 0;
            if (missing(argument, line, j)) argument[0] = 0;
            if (!substitute(text, param, argument)) return koscompiletoolong(line, linenumber);
        }
        zu_kos_compilepushmacroinstruction(text);
    }
    return 1;
}

// A leading sign counts too: "-5" is reported as holding an operator, which is why the caller also
// asks kosexpandoperand before it refuses an argument.
bool kos_function_hasoperator(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (std::strchr("!%&()*+-/<=>[]^{|}~", *p)) return true;
    return false;
}

}  // namespace

// ---- declarations -------------------------------------------------------------------------------

int32_t zu_kos_compiledeclarefunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return declare(klass, line, linenumber, ZU_KOS_FUNCTION_SCRIPT, "declarefunction");
}

int32_t zu_kos_compiledeclarekosfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return declare(klass, line, linenumber, ZU_KOS_FUNCTION_KOS, "declarekosfunction");
}

int32_t zu_kos_compiledeclareexternfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return declare(klass, line, linenumber, ZU_KOS_FUNCTION_EXTERN, "declareexternfunction");
}

int32_t zu_kos_compiledeclarekosexternfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return declare(klass, line, linenumber, ZU_KOS_FUNCTION_KOSEXTERN, "declarekosexternfunction");
}

// ---- function and endfunction ---------------------------------------------------------------------

int32_t zu_kos_compilefunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // Queues the prologue in reverse, since the line queued last is compiled first: the gets, then
    // the pushes, then the label. With two int parameters a and b and registers from 64, the
    // function begins: label, push $d65, push $d64, get b,2, get a,3.
    zu_tkoscompilerstate& c = kos_function_state();
    if (c.currentfunction != -1)
        return kos_function_fail("function", ", can not be used in a function", line, linenumber);
    c.returnflags = 0;
    char name[kKosFunctionLine];
    if (missing(name, line, 1)) name[0] = 0;
    zu_kos_compilecheckdefine(klass, name);
    const int32_t index = koslookup(c.functionnames, name);
    if (index < 0) return kos_function_fail("function", ", function not declared.", line, linenumber);
    const zu_tkosfunction* record = functionat(index);
    const int32_t n = record ? record->nbparam : 0;
    if (zu_kos_compilegetnbparaminstruction(line) != n + 1)
        return kos_function_fail("function", ", invalid argument", line, linenumber);
    // Every bank must have room for all n parameters, whichever banks they end up in. With the
    // counters at 64, 64 parameters pass (64 + 64 is 128) and 65 are refused. This is also why the
    // results of takeregister are not tested below.
    if (c.nextlocalint + n > kLastRegister + 1 || c.nextlocalfloat + n > kLastRegister + 1 ||
        c.nextlocaladdress + n > kLastRegister + 1)
        return kos_function_fail("function", ", too many parameters", line, linenumber);

    for (int32_t i = 1; i <= n; ++i) {
        char p[kKosFunctionLine], depth[16];
        kosfield(p, line, i + 1);
        zu_kos_compilecheckdefine(klass, p);
        // When the gets run, the n saved registers lie above the n arguments. Depth 0 is the top,
        // so argument n is at depth n and argument 1 at 2n - 1; for n = 2 the depths are 3 and 2.
        zu_str_inttodec(depth, 2 * n - i);
        // The line names the parameter and not its register, which is only chosen in the next
        // loop. That works because queued lines are compiled after the locals have been recorded.
        if (!kospushmacro(line, linenumber, "get ", p, ",", depth)) return 0;
    }
    for (int32_t i = 1; i <= n; ++i) {
        char p[kKosFunctionLine], reg[kKosFunctionLine], type[kKosFunctionLine];
        kosfield(p, line, i + 1);
        zu_kos_compilecheckdefine(klass, p);
        const int32_t kind = zu_kos_getfunctionparamtype(klass, name, i - 1);
        takeregister(kind == 1 || kind == 2 ? kind : 0, reg);
        const zu_tkosfunction* r = functionat(index);
        // The type of parameter i stands at field 2i + 1 of the declaration: field 3 for the
        // first, 5 for the second.
        if (!r || missing(type, r->declaration, 2 * i + 1)) zu_str_copy(type, "int");
        else zu_kos_compilecheckdefine(klass, type);
        // Inserted at the front, so that the list runs from the last parameter to the first. That
        // is the order in which the registers were pushed, and zu_kos_compileendfunction relies on
        // it to pop them in reverse.
        if (!setlocal(
                static_cast<zu_tkoslocal*>(zu_xarray_insertcellfirstdebug(locals(), kKosFunctionSource, __LINE__)), p,
                reg, type, 0))
            return koscompileerror("Error: Out of memory", line, linenumber);
        if (!kospushmacro(line, linenumber, "push ", reg)) return 0;
        classvariable(type, p);
    }
    // One placeholder for each argument the caller pushed. Popping into the constant 0 drops the
    // entry, and standing at the front of the list makes these pops the last to run before the
    // ret.
    for (int32_t i = 0; i < n; ++i)
        setlocal(static_cast<zu_tkoslocal*>(zu_xarray_insertcellfirstdebug(locals(), kKosFunctionSource, __LINE__)),
                 "0", "0", "int", 0);
    if (!kospushmacro(line, linenumber, "label ", name)) return 0;
    c.currentfunction = index;
    return 1;
}

// Checks that no block is left open, then queues the epilogue in reverse and resets the state for
// the next function. The queueing stops at the first failure, but the reset is done either way.
int32_t zu_kos_compileendfunction(zu_tkos*, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_function_state();
    if (zu_kos_compilegetnbparaminstruction(line) != 0)
        return kos_function_fail("endfunction", ", invalid argument.", line, linenumber);
    if (c.currentfunction == -1)
        return kos_function_fail("endfunction", ", with no starting 'function'.", line, linenumber);
    if (kos_function_freestack(c.ifstack))
        return kos_function_fail("endfunction", ", 'if' used without 'endif'", line, linenumber);
    if (kos_function_freestack(c.forstack))
        return kos_function_fail("endfunction", ", 'for' used without 'next'.", line, linenumber);
    if (kos_function_freestack(c.whilestack))
        return kos_function_fail("endfunction", ", 'while' used without 'wend'.", line, linenumber);
    if (kos_function_freestack(c.dostack))
        return kos_function_fail("endfunction", ", 'do' used without 'loopwhile'.", line, linenumber);
    // Unlike the other stacks, this one counts as open as soon as it exists, whatever number of
    // cells it holds.
    if (c.selectstack) {
        zu_xarray_freedebug(c.selectstack, kKosFunctionSource, __LINE__);
        c.selectstack = nullptr;
        return kos_function_fail("endfunction", ", 'select' used without 'endselect'.", line, linenumber);
    }
    const char* name = zu_stringarray_getstring(c.functionnames, c.currentfunction);
    char function[kKosFunctionLine];
    zu_str_copy(function, name ? name : "");

    // Queued first because it runs last. With one parameter in $d64 and one local in $d65, the
    // list holds 0, $d64, $d65, and the compiled order is: label, pop $d65, pop $d64, pop 0, ret.
    bool ok = kospushmacro(line, linenumber, "ret");
    const int32_t n = zu_xarray_getnbcell(c.locals);
    for (int32_t i = 0; ok && i < n; ++i) {
        const auto* l = static_cast<const zu_tkoslocal*>(zu_xarray_getcell(c.locals, i, 0));
        ok = kospushmacro(line, linenumber, "pop ", l->reg);
        // The placeholders for the arguments are named "0" and are left out of the warning, which
        // does not stop the compilation.
        if (!kossamecase(l->name, "0") && l->use < 1) {
            char message[kKosFunctionLine];
            kosjoin(message, "Warning: 'endfunction', local variable not used: ", l->name, ".");
            zu_kos_error(message, line, linenumber);
        }
    }
    if (c.locals) zu_xarray_freedebug(c.locals, kKosFunctionSource, __LINE__);
    c.locals = nullptr;
    // Queued behind the pops, so these run before them: a popstring for each string local, then
    // the saved registers. This mirrors kosdimlocal, where the register is saved before the
    // pushstring runs.
    for (int32_t i = 0; ok && i < c.localstrings; ++i) ok = kospushmacro(line, linenumber, "popstring");
    ok = ok && kospushmacro(line, linenumber, "label ", function, "@end");
    // The next function can start from the same registers, because each function saves those it
    // takes and restores them at its end.
    c.nextlocalint = c.nextlocalfloat = c.nextlocaladdress = ZU_KOS_FIRSTLOCALREGISTER;
    c.localstrings = 0;
    c.currentfunction = -1;
    c.returnflags = 0;
    return ok ? 1 : 0;
}

// ---- dim inside a function ---------------------------------------------------------------------------

int32_t kosdimlocal(zu_tkos* klass, const char* line, int32_t linenumber, int32_t type, bool isstring)
{
    // Adds a local to the current function. Its cell goes to the end of the list, behind the
    // parameters, because its register is pushed after theirs and has to be popped before them.
    zu_tkoscompilerstate& c = kos_function_state();
    char name[kKosFunctionLine], declared[kKosFunctionLine], reg[kKosFunctionLine];
    kosfield(name, line, 1);
    zu_kos_compilecheckdefine(klass, name);
    kosfield(declared, line, 2);
    zu_kos_compilecheckdefine(klass, declared);
    if (!takeregister(isstring ? 2 : type, reg))
        return kos_function_fail("dim", ", too many local variables", line, linenumber);
    // A string lives in the address bank whatever type was passed. Its use count starts at -1
    // instead of 0, so it has to rise by two to pass the unused test at "endfunction".
    if (isstring) {
        if (!kospushmacro(line, linenumber, "pushstring ", name)) return 0;
        ++c.localstrings;
        if (!setlocal(static_cast<zu_tkoslocal*>(zu_xarray_insertcellenddebug(locals(), kKosFunctionSource, __LINE__)),
                      name, reg, "void", -1))
            return koscompileerror("Error: Out of memory", line, linenumber);
    } else if (!setlocal(
                   static_cast<zu_tkoslocal*>(zu_xarray_insertcellenddebug(locals(), kKosFunctionSource, __LINE__)),
                   name, reg, declared, 0)) {
        return koscompileerror("Error: Out of memory", line, linenumber);
    }
    // Queued after the pushstring and so compiled before it: the old value of the register must be
    // on the data stack before the register is used for the string.
    if (!kospushmacro(line, linenumber, "push ", reg)) return 0;
    classvariable(declared, name);
    return 1;
}

// ---- uses of templates and declared functions ---------------------------------------------------------

int32_t zu_kos_compileautofunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // Template names are looked up before function names, so a template hides a function of the
    // same name. A function use becomes one call instruction, with the callee in its first
    // operands and the arguments behind it.
    zu_tkoscompilerstate& c = kos_function_state();
    if (!klass || !line) return 0;
    char word[kKosFunctionLine];
    kosfield(word, line, 0);
    zu_kos_compilecheckalldefine(klass, word);
    if (const int32_t t = koslookup(c.templatenames, word); t >= 0) return usetemplate(klass, line, linenumber, t);

    const int32_t index = koslookup(c.functionnames, word);
    const zu_tkosfunction* record = index >= 0 ? functionat(index) : nullptr;
    if (!record) return koscompileerror("Error: Syntax error", line, c.sourceline);
    const int32_t n = record->nbparam;
    if (zu_kos_compilegetnbparaminstruction(line) != n)
        return koscompileerror("Error: 'autofunction_name', invalid argument", line, linenumber);

    const int32_t kind = record->kind;
    const int32_t id = kind == ZU_KOS_FUNCTION_SCRIPT ? ZU_KOS_OP_CALLFUNCTION
                       : kind == ZU_KOS_FUNCTION_KOS  ? ZU_KOS_OP_CALLKOSFUNCTION
                                                      : ZU_KOS_OP_CALLCFUNCTION;
    // A call of kind ZU_KOS_FUNCTION_KOS carries the callee's name in two operands, the others in
    // one. With three arguments it has five operands and argument 1 goes to operand 2; otherwise
    // there are four and argument 1 goes to operand 1.
    const int32_t first = kind == ZU_KOS_FUNCTION_KOS ? 2 : 1;
    const int32_t count = n + first;
    // Copies of what the record holds: the tables may move below.
    int32_t types[ZU_KOS_MAXFIELD];
    for (int32_t i = 0; i < n && i < ZU_KOS_MAXFIELD; ++i) types[i] = record->param[2 * i + 1];

    zu_tkosinstruction* ins = kosappendinstruction(klass, id, line, linenumber);
    if (!ins) return 0;
    zu_tkosparam* params = kosnewparams(klass, count);
    if (!params) return koscompileerror("Error: Out of memory", line, linenumber);
    ins->param = params;
    ins->nbparam = count;
    // The operands are recorded by the position of the instruction, which is the last one just
    // after the append.
    const int32_t instruction = klass->nbinstruction - 1;

    char callee[kKosFunctionLine];
    zu_str_copy(callee, word);
    if (kosstartscase(callee, "const::")) std::memmove(callee, callee + 7, std::strlen(callee + 7) + 1);
    for (int32_t i = 0; i < first; ++i) {
        char text[kKosFunctionLine];
        zu_str_copy(text, callee);
        kosrecordoperand(klass, instruction, i, text, params + i);
    }
    int32_t result = 1;
    for (int32_t i = 1; i <= n; ++i) {
        char written[kKosFunctionLine], text[kKosFunctionLine], full[kKosFunctionLine];
        kosfield(written, line, i);
        zu_str_copy(text, written);
        zu_kos_compilecheckdefine(klass, text);
        const int32_t kind_ = zu_kos_compilecheckreference(klass, text, 1);
        // An argument that is still an expression would bind as the constant 0.
        const bool expression = kos_function_hasoperator(text) && !kosexpandoperand(klass, written, full);
        if (kind_ == ZU_KOS_REF_UNDEFINED || expression) {
            char message[kKosFunctionLine];
            kosjoin(message, "Error: Argument undefined: ", written);
            koscompileerror(message, line, linenumber);
            result = 0;
            // A bad argument does not end the loop, so that one pass reports all the bad arguments
            // of the line. The result is still 0.
            continue;
        }
        // Values from ZU_KOS_REF_TYPE upward carry a type number as their offset: ZU_KOS_REF_TYPE
        // + 4 is type 4. A parameter stored with -1 has no declared type and takes any argument.
        if (kind_ >= ZU_KOS_REF_TYPE && types[i - 1] != -1 && types[i - 1] != kind_ - ZU_KOS_REF_TYPE) {
            koscompileerror("Error: Argument type instruction does not match.", line, linenumber);
            result = 0;
            continue;
        }
        zu_kos_compilecheckalldefine(klass, text);
        kosrecordoperand(klass, instruction, i + first - 1, text, params + i + first - 1);
    }
    return result;
}
