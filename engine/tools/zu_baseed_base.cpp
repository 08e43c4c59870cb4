// Level editor: level files (new, load, save, merge, close), the level's name
// and field, the canonical order of update, the 3D cursor.
#include <cstring>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_xarray.h"

namespace {

// Extension filter shared by the load, save and merge file selectors.
constexpr char kLevelFiles[] = "bse,wld";

// Frees a level handed to a loader or closer; the held level's pointer and
// file name go with it.
void releaselevel(zu_tbase* level)
{
    if (!level) return;
    // The global is cleared before the free, so it does not keep pointing at a freed level. The
    // file name below is cleared for any non-null level, held or not.
    if (level == ptr_tbaseed.base) ptr_tbaseed.base = nullptr;
    zu_base_free(level);
    ptr_tbaseed.basefilename[0] = 0;
}

// The name argument, or the one chosen in the file selector when it is empty.
void choosename(char* out, const char* name, const char* title)
{
    zu_baseed_copyname(out, name);
    if (!out[0]) zu_winbox_fileselect(title, kLevelFiles, out, -1, -1);
}

// Frees the old level first, before a name is known, so a cancelled selector or a failed load
// returns null with the old level already gone. The caller must replace its pointer with the
// result.
zu_tbase* load(zu_tbase* level, const char* name, bool safe)
{
    releaselevel(level);
    char file[ZU_BASEED_TEXTSIZE];
    choosename(file, name, "Load base");
    if (!file[0]) return nullptr;
    zu_tbase* loaded = zu_base_load(file);
    zu_baseed_copyname(ptr_tbaseed.basefilename, file);
    if (!loaded) return nullptr;
    zu_base_check(loaded);
    zu_world3d_check(zu_base_getworld3d(loaded));
    if (safe) zu_base_setkoz(loaded, 0, nullptr);  // the pack's bytes are freed
    zu_baseed_resetview();
    return loaded;
}

// Both save paths go through here, so the level is checked before it is written.
void savelevel(zu_tbase* level, const char* file)
{
    zu_base_check(level);
    zu_base_save(level, file);
}

// ---- sort tests ----

// 1 when a sorts after b: compared lower-cased as unsigned bytes, at most 512
// of them; a name that ends first sorts first, equal names keep their order.
uint8_t lowered(const char* text, int32_t i)
{
    // The copy into a 512-byte buffer keeps 511 characters.
    const auto c = uint8_t(text && i < ZU_BASEED_TEXTSIZE - 1 ? text[i] : 0);
    return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c;
}

// Returns only 1 or 0, never a negative value. For "Box" and "box2" the first three letters match,
// then the end (0) meets '2', giving 0; with the arguments swapped it gives 1. A null name reads
// as empty and so sorts first.
int32_t after(const char* a, const char* b)
{
    for (int32_t i = 0; i < ZU_BASEED_TEXTSIZE; ++i) {
        const uint8_t ca = lowered(a, i);
        const uint8_t cb = lowered(b, i);
        if (ca != cb) return ca > cb ? 1 : 0;
        if (!ca) return 0;
    }
    return 0;
}

// Tables of pointers hand the comparator the address of a cell, so one more step is needed to
// reach the object. Project sources and shadows are stored as whole structs, and their comparators
// cast the argument directly.
template <class T>
T* cellof(void* cell)
{
    return *static_cast<T**>(cell);
}

// A null material or one without a bitmap gives null, which after() places ahead of every named
// one.
const char* materialname(zu_tmaterial3d* material)
{
    zu_tbitmap* bitmap = material ? zu_material3d_getbitmap(material) : nullptr;
    return bitmap ? zu_bitmap_getname(bitmap) : nullptr;
}

// The shadow's key: sector name, ":", object name.
void shadowkey(char* key, const zu_tbaseshadow* shadow)
{
    // The caller's buffer must hold ZU_BASEED_TEXTSIZE bytes. For sector "hall" and object "lamp",
    // 4 bytes are copied, ':' goes to index 4, the object starts at 5 and the terminator lands at
    // 9.
    key[0] = 0;
    // The lengths are bounded by the arrays, so a name that fills its array without a terminator
    // is still read within it.
    const size_t ns = strnlen(shadow->sectorname, sizeof shadow->sectorname);
    const size_t no = strnlen(shadow->objectname, sizeof shadow->objectname);
    const size_t a = ns < ZU_BASEED_TEXTSIZE - 1 ? ns : ZU_BASEED_TEXTSIZE - 1;
    memcpy(key, shadow->sectorname, a);
    size_t n = a;
    if (n < ZU_BASEED_TEXTSIZE - 1) key[n++] = ':';
    // n is at most ZU_BASEED_TEXTSIZE - 1 here, so the unsigned subtraction cannot wrap; a sector
    // name that fills the key leaves 0 bytes for the object.
    const size_t b = no < ZU_BASEED_TEXTSIZE - 1 - n ? no : ZU_BASEED_TEXTSIZE - 1 - n;
    memcpy(key + n, shadow->objectname, b);
    key[n + b] = 0;
}

template <class T>
void sorttable(int32_t count, T** data, zu_tarraycompare compare)
{
    // The sort gets room for one cell, here one pointer, as its work space. Tables of 0 or 1
    // entries are left alone.
    T* buffer = nullptr;
    if (count > 1) zu_array_sort(count, data, int32_t(sizeof(T*)), compare, &buffer, nullptr);
}

}  // namespace

