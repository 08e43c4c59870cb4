// The AVX-512 build of the span fillers' fused road (see zu_render_softfill.h).
// The untextured flat members have none.
#include "zu_render_softfill.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace zu_softfill {

template <int T, int C, int B>
[[ZU_SOFTFILL_AVX512]] void fillavx512()
{
    fillwith<T, C, B, true>();
}

#define ZU_SOFTFILL_INSTANCE(T, C, B) template void fillavx512<T, C, B>();
ZU_SOFTFILL_WIDEMEMBERS(ZU_SOFTFILL_INSTANCE)
#undef ZU_SOFTFILL_INSTANCE

}  // namespace zu_softfill
#endif
