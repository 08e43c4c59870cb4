#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "host/host_gpu.h"
#include "host/host_video.h"
#include "zu_testfixture.h"

namespace {

constexpr int32_t kSide = 64;

class HostGpu : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        Frame();
    }

    // An EFB of the size with identity matrices, the viewport and scissor
    // over all of it.
    static void Frame(int32_t width, int32_t height) { Frame(width, height, false, 0, 0, width, height); }

    // An EFB of the size, the projection an identity or a 70 degree
    // perspective from 1 to 9, the viewport over all of it and the scissor
    // given.
    static void Frame(int32_t width, int32_t height, bool perspective, int32_t sx, int32_t sy, int32_t sw,
                      int32_t sh)
    {
        host::gfxSetEfbSize(width, height);
        float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        if (perspective) host::gpuPerspective(70.0f, float(width) / height, 1.0f, 9.0f, projection);
        const float identity3[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        host::gpuSetProjection(projection);
        host::gpuSetPositionMatrix(identity3);
        host::gpuSetViewport(0, 0, width, height);
        host::gpuSetScissor(sx, sy, sw, sh);
    }

    // The EFB, matrices, viewport and scissor of every test, the EFB cleared.
    static void Frame()
    {
        Frame(kSide, kSide);
        clear(0xFF000000u);
    }

    static void clear(uint32_t argb, uint32_t depth = 0xFFFFFF)
    {
        host::gfxSetCopyClear(argb, depth);
        host::gfxCopyDisplay(nullptr, true);
    }

    static host::GpuVertex vertex(float x, float y, float z, uint32_t argb, float s = 0, float t = 0)
    {
        return {x,
                y,
                z,
                uint8_t(argb >> 16),
                uint8_t(argb >> 8),
                uint8_t(argb),
                uint8_t(argb >> 24),
                s,
                t};
    }

    // The whole viewport at clip depth z (w = 1) in one colour, counter-clockwise on screen.
    static void quad(float z, uint32_t argb, float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1)
    {
        host::gpuBegin(host::GpuPrimitive::kFan, 4);
        host::gpuVertex(vertex(x0, y0, z, argb, 0, 1));
        host::gpuVertex(vertex(x1, y0, z, argb, 1, 1));
        host::gpuVertex(vertex(x1, y1, z, argb, 1, 0));
        host::gpuVertex(vertex(x0, y1, z, argb, 0, 0));
    }

    static uint32_t pixel(int32_t x = kSide / 2, int32_t y = kSide / 2) { return host::gfxPeekArgb(x, y); }

    static uint64_t efbHash()
    {
        const auto* p = reinterpret_cast<const uint8_t*>(host::gfxEfbPixels());
        const auto* d = reinterpret_cast<const uint8_t*>(host::gfxEfbDepth());
        const size_t n = size_t(kSide) * kSide * 4;
        return host::frameHash(p, n) ^ (host::frameHash(d, n) * 3);
    }
};

uint32_t mul8(uint32_t a, uint32_t b) { return (a * b * 2 + 255) / 510; }  // a x b / 255 rounded

// ---- the pixel path by formula ----

TEST_F(HostGpu, BlendAlphaTestAndDepthWriteFollowTheirFormulas)
{
    struct Case {
        const char* name;
        host::GpuBlend blend;
        uint32_t dst;  // background ARGB
        uint32_t src;  // quad ARGB
        uint32_t expect;
    } cases[] = {
        {"none", host::GpuBlend::kNone, 0xFF102030, 0x80C0B0A0, 0x80C0B0A0},
        {"alpha", host::GpuBlend::kAlpha, 0xFF000000 | 0x204060, 0x60FF8010,
         (mul8(0x60, 0x60) + mul8(0xFF, 0x9F)) << 24 | (mul8(0xFF, 0x60) + mul8(0x20, 0x9F)) << 16 |
             (mul8(0x80, 0x60) + mul8(0x40, 0x9F)) << 8 | (mul8(0x10, 0x60) + mul8(0x60, 0x9F))},
        {"add saturates", host::GpuBlend::kAdd, 0xFF90A0B0, 0x40807060, 0xFFFFFFFF & 0xFFFFFFFF},
        {"add", host::GpuBlend::kAdd, 0x10102030, 0x10010203, 0x20112233},
        {"subtract floors at 0", host::GpuBlend::kSubtract, 0xFF806040, 0x10407080, 0xEF400000},
        {"multiply", host::GpuBlend::kMultiply, 0xFF804020, 0xFF80FF40,
         0xFF000000 | std::min(255u, 2 * mul8(0x80, 0x80)) << 16 | std::min(255u, 2 * mul8(0xFF, 0x40)) << 8 |
             std::min(255u, 2 * mul8(0x40, 0x20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(c.dst);
        host::GpuState s;
        s.blend = c.blend;
        s.depthWrite = false;
        host::gpuSetState(s);
        quad(0.5f, c.src);
        EXPECT_EQ(pixel(), c.expect) << std::hex << pixel();
        EXPECT_EQ(host::gfxEfbDepth()[kSide * kSide / 2 + kSide / 2], 0xFFFFFFu);  // no depth write
    }
    // "add saturates": the first row above; every channel of 0x90+0x40.. clamps at 255 except as computed.
}

TEST_F(HostGpu, AlphaTestDropsBelow128AndDepthCompareOrder)
{
    host::GpuState s;
    s.alphaRef = 128;
    s.depthEarly = false;
    host::gpuSetState(s);
    quad(0.5f, 0x7F00FF00);
    EXPECT_EQ(pixel(), 0xFF000000u);
    EXPECT_EQ(host::gfxEfbDepth()[0], 0xFFFFFFu);  // a dropped pixel writes no depth
    quad(0.5f, 0x8000FF00);
    EXPECT_EQ(pixel(), 0x8000FF00u);
    EXPECT_EQ(host::gfxEfbDepth()[0], 0x800000u);
    // Less or equal: the same depth draws again, a farther one does not.
    quad(0.5f, 0xFF0000FF);
    EXPECT_EQ(pixel(), 0xFF0000FFu);
    quad(0.6f, 0xFFFF0000);
    EXPECT_EQ(pixel(), 0xFF0000FFu);
    // Colour write off keeps the colour but still tests and writes depth.
    s.colorWrite = false;
    s.alphaRef = -1;
    host::gpuSetState(s);
    quad(0.25f, 0xFFFFFFFF);
    EXPECT_EQ(pixel(), 0xFF0000FFu);
    EXPECT_EQ(host::gfxEfbDepth()[0], 0x400000u);
}

TEST_F(HostGpu, SharedEdgesCoverEveryPixelOnce)
{
    // Additive blend of value 1: a pixel covered twice shows 2.
    host::GpuState s;
    s.blend = host::GpuBlend::kAdd;
    s.depthWrite = false;
    host::gpuSetState(s);
    clear(0);
    const host::GpuVertex v[] = {vertex(-0.9f, -0.7f, 0.5f, 0x01010101), vertex(0.3f, -0.95f, 0.5f, 0x01010101),
                                 vertex(0.8f, 0.6f, 0.5f, 0x01010101), vertex(-0.5f, 0.9f, 0.5f, 0x01010101),
                                 vertex(0.05f, 0.1f, 0.5f, 0x01010101)};
    // A fan round an inner point: five triangles sharing edges.
    host::gpuBegin(host::GpuPrimitive::kFan, 6);
    host::gpuVertex(v[4]);
    for (int32_t i = 0; i < 4; ++i) host::gpuVertex(v[i]);
    host::gpuVertex(v[0]);
    int32_t covered = 0;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            const uint32_t p = pixel(x, y);
            ASSERT_TRUE(p == 0 || p == 0x01010101u) << x << "," << y << " " << std::hex << p;
            covered += p != 0;
        }
    EXPECT_GT(covered, 1000);
}

TEST_F(HostGpu, CullingDropsClockwiseFacesOnly)
{
    host::GpuState s;
    s.cull = host::GpuCull::kFront;
    host::gpuSetState(s);
    quad(0.5f, 0xFF00FF00);  // counter-clockwise on screen
    EXPECT_EQ(pixel(), 0xFF00FF00u);
    clear(0xFF000000);
    host::gpuBegin(host::GpuPrimitive::kFan, 4);  // the same quad the other way round
    host::gpuVertex(vertex(-1, 1, 0.5f, 0xFFFF0000));
    host::gpuVertex(vertex(1, 1, 0.5f, 0xFFFF0000));
    host::gpuVertex(vertex(1, -1, 0.5f, 0xFFFF0000));
    host::gpuVertex(vertex(-1, -1, 0.5f, 0xFFFF0000));
    EXPECT_EQ(pixel(), 0xFF000000u);
}

TEST_F(HostGpu, NearPlanePointIsInsideAndClippingKeepsTheRest)
{
    // Camera space as the back end sets it up: y and z rows negated, near 16.
    float p[4][4];
    host::gpuPerspective(60.0f, 1.0f, 16.0f, 32767.0f, p);
    host::gpuSetProjection(p);
    const float flip[3][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}};
    host::gpuSetPositionMatrix(flip);
    // A quad exactly at depth 16: drawn, at depth 0.
    host::gpuBegin(host::GpuPrimitive::kFan, 4);
    for (auto [x, y] : {std::pair{-4.f, 4.f}, {4.f, 4.f}, {4.f, -4.f}, {-4.f, -4.f}})
        host::gpuVertex(vertex(x, y, 16.0f, 0xFFFFFFFF));
    EXPECT_EQ(pixel(), 0xFFFFFFFFu);
    EXPECT_EQ(host::gfxEfbDepth()[size_t(kSide / 2) * kSide + kSide / 2], 0u);
    // Just in front of the near plane: nothing.
    clear(0xFF000000);
    host::gpuBegin(host::GpuPrimitive::kFan, 4);
    for (auto [x, y] : {std::pair{-4.f, 4.f}, {4.f, 4.f}, {4.f, -4.f}, {-4.f, -4.f}})
        host::gpuVertex(vertex(x, y, 15.99f, 0xFFFFFFFF));
    EXPECT_EQ(pixel(), 0xFF000000u);
    // A face crossing the near plane keeps its far part.
    host::gpuBegin(host::GpuPrimitive::kFan, 4);
    host::gpuVertex(vertex(-50, 20, 8.0f, 0xFF00FF00));
    host::gpuVertex(vertex(50, 20, 8.0f, 0xFF00FF00));
    host::gpuVertex(vertex(50, 20, 200.0f, 0xFF00FF00));
    host::gpuVertex(vertex(-50, 20, 200.0f, 0xFF00FF00));
    int32_t green = 0;
    for (int32_t y = 0; y < kSide; ++y) green += pixel(kSide / 2, y) == 0xFF00FF00u;
    EXPECT_GT(green, 5);
}

TEST_F(HostGpu, NonFiniteAndHugeCoordinatesAreSafe)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf, 1e30f, -1e30f}) {
        SCOPED_TRACE(bad);
        clear(0xFF000000);
        host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
        host::gpuVertex(vertex(bad, -1, 0.5f, 0xFFFFFFFF));
        host::gpuVertex(vertex(1, -1, 0.5f, 0xFFFFFFFF, bad, bad));
        host::gpuVertex(vertex(1, bad, 0.5f, 0xFFFFFFFF));
        host::gpuBegin(host::GpuPrimitive::kLineStrip, 2);
        host::gpuVertex(vertex(bad, bad, 0.5f, 0xFFFFFFFF));
        host::gpuVertex(vertex(1, 1, 0.5f, 0xFFFFFFFF));
    }
    // A huge triangle still fills the screen within its bounds.
    clear(0xFF000000);
    host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
    host::gpuVertex(vertex(-1e7f, -1e7f, 0.5f, 0xFF123456));
    host::gpuVertex(vertex(1e7f, -1e7f, 0.5f, 0xFF123456));
    host::gpuVertex(vertex(0, 1e7f, 0.5f, 0xFF123456));
    EXPECT_EQ(pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(pixel(kSide - 1, kSide - 1), 0xFF123456u);
}

