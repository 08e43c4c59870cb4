// Script twins of the fonts: records, registry, metrics, printing, measuring
// and wrapping. A null font is a script error answered with 0 (0.0 by the
// float twins); zu_font_new takes a null bitmap or world (the font's type
// says which it needs), zu_font_setbitmap stores a null bitmap as is, and
// zu_font_settarget refuses a target of 0 like a null handle, so a script
// chooses 1 (the frame's points) or a bitmap. The 8-bit texts are script
// strings (at most 511 characters), the 16-bit ones addresses.
#include "zu_font_twins.h"

#include <iterator>

#include "zu_font.h"
#include "zu_kosbinder.h"

namespace {

// Exposes the font functions to scripts through one constant table that pairs each native function
// with the flags its arguments need. No wrapper is written by hand here: zu_font_ginstall hands
// the whole table to the binder in a single call, and script calls then go through the rows to the
// functions of zu_font.h. The module name below is given to each row. The code keeps no changing
// state of its own, so what scripts can reach is decided by the rows alone.
constexpr char kFontTwinsSource[] = "zu_font";

// Plain ZU_KOSBIND rows keep the binder's default argument handling, and the ZU_KOSBINDWITH rows
// change it for chosen arguments through a bit mask. Bit n stands for argument n, counted from
// zero: 0b110 on zu_font_new opens arguments 1 and 2 to null, while argument 0 keeps the default,
// and 0b10 on zu_font_setbitmap opens argument 1 only. A mask follows positions, not names, so
// when a function's parameters are reordered or one is inserted, its mask has to move with them.
const zu_tkosbinding kFontTwinsBindings[] = {
    ZU_KOSBIND(kFontTwinsSource, zu_font_ginstall),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getparentclass),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setparentclass),
    ZU_KOSBIND(kFontTwinsSource, zu_font_install),
    ZU_KOSBIND(kFontTwinsSource, zu_font_uninstall),
    ZU_KOSBINDWITH(kFontTwinsSource, zu_font_new, .open = 0b110),
    ZU_KOSBIND(kFontTwinsSource, zu_font_free),
    ZU_KOSBIND(kFontTwinsSource, zu_font_addref),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getref),
    ZU_KOSBIND(kFontTwinsSource, zu_font_linkfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_unlinkfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getnblinkedfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getlinkedfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getnbfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getindexedfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getnamedfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getnextfont),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getfontname),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setfontname),
    ZU_KOSBIND(kFontTwinsSource, zu_font_gettype),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getbitmap),
    ZU_KOSBINDWITH(kFontTwinsSource, zu_font_setbitmap, .open = 0b10),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getmaterial),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setmaterial),
    ZU_KOSBIND(kFontTwinsSource, zu_font_gettarget),
    ZU_KOSBINDWITH(kFontTwinsSource, zu_font_settarget, .check = 0b1),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getstartchar),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getnbchar),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getmaterialindex),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getcharsizex),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getcharsizey),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getscreensizex),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getscreensizey),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setscreensize),
    ZU_KOSBIND(kFontTwinsSource, zu_font_pixeltoscreenx),
    ZU_KOSBIND(kFontTwinsSource, zu_font_pixeltoscreeny),
    ZU_KOSBIND(kFontTwinsSource, zu_font_screentopixelx),
    ZU_KOSBIND(kFontTwinsSource, zu_font_screentopixely),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getproportionnalstartx),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setproportionnalstartx),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getproportionnalsizex),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setproportionnalsizex),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getspacesizex),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setspacesizex),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getspacesizey),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setspacesizey),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getseparator),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setseparator),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getdepth),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setdepth),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getitalicoffset),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setitalicoffset),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getsymbolspacing),
    ZU_KOSBIND(kFontTwinsSource, zu_font_setsymbolspacing),
    ZU_KOSBIND(kFontTwinsSource, zu_font_geteffecttablesize),
    ZU_KOSBIND(kFontTwinsSource, zu_font_seteffecttablesize),
    ZU_KOSBIND(kFontTwinsSource, zu_font_enableeffecttable),
    ZU_KOSBIND(kFontTwinsSource, zu_font_disableeffecttable),
    ZU_KOSBIND(kFontTwinsSource, zu_font_seteffecttablecell),
    ZU_KOSBIND(kFontTwinsSource, zu_font_getnbcharx),
    ZU_KOSBIND(kFontTwinsSource, zu_font_strprint),
    ZU_KOSBIND(kFontTwinsSource, zu_font_unicodeprint),
    ZU_KOSBIND(kFontTwinsSource, zu_font_strprintwrap),
    ZU_KOSBIND(kFontTwinsSource, zu_font_unicodeprintwrap),
    ZU_KOSBIND(kFontTwinsSource, zu_font_strgettextsize),
    ZU_KOSBIND(kFontTwinsSource, zu_font_unicodegettextsize),
    ZU_KOSBIND(kFontTwinsSource, zu_font_strgetwrapnbline),
    ZU_KOSBIND(kFontTwinsSource, zu_font_unicodegetwrapnbline),
};
// Adding or dropping a row stops the build until this number is changed too, so a line lost in an
// edit is noticed. It compares the count only: one row swapped for another still passes.
static_assert(std::size(kFontTwinsBindings) == 68);

}  // namespace

// This function is also the first row of its own table, so a script that has the twins can call it
// for another class.
void zu_font_ginstall(zu_tkos* klass)
{
    // The length comes from the array itself, so a new row is registered without a change here.
    // The table has static storage and stays valid after this call returns.
    zu_kos_registerbindings(klass, kFontTwinsBindings, std::size(kFontTwinsBindings));
}
