// Materials: the texture of 3D faces, one bitmap with its texture animation
// and the hints a back end reads when it uploads it (mipmaps, filtering,
// compression, a picture that changes at run time).
//
// Scenes and worlds keep their materials in contiguous arrays of records and
// hand such an array to the back end when they are installed; faces name a
// material by its index in the loaded array. A facade attached to an array
// element points into the block, so every operation that may move a block
// first releases the owners of all its elements.
//
// The module is split over three files sharing this header:
//   zu_material3d.cpp          record, MATE chunk, files, arrays, facade, the
//                              loading of an array into the back end
//   zu_material3d_texture.cpp  texture preparation and the thirteen kinds
//   zu_material3d_cache.cpp    cache settings, the memory cache, the cache
//                              lookup and the ".txc" files; the link step
//                              that lends them to the lower floors
// The cache settings live in the renderer's record (ptr_teng3d), so the
// module has no state of its own.
//
// MATE chunk, all values little-endian:
//   MATE  VERS (int32 engine version), BMPK (the texture, bitmap chunk),
//         PMAT (int32 animation type, flags, speed, block size x, block size y)
// .txc file: one TXCH chunk holding VERS (int32), ALPH (int32: 1 when the
// source has alpha) and one BTCH per stored texture, each holding TYPE (int32
// kind 0-7), SIZE (int32 side) and the texture's bitmap chunk. Files older
// than version 6224 numbered the kinds above 4 one lower.
//
// Decisions of this module:
// - PMAT values are clamped on load as the setters clamp them (speed 0-65535,
//   block sizes 0-7); texture animation divides by the block size.
// - A MATE chunk whose bitmap chunk holds a bitmap that does not load, or
//   whose PMAT is too short for its five values, is damaged: the reader
//   answers null with a console line and leaves no chunk open. An empty
//   bitmap chunk (what a material without a bitmap writes) gives a material
//   without a bitmap.
// - MATE and .txc files are written beside the old file and renamed into
//   place (the file layer's replace mode), never deleted first.
// - The cache lookup reduces a bitmap's name to a plain file name (whatever
//   follows the last '/', '\' or ':'), so a name that comes from data cannot
//   lead the file out of the cache directory; a path that would pass 511
//   characters is not used: the texture is then generated without a file.
// - The .txc reader refuses a TYPE outside 0-7 (after the old-version shift),
//   a SIZE outside 1 to 4096 (any side the writer stores: the bitmap's own
//   width, then halved down to 1, so a 300-pixel bitmap stores 300, 150, 75,
//   37 ... and each of them reads back), and a stored texture
//   whose picture is not the size it claims (size x size, or for the block
//   kinds 1 and 2 one 8-bit row as wide as the blocks' byte count). Such a
//   file counts as damaged: null with a console line, and the cache lookup
//   then writes it anew and generates the texture.
// - A requested kind outside 0-12 or a size below 1 gives null from the cache
//   lookup before any file is touched.
// - A bitmap made by zu_material3d_arrayinsertreference refers to a picture
//   its caller owns: it is never resampled, converted or packed (it is not
//   prepared, and a bitmap of 0 x 0 pixels, which such a bitmap is, is left
//   alone by zu_material3d_checkbitmap and makes no texture), and
//   zu_material3d_arrayfreereference frees the referring bitmap records and
//   their palettes, never the pictures.
// - Textures are generated at sides up to 4096 (a 64 MiB working picture),
//   ZU_MATERIAL3D_MAXTEXTURESIDE.
// - A packed bitmap given to zu_material3d_checkbitmap is resized when it is
//   not a square power of two (which leaves it unpacked) but is neither
//   converted nor packed again.
// - The memory cache is emptied when the renderer is uninstalled or reset.
#pragma once
#include <cstddef>
#include <cstdint>

struct zu_tbitmap;
struct zu_tmaterial3d;
struct zu_txarray;
class zu_bitmap;

// Texture animation types.
enum : int32_t {
    ZU_MATERIAL3D_ANIMNONE = 0,
    ZU_MATERIAL3D_ANIMBLOCK = 1,
    ZU_MATERIAL3D_ANIMSCROLL = 2,
    ZU_MATERIAL3D_ANIMWAVE = 3,
    ZU_MATERIAL3D_ANIMTEXTURE = 4,
};