TEST_F(HostGpu, ScissorAndViewportBoundTheWrites)
{
    host::gpuSetScissor(8, 16, 10, 4);
    quad(0.5f, 0xFFFFFFFF);
    int32_t lit = 0;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            const bool inside = x >= 8 && x < 18 && y >= 16 && y < 20;
            EXPECT_EQ(pixel(x, y) == 0xFFFFFFFFu, inside) << x << "," << y;
            lit += inside;
        }
    EXPECT_EQ(lit, 40);
}

// ---- textures ----

TEST_F(HostGpu, LayoutsDecodeBytewiseWithReplicatedFields)
{
    // One 4 x 4 tile (8 x 8 for CMPR); texel (1, 0) of each.
    std::vector<uint8_t> t565(32, 0), t5a3(32, 0), t8(64, 0), cmpr(32, 0);
    t565[2] = 0xF8;  // texel 1: 0xF81F, red and blue full
    t565[3] = 0x1F;
    t5a3[0] = 0x80 | 0x7C;  // texel 0: opaque RGB555, red full
    t5a3[2] = 0x31;  // texel 1: alpha 3 (of 7), red 1, green 2, blue 3 (of 15)
    t5a3[3] = 0x23;
    t8[2] = 0x12;  // texel 1: A, R
    t8[3] = 0x34;
    t8[34] = 0x56;  // G, B
    t8[35] = 0x78;
    // CMPR block 0: colours 0xF800 (red) and 0x001F (blue), c0 > c1: four colours.
    cmpr[0] = 0xF8;
    cmpr[1] = 0x00;
    cmpr[2] = 0x00;
    cmpr[3] = 0x1F;
    cmpr[4] = 0x1B;  // row 0: indices 0, 1, 2, 3 from the left
    // Block 1 (texels 4..7 of the top rows): c0 <= c1, index 3 transparent.
    cmpr[8] = 0x00;
    cmpr[9] = 0x1F;
    cmpr[10] = 0xF8;
    cmpr[11] = 0x00;
    cmpr[12] = 0x2F;  // 0, 2, 3, 3
    struct Case {
        const char* name;
        host::GpuFormat format;
        std::vector<uint8_t>* bytes;
        int32_t side;
        int32_t x, y;
        uint32_t expect;
    } cases[] = {
        {"rgb565", host::GpuFormat::kRgb565, &t565, 4, 1, 0, 0xFFFF00FF},
        {"rgb5a3 opaque", host::GpuFormat::kRgb5a3, &t5a3, 4, 0, 0, 0xFFFF0000},
        {"rgb5a3 alpha", host::GpuFormat::kRgb5a3, &t5a3, 4, 1, 0, 0x6D112233},
        {"rgba8", host::GpuFormat::kRgba8, &t8, 4, 1, 0, 0x12345678},
        {"cmpr index 0", host::GpuFormat::kCmpr, &cmpr, 8, 0, 0, 0xFFFF0000},
        {"cmpr index 1", host::GpuFormat::kCmpr, &cmpr, 8, 1, 0, 0xFF0000FF},
        {"cmpr index 2", host::GpuFormat::kCmpr, &cmpr, 8, 2, 0, 0xFFAA0055},
        {"cmpr index 3", host::GpuFormat::kCmpr, &cmpr, 8, 3, 0, 0xFF5500AA},
        {"cmpr half", host::GpuFormat::kCmpr, &cmpr, 8, 5, 0, 0xFF7F007F},
        {"cmpr transparent", host::GpuFormat::kCmpr, &cmpr, 8, 6, 0, 0x00000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::GpuTexture t{c.bytes->data(), c.bytes->size(), c.side, c.side, c.format};
        EXPECT_EQ(host::gpuTexel(t, c.x, c.y), c.expect) << std::hex << host::gpuTexel(t, c.x, c.y);
    }
}

TEST_F(HostGpu, TexturesAreRefusedUnlessWholeTilesOfPowerOfTwoSides)
{
    std::vector<uint8_t> bytes(32, 0xFF);
    struct Case {
        host::GpuFormat format;
        int32_t w, h;
        size_t held;
        size_t need;  // 0: refused
    } cases[] = {
        {host::GpuFormat::kRgb565, 4, 4, 32, 32},    {host::GpuFormat::kRgb565, 2, 2, 32, 32},
        {host::GpuFormat::kRgb565, 3, 4, 32, 0},     {host::GpuFormat::kRgb565, 0, 4, 32, 0},
        {host::GpuFormat::kRgb565, 2048, 4, 32, 0},  {host::GpuFormat::kRgba8, 4, 4, 32, 64},
        {host::GpuFormat::kCmpr, 4, 4, 32, 32},      {host::GpuFormat::kCmpr, 16, 8, 32, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::gpuTextureBytes(c.format, c.w, c.h), c.need);
        const host::GpuTexture t{bytes.data(), c.held, c.w, c.h, c.format};
        EXPECT_EQ(host::gpuLoadTexture(&t), c.need != 0 && c.held >= c.need);
    }
    // A 2 x 2 texture reads only its corner of the padded tile.
    std::vector<uint8_t> tile(32, 0);
    tile[0] = 0xFF;
    tile[1] = 0xFF;
    const host::GpuTexture small{tile.data(), tile.size(), 2, 2, host::GpuFormat::kRgb565};
    EXPECT_EQ(host::gpuTexel(small, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(host::gpuTexel(small, 2, 0), 0u);
}

TEST_F(HostGpu, ModulateSamplesBilinearWithRepeat)
{
    // A 4 x 4 RGBA8 texture, white but texel (0, 0) black.
    std::vector<uint8_t> t(64, 0xFF);
    t[1] = 0;
    t[32] = 0;
    t[33] = 0;
    const host::GpuTexture tex{t.data(), t.size(), 4, 4, host::GpuFormat::kRgba8};
    ASSERT_TRUE(host::gpuLoadTexture(&tex));
    host::GpuState s;
    s.modulate = true;
    host::gpuSetState(s);
    // Coordinates 0..1 over 64 pixels: pixel centres between texels blend.
    quad(0.5f, 0xFF808080);
    EXPECT_EQ(pixel(40, 40), 0xFF808080u);  // white x grey
    // The corner pixel blends the black texel with its white neighbours (repeat wraps to them).
    const uint32_t corner = pixel(0, 0);
    EXPECT_EQ(corner >> 24, 0xFFu);
    EXPECT_GT(corner & 0xFF, 0x10u);
    EXPECT_LT(corner & 0xFF, 0x70u);
    EXPECT_EQ(corner & 0xFF, (corner >> 8) & 0xFF);
}

// A texture is sampled as its bytes are when it is loaded: loaded again after
// its bytes changed in place it shows the new ones, and textures of the same
// size loaded in turn each show their own (decoded once, kept by their bytes).
TEST_F(HostGpu, TextureLoadedAgainShowsItsBytesOfNow)
{
    // 4 x 4 RGBA8 in one colour: the A and R bytes of each texel in the
    // tile's first 32 bytes, G and B in the next 32.
    auto fill = [](std::vector<uint8_t>& t, uint32_t argb) {
        for (int32_t i = 0; i < 16; ++i) {
            t[size_t(2 * i)] = uint8_t(argb >> 24);
            t[size_t(2 * i + 1)] = uint8_t(argb >> 16);
            t[size_t(32 + 2 * i)] = uint8_t(argb >> 8);
            t[size_t(33 + 2 * i)] = uint8_t(argb);
        }
    };
    std::vector<uint8_t> first(64), second(64);
    fill(first, 0xFFFFFFFFu);
    fill(second, 0xFF0000FFu);
    const host::GpuTexture a{first.data(), first.size(), 4, 4, host::GpuFormat::kRgba8};
    const host::GpuTexture b{second.data(), second.size(), 4, 4, host::GpuFormat::kRgba8};
    host::GpuState s;
    s.modulate = true;
    host::gpuSetState(s);
    auto drawn = [&](const host::GpuTexture& t) {
        clear(0xFF000000u);
        EXPECT_TRUE(host::gpuLoadTexture(&t));
        quad(0.5f, 0xFFFFFFFF);
        return pixel(40, 40);
    };
    EXPECT_EQ(drawn(a), 0xFFFFFFFFu);
    fill(first, 0xFFFF0000u);  // rewritten in place, as a copy of the frame into it does
    EXPECT_EQ(drawn(a), 0xFFFF0000u);
    EXPECT_EQ(drawn(b), 0xFF0000FFu);
    EXPECT_EQ(drawn(a), 0xFFFF0000u);
    fill(first, 0xFFFFFFFFu);  // back to its first bytes
    EXPECT_EQ(drawn(a), 0xFFFFFFFFu);
    EXPECT_EQ(drawn(b), 0xFF0000FFu);
    EXPECT_EQ(host::gpuTextureLoads(), 6u);

    // Stamped: the bytes are read only when the stamp is not the one they
    // were decoded under at that address. Rewritten under a new stamp, or
    // loaded without one, the texture shows its new bytes; rewritten under
    // the same stamp (which its owner promises never to do) it keeps the
    // texels decoded, which shows that the comparison is left out.
    host::GpuTexture c = a;
    c.stamp = host::gpuTextureStamp();
    EXPECT_NE(c.stamp, 0u);
    EXPECT_EQ(drawn(c), 0xFFFFFFFFu);
    fill(first, 0xFF00FF00u);
    c.stamp = host::gpuTextureStamp();
    EXPECT_EQ(drawn(c), 0xFF00FF00u);
    fill(first, 0xFFFF00FFu);
    EXPECT_EQ(drawn(c), 0xFF00FF00u);  // the same stamp: taken at its word
    EXPECT_EQ(drawn(a), 0xFFFF00FFu);  // no stamp: the bytes of now
    c.stamp = host::gpuTextureStamp();
    EXPECT_EQ(drawn(c), 0xFFFF00FFu);  // found by its bytes, kept under the new stamp
    EXPECT_EQ(drawn(c), 0xFFFF00FFu);
    // The same stamp at another address is not the same texture.
    const host::GpuTexture d{second.data(), second.size(), 4, 4, host::GpuFormat::kRgba8, c.stamp};
    EXPECT_EQ(drawn(d), 0xFF0000FFu);
    // Stamps are never given twice, a reset of the service included.
    const uint64_t before = host::gpuTextureStamp();
    host::gpuReset();
    EXPECT_GT(host::gpuTextureStamp(), before);
}

// Textures loaded again take the texels kept for their bytes, shared with
// the kept copy and searched first where the bytes were last found: the
// pixels must be those of a texture decoded anew at every load. Random
// loads of four buffers of one size whose bytes are rewritten in place,
// swapped between the buffers (the same bytes at another address, another's
// bytes at an address seen before) and set back to earlier bytes, each load
// drawn with a bilinear quad and compared with the same load after a reset;
// the same loads again with the buffers stamped as an owner does (a new
// stamp at every write, the stamp moving with its buffer), unstamped loads
// of the same buffers between them.
TEST_F(HostGpu, TexturesKeptByTheirBytesDrawAsDecodedAnew)
{
    constexpr size_t kBytes = 8 * 8 * 4;  // 8 x 8 RGBA8
    // The hashes of the steps' pictures; `plain`: the service reset before
    // every load, so that each texture is decoded anew; `stamped`: loads
    // with the buffers' stamps, every third without.
    auto run = [](bool plain, bool stamped) {
        uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        std::vector<std::vector<uint8_t>> looks(6, std::vector<uint8_t>(kBytes));
        for (std::vector<uint8_t>& look : looks)
            for (uint8_t& b : look) b = uint8_t(next());
        std::vector<std::vector<uint8_t>> buffers(4);
        std::vector<uint64_t> stamps(buffers.size());
        for (size_t k = 0; k < buffers.size(); ++k) {
            buffers[k] = looks[k];
            stamps[k] = host::gpuTextureStamp();
        }
        host::gpuReset();
        std::vector<uint64_t> hashes;
        for (int32_t step = 0; step < 300; ++step) {
            const size_t k = next() % buffers.size();
            const size_t other = (k + 1) % buffers.size();
            switch (next() % 4) {
                case 0:  // earlier bytes, in place
                    buffers[k] = looks[next() % looks.size()];
                    stamps[k] = host::gpuTextureStamp();
                    break;
                case 1:  // moved
                    std::swap(buffers[k], buffers[other]);
                    std::swap(stamps[k], stamps[other]);
                    break;
                case 2:  // one byte rewritten
                    buffers[k][next() % kBytes] ^= uint8_t(1 + next() % 255);
                    stamps[k] = host::gpuTextureStamp();
                    break;
                default: break;
            }
            if (plain) host::gpuReset();
            Frame();
            host::GpuState s;
            s.modulate = true;
            s.blend = host::GpuBlend::kAlpha;
            host::gpuSetState(s);
            const uint64_t stamp = stamped && step % 3 != 0 ? stamps[k] : 0;
            const host::GpuTexture t{buffers[k].data(), kBytes, 8, 8, host::GpuFormat::kRgba8, stamp};
            EXPECT_TRUE(host::gpuLoadTexture(&t));
            quad(0.5f, 0xFFFFFFFF, -0.9f, -0.8f, 0.7f, 0.9f);
            hashes.push_back(efbHash());
        }
        host::gpuReset();
        return hashes;
    };
    const std::vector<uint64_t> fresh = run(true, false);
    const std::vector<uint64_t> kept = run(false, false);
    const std::vector<uint64_t> stamped = run(false, true);
    ASSERT_EQ(kept.size(), fresh.size());
    ASSERT_EQ(stamped.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], fresh[i]) << "step " << i;
        EXPECT_EQ(stamped[i], fresh[i]) << "stamped, step " << i;
    }
    EXPECT_GT(std::set<uint64_t>(fresh.begin(), fresh.end()).size(), 50u);
}

// ---- display lists ----

void scene()
{
    host::GpuState s;
    s.cull = host::GpuCull::kFront;
    host::gpuSetState(s);
    host::gpuBegin(host::GpuPrimitive::kTriangles, 6);
    const float zs[] = {0.3f, 0.6f};
    for (int32_t k = 0; k < 2; ++k) {
        host::gpuVertex({-0.8f + k * 0.3f, -0.8f, zs[k], uint8_t(200 * k), 50, 90, 255, 0, 0});
        host::gpuVertex({0.7f, -0.6f + k * 0.2f, zs[k], 10, uint8_t(100 + k), 30, 255, 1, 0});
        host::gpuVertex({0.1f, 0.9f, zs[k], 70, 80, uint8_t(250 - k), 255, 0, 1});
    }
    host::gpuBegin(host::GpuPrimitive::kStrip, 5);
    for (int32_t i = 0; i < 5; ++i)
        host::gpuVertex({-1.0f + i * 0.4f, (i & 1) ? 0.2f : -0.3f, 0.45f, 255, uint8_t(i * 40), 0, 255, 0, 0});
    host::gpuBegin(host::GpuPrimitive::kLineStrip, 3);
    host::gpuVertex({-1, 1, 0.1f, 255, 255, 255, 255, 0, 0});
    host::gpuVertex({1, -1, 0.1f, 255, 255, 255, 255, 0, 0});
    host::gpuVertex({1, 1, 0.1f, 255, 255, 255, 255, 0, 0});
}

TEST_F(HostGpu, DisplayListReplayEqualsImmediateDrawing)
{
    scene();
    const uint64_t immediate = efbHash();
    const size_t drawn = host::gpuTrace().size();
    clear(0xFF000000);
    std::vector<uint8_t> list;
    ASSERT_TRUE(host::gpuListBegin(&list));
    scene();
    EXPECT_GT(host::gpuListEnd(), 0u);
    EXPECT_EQ(host::gpuTrace().size(), 0u);  // recording draws nothing
    EXPECT_EQ(efbHash() == immediate, false);
    ASSERT_TRUE(host::gpuListCall(list.data(), list.size()));
    EXPECT_EQ(efbHash(), immediate);
    EXPECT_EQ(host::gpuTrace().size(), drawn);
    EXPECT_TRUE(host::gpuTrace()[0].fromList);

    // Indexed: the same triangles through arrays.
    clear(0xFF000000);
    const float pos[] = {-0.8f, -0.8f, 0.3f, 0.7f, -0.6f, 0.3f, 0.1f, 0.9f, 0.3f};
    const uint8_t col[] = {0, 50, 90, 255, 10, 100, 30, 255, 70, 80, 250, 255};
    const float uv[] = {0, 0, 1, 0, 0, 1};
    host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
    for (int32_t i = 0; i < 3; ++i)
        host::gpuVertex({pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], col[i * 4], col[i * 4 + 1], col[i * 4 + 2],
                         col[i * 4 + 3], uv[i * 2], uv[i * 2 + 1]});
    const uint64_t direct = efbHash();
    clear(0xFF000000);
    host::gpuSetArrays(pos, col, uv, 3);
    host::gpuSetIndexed(true);
    ASSERT_TRUE(host::gpuListBegin(&list));
    host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
    for (uint16_t i = 0; i < 3; ++i) host::gpuIndex(i, i, i);
    host::gpuListEnd();
    ASSERT_TRUE(host::gpuListCall(list.data(), list.size()));
    EXPECT_EQ(efbHash(), direct);
    EXPECT_TRUE(host::gpuTrace().back().indexed);
}

