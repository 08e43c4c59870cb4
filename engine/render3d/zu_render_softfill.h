// The one span filler of the software rasteriser, instantiated at compile
// time over texel depth (none, 8, 12, 15, 16), colour source (flat,
// Gouraud, Gouraud red only) and blend (opaque, trans, add, sub, mul, binary,
// alpha). zu_render_softfill.cpp instantiates the ten untextured members,
// zu_render_softtex.cpp the 56 textured and Gouraud-textured ones.
//
// Every channel goes through one blend formula (blend below) on a source m:
// the colour itself for the untextured members, (texel * multiplier) >> 8 for
// the textured ones. Sums and products wrap as 32-bit ints would.
#pragma once
#include <cstdint>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_numeric.h"
#include "zu_render_soft.h"

namespace zu_softfill {

enum : int { OPAQUE = 0, TRANS, ADD, SUB, MUL, BINARY, ALPHA };
enum : int { FLAT = 0, GOUR, GOURRED };

inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t clamp(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One channel: d destination, m source, dc dither, a alpha.
template <int B>
inline int32_t blend(int32_t d, int32_t m, int32_t dc, int32_t a)
{
    if constexpr (B == OPAQUE || B == BINARY) return clamp(wrap(int64_t(dc) + m));
    else if constexpr (B == TRANS || B == ALPHA)
        return clamp(wrap(int64_t(d) + dc + (wrap(int64_t(a) * wrap(int64_t(m) - d)) >> 8)));
    else if constexpr (B == ADD) return clamp(wrap(int64_t(d) + m + dc));
    else if constexpr (B == SUB) return clamp(wrap(int64_t(d) - m + dc));
    else return clamp(wrap(int64_t(dc) + (wrap(int64_t(d) * m) >> 7)));
}

// The opaque member a trans member hands a polygon of alpha 255 to: the
// Gouraud-textured members of 12, 15 and 16 bits are red only.
template <int T, int C>
constexpr int opaquecolour()
{
    return (T > 8 && C == GOUR) ? GOURRED : C;
}

struct texel {
    int32_t r, g, b;
};

template <int T>
inline texel fetch(const uint8_t* pic, const uint8_t* pal, int32_t i)
{
    if constexpr (T == 8) {
        const uint8_t* e = pal + 4 * pic[i];
        return {e[1], e[2], e[3]};
    } else {
        const int32_t t = pic[2 * i] | (pic[2 * i + 1] << 8);
        if constexpr (T == 12) return {((t >> 8) & 15) << 4, ((t >> 4) & 15) << 4, (t & 15) << 4};
        else if constexpr (T == 15) return {((t >> 10) & 31) << 3, ((t >> 5) & 31) << 3, (t & 31) << 3};
        else return {(t >> 8) & 0xF8, ((t >> 5) & 63) << 2, (t & 31) << 3};
    }
}

// Texel alpha as mapalpha reads it (0-255).
template <int T>
inline int32_t fetchalpha(const uint8_t* pic, const uint8_t* pal, int32_t i)
{
    if constexpr (T == 8) return pal[4 * pic[i]];
    else if constexpr (T == 12) {
        const int32_t a = (pic[2 * i + 1] >> 4) << 4;
        return a > 128 ? a + 15 : a;
    } else if constexpr (T == 15) return (pic[2 * i + 1] & 0x80) ? 255 : 0;
    else return 255;
}

// The binary members' test.
template <int T>
inline bool passes(const uint8_t* pic, const uint8_t* pal, int32_t i)
{
    if constexpr (T == 8) return pal[4 * pic[i]] >= 128;
    else if constexpr (T == 12) return (pic[2 * i + 1] >> 4) >= 8;
    else if constexpr (T == 15) return (pic[2 * i + 1] & 0x80) != 0;
    else return true;
}

inline uint16_t pack(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// What one pixel loop needs.
struct pixelstate {
    int32_t dy;                  // y & 3
    int32_t col;                 // dither column
    int32_t alpha;               // polygon alpha
    int32_t mr, mg, mb;          // flat colour or multipliers
    int32_t cr, cg, cb;          // Gouraud interpolants (16.16)
    int32_t sr, sg, sb;          // their steps
    // The level's fields, copied so that the pixel stores (bytes, which may
    // alias anything) do not make the loops reload them.
    int32_t ushift, umask, vshift, vmask;
    int32_t dither[16];
    const uint8_t* pic;
    const uint8_t* pal;
    float z, dz;                 // binary members
    uint32_t* zword;
};

// Draws one pixel at p (low byte first) with texel coordinates ui, vi.
template <int T, int C, int B>
inline void pixel(pixelstate& s, uint8_t* p, int32_t ui, int32_t vi)
{
    const int32_t dr = zu_render_ditheringmatrix[0][s.dy][s.col];
    const int32_t dg = zu_render_ditheringmatrix[1][s.dy][s.col];
    int32_t a = s.alpha;
    int32_t mr, mg, mb;
    if constexpr (T == 0) {
        if constexpr (C == FLAT) {
            mr = s.mr;
            mg = s.mg;
            mb = s.mb;
        } else {
            mr = s.cr >> 16;
            mg = s.cg >> 16;
            mb = s.cb >> 16;
        }
    } else {
        if constexpr (B == BINARY && T != 16) {
            const int32_t i0 = (s.umask & (ui >> s.ushift)) + (s.vmask & (vi >> s.vshift));
            if (!passes<T>(s.pic, s.pal, i0)) return;
            *s.zword = zu_render_depthword(s.z);
        }
        if constexpr (B == ALPHA && T != 16) {
            const int32_t i0 = (s.umask & (ui >> s.ushift)) + (s.vmask & (vi >> s.vshift));
            a = wrap(int64_t(fetchalpha<T>(s.pic, s.pal, i0)) * s.alpha) >> 8;
        }
        const int32_t D = s.dither[s.dy * 4 + s.col];
        const int32_t i = (s.umask & (wrap(int64_t(ui) + D) >> s.ushift)) + (s.vmask & (wrap(int64_t(vi) + D) >> s.vshift));
        const texel t = fetch<T>(s.pic, s.pal, i);
        int32_t kr, kg, kb;
        if constexpr (C == FLAT) {
            kr = s.mr;
            kg = s.mg;
            kb = s.mb;
        } else if constexpr (C == GOUR) {
            kr = s.cr >> 16;
            kg = s.cg >> 16;
            kb = s.cb >> 16;
        } else {
            kr = kg = kb = (s.cr >> 16) & 255;
        }
        mr = wrap(int64_t(t.r) * kr) >> 8;
        mg = wrap(int64_t(t.g) * kg) >> 8;
        mb = wrap(int64_t(t.b) * kb) >> 8;
    }
    int32_t d_r = 0, d_g = 0, d_b = 0;
    if constexpr (B != OPAQUE && B != BINARY) {
        const int32_t v = p[0] | (p[1] << 8);
        d_r = (v >> 8) & 0xF8;
        d_g = ((v >> 5) & 63) << 2;
        d_b = (v & 31) << 3;
    }
    const uint16_t out = pack(blend<B>(d_r, mr, dr, a), blend<B>(d_g, mg, dg, a), blend<B>(d_b, mb, dr, a));
    p[0] = static_cast<uint8_t>(out);
    p[1] = static_cast<uint8_t>(out >> 8);
}

template <int T, int C>
inline void stepcolour(pixelstate& s)
{
    if constexpr (C != FLAT) {
        s.cr = wrap(int64_t(s.cr) + s.sr);
        if constexpr (C == GOUR) {
            s.cg = wrap(int64_t(s.cg) + s.sg);
            s.cb = wrap(int64_t(s.cb) + s.sb);
        }
    }
}

template <int T, int C, int B>
void fill()
{
    const zu_trenderpolygon& p = ptr_trenderpolygon;
    const zu_teng3d& e = ptr_teng3d;
    if (p.firsty == p.endy) return;
    if constexpr (B == TRANS) {
        if (p.alpha == 0) return;
        if (p.alpha == 255) {
            fill<T, opaquecolour<T, C>(), OPAQUE>();
            return;
        }
    }
    if (!e.screen || !e.span || !zu_render_zbuffer || !ptr_trenderzbufscan) return;
    pixelstate s{};
    s.alpha = p.alpha;
    if constexpr (C == FLAT) {
        const float inv = 1.0f / (65536.0f * p.first[2]);
        s.mr = zu_ftoi(p.first[3] * inv);
        s.mg = zu_ftoi(p.first[4] * inv);
        s.mb = zu_ftoi(p.first[5] * inv);
    }
    if constexpr (T != 0) {
        if (!p.material) return;
        const auto* tex = static_cast<const zu_trendertexture*>(p.material->handle3d);
        const int32_t li = ptr_trenderdeltamipmap.level;
        if (!tex || !tex->firstlevel || li < 0 || li >= tex->nblevel) return;
        const zu_trendermiplevel& L = tex->firstlevel[li];
        if (!L.bitmap || !L.bitmap->picture || !L.dither) return;
        s.ushift = L.ushift;
        s.umask = L.umask;
        s.vshift = L.vshift;
        s.vmask = L.vmask;
        for (int32_t i = 0; i < 16; ++i) s.dither[i] = L.dither[i];
        s.pic = L.bitmap->picture;
        s.pal = L.bitmap->palette;
        if (T == 8 && !s.pal) return;
    }
    const int32_t zwidth = zu_render_zbufferwidth();
    auto* frame = reinterpret_cast<uint8_t*>(e.screen);
    int64_t y0 = p.firsty, y1 = int64_t(p.endy) - 1;
    if (y0 < e.ymin) y0 = e.ymin;
    if (y0 < 0) y0 = 0;
    if (y1 > e.ymax) y1 = e.ymax;
    if (y1 >= e.nbspan) y1 = int64_t(e.nbspan) - 1;
    for (int64_t yy = y0; yy <= y1; ++yy) {
        const int32_t y = static_cast<int32_t>(yy);
        const zu_trenderedge& E = e.span[y];
        int32_t xl = zu_ftoi(E.x[0]), xr = zu_ftoi(E.x[1]);
        int32_t l = 0, r = 1;
        if (xl > xr) {
            const int32_t t = xl;
            xl = xr;
            xr = t;
            l = 1;
            r = 0;
        }
        if (int64_t(xr) - 1 < xl) continue;
        const float ql = E.q[l], qr = E.q[r];
        // Colour set-up of the row.
        int32_t c0r = 0, c0g = 0, c0b = 0;
        if constexpr (C != FLAT) {
            const float fl[3] = {E.r[l] / ql, E.g[l] / ql, E.b[l] / ql};
            const float fr[3] = {E.r[r] / qr, E.g[r] / qr, E.b[r] / qr};
            int32_t st[3], c0[3];
            const int32_t nch = C == GOURRED ? 1 : 3;
            for (int32_t c = 0; c < nch; ++c) {
                c0[c] = zu_ftoi(fl[c]);
                if constexpr (T == 0) {
                    st[c] = zu_ftoi((fr[c] - fl[c]) / static_cast<float>(int64_t(xr) - xl + 1));
                } else {
                    const int32_t n = wrap(int64_t(xr) - xl + 1);
                    st[c] = zu_div(zu_shl(zu_ftoi(fr[c] - fl[c]), 4), n) >> 4;
                }
            }
            c0r = c0[0];
            s.sr = st[0];
            if constexpr (C == GOUR) {
                c0g = c0[1];
                c0b = c0[2];
                s.sg = st[1];
                s.sb = st[2];
            }
        }
        // Texture set-up of the row.
        float dq = 0, du = 0, dv = 0, ul = 0, vl = 0;
        float z0 = 0, dz = 0;
        if constexpr (T != 0) {
            const float inv = 1.0f / static_cast<float>(int64_t(xr) - xl + 1);
            ul = E.u[l];
            vl = E.v[l];
            dq = (qr - ql) * inv;
            du = (E.u[r] - ul) * inv;
            dv = (E.v[r] - vl) * inv;
            if constexpr (B == BINARY && T != 16) {
                z0 = 512.0f / ql;
                dz = (512.0f / qr - 512.0f / ql) / static_cast<float>(int64_t(xr) - xl);
            }
        }
        constexpr bool write = B == OPAQUE || (B == BINARY && T == 16);
        const int32_t count = write ? zu_render_zbufferspan(xl, xr - 1, y, ql, qr)
                                    : zu_render_zbufferspanreadonly(xl, xr - 1, y, ql, qr);
        s.dy = y & 3;
        uint8_t* rowp = frame + int64_t(y) * e.pitch;
        for (int32_t si = 0; si < count; ++si) {
            const int32_t sx = ptr_trenderzbufscan[si].left, ex = ptr_trenderzbufscan[si].right;
            const int64_t k = int64_t(sx) - xl;
            s.col = (2 * sx) & 3;
            if constexpr (C != FLAT) {
                s.cr = k == 0 ? c0r : wrap(int64_t(c0r) + int64_t(wrap(int64_t(s.sr) * k)));
                if constexpr (C == GOUR) {
                    s.cg = k == 0 ? c0g : wrap(int64_t(c0g) + int64_t(wrap(int64_t(s.sg) * k)));
                    s.cb = k == 0 ? c0b : wrap(int64_t(c0b) + int64_t(wrap(int64_t(s.sb) * k)));
                }
            }
            uint8_t* px = rowp + int64_t(sx) * 2;
            if constexpr (T == 0 && C == FLAT && B == OPAQUE) {
                // One colour: the four dithered pixels of the row, repeated.
                uint8_t lo[4], hi[4];
                for (int32_t c = 0; c < 4; ++c) {
                    const int32_t dr = zu_render_ditheringmatrix[0][s.dy][c];
                    const int32_t dg = zu_render_ditheringmatrix[1][s.dy][c];
                    const uint16_t v = pack(blend<B>(0, s.mr, dr, 0), blend<B>(0, s.mg, dg, 0), blend<B>(0, s.mb, dr, 0));
                    lo[c] = static_cast<uint8_t>(v);
                    hi[c] = static_cast<uint8_t>(v >> 8);
                }
                int32_t col = s.col;
                for (int32_t x = sx; x <= ex; ++x, px += 2) {
                    px[0] = lo[col];
                    px[1] = hi[col];
                    col = (col + 1) & 3;
                }
            } else if constexpr (T == 0) {
                for (int32_t x = sx; x <= ex; ++x, px += 2) {
                    pixel<T, C, B>(s, px, 0, 0);
                    stepcolour<T, C>(s);
                    s.col = (s.col + 1) & 3;
                }
            } else {
                float q = ql, u = ul, v = vl;
                if (k != 0) {
                    const float fk = static_cast<float>(k);
                    q = ql + dq * fk;
                    u = ul + du * fk;
                    v = vl + dv * fk;
                }
                float iq = 1.0f / q;
                float uf = u * iq, vf = v * iq;
                if constexpr (B == BINARY && T != 16) {
                    s.z = z0 + dz * static_cast<float>(k);
                    s.dz = dz;
                    s.zword = zu_render_zbuffer + int64_t(y) * zwidth + sx;
                }
                const int32_t len = ex - sx + 1;
                const int32_t nb = len >> 4, rest = len & 15;
                const float dq16 = 16.0f * dq, du16 = 16.0f * du, dv16 = 16.0f * dv;
                for (int32_t bi = 0; bi < nb; ++bi) {
                    q += dq16;
                    u += du16;
                    v += dv16;
                    const float ib = 1.0f / q;
                    const float ub = u * ib, vb = v * ib;
                    int32_t ui = zu_ftoi(uf), vi = zu_ftoi(vf);
                    const int32_t su = zu_ftoi(ub - uf) >> 4, sv = zu_ftoi(vb - vf) >> 4;
                    for (int32_t j = 0; j < 16; ++j, px += 2) {
                        pixel<T, C, B>(s, px, ui, vi);
                        ui = wrap(int64_t(ui) + su);
                        vi = wrap(int64_t(vi) + sv);
                        stepcolour<T, C>(s);
                        s.col = (s.col + 1) & 3;
                        if constexpr (B == BINARY && T != 16) {
                            s.z += s.dz;
                            ++s.zword;
                        }
                    }
                    uf = ub;
                    vf = vb;
                }
                if (rest > 0) {
                    const float fe = static_cast<float>(int64_t(ex) - xl);
                    const float qe = ql + dq * fe;
                    const float ie = 1.0f / qe;
                    const float ue = (ul + du * fe) * ie, ve = (vl + dv * fe) * ie;
                    int32_t ui = zu_ftoi(uf), vi = zu_ftoi(vf);
                    const float ir = 1.0f / static_cast<float>(rest);
                    const int32_t su = zu_ftoi((ue - uf) * ir), sv = zu_ftoi((ve - vf) * ir);
                    for (int32_t j = 0; j < rest; ++j, px += 2) {
                        pixel<T, C, B>(s, px, ui, vi);
                        ui = wrap(int64_t(ui) + su);
                        vi = wrap(int64_t(vi) + sv);
                        stepcolour<T, C>(s);
                        s.col = (s.col + 1) & 3;
                        if constexpr (B == BINARY && T != 16) {
                            s.z += s.dz;
                            ++s.zword;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace zu_softfill
