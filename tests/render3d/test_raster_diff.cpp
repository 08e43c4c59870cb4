// The software rasteriser against its plain model: seeded random polygons in
// every render mode and texel depth, with the alphas at the ends and middle of
// the range, mipmaps on and off and overlapping depths; frame and depth
// buffers must agree bit for bit.
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

#include "raster_testutil.h"

namespace {

class RasterDiffTest : public RasterTest {};

struct Vertex {
    float v[8];
};

std::vector<Vertex> randompolygon(std::mt19937& rng, int32_t w, int32_t h, float qlo, float qhi)
{
    std::uniform_real_distribution<float> fx(0.0f, float(w) - 0.01f), fy(0.0f, float(h) - 0.01f), fq(qlo, qhi),
        fc(0.0f, 255.0f), fu(-600.0f, 600.0f);
    const int32_t n = 3 + int32_t(rng() % 3);
    std::vector<Vertex> out;
    for (int32_t i = 0; i < n; ++i) {
        Vertex p{};
        const float q = fq(rng);
        p.v[0] = fx(rng);
        p.v[1] = fy(rng);
        p.v[2] = q;
        for (int c = 3; c < 6; ++c) p.v[c] = fc(rng) * 65536.0f * q;
        p.v[6] = fu(rng) * 65536.0f * q;
        p.v[7] = fu(rng) * 65536.0f * q;
        out.push_back(p);
    }
    return out;
}

int32_t randomtexel(std::mt19937& rng, int32_t format)
{
    const uint32_t r = rng();
    if (format == ZU_RENDER_FORMAT8) return int32_t(r & 255);
    // Alpha bits spread over both halves so binary and alpha members see both.
    return int32_t(r & 0xFFFF);
}

void randompalette(std::mt19937& rng, std::vector<uint8_t>& pal)
{
    static const uint8_t alphas[] = {0, 1, 127, 128, 200, 255};
    for (int32_t i = 0; i < 256; ++i) {
        pal[size_t(i) * 4] = alphas[rng() % 6];
        for (int c = 1; c < 4; ++c) pal[size_t(i) * 4 + c] = uint8_t(rng());
    }
}

// Draws the same polygons through the engine's entries and through the model.
void drawboth(rasterref::Model& model, const rasterref::Poly* refpoly, zu_tmaterial3d* material, int32_t mode,
              int32_t alpha, const std::vector<Vertex>& poly)
{
    zu_render_polygonshader(material, alpha, mode, 1);
    zu_render_polygonbegin(int32_t(poly.size()));
    model.shader(refpoly, alpha, mode);
    model.begin();
    for (const Vertex& p : poly) {
        zu_render_polygonvertex(p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], p.v[5], p.v[6], p.v[7]);
        model.vertex(p.v);
    }
    zu_render_polygonend();
    model.end();
}

