// Materials: records, the MATE chunk, files, arrays, the facade and the
// loading of an array into the back end (see zu_material3d.h).
#include "zu_material3d.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_material3d_private.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_owner.h"
#include "zu_render.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_version.h"

using namespace zu_material3dprivate;
namespace chunk = zu_render3dchunk;


namespace {

// Keeps materials, each a bitmap with animation settings and upload flags, as single counted
// records or as elements of one contiguous array. A single record is made empty, from a bitmap
// file or from a MATE chunk, and is destroyed through its reference count, taking its bitmap
// along. Array elements have no allocation of their own, so their class handles are detached
// before the block grows or goes. Loading an array publishes it in the global engine state and
// passes it to the hardware driver or the software renderer; unloading must come before the array
// is freed.
constexpr const char* kMaterial3dFacadeSource = "zu_material3d_facade";
constexpr int32_t kRecordSize = static_cast<int32_t>(sizeof(zu_tmaterial3d));
// PMAT: animation type, flags, speed, block size x, block size y.
constexpr int32_t kPmatBytes = 20;

// Tests lo first, then hi, so it needs lo <= hi. With bounds 0 and 10, -3 gives 0, 12 gives 10 and
// 7 stays 7.
int32_t material3d_clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Compression is allowed unless flag 4 forbids it.
int32_t compressionallowed(const zu_tmaterial3d* m) { return (m->flags & ZU_MATERIAL3D_NOCOMPRESSION) ? 0 : 1; }

// Changes only the bits in flag and keeps the others. The public setters rely on the null test
// here and make none of their own.
void material3d_setflag(zu_tmaterial3d* m, int32_t flag, bool set)
{
    if (!m) return;
    if (set) m->flags |= flag;
    else m->flags &= ~flag;
}

// The handle of a bitmap: its owner when it has one, else a new handle
// registered as its owner (allocated as the bitmap module frees it).
zu_bitmap* bitmaphandle(zu_tbitmap* b)
{
    // Null comes back both for no bitmap and for failed memory. In the second case the bitmap has
    // gained no owner, so the caller still has to deal with it, as getcachedtexture does.
    if (!b) return nullptr;
    if (void* owner = zu_bitmap_getparentclass(b)) return static_cast<zu_bitmap*>(owner);
    void* mem = zu_mem_clearallocdebug(sizeof(zu_bitmap), kMaterial3dFacadeSource, __LINE__);
    if (!mem) return nullptr;
    return new (mem) zu_bitmap(b);
}

// Appends one zeroed element to the array; null when it cannot grow.
zu_tmaterial3d* appendelement(int32_t* count, zu_tmaterial3d** materials)
{
    // The array call takes a void pointer by address and may move the block, so a local copy goes
    // in and is written back whether or not the insertion worked.
    void* data = *materials;
    auto* cell = static_cast<zu_tmaterial3d*>(
        zu_array_insertcelldebug(count, &data, kRecordSize, *count, kSource, __LINE__));
    *materials = static_cast<zu_tmaterial3d*>(data);
    // The pointer leads into the block itself, so it must not be kept across a later insertion.
    return cell;
}

// Releases the block alone. Owners and whatever the elements point to must be dealt with before
// this call, because the elements are gone afterwards.
void freeblock(int32_t* count, zu_tmaterial3d** materials)
{
    void* data = *materials;
    zu_array_freedebug(count, &data, kSource, __LINE__);
    *materials = static_cast<zu_tmaterial3d*>(data);
}

// Frees a bitmap record that refers to a picture it does not own: its
// palette and the record, never the picture.
void freereferringbitmap(zu_tbitmap* b)
{
    if (!b) return;
    // Picture and size are cleared before the free, so the bitmap module no longer sees the
    // borrowed pixels.
    b->picture = nullptr;
    b->size = 0;
    zu_bitmap_free(b);
}

}  // namespace

// ---------------------------------------------------------------- records

zu_tmaterial3d* zu_material3d_new()
{
    // The record starts zeroed: no bitmap, no owner and no flags. As the upload flags are mostly
    // prohibitions, a new material answers 1 for mipmaps, filtering and compression, and 0 for
    // dynamic.
    return static_cast<zu_tmaterial3d*>(zu_mem_clearallocdebug(sizeof(zu_tmaterial3d), kSource, __LINE__));
}

