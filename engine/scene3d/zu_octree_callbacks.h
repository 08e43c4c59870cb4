// The engine's own octree callbacks: the one table of the owners' insert,
// classify and rebinding callbacks that the script bindings accept. A script
// hands the bindings plain addresses; the octree calls what it is given, so
// an address that is not one of these functions is refused.
#pragma once
#include <cstdint>

#include "zu_octree.h"

// The kind of a callback row.
constexpr int32_t ZU_OCTREE_CALLBACKINSERT = 0;
constexpr int32_t ZU_OCTREE_CALLBACKCLASSIFY = 1;
constexpr int32_t ZU_OCTREE_CALLBACKUPDATE = 2;

struct zu_toctreecallbackrow {
    const char* name;
    int32_t kind;
    zu_toctreeinsertcallback insert;
    zu_toctreeclassifycallback classify;
    zu_toctreeupdatecallback update;
};

int32_t zu_octree_getnbcallback();
// Row i of the table, null outside it.
const zu_toctreecallbackrow* zu_octree_getcallback(int32_t i);
// 1 when the address is a callback of that kind in the table, else 0.
int32_t zu_octree_isenginecallback(int32_t kind, void* address);
