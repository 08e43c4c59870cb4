#include "zu_modules.h"

#include <cstring>

#include "ktx3_wii.h"
#include "zu_actor.h"
#include "zu_animatedsprite.h"
#include "zu_automat.h"
#include "zu_weapon.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_converter3d.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_crypt.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_particle.h"
#include "zu_player.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filevirtual.h"
#include "zu_font.h"
#include "zu_geom_twins.h"
#include "zu_grapheditor.h"
#include "zu_groundgenerator.h"
#include "zu_groundgenerator_twins.h"
#include "zu_help.h"
#include "zu_importer3d.h"
#include "zu_joystick.h"
#include "zu_liquid.h"
#include "zu_kestrune.h"
#include "zu_keyboard.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_localizer.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_memsecure.h"
#include "zu_modulesimports.h"
#include "zu_mouse.h"
#include "zu_network.h"
#include "zu_obj3d_twins.h"
#include "zu_octree_twins.h"
#include "zu_packfile.h"
#include "zu_path_twins.h"
#include "zu_physic.h"
#include "zu_physic_twins.h"
#include "zu_projectile.h"
#include "zu_plugin.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_scratchbuffer.h"
#include "zu_screen.h"
#include "zu_shadow3d.h"
#include "zu_sound.h"
#include "zu_sound_twins.h"
#include "zu_videostream_twins.h"
#include "zu_soundmixer.h"
#include "zu_soundmixer_twins.h"
#include "zu_stringarray.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_winbox.h"
#include "zu_voxem.h"
#include "zu_winboxfont.h"
#include "zu_array_twins.h"
#include "zu_bitmap_twins.h"
#include "zu_crunch_twins.h"
#include "zu_crypt_twins.h"
#include "zu_driver_twins.h"
#include "zu_dsp_twins.h"
#include "zu_eng3d_twins.h"
#include "zu_field_twins.h"
#include "zu_fifo_twins.h"
#include "zu_file_twins.h"
#include "zu_filechunck_twins.h"
#include "zu_filememory_twins.h"
#include "zu_filevirtual_twins.h"
#include "zu_fog_twins.h"
#include "zu_font_twins.h"
#include "zu_hashtable_twins.h"
#include "zu_help_twins.h"
#include "zu_joystick_twins.h"
#include "zu_keyboard_twins.h"
#include "zu_light_twins.h"
#include "zu_list_twins.h"
#include "zu_localizer_twins.h"
#include "zu_lowmem_twins.h"
#include "zu_material3d_twins.h"
#include "zu_math_twins.h"
#include "zu_mem_twins.h"
#include "zu_memarray_twins.h"
#include "zu_memsecure_twins.h"
#include "zu_model_twins.h"
#include "zu_mouse_twins.h"
#include "zu_network_twins.h"
#include "zu_packfile_twins.h"
#include "zu_pathfind_twins.h"
#include "zu_plugin_twins.h"
#include "zu_profile_twins.h"
#include "zu_render_twins.h"
#include "zu_scn3d_twins.h"
#include "zu_scratchbuffer_twins.h"
#include "zu_screen_twins.h"
#include "zu_shadow3d_twins.h"
#include "zu_singleton.h"
#include "zu_skin_twins.h"
#include "zu_str_twins.h"
#include "zu_sys_twins.h"
#include "zu_treenode_twins.h"
#include "zu_unicode_twins.h"
#include "zu_virtualmem_twins.h"
#include "zu_xarray_twins.h"
#include "zu_world3d.h"
#include "zu_world3d_twins.h"