void zu_material3d_free(zu_tmaterial3d* material)
{
    // Destruction goes on only when the release answers nonzero; otherwise the record must stay
    // intact for its other holders.
    if (!zu_owner_release(material)) return;
    // The owner goes first, while the record it refers to still exists. The bitmap belongs to the
    // material and is freed with it.
    zu_owner_detach(material);
    zu_bitmap_free(material->bitmap);
    zu_mem_deallocdebug(material, kSource, __LINE__);
}

zu_tmaterial3d* zu_material3d_copy(zu_tmaterial3d* material)
{
    if (!material) return nullptr;
    zu_tmaterial3d* copy = zu_material3d_new();
    if (!copy) return nullptr;
    *copy = *material;
    // The plain struct assignment also brought over the owner, the callback, the count and the
    // bitmap pointer. The first three are reset here and the bitmap is replaced by a copy below;
    // otherwise both records would free the same bitmap.
    zu_owner_resetcopy(copy);
    // The back-end handle and its index are still shared with the source. Should the bitmap copy
    // give null, the new material is returned without a bitmap.
    copy->bitmap = zu_bitmap_copy(material->bitmap);
    return copy;
}

void zu_material3d_merge(zu_tmaterial3d* destination, zu_tmaterial3d* source)
{
    // Merging a record into itself is skipped, as is a null on either side. Owner, callback and
    // count of the destination are not part of the merge.
    if (!destination || !source || destination == source) return;
    destination->animtype = source->animtype;
    destination->flags = source->flags;
    destination->handle3dindex = source->handle3dindex;
    destination->handle3d = source->handle3d;
    destination->animspeed = source->animspeed;
    destination->blocksizex = source->blocksizex;
    destination->blocksizey = source->blocksizey;
    // A bitmap already present is updated in place, so pointers to that record keep their meaning;
    // only a destination without one receives a new copy.
    if (destination->bitmap) zu_bitmap_merge(destination->bitmap, source->bitmap);
    else destination->bitmap = zu_bitmap_copy(source->bitmap);
}

void zu_material3d_check(zu_tmaterial3d* material)
{
    // The bitmap check is told whether it may compress. That answer comes from the no-compression
    // flag, so flags must be set before the check for them to count.
    if (material) zu_material3d_checkbitmap(material->bitmap, compressionallowed(material));
}

zu_tbitmap* zu_material3d_getbitmap(zu_tmaterial3d* material) { return material ? material->bitmap : nullptr; }

// Stores the pointer without copying, so the material takes over the bitmap and frees it at its
// own end. The bitmap it replaces is not freed here and remains the caller's concern.
void zu_material3d_setbitmap(zu_tmaterial3d* material, zu_tbitmap* bitmap)
{
    if (!material) return;
    material->bitmap = bitmap;
    zu_material3d_check(material);
}

int32_t zu_material3d_gethandle3dindex(zu_tmaterial3d* material) { return material ? material->handle3dindex : 0; }

void zu_material3d_sethandle3dindex(zu_tmaterial3d* material, int32_t index)
{
    if (material) material->handle3dindex = index;
}

void* zu_material3d_gethandle3d(zu_tmaterial3d* material) { return material ? material->handle3d : nullptr; }

void zu_material3d_sethandle3d(zu_tmaterial3d* material, void* handle)
{
    // A null handle is ignored, so this setter cannot clear a handle once it is stored.
    if (material && handle) material->handle3d = handle;
}

// zu_material3d_getparentclass, _setparentclass, _addref (the new count) and
// _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_material3d, zu_tmaterial3d, zu_tmaterial3ddeletecallback)

// ---------------------------------------------------------------- animation

namespace {

void setanimtype(zu_tmaterial3d* m, int32_t type)
{
    if (m) m->animtype = type;
}

int32_t isanimtype(const zu_tmaterial3d* m, int32_t type) { return (m && m->animtype == type) ? 1 : 0; }

}  // namespace

void zu_material3d_disableanimation(zu_tmaterial3d* material) { setanimtype(material, ZU_MATERIAL3D_ANIMNONE); }

int32_t zu_material3d_isanimationenabled(zu_tmaterial3d* material)
{
    // Any type other than none counts as enabled, including a value no setter here would store,
    // since the chunk reader takes the type as it stands in the file.
    return (material && material->animtype != ZU_MATERIAL3D_ANIMNONE) ? 1 : 0;
}

