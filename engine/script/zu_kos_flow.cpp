// The compile routines of the block statements: if with one to eight
// conditions, the one-condition "_then" routines, elseif, else and endif;
// select, case, default and endselect; for/next, while/wend, do/loopwhile,
// break and continue. None of them adds an instruction: each checks its
// statement and pushes lines in source form (generated labels, jumps and
// conditional skips) onto the macro lines, which the driver reads back before
// the next source line. Lines are listed here in the order they run and
// pushed in reverse.
//
// Generated labels are "label@" and a number taken from the label counter,
// which only grows during a pass, so no two blocks share a label:
//   if      two numbers  (false label N, end label N+1); an elseif takes one
//   for     four         (step point, loop test, exit, continue point)
//   while   three        (head and test, exit, continue point)
//   do      three        (head, exit, continue point and test)
//   select  one          (the end of the select)
//
// Two statements that would otherwise jump to a label nothing defines (a
// jump to instruction 0) are completed here:
//   - a while written without parentheses gets its head label from "while"
//     itself when the statement analysis did not put one in front of it;
//   - an elseif (of any count) written in the plain form gets the close of
//     the previous branch (the jump to the end and the previous false label)
//     from "elseif" itself, ahead of the computation of its conditions.
// Both look whether the label is already a label of the class, so the forms
// the statement analysis prepares are compiled exactly as before.
//
// The control-flow side of the statement analysis lives here too: the
// parenthesised for and case, which expand completely, and the lines put in
// front of a parenthesised while (its head label) and elseif (the branch
// close).
#include <cstring>

#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosFlowSource = "zu_kos_compile";
constexpr int32_t kKosFlowLine = ZU_KOS_TEXTSIZE;
// The most lines one statement generates: an eight-condition if.
constexpr int32_t kMaxLines = 48;

zu_tkoscompilerstate& kos_flow_state() { return ptr_tkos.compiler; }

// ---- generated lines ------------------------------------------------------------------------

// The lines of one statement in the order they run; pushed last first.
struct Lines {
    char text[kMaxLines][kKosFlowLine];
    int32_t count = 0;
    bool fits = true;

    void add(const char* a, const char* b = nullptr, const char* c = nullptr, const char* d = nullptr,
             const char* e = nullptr)
    {
        if (count >= kMaxLines) {
            fits = false;
            return;
        }
        if (!kosjoin(text[count], a, b, c, d, e)) fits = false;
        ++count;
    }
    void jump(int32_t n)
    {
        char number[16];
        zu_str_inttodec(number, n);
        add("goto const::label@", number);
    }
    void label(int32_t n)
    {
        char number[16];
        zu_str_inttodec(number, n);
        add("label label@", number);
    }
    // Pushes the lines; false after the report of a line too long.
    bool push(const char* line, int32_t linenumber)
    {
        if (!fits) {
            koscompiletoolong(line, linenumber);
            return false;
        }
        for (int32_t i = count - 1; i >= 0; --i) zu_kos_compilepushmacroinstruction(text[i]);
        return true;
    }
};

// Field n after define substitution.
void operand(zu_tkos* klass, char* text, const char* line, int32_t n)
{
    kosfield(text, line, n);
    zu_kos_compilecheckalldefine(klass, text);
}

// Fields 1 .. n joined by commas (after define substitution); false when
// they do not fit.
bool joinoperands(zu_tkos* klass, char* out, const char* line, int32_t n)
{
    out[0] = 0;
    char field[kKosFlowLine];
    for (int32_t i = 1; i <= n; ++i) {
        operand(klass, field, line, i);
        char joined[kKosFlowLine];
        if (!kosjoin(joined, out, i > 1 ? "," : "", field)) return false;
        zu_str_copy(out, joined);
    }
    return true;
}

bool labeldefined(zu_tkos* klass, int32_t n)
{
    char name[kKosFlowLine], number[16];
    zu_str_inttodec(number, n);
    kosjoin(name, "label@", number);
    return zu_kos_compilecheckreference(klass, name, 0) != ZU_KOS_REF_UNDEFINED;
}

// ---- int stacks -----------------------------------------------------------------------------

