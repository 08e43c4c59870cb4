// Script twins of the event boxes: the bindings from one table, in the
// module's registration order. Every twin whose first argument is a box
// refuses a null one (the script error named "zu_eventbox" with the twin's
// line) and answers 0 or null; ginstall refuses a null class the same way.
// setfield takes a null field (the box then holds none). The getters of
// three values answer them in their by-reference arguments 1 to 3.
//
// The two collision tests take their six last arguments by reference: the
// cylinder test reads the end point from arguments 6 to 8 and writes the
// clipped end back there, the sphere test writes the output centre there
// (whatever they held); both write the normal into arguments 9 to 11.
#include <iterator>

#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kEventboxTwinsSource[] = "zu_eventbox";

// By-reference arguments 1 to 3.
constexpr uint32_t kEventboxTwinsThree = (1u << 1) | (1u << 2) | (1u << 3);
constexpr uint32_t kEventboxTwinsSecond = 1u << 1;
// By-reference arguments 6 to 11: a point and a normal.
constexpr uint32_t kPointNormal = 0x3fu << 6;

const zu_tkosbinding kEventboxTwinsBindings[] = {
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_ginstall),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_getparentclass),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setparentclass),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_new),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_load),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_loadchunck),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_save),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_savechunck),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_free),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_addref),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_getref),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_copy),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_getname),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setname),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_getfield),
    ZU_KOSBINDWITH(kEventboxTwinsSource, zu_eventbox_setfield, .open = kEventboxTwinsSecond),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_getcurrentsector),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_enable),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_disable),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_isenabled),
    ZU_KOSBINDWITH(kEventboxTwinsSource, zu_eventbox_getfirstpos, .byref = kEventboxTwinsThree),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setfirstpos),
    ZU_KOSBINDWITH(kEventboxTwinsSource, zu_eventbox_getpos, .byref = kEventboxTwinsThree),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setpos),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_gettype),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_settype),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_getradius),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setradius),
    ZU_KOSBINDWITH(kEventboxTwinsSource, zu_eventbox_getsize, .byref = kEventboxTwinsThree),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setsize),
    ZU_KOSBINDWITH(kEventboxTwinsSource, zu_eventbox_getang, .byref = kEventboxTwinsThree),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setang),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_getcollisionid),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_setcollisionid),
    ZU_KOSBIND(kEventboxTwinsSource, zu_eventbox_test),
    ZU_KOSBINDWITH(kEventboxTwinsSource, zu_eventbox_testcol3dcylinder, .byref = kPointNormal),
    ZU_KOSBINDWITH(kEventboxTwinsSource, zu_eventbox_testcol3dsphere, .byref = kPointNormal),
};
static_assert(std::size(kEventboxTwinsBindings) == 37);

}  // namespace

void zu_eventbox_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kEventboxTwinsBindings, std::size(kEventboxTwinsBindings));
}