void zu_material3d_setanimationtypeblock(zu_tmaterial3d* material) { setanimtype(material, ZU_MATERIAL3D_ANIMBLOCK); }
int32_t zu_material3d_isanimationtypeblock(zu_tmaterial3d* material)
{
    return isanimtype(material, ZU_MATERIAL3D_ANIMBLOCK);
}
void zu_material3d_setanimationtypescroll(zu_tmaterial3d* material) { setanimtype(material, ZU_MATERIAL3D_ANIMSCROLL); }
int32_t zu_material3d_isanimationtypescroll(zu_tmaterial3d* material)
{
    return isanimtype(material, ZU_MATERIAL3D_ANIMSCROLL);
}
void zu_material3d_setanimationtypewave(zu_tmaterial3d* material) { setanimtype(material, ZU_MATERIAL3D_ANIMWAVE); }
int32_t zu_material3d_isanimationtypewave(zu_tmaterial3d* material) { return isanimtype(material, ZU_MATERIAL3D_ANIMWAVE); }
void zu_material3d_setanimationtypetexture(zu_tmaterial3d* material)
{
    setanimtype(material, ZU_MATERIAL3D_ANIMTEXTURE);
}
int32_t zu_material3d_isanimationtypetexture(zu_tmaterial3d* material)
{
    return isanimtype(material, ZU_MATERIAL3D_ANIMTEXTURE);
}

int32_t zu_material3d_getanimationspeed(zu_tmaterial3d* material) { return material ? material->animspeed : 0; }

void zu_material3d_setanimationspeed(zu_tmaterial3d* material, int32_t speed)
{
    // Out-of-range speeds are pulled to the nearest bound and not refused: -5 becomes 0.
    if (material) material->animspeed = material3d_clamp(speed, 0, ZU_MATERIAL3D_MAXSPEED);
}

void zu_material3d_getanimationsize(zu_tmaterial3d* material, int32_t* x, int32_t* y)
{
    // Each output may be null on its own, and a null material still writes zeros, so callers never
    // read unset values.
    if (x) *x = material ? material->blocksizex : 0;
    if (y) *y = material ? material->blocksizey : 0;
}

void zu_material3d_setanimationsize(zu_tmaterial3d* material, int32_t x, int32_t y)
{
    if (!material) return;
    material->blocksizex = material3d_clamp(x, 0, ZU_MATERIAL3D_MAXBLOCKSIZE);
    material->blocksizey = material3d_clamp(y, 0, ZU_MATERIAL3D_MAXBLOCKSIZE);
}

// ---------------------------------------------------------------- upload hints

int32_t zu_material3d_getmipmap(zu_tmaterial3d* material)
{
    // Dynamic overrides the stored choice without erasing it. With mipmaps switched on, a dynamic
    // material answers 0, and answers 1 again once dynamic is switched off.
    return (material && !(material->flags & (ZU_MATERIAL3D_NOMIPMAP | ZU_MATERIAL3D_DYNAMIC))) ? 1 : 0;
}

void zu_material3d_setmipmap(zu_tmaterial3d* material, int32_t on)
{
    // The bit means "no mipmaps", hence the inverted test: on = 0 sets it and any other value
    // clears it. Filtering and compression work the same way.
    material3d_setflag(material, ZU_MATERIAL3D_NOMIPMAP, on == 0);
}

int32_t zu_material3d_getfiltering(zu_tmaterial3d* material)
{
    // Unlike mipmaps and compression, filtering does not depend on the dynamic flag.
    return (material && !(material->flags & ZU_MATERIAL3D_NOFILTERING)) ? 1 : 0;
}

void zu_material3d_setfiltering(zu_tmaterial3d* material, int32_t on)
{
    material3d_setflag(material, ZU_MATERIAL3D_NOFILTERING, on == 0);
}

int32_t zu_material3d_getcompression(zu_tmaterial3d* material)
{
    return (material && !(material->flags & (ZU_MATERIAL3D_NOCOMPRESSION | ZU_MATERIAL3D_DYNAMIC))) ? 1 : 0;
}

void zu_material3d_setcompression(zu_tmaterial3d* material, int32_t on)
{
    material3d_setflag(material, ZU_MATERIAL3D_NOCOMPRESSION, on == 0);
}

int32_t zu_material3d_isdynamic(zu_tmaterial3d* material)
{
    return (material && (material->flags & ZU_MATERIAL3D_DYNAMIC)) ? 1 : 0;
}

void zu_material3d_setdynamic(zu_tmaterial3d* material, int32_t on)
{
    // Here the bit has the direct sense, so a nonzero argument sets it, in contrast to the three
    // setters above.
    material3d_setflag(material, ZU_MATERIAL3D_DYNAMIC, on != 0);
}

