// Software textures (load, levels, limits, formats, unload, capture, render
// to texture) and the textured fillers' edge cases.
#include <vector>

#include "material_testutil.h"
#include "raster_testutil.h"
#include "zu_material3d.h"

namespace {

// The first group of tests loads bitmaps into software textures and checks the level lists,
// formats and copies that come out; the second draws single spans with the textured fillers and
// checks the pixels. Loaded materials travel through a Run, whose handle3d leads to the texture
// record and its levels. The filler tests skip loading: they reset the depth buffer, queue a span
// with row, set the polygon state with poly, call a filler directly and read the frame and depth
// buffer. Frame, depth buffer, span and polygon state are global, so a test installs the renderer
// first and resets whatever an earlier pass left.
class RasterTextureTest : public RasterTest {
protected:
    void SetUp() override
    {
        RasterTest::SetUp();
        sysfield();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the field goes while the base fixture is still up.
        dropsysfield();
        RasterTest::TearDown();
    }

    // A run of materials with their own bitmaps, freed by the destructor.
    struct Run {
        std::vector<zu_tmaterial3d> m;
        // The vector value-initializes its elements, so a material nobody fills in has a null
        // bitmap and the destructor skips it.
        explicit Run(size_t n) : m(n) {}
        ~Run()
        {
            // The textures are unloaded before the bitmaps they were made from are freed. A test
            // that unloads by hand therefore sees a second unload here.
            zu_render_unloadmaterial(int32_t(m.size()), m.data());
            for (zu_tmaterial3d& x : m)
                if (x.bitmap) zu_bitmap_free(x.bitmap);
        }
        // Gives null until a load has set handle3d; the cast is unchecked, so the handle must hold
        // a texture record.
        zu_trendertexture* tex(size_t i) { return static_cast<zu_trendertexture*>(m[i].handle3d); }
    };
};

// A bitmap of one colour: 24 bits without alpha, 32 bits with.
zu_tbitmap* plain(const char* name, int32_t side, bool alpha = false)
{
    if (alpha) return flat32(name, side, side, 100, 200, 100, 50);
    zu_tbitmap* b = zu_bitmap_create(name, side, side, 24);
    // The fill runs over the whole picture size, so all three channels of a pixel hold the same
    // value.
    std::memset(b->picture, 0x40, size_t(b->size));
    return b;
}

// A null texture and one without levels both give an empty list, so callers that must tell them
// apart check the pointer first.
std::vector<int32_t> sizes(const zu_trendertexture* t)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; t && i < t->nblevel; ++i) out.push_back(t->firstlevel[i].size);
    return out;
}

// The expected mipmap chain: halving(256) gives 256, 128 and so on down to 1, nine sizes. The
// lower bound must be at least 1, because s stays at 0 once it gets there and the loop would not
// end.
std::vector<int32_t> halving(int32_t from, int32_t to = 1)
{
    std::vector<int32_t> out;
    for (int32_t s = from; s >= to; s /= 2) out.push_back(s);
    return out;
}

TEST_F(RasterTextureTest, LimitsAndMipmapsMakeTheLevelList)
{
    install();
    const struct {
        const char* limit;  // null: key missing
        int32_t side;
        int32_t flags;  // material flags
        std::vector<int32_t> want;
    } cases[] = {
        // (A 2048 picture does not fit the test heap; 1024 is the cap's own size.)
        {"2048", 1024, 0, halving(1024)},
        {nullptr, 1024, 0, halving(1024)},
        {"256", 512, 0, halving(256)},
        {"64", 512, ZU_MATERIAL3D_NOMIPMAP, {64}},
        {"100", 512, ZU_MATERIAL3D_NOMIPMAP, {64}},  // rounds down to a power of two
        {"0", 64, 0, {}},
    };
    for (const auto& c : cases) {
        // The key outlives a case, so the case without a limit has to delete what the case before
        // it wrote. Either way this comes before the load, which is expected to follow the current
        // limit.
        if (c.limit) syskey("render_texturelimit", c.limit);
        else zu_field_deletekey(zu_sys_getfield(), zu_field_getkeyindex(zu_sys_getfield(), "render_texturelimit"));
        // Declared inside the loop so that each case's texture and bitmap are gone before the next
        // case allocates its own.
        Run run(1);
        run.m[0].bitmap = plain("t", c.side);
        run.m[0].flags = c.flags;
        zu_render_loadmaterial(1, run.m.data());
        ASSERT_NE(run.tex(0), nullptr);
        EXPECT_EQ(sizes(run.tex(0)), c.want) << (c.limit ? c.limit : "none");
        // A limit of 0 still yields a texture record, but one with a null level pointer and no
        // levels.
        EXPECT_EQ(run.tex(0)->firstlevel == nullptr, c.want.empty());
    }
}

