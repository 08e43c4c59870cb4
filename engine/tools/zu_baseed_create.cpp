// Level editor: a new project laid out in the workspaces folder, and the
// update that adds the default keys and standard sources a project lacks.
//
// Decisions of this file:
// - The typed name, lower-cased with its blanks made "_", becomes a directory:
//   an empty name, or one holding a separator, ":" or "..", is refused with a
//   console line before anything is made.
// - The project file is the name followed by ".prj" (the file selectors and
//   the loader look for that extension; ".bak" is the backups' suffix).
#include <cstring>
#include <string>

#include "zu_baseed_internal.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace {

struct create_key {
    const char* name;
    const char* value;
    const char* control;
};

// The project field's keys and their creation values, in order; the asset
// keys (the last five) are not added by the update.
constexpr create_key kCreateKeys[] = {
    {"kestrunedir", "../..", "string"},
    {"cachedtexturememory", "0", "bool"},
    {"cachedtexturedir", "textures", "string"},
    {"cachedtexturepalettedmask", "1", "bool"},
    {"cachedtextures3t1mask", "1", "bool"},
    {"cachedtextures3t5mask", "1", "bool"},
    {"cachedtexture16bitmask", "1", "bool"},
    {"cachedtexture12bitmask", "1", "bool"},
    {"cachedtexture15bitmask", "0", "bool"},
    {"cachedtexture24bitmask", "0", "bool"},
    {"cachedtexture32bitmask", "0", "bool"},
    {"texturedir", "resources/textures/", "string"},
    {"level0", "levels/level01.bse", "string"},
    {"world", "resources/levels/level01/level01.wld", "string"},
    {"model", "modelname", "string"},
    {"skin", "resources/models/dummy/dummy.scn", "string"},
    {"anim", "resources/models/dummy/dummy_anim.scn,wait,wait,3,forceanimblendname", "string"},
    {"bitmap", "bitmapname,resources/bitmaps/dummy.tga,all", "string"},
};
constexpr int32_t kCreateUpdateKeys = 13;

constexpr const char* kCreateDirectories[] = {
    "basic",           "bin",           "bitmaps",          "levels",           "models",
    "musics",          "projects",      "resources",        "resources/docs",   "resources/levels",
    "resources/locales", "resources/models", "resources/musics", "resources/sounds", "resources/textures",
    "resources/videos", "sounds",        "sources",          "textures",         "videos",
    "tmp",
};

// The standard modules, in order; base and player have their own settings.
constexpr const char* kCreateModules[] = {
    "ammo",       "animated",     "base",         "camera",     "crosshair",    "cursor",
    "deadzone",   "dialog",       "dome",         "door",       "doorkey",      "doortrigger",
    "dynamicfog", "dynamiclight", "dynamicwater", "flash",      "flashlight",   "handgun",
    "input",      "lensflare",    "levelteleporter", "medikit", "menu",         "music",
    "particle",   "player",       "simpleactor",  "simpleautomat", "sound3d",   "standardbase",
};

// Appends a source of that name unless one exists.
void create_source(const char* name, const std::string& location, const std::string& koxname, int32_t flag,
                   const char* level = "")
{
    if (zu_baseed_getnamedbasic(name)) return;
    zu_baseed_insertbasic();
    if (ptr_tbaseed.nbbasic <= 0) return;
    zu_tbaseedbasic& b = ptr_tbaseed.basic[ptr_tbaseed.nbbasic - 1];
    zu_winbox_texteditorsetname(b.texteditor, name);
    zu_baseed_copyname(b.location, location.c_str());
    zu_baseed_copyname(b.koxname, koxname.c_str());
    zu_baseed_copyname(b.level, level);
    b.flag = flag;
}

}  // namespace

bool zu_baseed_projectname(const char* typed, char* out)
{
    std::string name;
    for (const char* p = typed ? typed : ""; *p; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c == ' ') c = '_';
        name += c;
    }
    const bool refused = name.empty() || name.find_first_of("/\\:") != std::string::npos ||
                         name.find("..") != std::string::npos;
    zu_baseed_copyname(out, refused ? "" : name.c_str());
    return !refused;
}

