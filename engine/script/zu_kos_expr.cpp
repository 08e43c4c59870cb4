// Expressions: an expression text becomes plain two-operand lines on the
// temporary registers $d1.., $f1.., $a1.. and the operand that holds its
// value. Operators have no precedence: a chain is computed strictly from left
// to right, parentheses being the only grouping. Calls of declared functions
// save the temporaries in use around the call and fetch the result from
// register 0 of the result's bank.
//
// Temporaries stop below the first local register: an expression that would
// take register 64 is reported as too complex instead of overwriting the
// locals of the function it stands in.
//
// The type finders give the value type (0 int, 1 float, 2 address) of a
// name, of a function's result and of a function's parameter.
#include <cstring>

#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosExprSource = "zu_kos_expr";
constexpr int32_t kKosExprLine = ZU_KOS_TEXTSIZE;
// Bounds the elements read from one expression or argument list. A chain stops reading there,
// while a call with a longer list returns without emitting its call line.
constexpr int32_t kMaxElement = 512;

zu_tkoscompilerstate& kos_expr_state() { return ptr_tkos.compiler; }

bool kos_expr_isdigit(char c) { return c >= '0' && c <= '9'; }

// Any type other than 1 or 2, the -1 of an unknown type included, falls to the $d bank.
const char* kos_expr_bank(int32_t type) { return type == 1 ? "$f" : type == 2 ? "$a" : "$d"; }

// Matches the whole text, so it recognises an element that is nothing but a comparator.
// zu_kos_lexicalprocess hands such a text back unchanged instead of computing it as a chain.
bool kos_expr_comparator(const char* e)
{
    static const char* const kTexts[] = {"==", "!=", "<>", "<", "<=", ">", ">=", "||", "!|", "&&", "!&", "^^", "!^"};
    for (const char* t : kTexts)
        if (zu_str_cmp(e, t) == 0) return true;
    return false;
}

// Gives null for an empty text and for anything longer than one character, so "<=" has no opcode.
// Inside a chain "<" and ">" are shifts, not comparisons: a<2 becomes "mov $d1,a" and "sal $d1,2".
const char* opcode(const char* p)
{
    if (!p[0] || p[1]) return nullptr;
    switch (p[0]) {
    case '+': return "add";
    case '-': return "sub";
    case '*': return "mul";
    case '/': return "div";
    case '%': return "mod";
    case '|': return "or";
    case '&': return "and";
    case '^': return "xor";
    case '<': return "sal";
    case '>': return "sar";
    default: return nullptr;
    }
}

// Joins up to five parts into one line at the end of lines. Both failures set errorflag here, so a
// caller only has to stop. The text is composed before the cell is inserted, hence a line that
// does not fit leaves no empty cell behind.
bool kos_expr_append(zu_txarray* lines, const char* a, const char* b = nullptr, const char* c = nullptr,
            const char* d = nullptr, const char* e = nullptr)
{
    char text[kKosExprLine];
    zu_tkoscompilerstate& s = kos_expr_state();
    if (!kosjoin(text, a, b, c, d, e)) {
        koscompiletoolong(s.currentline ? s.currentline : a, s.sourceline);
        s.errorflag = 1;
        return false;
    }
    auto* line = static_cast<char*>(zu_xarray_insertcellenddebug(lines, kKosExprSource, __LINE__));
    if (!line) {
        s.errorflag = 1;
        return false;
    }
    zu_str_copy(line, text);
    return true;
}

// The index found in functionnames is used as the row in functions, so the two lists must stay in
// the same order. The result points into the array's own cell.
const zu_tkosfunction* function(const char* name)
{
    zu_tkoscompilerstate& c = kos_expr_state();
    const int32_t f = koslookup(c.functionnames, name);
    if (f < 0) return nullptr;
    return static_cast<const zu_tkosfunction*>(zu_xarray_getcell(c.functions, f, 0));
}

// The value type of a type word of a declaration line, for a result or for
// a parameter ("nothing" gives nothingtype).
int32_t typeword(zu_tkos* klass, const char* declaration, int32_t field, int32_t nothingtype)
{
    char word[kKosExprLine];
    if (!declaration || zu_kos_getfield(word, declaration, field) < 0) return -1;
    // Defines are replaced before the comparisons, so a declaration may name its types through a
    // define.
    zu_kos_compilecheckalldefine(klass, word);
    if (kossamecase(word, "nothing")) return nothingtype;
    if (kossamecase(word, "int")) return 0;
    if (kossamecase(word, "float")) return 1;
    if (kossamecase(word, "long") || kossamecase(word, "void") || kossamecase(word, "string")) return 2;
    // A declared type name counts as an address, like long, void and string.
    if (koslookup(kos_expr_state().typenames, word) >= 0) return 2;
    return -1;
}

