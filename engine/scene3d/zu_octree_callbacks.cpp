// The engine's own octree callbacks (see zu_octree_callbacks.h). The scenes'
// rows are here; the worlds' and the path-finding graphs' join them when
// those owners are built.
#include "zu_octree_callbacks.h"

#include <iterator>

#include "zu_scn3d_octreecallback.h"

namespace {

const zu_toctreecallbackrow kCallbacks[] = {
    {"zu_scn3d_insertoctreecallback", ZU_OCTREE_CALLBACKINSERT, &zu_scn3d_insertoctreecallback, nullptr, nullptr},
    {"zu_scn3d_updateoctreecallback", ZU_OCTREE_CALLBACKUPDATE, nullptr, nullptr, &zu_scn3d_updateoctreecallback},
};

void* address(const zu_toctreecallbackrow& row)
{
    switch (row.kind) {
    case ZU_OCTREE_CALLBACKINSERT: return reinterpret_cast<void*>(row.insert);
    case ZU_OCTREE_CALLBACKCLASSIFY: return reinterpret_cast<void*>(row.classify);
    default: return reinterpret_cast<void*>(row.update);
    }
}

}  // namespace

int32_t zu_octree_getnbcallback() { return int32_t(std::size(kCallbacks)); }

const zu_toctreecallbackrow* zu_octree_getcallback(int32_t i)
{
    return i >= 0 && i < zu_octree_getnbcallback() ? &kCallbacks[i] : nullptr;
}

int32_t zu_octree_isenginecallback(int32_t kind, void* function)
{
    if (!function) return 0;
    for (const zu_toctreecallbackrow& row : kCallbacks)
        if (row.kind == kind && address(row) == function) return 1;
    return 0;
}
