// Script twins of the paths (see zu_path_twins.h).
//
// The floor drop reads a float in third place that it does not use, and the
// distance twin answers the nearest point in its arguments 1 to 3 and the
// segment in argument 4: both are bound to small adapters below.
#include "zu_path_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_path.h"
#include "zu_world3d.h"

namespace {

constexpr char kPathTwinsSource[] = "zu_path";

// Drops the unnamed float so that world and mask reach the native call in their own places. The
// mask arrives as a signed int32 and the cast keeps its bits: -1 becomes 0xFFFFFFFF.
void path_twins_recaletofloor(zu_tpath* path, zu_tworld3d* world, float, int32_t mask)
{
    zu_path_recaletofloor(path, world, static_cast<uint32_t>(mask));
}

// Sets the bits first to last, both included: (2, 7) gives 4 + 8 + 16 + 32 + 64 + 128 = 252. last
// must stay below 32, because a wider shift is undefined; first above last gives 0.
constexpr uint32_t path_twins_bits(uint32_t first, uint32_t last)
{
    uint32_t m = 0;
    for (uint32_t i = first; i <= last; ++i) m |= 1u << i;
    return m;
}

// The masks count arguments from 0, the path handle, so they must follow a change to a twin's
// parameters: getkey has its index at 1 and its outputs at 2 to 7. The open masks name the
// arguments that may be null: 1 is bit 0, the path of zu_path_save, and 2 is bit 1, the world of
// the floor drop.
const zu_tkosbinding kPathTwinsBindings[] = {
    ZU_KOSBIND(kPathTwinsSource, zu_path_ginstall),
    ZU_KOSBIND(kPathTwinsSource, zu_path_getparentclass),
    ZU_KOSBIND(kPathTwinsSource, zu_path_setparentclass),
    ZU_KOSBIND(kPathTwinsSource, zu_path_new),
    ZU_KOSBIND(kPathTwinsSource, zu_path_load),
    ZU_KOSBIND(kPathTwinsSource, zu_path_loadchunck),
    ZU_KOSBINDWITH(kPathTwinsSource, zu_path_save, .open = 1),
    ZU_KOSBIND(kPathTwinsSource, zu_path_savechunck),
    ZU_KOSBIND(kPathTwinsSource, zu_path_free),
    ZU_KOSBIND(kPathTwinsSource, zu_path_addref),
    ZU_KOSBIND(kPathTwinsSource, zu_path_getref),
    ZU_KOSBIND(kPathTwinsSource, zu_path_deleteall),
    ZU_KOSBIND(kPathTwinsSource, zu_path_copy),
    ZU_KOSBIND(kPathTwinsSource, zu_path_getname),
    ZU_KOSBIND(kPathTwinsSource, zu_path_setname),
    ZU_KOSBIND(kPathTwinsSource, zu_path_importscn3d),
    ZU_KOSBIND(kPathTwinsSource, zu_path_move),
    ZU_KOSBIND(kPathTwinsSource, zu_path_getnbkey),
    ZU_KOSBIND(kPathTwinsSource, zu_path_insertkey),
    ZU_KOSBIND(kPathTwinsSource, zu_path_deletekey),
    ZU_KOSBIND(kPathTwinsSource, zu_path_getanimationspeed),
    ZU_KOSBIND(kPathTwinsSource, zu_path_setanimationspeed),
    ZU_KOSBIND(kPathTwinsSource, zu_path_getmaxcount),
    ZU_KOSBIND(kPathTwinsSource, zu_path_getcount),
    ZU_KOSBIND(kPathTwinsSource, zu_path_setcount),
    ZU_KOSBINDWITH(kPathTwinsSource, zu_path_getkey, .byref = path_twins_bits(2, 7)),
    ZU_KOSBIND(kPathTwinsSource, zu_path_setkey),
    ZU_KOSBINDWITH(kPathTwinsSource, zu_path_getcurrentkey, .byref = path_twins_bits(1, 6)),
    ZU_KOSBIND(kPathTwinsSource, zu_path_tessellate),
    ZU_KOSBINDAS(kPathTwinsSource, "zu_path_recaletofloor", path_twins_recaletofloor, .open = 2),
    ZU_KOSBINDWITH(kPathTwinsSource, zu_path_getdistancefrompoint, .byref = path_twins_bits(1, 4)),
};

}  // namespace

void zu_path_ginstall(zu_tkos* klass)
{
    // The length is taken from the array, so a new row needs no count changed here.
    zu_kos_registerbindings(klass, kPathTwinsBindings, std::size(kPathTwinsBindings));
}
