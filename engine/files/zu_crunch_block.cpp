// The lossy block codec (methods 10 and 11).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zu_crunch.h"
#include "zu_crunch_internal.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_sys.h"

using namespace zu_crunch_internal;

// ---------------------------------------------------------------------------
// The lossy block codec (methods 10 and 11): RGB565 pictures cut into 8x8
// blocks, each a copy of the previous frame at a small offset or one of nine
// colour layouts.
//
// The packer's cell candidates resample and reduce the block with the bitmap
// module (averaging shrink, nearest-pixel growth, vector-quantised colour
// reduction, nearest-palette drawing); their exact colours follow from those
// services.
// ---------------------------------------------------------------------------

namespace {

// Components sit on the 0 to 255 scale but are held as int32, so the weighted sums and squared
// differences below need no casts and do not wrap.
struct Rgb {
    int32_t r, g, b;
};

// The low bits are filled with zeros, not repeated from the top: 0xFFFF becomes 248, 252, 248.
// That makes reduce(expand(v)) give back v exactly.
Rgb expand(uint16_t v) { return Rgb{(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8}; }

// Cuts the low bits off without rounding. The masks keep a component above 255 from spilling into
// its neighbour's bits.
uint16_t reduce(const Rgb& c)
{
    return static_cast<uint16_t>(((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | ((c.b & 0xFF) >> 3));
}

// Mode-2 palette from two colours, per expanded component.
void palette2(uint16_t e0, uint16_t e1, uint16_t pal[4])
{
    // The + 1 rounds each third to the nearest integer before reduce truncates. For e0 = 0xFFFF
    // and e1 = 0, red gives (496 + 0 + 1) / 3 = 165 and then 248 / 3 rounded = 83, so the middle
    // entries become 0xA554 and 0x52AA. The decoder derives them here, which is why a stream
    // carries two colours only.
    const Rgb a = expand(e0);
    const Rgb b = expand(e1);
    pal[0] = e0;
    pal[1] = reduce(Rgb{(2 * a.r + b.r + 1) / 3, (2 * a.g + b.g + 1) / 3, (2 * a.b + b.b + 1) / 3});
    pal[2] = reduce(Rgb{(a.r + 2 * b.r + 1) / 3, (a.g + 2 * b.g + 1) / 3, (a.b + 2 * b.b + 1) / 3});
    pal[3] = e1;
}

uint16_t blend7(uint16_t p, uint16_t q, int32_t s)
{
    // s runs from 0 to 7 and both ends are exact: s = 0 gives p and s = 7 gives q, because expand
    // and reduce cancel out.
    const Rgb a = expand(p);
    const Rgb b = expand(q);
    return reduce(Rgb{((7 - s) * a.r + s * b.r) / 7, ((7 - s) * a.g + s * b.g) / 7, ((7 - s) * a.b + s * b.b) / 7});
}

// Gradient block between four corner colours.
void gradient(const uint16_t c[4], uint16_t out[64])
{
    // The left and right columns come first, since each row is then blended between its own two
    // edge pixels. Those edges are already cut to RGB565, so blending in another order would give
    // other colours.
    for (int32_t y = 0; y < 8; ++y) {
        out[y * 8] = blend7(c[0], c[2], y);
        out[y * 8 + 7] = blend7(c[1], c[3], y);
    }
    out[0] = c[0];
    out[7] = c[1];
    out[56] = c[2];
    out[63] = c[3];
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 1; x < 7; ++x) out[y * 8 + x] = blend7(out[y * 8], out[y * 8 + 7], x);
}

// Layouts of the palette indices: the place k of pixel (x, y) in the index
// stream (byte k / 4, the first index in the top bits).
enum Layout { kM2S0, kM2S1, kM2S2, kM2S3, kM3S1, kM3S2, kM3S3 };
// In the order of Layout: number of cells times 2 bits, in bytes. kM2S0 has 2 x 2 cells and needs
// 1 byte, kM3S1 has 4 x 8 cells and needs 8, kM3S3 has one index per pixel and needs 16.
constexpr int32_t kIndexBytes[] = {1, 2, 2, 4, 8, 8, 16};

// Pixels of one cell share a place. In kM2S1 the cells are 4 pixels wide and 2 high, so pixel (5,
// 6) gets 4 + 1 + 2 = 7, the last of 8 places. Writer::indices and decode10 both use this mapping,
// so a change here changes the stream format.
int32_t indexplace(int32_t layout, int32_t x, int32_t y)
{
    switch (layout) {
    case kM2S0: return (y / 4) * 2 + x / 4;
    case kM2S1: return (y / 4) * 4 + x / 4 + 2 * ((y % 4) / 2);
    case kM2S2: return (y / 4) * 4 + x / 2;
    case kM2S3: return (y / 2) * 4 + x / 2;
    case kM3S1: return y * 4 + x / 2;
    case kM3S2: return ((y / 2) * 2 + x / 4) * 4 + x % 4;
    default: return (y * 2 + x / 4) * 4 + x % 4;
    }
}

// Bounded cursor over a method 10 stream. Two-bit fields come from modebyte, top pair first, while
// whole bytes come from p; used counts the fields already taken from modebyte.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    uint8_t modebyte;
    int32_t used;
    bool ok;

    // Past the end this answers 0 and clears ok, which stays cleared. Callers can therefore read a
    // whole group and test ok once, before using the result.
    int32_t byte()
    {
        if (p >= end) {
            ok = false;
            return 0;
        }
        return *p++;
    }
    // High byte first. The two reads are separate statements because the operands of | have no
    // fixed order of evaluation.
    uint16_t colour()
    {
        const int32_t hi = byte();
        return static_cast<uint16_t>((hi << 8) | byte());
    }
    // A new mode byte is fetched only when a fifth field is asked for, so mode bytes lie between
    // the colours and indices at the point where they are first needed. Writer::field reserves
    // them at the same point. A modebyte of 0x1B yields 0, 1, 2, 3.
    int32_t field()
    {
        if (used == 4) {
            modebyte = static_cast<uint8_t>(byte());
            used = 0;
        }
        return (modebyte >> (6 - 2 * used++)) & 3;
    }
};

// Decodes block by block, left to right and top to bottom, visiting blocks that fit wholly inside
// w x h. src moves only on success, while dst may already hold some blocks after a failure.
// previous has to keep the earlier frame while dst is filled, as copies may reach into blocks
// decoded before.
bool decode10(const uint8_t*& src, const uint8_t* end, const uint16_t* previous, uint16_t* dst, int32_t w, int32_t h)
{
    Reader r{src, end, 0, 0, true};
    // The first mode byte is read ahead of the loop, matching the byte encode10 reserves at the
    // start of the stream.
    r.modebyte = static_cast<uint8_t>(r.byte());
    uint16_t block[64];
    for (int32_t by = 0; by + 8 <= h && r.ok; by += 8) {
        for (int32_t bx = 0; bx + 8 <= w && r.ok; bx += 8) {
            const int32_t mode = r.field();
            if (mode == 0) {
                const int32_t b = r.byte();
                // The low four bits are the horizontal offset and the high four the vertical one,
                // each minus 8, giving -8 to 7. A byte of 0x7A means 2 to the right and 1 up; 0x88
                // means the same place.
                const int32_t sx = bx + (b & 15) - 8;
                const int32_t sy = by + (b >> 4) - 8;
                // The whole 8x8 source has to lie inside the previous picture, so the byte from
                // the stream is checked before it becomes an address. A copy without a previous
                // picture is refused.
                if (!r.ok || !previous || sx < 0 || sy < 0 || sx > w - 8 || sy > h - 8) return false;
                for (int32_t y = 0; y < 8; ++y)
                    std::memcpy(block + y * 8, previous + size_t(sy + y) * size_t(w) + size_t(sx), 16);
            } else if (mode == 1) {
                const uint16_t c = r.colour();
                for (auto& v : block) v = c;
            } else {
                // Modes 2 and 3 take a second field. All four values of mode 2 choose an index
                // layout; in mode 3 the value 0 is the gradient and 1 to 3 choose layouts.
                const int32_t sub = r.field();
                uint16_t pal[4];
                int32_t layout = -1;
                if (mode == 3 && sub == 0) {
                    for (auto& c : pal) c = r.colour();
                    gradient(pal, block);
                } else if (mode == 2) {
                    // Read into locals first: as arguments of palette2 the two calls could run in
                    // either order and swap the colours.
                    const uint16_t e0 = r.colour();
                    const uint16_t e1 = r.colour();
                    palette2(e0, e1, pal);
                    layout = kM2S0 + sub;
                } else {
                    for (auto& c : pal) c = r.colour();
                    layout = kM3S1 + sub - 1;
                }
                if (layout >= 0) {
                    uint8_t idx[16] = {};
                    const int32_t count = kIndexBytes[std::clamp(layout, 0, 6)];
                    for (int32_t i = 0; i < count && i < 16; ++i) idx[i] = static_cast<uint8_t>(r.byte());
                    for (int32_t y = 0; y < 8; ++y)
                        for (int32_t x = 0; x < 8; ++x) {
                            const int32_t k = indexplace(layout, x, y);
                            // Place k lies in byte k / 4, first index in the top bits: k = 5 is
                            // read from idx[1] after a shift by 4.
                            block[y * 8 + x] = pal[(idx[k >> 2] >> (6 - 2 * (k & 3))) & 3];
                        }
                }
            }
            // Tested before the block is stored, so a block completed with zeros after the end of
            // the data never reaches dst.
            if (!r.ok) return false;
            for (int32_t y = 0; y < 8; ++y) std::memcpy(dst + size_t(by + y) * size_t(w) + size_t(bx), block + y * 8, 16);
        }
    }
    // Catches an empty stream, where the very first read failed and the loops did not run.
    if (!r.ok) return false;
    src = r.p;
    return true;
}

}  // namespace

namespace {

// Doubles as the starting value of minimum searches: a rejected block can never be smaller than
// it, so it is never chosen.
constexpr int32_t kTooFar = 0x7FFFFFFF;

// Filtered Y, Cb, Cr sums of one 8x8 block of 24-bit pixels.
struct Filtered {
    // Each entry adds up twelve samples, four times the pixel itself plus one for each of eight
    // neighbours, and is not divided here; blockerror scales it down by 4 bits.
    int32_t y[64], cb[64], cr[64];
};

// Converts the block to luma and chroma, then smooths each plane. The result depends on t, so two
// blocks are comparable only when both were filtered with the same t.
void filterblock(const uint8_t* blk, int32_t t, Filtered& f)
{
    int32_t Y[64], Cb[64], Cr[64];
    for (int32_t i = 0; i < 64; ++i) {
        const int32_t r = blk[i * 3], g = blk[i * 3 + 1], b = blk[i * 3 + 2];
        // The usual BT.601 weights in 8-bit fixed point, with 128 for rounding. The chroma weights
        // add up to zero (-38 - 74 + 112), so every grey pixel gets 128 in both, and their sums
        // may be negative before the offset is added.
        Y[i] = zu_sar(66 * r + 129 * g + 25 * b + 128, 8) + 16;
        Cb[i] = zu_sar(-38 * r - 74 * g + 112 * b + 128, 8) + 128;
        Cr[i] = zu_sar(112 * r - 94 * g - 18 * b + 128, 8) + 128;
    }
    static const int32_t dx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
    static const int32_t dy[8] = {0, 0, 1, -1, 1, 1, -1, -1};
    const int32_t ty = t >> 1;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const int32_t i = y * 8 + x;
            int32_t ay = 4 * Y[i], acb = 4 * Cb[i], acr = 4 * Cr[i];
            for (int32_t k = 0; k < 8; ++k) {
                // Neighbours outside the block are replaced by the nearest pixel inside it, so a
                // block is judged without reading the blocks around it.
                const int32_t nx = std::clamp(x + dx[k], 0, 7), ny = std::clamp(y + dy[k], 0, 7);
                const int32_t j = ny * 8 + nx;
                const bool near = std::abs(ay - Y[j]) <= ty && std::abs(acb - Cb[j]) <= t && std::abs(acr - Cr[j]) <= t;
                const int32_t s = near ? j : i;
                ay += Y[s];
                acb += Cb[s];
                acr += Cr[s];
            }
            f.y[i] = ay;
            f.cb[i] = acb;
            f.cr[i] = acr;
        }
}

// Differences are summed with their sign along a row, so opposite errors cancel, but the running
// sum is tested at every pixel. With t = 8, luma differences of 3 and -3 give 6 and then 0 and
// cost nothing, while a single 5 gives 10 and rejects the block. An error of 0 therefore does not
// mean equal blocks.
int32_t blockerror(const Filtered& a, const Filtered& b, int32_t t)
{
    int32_t total = 0;
    for (int32_t y = 0; y < 8; ++y) {
        int32_t sy = 0, scb = 0, scr = 0;
        for (int32_t x = 0; x < 8; ++x) {
            const int32_t i = y * 8 + x;
            // Luma counts double, so it reaches the threshold at half the difference chroma needs.
            sy += 2 * (zu_sar(b.y[i], 4) - zu_sar(a.y[i], 4));
            scb += zu_sar(b.cb[i], 4) - zu_sar(a.cb[i], 4);
            scr += zu_sar(b.cr[i], 4) - zu_sar(a.cr[i], 4);
            if (std::abs(sy) > t || std::abs(scb) > t || std::abs(scr) > t) return kTooFar;
        }
        total += std::abs(sy) + std::abs(scb) + std::abs(scr);
    }
    return total;
}

int32_t error24(const uint8_t* a, const uint8_t* b, int32_t t)
{
    Filtered fa, fb;
    filterblock(a, t, fa);
    filterblock(b, t, fb);
    return blockerror(fa, fb, t);
}

// Pixels are stored as R, G, B bytes on the RGB565 levels, for source, candidate and previous
// blocks alike.
void put565(uint8_t* blk, int32_t i, uint16_t c)
{
    const Rgb e = expand(c);
    blk[i * 3] = static_cast<uint8_t>(e.r);
    blk[i * 3 + 1] = static_cast<uint8_t>(e.g);
    blk[i * 3 + 2] = static_cast<uint8_t>(e.b);
}

// Squared distance over the three components. Only a strictly smaller distance replaces the best,
// so among equal entries the lowest index wins.
int32_t nearest(const Rgb* pal, int32_t r, int32_t g, int32_t b)
{
    int32_t best = 0, bestd = kTooFar;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t d = (r - pal[k].r) * (r - pal[k].r) + (g - pal[k].g) * (g - pal[k].g) + (b - pal[k].b) * (b - pal[k].b);
        if (d < bestd) {
            bestd = d;
            best = k;
        }
    }
    return best;
}

}  // namespace

