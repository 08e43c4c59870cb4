// Bitmap record, lifecycle, names, single pixels, palettes and the handle class.
#include <cstring>
#include <new>

#include "zu_bitmap.h"
#include "zu_bitmapimports.h"
#include "zu_bitmap_pixel.h"
#include "zu_crunch.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"

namespace {
// The module's state. The functions here reach it through ptr_tglobalbitmap, and its flag is set
// by zu_bitmap_install.
zu_tglobalbitmap s_globalbitmap;

// Default palette channel ramps: 3 bits spread to 0..255 and 2 bits likewise.
int32_t ramp3(int32_t k) { return 32 * k + (32 * k * 31) / 224; }
// The second term fills the gap below the next step, so the largest input reaches 255 exactly: 0,
// 1, 2 and 3 give 0, 64 + 21 = 85, 128 + 42 = 170 and 192 + 63 = 255.
int32_t ramp2(int32_t k) { return 64 * k + (64 * k * 63) / 192; }

// Refreshes the 16-bit copy of entry i, which lies behind the 1024 bytes of four-byte entries. The
// copy is 5-6-5 with the low byte first and drops alpha. Red 255, green 128, blue 0 gives the
// bytes 00 FC. Code that writes an entry must call this afterwards, or the two forms disagree.
void setcopy(uint8_t* palette, int32_t i)
{
    const uint8_t* e = palette + i * 4;
    uint8_t* c = palette + ZU_BITMAP_PALETTE16 + i * 2;
    c[0] = static_cast<uint8_t>(((e[2] & 0x1C) << 3) | (e[3] >> 3));
    c[1] = static_cast<uint8_t>((e[1] & 0xF8) | (e[2] >> 5));
}

// The index itself is read as a colour: three bits of red, two of green, three of blue. Entry 224
// (111 00 000) is full red, entry 8 is green 85. Alpha is 0 throughout.
void setdefaultpalette(uint8_t* palette)
{
    for (int32_t i = 0; i < 256; i++) {
        uint8_t* e = palette + i * 4;
        e[0] = 0;
        e[1] = static_cast<uint8_t>(ramp3(i >> 5));
        e[2] = static_cast<uint8_t>(ramp2((i >> 3) & 3));
        e[3] = static_cast<uint8_t>(ramp3(i & 7));
        setcopy(palette, i);
    }
}

// Cuts the text at 511 characters and ends it with a zero, so dst must have room for 512. A null
// source gives an empty name.
void bitmap_copyname(char* dst, const char* src)
{
    size_t n = 0;
    if (src)
        while (n < 511 && src[n]) n++;
    std::memcpy(dst, src ? src : "", n);
    dst[n] = 0;
}

// The caller must have tested b for null.
bool inside(const zu_tbitmap* b, int32_t x, int32_t y)
{
    return x >= 0 && x < b->sizex && y >= 0 && y < b->sizey;
}
}  // namespace

zu_tglobalbitmap* ptr_tglobalbitmap = &s_globalbitmap;

void zu_bitmap_install() { ptr_tglobalbitmap->flag = 15; }

void zu_bitmap_uninstall() {}

namespace {
// The bitmap functions offered to code that calls them through a table of pointers. It lives for
// the whole run, so the address handed over by zu_bitmap_link stays valid.
constexpr zu_tbitmapimports kBitmapImports = {.create = zu_bitmap_create,
                                              .copy = zu_bitmap_copy,
                                              .free = zu_bitmap_free,
                                              .getsizex = zu_bitmap_getsizex,
                                              .getsizey = zu_bitmap_getsizey,
                                              .getbitpixel = zu_bitmap_getbitpixel,
                                              .getpicture = zu_bitmap_getpicture,
                                              .getpalette = zu_bitmap_getpalette,
                                              .setpalette = zu_bitmap_setpalette,
                                              .limitcolor = zu_bitmap_limitcolor,
                                              .changesize = zu_bitmap_changesize,
                                              .fastchangesize = zu_bitmap_fastchangesize,
                                              .drawbitmap = zu_bitmap_drawbitmap,
                                              .getglobalflag = zu_bitmap_getglobalflag,
                                              .setglobalflag = zu_bitmap_setglobalflag,
                                              .packpicture = zu_bitmap_packmethodpicture,
                                              .unpackpicture = zu_bitmap_unpackmethodpicture};
}  // namespace

void zu_bitmap_link() { zu_bitmapimports_set(&kBitmapImports); }

