// Helpers of the software rasteriser tests: a software renderer on a small
// screen, direct set-up of the edge table and polygon state for calling one
// span filler, hand-made software textures, and the reference model's target
// made from the engine's state.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "raster_reference.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_testfixture.h"

// A software texture whose level bitmaps the test owns.
struct RasterTexture {
    // The parts point into each other: material to tex, tex to levels, and each level to its
    // bitmap, picture and the palette. Keep the object where it was built, because a move would
    // leave material.handle3d on the old tex.
    zu_trendertexture tex{};
    std::vector<zu_trendermiplevel> levels;
    std::vector<std::unique_ptr<zu_tbitmap>> bitmaps;
    std::vector<std::vector<uint8_t>> pictures;
    // Zero-filled and shared by all levels. Its bytes may change at any time, but a resize could
    // leave the bitmaps with a stale pointer.
    std::vector<uint8_t> palette = std::vector<uint8_t>(1536);
    zu_tmaterial3d material{};

    // Levels of the given sizes (largest first), texels from the generator
    // g(level, index) -> texel value (a byte for format 0, else 16 bits).
    template <typename G>
    RasterTexture(int32_t format, const std::vector<int32_t>& sizes, G g, const int32_t* dither0 = nullptr)
    {
        // Static because the levels keep this pointer after the constructor returns.
        static const int32_t zeros[16] = {};
        const int32_t bytes = format == ZU_RENDER_FORMAT8 ? 1 : 2;
        const int32_t depth = format == 0 ? 8 : format == 4 ? 12 : format == 5 ? 15 : 16;
        for (size_t l = 0; l < sizes.size(); ++l) {
            const int32_t size = sizes[l];
            int32_t k = 0;
            while ((1 << k) < size) ++k;
            // Growing the outer vector moves the inner ones but leaves their buffers in place, so
            // picture pointers of earlier levels stay valid.
            pictures.emplace_back(size_t(size) * size * bytes);
            for (int32_t i = 0; i < size * size; ++i) {
                const int32_t t = g(int32_t(l), i);
                pictures.back()[size_t(i) * bytes] = uint8_t(t);
                if (bytes == 2) pictures.back()[size_t(i) * 2 + 1] = uint8_t(t >> 8);
            }
            auto b = std::make_unique<zu_tbitmap>();
            b->sizex = b->sizey = size;
            b->bitpixel = depth;
            b->size = size * size * bytes;
            b->picture = pictures.back().data();
            b->palette = palette.data();
            zu_trendermiplevel lv{};
            lv.size = size;
            // Shifts and masks take the texel index from coordinates where 1 << 24 spans the whole
            // level. Size 64 gives k = 6, shifts 18 and 12, masks 63 and 4032; u = v = 1 << 23
            // then gives column 32 plus 2048, the start of row 32. Sizes must be powers of two, or
            // the masks have holes.
            lv.ushift = 24 - k;
            lv.umask = size - 1;
            lv.vshift = 24 - 2 * k;
            lv.vmask = (size - 1) * size;
            lv.dither = (l == 0 && dither0) ? dither0 : zeros;
            lv.bitmap = b.get();
            bitmaps.push_back(std::move(b));
            levels.push_back(lv);
        }
        tex.format = format;
        tex.nblevel = int32_t(levels.size());
        // Taken only after the loop, since push_back may reallocate levels.
        tex.firstlevel = levels.empty() ? nullptr : levels.data();
        material.handle3d = &tex;
    }

    int32_t depth() const
    {
        // Must stay in step with the depth chosen in the constructor.
        return tex.format == 0 ? 8 : tex.format == 4 ? 12 : tex.format == 5 ? 15 : 16;
    }

    rasterref::Poly refpoly(int32_t mode, int32_t alpha) const
    {
        rasterref::Poly p{mode, alpha, depth(), {}};
        for (const zu_trendermiplevel& l : levels)
            p.levels.push_back({l.size, l.dither, l.bitmap->picture, palette.data()});
        return p;
    }
};

// Call install first: it sets the sizes that the pixel, depth and target helpers index with. Then
// row and poly fill the global state that a span filler reads.
class RasterTest : public ZuTest {
protected:
    int32_t w_ = 0, h_ = 0;

