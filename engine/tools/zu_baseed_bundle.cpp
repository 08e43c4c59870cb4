// Level editor: the bundle tools (insert, delete, the bundle property dialog
// with its file load and save) and the level bitmaps (insert, delete, edit).
#include <cstdio>
#include <cstring>

#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_keyboard.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_voxem.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace baseed_bundle {

// Lets the user insert, delete and edit a level's bundles and bitmaps through modal windows. The
// bundle functions address an entry by its index in the level, and -1 asks the user to pick one
// from a list first. The property window edits a local copy of the values, and its loop carries
// each change into the level, then reads the size back. Loading hands a new block to the bundle
// and releases the old one, while saving puts back the packing it disturbed. The bitmap functions
// work on the level directly, and inserting and deleting repeat until the user stops.
constexpr char kBundleTitle[] = "Bundle property";
constexpr char kBundleSource[] = "zu_baseed_bundle";

// "type:name".
int32_t bundle_choose(zu_tbase* level, const char* title)
{
    // Each row is registered under its bundle index, so the selector's result is used as an index
    // directly. Callers check its range, which also covers a cancelled selection.
    char text[ZU_BASEED_TEXTSIZE];
    for (int32_t i = 0, n = zu_base_getnbbundle(level); i < n; ++i) {
        std::snprintf(text, sizeof text, "%s:%s", zu_base_getbundletype(level, i), zu_base_getbundlename(level, i));
        zu_winbox_addselect(i, text, 0);
    }
    return zu_winbox_select(title, nullptr, nullptr, -1, -1, 0);
}

zu_tbasebundle* bundle_record(zu_tbase* level, int32_t index)
{
    if (!level || !level->bundle || index < 0 || index >= zu_base_getnbbundle(level)) return nullptr;
    return static_cast<zu_tbasebundle*>(zu_xarray_getcell(level->bundle, index, 0));
}

// "Load": the chosen file read whole into a new block that becomes the
// bundle's data. The data held before stays until the new block is read:
// a cancelled selector, an empty or unreadable file, a block the allocator
// cannot give or a short read change nothing.
void bundle_load(zu_tbase* level, int32_t index)
{
    // Zeroed first, because an empty name after the selector is how a cancel is recognised.
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Load bundle", "*", name, -1, -1);
    if (!name[0]) return;
    int32_t size = 0;
    void* data = zu_baseed_readwhole(name, "zu_baseed_bundleproperty", kBundleSource, &size);
    if (!data) return;
    // The record is looked up only after the read, so a bad index still has a block to release
    // here.
    zu_tbasebundle* b = bundle_record(level, index);
    if (!b) {
        zu_mem_deallocdebug(data, kBundleSource, __LINE__);
        return;
    }
    // The old pointer is taken before the setter replaces it and freed after, so the record does
    // not point at a freed block in between.
    void* old = b->data;
    zu_base_setbundledata(level, index, data, size);
    if (old) zu_mem_deallocdebug(old, kBundleSource, __LINE__);
}

// "Save": the bundle's whole data (unpacked) into the chosen file, which
// the file layer replaces only once it is written.
void bundle_save(zu_tbase* level, int32_t index)
{
    // An empty bundle returns before the file selector opens.
    if (zu_base_getbundlesize(level, index) <= 0) return;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Save bundle", "*", name, -1, -1);
    if (!name[0]) return;
    // The method is read before the pointer is requested, because obtaining the data unpacks the
    // bundle. The size is read after the pointer so that it matches the unpacked data.
    const int32_t method = zu_base_getbundlecrunch(level, index);
    const void* data = zu_base_getbundlepointer(level, index);
    const int32_t size = zu_base_getbundlesize(level, index);
    if (data) {
        const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
        if (file >= 0) {
            zu_file_write(file, data, size);
            zu_file_close(file);
        }
    }
    // The packing the bundle had is given back.
    if (method != 0) zu_base_crunchbundle(level, index, method);
}

// The property window's inputs hold pointers to these members, so the struct has to outlive the
// window.
struct BundleValues {
    char name[ZU_BASEED_TEXTSIZE];
    char type[ZU_BASEED_TEXTSIZE];
    int32_t size;
    int32_t crunch;
};

void bundle_fill(zu_tbase* level, int32_t index, BundleValues& v)
{
    zu_baseed_copyname(v.name, zu_base_getbundlename(level, index));
    zu_baseed_copyname(v.type, zu_base_getbundletype(level, index));
    v.size = zu_base_getbundlesize(level, index);
    v.crunch = zu_base_getbundlecrunch(level, index);
}

}  // namespace baseed_bundle

