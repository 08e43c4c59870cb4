// Statement analysis: the symbol and element readers, member calls on class
// variables, the entry test, the call forms of for and case, the head label
// of while and the close of the branch before an elseif (their lines come
// from the block statements, zu_kos_flow.cpp), and the expression path
// with its folding pass. Every analysed statement becomes a short list of
// plain lines pushed onto the macro lines.
#include <cstring>

#include "zu_driver.h"
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

// Breaks one statement into simple lines and hands them back to the compiler. zu_kos_lexical
// drives the work: it rewrites member calls in place, splits the line into symbols, lets
// zu_kos_lexicalprocess fill a temporary list, shortens that list with fold and pushes what
// remains in reverse. The symbol and expression readers share the same splitter, so they agree on
// where a symbol ends. The next register, the error flag and the class variable tables live in
// ptr_tkos.compiler, so the steps depend on that state being set up for the current line.
constexpr const char* kKosLexicalSource = "zu_kos_lexical";
constexpr int32_t kKosLexicalLine = ZU_KOS_TEXTSIZE;
constexpr int32_t kMaxSymbol = 512;

zu_tkoscompilerstate& kos_lexical_state() { return ptr_tkos.compiler; }

bool wordcharacter(char c)
{
    // These characters hold names and numbers together, so "$d1", "1.5" and "const::f@end" are one
    // symbol each. The minus sign is not among them: "-5" reads as two symbols.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '$' || c == '@' || c == ':' || c == '"' || c == '\'';
}

bool kos_lexical_isdigit(char c) { return c >= '0' && c <= '9'; }

// The symbols of a text, read once: each one a run of the text.
struct Symbols {
    int16_t start[kMaxSymbol];
    int16_t length[kMaxSymbol];
    int32_t count = 0;
    // Borrowed, not copied: the runs are offsets into this text, so it must stay alive and
    // unchanged while the object is in use.
    const char* text = nullptr;

    explicit Symbols(const char* line)
    {
        text = line;
        if (!line) return;
        int32_t i = 0;
        // Reads as 0 from ZU_KOS_LINEMAX on, so the loops below stop at the limit and at the end
        // of the text with the same test.
        auto at = [&](int32_t k) { return k < ZU_KOS_LINEMAX ? line[k] : char(0); };
        while (count < kMaxSymbol) {
            while (at(i) == ' ') ++i;
            const char c = at(i);
            // A ";" or the start of a comment ends the statement. Inside quotes neither is seen
            // here, because the loop below consumes quoted text whole.
            if (c == 0 || c == ';') return;
            if (c == '/' && (at(i + 1) == '/' || at(i + 1) == '*')) return;
            const int32_t from = i;
            if (wordcharacter(c)) {
                while (wordcharacter(at(i))) {
                    const char w = at(i++);
                    if (w != '"' && w != '\'') continue;
                    // Quoted text keeps its blanks and runs to the matching quote, or to the end
                    // of the line when none follows. A doubled quote closes and at once reopens,
                    // so it stays in the same symbol.
                    while (at(i) != 0) {
                        if (at(i++) == w) break;
                    }
                }
            } else {
                // Any other character stands alone, so "==" and "->" each give two symbols.
                ++i;
            }
            start[count] = int16_t(from);
            length[count] = int16_t(i - from);
            ++count;
        }
    }
    // False past the last symbol, which lets callers look at i + 1 without a range test of their
    // own.
    bool is(int32_t k, char c) const { return k < count && length[k] == 1 && text[start[k]] == c; }
    bool word(int32_t k) const { return k < count && wordcharacter(text[start[k]]); }
};

// Appends a run to a 512-byte buffer; false when it would not fit.
bool put(char* out, int32_t& n, const char* text, int32_t length)
{
    // Refused text leaves the buffer as it was. The closing zero may land at index ZU_KOS_LINEMAX,
    // so the buffer needs one byte more than that.
    if (n + length > ZU_KOS_LINEMAX) return false;
    std::memcpy(out + n, text, size_t(length));
    n += length;
    out[n] = 0;
    return true;
}

// ok means an element was read, end that no symbol is left, and open that a bracket was never
// closed or the text did not fit.
enum class Read { ok, end, open };