int32_t zu_baseed_updatebasiccb(void* a, void* b, void*)
{
    auto* x = static_cast<zu_tbaseedbasic*>(a);
    auto* y = static_cast<zu_tbaseedbasic*>(b);
    // A source without a document compares as an empty name and goes to the front.
    return after(x->texteditor ? zu_winbox_texteditorgetname(x->texteditor) : nullptr,
                 y->texteditor ? zu_winbox_texteditorgetname(y->texteditor) : nullptr);
}
int32_t zu_baseed_updatemodelcb(void* a, void* b, void*)
{
    return after(zu_model_getname(cellof<zu_tmodel>(a)), zu_model_getname(cellof<zu_tmodel>(b)));
}
int32_t zu_baseed_updateactorcb(void* a, void* b, void*)
{
    return after(zu_actor_getname(cellof<zu_tactor>(a)), zu_actor_getname(cellof<zu_tactor>(b)));
}
int32_t zu_baseed_updatelightcb(void* a, void* b, void*)
{
    return after(zu_light_getname(cellof<zu_tlight>(a)), zu_light_getname(cellof<zu_tlight>(b)));
}
int32_t zu_baseed_updatebaseshadowcb(void* a, void* b, void*)
{
    char ka[ZU_BASEED_TEXTSIZE];
    char kb[ZU_BASEED_TEXTSIZE];
    shadowkey(ka, static_cast<zu_tbaseshadow*>(a));
    shadowkey(kb, static_cast<zu_tbaseshadow*>(b));
    return after(ka, kb);
}
// The cells are materials, ordered by the name of the bitmap each one carries.
int32_t zu_baseed_updatebitmapcb(void* a, void* b, void*)
{
    return after(materialname(cellof<zu_tmaterial3d>(a)), materialname(cellof<zu_tmaterial3d>(b)));
}
int32_t zu_baseed_updatepathcb(void* a, void* b, void*)
{
    return after(zu_path_getname(cellof<zu_tpath>(a)), zu_path_getname(cellof<zu_tpath>(b)));
}
int32_t zu_baseed_updatepathfindcb(void* a, void* b, void*)
{
    return after(zu_pathfind_getname(cellof<zu_tpathfind>(a)), zu_pathfind_getname(cellof<zu_tpathfind>(b)));
}
int32_t zu_baseed_updateeventboxcb(void* a, void* b, void*)
{
    return after(zu_eventbox_getname(cellof<zu_teventbox>(a)), zu_eventbox_getname(cellof<zu_teventbox>(b)));
}

// Frees the level passed in, so the caller must use only the returned pointer, which is null if
// creation fails.
zu_tbase* zu_baseed_newbase(zu_tbase* level)
{
    releaselevel(level);
    // Needed as well as the release, which returns early for a null level and would leave the old
    // file name standing.
    ptr_tbaseed.basefilename[0] = 0;
    zu_tbase* made = zu_base_new();
    // Gives a new level an empty world from the start.
    if (made) zu_base_insertworld3d(made, zu_world3d_createemptyworld3d());
    return made;
}

