// Script twins of the liquid surfaces: the bindings from one table, in the
// module's registration order. Every twin whose first argument (a liquid,
// or the class of ginstall) is null reports the script error named
// "zu_liquid" with the twin's line and answers 0 (0.0 for getwavesize);
// manage and display refuse a null level the same way. The owner and the
// release callback of setparentclass may be null.
//
// The getters of several values write them into the by-reference arguments
// after the liquid, in field order, and answer 0; setsubdiv answers 1, or 0
// when it refuses the subdivisions.
#include <iterator>

#include "zu_kosbinder.h"
#include "zu_liquid.h"

namespace {

constexpr char kLiquidTwinsSource[] = "zu_liquid";

constexpr uint32_t args(uint32_t first, uint32_t last)
{
    uint32_t m = 0;
    for (uint32_t i = first; i <= last; ++i) m |= 1u << i;
    return m;
}

const zu_tkosbinding kLiquidTwinsBindings[] = {
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_ginstall),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_getparentclass),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setparentclass),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_new),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_free),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_addref),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_getref),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_manage),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_display),
    ZU_KOSBINDWITH(kLiquidTwinsSource, zu_liquid_getpos, .byref = args(1, 3)),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setpos),
    ZU_KOSBINDWITH(kLiquidTwinsSource, zu_liquid_getsize, .byref = args(1, 2)),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setsize),
    ZU_KOSBINDWITH(kLiquidTwinsSource, zu_liquid_getsubdiv, .byref = args(1, 2)),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setsubdiv),
    ZU_KOSBINDWITH(kLiquidTwinsSource, zu_liquid_getdiffusecolor, .byref = args(1, 4)),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setdiffusecolor),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_getdiffusematerial),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setdiffusematerial),
    ZU_KOSBINDWITH(kLiquidTwinsSource, zu_liquid_getspecularcolor, .byref = args(1, 4)),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setspecularcolor),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_getspecularmaterial),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setspecularmaterial),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_getwavesize),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setwavesize),
    ZU_KOSBINDWITH(kLiquidTwinsSource, zu_liquid_getscroll, .byref = args(1, 2)),
    ZU_KOSBIND(kLiquidTwinsSource, zu_liquid_setscroll),
};
static_assert(std::size(kLiquidTwinsBindings) == 27);

}  // namespace

void zu_liquid_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kLiquidTwinsBindings, std::size(kLiquidTwinsBindings));
}
