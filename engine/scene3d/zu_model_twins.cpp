// Script twins of the models (see zu_model_twins.h). Every one is generated
// from its operation's signature; the rows say what the signature cannot.
#include "zu_model_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_model.h"

namespace {

// The source name handed to every row below, so one edit here changes it for the whole table.
constexpr char kModelTwinsSource[] = "zu_model";

const zu_tkosbinding kModelTwinsBindings[] = {
    ZU_KOSBIND(kModelTwinsSource, zu_model_ginstall),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getparentclass),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setparentclass),
    ZU_KOSBIND(kModelTwinsSource, zu_model_new),
    ZU_KOSBIND(kModelTwinsSource, zu_model_load),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_loadchunck, .open = 0b1),
    ZU_KOSBIND(kModelTwinsSource, zu_model_save),
    ZU_KOSBIND(kModelTwinsSource, zu_model_savechunck),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_free, .open = 0b10),  // (model, world)
    ZU_KOSBIND(kModelTwinsSource, zu_model_addref),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getref),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getfield),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_setfield, .open = 0b10),
    ZU_KOSBIND(kModelTwinsSource, zu_model_insertskin),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_insertskinlod, .open = 0b110),
    ZU_KOSBIND(kModelTwinsSource, zu_model_deleteskin),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setcustomskin),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getcustomskin),
    ZU_KOSBIND(kModelTwinsSource, zu_model_insertanim),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_cloneanim, .open = 0b10),
    ZU_KOSBIND(kModelTwinsSource, zu_model_uncloneanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_replaceanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_deleteanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_insertweld),
    ZU_KOSBIND(kModelTwinsSource, zu_model_deleteweld),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getdynamiclighttype),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setdynamiclighttype),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setflagmirrorcolcylinder),
    ZU_KOSBIND(kModelTwinsSource, zu_model_unsetflagmirrorcolcylinder),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getflagmirrorcolcylinder),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setflagdynamiccollision),
    ZU_KOSBIND(kModelTwinsSource, zu_model_unsetflagdynamiccollision),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getflagdynamiccollision),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getflagnostaticgeom),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setflagnostaticgeom),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getflagdynamicgeom),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setflagdynamicgeom),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getmass),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setmass),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getname),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setname),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getskin),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_autocol3dcylinder, .open = 0b10),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_getcolcylinder, .byref = 0b110),
    ZU_KOSBIND(kModelTwinsSource, zu_model_setcolcylinder),
    ZU_KOSBIND(kModelTwinsSource, zu_model_insertgroupanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_deletegroupanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_freegroupanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getnbgroupanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getindexedgroupanim),
    ZU_KOSBINDWITH(kModelTwinsSource, zu_model_getnamedgroupanim, .fail = -1),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getgroupanimindex),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getgroupanimname),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getgroupanimnbanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getgroupanimindexanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_getrandomgroupanim),
    ZU_KOSBIND(kModelTwinsSource, zu_model_checkgroupanim),
};
// The 57 rows are the 56 operations declared in zu_model.h plus zu_model_ginstall. Adding or
// losing a row stops the build until this number is changed too; swapping one row for another goes
// unnoticed, since only the count is compared.
static_assert(std::size(kModelTwinsBindings) == 57);

}  // namespace

// Hands the whole table to the script class in one call. The table has static storage, so its rows
// stay valid after this returns, and its length comes from the array itself, so a new row needs no
// change here.
void zu_model_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kModelTwinsBindings, std::size(kModelTwinsBindings));
}
