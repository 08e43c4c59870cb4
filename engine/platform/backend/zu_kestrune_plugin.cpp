// Engine kernel: script plug-ins, opening a file by its extension, the option
// editor.
//
// Opening by extension handles pictures, text files, scripts, videos (the
// paint tool's player, full screen) and sounds (the sound editor). Scenes,
// worlds, levels and level-editor projects have no viewer yet (the level
// editor is to come): those files are not handled (0), with a console line.
#include <cstring>
#include <string>

#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kestrune_internal.h"
#include "zu_kos.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_mouse.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_wbtexteditor.h"
#include "zu_voxem.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kLabels[] = {"install", "uninstall", "getname", "main"};

zu_txarray*& plugins() { return zu_kestrune_record().plugins; }

// The display names of the plug-ins, in list order (each one's "getname").
std::vector<std::string> names()
{
    std::vector<std::string> list;
    for (int32_t i = 0; i < zu_kestrune_getnbplugin(); ++i) {
        zu_kestrune_runlabel(zu_kestrune_getindexedplugin(i), "getname", 0, nullptr, 0.0f);
        const char* name = static_cast<const char*>(zu_kos_getvariablearesult());
        list.emplace_back(name ? name : "");
    }
    return list;
}

bool oneof(const char* extension, std::initializer_list<const char*> list)
{
    for (const char* e : list)
        if (zu_str_samename(extension, e)) return true;
    return false;
}

// Makes the file's folder the current one; answers the name without it.
const char* enterfolder(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    if (!slash) return name;
    const std::string folder(name, size_t(slash - name));
    zu_file_setcurrentdirectory(folder.empty() ? "/" : folder.c_str());
    return slash + 1;
}

int32_t openpicture(const char* name)
{
    zu_tbitmap* b = zu_bitmap_loadall(name);
    if (!b) return 0;
    zu_bitmap_setsize(b, zu_screen_getsizex(), zu_screen_getsizey());
    zu_screen_drawbitmap(0, 0, b, 0, 255, 255, 255, 255);
    zu_mouse_display();
    zu_bitmap_free(b);
    return 1;
}

// A movie, played full screen with the sound beside it; console flags.
int32_t openvideo(const char* name)
{
    zu_voxem_viewvideo(enterfolder(name), "", -1, -1, 5);
    return 1;
}

// A sound, in the sound editor.
int32_t opensound(const char* name)
{
    zu_tsound* s = zu_sound_loadall(enterfolder(name));
    if (!s) return 0;
    zu_sound_editor(s);
    zu_sound_free(s);
    return 1;
}

int32_t opentext(const char* name)
{
    zu_ttexteditor* document = zu_winbox_texteditorloadtxt(name);
    document = static_cast<zu_ttexteditor*>(zu_kestrunedialog::texteditor(document, "Text file"));
    if (document) zu_winbox_texteditorfree(document);
    return 1;
}

// A level runs as in the game with its scripts until its code quits.
int32_t openlevel(const char* name)
{
    zu_tbase* level = zu_base_load(name);
    if (!level) return 0;
    zu_baseed_test(level);
    zu_base_free(level);
    return 1;
}

// A project file becomes the level editor's project.
int32_t openproject(const char* name)
{
    zu_baseed_loadproject(nullptr, name);
    return 1;
}

int32_t openscript(const char* name)
{
    const char* load = name;
    if (!zu_driver_isconsolemode()) load = enterfolder(name);
    zu_kostools_setflag(0);
    zu_tkos* k = zu_kostools_loadkos(load);
    if (!k) {
        zu_winbox_printconsol("Errors found!");
        zu_kos_freelink(k);
        zu_winbox_consol(-1, -1);
        return 1;
    }
    zu_winbox_printconsol("Executing...");
    zu_kestrune_runlabel(k, "main", 0, nullptr, 0.0f);
    zu_kos_freelink(k);
    const int32_t errors = zu_kostools_getnberrorfound();
    if (errors == 0) {
        zu_winbox_printconsol("Operations done.");
    } else {
        const std::string line = "Errors found:" + std::to_string(errors);
        zu_winbox_printconsol(line.c_str());
        zu_winbox_consol(-1, -1);
    }
    return 1;
}

}  // namespace

int32_t zu_kestrune_insertplugin(zu_tkos* klass)
{
    if (!klass) return 0;
    for (const char* label : kLabels) {
        if (zu_kos_getlabeladress(klass, label) < 0) {
            // Not a plug-in: released, not listed. The release has no result
            // to give back, so the insertion answers 0.
            zu_kos_free(klass);
            return 0;
        }
    }
    if (!plugins()) plugins() = zu_xarray_newarraydebug(int32_t(sizeof(void*)), "zu_kestrune", __LINE__);
    if (!plugins()) return 0;
    const int32_t index = zu_xarray_getnbcell(plugins());
    if (!zu_xarray_insertcellenddebug(plugins(), "zu_kestrune", __LINE__)) return 0;
    zu_xarray_setcellvoid(plugins(), index, 0, klass);
    return zu_kestrune_runlabel(klass, "install", 0, nullptr, 0.0f);
}

