// Script twins of the tracked script allocations.
#include "zu_memsecure_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_memsecure.h"

namespace {

// Registers the tracked allocation functions for scripts from one constant table of direct
// bindings.
constexpr char kMemsecureTwinsSource[] = "zu_memsecure";

// No row sets sourced, unlike the allocating rows of the general allocator's table, so these calls
// receive just what the script passes.
const zu_tkosbinding kMemsecureTwinsBindings[] = {
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_ginstall),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_init),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_reset),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_alloc),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_dealloc),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_clearalloc),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_realloc),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_copyalloc),
    ZU_KOSBIND(kMemsecureTwinsSource, zu_memsecure_deallocall),
};

}  // namespace

void zu_memsecure_ginstall(zu_tkos* klass)
{
    // Taking the size from the array keeps count and rows in step.
    zu_kos_registerbindings(klass, kMemsecureTwinsBindings, std::size(kMemsecureTwinsBindings));
}
