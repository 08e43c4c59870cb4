// Script twins of the fog volumes; each answers 0. The box and sphere twins
// refuse a null matrix as a script error.
#include "zu_fog_twins.h"

#include <iterator>

#include "zu_fog.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kSource[] = "zu_fog";

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_fog_ginstall),
    ZU_KOSBIND(kSource, zu_fog_display),
    ZU_KOSBIND(kSource, zu_fog_displayboxx),
    ZU_KOSBIND(kSource, zu_fog_displayboxy),
    ZU_KOSBIND(kSource, zu_fog_displayboxz),
    ZU_KOSBIND(kSource, zu_fog_displaysphere),
};
static_assert(std::size(kBindings) == 6);

}  // namespace

void zu_fog_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
