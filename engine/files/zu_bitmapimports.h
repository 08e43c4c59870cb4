// What the compressor reads of the bitmaps (zu_bitmap), a module above it:
// the bitmaps of the block packer (methods 10 and 11) and the picture coders
// of methods 7 to 9.
//
// The bitmap module hands this table down at its link step (zu_bitmap_link);
// registrations outlive the modules' resets. Every row is null unless the
// bitmap module fills it. The block packers use the rows from create to
// setglobalflag together: with one of them missing they answer -1 (their
// failure value) before touching anything; methods 7 to 9 answer -1 without
// their coder's row.
//
// Adding an upward need of the bitmaps: a row here and its entry in the bitmap
// module's table.
#pragma once
#include <cstdint>

struct zu_tbitmap;

struct zu_tbitmapimports {
    // ---- the block packer's work bitmaps (failure: the packer answers -1) ----
    zu_tbitmap* (*create)(const char* name, int32_t width, int32_t height, int32_t depth) = nullptr;
    zu_tbitmap* (*copy)(zu_tbitmap* b) = nullptr;
    void (*free)(zu_tbitmap* b) = nullptr;
    int32_t (*getsizex)(zu_tbitmap* b) = nullptr;
    int32_t (*getsizey)(zu_tbitmap* b) = nullptr;
    int32_t (*getbitpixel)(zu_tbitmap* b) = nullptr;
    uint8_t* (*getpicture)(zu_tbitmap* b) = nullptr;
    void (*getpalette)(zu_tbitmap* b, int32_t i, int32_t* alpha, int32_t* red, int32_t* green,
                       int32_t* blue) = nullptr;
    void (*setpalette)(zu_tbitmap* b, int32_t i, int32_t alpha, int32_t red, int32_t green, int32_t blue) = nullptr;
    void (*limitcolor)(zu_tbitmap* b, int32_t n) = nullptr;
    void (*changesize)(zu_tbitmap* b, int32_t width, int32_t height) = nullptr;
    void (*fastchangesize)(zu_tbitmap* b, int32_t width, int32_t height) = nullptr;
    void (*drawbitmap)(zu_tbitmap* dst, int32_t x, int32_t y, zu_tbitmap* src, int32_t mode, int32_t malpha,
                       int32_t mred, int32_t mgreen, int32_t mblue) = nullptr;
    int32_t (*getglobalflag)() = nullptr;
    void (*setglobalflag)(int32_t mask) = nullptr;
    // ---- the picture coders of methods 7 to 9 ----
    // Packs the w x h picture (host-order RGB565 words) as bitmap packing kind
    // 7, 8 or 9 into at most room bytes; answers the packed size (failure -1).
    int32_t (*packpicture)(int32_t kind, const uint16_t* picture, int32_t w, int32_t h, uint8_t* destination,
                           int32_t room) = nullptr;
    // Unpacks n packed bytes of that kind into w x h host-order RGB565 words;
    // answers 0, or -1 for damaged data (failure -1).
    int32_t (*unpackpicture)(int32_t kind, const uint8_t* source, int32_t n, uint16_t* destination, int32_t w,
                             int32_t h) = nullptr;
};

// Registers the bitmap module's table (null removes it).
void zu_bitmapimports_set(const zu_tbitmapimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tbitmapimports* zu_bitmapimports_get();
