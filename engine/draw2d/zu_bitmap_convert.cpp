// Alpha tests, depth conversion, colour reduction, dithering, colour count and
// the single-pixel converters.
#include <algorithm>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zu_bitmap.h"
#include "zu_bitmap_codec.h"
#include "zu_bitmap_pixel.h"
#include "zu_field.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_sys.h"

namespace {

// The product is formed in 64 bits because two 32-bit sides can overflow an int: 65,536 x 65,536
// is already 2^32.
int64_t pixelcount(const zu_tbitmap* b) { return static_cast<int64_t>(b->sizex) * b->sizey; }

// The engine option "kestrune_dithering" of the system field (0 when there is
// no field or no such key): non-zero asks for the vector-quantised palette.
int32_t getditheringoption()
{
    zu_tfield* field = zu_sys_getfield();
    return field ? zu_field_getnamedkeyint(field, "kestrune_dithering", -1) : 0;
}

// Replaces the picture by a new raw one of the given depth, converting every
// pixel from the channels of the present depth.
template <int TD>
void converttodepth(zu_tbitmap* b)
{
    // The picture must be unpacked first, since the loop below walks it pixel by pixel. The depth
    // is read only after this step.
    zu_bitmap_crunch(b, 0);
    const int32_t sd = b->bitpixel;
    const int32_t sbpp = zu_bitmap_bytesperpixel(sd);
    if (!sbpp || !b->picture) return;
    const int64_t n = pixelcount(b);
    const int32_t size = zu_bitmap_calculatepixelsize(b->sizex, b->sizey, TD);
    auto* out = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(size), ZU_BITMAP_SRC, __LINE__));
    if (!out) {
        // On this path the old picture, its depth and its size stay in place, so a caller can tell
        // a failed conversion by looking at bitpixel afterwards, as zu_bitmap_fastconvert8 does.
        zu_report_outofmemory("zu_bitmap_convert");
        return;
    }
    // The dispatch turns the run-time source depth into the constant SD, so both depths are known
    // at compile time and the choices inside the loop cost nothing per pixel.
    zu_bitmap_depthdispatch(sd, [&]<int SD>() {
        const uint8_t* s = b->picture;
        uint8_t* d = out;
        for (int64_t i = 0; i < n; i++, s += zu_bitmap_bytesperpixel(SD), d += zu_bitmap_bytesperpixel(TD)) {
            if constexpr (SD == 8 && TD == 16) {
                // An 8-bit picture takes the palette's 16-bit copies, as the
                // screen blit does.
                const uint8_t* w = b->palette + ZU_BITMAP_PALETTE16 + s[0] * 2;
                // The two bytes are copied as they stand, without decoding. The result is
                // therefore only as current as the 16-bit part of the palette, which has to be in
                // step with the four-byte entries.
                d[0] = w[0];
                d[1] = w[1];
                continue;
            }
            zu_tdrawcolor c = zu_bitmap_decode<SD>(s, b->palette);
            if constexpr (TD == 12) {
                if constexpr (SD == 15 || SD == 16 || SD == 24) c.a = 0xF0;
            } else if constexpr (TD == 15) {
                // The 16 and 24-bit layouts have no alpha channel, so full alpha is set here
                // before the pixel is encoded with its alpha bit.
                if constexpr (SD == 16 || SD == 24) c.a = 255;
            }
            zu_bitmap_encode<TD>(d, c, b->palette);
        }
    });
    // The old picture is the source of the loop above and can be released only now. Picture, depth
    // and size change together, because readers derive the pixel stride from bitpixel.
    zu_mem_deallocdebug(b->picture, ZU_BITMAP_SRC, __LINE__);
    b->picture = out;
    b->bitpixel = TD;
    b->size = size;
}

