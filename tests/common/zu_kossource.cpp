/*
 * Splits a text into lines, puts them into a document made through the registered document
 * operations, then runs the script compiler's source pass and its finishing step, in that order.
 */
#include "zu_kossource.h"

#include "zu_field.h"
#include "zu_kos.h"

zu_ttexteditor* zu_kos_document(const std::string& text)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    if (!documents) return nullptr;
    zu_ttexteditor* document = documents->create();
    size_t start = 0;
    while (document && start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // A closing newline adds no line: "a\nb\n" gives two, an empty text none.
        if (end == text.size() && line.empty()) break;
        documents->insertline(document, line.c_str(), 0, -1, documents->getnbline(document));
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