// The element that starts at symbol *k; *k moves past it.
Read element(const Symbols& s, int32_t* k, char* out)
{
    out[0] = 0;
    int32_t n = 0;
    int32_t i = *k;
    if (i >= s.count) return Read::end;
    auto symbol = [&](int32_t j) { return put(out, n, s.text + s.start[j], s.length[j]); };
    // A bracketed group loses its outer pair and the blanks between its symbols, while inner pairs
    // are kept: "((a)+b)" gives "(a)+b". Only brackets of the opening kind are counted.
    if (s.is(i, '(') || s.is(i, '{')) {
        const char open = s.text[s.start[i]];
        const char close = open == '(' ? ')' : '}';
        int32_t depth = 1;
        for (++i; i < s.count; ++i) {
            if (s.is(i, open)) ++depth;
            if (s.is(i, close) && --depth == 0) {
                *k = i + 1;
                return Read::ok;
            }
            if (!symbol(i)) return Read::open;
        }
        return Read::open;
    }
    // A call is rewritten so that each argument stands in its own parentheses: "f(a,g(b,c))" gives
    // "f{(a),(g(b,c))}". Only commas at depth 1 separate arguments, so the inner call is copied as
    // written, and "f()" gives "f{()}".
    if (s.word(i) && s.is(i + 1, '(')) {
        if (!symbol(i) || !put(out, n, "{(", 2)) return Read::open;
        int32_t depth = 1;
        for (i += 2; i < s.count; ++i) {
            if (s.is(i, '(')) ++depth;
            if (s.is(i, ')') && --depth == 0) {
                if (!put(out, n, ")}", 2)) return Read::open;
                *k = i + 1;
                return Read::ok;
            }
            const bool ok = depth == 1 && s.is(i, ',') ? put(out, n, "),(", 3) : symbol(i);
            if (!ok) return Read::open;
        }
        return Read::open;
    }
    // The result needs no check: the buffer is empty and one symbol is at most ZU_KOS_LINEMAX
    // long.
    symbol(i);
    *k = i + 1;
    return Read::ok;
}

// ---- the line list ------------------------------------------------------------------------------

char* cell(zu_txarray* lines, int32_t i) { return static_cast<char*>(zu_xarray_getcell(lines, i, 0)); }

// Field n of a line, fully expanded.
void expanded(zu_tkos* klass, char* out, const char* line, int32_t n)
{
    // A missing field becomes empty text. Expanding both sides lets fold match a define with the
    // text it stands for.
    if (zu_kos_getfield(out, line, n) < 0) out[0] = 0;
    zu_kos_compilecheckalldefine(klass, out);
}

bool registerresult(const char* text)
{
    if (text[0] != '$' || (text[1] != 'd' && text[1] != 'f' && text[1] != 'a') || !text[2]) return false;
    int32_t value = 0;
    for (const char* p = text + 2; *p; ++p) {
        // Testing the value before it is multiplied keeps it at 10009 or less, so a long run of
        // digits cannot overflow.
        if (!kos_lexical_isdigit(*p) || value > 1000) return false;
        value = value * 10 + (*p - '0');
    }
    // Only numbers 16 to 63 count: "$d16" and "$f20" pass, "$d1" and "$a64" do not.
    return value >= 16 && value <= 63;
}

bool foldable(const char* op)
{
    static const char* const kOps[] = {"mov", "or", "and", "xor", "add", "sub", "mul", "div", "mod", "sal", "sar"};
    for (const char* o : kOps)
        if (kossamecase(op, o)) return true;
    return false;
}

// The value of a unary operation on a constant, as the text the line takes.
void kos_lexical_constant(char* out, const char* op, const char* y)
{
    if (kossamecase(op, "not")) {
        // Works on the 32 bits of the integer, so "5" becomes "-6".
        zu_str_inttodec(out, int32_t(~uint32_t(zu_str_dectoint(y))));
    } else if (kossamecase(op, "neg")) {
        // A decimal point selects float negation. Integers are negated unsigned, so the lowest int
        // wraps to itself instead of overflowing.
        if (std::strchr(y, '.')) zu_str_floattodec(out, -zu_str_dectofloat(y));
        else zu_str_inttodec(out, int32_t(0u - uint32_t(zu_str_dectoint(y))));
    } else {
        // fold sends only not, neg and sqrt here, so what is left is sqrt, which yields a float
        // even for an integer constant.
        zu_str_floattodec(out, zu_driver_sqrt(zu_str_dectofloat(y)));
    }
}

