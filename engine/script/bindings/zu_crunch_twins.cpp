// Script twins of the compression front end. pack writes the packed size
// back into argument 4, unpack the advanced source and destination addresses
// into arguments 0 and 1; both answer 0, or -1 when the front end refused
// (bad arguments, a damaged stream).
//
// zu_crunch_unpack (source, destination, n, method[, packed size[, history]]):
// the two trailing arguments are this engine's. A script only holds
// addresses, so the decoder would not know how far it may read or how much
// history lies before the destination. Left out (or 0), the packed size is
// zu_crunch_getsize(n), the size of every buffer that receives packed data,
// and there is no history; data packed with a history (methods 3, 5 and 6)
// unpacks when the script passes the history's size, which the decoder never
// reaches beyond.
#include "zu_crunch_twins.h"

#include <iterator>

#include "zu_crunch.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kCrunchTwinsSource[] = "zu_crunch";

int32_t crunch_twins_pack(const void* source, void* reserved, void* destination, int32_t history, int32_t* size,
                          int32_t method)
{
    return zu_crunch_pack(source, reserved, destination, history, size, method);
}

int32_t unpack(const uint8_t** source, uint8_t** destination, int32_t n, int32_t method, int32_t packedsize,
               int32_t history)
{
    if (packedsize <= 0) packedsize = zu_crunch_getsize(n);
    return zu_crunch_unpack(source, destination, n, method, packedsize, history > 0 ? history : 0);
}

const zu_tkosbinding kCrunchTwinsBindings[] = {
    ZU_KOSBIND(kCrunchTwinsSource, zu_crunch_ginstall),
    ZU_KOSBIND(kCrunchTwinsSource, zu_crunch_getsize),
    ZU_KOSBINDAS(kCrunchTwinsSource, "zu_crunch_pack", crunch_twins_pack, .byref = 0b10000),
    ZU_KOSBINDAS(kCrunchTwinsSource, "zu_crunch_unpack", unpack, .byref = 0b11),
};

}  // namespace

void zu_crunch_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kCrunchTwinsBindings, std::size(kCrunchTwinsBindings));
}