namespace zu_crunch_internal {

// Every row the block packer works with is there.
bool packerrows()
{
    // encode10 asks this once up front; the helpers below then call these functions without
    // testing them again.
    const zu_tbitmapimports& b = *bitmaps();
    return b.create && b.copy && b.free && b.getsizex && b.getsizey && b.getbitpixel && b.getpicture &&
           b.getpalette && b.setpalette && b.limitcolor && b.changesize && b.fastchangesize && b.drawbitmap &&
           b.getglobalflag && b.setglobalflag;
}

}  // namespace zu_crunch_internal

namespace {


// Working bitmaps of one packing call: the 24-bit working block, and an 8-bit
// block whose 256 palette entries repeat the 4-entry mode-2 palette, so that
// drawing a picture into it picks the nearest entry with an index of 0 to 3.
struct Tools {
    // encode10 creates and frees both bitmaps; the helpers only borrow them.
    zu_tbitmap* block = nullptr;
    zu_tbitmap* nearest = nullptr;
};

constexpr const char* kWorkName = "Crunch10";

// 192 is 64 pixels of 3 bytes, copied in one piece, so the 24-bit bitmap must keep its 8 rows
// without gaps.
void loadblock(zu_tbitmap* b, const uint8_t* work) { std::memcpy(bitmaps()->getpicture(b), work, 192); }

// A copy of the working block shrunk by averaging to cw x ch cells, or null.
zu_tbitmap* cellcopy(const Tools& tl, int32_t cw, int32_t ch)
{
    // Works on a copy because tl.block has to keep the source block for the candidates tried
    // later. The caller frees the result.
    zu_tbitmap* b = bitmaps()->copy(tl.block);
    if (!b) return nullptr;
    bitmaps()->changesize(b, cw, ch);
    // The answer of the resize is not available, so success is read from the bitmap's size and
    // depth.
    if (bitmaps()->getsizex(b) != cw || bitmaps()->getsizey(b) != ch || bitmaps()->getbitpixel(b) != 24) {
        bitmaps()->free(b);
        return nullptr;
    }
    return b;
}

Rgb paletteentry(zu_tbitmap* b, int32_t i)
{
    int32_t a = 0, r = 0, g = 0, bl = 0;
    bitmaps()->getpalette(b, i, &a, &r, &g, &bl);
    return Rgb{r, g, bl};
}

// Mode-2 palette of e0 and e1 in 8-bit components.
void palette2rgb(const Rgb& e0, const Rgb& e1, Rgb pal[4])
{
    // The same thirds as palette2, but kept at 8 bits per component instead of being cut to
    // RGB565.
    pal[0] = e0;
    pal[1] = Rgb{(2 * e0.r + e1.r + 1) / 3, (2 * e0.g + e1.g + 1) / 3, (2 * e0.b + e1.b + 1) / 3};
    pal[2] = Rgb{(e0.r + 2 * e1.r + 1) / 3, (e0.g + 2 * e1.g + 1) / 3, (e0.b + 2 * e1.b + 1) / 3};
    pal[3] = e1;
}

// Two-colour cell candidate on a grid of cw x ch cells: e0 and e1 come from
// the cells reduced to two colours; the cells grown back to 8x8 take the
// nearest entry of their mode-2 palette. False when a bitmap could not be made.
bool twocolour(const Tools& tl, int32_t cw, int32_t ch, uint8_t* cand, uint8_t* idx64, uint16_t* colours)
{
    // Shrinks the block twice. The first copy is reduced to two colours only to learn e0 and e1;
    // the second keeps the averaged cell colours, which are then matched against all four palette
    // entries, including the two mixed ones.
    zu_tbitmap* b = cellcopy(tl, cw, ch);
    if (!b) return false;
    bitmaps()->limitcolor(b, 2);
    const bool reduced = bitmaps()->getbitpixel(b) == 8;
    const Rgb e0 = paletteentry(b, 0), e1 = paletteentry(b, 1);
    bitmaps()->free(b);
    if (!reduced) return false;
    Rgb pal[4];
    palette2rgb(e0, e1, pal);
    // Entry i repeats pal[i & 3], so whichever of the equal entries the drawing picks, its low two
    // bits are the palette index: 5 and 253 both mean entry 1.
    for (int32_t i = 0; i < 256; ++i) bitmaps()->setpalette(tl.nearest, i, 255, pal[i & 3].r, pal[i & 3].g, pal[i & 3].b);
    b = cellcopy(tl, cw, ch);
    if (!b) return false;
    bitmaps()->fastchangesize(b, 8, 8);
    const bool grown = bitmaps()->getsizex(b) == 8 && bitmaps()->getsizey(b) == 8;
    if (grown) bitmaps()->drawbitmap(tl.nearest, 0, 0, b, 0, 255, 255, 255, 255);
    bitmaps()->free(b);
    if (!grown) return false;
    const uint8_t* pic = bitmaps()->getpicture(tl.nearest);
    for (int32_t i = 0; i < 64; ++i) {
        idx64[i] = static_cast<uint8_t>(pic[i] & 3);
        const Rgb& c = pal[idx64[i]];
        cand[i * 3] = static_cast<uint8_t>(c.r);
        cand[i * 3 + 1] = static_cast<uint8_t>(c.g);
        cand[i * 3 + 2] = static_cast<uint8_t>(c.b);
    }
    // Only the two end colours are handed back, in the order palette2 expects them.
    colours[0] = reduce(e0);
    colours[1] = reduce(e1);
    return true;
}

// Four-colour candidate on a grid of cw x ch cells (8 x 8: one per pixel):
// the cells reduced to four colours and grown back to 8x8. The rendering
// shows the colours as the stream carries them (RGB565).
bool fourcolour(const Tools& tl, int32_t cw, int32_t ch, uint8_t* cand, uint8_t* idx64, uint16_t* colours)
{
    // On the 8 x 8 grid there is nothing to average, so the block is copied without the resize.
    zu_tbitmap* b = cw == 8 && ch == 8 ? bitmaps()->copy(tl.block) : cellcopy(tl, cw, ch);
    if (!b) return false;
    bitmaps()->limitcolor(b, 4);
    bitmaps()->fastchangesize(b, 8, 8);
    const bool ok = bitmaps()->getbitpixel(b) == 8 && bitmaps()->getsizex(b) == 8 && bitmaps()->getsizey(b) == 8;
    if (ok) {
        // Colours are cut to RGB565 before the candidate is drawn from them, so the error test
        // sees what decode10 will show.
        for (int32_t k = 0; k < 4; ++k) colours[k] = reduce(paletteentry(b, k));
        const uint8_t* pic = bitmaps()->getpicture(b);
        for (int32_t i = 0; i < 64; ++i) {
            idx64[i] = static_cast<uint8_t>(pic[i] & 3);
            put565(cand, i, colours[idx64[i]]);
        }
    }
    bitmaps()->free(b);
    return ok;
}

// Counterpart of Reader. o is the next free byte and modepos the mode byte still being filled.
// Nothing checks the room: the caller's buffer has to suffice. The largest block takes 8 bytes of
// colours, 16 of indices and two fields, against 128 bytes of pixels.
struct Writer {
    uint8_t* d;
    int32_t o;
    int32_t modepos;
    int32_t used;
    void byte(int32_t v) { d[o++] = static_cast<uint8_t>(v); }
    void colour(uint16_t c)
    {
        byte(c >> 8);
        byte(c & 0xFF);
    }
    // The mode byte is reserved when its first field arrives and completed in place later, after
    // other bytes may have followed it. Fields 2 and 3 in a fresh byte give 0x80 and then 0xB0.
    void field(int32_t f)
    {
        if (used == 4) {
            modepos = o++;
            d[modepos] = 0;
            used = 0;
        }
        d[modepos] = static_cast<uint8_t>(d[modepos] | (f << (6 - 2 * used++)));
    }
    void indices(int32_t layout, const uint8_t* idx64)
    {
        uint8_t idx[16] = {};
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const int32_t k = indexplace(layout, x, y);
                const int32_t sh = 6 - 2 * (k & 3);
                // Pixels of one cell write the same place, so the old bits are cleared first;
                // merging them would mix indices. The last pixel of a cell decides, which relies
                // on the candidate having one index per cell.
                idx[k >> 2] = static_cast<uint8_t>((idx[k >> 2] & ~(3 << sh)) | ((idx64[y * 8 + x] & 3) << sh));
            }
        for (int32_t i = 0; i < kIndexBytes[layout]; ++i) byte(idx[i]);
    }
};