// These words have a fixed result type and need no declaration. Both type finders ask here before
// they look at declared functions, so a function of the same name does not change the answer.
int32_t keywordtype(const char* t)
{
    static const struct {
        const char* name;
        int32_t type;
    } kWords[] = {
        {"peekint8", 0},    {"peekuint8", 0},   {"peekint16", 0},   {"peekuint16", 0},  {"peekint32", 0},
        {"peekuint32", 0},  {"peekint64", 0},   {"peekuint64", 0},  {"peekint", 0},     {"peekfloat32", 1},
        {"peekfloat64", 1}, {"peekfloat", 1},   {"peeklong", 2},    {"peekvoid", 2},    {"addressof", 2},
        {"casttoint", 0},   {"casttofloat", 1}, {"casttolong", 2},  {"casttovoid", 2},
    };
    for (const auto& w : kWords)
        if (kossamecase(t, w.name)) return w.type;
    return -1;
}

// Types from 3 up are reported as 2, the address type. The index is also checked against the
// variable table, because the name comes from a separate list.
int32_t variabletype(const char* name)
{
    const int32_t v = koslookup(ptr_tkos.variablename, name);
    if (v < 0 || v >= ptr_tkos.nbvariable) return -1;
    const int32_t type = ptr_tkos.variable[v].type;
    return type < 3 ? type : 2;
}

// The chain of one expression: operands and one-character operators from
// element s on, into register n of the bank of t.
void chain(zu_tkos* klass, char* result, const char* e, int32_t t, int32_t n, zu_txarray* lines)
{
    zu_tkoscompilerstate& c = kos_expr_state();
    char element[kKosExprLine], p[kKosExprLine], number[16];
    zu_str_inttodec(number, n);
    // Rebuilds the register name from the present t. It has to run again whenever t changes, since
    // the bank is part of the name the caller receives.
    auto name = [&]() { kosjoin(result, kos_expr_bank(t), number); };
    name();

    // Index of the first element of the value: 0 for a plain expression, 2 for v = ..., 3 for v +
    // = ..., where the operator and the equals sign are separate elements.
    int32_t s = 0;
    char probe[kKosExprLine];
    if (zu_kos_lexicalgetexpression(probe, e, 1) == 0 && zu_str_cmp(probe, "=") == 0) s = 2;
    else if (zu_kos_lexicalgetexpression(probe, e, 2) == 0 && zu_str_cmp(probe, "=") == 0) s = 3;

    int32_t k = s;
    while (k < kMaxElement && zu_kos_lexicalgetexpression(element, e, k) == 0) {
        // A nested group emits its own lines here, before the line that uses it. Its temporaries
        // are numbered above n, because n was claimed before this chain began.
        zu_kos_lexicalprocess(klass, p, element, t, lines);
        if (k == s) {
            bool negate = false;
            // A leading minus belongs to the first operand alone: -a+5 becomes mov, neg, add,
            // which is 5-a and not -(a+5).
            if (zu_str_cmp(p, "-") == 0) {
                ++k;
                if (zu_kos_lexicalgetexpression(element, e, k) != 0) {
                    c.errorflag = 1;
                    break;
                }
                zu_kos_lexicalprocess(klass, p, element, t, lines);
                negate = true;
            }
            int32_t pt = zu_kos_gettype(klass, p);
            if (pt == -1) {
                if (!kos_expr_isdigit(p[0])) {
                    zu_kos_error("Error: Using invalid type", p, c.sourceline);
                    c.errorflag = 1;
                    break;
                }
                // zu_kos_gettype answers -1 at once when there is no class, so a number gets its
                // type here from its dot: 2.5 is float, 2 is int.
                pt = std::strchr(p, '.') ? 1 : 0;
            }
            // The first operand may change the bank: an int chain takes the operand's type and an
            // address chain turns float for a float operand. A float chain stays float. The
            // register number n is kept in each case.
            if (pt != t) {
                if (t == 0) t = pt;
                if (t == 2 && pt == 1) t = 1;
                name();
            }
            // The first operand is copied into the temporary, so the operators that follow change
            // the copy and not the variable.
            if (!kos_expr_append(lines, "mov ", result, ",", p)) return;
            if (negate && !kos_expr_append(lines, "neg ", result)) return;
            ++k;
            continue;
        }
        ++k;
        const char* op = opcode(p);
        if (!op) {
            c.errorflag = 1;
            continue;
        }
        if (zu_kos_lexicalgetexpression(element, e, k) != 0) return;
        char operand[kKosExprLine];
        zu_kos_lexicalprocess(klass, operand, element, t, lines);
        ++k;
        // Each operator works on the running result, which is what makes the order strictly left
        // to right: 2+3*4 gives mov 2, add 3, mul 4, so 20.
        if (!kos_expr_append(lines, op, " ", result, ",", operand)) return;
    }
    // The target is written after the whole chain, so x=x+1 still reads the old x. The result
    // keeps naming the temporary, which gives the assignment a value of its own.
    if (s == 2) {
        char v[kKosExprLine];
        zu_kos_lexicalgetexpression(v, e, 0);
        kos_expr_append(lines, "mov ", v, ",", result);
    } else if (s == 3) {
        // The right side is complete before the operator meets the target: x-=2+3 emits mov $d1,2,
        // add $d1,3, sub x,$d1 and takes 5 from x.
        char v[kKosExprLine], o[kKosExprLine];
        zu_kos_lexicalgetexpression(v, e, 0);
        zu_kos_lexicalgetexpression(o, e, 1);
        if (const char* code = opcode(o)) kos_expr_append(lines, code, " ", v, ",", result);
    }
}

