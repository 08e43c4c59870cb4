// Script twins of the packed-file cipher.
#include "zu_crypt_twins.h"

#include <iterator>

#include "zu_crypt.h"
#include "zu_kosbinder.h"

namespace {

// Makes the cipher callable from scripts by handing one constant table to the binder, each row
// binding a function under its own name with the binder's default argument handling.
constexpr char kCryptTwinsSource[] = "zu_crypt";

const zu_tkosbinding kCryptTwinsBindings[] = {
    ZU_KOSBIND(kCryptTwinsSource, zu_crypt_ginstall),
    ZU_KOSBIND(kCryptTwinsSource, zu_crypt_encrypt),
    ZU_KOSBIND(kCryptTwinsSource, zu_crypt_decrypt),
    ZU_KOSBIND(kCryptTwinsSource, zu_crypt_generatepublickey),
};

}  // namespace

void zu_crypt_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kCryptTwinsBindings, std::size(kCryptTwinsBindings));
}