int32_t depth(zu_txarray* stack) { return zu_xarray_getnbcell(stack); }

int32_t top(zu_txarray* stack)
{
    const int32_t n = depth(stack);
    return n > 0 ? *static_cast<const int32_t*>(zu_xarray_getcell(stack, n - 1, 0)) : -1;
}

bool pushint(zu_txarray*& stack, int32_t value)
{
    if (!stack) stack = zu_xarray_newfastarraydebug(sizeof(int32_t), kKosFlowSource, __LINE__);
    auto* cell = static_cast<int32_t*>(zu_xarray_insertcellenddebug(stack, kKosFlowSource, __LINE__));
    if (!cell) return false;
    *cell = value;
    return true;
}

void kos_flow_pop(zu_txarray* stack)
{
    if (depth(stack) > 0) zu_xarray_deletecellenddebug(stack, kKosFlowSource, __LINE__);
}

void kos_flow_freestack(zu_txarray*& stack)
{
    if (stack) zu_xarray_freedebug(stack, kKosFlowSource, __LINE__);
    stack = nullptr;
}

zu_tkosifblock* topblock()
{
    zu_tkoscompilerstate& c = kos_flow_state();
    const int32_t n = depth(c.ifstack);
    return n > 0 ? static_cast<zu_tkosifblock*>(zu_xarray_getcell(c.ifstack, n - 1, 0)) : nullptr;
}

zu_tkosselect* topselect()
{
    zu_tkoscompilerstate& c = kos_flow_state();
    const int32_t n = depth(c.selectstack);
    return n > 0 ? static_cast<zu_tkosselect*>(zu_xarray_getcell(c.selectstack, n - 1, 0)) : nullptr;
}

// ---- comparators ----------------------------------------------------------------------------

// The twelve comparison kinds in the order of the opcode rows.
struct Kind {
    const char* name;  // the keyword is "if" / "elseif" + name + "_then"
    const char* skip;  // the skip instruction of the opposite comparison
};
constexpr Kind kKinds[12] = {
    {"equ", "ifnotequ"}, {"notequ", "ifequ"}, {"great", "iflowequ"}, {"greatequ", "iflow"},
    {"low", "ifgreatequ"}, {"lowequ", "ifgreat"}, {"or", "ifnotor"}, {"notor", "ifor"},
    {"and", "ifnotand"}, {"notand", "ifand"}, {"xor", "ifnotxor"}, {"notxor", "ifxor"},
};
enum { kEqu, kNotequ, kGreat, kGreatequ, kLow, kLowequ, kOr, kNotor, kAnd, kNotand, kXor, kNotxor };

struct Symbol {
    const char* text;
    int32_t kind;
};
constexpr Symbol kSymbols[13] = {
    {"==", kEqu}, {"!=", kNotequ}, {"<>", kNotequ}, {"<", kLow},     {"<=", kLowequ},
    {">", kGreat}, {">=", kGreatequ}, {"||", kOr},  {"!|", kNotor},  {"&&", kAnd},
    {"!&", kNotand}, {"^^", kXor},  {"!^", kNotxor},
};

int32_t kos_flow_comparator(const char* text)
{
    for (const Symbol& s : kSymbols)
        if (zu_str_cmp(text, s.text) == 0) return s.kind;
    return -1;
}

// True when n is a condition count of if, elseif, while and loopwhile (one to
// eight conditions) and the line has exactly that many fields.
bool conditionfields(const char* line, int32_t n)
{
    if (n < 3 || n > 31 || (n - 3) % 4 != 0) return false;
    return zu_kos_compilecheckinstruction(line, n) == 0;
}

// ---- loop nesting ---------------------------------------------------------------------------

