// Textures of the hardware 3D back end: the upload of a material list into
// the console's tiled layouts, the dynamic refresh from a pixel buffer or
// from the frame, and the frame read-back.
//
// Decisions of this piece:
// - Every upload makes one record per material, reached only through the
//   material's back-end handle (which carries the record's magic word).
//   Unloading a material list frees the records of those materials and
//   clears their handles, so a second list never loses its textures to the
//   first's unload, and a second unload finds nothing to free.
// - A texture side of 0 or less gives no texture; a side that is not a power
//   of two is rounded down to one. Tiles are padded with zeros, so a texture
//   smaller than its tile never reads past its picture.
// - Texels keep the layouts' own byte order (16-bit fields high byte first).
//   The engine's 16-bit screen format stores the low byte first: the dynamic
//   refresh reads it and the frame read-back writes it byte by byte.
// - The host decodes a texture when it is loaded into the map, so the frame
//   copy into a texture and the dynamic refresh both clear the material cache
//   (the next shader call loads the texture again).
// - The records' images are written here alone: the upload, the dynamic
//   refresh and the frame copy each give the texture object a new host stamp,
//   so that the host, loading a texture again under the stamp it decoded it
//   with, takes its texels without comparing its bytes.
#include <cstring>

#include <immintrin.h>

#include "ktx3_wii.h"
#include "host/host_gpu.h"
#include "host/host_video.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_keyboard.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

zu_tcppdriverglobal& wii_texture_g() { return ptr_tcppdriverglobal; }

constexpr const char* kTextureLimitKey = "render_texturelimit";
constexpr const char* kProgressText = "Uploading textures...";
constexpr int32_t kProgressSteps = 10;

// Record kinds and the picture kinds they ask for.
constexpr int32_t kRecordCmpr = 1;
constexpr int32_t kRecordRgba8 = 9;
constexpr int32_t kRecordRgb565 = 10;
constexpr int32_t kRecordRgb5a3 = 11;

int32_t pictureKind(int32_t record)
{
    switch (record) {
        case kRecordCmpr: return ZU_MATERIAL3D_KINDZUTC;
        case kRecordRgba8: return ZU_MATERIAL3D_KIND32;
        case kRecordRgb565: return ZU_MATERIAL3D_KIND16HIGH;
        default: return ZU_MATERIAL3D_KIND12HIGH;
    }
}

host::GpuFormat recordFormat(int32_t record)
{
    switch (record) {
        case kRecordCmpr: return host::GpuFormat::kCmpr;
        case kRecordRgba8: return host::GpuFormat::kRgba8;
        case kRecordRgb565: return host::GpuFormat::kRgb565;
        default: return host::GpuFormat::kRgb5a3;
    }
}

// The record kind by alpha, compression and the dynamic flag.
int32_t chooseKind(bool alpha, bool compression, bool dynamic)
{
    if (dynamic) compression = false;
    if (!alpha) return compression ? kRecordCmpr : kRecordRgb565;
    if (compression || dynamic) return kRecordRgb5a3;
    return kRecordRgba8;
}

int32_t textureLimit()
{
    if (!zu_sys_getfield()) return zu_cppdriver::maxTextureLimit;
    const int32_t limit = zu_field_getnamedkeyint(zu_sys_getfield(), kTextureLimitKey, zu_cppdriver::maxTextureLimit);
    return limit < zu_cppdriver::maxTextureLimit ? limit : zu_cppdriver::maxTextureLimit;
}

int32_t powerFloor(int32_t v)
{
    if (v <= 0) return 0;
    int32_t p = 1;
    while (p <= v / 2) p <<= 1;
    return p;
}

void freeRecord(zu_tmaterial3d* material)
{
    zu_tbackendtexture* record = zu_cppdriver::texturerecord(material);
    if (!record) return;
    if (record->image) zu_lowmem::deallocalign(record->image);
    record->magic = 0;
    zu_mem::dealloc(record);
    material->handle3d = nullptr;  // the setter ignores null
}

// Byte order of the 4 index bytes of a zutc block turned into the console's.
uint8_t reverseIndices(uint8_t b)
{
    return static_cast<uint8_t>((b >> 6) | ((b >> 2) & 0x0C) | ((b << 2) & 0x30) | (b << 6));
}

bool fits(host::GpuFormat format, int32_t size, size_t outbytes)
{
    const size_t need = host::gpuTextureBytes(format, size, size);
    return need && outbytes >= need;
}