int32_t zu_baseed_setbasename(zu_tbase* level)
{
    if (!level) return 0;
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_base_getname(level));
    // The dialog edits the buffer in place, and the buffer is then set as the name with no test
    // for a cancelled dialog.
    zu_winbox_stringmodify("Base name", name, -1, -1);
    zu_base_setname(level, name);
    return 0;
}

// The two loaders differ in one step: the safe one also calls zu_base_setkoz with 0 and null on
// the loaded level.
zu_tbase* zu_baseed_loadbase(zu_tbase* level, const char* name) { return load(level, name, false); }
zu_tbase* zu_baseed_safeloadbase(zu_tbase* level, const char* name) { return load(level, name, true); }

int32_t zu_baseed_savebase(zu_tbase* level)
{
    if (!level) return 0;
    // Saves in place only when a file name is known and that file exists with some content; the
    // old file is backed up before it is overwritten. Otherwise the empty name below makes the
    // save-as path ask for a file.
    if (ptr_tbaseed.basefilename[0] && zu_file_getsize(ptr_tbaseed.basefilename) != 0) {
        zu_file_backup(ptr_tbaseed.basefilename);
        savelevel(level, ptr_tbaseed.basefilename);
    } else {
        zu_baseed_saveasbase(level, "");
    }
    return 0;
}

void zu_baseed_saveasbase(zu_tbase* level, const char* name)
{
    if (!level) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Save base", kLevelFiles, file, -1, -1);
    // A cancelled selector leaves both the level and its remembered file name unchanged.
    if (!file[0]) return;
    savelevel(level, file);
    // Later plain saves go to this file.
    zu_baseed_copyname(ptr_tbaseed.basefilename, file);
}

int32_t zu_baseed_mergebase(zu_tbase* level, const char* name)
{
    if (!level) return 0;
    char file[ZU_BASEED_TEXTSIZE];
    choosename(file, name, "Select base");
    if (!file[0]) return 0;
    // The second level is only a source: it is merged, then freed here, and the remembered file
    // name stays that of the edited level. A failed load merges nothing, and the result is 0
    // either way.
    if (zu_tbase* other = zu_base_load(file)) {
        zu_base_merge(level, other);
        zu_base_free(other);
    }
    return 0;
}

// Closes without saving or asking; the caller's pointer is invalid afterwards.
int32_t zu_baseed_closebase(zu_tbase* level)
{
    releaselevel(level);
    return 0;
}

