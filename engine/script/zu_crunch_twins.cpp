// The compression module's script twins.
//
// zu_crunch_pack (source, reserved, destination, history, size, method)
// writes the packed size back into argument 4. zu_crunch_unpack (source,
// destination, n, method[, packed size[, history]]) writes the advanced
// source and destination back into arguments 0 and 1. The two trailing
// arguments are this engine's: a script only holds addresses, so the decoder
// would not know how far it may read or how much history lies before the
// destination. Left out (or 0), the packed size is zu_crunch_getsize(n), the
// size of every buffer that receives packed data, and the history is none;
// data packed with a history (methods 3, 5 and 6) unpacks when the script
// passes the history's size, which the decoder never reaches beyond.
#include "zu_crunch_twins.h"

#include <iterator>

#include "zu_crunch.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kSource[] = "zu_crunch";

int32_t argint(int32_t i) { return zu_kosbinding::read<int32_t>(i); }
void* argvoid(int32_t i) { return zu_kosbinding::read<void*>(i); }

int32_t gpack()
{
    int32_t size = argint(4);
    const int32_t r = zu_crunch_pack(argvoid(0), argvoid(1), argvoid(2), argint(3), &size, argint(5));
    zu_kos_setargumentint(4, size);
    return r;
}

int32_t gunpack()
{
    const auto* source = static_cast<const uint8_t*>(argvoid(0));
    auto* destination = static_cast<uint8_t*>(argvoid(1));
    const int32_t n = argint(2);
    const int32_t method = argint(3);
    int32_t packedsize = argint(4);
    if (packedsize <= 0) packedsize = zu_crunch_getsize(n);
    const int32_t history = argint(5);
    const int32_t r = zu_crunch_unpack(&source, &destination, n, method, packedsize, history > 0 ? history : 0);
    zu_kos_setargumentvoid(0, const_cast<uint8_t*>(source));
    zu_kos_setargumentvoid(1, destination);
    return r;
}

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_crunch_ginstall),
    ZU_KOSBIND(kSource, zu_crunch_getsize),
    zu_kosbindingrow("zu_crunch_pack", &gpack),
    zu_kosbindingrow("zu_crunch_unpack", &gunpack),
};

}  // namespace

void zu_crunch_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