void zu_bitmap_reset()
{
    // Zeroing the record also clears the flag, so the install has to come second to set it again.
    // Existing bitmaps are not touched.
    std::memset(ptr_tglobalbitmap, 0, sizeof(zu_tglobalbitmap));
    zu_bitmap_install();
}

int32_t zu_bitmap_getglobalflag() { return ptr_tglobalbitmap->flag; }
void zu_bitmap_setglobalflag(int32_t mask) { ptr_tglobalbitmap->flag = mask; }

// zu_bitmap_getparentclass and _setparentclass.
ZU_OWNER_PARENTCLASS(zu_bitmap, zu_tbitmap, zu_tbitmapdeletecallback)

int32_t zu_bitmap_calculatepixelsize(int32_t width, int32_t height, int32_t depth)
{
    return zu_wrapmul(zu_wrapmul(width, height), zu_bitmap_bytesperpixel(depth));
}

// Returns a raw, zeroed picture with the default palette, or null when memory runs out. Sizes
// below 1 and odd depths are adjusted rather than refused, so callers should read the real values
// back from the record.
zu_tbitmap* zu_bitmap_create(const char* name, int32_t width, int32_t height, int32_t depth)
{
    auto* b = static_cast<zu_tbitmap*>(zu_mem_clearallocdebug(sizeof(zu_tbitmap), ZU_BITMAP_SRC, __LINE__));
    if (!b) return nullptr;
    // The name is the file-name part without its extension.
    const char* n = name ? name : "";
    // Each separator moves the start past itself, so the part after the last one remains.
    for (const char* p = n; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') n = p + 1;
    // The name ends at its first dot, not its last: "gfx/title.v2.tga" becomes "title".
    size_t len = 0;
    while (n[len] && n[len] != '.' && len < 511) len++;
    std::memcpy(b->name, n, len);
    b->name[len] = 0;

    b->sizex = width < 1 ? 1 : width;
    b->sizey = height < 1 ? 1 : height;
    // The depth is rounded up to the next supported one: 0 gives 8, 10 gives 12, 13 gives 15 and
    // 20 gives 24; anything above 24 gives 32.
    if (depth <= 8) b->bitpixel = 8;
    else if (depth <= 12) b->bitpixel = 12;
    else if (depth <= 15) b->bitpixel = 15;
    else if (depth == 16) b->bitpixel = 16;
    else if (depth <= 24) b->bitpixel = 24;
    else b->bitpixel = 32;
    b->crunch = 0;
    // Computed from the adjusted sizes and depth, not from the arguments. While crunch is 0 this
    // is the size of the raw pixels, rows following each other without padding.
    b->size = zu_bitmap_calculatepixelsize(b->sizex, b->sizey, b->bitpixel);
    b->palette = static_cast<uint8_t*>(zu_mem_clearallocdebug(ZU_BITMAP_PALETTESIZE, ZU_BITMAP_SRC, __LINE__));
    b->picture = static_cast<uint8_t*>(zu_mem_clearallocdebug(static_cast<uint32_t>(b->size), ZU_BITMAP_SRC, __LINE__));
    // One of the two may have succeeded, so both are given back before the record that holds their
    // pointers.
    if (!b->palette || !b->picture) {
        zu_report_outofmemory("zu_bitmap_create");
        zu_mem_deallocdebug(b->picture, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(b->palette, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(b, ZU_BITMAP_SRC, __LINE__);
        return nullptr;
    }
    setdefaultpalette(b->palette);
    return b;
}

// Makes an independent record with its own buffers. The picture is copied as stored, at b->size
// bytes, so a crunched bitmap gives a crunched copy.
zu_tbitmap* zu_bitmap_copy(zu_tbitmap* b)
{
    if (!b) return nullptr;
    auto* c = static_cast<zu_tbitmap*>(zu_mem_allocdebug(sizeof(zu_tbitmap), ZU_BITMAP_SRC, __LINE__));
    if (!c) return nullptr;
    std::memcpy(c, b, sizeof(zu_tbitmap));
    // Has to follow the memcpy, which brings the source's ownership fields along with the rest.
    zu_owner_resetcopy(c);
    // The copied pointers still name the source's buffers. They are cleared before the allocations
    // so that the failure path below cannot free what belongs to b.
    c->palette = nullptr;
    c->picture = nullptr;
    if (b->palette) {
        c->palette = static_cast<uint8_t*>(zu_mem_copyallocdebug(b->palette, ZU_BITMAP_PALETTESIZE, ZU_BITMAP_SRC, __LINE__));
    }
    if (b->picture && b->size > 0) {
        c->picture = static_cast<uint8_t*>(zu_mem_copyallocdebug(b->picture, static_cast<uint32_t>(b->size), ZU_BITMAP_SRC, __LINE__));
    }
    // A source without a palette or picture is no failure; only a buffer that was wanted and not
    // obtained is.
    if ((b->palette && !c->palette) || (b->picture && b->size > 0 && !c->picture)) {
        zu_report_outofmemory("zu_bitmap_copy");
        zu_mem_deallocdebug(c->picture, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(c->palette, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(c, ZU_BITMAP_SRC, __LINE__);
        return nullptr;
    }
    return c;
}

// Overwrites the contents of dst with those of src while the record stays at its address, so
// pointers to dst remain good. Pointers to its buffers may not, because these can be replaced. The
// ownership of dst is left alone, src is not changed, and dst is returned in every case, even
// null.
zu_tbitmap* zu_bitmap_merge(zu_tbitmap* dst, zu_tbitmap* src)
{
    if (!dst || !src) return dst;
    if (dst == src) return dst;
    std::memmove(dst->name, src->name, sizeof dst->name);
    dst->sizex = src->sizex;
    dst->sizey = src->sizey;
    dst->bitpixel = src->bitpixel;
    dst->crunch = src->crunch;
    if (src->palette) {
        if (!dst->palette)
            dst->palette = static_cast<uint8_t*>(zu_mem_clearallocdebug(ZU_BITMAP_PALETTESIZE, ZU_BITMAP_SRC, __LINE__));
        if (dst->palette && dst->palette != src->palette) std::memcpy(dst->palette, src->palette, ZU_BITMAP_PALETTESIZE);
    } else {
        zu_mem_deallocdebug(dst->palette, ZU_BITMAP_SRC, __LINE__);
        dst->palette = nullptr;
    }
    if (dst->picture != src->picture) {
        // A buffer of the same size is reused. The test needs the old dst->size, which is why the
        // size is written only afterwards.
        if (dst->size != src->size || !dst->picture) {
            zu_mem_deallocdebug(dst->picture, ZU_BITMAP_SRC, __LINE__);
            dst->picture = src->size > 0 ? static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(src->size), ZU_BITMAP_SRC, __LINE__))
                                         : nullptr;
        }
        // If the allocation failed the size becomes 0, so that it does not promise bytes that are
        // not there.
        dst->size = dst->picture ? src->size : 0;
        if (dst->picture && src->picture) std::memcpy(dst->picture, src->picture, static_cast<size_t>(src->size));
    }
    return dst;
}

// Nothing is freed unless zu_owner_release agrees. The notification comes before the memory goes,
// while the record and its buffers can still be read.
void zu_bitmap_free(zu_tbitmap* b)
{
    if (!zu_owner_release(b)) return;
    zu_owner_notify(b);
    zu_mem_deallocdebug(b->picture, ZU_BITMAP_SRC, __LINE__);
    zu_mem_deallocdebug(b->palette, ZU_BITMAP_SRC, __LINE__);
    zu_mem_deallocdebug(b, ZU_BITMAP_SRC, __LINE__);
}

char* zu_bitmap_getname(zu_tbitmap* b) { return b ? b->name : nullptr; }

void zu_bitmap_setname(zu_tbitmap* b, const char* text)
{
    // Unlike zu_bitmap_create this keeps the text as given, path and extension included, up to 511
    // characters.
    if (b) bitmap_copyname(b->name, text);
}

int32_t zu_bitmap_getsizex(zu_tbitmap* b) { return b ? b->sizex : 0; }
int32_t zu_bitmap_getsizey(zu_tbitmap* b) { return b ? b->sizey : 0; }
int32_t zu_bitmap_getsize(zu_tbitmap* b) { return b ? b->size : 0; }
int32_t zu_bitmap_getbitpixel(zu_tbitmap* b) { return b ? b->bitpixel : 0; }
int32_t zu_bitmap_getcrunch(zu_tbitmap* b) { return b ? b->crunch : 0; }
// Gives the picture as it is stored, possibly crunched; the pixel functions below call
// zu_bitmap_crunch first, and this one does not.
uint8_t* zu_bitmap_getpicture(zu_tbitmap* b) { return b ? b->picture : nullptr; }
uint8_t* zu_bitmap_getptrpalette(zu_tbitmap* b) { return b ? b->palette : nullptr; }

// The stored value of one pixel, not its colour: at 8 bits it is the palette index. Positions
// outside give 0, which can also be a real pixel value.
int32_t zu_bitmap_getrawpixel(zu_tbitmap* b, int32_t x, int32_t y)
{
    if (!b || !inside(b, x, y)) return 0;
    // The address below assumes raw rows, so the picture is brought to crunch 0 first. Even a read
    // can therefore change the record, and a picture pointer fetched earlier should be fetched
    // again.
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture) return 0;
    // The offset is worked out in 64 bits, so y times the width cannot overflow.
    const uint8_t* p = b->picture + (static_cast<int64_t>(y) * b->sizex + x) * bpp;
    uint32_t v = 0;
    switch (b->bitpixel) {
    case 8: v = p[0]; break;
    case 12:
    case 15:
    case 16: v = p[0] | (p[1] << 8); break;
    // 24-bit pixels have no fourth byte, so the top one is filled with FF: the bytes 10 20 30 give
    // FF302010.
    case 24: v = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]; break;
    case 32: v = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]; break;
    default: break;
    }
    return static_cast<int32_t>(v);
}

