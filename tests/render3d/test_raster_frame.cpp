// A whole frame through the software back end: textured boxes and spheres in
// each texel depth, a fog layer, a sprite, a line of a proportional material
// font and a wire object, drawn between begin3d and end3d and presented by
// flush; the frame sink's hash is pinned and the frame is written as
// "raster_frame.png" in the build folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host_video.h"
#include "material_testutil.h"
#include "raster_testutil.h"
#include "zu_fog.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"

namespace {

class RasterFrameTest : public RasterTest {
protected:
    void SetUp() override
    {
        RasterTest::SetUp();
        sysfield();
        zu_font_install();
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

// 5 x 7 designs of the glyphs the frame prints, '#' inked.
const struct {
    char ch;
    const char* rows[7];
} kGlyphs[] = {
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'!', {"#", "#", "#", "#", "#", ".", "#"}},
};

// A 256 x 256 glyph sheet of 16 x 16 cells for the characters 32 to 127,
// 16 to a row, each design drawn at twice its size in white on clear.
zu_tbitmap* glyphsheet()
{
    zu_tbitmap* bm = zu_bitmap_create("glyphs", 256, 256, 32);
    std::memset(bm->picture, 0, size_t(256) * 256 * 4);
    for (const auto& g : kGlyphs) {
        const int32_t cell = g.ch - 32, cx = (cell % 16) * 16, cy = (cell / 16) * 16;
        for (int32_t y = 0; y < 14; ++y)
            for (int32_t x = 0; x < 2 * int32_t(std::strlen(g.rows[0])); ++x) {
                if (g.rows[y / 2][x / 2] != '#') continue;
                uint8_t* p = bm->picture + (size_t(cy + 1 + y) * 256 + cx + 1 + x) * 4;
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    }
    return bm;
}

uint64_t drawframe()
{
    // The materials are a world's rows, the font's among them.
    zu_tworld3d* world = zu_world3d_new("frame");
    const auto add = [world](zu_tbitmap* bitmap, int32_t flags) {
        zu_tmaterial3d m{};
        m.bitmap = bitmap;
        m.flags = flags;
        zu_world3d_insertmaterial3d(world, &m);
    };
    add(checker("m8", false, 250, 120, 20), 0);                             // compressible: 8-bit paletted
    add(checker("m16", false, 40, 200, 90), ZU_MATERIAL3D_NOCOMPRESSION);  // 16-bit
    add(checker("m15", true, 60, 90, 250), ZU_MATERIAL3D_NOCOMPRESSION);   // 15-bit with alpha
    add(checker("m12", false, 200, 200, 200), 0);
    add(glyphsheet(), 0);
    EXPECT_EQ(world->nbmaterial, 5);
    zu_tmaterial3d* mats = world->material;
    zu_material3d_render3dloadmaterial(5, mats);
    zu_tfont* font = zu_font_new("frame", nullptr, world, "glyphs", 32, 96, 16, 16, 14.0f, 18.0f, 16,
                                 ZU_FONT_MATERIALPROPORTIONAL);
    EXPECT_NE(font, nullptr);
    zu_font_setspacesizex(font, 8);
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
    // A line of the proportional material font, tinted.
    zu_font_strprint(font, "SOFT 3D FONT!", 40.0f, 112.0f, 255, 255, 230, 120);
    zu_fog_display(1, 35, 35, 8, 1, 120, 130, 140);  // one layer of alpha 70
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
    const std::vector<uint8_t> png = host::encodePng(zu_screen_getsizex(), zu_screen_getsizey(), rgb.data());
    if (FILE* f = std::fopen(ZU_TEST_OUTPUT_DIR "/raster_frame.png", "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }

    mats[3].handle3d = loaded12;
    zu_font_free(font);
    zu_material3d_render3dunloadmaterial(5, mats);
    zu_world3d_free(world);  // with the rows' bitmaps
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
    // The fog layer lies over the empty background (20, 30, 60): its corner
    // shows the background mixed with the fog's grey.
    EXPECT_GE((pix(0, 0) >> 11) << 3, 40);
    EXPECT_GE((pix(0, 0) & 31) << 3, 72);
    EXPECT_EQ(drawframe(), first);  // deterministic
    zu_render_plainfill = 1;         // the fillers' plain road draws the same
    EXPECT_EQ(drawframe(), first);
    zu_render_plainfill = 0;
    for (int32_t wide = 0; wide < zu_render_widecpu(); ++wide) {
        zu_render_widefill = wide;  // and so do the fused road's narrower builds
        EXPECT_EQ(drawframe(), first) << "build " << wide;
    }
    zu_render_widefill = 2;
    EXPECT_EQ(first, 0x6f76864134f173cdull);
}

// A material font's glyph shows its cell's last column and last row: the
// quad's texture coordinates run to the cell's far texel edges (to the
// first + width - 1 texel a sampler that truncates never reached them, and
// an "o" whose right stroke lay there read as a "c").
TEST_F(RasterFrameTest, MaterialGlyphsShowTheirLastColumnAndRow)
{
    install(256, 256);  // one render unit a pixel
    // Cells of 16 x 16 texels: '!' inked in its last column only, '"' in its
    // last row only, '#' in its middle column only (drawn by either mapping).
    zu_tbitmap* sheet = zu_bitmap_create("edges", 256, 256, 32);
    std::memset(sheet->picture, 0, size_t(256) * 256 * 4);
    const auto ink = [sheet](int32_t x, int32_t y) {
        uint8_t* p = sheet->picture + (size_t(y) * 256 + x) * 4;
        p[0] = p[1] = p[2] = p[3] = 255;
    };
    for (int32_t k = 0; k < 16; ++k) {
        ink(16 + 15, k);  // '!': cell 1
        ink(32 + k, 15);  // '"': cell 2
        ink(48 + 8, k);   // '#': cell 3
    }
    zu_tworld3d* world = zu_world3d_new("edges");
    zu_tmaterial3d m{};
    m.bitmap = sheet;
    m.flags = ZU_MATERIAL3D_NOCOMPRESSION;
    zu_world3d_insertmaterial3d(world, &m);
    zu_material3d_render3dloadmaterial(1, world->material);
    // Fixed cells of 16 x 16 texels printed 32 x 32 units.
    zu_tfont* font = zu_font_new("edges", nullptr, world, "edges", 32, 96, 16, 16, 32.0f, 32.0f, 16,
                                 ZU_FONT_MATERIALFIXED);
    ASSERT_NE(font, nullptr);
    zu_tmatrix identity;
    zu_math_matrixsetidentity(&identity);
    zu_render_camera(0, 0, -6.5f, &identity);
    zu_eng3d_setbackgroundcolor(0, 0, 0);
    const auto inked = [&](const char* text) {
        zu_eng3d_clearscreen();
        const uint16_t background = pix(0, 0);
        zu_eng3d_begin3d();
        zu_font_strprint(font, text, 64.0f, 64.0f, 255, 255, 255, 255);
        zu_eng3d_end3d();
        zu_eng3d_flush();
        int32_t n = 0;
        for (int32_t y = 0; y < h_; ++y)
            for (int32_t x = 0; x < w_; ++x) n += pix(x, y) != background;
        return n;
    };
    EXPECT_GT(inked("!"), 0) << "the last column";
    EXPECT_GT(inked("\""), 0) << "the last row";
    EXPECT_GT(inked("#"), 0) << "the middle column";
    zu_font_free(font);
    zu_material3d_render3dunloadmaterial(1, world->material);
    zu_world3d_free(world);
}

}  // namespace