// The loop being closed (base b) must be the innermost open block: reports
// "Error: '<keyword>', '<block>' used without '<closer>'" for an if block or a
// loop of another kind opened after it, and frees that block's stack.
bool nested(const char* keyword, int32_t b, zu_txarray** order[3], const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    for (int32_t k = 0; k < 3; ++k) {
        zu_txarray*& stack = *order[k];
        int32_t inner = -1;
        const char* tail = nullptr;
        if (&stack == &c.ifstack) {
            if (const zu_tkosifblock* block = topblock()) inner = block->falselabel;
            tail = ", 'if' used without 'endif'";
        } else {
            inner = top(stack);
            tail = &stack == &c.forstack ? ", 'for' used without 'next'"
                   : &stack == &c.whilestack ? ", 'while' used without 'wend'"
                                              : ", 'do' used without 'loopwhile'";
        }
        if (depth(stack) > 0 && inner > b) {
            kos_flow_freestack(stack);
            koscompilefail(keyword, tail, line, linenumber);
            return false;
        }
    }
    return true;
}

// ---- the branch close of elseif --------------------------------------------------------------

// The previous branch jumps to the end of the block and its failing test
// lands here: the jump and the false label, unless the false label is
// already defined (an else, or the statement analysis, placed it).
void branchclose(zu_tkos* klass, Lines& lines)
{
    const zu_tkosifblock* block = topblock();
    if (!block || labeldefined(klass, block->falselabel)) return;
    lines.jump(block->endlabel);
    lines.label(block->falselabel);
}

// ---- the conditional statements ------------------------------------------------------------

int32_t compileconditions(zu_tkos* klass, const char* line, int32_t linenumber, bool iselse)
{
    const char* keyword = iselse ? "elseif" : "if";
    const int32_t n = zu_kos_compilegetnbparaminstruction(line);
    if (!conditionfields(line, n)) return koscompilefail(keyword, ", invalid argument", line, linenumber);
    if (iselse && !topblock()) return koscompilefail(keyword, ", without if", line, linenumber);
    Lines lines;
    if (iselse) branchclose(klass, lines);
    if (n == 3) {
        char a[kKosFlowLine], op[kKosFlowLine], b[kKosFlowLine];
        operand(klass, a, line, 1);
        operand(klass, op, line, 2);
        operand(klass, b, line, 3);
        const int32_t kind = kos_flow_comparator(op);
        if (kind < 0) return koscompilefail(keyword, ", invalid comparator.", line, linenumber);
        char name[kKosFlowLine];
        kosjoin(name, keyword, kKinds[kind].name, "_then ");
        lines.add(name, a, ",", b);
    } else {
        char fields[kKosFlowLine], number[16], name[kKosFlowLine];
        zu_str_inttodec(number, (n - 3) / 4 + 1);
        kosjoin(name, keyword, number, "(");
        if (!joinoperands(klass, fields, line, n)) return koscompiletoolong(line, linenumber);
        lines.add(name, fields, ")");
    }
    return lines.push(line, linenumber) ? 1 : 0;
}

// The combined value of k conditions in $d127, left to right.
void combine(zu_tkos* klass, Lines& lines, const char* line, int32_t k)
{
    char a[kKosFlowLine], op[kKosFlowLine], b[kKosFlowLine], x[kKosFlowLine];
    for (int32_t j = 1; j <= k; ++j) {
        operand(klass, a, line, 4 * j - 3);
        operand(klass, op, line, 4 * j - 2);
        operand(klass, b, line, 4 * j - 1);
        lines.add("if(", a, ",", op, ",");
        if (lines.count > 0) {
            char joined[kKosFlowLine];
            if (!kosjoin(joined, lines.text[lines.count - 1], b, ")")) lines.fits = false;
            zu_str_copy(lines.text[lines.count - 1], joined);
        }
        if (j == 1) {
            lines.add("$d127=1");
            lines.add("else");
            lines.add("$d127=0");
        } else {
            operand(klass, x, line, 4 * j - 4);
            lines.add(x, " $d127,1");
            lines.add("else");
            lines.add(x, " $d127,0");
        }
        lines.add("endif");
    }
}

int32_t compileifk(zu_tkos* klass, const char* line, int32_t linenumber, int32_t k)
{
    char keyword[16], number[16];
    zu_str_inttodec(number, k);
    kosjoin(keyword, "if", number);
    if (zu_kos_compilecheckinstruction(line, 4 * k - 1) != 0)
        return koscompilefail(keyword, ", invalid argument", line, linenumber);
    Lines lines;
    combine(klass, lines, line, k);
    lines.add("if($d127,!=,0)");
    return lines.push(line, linenumber) ? 1 : 0;
}