inline uint64_t load64(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline void store64(uint8_t* p, uint64_t w) { std::memcpy(p, &w, 8); }

// The 4 x 4 tiles of a 16-bit layout, each texel through convert (a
// function of the texel's value) and convert4 (the same on the 8 bytes of
// four texels as the picture holds them, high byte first). Pictures of whole
// tiles go four texels of a row at a time; a smaller one is padded texel by
// texel.
template <typename F, typename F4>
bool tile16(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes, host::GpuFormat format, F convert,
            F4 convert4)
{
    if (!picture || !out || !fits(format, size, outbytes)) return false;
    const int32_t tiles = (size + 3) / 4;
    uint8_t* q = out;
    if (size % 4 == 0) {
        const size_t row = size_t(size) * 2;
        for (int32_t ty = 0; ty < tiles; ++ty) {
            const uint8_t* band = picture + size_t(ty) * 4 * row;
            for (int32_t tx = 0; tx < tiles; ++tx, q += 32)
                for (int32_t y = 0; y < 4; ++y) {
                    const uint8_t* p = band + size_t(y) * row + size_t(tx) * 8;
                    store64(q + y * 8, convert4(load64(p)));
                }
        }
        return true;
    }
    for (int32_t ty = 0; ty < tiles; ++ty)
        for (int32_t tx = 0; tx < tiles; ++tx)
            for (int32_t y = ty * 4; y < ty * 4 + 4; ++y)
                for (int32_t x = tx * 4; x < tx * 4 + 4; ++x, q += 2) {
                    if (x >= size || y >= size) {
                        q[0] = q[1] = 0;
                        continue;
                    }
                    const uint8_t* p = picture + (size_t(y) * size_t(size) + size_t(x)) * 2;
                    const uint16_t v = convert(uint16_t((p[0] << 8) | p[1]));
                    q[0] = uint8_t(v >> 8);
                    q[1] = uint8_t(v);
                }
    return true;
}

uint16_t to5a3(uint16_t v) { return uint16_t(((v & 0xE000) >> 1) | (v & 0x0FFF)); }
// to5a3 on four texels' bytes: only the high bytes (the even ones) change.
uint64_t to5a3x4(uint64_t w) { return ((w & 0x00E000E000E000E0ull) >> 1) | (w & 0xFF0FFF0FFF0FFF0Full); }



// ---- CMPR tiling ----
//
// Whole tiles of two by two blocks: a tile's two blocks of one block row lie
// side by side in the picture and in the tile, so 16 bytes go at a time
// (colours swapped in their 16-bit halves, the index bytes' 2-bit fields
// reversed). The plain road goes block by block and pads blocks past the
// picture with zeros; the others give the same bytes on pictures of an even
// number of blocks a row, 16 or 32 bytes at a time, on the widest
// instruction set the processor has.

int32_t s_tilePath = zu_cppdriver::tileAuto;

int32_t widestPath()
{
    static const int32_t widest = __builtin_cpu_supports("avx2")    ? zu_cppdriver::tileAvx2
                                  : __builtin_cpu_supports("ssse3") ? zu_cppdriver::tileSsse3
                                                                    : zu_cppdriver::tileSse2;
    return widest;
}

int32_t cmprPath() { return s_tilePath == zu_cppdriver::tileAuto ? widestPath() : s_tilePath; }

void cmprPlain(const uint8_t* picture, int32_t blocks, int32_t tiles, uint8_t* q)
{
    for (int32_t ty = 0; ty < tiles; ++ty)
        for (int32_t tx = 0; tx < tiles; ++tx)
            for (int32_t k = 0; k < 4; ++k, q += 8) {
                const int32_t bx = tx * 2 + (k & 1), by = ty * 2 + (k >> 1);
                if (bx >= blocks || by >= blocks) {
                    std::memset(q, 0, 8);
                    continue;
                }
                const uint8_t* p = picture + (size_t(by) * size_t(blocks) + size_t(bx)) * 8;
                q[0] = p[1];
                q[1] = p[0];
                q[2] = p[3];
                q[3] = p[2];
                for (int32_t j = 0; j < 4; ++j) q[4 + j] = reverseIndices(p[4 + j]);
            }
}

void cmprSse2(const uint8_t* picture, int32_t blocks, int32_t tiles, uint8_t* q)
{
    const size_t row = size_t(blocks) * 8;
    const __m128i colours = _mm_set_epi32(0, -1, 0, -1);
    const __m128i m03 = _mm_set1_epi8(0x03), m0c = _mm_set1_epi8(0x0C), m30 = _mm_set1_epi8(0x30),
                  mc0 = _mm_set1_epi8(static_cast<char>(0xC0));
    for (int32_t ty = 0; ty < tiles; ++ty)
        for (int32_t tx = 0; tx < tiles; ++tx)
            for (int32_t k = 0; k < 2; ++k, q += 16) {
                const uint8_t* p = picture + size_t(ty * 2 + k) * row + size_t(tx) * 16;
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
                const __m128i reversed =
                    _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), m03), _mm_and_si128(_mm_srli_epi16(v, 2), m0c)),
                                 _mm_or_si128(_mm_and_si128(_mm_slli_epi16(v, 2), m30), _mm_and_si128(_mm_slli_epi16(v, 6), mc0)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q),
                                 _mm_or_si128(_mm_and_si128(colours, swapped), _mm_andnot_si128(colours, reversed)));
            }
}