// Colour limiting: a codebook of n single pixels from the codebook
// generator (every pixel a block, rows from the top) becomes palette entries
// 0 to n - 1 and the picture the pixels' codeword indices.
void quantise(zu_tbitmap* b, int32_t n)
{
    // n must lie between 1 and 256: the local arrays hold 256 codewords and the indices are stored
    // as bytes. When the picture has fewer colours than n, the generator leaves the spare
    // codewords zero; 3 colours with n = 16 give three exact entries and thirteen of 0, 0, 0, 0.
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture) return;
    const int64_t count = pixelcount(b);
    // One block for the generator: the four channel bytes come first and the 32-bit slot follows,
    // which is the layout zu_tvqblocks describes by stride and indexoffset.
    struct cell {
        uint8_t p[4];
        int32_t slot;
    };
    auto alloc = [](int64_t bytes) {
        // Sizes above 2^31 - 1 count as a failed allocation instead of being cut to 32 bits. With
        // 8-byte cells that admits up to 268,435,455 pixels.
        return bytes > 0x7FFFFFFF ? nullptr : zu_mem_allocdebug(static_cast<uint32_t>(bytes), ZU_BITMAP_SRC, __LINE__);
    };
    auto* cells = static_cast<cell*>(alloc(count * int64_t(sizeof(cell))));
    // The codewords use the same cell type and so the same stride as the blocks; their slot member
    // is not read. sums needs n x 1 x 1 x 4 totals, hence 256 * 4 for the largest n.
    cell words[256];
    int64_t sums[256 * 4];
    int32_t counts[256];
    auto* out = static_cast<uint8_t*>(alloc(count));
    // Both buffers are tested together, so one of them may exist while the other failed; the one
    // obtained is given back and the picture keeps its pixels and depth.
    if (!cells || !out) {
        zu_report_outofmemory("zu_bitmap_limitcolor");
        zu_mem_deallocdebug(cells, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(out, ZU_BITMAP_SRC, __LINE__);
        return;
    }
    for (int64_t i = 0; i < count; i++) {
        // All pixels are decoded before the palette is touched. An 8-bit source takes its colours
        // from that same palette, so writing the new entries earlier would change the input.
        const zu_tdrawcolor c = zu_bitmap_decodeany(b->bitpixel, b->picture + i * bpp, b->palette);
        cells[i].p[0] = static_cast<uint8_t>(c.a);
        cells[i].p[1] = static_cast<uint8_t>(c.r);
        cells[i].p[2] = static_cast<uint8_t>(c.g);
        cells[i].p[3] = static_cast<uint8_t>(c.b);
    }
    const zu_tvqblocks view{reinterpret_cast<uint8_t*>(cells), static_cast<int32_t>(sizeof(cell)),
                            static_cast<int32_t>(offsetof(cell, slot)), static_cast<int32_t>(count)};
    zu_bitmap_vqgenerate<1>(view, reinterpret_cast<uint8_t*>(words), static_cast<int32_t>(sizeof(cell)), n, sums,
                            counts);
    // The codeword bytes are already in the palette's order (alpha, red, green, blue). Entries
    // from n upwards are not written here and keep their former colours.
    for (int32_t k = 0; k < n; k++) std::memcpy(b->palette + k * 4, words[k].p, 4);
    // After the generator's last pass each slot holds a codeword index below n, so it fits in a
    // byte. While seeding, the same slot held a distance.
    for (int64_t i = 0; i < count; i++) out[i] = static_cast<uint8_t>(cells[i].slot);
    zu_mem_deallocdebug(cells, ZU_BITMAP_SRC, __LINE__);
    zu_mem_deallocdebug(b->picture, ZU_BITMAP_SRC, __LINE__);
    b->picture = out;
    b->bitpixel = 8;
    b->size = static_cast<int32_t>(count);
    zu_bitmap_updatepalette(b);
}

// Clusters of the fast 8-bit conversion, one array per field. A pixel joins
// the first cluster whose means equal its own in their top bits (alpha 5,
// Y 6, U 5, V 5 bits: the key below), else the nearest by the sum of squared
// differences (the lowest index on a tie). The keys and a 16-bit copy of the
// means (alpha with Y, U with V, side by side) let the searches look at
// several clusters at once; an empty cluster has no key and far-off means.
constexpr int32_t kClusters = 256;
// No real key can equal this value: keyof clears the low bits of each byte, so its largest result
// is 0xF8FCF8F8.
constexpr uint32_t kNoKey = 0xFFFFFFFFu;
// Far enough that an empty cluster loses to any filled one, near enough for 32 bits: four squared
// differences of at most 16,384 add up to 2^30, while two real colours are at most 4 x 255 x 255 =
// 260,100 apart.
constexpr int16_t kFarMean = 0x4000;

struct ayuv {
    int32_t a, y, u, v;
};

// The sums fit in 32 bits because the clustering pass limits its samples: below 8,388,608 pixels a
// channel totals at most 8,388,607 x 255 = 2,139,095,040. Raising that limit would need wider
// sums.
struct clusters {
    int32_t count[kClusters], suma[kClusters], sumy[kClusters], sumu[kClusters], sumv[kClusters];
    int32_t meana[kClusters], meany[kClusters], meanu[kClusters], meanv[kClusters];
    uint32_t key[kClusters];
    int16_t ay[2 * kClusters], uv[2 * kClusters];
    int32_t firstempty;  // lowest index of an empty cluster, kClusters when none
};

// p points at a 32-bit pixel in the byte order alpha, red, green, blue. Alpha is taken over
// unchanged; only the colour is converted.
ayuv toayuv(const uint8_t* p)
{
    ayuv c;
    c.a = p[0];
    zu_bitmap_pixelconvertrgbtoyuv(p[1], p[2], p[3], &c.y, &c.u, &c.v);
    return c;
}

// The channels must be 0 to 255. For example a = 255, y = 130, u = 100, v = 77 become F8, 80, 60
// and 48, so the key is 0xF8806048.
inline uint32_t keyof(int32_t a, int32_t y, int32_t u, int32_t v)
{
    return (uint32_t(a & 0xF8) << 24) | (uint32_t(y & 0xFC) << 16) | (uint32_t(u & 0xF8) << 8) | uint32_t(v & 0xF8);
}

// Brings the means, the key and the 16-bit copies of cluster i in line with its sums; it has to
// run after each change of them. The callers have counted at least one pixel by then, so the
// divisor is not zero. As the means move, the key can change too, and two clusters may end up with
// the same one.
void setmeans(clusters& k, int32_t i)
{
    const int32_t n = k.count[i];
    k.meana[i] = zu_div(k.suma[i], n);
    k.meany[i] = zu_div(k.sumy[i], n);
    k.meanu[i] = zu_div(k.sumu[i], n);
    k.meanv[i] = zu_div(k.sumv[i], n);
    k.key[i] = keyof(k.meana[i], k.meany[i], k.meanu[i], k.meanv[i]);
    k.ay[2 * i] = static_cast<int16_t>(k.meana[i]);
    k.ay[2 * i + 1] = static_cast<int16_t>(k.meany[i]);
    k.uv[2 * i] = static_cast<int16_t>(k.meanu[i]);
    k.uv[2 * i + 1] = static_cast<int16_t>(k.meanv[i]);
}

