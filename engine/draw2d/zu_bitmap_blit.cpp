// Blits of one bitmap into another: block, zoom, rotozoom, brush line and text.
//
// Each blit decodes the source pixels it needs into a row of channels, then
// combines that row with the destination through one span routine, which is
// instantiated per draw mode and destination depth; source decoding is
// instantiated per source depth.
#include <cmath>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_math.h"
#include "zu_report.h"
#include "zu_toolkitimports.h"

namespace {

using spanfn = void (*)(uint8_t*, const zu_tdrawcolor*, int32_t, const uint8_t*, int32_t, const zu_tdrawcolor&,
                        const uint8_t*);

// Set-up shared by the blits: modulators in blit form, reduced mode; a mode
// number outside 0..11 copies. The span routine is chosen once per call.
struct blitsetup {
    // This is the mode left after reduction with the modulators, so it can differ from the
    // caller's argument. The fast paths test this value, never the argument.
    int32_t mode;
    zu_tdrawcolor m;
    spanfn span;
};

// A false answer means the blit must draw nothing. The fields of out are complete only when the
// answer is true, so callers return before touching them.
bool prepare(zu_tbitmap* dst, zu_tbitmap* src, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
             int32_t mblue, blitsetup& out)
{
    // Both pointers are tested before either bitmap is unpacked, so a call with one null bitmap
    // leaves the other as it was.
    if (!dst || !src) return false;
    // Unpacking comes before the picture pointers are tested or read: while a bitmap is packed,
    // its picture bytes are not pixels and the row offsets computed by the blits would be
    // meaningless.
    zu_bitmap_crunch(dst, 0);
    zu_bitmap_crunch(src, 0);
    // A depth without a pixel size gives 0 here. Every row offset is multiplied by this size, so
    // such a depth has to be refused before any address is formed.
    if (!zu_bitmap_bytesperpixel(dst->bitpixel) || !zu_bitmap_bytesperpixel(src->bitpixel)) return false;
    // The palettes are demanded at every depth, not just 8 bits, because the decoders and span
    // routines are handed the palette pointer whatever the depth.
    if (!dst->picture || !src->picture || !dst->palette || !src->palette) return false;
    // The modulators are normalised first because the mode reduction below takes them in their
    // normalised form.
    out.m = zu_drawmode_normalise({malpha, mred, mgreen, mblue}, ZU_DRAW_BLIT);
    if (mode < 0 || mode >= ZU_DRAWMODE_COUNT) mode = 0;
    out.mode = zu_drawmode_reduce(mode, out.m);
    // A negative result from the reduction ends the blit with nothing drawn.
    if (out.mode < 0) return false;
    // The pointer starts as null so that a mode or depth no dispatch branch accepts shows up as a
    // false answer at the end.
    out.span = nullptr;
    // The nested dispatches turn two run-time numbers into template arguments. Only the address of
    // the matching instantiation is kept; nothing is drawn here.
    zu_drawmode_dispatch(out.mode, [&]<int M>() {
        zu_bitmap_depthdispatch(dst->bitpixel, [&]<int D>() { out.span = &zu_bitmap_span<M, ZU_DRAW_BLIT, D>; });
    });
    return out.span != nullptr;
}

// Decodes n consecutive source pixels.
template <int SD>
void decoderow(const uint8_t* s, int32_t n, const uint8_t* pal, zu_tdrawcolor* out)
{
    for (int32_t i = 0; i < n; i++, s += zu_bitmap_bytesperpixel(SD)) out[i] = zu_bitmap_decode<SD, true>(s, pal);
}
// Bridges the run-time depth to the template. The dispatch happens once per row, not once per
// pixel.
void decoderowany(int32_t depth, const uint8_t* s, int32_t n, const uint8_t* pal, zu_tdrawcolor* out)
{
    zu_bitmap_depthdispatch(depth, [&]<int SD>() { decoderow<SD>(s, n, pal, out); });
}

// Decodes the source pixels of a row at the given columns.
template <int SD>
void gatherrow(const uint8_t* row, const int32_t* columns, int32_t n, const uint8_t* pal, zu_tdrawcolor* out)
{
    // Every listed column is read, including those the caller will later mask out with flags, so
    // each entry must be a valid column of the row. The product is widened to 64 bits before it
    // becomes an offset.
    for (int32_t i = 0; i < n; i++)
        out[i] = zu_bitmap_decode<SD, true>(row + static_cast<int64_t>(columns[i]) * zu_bitmap_bytesperpixel(SD), pal);
}

// Copies the pixels of a row at the given columns, BPP bytes each, as stored.
template <int BPP>
void gatherbytes(uint8_t* __restrict out, const uint8_t* __restrict row, const int32_t* columns, int32_t n)
{
    // The restrict qualifiers and memcpy both require that the output does not overlap the source
    // row. The zoom calls this only after proving the two pictures are apart.
    for (int32_t i = 0; i < n; i++) std::memcpy(out + i * BPP, row + static_cast<int64_t>(columns[i]) * BPP, BPP);
}
void gatherbytesany(int32_t bpp, uint8_t* out, const uint8_t* row, const int32_t* columns, int32_t n)
{
    switch (bpp) {
    case 2: gatherbytes<2>(out, row, columns, n); break;
    case 3: gatherbytes<3>(out, row, columns, n); break;
    case 4: gatherbytes<4>(out, row, columns, n); break;
    // Any size other than 2, 3 or 4 is handled as one byte per pixel, so a new pixel size would
    // need its own case here.
    default: gatherbytes<1>(out, row, columns, n); break;
    }
}

// A scratch row of channels (and of flags), allocated through the engine.
struct scratch {
    // Besides decoded channels, the alpha paths of the zoom and rotozoom use this block as plain
    // byte storage for gathered source pixels.
    zu_tdrawcolor* colors = nullptr;
    uint8_t* flags = nullptr;
    int32_t* columns = nullptr;
    explicit scratch(int64_t n, bool withflags, bool withcolumns)
    {
        colors = static_cast<zu_tdrawcolor*>(
            zu_mem_allocdebug(static_cast<uint32_t>(n * sizeof(zu_tdrawcolor)), ZU_BITMAP_SRC, __LINE__));
        if (withflags) flags = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(n), ZU_BITMAP_SRC, __LINE__));
        if (withcolumns)
            columns = static_cast<int32_t*>(zu_mem_allocdebug(static_cast<uint32_t>(n * 4), ZU_BITMAP_SRC, __LINE__));
    }
    // A constructor cannot return a failure, so the caller asks here. Pass the same two switches
    // as at construction, otherwise a failed optional array goes unnoticed.
    bool ok(bool withflags, bool withcolumns) const
    {
        return colors && (!withflags || flags) && (!withcolumns || columns);
    }
    // Releasing in the destructor covers every way out of a blit, including the early returns
    // between allocation and the last row.
    ~scratch()
    {
        zu_mem_deallocdebug(colors, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(flags, ZU_BITMAP_SRC, __LINE__);
        zu_mem_deallocdebug(columns, ZU_BITMAP_SRC, __LINE__);
    }
    // Copying is forbidden because two objects would then release the same arrays.
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
};