// Merges a mov with the line after it and starts over after each change, since a merged line may
// now fit the one before it. It ends because every change removes a line. The merge drops the
// write to x, so it relies on no later line reading x.
void fold(zu_tkos* klass, zu_txarray* lines)
{
    char op[kKosLexicalLine], x[kKosLexicalLine], y[kKosLexicalLine], next[kKosLexicalLine], a[kKosLexicalLine],
        b[kKosLexicalLine], text[kKosLexicalLine];
    int32_t i = 0;
    while (i < zu_xarray_getnbcell(lines)) {
        expanded(klass, op, cell(lines, i), 0);
        if (!kossamecase(op, "mov")) {
            ++i;
            continue;
        }
        expanded(klass, x, cell(lines, i), 1);
        expanded(klass, y, cell(lines, i), 2);
        if (i + 1 < zu_xarray_getnbcell(lines)) {
            expanded(klass, next, cell(lines, i + 1), 0);
            expanded(klass, a, cell(lines, i + 1), 1);
            expanded(klass, b, cell(lines, i + 1), 2);
            bool folded = false;
            if (foldable(next)) {
                // "mov $d16,5" followed by "add $d1,$d16" becomes "add $d1,5". If the joined text
                // does not fit, kosjoin fails and both lines stay.
                folded = kossamecase(b, x) && kosjoin(text, next, " ", a, ",", y);
            } else if ((kossamecase(next, "not") || kossamecase(next, "neg") || kossamecase(next, "sqrt")) &&
                       (kos_lexical_isdigit(y[0]) || y[0] == '-') && kossamecase(a, x)) {
                char value[kKosLexicalLine];
                // A unary operation on a constant is computed now: "mov $d16,4" and "neg $d16"
                // become "mov $d16,-4". A leading digit or minus sign marks the constant.
                kos_lexical_constant(value, next, y);
                folded = kosjoin(text, "mov ", x, ",", value);
            }
            if (folded) {
                zu_str_copy(cell(lines, i), text);
                zu_xarray_deletecelldebug(lines, i + 1, kKosLexicalSource, __LINE__);
                i = 0;
            } else {
                ++i;
            }
            continue;
        }
        // Only the last line gets this far. A copy of result register 0 into one of registers 16
        // to 63 has no later line here to read it, so it is dropped.
        if ((kossamecase(y, "$d0") || kossamecase(y, "$f0") || kossamecase(y, "$a0")) && registerresult(x)) {
            zu_xarray_deletecelldebug(lines, i, kKosLexicalSource, __LINE__);
            i = 0;
            continue;
        }
        break;
    }
}

bool kos_lexical_append(zu_txarray* lines, const char* a, const char* b = nullptr, const char* c = nullptr,
            const char* d = nullptr, const char* e = nullptr)
{
    char text[kKosLexicalLine];
    if (!kosjoin(text, a, b, c, d, e)) {
        // The message quotes the source line being compiled when there is one, because a is only a
        // piece of a generated line.
        zu_tkoscompilerstate& s = kos_lexical_state();
        koscompiletoolong(s.currentline ? s.currentline : a, s.sourceline);
        return false;
    }
    auto* line = static_cast<char*>(zu_xarray_insertcellenddebug(lines, kKosLexicalSource, __LINE__));
    if (line) zu_str_copy(line, text);
    return line != nullptr;
}


// ---- member calls --------------------------------------------------------------------------------

bool objectcharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || kos_lexical_isdigit(c) || c == '$' || c == ':' ||
           c == '_';
}

