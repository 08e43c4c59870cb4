// locgen: the localisation tables. Reads data/locales/<LANG>/*.txt (the
// format is in zu_locgen.h), checks that English and German hold the same
// ids, packs the eleven slots' tables and writes them as the program's
// arrays (WORK_DIR/locgen/<array>.cpp, compiled into kestrune_locales). Each
// table is read back as the game reads it before it is written.
#include <map>
#include <string>
#include <vector>

#include "kestrune_locales.h"
#include "zu_disctool.h"
#include "zu_locgen.h"
#include "zu_toolkit.h"

namespace {

void run(zu_disc::Tool& t)
{
    // The sources by language, each language's files in name order.
    std::map<std::string, zu_locgenlanguage> languages;
    for (const std::string& name : t.sources("locales", ".txt")) {
        const size_t slash = name.find('/', 8);
        const std::string code = slash == std::string::npos ? std::string() : name.substr(8, slash - 8);
        if (code.empty() || name.find('/', slash + 1) != std::string::npos)
            zu_disc::fail(name, 0, "a table source lies in data/locales/<language>/, one level deep");
        if (!zu_locgen_findslot(code))
            zu_disc::fail(name, 0, "\"" + code + "\" is not a language code of the game");
        zu_locgenlanguage& language = languages[code];
        language.code = code;
        zu_locgenerror error;
        if (!zu_locgen_parse(t.readsource(name), name, language, &error))
            zu_disc::fail(error.file, error.line, error.reason);
    }
    for (const char* code : {"EN", "DE"})
        if (!languages.count(code)) zu_disc::fail(std::string("locales/") + code, 0, "the language has no sources");
    const zu_locgenlanguage& english = languages["EN"];
    // English and German hold the same ids; any other language only ids that
    // English has.
    for (const auto& [code, language] : languages) {
        for (const zu_locgenentry* e : zu_locgen_missing(language, english))
            zu_disc::fail(e->file, e->line, "the text id \"" + e->id + "\" is in " + code + " but not in EN");
        if (code == "DE")
            for (const zu_locgenentry* e : zu_locgen_missing(english, language))
                zu_disc::fail(e->file, e->line, "the text id \"" + e->id + "\" is in EN but not in DE");
    }

    for (const zu_locgenslot& slot : zu_locgen_slots) {
        zu_locgenlanguage language = languages.count(slot.code) ? languages[slot.code] : english;
        language.code = slot.code;
        const std::string packed = zu_locgen_pack(zu_locgen_table(language.entries), slot.code);
        if (packed.empty()) zu_disc::fail(std::string("locales/") + slot.code, 0, "the packed-file writer refused the table");
        const std::string why = zu_locgen_check(packed, language);
        if (!why.empty()) zu_disc::fail(std::string("locales/") + slot.code, 0, "the table does not read back: " + why);
        const std::string comment = std::string("The ") + slot.code + " localisation table, packed (locgen).";
        const std::string sizename = std::string(slot.array) + "_size";
        t.writework(std::string("locgen/") + slot.array + ".cpp",
                    zu_tool::bytesource(comment.c_str(), "kestrune_locales.h", slot.array, sizename.c_str(),
                                        reinterpret_cast<const uint8_t*>(packed.data()), packed.size()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zu_disc::runtool(argc, argv, "locgen", "Compiles the localisation tables into the program's packed arrays", {},
                            [](zu_disc::Tool& t, const auto&) { run(t); });
}