// Empties cluster i (its means stay, as the palette shows them).
void empty(clusters& k, int32_t i)
{
    // The sums must be cleared along with the count, since addto continues from whatever they hold
    // when the cluster is used again.
    k.count[i] = k.suma[i] = k.sumy[i] = k.sumu[i] = k.sumv[i] = 0;
    k.key[i] = kNoKey;
    k.ay[2 * i] = k.ay[2 * i + 1] = k.uv[2 * i] = k.uv[2 * i + 1] = kFarMean;
    // Only a lower index replaces firstempty. Emptying cluster 5 while all others are filled moves
    // it from 256 to 5, and the next unmatched colour goes there.
    if (i < k.firstempty) k.firstempty = i;
}

void startclusters(clusters& k)
{
    // Zeroing comes first: it sets firstempty to 0, which the calls of empty cannot lower, and
    // gives the means that empty leaves alone a defined value for the palette.
    std::memset(&k, 0, sizeof k);
    for (int32_t i = 0; i < kClusters; i++) empty(k, i);
}

// Adds one pixel and refreshes the cluster at once, so the next search already sees the moved
// mean. When the pixel fills the first empty cluster, firstempty walks on to the next one with no
// pixels, or to kClusters.
void addto(clusters& k, int32_t i, const ayuv& c)
{
    k.count[i]++;
    k.suma[i] += c.a;
    k.sumy[i] += c.y;
    k.sumu[i] += c.u;
    k.sumv[i] += c.v;
    setmeans(k, i);
    if (i == k.firstempty)
        while (k.firstempty < kClusters && k.count[k.firstempty] != 0) k.firstempty++;
}

// First cluster below limit holding key, or -1.
int32_t findkey(const clusters& k, uint32_t key, int32_t limit)
{
    int32_t i = 0;
#if defined(__SSE2__)
    // Four keys are compared per step. The lowest set bit of the mask is the lowest matching
    // index, so the result equals that of the plain loop, which handles the last limit % 4 keys.
    const __m128i want = _mm_set1_epi32(static_cast<int32_t>(key));
    for (; i + 4 <= limit; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k.key + i));
        const int bits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, want)));
        if (bits) return i + __builtin_ctz(static_cast<unsigned>(bits));
    }
#endif
    for (; i < limit; i++)
        if (k.key[i] == key) return i;
    return -1;
}

// Nearest cluster to c (the empty ones are far off): the least sum of squared
// differences, the lowest index on a tie.
int32_t nearest(const clusters& k, const ayuv& c)
{
#if defined(__SSE2__)
    // _mm_set_epi16 takes the highest lane first, so alpha lands in the even lanes and Y in the
    // odd ones, matching the pairs in k.ay; U and V likewise match k.uv.
    const __m128i cay = _mm_set_epi16(int16_t(c.y), int16_t(c.a), int16_t(c.y), int16_t(c.a), int16_t(c.y),
                                      int16_t(c.a), int16_t(c.y), int16_t(c.a));
    const __m128i cuv = _mm_set_epi16(int16_t(c.v), int16_t(c.u), int16_t(c.v), int16_t(c.u), int16_t(c.v),
                                      int16_t(c.u), int16_t(c.v), int16_t(c.u));
    // Each of the four lanes keeps its own minimum: lane j sees clusters j, j + 4, j + 8 and so
    // on. The index vector runs along and tells which cluster gave it.
    __m128i best = _mm_set1_epi32(0x7FFFFFFF), bestindex = _mm_setzero_si128();
    __m128i index = _mm_set_epi32(3, 2, 1, 0);
    const __m128i four = _mm_set1_epi32(4);
    for (int32_t i = 0; i < kClusters; i += 4, index = _mm_add_epi32(index, four)) {
        const __m128i day = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k.ay + 2 * i)), cay);
        const __m128i duv = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k.uv + 2 * i)), cuv);
        // _mm_madd_epi16 squares the 16-bit differences and adds neighbours, giving da² + dy² and
        // du² + dv² as one 32-bit value per cluster.
        const __m128i dist = _mm_add_epi32(_mm_madd_epi16(day, day), _mm_madd_epi16(duv, duv));
        const __m128i less = _mm_cmplt_epi32(dist, best);
        // SSE2 has no blend instruction, so the mask chooses by and / andnot. The strict
        // comparison keeps the earlier cluster on equal distances within a lane.
        best = _mm_or_si128(_mm_and_si128(less, dist), _mm_andnot_si128(less, best));
        bestindex = _mm_or_si128(_mm_and_si128(less, index), _mm_andnot_si128(less, bestindex));
    }
    alignas(16) int32_t d[4], x[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(d), best);
    _mm_store_si128(reinterpret_cast<__m128i*>(x), bestindex);
    // The four lane winners are compared at the end. Here equal distances have to be settled by
    // index, because a later lane can hold the lower cluster number.
    int32_t n = x[0], bd = d[0];
    for (int32_t j = 1; j < 4; j++)
        if (d[j] < bd || (d[j] == bd && x[j] < n)) {
            bd = d[j];
            n = x[j];
        }
    return n;
