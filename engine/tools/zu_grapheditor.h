// Node graphs: reference types, nodes, links, events, fields and bitmaps that
// a field tree may carry as a whole.
//
// STAND-IN: only the operations that the field trees and the field editor use
// exist here, over an empty record, until the node-graph editor is built. The
// editor (zu_grapheditor_launch) records its calls and gives the graph back
// unchanged. The chunk operations do
// not know the GRPH layout yet: saving writes an empty GRPH chunk (the form of
// "no graph") whatever the graph holds, and loading answers null. The
// interfaces are final.
#pragma once
#include <cstdint>

// Stand-in record.
struct zu_tgrapheditor {
    int32_t nbnode;
};

// Reads the GRPH chunk found from the offset; null when it holds no graph, or
// when it is missing (with a console line).
zu_tgrapheditor* zu_grapheditor_loadchunck(int32_t handle, int32_t limit, int32_t offset);
// Writes the graph as a GRPH chunk (an empty one for null).
void zu_grapheditor_savechunck(zu_tgrapheditor* graph, int32_t handle);
// A deep copy; null for null.
zu_tgrapheditor* zu_grapheditor_copy(zu_tgrapheditor* graph);
// Frees the graph; null is ignored.
void zu_grapheditor_free(zu_tgrapheditor* graph);
// A new empty graph.
zu_tgrapheditor* zu_grapheditor_new();

// Runs the interactive node-graph editor on the graph; answers the graph to
// keep.
zu_tgrapheditor* zu_grapheditor_launch(zu_tgrapheditor* graph);
// Nodes, bitmaps and reference types of a graph (0 for null).
int32_t zu_grapheditor_getnbnode(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getnbbitmap(zu_tgrapheditor* graph);
int32_t zu_grapheditor_getnbref(zu_tgrapheditor* graph);

// Hands down the graphs to the field trees that carry them and the editor to
// the toolkit's field editor (zu_grapheditorimports.h).
void zu_grapheditor_link();

// Calls made to the editor's stand-in since the last reset.
int32_t zu_grapheditor_standincalls();
void zu_grapheditor_reset();