// Nibble tables of the index reversal: a byte hi:lo becomes
// reversed(lo) << 4 | reversed(hi), each nibble's two fields swapped.
#define ZU_CMPR_LOW 0x00, 0x40, 0x80, 0xC0, 0x10, 0x50, 0x90, 0xD0, 0x20, 0x60, 0xA0, 0xE0, 0x30, 0x70, 0xB0, 0xF0
#define ZU_CMPR_HIGH 0x00, 0x04, 0x08, 0x0C, 0x01, 0x05, 0x09, 0x0D, 0x02, 0x06, 0x0A, 0x0E, 0x03, 0x07, 0x0B, 0x0F
// Colour bytes swapped in pairs, index bytes in place.
#define ZU_CMPR_SWAP 1, 0, 3, 2, 4, 5, 6, 7, 9, 8, 11, 10, 12, 13, 14, 15

[[gnu::target("ssse3")]] inline __m128i cmprConvert16(__m128i v, __m128i swap, __m128i low, __m128i high, __m128i nibble,
                                                      __m128i colours)
{
    const __m128i swapped = _mm_shuffle_epi8(v, swap);
    const __m128i reversed = _mm_or_si128(_mm_shuffle_epi8(low, _mm_and_si128(v, nibble)),
                                          _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(v, 4), nibble)));
    return _mm_or_si128(_mm_and_si128(colours, swapped), _mm_andnot_si128(colours, reversed));
}

[[gnu::target("ssse3")]] void cmprSsse3(const uint8_t* picture, int32_t blocks, int32_t tiles, uint8_t* q)
{
    const size_t row = size_t(blocks) * 8;
    const __m128i swap = _mm_setr_epi8(ZU_CMPR_SWAP);
    const __m128i low = _mm_setr_epi8(ZU_CMPR_LOW), high = _mm_setr_epi8(ZU_CMPR_HIGH);
    const __m128i nibble = _mm_set1_epi8(0x0F), colours = _mm_set_epi32(0, -1, 0, -1);
    for (int32_t ty = 0; ty < tiles; ++ty) {
        const uint8_t* r0 = picture + size_t(ty * 2) * row;
        const uint8_t* r1 = r0 + row;
        for (int32_t tx = 0; tx < tiles; ++tx, q += 32) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + size_t(tx) * 16));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + size_t(tx) * 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), cmprConvert16(a, swap, low, high, nibble, colours));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 16), cmprConvert16(b, swap, low, high, nibble, colours));
        }
    }
}

[[gnu::target("avx2")]] inline __m256i cmprConvert32(__m256i v, __m256i swap, __m256i low, __m256i high, __m256i nibble,
                                                     __m256i colours)
{
    const __m256i swapped = _mm256_shuffle_epi8(v, swap);
    const __m256i reversed = _mm256_or_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
                                             _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    return _mm256_blendv_epi8(reversed, swapped, colours);
}

