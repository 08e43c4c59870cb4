// STAND-IN node graphs (see the header).
#include "zu_grapheditor.h"

#include "zu_field.h"
#include "zu_mem.h"
#include "zu_winbox.h"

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
constexpr zu_tfieldgraph kGraphs = {zu_grapheditor_free, zu_grapheditor_copy, zu_grapheditor_loadchunck,
                                    zu_grapheditor_savechunck};
constexpr zu_twinboxgraph kEditor = {zu_grapheditor_new,        zu_grapheditor_launch,  zu_grapheditor_getnbnode,
                                     zu_grapheditor_getnbbitmap, zu_grapheditor_getnbref, zu_grapheditor_free};
}  // namespace

void zu_grapheditor_link()
{
    zu_field_setgraph(&kGraphs);
    zu_winbox_setgrapheditor(&kEditor);
}