namespace {

// The reset of a module that keeps no state of its own (or whose state lives
// in another module's record, reset there).
void nostate() {}

void sysreset()
{
    zu_sys_resetfield();
    zu_sys_reset();
}

void memsecurereset() { zu_memsecure_reset(); }
// The sound module back to its program start: the music closed, then the
// cache, the pending reads (their files closed) and the voices.
void soundreset()
{
    zu_sound_resetmusic();
    zu_sound_reset();
}
void winboxinstall() { zu_winbox_install(); }
// The mixer's own reset keeps the voice buffer size; the program starts with
// the record the kernel's install leaves.
void soundmixerreset()
{
    zu_soundmixer_reset();
    zu_soundmixer_install();
}
// The renderer is installed with the kernel's flags and face budget; at the
// shut-down it is taken down only when it was installed.
// The driver's registration answers the class's facade object.
void driverginstall(zu_tkos* klass) { zu_driver_ginstall(klass); }

void eng3duninstall()
{
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
}

using namespace zu_floor;

// name, floor, link, install, uninstall, reset, ginstall
constexpr zu_tmodule kModules[] = {
    // ---- ground ----
    {"zu_report", kGround, nullptr, nullptr, nullptr, nostate, nullptr},
    {"zu_driver", kGround, nullptr, nullptr, nullptr, zu_driver_reset, driverginstall},
    {"zu_dsp", kGround, nullptr, nullptr, nullptr, nostate, zu_dsp_ginstall},
    {"zu_sys", kGround, nullptr, zu_sys_install, zu_sys_uninstall, sysreset, zu_sys_ginstall},
    {"zu_math", kGround, nullptr, nullptr, nullptr, zu_math_reset, zu_math_ginstall},
    {"zu_vector", kGround, nullptr, nullptr, nullptr, nostate, nullptr},  // plain values
    {"zu_lowmem", kGround, nullptr, nullptr, nullptr, zu_lowmem_reset, zu_lowmem_ginstall},
    {"zu_mem", kGround, nullptr, nullptr, nullptr, zu_mem_reset, zu_mem_ginstall},
    {"zu_memarray", kGround, nullptr, nullptr, nullptr, nostate, zu_memarray_ginstall},
    {"zu_memsecure", kGround, nullptr, nullptr, nullptr, memsecurereset, zu_memsecure_ginstall},
    {"zu_scratchbuffer", kGround, nullptr, zu_scratchbuffer_install, zu_scratchbuffer_uninstall,
     zu_scratchbuffer_reset, zu_scratchbuffer_ginstall},
    {"zu_list", kGround, nullptr, nullptr, nullptr, nostate, zu_list_ginstall},
    {"zu_array", kGround, nullptr, nullptr, nullptr, nostate, zu_array_ginstall},
    {"zu_xarray", kGround, nullptr, nullptr, nullptr, nostate, zu_xarray_ginstall},
    {"zu_fifo", kGround, nullptr, nullptr, nullptr, nostate, zu_fifo_ginstall},
    {"zu_hashtable", kGround, nullptr, nullptr, nullptr, nostate, zu_hashtable_ginstall},
    {"zu_treenode", kGround, nullptr, nullptr, nullptr, nostate, zu_treenode_ginstall},
    {"zu_virtualmem", kGround, nullptr, nullptr, nullptr, nostate, zu_virtualmem_ginstall},
    {"zu_str", kGround, nullptr, nullptr, nullptr, nostate, zu_str_ginstall},
    {"zu_unicode", kGround, nullptr, nullptr, nullptr, nostate, zu_unicode_ginstall},
    {"zu_string", kGround, nullptr, nullptr, nullptr, nostate, nullptr},
    {"zu_plugin", kGround, nullptr, nullptr, nullptr, zu_plugin_uninstall, zu_plugin_ginstall},
    // the instances' owners delete them; a reset deletes the ones still alive
    {"zu_singleton", kGround, nullptr, nullptr, nullptr, zu_singleton_deleteall, nullptr},
    // ---- files ----
    {"zu_file", kFiles, nullptr, nullptr, nullptr, zu_file_reset, zu_file_ginstall},
    // the memory files live in the file layer's record
    {"zu_filememory", kFiles, nullptr, nullptr, nullptr, nostate, zu_filememory_ginstall},
    {"zu_filechunck", kFiles, nullptr, nullptr, nullptr, zu_filechunck_reset, zu_filechunck_ginstall},
    {"zu_crunch", kFiles, nullptr, nullptr, nullptr, zu_crunch_reset, zu_crunch_ginstall},
    {"zu_crypt", kFiles, nullptr, nullptr, nullptr, zu_crypt_reset, zu_crypt_ginstall},
    {"zu_stringarray", kFiles, nullptr, nullptr, nullptr, zu_stringarray_reset, nullptr},
    {"zu_packfile", kFiles, nullptr, nullptr, nullptr, zu_packfile_reset, zu_packfile_ginstall},
    {"zu_filevirtual", kFiles, nullptr, zu_filevirtual_install, zu_filevirtual_uninstall, zu_filevirtual_reset,
     zu_filevirtual_ginstall},
    {"zu_kosline", kFiles, nullptr, nullptr, nullptr, nostate, nullptr},
    {"zu_field", kFiles, nullptr, nullptr, nullptr, nostate, zu_field_ginstall},
    {"zu_syslog", kFiles, zu_syslog_link, nullptr, nullptr, zu_syslog_reset, nullptr},
    {"zu_localizer", kFiles, nullptr, zu_localizer_install, zu_localizer_uninstall, zu_localizer_reset,
     zu_localizer_ginstall},
    {"zu_profile", kFiles, nullptr, zu_profile_install, zu_profile_uninstall, zu_profile_reset,
     zu_profile_ginstall},
    {"zu_help", kFiles, nullptr, nullptr, nullptr, zu_help_reset, zu_help_ginstall},
    // ---- script ----
    {"zu_kos", kScript, zu_kos_link, zu_kos_install, zu_kos_uninstall, zu_kos_reset, zu_kos_ginstall},
    {"zu_kostools", kScript, nullptr, zu_kostools_install, zu_kostools_uninstall, zu_kostools_reset,
     zu_kostools_ginstallown},
    // ---- draw2d ----
    {"zu_bitmap", kDraw2d, zu_bitmap_link, zu_bitmap_install, zu_bitmap_uninstall, zu_bitmap_reset,
     zu_bitmap_ginstall},
    {"zu_screen", kDraw2d, nullptr, nullptr, nullptr, zu_screen_reset, zu_screen_ginstall},
    {"zu_font", kDraw2d, zu_font_link, zu_font_install, zu_font_uninstall, zu_font_reset, zu_font_ginstall},
    // ---- input devices ----
    {"zu_joystick", kInput, nullptr, nullptr, nullptr, zu_joystick_reset, zu_joystick_ginstall},
    {"zu_keyboard", kInput, nullptr, zu_keyboard_install, zu_keyboard_uninstall, zu_keyboard_reset,
     zu_keyboard_ginstall},
    {"zu_mouse", kInput, zu_mouse_link, zu_mouse_install, zu_mouse_uninstall, zu_mouse_reset, zu_mouse_ginstall},
    // ---- winbox ----
    {"zu_winbox", kWinbox, zu_winbox_link, winboxinstall, zu_winbox_uninstall, zu_winbox_reset, zu_winbox_ginstall},
    // in the toolkit's record; fonts may be inserted without the toolkit installed
    {"zu_winboxfont", kWinbox, nullptr, nullptr, zu_winbox_freefont, nostate, nullptr},
    {"zu_wbtexteditor", kWinbox, nullptr, nullptr, nullptr, nostate, nullptr},  // in the toolkit's record
    {"zu_wbeditor", kWinbox, nullptr, nullptr, nullptr, nostate, nullptr},  // keeps no state
    // ---- scene records ----
    // records and accessors here, operations and twins on the scenes floor; no state of their own
    {"zu_scn3d", kScenerecords, nullptr, nullptr, nullptr, nostate, zu_scn3d_ginstall},
    {"zu_obj3d", kScenerecords, nullptr, nullptr, nullptr, nostate, zu_obj3d_ginstall},
    {"zu_geom", kScenerecords, nullptr, nullptr, nullptr, nostate, zu_geom_ginstall},  // twins on the scenes floor
    // ---- render3d ----
    {"zu_eng3d", kRender3d, nullptr, nullptr, eng3duninstall, zu_eng3d_reset, zu_eng3d_ginstall},
    {"zu_render", kRender3d, zu_render_link, zu_render_install, zu_render_uninstall, zu_render_reset,
     zu_render_ginstall},
    {"zu_material3d", kRender3d, zu_material3d_link, nullptr, nullptr, nostate,
     zu_material3d_ginstall},  // cache in zu_eng3d's record
    {"zu_light", kRender3d, nullptr, nullptr, nullptr, nostate, zu_light_ginstall},
    {"zu_fog", kRender3d, nullptr, nullptr, nullptr, nostate, zu_fog_ginstall},
    {"zu_shadow3d", kRender3d, nullptr, nullptr, nullptr, zu_shadow3d_reset, zu_shadow3d_ginstall},
    // ---- scenes ----
    {"zu_world3d", kScenes, zu_world3d_link, nullptr, nullptr, nostate, zu_world3d_ginstall},  // worlds are their owners'
    {"zu_octree", kScenes, nullptr, nullptr, nullptr, nostate, zu_octree_ginstall},  // keeps no state
    {"zu_path", kScenes, nullptr, nullptr, nullptr, nostate, zu_path_ginstall},  // paths are their owners'
    {"zu_skin", kScenes, nullptr, nullptr, nullptr, nostate, zu_skin_ginstall},    // skins are their models'
    {"zu_model", kScenes, nullptr, nullptr, nullptr, nostate, zu_model_ginstall},  // models are their levels'
    {"zu_pathfind", kScenes, nullptr, nullptr, nullptr, nostate, zu_pathfind_ginstall},  // graphs are their levels'
    // installed and uninstalled by the level
    {"zu_physic", kScenes, nullptr, nullptr, nullptr, zu_physic_reset, zu_physic_ginstall},
    {"zu_groundgenerator", kScenes, nullptr, zu_groundgenerator_install, zu_groundgenerator_uninstall,
     zu_groundgenerator_reset, zu_groundgenerator_ginstall},
    // ---- media ----
    {"zu_sound", kMedia, zu_sound_link, nullptr, nullptr, soundreset, zu_sound_ginstall},
    // installed by the kernel
    {"zu_soundmixer", kMedia, nullptr, zu_soundmixer_install, zu_soundmixer_uninstall, soundmixerreset,
     zu_soundmixer_ginstall},
    {"zu_videostream", kMedia, nullptr, nullptr, nullptr, nostate, zu_videostream_ginstall},  // streams are their owners'
    {"zu_animatedsprite", kMedia, nullptr, nullptr, nullptr, nostate,
     zu_animatedsprite_ginstall},  // sprites are their owners'
    // ---- world ----
    {"zu_actor", kWorld, zu_actor_link, nullptr, nullptr, zu_actor_reset, zu_actor_ginstall},
    // automatons are their actors'; the families and the message key are the module's
    {"zu_automat", kWorld, nullptr, nullptr, nullptr, zu_automat_reset, zu_automat_ginstall},
    {"zu_weapon", kWorld, nullptr, nullptr, nullptr, nostate, zu_weapon_ginstall},  // weapons are their automatons'
    {"zu_base", kWorld, zu_base_link, nullptr, nullptr, zu_base_reset, zu_base_ginstall},
    // projectiles are the installed level's
    {"zu_projectile", kWorld, nullptr, nullptr, nullptr, nostate, zu_projectile_ginstall},
    {"zu_eventbox", kWorld, nullptr, nullptr, nullptr, nostate, zu_eventbox_ginstall},  // boxes are their levels'
    {"zu_liquid", kWorld, nullptr, nullptr, nullptr, nostate, zu_liquid_ginstall},  // liquids are their scripts'
    // the pool is installed by the level and by the particle editor
    {"zu_particle", kWorld, nullptr, nullptr, nullptr, zu_particle_reset, zu_particle_ginstall},
    // players are their automatons'; the handler table is the module's
    {"zu_player", kWorld, nullptr, nullptr, nullptr, zu_player_reset, zu_player_ginstall},
    // ---- tools ----
    {"zu_grapheditor", kTools, zu_grapheditor_link, nullptr, nullptr, zu_grapheditor_reset,
     [](zu_tkos* klass) { zu_grapheditor_ginstall(klass); }},
    {"zu_voxem", kTools, zu_voxem_link, nullptr, nullptr, zu_voxem_reset, zu_voxem_ginstall},
    {"zu_importer3d", kTools, nullptr, nullptr, nullptr, zu_importer3d_reset, zu_importer3d_ginstall},
    {"zu_converter3d", kTools, nullptr, nullptr, nullptr, nostate, zu_converter3d_ginstall},  // keeps no state
    // installed by the kernel
    {"zu_baseed", kTools, zu_baseed_link, [] { zu_baseed_install(); }, [] { zu_baseed_uninstall(); }, zu_baseed_reset,
     zu_baseed_ginstall},
    // ---- console back end and kernel ----
    {"zu_network", kBackend, nullptr, nullptr, nullptr, zu_network_reset, zu_network_ginstall},
    {"ktx3_wii", kBackend, zu_cppdriver::link, nullptr, nullptr, zu_cppdriver::reset, nullptr},
    // installed by the program (zu_kestrune_install), which installs the others
    {"zu_kestrune", kBackend, zu_kestrune_link, nullptr, nullptr, zu_kestrune_reset, zu_kestrune_ginstall},
};

constexpr int32_t kNbModule = static_cast<int32_t>(sizeof kModules / sizeof kModules[0]);

}  // namespace

