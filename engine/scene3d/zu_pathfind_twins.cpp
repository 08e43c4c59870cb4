// Script twins of the path-finding graphs (see zu_pathfind_twins.h).
//
// Adapters: getwaypresent is script only; recaletofloor reads a float in
// third place that it does not use. The position, way and search twins
// answer through their by-reference arguments.
#include "zu_pathfind_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_pathfind.h"

namespace {

// Describes the path-finding functions to the script system as one constant table and hands that
// table over in a single registration call. Most rows bind an engine function directly; two bind
// small local adapters, under explicit script names, where the engine function does not fit the
// script call. Bit masks on some rows mark the arguments that need special handling, so a row's
// masks must change together with the parameter order of its function.
constexpr char kPathfindTwinsSource[] = "zu_pathfind";

// Reads the flag that buildway sets as its last step and deleteway clears, so a build that ran out
// of memory answers 0. The graph is dereferenced without a test here, relying on the twin's handle
// check.
int32_t getwaypresent(zu_tpathfind* graph) { return (graph->flag & ZU_PATHFIND_WAYBUILT) ? 1 : 0; }

// The unnamed float holds the third place so that the mask is taken from the fourth argument.
void pathfind_twins_recaletofloor(zu_tpathfind* graph, zu_tworld3d* world, float, uint32_t mask)
{
    zu_pathfind_recaletofloor(graph, world, mask);
}

// Sets the bits first to last, both included, with bit i standing for argument i counted from 0.
// For getnodeway, (3, 5) gives 8 + 16 + 32 = 56: next, radius and distance. A first above last
// gives 0; last must stay below 32, the width of the shifted type.
constexpr uint32_t pathfind_twins_bits(uint32_t first, uint32_t last)
{
    uint32_t m = 0;
    for (uint32_t i = first; i <= last; ++i) m |= 1u << i;
    return m;
}

// Argument bits for .open, which lets a handle be null: the graph is argument 0, the world
// argument 1.
constexpr uint32_t kGraph = 1u << 0;
constexpr uint32_t kWorld = 1u << 1;

// The tessellate row has no .open mask because it refuses a null world.
const zu_tkosbinding kPathfindTwinsBindings[] = {
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_ginstall),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getparentclass),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_setparentclass),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_new),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_load),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_loadchunck),
    ZU_KOSBINDWITH(kPathfindTwinsSource, zu_pathfind_save, .open = kGraph),
    ZU_KOSBINDWITH(kPathfindTwinsSource, zu_pathfind_savechunck, .open = kGraph),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_free),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_addref),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getref),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_copy),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getname),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_setname),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnbnode),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_insertnode),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_deletenode),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnamednode),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnodename),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_setnodename),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnodeid),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_setnodeid),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnoderadius),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_setnoderadius),
    ZU_KOSBINDWITH(kPathfindTwinsSource, zu_pathfind_getnodepos, .byref = pathfind_twins_bits(2, 4)),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_setnodepos),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnodesector),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_setnodesector),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_linknode),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_unlinknode),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_unlinkall),
    ZU_KOSBINDWITH(kPathfindTwinsSource, zu_pathfind_autolink, .open = kWorld),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnodenblink),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnodelink),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_getnodelinkradius),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_tessellate),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_move),
    ZU_KOSBINDAS(kPathfindTwinsSource, "zu_pathfind_recaletofloor", pathfind_twins_recaletofloor, .open = kWorld),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_cleanup),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_buildway),
    ZU_KOSBIND(kPathfindTwinsSource, zu_pathfind_deleteway),
    ZU_KOSBINDAS(kPathfindTwinsSource, "zu_pathfind_getwaypresent", getwaypresent),
    ZU_KOSBINDWITH(kPathfindTwinsSource, zu_pathfind_getnodeway, .byref = pathfind_twins_bits(3, 5)),
    ZU_KOSBINDWITH(kPathfindTwinsSource, zu_pathfind_findnode3d, .byref = pathfind_twins_bits(6, 7), .open = kWorld),
    ZU_KOSBINDWITH(kPathfindTwinsSource, zu_pathfind_findnode2d, .byref = pathfind_twins_bits(6, 7), .open = kWorld),
};

}  // namespace

void zu_pathfind_ginstall(zu_tkos* klass)
{
    // std::size counts rows, not bytes, so a row added to the table is registered without further
    // change.
    zu_kos_registerbindings(klass, kPathfindTwinsBindings, std::size(kPathfindTwinsBindings));
}
