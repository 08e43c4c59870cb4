// What the lower floors read of the kernel (zu_kestrune), a module above
// them: the shell's "open" of the tool chain (zu_kostools), the engine
// option editor of the windows' system menu (zu_winbox) and of the sound
// editor's "Option", and the script plug-in commands of the sound editor's
// "Plugin" menu (zu_sound), the plug-ins that the level editor's exit
// deletes, the 3D install of its camera loops and the redraw after each
// change of its element tools (zu_baseed).
//
// The kernel hands this table down at its link step (zu_kestrune_link);
// registrations outlive the modules' resets. Every row is null unless the
// kernel fills it, and a null row answers the failure value written beside
// it.
//
// Adding an upward need of the kernel: a row here and its entry in the
// kernel's table.
#pragma once
#include <cstdint>

struct zu_tkestruneimports {
    // Opens and processes a file by its extension (answer unused; failure:
    // nothing opened).
    int32_t (*open)(const char* name) = nullptr;
    // The engine option editor the system menu's "Options" runs (failure:
    // the choice does nothing).
    void (*optioneditor)() = nullptr;
    // The script plug-ins: load one through the file selector, close those
    // chosen from the list, launch a label of the one chosen (null or empty
    // label: "main"; null outputs skipped). Failure: the command does
    // nothing.
    int32_t (*pluginload)() = nullptr;
    int32_t (*pluginclose)() = nullptr;
    int32_t (*pluginlaunch)(const char* label, int32_t* d, float* f, void** a) = nullptr;
    // The number of loaded plug-ins (failure: 0) and the deletion of one by
    // its index (failure: nothing).
    int32_t (*getnbplugin)() = nullptr;
    void (*deleteplugin)(int32_t index) = nullptr;
    // Installs the renderer with the engine options' flags, clipping, field
    // of view and background (failure: the caller installs it plainly).
    void (*installeng3d)(int32_t flags) = nullptr;
    // The engine tree window redrawn; with full non-zero also the menu bar
    // and one editor frame of the edited level (failure: nothing drawn, as
    // while no kernel is installed).
    void (*display)(int32_t full) = nullptr;
};

// Registers the kernel's table (null removes it).
void zu_kestruneimports_set(const zu_tkestruneimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tkestruneimports* zu_kestruneimports_get();
