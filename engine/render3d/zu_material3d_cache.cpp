// The texture cache: its settings in the renderer's record, the memory
// cache, the cache lookup and the ".txc" files (see zu_material3d.h).
#include <cstring>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_material3dimports.h"
#include "zu_material3d_private.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_version.h"
#include "zu_xarray.h"

using namespace zu_material3dprivate;
namespace chunk = zu_render3dchunk;

namespace {

constexpr const char* kExtension = ".txc";
// Both arrays are created with these cell sizes and their cells are cast back to the structs, so
// the sizes are taken from the structs themselves and follow when a field is added.
constexpr int32_t kEntrySize = static_cast<int32_t>(sizeof(zu_tmaterial3dcacheentry));
constexpr int32_t kPairSize = static_cast<int32_t>(sizeof(zu_tmaterial3dcachepair));

// Bytes per zutc block of the stored kinds 1 (opaque blocks) and 2 (blocks
// with alpha); blocks cover 4 x 4 pixels.
constexpr int32_t kOpaqueBlockBytes = 8;
constexpr int32_t kAlphaBlockBytes = 16;

// These two tests guard array indexes as well as requests: storedkind goes with the 8 switches of
// cachemask, anykind with the 13 lists of a cache entry.
bool storedkind(int32_t kind) { return kind >= 0 && kind < ZU_MATERIAL3D_NBSTOREDKIND; }
bool anykind(int32_t kind) { return kind >= 0 && kind < ZU_MATERIAL3D_NBKIND; }
// A side the writer may have stored: the bitmap's width, then halved down to
// 1, for any width a texture is generated at (not only powers of two).
bool storedside(int32_t size) { return size >= 1 && size <= ZU_MATERIAL3D_MAXTEXTURESIDE; }

// A message line followed by the path in the same colour.
void sayfile(const char* message, const char* path)
{
    zu_report_printcolor(message, kMessageColor);
    zu_report_printcolor(path, kMessageColor);
}

// ---- memory cache ----

zu_txarray* entries() { return static_cast<zu_txarray*>(ptr_teng3d.cachememoryarray); }

// The entry array is made at first use. It can still be null afterwards when the allocation fails,
// so callers test the answer.
zu_txarray* makeentries()
{
    if (!entries()) ptr_teng3d.cachememoryarray = zu_xarray_newarraydebug(kEntrySize, kSource, __LINE__);
    return entries();
}

// The result is used without a null test, so the index must come from findentry or from a loop
// over the cell count.
zu_tmaterial3dcacheentry* entry(int32_t index)
{
    return static_cast<zu_tmaterial3dcacheentry*>(zu_xarray_getcell(entries(), index, 0));
}

// The index of the entry of that bitmap name, or -1.
int32_t findentry(const char* name)
{
    // memorytexture gets here before anything may have been remembered, so the array can be null
    // and the count call has to accept that.
    const int32_t n = zu_xarray_getnbcell(entries());
    for (int32_t i = 0; i < n; ++i)
        if (zu_str_cmpcase(entry(i)->name, name) == 0) return i;
    return -1;
}

// Only an exact size matches; a larger texture in the list is not scaled down. The list is null
// for a kind that was not asked for yet.
zu_tmaterial3dcachepair* findpair(zu_txarray* list, int32_t size)
{
    const int32_t n = zu_xarray_getnbcell(list);
    for (int32_t i = 0; i < n; ++i) {
        auto* pair = static_cast<zu_tmaterial3dcachepair*>(zu_xarray_getcell(list, i, 0));
        if (pair->size == size) return pair;
    }
    return nullptr;
}

// A copy of the texture of that name, kind and size held in memory, or null.
zu_tbitmap* memorytexture(const char* name, int32_t kind, int32_t size)
{
    if (!ptr_teng3d.cachememory) return nullptr;
    const int32_t i = findentry(name);
    if (i < 0) return nullptr;
    const zu_tmaterial3dcachepair* pair = findpair(entry(i)->list[kind], size);
    // The caller gets its own copy and may convert or free it while the cache keeps the original.
    return pair ? zu_bitmap_copy(pair->bitmap) : nullptr;
}

// Keeps a copy of the texture under the bitmap's name, kind and size.
void remembertexture(const char* name, int32_t alpha, int32_t kind, int32_t size, zu_tbitmap* texture)
{
    // The order of the tests matters: makeentries comes last, so no array is allocated while the
    // memory cache is off or when the texture could not be made.
    if (!ptr_teng3d.cachememory || !texture || !makeentries()) return;
    int32_t i = findentry(name);
    if (i < 0) {
        // Name, alpha and size are filled in below but the 13 list pointers are not, so this
        // relies on a new cell arriving zeroed; the test of list[kind] further down reads them at
        // once.
        auto* e = static_cast<zu_tmaterial3dcacheentry*>(zu_xarray_insertcellenddebug(entries(), kSource, __LINE__));
        if (!e) return;
        zu_str_copy(e->name, name);
        e->alpha = alpha;
        e->largestsize = size;
        // The new cell was added at the end, so its index is the count less one. From here a new
        // and a known entry take the same path.
        i = zu_xarray_getnbcell(entries()) - 1;
    }
    zu_tmaterial3dcacheentry* e = entry(i);
    // This is raised before the texture is stored, so it records the request even if a later
    // allocation fails. Requests for 64, 256 and then 128 leave 256 here, which
    // zu_material3d_getcachedtextureinfo answers as the size.
    if (e->largestsize < size) e->largestsize = size;
    if (!e->list[kind]) e->list[kind] = zu_xarray_newarraydebug(kPairSize, kSource, __LINE__);
    // A size already held keeps its first texture, so a list has at most one pair per size.
    if (!e->list[kind] || findpair(e->list[kind], size)) return;
    // The copy is made before the pair is inserted, so a failed copy cannot leave a pair without a
    // bitmap in the list; a failed insertion only has to free the copy.
    zu_tbitmap* copy = zu_bitmap_copy(texture);
    if (!copy) return;
    auto* pair = static_cast<zu_tmaterial3dcachepair*>(zu_xarray_insertcellenddebug(e->list[kind], kSource, __LINE__));
    if (!pair) {
        zu_bitmap_free(copy);
        return;
    }
    pair->size = size;
    pair->bitmap = copy;
}

// ---- cache files ----

// The cache file of a bitmap name: the directory, a '/' unless it ends with
// one, the name's plain file name and ".txc". False when no directory is set
// or the path would pass 511 characters.
bool cachepath(const char* name, char* path)
{
    // The path buffer must hold ZU_STR_SIZE characters; it is written only after the length test
    // has passed. With directory "cache", the name "art/wood:oak.tga" gives "cache/oak.tga.txc",
    // which is 5 + 1 + 7 + 4 = 17 characters. The bitmap's own extension stays in the name.
    const char* directory = ptr_teng3d.cachedirectory;
    // An empty directory switches the cache files off. The test must also stay ahead of
    // directory[dirlen - 1], which would otherwise read before the buffer.
    if (!directory[0]) return false;
    const char* plain = name ? name : "";
    for (const char* p = plain; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') plain = p + 1;
    const size_t dirlen = std::strlen(directory);
    const bool slash = directory[dirlen - 1] != '/';
    const size_t total = dirlen + (slash ? 1 : 0) + std::strlen(plain) + std::strlen(kExtension);
    if (total > size_t(ZU_STR_MAXLEN)) {
        sayfile("zu_material3d_getcachedtexture() error: texture cache path too long for:", plain);
        return false;
    }
    std::memcpy(path, directory, dirlen);
    size_t at = dirlen;
    if (slash) path[at++] = '/';
    std::memcpy(path + at, plain, std::strlen(plain));
    at += std::strlen(plain);
    // The extra byte copies the terminating zero; the pieces copied before it carry none.
    std::memcpy(path + at, kExtension, std::strlen(kExtension) + 1);
    return true;
}

// The kind read from or written to the .txc file for a requested kind.
int32_t filekind(int32_t kind)
{
    // The answer is within 0 to 7 for every requested kind, so the caller can index cachemask with
    // it. Where two stored kinds could serve, the switches choose, and adapt then turns what was
    // loaded into the kind requested.
    const int32_t* m = ptr_teng3d.cachemask;
    switch (kind) {
    case ZU_MATERIAL3D_KIND16:
    // The wider kind is taken only when the narrow one is switched off and the wide one on. With
    // both off the narrow kind is returned, and its cleared switch tells the lookup not to read an
    // existing file.
    case ZU_MATERIAL3D_KIND16HIGH: return (!m[3] && m[6]) ? 6 : 3;
    case ZU_MATERIAL3D_KIND12:
    case ZU_MATERIAL3D_KIND12RGBA:
    case ZU_MATERIAL3D_KIND12HIGH:
    case ZU_MATERIAL3D_KIND12RGBAHIGH: return (!m[4] && m[7]) ? 7 : 4;
    case ZU_MATERIAL3D_KIND15:
        // The 32-bit kind is tried before the 24-bit one because 24-bit pixels have no room for
        // the alpha bit of ARGB1555.
        if (!m[5] && m[7]) return 7;
        if (!m[5] && m[6]) return 6;
        return 5;
    // Here the order is reversed: the full depth is preferred and the 16-bit texture is the
    // fallback. With the switches that setting a directory leaves (0 to 4 on), a 24-bit request
    // reads kind 3 and a 32-bit request kind 4.
    case ZU_MATERIAL3D_KIND24: return m[6] ? 6 : 3;
    case ZU_MATERIAL3D_KIND32: return m[7] ? 7 : 4;
    case ZU_MATERIAL3D_KIND32RGBA: return m[7] ? 7 : 4;
    // Kinds 0, 1 and 2 are read only as themselves, since no other stored kind stands in for them.
    default: return kind;
    }
}

// Turns a texture loaded from a file into the requested kind; the loaded
// bitmap is used up.
zu_tbitmap* adapt(zu_tmaterial3d* material, zu_tbitmap* loaded, int32_t kind, int32_t size)
{
    // The loaded bitmap has the kind filekind chose, which may differ from the requested one: a
    // request for kind 3 can arrive here with a 24-bit picture. The plain depths are converted in
    // place and the same bitmap is returned.
    switch (kind) {
    case ZU_MATERIAL3D_KIND16: zu_bitmap_convert(loaded, 16); return loaded;
    case ZU_MATERIAL3D_KIND12: zu_bitmap_convert(loaded, 12); return loaded;
    case ZU_MATERIAL3D_KIND15: zu_bitmap_convert(loaded, 15); return loaded;
    case ZU_MATERIAL3D_KIND24: zu_bitmap_convert(loaded, 24); return loaded;
    case ZU_MATERIAL3D_KIND32: zu_bitmap_convert(loaded, 32); return loaded;
    // No file stores these channel and byte orders, so a second texture is generated with the
    // loaded one as its source. The loaded bitmap is freed whether or not that succeeds, so the
    // answer can be null.
    case ZU_MATERIAL3D_KIND16HIGH:
    case ZU_MATERIAL3D_KIND12RGBA:
    case ZU_MATERIAL3D_KIND32RGBA:
    case ZU_MATERIAL3D_KIND12HIGH:
    case ZU_MATERIAL3D_KIND12RGBAHIGH: {
        if (kind == ZU_MATERIAL3D_KIND16HIGH) zu_bitmap_convert(loaded, 16);
        zu_tbitmap* result = zu_material3d_generatetexture(material, loaded, kind, size);
        zu_bitmap_free(loaded);
        return result;
    }
    default: return loaded;
    }
}

// The picture a stored texture of that kind and side must have.
bool storedsizeok(const zu_tbitmap* b, int32_t kind, int32_t size)
{
    if (kind == ZU_MATERIAL3D_KINDZUTC || kind == ZU_MATERIAL3D_KINDZUTCALPHA) {
        // Sides are rounded up to whole blocks. Side 37 gives 10 x 10 = 100 blocks, so 800 bytes
        // for kind 1 and 1600 for kind 2; side 1 still takes one full block.
        const int64_t blocks = int64_t((size + 3) / 4) * ((size + 3) / 4);
        const int64_t bytes = blocks * (kind == ZU_MATERIAL3D_KINDZUTC ? kOpaqueBlockBytes : kAlphaBlockBytes);
        return b->bitpixel == 8 && b->sizey == 1 && b->sizex == bytes;
    }
    return b->sizex == size && b->sizey == size;
}

// A .txc file opened once (no handle when it is missing or empty); the
// readers below each start again from its TXCH chunk.
struct TxcFile {
    // The object owns the handle, and opened must match the number of chunks really open. Readers
    // may therefore return from any point: the destructor closes the counted chunks first and the
    // file after them.
    int32_t file = -1;
    int32_t size = 0;
    int32_t opened = 0;  // chunks open
    int32_t version = 0;

    explicit TxcFile(const char* path) { file = path ? zu_file_openread(path, &size) : -1; }
    ~TxcFile()
    {
        chunk::closeall(file, opened);
        if (file >= 0) zu_file_close(file);
    }
    // A copy would close the same chunks and handle a second time.
    TxcFile(const TxcFile&) = delete;
    TxcFile& operator=(const TxcFile&) = delete;
};

// The outcomes are kept apart so that each reader can report them under its own name; a missing
// file is the one outcome both readers pass over without a message.
enum class TxcOpen { ok, nofile, notxch, novers, obsolete };

// The TXCH chunk and its version, from the start of the file (the chunks an
// earlier reader left open are closed first).
TxcOpen opentxc(TxcFile& t)
{
    // loadtxc returns with chunks still open on several paths, and the lookup then runs getinfotxc
    // on the same object. Without this reset the search for TXCH would start inside a leftover
    // chunk.
    chunk::closeall(t.file, t.opened);
    t.opened = 0;
    t.version = 0;
    if (t.file < 0) return TxcOpen::nofile;
    if (zu_filechunck_openread(t.file, t.size, "TXCH", 0) < 0) return TxcOpen::notxch;
    // The chunk is counted before VERS is read, so a file without a version still gets its TXCH
    // closed.
    t.opened = 1;
    if (chunk::readint(t.file, t.size, "VERS", 0, &t.version) != chunk::READ) return TxcOpen::novers;
    if (t.version < 0) return TxcOpen::obsolete;
    return TxcOpen::ok;
}

// These are declared here because the lookup calls them with a file it has already opened; their
// bodies come after it.
int32_t getinfotxc(TxcFile& t, const char* path, int32_t* alpha, int32_t* size);
zu_tbitmap* loadtxc(TxcFile& t, const char* path, int32_t kind, int32_t size);

}  // namespace

// ---------------------------------------------------------------- settings

const char* zu_material3d_getcachedtexturedirectory() { return ptr_teng3d.cachedirectory; }

// Setting the directory also resets the kind switches, so a caller that wants other kinds must set
// its masks after the directory.
void zu_material3d_setcachedtexturedirectory(const char* directory)
{
    zu_str_copy(ptr_teng3d.cachedirectory, directory);
    for (int32_t k = 0; k < ZU_MATERIAL3D_NBSTOREDKIND; ++k) ptr_teng3d.cachemask[k] = k <= 4 ? 1 : 0;
}

// The field is inverted: 0 means every mip level is written and 1 means only the first side.
// Getter and setter translate, and zu_material3d_generatetxc reads the raw field.
int32_t zu_material3d_getcachedtexturedirectorymipmap() { return ptr_teng3d.cachemipmap == 0 ? 1 : 0; }

void zu_material3d_setcachedtexturedirectorymipmap(int32_t on) { ptr_teng3d.cachemipmap = on ? 0 : 1; }

// Kinds 8 to 12 have no switch, so they answer 0, and the setter ignores them.
int32_t zu_material3d_getcachedtexturedirectorymask(int32_t kind)
{
    return storedkind(kind) ? ptr_teng3d.cachemask[kind] : 0;
}

void zu_material3d_setcachedtexturedirectorymask(int32_t kind, int32_t on)
{
    if (storedkind(kind)) ptr_teng3d.cachemask[kind] = on;
}

int32_t zu_material3d_iscachedtexturememory() { return ptr_teng3d.cachememory; }

void zu_material3d_setcachedtexturememory(int32_t on)
{
    if (on) {
        // Switching on allocates nothing; the array appears when the first texture is remembered.
        ptr_teng3d.cachememory = 1;
        return;
    }
    ptr_teng3d.cachememory = 0;
    zu_material3d_freecachedtexturememory();
}

void zu_material3d_freecachedtexturememory()
{
    zu_txarray* all = entries();
    if (!all) return;
    const int32_t n = zu_xarray_getnbcell(all);
    for (int32_t i = 0; i < n; ++i) {
        zu_tmaterial3dcacheentry* e = entry(i);
        // The loop variable is a reference to the pointer, so clearing it below changes the entry
        // itself. Lists of kinds that were not asked for are null here.
        for (zu_txarray*& list : e->list) {
            const int32_t m = zu_xarray_getnbcell(list);
            for (int32_t j = 0; j < m; ++j)
                zu_bitmap_free(static_cast<zu_tmaterial3dcachepair*>(zu_xarray_getcell(list, j, 0))->bitmap);
            zu_xarray_freedebug(list, kSource, __LINE__);
            list = nullptr;
        }
    }
    zu_xarray_freedebug(all, kSource, __LINE__);
    // With the pointer cleared, lookups find no entries and the next remembered texture starts a
    // new array.
    ptr_teng3d.cachememoryarray = nullptr;
}

// ---------------------------------------------------------------- lookup

zu_tbitmap* zu_material3d_getcachedtexture(zu_tmaterial3d* material, int32_t kind, int32_t size)
{
    // The kind has to be checked before the memory lookup, which indexes an entry's lists with it.
    if (!material || !material->bitmap || !anykind(kind) || size < 1) return nullptr;
    zu_tbitmap* source = material->bitmap;
    const int32_t alpha = zu_bitmap_isalphapresentfast(source);
    // Memory is asked first; a hit touches no file and already belongs to the caller.
    if (zu_tbitmap* held = memorytexture(source->name, kind, size)) return held;

    const int32_t stored = filekind(kind);
    char path[ZU_STR_SIZE];
    zu_tbitmap* loaded = nullptr;
    bool write = false;
    if (cachepath(source->name, path)) {
        // One open of the cache file: whether it is there, then what it holds.
        // A kind the cache does not store is made, not read, while the file is
        // there; a file missing or not readable is written anew.
        TxcFile t(path);
        // There are two reasons to go on: the kind is stored and can be read, or the file is
        // missing and has to be written. With kinds 0 to 4 switched on, a request for kind 5 skips
        // an existing file and generates the texture.
        if (ptr_teng3d.cachemask[stored] || t.file < 0) {
            loaded = loadtxc(t, path, stored, size);
            int32_t a = 0, s = 0;
            // A null from loadtxc is not enough to rewrite the file. If getinfotxc can still
            // answer, the file merely lacks this texture, as when an opaque bitmap is asked for as
            // ARGB4444, and it is left alone.
            write = !loaded && (t.file < 0 || !getinfotxc(t, path, &a, &s));
        }
    }
    // The TxcFile went out of scope above, so the old file is closed before its replacement is
    // written under the same path. The path is filled in whenever write is set.
    if (write) {
        zu_report_printcolor("Saving TXC:", kNoteColor);
        zu_report_printcolor(path, kNoteColor);
        zu_material3d_generatetxc(source, path);
    }
    // After writing a file the texture is still generated directly rather than read back. The null
    // bitmap argument means the material's own bitmap.
    zu_tbitmap* result = loaded ? adapt(material, loaded, kind, size)
                                : zu_material3d_generatetexture(material, nullptr, kind, size);
    // A null result is passed on as well and ignored there. The cache copies the texture, so the
    // result stays the caller's to free.
    remembertexture(source->name, alpha, kind, size, result);
    return result;
}

void zu_material3d_getcachedtextureinfo(zu_tmaterial3d* material, int32_t* alpha, int32_t* size)
{
    // Without a bitmap the two outputs are left untouched, so the caller has to preset them.
    if (!material || !material->bitmap) return;
    zu_tbitmap* source = material->bitmap;
    int32_t a = zu_bitmap_isalphapresentfast(source);
    int32_t s = source->sizex;
    // An entry in memory wins over the file, and the file over the bitmap itself. The size
    // answered from memory is the largest requested so far, not the bitmap's width.
    const int32_t i = (ptr_teng3d.cachememory && makeentries()) ? findentry(source->name) : -1;
    char path[ZU_STR_SIZE];
    if (i >= 0) {
        a = entry(i)->alpha;
        s = entry(i)->largestsize;
    } else if (cachepath(source->name, path) && !zu_material3d_getinfotxc(path, &a, &s)) {
        // A failed read has set both values to 0, so the bitmap's own answers are put back.
        a = zu_bitmap_isalphapresentfast(source);
        s = source->sizex;
    }
    if (alpha) *alpha = a;
    if (size) *size = s;
}

// ---------------------------------------------------------------- .txc files

namespace {

int32_t getinfotxc(TxcFile& t, const char* path, int32_t* alpha, int32_t* size)
{
    if (alpha) *alpha = 0;
    if (size) *size = 0;
    switch (opentxc(t)) {
    case TxcOpen::nofile: return 0;
    case TxcOpen::notxch: return zu_report_filechunknotfound(0, "zu_material3d_isalphatxc", "TXCH", nullptr, path);
    case TxcOpen::novers: return zu_report_filechunknotfound(0, "zu_material3d_isalphatxc", "VERS", "TXCH", path);
    case TxcOpen::obsolete: return zu_report_fileobsolete(0, "zu_material3d_getinfotxc", path);
    case TxcOpen::ok: break;
    }
    int32_t a = 0, s = 0;
    if (chunk::readint(t.file, t.size, "ALPH", 0, &a) != chunk::READ) return 0;
    // Only the first stored texture is looked at. The writer starts each kind at its largest side,
    // so this is the largest side of the first kind in the file.
    if (zu_filechunck_openread(t.file, t.size, "BTCH", 0) < 0) return 0;
    t.opened++;
    if (chunk::readint(t.file, t.size, "SIZE", 0, &s) != chunk::READ || !storedside(s))
        return zu_report_filechunknotfound(0, "zu_material3d_getsizetxc", "SIZE", "BTCH", path);
    // The outputs are set only once everything has been read, so a failure at any step leaves both
    // at 0.
    if (alpha) *alpha = a;
    if (size) *size = s;
    return 1;
}

// The stored textures are walked in file order until kind and side both match. Type and side are
// checked on each one passed, so a bad entry ahead of the wanted one ends the search, while
// entries after it are not looked at. The returns leave their chunks to the TxcFile.
zu_tbitmap* loadtxc(TxcFile& t, const char* path, int32_t kind, int32_t size)
{
    switch (opentxc(t)) {
    case TxcOpen::nofile: return nullptr;
    case TxcOpen::notxch: return zu_report_filechunknotfound(nullptr, "zu_material3d_loadtxc", "TXCH", nullptr, path);
    case TxcOpen::novers: return zu_report_filechunknotfound(nullptr, "zu_material3d_loadtxc", "VERS", "TXCH", path);
    case TxcOpen::obsolete: return zu_report_fileobsolete(nullptr, "zu_material3d_loadtxc", path);
    case TxcOpen::ok: break;
    }
    int32_t alpha = 0;
    if (chunk::readint(t.file, t.size, "ALPH", 0, &alpha) != chunk::READ)
        return zu_report_filechunknotfound(nullptr, "zu_material3d_loadtxc", "ALPH", "TXCH", path);
    int32_t offset = 0;
    while (zu_filechunck_openread(t.file, t.size, "BTCH", offset) >= 0) {
        t.opened++;
        int32_t type = 0, side = 0;
        if (chunk::readint(t.file, t.size, "TYPE", 0, &type) != chunk::READ)
            return zu_report_filechunknotfound(nullptr, "zu_material3d_loadtxc", "TYPE", "BTCH", path);
        // In an older file a 5 becomes 6 and a 6 becomes 7, while 0 to 4 stay. The shift must
        // precede the range check, so that an old 7 becomes 8 and is refused.
        if (t.version < ZU_MATERIAL3D_TXCKINDVERSION && type >= ZU_MATERIAL3D_KIND15) type++;
        if (chunk::readint(t.file, t.size, "SIZE", 0, &side) != chunk::READ)
            return zu_report_filechunknotfound(nullptr, "zu_material3d_loadtxc", "SIZE", "BTCH", path);
        if (!storedkind(type))
            return zu_report_filechunkdamaged(nullptr, "zu_material3d_loadtxc", "TYPE", "BTCH", path);
        if (!storedside(side))
            return zu_report_filechunkdamaged(nullptr, "zu_material3d_loadtxc", "SIZE", "BTCH", path);
        if (type == kind && side == size) {
            int32_t body = 0;
            // This only tests that the bitmap chunk is there, which gives its own message. It is
            // closed again at once, and so not counted in opened, because zu_bitmap_loadchunck
            // looks for it from offset 0 of the BTCH chunk.
            if (chunk::open(t.file, t.size, "BMPK", 0, &body) < 0) {
                zu_report_chunknotfound("zu_material3d_loadtxc", "BMPK", "BTCH");
                zu_report_filepath(path);
                return nullptr;
            }
            zu_filechunck_close(t.file);
            zu_tbitmap* b = zu_bitmap_loadchunck(t.file, t.size, 0);
            if (!b || !storedsizeok(b, kind, size)) {
                zu_bitmap_free(b);
                zu_report_chunknotloaded("zu_material3d_loadtxc", "BMPK", "BTCH");
                zu_report_filepath(path);
                return nullptr;
            }
            // The writer packs with the setting from zu_sys_getpack, so the bitmap is brought back
            // to the unpacked form callers expect.
            zu_bitmap_crunch(b, 0);
            // ARGB4444 pixels occupy 16 bits and can read back labelled as such. Only the depth
            // field is corrected; the pixels stay as they are.
            if (kind == ZU_MATERIAL3D_KIND12 && b->bitpixel == 16) b->bitpixel = 12;
            return b;
        }
        // Closing gives the offset where the search for the next BTCH resumes, and the count must
        // drop with it or the destructor would close one chunk too many.
        offset = zu_filechunck_close(t.file);
        t.opened--;
    }
    // Running out of entries is not damage, so there is no message.
    return nullptr;
}

}  // namespace

int32_t zu_material3d_getinfotxc(const char* path, int32_t* alpha, int32_t* size)
{
    TxcFile t(path);
    return getinfotxc(t, path, alpha, size);
}

zu_tbitmap* zu_material3d_loadtxc(const char* path, int32_t kind, int32_t size)
{
    TxcFile t(path);
    return loadtxc(t, path, kind, size);
}

void zu_material3d_generatetxc(zu_tbitmap* bitmap, const char* path)
{
    if (!bitmap || !path) return;
    const int32_t file = zu_file_open(path, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_filechunck_openwrite(file, "TXCH");
    chunk::writeint(file, "VERS", zu_version::kNumber);
    // The alpha answer is written to the file and also decides below which kinds are stored.
    const int32_t alpha = zu_bitmap_isalphapresent(bitmap);
    chunk::writeint(file, "ALPH", alpha);
    for (int32_t k = 0; k < ZU_MATERIAL3D_NBSTOREDKIND; ++k) {
        if (!ptr_teng3d.cachemask[k]) continue;
        // With kinds 0 to 4 switched on, a bitmap with alpha stores 0, 2 and 4 and an opaque one
        // 0, 1 and 3. Kinds 0 and 5 are stored for both.
        const bool opaqueonly = k == ZU_MATERIAL3D_KINDZUTC || k == ZU_MATERIAL3D_KIND16 || k == ZU_MATERIAL3D_KIND24;
        const bool alphaonly = k == ZU_MATERIAL3D_KINDZUTCALPHA || k == ZU_MATERIAL3D_KIND12 || k == ZU_MATERIAL3D_KIND32;
        if ((alpha && opaqueonly) || (!alpha && alphaonly)) continue;
        // Sides start at the bitmap's width and halve until the integer division reaches 0, so a
        // width of 256 gives the nine sides from 256 down to 1. The height plays no part, as
        // textures are square.
        for (int32_t s = bitmap->sizex; s >= 1; s /= 2) {
            zu_tbitmap* t = zu_material3d_generatetexture(nullptr, bitmap, k, s);
            if (t) {
                zu_bitmap_crunch(t, zu_sys_getpack());
                zu_filechunck_openwrite(file, "BTCH");
                chunk::writeint(file, "TYPE", k);
                chunk::writeint(file, "SIZE", s);
                zu_bitmap_savechunck(t, file);
                zu_filechunck_close(file);
                zu_bitmap_free(t);
            }
            // This stands outside the null test, so the single-level setting tries the first side
            // only, even when that texture could not be made.
            if (ptr_teng3d.cachemipmap == 1) break;
        }
    }
    zu_filechunck_close(file);
    zu_file_close(file);
}

// ---- what the lower floors reach ----

namespace {
// Designated initialisers must follow the order in which the struct declares its fields. The table
// has static lifetime, so the pointer handed over by zu_material3d_link stays valid after that
// call returns.
constexpr zu_tmaterial3dimports kMaterial3dImports = {
    .getinfotxc = zu_material3d_getinfotxc,
    .loadtxc = zu_material3d_loadtxc,
    .getcachedtexturedirectorymask = zu_material3d_getcachedtexturedirectorymask,
    .setcachedtexturedirectorymask = zu_material3d_setcachedtexturedirectorymask,
    .setcachedtexturedirectorymipmap = zu_material3d_setcachedtexturedirectorymipmap,
    .checkbitmap = zu_material3d_checkbitmap,
    .generatetxc = zu_material3d_generatetxc,
    .getcachedtextureinfo = zu_material3d_getcachedtextureinfo,
    .getcachedtexture = zu_material3d_getcachedtexture};
}  // namespace

void zu_material3d_link() { zu_material3dimports_set(&kMaterial3dImports); }