// A call in call form F{(a),(b)}: its arguments, the saved temporaries, the
// call line and the result.
void kos_expr_call(zu_tkos* klass, char* result, const char* e, int32_t n, zu_txarray* lines)
{
    zu_tkoscompilerstate& c = kos_expr_state();
    char f[kKosExprLine], list[kKosExprLine], element[kKosExprLine], p[kKosExprLine], line[kKosExprLine];
    zu_kos_lexicalgetexpression(f, e, 0);
    if (zu_kos_lexicalgetexpression(list, e, 1) != 0) zu_str_copy(list, e);
    if (!kosjoin(line, f, " ")) return;
    int32_t taken = 0;
    for (int32_t j = 0; zu_kos_lexicalgetexpression(element, list, j) == 0; ++j) {
        if (j >= kMaxElement) return;
        // Commas come back as elements too, so the parameter index is taken and not j: in (a),(b)
        // the second argument has j 2 but taken 1. An unknown parameter type counts as int.
        int32_t type = zu_kos_getfunctionparamtype(klass, f, taken);
        if (type < 0) type = 0;
        zu_kos_lexicalprocess(klass, p, element, type, lines);
        if (zu_str_cmp(p, ",") == 0) continue;
        // Joined in a second buffer because line is itself one of the parts.
        char grown[kKosExprLine];
        if (!kosjoin(grown, line, j != 0 ? "," : "", p)) {
            koscompiletoolong(c.currentline ? c.currentline : e, c.sourceline);
            c.errorflag = 1;
            return;
        }
        zu_str_copy(line, grown);
        ++taken;
    }
    char callee[kKosExprLine];
    zu_str_copy(callee, f);
    zu_kos_compilecheckdefine(klass, callee);
    const zu_tkosfunction* record = callee[0] ? function(callee) : nullptr;
    // Temporaries are saved only around a function that has a record and is not extern. Keywords
    // and unknown names get no pushreg or popreg lines.
    const bool save = record && record->kind != ZU_KOS_FUNCTION_EXTERN;
    char k[16];
    // Registers 1 to n-1 belong to the expressions around this call. With n 3 the lines are
    // pushreg 1, pushreg 2, the call, popreg 2, popreg 1. Argument temporaries lie above n and are
    // not needed after the call.
    for (int32_t r = 1; save && r < n; ++r) {
        zu_str_inttodec(k, r);
        if (!kos_expr_append(lines, "pushreg ", k)) return;
    }
    if (!kos_expr_append(lines, line)) return;
    for (int32_t r = n - 1; save && r >= 1; --r) {
        zu_str_inttodec(k, r);
        if (!kos_expr_append(lines, "popreg ", k)) return;
    }
    const int32_t ft = zu_kos_getfunctiontype(klass, callee);
    if (ft == -1) return;
    char m[16];
    // The result goes to the highest temporary taken so far, which may belong to an argument. It
    // is at least n, so the popreg lines above do not touch it.
    zu_str_inttodec(m, c.nextregister - 1);
    kosjoin(result, kos_expr_bank(ft), m);
    kos_expr_append(lines, "mov ", result, ",", kos_expr_bank(ft), "0");
}

}  // namespace