TEST_F(RasterTextureTest, LevelRecordsCarryShiftsMasksAndDither)
{
    install();
    syskey("render_texturelimit", "1024");
    Run run(2);
    run.m[0].bitmap = plain("a", 1024);
    run.m[1].bitmap = plain("b", 256);
    run.m[1].flags = ZU_MATERIAL3D_NOFILTERING;
    zu_render_loadmaterial(2, run.m.data());
    const zu_trendermiplevel* l = run.tex(0)->firstlevel;
    // Coordinates span 2^24 across a texture. For a level of size 2^k the shifts are 24 - k for u
    // and 24 - 2k for v, and the v mask is the u mask moved up by k. With 1024 (k = 10) that is
    // 14, 4 and 1023 << 10 = 0xFFC00. The shorter v shift leaves the row already multiplied by the
    // size: row 3 is v = 3 << 14, and v >> 4 = 3072 = 3 x 1024.
    EXPECT_EQ(l[0].ushift, 14);
    EXPECT_EQ(l[0].umask, 1023);
    EXPECT_EQ(l[0].vshift, 4);
    EXPECT_EQ(l[0].vmask, 0xFFC00);
    EXPECT_EQ(l[2].size, 256);
    EXPECT_EQ(l[2].ushift, 16);
    EXPECT_EQ(l[2].vshift, 8);
    EXPECT_EQ(l[2].vmask, 65280);
    // The end of the range: with k = 0 both shifts are 24 and the mask is 0, so any coordinate
    // picks the one texel.
    EXPECT_EQ(l[10].size, 1);
    EXPECT_EQ(l[10].ushift, 24);
    EXPECT_EQ(l[10].vshift, 24);
    EXPECT_EQ(l[10].umask, 0);
    // The largest level of a mipmapped, filtered material: the second half,
    // with 1024 sharing 512's table.
    EXPECT_EQ(l[0].dither, &zu_render_bilinearmatrix[1][9][0][0]);
    // Offsets shrink with the table index. This one is 8947712 >> 9 = 17476, a little over half of
    // the 32768 units that a texel of a 512 level is wide.
    EXPECT_EQ(l[0].dither[1], (8 * 0x100000 + 0x88800) >> 9);
    EXPECT_EQ(l[0].dither[0], 0);
    // The levels below the largest use the first half of the matrix, here index 9 for size 512.
    EXPECT_EQ(l[1].dither, &zu_render_bilinearmatrix[0][9][0][0]);
    // Without filtering even the largest level takes the first half; index 8 stands for size 256.
    EXPECT_EQ(run.tex(1)->firstlevel[0].dither, &zu_render_bilinearmatrix[0][8][0][0]);
    // At index 0 a texel is 2^24 = 16777216 units wide and this offset is 16287744, so it stays
    // below one whole texel.
    EXPECT_EQ(zu_render_bilinearmatrix[1][0][3][0], 15 * 0x100000 + 0x88800);
    EXPECT_EQ(zu_render_bilinearmatrix[1][10][3][0], zu_render_bilinearmatrix[1][9][3][0]);
}

TEST_F(RasterTextureTest, FormatsFollowTheMaterialFlags)
{
    install();
    const struct {
        int32_t flags;
        bool alpha;
        int32_t format;
        size_t levels;
    } cases[] = {
        {0, false, ZU_RENDER_FORMAT8, 6},
        {0, true, ZU_RENDER_FORMAT8, 6},
        {ZU_MATERIAL3D_DYNAMIC, false, ZU_RENDER_FORMAT16, 1},
        {ZU_MATERIAL3D_DYNAMIC, true, ZU_RENDER_FORMAT15, 1},
        {ZU_MATERIAL3D_NOCOMPRESSION, false, ZU_RENDER_FORMAT16, 6},
        {ZU_MATERIAL3D_NOCOMPRESSION, true, ZU_RENDER_FORMAT15, 6},
    };
    for (const auto& c : cases) {
        Run run(1);
        run.m[0].bitmap = plain("f", 32, c.alpha);
        run.m[0].flags = c.flags;
        zu_render_loadmaterial(1, run.m.data());
        EXPECT_EQ(run.tex(0)->format, c.format) << c.flags << " " << c.alpha;
        // A side of 32 gives the six levels 32, 16, 8, 4, 2 and 1; a dynamic material keeps just
        // the first.
        EXPECT_EQ(size_t(run.tex(0)->nblevel), c.levels) << c.flags;
        // Formats 0 and 5 are stored at 8 and 15 bits per pixel; the remaining format in the table
        // is 16.
        const int32_t depth = c.format == 0 ? 8 : c.format == 5 ? 15 : 16;
        EXPECT_EQ(run.tex(0)->firstlevel[0].bitmap->bitpixel, depth);
    }
}