void zu_bitmap_setrawpixel(zu_tbitmap* b, int32_t x, int32_t y, int32_t value)
{
    if (!b || !inside(b, x, y)) return;
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture) return;
    uint8_t* p = b->picture + (static_cast<int64_t>(y) * b->sizex + x) * bpp;
    const uint32_t v = static_cast<uint32_t>(value);
    // Writes the low bytes first, the order that zu_bitmap_getrawpixel reads. Bits above the
    // pixel's size are dropped, so FF302010 in a 24-bit picture stores 10 20 30.
    for (int32_t i = 0; i < bpp; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The colour of one pixel, looked up in the palette at 8 bits. On an early return the outputs keep
// their old values, so callers should set them beforehand. Each output pointer may be null.
void zu_bitmap_getpixel(zu_tbitmap* b, int32_t x, int32_t y, int32_t* alpha, int32_t* red, int32_t* green,
                        int32_t* blue)
{
    if (!b) return;
    // Positions outside are moved to the nearest edge, not refused as in the raw functions: in a
    // bitmap 64 wide, x = 100 reads column 63 and x = -5 column 0.
    if (x > b->sizex - 1) x = b->sizex - 1;
    if (x < 0) x = 0;
    if (y > b->sizey - 1) y = b->sizey - 1;
    if (y < 0) y = 0;
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture || (b->bitpixel == 8 && !b->palette)) return;
    const zu_tdrawcolor c =
        zu_bitmap_decodeany(b->bitpixel, b->picture + (static_cast<int64_t>(y) * b->sizex + x) * bpp, b->palette);
    if (alpha) *alpha = c.a;
    if (red) *red = c.r;
    if (green) *green = c.g;
    if (blue) *blue = c.b;
}

