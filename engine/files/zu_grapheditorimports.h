// What the lower floors read of the node-graph editor (zu_grapheditor), a
// module of the tools above them: the graphs nested in fields, their copies
// and chunks (zu_field), and the editor the field editor's "Edit graph" runs
// (zu_winbox).
//
// The graph editor hands this table down at its link step
// (zu_grapheditor_link); registrations outlive the modules' resets. Every row
// is null unless the graph editor fills it, and a null row answers the
// failure value written beside it.
//
// Adding an upward need of the graph editor: a row here and its entry in the
// graph editor's table.
#pragma once
#include <cstdint>

struct zu_tgrapheditor;

struct zu_tgrapheditorimports {
    // ---- graphs nested in fields (zu_field) ----
    void (*free)(zu_tgrapheditor* graph) = nullptr;                 // failure: the graph is not freed
    zu_tgrapheditor* (*copy)(zu_tgrapheditor* graph) = nullptr;     // failure null: the copy has no graph
    // The graph of a "GRPH" chunk (failure null: the chunk is skipped).
    zu_tgrapheditor* (*loadchunck)(int32_t handle, int32_t limit, int32_t offset) = nullptr;
    // Writes the graph's "GRPH" chunk and answers its length (failure: an
    // empty "GRPH" chunk, the form of "none").
    int32_t (*savechunck)(zu_tgrapheditor* graph, int32_t handle) = nullptr;
    // ---- the field editor's "Edit graph" (zu_winbox): without create and launch it does nothing ----
    zu_tgrapheditor* (*create)() = nullptr;                          // failure null
    zu_tgrapheditor* (*launch)(zu_tgrapheditor* graph) = nullptr;    // the graph to keep; failure null
    int32_t (*getnbnode)(zu_tgrapheditor* graph) = nullptr;          // failure 0
    int32_t (*getnbbitmap)(zu_tgrapheditor* graph) = nullptr;        // failure 0
    int32_t (*getnbref)(zu_tgrapheditor* graph) = nullptr;           // failure 0
};

// Registers the graph editor's table (null removes it).
void zu_grapheditorimports_set(const zu_tgrapheditorimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tgrapheditorimports* zu_grapheditorimports_get();