// ---- the quick set-up against the plain one ----

struct Seeded {
    uint32_t s;
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    float in(float lo, float hi) { return lo + (hi - lo) * float(next()) / 16777216.0f; }
    int32_t below(int32_t n) { return int32_t(next() % uint32_t(n)); }
};

// How a case's coordinates are made.
enum class Space { kInFront, kCamera, kOnPlanes, kNonFinite };

host::GpuVertex seededVertex(Seeded& r, Space space)
{
    host::GpuVertex v{};
    if (space == Space::kCamera) {
        // Camera distances from behind the eye to past the far plane.
        v.x = r.in(-300, 300);
        v.y = r.in(-300, 300);
        v.z = r.in(-40, 1300);
    } else {
        v.x = r.in(-1.3f, 1.3f);
        v.y = r.in(-1.3f, 1.3f);
        v.z = r.in(-0.2f, 1.2f);
        if (space == Space::kOnPlanes && r.below(2)) v.z = r.below(2) ? 0.0f : 1.0f;
        if (space == Space::kNonFinite && r.below(8) == 0) {
            const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 3e38f};
            (r.below(2) ? v.x : (r.below(2) ? v.y : v.z)) = odd[r.below(6)];
        }
    }
    v.r = uint8_t(r.below(256));
    v.g = uint8_t(r.below(256));
    v.b = uint8_t(r.below(256));
    v.a = uint8_t(r.below(256));
    v.s = r.in(-2, 2);
    v.t = r.in(-2, 2);
    return v;
}