// ---------------------------------------------------------------- MATE chunk

zu_tmaterial3d* zu_material3d_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    // A failed open leaves nothing to close. From here on, each early return must close MATE
    // itself, or the caller's chunk nesting would be off.
    if (zu_filechunck_openread(file, size, "MATE", offset) < 0)
        return zu_report_chunknotfound(nullptr, "zu_material3d_loadchunck", "MATE");
    int32_t version = 0;
    const int32_t vers = chunk::readint(file, size, "VERS", 0, &version);
    if (vers != chunk::READ) {
        // Only a VERS that is too short is reported as damaged; any other failure to read it ends
        // in null without a message from here.
        if (vers == chunk::SHORT)
            zu_report_chunkdamaged("zu_material3d_loadchunck", "VERS", "MATE");
        zu_filechunck_close(file);
        return nullptr;
    }
    int32_t body = 0;
    // BMPK is opened just to learn its body size and closed again, because the bitmap loader
    // searches for and opens the chunk itself.
    if (chunk::open(file, size, "BMPK", 0, &body) < 0) {
        zu_report_chunknotfound("zu_material3d_loadchunck", "BMPK", "MATE");
        zu_filechunck_close(file);
        return nullptr;
    }
    // The answer of the close is kept as the offset from which PMAT is searched, so that search
    // starts behind the bitmap.
    const int32_t behind = zu_filechunck_close(file);
    // A material without a bitmap writes an empty bitmap chunk.
    zu_tbitmap* bitmap = body > 0 ? zu_bitmap_loadchunck(file, size, 0) : nullptr;
    // An empty body means a material without a bitmap and is accepted; a body that has bytes but
    // yields no bitmap makes the material fail.
    if (body > 0 && !bitmap) {
        zu_report_chunknotloaded("zu_material3d_loadchunck", "BMPK", "MATE");
        zu_filechunck_close(file);
        return nullptr;
    }

    // These zeros stand when PMAT is absent, which is reported as optional and does not stop the
    // load.
    int32_t pmat[5] = {0, 0, 0, 0, 0};
    if (chunk::open(file, size, "PMAT", behind, &body) < 0) {
        zu_report_chunkoptional("zu_material3d_loadchunck", "PMAT", "MATE");
    } else {
        // Five int32 values take 5 * 4 = 20 bytes. A body of 16 is refused before anything is read
        // from it, while a longer one is accepted and its extra bytes are left unread.
        const bool whole = body >= kPmatBytes;
        if (whole)
            for (int32_t& v : pmat) zu_filechunck_readint(file, &v);
        // Closing before the size verdict lets both outcomes continue with only MATE open.
        zu_filechunck_close(file);
        if (!whole) {
            zu_report_chunkdamaged("zu_material3d_loadchunck", "PMAT", "MATE");
            // No material holds the bitmap yet, so each failure after its loading must free it by
            // hand.
            zu_bitmap_free(bitmap);
            zu_filechunck_close(file);
            return nullptr;
        }
    }
    // The file work is finished here, so a failed allocation below has only the bitmap to clean
    // up.
    zu_filechunck_close(file);

    zu_tmaterial3d* material = zu_material3d_new();
    if (!material) {
        zu_bitmap_free(bitmap);
        return nullptr;
    }
    // Assigned directly and not through setbitmap, so loading does not run the bitmap check.
    material->bitmap = bitmap;
    material->animtype = pmat[0];
    material->flags = pmat[1];
    // Speed and block size go through their setters so that values from a file obey the same
    // limits as values set by code. Type and flags are taken as read.
    zu_material3d_setanimationspeed(material, pmat[2]);
    zu_material3d_setanimationsize(material, pmat[3], pmat[4]);
    return material;
}

int32_t zu_material3d_savechunck(zu_tmaterial3d* material, int32_t file)
{
    zu_filechunck_openwrite(file, "MATE");
    // A null material leaves an empty MATE chunk, which keeps the place in the file. Reading it
    // back gives null, since it has no VERS.
    if (!material) return zu_filechunck_close(file);
    chunk::writeint(file, "VERS", zu_version::kNumber);
    // Checked before writing, so the bitmap is saved in the state the check leaves it in. Saving
    // can therefore act on the material in memory as well.
    zu_material3d_check(material);
    zu_bitmap_savechunck(material->bitmap, file);
    zu_filechunck_openwrite(file, "PMAT");
    // The order is the format: the reader takes these five values by position, as pmat[0] to
    // pmat[4].
    for (const int32_t v : {material->animtype, material->flags, material->animspeed, material->blocksizex,
                            material->blocksizey})
        zu_filechunck_writeint(file, v);
    zu_filechunck_close(file);
    // The close before this one ended PMAT; this one ends MATE, and its answer is the result of
    // the save.
    return zu_filechunck_close(file);
}

