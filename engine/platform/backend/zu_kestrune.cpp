// Engine kernel: installation, the option field and the renderer's flags.
#include "zu_kestrune.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_kestrune_filebuffer.h"
#include "zu_kestrune_internal.h"
#include "zu_kestruneimports.h"
#include "zu_kos.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_modules.h"
#include "zu_profile.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_version.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"
#include "zu_xarray.h"

namespace {

// The one kernel record. Install fills it, uninstall clears only the installed mark after its
// teardown, and zu_kestrune_reset empties the name and the directory too, so those two texts
// outlive an uninstall.
zu_tkestrunerecord g_kernel;
// Null means no tracing. It is kept across installs and uninstalls, and reset drops it.
zu_tkestrunetrace g_trace = nullptr;

constexpr char kConfigArchive[] = "kestrunezu.dsk";
constexpr char kSplash[] = "splashscreen.bpk";
constexpr char kOptionFile[] = "kestrune.fld";

// The modules the kernel brings up, in its order: the first five before the
// option field, the others with the built-in pack mounted.
constexpr const char* kFirstInstall[] = {"zu_sys", "zu_scratchbuffer", "zu_filevirtual", "zu_mouse", "zu_profile"};
constexpr const char* kPackInstall[] = {"zu_kos",    "zu_bitmap",      "zu_font",
                                        "zu_winbox", "zu_kostools",    "zu_render",
                                        "zu_soundmixer", "zu_baseed", "zu_groundgenerator"};
// And takes down, in this order (the bitmaps and the renderer's state have no
// step here).
constexpr const char* kUninstall[] = {"zu_groundgenerator", "zu_baseed",  "zu_soundmixer", "zu_render",
                                      "zu_profile",         "zu_kostools", "zu_winbox",    "zu_font",
                                      "zu_mouse",           "zu_kos",     "zu_filevirtual", "zu_scratchbuffer",
                                      "zu_sys"};
// The counts follow the arrays, 5, 9 and 13 names here, so a module added to a list needs no other
// change in this file.
constexpr int32_t kNbFirst = int32_t(sizeof kFirstInstall / sizeof kFirstInstall[0]);
constexpr int32_t kNbPack = int32_t(sizeof kPackInstall / sizeof kPackInstall[0]);
constexpr int32_t kNbUninstall = int32_t(sizeof kUninstall / sizeof kUninstall[0]);

// The option field: 56 rows.
constexpr zu_tkestruneoption kOptions[ZU_KESTRUNE_NBOPTION] = {
    {"kestrune_startupscreen", "0,0,32,\"\"", "string"},
    {"kestrune_debug", "1", "list(0,1,2)"},
    {"kestrune_profiler", "1", "bool"},
    {"kestrune_logfile", "0", "bool"},
    {"kestrune_viewmode", "0", "list(0,1,2)"},
    {"kestrune_pack", "6", "int1limit(0,6)"},
    {"kestrune_dithering", "1", "bool"},
    {"---------- 0 ----------", "", ""},
    {"render_hardwarerender", "1", "bool"},
    {"render_hardwarestaticgeom", "1", "bool"},
    {"render_hardwaredynamicgeom", "1", "bool"},
    {"render_mode", "zbuffer", "list(zbuffer,wireframe)"},
    {"render_texturemipmap", "1", "bool"},
    {"render_texturelimit", "2048", "list(0,64,128,256,512,1024,2048)"},
    {"render_multichannel", "1", "bool"},
    {"render_farclipping", "32767", "int1limit(17,8388352)"},
    {"render_fov", "2048", "int1limit(256,3000)"},
    {"render_facebuffer", "4096", "int1limit(100,10000000)"},
    {"render_backgroundcolor", "255,0,0,0", "color"},
    {"render_shadow", "1", "bool"},
    {"render_highquality", "0", "bool"},
    {"---------- 1 ----------", "", ""},
    {"baseeditor_fastrendering", "1", "bool"},
    {"baseeditor_edgedface", "1", "bool"},
    {"baseeditor_displaygrid", "1", "bool"},
    {"baseeditor_displaycollision", "1", "bool"},
    {"baseeditor_displaypath", "1", "bool"},
    {"baseeditor_displaypathfind", "1", "bool"},
    {"baseeditor_displayeventbox", "1", "bool"},
    {"baseeditor_displaylight", "1", "bool"},
    {"baseeditor_animateactor", "0", "bool"},
    {"---------- 2 ----------", "", ""},
    {"importer_optimizationlevel", "2", "int1limit,0,2"},
    {"importer_welding", "1", "bool"},
    {"importer_weldingsize", "32", "int1limit,1,16777216"},
    {"importer_skindepth", "0", "int1"},
    {"importer_ngonify", "2", "int1limit(0,2)"},
    {"importer_octree", "1", "bool"},
    {"importer_center", "xyz", "list(no,xyz,y,pivot)"},
    {"importer_scale", "256", "int1limit(1,99999)"},
    {"importer_texturecompression", "rgb", "list(rgb,paletted,zutc,dct,vq)"},
    {"importer_lightraytracing", "1", "bool"},
    {"importer_lightradiosity", "0", "bool"},
    {"importer_fastradiosity", "1", "bool"},
    {"importer_radiosityiteration", "1", "int1limit(1,99)"},
    {"importer_radiosityradius", "4", "int1limit(1,99999)"},
    {"importer_radiosityattenuation", "32", "int1limit(1,256)"},
    {"importer_cameraspeed", "256", "int1limit(0,65536)"},
    {"importer_quaternionspeed", "256", "int1limit(0,65536)"},
    {"importer_morphspeed", "256", "int1limit(0,65536)"},
    {"importer_ambientlight", "255,0,0,0", "color"},
    {"importer_releaselight", "1", "bool"},
    {"importer_smoothlight", "1", "bool"},
    {"importer_forcenormal", "0", "bool"},
    {"importer_releasefirstframe", "0", "bool"},
    {"---------- 3 ----------", "", ""},
};

// Installs or takes down one module through the module table; a module the
// table does not hold yet is skipped.
void callmodule(const char* name, bool install)
{
    const zu_tmodule* m = zu_modules_findmodule(name);
    if (!m) return;
    void (*step)() = install ? m->install : m->uninstall;
    // A module without the wanted step is passed over before the trace, so the trace lists just
    // the steps that really run.
    if (!step) return;
    // The trace goes first, so when a step does not come back its module is the last name
    // reported.
    if (g_trace) g_trace(name, install ? 1 : 0);
    step();
}

void copytext(char* destination, const char* text)
{
    // The destination must hold 512 bytes. Longer text is cut to 511 characters and its
    // terminator, and a null text gives an empty string.
    std::snprintf(destination, 512, "%s", text ? text : "");
}

int32_t optionint(const char* name)
{
    // The last argument is where the start-up screen and the background colour pass the index of
    // one comma-separated part; options read here as one number pass -1.
    return zu_field_getnamedkeyint(zu_sys_getfield(), name, -1);
}

bool optionequals(const char* name, const char* text)
{
    const char* value = zu_field_getnamedkeyvalue(zu_sys_getfield(), name);
    // A missing key answers false, so a caller that sets a flag on a match leaves it alone when
    // the option is absent.
    return value && zu_str_samename(value, text);
}

// The built-in pack as a memory file mounted as an archive.
void mountpack()
{
    // The memory file has to exist under its name before the archive can be mounted from it;
    // unmountpack goes the other way round.
    zu_filememory_directinstall(ZU_KESTRUNE_FILEBUFFERNAME, zu_kestrune_filebuffer, zu_kestrune_filebuffersize);
    zu_filevirtual_insert(ZU_KESTRUNE_FILEBUFFERNAME, 0);
}

void unmountpack()
{
    // The mount's result is not kept, so the archive is found again by name, and a mount that
    // failed is simply passed over. It goes before the memory file it was mounted from.
    zu_tfilevirtual* pack = zu_filevirtual_getnamedfilevirtual(ZU_KESTRUNE_FILEBUFFERNAME);
    if (pack) zu_filevirtual_delete(pack);
    zu_filememory_uninstall(ZU_KESTRUNE_FILEBUFFERNAME);
}

void unmountconfig()
{
    // The pointer serves as the mark that the archive was mounted. It is cleared below, so a
    // second call, such as the one at uninstall after install has already unmounted it, does
    // nothing.
    if (!g_kernel.configarchive) return;
    zu_tfilevirtual* archive = zu_filevirtual_getnamedfilevirtual(kConfigArchive);
    if (archive) zu_filevirtual_delete(archive);
    g_kernel.configarchive = nullptr;
}

// The frame time's half, the splash's counters' step. A frame time of 0 (a
// clock that has not moved) still steps by 1, so the splash always ends.
int32_t splashstep()
{
    // A frame time of 33 gives a step of 16, so the 256-count fade takes 16 frames; a frame time
    // of 1 halves to 0 and is raised to 1.
    const int32_t half = zu_sys_gettimer() >> 1;
    return half > 0 ? half : 1;
}

void printoutlined(const char* text, int32_t x, int32_t y)
{
    // Four copies, each one pixel off, make the outline. The text itself is printed last so that
    // it lies on top of them.
    zu_winbox_printfont(text, x - 1, y, 1, 0);
    zu_winbox_printfont(text, x + 1, y, 1, 0);
    zu_winbox_printfont(text, x, y - 1, 1, 0);
    zu_winbox_printfont(text, x, y + 1, 1, 0);
    zu_winbox_printfont(text, x, y, 1, 65535);
}

// The splash picture when its file holds a byte: null, and no line, for a
// missing or empty file.
zu_tbitmap* loadsplash()
{
    int32_t size = 0;
    const int32_t file = zu_file_openread(kSplash, &size);
    if (file < 0) return nullptr;
    // The file is closed whether or not the load succeeded. The bitmap belongs to the caller,
    // which frees it.
    zu_tbitmap* splash = zu_bitmap_loadchunck(file, size, 0);
    zu_file_close(file);
    return splash;
}

void showsplash(zu_tbitmap* splash)
{
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    // The picture itself is resized to the current screen, so the screen mode must be set before
    // this.
    zu_bitmap_changesize(splash, w, h);
    // The counter is passed to the draw as its rising level and stays below 256. The step is taken
    // anew after each flush, so the fade follows the frame time rather than a number of frames.
    for (int32_t counter = 0; counter < 256; counter += splashstep()) {
        zu_screen_clear();
        zu_screen_drawbitmap(0, 0, splash, 10, counter, 255, 255, 255);
        zu_screen_flush();
    }
    // The fade can stop short of the full level, at 240 with steps of 16, so the picture is drawn
    // once more at 255 before the text goes over it.
    zu_screen_drawbitmap(0, 0, splash, 0, 255, 255, 255, 255);
    printoutlined(g_kernel.name, 4, 4);
    printoutlined("Starting up...", 4, 20);
    // Nothing is redrawn while the picture is held. The counter adds up halves of the frame time,
    // so 512 is about 1024 timer units: 32 flushes at a frame time of 33.
    for (int32_t counter = 0; counter < 512; counter += splashstep()) zu_screen_flush();
}

void banner()
{
    zu_winbox_printcolorconsol("Kestrune engine - a 3D game engine with its scripts and tools", 15);
    zu_winbox_printcolorconsol("Type help on the console for its commands.", 15);
    // The date and time are those of this source file's compilation, so they do not move when only
    // other files are rebuilt.
    const std::string line = std::string(g_kernel.name) + " - " + zu_driver_getmachinename() + " - " + __DATE__ +
                             " - " + __TIME__;
    zu_winbox_printconsol(line.c_str());
    zu_winbox_printconsol("");
}

zu_tkos* loadfirst(const char* const* names, int32_t count)
{
    // A missing name loads nothing, silently.
    for (int32_t i = 0; i < count; ++i) {
        // The first name that loads wins and the later ones are not tried, so the order of the
        // list is the order of preference. The caller takes over the class.
        zu_tkos* k = zu_kostools_loadkos(names[i]);
        if (k) return k;
    }
    return nullptr;
}

}  // namespace

