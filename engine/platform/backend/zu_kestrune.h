// Engine kernel: installs and removes every engine module in its fixed
// order, owns the engine option field (the system field, stored as
// "kestrune.fld") and applies it, chooses the start-up screen mode, mounts
// the built-in pack while the modules install, prints the start-up banner and,
// in a standalone start, runs the start-up script, shows the splash screen
// and loads the plug-in script. Around it: the interactive tools (load or run
// a script, pack or unpack a file, extract or attach an archive), the script
// plug-in list, opening a file by its extension, the option editor, the
// engine tree window and the benchmark tool.
//
// Decisions of this module:
// - The modules are installed and removed through the module table by name
//   (zu_modules.h), in the kernel's own order; a module of that order that the
//   table does not hold yet is skipped. The kernel includes none of their
//   headers for this. zu_kestrune_getinstallorder lists the order.
// - A second install while installed, or an uninstall while not installed,
//   does nothing.
// - Start-up modes: ZU_KESTRUNE_EMBEDDED (the engine inside a program that
//   brings its own data: the game), ZU_KESTRUNE_STANDALONE and
//   ZU_KESTRUNE_COMPILEDONLY (the start-up script only as "init.koc", no
//   splash). Any other value behaves as standalone.
// - Standalone files (the configuration archive "kestrunezu.dsk", the
//   start-up and plug-in scripts, "splashscreen.bpk") are compiled code or
//   data read through the file layer, which resolves every name inside the
//   disc and work roots or a mounted archive (the configuration archive and
//   the built-in pack); nothing is read beside the program.
// - Packing with the public-key cipher shows the key derived from the
//   password ("Public key used: ..."), which a reader of the pack needs, on
//   the screen only: neither the key nor the password reaches the log file.
// - Unpack, extract and attach write only under a plain base name (a name
//   with a directory keeps its last part; an empty name, "." or "..", a
//   drive prefix or an absolute path is refused with a console line), which
//   the file layer writes inside the work root.
// - The kernel's dialogs (file selector, selectors, masked input, choice
//   lists, field editor, text editor) go through zu_kestrune_dialogs.cpp,
//   which opens the toolkit's own and traces every call for the kernel's
//   tests (a password never).
#pragma once
#include <cstdint>

struct zu_tkos;
struct zu_twinboxmenu;
struct zu_twbwindow;

// Start-up modes.
constexpr int32_t ZU_KESTRUNE_STANDALONE = 1;
constexpr int32_t ZU_KESTRUNE_EMBEDDED = 2;
constexpr int32_t ZU_KESTRUNE_COMPILEDONLY = 3;

// Renderer flags the kernel adds from the options.
constexpr int32_t ZU_KESTRUNE_ENG3D_WIREFRAME = 2;
constexpr int32_t ZU_KESTRUNE_ENG3D_SINGLECHANNEL = 4;
constexpr int32_t ZU_KESTRUNE_ENG3D_HIGHQUALITY = 8;
constexpr int32_t ZU_KESTRUNE_ENG3D_NOMIPMAP = 32;
constexpr int32_t ZU_KESTRUNE_ENG3D_HARDWARE = 64;
constexpr int32_t ZU_KESTRUNE_ENG3D_STATICGEOM = 0x200;
constexpr int32_t ZU_KESTRUNE_ENG3D_DYNAMICGEOM = 0x400;

// The option field's rows (56 positions).
constexpr int32_t ZU_KESTRUNE_NBOPTION = 56;
struct zu_tkestruneoption {
    const char* name;
    const char* value;
    const char* control;
};
const zu_tkestruneoption* zu_kestrune_getoptionrow(int32_t position);  // null outside 0 to 55

// ---- installation ----
// 1 when the engine is ready, 0 when the start-up script's main label
// answered 0 (the caller then uninstalls and stops).
int32_t zu_kestrune_install(int32_t mode);
void zu_kestrune_uninstall();
int32_t zu_kestrune_isinstalled();
// The modules the kernel installs, in its order (absent ones included), and
// the order of removal.
int32_t zu_kestrune_getnbinstallorder();
const char* zu_kestrune_getinstallorder(int32_t index);
int32_t zu_kestrune_getnbuninstallorder();
const char* zu_kestrune_getuninstallorder(int32_t index);
// Observes every install and uninstall the kernel runs through the table
// (module name, 1 install or 0 uninstall); null removes it. Tests.
using zu_tkestrunetrace = void (*)(const char* module, int32_t install);
void zu_kestrune_settrace(zu_tkestrunetrace trace);

// Fills in and applies the option field (creates it from "kestrune.fld", or
// empty, when there is none).
void zu_kestrune_updateoption();

const char* zu_kestrune_getname();
int32_t zu_kestrune_getversion();
const char* zu_kestrune_getstartupdirectory();
const void* zu_kestrune_getfilebufferpointer();
int32_t zu_kestrune_getfilebuffersize();

// The renderer with the caller's flags completed from the options
// (zu_kestrune_eng3dflags), its face budget, clipping, field of view and
// background colour from the options.
void zu_kestrune_installeng3d(int32_t flags);
int32_t zu_kestrune_eng3dflags(int32_t flags);
void zu_kestrune_uninstalleng3d();

