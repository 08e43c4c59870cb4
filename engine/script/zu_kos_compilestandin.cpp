// STAND-IN: the conditional statements, select and the loops arrive with
// the rest of the compiler. Until then each of their compile routines
// reports that the statement is not supported yet. The interfaces are final.
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_str.h"

namespace {

int32_t notyet(const char* keyword, const char* line, int32_t linenumber)
{
    return koscompilefail(keyword, ", not supported yet", line, linenumber);
}

}  // namespace

#define ZU_KOSNOTYET(k) \
    int32_t zu_kos_compile##k(zu_tkos*, const char* line, int32_t linenumber) { return notyet(#k, line, linenumber); }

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
