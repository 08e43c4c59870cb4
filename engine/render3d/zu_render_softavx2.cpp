// The AVX2 build of the span fillers' fused road (see zu_render_softfill.h).
#include "zu_render_softfill.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace zu_softfill {

template <int T, int C, int B>
[[ZU_SOFTFILL_AVX2]] void fillavx2()
{
    fillwith<T, C, B, true>();
}

#define ZU_SOFTFILL_INSTANCE(T, C, B) template void fillavx2<T, C, B>();
ZU_SOFTFILL_FLATMEMBERS(ZU_SOFTFILL_INSTANCE)
ZU_SOFTFILL_WIDEMEMBERS(ZU_SOFTFILL_INSTANCE)
#undef ZU_SOFTFILL_INSTANCE

}  // namespace zu_softfill
#endif