int32_t compileelseifk(zu_tkos* klass, const char* line, int32_t linenumber, int32_t k)
{
    char keyword[16], number[16];
    zu_str_inttodec(number, k);
    kosjoin(keyword, "elseif", number);
    if (zu_kos_compilecheckinstruction(line, 4 * k - 1) != 0)
        return koscompilefail(keyword, ", invalid argument", line, linenumber);
    if (!topblock()) return koscompilefail(keyword, ", without if", line, linenumber);
    Lines lines;
    branchclose(klass, lines);
    char fields[kKosFlowLine], name[kKosFlowLine];
    if (!joinoperands(klass, fields, line, 4 * k - 1)) return koscompiletoolong(line, linenumber);
    kosjoin(name, "if", number, "(");
    lines.add(name, fields, ")");
    lines.add("$d127=1");
    lines.add("else");
    lines.add("$d127=0");
    lines.add("endif");
    lines.add("elseif($d127,==,1)");
    return lines.push(line, linenumber) ? 1 : 0;
}

int32_t compilethen(zu_tkos* klass, const char* line, int32_t linenumber, int32_t kind, bool iselse)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    char keyword[kKosFlowLine];
    kosjoin(keyword, iselse ? "elseif" : "if", kKinds[kind].name, "_then");
    if (zu_kos_compilecheckinstruction(line, 2) != 0)
        return koscompilefail(keyword, ", invalid argument", line, linenumber);
    if (iselse && !topblock()) return koscompilefail(keyword, ", without if", line, linenumber);
    Lines lines;
    if (iselse) branchclose(klass, lines);
    const int32_t n = c.labelcounter;
    char a[kKosFlowLine], b[kKosFlowLine], number[16], skip[kKosFlowLine];
    operand(klass, a, line, 1);
    operand(klass, b, line, 2);
    zu_str_inttodec(number, n);
    kosjoin(skip, kKinds[kind].skip, " ", a, ",", b);
    lines.add(skip, ",const::label@", number);
    if (!lines.push(line, linenumber)) return 0;
    if (iselse) {
        topblock()->falselabel = n;
        c.labelcounter = n + 1;
        return 1;
    }
    if (!c.ifstack) c.ifstack = zu_xarray_newfastarraydebug(sizeof(zu_tkosifblock), kKosFlowSource, __LINE__);
    auto* block = static_cast<zu_tkosifblock*>(zu_xarray_insertcellenddebug(c.ifstack, kKosFlowSource, __LINE__));
    if (!block) return koscompileerror("Error: Out of memory", line, linenumber);
    block->falselabel = n;
    block->endlabel = n + 1;
    c.labelcounter = n + 2;
    return 1;
}

// ---- the loops ------------------------------------------------------------------------------------

// The conditions of while and loopwhile as one parenthesised if line.
bool conditionline(zu_tkos* klass, Lines& lines, const char* line, int32_t n)
{
    char fields[kKosFlowLine];
    if (!joinoperands(klass, fields, line, n)) return false;
    lines.add("if(", fields, ")");
    return true;
}

// The innermost open loop: its kind (0 for, 1 while, 2 do) and base, or -1.
int32_t innermost(int32_t* base)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    int32_t kind = -1;
    *base = -1;
    zu_txarray* stacks[3] = {c.forstack, c.whilestack, c.dostack};
    for (int32_t k = 0; k < 3; ++k) {
        if (depth(stacks[k]) == 0) continue;
        const int32_t b = top(stacks[k]);
        if (kind < 0 || b > *base) {
            kind = k;
            *base = b;
        }
    }
    return kind;
}

int32_t compilejump(const char* line, int32_t linenumber, bool isbreak)
{
    const char* keyword = isbreak ? "break" : "continue";
    if (!koscount(line, 0, keyword, linenumber)) return 0;
    int32_t base = 0;
    const int32_t kind = innermost(&base);
    if (kind < 0) return koscompilefail(keyword, ", without 'for', 'while' or 'do' loop", line, linenumber);
    // Exit and continue point: for B+2 / B+3, while W+1 / W+2, do D+1 / D+2.
    const int32_t exit = kind == 0 ? base + 2 : base + 1;
    Lines lines;
    lines.jump(isbreak ? exit : exit + 1);
    return lines.push(line, linenumber) ? 1 : 0;
}