// Writes to result the operand that holds the value and appends the lines computing it. A single
// operand comes back as its own text and takes no register. The type asked for is a wish: a chain
// or a call may answer in another bank, so callers must use the name in result.
void zu_kos_lexicalprocess(zu_tkos* klass, char* result, const char* expression, int32_t type, zu_txarray* lines)
{
    if (!result) return;
    result[0] = 0;
    if (!expression || !lines) return;
    zu_tkoscompilerstate& c = kos_expr_state();
    char first[kKosExprLine], second[kKosExprLine];
    if (zu_kos_lexicalgetexpression(second, expression, 1) != 0) {
        // One element is unwrapped again and again until the text no longer changes, as ((a)),
        // (a), a. The comparison with the expression itself is what ends the recursion.
        if (zu_kos_lexicalgetexpression(first, expression, 0) != 0 || kossamecase(first, expression)) {
            zu_str_copy(result, expression);
            return;
        }
        zu_kos_lexicalprocess(klass, result, first, type, lines);
        return;
    }
    if (kos_expr_comparator(expression)) {
        zu_str_copy(result, expression);
        return;
    }
    const int32_t n = c.nextregister;
    if (n >= ZU_KOS_FIRSTLOCALREGISTER) {
        // Temporaries from here on would be a function's locals.
        if (!c.errorflag) zu_kos_error("Error: expression too complex", c.currentline ? c.currentline : expression, c.sourceline);
        // Set after the message, so the enclosing levels do not report the same expression again.
        // The result is then a bank prefix without a number.
        c.errorflag = 1;
        zu_str_copy(result, kos_expr_bank(type));
        return;
    }
    // Claimed before any operand is processed, so inner groups and arguments get higher numbers.
    // Nothing here lowers the counter, which gives each argument of a call its own register.
    c.nextregister = n + 1;
    char number[16];
    zu_str_inttodec(number, n);
    kosjoin(result, kos_expr_bank(type), number);
    char symbol[kKosExprLine];
    if (zu_kos_lexicalgetsymbol(symbol, expression, 1) == 0 && zu_str_cmp(symbol, "{") == 0) {
        kos_expr_call(klass, result, expression, n, lines);
        return;
    }
    chain(klass, result, expression, type, n, lines);
}

// The first test that matches decides, so the order matters: numbers, constants, variables,
// fields, labels, tables, keywords, functions. The name is copied before defines are replaced,
// leaving the caller's text alone. -1 means no type was found.
int32_t zu_kos_gettype(zu_tkos* klass, const char* name)
{
    if (!klass || !name || !name[0]) return -1;
    zu_tkoscompilerstate& c = kos_expr_state();
    char t[kKosExprLine];
    zu_str_copy(t, name);
    zu_kos_compilecheckalldefine(klass, t);
    if (kos_expr_isdigit(t[0]) || (t[0] == '-' && kos_expr_isdigit(t[1]))) return std::strchr(t, '.') ? 1 : 0;
    if (const int32_t k = koslookup(c.constnames, t); k >= 0) {
        const int32_t v = zu_stringarray_getuservalue(c.constnames, k);
        // A negative user value carries no type, so the search goes on with the tests below.
        if (v >= 0) return v > 2 ? 2 : v;
    }
    if (const int32_t v = variabletype(t); v >= 0) return v;
    char full[kKosExprLine];
    // A name unknown as it stands is tried as the class's own variable, stored under Class::name.
    if (kosjoin(full, klass->name, "::", t)) {
        if (const int32_t v = variabletype(full); v >= 0) return v;
    }
    if (const char* dot = std::strchr(t, '.')) {
        if (const int32_t f = koslookup(c.fieldnames, dot + 1); f >= 0) {
            if (const zu_tkosfield* field = kosfieldof(f)) {
                const int32_t a = field->access;
                // The float codes are compared first and so win over the range test on the next
                // line.
                if (a == 2 || a == 12 || a == 13) return 1;
                if (a == 3 || a >= ZU_KOS_ACCESS_EMBEDDED) return 2;
                return 0;
            }
        }
    }
    if (const int32_t l = koslookup(klass->labelname, t); l >= 0 && l < klass->nblabel) return 0;
    if (kosstartscase(t, "string::") || kossamecase(t, "this")) return 2;
    if (koslookup(klass->stringtablename, t) >= 0 || koslookup(klass->wordtablename, t) >= 0 ||
        koslookup(klass->bytetablename, t) >= 0)
        return 2;
    if (kosstartscase(t, "class::")) return 2;
    if (kosstartscase(t, "const::")) return 0;
    if (const int32_t k = keywordtype(t); k >= 0) return k;
    if (const zu_tkosfunction* f = function(t)) return typeword(klass, f->declaration, 1, -1);
    return -1;
}

// Defines are not replaced here: the caller passes the resolved name, as the call code does. A
// result declared as nothing gives -1.
int32_t zu_kos_getfunctiontype(zu_tkos* klass, const char* name)
{
    if (!name || !name[0]) return -1;
    if (const int32_t k = keywordtype(name); k >= 0) return k;
    if (const zu_tkosfunction* f = function(name)) return typeword(klass, f->declaration, 1, -1);
    return -1;
}

int32_t zu_kos_getfunctionparamtype(zu_tkos* klass, const char* name, int32_t index)
{
    if (!name || index < 0 || index > 254) return -1;
    // Parameter types stand in every second field from 3 on: index 0 reads field 3, index 1 field
    // 5, and the highest index, 254, field 511. The word "nothing" counts as int here.
    if (const zu_tkosfunction* f = function(name)) return typeword(klass, f->declaration, 2 * index + 3, 0);
    return -1;
}