// Flags.
enum : int32_t {
    ZU_MATERIAL3D_NOMIPMAP = 0x1,
    ZU_MATERIAL3D_DYNAMIC = 0x2,
    ZU_MATERIAL3D_NOCOMPRESSION = 0x4,
    ZU_MATERIAL3D_NOFILTERING = 0x8,
};

// Limits of the animation settings.
constexpr int32_t ZU_MATERIAL3D_MAXSPEED = 65535;
constexpr int32_t ZU_MATERIAL3D_MAXBLOCKSIZE = 7;

// Texture kinds.
enum : int32_t {
    ZU_MATERIAL3D_KIND8 = 0,          // 8-bit paletted
    ZU_MATERIAL3D_KINDZUTC = 1,       // zutc blocks without alpha, one 8-bit row
    ZU_MATERIAL3D_KINDZUTCALPHA = 2,  // zutc blocks with alpha, one 8-bit row
    ZU_MATERIAL3D_KIND16 = 3,         // RGB565
    ZU_MATERIAL3D_KIND12 = 4,         // ARGB4444
    ZU_MATERIAL3D_KIND15 = 5,         // ARGB1555
    ZU_MATERIAL3D_KIND24 = 6,
    ZU_MATERIAL3D_KIND32 = 7,
    ZU_MATERIAL3D_KIND12RGBA = 8,     // 12-bit, channels rotated
    ZU_MATERIAL3D_KIND32RGBA = 9,     // 32-bit R, G, B, A
    ZU_MATERIAL3D_KIND16HIGH = 10,    // RGB565, high byte first
    ZU_MATERIAL3D_KIND12HIGH = 11,    // ARGB4444, high byte first
    ZU_MATERIAL3D_KIND12RGBAHIGH = 12,
    ZU_MATERIAL3D_NBKIND = 13,
    ZU_MATERIAL3D_NBSTOREDKIND = 8,   // kinds 0-7 go into .txc files
};

// Sides of a prepared bitmap (a square power of two).
constexpr int32_t ZU_MATERIAL3D_MINSIDE = 8;
constexpr int32_t ZU_MATERIAL3D_MAXSIDE = 2048;
// Largest side of a generated texture, and so of one a .txc file stores: its
// 32-bit working picture stays within what a bitmap file may hold.
constexpr int32_t ZU_MATERIAL3D_MAXTEXTURESIDE = 4096;
// Version from which .txc files number the kinds as today.
constexpr int32_t ZU_MATERIAL3D_TXCKINDVERSION = 6224;

// Called with the owner and the record when the record is destroyed or its
// array is about to move.
using zu_tmaterial3ddeletecallback = void (*)(void* owner, zu_tmaterial3d* material);

struct zu_tmaterial3d {
    void* owner;  // the facade that wraps the record, or null
    zu_tmaterial3ddeletecallback deletecallback;
    int32_t ref;
    int32_t animtype;      // ZU_MATERIAL3D_ANIM*
    int32_t flags;         // ZU_MATERIAL3D_NOMIPMAP ...
    int32_t handle3dindex;
    void* handle3d;        // set by the platform back end when it uploads the texture
    zu_tbitmap* bitmap;    // owned
    int32_t animspeed;     // 0 to 65535
    int32_t blocksizex;    // 0 to 7
    int32_t blocksizey;    // 0 to 7
    // The next frame of a texture animation of type 4: an index into the same
    // array, -1 for none; given by the scene's installation (0 as loaded).
    // Deleting or purging a scene's material renumbers it.
    int32_t nextframe;
};

// One memory-cache entry: the textures made from one bitmap name.
struct zu_tmaterial3dcacheentry {
    char name[512];
    int32_t alpha;        // quick alpha answer of the bitmap when the entry was made
    int32_t largestsize;  // largest size asked for so far
    zu_txarray* list[ZU_MATERIAL3D_NBKIND];  // per kind: pairs (size, bitmap)
};