// The rows of the floors above the engine (the framework), handed down by
// their link step: they follow the engine's rows, so that the table stays in
// floor order.
namespace {
const zu_tmodule* s_upperRows = nullptr;
int32_t s_nbUpperRow = 0;
}  // namespace

void zu_modules_setupperrows(const zu_tmodule* rows, int32_t count)
{
    s_upperRows = rows && count > 0 ? rows : nullptr;
    s_nbUpperRow = s_upperRows ? count : 0;
}

int32_t zu_modules_getnbmodule() { return kNbModule + s_nbUpperRow; }

const zu_tmodule* zu_modules_getmodule(int32_t index)
{
    if (index >= 0 && index < kNbModule) return &kModules[index];
    if (index >= kNbModule && index < kNbModule + s_nbUpperRow) return &s_upperRows[index - kNbModule];
    return nullptr;
}

const zu_tmodule* zu_modules_findmodule(const char* name)
{
    if (!name) return nullptr;
    const int32_t count = zu_modules_getnbmodule();
    for (int32_t i = 0; i < count; ++i) {
        const zu_tmodule* m = zu_modules_getmodule(i);
        if (std::strcmp(m->name, name) == 0) return m;
    }
    return nullptr;
}

// The tool chain installs every module's bindings by name through the table.
static int32_t toolsginstall(const char* module, zu_tkos* klass)
{
    const zu_tmodule* m = zu_modules_findmodule(module);
    if (!m || !m->ginstall) return 0;
    m->ginstall(klass);
    return 1;
}

// What the lower floors read of the module table.
static constexpr zu_tmodulesimports kModulesImports = {.uninstall = zu_modules_uninstall, .ginstall = toolsginstall};

void zu_modules_link()
{
    zu_modulesimports_set(&kModulesImports);
    const int32_t count = zu_modules_getnbmodule();
    for (int32_t i = 0; i < count; ++i) {
        const zu_tmodule* m = zu_modules_getmodule(i);
        if (m->link) m->link();
    }
}

void zu_modules_uninstall()
{
    for (int32_t i = zu_modules_getnbmodule() - 1; i >= 0; --i) {
        const zu_tmodule* m = zu_modules_getmodule(i);
        if (m->uninstall) m->uninstall();
    }
}

void zu_modules_reset()
{
    for (int32_t i = zu_modules_getnbmodule() - 1; i >= 0; --i) {
        const zu_tmodule* m = zu_modules_getmodule(i);
        if (m->reset) m->reset();
    }
}