// Indexes both stats and the rows of kModes, so the three must keep the same order.
enum Kind { kCl11, kCp88, kCl22, kCl24, kCl42, kCl44, kGrd, kCl48, kCl84, kCl88, kKinds };

// Packs the picture; answers the stream size, or -1 when the working bitmaps
// could not be made.
int32_t encode10(const uint16_t* cur, const uint16_t* prev, uint8_t* dst, int32_t w, int32_t h, int32_t t)
{
    // Tested before anything is created or the write mask is changed, so this exit has nothing to
    // undo.
    if (!packerrows()) return -1;
    Tools tl;
    tl.block = bitmaps()->create(kWorkName, 8, 8, 24);
    tl.nearest = bitmaps()->create(kWorkName, 8, 8, 8);
    // The resampling draws through the bitmap module's channel write mask: all
    // four channels are written for the duration of the call.
    const int32_t mask = bitmaps()->getglobalflag();
    bitmaps()->setglobalflag(15);
    bool failed = !tl.block || !tl.nearest;
    // Starts at offset 1 because byte 0 is the first mode byte, cleared on the next line.
    Writer wr{dst, 1, 0, 0};
    dst[0] = 0;
    int32_t stats[kKinds] = {};
    uint8_t work[192], cand[192], other[192];
    for (int32_t by = 0; by + 8 <= h && !failed; by += 8) {
        for (int32_t bx = 0; bx + 8 <= w && !failed; bx += 8) {
            for (int32_t i = 0; i < 64; ++i) put565(work, i, cur[size_t(by + i / 8) * size_t(w) + size_t(bx + i % 8)]);
            // The bitmap keeps the source pixels for the whole block, even after work is
            // overwritten with the chosen candidate.
            loadblock(tl.block, work);
            // Both blocks are filtered anew for each threshold, since the filter itself depends on
            // it.
            auto passes = [&](int32_t thr) {
                Filtered fwt, fc;
                filterblock(work, thr, fwt);
                filterblock(cand, thr, fc);
                return blockerror(fwt, fc, thr) != kTooFar;
            };
            // Intra candidates, cheapest first; the first that passes is taken.
            uint16_t colours[4] = {};
            uint8_t idx64[64] = {};
            auto cl11 = [&] {
                int32_t sum[3] = {};
                for (int32_t i = 0; i < 64; ++i)
                    for (int32_t c = 0; c < 3; ++c) sum[c] += work[i * 3 + c];
                // 64 pixels, so a shift by 6 gives the mean of each component.
                colours[0] = reduce(Rgb{sum[0] >> 6, sum[1] >> 6, sum[2] >> 6});
                for (int32_t i = 0; i < 64; ++i) put565(cand, i, colours[0]);
                return passes(t);
            };
            auto cl22 = [&] {
                // Quadrant means, then the nearest of the 2-colour palette.
                Rgb q[4];
                for (int32_t k = 0; k < 4; ++k) {
                    int32_t s[3] = {};
                    for (int32_t y = 0; y < 4; ++y)
                        for (int32_t x = 0; x < 4; ++x)
                            for (int32_t c = 0; c < 3; ++c) s[c] += work[((k / 2 * 4 + y) * 8 + k % 2 * 4 + x) * 3 + c];
                    // Each quadrant has 16 pixels, hence the shift by 4. k counts top left, top
                    // right, bottom left, bottom right.
                    q[k] = Rgb{s[0] >> 4, s[1] >> 4, s[2] >> 4};
                }
                // Lightest and darkest quadrant by the plain sum of components become the
                // palette's ends. If all four are equal, both stay 0 and the palette holds one
                // colour.
                int32_t light = 0, dark = 0;
                for (int32_t k = 1; k < 4; ++k) {
                    const int32_t v = q[k].r + q[k].g + q[k].b;
                    if (v > q[light].r + q[light].g + q[light].b) light = k;
                    if (v < q[dark].r + q[dark].g + q[dark].b) dark = k;
                }
                Rgb pal[4];
                palette2rgb(q[light], q[dark], pal);
                for (int32_t i = 0; i < 64; ++i) {
                    // Finds the pixel's quadrant: i = 37 is row 4, column 5, so 1 * 2 + 1 = 3, the
                    // bottom right.
                    const Rgb& c = q[(i / 32) * 2 + (i % 8) / 4];
                    idx64[i] = static_cast<uint8_t>(nearest(pal, c.r, c.g, c.b));
                    const Rgb& p = pal[idx64[i]];
                    cand[i * 3] = static_cast<uint8_t>(p.r);
                    cand[i * 3 + 1] = static_cast<uint8_t>(p.g);
                    cand[i * 3 + 2] = static_cast<uint8_t>(p.b);
                }
                colours[0] = reduce(pal[0]);
                colours[1] = reduce(pal[3]);
                return passes(t);
            };
            // False has two meanings here: the candidate does not match, or a bitmap could not be
            // made. failed tells them apart and ends the packing.
            auto cells2 = [&](int32_t cw, int32_t ch, int32_t thr) {
                if (!twocolour(tl, cw, ch, cand, idx64, colours)) {
                    failed = true;
                    return false;
                }
                return passes(thr);
            };
            auto grd = [&] {
                uint16_t g[64];
                for (int32_t k = 0; k < 4; ++k) {
                    // Corner positions: k = 0 to 3 gives 0, 7, 56 and 63, the order gradient
                    // expects.
                    const int32_t i = (k / 2) * 56 + (k % 2) * 7;
                    colours[k] = reduce(Rgb{work[i * 3], work[i * 3 + 1], work[i * 3 + 2]});
                }
                gradient(colours, g);
                for (int32_t i = 0; i < 64; ++i) put565(cand, i, g[i]);
                return passes(4 * t);
            };
            auto cells4 = [&](int32_t cw, int32_t ch, int32_t thr) {
                if (!fourcolour(tl, cw, ch, cand, idx64, colours)) {
                    failed = true;
                    return false;
                }
                // A negative threshold accepts the candidate untested. The 8 x 8 grid uses it as
                // the last resort, so every block ends with some candidate.
                return thr < 0 || passes(thr);
            };
            // Every trial overwrites cand, colours and idx64, so the chain has to stop at the
            // accepted one. Payload grows from 2 bytes for kCl11 through 5, 6 and 8 to 16 and
            // finally 24 for kCl88, the starting value that the last branch leaves in place. The
            // finer layouts are also granted looser thresholds.
            int32_t kind = kCl88;
            if (cl11()) kind = kCl11;
            else if (cl22()) kind = kCl22;
            else if (cells2(2, 4, t)) kind = kCl24;
            else if (!failed && cells2(4, 2, t)) kind = kCl42;
            else if (!failed && cells2(4, 4, 4 * t)) kind = kCl44;
            else if (!failed && grd()) kind = kGrd;
            else if (cells4(4, 8, 8 * t)) kind = kCl48;
            else if (!failed && cells4(8, 4, 8 * t)) kind = kCl84;
            else if (!failed) cells4(8, 8, -1);
            if (failed) break;
            // From here on the previous frame is compared with the accepted candidate rather than
            // with the source pixels.
            std::memcpy(work, cand, sizeof work);

            // Copy from the previous frame.
            int32_t copy = -1;
            // A flat block found with a small t is written at once: it takes only one byte more
            // than a copy, so the search is spared.
            if (prev && !(kind == kCl11 && t < 6)) {
                Filtered fa, fb;
                filterblock(work, 4 * t, fa);
                auto prevblock = [&](int32_t sx, int32_t sy) {
                    for (int32_t i = 0; i < 64; ++i)
                        put565(other, i, prev[size_t(sy + i / 8) * size_t(w) + size_t(sx + i % 8)]);
                    filterblock(other, 4 * t, fb);
                    return blockerror(fa, fb, 4 * t);
                };
                // The unmoved block is taken as soon as it passes, even if a shifted one would be
                // closer. Only when it fails are the other 255 offsets tried.
                if (prevblock(bx, by) != kTooFar) {
                    copy = 0x88;
                } else {
                    int32_t best = kTooFar;
                    // Ends early on an error of 0; among equal errors the lowest offset byte
                    // stays.
                    for (int32_t b = 0; b < 256 && best != 0; ++b) {
                        const int32_t sx = bx + (b & 15) - 8, sy = by + (b >> 4) - 8;
                        // The same limits decode10 enforces. An offset let through here but
                        // refused there would make the whole stream undecodable.
                        if (b == 0x88 || sx < 0 || sy < 0 || sx > w - 8 || sy > h - 8) continue;
                        const int32_t e = prevblock(sx, sy);
                        if (e < best) {
                            best = e;
                            copy = b;
                        }
                    }
                }
            }

            // A copy costs one field and one byte, less than any intra kind, so it replaces the
            // candidate whenever one was found.
            if (copy >= 0) {
                ++stats[kCp88];
                wr.field(0);
                wr.byte(copy);
                continue;
            }
            ++stats[kind];
            // Mode, sub-mode and index layout of each intra kind.
            static const int32_t kModes[kKinds][3] = {
                {1, -1, -1},   {0, -1, -1},   {2, 0, kM2S0}, {2, 1, kM2S1}, {2, 2, kM2S2},
                {2, 3, kM2S3}, {3, 0, -1},    {3, 1, kM3S1}, {3, 2, kM3S2}, {3, 3, kM3S3}};
            // A row holds mode, sub-mode and layout, with -1 for a part that is not written. kCl24
            // writes fields 2 and 1, two colours and 2 index bytes. decode10 reads in this same
            // order.
            const int32_t* m = kModes[kind];
            wr.field(m[0]);
            if (m[1] >= 0) wr.field(m[1]);
            if (m[0] == 1) {
                wr.colour(colours[0]);
            } else if (m[0] == 2) {
                wr.colour(colours[0]);
                wr.colour(colours[1]);
            } else {
                for (uint16_t c : colours) wr.colour(c);
            }
            if (m[2] >= 0) wr.indices(m[2], idx64);
        }
    }
    // Failures inside the loops break out instead of returning, so the caller's write mask comes
    // back and the bitmaps are released on that path too.
    bitmaps()->setglobalflag(mask);
    bitmaps()->free(tl.block);
    bitmaps()->free(tl.nearest);
    if (failed) {
        zu_report_outofmemory("zu_crunch_pack10", zu_color::kBlack);
        return -1;
    }
    if (zu_sys_getdebugmode() != 0) {
        char line[200];
        std::snprintf(line, sizeof line, "cl11:%d,cp88:%d,cl22:%d,cl24:%d,cl42:%d,cl44:%d,grd:%d,cl48:%d,cl84:%d,cl88:%d",
                      stats[kCl11], stats[kCp88], stats[kCl22], stats[kCl24], stats[kCl42], stats[kCl44], stats[kGrd],
                      stats[kCl48], stats[kCl84], stats[kCl88]);
        zu_report_print(line);
    }
    return wr.o;
}

}  // namespace


