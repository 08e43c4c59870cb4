// STAND-IN node graphs (see the header).
#include "zu_grapheditor.h"

#include "zu_field.h"
#include "zu_mem.h"

namespace {
constexpr const char* kSource = "zu_grapheditor";
}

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

namespace {
constexpr zu_tfieldgraph kGraphs = {zu_grapheditor_free, zu_grapheditor_copy, zu_grapheditor_loadchunck,
                                    zu_grapheditor_savechunck};
}  // namespace

void zu_grapheditor_link() { zu_field_setgraph(&kGraphs); }