// One pair of a memory-cache list; the bitmap belongs to the cache.
struct zu_tmaterial3dcachepair {
    int32_t size;
    zu_tbitmap* bitmap;
};

// ---- records (a null material: nothing, or 0) ----

zu_tmaterial3d* zu_material3d_new();
// Lowers the reference count; below 0 the record is destroyed (delete
// callback with the owner, bitmap freed).
void zu_material3d_free(zu_tmaterial3d* material);
int32_t zu_material3d_addref(zu_tmaterial3d* material);  // the new count
int32_t zu_material3d_getref(zu_tmaterial3d* material);
// A new record with a copy of the bitmap; owner, callback and count cleared.
zu_tmaterial3d* zu_material3d_copy(zu_tmaterial3d* material);
// Copies the settings and the bitmap's contents into the destination, whose
// bitmap record keeps its identity.
void zu_material3d_merge(zu_tmaterial3d* destination, zu_tmaterial3d* source);
// Prepares the bitmap (compression allowed unless flag 4 is set).
void zu_material3d_check(zu_tmaterial3d* material);
zu_tbitmap* zu_material3d_getbitmap(zu_tmaterial3d* material);
// Stores the bitmap (the previous one is not freed) and prepares it.
void zu_material3d_setbitmap(zu_tmaterial3d* material, zu_tbitmap* bitmap);
int32_t zu_material3d_gethandle3dindex(zu_tmaterial3d* material);
void zu_material3d_sethandle3dindex(zu_tmaterial3d* material, int32_t index);
void* zu_material3d_gethandle3d(zu_tmaterial3d* material);
void zu_material3d_sethandle3d(zu_tmaterial3d* material, void* handle);  // a null handle is ignored
// These two require a material.
void* zu_material3d_getparentclass(zu_tmaterial3d* material);
void zu_material3d_setparentclass(zu_tmaterial3d* material, void* owner, zu_tmaterial3ddeletecallback callback);

void zu_material3d_disableanimation(zu_tmaterial3d* material);
int32_t zu_material3d_isanimationenabled(zu_tmaterial3d* material);
void zu_material3d_setanimationtypeblock(zu_tmaterial3d* material);
int32_t zu_material3d_isanimationtypeblock(zu_tmaterial3d* material);
void zu_material3d_setanimationtypescroll(zu_tmaterial3d* material);
int32_t zu_material3d_isanimationtypescroll(zu_tmaterial3d* material);
void zu_material3d_setanimationtypewave(zu_tmaterial3d* material);
int32_t zu_material3d_isanimationtypewave(zu_tmaterial3d* material);
void zu_material3d_setanimationtypetexture(zu_tmaterial3d* material);
int32_t zu_material3d_isanimationtypetexture(zu_tmaterial3d* material);
int32_t zu_material3d_getanimationspeed(zu_tmaterial3d* material);
void zu_material3d_setanimationspeed(zu_tmaterial3d* material, int32_t speed);  // clamped to 0..65535
void zu_material3d_getanimationsize(zu_tmaterial3d* material, int32_t* x, int32_t* y);
void zu_material3d_setanimationsize(zu_tmaterial3d* material, int32_t x, int32_t y);  // each clamped to 0..7

// Derived answers: mipmapped (neither flag 1 nor 2), filtered (flag 8 clear),
// compressible (neither flag 4 nor 2), dynamic (flag 2).
int32_t zu_material3d_getmipmap(zu_tmaterial3d* material);
void zu_material3d_setmipmap(zu_tmaterial3d* material, int32_t on);
int32_t zu_material3d_getfiltering(zu_tmaterial3d* material);
void zu_material3d_setfiltering(zu_tmaterial3d* material, int32_t on);
int32_t zu_material3d_getcompression(zu_tmaterial3d* material);
void zu_material3d_setcompression(zu_tmaterial3d* material, int32_t on);
int32_t zu_material3d_isdynamic(zu_tmaterial3d* material);
void zu_material3d_setdynamic(zu_tmaterial3d* material, int32_t on);

// ---- MATE chunk and files ----