int32_t zu_crunch_packgetblock10error(const uint8_t* a, const uint8_t* b, int32_t t)
{
    // A null block counts as too different, so callers need no separate error answer.
    if (!a || !b) return kTooFar;
    return error24(a, b, t);
}

int32_t zu_crunch_pack10(const uint16_t* current, const uint16_t* previous, void* destination, int32_t w, int32_t h,
                         int32_t* size, int32_t t)
{
    // On entry *size is only a switch: any positive value starts the packing and it is not taken
    // as the room in destination.
    if (!size || *size <= 0) return 0;
    if (!current || !destination || !picture_ok(w, h)) return -1;
    const int32_t s = encode10(current, previous, static_cast<uint8_t*>(destination), w, h, t);
    if (s < 0) return -1;
    *size = s;
    return 0;
}

int32_t zu_crunch_pack11(const uint16_t* current, const uint16_t* previous, void* destination, int32_t w, int32_t h,
                         int32_t* size, int32_t t)
{
    if (!size || *size <= 0) return 0;
    if (!current || !destination || !picture_ok(w, h)) return -1;
    // The method 10 stream goes to a buffer of its own, because method 6 then packs it into
    // destination.
    auto* tmp = static_cast<uint8_t*>(cr_alloc(capacity(2 * w * h), __LINE__));
    if (!tmp) return -1;
    const int32_t s = encode10(current, previous, tmp, w, h, t);
    if (s < 0) {
        cr_free(tmp, __LINE__);
        return -1;
    }
    auto* d = static_cast<uint8_t*>(destination);
    // The unpacked size of the inner stream goes in front, as method 6 data does not carry it. A
    // stream of 1000 bytes that packs to 600 gives *size = 604.
    write_le32(d, s);
    // Carries the input size into pack_front and the packed size back out.
    int32_t packed = s;
    const int32_t r = pack_front(6, tmp, d + 4, 0, &packed);
    cr_free(tmp, __LINE__);
    if (r != 0) return -1;
    *size = 4 + packed;
    return 0;
}