// The value type of a selector from the type finder (class variables,
// fields, constants and calls included): 0 int, 1 float, 2 address; no type
// found is handled as int.
int32_t selectortype(zu_tkos* klass, const char* text)
{
    const int32_t type = zu_kos_gettype(klass, text);
    return type == 1 || type == 2 ? type : 0;
}

const char* selectregister(int32_t type)
{
    return type == 1 ? "$f127" : type == 2 ? "$a127" : "$d127";
}

// The parenthesised arguments of a statement "keyword(a,b,...)": the texts
// between the outer parentheses split at the commas outside inner
// parentheses and quotes. The count, or -1 when the statement is not in that
// form or has more than max arguments.
int32_t callarguments(const char* line, char (*out)[kKosFlowLine], int32_t max)
{
    const char* open = std::strchr(line, '(');
    if (!open) return -1;
    int32_t count = 0, length = 0, nesting = 0;
    char quote = 0;
    out[0][0] = 0;
    for (const char* p = open + 1; *p; ++p) {
        const char ch = *p;
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '(') {
            ++nesting;
        } else if (ch == ')') {
            if (nesting == 0) {
                for (const char* q = p + 1; *q; ++q)
                    if (*q != ' ' && *q != '\t') return -1;
                return count + 1;
            }
            --nesting;
        } else if (ch == ',' && nesting == 0) {
            if (++count >= max) return -1;
            length = 0;
            out[count][0] = 0;
            continue;
        }
        if (length >= ZU_KOS_LINEMAX) return -1;
        if (length == 0 && (ch == ' ' || ch == '\t')) continue;
        out[count][length++] = ch;
        out[count][length] = 0;
    }
    return -1;
}

// The reports of the analysis leave the error flag alone: the driver then
// compiles the statement through its row, which reports it again.
int32_t kos_flow_report(const char* message, const char* line)
{
    zu_kos_error(message, line, kos_flow_state().sourceline);
    return 0;
}

}  // namespace

// ---- if, elseif, else, endif ---------------------------------------------------------------

int32_t zu_kos_compileif(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return compileconditions(klass, line, linenumber, false);
}

int32_t zu_kos_compileelseif(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return compileconditions(klass, line, linenumber, true);
}

#define ZU_KOSIFK(k)                                                                                       \
    int32_t zu_kos_compileif##k(zu_tkos* klass, const char* line, int32_t linenumber)                     \
    {                                                                                                      \
        return compileifk(klass, line, linenumber, k);                                                     \
    }                                                                                                      \
    int32_t zu_kos_compileelseif##k(zu_tkos* klass, const char* line, int32_t linenumber)                 \
    {                                                                                                      \
        return compileelseifk(klass, line, linenumber, k);                                                 \
    }
ZU_KOSIFK(2)
ZU_KOSIFK(3)
ZU_KOSIFK(4)
ZU_KOSIFK(5)
ZU_KOSIFK(6)
ZU_KOSIFK(7)
ZU_KOSIFK(8)
#undef ZU_KOSIFK

#define ZU_KOSTHEN(name, kind)                                                                             \
    int32_t zu_kos_compileif##name(zu_tkos* klass, const char* line, int32_t linenumber)           \
    {                                                                                                      \
        return compilethen(klass, line, linenumber, kind, false);                                          \
    }                                                                                                      \
    int32_t zu_kos_compileelseif##name(zu_tkos* klass, const char* line, int32_t linenumber)       \
    {                                                                                                      \
        return compilethen(klass, line, linenumber, kind, true);                                           \
    }
ZU_KOSTHEN(equ_then, kEqu)
ZU_KOSTHEN(notequ_then, kNotequ)
ZU_KOSTHEN(great_then, kGreat)
ZU_KOSTHEN(greatequ_then, kGreatequ)
ZU_KOSTHEN(low_then, kLow)
ZU_KOSTHEN(lowequ_then, kLowequ)
ZU_KOSTHEN(or_then, kOr)
ZU_KOSTHEN(notor_then, kNotor)
ZU_KOSTHEN(and_then, kAnd)
ZU_KOSTHEN(notand_then, kNotand)
ZU_KOSTHEN(xor_then, kXor)
ZU_KOSTHEN(notxor_then, kNotxor)
#undef ZU_KOSTHEN

