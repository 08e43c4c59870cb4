// STAND-IN paint tool (see the header); its picture loader is built.
#include "zu_voxem.h"

#include "zu_bitmap.h"
#include "zu_plugin.h"
#include "zu_str.h"
#include "zu_voxemimports.h"
#include "zu_winbox.h"

namespace {

int32_t g_calls = 0;
zu_tbitmap* g_last = nullptr;

}  // namespace

// STAND-IN: the paint tool; the bitmap comes back as it was.
zu_tbitmap* zu_voxem_main(zu_tbitmap* bitmap)
{
    g_calls++;
    g_last = bitmap;
    return bitmap;
}

// The engine's picture formats, then the extension of every plug-in
// loader ("zu_bitmap_extensionload": slot 0 null, the extension written
// into the text in slot 1), as the bitmap loaders ask them.
zu_tbitmap* zu_voxem_load()
{
    char extensions[ZU_STR_SIZE];
    zu_str_copy(extensions, "bpk,bpq,tga,bmp,dds,gif,iff,lbm,pcx,txc");
    const int32_t n = zu_plugin_callbackgetnbfunction();
    for (int32_t i = 0; i < n; ++i) {
        char name[ZU_STR_SIZE] = {};
        zu_tplugincallback* c = zu_plugin_callbackgetindexedfunction(i, name, nullptr);
        if (!c || !zu_str_samename(name, "zu_bitmap_extensionload")) continue;
        char extension[ZU_STR_SIZE] = {};
        zu_plugin_callbacksetvoidparameter(0, nullptr);
        zu_plugin_callbacksetvoidparameter(1, extension);
        zu_plugin_callbackrunvoidfunction(c);
        zu_plugin_callbacksetvoidparameter(1, nullptr);
        extension[ZU_STR_SIZE - 1] = 0;
        zu_str_append(extensions, ",");
        zu_str_append(extensions, extension);
    }
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Load picture", extensions, path, -1, -1);
    if (!path[0]) return nullptr;
    return zu_bitmap_loadall(path);
}

namespace {
constexpr zu_tvoxemimports kVoxemImports = {.paint = zu_voxem_main, .load = zu_voxem_load};
}  // namespace

void zu_voxem_link() { zu_voxemimports_set(&kVoxemImports); }

int32_t zu_voxem_standincalls() { return g_calls; }
zu_tbitmap* zu_voxem_standinlast() { return g_last; }

void zu_voxem_reset()
{
    g_calls = 0;
    g_last = nullptr;
}