TEST_F(RasterTextureTest, RendererFlagsNoMipmapReleaseAndWireframe)
{
    install(64, 64, ZU_ENG3D_NOMIPMAP | ZU_ENG3D_RELEASEPICTURE);
    {
        // The inner scope unloads this run before the renderer is uninstalled below.
        Run run(1);
        run.m[0].bitmap = plain("r", 64);
        zu_render_loadmaterial(1, run.m.data());
        EXPECT_EQ(sizes(run.tex(0)), std::vector<int32_t>{64});
        // A single level counts as unmipmapped, so it takes the first half of the matrix, at index
        // 6 for size 64.
        EXPECT_EQ(run.tex(0)->firstlevel[0].dither, &zu_render_bilinearmatrix[0][6][0][0]);
        EXPECT_EQ(run.m[0].bitmap->sizex, 1);  // only the levels keep the picture
        EXPECT_EQ(run.m[0].bitmap->sizey, 1);
    }
    zu_eng3d_uninstall();
    install();
    zu_eng3d_switchtowireframe();
    Run run(2);
    run.m[0].bitmap = plain("w", 16);
    // Any non-null address will do: it shows that the wireframe load overwrites the handle with
    // null instead of leaving it alone.
    run.m[0].handle3d = &run;  // whatever it held
    zu_render_loadmaterial(2, run.m.data());
    EXPECT_EQ(run.m[0].handle3d, nullptr);
    EXPECT_EQ(run.m[1].handle3d, nullptr);
    EXPECT_NE(zu_render_eng3dflag & ZU_ENG3D_WIREFRAME, 0u);
    // Wire mode sticks through the copied flag after switching back.
    zu_eng3d_switchtozbuffer();
    zu_render_polygonshader(&run.m[0], 255, 12, 1);
    EXPECT_EQ(ptr_trenderpolygon.render, 1);
    run.m[1].handle3d = &run;  // the unload of a wireframe run frees nothing
    zu_render_unloadmaterial(2, run.m.data());
    EXPECT_EQ(run.m[1].handle3d, &run);
    // The handle points at no texture, so it is cleared before the destructor unloads the run once
    // more.
    run.m[1].handle3d = nullptr;
}

TEST_F(RasterTextureTest, AMaterialWithoutABitmapGetsAnEmptyListAndDrawsNothing)
{
    install();
    Run run(1);
    zu_render_loadmaterial(1, run.m.data());
    ASSERT_NE(run.tex(0), nullptr);
    EXPECT_EQ(run.tex(0)->nblevel, 0);
    fillframe(0x1234);
    zu_render_polygonshader(&run.m[0], 255, 12, 1);
    zu_render_polygonbegin(3);
    // The triangle's corners are (0, 0), (40, 0) and (0, 40), so pixel (5, 5) lies well inside and
    // an unchanged value there means that nothing was drawn.
    zu_render_polygonvertex(0, 0, 1, 255 * 65536.0f, 0, 0, 0, 0);
    zu_render_polygonvertex(40, 0, 1, 255 * 65536.0f, 0, 0, 0, 0);
    zu_render_polygonvertex(0, 40, 1, 255 * 65536.0f, 0, 0, 0, 0);
    EXPECT_EQ(pix(5, 5), 0x1234);
    // A second unload finds nothing left to free.
    zu_render_unloadmaterial(1, run.m.data());
    // The unload nulls the handle, which is what makes the repeat in the destructor harmless.
    EXPECT_EQ(run.m[0].handle3d, nullptr);
}