#else
    int32_t n = 0, bd = 0x7FFFFFFF;
    for (int32_t i = 0; i < kClusters; i++) {
        // The differences come from the 16-bit copies and not from the mean arrays, since only the
        // copies are moved far off when a cluster is emptied.
        const int32_t da = k.ay[2 * i] - c.a, dy = k.ay[2 * i + 1] - c.y, du = k.uv[2 * i] - c.u,
                      dv = k.uv[2 * i + 1] - c.v;
        const int32_t dist = da * da + dy * dy + du * du + dv * dv;
        if (dist < bd) {
            bd = dist;
            n = i;
        }
    }
    return n;
#endif
}

// The mapping pass's lookups: the lowest cluster index of each key present
// (open addressing), and the answers so far by pixel word (the last one of
// each slot), since the answer depends on the pixel alone.
struct lookup {
    // Both sizes are powers of two tied to the shifts below: 32 - 22 = 10 bits for 1,024 slots and
    // 32 - 20 = 12 bits for 4,096. With at most 256 keys the key table stays no more than a
    // quarter full, so probing reaches a free slot.
    static constexpr int32_t kSize = 1024, kMemo = 4096;
    uint32_t keys[kSize];
    int16_t index[kSize];
    uint32_t memoword[kMemo];
    int16_t memoindex[kMemo];
    static uint32_t slot(uint32_t key) { return (key * 0x9E3779B1u) >> 22; }
    static uint32_t memoslot(uint32_t word) { return (word * 0x9E3779B1u) >> 20; }
    // Takes a snapshot of the keys, so it must run after the last change to the clusters. Clusters
    // are entered in rising order and a key already present is not replaced, which leaves the
    // lowest index for shared keys.
    void build(const clusters& k)
    {
        for (int32_t j = 0; j < kSize; j++) keys[j] = kNoKey;
        // Only the indices need a start value: -1 marks an unused memo slot, and memoword is read
        // only when the index is not negative.
        for (int32_t j = 0; j < kMemo; j++) memoindex[j] = -1;
        for (int32_t i = 0; i < kClusters; i++) {
            // An empty cluster carries kNoKey, the table's own mark for a free slot, and must not
            // be entered.
            if (k.count[i] == 0) continue;
            uint32_t j = slot(k.key[i]);
            while (keys[j] != kNoKey && keys[j] != k.key[i]) j = (j + 1) & (kSize - 1);
            if (keys[j] == kNoKey) {
                keys[j] = k.key[i];
                index[j] = static_cast<int16_t>(i);
            }
        }
    }
    int32_t find(uint32_t key) const
    {
        // The probe follows the same path as build, so meeting a free slot proves that the key is
        // absent.
        for (uint32_t j = slot(key);; j = (j + 1) & (kSize - 1)) {
            if (keys[j] == key) return index[j];
            if (keys[j] == kNoKey) return -1;
        }
    }
};

}  // namespace

// --- alpha tests ---

int32_t zu_bitmap_isalphapresent(zu_tbitmap* b)
{
    if (!b) return 0;
    if (b->crunch == 6 || b->crunch == 7) return b->bitpixel == 32 ? 1 : 0;
    // Alpha counts as present when some value lies strictly between 0 and the maximum, or when
    // both extremes occur. Values 255, 255, 0 give 1 at the third one; a picture that is 0
    // throughout, or 255 throughout, gives 0.
    bool none = false, full = false;
    auto see = [&](int32_t v, int32_t max) {
        if (v > 0 && v < max) return true;
        if (v == 0) none = true;
        if (v == max) full = true;
        return none && full;
    };
    // For 8-bit pictures the palette decides: all 256 entries are looked at, whether or not a
    // pixel uses them, and the picture can stay packed.
    if (b->bitpixel == 8) {
        if (!b->palette) return 0;
        for (int32_t i = 0; i < 256; i++)
            if (see(b->palette[i * 4], 255)) return 1;
        return 0;
    }
    if (b->bitpixel != 12 && b->bitpixel != 15 && b->bitpixel != 32) return 0;
    // From here on the test has a side effect: a packed picture is unpacked in place so that its
    // pixels can be read.
    zu_bitmap_crunch(b, 0);
    if (!b->picture) return 0;
    const int64_t n = pixelcount(b);
    for (int64_t i = 0; i < n; i++) {
        bool hit = false;
        // In both 16-bit layouts alpha sits at the top of the second byte, as a nibble (maximum
        // 15) or a single bit (maximum 1). A single bit has no middle value, so both states must
        // occur.
        if (b->bitpixel == 12) hit = see(b->picture[i * 2 + 1] >> 4, 15);
        else if (b->bitpixel == 15) hit = see((b->picture[i * 2 + 1] & 0x80) ? 1 : 0, 1);
        else hit = see(b->picture[i * 4], 255);
        if (hit) return 1;
    }
    return 0;
}

// Answers from the depth alone where the format has alpha, without reading or unpacking pixels. A
// fully opaque 32-bit picture therefore gives 1 here but 0 from zu_bitmap_isalphapresent.
int32_t zu_bitmap_isalphapresentfast(zu_tbitmap* b)
{
    if (!b) return 0;
    if (b->crunch == 6 || b->crunch == 7) return b->bitpixel == 32 ? 1 : 0;
    if (b->bitpixel == 12 || b->bitpixel == 15 || b->bitpixel == 32) return 1;
    if (b->bitpixel == 8) return zu_bitmap_isalphapresent(b);
    return 0;
}

// --- conversion ---

