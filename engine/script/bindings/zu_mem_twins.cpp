// Script twins of the general allocator. The allocating and freeing twins
// pass the running class's name + ".kos" and its line as the block's source.
#include "zu_mem_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_mem.h"

namespace {

// Gives scripts the general allocator through one table. The allocating and freeing names lead to
// the debug variants of the engine functions, and the remaining rows bind directly.
constexpr char kMemTwinsSource[] = "zu_mem";

const zu_tkosbinding kMemTwinsBindings[] = {
    ZU_KOSBIND(kMemTwinsSource, zu_mem_ginstall),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_install),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_uninstall),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_usefreelist),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_nofreelist),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_isfreelistused),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_isreallocresizeenabled),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_enablereallocresize),
    ZU_KOSBINDAS(kMemTwinsSource, "zu_mem_alloc", zu_mem_allocdebug, .sourced = true),
    ZU_KOSBINDAS(kMemTwinsSource, "zu_mem_dealloc", zu_mem_deallocdebug, .sourced = true),
    ZU_KOSBINDAS(kMemTwinsSource, "zu_mem_clearalloc", zu_mem_clearallocdebug, .sourced = true),
    ZU_KOSBINDAS(kMemTwinsSource, "zu_mem_realloc", zu_mem_reallocdebug, .sourced = true),
    ZU_KOSBINDAS(kMemTwinsSource, "zu_mem_copyalloc", zu_mem_copyallocdebug, .sourced = true),
    ZU_KOSBIND(kMemTwinsSource, zu_mem_getsize),
};

}  // namespace

void zu_mem_ginstall(zu_tkos* klass)
{
    // The row count follows the array automatically.
    zu_kos_registerbindings(klass, kMemTwinsBindings, std::size(kMemTwinsBindings));
}
