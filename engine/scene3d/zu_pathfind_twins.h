// Script registration of the path-finding graphs.
//
// Every twin checks its graph handle: a null one is a script error named
// "zu_pathfind" with the twin's line, answered with 0 (0.0, null). new,
// load and loadchunck take no graph; save and savechunck pass a null graph
// on (it writes an empty PATH chunk). The world of autolink, recaletofloor
// and the node searches may be null; tessellate refuses a null world too.
#pragma once

struct zu_tkos;

// Registers the graph twins in the class (null: the native callback list).
void zu_pathfind_ginstall(zu_tkos* klass);