int32_t zu_kos_compileelse(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 0, "else", linenumber)) return 0;
    const zu_tkosifblock* block = topblock();
    if (!block) return koscompilefail("else", ", without if", line, linenumber);
    Lines lines;
    lines.jump(block->endlabel);
    lines.label(block->falselabel);
    return lines.push(line, linenumber) ? 1 : 0;
}

int32_t zu_kos_compileendif(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    if (!koscount(line, 0, "endif", linenumber)) return 0;
    const zu_tkosifblock* block = topblock();
    if (!block) return koscompilefail("endif", ", without if", line, linenumber);
    const zu_tkosifblock record = *block;
    // A loop opened after the block's last test must be closed inside it.
    struct Open {
        zu_txarray** stack;
        const char* tail;
    };
    const Open loops[3] = {{&c.forstack, ", 'for' used without 'next'"},
                           {&c.whilestack, ", 'while' used without 'wend'"},
                           {&c.dostack, ", 'do' used without 'loopwhile'"}};
    for (const Open& o : loops) {
        if (depth(*o.stack) > 0 && top(*o.stack) > record.falselabel) {
            kos_flow_freestack(*o.stack);
            return koscompilefail("endif", o.tail, line, linenumber);
        }
    }
    Lines lines;
    if (!labeldefined(klass, record.endlabel)) lines.label(record.endlabel);
    if (!labeldefined(klass, record.falselabel)) lines.label(record.falselabel);
    if (!lines.push(line, linenumber)) return 0;
    kos_flow_pop(c.ifstack);
    return 1;
}

// ---- select, case, default, endselect ----------------------------------------------------------

int32_t zu_kos_compileselect(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    if (!koscount(line, 1, "select", linenumber)) return 0;
    char x[kKosFlowLine];
    operand(klass, x, line, 1);
    const int32_t type = selectortype(klass, x);
    Lines lines;
    lines.add("mov ", selectregister(type), ",", x);
    lines.add("if(0,!=,0)");
    if (!lines.fits) return koscompiletoolong(line, linenumber);
    if (!c.selectstack) c.selectstack = zu_xarray_newfastarraydebug(sizeof(zu_tkosselect), kKosFlowSource, __LINE__);
    auto* record = static_cast<zu_tkosselect*>(zu_xarray_insertcellenddebug(c.selectstack, kKosFlowSource, __LINE__));
    if (!record) return koscompileerror("Error: Out of memory", line, linenumber);
    record->nbcase = 0;
    record->type = type;
    record->endlabel = c.labelcounter++;
    return lines.push(line, linenumber) ? 1 : 0;
}

int32_t zu_kos_compilecase(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "case", linenumber)) return 0;
    zu_tkosselect* record = topselect();
    if (!record) return koscompilefail("case", ", without select", line, linenumber);
    if (record->nbcase == -1) return koscompilefail("case", ", used after default", line, linenumber);
    char v[kKosFlowLine];
    operand(klass, v, line, 1);
    Lines lines;
    lines.jump(record->endlabel);
    lines.add("endif");
    lines.add("if(", selectregister(record->type), ",==,", v, ")");
    if (!lines.push(line, linenumber)) return 0;
    ++record->nbcase;
    return 1;
}

int32_t zu_kos_compiledefault(zu_tkos*, const char* line, int32_t linenumber)
{
    if (!koscount(line, 0, "default", linenumber)) return 0;
    zu_tkosselect* record = topselect();
    if (!record) return koscompilefail("default", ", without select", line, linenumber);
    if (record->nbcase == -1) return koscompilefail("default", ", allready used", line, linenumber);
    if (record->nbcase == 0) return koscompilefail("default", ", used without case", line, linenumber);
    record->nbcase = -1;
    Lines lines;
    lines.jump(record->endlabel);
    lines.add("endif");
    lines.add("if(1,==,1)");
    return lines.push(line, linenumber) ? 1 : 0;
}

