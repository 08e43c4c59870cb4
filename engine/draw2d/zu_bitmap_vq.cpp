// Vector quantisation: block tables, the codebook generator and the picture
// codec that stores a codebook of 256 blocks of 16-bit colours and one
// codeword number per picture block.
//
// Stream for block size n (1, 2 or 4), no header:
//   256 codewords of n x n pixels, row by row, each pixel a 16-bit colour high
//   byte first: RGB565 without alpha, ARGB4444 (the high nibbles) with alpha;
//   then one byte per picture block, rows of blocks top to bottom.
// The decoder reads block size 2 only.
//
// Decisions of this file:
// - The decoder takes the stream length and refuses a stream shorter than the
//   picture needs (the picture is then zero-filled, with a console line), and
//   refuses a bitmap of a depth other than 24 or 32 (left as it is).
// - Decoded pixels are stored straight into the raw picture: the bitmap
//   module's channel write mask, a painting aid, does not apply to decoding.
// - A table asked for with a block size other than 1, 2 or 4 has size 2; the
//   error measure takes sizes 1 to 4 and answers 0 for any other.
#include <cstdio>

#include "zu_bitmap.h"
#include "zu_bitmap_codec.h"
#include "zu_bitmap_pixel.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_xarray.h"

namespace {

// Compresses a picture into a codebook of small pixel blocks plus one codebook number per block,
// and rebuilds a picture from such a stream. The encoder cuts the bitmap into a block table and
// has the generator fill a second table with codewords; the generator also writes the chosen
// codeword number into each source block's cell, where the encoder reads it back. Both tables use
// the same cells, four bytes per pixel in the order alpha, red, green, blue. The decoder needs no
// tables: it checks the stream length, expands the codebook on the stack and copies blocks,
// clipped to the picture.
constexpr const char* kBitmapVqDecoder = "zu_bitmap_convertfromvq";

// The one place where block numbers are range-checked: a null table, a negative number or one past
// the end gives null, and the colour and index accessors build on that. Fetch the pointer again
// after adding blocks.
uint8_t* cell(zu_tvqtable* t, int32_t block)
{
    if (!t || !t->blocks || block < 0 || block >= zu_xarray_getnbcell(t->blocks)) return nullptr;
    return static_cast<uint8_t*>(zu_xarray_getptrcell(t->blocks)) + static_cast<int64_t>(block) * ZU_BITMAP_VQCELL;
}

// Makes a view, not a copy: what the generator writes through it lands in the table's cells, which
// is how zu_bitmap_getvqindex finds its result. The table must not be null. Stride and index
// offset travel along because the zutc encoder runs the same generator over cells of its own
// layout.
zu_tvqblocks blocksof(zu_tvqtable* t)
{
    return {static_cast<uint8_t*>(zu_xarray_getptrcell(t->blocks)), ZU_BITMAP_VQCELL, ZU_BITMAP_VQINDEX,
            zu_xarray_getnbcell(t->blocks)};
}

// Rounds up in both directions so that partial blocks at the right and bottom edges count. For 5 x
// 3 pixels and n = 2 that is (5 + 1) / 2 = 3 by (3 + 1) / 2 = 2, so 6 blocks. The 64-bit
// arithmetic keeps large pictures from overflowing.
int64_t bitmap_vq_blockcount(const zu_tbitmap* b, int32_t n)
{
    return ((int64_t(b->sizex) + n - 1) / n) * ((int64_t(b->sizey) + n - 1) / n);
}


}  // namespace

// --- block tables ---

zu_tvqtable* zu_bitmap_newvqtable(int32_t n)
{
    auto* t = static_cast<zu_tvqtable*>(zu_mem_clearallocdebug(sizeof(zu_tvqtable), ZU_BITMAP_SRC, __LINE__));
    if (!t) return nullptr;
    t->n = (n == 1 || n == 2 || n == 4) ? n : 2;
    t->blocks = zu_xarray_newarraydebug(ZU_BITMAP_VQCELL, ZU_BITMAP_SRC, __LINE__);
    // A table is handed out whole or not at all, so the other functions use its array without
    // testing it. The caller owns the result and releases it with zu_bitmap_freevqtable.
    if (!t->blocks) {
        zu_mem_deallocdebug(t, ZU_BITMAP_SRC, __LINE__);
        return nullptr;
    }
    return t;
}

// Accepts null, which the encoder's failure path relies on when only one of its two tables was
// made. The array goes first because its pointer is stored in the record.
void zu_bitmap_freevqtable(zu_tvqtable* table)
{
    if (!table) return;
    zu_xarray_freedebug(table->blocks, ZU_BITMAP_SRC, __LINE__);
    zu_mem_deallocdebug(table, ZU_BITMAP_SRC, __LINE__);
}

