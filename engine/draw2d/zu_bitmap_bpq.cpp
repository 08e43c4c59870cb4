// The paint tool's older picture format (.bpq) and the texture-cache files of
// the 3D layer (.txc).
//
// A .bpq file is a 50-byte text header, 256 palette entries of red, green and
// blue, the 8-bit picture rows top to bottom and a 14-byte trailer:
//   0 "VOXEM "   6 width - 1 (4 hex digits)   10 '*'   11 height - 1 (4 hex
//   digits)   15 ' '   16 "00FF" (colours - 1)   20 ' '   21 "NC" raw or "FC"
//   packed with compression method 1   23 " 00000000" and 17 blanks   49 26
// The reader keeps every byte from offset 818 to the end (the trailer too) as
// the picture, packed or not, so that the method-1 data stay whole.
//
// Decisions of this file:
// - The size digits must be hexadecimal; a raw picture must hold at least
//   width x height bytes and a packed one at least one byte.
// - The writer writes width x height picture bytes, whatever the record's
//   picture size (a picture read from a .bpq file carries the old trailer,
//   which is not written twice), and refuses a side above 65,536, which the
//   four digits cannot hold.
// - .txc files belong to the 3D layer, which lends its texture-cache services
//   through zu_material3dimports.h; without them nothing loads or saves.
//   The block kinds 1 and 2 of the cache hold zutc blocks of kinds 0 and 2 in
//   an 8-bit row and are decoded by the zutc codec.
#include <cstdio>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_bitmap_pixel.h"
#include "zu_file.h"
#include "zu_material3dimports.h"
#include "zu_mem.h"