int32_t zu_kos_compileendselect(zu_tkos*, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    if (!koscount(line, 0, "endselect", linenumber)) return 0;
    const zu_tkosselect* record = topselect();
    if (!record) return koscompilefail("endselect", ", used without select", line, linenumber);
    if (record->nbcase == 0) return koscompilefail("endselect", ", used without case", line, linenumber);
    Lines lines;
    lines.add("endif");
    lines.label(record->endlabel);
    if (!lines.push(line, linenumber)) return 0;
    kos_flow_pop(c.selectstack);
    if (depth(c.selectstack) == 0) kos_flow_freestack(c.selectstack);
    return 1;
}

// ---- for, next -------------------------------------------------------------------------------------

int32_t zu_kos_compilefor(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    if (!koscount(line, 5, "for", linenumber)) return 0;
    char v[kKosFlowLine], s[kKosFlowLine], r[kKosFlowLine], l[kKosFlowLine], t[kKosFlowLine];
    operand(klass, v, line, 1);
    operand(klass, s, line, 2);
    operand(klass, r, line, 3);
    operand(klass, l, line, 4);
    operand(klass, t, line, 5);
    const int32_t b = c.labelcounter;
    Lines lines;
    lines.add("mov ", v, ",", s);
    lines.jump(b + 1);
    lines.label(b);
    lines.add("add ", v, ",", t);
    lines.label(b + 1);
    char test[kKosFlowLine];
    kosjoin(test, "if ", v, ",", r, ",");
    lines.add(test, l);
    lines.jump(b + 2);
    lines.add("endif");
    if (!lines.push(line, linenumber)) return 0;
    if (!pushint(c.forstack, b)) return koscompileerror("Error: Out of memory", line, linenumber);
    c.labelcounter = b + 4;
    return 1;
}

int32_t zu_kos_compilenext(zu_tkos*, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    if (!koscount(line, 0, "next", linenumber)) return 0;
    if (depth(c.forstack) == 0) return koscompilefail("next", ", without for", line, linenumber);
    const int32_t b = top(c.forstack);
    zu_txarray** order[3] = {&c.ifstack, &c.whilestack, &c.dostack};
    if (!nested("next", b, order, line, linenumber)) return 0;
    Lines lines;
    lines.label(b + 3);
    lines.jump(b);
    lines.label(b + 2);
    if (!lines.push(line, linenumber)) return 0;
    kos_flow_pop(c.forstack);
    return 1;
}

// ---- while, wend ----------------------------------------------------------------------------------

int32_t zu_kos_compilewhile(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    const int32_t n = zu_kos_compilegetnbparaminstruction(line);
    if (!conditionfields(line, n)) return koscompilefail("while", ", invalid argument", line, linenumber);
    const int32_t w = c.labelcounter;
    Lines lines;
    // The statement analysis puts the head label in front of a while it
    // analyses; a plain while gets it here.
    if (!labeldefined(klass, w)) lines.label(w);
    if (!conditionline(klass, lines, line, n)) return koscompiletoolong(line, linenumber);
    lines.add("else");
    lines.jump(w + 1);
    lines.add("endif");
    if (!lines.push(line, linenumber)) return 0;
    if (!pushint(c.whilestack, w)) return koscompileerror("Error: Out of memory", line, linenumber);
    c.labelcounter = w + 3;
    return 1;
}

int32_t zu_kos_compilewend(zu_tkos*, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    if (!koscount(line, 0, "wend", linenumber)) return 0;
    if (depth(c.whilestack) == 0) return koscompilefail("wend", ", without while", line, linenumber);
    const int32_t w = top(c.whilestack);
    zu_txarray** order[3] = {&c.ifstack, &c.forstack, &c.dostack};
    if (!nested("wend", w, order, line, linenumber)) return 0;
    Lines lines;
    lines.label(w + 2);
    lines.jump(w);
    lines.label(w + 1);
    if (!lines.push(line, linenumber)) return 0;
    kos_flow_pop(c.whilestack);
    return 1;
}

// ---- do, loopwhile ---------------------------------------------------------------------------------