// A scaled blit with no bitmap or an empty rectangle draws nothing; the
// bitmaps it has are still unpacked, as every blit leaves them.
bool emptyscaledblit(zu_tbitmap* dst, zu_tbitmap* src, int32_t dw, int32_t dh, int32_t sw, int32_t sh)
{
    // False means the blit should go on. Passing this test also guarantees that dw and dh are
    // positive, which the scale divisions in both callers depend on.
    if (dst && src && dw > 0 && dh > 0 && sw > 0 && sh > 0) return false;
    if (dst) zu_bitmap_crunch(dst, 0);
    if (src) zu_bitmap_crunch(src, 0);
    return true;
}

}  // namespace

void zu_bitmap_drawbitmap(zu_tbitmap* dst, int32_t x, int32_t y, zu_tbitmap* src, int32_t mode, int32_t malpha,
                          int32_t mred, int32_t mgreen, int32_t mblue)
{
    // The source is tested here because its size is read on the next line, before the block blit
    // makes its own checks. A null destination is left to that blit.
    if (!src) return;
    zu_bitmap_drawbitmapblock(dst, x, y, 0, 0, src->sizex, src->sizey, src, mode, malpha, mred, mgreen, mblue);
}

// Draws an unscaled rectangle in one of three ways after clipping: vectorised alpha rows, a
// straight byte copy, or decoding each row to channels and running the span routine over it.
void zu_bitmap_drawbitmapblock(zu_tbitmap* dst, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                               int32_t height, zu_tbitmap* src, int32_t mode, int32_t malpha, int32_t mred,
                               int32_t mgreen, int32_t mblue)
{
    blitsetup set;
    if (!prepare(dst, src, mode, malpha, mred, mgreen, mblue, set)) return;
    zu_tblitclip clip;
    if (!zu_bitmap_clipblock(x, y, sx, sy, width, height, dst->sizex, dst->sizey, src->sizex, src->sizey, clip))
        return;
    // Widening the clip results makes the row offsets below 64-bit products, so a large picture
    // cannot overflow them.
    const int64_t dx = clip.dx, dy = clip.dy, ssx = clip.sx, ssy = clip.sy, x2 = clip.x2, y2 = clip.y2;

    const int32_t n = static_cast<int32_t>(x2 - dx);
    const int32_t dbpp = zu_bitmap_bytesperpixel(dst->bitpixel), sbpp = zu_bitmap_bytesperpixel(src->bitpixel);
    // The alpha modes between 16- and 32-bit pictures: whole rows, vectorised,
    // without the row of channels (a picture into itself goes through it).
    if ((set.mode == 10 || set.mode == 11) && dst != src && dst->picture != src->picture &&
        zu_bitmap_alpharowdepth(dst->bitpixel) && zu_bitmap_alpharowdepth(src->bitpixel)) {
        auto rows = [&]<int M, int SD, int DD>() {
            // Source and destination rows advance together. With dy 5 and ssy 2, destination row 7
            // reads source row 2 + (7 - 5) = 4.
            for (int64_t j = dy; j < y2; j++)
                zu_bitmap_alpharow<M, SD, DD, false>(dst->picture + (j * dst->sizex + dx) * dbpp,
                                                     src->picture + ((ssy + (j - dy)) * src->sizex + ssx) * sbpp, n,
                                                     set.m);
        };
        auto depths = [&]<int M>() {
            // Only depths 16 and 32 pass the test above, so each else branch stands for 32.
            if (src->bitpixel == 16)
                dst->bitpixel == 16 ? rows.template operator()<M, 16, 16>() : rows.template operator()<M, 16, 32>();
            else
                dst->bitpixel == 16 ? rows.template operator()<M, 32, 16>() : rows.template operator()<M, 32, 32>();
        };
        set.mode == 10 ? depths.template operator()<10>() : depths.template operator()<11>();
        return;
    }
    // Same depth, plain copy: the stored bytes are the result (paletted
    // pictures excepted, which go through colours).
    const bool bytecopy = set.mode == 0 && dst->bitpixel == src->bitpixel && dst->bitpixel != 8;
    // A byte copy never touches the row, so one entry is enough to keep the allocation check the
    // same for both paths.
    scratch row(bytecopy ? 1 : n, false, false);
    if (!row.ok(false, false)) return zu_report_outofmemory("zu_bitmap_drawbitmapblock");
    for (int64_t j = dy; j < y2; j++) {
        uint8_t* d = dst->picture + (j * dst->sizex + dx) * dbpp;
        const uint8_t* s = src->picture + ((ssy + (j - dy)) * src->sizex + ssx) * sbpp;
        if (bytecopy) {
            // memmove is needed because source and destination may be the same bitmap, and the two
            // stretches of a row can then overlap.
            std::memmove(d, s, static_cast<size_t>(n) * static_cast<size_t>(dbpp));
            continue;
        }
        // The whole row is decoded before any of it is written, so within a row a picture drawn
        // into itself still reads its old pixels.
        decoderowany(src->bitpixel, s, n, src->palette, row.colors);
        set.span(d, row.colors, 1, nullptr, n, set.m, dst->palette);
    }
}