size_t firstdiff(const uint8_t* a, const uint8_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

TEST_F(RasterDiffTest, EveryModeAndDepthAgreesWithTheModel)
{
    static const int32_t kFormats[] = {ZU_RENDER_FORMAT8, ZU_RENDER_FORMAT12, ZU_RENDER_FORMAT15, ZU_RENDER_FORMAT16};
    static const int32_t kAlphas[] = {0, 1, 128, 254, 255};
    static const int32_t kDither[16] = {0,        0x188800, 0x88800, 0x288800, 0x388800, 0xC8800, 0x3C8800, 0x188800,
                                        0x48800,  0x2C8800, 0x1C8800, 0x98800, 0x3F8800, 0x78800, 0x358800, 0x58800};
    install(96, 80);
    int32_t checked = 0;
    for (int32_t mode = 1; mode <= 25; ++mode) {
        const int32_t nformat = mode >= 12 ? 4 : 1;
        for (int32_t f = 0; f < nformat; ++f) {
            for (int32_t mip = 0; mip < 2; ++mip) {
                if (mode < 12 && mip) continue;
                const int32_t format = kFormats[f];
                std::mt19937 rng(uint32_t(mode * 131 + f * 17 + mip * 7 + 1));
                std::vector<int32_t> sizes = mip ? std::vector<int32_t>{64, 32, 16, 8, 4, 2, 1} : std::vector<int32_t>{32};
                RasterTexture tex(format, sizes, [&](int32_t, int32_t) { return randomtexel(rng, format); },
                                  mip ? kDither : nullptr);
                randompalette(rng, tex.palette);
                for (int32_t alpha : kAlphas) {
                    zu_render_zbufferreset();
                    // A background with both channels set, so blends show.
                    for (int32_t y = 0; y < h_; ++y)
                        for (int32_t x = 0; x < w_; ++x) setpix(x, y, uint16_t(rng()));
                    rasterref::Target target = reftarget();
                    const std::vector<uint8_t> background = target.frame;
                    rasterref::Model model(target);
                    const rasterref::Poly ref = tex.refpoly(mode, alpha);
                    // An opaque layer first, then overlapping polygons of the mode.
                    const rasterref::Poly flat{2, 255, 0, {}};
                    drawboth(model, &flat, nullptr, 7, 255, randompolygon(rng, w_, h_, 0.02f, 0.05f));
                    for (int32_t i = 0; i < 6; ++i)
                        drawboth(model, &ref, &tex.material, mode, alpha, randompolygon(rng, w_, h_, 0.01f, 1.0f));
                    const size_t fb = size_t(w_) * h_ * 2;
                    const size_t at = firstdiff(frame(), target.frame.data(), fb);
                    EXPECT_EQ(at, fb) << "mode " << mode << " format " << format << " mip " << mip << " alpha " << alpha
                                      << " pixel " << (at / 2) % w_ << "," << (at / 2) / w_;
                    const size_t zat = firstdiff(reinterpret_cast<const uint8_t*>(zu_render_zbuffer),
                                                 reinterpret_cast<const uint8_t*>(target.z.data()), fb * 2);
                    EXPECT_EQ(zat, fb * 2) << "depth, mode " << mode << " format " << format << " mip " << mip
                                           << " alpha " << alpha;
                    // The layer and the polygons changed the frame: the comparison is not empty.
                    size_t changed = 0;
                    for (size_t i = 0; i < fb; i += 2) changed += std::memcmp(&background[i], frame() + i, 2) != 0;
                    EXPECT_GT(changed, 0u) << "mode " << mode;
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, (1 + 10 + 14 * 4 * 2) * 5);
}

// Draws the same rows on the plain road and on the fused one (in each build
// the processor runs: baseline, AVX2, AVX-512), each from the same frame and
// depth words, and checks that all leave the same frame and depth buffer and
// that something was drawn.
template <class Draw>
void expectroadsagree(uint8_t* frame, const std::vector<uint8_t>& background, const std::vector<uint32_t>& depth,
                      int32_t width, int32_t tag, Draw draw)
{
    const size_t fb = background.size();
    const int32_t roads = 2 + zu_render_widecpu();
    std::vector<std::vector<uint8_t>> frames(static_cast<size_t>(roads));
    std::vector<std::vector<uint32_t>> depths(static_cast<size_t>(roads));
    for (int32_t road = 0; road < roads; ++road) {
        zu_render_plainfill = road == 0;
        zu_render_widefill = road == 0 ? 0 : road - 1;
        std::memcpy(frame, background.data(), fb);
        std::memcpy(zu_render_zbuffer, depth.data(), depth.size() * 4);
        draw();
        frames[size_t(road)].assign(frame, frame + fb);
        depths[size_t(road)].assign(zu_render_zbuffer, zu_render_zbuffer + depth.size());
    }
    zu_render_plainfill = 0;
    zu_render_widefill = 2;
    for (int32_t road = 1; road < roads; ++road) {
        const size_t at = firstdiff(frames[size_t(road)].data(), frames[0].data(), fb);
        EXPECT_EQ(at, fb) << "case " << tag << " build " << road - 1 << " pixel " << (at / 2) % width << ","
                          << (at / 2) / width;
        EXPECT_TRUE(depths[size_t(road)] == depths[0]) << "depth, case " << tag << " build " << road - 1;
    }
    EXPECT_NE(frames[0], background) << "case " << tag;
}

// The fillers' fused road against their plain one (depth span test, then
// each sub-span) on the same random work: a depth buffer broken up by
// many small polygons, so that sub-spans start and end anywhere in the
// 16-pixel blocks, then large polygons reaching past the screen, with a clip
// box smaller than the screen.
TEST_F(RasterDiffTest, FusedRoadMatchesThePlainRoad)
{
    static const int32_t kFormats[] = {ZU_RENDER_FORMAT8, ZU_RENDER_FORMAT12, ZU_RENDER_FORMAT15, ZU_RENDER_FORMAT16};
    static const int32_t kDither[16] = {0,        0x188800, 0x88800, 0x288800, 0x388800, 0xC8800, 0x3C8800, 0x188800,
                                        0x48800,  0x2C8800, 0x1C8800, 0x98800, 0x3F8800, 0x78800, 0x358800, 0x58800};
    // Mode, alpha: the opaque members, a trans member at 255 and the 16-bit
    // binary aliases (the opaque road), then blends of each kind.
    static const int32_t kModes[][2] = {{2, 255},  {7, 255},  {12, 255}, {19, 255}, {13, 255}, {24, 255},
                                        {17, 255}, {3, 100},  {6, 255},  {10, 255}, {13, 128}, {14, 255},
                                        {15, 255}, {16, 255}, {18, 200}, {20, 128}, {22, 255}, {25, 77}};
    install(160, 96);
    zu_eng3d_setclipping(3, 157, 2, 93, 90);
    const size_t fb = size_t(w_) * h_ * 2;
    for (const auto& m : kModes) {
        const int32_t mode = m[0], alpha = m[1];
        for (int32_t f = 0; f < (mode >= 12 ? 4 : 1); ++f) {
            for (int32_t mip = 0; mip < 2; ++mip) {
                const int32_t format = kFormats[f];
                if ((mode == 17 || mode == 24) && format != ZU_RENDER_FORMAT16) continue;
                std::mt19937 rng(uint32_t(mode * 71 + f * 13 + mip * 5 + 3));
                std::vector<int32_t> sizes = mip ? std::vector<int32_t>{64, 32, 16, 8, 4, 2, 1} : std::vector<int32_t>{32};
                RasterTexture tex(format, sizes, [&](int32_t, int32_t) { return randomtexel(rng, format); },
                                  mip ? kDither : nullptr);
                randompalette(rng, tex.palette);
                std::vector<std::vector<Vertex>> small, large;
                for (int32_t i = 0; i < 60; ++i) {
                    std::vector<Vertex> p = randompolygon(rng, w_, h_, 0.05f, 1.0f);
                    // Shrunk around its first vertex to a few pixels.
                    for (Vertex& v : p) {
                        v.v[0] = p[0].v[0] + (v.v[0] - p[0].v[0]) * 0.08f;
                        v.v[1] = p[0].v[1] + (v.v[1] - p[0].v[1]) * 0.08f;
                    }
                    small.push_back(p);
                }
                for (int32_t i = 0; i < 6; ++i) {
                    std::vector<Vertex> p = randompolygon(rng, w_, h_, 0.05f, 1.0f);
                    for (Vertex& v : p) {
                        v.v[0] = v.v[0] * 1.4f - 0.2f * float(w_);
                        v.v[1] = v.v[1] * 1.4f - 0.2f * float(h_);
                    }
                    large.push_back(p);
                }
                std::vector<uint8_t> background(fb);
                for (uint8_t& b : background) b = uint8_t(rng());
                const auto draw = [&](const std::vector<Vertex>& p, int32_t md, int32_t a) {
                    zu_render_polygonshader(&tex.material, a, md, 1);
                    zu_render_polygonbegin(int32_t(p.size()));
                    for (const Vertex& v : p)
                        zu_render_polygonvertex(v.v[0], v.v[1], v.v[2], v.v[3], v.v[4], v.v[5], v.v[6], v.v[7]);
                    zu_render_polygonend();
                };
                zu_render_zbufferreset();
                const std::vector<uint32_t> cleared(zu_render_zbuffer, zu_render_zbuffer + size_t(w_) * h_);
                SCOPED_TRACE(testing::Message() << "mode " << mode << " format " << format << " mip " << mip);
                expectroadsagree(frame(), background, cleared, w_, mode, [&] {
                    for (const auto& p : small) draw(p, 2, 255);
                    for (const auto& p : large) draw(p, mode, alpha);
                });
            }
        }
    }
}

}  // namespace

namespace {

class RasterRowTest : public RasterTest {};

// The opaque textured and Gouraud-textured members, fused road against the
// plain one, rows set up by hand: random depth words already in the buffer
// (so that visible runs start and end anywhere), rows wider than the clip
// box, sides swapped, and per case depths that saturate (tiny, negative or
// not-a-number q), Gouraud colours outside 0..255 and flat colours beyond
// 255, which the lanes hand to the pixel-at-a-time loop.
TEST_F(RasterRowTest, OpaqueTexturedRowsMatchThePlainRoad)
{
    enum { PLAIN, SATURATE, OUTSIDE, BRIGHT, LONG };
    const struct {
        zu_trenderfiller filler;
        int32_t format, kind;
    } cases[] = {
        {zu_render_map8, ZU_RENDER_FORMAT8, PLAIN},        {zu_render_map12, ZU_RENDER_FORMAT12, PLAIN},
        {zu_render_map15, ZU_RENDER_FORMAT15, PLAIN},      {zu_render_map16, ZU_RENDER_FORMAT16, PLAIN},
        {zu_render_gourmap8, ZU_RENDER_FORMAT8, PLAIN},    {zu_render_gourmap12, ZU_RENDER_FORMAT12, PLAIN},
        {zu_render_gourmap15, ZU_RENDER_FORMAT15, PLAIN},  {zu_render_gourmap16, ZU_RENDER_FORMAT16, PLAIN},
        {zu_render_map8, ZU_RENDER_FORMAT8, SATURATE},     {zu_render_map16, ZU_RENDER_FORMAT16, SATURATE},
        {zu_render_gourmap8, ZU_RENDER_FORMAT8, SATURATE}, {zu_render_gourmap15, ZU_RENDER_FORMAT15, SATURATE},
        {zu_render_gourmap8, ZU_RENDER_FORMAT8, OUTSIDE},  {zu_render_gourmap12, ZU_RENDER_FORMAT12, OUTSIDE},
        {zu_render_gourmap16, ZU_RENDER_FORMAT16, OUTSIDE}, {zu_render_map8, ZU_RENDER_FORMAT8, BRIGHT},
        {zu_render_map15, ZU_RENDER_FORMAT15, BRIGHT},     {zu_render_map16, ZU_RENDER_FORMAT16, LONG},
        {zu_render_gourmap8, ZU_RENDER_FORMAT8, LONG},
    };
    static const int32_t kDither[16] = {0,        0x188800, 0x88800, 0x288800, 0x388800, 0xC8800, 0x3C8800, 0x188800,
                                        0x48800,  0x2C8800, 0x1C8800, 0x98800, 0x3F8800, 0x78800, 0x358800, 0x58800};
    install(200, 24);
    zu_eng3d_setclipping(3, 190, 1, 22, 90);
    const size_t fb = size_t(w_) * h_ * 2;
    int32_t seed = 0;
    for (const auto& c : cases) {
        std::mt19937 rng(uint32_t(977 + 31 * seed++));
        RasterTexture tex(c.format, {64, 32}, [&](int32_t, int32_t) { return randomtexel(rng, c.format); }, kDither);
        randompalette(rng, tex.palette);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Rows: sides, q, colours and texel coordinates.
        for (int32_t y = 0; y < h_; ++y) {
            float x0 = -20.0f + unit(rng) * 60.0f, x1 = 100.0f + unit(rng) * 130.0f;
            if (c.kind == LONG) x0 = -5.0f, x1 = float(w_) + 5.0f;
            if (rng() % 4 == 0) std::swap(x0, x1);
            float q0 = 0.05f + unit(rng), q1 = 0.05f + unit(rng);
            if (c.kind == SATURATE) {
                static const float kq[] = {1e-7f, 2.4e-7f, 1.2e-7f, -0.3f, -1e-7f, 1e-9f, 0.5f, 1e-12f};
                q0 = kq[rng() % 8];
                q1 = kq[rng() % 8];
                if (y == 5) q0 = std::numeric_limits<float>::quiet_NaN();
            }
            const float spread = c.kind == OUTSIDE ? 700.0f : 255.0f, base = c.kind == OUTSIDE ? -220.0f : 0.0f;
            const float c0[3] = {base + unit(rng) * spread, base + unit(rng) * spread, base + unit(rng) * spread};
            const float c1[3] = {base + unit(rng) * spread, base + unit(rng) * spread, base + unit(rng) * spread};
            row(y, x0, x1, q0, q1, c0, c1, unit(rng) * 200.0f * 65536.0f, (unit(rng) * 600.0f - 300.0f) * 65536.0f,
                unit(rng) * 200.0f * 65536.0f, (unit(rng) * 600.0f - 300.0f) * 65536.0f);
        }
        const int32_t flat = c.kind == BRIGHT ? 300 : 200;
        // Depth words: hidden and open runs of random lengths, some ties.
        std::vector<uint32_t> depth(size_t(w_) * h_);
        for (size_t i = 0; i < depth.size();) {
            const size_t len = 1 + rng() % (c.kind == LONG ? 120 : 24);
            const uint32_t k = rng() % 4;
            for (size_t j = 0; j < len && i < depth.size(); ++j, ++i)
                depth[i] = k == 0 ? 0u : k == 1 ? 512u + rng() % 9000 : 0xFFFFFFFFu;
        }
        std::vector<uint8_t> background(fb);
        for (uint8_t& b : background) b = uint8_t(rng());
        expectroadsagree(frame(), background, depth, w_, seed - 1, [&] {
            poly(0, h_, 255, flat, 150, flat, &tex.material);
            c.filler();
        });
    }
}

}  // namespace

namespace {

class RasterShortRowTest : public RasterTest {};

// Short rows and the ends of visible runs, fused road against the plain one:
// rows of 1 to 24 pixels, some ending on the clip box's right edge or the
// screen's, over depth words in runs of 1 to 9 (so that runs end at every
// offset inside a group of eight), through the untextured, opaque textured
// and blended members. Pixels and depth words past a row must stay as they
// were.
TEST_F(RasterShortRowTest, ShortRowsAndRunEndsMatchThePlainRoad)
{
    const struct {
        zu_trenderfiller filler;
        int32_t format, alpha;
    } cases[] = {
        {zu_render_flat16, -1, 255},
        {zu_render_gour16, -1, 255},
        {zu_render_gouradd16, -1, 255},
        {zu_render_map8, ZU_RENDER_FORMAT8, 255},
        {zu_render_map12, ZU_RENDER_FORMAT12, 255},
        {zu_render_map16, ZU_RENDER_FORMAT16, 255},
        {zu_render_gourmap8, ZU_RENDER_FORMAT8, 255},
        {zu_render_gourmap15, ZU_RENDER_FORMAT15, 255},
        {zu_render_gourmap16, ZU_RENDER_FORMAT16, 255},
        {zu_render_maptrans8, ZU_RENDER_FORMAT8, 160},
        {zu_render_maptrans12, ZU_RENDER_FORMAT12, 128},
        {zu_render_mapadd16, ZU_RENDER_FORMAT16, 255},
        {zu_render_mapalpha15, ZU_RENDER_FORMAT15, 200},
        {zu_render_mapalpha8, ZU_RENDER_FORMAT8, 255},
        {zu_render_gourmaptrans16, ZU_RENDER_FORMAT16, 90},
    };
    static const int32_t kDither[16] = {0,        0x188800, 0x88800, 0x288800, 0x388800, 0xC8800, 0x3C8800, 0x188800,
                                        0x48800,  0x2C8800, 0x1C8800, 0x98800, 0x3F8800, 0x78800, 0x358800, 0x58800};
    install(96, 40);
    zu_eng3d_setclipping(0, 90, 0, 39, 90);
    const size_t fb = size_t(w_) * h_ * 2;
    int32_t seed = 0;
    for (const auto& c : cases) {
        std::mt19937 rng(uint32_t(4099 + 17 * seed++));
        const int32_t format = c.format < 0 ? ZU_RENDER_FORMAT16 : c.format;
        RasterTexture tex(format, {64, 32}, [&](int32_t, int32_t) { return randomtexel(rng, format); }, kDither);
        randompalette(rng, tex.palette);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int32_t y = 0; y < h_; ++y) {
            const int32_t len = 1 + y % 24;
            // Ending on the clip edge (90), on the screen's last column, or anywhere.
            const int32_t kind = y % 3;
            const float right = kind == 0 ? 91.0f : kind == 1 ? float(w_) + 3.0f : 10.0f + unit(rng) * 60.0f;
            float x0 = right - float(len) - unit(rng) * 0.9f, x1 = right + unit(rng) * 0.9f;
            if (rng() % 3 == 0) std::swap(x0, x1);
            const float q0 = 0.05f + unit(rng), q1 = q0 * (0.8f + 0.4f * unit(rng));
            const float c0[3] = {unit(rng) * 255.0f, unit(rng) * 255.0f, unit(rng) * 255.0f};
            const float c1[3] = {unit(rng) * 255.0f, unit(rng) * 255.0f, unit(rng) * 255.0f};
            row(y, x0, x1, q0, q1, c0, c1, unit(rng) * 200.0f * 65536.0f, (unit(rng) * 600.0f - 300.0f) * 65536.0f,
                unit(rng) * 200.0f * 65536.0f, (unit(rng) * 600.0f - 300.0f) * 65536.0f);
        }
        std::vector<uint32_t> depth(size_t(w_) * h_);
        for (size_t i = 0; i < depth.size();) {
            const size_t len = 1 + rng() % 9;
            const uint32_t k = rng() % 3;
            for (size_t j = 0; j < len && i < depth.size(); ++j, ++i)
                depth[i] = k == 0 ? 0u : k == 1 ? 300u + rng() % 9000 : 0xFFFFFFFFu;
        }
        std::vector<uint8_t> background(fb);
        for (uint8_t& b : background) b = uint8_t(rng());
        expectroadsagree(frame(), background, depth, w_, seed - 1, [&] {
            poly(0, h_, c.alpha, 200, 150, 90, c.format < 0 ? nullptr : &tex.material);
            c.filler();
        });
    }
}

}  // namespace