zu_tkestrunerecord& zu_kestrune_record() { return g_kernel; }

const zu_tkestruneoption* zu_kestrune_getoptionrow(int32_t position)
{
    return position >= 0 && position < ZU_KESTRUNE_NBOPTION ? &kOptions[position] : nullptr;
}

int32_t zu_kestrune_getnbinstallorder() { return kNbFirst + kNbPack; }

const char* zu_kestrune_getinstallorder(int32_t index)
{
    if (index < 0 || index >= kNbFirst + kNbPack) return nullptr;
    // The two lists read as one: index 4 is zu_profile, the last of the first list, and index 5 is
    // zu_kos, the first of the second.
    return index < kNbFirst ? kFirstInstall[index] : kPackInstall[index - kNbFirst];
}

int32_t zu_kestrune_getnbuninstallorder() { return kNbUninstall; }

const char* zu_kestrune_getuninstallorder(int32_t index)
{
    return index >= 0 && index < kNbUninstall ? kUninstall[index] : nullptr;
}

void zu_kestrune_settrace(zu_tkestrunetrace trace) { g_trace = trace; }

int32_t zu_kestrune_runlabel(zu_tkos* klass, const char* label, int32_t d, void* a, float f)
{
    // A label the class does not have gives -1 and runs nothing.
    const int32_t index = zu_kos_getlabeladress(klass, label);
    if (index < 0) return -1;
    return zu_kos_execute(klass, index, d, a, f);
}