// Scales by nearest sample: each destination pixel steps back into the source in fixed point, with
// no filtering. Equal sizes need no scaling and go to the block blit.
void zu_bitmap_drawbitmapzoom(zu_tbitmap* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                              int32_t sw, int32_t sh, zu_tbitmap* src, int32_t mode, int32_t malpha, int32_t mred,
                              int32_t mgreen, int32_t mblue)
{
    if (dw == sw && dh == sh) {
        zu_bitmap_drawbitmapblock(dst, dx, dy, sx, sy, sw, sh, src, mode, malpha, mred, mgreen, mblue);
        return;
    }
    if (emptyscaledblit(dst, src, dw, dh, sw, sh)) return;
    blitsetup set;
    if (!prepare(dst, src, mode, malpha, mred, mgreen, mblue, set)) return;
    // 20.12 fixed point, evaluated in 64 bits.
    const int64_t stepx = (int64_t(sw) << 12) / dw, stepy = (int64_t(sh) << 12) / dh;
    int64_t x = dx, y = dy, w = dw, h = dh, ssx = sx, ssy = sy;
    if (x < 0) {
        // Pixels cut off at the left still use up source columns. With sw 50, dw 100 and x -10,
        // stepx is 2048, so k is 20480 >> 12 = 5 and 90 pixels remain.
        const int64_t k = ((-x) * stepx) >> 12;
        ssx += k;
        w -= -x;
        x = 0;
    }
    // The left cut moves x and w together and so keeps the right edge in place, which is why this
    // test can follow it. A start beyond the right edge makes w zero or negative, caught below.
    if (x + w > dst->sizex) w = dst->sizex - x;
    if (y < 0) {
        const int64_t k = ((-y) * stepy) >> 12;
        ssy += k;
        h -= -y;
        y = 0;
    }
    if (y + h > dst->sizey) h = dst->sizey - y;
    // Only a start past the far edges is refused here. A negative source start may still reach
    // valid pixels further on, so the column flags and the row test deal with it.
    if (ssx >= src->sizex || ssy >= src->sizey || w <= 0 || h <= 0) return;

    const int32_t n = static_cast<int32_t>(w);
    const int32_t dbpp = zu_bitmap_bytesperpixel(dst->bitpixel), sbpp = zu_bitmap_bytesperpixel(src->bitpixel);
    scratch row(n, true, true);
    if (!row.ok(true, true)) return zu_report_outofmemory("zu_bitmap_drawbitmapzoom");
    // Source columns of the destination run; samples outside the source are not drawn.
    bool allinside = true;
    for (int32_t i = 0; i < n; i++) {
        const int64_t c = ssx + ((int64_t(i) * stepx) >> 12);
        const bool in = c >= 0 && c < src->sizex;
        row.flags[i] = in ? 1 : 0;
        // Columns outside the source are stored as 0, because the gather step reads every entry
        // even when its flag keeps the pixel from being drawn.
        row.columns[i] = in ? static_cast<int32_t>(c) : 0;
        allinside = allinside && in;
    }
    // Two pictures apart, a plain copy between equal depths (paletted ones
    // excepted) or an alpha mode between 16- and 32-bit pictures: the source
    // pixels are taken as stored, each source row once. A copied row that
    // repeats the previous source row repeats the previous destination row;
    // an alpha row blends the stored pixels without the row of channels.
    const auto at = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    // Addresses are compared as integers because C++ does not define an order between pointers
    // into unrelated blocks. The pictures must be fully disjoint, since the paths below use memcpy
    // and reuse earlier source rows, which would go wrong if drawing changed the source.
    const bool apart =
        at(src->picture) + uintptr_t(int64_t(src->sizex) * src->sizey * sbpp) <= at(dst->picture) ||
        at(dst->picture) + uintptr_t(int64_t(dst->sizex) * dst->sizey * dbpp) <= at(src->picture);
    // Equal 8-bit depths are excluded because the same index can mean different colours in the two
    // palettes.
    const bool bytecopy = set.mode == 0 && dst->bitpixel == src->bitpixel && dst->bitpixel != 8;
    const bool alpharows = (set.mode == 10 || set.mode == 11) && zu_bitmap_alpharowdepth(dst->bitpixel) &&
                           zu_bitmap_alpharowdepth(src->bitpixel);
    if (apart && (bytecopy || alpharows)) {
        // The columns grow with i, so those inside the source form one run.
        int32_t first = 0, last = n;
        while (first < last && !row.flags[first]) first++;
        while (last > first && !row.flags[last - 1]) last--;
        if (first >= last) return;
        const int32_t m = last - first;
        const int32_t* columns = row.columns + first;
        uint8_t* gathered = reinterpret_cast<uint8_t*>(row.colors);
        // Negative source rows are skipped, so -1 matches no accepted row. The first drawn row
        // therefore always gathers, and previousrow is never read while null.
        int64_t previous = -1;
        const uint8_t* previousrow = nullptr;
        auto rows = [&](auto&& blend) {
            for (int64_t j = 0; j < h; j++) {
                const int64_t srow = ssy + ((j * stepy) >> 12);
                if (srow < 0 || srow >= src->sizey) continue;
                const uint8_t* s = src->picture + srow * src->sizex * sbpp;
                uint8_t* d = dst->picture + ((y + j) * dst->sizex + x + first) * dbpp;
                if (bytecopy) {
                    // Enlarging repeats source rows. With stepy 1365, destination rows 0 to 3 all
                    // give source row 0 (3 * 1365 = 4095, still below 4096), so one gather serves
                    // four rows.
                    if (srow == previous)
                        std::memcpy(d, previousrow, static_cast<size_t>(m) * static_cast<size_t>(dbpp));
                    else
                        gatherbytesany(sbpp, d, s, columns, m);
                    previousrow = d;
                } else {
                    // The gathered samples can be reused for a repeated row, but the blend must
                    // still run, since each destination row has its own background.
                    if (srow != previous) gatherbytesany(sbpp, gathered, s, columns, m);
                    blend(d);
                }
                previous = srow;
            }
        };
        // The empty function only fills the parameter; the byte copy branch never calls it.
        if (bytecopy) return rows([](uint8_t*) {});
        auto depths = [&]<int M>() {
            auto run = [&]<int SD, int DD>() {
                rows([&](uint8_t* d) { zu_bitmap_alpharow<M, SD, DD, false>(d, gathered, m, set.m); });
            };
            if (src->bitpixel == 16)
                dst->bitpixel == 16 ? run.template operator()<16, 16>() : run.template operator()<16, 32>();
            else
                dst->bitpixel == 16 ? run.template operator()<32, 16>() : run.template operator()<32, 32>();
        };
        set.mode == 10 ? depths.template operator()<10>() : depths.template operator()<11>();
        return;
    }
    // General path for whatever the fast one refused: overlapping pictures, 8-bit copies,
    // differing depths and the other modes. Each source row is decoded afresh, even when it
    // repeats.
    for (int64_t j = 0; j < h; j++) {
        const int64_t srow = ssy + ((j * stepy) >> 12);
        if (srow < 0 || srow >= src->sizey) continue;
        const uint8_t* s = src->picture + srow * src->sizex * sbpp;
        uint8_t* d = dst->picture + ((y + j) * dst->sizex + x) * dbpp;
        zu_bitmap_depthdispatch(src->bitpixel,
                                [&]<int SD>() { gatherrow<SD>(s, row.columns, n, src->palette, row.colors); });
        // Null flags tell the span routine to draw all n pixels, so the mask is passed only when
        // some column fell outside the source.
        set.span(d, row.colors, 1, allinside ? nullptr : row.flags, n, set.m, dst->palette);
    }
}

