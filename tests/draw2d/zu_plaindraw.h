// Straightforward loops of the drawing formulas the fast paths vectorise or
// shortcut: one pixel at a time, the way the formulas read, with every early
// exit. The tests compare the module against them on random pictures and the
// benchmarks time them beside the module as its reference.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace zu_plain {

// A blit modulator in its normalised form: below 0 gives 0, above 192 one
// more, at most 255.
inline int32_t normblit(int32_t m) { return m < 0 ? 0 : (m > 192 ? (m >= 255 ? 255 : m + 1) : m); }

struct argb {
    int32_t a, r, g, b;
};

inline argb read565(const uint8_t* p)
{
    const int32_t w = p[0] | (p[1] << 8);
    return {255, (w >> 11) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3};
}
inline void write565(uint8_t* p, int32_t r, int32_t g, int32_t b)
{
    const int32_t w = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
}
inline argb readpixel(const uint8_t* p, int32_t depth)
{
    if (depth == 16) return read565(p);
    return {p[0], p[1], p[2], p[3]};
}

// One pixel of alpha modes 10 and 11: source pixel sp (depth 16 or 32, or
// with the palette given also 8 or 24, as readsource) over destination pixel
// dp (depth 16 or 32), modulators already normalised and the mode already
// reduced. screen: a source without alpha is covered by the alpha modulator
// (the screen's rule) instead of by alpha 255 under it.
inline argb readsource(const uint8_t* p, int32_t depth, const uint8_t* palette);
inline void alphapixel(uint8_t* dp, int32_t ddepth, const uint8_t* sp, int32_t sdepth, int32_t mode, argb m,
                       bool screen, const uint8_t* palette = nullptr)
{
    const argb s = palette ? readsource(sp, sdepth, palette) : readpixel(sp, sdepth);
    int32_t t;
    if ((sdepth == 16 || sdepth == 24) && screen) {
        t = m.a;
    } else {
        t = (m.a * s.a) >> 8;
        if (t == 0) return;
        if (t > 192) t += 1;
    }
    int32_t r = s.r, g = s.g, b = s.b;
    if (mode == 11) {
        r = (r * m.r) >> 8;
        g = (g * m.g) >> 8;
        b = (b * m.b) >> 8;
    }
    const argb d = readpixel(dp, ddepth);
    r = d.r + ((t * (r - d.r)) >> 8);
    g = d.g + ((t * (g - d.g)) >> 8);
    b = d.b + ((t * (b - d.b)) >> 8);
    if (ddepth == 16) {
        write565(dp, r, g, b);
    } else {
        const int32_t a = d.a + t;
        dp[0] = static_cast<uint8_t>(a > 255 ? 255 : a);
        dp[1] = static_cast<uint8_t>(r);
        dp[2] = static_cast<uint8_t>(g);
        dp[3] = static_cast<uint8_t>(b);
    }
}

// Alpha modes 10 and 11 of a block blit of w x h pixels (source at sx, sy of
// a picture sstride pixels wide, depth 16 or 32) into a destination of depth
// 16 or 32 at x, y (dstride pixels wide), as alphapixel.
inline void alphablit(uint8_t* dst, int32_t dstride, int32_t ddepth, int32_t x, int32_t y, const uint8_t* src,
                      int32_t sstride, int32_t sdepth, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t mode,
                      argb m, bool screen)
{
    const int32_t dbpp = ddepth / 8, sbpp = sdepth / 8;
    for (int32_t j = 0; j < h; j++)
        for (int32_t i = 0; i < w; i++)
            alphapixel(dst + ((int64_t(y) + j) * dstride + x + i) * dbpp, ddepth,
                       src + ((int64_t(sy) + j) * sstride + sx + i) * sbpp, sdepth, mode, m, screen);
}

// A picture in memory: pixels, size and depth.
struct picture {
    uint8_t* p;
    int32_t w, h, depth;
};
inline int32_t bytesper(int32_t depth) { return (depth + 7) / 8; }