void zu_bitmap_convert(zu_tbitmap* b, int32_t depth)
{
    // A depth outside the list leaves the picture as it is, and so does the present depth.
    if (!b || depth == b->bitpixel) return;
    switch (depth) {
    case 8: zu_bitmap_convert8(b); break;
    case 12: zu_bitmap_convert12(b); break;
    case 15: zu_bitmap_convert15(b); break;
    case 16: zu_bitmap_convert16(b); break;
    case 24: zu_bitmap_convert24(b); break;
    case 32: zu_bitmap_convert32(b); break;
    default: break;
    }
}

// This and the next four functions skip a picture already in the wanted depth, which spares a new
// buffer and leaves a packed picture packed. None reports failure; bitpixel shows whether the
// conversion took place.
void zu_bitmap_convert12(zu_tbitmap* b)
{
    if (b && b->bitpixel != 12) converttodepth<12>(b);
}
void zu_bitmap_convert15(zu_tbitmap* b)
{
    if (b && b->bitpixel != 15) converttodepth<15>(b);
}
void zu_bitmap_convert16(zu_tbitmap* b)
{
    if (b && b->bitpixel != 16) converttodepth<16>(b);
}
void zu_bitmap_convert24(zu_tbitmap* b)
{
    if (b && b->bitpixel != 24) converttodepth<24>(b);
}
void zu_bitmap_convert32(zu_tbitmap* b)
{
    if (b && b->bitpixel != 32) converttodepth<32>(b);
}

// Chooses between the vector quantiser and the faster clustering by the engine option. Either way
// a bitmap without a palette stays unconverted, because the result needs somewhere to put its
// colours.
void zu_bitmap_convert8(zu_tbitmap* b)
{
    if (!b || b->bitpixel == 8) return;
    if (getditheringoption() != 0) {
        if (b->palette) quantise(b, 256);
    } else {
        zu_bitmap_fastconvert8(b);
    }
}