// Reads the MATE chunk found from offset inside the innermost open chunk (or
// the file's top level up to size); null with a console line when it is
// missing or damaged, null without one when it has no VERS.
zu_tmaterial3d* zu_material3d_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the MATE chunk (an empty one for a null material); the material's
// bitmap is prepared first. Answers the result of the final close.
int32_t zu_material3d_savechunck(zu_tmaterial3d* material, int32_t file);
// Null when the file is empty or absent.
zu_tmaterial3d* zu_material3d_load(const char* name);
// Replaces the file with the material's MATE chunk; nothing for a null one.
void zu_material3d_save(zu_tmaterial3d* material, const char* name);
// A new material holding the bitmap loaded from the file, prepared; null
// when the bitmap does not load.
zu_tmaterial3d* zu_material3d_create(const char* bitmapname);

// ---- material arrays (count, contiguous records) ----

// The address of element index, or null outside 0..count-1.
zu_tmaterial3d* zu_material3d_arraygetmaterial(int32_t count, zu_tmaterial3d* materials, int32_t index);
// The array operations of the scripts; each takes the pair by address.
zu_tbitmap* zu_material3d_arraygetbitmap(int32_t* count, zu_tmaterial3d** materials, int32_t index);
int32_t zu_material3d_arraygetmaterialindex(int32_t* count, zu_tmaterial3d** materials, zu_tmaterial3d* element);
// Appends an element holding the bitmap, prepared (compression allowed).
void zu_material3d_arrayinsert(int32_t* count, zu_tmaterial3d** materials, zu_tbitmap* bitmap);
// Appends an element whose new bitmap record refers to the caller's picture
// (16 bits per pixel, 65536 bytes, a copy of the 256-entry palette); the
// picture stays the caller's and the bitmap is not prepared.
void zu_material3d_arrayinsertreference(int32_t* count, zu_tmaterial3d** materials, const char* name,
                                        const uint8_t* palette, uint8_t* picture);
// Releases the owners and frees the block (the elements' bitmaps stay).
void zu_material3d_arrayfree(int32_t* count, zu_tmaterial3d** materials);
// Releases the owners, frees the referring bitmap records (not the pictures
// they refer to), then the block.
void zu_material3d_arrayfreereference(int32_t* count, zu_tmaterial3d** materials);
// Calls the delete callback of every element that has an owner, then clears
// owner and callback.
void zu_material3d_arrayreleaseowners(int32_t count, zu_tmaterial3d* materials);

// ---- texture preparation (zu_material3d_texture.cpp) ----

// Normalises a bitmap in place: square, a power of two from 8 to 2048, then
// the depth and packing that "importer_texturecompression" asks for.
void zu_material3d_checkbitmap(zu_tbitmap* bitmap, int32_t compression);
// A new unpacked bitmap of the kind at size x size made from the bitmap (the
// material's when null); the source is never changed. Null for a missing
// source, a size below 1 or a kind outside 0..12.
zu_tbitmap* zu_material3d_generatetexture(zu_tmaterial3d* material, zu_tbitmap* bitmap, int32_t kind, int32_t size);

// ---- texture cache (zu_material3d_cache.cpp) ----

void zu_material3d_getcachedtextureinfo(zu_tmaterial3d* material, int32_t* alpha, int32_t* size);
// A new bitmap of the kind and size, owned by the caller.
zu_tbitmap* zu_material3d_getcachedtexture(zu_tmaterial3d* material, int32_t kind, int32_t size);
const char* zu_material3d_getcachedtexturedirectory();
// Copies at most 511 characters, stores kinds 0-4 and not 5-7.
void zu_material3d_setcachedtexturedirectory(const char* directory);
// 1 when .txc files hold every mip level.
int32_t zu_material3d_getcachedtexturedirectorymipmap();
void zu_material3d_setcachedtexturedirectorymipmap(int32_t on);
int32_t zu_material3d_getcachedtexturedirectorymask(int32_t kind);
void zu_material3d_setcachedtexturedirectorymask(int32_t kind, int32_t on);
int32_t zu_material3d_iscachedtexturememory();
// Off empties the memory cache.
void zu_material3d_setcachedtexturememory(int32_t on);
// Frees the memory cache and its textures, leaving the switch as it is.
void zu_material3d_freecachedtexturememory();
// Alpha flag and first stored size of a .txc file: 1, or 0 with both 0.
int32_t zu_material3d_getinfotxc(const char* path, int32_t* alpha, int32_t* size);
// A new unpacked bitmap with the stored texture of that kind and size, or null.
zu_tbitmap* zu_material3d_loadtxc(const char* path, int32_t kind, int32_t size);
// Writes the .txc file of a bitmap (the kinds switched on, every mip level
// unless the mipmap switch is 1).
void zu_material3d_generatetxc(zu_tbitmap* bitmap, const char* path);