// A stretch of the source rectangle sx, sy, sw x sh over the destination
// rectangle x, y, w x h (sizes differing), sampled in 20.12 fixed point from
// the top left of the clipped rectangle: a destination cut on the left or top
// moves the source start by the cut times the step, rounded down (screen) or
// the cut's magnitude times the step rounded down (bitmaps); samples outside
// the source are not drawn. Mode 0 copies (the stored bytes between equal
// depths, else 16-bit words packed from the channels), modes 10 and 11 as
// alphapixel, modulators normalised, mode reduced.
inline void zoom(picture dst, int32_t x, int32_t y, int32_t w, int32_t h, const picture& src, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, int32_t mode, argb m, bool screen)
{
    const int64_t stepx = (int64_t(sw) << 12) / w, stepy = (int64_t(sh) << 12) / h;
    int64_t dx = x, dy = y, dw = w, dh = h, ssx = sx, ssy = sy;
    if (dx < 0) {
        ssx += screen ? -((dx * stepx) >> 12) : ((-dx) * stepx) >> 12;
        dw += dx;
        dx = 0;
    }
    if (dy < 0) {
        ssy += screen ? -((dy * stepy) >> 12) : ((-dy) * stepy) >> 12;
        dh += dy;
        dy = 0;
    }
    if (dx + dw > dst.w) dw = dst.w - dx;
    if (dy + dh > dst.h) dh = dst.h - dy;
    if (ssx >= src.w || ssy >= src.h) return;
    const int32_t dbpp = bytesper(dst.depth), sbpp = bytesper(src.depth);
    for (int64_t j = 0; j < dh; j++) {
        const int64_t v = ssy + ((j * stepy) >> 12);
        if (v < 0 || v >= src.h) continue;
        for (int64_t i = 0; i < dw; i++) {
            const int64_t u = ssx + ((i * stepx) >> 12);
            if (u < 0 || u >= src.w) continue;
            const uint8_t* s = src.p + (v * src.w + u) * sbpp;
            uint8_t* d = dst.p + ((dy + j) * dst.w + dx + i) * dbpp;
            if (mode != 0) {
                alphapixel(d, dst.depth, s, src.depth, mode, m, screen);
            } else if (dst.depth == src.depth) {
                std::memcpy(d, s, static_cast<size_t>(dbpp));
            } else {
                const argb c = readpixel(s, src.depth);
                write565(d, c.r, c.g, c.b);
            }
        }
    }
}

// A 16-bit picture (sw x sh) stretched in 20.12 fixed point over dw x dh
// pixels of a 16-bit destination at 0, 0, copied (mode 0) or blended with
// coverage t (mode 10); the destination holds the whole stretch.
inline void zoom16(uint8_t* dst, int32_t dstride, int32_t dw, int32_t dh, const uint8_t* src, int32_t sstride, int32_t sw,
                   int32_t sh, int32_t mode, int32_t t)
{
    const int64_t stepx = (int64_t(sw) << 12) / dw, stepy = (int64_t(sh) << 12) / dh;
    for (int32_t j = 0; j < dh; j++) {
        const uint8_t* row = src + ((j * stepy) >> 12) * sstride * 2;
        for (int32_t i = 0; i < dw; i++) {
            const uint8_t* s = row + ((i * stepx) >> 12) * 2;
            uint8_t* d = dst + (int64_t(j) * dstride + i) * 2;
            if (mode == 0) {
                d[0] = s[0];
                d[1] = s[1];
                continue;
            }
            const argb c = read565(s), b = read565(d);
            write565(d, b.r + ((t * (c.r - b.r)) >> 8), b.g + ((t * (c.g - b.g)) >> 8),
                     b.b + ((t * (c.b - b.b)) >> 8));
        }
    }
}

// A modulator of the pixel, line and box primitives in its normalised form:
// below 0 gives 0, above 192 at most 255 and then one more.
inline int32_t normpixel(int32_t m) { return m < 0 ? 0 : (m > 192 ? (m > 255 ? 255 : m) + 1 : m); }

inline int32_t addsat(int32_t d, int32_t s) { return d + s > 255 ? 255 : d + s; }
inline int32_t min255(int32_t v) { return v > 255 ? 255 : v; }

// A source pixel of depth 8 (the palette's entry: alpha, red, green, blue),
// 16, 24 (red, green, blue, read as alpha 255) or 32.
inline argb readsource(const uint8_t* p, int32_t depth, const uint8_t* palette)
{
    if (depth == 8) {
        const uint8_t* e = palette + p[0] * 4;
        return {e[0], e[1], e[2], e[3]};
    }
    if (depth == 24) return {255, p[0], p[1], p[2]};
    return readpixel(p, depth);
}