TEST_F(RasterTextureTest, CaptureTakesRowsBottomFirstNearestNeighbour)
{
    install(640, 480);
    // The value wraps at 16 bits, but neighbouring pixels and rows still differ, so a sample taken
    // one step off would show. The at helper below applies the same cast.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) setpix(x, y, uint16_t(y * 640 + x));
    std::vector<uint16_t> small(320 * 240, 0xABCD);
    zu_render_screencapture(small.data(), 320, 240);
    auto at = [](int32_t x, int32_t y) { return uint16_t(y * 640 + x); };
    // Halving both sides makes the step 2. Output row r reads frame row 479 - 2r and column c
    // reads 2c, so the last pixel (319, 239) comes from (638, 1).
    EXPECT_EQ(small[0], at(0, 479));
    EXPECT_EQ(small[1], at(2, 479));
    EXPECT_EQ(small[320], at(0, 477));
    EXPECT_EQ(small[320 * 240 - 1], at(638, 1));
    // Nothing for a null target, a size of 0 or less, or the frame itself.
    std::vector<uint16_t> none(4, 7);
    zu_render_screencapture(nullptr, 2, 2);
    zu_render_screencapture(none.data(), 0, 2);
    zu_render_screencapture(none.data(), 2, -1);
    EXPECT_EQ(none[0], 7);
    // A capture onto the frame would turn the rows upside down; the top left pixel keeping its own
    // value shows that the call did nothing.
    zu_render_screencapture(static_cast<uint16_t*>(zu_screen_getbuffer()), 640, 480);
    EXPECT_EQ(pix(0, 0), at(0, 0));
}

TEST_F(RasterTextureTest, ScreenToMaterialFillsOnlyADynamicSixteenBitTexture)
{
    install(64, 64, ZU_ENG3D_HIGHQUALITY);
    fillframe(0x4321);
    Run run(2);
    run.m[0].bitmap = plain("d", 16);
    run.m[0].flags = ZU_MATERIAL3D_DYNAMIC;
    run.m[1].bitmap = plain("e", 16, true);  // alpha: format 5
    run.m[1].flags = ZU_MATERIAL3D_DYNAMIC;
    zu_render_loadmaterial(2, run.m.data());
    ASSERT_EQ(run.tex(1)->format, ZU_RENDER_FORMAT15);
    // Copied after the load and before the calls: 16 x 16 texels of two bytes each, for comparing
    // the refused texture byte by byte.
    const std::vector<uint8_t> before(run.tex(1)->firstlevel->bitmap->picture,
                                      run.tex(1)->firstlevel->bitmap->picture + 16 * 16 * 2);
    zu_render_screentomaterial(&run.m[0]);
    zu_render_screentomaterial(&run.m[1]);
    const uint8_t* p = run.tex(0)->firstlevel->bitmap->picture;
    // The frame has one colour, so scaling and row order cannot affect the result; 0x4321 is
    // stored low byte first.
    EXPECT_EQ(p[0], 0x21);
    EXPECT_EQ(p[1], 0x43);
    EXPECT_EQ(0, std::memcmp(before.data(), run.tex(1)->firstlevel->bitmap->picture, before.size()));
}

// ---------------------------------------------------------------- textured fillers

class RasterTexturedTest : public RasterTest {};

// Texture coordinates across a row: u from u0 to u1 texels of a 256 texture.
constexpr float kTexel = 65536.0f;

TEST_F(RasterTexturedTest, BlocksAndRemaindersMatchTheModel)
{
    install(64, 16);
    RasterTexture tex(ZU_RENDER_FORMAT16, {16}, [](int32_t, int32_t i) { return i * 2741; });
    // The span draws x from 2 to 2 + len, so these lengths cover 16, 17, 18 and 34 pixels, on and
    // just past multiples of 16.
    for (int32_t len : {15, 16, 17, 33}) {
        for (float q1 : {1.0f, 0.25f}) {
            zu_render_zbufferreset();
            fillframe(0);
            row(3, 2, float(2 + len + 1), 1.0f, q1, nullptr, nullptr, 3 * kTexel, 200 * kTexel, 5 * kTexel,
                40 * kTexel);
            poly(3, 4, 255, 255, 255, 255, &tex.material);
            // The reference target is taken after the frame is filled and before the filler runs,
            // so both start from the same contents.
            rasterref::Target t = reftarget();
            t.edge.assign(size_t(16) * 14, 0.0f);
            const zu_trenderedge& e = ptr_teng3d.span[3];
            // The model keeps 14 floats for each of the 16 rows, so row 3 starts at float 42. The
            // span is copied raw: zu_trenderedge must keep the layout the model reads and fit in
            // 14 floats, or the copy spills into row 4.
            std::memcpy(&t.edge[3 * 14], &e, sizeof e);
            rasterref::Model model(t);
            const rasterref::Poly ref = tex.refpoly(12, 255);
            zu_render_map16();
            model.fillrows(&ref, 255, 12, ptr_trenderpolygon.first, 3, 4, 0);
            // Compares the whole frame, so a stray write outside the span fails too.
            EXPECT_EQ(0, std::memcmp(frame(), t.frame.data(), t.frame.size())) << len << " " << q1;
            EXPECT_EQ(pix(2 + len + 1, 3), 0);  // the right x stays untouched
            EXPECT_NE(pix(2 + len, 3), 0);
        }
    }
}

