// A whole frame through the software back end: textured boxes and spheres in
// each texel depth, a fog layer, a sprite and a wire object, drawn between
// begin3d and end3d and presented by flush; the frame sink's hash is pinned.
#include <cstdio>
#include <cstdlib>

#include "host/host_video.h"
#include "material_testutil.h"
#include "raster_testutil.h"
#include "zu_fog.h"
#include "zu_material3d.h"

namespace {

class RasterFrameTest : public RasterTest {
protected:
    void SetUp() override
    {
        RasterTest::SetUp();
        sysfield();
    }
    void TearDown() override
    {
        dropsysfield();
        RasterTest::TearDown();
    }
};

// A 32 x 32 checker of two colours; with alpha the second colour is
// translucent and the corners clear.
zu_tbitmap* checker(const char* name, bool alpha, uint8_t r, uint8_t g, uint8_t b)
{
    zu_tbitmap* bm = zu_bitmap_create(name, 32, 32, alpha ? 32 : 24);
    const int32_t bpp = alpha ? 4 : 3;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            uint8_t* p = bm->picture + (y * 32 + x) * bpp;
            const bool on = ((x >> 2) ^ (y >> 2)) & 1;
            uint8_t* c = p;
            if (alpha) *c++ = uint8_t(on ? 255 : ((x + y) & 8 ? 90 : 0));
            c[0] = on ? r : uint8_t(255 - r);
            c[1] = on ? g : uint8_t(x * 8);
            c[2] = on ? b : uint8_t(y * 8);
        }
    return bm;
}

uint64_t drawframe()
{
    zu_tmaterial3d mats[4] = {};
    mats[0].bitmap = checker("m8", false, 250, 120, 20);  // compressible: 8-bit paletted
    mats[1].bitmap = checker("m16", false, 40, 200, 90);
    mats[1].flags = ZU_MATERIAL3D_NOCOMPRESSION;           // 16-bit
    mats[2].bitmap = checker("m15", true, 60, 90, 250);
    mats[2].flags = ZU_MATERIAL3D_NOCOMPRESSION;           // 15-bit with alpha
    mats[3].bitmap = checker("m12", false, 200, 200, 200);
    zu_material3d_render3dloadmaterial(4, mats);
    // No material loads as 12-bit: the fourth texture is made by hand.
    RasterTexture t12(ZU_RENDER_FORMAT12, {32, 16, 8, 4, 2, 1},
                      [](int32_t l, int32_t i) { return ((i ^ (i >> 5)) & 4) ? 0xFF0F : (0x70F0 + l); });
    void* loaded12 = mats[3].handle3d;
    mats[3].handle3d = &t12.tex;

    zu_eng3d_setbackgroundcolor(20, 30, 60);
    zu_eng3d_clearscreen();
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    zu_render_camera(0, 0, -6.5f, &m);
    zu_eng3d_begin3d();
    const struct {
        int32_t material, mode;
        float x, y;
        bool sphere;
    } shapes[] = {
        {0, ZU_RENDER_MAP, -4.5f, -2.5f, false},      {1, ZU_RENDER_GOURMAP, -1.5f, -2.5f, false},
        {2, ZU_RENDER_MAPBINARY, 1.5f, -2.5f, false}, {3, ZU_RENDER_MAPALPHA, 4.5f, -2.5f, false},
        {0, ZU_RENDER_GOURMAP, -4.5f, 1.5f, true},    {1, ZU_RENDER_MAPTRANS, -1.5f, 1.5f, true},
        {2, ZU_RENDER_GOURMAPALPHA, 1.5f, 1.5f, true}, {3, ZU_RENDER_MAP, 4.5f, 1.5f, true},
    };
    for (const auto& s : shapes) {
        zu_render_shader(0, s.material, 180, 255, 230, 200, s.mode);
        if (s.sphere) zu_render_sphere(s.x, s.y, 0, 1.3f, 8);
        else zu_render_box(s.x, s.y, 0.5f, 1.0f, 1.0f, 1.0f);
    }
    // A wire object, a sprite and a fog layer over everything.
    zu_render_shader(0, 0, 255, 255, 255, 0, ZU_RENDER_WIRE);
    zu_render_box(0, 4.2f, 1, 3.0f, 0.6f, 0.6f);
    zu_render_shader(0, 1, 200, 255, 255, 255, ZU_RENDER_MAPADD);
    zu_render_sprite(40, 40, 3, 48, 48);
    zu_fog_display(1, 0, 70, 8, 1, 120, 130, 140);
    zu_eng3d_end3d();
    zu_eng3d_flush();
    // The sink's hash of the frame: RGB bytes of every pixel.
    const auto* fb = static_cast<const uint8_t*>(zu_screen_getbuffer());
    const int32_t n = zu_screen_getsizex() * zu_screen_getsizey();
    std::vector<uint8_t> rgb;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = fb[2 * i] | (fb[2 * i + 1] << 8);
        rgb.push_back(uint8_t((p >> 8) & 0xF8));
        rgb.push_back(uint8_t(((p >> 5) & 63) << 2));
        rgb.push_back(uint8_t((p & 31) << 3));
    }
    const uint64_t hash = host::frameHash(rgb.data(), rgb.size());
    if (const char* dump = std::getenv("ZU_RASTER_DUMP")) {
        if (FILE* f = std::fopen(dump, "wb")) {
            std::fprintf(f, "P6 %d %d 255\n", zu_screen_getsizex(), zu_screen_getsizey());
            std::fwrite(rgb.data(), 1, rgb.size(), f);
            std::fclose(f);
        }
    }

    mats[3].handle3d = loaded12;
    zu_material3d_render3dunloadmaterial(4, mats);
    for (zu_tmaterial3d& x : mats) zu_bitmap_free(x.bitmap);
    return hash;
}

TEST_F(RasterFrameTest, TexturedSceneMatchesItsGoldenHash)
{
    install(320, 240);
    const uint64_t first = drawframe();
    // Something of every part reached the frame.
    int32_t background = 0;
    for (int32_t y = 0; y < h_; ++y)
        for (int32_t x = 0; x < w_; ++x) background += pix(x, y) == pix(0, 0);
    EXPECT_LT(background, w_ * h_ * 85 / 100);
    EXPECT_EQ(drawframe(), first);  // deterministic
    EXPECT_EQ(first, 0x82b96ba5ccf8f8a5ull);
}

}  // namespace
