// The picture methods 7 to 9, forwarded to the bitmap module.
#include "zu_crunch.h"
#include "zu_crunch_internal.h"

using namespace zu_crunch_internal;

// ---------------------------------------------------------------------------
// Methods 7 to 9: the bitmap module's picture codecs, reached through the
// coders it registers with its bitmaps.
// ---------------------------------------------------------------------------

namespace {

// size is read and written: it must be positive on entry, and a successful pack replaces it with
// the packed byte count.
int32_t packpicture(int32_t kind, const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    // A missing or non-positive size returns 0, the same as success, with nothing written.
    if (!size || *size <= 0) return 0;
    if (!picture || !destination || !picture_ok(w, h) || !bitmaps()->packpicture) return -1;
    // The raw picture takes two bytes a pixel, so 64 by 32 is 4096 bytes; destination must have
    // room for zu_crunch_getsize of that amount.
    const int32_t packed =
        bitmaps()->packpicture(kind, picture, w, h, static_cast<uint8_t*>(destination), zu_crunch_getsize(2 * w * h));
    // A failed pack leaves size at the caller's value.
    if (packed < 0) return -1;
    *size = packed;
    return 0;
}

// Both cursors move only after a successful unpack, source by n bytes and destination by w * h
// pixels, so pictures can be read back to back.
int32_t unpackpicture(int32_t kind, const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    // An empty block succeeds before any pointer is looked at, and neither cursor moves.
    if (n <= 0) return 0;
    if (!source || !*source || !destination || !*destination || !picture_ok(w, h)) return damaged(kind);
    // A module without an unpacker is reported in the same way as a failed unpack.
    if (!bitmaps()->unpackpicture || bitmaps()->unpackpicture(kind, *source, n, *destination, w, h) != 0)
        return damaged(kind);
    *source += n;
    *destination += size_t(w) * size_t(h);
    return 0;
}

}  // namespace

int32_t zu_crunch_pack7(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    return packpicture(7, picture, destination, w, h, size);
}
int32_t zu_crunch_pack8(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    return packpicture(8, picture, destination, w, h, size);
}
int32_t zu_crunch_pack9(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    return packpicture(9, picture, destination, w, h, size);
}
int32_t zu_crunch_unpack7(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    return unpackpicture(7, source, destination, w, h, n);
}
int32_t zu_crunch_unpack8(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    return unpackpicture(8, source, destination, w, h, n);
}
int32_t zu_crunch_unpack9(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    return unpackpicture(9, source, destination, w, h, n);
}