TEST_F(RasterTexturedTest, TexelTimesColourDitherAndPacking)
{
    install();
    // 248 x 255 >> 8 = 247; red dither 7 (row 2, column 1) gives 254: red 31.
    RasterTexture red(ZU_RENDER_FORMAT16, {4}, [](int32_t, int32_t) { return 0xF800; });
    zu_render_zbufferreset();
    fillframe(0);
    row(2, 0, 3);
    poly(2, 3, 255, 255, 0, 0, &red.material);
    zu_render_map16();
    EXPECT_EQ(pix(1, 2) >> 11, 31);
    EXPECT_EQ(pix(1, 2) & 0x7FF, 0);
    // Colour (0, 0, 0): map draws black, add and sub leave the destination.
    const struct {
        void (*filler)();
        uint16_t want;
    } black[] = {{zu_render_map16, 0}, {zu_render_mapadd16, 0x7BEF}, {zu_render_mapsub16, 0x7BEF}};
    for (const auto& c : black) {
        // Each filler draws the same span at the same depth, so depth left by the one before must
        // not take part in the test.
        zu_render_zbufferreset();
        fillframe(0x7BEF);
        row(2, 0, 9);
        poly(2, 3, 255, 0, 0, 0, &red.material);
        c.filler();
        for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(pix(x, 2), c.want) << x;
    }
}

TEST_F(RasterTexturedTest, BinaryAndAlphaTexels)
{
    install();
    // Palette alpha 127 fails, 128 passes and writes depth.
    for (int32_t alpha : {127, 128}) {
        RasterTexture pal(ZU_RENDER_FORMAT8, {4}, [](int32_t, int32_t) { return 0; });
        // Palette entries are four bytes, alpha first and then red, green and blue. Every texel
        // here uses entry 0.
        pal.palette[0] = uint8_t(alpha);
        pal.palette[1] = pal.palette[2] = pal.palette[3] = 255;
        for (void (*filler)() : {zu_render_mapbinary8, zu_render_gourmapbinary8}) {
            zu_render_zbufferreset();
            fillframe(0);
            const float white[3] = {255, 255, 255};
            row(0, 0, 5, 1.0f, 1.0f, white, white);
            poly(0, 1, 255, 255, 255, 255, &pal.material);
            filler();
            EXPECT_EQ(pix(0, 0) != 0, alpha >= 128) << alpha;
            // A passing texel leaves 512 for this row's depth; a rejected one leaves the reset
            // value, so the hole does not hide what is drawn later.
            EXPECT_EQ(zword(0, 0), alpha >= 128 ? 512u : 0xFFFFFFFFu) << alpha;
        }
    }
    // Alpha nibbles of 12-bit texels: 0, 8, 9, 15 give 0, 128, 159, 255.
    const struct {
        int32_t nibble, alpha;
    } nibbles[] = {{0, 0}, {7, 112}, {8, 128}, {9, 159}, {15, 255}};
    for (const auto& c : nibbles) {
        // The top nibble is alpha and the next one red, so the texel is pure red.
        RasterTexture t12(ZU_RENDER_FORMAT12, {4}, [&](int32_t, int32_t) { return (c.nibble << 12) | 0xF00; });
        zu_render_zbufferreset();
        fillframe(0);
        row(0, 0, 5);
        poly(0, 1, 255, 255, 255, 255, &t12.material);
        zu_render_mapalpha12();
        // A red nibble of 15 widens to 240, giving m = 239. For alpha nibble 8, a = (128 x 255) >>
        // 8 = 127, then (127 x 239) >> 8 = 118, and 118 >> 3 = 14 in the five red bits over a
        // black frame.
        const int32_t m = (240 * 255) >> 8;
        const int32_t a = (c.alpha * 255) >> 8;
        EXPECT_EQ(pix(0, 0) >> 11, ((a * m) >> 8) >> 3) << c.nibble;
        // Only the depth buffer and the frame are reset; the binary filler draws with the span and
        // polygon state set above.
        zu_render_zbufferreset();
        fillframe(0);
        zu_render_mapbinary12();
        EXPECT_EQ(pix(0, 0) != 0, c.nibble >= 8) << c.nibble;
    }
}

