// Script twins of the octree. A null octree is a script error answered with
// 0, except for the savers, which write an empty OTRE chunk for it. The
// node and cell getters write their results into the by-reference arguments
// that follow the octree and the row. The twins that take a callback are
// written by hand: they accept only the engine's own callbacks
// (zu_octree_callbacks.h) and refuse any other address with a console line.
#include "zu_octree_twins.h"

#include <cstdio>
#include <iterator>

#include "zu_kosbinder.h"
#include "zu_octree_build.h"
#include "zu_octree_callbacks.h"
#include "zu_octree_chunk.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_report.h"

namespace {

constexpr char kOctreeTwinsSource[] = "zu_octree";

bool accepted(const char* function, int32_t kind, void* callback)
{
    if (zu_octree_isenginecallback(kind, callback)) return true;
    char text[160];
    std::snprintf(text, sizeof text, "%s() error: not an engine octree callback!", function);
    zu_report_printcolor(text, zu_color::kDarkRed);
    return false;
}

zu_toctree* twinnew(float x, float y, float z, float sizex, float sizey, float sizez, float minsize, void* callback,
                    void* user)
{
    if (!accepted("zu_octree_new", ZU_OCTREE_CALLBACKINSERT, callback)) return nullptr;
    return zu_octree_new(reinterpret_cast<zu_toctreeinsertcallback>(callback), user, x, y, z, sizex, sizey, sizez,
                         minsize);
}

void twinupdatepointer(zu_toctree* octree, void* callback, void* user)
{
    if (accepted("zu_octree_updatepointer", ZU_OCTREE_CALLBACKUPDATE, callback))
        zu_octree_updatepointer(octree, reinterpret_cast<zu_toctreeupdatecallback>(callback), user);
}

// The walk's own result is not passed on.
void twintest(zu_toctree* octree, void* callback, void* user)
{
    if (accepted("zu_octree_test", ZU_OCTREE_CALLBACKCLASSIFY, callback))
        zu_octree_test(octree, reinterpret_cast<zu_toctreeclassifycallback>(callback), user);
}

constexpr uint32_t kOutTwo = 0b1100;     // (octree, position, out index, out pointer)
constexpr uint32_t kOutThree = 0b11100;  // (octree, node, out x, out y, out z)
constexpr uint32_t kOutCell = 0b11000;   // (octree, node, position, out index, out pointer)

const zu_tkosbinding kOctreeTwinsBindings[] = {
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_ginstall),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_getparentclass),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_setparentclass),
    ZU_KOSBINDAS(kOctreeTwinsSource, "zu_octree_new", twinnew),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_load),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_loadchunck),
    ZU_KOSBINDWITH(kOctreeTwinsSource, zu_octree_save, .open = 1),
    ZU_KOSBINDWITH(kOctreeTwinsSource, zu_octree_savechunck, .open = 1),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_free),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_addref),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_getref),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_deleteall),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_optimize),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_copy),
    ZU_KOSBINDAS(kOctreeTwinsSource, "zu_octree_updatepointer", twinupdatepointer),
    ZU_KOSBINDAS(kOctreeTwinsSource, "zu_octree_test", twintest),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_getnblevel),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_getnbnode),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_nodegetlevel),
    ZU_KOSBINDWITH(kOctreeTwinsSource, zu_octree_nodegetpos, .byref = kOutThree),
    ZU_KOSBINDWITH(kOctreeTwinsSource, zu_octree_nodegetsize, .byref = kOutThree),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_nodegetsphere),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_getnbexclude),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_insertexclude),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_deleteexclude),
    ZU_KOSBINDWITH(kOctreeTwinsSource, zu_octree_getexclude, .byref = kOutTwo),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_setexclude),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_nodegetnbinclude),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_nodeinsertinclude),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_nodedeleteinclude),
    ZU_KOSBINDWITH(kOctreeTwinsSource, zu_octree_nodegetinclude, .byref = kOutCell),
    ZU_KOSBIND(kOctreeTwinsSource, zu_octree_nodesetinclude),
};
static_assert(std::size(kOctreeTwinsBindings) == 32);

}  // namespace

void zu_octree_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kOctreeTwinsBindings, std::size(kOctreeTwinsBindings));
}
