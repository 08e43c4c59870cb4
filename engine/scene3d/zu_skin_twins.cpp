// Script twins of the skins (see zu_skin_twins.h). Every one is generated
// from its operation's signature; the rows say what the signature cannot.
#include "zu_skin_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_skin.h"

namespace {

// Repeated in each row, since a row carries its own source name; a twin's script error is reported
// under it.
constexpr char kSkinTwinsSource[] = "zu_skin";

// In the masks, bit n stands for argument n, counted from 0. An open bit leaves that argument
// unchecked: zu_skin_free has 0b1, so its world (argument 0) may be null while the skin (argument
// 1) is still checked. A byref bit marks an argument that is also written back: 0b1000 is argument
// 3, the counter of zu_skin_updateanim. When an operation's parameters are reordered, its mask
// must be changed with them.
const zu_tkosbinding kSkinTwinsBindings[] = {
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_ginstall),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getparentclass),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_setparentclass),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_new),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_load, .open = 0b1),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_loadchunck, .open = 0b1),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_save, .open = 0b1),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_savechunck, .open = 0b1),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_free, .open = 0b1),  // (world, skin)
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_addref),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getref),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_copy),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_check),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_install),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_uninstall),
    // level, custom matrix, parent skin and parent object are optional
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_process, .open = (1u << 1) | (1u << 9) | (1u << 10) | (1u << 12)),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getscn3d),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_setscn3d),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_freescn3d),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_generatelod, .open = 0b110),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_freelod, .open = 0b1),  // (world, skin, level)
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_makeweld),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_deleteweld),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getnbweld),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_weldgetsrcobj3d),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_weldgetdstobj3d),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_weldgetnbvertexlink),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_weldgetsrcvertexlink),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_weldgetdstvertexlink),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_insertanim),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_clonelodanim),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_cloneanim, .open = 0b10),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_uncloneanim),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_replaceanim, .open = 0b100),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_deleteanim),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_optimizeanim),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_initanim),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_updateanim, .byref = 0b1000),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getnbanim),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getnamedanim),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getanimname),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_setanimname),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getanimstart),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getanimsize),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getanimevent),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_setanimevent),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getanimblend),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_setanimblend),
    ZU_KOSBINDWITH(kSkinTwinsSource, zu_skin_initanimblend, .failfloat = 1),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_getanimblendanim),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_setanimblendanim),
    ZU_KOSBIND(kSkinTwinsSource, zu_skin_initanimblendanim),
};
// Stops the build when a row is added or dropped without changing this number, which the header
// states too. Only the count is checked, so a row listed twice in place of another would still
// pass.
static_assert(std::size(kSkinTwinsBindings) == 52);

}  // namespace

// This function is itself the first row of the table, so scripts can call it as well.
void zu_skin_ginstall(zu_tkos* klass)
{
    // The count comes from the table, so a new row needs no change here. The table has static
    // storage, so pointers to its rows stay valid after the call.
    zu_kos_registerbindings(klass, kSkinTwinsBindings, std::size(kSkinTwinsBindings));
}