// Random primitives (any kind, 1 to 12 vertices), direct or indexed.
void seededPrimitives(Seeded& r, Space space, int32_t count, bool indexed, int32_t arrayCells)
{
    for (int32_t i = 0; i < count; ++i) {
        const auto kind = host::GpuPrimitive(r.below(4));
        const int32_t n = 1 + r.below(12);
        host::gpuBegin(kind, n);
        for (int32_t k = 0; k < n; ++k) {
            if (indexed) host::gpuIndex(uint16_t(r.below(arrayCells)), uint16_t(r.below(arrayCells)), uint16_t(r.below(arrayCells)));
            else host::gpuVertex(seededVertex(r, space));
        }
    }
}

void seededMatrices(Seeded& r, Space space)
{
    if (space == Space::kCamera) {
        float p[4][4];
        host::gpuPerspective(r.in(40, 90), r.in(0.8f, 1.6f), 16.0f, r.in(500, 1200), p);
        host::gpuSetProjection(p);
        const float a = r.in(-0.5f, 0.5f), c = std::cos(a), s = std::sin(a);
        const float m[3][4] = {{c, 0, s, r.in(-20, 20)}, {0, -1, 0, r.in(-20, 20)}, {s, 0, -c, r.in(-20, 20)}};
        host::gpuSetPositionMatrix(m);
    } else {
        const float identity4[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        host::gpuSetProjection(identity4);
        const float m[3][4] = {{r.in(0.7f, 1.1f), r.in(-0.2f, 0.2f), 0, r.in(-0.1f, 0.1f)},
                               {r.in(-0.2f, 0.2f), r.in(0.7f, 1.1f), 0, r.in(-0.1f, 0.1f)},
                               {0, 0, 1, 0}};
        host::gpuSetPositionMatrix(m);
    }
}

TEST_F(HostGpu, QuickSetupDrawsWhatThePlainSetupDraws)
{
    struct Case {
        const char* name;
        uint32_t seed;
        Space space;
    } cases[] = {
        {"in front", 1, Space::kInFront},
        {"in front, other seed", 2, Space::kInFront},
        {"camera space, crossing both planes", 3, Space::kCamera},
        {"camera space, other seed", 4, Space::kCamera},
        {"exactly on the planes", 5, Space::kOnPlanes},
        {"non-finite and huge", 6, Space::kNonFinite},
    };
    std::vector<uint8_t> texels(host::gpuTextureBytes(host::GpuFormat::kRgb565, 8, 8));
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 37 + 11);
    const host::GpuTexture texture{texels.data(), texels.size(), 8, 8, host::GpuFormat::kRgb565};
    // One run: the EFB's hash after every step, then the trace and counters.
    auto run = [&](const Case& c, bool plain) {
        host::gpuReset();
        host::gpuSetPlainSetup(plain);
        host::gpuSetThreads(plain ? 1 : 4);  // the quick road draws gathered triangles in bands
        host::gpuSetViewport(0, 0, kSide, kSide);
        host::gpuSetScissor(0, 0, kSide, kSide);
        clear(0xFF000000u);
        Seeded r{c.seed};
        host::GpuState st;
        st.blend = host::GpuBlend(r.below(5));
        st.cull = r.below(2) ? host::GpuCull::kFront : host::GpuCull::kNone;
        st.modulate = true;
        st.depthWrite = r.below(2) != 0;
        host::gpuSetState(st);
        host::gpuLoadTexture(&texture);
        std::vector<uint64_t> log;
        auto step = [&] { log.push_back(efbHash()); };
        // Immediate faces.
        seededMatrices(r, c.space);
        seededPrimitives(r, c.space, 40, false, 0);
        step();
        // A direct list called with the same matrices (decoded, kept on
        // screen, replayed), then with others, then another viewport.
        std::vector<uint8_t> list;
        EXPECT_TRUE(host::gpuListBegin(&list));
        seededPrimitives(r, c.space, 40, false, 0);
        host::gpuListEnd();
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_TRUE(host::gpuListCall(list.data(), list.size()));
            step();
        }
        seededMatrices(r, c.space);
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(host::gpuListCall(list.data(), list.size()));
            step();
        }
        host::gpuSetViewport(r.in(-8, 8), r.in(-8, 8), r.in(20, 80), r.in(20, 80));
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(host::gpuListCall(list.data(), list.size()));
            step();
        }
        // The same bytes rewritten in place: the list draws what it holds now.
        const uint8_t* before = list.data();
        const size_t first = size_t(list[2] | list[3] << 8);
        for (size_t k = 0; k < first; ++k) list[4 + k * 24 + 12] ^= 0x5A;  // the first primitive's red
        EXPECT_EQ(list.data(), before);
        EXPECT_TRUE(host::gpuListCall(list.data(), list.size()));
        step();
        // Indexed lists over arrays that change between calls, then too short.
        constexpr int32_t kCells = 24;
        std::vector<float> positions(kCells * 3), coords(kCells * 2);
        std::vector<uint8_t> colours(kCells * 4);
        auto fill = [&] {
            for (int32_t k = 0; k < kCells; ++k) {
                const host::GpuVertex v = seededVertex(r, c.space);
                positions[size_t(k) * 3] = v.x;
                positions[size_t(k) * 3 + 1] = v.y;
                positions[size_t(k) * 3 + 2] = v.z;
                colours[size_t(k) * 4] = v.r;
                colours[size_t(k) * 4 + 1] = v.g;
                colours[size_t(k) * 4 + 2] = v.b;
                colours[size_t(k) * 4 + 3] = v.a;
                coords[size_t(k) * 2] = v.s;
                coords[size_t(k) * 2 + 1] = v.t;
            }
        };
        std::vector<uint8_t> indexed;
        host::gpuSetIndexed(true);
        EXPECT_TRUE(host::gpuListBegin(&indexed));
        seededPrimitives(r, c.space, 30, true, kCells);
        host::gpuListEnd();
        host::gpuSetIndexed(false);
        for (int32_t k = 0; k < 3; ++k) {
            fill();
            host::gpuSetArrays(positions.data(), colours.data(), coords.data(), k == 2 ? kCells / 2 : kCells);
            EXPECT_TRUE(host::gpuListCall(indexed.data(), indexed.size()));
            step();
        }
        // Direct and indexed primitives in one list, and a list cut short.
        std::vector<uint8_t> mixed = list;
        mixed.insert(mixed.end(), indexed.begin(), indexed.end());
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(host::gpuListCall(mixed.data(), mixed.size()));
            step();
        }
        EXPECT_FALSE(host::gpuListCall(mixed.data(), mixed.size() - 7));
        step();
        for (const host::GpuTraceEntry& e : host::gpuTrace())
            log.push_back(uint64_t(e.primitive) | uint64_t(e.vertices) << 8 | uint64_t(e.fromList) << 40 |
                          uint64_t(e.indexed) << 41 | uint64_t(e.textured) << 42);
        log.push_back(host::gpuRefusals());
        log.push_back(host::gpuPixelsWritten());
        return log;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint64_t> plain = run(c, true);
        const std::vector<uint64_t> quick = run(c, false);
        EXPECT_EQ(quick, plain);
        EXPECT_GT(plain.back(), 0u);  // something was drawn
    }
    host::gpuSetPlainSetup(false);
}

