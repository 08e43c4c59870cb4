// Path-finding graphs: node and link editing (see zu_pathfind.h).
#include "zu_pathfind.h"

// ---- STUB: replaced by the graph editing ----
void zu_pathfind_insertnode(zu_tpathfind*) {}
void zu_pathfind_deletenode(zu_tpathfind*, int32_t) {}
void zu_pathfind_linknode(zu_tpathfind*, int32_t, int32_t, float) {}
void zu_pathfind_unlinknode(zu_tpathfind*, int32_t, int32_t) {}
void zu_pathfind_unlinkall(zu_tpathfind*) {}
void zu_pathfind_autolink(zu_tpathfind*, zu_tworld3d*, float, uint32_t) {}
void zu_pathfind_tessellate(zu_tpathfind*, zu_tworld3d*, uint32_t) {}
void zu_pathfind_cleanup(zu_tpathfind*) {}
void zu_pathfind_move(zu_tpathfind*, float, float, float) {}
void zu_pathfind_recaletofloor(zu_tpathfind*, zu_tworld3d*, uint32_t) {}
