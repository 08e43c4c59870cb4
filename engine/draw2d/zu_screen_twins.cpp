// Script twins of the 2D screen: its modes, frame buffer, primitives and
// bitmap blits. getpixel writes the three channels into its by-reference
// arguments 2 to 4; a null bitmap passes on (drawing it does nothing).
#include "zu_screen_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_screen.h"

namespace {

constexpr char kSource[] = "zu_screen";
constexpr uint32_t kAll = ~0u;

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_screen_ginstall),
    ZU_KOSBINDWITH(kSource, zu_screen_setmode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getcurrentmode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_flush, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_clear, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_insertmode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_freemode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getnbmode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodesizex, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodesizey, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodesize, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodebitpixel, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodedriverid, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodebuffer1, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodebuffer2, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getmodedrivername, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getbuffer1, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_setbuffer1, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getbuffer2, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_setbuffer2, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getbuffer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_setbuffer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_allocbuffer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_deallocbuffer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getsizex, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getsizey, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getsize, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getbitpixel, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_setbitpixel, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getdriverid, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getdrivername, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_getpixel, .byref = 0b11100),
    ZU_KOSBINDWITH(kSource, zu_screen_capturebitmap, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_drawpixel, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_drawline, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_drawbox, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_drawbitmap, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_drawbitmapblock, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_drawbitmapzoom, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_screen_drawbitmaprotozoom, .open = kAll),
};

}  // namespace

void zu_screen_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