zu_tmaterial3d* zu_material3d_load(const char* name) { return chunk::loadfile(name, zu_material3d_loadchunck); }

void zu_material3d_save(zu_tmaterial3d* material, const char* name)
{
    chunk::savefile(material, name, zu_material3d_savechunck);
}

zu_tmaterial3d* zu_material3d_create(const char* bitmapname)
{
    zu_tbitmap* bitmap = zu_bitmap_load(bitmapname);
    if (!bitmap) return nullptr;
    zu_tmaterial3d* material = zu_material3d_new();
    if (!material) {
        // The loaded bitmap has no holder until setbitmap, so it is freed here when the material
        // cannot be made.
        zu_bitmap_free(bitmap);
        return nullptr;
    }
    zu_material3d_setbitmap(material, bitmap);
    return material;
}

// ---------------------------------------------------------------- arrays

zu_tmaterial3d* zu_material3d_arraygetmaterial(int32_t count, zu_tmaterial3d* materials, int32_t index)
{
    // Valid indices run from 0 to count - 1; with a count of 3, index 3 already gives null. The
    // pointer leads into the array and is not a copy.
    if (!materials || index < 0 || index >= count) return nullptr;
    return &materials[index];
}

zu_tbitmap* zu_material3d_arraygetbitmap(int32_t* count, zu_tmaterial3d** materials, int32_t index)
{
    if (!count || !materials) return nullptr;
    zu_tmaterial3d* element = zu_material3d_arraygetmaterial(*count, *materials, index);
    return element ? element->bitmap : nullptr;
}

int32_t zu_material3d_arraygetmaterialindex(int32_t* count, zu_tmaterial3d** materials, zu_tmaterial3d* element)
{
    // 0 is also the index of the first element, so the answer alone does not tell missing input
    // from a match there.
    if (!count || !materials || !*materials || !element) return 0;
    return zu_array_getcellindex(*count, *materials, kRecordSize, element);
}

void zu_material3d_arrayreleaseowners(int32_t count, zu_tmaterial3d* materials)
{
    if (!materials) return;
    // Handles keep the address of their element. Detaching them before the block moves or is freed
    // prevents them from pointing at old memory.
    for (int32_t i = 0; i < count; ++i) zu_owner_detach(&materials[i]);
}

void zu_material3d_arrayinsert(int32_t* count, zu_tmaterial3d** materials, zu_tbitmap* bitmap)
{
    if (!count || !materials) return;
    zu_material3d_arrayreleaseowners(*count, *materials);
    zu_tmaterial3d* element = appendelement(count, materials);
    // When the array cannot grow, the bitmap has not been taken over and stays with the caller.
    // The owners were detached all the same.
    if (!element) return;
    element->bitmap = bitmap;
    zu_material3d_check(element);
}

// Adds a material whose bitmap record and palette are allocated here but whose picture is
// borrowed. The picture must outlive the element, and the array must be released with
// arrayfreereference, which leaves the picture alone.
void zu_material3d_arrayinsertreference(int32_t* count, zu_tmaterial3d** materials, const char* name,
                                        const uint8_t* palette, uint8_t* picture)
{
    if (!count || !materials) return;
    zu_material3d_arrayreleaseowners(*count, *materials);
    auto* bitmap = static_cast<zu_tbitmap*>(zu_mem_clearallocdebug(sizeof(zu_tbitmap), kSource, __LINE__));
    if (!bitmap) return;
    zu_str_copy(bitmap->name, name);
    bitmap->bitpixel = 16;
    bitmap->crunch = 0;
    bitmap->size = 65536;
    bitmap->palette = static_cast<uint8_t*>(zu_mem_clearallocdebug(ZU_BITMAP_PALETTESIZE, kSource, __LINE__));
    // Copies ZU_BITMAP_PALETTE16 bytes into a cleared buffer, so the rest is zero until the
    // palette update below. A null palette leaves all of it zero at this point.
    if (bitmap->palette && palette) std::memcpy(bitmap->palette, palette, ZU_BITMAP_PALETTE16);
    bitmap->picture = picture;
    zu_bitmap_updatepalette(bitmap);
    zu_tmaterial3d* element = appendelement(count, materials);
    if (!element) {
        // The bitmap already refers to the borrowed picture, so a plain bitmap free would be wrong
        // here.
        freereferringbitmap(bitmap);
        return;
    }
    // No bitmap check follows, unlike in arrayinsert: the borrowed picture is left as given.
    element->bitmap = bitmap;
}

