// Picture packing kinds: a bitmap may hold its picture packed, and every
// operation that reads or changes pixels unpacks it first (zu_bitmap_crunch
// with kind 0), so a picture loaded packed stays packed until its first use.
//
//   kind 0        raw pixels
//   kinds 1 to 6  the raw picture packed with compression method 1 to 6
//   kind 7        zutc blocks (block kind 3, or 4 with alpha), then method 6
//   kind 8        DCT blocks (96 bytes per 8 x 8 block, 128 with alpha), then method 6
//   kind 9        vector-quantised data of VQ kind 2, then method 6
//   kinds 10, 11  the picture as 16 bits, coded with the block codec 10 or 11
// The compression module's methods 7 to 9 are these kinds applied to a 16-bit
// picture; this file holds the two coders the bitmap module lends it with its
// bitmaps (zu_bitmap_link).
// Kinds 7 to 9 leave the picture 24 bits deep (32 with alpha), kinds 10 and 11
// 16 bits deep. The old numbering of early bitmap files differs from kind 7
// on: 7 DCT then method 5, 8 VQ then method 5, 9 codec 10, 10 codec 11.
//
// Decisions of this file:
// - Every unpack writes at most the raw size of the picture (from width,
//   height and depth) and reads at most the packed bytes held; the codec
//   kinds unpack their intermediate data to exactly the size the codec needs.
//   The depth of a codec kind is made consistent before the raw picture is
//   sized (10 and 11 always give 16 bits, 7 to 9 give 24 or 32), so a record
//   whose fields disagree can never make a decoder write past the picture.
// - A picture that cannot be unpacked (damaged data, no memory) is replaced by a zero-filled raw picture of its
//   size (or none at all when even that cannot be allocated) and the console
//   says so: after any unpack the picture is raw, so no pixel reader ever
//   walks a packed buffer as if it were pixels.
// - A packing that cannot be done (a packer that refuses the data, a picture
//   too large for a 32-bit size, no memory) leaves the picture raw, PACK 0, with a
//   console line.
#include <climits>
#include <cstdio>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_crunch.h"
#include "zu_mem.h"
#include "zu_report.h"

namespace {

constexpr uint16_t kBitmapPackErrorColor = zu_color::kRed;

// Which packing a kind stands for.
enum class Scheme { none, method, zutc, dct, vq, codec10, codec11 };

struct Packing {
    Scheme scheme;
    int32_t method;  // compression method (the method kinds, and the step after a codec)
};

Packing packingof(int32_t kind, bool oldnumbering)
{
    if (kind >= 1 && kind <= 6) return {Scheme::method, kind};
    if (oldnumbering) {
        switch (kind) {
        case 7: return {Scheme::dct, 5};
        case 8: return {Scheme::vq, 5};
        case 9: return {Scheme::codec10, 0};
        case 10: return {Scheme::codec11, 0};
        default: return {Scheme::none, 0};
        }
    }
    switch (kind) {
    case 7: return {Scheme::zutc, 6};
    case 8: return {Scheme::dct, 6};
    case 9: return {Scheme::vq, 6};
    case 10: return {Scheme::codec10, 0};
    case 11: return {Scheme::codec11, 0};
    default: return {Scheme::none, 0};
    }
}

// Work and picture blocks: null, never the fatal stop, when the heap cannot
// hold one (the picture then stays raw or empty, see above).
bool allocatable(int64_t n) { return n > 0 && n <= INT32_MAX && zu_mem_canalloc(static_cast<uint32_t>(n)); }
uint8_t* alloc(int64_t n)
{
    if (!allocatable(n)) return nullptr;
    return static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(n), ZU_BITMAP_SRC, __LINE__));
}
uint8_t* clearalloc(int64_t n)
{
    if (!allocatable(n)) return nullptr;
    return static_cast<uint8_t*>(zu_mem_clearallocdebug(static_cast<uint32_t>(n), ZU_BITMAP_SRC, __LINE__));
}
void bitmap_pack_release(void* p) { zu_mem_deallocdebug(p, ZU_BITMAP_SRC, __LINE__); }