// Puts the project's sources and the level's tables in name order, and applies the texture cache
// settings on the way. The project part runs even with a null level.
void zu_baseed_update(zu_tbase* level)
{
    // 1. The project's sources by the names of their documents.
    if (ptr_tbaseed.nbbasic > 1) {
        zu_tbaseedbasic buffer;
        zu_array_sort(ptr_tbaseed.nbbasic, ptr_tbaseed.basic, int32_t(sizeof(zu_tbaseedbasic)),
                      zu_baseed_updatebasiccb, &buffer, nullptr);
    }
    // 2. The memory cache, on unless the project holds 0 (or nothing).
    if (zu_baseed_projectkeyint("cachedtexturememory") != 0) zu_material3d_setcachedtexturememory(1);
    // 3. The cache directory and its eight masks.
    if (ptr_tbaseed.projectfield) {
        const char* dir = zu_field_getnamedkeyvalue(ptr_tbaseed.projectfield, "cachedtexturedir");
        // Without a directory the masks are not set either.
        if (dir && dir[0]) {
            static constexpr const char* kMasks[] = {
                "cachedtexturepalettedmask", "cachedtextures3t1mask",  "cachedtextures3t5mask",
                "cachedtexture16bitmask",    "cachedtexture12bitmask", "cachedtexture15bitmask",
                "cachedtexture24bitmask",    "cachedtexture32bitmask"};
            zu_material3d_setcachedtexturedirectory(dir);
            // The position in kMasks is the mask number passed on, so the order of that list must
            // not change.
            for (int32_t i = 0; i < 8; ++i)
                zu_material3d_setcachedtexturedirectorymask(i, zu_baseed_projectkeyint(kMasks[i]));
        }
    }
    if (!level) return;
    // 4. The level's tables; actors keep their models by name.
    const int32_t nbactor = level->nbactor;
    // One block with a fixed-size slot per actor: actor i's model name starts at i *
    // ZU_BASEED_TEXTSIZE. Sorting moves the models within their table, so the names are read
    // before it and set again after it, which leaves each actor on the model it had.
    char* names = nullptr;
    if (nbactor > 0) {
        names = static_cast<char*>(
            zu_mem_clearallocdebug(uint32_t(nbactor) * ZU_BASEED_TEXTSIZE, kBaseedSource, __LINE__));
        if (names)
            for (int32_t i = 0; i < nbactor; ++i)
                zu_baseed_copyname(names + size_t(i) * ZU_BASEED_TEXTSIZE,
                                   zu_actor_getmodelname(level, level->ptractor[i]));
    }
    sorttable(level->nbmodel, level->ptrmodel, zu_baseed_updatemodelcb);
    if (names) {
        // Must come before the actors are sorted, because the slots follow the actors' old order.
        for (int32_t i = 0; i < nbactor; ++i)
            zu_actor_setmodelname(level, level->ptractor[i], names + size_t(i) * ZU_BASEED_TEXTSIZE);
        zu_mem_deallocdebug(names, kBaseedSource, __LINE__);
    }
    sorttable(level->nbactor, level->ptractor, zu_baseed_updateactorcb);
    sorttable(level->nblight, level->ptrlight, zu_baseed_updatelightcb);
    // Shadows are stored by value, so the work space is a whole struct and sorttable, which moves
    // pointers, does not fit.
    if (level->nbshadow > 1) {
        zu_tbaseshadow buffer;
        zu_array_sort(level->nbshadow, level->ptrshadow, int32_t(sizeof(zu_tbaseshadow)),
                      zu_baseed_updatebaseshadowcb, &buffer, nullptr);
    }
    sorttable(level->nbbitmap, level->ptrbitmap, zu_baseed_updatebitmapcb);
    sorttable(level->nbpath, level->ptrpath, zu_baseed_updatepathcb);
    sorttable(level->nbpathfind, level->ptrpathfind, zu_baseed_updatepathfindcb);
    // Event boxes live in an extendable array with its own sort call, and the level may have none.
    if (level->eventbox && zu_xarray_getnbcell(level->eventbox) > 1) {
        zu_teventbox* buffer = nullptr;
        zu_xarray_sort(level->eventbox, zu_baseed_updateeventboxcb, &buffer, nullptr);
    }
}

// Lets the user edit the level's field, starting from a new one when there is none. Whatever the
// editor returns is owned by the level again at the end.
void zu_baseed_editbasefield(zu_tbase* level)
{
    if (!level) return;
    // The editor may free the tree it is given ("Load"): the level lets go of
    // it first and takes back what the editor gives.
    zu_tfield* field = level->field ? level->field : zu_field_new();
    level->field = nullptr;
    zu_twinboxtreeselect* tree = zu_winbox_texteditorcreatetreeselect(nullptr);
    field = zu_winbox_field(field, "Base field", tree, -1, -1);
    if (tree) zu_winbox_closetreeselect(tree);
    // A field with no keys, no graph editor and no text editor holds nothing, so it is freed and
    // the level gets null. Opening the editor on a level without a field and leaving it empty
    // therefore adds none.
    if (field && zu_field_getnbkey(field) == 0 && !zu_field_getgrapheditor(field) && !zu_field_gettexteditor(field)) {
        zu_field_free(field);
        field = nullptr;
    }
    // Has to run on every path, since the level's pointer was cleared above.
    zu_base_setfield(level, field);
}

// Any of the three pointers may be null when that coordinate is not wanted.
int32_t zu_baseed_getcursorpos(int32_t* x, int32_t* y, int32_t* z)
{
    if (x) *x = zu_ftoi(ptr_tbaseed.cursorx);
    if (y) *y = zu_ftoi(ptr_tbaseed.cursory);
    if (z) *z = zu_ftoi(ptr_tbaseed.cursorz);
    return 0;
}

// The cursor is kept as floats, which hold whole numbers exactly up to 16777216; beyond that a
// position may be rounded, as 16777217 becomes 16777216.
int32_t zu_baseed_setcursorpos(int32_t x, int32_t y, int32_t z)
{
    ptr_tbaseed.cursorx = float(x);
    ptr_tbaseed.cursory = float(y);
    ptr_tbaseed.cursorz = float(z);
    return 0;
}
