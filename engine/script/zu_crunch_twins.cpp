// Script twins of the compression front end. pack writes the packed size
// back into argument 4, unpack the advanced source and destination addresses
// into arguments 0 and 1; both answer 0.
#include "zu_crunch_twins.h"

#include <iterator>

#include "zu_crunch.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kSource[] = "zu_crunch";

int32_t pack(const void* source, void* reserved, void* destination, int32_t history, int32_t* size, int32_t method)
{
    zu_crunch_pack(source, reserved, destination, history, size, method);
    return 0;
}

// A script does not say how many packed bytes it holds: the packed stream
// of n bytes is read to the most any method makes of them.
int32_t unpack(const uint8_t** source, uint8_t** destination, int32_t n, int32_t method)
{
    zu_crunch_unpack(source, destination, n, method, zu_crunch_getsize(n));
    return 0;
}

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_crunch_ginstall),
    ZU_KOSBIND(kSource, zu_crunch_getsize),
    ZU_KOSBINDAS(kSource, "zu_crunch_pack", pack, .byref = 0b10000),
    ZU_KOSBINDAS(kSource, "zu_crunch_unpack", unpack, .byref = 0b11),
};

}  // namespace

void zu_crunch_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