// Raw byte size of the picture, 0 when the depth is not one of the six or the
// size does not fit a 32-bit count.
int64_t rawsize(const zu_tbitmap* b, int32_t depth)
{
    const int32_t bpp = zu_bitmap_bytesperpixel(depth);
    if (!bpp || b->sizex < 1 || b->sizey < 1) return 0;
    const int64_t n = int64_t(b->sizex) * b->sizey * bpp;
    return n > 0x7FFFFFFF ? 0 : n;
}

// Worst-case packed size of n bytes, 0 when it does not fit a 32-bit count.
int64_t packroom(int64_t n)
{
    const int64_t r = 2 * n + 65536;
    return n < 1 || r > 0x7FFFFFFF ? 0 : r;
}

// DCT data size: 96 bytes per 8 x 8 block, 128 with alpha.
int64_t dctsize(const zu_tbitmap* b, bool alpha)
{
    const int64_t n = ((int64_t(b->sizex) + 7) / 8) * ((int64_t(b->sizey) + 7) / 8) * (alpha ? 128 : 96);
    return n > 0x7FFFFFFF ? 0 : n;
}

void bitmap_pack_sayerror(const char* what, int32_t kind)
{
    char line[96];
    std::snprintf(line, sizeof line, "zu_bitmap_crunch() error: %s (pack kind %d)", what, kind);
    zu_report_printcolor(line, kBitmapPackErrorColor);
}

// Puts a new raw picture in place of the held one.
void setraw(zu_tbitmap* b, uint8_t* picture, int64_t size)
{
    bitmap_pack_release(b->picture);
    b->picture = picture;
    b->size = static_cast<int32_t>(size);
    b->crunch = 0;
}

// Unpacks method data of the held picture into exactly n new bytes; null when
// the stream is damaged or there is no memory.
uint8_t* unpackbytes(const zu_tbitmap* b, int64_t n, int32_t method)
{
    if (n < 1 || !b->picture || b->size < 1) return nullptr;
    uint8_t* out = alloc(n);
    if (!out) return nullptr;
    const uint8_t* s = b->picture;
    uint8_t* d = out;
    if (zu_crunch_unpack(&s, &d, static_cast<int32_t>(n), method, b->size) != 0) {
        bitmap_pack_release(out);
        return nullptr;
    }
    return out;
}

