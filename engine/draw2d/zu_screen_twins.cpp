// Script twins of the 2D screen: its modes, frame buffer, primitives and
// bitmap blits. getpixel writes the three channels into its by-reference
// arguments 2 to 4; a null bitmap passes on (drawing it does nothing).
#include "zu_screen_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_screen.h"

namespace {

// The same source name goes into every row of the table below, so a change to it is made once,
// here.
constexpr char kScreenTwinsSource[] = "zu_screen";
// All 32 bits set: ~0u is 0xFFFFFFFF. Rows that use it leave no bit of their .open mask clear, so
// a function can gain a parameter without its mask being touched.
constexpr uint32_t kScreenTwinsAll = ~0u;

// One row per registered function, tying it to the shared source name. In a .byref mask bit i
// stands for argument i, counted from 0: getpixel's 0b11100 is 4 + 8 + 16, so bits 2, 3 and 4, the
// arguments that receive the channels. If its parameters change order, the mask must change with
// them. The getpixel row and the installer's own row leave .open at its default.
const zu_tkosbinding kScreenTwinsBindings[] = {
    ZU_KOSBIND(kScreenTwinsSource, zu_screen_ginstall),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_setmode, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getcurrentmode, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_flush, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_clear, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_insertmode, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_freemode, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getnbmode, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodesizex, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodesizey, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodesize, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodebitpixel, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodedriverid, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodebuffer1, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodebuffer2, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getmodedrivername, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getbuffer1, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_setbuffer1, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getbuffer2, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_setbuffer2, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getbuffer, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_setbuffer, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_allocbuffer, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_deallocbuffer, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getsizex, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getsizey, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getsize, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getbitpixel, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_setbitpixel, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getdriverid, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getdrivername, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_getpixel, .byref = 0b11100),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_capturebitmap, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_drawpixel, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_drawline, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_drawbox, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_drawbitmap, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_drawbitmapblock, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_drawbitmapzoom, .open = kScreenTwinsAll),
    ZU_KOSBINDWITH(kScreenTwinsSource, zu_screen_drawbitmaprotozoom, .open = kScreenTwinsAll),
};

}  // namespace

// The installer is also the first row of the table it registers. It passes klass on unchanged,
// null included, and leaves the choice of the target list to the binder.
void zu_screen_ginstall(zu_tkos* klass)
{
    // std::size takes the row count from the array's type, so a row added above is registered
    // without a number to update. The table has static storage, so the pointer handed over stays
    // valid for the whole run.
    zu_kos_registerbindings(klass, kScreenTwinsBindings, std::size(kScreenTwinsBindings));
}
