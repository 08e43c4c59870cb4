// Level editor: the project field's text copy in "project.cfg" and its help.
#include <string>

#include "zu_baseed_internal.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace {

constexpr char asset_kProjectCfg[] = "project.cfg";

std::string asset_firstword(const char* line)
{
    char word[512] = {};
    if (!line || zu_kos_getfield(word, line, 0) < 0) return "";
    return word;
}

bool asset_same(const std::string& a, const char* b) { return zu_str_cmpcase(a.c_str(), b) == 0; }

}  // namespace

void zu_baseed_importprojectfieldtext(zu_ttexteditor* document)
{
    zu_ttexteditor* collecting = nullptr;
    for (int32_t n = 0; n < zu_winbox_texteditorgetnbline(document); ++n) {
        char* line = nullptr;
        zu_winbox_texteditorgetline(document, &line, nullptr, nullptr, n);
        const std::string word = asset_firstword(line);
        if (word.empty()) continue;
        if (asset_same(word, "assetfield")) {
            if (collecting) zu_winbox_texteditorfree(collecting);
            collecting = zu_winbox_texteditornew();
        } else if (asset_same(word, "endassetfield")) {
            if (!collecting) continue;
            if (!ptr_tbaseed.projectfield) ptr_tbaseed.projectfield = zu_field_new();
            zu_field_importfromtexteditor(ptr_tbaseed.projectfield, collecting);
            zu_winbox_texteditorfree(collecting);
            collecting = nullptr;
        } else if (collecting) {
            zu_winbox_texteditorinsertline(collecting, line, 0, -1, -1);
        }
    }
    if (collecting) zu_winbox_texteditorfree(collecting);
}

zu_ttexteditor* zu_baseed_exportprojectfieldtext()
{
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(doc, "assetfield", 0, -1, -1);
    zu_ttexteditor* lines = ptr_tbaseed.projectfield ? zu_field_exporttotexteditor(ptr_tbaseed.projectfield) : nullptr;
    std::string before;
    for (int32_t n = 0; n < zu_winbox_texteditorgetnbline(lines); ++n) {
        char* line = nullptr;
        zu_winbox_texteditorgetline(lines, &line, nullptr, nullptr, n);
        const std::string word = asset_firstword(line);
        bool gap = asset_same(word, "cachedtexturedir") || asset_same(word, "level0") || asset_same(word, "model");
        if ((asset_same(word, "world") || asset_same(word, "bitmap")) && !asset_same(before, word.c_str())) gap = true;
        if (gap) zu_winbox_texteditorinsertline(doc, "", 0, -1, -1);
        zu_winbox_texteditorinsertline(doc, line ? line : "", 0, -1, -1);
        before = word;
    }
    if (lines) zu_winbox_texteditorfree(lines);
    zu_winbox_texteditorinsertline(doc, "endassetfield", 0, -1, -1);
    zu_winbox_texteditorinsertline(doc, "", 0, -1, -1);
    return doc;
}

void zu_baseed_importprojectfield()
{
    if (!ptr_tbaseed.base || zu_file_getsize(asset_kProjectCfg) == 0) return;
    zu_ttexteditor* doc = zu_winbox_texteditorloadtxt(asset_kProjectCfg);
    if (!doc) return;
    zu_baseed_importprojectfieldtext(doc);
    zu_winbox_texteditorfree(doc);
}

void zu_baseed_exportprojectfield()
{
    if (!ptr_tbaseed.base) return;
    zu_ttexteditor* doc = zu_baseed_exportprojectfieldtext();
    zu_winbox_texteditorsavetxt(doc, asset_kProjectCfg);
    zu_winbox_texteditorfree(doc);
}

void zu_baseed_projectfieldassethelp()
{
    static const char* const kHelp[] = {
        "",
        "Field asset quick help.",
        "The information in the field must be the following:",
        "- kestrunedir(dirname) -> Location of Kestrune Zu install dir (relative to the project)",
        "- cachedtexturememory(flag) -> Enable texture memory cache",
        "- cachedtexturedir(dirname) -> Location of cached texture directory (relative to the project)",
        "- cachedtexturepalettedmask(flag) -> Paletted texture cache mask",
        "- cachedtextures3t1mask(flag) -> S3t1 texture cache mask",
        "- cachedtextures3t5mask(flag) -> S3t5 texture cache mask",
        "- cachedtexture16bitmask(flag) -> 16bit texture cache mask",
        "- cachedtexture12bitmask(flag) -> 12bit texture cache mask",
        "- cachedtexture15bitmask(flag) -> 15bit texture cache mask",
        "- cachedtexture24bitmask(flag) -> 24bit texture cache mask",
        "- cachedtexture32bitmask(flag) -> 32bit texture cache mask",
        "- autoloadconfig(flag) -> Automatic load and save configurations files (relative to the project, flag=0 for "
        "off, flag=1 for on)",
        "- level(n)(wldfile,wbrfile) -> Indexed levels, world3d and world builder (if needed) files location relative "
        "to the project",
        "- world(levelname,levelfile) -> World3d asset name and source file name relative to the project",
        "- texturedir(dirname) -> Location of texture",
        "- model(modelname,forceflag[all;basename],filename) -> Model name, forceflag and model file name",
        "- skin(skinfile) -> Skin model main source file relative to the project",
        "- anim(animfile,animname,groupanimname,animblend[0;3],forceblendanimname) -> Skin model animation source "
        "file relative to the project",
        "- bitmap(bitmapname,bitmapfile,forceflag[all;basename]) -> Bitmap name, file location and forceflag",
    };
    for (const char* line : kHelp) zu_winbox_printconsol(line);
    zu_winbox_consol(-1, -1);
}
