// Script twins of the external address-range allocator. Every twin but the
// creation reports a null record; allocations write their block record back
// into the by-reference argument 1 and carry the running class's name +
// ".kos" and its line.
#include "zu_virtualmem_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_virtualmem.h"

namespace {

constexpr char kVirtualmemTwinsSource[] = "zu_virtualmem";

// A size of 0 is a script error here.
void* gallocalign()
{
    auto* v = zu_kosarg<zu_tvirtualmem>(0);
    const auto size = static_cast<uint32_t>(zu_kosargint(2));
    const int32_t alignment = zu_kosargint(3);
    if (!v || size == 0) {
        zu_kostools_error(kVirtualmemTwinsSource, __LINE__);
        return nullptr;
    }
    zu_kossourceplace place;
    zu_kos_getsourceplace(&place);
    zu_tvirtualmemblock* block = nullptr;
    void* address = zu_virtualmem_allocaligndebug(v, &block, size, alignment, place.file, place.line);
    zu_kos_setargumentvoid(1, block);
    return address;
}

// The peak is an address of the managed range: an address result.
void* ggetmaxused()
{
    auto* v = zu_kosarg<zu_tvirtualmem>(0);
    if (!v) {
        zu_kostools_error(kVirtualmemTwinsSource, __LINE__);
        return nullptr;
    }
    return reinterpret_cast<void*>(zu_virtualmem_getmaxused(v));
}

const zu_tkosbinding kVirtualmemTwinsBindings[] = {
    // int results
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_ginstall),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_setparentclass),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_free),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_addref),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getref),
    ZU_KOSBINDAS(kVirtualmemTwinsSource, "zu_virtualmem_dealloc", zu_virtualmem_deallocdebug, .sourced = true),
    ZU_KOSBINDAS(kVirtualmemTwinsSource, "zu_virtualmem_deallocalign", zu_virtualmem_deallocdebug, .sourced = true),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getsize),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_gettotal),
    zu_kosbindingrow("zu_virtualmem_getmaxused", &ggetmaxused, "a"),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getfree),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getlargest),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getused),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getnbusedblock),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getnbfreeblock),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getid),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getfile),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getline),
    // address results
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_getparentclass),
    ZU_KOSBIND(kVirtualmemTwinsSource, zu_virtualmem_new),
    ZU_KOSBINDAS(kVirtualmemTwinsSource, "zu_virtualmem_alloc", zu_virtualmem_allocdebug, .byref = 0b10,
                 .sourced = true),
    zu_kosbindingrow("zu_virtualmem_allocalign", &gallocalign, "aaii"),
};

}  // namespace

void zu_virtualmem_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kVirtualmemTwinsBindings, std::size(kVirtualmemTwinsBindings));
}
