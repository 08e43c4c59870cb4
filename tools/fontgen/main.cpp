// fontgen: the game's fonts (zu_fontgen.h). Writes, for Font_Enigmatic,
// Font_Lucida and Font_CurrentDay, the texture "bitmaps/<font>.bpk", its
// texture cache file "textures_wii/<font>.txc" and the description
// "config/Font/<font>.cfgb"; every level's font list
// "levels/<Level>/Fonts.cfgb"; and the loading screen's Font_Enigmatic
// (bitmap and description) as the program's arrays
// (WORK_DIR/fontgen/kestrune_fonts.cpp, compiled into kestrune_fonts).
// Stops when a character of an English or German text is not drawn.
#include <string>

#include "kestrune_fonts.h"
#include "zu_bitmap.h"
#include "zu_disctool.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_fontgen.h"
#include "zu_locgen.h"
#include "zu_material3d.h"
#include "zu_toolkit.h"

namespace {

// The levels whose lists name the fonts.
const char* const kLevels[] = {"Menu", "Beach", "Yacht", "Loft1", "Loft2", "Flat", "Dance"};

// The sheets are stored packed with the lossless method 6.
constexpr int32_t kPack = 6;

std::string savedfield(zu_tfield* f, const char* memoryname)
{
    zu_filememory_directcreate(memoryname);
    zu_field_save(f, memoryname);
    std::string bytes = zu_tool::memoryfile(memoryname);
    zu_filememory_uninstall(memoryname);
    return bytes;
}

std::string savedbitmap(zu_tbitmap* b, const char* memoryname)
{
    zu_filememory_directcreate(memoryname);
    zu_bitmap_save(b, memoryname);
    std::string bytes = zu_tool::memoryfile(memoryname);
    zu_filememory_uninstall(memoryname);
    return bytes;
}

void checkcoverage(zu_disc::Tool& t)
{
    for (const char* code : {"EN", "DE"}) {
        zu_locgenlanguage language;
        language.code = code;
        for (const std::string& name : t.sources(std::string("locales/") + code, ".txt")) {
            zu_locgenerror error;
            if (!zu_locgen_parse(t.readsource(name), name, language, &error))
                zu_disc::fail(error.file, error.line, error.reason);
        }
        const zu_locgenentry* where = nullptr;
        const std::string why = zu_fontgen_coverage(language, &where);
        if (!why.empty()) zu_disc::fail(where->file, where->line, why);
    }
}

// The loading screen's font: its sheet and description, read back as the
// loading screen reads them (the cell from CharSize in 1/256 of the sheet).
void programfont(zu_disc::Tool& t)
{
    const zu_fontgenfont& font = zu_fontgen_fonts[0];
    zu_tbitmap* sheet = zu_fontgen_loadingsheet(font);
    zu_bitmap_crunch(sheet, kPack);
    const std::string bitmap = savedbitmap(sheet, font.name);
    zu_bitmap_free(sheet);
    zu_tfield* d = zu_fontgen_description(font);
    const std::string description = savedfield(d, "config/Font/Font_Enigmatic.cfgb");
    zu_field_free(d);

    zu_filememory_directinstall(font.name, bitmap.data(), int32_t(bitmap.size()));
    zu_tbitmap* b = zu_bitmap_load(font.name);
    zu_filememory_uninstall(font.name);
    zu_filememory_directinstall("config/Font/Font_Enigmatic.cfgb", description.data(), int32_t(description.size()));
    zu_tfield* f = zu_field_load("config/Font/Font_Enigmatic.cfgb");
    zu_filememory_uninstall("config/Font/Font_Enigmatic.cfgb");
    const bool good = b && f &&
                      zu_field_getnamedkeyint(f, "CharSizeX", -1) * zu_bitmap_getsizex(b) / 256 == ZU_FONTGEN_GLYPHW &&
                      zu_field_getnamedkeyint(f, "CharSizeY", -1) * zu_bitmap_getsizey(b) / 256 == ZU_FONTGEN_GLYPHH;
    zu_bitmap_free(b);
    zu_field_free(f);
    if (!good) zu_disc::fail(font.name, 0, "the loading screen's font does not read back with its cell size");

    const auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    std::string source = zu_tool::bytesource("The loading screen's font sheet (fontgen).", "kestrune_fonts.h",
                                             "Font_Enigmatic", "Font_Enigmatic_size", bytes(bitmap), bitmap.size());
    source += zu_tool::bytesource("The loading screen's font description (fontgen).", "kestrune_fonts.h",
                                  "Font_Enigmatic_CFG", "Font_Enigmatic_CFG_size", bytes(description),
                                  description.size());
    t.writework("fontgen/kestrune_fonts.cpp", source);
}

void run(zu_disc::Tool& t)
{
    checkcoverage(t);
    zu_fontgen_cachesettings();
    for (const zu_fontgenfont& font : zu_fontgen_fonts) {
        const std::string name = font.name;
        zu_tbitmap* texture = zu_fontgen_texture(font);
        t.writetexture(name, texture);
        zu_bitmap_crunch(texture, kPack);
        t.writeengine("bitmaps/" + name + ".bpk", [&](const char* file) { zu_bitmap_save(texture, file); });
        zu_bitmap_free(texture);
        zu_tfield* d = zu_fontgen_description(font);
        t.writeengine("config/Font/" + name + ".cfgb", [&](const char* file) { zu_field_save(d, file); });
        zu_field_free(d);
    }
    zu_tfield* list = zu_fontgen_fontlist();
    for (const char* level : kLevels)
        t.writeengine(std::string("levels/") + level + "/Fonts.cfgb", [&](const char* file) { zu_field_save(list, file); });
    zu_field_free(list);
    programfont(t);
}

}  // namespace

int main(int argc, char** argv)
{
    return zu_disc::runtool(argc, argv, "fontgen", "Draws the game's fonts and writes their files and lists", {},
                            [](zu_disc::Tool& t, const auto&) { run(t); });
}