// The 16-bit block codecs: the packed picture decodes into 2 x w x h bytes,
// stored low byte first.
bool unpackcodec(zu_tbitmap* b, bool eleven)
{
    const int64_t n = rawsize(b, 16);
    if (!n || !b->picture || b->size < 1) return false;
    uint8_t* out = alloc(n);
    uint8_t* previous = clearalloc(n);
    bool ok = false;
    if (out && previous) {
        const uint8_t* s = b->picture;
        auto* d = reinterpret_cast<uint16_t*>(out);
        const auto* prev = reinterpret_cast<const uint16_t*>(previous);
        const int32_t r = eleven ? zu_crunch_unpack11(&s, prev, &d, b->sizex, b->sizey, b->size)
                                 : zu_crunch_unpack10(&s, prev, &d, b->sizex, b->sizey, b->size);
        ok = r == 0;
    }
    bitmap_pack_release(previous);
    if (!ok) {
        bitmap_pack_release(out);
        return false;
    }
    // The codec produced host-order words; the picture holds them low byte first.
    auto* words = reinterpret_cast<uint16_t*>(out);
    for (int64_t i = 0; i < n / 2; i++) {
        const uint16_t v = words[i];
        out[2 * i] = static_cast<uint8_t>(v);
        out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    b->bitpixel = 16;
    setraw(b, out, n);
    return true;
}

// A picture codec's data packed with a method: unpack it to the codec's size,
// put a raw picture of the codec's depth in place, then decode into it.
bool unpackpicturecodec(zu_tbitmap* b, Scheme scheme, int32_t method)
{
    // Kinds 7 to 9 hold 24 bits without alpha and 32 with; a depth other than
    // 24 is taken as "with alpha".
    const bool alpha = b->bitpixel != 24;
    b->bitpixel = alpha ? 32 : 24;
    int64_t n = 0;
    int32_t blockkind = 0;
    switch (scheme) {
    case Scheme::zutc:
        blockkind = alpha ? 4 : 3;
        n = zu_bitmap_getzutcsize(b, blockkind);
        break;
    case Scheme::dct: n = dctsize(b, alpha); break;
    case Scheme::vq: n = zu_bitmap_getvqsize(b, 2); break;
    default: return false;
    }
    const int64_t raw = rawsize(b, b->bitpixel);
    if (n < 1 || !raw) return false;
    uint8_t* coded = unpackbytes(b, n, method);
    if (!coded) return false;
    uint8_t* picture = clearalloc(raw);
    if (!picture) {
        bitmap_pack_release(coded);
        return false;
    }
    setraw(b, picture, raw);
    int32_t r = -1;
    switch (scheme) {
    case Scheme::zutc: r = zu_bitmap_convertfromzutc(b, coded, blockkind, n); break;
    case Scheme::dct: r = zu_bitmap_convertfromdct(b, coded, alpha ? 1 : 0, n); break;
    case Scheme::vq: r = zu_bitmap_convertfromvq(b, coded, n); break;
    default: break;
    }
    bitmap_pack_release(coded);
    return r == 0;
}

// Unpacks the held picture of the given kind; false when it could not be done
// (the record may then hold a raw picture whose pixels are not all decoded).
bool unpackkind(zu_tbitmap* b, int32_t kind, bool oldnumbering)
{
    const Packing p = packingof(kind, oldnumbering);
    switch (p.scheme) {
    case Scheme::method: {
        const int64_t raw = rawsize(b, b->bitpixel);
        uint8_t* out = unpackbytes(b, raw, p.method);
        if (!out) return false;
        setraw(b, out, raw);
        return true;
    }
    case Scheme::zutc:
    case Scheme::dct:
    case Scheme::vq: return unpackpicturecodec(b, p.scheme, p.method);
    case Scheme::codec10: return unpackcodec(b, false);
    case Scheme::codec11: return unpackcodec(b, true);
    case Scheme::none: break;
    }
    return false;
}

// After a failed unpack: a zero-filled raw picture of the record's size, or
// none when even that cannot be had.
void blank(zu_tbitmap* b, int32_t kind, bool oldnumbering)
{
    bitmap_pack_sayerror("the picture cannot be unpacked and is left blank", kind);
    const Packing p = packingof(kind, oldnumbering);
    if (p.scheme == Scheme::codec10 || p.scheme == Scheme::codec11) b->bitpixel = 16;
    const int64_t raw = rawsize(b, b->bitpixel);
    uint8_t* picture = raw ? clearalloc(raw) : nullptr;
    setraw(b, picture, picture ? raw : 0);
}

int32_t decrunchwith(zu_tbitmap* b, bool oldnumbering)
{
    if (!b) return 0;
    const int32_t kind = b->crunch;
    if (packingof(kind, oldnumbering).scheme == Scheme::none) return 0;
    if (unpackkind(b, kind, oldnumbering)) return 0;
    blank(b, kind, oldnumbering);
    return -1;
}

// Packs n bytes with a method into a new buffer of the packed size; the
// packed size in *packed. Null when the packer refuses or there is no memory.
uint8_t* packbytes(const uint8_t* data, int64_t n, int32_t method, int32_t* packed)
{
    const int64_t room = packroom(n);
    if (!room || !data) return nullptr;
    uint8_t* out = alloc(room);
    if (!out) return nullptr;
    int32_t size = static_cast<int32_t>(n);
    if (zu_crunch_pack(data, nullptr, out, 0, &size, method) != 0 || size < 1 || size > room) {
        bitmap_pack_release(out);
        return nullptr;
    }
    // Shrink to the packed size; keep the larger block if that fails.
    auto* shrunk = static_cast<uint8_t*>(zu_mem_reallocdebug(out, static_cast<uint32_t>(size), ZU_BITMAP_SRC, __LINE__));
    *packed = size;
    return shrunk ? shrunk : out;
}

void setpacked(zu_tbitmap* b, uint8_t* data, int32_t size, int32_t kind)
{
    bitmap_pack_release(b->picture);
    b->picture = data;
    b->size = size;
    b->crunch = kind;
}

void packmethod(zu_tbitmap* b, int32_t kind)
{
    int32_t size = 0;
    uint8_t* out = packbytes(b->picture, b->size, kind, &size);
    if (!out) {
        bitmap_pack_sayerror("the packer refused the picture", kind);
        return;
    }
    setpacked(b, out, size, kind);
}

// Kinds 7 to 9: code the picture with a picture codec, then pack the coded
// data with method 6.
void packpicturecodec(zu_tbitmap* b, int32_t kind, Scheme scheme)
{
    int64_t n = 0;
    switch (scheme) {
    case Scheme::zutc: n = zu_bitmap_getzutcsize(b, -2); break;
    case Scheme::dct: n = zu_bitmap_getdctsize(b); break;
    case Scheme::vq: n = zu_bitmap_getvqsize(b, 2); break;
    default: break;
    }
    uint8_t* coded = n > 0 && n <= 0x7FFFFFFF ? alloc(n) : nullptr;
    int32_t used = -1;
    if (coded) {
        switch (scheme) {
        case Scheme::zutc: used = zu_bitmap_converttozutc(b, coded, -2); break;
        case Scheme::dct: used = zu_bitmap_converttodct(b, coded); break;
        case Scheme::vq: used = zu_bitmap_converttovq(b, 2, coded); break;
        default: break;
        }
    }
    int32_t size = 0;
    uint8_t* out = used >= 0 ? packbytes(coded, n, 6, &size) : nullptr;
    bitmap_pack_release(coded);
    if (!out) {
        bitmap_pack_sayerror("the picture codec could not code the picture", kind);
        return;
    }
    if (scheme == Scheme::zutc) b->bitpixel = (used == 0 || used == 3) ? 24 : 32;
    else b->bitpixel = used == 1 ? 32 : 24;
    setpacked(b, out, size, kind);
}

// Kinds 10 and 11: the picture as 16 bits, coded against a blank previous frame.
void packcodec(zu_tbitmap* b, int32_t kind)
{
    zu_bitmap_convert16(b);
    if (b->bitpixel != 16 || b->crunch != 0 || !b->picture) return;
    const int64_t n = rawsize(b, 16);
    const int64_t room = packroom(n);
    if (!room) {
        bitmap_pack_sayerror("the picture is too large", kind);
        return;
    }
    auto* current = reinterpret_cast<uint16_t*>(alloc(n));
    uint8_t* previous = clearalloc(n);
    uint8_t* out = alloc(room);
    int32_t size = 1;  // the codecs do nothing for a size below 1
    int32_t r = -1;
    if (current && previous && out) {
        for (int64_t i = 0; i < n / 2; i++)
            current[i] = static_cast<uint16_t>(b->picture[2 * i] | (b->picture[2 * i + 1] << 8));
        const auto* prev = reinterpret_cast<const uint16_t*>(previous);
        r = kind == 11 ? zu_crunch_pack11(current, prev, out, b->sizex, b->sizey, &size, 1)
                       : zu_crunch_pack10(current, prev, out, b->sizex, b->sizey, &size, 1);
    }
    bitmap_pack_release(current);
    bitmap_pack_release(previous);
    if (r != 0 || size < 1 || size > room) {
        bitmap_pack_release(out);
        bitmap_pack_sayerror("the block codec refused the picture", kind);
        return;
    }
    auto* shrunk = static_cast<uint8_t*>(zu_mem_reallocdebug(out, static_cast<uint32_t>(size), ZU_BITMAP_SRC, __LINE__));
    setpacked(b, shrunk ? shrunk : out, size, kind);
}

}  // namespace