// Works backwards: for each destination pixel near the turned rectangle it computes the source
// pixel that lands there, so the result has no holes. Both rectangles turn about their centres.
void zu_bitmap_drawbitmaprotozoom(zu_tbitmap* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                                  int32_t sy, int32_t sw, int32_t sh, int32_t angle, zu_tbitmap* src, int32_t mode,
                                  int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    if (angle == 0) {
        zu_bitmap_drawbitmapzoom(dst, dx, dy, dw, dh, sx, sy, sw, sh, src, mode, malpha, mred, mgreen, mblue);
        return;
    }
    if (emptyscaledblit(dst, src, dw, dh, sw, sh)) return;
    blitsetup set;
    if (!prepare(dst, src, mode, malpha, mred, mgreen, mblue, set)) return;
    // The source rectangle is fitted to the source bitmap.
    if (sx < 0) sx = 0;
    // A negative sx has been moved to 0 without shortening sw, which is limited only by what
    // remains: sx -10 and sw 50 on a 64-pixel source become 0 and 50. The scale below uses these
    // fitted sizes.
    if (sw > src->sizex - sx) sw = src->sizex - sx;
    if (sy < 0) sy = 0;
    if (sh > src->sizey - sy) sh = src->sizey - sy;
    if (sw <= 0 || sh <= 0) return;

    const int64_t scx = sx + (sw >> 1), scy = sy + (sh >> 1);
    const int64_t hx = dw >> 1, hy = dh >> 1, cdx = int64_t(dx) + hx, cdy = int64_t(dy) + hy;
    // The sum wraps, so an angle near the integer limit does not cause signed overflow.
    const int32_t a = zu_wrapadd(angle, 2048);
    const float cosv = zu_math_getfcos(a), sinv = zu_math_getfsin(a);
    // This is source pixels per destination pixel, the inverse of the visible zoom: 32 pixels
    // drawn 64 wide give 0.5, which is 2048 in the 12-bit fixed point below.
    const float kx = static_cast<float>(sw) / static_cast<float>(dw);
    const float ky = static_cast<float>(sh) / static_cast<float>(dh);
    // The four factors form the inverse rotation and scale. When cosv is 0 and sinv is 1, fa and
    // fc vanish, u follows x alone and v follows y alone: the upright picture.
    const int64_t fa = zu_ftoi(4096.0f * (kx * cosv)), fb = zu_ftoi(4096.0f * (kx * sinv));
    const int64_t fc = zu_ftoi(4096.0f * (ky * cosv)), fd = zu_ftoi(4096.0f * (ky * sinv));
    // Half the diagonal bounds the rectangle at any angle. A 60 by 80 target has halves 30 and 40,
    // so r is 50.
    const int64_t r = zu_ftoi(zu_driver_sqrt(static_cast<float>(hx * hx + hy * hy)));
    auto clampto = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // The lower bounds stop at the last pixel and the upper ones at the size, because x1 and y1
    // are exclusive.
    const int64_t x0 = clampto(cdx - r, 0, dst->sizex - 1), x1 = clampto(cdx + r, 0, dst->sizex);
    const int64_t y0 = clampto(cdy - r, 0, dst->sizey - 1), y1 = clampto(cdy + r, 0, dst->sizey);
    if (dx >= x1 || dy >= y1 || x0 >= x1 || y0 >= y1) return;

    const int32_t n = static_cast<int32_t>(x1 - x0);
    const int32_t dbpp = zu_bitmap_bytesperpixel(dst->bitpixel);
    scratch row(n, false, false);
    if (!row.ok(false, false)) return zu_report_outofmemory("zu_bitmap_drawbitmaprotozoom");
    // Along a row u and v each move one way, so the columns whose samples
    // fall inside the source rectangle form one run: found from both ends,
    // then drawn without flags. Between two different pictures, a copy
    // between equal depths (other than 8 bits, whose colours go through the
    // palette) moves the stored bytes and the alpha modes between 16- and
    // 32-bit pictures gather the stored samples and blend them as whole rows,
    // vectorised.
    const bool apart = dst->picture != src->picture;
    const bool copies = apart && set.mode == 0 && dst->bitpixel == src->bitpixel && dst->bitpixel != 8;
    const bool alpharows = apart && (set.mode == 10 || set.mode == 11) && zu_bitmap_alpharowdepth(dst->bitpixel) &&
                           zu_bitmap_alpharowdepth(src->bitpixel);
    const uint8_t* picture = src->picture;
    const int64_t sizex = src->sizex;
    zu_bitmap_depthdispatch(src->bitpixel, [&]<int SD>() {
        constexpr int32_t bpp = zu_bitmap_bytesperpixel(SD);
        int64_t rowa = fa * (y0 - cdy), rowd = fd * (y0 - cdy);
        // The y terms are advanced in the loop header so that rows left early with continue still
        // step them.
        for (int64_t y = y0; y < y1; y++, rowa += fa, rowd += fd) {
            // The shift rounds towards minus infinity, so samples left of the centre do not
            // collapse onto it: an offset of -2048 gives -1, while 2048 gives 0.
            auto u = [&](int64_t x) { return scx + ((rowa + fb * (x - cdx)) >> 12); };
            auto v = [&](int64_t x) { return scy - ((fc * (x - cdx) - rowd) >> 12); };
            auto inside = [&](int64_t x) {
                const int64_t pu = u(x), pv = v(x);
                // The rectangle was fitted to the bitmap above, so a sample that passes here is
                // also a valid picture address. The unchecked reads below rely on this.
                return pu >= sx && pu < int64_t(sx) + sw && pv >= sy && pv < int64_t(sy) + sh;
            };
            int64_t first = x0, last = x1;
            while (first < last && !inside(first)) first++;
            while (last > first && !inside(last - 1)) last--;
            if (first >= last) continue;
            const int32_t k = static_cast<int32_t>(last - first);
            uint8_t* d = dst->picture + (y * dst->sizex + first) * dbpp;
            if (copies) {
                for (int32_t i = 0; i < k; i++)
                    std::memcpy(d + i * bpp, picture + (v(first + i) * sizex + u(first + i)) * bpp, bpp);
                continue;
            }
            // The compile-time test keeps the alpha row routine from being instantiated for source
            // depths other than 16 and 32.
            if constexpr (SD == 16 || SD == 32) {
                if (alpharows) {
                    // The row of channels holds the k samples as stored.
                    auto* samples = reinterpret_cast<uint8_t*>(row.colors);
                    for (int32_t i = 0; i < k; i++)
                        std::memcpy(samples + i * bpp, picture + (v(first + i) * sizex + u(first + i)) * bpp, bpp);
                    auto blend = [&]<int M>() {
                        if (dst->bitpixel == 16)
                            zu_bitmap_alpharow<M, SD, 16, false>(d, samples, k, set.m);
                        else
                            zu_bitmap_alpharow<M, SD, 32, false>(d, samples, k, set.m);
                    };
                    set.mode == 10 ? blend.template operator()<10>() : blend.template operator()<11>();
                    continue;
                }
            }
            // The run is decoded in full before the span routine writes it, which matters when a
            // picture is drawn into itself.
            for (int32_t i = 0; i < k; i++)
                row.colors[i] = zu_bitmap_decode<SD, true>(picture + (v(first + i) * sizex + u(first + i)) * bpp,
                                                           src->palette);
            set.span(d, row.colors, 1, nullptr, k, set.m, dst->palette);
        }
    });
}