namespace {

constexpr const char* kLoadBpq = "zu_bitmap_loadbpq";
constexpr const char* kSaveBpq = "zu_bitmap_savebpq";
constexpr const char* kLoadTxc = "zu_bitmap_loadtxc";
constexpr const char* kSaveTxc = "zu_bitmap_savetxc";

constexpr int32_t kHeader = 50;
constexpr int32_t kPicture = kHeader + 768;  // 818
constexpr char kTrailer[] = "T_Brellon_Quix";
constexpr int32_t kTrailerSize = 14;
static_assert(sizeof kTrailer == kTrailerSize + 1);

int32_t bitmap_bpq_lower(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool bitmap_bpq_sametext(const uint8_t* p, const char* text, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (bitmap_bpq_lower(p[i]) != bitmap_bpq_lower(static_cast<uint8_t>(text[i]))) return false;
    return true;
}

// Four hexadecimal digits, -1 for any other character.
int32_t hex4(const uint8_t* p)
{
    int32_t v = 0;
    for (int32_t i = 0; i < 4; i++) {
        const int32_t c = bitmap_bpq_lower(p[i]);
        int32_t d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

zu_tbitmap* zu_bitmap_loadbpq(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadBpq)) return nullptr;
    const uint8_t* d = file.data();
    const int32_t size = file.size();
    if (size < 6 || !bitmap_bpq_sametext(d, "VOXEM ", 6)) {
        zu_bitmap_formaterror(kLoadBpq, "not a VOXEM picture", name);
        return nullptr;
    }
    if (size < kPicture) {
        zu_bitmap_formaterror(kLoadBpq, "truncated header", name);
        return nullptr;
    }
    const int32_t w = hex4(d + 6), h = hex4(d + 11);
    if (w < 0 || h < 0) {
        zu_bitmap_formaterror(kLoadBpq, "bad size digits", name);
        return nullptr;
    }
    if (!bitmap_bpq_sametext(d + 16, "00FF", 4)) {
        zu_bitmap_formaterror(kLoadBpq, "not a 256-colour picture", name);
        return nullptr;
    }
    const int32_t width = w + 1, height = h + 1;
    const int64_t raw = zu_bitmap_formatpicturesize(width, height, 8);
    const int32_t crunch = bitmap_bpq_sametext(d + 21, "FC", 2) ? 1 : 0;
    const int32_t held = size - kPicture;
    if (raw < 0 || held > ZU_BITMAP_MAXPICTURE) {
        zu_bitmap_formaterror(kLoadBpq, "picture too large", name);
        return nullptr;
    }
    if ((crunch == 0 && held < raw) || held < 1) {
        zu_bitmap_formaterror(kLoadBpq, "picture data truncated", name);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_formatcreate(name, width, height, 8, kLoadBpq);
    if (!b) return nullptr;
    auto* picture = static_cast<uint8_t*>(zu_bitmap_formatalloc(held));
    if (!picture) {
        zu_bitmap_formaterror(kLoadBpq, "out of memory", name);
        zu_bitmap_free(b);
        return nullptr;
    }
    std::memcpy(picture, d + kPicture, static_cast<size_t>(held));
    zu_mem_deallocdebug(b->picture, ZU_BITMAP_SRC, __LINE__);
    b->picture = picture;
    b->size = held;
    b->crunch = crunch;
    for (int32_t i = 0; i < 256; i++) {
        const uint8_t* e = d + kHeader + i * 3;
        zu_bitmap_setpalette(b, i, 255, e[0], e[1], e[2]);
    }
    return b;
}

void zu_bitmap_savebpq(zu_tbitmap* b, const char* name)
{
    zu_tbitmap* c = zu_bitmap_formatworkcopy(b, name, 8, 65536, kSaveBpq);
    if (!c) return;
    const int64_t raw = int64_t(c->sizex) * c->sizey;
    if (c->size < raw) {
        zu_bitmap_formaterror(kSaveBpq, "cannot prepare the picture", name);
        zu_bitmap_free(c);
        return;
    }
    char header[kHeader + 1];
    std::snprintf(header, sizeof header, "VOXEM %04x*%04x 00FF NC 00000000%17s", c->sizex - 1, c->sizey - 1, "");
    header[kHeader - 1] = 26;
    zu_tbitmapbytewriter out;
    out.bytes(header, kHeader);
    for (int32_t i = 0; i < 256; i++) out.bytes(c->palette + i * 4 + 1, 3);
    out.bytes(c->picture, raw);
    out.bytes(kTrailer, kTrailerSize);
    zu_bitmap_free(c);
    out.writefile(name, kSaveBpq);
}

// --- texture cache ---

zu_tbitmap* zu_bitmap_loadtxc(const char* name)
{
    if (!name || zu_file_getsize(name) <= 0) return nullptr;
    const zu_tmaterial3dimports* cache = zu_material3dimports_get();
    if (!cache->getinfotxc || !cache->loadtxc) {
        zu_bitmap_formaterror(kLoadTxc, "the texture cache is not available", name);
        return nullptr;
    }
    int32_t alpha = 0, size = 0;
    cache->getinfotxc(name, &alpha, &size);
    if (size < 1) {
        zu_bitmap_formaterror(kLoadTxc, "no texture in the file", name);
        return nullptr;
    }
    // Kinds in the order they are tried; the block kinds 1 and 2 are decoded.
    static const int32_t s_withalpha[] = {7, 5, 4, 2, 6, 3, 0, 1};
    static const int32_t s_withoutalpha[] = {6, 3, 0, 1, 5, 7, 4, 2};
    const int32_t* order = alpha ? s_withalpha : s_withoutalpha;
    for (int32_t i = 0; i < 8; i++) {
        const int32_t kind = order[i];
        zu_tbitmap* t = cache->loadtxc(name, kind, size);
        if (!t) continue;
        if (kind != 1 && kind != 2) return t;
        // Kind 1 holds DXT1-layout blocks (24 bits), kind 2 DXT5-layout ones (32 bits).
        const int32_t blockkind = kind == 1 ? 0 : 2;
        const int32_t depth = kind == 1 ? 24 : 32;
        zu_bitmap_crunch(t, 0);
        const int64_t need = zu_bitmap_formatblockbytes(size, size, blockkind);
        zu_tbitmap* out = nullptr;
        if (zu_bitmap_formatpicturesize(size, size, depth) < 0 || need < 0 || !t->picture || t->size < need) {
            zu_bitmap_formaterror(kLoadTxc, "texture blocks damaged", name);
        } else if ((out = zu_bitmap_formatcreate(t->name, size, size, depth, kLoadTxc))) {
            zu_bitmap_convertfromzutc(out, t->picture, blockkind, t->size);
        }
        zu_bitmap_free(t);
        return out;
    }
    return nullptr;
}

void zu_bitmap_savetxc(zu_tbitmap* b, const char* name)
{
    if (!b || !name) return;
    const zu_tmaterial3dimports* cache = zu_material3dimports_get();
    if (!cache->getcachedtexturedirectorymask || !cache->setcachedtexturedirectorymask ||
        !cache->setcachedtexturedirectorymipmap || !cache->checkbitmap || !cache->generatetxc) {
        zu_bitmap_formaterror(kSaveTxc, "the texture cache is not available", name);
        return;
    }
    bool any = false;
    for (int32_t k = 0; k < 8; k++)
        if (cache->getcachedtexturedirectorymask(k)) any = true;
    if (!any) {
        for (int32_t k = 0; k < 8; k++) cache->setcachedtexturedirectorymask(k, 1);
        cache->setcachedtexturedirectorymipmap(1);
    }
    zu_tbitmap* c = zu_bitmap_copy(b);
    if (!c) {
        zu_bitmap_formaterror(kSaveTxc, "out of memory", name);
        return;
    }
    cache->checkbitmap(c, 0);
    cache->generatetxc(c, name);
    zu_bitmap_free(c);
}