void zu_bitmap_crunch(zu_tbitmap* b, int32_t kind)
{
    if (!b || kind < 0 || kind > 11) return;
    if (kind == 0) {
        // A raw picture has nothing to unpack (the per-pixel calls ask this
        // of every pixel).
        if (b->crunch != 0) zu_bitmap_decrunch(b);
        return;
    }
    if (kind == b->crunch) return;
    // Every packing starts from the raw picture.
    zu_bitmap_decrunch(b);
    if (b->crunch != 0 || !b->picture || b->size < 1) return;
    const Packing p = packingof(kind, false);
    switch (p.scheme) {
    case Scheme::method: packmethod(b, kind); break;
    case Scheme::zutc:
    case Scheme::dct:
    case Scheme::vq: packpicturecodec(b, kind, p.scheme); break;
    case Scheme::codec10:
    case Scheme::codec11: packcodec(b, kind); break;
    case Scheme::none: break;
    }
}

int32_t zu_bitmap_decrunch(zu_tbitmap* b) { return decrunchwith(b, false); }

int32_t zu_bitmap_decrunchv1(zu_tbitmap* b) { return decrunchwith(b, true); }

// --- compression methods 7 to 9 ---

namespace {

const char* crunchname(int32_t kind) { return kind == 7 ? "Crunch7" : kind == 8 ? "Crunch8" : "Crunch9"; }

}  // namespace