int32_t zu_kestrune_install(int32_t mode)
{
    // A second install changes nothing and answers 1, whatever its mode.
    if (g_kernel.installed) return 1;
    // Clear the record but keep what outlives an install (nothing yet).
    g_kernel.plugins = nullptr;
    g_kernel.tree = zu_tkestrunetree{};
    g_kernel.treelines.clear();
    g_kernel.configarchive = nullptr;
    copytext(g_kernel.name, zu_version::kName);
    zu_file_getcurrentdirectory(g_kernel.startupdirectory);
    // The mark is set before the modules come up, so an install called from one of their steps
    // returns at once, and redraws asked for through the import table already pass.
    g_kernel.installed = 1;

    // These come first because the code just below mounts an archive, stores the option field and
    // switches the profiler.
    for (const char* name : kFirstInstall) callmodule(name, true);
    zu_file_setcachesize(8192);

    // The option field's source.
    if (mode == ZU_KESTRUNE_EMBEDDED) {
        // With a field already in place zu_kestrune_updateoption does not look for the option
        // file, so an embedded start gets its values from the built-in rows.
        if (!zu_sys_getfield()) zu_sys_setfield(zu_field_new());
    } else {
        // Mounted before the options are read, so that the option file can be found in it.
        g_kernel.configarchive = zu_filevirtual_insert(kConfigArchive, 0);  // null when missing or empty
    }
    zu_kestrune_updateoption();

    // The start-up screen.
    {
        zu_tfield* field = zu_sys_getfield();
        // The row holds width, height, depth and driver as parts 0 to 3. The built-in row has
        // width and height 0, so the 800 by 600, 16-bit mode is set and its depth of 32 is not
        // used.
        const int32_t width = zu_field_getnamedkeyint(field, "kestrune_startupscreen", 0);
        const int32_t height = zu_field_getnamedkeyint(field, "kestrune_startupscreen", 1);
        const int32_t depth = zu_field_getnamedkeyint(field, "kestrune_startupscreen", 2);
        char driver[512] = {};
        const char* value = zu_field_getnamedkeyvalue(field, "kestrune_startupscreen");
        if (value) zu_kos_getfield(driver, value, 3);
        // Both sizes must be given; one alone falls back to the default mode as well.
        if (width != 0 && height != 0)
            zu_screen_setmode(width, height, depth, -1, driver);
        else
            zu_screen_setmode(800, 600, 16, -1, "");
    }

    const bool console = zu_driver_isconsolemode() != 0;
    // The splash's first chance: one in the configuration archive or the
    // roots wins over the built-in one.
    zu_tbitmap* splash = nullptr;
    if (mode != ZU_KESTRUNE_EMBEDDED && !console) splash = loadsplash();

    // The pack stays mounted while the second group installs and the init script and splash are
    // looked for, and is gone before the script's main runs.
    mountpack();
    for (const char* name : kPackInstall) callmodule(name, true);

    zu_tkos* startup = nullptr;
    if (!console) {
        if (mode != ZU_KESTRUNE_EMBEDDED) {
            static constexpr const char* kInit[] = {"init.koz", "init.koc", "init.kox", "init.kos"};
            static constexpr const char* kInitCompiled[] = {"init.koc"};
            // A compiled-only start looks for init.koc alone; other starts try the four endings in
            // turn, init.koz first.
            startup = mode == ZU_KESTRUNE_COMPILEDONLY ? loadfirst(kInitCompiled, 1) : loadfirst(kInit, 4);
            if (startup) {
                zu_kestrune_runlabel(startup, "startup", 0, nullptr, 0.0f);
                // The script's result replaces the caller's mode, so the startup label can switch
                // off the splash below and, unless main changes the mode again, the plug-in step
                // at the end.
                mode = zu_kos_getvariabledresult();
            }
        }
        banner();
        if (mode != ZU_KESTRUNE_EMBEDDED && mode != ZU_KESTRUNE_COMPILEDONLY) {
            // Now the built-in pack answers when the first chance found none.
            if (!splash) splash = loadsplash();
            // A picture found at the first chance is not shown when the script has changed the
            // mode to one without a splash; it is still freed below.
            if (splash) showsplash(splash);
        }
        if (splash) zu_bitmap_free(splash);
        splash = nullptr;
    }
    if (splash) zu_bitmap_free(splash);

    unmountpack();
    // In console mode the modules are up, but no script, banner, splash or plug-in is handled. A
    // mounted configuration archive stays until uninstall.
    if (console) return 1;

    if (startup) {
        zu_kestrune_runlabel(startup, "main", 0, nullptr, 0.0f);
        // The result of main replaces the mode once more. A 0 ends the install with the answer 0,
        // but the modules are up and the kernel stays marked installed, so zu_kestrune_uninstall
        // is still needed.
        mode = zu_kos_getvariabledresult();
        zu_kos_free(startup);
        if (mode == 0) {
            unmountconfig();
            return 0;
        }
    }
    if (mode == ZU_KESTRUNE_EMBEDDED) return 1;

    // Unmounted before the plug-in names are tried, so a plug-in is not taken from the
    // configuration archive.
    unmountconfig();
    static constexpr const char* kPlugin[] = {"plugin.kos", "plugin.kox", "plugin.koz"};
    // At most one plug-in is loaded here, the first of the three names found. It is handed to the
    // plug-in list and not freed here.
    if (zu_tkos* plugin = loadfirst(kPlugin, 3)) zu_kestrune_insertplugin(plugin);
    return 1;
}

