// Script twins of the per-actor physics (see zu_physic_twins.h).
#include "zu_physic_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_physic.h"

namespace {

// Exposes the per-actor physics functions to scripts through one constant table of bindings, which
// zu_physic_ginstall hands to the binder for the given class. The table lists zu_physic_ginstall
// itself too.
constexpr char kPhysicTwinsSource[] = "zu_physic";

// In the zu_physic_setactor entry, bit 1 of the open mask stands for the second argument, the
// actor, which may be null.
const zu_tkosbinding kPhysicTwinsBindings[] = {
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_ginstall),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_getparentclass),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_setparentclass),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_install),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_uninstall),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_new),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_free),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_addref),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_getref),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_getactor),
    ZU_KOSBINDWITH(kPhysicTwinsSource, zu_physic_setactor, .open = 0b10),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_gettype),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_settype),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_getgravity),
    ZU_KOSBIND(kPhysicTwinsSource, zu_physic_setgravity),
};
// A binding added or removed stops the build here until this count, also quoted in the header, is
// updated.
static_assert(std::size(kPhysicTwinsBindings) == 15);

}  // namespace

void zu_physic_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kPhysicTwinsBindings, std::size(kPhysicTwinsBindings));
}