// Draws a line by stamping the whole brush at evenly spaced points. Each stamp is a separate block
// blit, so in a blending mode overlapping stamps build up on one another.
void zu_bitmap_drawbitmapline(zu_tbitmap* dst, float x1, float y1, float x2, float y2, zu_tbitmap* brush,
                              int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    if (!dst || !brush) return;
    if (!zu_bitmap_clipline(x1, y1, x2, y2, dst->sizex, dst->sizey)) return;
    const float dx = x2 - x1, dy = y2 - y1;
    const int32_t length = zu_ftoi(zu_driver_sqrt(dx * dx + dy * dy));
    const int32_t bw = brush->sizex, bh = brush->sizey;
    // The spacing is about a quarter of the shorter brush side, so stamps overlap. Adding 1 keeps
    // it above zero for tiny brushes. A 16 by 32 brush gives 5.
    const int32_t q = bw < bh ? (bw >> 2) + 1 : (bh >> 2) + 1;
    // Adding 1 lets a zero-length line stamp once and keeps the divisions by count valid. Length
    // 100 with spacing 5 gives 21 stamps.
    const int32_t count = zu_div(length, q) + 1;
    const float stepx = dx / static_cast<float>(count), stepy = dy / static_cast<float>(count);
    float px = x1, py = y1;
    // Stamps start at the first point and end one step short of the second: with 21 stamps on
    // length 100, the last sits near 95.
    for (int32_t i = 0; i < count; i++) {
        // Subtracting half the brush size centres the stamp on the line point.
        zu_bitmap_drawbitmapblock(dst, zu_ftoi(px) - (bw >> 1), zu_ftoi(py) - (bh >> 1), 0, 0, bw, bh, brush, mode,
                                  malpha, mred, mgreen, mblue);
        px += stepx;
        py += stepy;
    }
}

