// Script twins of the virtual archives and the archive builder. A null
// record is reported; findfile writes the entry's index into argument 1.
#include "zu_filevirtual_twins.h"

#include <iterator>

#include "zu_filevirtual.h"
#include "zu_kosbinder.h"

namespace {

// Makes the virtual archive functions callable from scripts by listing them in one constant table
// and handing that table to the script binder. No wrapper stands between script and engine here,
// so a change to the signature of a listed function also changes what scripts must pass. The
// archive queries and the create functions that build an archive share the same table and the same
// registration call.
constexpr char kFilevirtualTwinsSource[] = "zu_filevirtual";

// Only findfile carries a mask, because it hands back a value besides its result: 0b10 has bit 1
// set, which marks argument 1. A function that gains an output argument needs the matching bit
// here.
const zu_tkosbinding kFilevirtualTwinsBindings[] = {
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_ginstall),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_install),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_uninstall),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getparentclass),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_setparentclass),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_insert),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_delete),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getname),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_gethandle),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_sethandle),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getnbfilevirtual),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getfilename),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getindexedfilevirtual),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getnamedfilevirtual),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getnbfile),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getnamedfile),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getfileoffset),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_getfilesize),
    ZU_KOSBINDWITH(kFilevirtualTwinsSource, zu_filevirtual_findfile, .byref = 0b10),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_createopen),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_createaddfile),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_createadddirectory),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_createaddpackfile),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_createaddpackdirectory),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_createclose),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_extract),
    ZU_KOSBIND(kFilevirtualTwinsSource, zu_filevirtual_attach),
};

}  // namespace

// The table's first row binds this function too, so scripts can reach the registration itself.
void zu_filevirtual_ginstall(zu_tkos* klass)
{
    // Passes the array with its own length, which stays right when rows are added or removed.
    zu_kos_registerbindings(klass, kFilevirtualTwinsBindings, std::size(kFilevirtualTwinsBindings));
}
