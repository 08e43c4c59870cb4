// A plain model of the software rasteriser, written pixel by pixel for the
// differential tests and the benchmark: fan set-up, edge walk, mip choice,
// depth test and every span filler, with no sharing of code with the engine.
// It draws into its own copies of the frame buffer and the depth buffer.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zu_numeric.h"

namespace rasterref {

// Draws convex polygons as triangle fans or outlines, one pixel at a time, into the frame and
// depth vectors of a Target. Model is driven in the order shader(), begin(), vertex() for each
// corner, end(); from the third corner on, each vertex completes a triangle. triangle() walks the
// three sides into the shared edge table, picks a mip level from it and calls fill(), which tests
// depth row by row and hands visible runs to span(). fillrows() enters at fill() with a table the
// caller has prepared. A vertex is x, y, q, then red, green, blue, u and v, each already
// multiplied by q.
struct Level {
    int32_t size;
    const int32_t* dither;  // 16 offsets
    const uint8_t* pic;
    const uint8_t* pal;     // 8-bit textures: 256 x (a, r, g, b)
};

// The caller sizes the vectors before drawing: two bytes of frame and one depth cell per pixel, 14
// edge floats per row. Model holds a reference and indexes them without resizing or bounds checks.
struct Target {
    int32_t width, height;  // the screen; pitch = 2 * width
    int32_t xmin, xmax, ymin, ymax;
    std::vector<uint8_t> frame;
    std::vector<uint32_t> z;
    std::vector<float> edge;  // 14 floats per row, height rows
    uint32_t flag;            // renderer flag word (2 wireframe)
};

// Model reads only depth and levels from here; the mode and alpha it draws with are the arguments
// of shader() or fillrows(). It keeps the pointer, so the polygon has to outlive the drawing.
struct Poly {
    int32_t mode;
    int32_t alpha;
    int32_t depth;              // texel depth 8, 12, 15, 16 (textured modes)
    std::vector<Level> levels;  // largest first; empty: textured modes draw nothing
};

// The model's conversions from float to signed integer all go through zu_ftoi, so its pixel edges,
// colours and texel positions follow that function's rounding.
inline int32_t tr(float f) { return zu_ftoi(f); }
inline int32_t clampc(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Range checks come before the cast because converting an out-of-range float to an unsigned
// integer is undefined. NaN becomes the farthest depth and so passes only where the buffer also
// holds 0xFFFFFFFF.
inline uint32_t zconv(float d)
{
    if (d != d) return 0xFFFFFFFFu;
    if (d <= 0.0f) return 0;
    if (d >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(d);
}

// The first table serves red and blue, whose low three bits are dropped on packing, the second
// green, which loses two. A red of 100 packs as 96 with offset 3, but as 104 with offset 4.
constexpr int32_t kDither[2][4][4] = {
    {{0, 4, 2, 6}, {6, 2, 4, 0}, {3, 7, 1, 5}, {5, 1, 7, 3}},
    {{0, 2, 1, 2}, {2, 1, 2, 0}, {1, 2, 0, 2}, {2, 0, 2, 1}},
};

class Model {
public:
    explicit Model(Target& t) : t_(t) {}

    void shader(const Poly* poly, int32_t alpha, int32_t mode)
    {
        poly_ = poly;
        alpha_ = alpha;
        // Flag bit 2 turns every mode into outlines, and wire() then returns at once, so the model
        // draws nothing under that flag.
        mode_ = (t_.flag & 2) ? 1 : mode;
    }
    void begin() { n_ = 0; }
    void vertex(const float* v)
    {
        if (n_ == 0) std::memcpy(first_, v, sizeof first_);
        else if (n_ == 1) {
            std::memcpy(prev_, v, sizeof prev_);
            if (mode_ == 1) wire(first_, v, v);
        } else {
            // An outline gets only its outer sides, from the previous corner to this one; end()
            // adds the closing side back to the first corner.
            if (mode_ == 1) wire(prev_, v, v);
            else triangle(first_, prev_, v);
            std::memcpy(prev_, v, sizeof prev_);
        }
        ++n_;
    }
    void end()
    {
        if (mode_ == 1 && n_ >= 2) wire(prev_, first_, first_);
    }

    // One filler call on the rows already in the target's edge table.
    void fillrows(const Poly* poly, int32_t alpha, int32_t mode, const float* first, int32_t firsty, int32_t endy,
                  int32_t level)
    {
        poly_ = poly;
        alpha_ = alpha;
        std::memcpy(first_, first, sizeof first_);
        fy_ = firsty;
        ey_ = endy;
        level_ = level;
        fill(mode);
    }

private:
    Target& t_;
    const Poly* poly_ = nullptr;
    int32_t alpha_ = 0, mode_ = 0, n_ = 0;
    float first_[8]{}, prev_[8]{};
    int32_t fy_ = 0, ey_ = 0, level_ = 0;

    // An edge row is seven pairs, one value per side: x at 0 and 1, q at 2 and 3, red, green and
    // blue at 4 to 9, u at 10 and 11, v at 12 and 13.
    float* row(int32_t y) { return &t_.edge[size_t(y) * 14]; }

    void walk(int32_t y0, int32_t y1, int32_t side, const float* a, const float* b)
    {
        if (y1 < y0) {
            std::swap(y0, y1);
            std::swap(a, b);
        }
        const int32_t rows = y1 - y0;
        float val[7], st[7];
        for (int i = 0; i < 7; ++i) {
            val[i] = a[i];
            // Dividing by rows + 1 keeps the walk short of the end point. From y 10 to 14 it
            // writes rows 10 to 13, the last at 3/5 of the way; a level edge writes none.
            st[i] = (b[i] - a[i]) * (1.0f / float(rows + 1));
        }
        for (int32_t k = 0; k < rows; ++k) {
            float* e = row(y0 + k);
            for (int i = 0; i < 7; ++i) {
                e[2 * i + side] = val[i];
                val[i] += st[i];
            }
        }
    }

    void triangle(const float* a, const float* b, const float* c)
    {
        fy_ = INT32_MAX;
        ey_ = INT32_MIN;
        const float* vs[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            const float* s = vs[i];
            const float* e = vs[(i + 1) % 3];
            const float s7[7] = {s[0], s[2], s[3], s[4], s[5], s[6], s[7]};
            const float e7[7] = {e[0], e[2], e[3], e[4], e[5], e[6], e[7]};
            const int32_t y0 = tr(s[1]), y1 = tr(e[1]);
            // Edges running down the screen fill one column of the pairs, edges running up the
            // other. Which column is on the left depends on the winding, and fill() sorts that out
            // for each row.
            walk(y0, y1, y0 > y1 ? 1 : 0, s7, e7);
            if (y0 < fy_) fy_ = y0;
            if (y0 > ey_) ey_ = y0;
        }
        level_ = 0;
        if (poly_ && !poly_->levels.empty()) {
            // The mip level is judged on the middle row alone and holds for the whole triangle.
            // Rows narrower than two pixels keep level 0.
            const float* e = row((fy_ + ey_) >> 1);
            const float w = e[1] - e[0];
            if (w >= 2.0f) {
                const float du = e[11] / e[3] - e[10] / e[2];
                const float dv = e[13] / e[3] - e[12] / e[2];
                // One repeat of the texture is 2^24 coordinate units, so this gives the screen
                // pixels per repeat on each axis, and the smaller one decides. A row 100 pixels
                // wide crossing one repeat gives 100, which picks size 64 out of 256, 128, 64 and
                // 32.
                const float mu = std::fabs(65536.0f * 256.0f * w / du), mv = std::fabs(65536.0f * 256.0f * w / dv);
                const int32_t m = tr(mu < mv ? mu : mv);
                // The smallest level is the fallback when none fits. The search takes the first
                // fit, so it relies on the levels being sorted largest first.
                level_ = int32_t(poly_->levels.size()) - 1;
                for (size_t i = 0; i < poly_->levels.size(); ++i)
                    if (poly_->levels[i].size <= m) {
                        level_ = int32_t(i);
                        break;
                    }
            }
        }
        if (mode_ < 2 || mode_ > 25) return;
        if (mode_ >= 12 && (!poly_ || poly_->levels.empty())) return;
        fill(mode_);
    }

    // One pixel of the frame.
    uint8_t* px(int32_t x, int32_t y) { return &t_.frame[(size_t(y) * t_.width + x) * 2]; }

    struct Tex {
        int32_t r, g, b, a;  // a: the alpha of mapalpha (0-255); binary: pass
        bool pass;
    };

    Tex texel(const Level& L, int32_t ui, int32_t vi) const
    {
        int k = 0;
        while ((1 << k) < L.size) ++k;
        // Sizes must be powers of two, as the masks make coordinates wrap. For size 64, k is 6: a
        // u of 0x800000 gives column 32, and the same v gives 2048, the start of row 32.
        const int32_t idx = ((ui >> (24 - k)) & (L.size - 1)) + ((vi >> (24 - 2 * k)) & ((L.size - 1) * L.size));
        Tex out{};
        if (poly_->depth == 8) {
            const uint8_t* e = L.pal + 4 * L.pic[idx];
            out = {e[1], e[2], e[3], e[0], e[0] >= 128};
        } else {
            const int32_t t = L.pic[2 * idx] | (L.pic[2 * idx + 1] << 8);
            if (poly_->depth == 12) {
                int32_t a = (t >> 12) << 4;
                // Four-bit alpha 8 stays at 128, while 9 to 15 become 159 to 255, so the highest
                // value reaches full alpha.
                if (a > 128) a += 15;
                out = {((t >> 8) & 15) << 4, ((t >> 4) & 15) << 4, (t & 15) << 4, a, (t >> 12) >= 8};
            } else if (poly_->depth == 15) {
                out = {((t >> 10) & 31) << 3, ((t >> 5) & 31) << 3, (t & 31) << 3, (t & 0x8000) ? 255 : 0,
                       (t & 0x8000) != 0};
            } else {
                out = {(t >> 8) & 0xF8, ((t >> 5) & 63) << 2, (t & 31) << 3, 255, true};
            }
        }
        return out;
    }

    // blend: 0 opaque, 1 trans, 2 add, 3 sub, 4 mul.
    static int32_t chan(int32_t blend, int32_t d, int32_t m, int32_t dc, int32_t a)
    {
        switch (blend) {
        case 0: return clampc(dc + m);
        case 1: return clampc(d + dc + ((a * (m - d)) >> 8));
        case 2: return clampc(d + m + dc);
        case 3: return clampc(d - m + dc);
        // The shift by 7 makes 128 the neutral factor: a destination of 100 times 192 gives 150,
        // before dither.
        default: return clampc(dc + ((d * m) >> 7));
        }
    }

    void fill(int32_t mode)
    {
        if (fy_ == ey_) return;
        const bool textured = mode >= 12;
        // Modes fall into four runs: 2-6 flat, 7-11 shaded, 12-18 flat textured, 19-25 shaded
        // textured. Mode 20 is thus a shaded textured polygon of kind 1.
        const int32_t base = textured ? (mode >= 19 ? mode - 19 : mode - 12) : (mode >= 7 ? mode - 7 : mode - 2);
        const bool gour = (mode >= 7 && mode <= 11) || mode >= 19;
        int32_t kind = base;  // 0 map, 1 trans, 2 add, 3 sub, 4 mul, 5 binary, 6 alpha
        const int32_t depth = textured ? poly_->depth : 0;
        // 16-bit texels carry no alpha, so binary becomes opaque and alpha becomes trans. This has
        // to precede the alpha test below, so that such a polygon also vanishes at alpha 0 and
        // turns opaque, writing depth, at 255.
        if (depth == 16 && kind == 5) kind = 0;
        if (depth == 16 && kind == 6) kind = 1;
        if (kind == 1) {
            if (alpha_ == 0) return;
            if (alpha_ == 255) kind = 0;
        }
        // In these cases span() scales all three texel channels by the interpolated red alone;
        // green and blue of the vertices have no effect.
        const bool redonly = textured && gour && depth != 8 && (kind == 0 || kind == 5);
        // Flat colour comes from the fan's first vertex, so all triangles of one fan share it.
        const float q0 = first_[2];
        const int32_t fr = tr(first_[3] * (1.0f / (65536.0f * q0)));
        const int32_t fg = tr(first_[4] * (1.0f / (65536.0f * q0)));
        const int32_t fb = tr(first_[5] * (1.0f / (65536.0f * q0)));
        const Level* L = textured ? &poly_->levels[level_] : nullptr;
        for (int32_t y = fy_; y < ey_; ++y) {
            const float* e = row(y);
            int32_t xl = tr(e[0]), xr = tr(e[1]);
            int l = 0, r = 1;
            if (xl > xr) {
                std::swap(xl, xr);
                l = 1;
                r = 0;
            }
            if (xr - 1 < xl) continue;
            const float ql = e[2 + l], qr = e[2 + r];
            // Depth test of the whole span, plainly.
            const int32_t n = xr - xl;  // pixels xl .. xr - 1
            const float dl = 512.0f / ql, dr = 512.0f / qr;
            const float dstep = (dr - dl) / float(n);
            std::vector<bool> vis(static_cast<size_t>(n), false);
            float d = dl;
            // Only opaque kinds store depth during the test. Binary pixels store theirs in span(),
            // once the texel has passed, and blended kinds leave the buffer as it was.
            const bool writes = kind == 0;
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t v = zconv(d);
                uint32_t& w = t_.z[size_t(y) * t_.width + xl + i];
                vis[size_t(i)] = v <= w;
                if (vis[size_t(i)] && writes) w = v;
                d += dstep;
            }
            // Colour per row.
            int32_t c0[3] = {0, 0, 0}, cs[3] = {0, 0, 0};
            if (gour) {
                for (int c = 0; c < 3; ++c) {
                    const float vl = e[4 + 2 * c + l] / ql, vr = e[4 + 2 * c + r] / qr;
                    c0[c] = tr(vl);
                    if (!textured) cs[c] = tr((vr - vl) / float(xr - xl + 1));
                    else cs[c] = ((tr(vr - vl) << 4) / (xr - xl + 1)) >> 4;
                }
            }
            const float inv = 1.0f / float(xr - xl + 1);
            const float ul = e[10 + l], vl = e[12 + l];
            const float dq = (qr - ql) * inv, du = (e[10 + r] - ul) * inv, dv = (e[12 + r] - vl) * inv;
            const float z0 = 512.0f / ql, dz = (512.0f / qr - 512.0f / ql) / float(xr - xl);
            // Visible sub-spans in order.
            for (int32_t i = 0; i < n;) {
                if (!vis[size_t(i)]) {
                    ++i;
                    continue;
                }
                int32_t j = i;
                while (j + 1 < n && vis[size_t(j + 1)]) ++j;
                span(mode, kind, gour, textured, redonly, depth, L, y, xl, xl + i, xl + j, fr, fg, fb, c0, cs, ql, ul,
                     vl, dq, du, dv, z0, dz);
                i = j + 1;
            }
        }
    }

    void span(int32_t mode, int32_t kind, bool gour, bool textured, bool redonly, int32_t depth, const Level* L,
              int32_t y, int32_t xl, int32_t sx, int32_t ex, int32_t fr, int32_t fg, int32_t fb, const int32_t* c0,
              const int32_t* cs, float ql, float ul, float vl, float dq, float du, float dv, float z0, float dz)
    {
        const int32_t k = sx - xl;
        int32_t c[3];
        for (int i = 0; i < 3; ++i) c[i] = k == 0 ? c0[i] : c0[i] + cs[i] * k;
        // The dither column restarts with each visible run, so it depends on where the run begins.
        // Pixel 7 has column 0 in a run from 5, but column 2 in a run from 7.
        int32_t col = (2 * sx) & 3;
        const int32_t dy = y & 3;
        const int32_t blend = kind == 5 ? 0 : (kind == 6 ? 1 : kind);
        auto put = [&](int32_t x, int32_t ui, int32_t vi, float z) {
            uint8_t* p = px(x, y);
            const int32_t dv16 = p[0] | (p[1] << 8);
            const int32_t d[3] = {(dv16 >> 8) & 0xF8, ((dv16 >> 5) & 63) << 2, (dv16 & 31) << 3};
            int32_t m[3];
            int32_t a = alpha_;
            if (!textured) {
                for (int i = 0; i < 3; ++i) m[i] = gour ? (c[i] >> 16) : (i == 0 ? fr : i == 1 ? fg : fb);
            } else {
                // Pass and alpha come from the texel at the plain coordinates, colour from the one
                // at the dithered coordinates, so the offsets do not shift a cut-out's outline.
                const Tex plain = texel(*L, ui, vi);
                if (kind == 5) {
                    if (!plain.pass) return;
                    t_.z[size_t(y) * t_.width + x] = zconv(z);
                }
                if (kind == 6) a = (plain.a * alpha_) >> 8;
                const int32_t D = L->dither[dy * 4 + col];
                const Tex t = texel(*L, ui + D, vi + D);
                const int32_t s[3] = {t.r, t.g, t.b};
                for (int i = 0; i < 3; ++i) {
                    int32_t mult;
                    if (!gour) mult = i == 0 ? fr : i == 1 ? fg : fb;
                    else if (redonly) mult = (c[0] >> 16) & 255;
                    else mult = c[i] >> 16;
                    m[i] = (s[i] * mult) >> 8;
                }
            }
            const int32_t rr = chan(blend, d[0], m[0], kDither[0][dy][col], a);
            const int32_t gg = chan(blend, d[1], m[1], kDither[1][dy][col], a);
            const int32_t bb = chan(blend, d[2], m[2], kDither[0][dy][col], a);
            const int32_t out = ((rr & 0xF8) << 8) | ((gg & 0xFC) << 3) | (bb >> 3);
            p[0] = uint8_t(out);
            p[1] = uint8_t(out >> 8);
        };
        // Runs for every pixel, including those a binary texel rejects, to keep colour and dither
        // column in step with x.
        auto advance = [&]() {
            for (int i = 0; i < 3; ++i) c[i] += cs[i];
            col = (col + 1) & 3;
        };
        if (!textured) {
            for (int32_t x = sx; x <= ex; ++x) {
                put(x, 0, 0, 0.0f);
                advance();
            }
            return;
        }
        float q = ql, u = ul, v = vl;
        if (k != 0) {
            q = ql + dq * float(k);
            u = ul + du * float(k);
            v = vl + dv * float(k);
        }
        float uf = u * (1.0f / q), vf = v * (1.0f / q);
        float z = z0 + dz * float(k);
        const int32_t len = ex - sx + 1;
        int32_t x = sx;
        // The perspective division is done once per 16 pixels, with straight steps between. Each
        // block restarts from the divided value, so rounding in su and sv does not build up along
        // the row.
        for (int32_t b = 0; b < (len >> 4); ++b) {
            q += 16.0f * dq;
            u += 16.0f * du;
            v += 16.0f * dv;
            const float ub = u * (1.0f / q), vb = v * (1.0f / q);
            int32_t ui = tr(uf), vi = tr(vf);
            const int32_t su = tr(ub - uf) >> 4, sv = tr(vb - vf) >> 4;
            for (int32_t j = 0; j < 16; ++j, ++x) {
                put(x, ui, vi, z);
                ui += su;
                vi += sv;
                z += dz;
                advance();
            }
            uf = ub;
            vf = vb;
        }
        const int32_t rest = len & 15;
        if (rest > 0) {
            const float qe = ql + dq * float(ex - xl);
            const float ue = (ul + du * float(ex - xl)) * (1.0f / qe), ve = (vl + dv * float(ex - xl)) * (1.0f / qe);
            int32_t ui = tr(uf), vi = tr(vf);
            // The target is the run's last pixel, yet the step divides by the pixel count, so that
            // pixel stops one step short. A run of 37 is two blocks and a rest of 5, ending at 4/5
            // of the way.
            const int32_t su = tr((ue - uf) * (1.0f / float(rest))), sv = tr((ve - vf) * (1.0f / float(rest)));
            for (int32_t j = 0; j < rest; ++j, ++x) {
                put(x, ui, vi, z);
                ui += su;
                vi += sv;
                z += dz;
                advance();
            }
        }
        (void)mode;
    }

    void wire(const float* a, const float* b, const float* colour)
    {
        if (t_.flag & 2) return;  // white debug lines: not modelled
        const int32_t r = tr(colour[3] / (65536.0f * colour[2]));
        const int32_t g = tr(colour[4] / (65536.0f * colour[2]));
        const int32_t bl = tr(colour[5] / (65536.0f * colour[2]));
        const int32_t c = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((bl >> 3) & 31);
        float x0 = a[0], y0 = a[1], x1 = b[0], y1 = b[1];
        float d0 = 512.0f / a[2], d1 = 512.0f / b[2];
        // Only the right and bottom limits are clamped here; coordinates must already be zero or
        // more, as they index the buffers directly.
        if (x0 >= float(t_.xmax + 1)) x0 = float(t_.xmax);
        if (x1 >= float(t_.xmax + 1)) x1 = float(t_.xmax);
        if (y0 >= float(t_.ymax + 1)) y0 = float(t_.ymax);
        if (y1 >= float(t_.ymax + 1)) y1 = float(t_.ymax);
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            std::swap(d0, d1);
        }
        const float ax = std::fabs(x1 - x0), ay = std::fabs(y1 - y0);
        const int32_t n = tr(ax > ay ? ax : ay);
        // The longer axis sets the count: from x 0 to 10 there are 11 pixels stepping by 10/11,
        // the last at about 9.09.
        const float sx = (x1 - x0) / float(n + 1), sy = (y1 - y0) / float(n + 1), sd = (d1 - d0) / float(n + 1);
        float x = x0, y = y0, d = d0;
        for (int32_t i = 0; i <= n; ++i) {
            const size_t at = size_t(tr(y)) * t_.width + size_t(tr(x));
            const uint32_t v = zconv(d);
            if (v <= t_.z[at]) {
                t_.z[at] = v;
                t_.frame[at * 2] = uint8_t(c);
                t_.frame[at * 2 + 1] = uint8_t(c >> 8);
            }
            x += sx;
            y += sy;
            d += sd;
        }
    }
};

}  // namespace rasterref
