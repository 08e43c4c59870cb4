// Path-finding graphs: next-hop tables, the node octree and node searches
// (see zu_pathfind.h).
#include "zu_pathfind.h"

// ---- STUB: replaced by the ways and searches ----
void zu_pathfind_buildway(zu_tpathfind*) {}
void zu_pathfind_deleteway(zu_tpathfind*) {}
int32_t zu_pathfind_getnodeway(zu_tpathfind*, int32_t, int32_t, int32_t* next, float* radius, float* distance)
{
    if (next) *next = -1;
    if (radius) *radius = 0.0f;
    if (distance) *distance = 0.0f;
    return -1;
}
int32_t zu_pathfind_findnode3d(zu_tpathfind*, zu_tworld3d*, float, float, float, uint32_t, float* radius,
                               float* distance)
{
    if (radius) *radius = 0.0f;
    if (distance) *distance = 0.0f;
    return -1;
}
int32_t zu_pathfind_findnode2d(zu_tpathfind*, zu_tworld3d*, float, float, float, uint32_t, float* radius,
                               float* distance)
{
    if (radius) *radius = 0.0f;
    if (distance) *distance = 0.0f;
    return -1;
}
void* zu_pathfind_insertoctreecallback(float*, float*, float*, float*, int32_t*, void*, int32_t, float, float, float)
{
    return nullptr;
}
int32_t zu_pathfind_findnode3dcbk(void*, void*, float, float, float, float, float, float, float) { return 0; }
int32_t zu_pathfind_findnode2dcbk(void*, void*, float, float, float, float, float, float, float) { return 0; }