void zu_material3d_arrayfree(int32_t* count, zu_tmaterial3d** materials)
{
    if (!count || !materials) return;
    // Owners are detached while the elements can still be read. The bitmap pointers are not
    // followed here, in contrast to arrayfreereference.
    zu_material3d_arrayreleaseowners(*count, *materials);
    freeblock(count, materials);
}

void zu_material3d_arrayfreereference(int32_t* count, zu_tmaterial3d** materials)
{
    if (!count || !materials) return;
    zu_material3d_arrayreleaseowners(*count, *materials);
    if (*materials)
        for (int32_t i = 0; i < *count; ++i) {
            // Frees the record and palette made by arrayinsertreference, then clears the pointer
            // so the element does not keep a dead address until the block goes.
            freereferringbitmap((*materials)[i].bitmap);
            (*materials)[i].bitmap = nullptr;
        }
    freeblock(count, materials);
}

// ---------------------------------------------------------------- back end

int32_t zu_material3d_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    // The engine state keeps the pointer, not a copy, so the array must neither move nor be freed
    // while it is loaded. Both fields are set before either back end runs.
    ptr_teng3d.nbmaterial = count;
    ptr_teng3d.material = materials;
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) {
        zu_driver_render3dloadmaterial(count, materials);
        // The driver call gives no result to pass on, so the hardware path answers 0 whatever
        // happened; only the software renderer reports a result of its own.
        return 0;
    }
    return zu_render_loadmaterial(count, materials);
}

int32_t zu_material3d_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    int32_t result = 0;
    // The back end unloads first and the global state is cleared afterwards, on both paths. As in
    // loading, the hardware path answers 0.
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) zu_driver_render3dunloadmaterial(count, materials);
    else result = zu_render_unloadmaterial(count, materials);
    ptr_teng3d.nbmaterial = 0;
    ptr_teng3d.material = nullptr;
    return result;
}

// ---------------------------------------------------------------- facade

zu_material3d::zu_material3d(zu_tmaterial3d* record) : material(record)
{
    // Registering the handle ties its life to the record: the record calls deleteclass when it
    // lets its owner go. A handle made on null is registered nowhere, so no record will delete it.
    if (record) zu_material3d_setparentclass(record, this, &zu_material3d::deleteclass);
}

// Because it is noexcept, a null from the allocator makes the new expression give null and skips
// the constructor, so no handle is registered for failed memory.
void* zu_material3d::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kMaterial3dFacadeSource, __LINE__);
}

void zu_material3d::operator delete(void* handle) { zu_mem_deallocdebug(handle, kMaterial3dFacadeSource, __LINE__); }

// Matches the callback type of the record, whose second argument is not needed here. The delete
// goes through the class's operator delete and so returns the memory to the engine's heap.
void zu_material3d::deleteclass(void* handle, zu_tmaterial3d*) { delete static_cast<zu_material3d*>(handle); }

zu_bitmap* zu_material3d::getbitmap() { return bitmaphandle(zu_material3d_getbitmap(material)); }

zu_bitmap* zu_material3d::getcachedtexture(int32_t kind, int32_t size)
{
    zu_tbitmap* texture = zu_material3d_getcachedtexture(material, kind, size);
    zu_bitmap* handle = bitmaphandle(texture);
    // Without a handle nobody would be left to free the texture, so it is freed before null is
    // returned.
    if (texture && !handle) zu_bitmap_free(texture);
    return handle;
}

zu_material3d* zu_material3d::arraygetmaterial(int32_t count, zu_tmaterial3d* materials, int32_t index)
{
    zu_tmaterial3d* element = zu_material3d_arraygetmaterial(count, materials, index);
    if (!element) return nullptr;
    // An element keeps one handle: the existing owner is returned, and a new handle registers
    // itself for the next call. Such a handle lasts only until the owners are detached, which an
    // insertion into the array also does.
    if (element->owner) return static_cast<zu_material3d*>(element->owner);
    return new zu_material3d(element);
}
