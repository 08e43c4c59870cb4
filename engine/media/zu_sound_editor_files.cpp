// The sound editor's file commands: load through the file selector, save
// under the editor file name (after a ".bak" copy of the old file) and save
// as. The extension filters list the plug-in formats as well; a ".snd" file
// is packed at the codec level the user picks first.
#include <cstring>
#include <iterator>

#include "zu_file.h"
#include "zu_plugin.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_syslog.h"
#include "zu_winbox.h"

namespace {

// The six codec levels as the user reads them.
constexpr const char* kLevels[] = {
    "Crunch level 0 (no compression)", "Crunch level 1 (8 bits log)", "Crunch level 2 (4 bits adpcm)",
    "Crunch level 3 (2 bits adpcm)",   "Crunch level 4 (4 bits log)", "Crunch level 5 (2 bits log)",
};

// The extension of a name (after the last '.' of its file part), "" for none.
const char* sound_editor_files_extensionof(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    if (!dot || (slash && dot < slash)) return "";
    return dot + 1;
}

// "snd,wav" and, for every plug-in callback of that name, "," and the
// extension it writes into the text slot (the slots before it null), as the
// loaders and savers of the module ask them.
void filter(char* buffer, const char* callback, int32_t textslot)
{
    zu_str_copy(buffer, "snd,wav");
    zu_plugin_appendextensions(buffer, callback, textslot);
}

// A ".snd" file is packed at the level the user picks (the system's default
// method when the list is left without a choice); other formats as they are.
void packfor(zu_tsound* sound, const char* filename)
{
    if (!zu_str_samename(sound_editor_files_extensionof(filename), "snd")) return;
    for (int32_t i = 0; i < int32_t(std::size(kLevels)); ++i) zu_winbox_addselect(i, kLevels[i], 0);
    int32_t id = 0;
    char text[ZU_STR_SIZE] = {};
    int32_t level = zu_winbox_listselect(&id, text, -1, -1, 0);
    if (level < 0) level = zu_sys_getpack();
    zu_sound_crunch(sound, level);
}

char* editorname() { return zu_sound_getglobal()->editorname; }

}  // namespace

zu_tsound* zu_sound_editorload()
{
    char extensions[ZU_STR_SIZE];
    filter(extensions, "zu_sound_extensionload", 1);
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Load sound", extensions, path, -1, -1);
    if (!path[0]) return nullptr;
    zu_str_copy(editorname(), path);
    return zu_sound_loadall(path);
}

int32_t zu_sound_editorsave(zu_tsound* sound)
{
    if (!sound) return 0;
    const char* name = editorname();
    if (!name[0] || zu_file_getsize(name) == 0) return zu_sound_editorsaveas(sound);
    zu_file_backup(name);
    char filename[ZU_STR_SIZE];
    zu_str_copy(filename, name);
    packfor(sound, filename);
    zu_sound_saveall(sound, filename);
    return 0;
}

int32_t zu_sound_editorsaveas(zu_tsound* sound)
{
    if (!sound) return 0;
    // The save callbacks take their text buffer in slot 2 (slots 0 and 1
    // are the sound and the file name when they save).
    char extensions[ZU_STR_SIZE];
    filter(extensions, "zu_sound_extensionsave", 2);
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Save sound", extensions, path, -1, -1);
    if (!path[0]) return 0;
    zu_str_copy(editorname(), path);
    packfor(sound, path);
    zu_sound_saveall(sound, path);
    return 0;
}