void zu_kestrune_uninstall()
{
    if (!g_kernel.installed) return;
    // From the last to the first, so that removing one does not shift the indices still to come.
    for (int32_t i = zu_kestrune_getnbplugin() - 1; i >= 0; --i) zu_kestrune_deleteplugin(i);
    if (zu_tfield* field = zu_sys_getfield()) {
        // The field is freed and forgotten while zu_sys is still up, since that module is taken
        // down last. With it gone, the next install reads or builds its options afresh.
        zu_field_free(field);
        zu_sys_resetfield();
    }
    unmountconfig();
    for (const char* name : kUninstall) callmodule(name, false);
    g_kernel.installed = 0;
}

int32_t zu_kestrune_isinstalled() { return g_kernel.installed; }

void zu_kestrune_updateoption()
{
    // The file is read only when there is no field yet. A later call applies the values held in
    // memory again and does not go back to the file.
    if (!zu_sys_getfield()) {
        zu_tfield* loaded = zu_field_load(kOptionFile);  // null when missing or empty
        zu_sys_setfield(loaded ? loaded : zu_field_new());
    }
    zu_tfield* field = zu_sys_getfield();
    for (int32_t position = 0; position < ZU_KESTRUNE_NBOPTION; ++position) {
        const zu_tkestruneoption& row = kOptions[position];
        // A value already in the field is kept; only missing rows get their built-in value and
        // control. Moving each row to its table index then puts the 56 rows at positions 0 to 55.
        if (!zu_field_getnamedkeyvalue(field, row.name)) zu_field_insertkey(field, row.name, row.value, row.control);
        zu_field_movenamedkeytopos(field, row.name, position);
    }
    if (zu_field_getnamedkeyvalue(field, "")) zu_field_movenamedkeytopos(field, "", ZU_KESTRUNE_NBOPTION);

    const int32_t debug = optionint("kestrune_debug");
    // A value outside 0 to 2 leaves the current debug mode as it is.
    if (debug >= 0 && debug <= 2) zu_sys_setdebugmode(debug);
    if (optionint("kestrune_profiler") != 0)
        zu_profile_enable();
    else
        zu_profile_disable();
    if (optionint("kestrune_logfile") != 0)
        zu_sys_enablelog();
    else
        zu_sys_disablelog();
    // The option counts in 1/256 of a unit: the built-in 32 becomes 0.125, and 256 would be 1.0.
    zu_eng3d_setweldingsize(float(optionint("importer_weldingsize")) / 256.0f);
}