TEST_F(HostGpu, RefusalsAreCountedAndDrawNothing)
{
    std::vector<uint8_t> list;
    struct Case {
        const char* name;
        void (*run)(std::vector<uint8_t>& list);
    } cases[] = {
        {"no vertices", [](std::vector<uint8_t>&) { host::gpuBegin(host::GpuPrimitive::kFan, 0); }},
        {"too many", [](std::vector<uint8_t>&) { host::gpuBegin(host::GpuPrimitive::kFan, 65536); }},
        {"vertex outside", [](std::vector<uint8_t>&) { host::gpuVertex({}); }},
        {"index past the arrays",
         [](std::vector<uint8_t>&) {
             static const float p[3] = {};
             static const uint8_t c[4] = {};
             static const float t[2] = {};
             host::gpuSetArrays(p, c, t, 1);
             host::gpuSetIndexed(true);
             host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
             host::gpuIndex(0, 0, 0);
             host::gpuIndex(0, 0, 0);
             host::gpuIndex(1, 0, 0);
             host::gpuSetIndexed(false);
         }},
        {"truncated list",
         [](std::vector<uint8_t>& l) {
             l = {1, 0, 3, 0, 1, 2};
             EXPECT_FALSE(host::gpuListCall(l.data(), l.size()));
         }},
        {"unknown primitive",
         [](std::vector<uint8_t>& l) {
             l = {9, 0, 1, 0};
             EXPECT_FALSE(host::gpuListCall(l.data(), l.size()));
         }},
        {"unfinished primitive at the list's end",
         [](std::vector<uint8_t>& l) {
             host::gpuListBegin(&l);
             host::gpuBegin(host::GpuPrimitive::kFan, 3);
             host::gpuVertex({});
             EXPECT_EQ(host::gpuListEnd(), 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = host::gpuRefusals();
        c.run(list);
        EXPECT_GT(host::gpuRefusals(), before);
        EXPECT_EQ(host::gpuTrace().size(), 0u);
    }
}

TEST_F(HostGpu, CopyToTextureTakesTheNearestPixelAndResetClearsEverything)
{
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) host::gfxPokeArgb(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4));
    std::vector<uint8_t> image(host::gpuTextureBytes(host::GpuFormat::kRgb565, 8, 8));
    ASSERT_TRUE(host::gpuCopyToTexture(0, 0, kSide, kSide, image.data(), image.size(), 8));
    const host::GpuTexture t{image.data(), image.size(), 8, 8, host::GpuFormat::kRgb565};
    for (int32_t i = 0; i < 8; ++i) {
        // Texel i covers pixels 8i..8i+7: its centre pixel is 8i + 4.
        const uint32_t texel = host::gpuTexel(t, i, 7 - i);
        EXPECT_EQ((texel >> 16) & 0xF8, uint32_t((8 * i + 4) * 4) & 0xF8);
        EXPECT_EQ(texel & 0xF8, uint32_t((8 * (7 - i) + 4) * 4) & 0xF8);
    }
    EXPECT_FALSE(host::gpuCopyToTexture(0, 0, kSide, kSide, image.data(), image.size() - 1, 8));
    quad(0.5f, 0xFFFFFFFF);
    host::gpuReset();
    EXPECT_EQ(host::gpuTrace().size(), 0u);
    EXPECT_EQ(host::gpuRefusals(), 0u);
    EXPECT_EQ(host::gpuPixelsWritten(), 0u);
}

// ---- the fast paths against the pixel-by-pixel path ----

// Random triangles drawn in one state over a random background: every pixel,
// every depth and the written count must be the same whichever way the
// rasteriser goes (four pixels at once, bands on several threads, or each
// pixel alone on one thread). The first of them reach far off screen, so
// that their edge values outgrow 32 bits (the rows' doubles).
TEST_F(HostGpu, VectorAndThreadedRowsMatchThePixelPath)
{
    struct Case {
        uint32_t seed;
        host::GpuBlend blend;
        bool depthEarly, depthWrite, colorWrite;
        int32_t alphaRef;
        host::GpuFormat format;  // kCmpr with modulate off: untextured
        bool modulate;
        bool perspective;
        bool wildCoordinates;  // coordinates past 2^23 texels, for the sampler's other road
        uint32_t flat;         // one colour (ARGB) on every corner, 0: colours at random
    };
    using B = host::GpuBlend;
    using F = host::GpuFormat;
    const Case cases[] = {
        {1, B::kNone, true, true, true, -1, F::kRgb565, true, false, false, 0xFFFFFFFF},
        {2, B::kNone, true, true, true, -1, F::kRgb565, true, true, false, 0xFFFFFFFF},
        {3, B::kAlpha, true, false, true, -1, F::kRgb5a3, true, true, false, 0},
        {4, B::kAdd, false, true, true, 128, F::kRgba8, true, true, false, 0},
        {5, B::kSubtract, true, true, true, 128, F::kCmpr, true, false, false, 0},
        {6, B::kMultiply, false, false, true, -1, F::kRgb5a3, true, true, true, 0},
        {7, B::kAlpha, false, true, true, 128, F::kRgba8, true, false, true, 0xFFC0FF40},
        {8, B::kNone, false, true, false, 128, F::kCmpr, true, true, false, 0},
        {9, B::kAdd, true, true, true, -1, F::kRgb565, false, true, false, 0x7F00FF80},
        {10, B::kAlpha, true, true, true, 300, F::kRgb565, false, false, false, 0},
        {11, B::kSubtract, false, true, true, 0, F::kRgba8, true, true, true, 0},
        {12, B::kMultiply, true, true, true, 128, F::kCmpr, false, true, false, 0xFFFFFFFF},
        {13, B::kAlpha, true, true, true, -1, F::kRgba8, true, true, true, 0x01FF0000},
    };
    using P = host::GpuRasterPath;
    struct Road {
        host::GpuRasterPath path;
        int32_t threads;
    };
    // The eight-pixel path where this processor has it.
    const Road roads[] = {{P::kSse2, 1}, {P::kAvx2, 1}, {P::kSse2, 3}, {P::kPixel, 4}, {P::kAvx2, 8}};
    // An odd width, so rows end past the last whole group of four.
    constexpr int32_t kWidth = 203, kHeight = 157;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        uint32_t state = c.seed * 2654435761u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        auto unit = [&] { return float(next()) / 16777216.0f; };
        std::vector<uint8_t> image(host::gpuTextureBytes(c.format, 32, 16));
        for (uint8_t& b : image) b = uint8_t(next());
        struct Triangle {
            host::GpuVertex v[3];
        };
        std::vector<Triangle> background(6), drawn(40);
        auto random = [&](std::vector<Triangle>& list, bool wild) {
            for (Triangle& t : list) {
                const float cx = unit() * 2 - 1, cy = unit() * 2 - 1, size = unit() < 0.5f ? 2.5f : 0.4f;
                for (host::GpuVertex& v : t.v) {
                    v.x = cx + (unit() - 0.5f) * size;
                    v.y = cy + (unit() - 0.5f) * size;
                    v.z = c.perspective ? -1.5f - unit() * 6 : unit() * 1.4f - 0.2f;
                    v.r = uint8_t(next());
                    v.g = uint8_t(next());
                    v.b = uint8_t(next());
                    v.a = uint8_t(next());
                    v.s = (unit() - 0.5f) * 6;
                    v.t = (unit() - 0.5f) * 6;
                    if (wild && unit() < 0.3f) {
                        // Past 2^23 texels, past 2^31, and where the interpolation overflows.
                        const float far[] = {3.0e7f, 1.0e12f, 1.0e30f};
                        v.s = (unit() < 0.5f ? -1.0f : 1.0f) * far[next() % 3];
                    }
                }
            }
        };
        random(background, false);
        random(drawn, c.wildCoordinates);
        // Far reaching triangles: one around the screen's middle, one with a
        // corner on screen and two thousands of screens away.
        for (int32_t k = 0; k < 4; ++k) {
            Triangle& t = drawn[size_t(k)];
            const float reach = 300.0f + unit() * 3000.0f;
            for (int32_t i = 0; i < 3; ++i) {
                const float angle = (float(i) + unit() * 0.5f) * 2.0943951f;
                host::GpuVertex& v = t.v[i];
                if (k % 2 == 1 && i == 0) continue;
                v.x = std::cos(angle) * reach;
                v.y = std::sin(angle) * reach;
                // About a texel a pixel, so that a lane a pixel off shows.
                v.s = v.x * (kWidth / 64.0f);
                v.t = v.y * (kHeight / 32.0f);
            }
        }
        if (c.flat)
            for (Triangle& t : drawn)
                for (host::GpuVertex& v : t.v)
                    v = vertex(v.x, v.y, v.z, c.flat, v.s, v.t);
        const host::GpuTexture texture{image.data(), image.size(), 32, 16, c.format};
        const uint32_t clearColour = next() | 0xFF000000u, clearDepth = 0xF00000u | (next() & 0xFFFFF);

        auto draw = [&](const Road& road) {
            host::gpuReset();
            Frame(kWidth, kHeight, c.perspective, 3, 2, kWidth - 5, kHeight - 3);
            host::gpuSetRasterPath(road.path);
            host::gpuSetThreads(road.threads);
            host::gfxSetCopyClear(clearColour, clearDepth);
            host::gfxCopyDisplay(nullptr, true);
            EXPECT_TRUE(host::gpuLoadTexture(&texture));
            auto put = [](const std::vector<Triangle>& list) {
                for (const Triangle& t : list) {
                    host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
                    for (const host::GpuVertex& v : t.v) host::gpuVertex(v);
                }
            };
            host::GpuState s;
            s.modulate = true;
            host::gpuSetState(s);
            put(background);
            s.blend = c.blend;
            s.depthEarly = c.depthEarly;
            s.depthWrite = c.depthWrite;
            s.colorWrite = c.colorWrite;
            s.alphaRef = c.alphaRef;
            s.modulate = c.modulate;
            host::gpuSetState(s);
            const uint64_t before = host::gpuPixelsWritten();
            put(drawn);
            const size_t n = size_t(kWidth) * kHeight * 4;
            const uint64_t colour = host::frameHash(reinterpret_cast<const uint8_t*>(host::gfxEfbPixels()), n);
            const uint64_t depth = host::frameHash(reinterpret_cast<const uint8_t*>(host::gfxEfbDepth()), n);
            return std::vector<uint64_t>{colour, depth, host::gpuPixelsWritten() - before};
        };
        const std::vector<uint64_t> reference = draw({P::kPixel, 1});
        if (c.colorWrite && c.alphaRef <= 255) {
            EXPECT_GT(reference[2], 0u);
        }
        for (const Road& road : roads) {
            SCOPED_TRACE(testing::Message() << "path " << int32_t(road.path) << ", threads " << road.threads);
            EXPECT_EQ(draw(road), reference);
        }
    }
    host::gpuReset();
}

