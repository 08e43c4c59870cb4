// Script twins of the localisation tables and subtitles; the subtitle
// position and colour come back through by-reference arguments, a null
// actor of newsubtitle is reported.
#include "zu_localizer_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_localizer.h"

namespace {

// Opens the localisation tables and the subtitle settings to scripts through one constant table,
// registered in a single call. The rows bind the engine functions directly; options are set just
// where an argument needs special handling. Getters that produce several values return them
// through by-reference arguments, while the matching setters take plain ones.
constexpr char kLocalizerTwinsSource[] = "zu_localizer";

// In the byref masks bit i stands for argument i: 0b11 on getsubtitlepos marks arguments 0 and 1,
// and 0b1111 on getsubtitlecolor marks arguments 0 to 3. The mask must follow the parameter order
// if a signature changes. setsubtitlefont is the one row that sets open, on bit 0.
const zu_tkosbinding kLocalizerTwinsBindings[] = {
    // address results
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getprefix),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getidname),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getsound),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getunicode),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getsubtitlefont),
    // int results
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_ginstall),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_install),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_uninstall),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setprefix),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_load),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_free),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getflag),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setflag),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getnbid),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setidname),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getnamedid),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setsound),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setunicode),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_gettime),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_settime),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_displaysubtitle),
    ZU_KOSBINDWITH(kLocalizerTwinsSource, zu_localizer_setsubtitlefont, .open = 0b1),
    ZU_KOSBINDWITH(kLocalizerTwinsSource, zu_localizer_getsubtitlepos, .byref = 0b11),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setsubtitlepos),
    ZU_KOSBINDWITH(kLocalizerTwinsSource, zu_localizer_getsubtitlecolor, .byref = 0b1111),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setsubtitlecolor),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getsubtitlealign),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setsubtitlealign),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getsubtitlemaxsize),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_setsubtitlemaxsize),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_newsubtitle),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_getcurrentsubtitle),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_deletecurrentsubtitle),
    ZU_KOSBIND(kLocalizerTwinsSource, zu_localizer_deleteallactivesubtitle),
};

}  // namespace

// Bound in the table as well, so a script can call the registration by name.
void zu_localizer_ginstall(zu_tkos* klass)
{
    // Hands over all rows together, address and int results alike, with the count taken from the
    // array.
    zu_kos_registerbindings(klass, kLocalizerTwinsBindings, std::size(kLocalizerTwinsBindings));
}
