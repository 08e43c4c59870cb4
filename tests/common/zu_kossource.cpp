#include "zu_kossource.h"

#include "zu_kos.h"
#include "zu_wbtexteditor.h"

namespace {

const zu_tkosdocumenthooks kDocuments = {
    &zu_winbox_texteditorloadchunck, &zu_winbox_texteditorsavechunck, &zu_winbox_texteditorgetnbline,
    &zu_winbox_texteditorfree,       &zu_winbox_texteditornew,        &zu_winbox_texteditorgetline,
    &zu_winbox_texteditorinsertline,
};

}  // namespace

void zu_kos_usetestdocuments() { zu_kos_setdocumenthooks(&kDocuments); }

zu_ttexteditor* zu_kos_document(const std::string& text)
{
    zu_ttexteditor* document = zu_winbox_texteditornew();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (end == text.size() && line.empty()) break;
        zu_winbox_texteditorinsertline(document, line.c_str(), 0, -1, zu_winbox_texteditorgetnbline(document));
        start = end + 1;
    }
    return document;
}

zu_tkos* zu_kos_compiletext(const std::string& text, int32_t* pass)
{
    const int32_t result = zu_kos_precompile(zu_kos_document(text));
    if (pass) *pass = result;
    return zu_kos_finishprecompilation();
}