// Big faces one after another, each split into bands that the helper threads
// claim while the caller draws the ones left over; pauses let the helpers
// fall asleep between runs of faces, so that they are woken too, and faces
// too small to wake them (boxes of 8,192 to 32,767 pixels) come right after
// the pauses, split between the caller and only the helpers still watching.
// Every thread count must give the pixels, depths and written count of one
// thread.
TEST_F(HostGpu, BandsOfFacesOneAfterAnotherMatchOneThread)
{
    constexpr int32_t kWidth = 256, kHeight = 192;
    std::vector<uint8_t> image(host::gpuTextureBytes(host::GpuFormat::kRgb5a3, 16, 16));
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 53 + 7);
    const host::GpuTexture texture{image.data(), image.size(), 16, 16, host::GpuFormat::kRgb5a3};
    auto draw = [&](int32_t threads) {
        host::gpuReset();
        Frame(kWidth, kHeight);
        host::gpuSetThreads(threads);
        host::gfxSetCopyClear(0xFF203040u, 0xFFFFFF);
        host::gfxCopyDisplay(nullptr, true);
        EXPECT_TRUE(host::gpuLoadTexture(&texture));
        host::GpuState s;
        s.modulate = true;
        s.blend = host::GpuBlend::kAlpha;
        host::gpuSetState(s);
        uint32_t state = 92u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        auto unit = [&] { return float(next() % 10000) / 10000.0f; };
        auto corner = [&] {
            return vertex(unit() * 2.4f - 1.2f, unit() * 2.4f - 1.2f, unit() * 0.9f, next() | 0x40000000u, unit() * 3,
                          unit() * 3);
        };
        // A face of a 100 x 120 box, split into bands without waking anyone.
        auto middle = [&] {
            const float x = unit() * 0.8f - 0.9f, y = unit() * 0.6f - 0.9f;
            const float dx = 100.0f / (kWidth / 2.0f), dy = 120.0f / (kHeight / 2.0f);
            host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
            host::gpuVertex(vertex(x, y, unit() * 0.9f, next() | 0x40000000u, unit() * 3, unit() * 3));
            host::gpuVertex(vertex(x + dx, y, unit() * 0.9f, next() | 0x40000000u, unit() * 3, unit() * 3));
            host::gpuVertex(vertex(x, y + dy, unit() * 0.9f, next() | 0x40000000u, unit() * 3, unit() * 3));
        };
        for (int32_t k = 0; k < 240; ++k) {
            if (k % 60 == 59) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                for (int32_t i = 0; i < 4; ++i) middle();
            }
            if (k % 40 == 20) {
                // A primitive's faces gathered and drawn together.
                host::gpuBegin(host::GpuPrimitive::kStrip, 8);
                for (int32_t i = 0; i < 8; ++i) host::gpuVertex(corner());
            } else {
                host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
                for (int32_t i = 0; i < 3; ++i) host::gpuVertex(corner());
            }
        }
        const size_t n = size_t(kWidth) * kHeight * 4;
        const auto* p = reinterpret_cast<const uint8_t*>(host::gfxEfbPixels());
        const auto* d = reinterpret_cast<const uint8_t*>(host::gfxEfbDepth());
        return std::pair<uint64_t, uint64_t>(host::frameHash(p, n) ^ (host::frameHash(d, n) * 3),
                                             host::gpuPixelsWritten());
    };
    const auto one = draw(1);
    EXPECT_GT(one.second, uint64_t(kWidth) * kHeight);
    for (const int32_t threads : {2, 3, 4, 8, 16}) {
        SCOPED_TRACE(threads);
        for (int32_t round = 0; round < 3; ++round) EXPECT_EQ(draw(threads), one);
    }
    host::gpuReset();
}