// One pixel of a blit into a 16-bit destination in mode 0 (copy), 2 (add,
// saturated), 3 (add the colour modulated, saturated), 4 and 5 (subtract,
// the same, at least 0), 6 (multiply: s d / 128, at most 255), 7 (multiply by
// the colour and the modulators: m s d / 2^15, at most 255), 8 (binary: a
// source alpha below 128 leaves the pixel, else copy) or 10 and 11 (as
// alphapixel), modulators
// normalised and the mode reduced.
inline void blitpixel16(uint8_t* dp, const uint8_t* sp, int32_t sdepth, const uint8_t* palette, int32_t mode, argb m,
                        bool screen)
{
    if (mode == 10 || mode == 11) {
        alphapixel(dp, 16, sp, sdepth, mode, m, screen, palette);
        return;
    }
    const argb s = readsource(sp, sdepth, palette);
    const argb d = read565(dp);
    auto mod = [](int32_t c, int32_t k) { return (c * k) >> 8; };
    auto subsat = [](int32_t a, int32_t b) { return a - b < 0 ? 0 : a - b; };
    if (mode == 0) {
        write565(dp, s.r, s.g, s.b);
    } else if (mode == 8) {
        if (s.a >= 128) write565(dp, s.r, s.g, s.b);
    } else if (mode == 2) {
        write565(dp, addsat(d.r, s.r), addsat(d.g, s.g), addsat(d.b, s.b));
    } else if (mode == 3) {
        write565(dp, addsat(d.r, mod(s.r, m.r)), addsat(d.g, mod(s.g, m.g)), addsat(d.b, mod(s.b, m.b)));
    } else if (mode == 4) {
        write565(dp, subsat(d.r, s.r), subsat(d.g, s.g), subsat(d.b, s.b));
    } else if (mode == 5) {
        write565(dp, subsat(d.r, mod(s.r, m.r)), subsat(d.g, mod(s.g, m.g)), subsat(d.b, mod(s.b, m.b)));
    } else if (mode == 6) {
        write565(dp, min255((d.r * s.r) >> 7), min255((d.g * s.g) >> 7), min255((d.b * s.b) >> 7));
    } else if (mode == 7) {
        write565(dp, min255((m.r * s.r * d.r) >> 15), min255((m.g * s.g * d.g) >> 15),
                 min255((m.b * s.b * d.b) >> 15));
    }
}

// A block blit of w x h pixels (source at sx, sy of a picture sstride pixels
// wide) into a 16-bit destination at x, y (dstride pixels wide), as
// blitpixel16.
inline void blit16(uint8_t* dst, int32_t dstride, int32_t x, int32_t y, const uint8_t* src, int32_t sstride,
                   int32_t sdepth, const uint8_t* palette, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t mode,
                   argb m, bool screen)
{
    const int32_t sbpp = bytesper(sdepth);
    for (int32_t j = 0; j < h; j++)
        for (int32_t i = 0; i < w; i++)
            blitpixel16(dst + ((int64_t(y) + j) * dstride + x + i) * 2,
                        src + ((int64_t(sy) + j) * sstride + sx + i) * sbpp, sdepth, palette, mode, m, screen);
}

// A box of w x h pixels at x, y (inside) of a 16-bit destination (stride
// pixels wide) in colour c (channels 0..255) in mode 0 (fill), 2 (add,
// saturated) or 10 (blend by coverage t: malpha times the colour's alpha
// / 256, one more above 192, drawn even at 0), modulators in their primitive
// form.
inline void box16(uint8_t* dst, int32_t stride, int32_t x, int32_t y, int32_t w, int32_t h, argb c, int32_t mode,
                  argb m)
{
    int32_t t = (m.a * c.a) >> 8;
    if (t > 192) t += 1;
    for (int32_t j = 0; j < h; j++)
        for (int32_t i = 0; i < w; i++) {
            uint8_t* p = dst + ((int64_t(y) + j) * stride + x + i) * 2;
            const argb d = read565(p);
            if (mode == 0)
                write565(p, c.r, c.g, c.b);
            else if (mode == 2)
                write565(p, addsat(d.r, c.r), addsat(d.g, c.g), addsat(d.b, c.b));
            else if (mode == 10)
                write565(p, d.r + ((t * (c.r - d.r)) >> 8), d.g + ((t * (c.g - d.g)) >> 8),
                         d.b + ((t * (c.b - d.b)) >> 8));
        }
}

