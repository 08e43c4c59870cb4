// Whole-picture operations: two smoothing filters, height map to normal map
// and back, the two emboss bump maps, cyclic shifts, flips and quarter turns.
//
// Each works in place. Those that need the old picture while they write the
// new one read it from a private copy (zu_bitmap_copy, released with
// zu_bitmap_free). Filters read the copy with coordinates clamped into the
// picture, as zu_bitmap_getpixel reads, and write through zu_bitmap_drawpixel
// in mode 0 with full modulators, so the channel write mask applies and a
// paletted picture stores the nearest entry. Shifts and flips move whole rows
// or columns with zu_bitmap_drawbitmapblock in mode 0, which converts the
// source's pixels to the destination's depth.
//
// Decisions of this file:
// - The fast shift and flips given the destination itself as source would
//   overwrite rows and columns they still have to read; they then work from a
//   private copy, as their in-place twins do.
// - When the scratch buffers for the two-way shift's intermediate picture
//   cannot be had (all 16 locked), the shift does nothing; the scratch module
//   reports it.
#include <cstring>
#include <new>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_scratchbuffer.h"

namespace {

// The old picture of an operation, read as zu_bitmap_getpixel reads.
class oldpicture {
public:
    // Unpacks b and copies it; ok() is false when there was no memory (the
    // copy reports it).
    explicit oldpicture(zu_tbitmap* b)
    {
        zu_bitmap_crunch(b, 0);
        copy_ = zu_bitmap_copy(b);
        if (copy_ && (!copy_->picture || !copy_->palette || !zu_bitmap_bytesperpixel(copy_->bitpixel))) {
            zu_bitmap_free(copy_);
            copy_ = nullptr;
        }
    }
    ~oldpicture() { zu_bitmap_free(copy_); }
    oldpicture(const oldpicture&) = delete;
    oldpicture& operator=(const oldpicture&) = delete;