// --- palette ---

void zu_bitmap_getpalette(zu_tbitmap* b, int32_t i, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    // An entry is alpha, red, green, blue, one byte each. A bad index leaves the outputs
    // unchanged.
    if (!b || !b->palette || i < 0 || i > 255) return;
    const uint8_t* e = b->palette + i * 4;
    if (alpha) *alpha = e[0];
    if (red) *red = e[1];
    if (green) *green = e[2];
    if (blue) *blue = e[3];
}

// Changes the entry and its 16-bit copy but no pixel, so pixels using entry i take on the new
// colour. Only the low 8 bits of each value are kept: 256 becomes 0.
void zu_bitmap_setpalette(zu_tbitmap* b, int32_t i, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (!b || !b->palette || i < 0 || i > 255) return;
    uint8_t* e = b->palette + i * 4;
    e[0] = static_cast<uint8_t>(alpha);
    e[1] = static_cast<uint8_t>(red);
    e[2] = static_cast<uint8_t>(green);
    e[3] = static_cast<uint8_t>(blue);
    setcopy(b->palette, i);
}

// Rebuilds the 16-bit copies, as is needed after entries are written directly through the pointer
// from zu_bitmap_getptrpalette.
void zu_bitmap_updatepalette(zu_tbitmap* b)
{
    if (!b || !b->palette) return;
    for (int32_t i = 0; i < 256; i++) setcopy(b->palette, i);
}

void zu_bitmap_setallpalette(zu_tbitmap* b, const uint8_t* table)
{
    if (!b || !b->palette || !table) return;
    // The table is 256 entries of four bytes. memmove allows it to be the bitmap's own palette or
    // to overlap it.
    std::memmove(b->palette, table, 1024);
    zu_bitmap_updatepalette(b);
}

