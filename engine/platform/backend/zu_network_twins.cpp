// Script twins of the network transfers. Typed reads write the value into
// their by-reference argument 1; a script's string destination is a text
// buffer of ZU_KOS_TEXTSIZE bytes, its capacity.
#include "zu_network_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_network.h"

namespace {

// Makes the network transfers callable from scripts. A constant table pairs each function with the
// module's source name, and the installer at the end hands the whole table to the binder for one
// class. Reads that return a value through a pointer carry a by-reference mask.
constexpr char kNetworkTwinsSource[] = "zu_network";
// Arguments count from 0, so binary 10 marks argument 1, the value pointer, and leaves argument 0,
// the connection, unmarked.
constexpr uint32_t kValue = 0b10;

// The script form has no capacity argument, so the fixed text buffer size is filled in here; a
// destination smaller than that must not be passed.
int32_t readstring(void* connection, char* destination, int32_t wait)
{
    return zu_network_readstring(connection, destination, ZU_KOS_TEXTSIZE, wait);
}

// The string read is bound under an explicit name because the local wrapper's own name differs
// from the one scripts call. A new read that returns through argument 1 needs the kValue mask too.
const zu_tkosbinding kNetworkTwinsBindings[] = {
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_ginstall),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_install),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_uninstall),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_isenabled),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_serverconnect),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_clientconnect),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_disconnect),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_getstatus),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_read),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_write),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_readdata),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writedata),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readint8, .byref = kValue),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readuint8, .byref = kValue),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readint16, .byref = kValue),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readuint16, .byref = kValue),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readint, .byref = kValue),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readfloat, .byref = kValue),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readlong, .byref = kValue),
    ZU_KOSBINDWITH(kNetworkTwinsSource, zu_network_readvoid, .byref = kValue),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writeint8),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writeint16),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writeint),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writefloat),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writelong),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writevoid),
    ZU_KOSBINDAS(kNetworkTwinsSource, "zu_network_readstring", readstring),
    ZU_KOSBIND(kNetworkTwinsSource, zu_network_writestring),
};

}  // namespace

void zu_network_ginstall(zu_tkos* klass)
{
    // The count comes from the array itself, so a row added to the table is registered without
    // another change.
    zu_kos_registerbindings(klass, kNetworkTwinsBindings, std::size(kNetworkTwinsBindings));
}