// Appends at the end, so existing block numbers stay valid. A failed insertion is not returned;
// zu_bitmap_getvqnbblock shows whether the table grew.
void zu_bitmap_addvqblock(zu_tvqtable* table, int32_t count)
{
    if (!table || count < 1) return;
    zu_xarray_insertblockdebug(table->blocks, zu_xarray_getnbcell(table->blocks), count, ZU_BITMAP_SRC, __LINE__);
}

int32_t zu_bitmap_getvqnbblock(zu_tvqtable* table) { return table ? zu_xarray_getnbcell(table->blocks) : 0; }

void zu_bitmap_getvqcolor(zu_tvqtable* table, int32_t block, int32_t x, int32_t y, int32_t* alpha, int32_t* red,
                          int32_t* green, int32_t* blue)
{
    const uint8_t* c = cell(table, block);
    // x and y are tested separately because an x past the row would still land inside the cell:
    // with n = 2, pixel (2, 0) has the same offset, 8, as pixel (0, 1). Outside the block every
    // requested output becomes 0, and outputs passed as null are skipped.
    const bool ok = c && x >= 0 && x < table->n && y >= 0 && y < table->n;
    const uint8_t* p = ok ? c + (x + y * table->n) * 4 : nullptr;
    if (alpha) *alpha = p ? p[0] : 0;
    if (red) *red = p ? p[1] : 0;
    if (green) *green = p ? p[2] : 0;
    if (blue) *blue = p ? p[3] : 0;
}

void zu_bitmap_setvqcolor(zu_tvqtable* table, int32_t block, int32_t x, int32_t y, int32_t alpha, int32_t red,
                          int32_t green, int32_t blue)
{
    uint8_t* c = cell(table, block);
    if (!c || x < 0 || x >= table->n || y < 0 || y >= table->n) return;
    uint8_t* p = c + (x + y * table->n) * 4;
    // Values are not clamped; only the low 8 bits are kept, so 256 is stored as 0 and -1 as 255.
    p[0] = static_cast<uint8_t>(alpha);
    p[1] = static_cast<uint8_t>(red);
    p[2] = static_cast<uint8_t>(green);
    p[3] = static_cast<uint8_t>(blue);
}

// Meaningful only after zu_bitmap_generatevq has run with this table as its source. The 0 for a
// missing block is also a valid codeword number.
int32_t zu_bitmap_getvqindex(zu_tvqtable* table, int32_t block)
{
    const uint8_t* c = cell(table, block);
    if (!c) return 0;
    int32_t v;
    std::memcpy(&v, c + ZU_BITMAP_VQINDEX, 4);
    return v;
}

int32_t zu_bitmap_generatevqgeterror(const uint8_t* a, const uint8_t* b, int32_t n)
{
    if (!a || !b) return 0;
    switch (n) {
    case 1: return zu_bitmap_vqerror<1>(a, b);
    case 2: return zu_bitmap_vqerror<2>(a, b);
    case 3: return zu_bitmap_vqerror<3>(a, b);
    case 4: return zu_bitmap_vqerror<4>(a, b);
    default: return 0;
    }
}

// Turns the run-time block size into a template argument; any other size leaves the codewords
// untouched. The caller supplies the work space: count x n x n x 4 sums and count counters.
void zu_bitmap_vqgenerateany(int32_t n, const zu_tvqblocks& blocks, uint8_t* words, int32_t wordstride,
                             int32_t count, int64_t* sums, int32_t* counts)
{
    switch (n) {
    case 1: zu_bitmap_vqgenerate<1>(blocks, words, wordstride, count, sums, counts); break;
    case 2: zu_bitmap_vqgenerate<2>(blocks, words, wordstride, count, sums, counts); break;
    case 4: zu_bitmap_vqgenerate<4>(blocks, words, wordstride, count, sums, counts); break;
    default: break;
    }
}

