// Script twins of the projected shadows. getcolor writes alpha, red, green
// and blue into by-reference arguments 0 to 3. The projections answer 0 and
// pass a null matrix (no rotation) or scene (nothing drawn) on.
#include "zu_shadow3d_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_shadow3d.h"

namespace {

constexpr char kShadow3dTwinsSource[] = "zu_shadow3d";

const zu_tkosbinding kShadow3dTwinsBindings[] = {
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_ginstall),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_getprecision),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_setprecision),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_getcollisionid),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_setcollisionid),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_getmaterial),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_setmaterial),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_getrender),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_setrender),
    ZU_KOSBINDWITH(kShadow3dTwinsSource, zu_shadow3d_getcolor, .byref = 0b1111),
    ZU_KOSBIND(kShadow3dTwinsSource, zu_shadow3d_setcolor),
    ZU_KOSBINDWITH(kShadow3dTwinsSource, zu_shadow3d_projectsrc, .open = 0b101000),
    ZU_KOSBINDWITH(kShadow3dTwinsSource, zu_shadow3d_projectdst, .open = 0b11000),
};
static_assert(std::size(kShadow3dTwinsBindings) == 13);

}  // namespace

void zu_shadow3d_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kShadow3dTwinsBindings, std::size(kShadow3dTwinsBindings));
}