TEST_F(RasterTexturedTest, SixteenBitAliasesAndRedOnlyGouraud)
{
    install();
    RasterTexture tex(ZU_RENDER_FORMAT16, {8}, [](int32_t, int32_t i) { return 0x07E0 | (i * 977 & 0xF81F); });
    // Draws one span from a fixed starting state and returns the frame bytes followed by the depth
    // bytes, so comparing two results covers colour and depth writes alike.
    auto run = [&](void (*filler)(), int32_t alpha, const float* c0) {
        zu_render_zbufferreset();
        fillframe(0x18C3);
        row(1, 1, 30, 1.0f, 0.5f, c0, c0, 0, 300 * kTexel, 0, 77 * kTexel);
        poly(1, 2, alpha, 255, 200, 100, &tex.material);
        filler();
        std::vector<uint8_t> out(frame(), frame() + size_t(w_) * h_ * 2);
        out.insert(out.end(), reinterpret_cast<uint8_t*>(zu_render_zbuffer),
                   reinterpret_cast<uint8_t*>(zu_render_zbuffer + w_ * h_));
        return out;
    };
    const float grey[3] = {180, 90, 45};
    for (int32_t alpha : {0, 128, 255}) {
        EXPECT_EQ(run(zu_render_mapbinary16, alpha, grey), run(zu_render_map16, alpha, grey));
        EXPECT_EQ(run(zu_render_mapalpha16, alpha, grey), run(zu_render_maptrans16, alpha, grey));
        EXPECT_EQ(run(zu_render_gourmapbinary16, alpha, grey), run(zu_render_gourmap16, alpha, grey));
        EXPECT_EQ(run(zu_render_gourmapalpha16, alpha, grey), run(zu_render_gourmaptrans16, alpha, grey));
    }
    // Pure green on every vertex: gourmap16 (red only) is black; gourmap8 keeps green.
    const float green[3] = {0, 255, 0};
    run(zu_render_gourmap16, 255, green);
    // The frame was filled with 0x18C3, so a 0 here was really drawn and not merely skipped.
    for (int32_t x = 1; x < 30; ++x) EXPECT_EQ(pix(x, 1), 0) << x;
    RasterTexture pal(ZU_RENDER_FORMAT8, {8}, [](int32_t, int32_t) { return 3; });
    pal.palette[12] = 255;
    pal.palette[14] = 255;  // entry 3: green 255
    // The frame is not refilled: the row is still black from the pass above, so any green comes
    // from this filler.
    zu_render_zbufferreset();
    row(1, 1, 30, 1.0f, 1.0f, green, green);
    poly(1, 2, 255, 0, 255, 0, &pal.material);
    zu_render_gourmap8();
    EXPECT_EQ((pix(1, 1) >> 5) & 63, 63);
    EXPECT_EQ(pix(1, 1) & 0xF81F, 0);
}

TEST_F(RasterTexturedTest, NegativeCoordinatesWrap)
{
    install();
    // Texel 7 of the first row (the last column) is white; the rest black.
    RasterTexture tex(ZU_RENDER_FORMAT16, {8}, [](int32_t, int32_t i) { return i == 7 ? 0xFFFF : 0; });
    zu_render_zbufferreset();
    fillframe(0x1111);
    // u of -1 texel of the 8-texel level = -32 texels of a 256 texture.
    row(0, 0, 2, 1.0f, 1.0f, nullptr, nullptr, -32 * kTexel, -32 * kTexel, 0, 0);
    poly(0, 1, 255, 255, 255, 255, &tex.material);
    zu_render_map16();
    // Five-bit 247 >> 3 = 30 and six-bit 251 >> 2 = 62, each one short of full white.
    EXPECT_EQ(pix(0, 0), 0xF7DE);  // white under colour 255: 247, 251, 247
    // Red and blue become 247 + 4 = 251, which is 31 after the shift, and green 251 + 2 = 253,
    // which is 63.
    EXPECT_EQ(pix(1, 0), 0xFFFF);  // column 1: dither 4 and 2 carry it to white
}

}  // namespace