// A rotation in fixed point: destination pixel x, y (x0 <= x < x1, y0 <= y
// < y1) takes the source pixel u = cu + ((a (x - cx) + b (y - cy)) >> 12),
// v = cv - ((c (x - cx) - d (y - cy)) >> 12) when it lies in the source
// rectangle ulo <= u < uhi, vlo <= v < vhi; mode 0 copies the stored bytes
// (equal depths), modes 10 and 11 as alphapixel.
struct rotation {
    int64_t cx, cy, cu, cv, a, b, c, d, x0, x1, y0, y1, ulo, uhi, vlo, vhi;
};
// The rotation of the rotozooms: source rectangle sx, sy, sw x sh (cut to
// the bw x bh source on its right and bottom, its left and top at least 0)
// turned about its centre onto the destination rectangle x, y, dw x dh of a
// tw x th target, with the steps kx = sw / dw and ky = sh / dh times cos and
// sin in 20.12 fixed point (truncated), over the square of half side r about
// the destination's centre, clipped to the target. cosv and sinv are the
// engine's table values of the angle (plus a quarter turn), r its square
// root of the half sizes' squares, both given.
inline rotation rotationof(int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                           int32_t sh, int32_t bw, int32_t bh, int32_t tw, int32_t th, float cosv, float sinv, int64_t r)
{
    sx = sx < 0 ? 0 : sx;
    sy = sy < 0 ? 0 : sy;
    if (sw > bw - sx) sw = bw - sx;
    if (sh > bh - sy) sh = bh - sy;
    rotation n{};
    if (sw <= 0 || sh <= 0) return n;
    auto clampto = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    const float kx = float(sw) / float(dw), ky = float(sh) / float(dh);
    n.cx = int64_t(x) + (dw >> 1);
    n.cy = int64_t(y) + (dh >> 1);
    n.cu = sx + (sw >> 1);
    n.cv = sy + (sh >> 1);
    n.a = static_cast<int32_t>(4096.0f * (kx * sinv));
    n.b = static_cast<int32_t>(4096.0f * (kx * cosv));
    n.c = static_cast<int32_t>(4096.0f * (ky * cosv));
    n.d = static_cast<int32_t>(4096.0f * (ky * sinv));
    n.x0 = clampto(n.cx - r, 0, tw - 1);
    n.x1 = clampto(n.cx + r, 0, tw);
    n.y0 = clampto(n.cy - r, 0, th - 1);
    n.y1 = clampto(n.cy + r, 0, th);
    if (x >= n.x1 || y >= n.y1) n.x1 = n.x0;
    n.ulo = sx;
    n.uhi = int64_t(sx) + sw;
    n.vlo = sy;
    n.vhi = int64_t(sy) + sh;
    return n;
}

inline void rotate(picture dst, const picture& src, const rotation& r, int32_t mode, argb m, bool screen)
{
    const int32_t dbpp = bytesper(dst.depth), sbpp = bytesper(src.depth);
    for (int64_t y = r.y0; y < r.y1; y++)
        for (int64_t x = r.x0; x < r.x1; x++) {
            const int64_t u = r.cu + ((r.a * (x - r.cx) + r.b * (y - r.cy)) >> 12);
            const int64_t v = r.cv - ((r.c * (x - r.cx) - r.d * (y - r.cy)) >> 12);
            if (u < r.ulo || u >= r.uhi || v < r.vlo || v >= r.vhi) continue;
            const uint8_t* s = src.p + (v * src.w + u) * sbpp;
            uint8_t* d = dst.p + (y * dst.w + x) * dbpp;
            if (mode == 0)
                std::memcpy(d, s, static_cast<size_t>(dbpp));
            else
                alphapixel(d, dst.depth, s, src.depth, mode, m, screen);
        }
}

// A 16-bit picture (sw x sh) resized to dw x dh by the nearest pixel in
// 16.16 fixed point, row after row into dst (dw pixels wide).
inline void nearest16(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw, int32_t dh)
{
    const int64_t stepx = (int64_t(sw) << 16) / dw, stepy = (int64_t(sh) << 16) / dh;
    for (int32_t y = 0; y < dh; y++)
        for (int32_t x = 0; x < dw; x++)
            std::memcpy(dst + (int64_t(y) * dw + x) * 2, src + (((y * stepy) >> 16) * sw + ((x * stepx) >> 16)) * 2, 2);
}