// Success shows in the codebook's cell count: count cells afterwards, or none if memory ran out.
// Both tables should have the same block size, since the codewords are written with that of the
// source and read back with that of the codebook.
void zu_bitmap_generatevq(zu_tvqtable* blocks, zu_tvqtable* codebook, int32_t count)
{
    if (!blocks || !codebook) return;
    zu_xarray_deletealldebug(codebook->blocks, ZU_BITMAP_SRC, __LINE__);
    if (count < 1) return;
    if (!zu_xarray_insertblockdebug(codebook->blocks, 0, count, ZU_BITMAP_SRC, __LINE__)) {
        zu_report_outofmemory("zu_bitmap_generatevq");
        return;
    }
    const int32_t n = blocks->n;
    // One 64-bit sum for each channel of each codeword pixel: 256 codewords of 2 x 2 pixels take
    // 256 x 4 x 4 x 8 = 32768 bytes.
    auto* sums = static_cast<int64_t*>(
        zu_mem_allocdebug(static_cast<uint32_t>(int64_t(count) * n * n * 4 * 8), ZU_BITMAP_SRC, __LINE__));
    auto* counts = static_cast<int32_t*>(zu_mem_allocdebug(static_cast<uint32_t>(int64_t(count) * 4), ZU_BITMAP_SRC, __LINE__));
    if (!sums || !counts) {
        zu_report_outofmemory("zu_bitmap_generatevq");
        // Removes the cells inserted above, so that a caller counting them sees the failure.
        zu_xarray_deletealldebug(codebook->blocks, ZU_BITMAP_SRC, __LINE__);
    } else if (zu_xarray_getnbcell(blocks->blocks) > 0) {
        zu_bitmap_vqgenerateany(n, blocksof(blocks), static_cast<uint8_t*>(zu_xarray_getptrcell(codebook->blocks)),
                                ZU_BITMAP_VQCELL, count, sums, counts);
    }
    zu_mem_deallocdebug(sums, ZU_BITMAP_SRC, __LINE__);
    zu_mem_deallocdebug(counts, ZU_BITMAP_SRC, __LINE__);
}

// --- the picture codec ---

int64_t zu_bitmap_getvqsize(zu_tbitmap* b, int32_t n)
{
    // 512 x n x n is 256 codewords of n x n pixels at two bytes each; every picture block adds one
    // byte.
    if (!b || (n != 1 && n != 2 && n != 4)) return 0;
    return bitmap_vq_blockcount(b, n) + 512 * n * n;
}

// The buffer must hold zu_bitmap_getvqsize(b, n) bytes. The result is the alpha flag, which the
// caller has to keep, as the stream does not record its pixel format. Failure gives -1, refused
// arguments 0.
int32_t zu_bitmap_converttovq(zu_tbitmap* b, int32_t n, uint8_t* buffer)
{
    if (!b || !buffer || (n != 1 && n != 2 && n != 4)) return 0;
    const int32_t alpha = zu_bitmap_isalphapresent(b);
    const int64_t nb = bitmap_vq_blockcount(b, n);
    zu_tvqtable* blocks = zu_bitmap_newvqtable(n);
    zu_tvqtable* words = zu_bitmap_newvqtable(n);
    // The order of the tests matters: the tables are known to exist before the array is used, and
    // the block count is known to fit 32 bits before it is narrowed.
    if (!blocks || !words || nb > 0x7FFFFFFF ||
        !zu_xarray_insertblockdebug(blocks->blocks, 0, static_cast<int32_t>(nb), ZU_BITMAP_SRC, __LINE__)) {
        zu_report_outofmemory("zu_bitmap_converttovq");
        zu_bitmap_freevqtable(blocks);
        zu_bitmap_freevqtable(words);
        return -1;
    }
    const int32_t perrow = (b->sizex + n - 1) / n;
    auto* cells = static_cast<uint8_t*>(zu_xarray_getptrcell(blocks->blocks));
    for (int64_t i = 0; i < nb; i++) {
        // With 3 blocks per row and n = 2, block 4 starts at pixel (2, 2): 4 % 3 = 1 and 4 / 3 =
        // 1, each times 2.
        const int32_t bx = static_cast<int32_t>(i % perrow) * n, by = static_cast<int32_t>(i / perrow) * n;
        uint8_t* p = cells + i * ZU_BITMAP_VQCELL;
        for (int32_t y = 0; y < n; y++)
            for (int32_t x = 0; x < n; x++) {
                int32_t a = 0, r = 0, g = 0, bl = 0;
                zu_bitmap_getpixel(b, bx + x, by + y, &a, &r, &g, &bl);
                uint8_t* q = p + (x + y * n) * 4;
                q[0] = static_cast<uint8_t>(a);
                q[1] = static_cast<uint8_t>(r);
                q[2] = static_cast<uint8_t>(g);
                q[3] = static_cast<uint8_t>(bl);
            }
    }
    zu_bitmap_generatevq(blocks, words, 256);
    // The loops below write exactly 256 codewords, so a generator that ran out of memory must be
    // caught here.
    if (zu_bitmap_getvqnbblock(words) != 256) {
        zu_bitmap_freevqtable(blocks);
        zu_bitmap_freevqtable(words);
        return -1;
    }
    uint8_t* o = buffer;
    for (int32_t k = 0; k < 256; k++)
        for (int32_t j = 0; j < n * n; j++) {
            int32_t a = 0, r = 0, g = 0, bl = 0;
            zu_bitmap_getvqcolor(words, k, j % n, j / n, &a, &r, &g, &bl);
            // With alpha, (0xF3, 0x8A, 0x42, 0x7F) keeps its high nibbles and becomes 0xF847,
            // stored as F8 then 47.
            const int32_t w = alpha ? ((a & 0xF0) << 8) | ((r & 0xF0) << 4) | (g & 0xF0) | (bl >> 4)
                                    : zu_bitmap_codecword(r, g, bl);
            *o++ = static_cast<uint8_t>(w >> 8);
            *o++ = static_cast<uint8_t>(w);
        }
    // The numbers sit in the source blocks, not in the codebook, so that table must live until
    // here. With 256 codewords each fits one byte.
    for (int64_t i = 0; i < nb; i++) *o++ = static_cast<uint8_t>(zu_bitmap_getvqindex(blocks, static_cast<int32_t>(i)));
    zu_bitmap_freevqtable(blocks);
    zu_bitmap_freevqtable(words);
    return alpha;
}