[[gnu::target("avx2")]] void cmprAvx2(const uint8_t* picture, int32_t blocks, int32_t tiles, uint8_t* q)
{
    const size_t row = size_t(blocks) * 8;
    const __m256i swap = _mm256_setr_epi8(ZU_CMPR_SWAP, ZU_CMPR_SWAP);
    const __m256i low = _mm256_setr_epi8(ZU_CMPR_LOW, ZU_CMPR_LOW), high = _mm256_setr_epi8(ZU_CMPR_HIGH, ZU_CMPR_HIGH);
    const __m256i nibble = _mm256_set1_epi8(0x0F), colours = _mm256_set_epi32(0, -1, 0, -1, 0, -1, 0, -1);
    const __m128i swap16 = _mm_setr_epi8(ZU_CMPR_SWAP);
    const __m128i low16 = _mm_setr_epi8(ZU_CMPR_LOW), high16 = _mm_setr_epi8(ZU_CMPR_HIGH);
    const __m128i nibble16 = _mm_set1_epi8(0x0F), colours16 = _mm_set_epi32(0, -1, 0, -1);
    for (int32_t ty = 0; ty < tiles; ++ty) {
        const uint8_t* r0 = picture + size_t(ty * 2) * row;
        const uint8_t* r1 = r0 + row;
        int32_t tx = 0;
        // Two tiles at a time: 32 bytes of each block row.
        for (; tx + 2 <= tiles; tx += 2, q += 64) {
            const __m256i a = cmprConvert32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + size_t(tx) * 16)),
                                            swap, low, high, nibble, colours);
            const __m256i b = cmprConvert32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + size_t(tx) * 16)),
                                            swap, low, high, nibble, colours);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_permute2x128_si256(a, b, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 32), _mm256_permute2x128_si256(a, b, 0x31));
        }
        for (; tx < tiles; ++tx, q += 32) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + size_t(tx) * 16));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + size_t(tx) * 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), cmprConvert16(a, swap16, low16, high16, nibble16, colours16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 16), cmprConvert16(b, swap16, low16, high16, nibble16, colours16));
        }
    }
}

#undef ZU_CMPR_LOW
#undef ZU_CMPR_HIGH
#undef ZU_CMPR_SWAP

}  // namespace

zu_tbackendtexture* zu_cppdriver::texturerecord(zu_tmaterial3d* material)
{
    if (!material || !material->handle3d) return nullptr;
    auto* record = static_cast<zu_tbackendtexture*>(material->handle3d);
    return record->magic == textureMagic ? record : nullptr;
}

bool zu_cppdriver::tilergb565(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes)
{
    return tile16(picture, size, out, outbytes, host::GpuFormat::kRgb565, [](uint16_t v) { return v; },
                  [](uint64_t w) { return w; });
}

bool zu_cppdriver::tilergb5a3(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes)
{
    return tile16(picture, size, out, outbytes, host::GpuFormat::kRgb5a3, to5a3, to5a3x4);
}

bool zu_cppdriver::tilergba8(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes)
{
    if (!picture || !out || !fits(host::GpuFormat::kRgba8, size, outbytes)) return false;
    const int32_t tiles = (size + 3) / 4;
    uint8_t* q = out;
    if (size % 4 == 0) {
        // Whole tiles: a row's four texels give four AR pairs and four GB pairs.
        const size_t row = size_t(size) * 4;
        for (int32_t ty = 0; ty < tiles; ++ty) {
            const uint8_t* band = picture + size_t(ty) * 4 * row;
            for (int32_t tx = 0; tx < tiles; ++tx, q += 64)
                for (int32_t y = 0; y < 4; ++y) {
                    const uint8_t* p = band + size_t(y) * row + size_t(tx) * 16;
                    // Texel k's bytes A R G B are 16-bit lanes 2k (AR) and 2k + 1
                    // (GB): the even lanes go first, then the odd ones.
                    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 1, 2, 0));
                    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 1, 2, 0));
                    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + y * 8), v);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 32 + y * 8), _mm_unpackhi_epi64(v, v));
                }
        }
        return true;
    }
    for (int32_t ty = 0; ty < tiles; ++ty)
        for (int32_t tx = 0; tx < tiles; ++tx, q += 64)
            for (int32_t i = 0; i < 16; ++i) {
                const int32_t x = tx * 4 + (i & 3), y = ty * 4 + (i >> 2);
                uint8_t* ar = q + i * 2;
                uint8_t* gb = q + 32 + i * 2;
                if (x >= size || y >= size) {
                    ar[0] = ar[1] = gb[0] = gb[1] = 0;
                    continue;
                }
                const uint8_t* p = picture + (size_t(y) * size_t(size) + size_t(x)) * 4;
                ar[0] = p[0];
                ar[1] = p[1];
                gb[0] = p[2];
                gb[1] = p[3];
            }
    return true;
}

