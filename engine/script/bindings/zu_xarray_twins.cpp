// Script twins of the growable arrays. Twins that allocate or free tag the
// storage with the running class's name + ".kos" and its line; the twins
// named in the table check their record (and cell) and report a null one,
// the others answer a null record as the plain operation does.
#include "zu_xarray_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_xarray.h"

namespace {

// Opens the growable arrays to scripts through one table of bindings, registered in a single call
// by the installer. Operations that allocate or free are bound to the native variants that take a
// source place, under the plain script name, so storage is attributed to the script line that
// asked for it. The exception is the dynamic free list, whose small adapter reads the script's
// argument itself and passes this module's name and line. The rest of the table decides whether a
// null record is stopped by the binder or handed to the native operation.
constexpr char kXarrayTwinsSource[] = "zu_xarray";
// All 32 bits set. As an .open mask it lifts the null check from every argument, so the native
// function receives the null and gives its own answer. Use it only for functions that handle a
// null record themselves.
constexpr uint32_t kXarrayTwinsAll = ~0u;

// A dynamic free list is tagged with this module's own source.
void* gnewdynamicfreelist() { return zu_xarray_newdynamicfreelistdebug(zu_kosargint(0), kXarrayTwinsSource, __LINE__); }

// Three null policies appear here. Rows with .open pass nulls through, as zu_xarray_free does.
// Rows without it, such as zu_xarray_purge or zu_xarray_getcelllong, keep the default check on the
// record in argument 0. Rows with .check = 0b10, such as zu_xarray_getnextcell, also test the cell
// in argument 1. Where .sourced is set, the binder fills in the file and line, so scripts do not
// pass them. The row for zu_xarray_newdynamicfreelist is written by hand; its "i" declares the one
// int that the adapter reads as argument 0, so the two must change together.
const zu_tkosbinding kXarrayTwinsBindings[] = {
    // int results
    ZU_KOSBIND(kXarrayTwinsSource, zu_xarray_ginstall),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setparentclass, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getnbcell, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getsize, .open = kXarrayTwinsAll),
    ZU_KOSBIND(kXarrayTwinsSource, zu_xarray_gettype),
    ZU_KOSBIND(kXarrayTwinsSource, zu_xarray_addref),
    ZU_KOSBIND(kXarrayTwinsSource, zu_xarray_getref),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_purge", zu_xarray_purgedebug, .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_deleteall", zu_xarray_deletealldebug, .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_deleteblock", zu_xarray_deleteblockdebug, .open = kXarrayTwinsAll,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_deletecell", zu_xarray_deletecelldebug, .open = kXarrayTwinsAll,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_deletecellfirst", zu_xarray_deletecellfirstdebug,
                 .open = kXarrayTwinsAll, .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_deletecellend", zu_xarray_deletecellenddebug, .open = kXarrayTwinsAll,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_deletecurrentcell", zu_xarray_deletecurrentcelldebug, .check = 0b10,
                 .sourced = true),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_sort, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_bubblesort, .open = kXarrayTwinsAll),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_free", zu_xarray_freedebug, .open = kXarrayTwinsAll, .sourced = true),
    ZU_KOSBIND(kXarrayTwinsSource, zu_xarray_getcellindex),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_currentcelladdref, .check = 0b10),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_currentcellgetref, .check = 0b10),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellint8, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellint8, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcelluint8, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellint16, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellint16, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcelluint16, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellint32, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellint32, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcelluint32, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellint64, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellint64, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcelluint64, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellfloat32, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellfloat64, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellint, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellint, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellfloat, .open = kXarrayTwinsAll),
    ZU_KOSBIND(kXarrayTwinsSource, zu_xarray_setcelllong),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_setcellvoid, .open = kXarrayTwinsAll),
    // address results
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getparentclass, .open = kXarrayTwinsAll),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_newarray", zu_xarray_newarraydebug, .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_newfreelist", zu_xarray_newfreelistdebug, .sourced = true),
    zu_kosbindingrow("zu_xarray_newdynamicfreelist", &gnewdynamicfreelist, "i"),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getptrcell, .open = kXarrayTwinsAll),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_insertblock", zu_xarray_insertblockdebug, .open = kXarrayTwinsAll,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_insertcell", zu_xarray_insertcelldebug, .open = kXarrayTwinsAll,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_insertcellfirst", zu_xarray_insertcellfirstdebug,
                 .open = kXarrayTwinsAll, .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_insertcellend", zu_xarray_insertcellenddebug, .open = kXarrayTwinsAll,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_insertlastcurrentcell", zu_xarray_insertlastcurrentcelldebug,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_insertnextcurrentcell", zu_xarray_insertnextcurrentcelldebug,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_insertxarray", zu_xarray_insertxarraydebug, .open = kXarrayTwinsAll,
                 .sourced = true),
    ZU_KOSBINDAS(kXarrayTwinsSource, "zu_xarray_copy", zu_xarray_copydebug, .open = kXarrayTwinsAll, .sourced = true),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcell, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellfirst, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellend, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getlastcell, .check = 0b10),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getnextcell, .check = 0b10),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellvoid, .open = kXarrayTwinsAll),
    // float results
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellfloat32, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellfloat64, .open = kXarrayTwinsAll),
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcellfloat, .open = kXarrayTwinsAll),
    // long result
    ZU_KOSBINDWITH(kXarrayTwinsSource, zu_xarray_getcelllong, .result = ZU_KOS_RETURN_LONG),
};

}  // namespace

// Binds the whole table to the class in one go. It is also the first row of that table, so a
// script can run it for another class; the table is constant, so repeated calls pass the same
// rows.
void zu_xarray_ginstall(zu_tkos* klass)
{
    // std::size works on the array itself and gives the number of rows, not bytes. If the table
    // were ever turned into a pointer, this would stop compiling instead of registering a wrong
    // count.
    zu_kos_registerbindings(klass, kXarrayTwinsBindings, std::size(kXarrayTwinsBindings));
}
