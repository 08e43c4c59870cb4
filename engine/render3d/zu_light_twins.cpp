// Script twins of the lights. A null light is a script error answered with 0;
// the getters of positions (floats), colours and angles (ints) write their
// results into the by-reference arguments that follow the light; setfield
// passes a null field on (the light ignores it). The registration does not
// list zu_light_ginstall itself.
#include "zu_light_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_light.h"

namespace {

// Publishes the light functions to the script engine as one constant table, one row per function,
// and hands the whole table over in a single call. A row binds a function by name; a few rows add
// bit masks that change how single arguments are treated. The rows share the source label and, for
// triples of results, one mask. Nothing here touches a light: the work happens in the bound
// functions once a script calls them.
constexpr char kLightTwinsSource[] = "zu_light";
// Bit n stands for argument n, counted from 0. 0b1110 sets bits 1, 2 and 3, the three results of a
// getter, and leaves bit 0 clear because argument 0 is the light itself.
constexpr uint32_t kThree = 0b1110;

// A function whose signature changes needs its masks checked too, since they go by argument
// position. In setfield, open = 0b10 marks argument 1, the field, as allowed to be null while the
// light in argument 0 is still required. In getlensflareangle, 0b110 marks arguments 1 and 2, as
// there are two angles and not three values.
const zu_tkosbinding kLightTwinsBindings[] = {
    ZU_KOSBIND(kLightTwinsSource, zu_light_getname),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getparentclass),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setparentclass),
    ZU_KOSBIND(kLightTwinsSource, zu_light_new),
    ZU_KOSBIND(kLightTwinsSource, zu_light_load),
    ZU_KOSBIND(kLightTwinsSource, zu_light_loadchunck),
    ZU_KOSBIND(kLightTwinsSource, zu_light_save),
    ZU_KOSBIND(kLightTwinsSource, zu_light_savechunck),
    ZU_KOSBIND(kLightTwinsSource, zu_light_free),
    ZU_KOSBIND(kLightTwinsSource, zu_light_addref),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getref),
    ZU_KOSBIND(kLightTwinsSource, zu_light_copy),
    ZU_KOSBIND(kLightTwinsSource, zu_light_merge),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setname),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getfield),
    ZU_KOSBINDWITH(kLightTwinsSource, zu_light_setfield, .open = 0b10),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getcurrentsector),
    ZU_KOSBIND(kLightTwinsSource, zu_light_disable),
    ZU_KOSBIND(kLightTwinsSource, zu_light_enable),
    ZU_KOSBIND(kLightTwinsSource, zu_light_isenabled),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setworld),
    ZU_KOSBIND(kLightTwinsSource, zu_light_unsetworld),
    ZU_KOSBIND(kLightTwinsSource, zu_light_isworld),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setactor),
    ZU_KOSBIND(kLightTwinsSource, zu_light_unsetactor),
    ZU_KOSBIND(kLightTwinsSource, zu_light_isactor),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setshadow),
    ZU_KOSBIND(kLightTwinsSource, zu_light_unsetshadow),
    ZU_KOSBIND(kLightTwinsSource, zu_light_isshadow),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setambient),
    ZU_KOSBIND(kLightTwinsSource, zu_light_unsetambient),
    ZU_KOSBIND(kLightTwinsSource, zu_light_isambient),
    ZU_KOSBINDWITH(kLightTwinsSource, zu_light_getfirstpos, .byref = kThree),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setfirstpos),
    ZU_KOSBINDWITH(kLightTwinsSource, zu_light_getpos, .byref = kThree),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setpos),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getradius),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setradius),
    ZU_KOSBINDWITH(kLightTwinsSource, zu_light_getcolor, .byref = kThree),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setcolor),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getanimtype),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setanimtype),
    ZU_KOSBINDWITH(kLightTwinsSource, zu_light_getanimlowcolor, .byref = kThree),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setanimlowcolor),
    ZU_KOSBINDWITH(kLightTwinsSource, zu_light_getanimhighcolor, .byref = kThree),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setanimhighcolor),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getanimfrequency),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setanimfrequency),
    ZU_KOSBIND(kLightTwinsSource, zu_light_gethalomaterialname),
    ZU_KOSBIND(kLightTwinsSource, zu_light_sethalomaterialname),
    ZU_KOSBIND(kLightTwinsSource, zu_light_gethalomaterial),
    ZU_KOSBIND(kLightTwinsSource, zu_light_sethalomaterial),
    ZU_KOSBIND(kLightTwinsSource, zu_light_gethaloradius),
    ZU_KOSBIND(kLightTwinsSource, zu_light_sethaloradius),
    ZU_KOSBIND(kLightTwinsSource, zu_light_gethalodistance),
    ZU_KOSBIND(kLightTwinsSource, zu_light_sethalodistance),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getlensflarematerialname),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setlensflarematerialname),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getlensflarematerial),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setlensflarematerial),
    ZU_KOSBIND(kLightTwinsSource, zu_light_getlensflareradius),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setlensflareradius),
    ZU_KOSBINDWITH(kLightTwinsSource, zu_light_getlensflareangle, .byref = 0b110),
    ZU_KOSBIND(kLightTwinsSource, zu_light_setlensflareangle),
};
// A row added or dropped stops the build until this number is changed as well. It checks the count
// alone: a row listed twice in place of another would still give 64.
static_assert(std::size(kLightTwinsBindings) == 64);

}  // namespace

// The table has static storage, so the pointer passed on stays valid for the whole run. Its length
// is taken from the array and needs no separate upkeep.
void zu_light_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kLightTwinsBindings, std::size(kLightTwinsBindings));
}
