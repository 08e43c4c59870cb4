// STAND-IN: the GRPH chunk operations of the node graphs (see zu_grapheditor.h).
#include "zu_filechunck.h"
#include "zu_grapheditor.h"
#include "zu_report.h"

zu_tgrapheditor* zu_grapheditor_loadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    if (zu_filechunck_openread(handle, limit, "GRPH", offset) < 0)
        return zu_report_chunknotfound(nullptr, "zu_grapheditor_loadchunck", "GRPH");
    zu_filechunck_close(handle);
    return nullptr;
}

void zu_grapheditor_savechunck(zu_tgrapheditor*, int32_t handle)
{
    zu_filechunck_openwrite(handle, "GRPH");
    zu_filechunck_close(handle);
}
