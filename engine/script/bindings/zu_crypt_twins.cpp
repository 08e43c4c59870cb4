// Script twins of the packed-file cipher.
#include "zu_crypt_twins.h"

#include <iterator>

#include "zu_crypt.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kSource[] = "zu_crypt";

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_crypt_ginstall),
    ZU_KOSBIND(kSource, zu_crypt_encrypt),
    ZU_KOSBIND(kSource, zu_crypt_decrypt),
    ZU_KOSBIND(kSource, zu_crypt_generatepublickey),
};

}  // namespace

void zu_crypt_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
