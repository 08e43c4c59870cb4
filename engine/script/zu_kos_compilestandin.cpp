// STAND-IN: the statement analysis (expressions and the call forms), the
// calls of declared functions and templates and the function declarations
// and definitions arrive with the rest of the compiler. Until then each of
// their compile routines reports that the statement is not supported yet,
// the statement analysis lets every plain statement through, expands the
// control-flow forms (zu_kos_flow.cpp), reduces call forms and assignments
// whose operands are all plain to their plain form and reports the others, and a line whose
// first word is no keyword is a syntax error unless it names a template or a
// declared function, which are not supported yet either. The interfaces are
// final; the symbol reader is complete.
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_str.h"

#include <cstring>

namespace {

constexpr int32_t kLine = ZU_KOS_TEXTSIZE;
constexpr int32_t kMaxSymbol = 512;

int32_t notyet(const char* keyword, const char* line, int32_t linenumber)
{
    return koscompilefail(keyword, ", not supported yet", line, linenumber);
}

bool wordcharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '$' || c == '@' || c == ':' || c == '"' || c == '\'';
}

const char* trimmed(char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
    return text;
}

bool plainoperand(const char* text)
{
    if (!text[0]) return false;
    for (const char* p = text; *p; ++p)
        if (!wordcharacter(*p) && !(p == text && *p == '-')) return false;
    return true;
}

// Until the expression compiler arrives, the statements whose operands are
// all plain take their plain form: a call form "keyword(a,b)" without inner
// parentheses becomes "keyword a,b", and an assignment of one operand
// ("x=y", "x+=y" and the other compound forms) the instruction it names.
// False for anything that needs the expression compiler.
bool plainform(const char* line, char* out)
{
    char text[kLine];
    zu_str_copy(text, line);
    if (char* open = std::strchr(text, '(')) {
        char* close = std::strrchr(text, ')');
        if (!close || close < open) return false;
        for (const char* p = close + 1; *p; ++p)
            if (*p != ' ' && *p != '\t') return false;
        *close = 0;
        *open = 0;
        for (const char* p = open + 1; *p; ++p)
            if (*p == '(' || *p == ')' || *p == '"' || *p == '\'') return false;
        const char* keyword = trimmed(text);
        if (!keyword[0] || std::strpbrk(keyword, " \t=")) return false;
        return kosjoin(out, keyword, " ", open + 1);
    }
    char* equal = std::strchr(text, '=');
    if (!equal) return false;
    static const struct {
        char symbol;
        const char* opcode;
    } compound[] = {{'+', "add"}, {'-', "sub"}, {'*', "mul"}, {'/', "div"}, {'%', "mod"},
                    {'|', "or"},  {'&', "and"}, {'^', "xor"}};
    const char* opcode = "mov";
    if (equal > text)
        for (const auto& k : compound)
            if (equal[-1] == k.symbol) {
                opcode = k.opcode;
                equal[-1] = ' ';
            }
    *equal = 0;
    const char* target = trimmed(text);
    const char* value = trimmed(equal + 1);
    if (!plainoperand(target) || !plainoperand(value)) return false;
    return kosjoin(out, opcode, " ", target, ",", value);
}

}  // namespace

int32_t zu_kos_lexicalgetsymbol(char* output, const char* line, int32_t n)
{
    if (!output) return -1;
    output[0] = 0;
    if (!line || n < 0) return -1;
    int32_t i = 0;
    auto at = [&](int32_t k) { return k < ZU_KOS_LINEMAX ? line[k] : char(0); };
    for (int32_t k = 0;; ++k) {
        int32_t length = 0;
        auto put = [&](char c) {
            if (length < ZU_KOS_LINEMAX) output[length++] = c;
            output[length] = 0;
        };
        output[0] = 0;
        while (at(i) == ' ') ++i;
        const char c = at(i);
        if (c == 0 || c == ';') return -1;
        if (c == '/' && (at(i + 1) == '/' || at(i + 1) == '*')) return -1;
        if (wordcharacter(c)) {
            while (wordcharacter(at(i))) {
                const char w = at(i++);
                put(w);
                if (w != '"' && w != '\'') continue;
                // A quoted run, blanks included, up to its closing quote.
                while (at(i) != 0) {
                    const char q = at(i++);
                    put(q);
                    if (q == w) break;
                }
            }
        } else {
            put(c);
            ++i;
        }
        if (k == n) return 0;
    }
}

int32_t zu_kos_lexical(zu_tkos* klass, char* line)
{
    if (!line || !line[0]) return -1;
    // Only statements holding a parenthesis, or "=" as their second or third
    // symbol, need the analysis.
    int32_t count = 0;
    char symbol[kLine];
    for (int32_t k = 0; k < kMaxSymbol && zu_kos_lexicalgetsymbol(symbol, line, k) == 0; ++k) {
        if (zu_str_cmp(symbol, "(") == 0 || zu_str_cmp(symbol, ")") == 0) ++count;
        if ((k == 1 || k == 2) && zu_str_cmp(symbol, "=") == 0) ++count;
    }
    if (count == 0) return 0;
    zu_tkoscompilerstate& c = ptr_tkos.compiler;
    char keyword[kLine];
    kosfield(keyword, line, 0);
    zu_kos_compilecheckalldefine(klass, keyword);
    if (kossamecase(keyword, "for")) return zu_kos_lexicalfor(klass, line);
    if (kossamecase(keyword, "case")) return zu_kos_lexicalcase(klass, line);
    char lines[3][kLine];
    int32_t n = zu_kos_lexicalhead(klass, keyword, lines);
    if (!plainform(line, lines[n])) {
        zu_kos_error("Error: Expressions and call forms are not supported yet", line, c.sourceline);
        c.errorflag = 1;
        return -1;
    }
    for (++n; n > 0; --n) zu_kos_compilepushmacroinstruction(lines[n - 1]);
    return 1;
}

int32_t zu_kos_compileautofunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    zu_tkoscompilerstate& c = ptr_tkos.compiler;
    char word[kLine];
    kosfield(word, line, 0);
    zu_kos_compilecheckalldefine(klass, word);
    if (koslookup(c.templatenames, word) >= 0 || koslookup(c.functionnames, word) >= 0)
        return koscompilefail(word, ", calls of templates and declared functions are not supported yet", line, linenumber);
    return koscompileerror("Error: Syntax error", line, c.sourceline);
}

#define ZU_KOSNOTYET(k) \
    int32_t zu_kos_compile##k(zu_tkos*, const char* line, int32_t linenumber) { return notyet(#k, line, linenumber); }

ZU_KOSNOTYET(declarefunction)
ZU_KOSNOTYET(function)
ZU_KOSNOTYET(endfunction)
ZU_KOSNOTYET(declarekosfunction)
ZU_KOSNOTYET(declareexternfunction)
ZU_KOSNOTYET(declarekosexternfunction)
#undef ZU_KOSNOTYET