// After a reset the record's name is empty, so the constant answers whenever the kernel is not
// installed.
const char* zu_kestrune_getname() { return g_kernel.installed ? g_kernel.name : zu_version::kName; }

int32_t zu_kestrune_getversion() { return zu_version::kNumber; }

// Points into the kernel record: filled by install, still there after uninstall, empty after a
// reset.
const char* zu_kestrune_getstartupdirectory() { return g_kernel.startupdirectory; }

const void* zu_kestrune_getfilebufferpointer() { return zu_kestrune_filebuffer; }

int32_t zu_kestrune_getfilebuffersize() { return zu_kestrune_filebuffersize; }

// Starts from the caller's flags and adds bits from the options; the hardware bit is the only one
// that can be taken away. With the built-in option values only the static and dynamic geometry
// bits are added.
int32_t zu_kestrune_eng3dflags(int32_t flags)
{
    if (optionequals("render_mode", "wireframe")) flags |= ZU_KESTRUNE_ENG3D_WIREFRAME;
    if (optionequals("render_multichannel", "0")) flags |= ZU_KESTRUNE_ENG3D_SINGLECHANNEL;
    const char* hq = zu_field_getnamedkeyvalue(zu_sys_getfield(), "render_highquality");
    // Anything but 0 turns high quality on, not just 1; a missing key leaves the caller's bit
    // alone.
    if (hq && !zu_str_samename(hq, "0")) flags |= ZU_KESTRUNE_ENG3D_HIGHQUALITY;
    if (optionequals("render_texturemipmap", "0")) flags |= ZU_KESTRUNE_ENG3D_NOMIPMAP;
    // The option can only refuse hardware rendering the caller asked for; it does not turn it on
    // for a caller that did not.
    if ((flags & ZU_KESTRUNE_ENG3D_HARDWARE) && optionint("render_hardwarerender") == 0)
        flags &= ~ZU_KESTRUNE_ENG3D_HARDWARE;
    if (optionint("render_hardwarestaticgeom") != 0) flags |= ZU_KESTRUNE_ENG3D_STATICGEOM;
    if (optionint("render_hardwaredynamicgeom") != 0) flags |= ZU_KESTRUNE_ENG3D_DYNAMICGEOM;
    return flags;
}