int32_t zu_bitmap_packmethodpicture(int32_t kind, const uint16_t* picture, int32_t w, int32_t h, uint8_t* destination,
                                    int32_t room)
{
    if (kind < 7 || kind > 9 || !picture || !destination) return -1;
    zu_tbitmap* b = zu_bitmap_create(crunchname(kind), w, h, 16);
    if (!b) return -1;
    if (b->sizex != w || b->sizey != h || b->size != 2 * w * h) {
        zu_bitmap_free(b);
        return -1;
    }
    for (int64_t i = 0; i < int64_t(w) * h; i++) {
        b->picture[2 * i] = static_cast<uint8_t>(picture[i]);
        b->picture[2 * i + 1] = static_cast<uint8_t>(picture[i] >> 8);
    }
    zu_bitmap_crunch(b, kind);
    int32_t size = -1;
    if (b->crunch == kind && b->picture && b->size > 0 && b->size <= room) {
        std::memcpy(destination, b->picture, static_cast<size_t>(b->size));
        size = b->size;
    }
    zu_bitmap_free(b);
    return size;
}

int32_t zu_bitmap_unpackmethodpicture(int32_t kind, const uint8_t* source, int32_t n, uint16_t* destination,
                                      int32_t w, int32_t h)
{
    if (kind < 7 || kind > 9 || !source || n < 1 || !destination) return -1;
    zu_tbitmap* b = zu_bitmap_create(crunchname(kind), w, h, 24);
    if (!b) return -1;
    uint8_t* packed = alloc(n);
    int32_t r = -1;
    if (packed && b->sizex == w && b->sizey == h) {
        std::memcpy(packed, source, static_cast<size_t>(n));
        setpacked(b, packed, n, kind);
        packed = nullptr;
        if (zu_bitmap_decrunch(b) == 0) {
            zu_bitmap_convert16(b);
            if (b->bitpixel == 16 && b->crunch == 0 && b->picture && b->size == 2 * w * h) {
                for (int64_t i = 0; i < int64_t(w) * h; i++)
                    destination[i] = static_cast<uint16_t>(b->picture[2 * i] | (b->picture[2 * i + 1] << 8));
                r = 0;
            }
        }
    }
    bitmap_pack_release(packed);
    zu_bitmap_free(b);
    return r;
}