int32_t zu_crunch_unpack10(const uint8_t** source, const uint16_t* previous, uint16_t** destination, int32_t w, int32_t h,
                           int32_t n)
{
    if (n <= 0) return 0;
    if (!source || !*source || !destination || !*destination || !picture_ok(w, h)) return damaged(10);
    const uint8_t* p = *source;
    // p is a local copy, so *source stays where it was when the stream is damaged. Packed bytes
    // left over after the last block are not an error and are not counted as consumed.
    if (!decode10(p, p + n, previous, *destination, w, h)) return damaged(10);
    *source = p;
    *destination += size_t(w) * size_t(h);
    return 0;
}

int32_t zu_crunch_fastunpack11(zu_tcrunchunpack4* state, void* temporary, const uint8_t** source, const uint16_t* previous,
                               uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    if (n <= 0) return 0;
    // Fewer than 5 bytes cannot hold the 4-byte size and any packed data.
    if (!state || !source || !*source || !destination || !*destination || !picture_ok(w, h) || n < 5) return damaged(11);
    // The size promised for a caller's temporary buffer, computed in 64 bits so that it cannot
    // overflow. For 64 x 64 it is 81920.
    const int64_t room = 4 * int64_t(w) * h + 65536;
    const int32_t s = read_le32(*source);
    // s comes from the stream, so it is limited before it sizes an allocation or a write into
    // temporary.
    if (s < 1 || s > room) return damaged(11);
    // The method 6 stage's output: s bytes, as the stream says.
    auto* tmp = static_cast<uint8_t*>(temporary ? temporary : cr_alloc(s, __LINE__));
    if (!tmp) return damaged(11);
    int32_t r = -1;
    // Answers the packed bytes consumed, negative on failure; 4 is added later for the size field.
    const int32_t used = unpack_at(6, state, *source + 4, n - 4, tmp, s, 0);
    const uint8_t* p = tmp;
    // Decoding runs only on a completely unpacked stage and is bounded by its s bytes.
    if (used >= 0 && decode10(p, tmp + s, previous, *destination, w, h)) r = 0;
    // A buffer passed in by the caller stays the caller's; only one allocated here is freed, on
    // success and failure alike.
    if (tmp != temporary) cr_free(tmp, __LINE__);
    if (r != 0) return damaged(11);
    *source += 4 + used;
    *destination += size_t(w) * size_t(h);
    return 0;
}

int32_t zu_crunch_unpack11(const uint8_t** source, const uint16_t* previous, uint16_t** destination, int32_t w, int32_t h,
                           int32_t n)
{
    // Tested here as well, so that an empty input does not make a decoding state. If the state
    // cannot be made, the call below reports damaged data.
    if (n <= 0) return 0;
    zu_tcrunchunpack4* st = zu_crunch_startunpack4();
    const int32_t r = zu_crunch_fastunpack11(st, nullptr, source, previous, destination, w, h, n);
    zu_crunch_endunpack4(st);
    return r;
}
