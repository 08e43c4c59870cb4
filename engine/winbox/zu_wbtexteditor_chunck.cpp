// STAND-IN: the ETXT chunk operations of the text documents (see zu_wbtexteditor.h).
#include "zu_filechunck.h"
#include "zu_report.h"
#include "zu_wbtexteditor.h"

zu_ttexteditor* zu_winbox_texteditorloadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    if (zu_filechunck_openread(handle, limit, "ETXT", offset) < 0) {
        zu_report_chunknotfound("zu_winbox_texteditorloadchunck", "ETXT");
        return nullptr;
    }
    zu_filechunck_close(handle);
    return nullptr;
}

void zu_winbox_texteditorsavechunck(zu_ttexteditor*, int32_t handle)
{
    zu_filechunck_openwrite(handle, "ETXT");
    zu_filechunck_close(handle);
}