void zu_bitmap_fastconvert8(zu_tbitmap* b)
{
    if (!b || b->bitpixel == 8 || !b->palette) return;
    if (b->bitpixel != 32) zu_bitmap_convert32(b);
    zu_bitmap_crunch(b, 0);
    // Conversion and unpacking return nothing, so their success is checked here. The rest of the
    // function relies on four bytes per pixel.
    if (b->bitpixel != 32 || !b->picture) return;
    const int32_t w = b->sizex, h = b->sizey;
    const int64_t n = pixelcount(b);
    auto* k = static_cast<clusters*>(zu_mem_allocdebug(sizeof(clusters), ZU_BITMAP_SRC, __LINE__));
    auto* table = static_cast<lookup*>(zu_mem_allocdebug(sizeof(lookup), ZU_BITMAP_SRC, __LINE__));
    auto* out = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(n), ZU_BITMAP_SRC, __LINE__));
    if (!k || !table || !out) {
        // A failure here leaves the bitmap at 32 bits, even if it came in with another depth.
        zu_report_outofmemory("zu_bitmap_fastconvert8");
        zu_mem_deallocdebug(k, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(table, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(out, ZU_BITMAP_SRC, __LINE__);
        return;
    }
    startclusters(*k);
    int32_t stepx = 1, stepy = 1;
    // Large pictures are sampled, with at most 2,048 columns and 2,048 rows. For 4096 x 3000 the
    // steps are 3 and 2, giving 1,366 x 1,500 samples. The mapping pass still treats each pixel.
    if (n >= 0x800000) {
        stepx = (w >> 11) + 1;
        stepy = (h >> 11) + 1;
    }
    // Clustering pass over the sampled pixels, bottom row first: the first
    // cluster of the pixel's key before the first empty one, else that empty
    // one, else the nearest, which every sixteenth column then merges with
    // the clusters that have come to share its key.
    for (int32_t y = h - 1; y >= 0; y -= stepy) {
        // x runs from the left while d counts down the columns remaining to its right. The
        // visiting order affects the result, because the first colours met found the clusters and
        // each pixel shifts a mean.
        int32_t x = 0;
        for (int32_t d = w - 1; d >= 0; d -= stepx, x += stepx) {
            const ayuv c = toayuv(b->picture + (static_cast<int64_t>(y) * w + x) * 4);
            // The search stops at the first empty cluster, so a cluster beyond it is not found
            // even if it has the key; the pixel then fills the gap instead.
            const int32_t same = findkey(*k, keyof(c.a, c.y, c.u, c.v), k->firstempty);
            if (same >= 0) {
                addto(*k, same, c);
                continue;
            }
            if (k->firstempty < kClusters) {
                addto(*k, k->firstempty, c);
                continue;
            }
            // Reached only when all 256 clusters are filled, so nearest has no empty ones to
            // consider.
            const int32_t near = nearest(*k, c);
            addto(*k, near, c);
            // Only near has just moved, so only its key needs comparing. The key is recomputed
            // after each merge and later clusters are compared with the new one. Merging frees a
            // cluster for the next unmatched colour. The test uses d, so with a step of 1 it holds
            // at the right edge and each sixteenth column before it.
            if ((d & 15) == 0) {
                for (int32_t i = 0; i < kClusters; i++) {
                    if (i == near || k->key[i] != k->key[near]) continue;
                    k->count[near] += k->count[i];
                    k->suma[near] += k->suma[i];
                    k->sumy[near] += k->sumy[i];
                    k->sumu[near] += k->sumu[i];
                    k->sumv[near] += k->sumv[i];
                    setmeans(*k, near);
                    empty(*k, i);
                }
            }
        }
    }
    // Palette from the cluster means.
    for (int32_t i = 0; i < 256; i++) {
        // Clusters that were never filled have zero means, and Y = U = V = 0 converts to red 0,
        // green 135, blue 0 with alpha 0. No pixel is mapped to them; a cluster emptied by a merge
        // shows its last mean.
        int32_t r = 0, g = 0, bl = 0;
        zu_bitmap_pixelconvertyuvtorgb(k->meany[i], k->meanu[i], k->meanv[i], &r, &g, &bl);
        uint8_t* e = b->palette + i * 4;
        e[0] = static_cast<uint8_t>(k->meana[i]);
        e[1] = static_cast<uint8_t>(r);
        e[2] = static_cast<uint8_t>(g);
        e[3] = static_cast<uint8_t>(bl);
    }
    // Mapping pass, last pixel first: the first cluster of the pixel's key,
    // else the nearest.
    table->build(*k);
    for (int64_t p = n - 1; p >= 0; p--) {
        const uint8_t* px = b->picture + p * 4;
        // The whole pixel word, alpha included, is the memo's key and is compared in full. Two
        // words sharing a slot just displace each other, which costs a new search but cannot give
        // a wrong index.
        const uint32_t word = zu_bitmap_load32(px);
        const uint32_t slot = lookup::memoslot(word);
        if (table->memoindex[slot] >= 0 && table->memoword[slot] == word) {
            out[p] = static_cast<uint8_t>(table->memoindex[slot]);
            continue;
        }
        const ayuv c = toayuv(px);
        int32_t index = table->find(keyof(c.a, c.y, c.u, c.v));
        if (index < 0) index = nearest(*k, c);
        out[p] = static_cast<uint8_t>(index);
        table->memoword[slot] = word;
        table->memoindex[slot] = static_cast<int16_t>(index);
    }
    // The 32-bit picture is read until the mapping ends, so it is released only now, before the
    // index picture takes its place.
    zu_mem_deallocdebug(table, ZU_BITMAP_SRC, __LINE__);
    zu_mem_deallocdebug(k, ZU_BITMAP_SRC, __LINE__);
    zu_mem_deallocdebug(b->picture, ZU_BITMAP_SRC, __LINE__);
    b->picture = out;
    b->bitpixel = 8;
    b->size = static_cast<int32_t>(n);
    zu_bitmap_updatepalette(b);
}

// Values below 2 are raised to 2 and values above 256 do nothing. From 2 to 255 the vector
// quantiser runs whatever the engine option says, also on an 8-bit picture; 256 goes through
// zu_bitmap_convert8, which leaves an 8-bit picture unchanged.
void zu_bitmap_limitcolor(zu_tbitmap* b, int32_t n)
{
    if (!b) return;
    if (n < 2) n = 2;
    if (n > 256) return;
    if (n == 256) {
        zu_bitmap_convert8(b);
        return;
    }
    if (b->palette) quantise(b, n);
}

// Carries the error between the reference and the stored colour along each row. With a channel
// kept in steps of 8, reference 100 and b at 96 in row 0: the first pixel stores 96 and carries 4,
// the second stores 96 and carries 4 + 5 = 9, the third becomes 105, stores 104 and carries 5.
void zu_bitmap_dither(zu_tbitmap* b, zu_tbitmap* reference)
{
    if (!b || !reference) return;
    zu_bitmap_crunch(b, 0);
    for (int32_t y = 0; y < b->sizey; y++) {
        // The carried error starts at zero in each row, so nothing passes from one row to the
        // next.
        int32_t e[4] = {0, 0, 0, 0};
        for (int32_t x = 0; x < b->sizex; x++) {
            int32_t c[4] = {0, 0, 0, 0}, r[4] = {0, 0, 0, 0}, s[4] = {0, 0, 0, 0};
            zu_bitmap_getpixel(b, x, y, &c[0], &c[1], &c[2], &c[3]);
            zu_bitmap_getpixel(reference, x, y, &r[0], &r[1], &r[2], &r[3]);
            int32_t v[4];
            for (int32_t i = 0; i < 4; i++) v[i] = zu_drawmode_clamp255(c[i] + e[i]);
            zu_bitmap_drawpixel(b, x, y, v[0], v[1], v[2], v[3], 0, 255, 255, 255, 255);
            // The pixel is read back because the bitmap's depth may not hold the value just drawn;
            // the error must be taken from what was really stored.
            zu_bitmap_getpixel(b, x, y, &s[0], &s[1], &s[2], &s[3]);
            for (int32_t i = 0; i < 4; i++) {
                const int32_t diff = r[i] - s[i];
                // Even columns of odd rows weigh the error by 1.5 and odd columns of even rows by
                // 1.25, the rest by 1. A difference of 5 thus adds 7, 6 or 5, which varies the
                // pattern between neighbouring rows.
                if ((y & 1) && !(x & 1)) e[i] += diff + (diff >> 1);
                else if (!(y & 1) && (x & 1)) e[i] += diff + (diff >> 2);
                else e[i] += diff;
                // The limit of 16 either way keeps a colour that the bitmap cannot reach from
                // piling up error and smearing across the row.
                e[i] = e[i] < -16 ? -16 : (e[i] > 16 ? 16 : e[i]);
            }
        }
    }
}

// For 8-bit pictures this counts distinct palette entries, used or not; for other depths it counts
// the distinct colours of the pixels. Alpha takes part in both, so equal colours with different
// alpha count separately.
int32_t zu_bitmap_getnbcolor(zu_tbitmap* b)
{
    if (!b) return 0;
    if (b->bitpixel == 8) {
        if (!b->palette) return 0;
        int32_t count = 0;
        for (int32_t i = 0; i < 256; i++) {
            bool seen = false;
            for (int32_t j = 0; j < i && !seen; j++) seen = std::memcmp(b->palette + i * 4, b->palette + j * 4, 4) == 0;
            if (!seen) count++;
        }
        return count;
    }
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture) return 0;
    // Distinct colours as packed ARGB words, counted after sorting.
    const int64_t n = pixelcount(b);
    auto* words = static_cast<uint32_t*>(zu_mem_allocdebug(static_cast<uint32_t>(n * 4), ZU_BITMAP_SRC, __LINE__));
    if (!words) return 0;
    for (int64_t i = 0; i < n; i++) {
        const zu_tdrawcolor c = zu_bitmap_decodeany(b->bitpixel, b->picture + i * bpp, b->palette);
        words[i] = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
    }
    // std::unique removes only neighbouring duplicates, so the words must be sorted first.
    std::sort(words, words + n);
    const int32_t count = static_cast<int32_t>(std::unique(words, words + n) - words);
    zu_mem_deallocdebug(words, ZU_BITMAP_SRC, __LINE__);
    return count;
}