int32_t zu_kos_compiledo(zu_tkos*, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    if (!koscount(line, 0, "do", linenumber)) return 0;
    const int32_t d = c.labelcounter;
    Lines lines;
    lines.label(d);
    if (!lines.push(line, linenumber)) return 0;
    if (!pushint(c.dostack, d)) return koscompileerror("Error: Out of memory", line, linenumber);
    c.labelcounter = d + 3;
    return 1;
}

int32_t zu_kos_compileloopwhile(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    const int32_t n = zu_kos_compilegetnbparaminstruction(line);
    if (!conditionfields(line, n)) return koscompilefail("loopwhile", ", invalid argument", line, linenumber);
    if (depth(c.dostack) == 0) return koscompilefail("loopwhile", ", without 'do'", line, linenumber);
    const int32_t d = top(c.dostack);
    zu_txarray** order[3] = {&c.ifstack, &c.forstack, &c.whilestack};
    if (!nested("loopwhile", d, order, line, linenumber)) return 0;
    Lines lines;
    lines.label(d + 2);
    if (!conditionline(klass, lines, line, n)) return koscompiletoolong(line, linenumber);
    lines.jump(d);
    lines.add("endif");
    lines.label(d + 1);
    if (!lines.push(line, linenumber)) return 0;
    kos_flow_pop(c.dostack);
    return 1;
}

// ---- break, continue ------------------------------------------------------------------------------

int32_t zu_kos_compilebreak(zu_tkos*, const char* line, int32_t linenumber)
{
    return compilejump(line, linenumber, true);
}

int32_t zu_kos_compilecontinue(zu_tkos*, const char* line, int32_t linenumber)
{
    return compilejump(line, linenumber, false);
}

// ---- the control-flow side of the statement analysis ------------------------------------------

int32_t zu_kos_lexicalfor(zu_tkos*, const char* line)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    char arguments[6][kKosFlowLine];
    if (callarguments(line, arguments, 6) != 5) return kos_flow_report("Error: 'for', invalid argument", line);
    const char* v = arguments[0];
    const int32_t n = c.labelcounter;
    Lines lines;
    lines.add(v, "=", arguments[1]);
    lines.jump(n + 1);
    lines.label(n);
    lines.add(v, "+=", arguments[4]);
    lines.label(n + 1);
    char test[kKosFlowLine];
    kosjoin(test, "if(", v, ",", arguments[2], ",");
    lines.add(test, arguments[3], ")");
    lines.add("else");
    lines.jump(n + 2);
    lines.add("endif");
    if (!lines.push(line, c.sourceline)) return 0;
    if (!pushint(c.forstack, n)) return koscompileerror("Error: Out of memory", line, c.sourceline);
    c.labelcounter = n + 4;
    return -1;
}

int32_t zu_kos_lexicalcase(zu_tkos*, const char* line)
{
    zu_tkoscompilerstate& c = kos_flow_state();
    char arguments[2][kKosFlowLine];
    if (callarguments(line, arguments, 2) != 1 || !arguments[0][0])
        return kos_flow_report("Error: 'case', invalid argument", line);
    zu_tkosselect* record = topselect();
    if (!record) return kos_flow_report("Error: 'case', without select", line);
    if (record->nbcase == -1) return kos_flow_report("Error: 'case', used after default", line);
    Lines lines;
    lines.jump(record->endlabel);
    lines.add("endif");
    lines.add("if(", selectregister(record->type), ",==,", arguments[0], ")");
    if (!lines.push(line, c.sourceline)) return 0;
    ++record->nbcase;
    return -1;
}

int32_t zu_kos_lexicalhead(zu_tkos* klass, const char* keyword, char (*out)[ZU_KOS_TEXTSIZE])
{
    zu_tkoscompilerstate& c = kos_flow_state();
    Lines lines;
    if (kossamecase(keyword, "while")) {
        lines.label(c.labelcounter);
    } else if (kosstartscase(keyword, "elseif") &&
               (!keyword[6] || (keyword[6] >= '2' && keyword[6] <= '8' && !keyword[7]))) {
        branchclose(klass, lines);
    }
    for (int32_t i = 0; i < lines.count; ++i) zu_str_copy(out[i], lines.text[i]);
    return lines.count;
}