// Draws each character as a cell cut from the font bitmap, where cells run left to right, then
// down, starting at character 32.
void zu_bitmap_drawtext(zu_tbitmap* dst, int32_t x, int32_t y, const char* text, int32_t font, int32_t mode,
                        int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    zu_tbitmapfont entry{};
    // The font lookup is an optional import. If it is absent or finds nothing, f stays null and no
    // text is drawn.
    const auto fontquery = zu_toolkitimports_get()->fontquery;
    const zu_tbitmapfont* f = fontquery && fontquery(font, &entry) ? &entry : nullptr;
    if (!dst || !text || !f || !f->bitmap || f->sizex <= 0) return;
    const int32_t perrow = zu_div(zu_bitmap_getsizex(f->bitmap), f->sizex);
    // A cell wider than the font bitmap gives 0 per row, which would divide by zero below.
    if (perrow <= 0) return;
    for (const char* p = text; *p; p++) {
        // The signed cast makes bytes of 128 and above negative, so they become a dot like the
        // control characters, line breaks included. That leaves ch within 32 to 127.
        int32_t ch = static_cast<int8_t>(*p);
        if (ch < 32) ch = '.';
        const int32_t index = ch - 32;
        // With 16 cells per row, 'A' (65) has index 33 and so lies in column 1 of row 2.
        const int32_t column = index % perrow, row = index / perrow;
        zu_bitmap_drawbitmapblock(dst, x, y, column * f->sizex, row * f->sizey, f->sizex, f->sizey, f->bitmap, mode,
                                  malpha, mred, mgreen, mblue);
        // The advance comes from the width table, not the cell size, and is looked up by character
        // code rather than by cell index.
        x = zu_wrapadd(x, f->widths[ch]);
    }
}
