// Script twins of the frame profiler.
#include "zu_profile_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_profile.h"
#include "zu_profile_display2d.h"
#include "zu_profile_display3d.h"

namespace {

// The module name carried by every entry below, including the displays, which are declared in
// headers of their own.
constexpr char kProfileTwinsSource[] = "zu_profile";

// Gathers operations from three headers: the profiler itself, its 2D display and its 3D displays.
// Every entry is a plain binding without masks, so no argument is marked as by-reference or as
// allowed to be null. A new profiler operation stays unknown to scripts until it is listed here.
const zu_tkosbinding kProfileTwinsBindings[] = {
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_ginstall),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_install),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_uninstall),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_clear),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_getnbelement),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_insertelement),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_getelementname),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_getnamedelement),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_getelementtype),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_getelementvalue),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_beginelementtime),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_endelementtime),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_addelementcount),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_setelementcount),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_setelementstring),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_generatedisplaystring),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_display2d),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_fastdisplay3d),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_display3d),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_enable),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_disable),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_isenabled),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_lock),
    ZU_KOSBIND(kProfileTwinsSource, zu_profile_unlock),
};

}  // namespace

// Listed in its own table too, so scripts can repeat the registration for another class.
void zu_profile_ginstall(zu_tkos* klass)
{
    // The count is taken from the table, so a new entry needs no other change here.
    zu_kos_registerbindings(klass, kProfileTwinsBindings, std::size(kProfileTwinsBindings));
}