// Changes an entry while keeping the look of an 8-bit picture: pixels that used it move to the
// entry nearest its old colour. At other depths only the palette changes.
void zu_bitmap_changepalette(zu_tbitmap* b, int32_t i, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (!b || !b->palette || i < 0 || i > 255) return;
    if (b->bitpixel == 8) {
        zu_bitmap_crunch(b, 0);
        uint8_t* e = b->palette + i * 4;
        const zu_tdrawcolor old{e[0], e[1], e[2], e[3]};
        // Nearest entry to the present colour, entry i counted with its new colour.
        uint8_t table[1024];
        std::memcpy(table, b->palette, 1024);
        table[i * 4 + 0] = static_cast<uint8_t>(alpha);
        table[i * 4 + 1] = static_cast<uint8_t>(red);
        table[i * 4 + 2] = static_cast<uint8_t>(green);
        table[i * 4 + 3] = static_cast<uint8_t>(blue);
        // The search runs on a trial table that already has the new colour at i. If i is still the
        // nearest the pixels stay. If entry 5 turns from red to blue and entry 9 is the closest to
        // red, the pixels of value 5 become 9.
        const uint8_t target = static_cast<uint8_t>(zu_bitmap_nearestentry(table, old));
        const int64_t n = static_cast<int64_t>(b->sizex) * b->sizey;
        if (b->picture && target != i)
            for (int64_t k = 0; k < n; k++)
                if (b->picture[k] == i) b->picture[k] = target;
    }
    zu_bitmap_setpalette(b, i, alpha, red, green, blue);
}

// Exchanges the whole palette and remaps an 8-bit picture to the nearest new colours. An identical
// table skips the remapping, which could otherwise merge entries of equal colour.
void zu_bitmap_changeallpalette(zu_tbitmap* b, const uint8_t* table)
{
    if (!b || !b->palette || !table) return;
    if (b->bitpixel == 8 && std::memcmp(b->palette, table, 1024) != 0) {
        zu_bitmap_crunch(b, 0);
        // The whole map is made before a pixel changes, so each pixel is translated once. If the
        // new table swaps two distinct colours at 1 and 2, the map swaps 1 and 2, where replacing
        // them one after the other would merge them.
        uint8_t map[256];
        for (int32_t j = 0; j < 256; j++) {
            const uint8_t* e = b->palette + j * 4;
            map[j] = static_cast<uint8_t>(zu_bitmap_nearestentry(table, {e[0], e[1], e[2], e[3]}));
        }
        const int64_t n = static_cast<int64_t>(b->sizex) * b->sizey;
        if (b->picture)
            for (int64_t k = 0; k < n; k++) b->picture[k] = map[b->picture[k]];
    }
    // Must come last, because the map is built from the old palette.
    zu_bitmap_setallpalette(b, table);
}

// --- handle class ---

zu_bitmap::zu_bitmap(zu_tbitmap* record) : bitmap(record)
{
    // Ties the two together in both directions: the handle holds the record, and the record gets
    // the handle and the function that deletes it.
    zu_bitmap_setparentclass(record, this, &zu_bitmap::deleteclass);
}

// The handle was built by placement new in memory from zu_mem, so it is taken down in two steps,
// destructor and then deallocation; a plain delete would give the memory to the wrong allocator.
void zu_bitmap::deleteclass(void* handle)
{
    if (!handle) return;
    static_cast<zu_bitmap*>(handle)->~zu_bitmap();
    zu_mem_deallocdebug(handle, "zu_bitmap_cpp", __LINE__);
}

// Takes over the record and returns its handle. A null record gives null, so load, create and copy
// can pass on their result untested.
zu_bitmap* zu_bitmap::wrap(zu_tbitmap* record)
{
    if (!record) return nullptr;
    void* mem = zu_mem_clearallocdebug(sizeof(zu_bitmap), "zu_bitmap_cpp", __LINE__);
    if (!mem) {
        // No handle can own the record: give it back rather than leak it.
        zu_bitmap_free(record);
        return nullptr;
    }
    return new (mem) zu_bitmap(record);
}

zu_bitmap* zu_bitmap::load(const char* name) { return wrap(zu_bitmap_load(name)); }

zu_bitmap* zu_bitmap::create(const char* name, int32_t width, int32_t height, int32_t bitpixel)
{
    return wrap(zu_bitmap_create(name, width, height, bitpixel));
}

// The new handle has a record and buffers of its own; this one is not affected.
zu_bitmap* zu_bitmap::copy() { return wrap(zu_bitmap_copy(bitmap)); }