// Rewrites the first member call found outside quotes; false when none is left.
bool rewriteone(char* line)
{
    zu_tkoscompilerstate& c = kos_lexical_state();
    char quote = 0;
    for (int32_t i = 0; i < ZU_KOS_LINEMAX && line[i]; ++i) {
        const char ch = line[i];
        if (quote) {
            // Two quotes in a row inside quoted text stand for one quote and do not close it.
            if (ch == quote) {
                if (line[i + 1] == quote) ++i;
                else quote = 0;
            }
            continue;
        }
        if (ch == '"' || ch == '\'') {
            quote = ch;
            continue;
        }
        if (ch != '-' || line[i + 1] != '>') continue;
        // The object's name, read backwards; a "." splits off a member name.
        char object[kKosLexicalLine] = "";
        char member[kKosLexicalLine] = "";
        int32_t length = 0;
        int32_t stop = i - 1;
        for (; stop >= 0; --stop) {
            const char b = line[stop];
            if (b == ' ' || b == '\t') continue;
            if (!objectcharacter(b) && b != '.') break;
            if (length >= ZU_KOS_LINEMAX) break;
            // At each "." the text read so far is what follows that dot. For "a.b.c" member is
            // first "c" and finally "b.c", while object goes on to hold the whole name.
            if (b == '.') zu_str_copy(member, object);
            std::memmove(object + 1, object, size_t(length) + 1);
            object[0] = b;
            ++length;
        }
        // The whole name is looked up first, then the part behind its first dot. An unknown name
        // is no error: the scan moves on to the next "->".
        int32_t found = koslookup(c.classvariables, object);
        if (found < 0 && member[0]) found = koslookup(c.classvariables, member);
        if (found < 0) continue;
        const char* type =
            zu_stringarray_getstring(c.classtypenames, zu_stringarray_getuservalue(c.classvariables, found));
        if (!type) continue;
        char out[kKosLexicalLine];
        int32_t n = 0;
        out[0] = 0;
        bool ok = put(out, n, line, stop + 1) && put(out, n, type, int32_t(std::strlen(type)));
        // The type and the method are joined by "_" unless the type already ends in "_" or ":".
        // With p of type Vec, "x=p->len(1)" becomes "x=Vec_len(p,1)"; a type "Vec::" would give
        // "x=Vec::len(p,1)".
        if (ok && (n == 0 || (out[n - 1] != '_' && out[n - 1] != ':'))) ok = put(out, n, "_", 1);
        int32_t j = i + 2;
        while (ok && j < ZU_KOS_LINEMAX && line[j] && line[j] != '(') ok = put(out, n, line + j++, 1);
        if (ok && j < ZU_KOS_LINEMAX && line[j] == '(') {
            // The object goes in as first argument under its full name, even when only the part
            // behind the dot was found. The comma is left out before ")", so "p->len()" gives
            // "Vec_len(p)".
            ok = put(out, n, "(", 1) && put(out, n, object, length);
            ++j;
            while (ok && (line[j] == ' ' || line[j] == '\t')) ok = put(out, n, line + j++, 1);
            if (ok && line[j] && line[j] != ')') ok = put(out, n, ",", 1);
            if (ok && line[j]) ok = put(out, n, line + j, int32_t(std::strlen(line + j)));
        }
        // On overflow the line is left as it was, and false also stops the caller's loop of
        // passes.
        if (!ok) {
            koscompiletoolong(line, c.sourceline);
            c.errorflag = 1;
            return false;
        }
        // The leading blanks stay before the new text, which itself begins
        // with the line's own text before the object.
        int32_t lead = 0;
        while (line[lead] == ' ' || line[lead] == '\t') ++lead;
        char result[kKosLexicalLine];
        int32_t r = 0;
        result[0] = 0;
        // For "  p->f()" the backward scan passes over the blanks to the start of the line, so out
        // lacks them and lead restores them.
        if (!put(result, r, line, lead) || !put(result, r, out, n)) {
            koscompiletoolong(line, c.sourceline);
            c.errorflag = 1;
            return false;
        }
        zu_str_copy(line, result);
        return true;
    }
    return false;
}

}  // namespace

int32_t zu_kos_lexicalgetsymbol(char* output, const char* line, int32_t n)
{
    // Symbols count from 0 and include punctuation: in "add x,1" symbol 2 is the comma. On failure
    // the output is empty and the result -1.
    if (!output) return -1;
    output[0] = 0;
    if (!line || n < 0) return -1;
    const Symbols s(line);
    if (n >= s.count) return -1;
    int32_t k = 0;
    put(output, k, line + s.start[n], s.length[n]);
    return 0;
}