// --- single-pixel converters ---

int32_t zu_bitmap_pixelconvert24to8(int32_t r, int32_t g, int32_t b) { return (r & 0xE0) | ((g & 0xE0) >> 3) | (b >> 6); }
// The dropped low bits come back as zero, so white does not survive the round trip: 255, 255, 255
// is packed as 255 and returns as 224, 224, 192.
void zu_bitmap_pixelconvert8to24(int32_t v, int32_t* r, int32_t* g, int32_t* b)
{
    *r = v & 0xE0;
    *g = (v & 0x1C) << 3;
    *b = (v & 3) << 6;
}
int32_t zu_bitmap_pixelconvert24to16(int32_t r, int32_t g, int32_t b) { return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3); }
void zu_bitmap_pixelconvert16to24(int32_t v, int32_t* r, int32_t* g, int32_t* b)
{
    *r = (v >> 8) & 0xF8;
    *g = (v >> 3) & 0xFC;
    *b = (v << 3) & 0xF8;
}
// The top bit is the alpha bit and is set here, as the input has no alpha;
// zu_bitmap_pixelconvert32to15 derives it from a instead.
int32_t zu_bitmap_pixelconvert24to15(int32_t r, int32_t g, int32_t b)
{
    return 0x8000 | ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
}
void zu_bitmap_pixelconvert15to24(int32_t v, int32_t* r, int32_t* g, int32_t* b)
{
    *r = (v >> 7) & 0xF8;
    *g = (v >> 2) & 0xF8;
    *b = (v << 3) & 0xF8;
}
// Red and the upper five green bits move down by one place, the lowest green bit is lost and the
// alpha bit is set. 0x0020, which has only that green bit, becomes 0x8000.
int32_t zu_bitmap_pixelconvert16to15(int32_t v) { return ((v & 0xFFC0) >> 1) | (v & 31) | 0x8000; }
// The alpha bit is dropped and the lowest green bit stays zero, so 0xFFFF becomes 0xFFDF.
int32_t zu_bitmap_pixelconvert15to16(int32_t v) { return ((v & 0x7FE0) << 1) | (v & 31); }
int32_t zu_bitmap_pixelconvert32to12(int32_t a, int32_t r, int32_t g, int32_t b)
{
    return ((a & 0xF0) << 8) | ((r & 0xF0) << 4) | (g & 0xF0) | (b >> 4);
}
void zu_bitmap_pixelconvert12to32(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b)
{
    *a = (v >> 8) & 0xF0;
    // An alpha nibble above 8 has its low bits filled, so that 15 gives a full 255; 8 stays at
    // 128. The colours are not filled and reach 240 at most.
    if (*a > 128) *a |= 15;
    *r = (v >> 4) & 0xF0;
    *g = v & 0xF0;
    *b = (v << 4) & 0xF0;
}
int32_t zu_bitmap_pixelconvert32to15(int32_t a, int32_t r, int32_t g, int32_t b)
{
    // Alpha shrinks to its top bit: 128 and above count as opaque, 127 and below as transparent.
    return ((a & 0x80) << 8) | ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
}
void zu_bitmap_pixelconvert15to32(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b)
{
    *a = (v & 0x8000) ? 255 : 0;
    zu_bitmap_pixelconvert15to24(v, r, g, b);
}
// Script callers may pass any int: the products wrap instead of overflowing.
void zu_bitmap_pixelconvertrgbtoyuv(int32_t r, int32_t g, int32_t b, int32_t* y, int32_t* u, int32_t* v)
{
    // The factors are scaled by 256, and the 128 rounds before the shift by 8. White gives 220 x
    // 255 + 128 = 56,228, shifted 219, plus 16 = 235 for Y, while the U and V factors cancel out
    // to 128.
    auto lin = [](int32_t kr, int32_t r, int32_t kg, int32_t g, int32_t kb, int32_t b) {
        return zu_wrapadd(zu_wrapadd(zu_wrapadd(zu_wrapmul(kr, r), zu_wrapmul(kg, g)), zu_wrapmul(kb, b)), 128);
    };
    *y = zu_wrapadd(lin(66, r, 129, g, 25, b) >> 8, 16);
    *u = zu_wrapadd(lin(-38, r, -74, g, 112, b) >> 8, 128);
    *v = zu_wrapadd(lin(112, r, -94, g, -18, b) >> 8, 128);
}
void zu_bitmap_pixelconvertyuvtorgb(int32_t y, int32_t u, int32_t v, int32_t* r, int32_t* g, int32_t* b)
{
    // The inverse in the same fixed point, with clamping because many YUV triples lie outside the
    // RGB range. Y = 235 with U = V = 128 gives 298 x 219 + 128 = 65,390, shifted 255, which is
    // white again.
    const int32_t c = zu_wrapmul(298, zu_wrapsub(y, 16));
    const int32_t du = zu_wrapsub(u, 128), dv = zu_wrapsub(v, 128);
    *r = zu_drawmode_clamp255(zu_wrapadd(zu_wrapadd(c, zu_wrapmul(409, dv)), 128) >> 8);
    *g = zu_drawmode_clamp255(zu_wrapadd(zu_wrapsub(zu_wrapsub(c, zu_wrapmul(100, du)), zu_wrapmul(208, dv)), 128) >> 8);
    *b = zu_drawmode_clamp255(zu_wrapadd(zu_wrapadd(c, zu_wrapmul(516, du)), 128) >> 8);
}
int32_t zu_bitmap_pixelconvertyuv24to8(int32_t y, int32_t u, int32_t v) { return (y & 0xF0) | ((u & 0xC0) >> 4) | (v >> 6); }
void zu_bitmap_pixelconvertyuv8to24(int32_t c, int32_t* y, int32_t* u, int32_t* v)
{
    *y = c & 0xF0;
    *u = (c & 0x0C) << 4;
    *v = (c & 3) << 6;
}
// Y keeps all eight bits while U and V keep four each. Y is not masked, so it must be 0 to 255 or
// it spills past the 16-bit word.
int32_t zu_bitmap_pixelconvertyuv24to16(int32_t y, int32_t u, int32_t v) { return (y << 8) | (u & 0xF0) | ((v & 0xF0) >> 4); }
void zu_bitmap_pixelconvertyuv16to24(int32_t c, int32_t* y, int32_t* u, int32_t* v)
{
    *y = (c >> 8) & 255;
    *u = c & 0xF0;
    *v = (c & 15) << 4;
}
// The same 5-6-5 word as zu_bitmap_pixelconvert24to16 with its two bytes exchanged, which splits
// green across both. Pure red is 0xF800 there and 0x00F8 here.
int32_t zu_bitmap_pixelconvert24to16cpu(int32_t r, int32_t g, int32_t b)
{
    return ((b & 0xF8) << 5) | ((g & 0x1C) << 11) | (r & 0xF8) | (g >> 5);
}
void zu_bitmap_pixelconvert16to24cpu(int32_t v, int32_t* r, int32_t* g, int32_t* b)
{
    *r = v & 0xF8;
    *g = ((v & 7) << 5) | (((v >> 8) & 0xE0) >> 3);
    *b = ((v >> 8) & 31) << 3;
}
// The byte-swapped form of zu_bitmap_pixelconvert24to15, so the alpha bit, which is set here, is
// 0x80 and not 0x8000.
int32_t zu_bitmap_pixelconvert24to15cpu(int32_t r, int32_t g, int32_t b)
{
    return ((b & 0xF8) << 5) | ((g & 0x38) << 10) | ((r & 0xF8) >> 1) | (g >> 6) | 0x80;
}
void zu_bitmap_pixelconvert15to24cpu(int32_t v, int32_t* r, int32_t* g, int32_t* b)
{
    *r = (v & 0x7C) << 1;
    *g = ((v & 3) << 6) | (((v >> 8) & 0xE0) >> 2);
    *b = ((v >> 8) & 31) << 3;
}
// With the bytes exchanged, alpha and red share the low byte and green and blue the high one.
int32_t zu_bitmap_pixelconvert32to12cpu(int32_t a, int32_t r, int32_t g, int32_t b)
{
    return ((g & 0xF0) << 8) | ((b & 0xF0) << 4) | (a & 0xF0) | (r >> 4);
}
void zu_bitmap_pixelconvert12to32cpu(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b)
{
    *a = v & 0xF0;
    if (*a > 128) *a |= 15;
    *r = (v << 4) & 0xF0;
    *g = (v >> 8) & 0xF0;
    *b = (v >> 4) & 0xF0;
}
int32_t zu_bitmap_pixelconvert32to15cpu(int32_t a, int32_t r, int32_t g, int32_t b)
{
    return ((b & 0xF8) << 5) | ((g & 0x38) << 10) | ((g & 0xC0) >> 6) | (a & 0x80) | ((r & 0xF8) >> 1);
}
void zu_bitmap_pixelconvert15to32cpu(int32_t v, int32_t* a, int32_t* r, int32_t* g, int32_t* b)
{
    *a = (v & 0x80) ? 255 : 0;
    zu_bitmap_pixelconvert15to24cpu(v, r, g, b);
}
// Y fills the low byte unmasked, so a value above 255 would run into V and U.
int32_t zu_bitmap_pixelconvertyuv24to16cpu(int32_t y, int32_t u, int32_t v) { return y | ((u & 0xF0) << 8) | ((v & 0xF0) << 4); }
void zu_bitmap_pixelconvertyuv16to24cpu(int32_t c, int32_t* y, int32_t* u, int32_t* v)
{
    *y = c & 255;
    *u = (c >> 8) & 0xF0;
    *v = (c >> 4) & 0xF0;
}