bool zu_cppdriver::tilecmpr(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes)
{
    if (!picture || !out || !fits(host::GpuFormat::kCmpr, size, outbytes)) return false;
    const int32_t blocks = (size + 3) / 4;  // blocks per row of the picture
    const int32_t tiles = (size + 7) / 8;
    if (blocks % 2 == 0) {
        switch (cmprPath()) {
            case tileAvx2: cmprAvx2(picture, blocks, tiles, out); return true;
            case tileSsse3: cmprSsse3(picture, blocks, tiles, out); return true;
            case tileSse2: cmprSse2(picture, blocks, tiles, out); return true;
            default: break;
        }
    }
    cmprPlain(picture, blocks, tiles, out);
    return true;
}

bool zu_cppdriver::settilepath(int32_t path)
{
    if (path == tileAuto) {
        s_tilePath = tileAuto;
        return true;
    }
    if (path < tilePlain || path > widestPath()) return false;
    s_tilePath = path;
    return true;
}

void zu_cppdriver::render3dloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    zu_tcppdriverglobal& d = wii_texture_g();
    zu_tprimaryheap mem2(getmem2heap());
    d.currentmode = -1;
    d.currentmaterial = -1;
    d.cacheword = -1;
    if (zu_eng3d_getflag() & ZU_ENG3D_WIREFRAME) return;
    if (count <= 0 || !materials) return;
    const bool keyboard = !zu_keyboard_isinstalled();
    if (keyboard) zu_keyboard_install();
    const int32_t limit = textureLimit();
    for (int32_t i = 0; i < count; ++i) freeRecord(zu_material3d_arraygetmaterial(count, materials, i));
    if (limit >= 2) {
        int32_t steps = 0;
        for (int32_t i = 0; i < count; ++i) {
            zu_tmaterial3d* material = zu_material3d_arraygetmaterial(count, materials, i);
            if (!material) continue;
            if (int64_t(kProgressSteps) * i / count >= steps && steps < kProgressSteps) {
                zu_sys_launchprogressbar(kProgressText);
                ++steps;
            }
            auto* record = static_cast<zu_tbackendtexture*>(zu_mem::clearalloc(sizeof(zu_tbackendtexture)));
            if (!record) continue;
            record->magic = textureMagic;
            int32_t alpha = 0, size = 0;
            zu_material3d_getcachedtextureinfo(material, &alpha, &size);
            record->kind = chooseKind(alpha != 0, zu_material3d_getcompression(material) != 0,
                                      zu_material3d_isdynamic(material) != 0);
            record->size = powerFloor(size < limit ? size : limit);
            if (record->size > 0) {
                const host::GpuFormat format = recordFormat(record->kind);
                const size_t bytes = host::gpuTextureBytes(format, record->size, record->size);
                zu_tbitmap* picture = zu_material3d_getcachedtexture(material, pictureKind(record->kind), record->size);
                auto* image = bytes && bytes <= UINT32_MAX
                                  ? static_cast<uint8_t*>(zu_lowmem::allocalign(static_cast<uint32_t>(bytes), 32))
                                  : nullptr;
                bool done = false;
                if (picture && image && picture->crunch == 0 && picture->picture) {
                    const int32_t s = record->size;
                    const size_t held = picture->size > 0 ? size_t(picture->size) : 0;
                    const size_t side = size_t(s);
                    switch (record->kind) {
                        case kRecordCmpr:
                            done = held >= size_t((s + 3) / 4) * size_t((s + 3) / 4) * 8 &&
                                   tilecmpr(picture->picture, s, image, bytes);
                            break;
                        case kRecordRgba8:
                            done = picture->sizex == s && held >= side * side * 4 &&
                                   tilergba8(picture->picture, s, image, bytes);
                            break;
                        case kRecordRgb565:
                            done = picture->sizex == s && held >= side * side * 2 &&
                                   tilergb565(picture->picture, s, image, bytes);
                            break;
                        default:
                            done = picture->sizex == s && held >= side * side * 2 &&
                                   tilergb5a3(picture->picture, s, image, bytes);
                            break;
                    }
                }
                if (picture) zu_bitmap_free(picture);
                if (done) {
                    record->image = image;
                    record->imagebytes = bytes;
                    record->object = host::GpuTexture{image, bytes, record->size, record->size, format,
                                                      host::gpuTextureStamp()};
                } else {
                    if (image) zu_lowmem::deallocalign(image);
                    record->size = 0;
                }
            }
            material->handle3d = record;
            if ((zu_eng3d_getflag() & ZU_ENG3D_RELEASEPICTURE) && material->bitmap)
                zu_bitmap_setsize(material->bitmap, 8, 8);
        }
    }
    d.texturecount = count;
    d.texturematerials = materials;
    if (keyboard) zu_keyboard_uninstall();
}