    bool ok() const { return copy_ != nullptr; }
    zu_tbitmap* bitmap() const { return copy_; }
    zu_tdrawcolor at(int32_t x, int32_t y) const
    {
        const int32_t w = copy_->sizex, h = copy_->sizey;
        x = x < 0 ? 0 : (x >= w ? w - 1 : x);
        y = y < 0 ? 0 : (y >= h ? h - 1 : y);
        const int32_t bpp = zu_bitmap_bytesperpixel(copy_->bitpixel);
        return zu_bitmap_decodeany(copy_->bitpixel, copy_->picture + (int64_t(y) * w + x) * bpp, copy_->palette);
    }

private:
    zu_tbitmap* copy_ = nullptr;
};

void draw(zu_tbitmap* b, int32_t x, int32_t y, const zu_tdrawcolor& c)
{
    zu_bitmap_drawpixel(b, x, y, c.a, c.r, c.g, c.b, 0, 255, 255, 255, 255);
}

void block(zu_tbitmap* dst, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h, zu_tbitmap* src)
{
    zu_bitmap_drawbitmapblock(dst, x, y, sx, sy, w, h, src, 0, 255, 255, 255, 255);
}

// A weighted sum over sample offsets: the centre with weight self, every
// other sample once; the sum is rounded up by a whole divisor when its
// remainder is above half (above 8 of 16, above 9 of 18), then divided.
struct offset {
    int32_t x, y;
};
template <size_t N>
void weightedfilter(zu_tbitmap* b, const offset (&samples)[N], int32_t self, int32_t divisor)
{
    if (!b) return;
    const oldpicture old(b);
    if (!old.ok()) return;
    const int32_t half = divisor / 2;
    auto finish = [&](int32_t v) {
        if (v % divisor > half) v += divisor;
        v /= divisor;
        return v > 255 ? 255 : v;
    };
    for (int32_t y = 0; y < b->sizey; y++)
        for (int32_t x = 0; x < b->sizex; x++) {
            const zu_tdrawcolor c = old.at(x, y);
            zu_tdrawcolor sum{self * c.a, self * c.r, self * c.g, self * c.b};
            for (const offset& o : samples) {
                const zu_tdrawcolor n = old.at(x + o.x, y + o.y);
                sum.a += n.a;
                sum.r += n.r;
                sum.g += n.g;
                sum.b += n.b;
            }
            draw(b, x, y, {finish(sum.a), finish(sum.r), finish(sum.g), finish(sum.b)});
        }
}

// Height of a colour: the driver's square root of its squared length.
int32_t heightof(const zu_tdrawcolor& c)
{
    return zu_ftoi(zu_driver_sqrt(static_cast<float>(c.r * c.r + c.g * c.g + c.b * c.b)));
}

// Rewrites every pixel at 24 bits with colour (old picture, x, y), then
// converts back to the old depth.
template <typename F>
void repaint24(zu_tbitmap* b, F colour)
{
    if (!b) return;
    const int32_t depth = b->bitpixel;
    const oldpicture old(b);
    if (!old.ok()) return;
    zu_bitmap_convert(b, 24);
    for (int32_t y = 0; y < b->sizey; y++)
        for (int32_t x = 0; x < b->sizex; x++) draw(b, x, y, colour(old, x, y));
    zu_bitmap_convert(b, depth);
}

// Every pixel becomes the grey (255, g, g, g), g = grey (old pixel).
template <typename F>
void greyfilter(zu_tbitmap* b, F grey)
{
    repaint24(b, [&](const oldpicture& old, int32_t x, int32_t y) {
        const int32_t g = grey(old.at(x, y));
        return zu_tdrawcolor{255, g, g, g};
    });
}

// One pass of the cyclic shift: columns (horizontal) or rows by k, 0 < |k| < size.
void shiftpass(zu_tbitmap* to, zu_tbitmap* from, int32_t k, bool horizontal, int32_t w, int32_t h)
{
    const int32_t n = horizontal ? w : h;
    // Source span [a, a + len) goes to [at, at + len), then the rest wraps.
    const int32_t m = k < 0 ? -k : k;
    const int32_t firstfrom = k < 0 ? m : 0, firstto = k < 0 ? 0 : m;
    const int32_t restfrom = k < 0 ? 0 : n - m, restto = k < 0 ? n - m : 0;
    if (horizontal) {
        block(to, firstto, 0, firstfrom, 0, n - m, h, from);
        block(to, restto, 0, restfrom, 0, m, h, from);
    } else {
        block(to, 0, firstto, 0, firstfrom, w, n - m, from);
        block(to, 0, restto, 0, restfrom, w, m, from);
    }
}

void quarterturn(zu_tbitmap* b, bool left)
{
    if (!b) return;
    const oldpicture old(b);
    if (!old.ok()) return;
    const int32_t w0 = b->sizex, h0 = b->sizey;
    b->sizex = h0;
    b->sizey = w0;
    for (int32_t t = 0; t < h0; t++)
        for (int32_t s = 0; s < w0; s++) {
            if (left) draw(b, t, w0 - 1 - s, old.at(s, t));
            else draw(b, h0 - 1 - t, s, old.at(s, t));
        }
}

}  // namespace

