// STAND-IN node graphs (see the header).
#include "zu_grapheditor.h"

#include "zu_field.h"
#include "zu_grapheditorimports.h"
#include "zu_mem.h"

namespace {
constexpr const char* kSource = "zu_grapheditor";
int32_t g_launches = 0;
}  // namespace

zu_tgrapheditor* zu_grapheditor_new()
{
    return static_cast<zu_tgrapheditor*>(zu_mem_clearallocdebug(sizeof(zu_tgrapheditor), kSource, __LINE__));
}

zu_tgrapheditor* zu_grapheditor_copy(zu_tgrapheditor* graph)
{
    if (graph == nullptr) return nullptr;
    zu_tgrapheditor* copy = zu_grapheditor_new();
    *copy = *graph;
    return copy;
}

void zu_grapheditor_free(zu_tgrapheditor* graph)
{
    if (graph) zu_mem_deallocdebug(graph, kSource, __LINE__);
}

// STAND-IN: the interactive editor; the graph comes back as it was.
zu_tgrapheditor* zu_grapheditor_launch(zu_tgrapheditor* graph)
{
    g_launches++;
    return graph;
}

int32_t zu_grapheditor_getnbnode(zu_tgrapheditor* graph) { return graph ? graph->nbnode : 0; }
int32_t zu_grapheditor_getnbbitmap(zu_tgrapheditor*) { return 0; }
int32_t zu_grapheditor_getnbref(zu_tgrapheditor*) { return 0; }

int32_t zu_grapheditor_standincalls() { return g_launches; }
void zu_grapheditor_reset() { g_launches = 0; }

namespace {
// What the fields and the toolkit's field editor read of the graph editor.
constexpr zu_tgrapheditorimports kGrapheditorImports = {.free = zu_grapheditor_free,
                                                        .copy = zu_grapheditor_copy,
                                                        .loadchunck = zu_grapheditor_loadchunck,
                                                        .savechunck = zu_grapheditor_savechunck,
                                                        .create = zu_grapheditor_new,
                                                        .launch = zu_grapheditor_launch,
                                                        .getnbnode = zu_grapheditor_getnbnode,
                                                        .getnbbitmap = zu_grapheditor_getnbbitmap,
                                                        .getnbref = zu_grapheditor_getnbref};
}  // namespace

void zu_grapheditor_link() { zu_grapheditorimports_set(&kGrapheditorImports); }