// Lends the layers below the texture cache (zu_material3dimports.h): the
// bitmap module its .txc services, the fonts the lookups that measure a
// material font's glyphs.
void zu_material3d_link();

// ---- property dialog (zu_material3d_edit.cpp) ----

// The material's animation (type, speed, block sizes) and upload hints
// (mipmap, filtering, compression, dynamic) in a modal toolkit window, and
// its texture repainted with the paint tool ("Edit texture"). The settings
// are written back when the window closes, clamped as the setters clamp
// them; an animation choice outside 0 to 3 (no check box chosen, as for a
// texture-animated material) keeps the type. The bitmap is replaced as soon
// as the paint tool returns. Nothing for a null material or while the toolkit
// is not installed.
// The modal responder: with a material answer queued (ZU_WINBOX_DIALOG_MATERIAL)
// no window opens; the answer's text, when not empty, holds the values the
// user would have entered, "animation,speed,block x,block y,mipmap,
// filtering,compression,dynamic" (a missing one stays as it was), and they
// are written back as on closing.
void zu_material3d_edit(zu_tmaterial3d* material);
// The paint tool belongs to the tools above the renderer, which hand it down
// at their link step (zu_voxemimports.h): it takes the material's bitmap and
// answers the bitmap to keep. Without it "Edit texture" does nothing.

// ---- back end ----

// Records the array as the renderer's loaded materials (the rows the faces
// index), then hands it to the back end of the renderer (the driver with the
// hardware flag, else the software rasteriser) and returns what it answers.
int32_t zu_material3d_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials);
// Releases the array in the back end with the same choice, then forgets it.
int32_t zu_material3d_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials);

// Class facade: a handle on one record, which owns it. Handles live in the
// engine's heap; the record's destruction (or its array's release of owners)
// deletes them.
class zu_material3d {
public:
    explicit zu_material3d(zu_tmaterial3d* material);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The delete callback given to the record.
    static void deleteclass(void* handle, zu_tmaterial3d* material);

    zu_tmaterial3d* getbaseclass() const { return material; }
    zu_bitmap* getbitmap();
    zu_bitmap* getcachedtexture(int32_t kind, int32_t size);
    void getcachedtextureinfo(int32_t* alpha, int32_t* size)
    {
        zu_material3d_getcachedtextureinfo(material, alpha, size);
    }
    void sethandle3d(void* handle) { zu_material3d_sethandle3d(material, handle); }
    int32_t getmipmap() { return zu_material3d_getmipmap(material); }
    int32_t getcompression() { return zu_material3d_getcompression(material); }
    void setcompression(int32_t on) { zu_material3d_setcompression(material, on); }
    int32_t isdynamic() { return zu_material3d_isdynamic(material); }

    static void setcachedtexturedirectory(const char* directory)
    {
        zu_material3d_setcachedtexturedirectory(directory);
    }
    static void setcachedtexturedirectorymipmap(int32_t on) { zu_material3d_setcachedtexturedirectorymipmap(on); }
    static void setcachedtexturedirectorymask(int32_t kind, int32_t on)
    {
        zu_material3d_setcachedtexturedirectorymask(kind, on);
    }
    // The element's handle: its owner, else a new handle registered as owner.
    static zu_material3d* arraygetmaterial(int32_t count, zu_tmaterial3d* materials, int32_t index);

private:
    ~zu_material3d() = default;
    zu_tmaterial3d* material;
};
