// Node graphs: what the editor's parts share (zu_grapheditor_launch.cpp,
// zu_grapheditor_dialogs.cpp); not for other modules.
#pragma once
#include <cstdint>

#include "zu_grapheditor.h"

// The choosers over the shared selection list: the chosen index, or -1.
int32_t zu_grapheditor_selectbitmap(zu_tgrapheditor* graph);  // "Select bitmap"
int32_t zu_grapheditor_selectref(zu_tgrapheditor* graph);     // "Select reference"
int32_t zu_grapheditor_selectnode(zu_tgrapheditor* graph);    // "Select node"
int32_t zu_grapheditor_selectlink(zu_tgrapheditornode* node); // "Select link"

// The five property dialogs, each on one record of the graph.
void zu_grapheditor_graphdialog(zu_tgrapheditor* graph);
void zu_grapheditor_refdialog(zu_tgrapheditor* graph, int32_t index);
void zu_grapheditor_nodedialog(zu_tgrapheditor* graph, int32_t index);
void zu_grapheditor_linkdialog(zu_tgrapheditor* graph, int32_t nodeindex, int32_t linkindex);
void zu_grapheditor_eventdialog(zu_tgrapheditor* graph, int32_t index);