int32_t zu_kos_lexicalgetexpression(char* output, const char* line, int32_t n)
{
    if (!output) return -1;
    output[0] = 0;
    if (!line || n < 0) return -1;
    const Symbols s(line);
    int32_t k = 0;
    // Elements vary in length, so each call reads from the start up to element n. Running out of
    // elements gives -1 without the error flag, and only an open element sets it, so a caller can
    // walk n upward until -1.
    for (int32_t e = 0;; ++e) {
        const Read r = element(s, &k, output);
        if (r == Read::open) {
            kos_lexical_state().errorflag = 1;
            output[0] = 0;
            return -1;
        }
        if (r == Read::end) {
            output[0] = 0;
            return -1;
        }
        if (e == n) return 0;
    }
}

void zu_kos_precompileclasstype(char* line)
{
    // The line is rewritten in place and may grow to ZU_KOS_LINEMAX characters, so the caller's
    // buffer needs room for that and the closing zero.
    if (!line || zu_stringarray_getnbstring(kos_lexical_state().classvariables) <= 0) return;
    // Each pass rewrites one call; a rewritten call holds no "->" any more.
    for (int32_t pass = 0; pass < kKosLexicalLine && rewriteone(line); ++pass) {
    }
}

// Answers -1 for an empty line, 0 when no lines were pushed and 1 when pushed lines take the
// statement's place; for and case pass on the answer of their own routines.
int32_t zu_kos_lexical(zu_tkos* klass, char* line)
{
    if (!line || !line[0]) return -1;
    zu_tkoscompilerstate& c = kos_lexical_state();
    // Must come before the symbols are read, since their offsets would no longer match a rewritten
    // line.
    zu_kos_precompileclasstype(line);

    // Only statements holding a parenthesis, or "=" as their second or third
    // symbol, need the analysis.
    const Symbols s(line);
    int32_t count = 0;
    for (int32_t k = 0; k < s.count; ++k) {
        if (s.is(k, '(') || s.is(k, ')')) ++count;
        if ((k == 1 || k == 2) && s.is(k, '=')) ++count;
    }
    if (count == 0) return 0;

    char keyword[kKosLexicalLine];
    if (zu_kos_getfield(keyword, line, 0) < 0) keyword[0] = 0;
    // for and case in call form expand whole; a while gets its head label
    // and an elseif the close of the previous branch in front of the lines
    // that compute its condition (the block statements' side, zu_kos_flow.cpp).
    if (kossamecase(keyword, "for")) return zu_kos_lexicalfor(klass, line);
    if (kossamecase(keyword, "case")) return zu_kos_lexicalcase(klass, line);

    zu_txarray* lines = zu_xarray_newfastarraydebug(kKosLexicalLine, kKosLexicalSource, __LINE__);
    if (!lines) return 0;
    char head[2][kKosLexicalLine];
    const int32_t nhead = zu_kos_lexicalhead(klass, keyword, head);
    for (int32_t i = 0; i < nhead; ++i) kos_lexical_append(lines, head[i]);

    char first[kKosLexicalLine];
    zu_kos_lexicalgetsymbol(first, line, 0);
    int32_t type = zu_kos_gettype(klass, first);
    if (type < 0) type = 0;
    // Numbering restarts with each statement and leaves out 0, the register fold treats as holding
    // a result and return stores into.
    c.nextregister = 1;
    char result[kKosLexicalLine];
    zu_kos_lexicalprocess(klass, result, line, type, lines);
    fold(klass, lines);
    const int32_t n = zu_xarray_getnbcell(lines);
    // Pushed from last to first because the compiler takes the newest macro line first: a list A,
    // B, C is pushed C, B, A and compiled in its own order.
    for (int32_t i = n - 1; i >= 0; --i) zu_kos_compilepushmacroinstruction(cell(lines, i));
    zu_xarray_freedebug(lines, kKosLexicalSource, __LINE__);
    return n > 0 ? 1 : 0;
}