void zu_cppdriver::render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    zu_tcppdriverglobal& d = wii_texture_g();
    if (zu_eng3d_getflag() & ZU_ENG3D_WIREFRAME) return;
    if (count <= 0 || !materials) return;
    for (int32_t i = 0; i < count; ++i) freeRecord(zu_material3d_arraygetmaterial(count, materials, i));
    d.currentmaterial = -1;
    if (d.texturematerials == materials) {
        d.texturematerials = nullptr;
        d.texturecount = 0;
    }
}

int32_t zu_cppdriver::render3dgettexturesize(zu_tmaterial3d* material)
{
    if (!material || !zu_material3d_isdynamic(material)) return 0;
    const zu_tbackendtexture* record = texturerecord(material);
    return record ? record->size : 0;
}

int32_t zu_cppdriver::render3dupdatematerial(zu_tmaterial3d* material, const uint16_t* pixels, int32_t width,
                                             int32_t height)
{
    if (!material || !zu_material3d_isdynamic(material) || !pixels || width <= 0 || height <= 0) return 0;
    zu_tbackendtexture* record = texturerecord(material);
    if (!record || record->size <= 0 || !record->image) return 0;
    if (record->kind != kRecordRgb565 && record->kind != kRecordRgb5a3) return 0;
    const int32_t s = record->size;
    const int64_t dx = (int64_t(width) << 16) / s, dy = (int64_t(height) << 16) / s;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    const int32_t tiles = (s + 3) / 4;
    uint8_t* q = record->image;
    for (int32_t ty = 0; ty < tiles; ++ty)
        for (int32_t tx = 0; tx < tiles; ++tx)
            for (int32_t y = ty * 4; y < ty * 4 + 4; ++y)
                for (int32_t k = 0; k < 4; ++k, q += 2) {
                    const int32_t x = tx * 4 + k;
                    if (x >= s || y >= s) continue;
                    int64_t column = ((int64_t(tx) * 4 * dx) >> 16) + ((int64_t(k) * dx) >> 16);
                    int64_t row = (int64_t(y) * dy) >> 16;
                    if (column >= width) column = width - 1;
                    if (row >= height) row = height - 1;
                    const uint8_t* p = bytes + (size_t(row) * size_t(width) + size_t(column)) * 2;
                    uint16_t w = uint16_t(p[0] | (p[1] << 8));
                    if (record->kind == kRecordRgb5a3) w = to5a3(w);
                    q[0] = uint8_t(w >> 8);
                    q[1] = uint8_t(w);
                }
    // A frame copy may have set the object up as RGB565: it reads the kind's layout again.
    record->object.format = recordFormat(record->kind);
    record->object.stamp = host::gpuTextureStamp();
    wii_texture_g().currentmaterial = -1;
    return 0;
}

void zu_cppdriver::render3dscreentomaterial(zu_tmaterial3d* material)
{
    if (!material || !zu_material3d_isdynamic(material)) return;
    zu_tbackendtexture* record = texturerecord(material);
    if (!record || record->size <= 0 || !record->image) return;
    host::gfxDrawDone();
    const size_t bytes = host::gpuTextureBytes(host::GpuFormat::kRgb565, record->size, record->size);
    if (bytes > record->imagebytes) return;
    if (!host::gpuCopyToTexture(0, 0, zu_screen_getsizex(), zu_screen_getsizey(), record->image, bytes, record->size))
        return;
    record->object = host::GpuTexture{record->image, record->imagebytes, record->size, record->size,
                                      host::GpuFormat::kRgb565, host::gpuTextureStamp()};
    wii_texture_g().currentmaterial = -1;
}

void zu_cppdriver::render3dscreencapture(uint16_t* buffer, int32_t width, int32_t height)
{
    if (!buffer || width <= 0 || height <= 0) return;
    host::gfxDrawDone();
    const int64_t sx = (int64_t(zu_screen_getsizex()) << 16) / width;
    const int64_t sy = (int64_t(zu_screen_getsizey()) << 16) / height;
    auto* out = reinterpret_cast<uint8_t*>(buffer);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column, out += 2) {
            const uint32_t argb = host::gfxPeekArgb(static_cast<int32_t>((column * sx) >> 16),
                                                    static_cast<int32_t>((row * sy) >> 16));
            const uint32_t v = (((argb >> 19) & 31) << 11) | (((argb >> 10) & 63) << 5) | ((argb >> 3) & 31);
            out[0] = uint8_t(v);
            out[1] = uint8_t(v >> 8);
        }
}