int32_t zu_bitmap_convertfromvq(zu_tbitmap* b, const uint8_t* buffer, int64_t length)
{
    if (!b) return -1;
    // Comes before the depth test, so that the test and the writes below see the bitmap's
    // uncrunched state.
    zu_bitmap_crunch(b, 0);
    if ((b->bitpixel != 24 && b->bitpixel != 32) || !b->picture) {
        zu_report_printcolor("zu_bitmap_convertfromvq() error: the bitmap is neither 24 nor 32 bits deep",
                             zu_color::kRed);
        return -1;
    }
    if (!zu_bitmap_codecstreamok(b, buffer, length, zu_bitmap_getvqsize(b, 2), kBitmapVqDecoder)) return -1;
    // The bitmap's depth alone decides how the words are read, so the caller must set it to 32 or
    // 24 bits to match the encoder's result.
    const bool alpha = b->bitpixel == 32;
    uint8_t words[256][4][4];
    for (int32_t k = 0; k < 256; k++)
        for (int32_t j = 0; j < 4; j++) {
            const int32_t w = (buffer[(k * 4 + j) * 2] << 8) | buffer[(k * 4 + j) * 2 + 1];
            uint8_t* c = words[k][j];
            if (alpha) {
                int32_t a = (w >> 12) << 4;
                // Lifts the upper alphas so that opaque stays opaque: nibble 15 gives 240 + 15 =
                // 255 and 9 gives 159, while 8 stays 128 and 0 stays 0. The colours get no such
                // lift and end at 240.
                if (a > 128) a += 15;
                c[0] = static_cast<uint8_t>(a);
                c[1] = static_cast<uint8_t>(((w >> 8) & 15) << 4);
                c[2] = static_cast<uint8_t>(((w >> 4) & 15) << 4);
                c[3] = static_cast<uint8_t>((w & 15) << 4);
            } else {
                c[0] = 255;
                zu_bitmap_codecunword(w, c + 1);
            }
        }
    // The codebook takes 256 x 4 pixels x 2 bytes = 2048.
    const uint8_t* index = buffer + 2048;
    const int32_t w = b->sizex, h = b->sizey;
    const int32_t bpp = alpha ? 4 : 3;
    for (int32_t by = 0; by < h; by += 2)
        for (int32_t bx = 0; bx < w; bx += 2) {
            // Advances once per block even when the block is cut by an edge, so a 5-pixel row of
            // blocks uses 3 numbers. A byte cannot exceed the 256 entries.
            const uint8_t(*word)[4] = words[*index++];
            for (int32_t y = 0; y < 2 && by + y < h; y++)
                for (int32_t x = 0; x < 2 && bx + x < w; x++) {
                    const uint8_t* c = word[x + y * 2];
                    uint8_t* d = b->picture + (int64_t(by + y) * w + bx + x) * bpp;
                    if (alpha) std::memcpy(d, c, 4);
                    else std::memcpy(d, c + 1, 3);
                }
        }
    return 0;
}

// --- what the decoders share ---

bool zu_bitmap_codecstreamok(zu_tbitmap* b, const uint8_t* buffer, int64_t length, int64_t need, const char* decoder)
{
    if (length == ZU_BITMAP_ENCODEDLENGTH) length = need;  // the caller encoded it for this picture
    // A longer stream is accepted and its tail ignored. A needed size of 0, as for an empty
    // picture, is refused like a null buffer.
    if (buffer && need > 0 && length >= need) return true;
    char line[128];
    std::snprintf(line, sizeof line, "%s() error: stream too short (%lld bytes, %lld needed)", decoder,
                  static_cast<long long>(buffer ? length : 0), static_cast<long long>(need));
    zu_report_printcolor(line, zu_color::kRed);
    // Clears what the picture held before, so a failed decode does not leave old pixels that look
    // like a result.
    if (b && b->picture && b->size > 0) std::memset(b->picture, 0, static_cast<size_t>(b->size));
    return false;
}