void zu_kestrune_installeng3d(int32_t flags)
{
    // The options and the screen mode must be set up first, as both are read here.
    zu_eng3d_install(zu_kestrune_eng3dflags(flags), optionint("render_facebuffer"));
    // The clipping limits are inclusive, hence the minus one: a screen 800 wide clips from 0 to
    // 799.
    zu_eng3d_setclipping(0, zu_screen_getsizex() - 1, 0, zu_screen_getsizey() - 1, optionint("render_farclipping"));
    zu_eng3d_setfov(optionint("render_fov"));
    zu_tfield* field = zu_sys_getfield();
    // The colour option has four parts, 255,0,0,0 when built in. Part 0 is skipped and parts 1 to
    // 3 are passed on.
    zu_eng3d_setbackgroundcolor(zu_field_getnamedkeyint(field, "render_backgroundcolor", 1),
                                zu_field_getnamedkeyint(field, "render_backgroundcolor", 2),
                                zu_field_getnamedkeyint(field, "render_backgroundcolor", 3));
}

void zu_kestrune_uninstalleng3d() { zu_eng3d_uninstall(); }

namespace {
// The tree window exists only while the kernel is installed.
void kestrune_redraw(int32_t full)
{
    // Lower floors may ask for a redraw at any time; before install and after uninstall the
    // request is dropped.
    if (g_kernel.installed) zu_kestrune_display(full);
}

// What the lower floors read of the kernel.
constexpr zu_tkestruneimports kKestruneImports = {.open = zu_kestrune_command,
                                                  .optioneditor = zu_kestrune_option,
                                                  .pluginload = zu_kestrune_pluginload,
                                                  .pluginclose = zu_kestrune_pluginclose,
                                                  .pluginlaunch = zu_kestrune_pluginlaunch,
                                                  .getnbplugin = zu_kestrune_getnbplugin,
                                                  .deleteplugin = zu_kestrune_deleteplugin,
                                                  .installeng3d = zu_kestrune_installeng3d,
                                                  .display = kestrune_redraw};
}  // namespace

// Only the table's address is handed over, which stays valid as the table lives as long as the
// program. No install is needed first.
void zu_kestrune_link() { zu_kestruneimports_set(&kKestruneImports); }

// Puts the kernel's record back to its empty state without running any module's uninstall step;
// for an orderly shutdown zu_kestrune_uninstall does that work.
void zu_kestrune_reset()
{
    // The plug-in classes belong to the script machine, whose reset frees
    // them; only the list goes here.
    if (g_kernel.plugins) zu_xarray_freedebug(g_kernel.plugins, __FILE__, __LINE__);
    g_kernel.plugins = nullptr;
    g_kernel.tree = zu_tkestrunetree{};
    g_kernel.treelines.clear();
    // Install does not clear this report, unlike the tree lines above, so it lasts from one
    // install to the next until a reset.
    g_kernel.benchreport.clear();
    g_kernel.configarchive = nullptr;
    // With the mark down, the next install goes through all its steps again instead of returning
    // at once.
    g_kernel.installed = 0;
    g_kernel.name[0] = 0;
    g_kernel.startupdirectory[0] = 0;
    g_trace = nullptr;
    zu_kestrunedialog::reset();
}
