// STAND-IN node graphs (see the header).
#include "zu_grapheditor.h"

#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_winbox.h"

namespace {
constexpr const char* kSource = "zu_grapheditor";
}

zu_tgrapheditor* zu_grapheditor_new()
{
    return static_cast<zu_tgrapheditor*>(zu_mem_clearallocdebug(sizeof(zu_tgrapheditor), kSource, __LINE__));
}

zu_tgrapheditor* zu_grapheditor_loadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    if (zu_filechunck_openread(handle, limit, "GRPH", offset) < 0) {
        zu_winbox_printcolorconsol("zu_grapheditor_loadchunck() error: [GRPH] not found!", 0x8000);
        return nullptr;
    }
    zu_filechunck_close(handle);
    return nullptr;
}

void zu_grapheditor_savechunck(zu_tgrapheditor*, int32_t handle)
{
    zu_filechunck_openwrite(handle, "GRPH");
    zu_filechunck_close(handle);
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