void zu_bitmap_smooth(zu_tbitmap* b)
{
    static const offset s_samples[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    weightedfilter(b, s_samples, 8, 16);
}

void zu_bitmap_smoothmore(zu_tbitmap* b)
{
    static const offset s_samples[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},  {-1, 1}, {0, 1},  {1, 1},
                                       {0, -2},  {0, 2},  {-2, 0}, {2, 0},  {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    weightedfilter(b, s_samples, 2, 18);
}

void zu_bitmap_heighttonormalmap(zu_tbitmap* b)
{
    repaint24(b, [](const oldpicture& old, int32_t x, int32_t y) {
        const int32_t h = heightof(old.at(x, y));
        const int32_t dx = heightof(old.at(x + 1, y)) - h, dy = heightof(old.at(x, y + 1)) - h;
        const int32_t len = zu_ftoi(zu_driver_sqrt(static_cast<float>(dx * dx + dy * dy)) / 1.42f);
        return zu_tdrawcolor{255, dx + 127, dy + 127, 255 - len};
    });
}

void zu_bitmap_normaltoheightmap(zu_tbitmap* b)
{
    auto height = [](const zu_tdrawcolor& c) {
        const int32_t h = (c.b - 192) * 4;
        return h < 0 ? 0 : (h > 255 ? 255 : h);
    };
    if (!b || b->bitpixel != 8) {
        greyfilter(b, height);
        return;
    }
    const oldpicture old(b);
    if (!old.ok()) return;
    for (int32_t i = 0; i < 256; i++) {
        uint8_t* e = b->palette + i * 4;
        e[0] = 255;
        e[1] = e[2] = e[3] = static_cast<uint8_t>(i);
    }
    zu_bitmap_updatepalette(b);
    for (int32_t y = 0; y < b->sizey; y++)
        for (int32_t x = 0; x < b->sizex; x++)
            b->picture[int64_t(y) * b->sizex + x] = static_cast<uint8_t>(height(old.at(x, y)));
}

void zu_bitmap_heighttoembossbumpmap1(zu_tbitmap* b)
{
    greyfilter(b, [](const zu_tdrawcolor& c) { return 127 - (((c.r + c.g + c.b) / 3) >> 1); });
}

void zu_bitmap_heighttoembossbumpmap2(zu_tbitmap* b)
{
    greyfilter(b, [](const zu_tdrawcolor& c) { return ((c.r + c.g + c.b) / 3) >> 1; });
}

void zu_bitmap_fastshift(zu_tbitmap* dst, zu_tbitmap* src, int32_t dx, int32_t dy)
{
    if (!dst || !src) return;
    if (src == dst) {
        zu_bitmap_shift(dst, dx, dy);
        return;
    }
    const int32_t w = dst->sizex, h = dst->sizey;
    const int32_t kx = zu_mod(dx, w), ky = zu_mod(dy, h);
    if (kx == 0 && ky == 0) return;
    if (kx == 0 || ky == 0) {
        shiftpass(dst, src, kx ? kx : ky, kx != 0, w, h);
        return;
    }
    // Both ways: the horizontal pass into an intermediate copy of the
    // destination held in scratch buffers, the vertical pass from it.
    zu_bitmap_crunch(dst, 0);
    if (!dst->picture || !dst->palette || dst->size < 1) return;
    int32_t locked = 0;
    void* record = zu_scratchbuffer_lock(static_cast<int32_t>(sizeof(zu_tbitmap)));
    locked += record != nullptr;
    void* palette = record ? zu_scratchbuffer_lock(ZU_BITMAP_PALETTESIZE) : nullptr;
    locked += palette != nullptr;
    void* picture = palette ? zu_scratchbuffer_lock(dst->size) : nullptr;
    locked += picture != nullptr;
    if (picture) {
        auto* mid = new (record) zu_tbitmap(*dst);
        mid->owner = nullptr;
        mid->deletecallback = nullptr;
        mid->palette = static_cast<uint8_t*>(palette);
        mid->picture = static_cast<uint8_t*>(picture);
        std::memcpy(mid->palette, dst->palette, ZU_BITMAP_PALETTESIZE);
        std::memcpy(mid->picture, dst->picture, static_cast<size_t>(dst->size));
        shiftpass(mid, src, kx, true, w, h);
        shiftpass(dst, mid, ky, false, w, h);
    }
    zu_scratchbuffer_unlock(locked);
}

void zu_bitmap_shift(zu_tbitmap* b, int32_t dx, int32_t dy)
{
    if (!b) return;
    const oldpicture old(b);
    if (old.ok()) zu_bitmap_fastshift(b, old.bitmap(), dx, dy);
}

void zu_bitmap_fasthflip(zu_tbitmap* dst, zu_tbitmap* src)
{
    if (!dst || !src) return;
    if (src == dst) {
        zu_bitmap_hflip(dst);
        return;
    }
    const int32_t w = dst->sizex, h = dst->sizey;
    for (int32_t y = 0; y < h; y++) block(dst, 0, y, 0, h - 1 - y, w, 1, src);
}

void zu_bitmap_hflip(zu_tbitmap* b)
{
    if (!b) return;
    const oldpicture old(b);
    if (old.ok()) zu_bitmap_fasthflip(b, old.bitmap());
}

void zu_bitmap_fastvflip(zu_tbitmap* dst, zu_tbitmap* src)
{
    if (!dst || !src) return;
    if (src == dst) {
        zu_bitmap_vflip(dst);
        return;
    }
    const int32_t w = dst->sizex, h = dst->sizey;
    for (int32_t x = 0; x < w; x++) block(dst, x, 0, w - 1 - x, 0, 1, h, src);
}

void zu_bitmap_vflip(zu_tbitmap* b)
{
    if (!b) return;
    const oldpicture old(b);
    if (old.ok()) zu_bitmap_fastvflip(b, old.bitmap());
}

void zu_bitmap_rotateleft(zu_tbitmap* b) { quarterturn(b, true); }

void zu_bitmap_rotateright(zu_tbitmap* b) { quarterturn(b, false); }
