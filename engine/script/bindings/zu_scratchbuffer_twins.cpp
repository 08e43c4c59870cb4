// Script twins of the scratch buffers.
#include "zu_scratchbuffer_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_scratchbuffer.h"

namespace {

// Exposes the six calls of the scratch buffer module to scripts by binding each native function
// directly, with no adapter and no per-row option.
constexpr char kScratchbufferTwinsSource[] = "zu_scratchbuffer";

// The installer is itself a row, so scripts can call it too; as it is defined below the table, its
// declaration must come from the headers.
const zu_tkosbinding kScratchbufferTwinsBindings[] = {
    ZU_KOSBIND(kScratchbufferTwinsSource, zu_scratchbuffer_ginstall),
    ZU_KOSBIND(kScratchbufferTwinsSource, zu_scratchbuffer_install),
    ZU_KOSBIND(kScratchbufferTwinsSource, zu_scratchbuffer_uninstall),
    ZU_KOSBIND(kScratchbufferTwinsSource, zu_scratchbuffer_lock),
    ZU_KOSBIND(kScratchbufferTwinsSource, zu_scratchbuffer_unlock),
    ZU_KOSBIND(kScratchbufferTwinsSource, zu_scratchbuffer_purge),
};

}  // namespace

void zu_scratchbuffer_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kScratchbufferTwinsBindings, std::size(kScratchbufferTwinsBindings));
}
