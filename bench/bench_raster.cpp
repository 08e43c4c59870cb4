// The software rasteriser on a 640 x 528 screen, depth cleared before every
// frame: full-screen quads per filler in pixels per second, small triangles
// (8 to 64 pixels at random orientations) in triangles per second, and a
// 2,000-triangle scene (overdraw near 3, 30 % blended) in time per frame.
// References in the same run: memset of the frame and depth bytes (the
// bandwidth ceiling) and the plain model of the tests on the same work; the
// counter "model" is filler time / model time, checked bit-identical first.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "raster_reference.h"
#include "zu_benchcompare.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_screen.h"

namespace {

// Each pixel takes 2 bytes of colour and 4 of depth in the buffers below, so a frame is 675,840
// bytes and its depth 1,351,680.
constexpr int32_t kW = 640, kH = 528;

// The seed is fixed, so each new instance repeats the same sequence and a benchmark draws the same
// work each time it is entered.
struct Random {
    uint32_t s = 12345;
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, so they are dropped. The 24 bits left
        // fit a float exactly, and range() divides by 2 to the 24th to map them from lo up to hi.
        return s >> 8;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next()) / 16777216.0f; }
};

// A software texture of 256 x 256 with its mip levels, texels at random.
struct Texture {
    zu_trendertexture tex{};
    std::vector<zu_trendermiplevel> levels;
    std::vector<std::unique_ptr<zu_tbitmap>> bitmaps;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<uint8_t> palette = std::vector<uint8_t>(1536);
    zu_tmaterial3d material{};
    int32_t depth;

    // Depth is the bits per texel that both the bitmaps and the model are told: 8 for format 0, 12
    // for 4, 15 for 5, otherwise 16. Only format 0 stores one byte per texel; the others store
    // two.
    explicit Texture(int32_t format) : depth(format == 0 ? 8 : format == 4 ? 12 : format == 5 ? 15 : 16)
    {
        static const int32_t zeros[16] = {};
        Random r;
        for (uint8_t& p : palette) p = uint8_t(r.next());
        const int32_t bytes = format == 0 ? 1 : 2;
        // Nine levels, from 256 down to 1, with k the base-two logarithm of the size. The 256
        // level gets 16, 255, 8 and 65280 (255 rows of 256 texels); the 1 level gets 24, 0, 24 and
        // 0. Only the 256 level has a dither matrix, the rest share the zeros.
        for (int32_t size = 256, k = 8; size >= 1; size /= 2, --k) {
            // Growing the outer vector moves the inner ones without moving their bytes, so the
            // picture pointers already stored in earlier bitmaps stay valid.
            pictures.emplace_back(size_t(size) * size * bytes);
            for (uint8_t& p : pictures.back()) p = uint8_t(r.next());
            auto b = std::make_unique<zu_tbitmap>();
            b->sizex = b->sizey = size;
            b->bitpixel = depth;
            b->size = size * size * bytes;
            b->picture = pictures.back().data();
            b->palette = palette.data();
            levels.push_back({size, 24 - k, size - 1, 24 - 2 * k, (size - 1) * size,
                              size == 256 ? &zu_render_bilinearmatrix[1][8][0][0] : zeros, b.get()});
            bitmaps.push_back(std::move(b));
        }
        tex.format = format;
        tex.nblevel = int32_t(levels.size());
        // Taken only after the loop, because push_back may move the array of levels. The material
        // likewise points at this object's own tex, so a Texture must stay where it was built; the
        // benchmarks hold theirs in statics or behind a unique_ptr.
        tex.firstlevel = levels.data();
        material.handle3d = &tex;
    }

    // Describes the same texels, palette and dither to the model. The pointers are borrowed, so
    // the Texture must outlive the result.
    rasterref::Poly poly(int32_t mode, int32_t alpha) const
    {
        rasterref::Poly p{mode, alpha, depth, {}};
        for (const zu_trendermiplevel& l : levels) p.levels.push_back({l.size, l.dither, l.bitmap->picture, palette.data()});
        return p;
    }
};

// Must run before makemodel() and check(), which read the screen buffer. Each step is skipped when
// already done, so every benchmark can call it.
void renderer()
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(kW, kH, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(kW, kH, 16, -1, "");
        if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    }
    if (!zu_eng3d_isinstalled()) zu_eng3d_install(0, 90);
}

// One polygon for both sides: tex is borrowed and null when untextured, and each vertex holds its
// eight values in the order vtx() returns them.
struct Poly {
    int32_t mode, alpha;
    const Texture* tex;
    std::vector<std::array<float, 8>> v;
};

// Colours and texture coordinates are scaled by 65536 and multiplied by q, the form that
// perspective-correct interpolation needs. A u of 640 at q 0.4 becomes about 16,777,216, and
// dividing by q gives the scaled 640 back.
std::array<float, 8> vtx(float x, float y, float q, float r, float g, float b, float u, float v)
{
    return {x, y, q, r * 65536.0f * q, g * 65536.0f * q, b * 65536.0f * q, u * 65536.0f * q, v * 65536.0f * q};
}