// The fast 8-bit conversion of a 32-bit picture (n pixels, w wide, h high,
// bytes alpha, red, green, blue) as first written: every pixel tries the 256
// clusters in turn. Fills palette (256 x 4 bytes) and out (n indices).
struct cluster {
    int32_t count, suma, sumy, sumu, sumv, meana, meany, meanu, meanv;
};
struct ayuv {
    int32_t a, y, u, v;
};
inline ayuv toayuv(const uint8_t* p)
{
    const int32_t r = p[1], g = p[2], b = p[3];
    return {p[0], ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16, ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128,
            ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128};
}
inline bool maskedequal(const cluster& k, int32_t a, int32_t y, int32_t u, int32_t v)
{
    return (k.meana & 0xF8) == (a & 0xF8) && (k.meany & 0xFC) == (y & 0xFC) && (k.meanu & 0xF8) == (u & 0xF8) &&
           (k.meanv & 0xF8) == (v & 0xF8);
}
inline int32_t distance(const cluster& k, const ayuv& c)
{
    const int32_t da = k.meana - c.a, dy = k.meany - c.y, du = k.meanu - c.u, dv = k.meanv - c.v;
    return da * da + dy * dy + du * du + dv * dv;
}
inline void remean(cluster& k)
{
    k.meana = k.suma / k.count;
    k.meany = k.sumy / k.count;
    k.meanu = k.sumu / k.count;
    k.meanv = k.sumv / k.count;
}
inline void addto(cluster& k, const ayuv& c)
{
    k.count++;
    k.suma += c.a;
    k.sumy += c.y;
    k.sumu += c.u;
    k.sumv += c.v;
    remean(k);
}
// The means as the palette stores them (YUV back to RGB, clamped).
inline void torgb(int32_t y, int32_t u, int32_t v, uint8_t* e)
{
    const int32_t c = 298 * (y - 16), du = u - 128, dv = v - 128;
    auto clamp = [](int32_t x) { return static_cast<uint8_t>(x < 0 ? 0 : (x > 255 ? 255 : x)); };
    e[1] = clamp((c + 409 * dv + 128) >> 8);
    e[2] = clamp((c - 100 * du - 208 * dv + 128) >> 8);
    e[3] = clamp((c + 516 * du + 128) >> 8);
}
inline void fastconvert8(const uint8_t* picture, int32_t w, int32_t h, uint8_t* palette, uint8_t* out)
{
    const int64_t n = int64_t(w) * h;
    std::vector<cluster> k(256, cluster{0, 0, 0, 0, 0, 0, 0, 0, 0});
    int32_t stepx = 1, stepy = 1;
    if (n >= 0x800000) {
        stepx = (w >> 11) + 1;
        stepy = (h >> 11) + 1;
    }
    for (int32_t y = h - 1; y >= 0; y -= stepy) {
        int32_t x = 0;
        for (int32_t d = w - 1; d >= 0; d -= stepx, x += stepx) {
            const ayuv c = toayuv(picture + (int64_t(y) * w + x) * 4);
            bool placed = false;
            int32_t nearest = 0, best = 0x7FFFFFFF;
            for (int32_t i = 0; i < 256; i++) {
                cluster& q = k[i];
                if (q.count == 0) {
                    q = {1, c.a, c.y, c.u, c.v, c.a, c.y, c.u, c.v};
                    placed = true;
                    break;
                }
                if (maskedequal(q, c.a, c.y, c.u, c.v)) {
                    addto(q, c);
                    placed = true;
                    break;
                }
                const int32_t dist = distance(q, c);
                if (dist < best) {
                    best = dist;
                    nearest = i;
                }
            }
            if (placed) continue;
            addto(k[nearest], c);
            if ((d & 15) == 0) {
                cluster& m = k[nearest];
                for (int32_t i = 0; i < 256; i++) {
                    if (i == nearest || k[i].count == 0 || !maskedequal(k[i], m.meana, m.meany, m.meanu, m.meanv))
                        continue;
                    m.count += k[i].count;
                    m.suma += k[i].suma;
                    m.sumy += k[i].sumy;
                    m.sumu += k[i].sumu;
                    m.sumv += k[i].sumv;
                    remean(m);
                    k[i].count = k[i].suma = k[i].sumy = k[i].sumu = k[i].sumv = 0;
                }
            }
        }
    }
    for (int32_t i = 0; i < 256; i++) {
        palette[i * 4] = static_cast<uint8_t>(k[i].meana);
        torgb(k[i].meany, k[i].meanu, k[i].meanv, palette + i * 4);
    }
    for (int64_t p = n - 1; p >= 0; p--) {
        const ayuv c = toayuv(picture + p * 4);
        int32_t index = -1, nearest = 0, best = 0x7FFFFFFF;
        for (int32_t i = 0; i < 256; i++) {
            if (k[i].count == 0) continue;
            if (maskedequal(k[i], c.a, c.y, c.u, c.v)) {
                index = i;
                break;
            }
            const int32_t dist = distance(k[i], c);
            if (dist < best) {
                best = dist;
                nearest = i;
            }
        }
        out[p] = static_cast<uint8_t>(index >= 0 ? index : nearest);
    }
}

}  // namespace zu_plain
