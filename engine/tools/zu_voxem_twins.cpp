// The paint tool's script twins and their registration (zu_voxem_ginstall).
//
// One table in the tool's order, the movie entry's two rows
// (zu_voxem_videobindings) last. A twin reads its arguments by index; a null
// class or bitmap where the operation needs one (ginstall, setbitmap,
// setbrush, save, saveas) is a script error (source "zu_voxem", the twin's
// line) and the twin answers 0 without acting; zu_voxem_main passes a null
// bitmap on (a new picture). getbrushcolor writes alpha, red, green and blue
// into the script's four variables. While the tool is closed the operations
// do nothing and the accessors answer 0 (zu_voxem.h).
#include <iterator>

#include "zu_kosbinder.h"
#include "zu_voxem.h"

namespace {

constexpr char kVoxemTwinsSource[] = "zu_voxem";

// Bit i: parameter i.
constexpr uint32_t kFirst = 1u;
constexpr uint32_t kAllFour = 15u;

const zu_tkosbinding kVoxemTwinsBindings[] = {
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_ginstall),
    ZU_KOSBINDWITH(kVoxemTwinsSource, zu_voxem_main, .open = kFirst),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_displaywindow),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_display),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_recordundo),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_undo),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getmousex),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getmousey),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getbitmap),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_setbitmap),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getbrush),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_setbrush),
    ZU_KOSBINDWITH(kVoxemTwinsSource, zu_voxem_getbrushcolor, .byref = kAllFour),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_setbrushcolor),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getprecision),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getoldpalette),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getlastpalette),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_getcurrentpalette),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_newpicture),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_setsize),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_changesize),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_load),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_save),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_saveas),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_shiftview),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_shiftpicture),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_viewpict),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawpoint),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawline),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawsquare),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawbox),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawcurve),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawcircle),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawelipse),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawfill),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawfillh),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_drawfillv),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushsetsmalltext),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushsettext),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushgetpoint),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushgetcolor),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushcreate),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushcreatesmooth),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushmove),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushcopy),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushmirrorh),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushmirrorv),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushrotate),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushsetsize),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_brushchangesize),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsimport),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsdefault),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorscopy),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsgradient),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsscan),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsmonochrome),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsadjust),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorscopyblock),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsreduce),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_colorsorganize),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_filtersmooth),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_filtermonochrome),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_filteraddcolor),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_filterreplacecolor),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_filterrgbtoalpha),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_filteralphatorgb),
    ZU_KOSBIND(kVoxemTwinsSource, zu_voxem_createvideo),
};

}  // namespace

void zu_voxem_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kVoxemTwinsBindings, std::size(kVoxemTwinsBindings));
    size_t count = 0;
    const zu_tkosbinding* video = zu_voxem_videobindings(&count);
    zu_kos_registerbindings(klass, video, count);
}