void draw(const std::vector<Poly>& polys)
{
    for (const Poly& p : polys) {
        zu_render_polygonshader(p.tex ? const_cast<zu_tmaterial3d*>(&p.tex->material) : nullptr, p.alpha, p.mode, 1);
        zu_render_polygonbegin(int32_t(p.v.size()));
        for (const auto& v : p.v) zu_render_polygonvertex(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        zu_render_polygonend();
    }
}

// refs runs parallel to the polygon list given to makemodel(), so drawmodel() must get that same
// list.
struct ModelRun {
    rasterref::Target t;
    std::vector<rasterref::Poly> refs;
};

void drawmodel(ModelRun& m, const std::vector<Poly>& polys)
{
    // Matches the depth reset the engine's side does before each frame. The colour is left alone
    // on both sides, so blending works over the previous frame's pixels.
    std::fill(m.t.z.begin(), m.t.z.end(), 0xFFFFFFFFu);
    rasterref::Model model(m.t);
    for (size_t i = 0; i < polys.size(); ++i) {
        model.shader(&m.refs[i], polys[i].alpha, polys[i].mode);
        model.begin();
        for (const auto& v : polys[i].v) model.vertex(v.data());
        model.end();
    }
}

ModelRun makemodel(const std::vector<Poly>& polys)
{
    ModelRun m{{kW, kH, 0, kW - 1, 0, kH - 1, {}, {}, {}, 0}, {}};
    m.t.frame.assign(static_cast<uint8_t*>(zu_screen_getbuffer()),
                     static_cast<uint8_t*>(zu_screen_getbuffer()) + size_t(kW) * kH * 2);
    m.t.z.assign(size_t(kW) * kH, 0xFFFFFFFFu);
    m.t.edge.assign(size_t(kH) * 14, 0.0f);
    for (const Poly& p : polys) m.refs.push_back(p.tex ? p.tex->poly(p.mode, p.alpha) : rasterref::Poly{p.mode, p.alpha, 0, {}});
    return m;
}

// Runs both once from the same frame and checks they agree; returns the
// pixels the engine wrote.
int64_t check(benchmark::State& state, ModelRun& m, const std::vector<Poly>& polys)
{
    auto* frame = static_cast<uint8_t*>(zu_screen_getbuffer());
    // A known background for the engine, copied to the model before either draws, so that blended
    // polygons read the same pixels on both sides.
    std::memset(frame, 0x5A, size_t(kW) * kH * 2);
    m.t.frame.assign(frame, frame + size_t(kW) * kH * 2);
    zu_render_zbufferreset();
    draw(polys);
    drawmodel(m, polys);
    // Colour and depth are compared byte for byte with no tolerance.
    if (std::memcmp(frame, m.t.frame.data(), m.t.frame.size()) != 0 ||
        std::memcmp(zu_render_zbuffer, m.t.z.data(), m.t.z.size() * 4) != 0)
        state.SkipWithError("the fillers and the model disagree");
    // Pixels written: those that changed from the fill pattern, plus depth
    // words written where the colour happened to stay.
    int64_t n = 0;
    // A pixel counts once however many polygons cover it.
    for (size_t i = 0; i < size_t(kW) * kH; ++i) n += (frame[2 * i] != 0x5A || frame[2 * i + 1] != 0x5A);
    return n;
}

void fullscreen(benchmark::State& state, int32_t mode, int32_t format, int32_t alpha)
{
    renderer();
    // One texture per format, 0 to 5, built on first use and kept, since the library may enter a
    // benchmark several times.
    static std::unique_ptr<Texture> textures[6];
    const Texture* tex = nullptr;
    if (mode >= 12) {
        if (!textures[format]) textures[format] = std::make_unique<Texture>(format);
        tex = textures[format].get();
    }
    // A slightly slanted quad over the whole screen, 640 texels across.
    std::vector<Poly> polys = {{mode, alpha, tex,
                                {vtx(0, 0, 0.5f, 250, 40, 90, 0, 0), vtx(kW - 0.01f, 0, 0.4f, 30, 200, 90, 640, 0),
                                 vtx(kW - 0.01f, kH - 0.01f, 0.5f, 90, 40, 250, 640, 528),
                                 vtx(0, kH - 0.01f, 0.6f, 200, 200, 200, 0, 528)}}};
    // The corners differ in q (0.5, 0.4, 0.5, 0.6), so the perspective changes across the screen,
    // and 640 texels span the 256-texel picture two and a half times.
    ModelRun m = makemodel(polys);
    const int64_t pixels = check(state, m, polys);
    zu_bench_compare(
        state, "model",
        [&] {
            zu_render_zbufferreset();
            draw(polys);
        },
        [&] { drawmodel(m, polys); });
    state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_memset(benchmark::State& state)
{
    std::vector<uint8_t> frame(size_t(kW) * kH * 2), depth(size_t(kW) * kH * 4);
    for (auto _ : state) {
        std::memset(frame.data(), 0x21, frame.size());
        std::memset(depth.data(), 0xFF, depth.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(depth.data());
    }
    // Counted in pixels like the fills, so the rates can be read side by side.
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_memset);

// The format matters only from mode 12 up, where fullscreen() binds a texture; flat and gour pass
// 0 just to fill the place.
#define ZU_FULL(name, mode, format, alpha)                                                 \
    void BM_fill_##name(benchmark::State& s) { fullscreen(s, mode, format, alpha); }       \
    BENCHMARK(BM_fill_##name)->UseManualTime();
ZU_FULL(flat, 2, 0, 255)
ZU_FULL(gour, 7, 0, 255)
ZU_FULL(map8, 12, 0, 255)
ZU_FULL(map16, 12, 3, 255)
ZU_FULL(gourmap8, 19, 0, 255)
ZU_FULL(gourmap16, 19, 3, 255)
ZU_FULL(maptrans12, 13, 4, 128)
ZU_FULL(mapalpha15, 18, 5, 200)

std::vector<Poly> smalltriangles(const Texture* tex, int32_t count)
{
    Random r;
    std::vector<Poly> out;
    for (int32_t i = 0; i < count; ++i) {
        const float side = r.range(4.0f, 11.0f);  // area about 8 to 60 pixels
        // The corners lie at most 11 pixels from the centre, so a margin of 12 keeps each triangle
        // on the screen.
        const float cx = r.range(12, kW - 12), cy = r.range(12, kH - 12), a = r.range(0, 6.28f);
        // Modes alternate, so the shader changes with each triangle and its setup is part of the
        // measured cost.
        Poly p{i % 2 ? 19 : 7, 255, tex, {}};
        for (int32_t k = 0; k < 3; ++k) {
            const float an = a + 2.094f * float(k);
            p.v.push_back(vtx(cx + side * std::cos(an), cy + side * std::sin(an), r.range(0.1f, 1.0f), r.range(0, 255),
                              r.range(0, 255), r.range(0, 255), r.range(0, 256), r.range(0, 256)));
        }
        out.push_back(std::move(p));
    }
    return out;
}

void BM_smalltriangles(benchmark::State& state)
{
    renderer();
    static Texture tex(3);
    const std::vector<Poly> polys = smalltriangles(&tex, 10000);
    ModelRun m = makemodel(polys);
    check(state, m, polys);
    zu_bench_compare(
        state, "model",
        [&] {
            zu_render_zbufferreset();
            draw(polys);
        },
        [&] { drawmodel(m, polys); });
    state.SetItemsProcessed(state.iterations() * int64_t(polys.size()));
}
BENCHMARK(BM_smalltriangles)->UseManualTime();

// 2,000 triangles of about 500 pixels each (overdraw near 3), 30 % blended
// (trans, add, alpha), the rest opaque map, gourmap and gour.
void BM_scene(benchmark::State& state)
{
    renderer();
    static Texture t8(0), t16(3), t15(5);
    static const Texture* texs[3] = {&t8, &t16, &t15};
    Random r;
    std::vector<Poly> polys;
    for (int32_t i = 0; i < 2000; ++i) {
        // Three in every ten are blended, and as 10 and 3 share no factor each mode turns up
        // within 30 polygons. Polygon 1 is blended with mode 14, polygon 4 opaque with 19, both
        // using t16.
        const bool blended = (i % 10) < 3;
        const int32_t opaque[3] = {12, 19, 7}, blend[3] = {13, 14, 18};
        const int32_t mode = blended ? blend[i % 3] : opaque[i % 3];
        // The furthest corner is 54 - 44 = 10 pixels inside the right or bottom edge, so nothing
        // is clipped. Sides average 32, about 512 pixels a triangle, which over 2,000 triangles is
        // some three times the screen's 337,920.
        const float cx = r.range(0, kW - 54), cy = r.range(0, kH - 54), w = r.range(20, 44), h = r.range(20, 44);
        Poly p{mode, blended ? 160 : 255, texs[i % 3], {}};
        // One random q per triangle puts triangles at varied depths, and the 1.1 and 0.9 factors
        // below tilt each one.
        const float q = r.range(0.05f, 1.0f);
        p.v.push_back(vtx(cx, cy, q, 255, 200, 150, 0, 0));
        p.v.push_back(vtx(cx + w, cy + r.range(0, 8), q * 1.1f, 150, 255, 200, 64, 0));
        p.v.push_back(vtx(cx + r.range(0, 8), cy + h, q * 0.9f, 200, 150, 255, 0, 64));
        polys.push_back(std::move(p));
    }
    ModelRun m = makemodel(polys);
    const int64_t pixels = check(state, m, polys);
    // This is the area covered, not the fill work, as overdrawn pixels count once.
    state.counters["pixels"] = double(pixels);
    zu_bench_compare(
        state, "model",
        [&] {
            zu_render_zbufferreset();
            draw(polys);
        },
        [&] { drawmodel(m, polys); });
}
BENCHMARK(BM_scene)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