// Faces parallel to the screen drawn frame after frame, most of them
// unchanged, over a background that changes every frame: the faces seen
// again are drawn from their records of depth and source colour. Every
// frame's pixels, depths and written count must be those of the rows that
// interpolate and sample every pixel, for each blend, depth and alpha-test
// setting, on both vector paths and with threads; faces that move, a
// texture loaded with other bytes and set back, coordinates past the
// sampler's quick road and faces seen behind the perspective are included.
TEST_F(HostGpu, FacesDrawnFromTheirRecordsMatchTheRowsThatSampleThem)
{
    struct Case {
        uint32_t seed;
        host::GpuBlend blend;
        bool depthEarly, depthWrite, colorWrite;
        int32_t alphaRef;
        uint32_t flat;  // one colour (ARGB) on every corner, 0: colours at random
        bool perspective;
        host::GpuRasterPath path;
        int32_t threads;
    };
    using B = host::GpuBlend;
    using P = host::GpuRasterPath;
    const Case cases[] = {
        {1, B::kAlpha, true, false, true, -1, 0xFFFFFFFF, false, P::kAvx2, 1},
        {2, B::kAlpha, true, true, true, 128, 0, true, P::kAvx2, 4},
        {3, B::kAdd, false, true, true, -1, 0x80FF8040, false, P::kSse2, 1},
        {4, B::kSubtract, false, false, true, 64, 0, true, P::kAvx2, 3},
        {5, B::kMultiply, true, true, false, -1, 0xFFFFFFFF, false, P::kAvx2, 1},
        {6, B::kAlpha, false, true, true, 300, 0, false, P::kSse2, 8},
        {7, B::kAlpha, true, false, true, 0, 0xFFFFFFFF, true, P::kSse2, 2},
    };
    constexpr int32_t kWidth = 203, kHeight = 157, kFrames = 7;
    for (const Case& c : cases) {
        if (!host::gpuRasterPathRuns(c.path)) continue;
        SCOPED_TRACE(c.seed);
        uint32_t state = c.seed * 2246822519u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        auto unit = [&] { return float(next()) / 16777216.0f; };
        std::vector<uint8_t> image(host::gpuTextureBytes(host::GpuFormat::kRgb5a3, 32, 32)), other(image.size());
        for (uint8_t& b : image) b = uint8_t(next());
        for (uint8_t& b : other) b = uint8_t(next());
        // A face: its corners' places, depth, colours and coordinates.
        struct Face {
            float x0, y0, x1, y1, z;
            uint32_t argb[4];
            float s[4], t[4];
            bool fan;  // one primitive of two triangles, gathered; else two single ones
        };
        auto face = [&] {
            Face f;
            const float w = unit() < 0.2f ? 1.2f : 0.05f + unit() * 0.5f, h = unit() < 0.2f ? 1.0f : 0.05f + unit() * 0.4f;
            f.x0 = unit() * 2.4f - 1.3f;
            f.y0 = unit() * 2.4f - 1.3f;
            f.x1 = f.x0 + w;
            f.y1 = f.y0 + h;
            // A quarter of the flat faces at depth 0: one depth on every pixel.
            f.z = c.perspective ? -1.5f - unit() * 6 : unit() < 0.25f ? 0.0f : unit() * 1.2f - 0.1f;
            for (int32_t i = 0; i < 4; ++i) {
                f.argb[i] = c.flat ? c.flat : next() | (next() << 24);
                f.s[i] = (unit() - 0.5f) * 4;
                f.t[i] = (unit() - 0.5f) * 4;
            }
            if (unit() < 0.1f) f.s[1] = 3.0e7f;  // past 2^23 texels
            f.fan = unit() < 0.6f;
            return f;
        };
        std::vector<Face> faces(40);
        for (Face& f : faces) f = face();
        // Per frame: the faces that move, the background, the clear colour.
        struct Move {
            size_t face;
            float dx, dy;
        };
        std::vector<std::vector<Move>> moves(kFrames);
        std::vector<std::vector<Face>> backgrounds(kFrames);
        std::vector<uint32_t> clears(kFrames);
        for (int32_t k = 0; k < kFrames; ++k) {
            for (int32_t i = 0; i < 5; ++i) moves[size_t(k)].push_back({next() % faces.size(), (unit() - 0.5f) * 0.1f, 0.0f});
            for (int32_t i = 0; i < 4; ++i) {
                Face b = face();
                b.z = c.perspective ? -1.0f - unit() * 8 : unit() * 1.4f - 0.2f;
                backgrounds[size_t(k)].push_back(b);
            }
            clears[size_t(k)] = next() | 0xFF000000u;
        }
        const host::GpuTexture first{image.data(), image.size(), 32, 32, host::GpuFormat::kRgb5a3};
        const host::GpuTexture second{other.data(), other.size(), 32, 32, host::GpuFormat::kRgb5a3};

        auto put = [&c](const Face& f, float dx) {
            const float xs[4] = {f.x0 + dx, f.x1 + dx, f.x1 + dx, f.x0 + dx}, ys[4] = {f.y0, f.y0, f.y1, f.y1};
            auto corner = [&](int32_t i) {
                // Behind the perspective, the corners at the face's depth:
                // the same 1/w on all four.
                const float scale = c.perspective ? -f.z * 0.6f : 1.0f;
                host::gpuVertex(vertex(xs[i] * scale, ys[i] * scale, f.z, f.argb[i], f.s[i], f.t[i]));
            };
            if (f.fan) {
                host::gpuBegin(host::GpuPrimitive::kFan, 4);
                for (int32_t i = 0; i < 4; ++i) corner(i);
            } else {
                for (const int32_t i : {0, 1, 2}) {
                    if (i == 0) host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
                    corner(i);
                }
                host::gpuBegin(host::GpuPrimitive::kTriangles, 3);
                for (const int32_t i : {0, 2, 3}) corner(i);
            }
        };
        auto draw = [&](bool memo) {
            host::gpuReset();
            Frame(kWidth, kHeight, c.perspective, 2, 1, kWidth - 4, kHeight - 2);
            host::gpuSetRasterPath(c.path);
            host::gpuSetThreads(c.threads);
            host::gpuSetFaceMemo(memo);
            std::vector<float> offsets(faces.size(), 0.0f);
            std::vector<uint64_t> frames;
            for (int32_t k = 0; k < kFrames; ++k) {
                host::gfxSetCopyClear(clears[size_t(k)], 0xFFFFFF);
                host::gfxCopyDisplay(nullptr, true);
                // The background: opaque and untextured.
                host::GpuState s;
                host::gpuSetState(s);
                EXPECT_TRUE(host::gpuLoadTexture(nullptr));
                for (const Face& b : backgrounds[size_t(k)]) put(b, 0.0f);
                for (const Move& m : moves[size_t(k)]) offsets[m.face] += m.dx;
                EXPECT_TRUE(host::gpuLoadTexture(k == 3 ? &second : &first));
                s.modulate = true;
                s.blend = c.blend;
                s.depthEarly = c.depthEarly;
                s.depthWrite = c.depthWrite;
                s.colorWrite = c.colorWrite;
                s.alphaRef = c.alphaRef;
                host::gpuSetState(s);
                const uint64_t before = host::gpuPixelsWritten();
                for (size_t i = 0; i < faces.size(); ++i) put(faces[i], offsets[i]);
                const size_t n = size_t(kWidth) * kHeight * 4;
                frames.push_back(host::frameHash(reinterpret_cast<const uint8_t*>(host::gfxEfbPixels()), n));
                frames.push_back(host::frameHash(reinterpret_cast<const uint8_t*>(host::gfxEfbDepth()), n));
                frames.push_back(host::gpuPixelsWritten() - before);
            }
            return std::tuple(frames, host::gpuMemoFaces(), host::gpuMemoOneDepthFaces());
        };
        const auto [plain, plainMemos, plainOneDepth] = draw(false);
        EXPECT_EQ(plainMemos, 0u);
        if (c.colorWrite && c.alphaRef <= 255) {
            EXPECT_GT(plain[2], 0u);
        }
        const auto [recorded, memos, oneDepth] = draw(true);
        // From the second frame on, many faces come from their records, both
        // those of one depth and the others.
        EXPECT_GT(memos, faces.size());
        EXPECT_GT(memos, oneDepth);
        if (!c.perspective) {
            EXPECT_GT(oneDepth, 0u);
        }
        ASSERT_EQ(recorded.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(recorded[i], plain[i]) << "frame " << i / 3 << ", value " << i % 3;
    }
    host::gpuSetFaceMemo(true);
    host::gpuReset();
}

}  // namespace
