// STAND-IN text documents (see the header).
#include "zu_wbtexteditor.h"

#include <cstring>

#include "zu_mem.h"

namespace {

constexpr const char* kSource = "zu_wbtexteditor";

zu_ttexteditorline* rows(int32_t count)
{
    if (count <= 0) return nullptr;
    return static_cast<zu_ttexteditorline*>(
        zu_mem_clearallocdebug(uint32_t(count) * uint32_t(sizeof(zu_ttexteditorline)), kSource, __LINE__));
}

}  // namespace

zu_ttexteditor* zu_winbox_texteditornew()
{
    return static_cast<zu_ttexteditor*>(zu_mem_clearallocdebug(sizeof(zu_ttexteditor), kSource, __LINE__));
}

void zu_winbox_texteditorfree(zu_ttexteditor* document)
{
    if (document == nullptr) return;
    if (document->line) zu_mem_deallocdebug(document->line, kSource, __LINE__);
    zu_mem_deallocdebug(document, kSource, __LINE__);
}

zu_ttexteditor* zu_winbox_texteditorcopy(zu_ttexteditor* document)
{
    if (document == nullptr) return nullptr;
    zu_ttexteditor* copy = zu_winbox_texteditornew();
    copy->nbline = document->nbline;
    copy->line = rows(document->nbline);
    if (copy->line) std::memcpy(copy->line, document->line, size_t(document->nbline) * sizeof(zu_ttexteditorline));
    return copy;
}

int32_t zu_winbox_texteditorgetnbline(zu_ttexteditor* document) { return document ? document->nbline : 0; }

void zu_winbox_texteditorgetline(zu_ttexteditor* document, char** text, int32_t* extra, int32_t* bitmap,
                                 int32_t line)
{
    const bool ok = document != nullptr && line >= 0 && line < document->nbline;
    if (text) *text = ok ? document->line[line].text : nullptr;
    if (extra) *extra = ok ? document->line[line].extra : 0;
    if (bitmap) *bitmap = ok ? document->line[line].bitmap : 0;
}

void zu_winbox_texteditorinsertline(zu_ttexteditor* document, const char* text, int32_t extra, int32_t bitmap,
                                    int32_t position)
{
    if (document == nullptr || position < 0 || position > document->nbline) return;
    zu_ttexteditorline* grown = rows(document->nbline + 1);
    if (document->line) {
        std::memcpy(grown, document->line, size_t(position) * sizeof(zu_ttexteditorline));
        std::memcpy(grown + position + 1, document->line + position,
                    size_t(document->nbline - position) * sizeof(zu_ttexteditorline));
        zu_mem_deallocdebug(document->line, kSource, __LINE__);
    }
    zu_ttexteditorline& row = grown[position];
    if (text) {
        size_t n = strnlen(text, sizeof row.text - 1);
        std::memcpy(row.text, text, n);
    }
    row.extra = extra;
    row.bitmap = bitmap;
    document->line = grown;
    ++document->nbline;
}

