// Script twins of the pointer module.
// The cursor offset comes back through the by-reference arguments 0 and 1;
// a null cursor bitmap passes on (the arrow comes back).
#include "zu_mouse_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_mouse.h"

namespace {

// Makes the pointer module callable from scripts: a constant table holds one binding for each
// exposed function, and the install function hands the whole table to the binder in one call. The
// table has no state of its own; pointer state stays in the module behind the bound functions.
// This name is the source given to every binding, so all entries share one spelling.
constexpr char kMouseTwinsSource[] = "zu_mouse";

// The masks count arguments from bit 0: .byref = 0b11 marks arguments 0 and 1, the x and y that
// zu_mouse_getcursoroffset writes through its pointers, and .open = 0b1 marks the bitmap, argument
// 0, as one that may be null. Reordering those parameters means changing the masks too.
// zu_mouse_getidle, zu_mouse_setarrow, zu_mouse_resetarrow, zu_mouse_reset and zu_mouse_link have
// no entry here.
const zu_tkosbinding kMouseTwinsBindings[] = {
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_ginstall),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_install),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_uninstall),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setclipping),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_resetclipping),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getclippingxmin),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getclippingxmax),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getclippingymin),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getclippingymax),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getclippingzmin),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getclippingzmax),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getposx),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getposy),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setposx),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setposy),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getposz),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setposz),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getdeltax),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getdeltay),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getdeltaz),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setdeltax),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setdeltay),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setdeltaz),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getleftbutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getmiddlebutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getrightbutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setleftbutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setmiddlebutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setrightbutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getbutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setbutton),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_display),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_displaydynamic),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_resetpower),
    ZU_KOSBINDWITH(kMouseTwinsSource, zu_mouse_setcursorbitmap, .open = 0b1),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getcursorbitmap),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_getcursordrawtype),
    ZU_KOSBINDWITH(kMouseTwinsSource, zu_mouse_getcursoroffset, .byref = 0b11),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_setcursoroffset),
    ZU_KOSBIND(kMouseTwinsSource, zu_mouse_deviceemulation),
};

}  // namespace

void zu_mouse_ginstall(zu_tkos* klass)
{
    // std::size takes the count from the array type, so a new table entry is registered without a
    // second edit here.
    zu_kos_registerbindings(klass, kMouseTwinsBindings, std::size(kMouseTwinsBindings));
}
