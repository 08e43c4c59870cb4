// STAND-IN: the statement analysis (expressions and the call forms), the
// calls of declared functions and templates, the function declarations and
// definitions, the conditional statements, select and the loops arrive with
// the rest of the compiler. Until then each of their compile routines
// reports that the statement is not supported yet, the statement analysis
// lets every plain statement through and reports the others, and a line whose
// first word is no keyword is a syntax error unless it names a template or a
// declared function, which are not supported yet either. The interfaces are
// final; the symbol reader is complete.
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_str.h"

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

int32_t zu_kos_lexical(zu_tkos*, char* line)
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
    zu_kos_error("Error: Expressions and call forms are not supported yet", line, c.sourceline);
    c.errorflag = 1;
    return -1;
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
ZU_KOSNOTYET(if)
ZU_KOSNOTYET(if2)
ZU_KOSNOTYET(if3)
ZU_KOSNOTYET(if4)
ZU_KOSNOTYET(if5)
ZU_KOSNOTYET(if6)
ZU_KOSNOTYET(if7)
ZU_KOSNOTYET(if8)
ZU_KOSNOTYET(ifequ_then)
ZU_KOSNOTYET(ifnotequ_then)
ZU_KOSNOTYET(ifgreat_then)
ZU_KOSNOTYET(ifgreatequ_then)
ZU_KOSNOTYET(iflow_then)
ZU_KOSNOTYET(iflowequ_then)
ZU_KOSNOTYET(ifor_then)
ZU_KOSNOTYET(ifnotor_then)
ZU_KOSNOTYET(ifand_then)
ZU_KOSNOTYET(ifnotand_then)
ZU_KOSNOTYET(ifxor_then)
ZU_KOSNOTYET(ifnotxor_then)
ZU_KOSNOTYET(elseif)
ZU_KOSNOTYET(elseif2)
ZU_KOSNOTYET(elseif3)
ZU_KOSNOTYET(elseif4)
ZU_KOSNOTYET(elseif5)
ZU_KOSNOTYET(elseif6)
ZU_KOSNOTYET(elseif7)
ZU_KOSNOTYET(elseif8)
ZU_KOSNOTYET(elseifequ_then)
ZU_KOSNOTYET(elseifnotequ_then)
ZU_KOSNOTYET(elseifgreat_then)
ZU_KOSNOTYET(elseifgreatequ_then)
ZU_KOSNOTYET(elseiflow_then)
ZU_KOSNOTYET(elseiflowequ_then)
ZU_KOSNOTYET(elseifor_then)
ZU_KOSNOTYET(elseifnotor_then)
ZU_KOSNOTYET(elseifand_then)
ZU_KOSNOTYET(elseifnotand_then)
ZU_KOSNOTYET(elseifxor_then)
ZU_KOSNOTYET(elseifnotxor_then)
ZU_KOSNOTYET(else)
ZU_KOSNOTYET(endif)
ZU_KOSNOTYET(select)
ZU_KOSNOTYET(case)
ZU_KOSNOTYET(default)
ZU_KOSNOTYET(endselect)
ZU_KOSNOTYET(for)
ZU_KOSNOTYET(next)
ZU_KOSNOTYET(while)
ZU_KOSNOTYET(wend)
ZU_KOSNOTYET(do)
ZU_KOSNOTYET(loopwhile)
ZU_KOSNOTYET(break)
ZU_KOSNOTYET(continue)
#undef ZU_KOSNOTYET
