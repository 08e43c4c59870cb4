// Level editor: the project's script source records.
#include <cstring>

#include "zu_array.h"
#include "zu_baseed_internal.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"

namespace {

zu_tbaseedbasic* basicat(int32_t index)
{
    return index >= 0 && index < ptr_tbaseed.nbbasic ? &ptr_tbaseed.basic[index] : nullptr;
}

}  // namespace

void zu_baseed_insertbasic()
{
    auto* data = reinterpret_cast<void**>(&ptr_tbaseed.basic);
    auto* cell = static_cast<zu_tbaseedbasic*>(zu_array_insertcelldebug(
        &ptr_tbaseed.nbbasic, data, int32_t(sizeof(zu_tbaseedbasic)), ptr_tbaseed.nbbasic, kBaseedSource, __LINE__));
    if (!cell) return;
    cell->texteditor = zu_winbox_texteditornew();
    zu_winbox_texteditorsetname(cell->texteditor, "New basic");
}

int32_t zu_baseed_getnbbasic() { return ptr_tbaseed.nbbasic; }

zu_ttexteditor* zu_baseed_getnamedbasic(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        zu_ttexteditor* document = ptr_tbaseed.basic[i].texteditor;
        if (document && zu_str_cmpcase(zu_winbox_texteditorgetname(document), name) == 0) return document;
    }
    return nullptr;
}

zu_ttexteditor* zu_baseed_getindexedbasic(int32_t index)
{
    const zu_tbaseedbasic* b = basicat(index);
    return b ? b->texteditor : nullptr;
}

void zu_baseed_setindexedbasic(int32_t index, zu_ttexteditor* document)
{
    zu_tbaseedbasic* b = basicat(index);
    if (!b || !document) return;
    zu_winbox_texteditorcrunch(document, 2);
    b->texteditor = document;
}
