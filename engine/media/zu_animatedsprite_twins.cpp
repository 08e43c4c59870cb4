// Script twins of the animated sprites: the 32 bindings from one table. Every
// twin whose first argument is a sprite refuses a null one (the script error
// named "zu_animatedsprite" with the twin's line) and answers 0 or null;
// insertbitmap answers -1 like its operation.
#include <iterator>

#include "zu_animatedsprite.h"
#include "zu_bitmap.h"
#include "zu_kosbinder.h"

namespace {

// Makes the animated sprite operations callable from scripts. The binder macros build one constant
// table whose entries name the engine functions directly, so index checks, clamping and ownership
// rules stay in those functions. The install function then hands the whole table to the script
// layer in a single call and keeps no state of its own.
constexpr char kAnimatedspriteTwinsSource[] = "zu_animatedsprite";

// A new script operation needs a line here as well as its declaration in the header. insertbitmap
// sets its own fail value because 0 is a valid result: the first frame put into an empty sprite
// gets index 0, so only -1 can signal a refusal.
const zu_tkosbinding kAnimatedspriteTwinsBindings[] = {
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_ginstall),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getparentclass),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_setparentclass),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_new),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_load),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_loadchunck),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_loadvid),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_save),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_savechunck),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_free),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_addref),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getref),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_copy),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getname),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_setname),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getfreq),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_setfreq),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_iscompressed),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_setcompressed),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_recompress),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_manage),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getcurrentcounter),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_setcurrentcounter),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getcurrentindex),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_setcurrentindex),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_islooped),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getcurrentbitmap),
    ZU_KOSBINDWITH(kAnimatedspriteTwinsSource, zu_animatedsprite_insertbitmap, .fail = -1),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_deletebitmap),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getnbbitmap),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getindexedbitmap),
    ZU_KOSBIND(kAnimatedspriteTwinsSource, zu_animatedsprite_getnamedbitmap),
};
// Stops the build when an entry is added or dropped without updating the number. It checks the
// count only: a line listed twice in place of another still passes.
static_assert(std::size(kAnimatedspriteTwinsBindings) == 32);

}  // namespace

// A null class is passed on unchanged, since it selects the native callback list.
void zu_animatedsprite_ginstall(zu_tkos* klass)
{
    // The length comes from the array itself, so it follows the table. The table has static
    // storage, so pointers into it stay valid after this call returns.
    zu_kos_registerbindings(klass, kAnimatedspriteTwinsBindings, std::size(kAnimatedspriteTwinsBindings));
}