void zu_baseed_projectcreate()
{
    if (zu_winbox_request("This will create a new Kestrune Zu project into workspaces, do you want to continue?", -1,
                          -1) != 0)
        return;
    if (ptr_tbaseed.projectfield &&
        zu_winbox_request("Do you want to save your project and level?", -1, -1) == 0)
        zu_baseed_saveprojectfile();
    zu_baseed_freeproject();
    if (zu_winbox_request("Set the new project name, press Ok to continue.", -1, -1) != 0) return;
    char typed[ZU_BASEED_TEXTSIZE] = "project_name";
    zu_winbox_stringmodify("Enter the new project name", typed, -1, -1);
    char name[ZU_BASEED_TEXTSIZE] = {};
    if (!zu_baseed_projectname(typed, name)) {
        zu_report_printcolor("zu_baseed_projectcreate() error: project name refused!", zu_color::kRed);
        return;
    }
    const std::string file = std::string(name) + ".prj";
    zu_baseed_copyname(ptr_tbaseed.projectfilename, file.c_str());

    // The start-up directory is the top of the roots: "../workspaces" from
    // it is the workspaces folder of the work root.
    zu_baseed_resetdirectory();
    zu_driver_setcurrentdirectory("/");
    zu_driver_createdirectory("workspaces");
    if (zu_baseed_enterdirectory("../workspaces") != 0) return;
    zu_driver_createdirectory(name);
    if (zu_baseed_enterdirectory(name) != 0) return;
    for (const char* directory : kCreateDirectories) zu_driver_createdirectory(directory);
    zu_baseed_copyname(ptr_tbaseed.workingdirectory, zu_baseed_currentdirectory());

    if (ptr_tbaseed.projectfield) zu_field_free(ptr_tbaseed.projectfield);
    ptr_tbaseed.projectfield = zu_field_new();
    for (const create_key& k : kCreateKeys) zu_field_insertkey(ptr_tbaseed.projectfield, k.name, k.value, k.control);
    zu_baseed_projectimportasset(nullptr);
    zu_baseed_projectupdate();
    create_source("basic/level01/base.koh", "", "", ZU_BASEED_BASICAUTOSAVE);
    create_source("basic/level01/base.kos", "", "", ZU_BASEED_BASICCOMPILE | ZU_BASEED_BASICAUTOSAVE, "level01");
    zu_baseed_copyname(ptr_tbaseed.workingdirectory, zu_baseed_currentdirectory());
    zu_baseed_saveproject(ptr_tbaseed.projectfilename);
}

void zu_baseed_projectupdate()
{
    if (!ptr_tbaseed.projectfield) {
        zu_baseed_projectcreate();
        return;
    }
    zu_tfield* field = ptr_tbaseed.projectfield;
    // The module folder is read from the project as it came: a project
    // without "kestrunedir" finds its modules in "./modules/".
    const char* value = zu_field_getnamedkeyvalue(field, "kestrunedir");
    const std::string d = value ? value : ".";
    for (int32_t i = 0; i < kCreateUpdateKeys; ++i) {
        const create_key& k = kCreateKeys[i];
        if (zu_field_getkeyindex(field, k.name) < 0) zu_field_insertkey(field, k.name, k.value, k.control);
    }
    const int32_t both = ZU_BASEED_BASICCOMPILE | ZU_BASEED_BASICAUTOSAVE;
    for (const char* m : kCreateModules) {
        const std::string header = std::string("basic/") + m + ".koh";
        const std::string program = std::string("basic/") + m + ".kos";
        if (std::strcmp(m, "base") == 0) {
            create_source(header.c_str(), "", "", ZU_BASEED_BASICAUTOSAVE);
            create_source(program.c_str(), "", "", ZU_BASEED_BASICAUTOSAVE);
        } else if (std::strcmp(m, "player") == 0) {
            create_source(header.c_str(), "", "", 0);
            create_source(program.c_str(), "", "", both);
        } else {
            create_source(header.c_str(), d + "/modules/" + m + ".koh", "", ZU_BASEED_BASICAUTOSAVE);
            create_source(program.c_str(), "", d + "/modules/" + m + ".kox", both);
        }
    }
    create_source("init.koh", "", "", ZU_BASEED_BASICAUTOSAVE);
    create_source("init.kos", "", "", ZU_BASEED_BASICAUTOSAVE);
}