    void install(int32_t width = 64, int32_t height = 64, int32_t flags = 0)
    {
        w_ = width;
        h_ = height;
        zu_screen_insertmode(width, height, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(width, height, 16, -1, "");
        if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
        zu_eng3d_install(flags, 90);
    }

    uint8_t* frame() const { return static_cast<uint8_t*>(zu_screen_getbuffer()); }
    uint16_t pix(int32_t x, int32_t y) const
    {
        // Rows are packed without padding, low byte first. On a 64 wide screen pixel (3, 2) starts
        // at byte 262. Coordinates are not checked.
        const uint8_t* p = frame() + (size_t(y) * w_ + x) * 2;
        return uint16_t(p[0] | (p[1] << 8));
    }
    void setpix(int32_t x, int32_t y, uint16_t v) const
    {
        uint8_t* p = frame() + (size_t(y) * w_ + x) * 2;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
    void fillframe(uint16_t v) const
    {
        for (int32_t y = 0; y < h_; ++y)
            for (int32_t x = 0; x < w_; ++x) setpix(x, y, v);
    }
    // Returns a reference, so a test can preset a depth word as well as read it.
    uint32_t& zword(int32_t x, int32_t y) const { return zu_render_zbuffer[size_t(y) * w_ + x]; }

    // One row of the edge table: side 0 and side 1 values.
    static void row(int32_t y, float x0, float x1, float q0 = 1.0f, float q1 = 1.0f, const float* c0 = nullptr,
                    const float* c1 = nullptr, float u0 = 0, float u1 = 0, float v0 = 0, float v1 = 0)
    {
        zu_trenderedge& e = ptr_teng3d.span[y];
        // Clears the whole entry, so a side without a colour has zero r, g and b rather than
        // values of an earlier call.
        e = zu_trenderedge{};
        e.x[0] = x0;
        e.x[1] = x1;
        e.q[0] = q0;
        e.q[1] = q1;
        if (c0) {
            // Colours are stored times 65536 and times q: 10 with q = 0.5 becomes 327680.
            e.r[0] = c0[0] * 65536.0f * q0;
            e.g[0] = c0[1] * 65536.0f * q0;
            e.b[0] = c0[2] * 65536.0f * q0;
        }
        if (c1) {
            e.r[1] = c1[0] * 65536.0f * q1;
            e.g[1] = c1[1] * 65536.0f * q1;
            e.b[1] = c1[2] * 65536.0f * q1;
        }
        // Texture coordinates are multiplied by q but not by 65536: 8 with q = 0.5 becomes 4.
        e.u[0] = u0 * q0;
        e.u[1] = u1 * q1;
        e.v[0] = v0 * q0;
        e.v[1] = v1 * q1;
    }

    // The polygon state of one triangle: rows, alpha and the flat colour.
    static void poly(int32_t firsty, int32_t endy, int32_t alpha = 255, int32_t r = 0, int32_t g = 0, int32_t b = 0,
                     zu_tmaterial3d* material = nullptr, int32_t level = 0)
    {
        // Only the fields below are written; the rest of this global polygon keeps its earlier
        // contents.
        zu_trenderpolygon& p = ptr_trenderpolygon;
        p.firsty = firsty;
        p.endy = endy;
        p.alpha = alpha;
        p.material = material;
        // With 1 in this slot the flat colours need only the 65536 scale.
        p.first[2] = 1.0f;
        p.first[3] = float(r) * 65536.0f;
        p.first[4] = float(g) * 65536.0f;
        p.first[5] = float(b) * 65536.0f;
        ptr_trenderdeltamipmap.level = level;
    }

    // The reference model's target as the engine's state holds it now.
    rasterref::Target reftarget() const
    {
        const zu_teng3d& e = ptr_teng3d;
        rasterref::Target t{w_, h_, e.xmin, e.xmax, e.ymin, e.ymax, {}, {}, {}, e.flag};
        // Frame and depths are copied, so take the target before the engine draws if both must
        // start from the same picture.
        t.frame.assign(frame(), frame() + size_t(w_) * h_ * 2);
        t.z.assign(zu_render_zbuffer, zu_render_zbuffer + size_t(w_) * h_);
        // The edges start at zero; rows set through row() are not carried over.
        t.edge.assign(size_t(h_) * 14, 0.0f);
        return t;
    }
};