// The new bundle opens straight in its property window; a negative index means the insertion
// failed and nothing is shown.
void zu_baseed_insertbundle(zu_tbase* level)
{
    if (!level) return;
    const int32_t index = zu_base_insertbundle(level, "New_bundle");
    if (index >= 0) zu_baseed_bundleproperty(level, index);
}

void zu_baseed_deletebundle(zu_tbase* level, int32_t index)
{
    if (!level) return;
    if (index == -1) index = baseed_bundle::bundle_choose(level, "Select bundle to delete");
    // One test covers a cancelled selection and a stale index: with 3 bundles, only 0 to 2 pass.
    if (index >= 0 && index < zu_base_getnbbundle(level)) zu_base_deletebundle(level, index);
}

void zu_baseed_bundleproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_bundle;
    if (!level) return;
    if (index == -1) index = bundle_choose(level, "Select bundle");
    if (index < 0 || index >= zu_base_getnbbundle(level)) return;
    BundleValues v{};
    bundle_fill(level, index, v);
    zu_twbwindow* w = zu_baseed_elementwindow(kBundleTitle, 300, 38);
    if (!w) return;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, v.name, 0);
    zu_winbox_windowcreateintinputressource(w, "Size", "Size", 53, 27, 5, 0, 2147483647, &v.size, 0);
    zu_winbox_windowcreatebuttonressource(w, "Load", "Load", nullptr, 256, 26, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Save", "Save", nullptr, 278, 26, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 1, 22, 298, 0);
    zu_winbox_windowcreatebuttonressource(w, "View memory", "View memory", nullptr, 2, 26, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, "Type", "Type", 2, 12, 64, v.type, 0);
    zu_winbox_windowcreateintinputressource(w, "Crunch", "Crunch", 95, 27, 5, 0, 6, &v.crunch, 0);
    zu_winbox_windowdisplay(w);
    // The loop runs until the window test returns -1. Each pass handles the touched controls and
    // redraws.
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        zu_keyboard_inkey();
        auto hit = [w](const char* name) { return zu_winbox_windowtestressource(w, name) != 0; };
        // Both controls are tested into variables first; testing them inside the || would skip
        // Type whenever Name was hit.
        const bool name = hit("Name");
        const bool type = hit("Type");
        if (name || type) {
            // A change to either field writes both, which is harmless since the untouched buffer
            // still holds the text it was filled with or last given.
            zu_base_setbundlename(level, index, v.name);
            zu_base_setbundletype(level, index, v.type);
        }
        // The size is for display only: a typed number is replaced by the bundle's real size.
        if (hit("Size")) v.size = zu_base_getbundlesize(level, index);
        if (hit("Crunch")) zu_base_crunchbundle(level, index, v.crunch);
        if (hit("Load")) bundle_load(level, index);
        if (hit("Save")) bundle_save(level, index);
        if (hit("View memory") && zu_base_getbundlesize(level, index) != 0)
            zu_winbox_memoryedit(zu_base_getbundlepointer(level, index));
        // Read again on each pass because a load or a change of packing may have altered it.
        v.size = zu_base_getbundlesize(level, index);
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
}

void zu_baseed_insertbitmap(zu_tbase* level)
{
    if (!level) return;
    // The loader is called again after each bitmap and a null result ends the loop. A bitmap the
    // level refuses still belongs to this function and is freed here.
    while (zu_tbitmap* bitmap = zu_voxem_load()) {
        if (zu_base_insertbitmap(level, bitmap) < 0) zu_bitmap_free(bitmap);
    }
}

void zu_baseed_deletebitmap(zu_tbase* level)
{
    if (!level) return;
    for (;;) {
        // The list is rebuilt on each round, since a deletion changes the count and the indices
        // behind the rows.
        for (int32_t i = 0, n = zu_base_getnbbitmap(level); i < n; ++i)
            zu_winbox_addselect(i, zu_bitmap_getname(zu_base_getindexedbitmap(level, i)), 0);
        const int32_t index = zu_winbox_select("Select bitmap to delete", nullptr, nullptr, -1, -1, 0);
        if (index < 0 || index >= zu_base_getnbbitmap(level)) return;
        zu_base_deletebitmap(level, index);
    }
}

void zu_baseed_editbitmap(zu_tbase* level, int32_t index)
{
    if (!level) return;
    if (index == -1) {
        for (int32_t i = 0, n = zu_base_getnbbitmap(level); i < n; ++i)
            zu_winbox_addselect(i, zu_bitmap_getname(zu_base_getindexedbitmap(level, i)), 0);
        index = zu_winbox_select("Select bitmap", nullptr, nullptr, -1, -1, 0);
    }
    // Checks an index passed in as well as one picked from the list, so a cancel ends here.
    if (index < 0 || index >= zu_base_getnbbitmap(level)) return;
    zu_material3d_edit(zu_base_getindexedbitmapmaterial3d(level, index));
}
