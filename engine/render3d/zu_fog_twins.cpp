// Script twins of the fog volumes; each answers 0. The box and sphere twins
// refuse a null matrix as a script error.
#include "zu_fog_twins.h"

#include <iterator>

#include "zu_fog.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kFogTwinsSource[] = "zu_fog";

const zu_tkosbinding kFogTwinsBindings[] = {
    ZU_KOSBIND(kFogTwinsSource, zu_fog_ginstall),
    ZU_KOSBIND(kFogTwinsSource, zu_fog_display),
    ZU_KOSBIND(kFogTwinsSource, zu_fog_displayboxx),
    ZU_KOSBIND(kFogTwinsSource, zu_fog_displayboxy),
    ZU_KOSBIND(kFogTwinsSource, zu_fog_displayboxz),
    ZU_KOSBIND(kFogTwinsSource, zu_fog_displaysphere),
};
static_assert(std::size(kFogTwinsBindings) == 6);

}  // namespace

void zu_fog_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kFogTwinsBindings, std::size(kFogTwinsBindings));
}