// ---- interactive tools ----
zu_tkos* zu_kestrune_loadkos();
// Each argument may be null; the given ones are inputs and receive the
// result registers.
void zu_kestrune_runkos(const char* label, int32_t* d, float* f, void** a);
void zu_kestrune_packfile();
void zu_kestrune_unpackfile();
void zu_kestrune_extractfilevirtual();
void zu_kestrune_attachfilevirtual();
// A plain base name of a name that the kernel writes: 1 and the name in out
// (512 bytes), or 0 (refused).
int32_t zu_kestrune_safebasename(const char* name, char* out);

// ---- script plug-ins ----
int32_t zu_kestrune_insertplugin(zu_tkos* klass);
int32_t zu_kestrune_pluginload();
int32_t zu_kestrune_pluginclose();
int32_t zu_kestrune_pluginlaunch(const char* label, int32_t* d, float* f, void** a);
void zu_kestrune_deleteplugin(int32_t index);
int32_t zu_kestrune_getnbplugin();
zu_tkos* zu_kestrune_getindexedplugin(int32_t index);
// The first plug-in whose "getname" answers the name (A-Z folded), or null.
zu_tkos* zu_kestrune_getnamedplugin(const char* name);

// ---- opening a file by its extension, the option editor ----
int32_t zu_kestrune_command(const char* line);
void zu_kestrune_option();

// ---- the engine tree window ----
// The tree nodes' expansion flags, in the tree's order.
enum : int32_t {
    ZU_KESTRUNE_TREE_PROJECT = 0,
    ZU_KESTRUNE_TREE_BASIC,
    ZU_KESTRUNE_TREE_BASE,  // then its 15 kinds
    ZU_KESTRUNE_TREE_BASENAME,
    ZU_KESTRUNE_TREE_BASEMATERIAL,
    ZU_KESTRUNE_TREE_BASESECTOR,
    ZU_KESTRUNE_TREE_BASEOBJECT,
    ZU_KESTRUNE_TREE_BASEPORTAL,
    ZU_KESTRUNE_TREE_BASEOCCLUDER,
    ZU_KESTRUNE_TREE_BASEMODEL,
    ZU_KESTRUNE_TREE_BASEACTOR,
    ZU_KESTRUNE_TREE_BASELIGHT,
    ZU_KESTRUNE_TREE_BASESHADOW,
    ZU_KESTRUNE_TREE_BASEBUNDLE,
    ZU_KESTRUNE_TREE_BASEBITMAP,
    ZU_KESTRUNE_TREE_BASEEVENTBOX,
    ZU_KESTRUNE_TREE_BASEPATH,
    ZU_KESTRUNE_TREE_BASEPATHFIND,
    ZU_KESTRUNE_TREE_WORLD,  // then its 6 kinds
    ZU_KESTRUNE_TREE_WORLDNAME,
    ZU_KESTRUNE_TREE_WORLDMATERIAL,
    ZU_KESTRUNE_TREE_WORLDSECTOR,
    ZU_KESTRUNE_TREE_WORLDOBJECT,
    ZU_KESTRUNE_TREE_WORLDPORTAL,
    ZU_KESTRUNE_TREE_WORLDOCCLUDER,
    ZU_KESTRUNE_TREE_SCENE,  // then its 3 kinds
    ZU_KESTRUNE_TREE_SCENENAME,
    ZU_KESTRUNE_TREE_SCENEMATERIAL,
    ZU_KESTRUNE_TREE_SCENEOBJECT,
    ZU_KESTRUNE_TREE_NBFLAG  // 29
};
// The tree window's part of the kernel record, cleared at install.
struct zu_tkestrunetree {
    zu_twinboxmenu* menu;
    zu_twbwindow* treewindow;     // the tree in its resource "Tree"
    zu_twbwindow* consolewindow;  // the console strip in its resource "Text"
    int32_t widthshift;
    int32_t offsetx;
    int32_t firstline;
    int32_t nbline;
    int32_t expand[ZU_KESTRUNE_TREE_NBFLAG];
};
zu_tkestrunetree* zu_kestrune_gettree();
void zu_kestrune_display(int32_t flag);
// The tree's lines as the last zu_kestrune_display walked them (before the
// offset and the cut): count, and each line with its kind (1 node, 0 element).
int32_t zu_kestrune_gettreenbline();
const char* zu_kestrune_gettreeline(int32_t index, int32_t* node);

// ---- the benchmark tool ----
void zu_kestrune_benchmark();
// The check code's constant: a cosmetic tag of a result line.
constexpr uint32_t ZU_KESTRUNE_BENCHTAG = 0x5A7E8194u;

// ---- script twins, module table ----
// Registers the kernel's 29 twins in the class (null: the native callback
// list), from one table of binder rows (zu_kestrune_twins.cpp).
void zu_kestrune_ginstall(zu_tkos* klass);
// Hands down the shell's opener and the toolkit's option editor
// (zu_kestruneimports.h).
void zu_kestrune_link();
// Back to program-start state (plug-ins released, record cleared).
void zu_kestrune_reset();

// Class facade.
class zu_kestrune {
public:
    static int32_t install(int32_t mode) { return zu_kestrune_install(mode); }
    static void uninstall() { zu_kestrune_uninstall(); }
    static void installeng3d(int32_t flags) { zu_kestrune_installeng3d(flags); }
    static void uninstalleng3d() { zu_kestrune_uninstalleng3d(); }
};