int32_t zu_kestrune_pluginload() { return zu_kestrune_insertplugin(zu_kestrune_loadkos()); }

int32_t zu_kestrune_pluginclose()
{
    for (;;) {
        // The names sorted; the choice is still the plug-in's place in the list.
        const int32_t choice = zu_kestrunedialog::select("Close plugin", names(), ZU_WINBOX_SELECTSORTED);
        if (choice < 0) return -1;
        zu_kestrune_deleteplugin(choice);
    }
}

int32_t zu_kestrune_pluginlaunch(const char* label, int32_t* d, float* f, void** a)
{
    const int32_t choice = zu_kestrunedialog::listselect(names());
    if (choice < 0) return 0;
    zu_tkos* k = zu_kestrune_getindexedplugin(choice);
    const char* run = label && label[0] ? label : "main";
    if (!k || zu_kos_getlabeladress(k, run) < 0) return 0;
    zu_kestrune_runlabel(k, run, d ? *d : 0, a ? *a : nullptr, f ? *f : 0.0f);
    if (d) *d = zu_kos_getvariabledresult();
    if (f) *f = zu_kos_getvariablefresult();
    if (a) *a = zu_kos_getvariablearesult();
    return 1;
}

void zu_kestrune_deleteplugin(int32_t index)
{
    zu_tkos* k = zu_kestrune_getindexedplugin(index);
    if (!k) return;
    zu_kestrune_runlabel(k, "uninstall", 0, nullptr, 0.0f);
    zu_kos_freelink(k);
    zu_xarray_deletecelldebug(plugins(), index, "zu_kestrune", __LINE__);
    if (zu_xarray_getnbcell(plugins()) == 0) {
        zu_xarray_freedebug(plugins(), "zu_kestrune", __LINE__);
        plugins() = nullptr;
    }
}

int32_t zu_kestrune_getnbplugin() { return plugins() ? zu_xarray_getnbcell(plugins()) : 0; }

zu_tkos* zu_kestrune_getindexedplugin(int32_t index)
{
    if (index < 0 || index >= zu_kestrune_getnbplugin()) return nullptr;
    return static_cast<zu_tkos*>(zu_xarray_getcellvoid(plugins(), index, 0));
}

zu_tkos* zu_kestrune_getnamedplugin(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < zu_kestrune_getnbplugin(); ++i) {
        zu_tkos* k = zu_kestrune_getindexedplugin(i);
        zu_kestrune_runlabel(k, "getname", 0, nullptr, 0.0f);
        const char* got = static_cast<const char*>(zu_kos_getvariablearesult());
        if (got && zu_str_samename(got, name)) return k;
    }
    return nullptr;
}

int32_t zu_kestrune_command(const char* line)
{
    if (!line || !line[0]) return 0;
    char name[512] = {};
    zu_kos_getfield(name, line, 0);
    zu_winbox_printconsol(name);
    if (!name[0] || zu_file_getsize(name) == 0) return 0;
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    if (!dot || (slash && dot < slash)) return 0;
    const char* extension = dot + 1;

    if (oneof(extension, {"bpq", "bpk", "iff", "lbm", "gif", "tga", "dds"})) {
        const std::string full = name;
        const char* file = enterfolder(full.c_str());
        return openpicture(file);
    }
    if (oneof(extension, {"txt", "asc", "htm", "xml", "c", "h", "cpp", "hpp", "py", "ms"})) return opentext(name);
    if (oneof(extension, {"kos", "kox", "koz"})) return openscript(name);
    if (zu_str_samename(extension, "vid")) {
        const std::string full = name;
        return openvideo(full.c_str());
    }
    if (oneof(extension, {"snd", "wav"})) {
        const std::string full = name;
        return opensound(full.c_str());
    }
    if (zu_str_samename(extension, "scn")) {
        zu_tscn3d* scene = zu_scn3d_load(name);
        if (!scene) return 0;
        zu_baseed_testscn3d(scene);
        zu_scn3d_free(scene);
        return 1;
    }
    if (zu_str_samename(extension, "wld")) {
        zu_tworld3d* world = zu_world3d_load(name, nullptr);
        if (!world) return 0;
        zu_baseed_testworld3d(world);
        zu_world3d_free(world);
        return 1;
    }
    if (zu_str_samename(extension, "bse")) return openlevel(name);
    if (zu_str_samename(extension, "prj")) return openproject(name);
    return 0;
}

void zu_kestrune_option()
{
    // The toolkit's "Options" may be chosen while the kernel is down: there
    // is no option field to edit then.
    if (!zu_kestrune_isinstalled()) return;
    zu_tfield* field = zu_sys_getfield();
    zu_tfield* edited = static_cast<zu_tfield*>(zu_kestrunedialog::field(field, "Kestrune options"));
    if (edited != field) zu_sys_setfield(edited);
    zu_kestrune_updateoption();
}
