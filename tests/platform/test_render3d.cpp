/*
 * Tests the driver's 3D entry points and the renderer above them by running real calls and reading
 * the results back from the host's emulated GPU. Tests that draw go through Render3d::boot(),
 * which sets the television format, starts the driver, sets the screen mode and installs the 3D
 * engine, in that order. Results are read in three ways: calls captured as a display list and
 * parsed into vertices, texels or pixels peeked one by one, and whole pictures reduced to a hash.
 * Later sections compare batched scene geometry with the same faces sent one at a time, and the
 * hardware picture with the software one. The driver, engine and field are global state, so tests
 * load, draw, unload and free in a strict order.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_os.h"
#include "host/host_gpu.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

namespace {

// The default for boot(), which asserts after the install that the hardware bit is set. Tests that
// want the software road install again with flags 0.
constexpr int32_t kGameFlags = ZU_ENG3D_CLIP | ZU_ENG3D_HARDWARE | ZU_ENG3D_CAMERA;

// A vertex as a display list holds it.
struct ListVertex {
    // The fields add up to the 24 bytes that parse() steps by: 12 of position, 4 of colour, 8 of
    // texture coordinates. There is no padding, so a memcmp up to the offset of s compares
    // position and colour in one go.
    float x, y, z;
    uint8_t r, g, b, a;
    // Texture coordinates as the GPU gets them, which is the driver's value divided by 256: 512
    // arrives as 2.0.
    float s, t;
};

// Builds the word from its bytes, low byte first, so neither the host's byte order nor the
// alignment of p matters. The memcpy moves the bit pattern without breaking aliasing rules. Bytes
// 00 00 80 3F give 0x3F800000, which is 1.0f.
float getFloat(const uint8_t* p)
{
    const uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The primitives of a recorded list: kind (1 triangles, 2 fan, 3 strip, 4
// line strip) and direct vertices.
struct ListPrimitive {
    int32_t kind;
    std::vector<ListVertex> v;
};

// Walks the list as a run of primitives: a 4-byte header (kind, a byte that is skipped, a 16-bit
// count with its low byte first) and then 24 bytes per vertex. A header of kind 4 with count 5
// therefore takes 4 + 120 = 124 bytes. An empty list gives an empty vector.
std::vector<ListPrimitive> parse(const std::vector<uint8_t>& l)
{
    std::vector<ListPrimitive> out;
    size_t at = 0;
    while (at + 4 <= l.size()) {
        ListPrimitive p{l[at], {}};
        const int32_t n = l[at + 2] | (l[at + 3] << 8);
        at += 4;
        // The size check comes before the 24 bytes are read, so a list that ends early gives a
        // primitive with fewer vertices than its header says, and a test that checks the vertex
        // count sees it.
        for (int32_t i = 0; i < n && at + 24 <= l.size(); ++i, at += 24)
            p.v.push_back({getFloat(&l[at]), getFloat(&l[at + 4]), getFloat(&l[at + 8]), l[at + 12], l[at + 13],
                           l[at + 14], l[at + 15], getFloat(&l[at + 16]), getFloat(&l[at + 20])});
        out.push_back(p);
    }
    return out;
}

// The fixture shared by these tests. It ties the global driver and field state to the life of one
// test and gives the progress callback a way back to the running instance.
class Render3d : public ZuTest {
protected:
    // Texts passed to the progress callback, in order of arrival. Tests that load several times
    // clear it before each load and count what follows.
    std::vector<std::string> progress;
    // The progress callback receives nothing but its text, so it finds the fixture through this
    // pointer. It is set in SetUp() and null again after TearDown().
    static Render3d* s_current;

    void SetUp() override
    {
        ZuTest::SetUp();
        s_current = this;
    }
    void TearDown() override
    {
        // limit() creates the field when there is none. Freeing it here and clearing the system's
        // pointer keeps a texture limit from reaching the next test and leaves no pointer to freed
        // memory behind.
        if (zu_sys_getfield()) {
            zu_field_free(zu_sys_getfield());
            zu_sys_setfield(nullptr);
        }
        s_current = nullptr;
        ZuTest::TearDown();
    }

    // The driver started under a TV format, the game's screen and the renderer
    // on the hardware road.
    void boot(host::TvFormat tv = host::TvFormat::kNtsc, int32_t flags = kGameFlags)
    {
        // The format has to be set before the screen mode, because it decides the height that the
        // 528-line request gets: 480 lines under NTSC, 528 under PAL.
        host::videoSetTvFormat(tv);
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        // ASSERT macros need a function that returns void, and a failure here returns from boot()
        // alone, not from the test that called it.
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_screen_setmode(640, 528, 16, -1, "");
        zu_eng3d_install(flags, 400);
        ASSERT_TRUE(zu_eng3d_getflag() & ZU_ENG3D_HARDWARE);
    }

    // Sets the limit as text in the system's field, which is created on first use. The value stays
    // in force for later loads of the same test until another call replaces it; TearDown() drops
    // it with the field.
    static void limit(const char* value)
    {
        if (!zu_sys_getfield()) zu_sys_setfield(zu_field_new());
        // A negative index means that the key is not there yet. It is inserted once and later
        // calls change its value, so the field holds a single entry of this name.
        if (zu_field_getkeyindex(zu_sys_getfield(), "render_texturelimit") < 0)
            zu_field_insertkey(zu_sys_getfield(), "render_texturelimit", value, "");
        else
            zu_field_setnamedkeyvalue(zu_sys_getfield(), "render_texturelimit", value);
    }

    void watchProgress()
    {
        // A lambda without captures converts to a plain function pointer, which is why it goes
        // through s_current. The text is copied into a std::string, so the caller's buffer need
        // not outlive the call.
        zu_sys_setprogressbar(nullptr, 0, [](const char* text) { s_current->progress.emplace_back(text); });
    }

    // What the back-end calls send, captured as a display list instead of drawn.
    template <typename F>
    static std::vector<ListPrimitive> capture(F&& calls)
    {
        // The recorder is given this vector's address, so the vector must stay in place until
        // gpuListEnd(). Parsing starts after that, when the list is complete.
        std::vector<uint8_t> list;
        // EXPECT and not ASSERT, because this function returns a value.
        EXPECT_TRUE(host::gpuListBegin(&list));
        calls();
        host::gpuListEnd();
        return parse(list);
    }
};
Render3d* Render3d::s_current = nullptr;

// A picture with a pattern: 32-bit with alpha, or 24-bit opaque.
zu_tbitmap* picture(const char* name, int32_t side, bool alpha, uint32_t seed = 7)
{
    // The pixels depend on side, alpha and seed alone, so the same arguments give the same picture
    // in each run; the golden frame hashes rest on that. Tests hand the bitmap to a material and
    // do not free it themselves.
    zu_tbitmap* b = zu_bitmap_create(name, side, side, alpha ? 32 : 24);
    uint32_t s = seed;
    const int32_t bytes = alpha ? 4 : 3;
    for (int32_t i = 0; i < side * side; ++i) {
        s = s * 1103515245u + 12345u;
        uint8_t* p = b->picture + size_t(i) * size_t(bytes);
        // Alpha comes first in a 32-bit pixel and p then moves on, so the three colour writes
        // below serve both depths. Even pixels get 240 and odd ones 32, on either side of the
        // alpha test's reference of 128.
        if (alpha) *p++ = uint8_t((i & 1) ? 0x20 : 0xF0);
        p[0] = uint8_t(s >> 16);
        p[1] = uint8_t(s >> 8);
        // The last channel is a ramp along the row instead of noise: with side 32, column 16 gives
        // 16 * 255 / 32 = 127.
        p[2] = uint8_t(((i % side) * 255) / side);
    }
    return b;
}

// Sets up a material without loading it; the texture record comes with
// zu_driver_render3dloadmaterial. Compression and dynamic must be set before that call, as they
// choose the texture's kind. Tests unload the material first and free it afterwards.
zu_tmaterial3d* material(zu_tbitmap* b, bool compression, bool dynamic)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = b;
    zu_material3d_setcompression(m, compression ? 1 : 0);
    zu_material3d_setdynamic(m, dynamic ? 1 : 0);
    return m;
}

// ---- frame set-up, shader, primitives ----

TEST_F(Render3d, EveryModeSetsItsTableRow)
{
    // The shader is called once per mode and the host's GPU state is compared with a table written
    // out by hand, indexed by mode number.
    boot();
    zu_driver_render3dstart();
    using B = host::GpuBlend;
    struct Row {
        bool write;
        B blend;
        bool modulate;
        // True for modes 17 and 24 alone. It stands for two settings, an alpha reference of 128
        // and a late depth test.
        bool alphaTest;
    } rows[ZU_RENDER_NBMODE] = {
        {}, {true, B::kNone, false, false},  // 0 null (no state), 1 wire
        {true, B::kNone, false, false},      {false, B::kAlpha, false, false},  {false, B::kAdd, false, false},
        {false, B::kSubtract, false, false}, {false, B::kMultiply, false, false}, {true, B::kNone, false, false},
        {false, B::kAlpha, false, false},    {false, B::kAdd, false, false},    {false, B::kSubtract, false, false},
        {false, B::kMultiply, false, false}, {true, B::kNone, true, false},     {false, B::kAlpha, true, false},
        {false, B::kAdd, true, false},       {false, B::kSubtract, true, false}, {false, B::kMultiply, true, false},
        {true, B::kNone, true, true},        {false, B::kAlpha, true, false},   {true, B::kNone, true, false},
        {false, B::kAlpha, true, false},     {false, B::kAdd, true, false},     {false, B::kSubtract, true, false},
        {false, B::kMultiply, true, false},  {true, B::kNone, true, true},      {false, B::kAlpha, true, false},
    };
    // Starts at 1 because mode 0 sets no state; its row in the table is a filler that keeps the
    // index equal to the mode.
    for (int32_t mode = 1; mode < ZU_RENDER_NBMODE; ++mode) {
        SCOPED_TRACE(mode);
        zu_driver_render3dshader(nullptr, 255, mode, 1);
        const host::GpuState& s = host::gpuState();
        EXPECT_EQ(s.depthWrite, rows[mode].write);
        EXPECT_EQ(s.blend, rows[mode].blend);
        EXPECT_EQ(s.modulate, rows[mode].modulate);
        EXPECT_EQ(s.alphaRef, rows[mode].alphaTest ? 128 : -1);
        // With an alpha test the depth test has to come after texturing. Done early, a texel that
        // the alpha test rejects would still leave its depth and hide what is drawn behind it.
        EXPECT_EQ(s.depthEarly, !rows[mode].alphaTest);
        EXPECT_EQ(s.cull, host::GpuCull::kNone);
    }
    // Mode 26 leaves mode 25 in force; the stop restores depth writes before texturing.
    zu_driver_render3dshader(nullptr, 255, 26, 1);
    EXPECT_EQ(ptr_tcppdriverglobal.currentmode, 25);
    EXPECT_EQ(host::gpuState().blend, B::kAlpha);
    zu_driver_render3dstop();
    EXPECT_TRUE(host::gpuState().depthWrite);
    EXPECT_TRUE(host::gpuState().depthEarly);
    EXPECT_TRUE(host::gpuState().colorWrite);
}

TEST_F(Render3d, PrimitivesByModeWireOutlineAndVertexBytes)
{
    boot();
    zu_driver_render3dstart();
    // Mode 0: begin, vertex and end do nothing.
    auto none = capture([] {
        zu_driver_render3dshader(nullptr, 255, 0, 1);
        zu_driver_render3dbegin(3);
        // Three valid vertices are sent, so an empty capture shows that mode 0 swallowed them and
        // not that there was nothing to send.
        for (int32_t i = 0; i < 3; ++i) zu_driver_render3dvertex(0, 0, 20, 1, 2, 3, 0, 0);
        zu_driver_render3dend();
    });
    EXPECT_TRUE(none.empty());
    // Mode 1: a quad is a line strip of 5, closed on the first vertex with coordinates (0, 0).
    auto wire = capture([] {
        zu_driver_render3dshader(nullptr, 77, 1, 1);
        zu_driver_render3dbegin(4);
        // Only this corner has texture coordinates other than zero: 512 and 256 arrive as 2.0 and
        // 1.0. That lets the test tell the first vertex from the closing copy, whose coordinates
        // are zero.
        zu_driver_render3dvertex(1, 2, 30, 10, 20, 30, 512, 256);
        zu_driver_render3dvertex(5, 2, 30, 40, 50, 60, 0, 0);
        zu_driver_render3dvertex(5, 6, 30, 70, 80, 90, 0, 0);
        zu_driver_render3dvertex(1, 6, 30, 100, 110, 120, 0, 0);
        zu_driver_render3dend();
    });
    ASSERT_EQ(wire.size(), 1u);
    EXPECT_EQ(wire[0].kind, 4);
    ASSERT_EQ(wire[0].v.size(), 5u);
    const ListVertex& first = wire[0].v[0];
    const ListVertex& last = wire[0].v[4];
    EXPECT_EQ(first.s, 2.0f);
    EXPECT_EQ(first.t, 1.0f);
    EXPECT_EQ(first.a, 77);
    // Compares the 16 bytes of position and colour. The texture coordinates are left out because
    // the closing vertex does not repeat them.
    EXPECT_EQ(std::memcmp(&first, &last, offsetof(ListVertex, s)), 0);
    EXPECT_EQ(last.s, 0.0f);
    EXPECT_EQ(last.t, 0.0f);
    // Other modes: a fan; colours keep the low byte of the truncated value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto fan = capture([nan] {
        // Alpha 300 is 0x12C, so its low byte 0x2C = 44 is what the vertices carry.
        zu_driver_render3dshader(nullptr, 300, 2, 1);
        zu_driver_render3dbegin(3);
        // Red 300 keeps its low byte, 44; green 255.9 is cut to 255 and not rounded up; NaN
        // becomes 0. Coordinates 128 and -256 give 0.5 and -1.0, so negative values pass through.
        zu_driver_render3dvertex(0, 0, 20, 300.0f, 255.9f, nan, 128, -256);
        // Red -1 has the low byte 255 and, in the next vertex, 256 has the low byte 0: values
        // outside the range wrap and are not clamped.
        zu_driver_render3dvertex(0, 1, 20, -1.0f, 0, 0, 0, 0);
        zu_driver_render3dvertex(1, 1, 20, 256.0f, 0, 0, 0, 0);
        zu_driver_render3dend();
    });
    ASSERT_EQ(fan.size(), 1u);
    EXPECT_EQ(fan[0].kind, 2);
    ASSERT_EQ(fan[0].v.size(), 3u);
    EXPECT_EQ(fan[0].v[0].r, 44);
    EXPECT_EQ(fan[0].v[0].g, 255);
    EXPECT_EQ(fan[0].v[0].b, 0);
    EXPECT_EQ(fan[0].v[0].a, 44);  // the alpha's low byte as well
    EXPECT_EQ(fan[0].v[0].s, 0.5f);
    EXPECT_EQ(fan[0].v[0].t, -1.0f);
    EXPECT_EQ(fan[0].v[1].r, 255);
    EXPECT_EQ(fan[0].v[2].r, 0);
    // The wire-frame view turns every shader into mode 1 and keeps the material.
    ptr_teng3d.flag |= ZU_ENG3D_WIREFRAME;
    // The address is a marker and no material, so it may be compared but not followed. The view
    // must switch to mode 1 before it touches the material, and currentmaterial must not take the
    // marker.
    zu_driver_render3dshader(reinterpret_cast<zu_tmaterial3d*>(0x1000), 255, 12, 1);
    EXPECT_EQ(ptr_tcppdriverglobal.currentmode, 1);
    EXPECT_NE(ptr_tcppdriverglobal.currentmaterial, 0x1000);
    // The flag lives in the global engine state, so it is taken back before the test ends.
    ptr_teng3d.flag &= ~uint32_t(ZU_ENG3D_WIREFRAME);
}

TEST_F(Render3d, FrameSetUpViewportScissorAndMatrices)
{
    boot();
    struct Case {
        // The clip bounds are inclusive, while the viewport and scissor are x, y, width and
        // height: rows 120 to 359 become y 120 with height 240, and columns 100 to 299 become
        // width 200.
        int32_t xmin, xmax, ymin, ymax;
        float viewport[4];
        int32_t scissor[4];
    } cases[] = {
        {0, 639, 0, 479, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {0, 639, 120, 359, {0, 120, 640, 240}, {0, 120, 640, 240}},
        {100, 299, 10, 19, {100, 10, 200, 10}, {100, 10, 200, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ymin);
        zu_eng3d_setclipping(c.xmin, c.xmax, c.ymin, c.ymax, 4000);
        // Gives currentmode a real value first, so that the -1 checked after the start is known to
        // come from the start itself. Forgetting mode and material makes the frame's first shader
        // call set its state afresh.
        zu_driver_render3dshader(nullptr, 255, 12, 1);
        EXPECT_EQ(zu_driver_render3dstart(), 0);
        EXPECT_EQ(ptr_tcppdriverglobal.currentmode, -1);
        EXPECT_EQ(ptr_tcppdriverglobal.currentmaterial, -1);
        float v[4];
        int32_t s[4];
        host::gpuViewport(v);
        host::gpuScissor(s);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i], c.viewport[i]);
            EXPECT_EQ(s[i], c.scissor[i]);
        }
        float m[3][4];
        host::gpuPositionMatrix(m);
        // x is kept while y and z change sign, which turns the engine's camera space (y down, z
        // into the screen) into the GPU's (y up, looking along negative z).
        EXPECT_EQ(m[0][0], 1.0f);
        EXPECT_EQ(m[1][1], -1.0f);
        EXPECT_EQ(m[2][2], -1.0f);
        float p[4][4];
        host::gpuProjection(p);
        // Near 16 lands on clip depth 0, the far z on clip depth w.
        EXPECT_EQ(p[2][2] * -16.0f + p[2][3], 0.0f);
        // Depth 4000 is the far value given to zu_eng3d_setclipping. In GPU space the point has z
        // = -4000 and w = 4000, so the division by w has to give 1; the tolerance covers float
        // rounding.
        EXPECT_NEAR((p[2][2] * -4000.0f + p[2][3]) / 4000.0f, 1.0f, 1e-5);
    }
}

TEST_F(Render3d, QuadAtDepth16IsDrawnAndScissorClips)
{
    boot();
    // Rows 120 to 359 are open. The quad reaches far past the screen on all sides at this depth,
    // so the view box alone decides which rows turn white.
    zu_eng3d_setclipping(0, 639, 120, 359, 4000);
    zu_driver_render3dstart();
    zu_driver_render3dshader(nullptr, 255, 2, 1);
    zu_driver_render3dbegin(4);
    // Camera space: y down, z into the screen; a quad over the whole screen at the near plane.
    zu_driver_render3dvertex(-100, -100, 16, 255, 255, 255, 0, 0);
    zu_driver_render3dvertex(100, -100, 16, 255, 255, 255, 0, 0);
    zu_driver_render3dvertex(100, 100, 16, 255, 255, 255, 0, 0);
    zu_driver_render3dvertex(-100, 100, 16, 255, 255, 255, 0, 0);
    zu_driver_render3dend();
    EXPECT_EQ(host::gfxPeekArgb(320, 240) & 0xFFFFFF, 0xFFFFFFu);
    // Row 119 is the last one above the box and 360 the first one below it. Together with row 359,
    // which must be white, they catch a bound that is off by one.
    EXPECT_EQ(host::gfxPeekArgb(320, 119) & 0xFFFFFF, 0u);
    EXPECT_EQ(host::gfxPeekArgb(320, 360) & 0xFFFFFF, 0u);
    EXPECT_EQ(host::gfxPeekArgb(320, 359) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Render3d, LongRunsSplitWithoutWrappingAndLongFansAreRefused)
{
    boot();
    zu_driver_render3dstart();
    // The vertex source for render3dsendrun: it gets a context pointer, unused here, and the index
    // of the vertex wanted, and sends that one vertex.
    auto small = [](void*, int64_t i) {
        // Tiny triangles along the top row, each covering no pixel centre.
        const float x = float(i % 3) * 0.01f + float(i / 3) * 0.001f;
        host::gpuVertex({x, float(i % 3 == 2) * 0.01f, 100.0f, 255, 255, 255, 255, 0, 0});
    };
    std::vector<uint8_t> list;
    ASSERT_TRUE(host::gpuListBegin(&list));
    // A primitive's count has 16 bits, so at most 65,535 vertices fit, which is 21,845 whole
    // triangles. Of the 4,466 that remain, 4,464 make whole triangles and the last two are
    // dropped.
    EXPECT_TRUE(zu_cppdriver::render3dsendrun(zu_cppdriver::runTriangles, 70001, small, nullptr));
    host::gpuListEnd();
    // Two primitives, 65,535 and 4,464 vertices (whole triangles only).
    std::vector<int32_t> counts;
    // Reads the headers alone and jumps over the vertices, 24 bytes apiece, so a count that does
    // not match the data behind it throws the walk off and shows up in the comparison.
    for (size_t at = 0; at + 4 <= list.size();) {
        const int32_t n = list[at + 2] | (list[at + 3] << 8);
        counts.push_back(n);
        at += 4 + size_t(n) * 24;
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{65535, 4464}));
    // Recording draws nothing, so the list is played back here to put its draws into the trace
    // that is summed below.
    ASSERT_TRUE(host::gpuListCall(list.data(), list.size()));
    int64_t drawn = 0;
    for (const host::GpuTraceEntry& e : host::gpuTrace()) drawn += e.vertices;
    EXPECT_EQ(drawn, 69999);
    // A single fan beyond the limit raises the assertion and draws nothing.
    const size_t before = host::gpuTrace().size();
    // The triangles of a fan share its first vertex, so it cannot be cut in two like a triangle
    // run, and a count of 65,536 would wrap to 0 in 16 bits. Both outcomes of the assertion are
    // accepted, a thrown HaltError or a return of false.
    try {
        EXPECT_FALSE(zu_cppdriver::render3dsendrun(zu_cppdriver::runFan, 65536, small, nullptr));
    } catch (const host::HaltError&) {
    }
    EXPECT_EQ(host::gpuTrace().size(), before);
    // Exactly 65,535 vertices still go out, as one primitive, so the refusal starts one vertex
    // later.
    EXPECT_TRUE(zu_cppdriver::render3dsendrun(zu_cppdriver::runStrip, 65535, small, nullptr));
    EXPECT_EQ(host::gpuTrace().size(), before + 1);
}

// ---- textures ----

TEST_F(Render3d, UploadChoosesKindAndSizeAndShowsProgress)
{
    boot();
    watchProgress();
    struct Case {
        const char* name;
        bool alpha, compression, dynamic;
        int32_t side;
        // Null leaves the limit as the cases before left it, so rows without a limit have to stay
        // ahead of those with one. The limit cuts down and does not enlarge: a side of 64 under
        // 2048 stays 64, and a side of 512 under 100 becomes 64.
        const char* limit;
        // The record's kind; 0 marks a load that must leave no record at all.
        int32_t kind;
        int32_t size;
        host::GpuFormat format;
    } cases[] = {
        {"opaque compressed", false, true, false, 64, nullptr, 1, 64, host::GpuFormat::kCmpr},
        {"opaque plain", false, false, false, 64, nullptr, 10, 64, host::GpuFormat::kRgb565},
        {"opaque dynamic", false, true, true, 32, nullptr, 10, 32, host::GpuFormat::kRgb565},
        {"alpha compressed", true, true, false, 32, nullptr, 11, 32, host::GpuFormat::kRgb5a3},
        {"alpha dynamic", true, false, true, 32, nullptr, 11, 32, host::GpuFormat::kRgb5a3},
        {"alpha plain", true, false, false, 32, nullptr, 9, 32, host::GpuFormat::kRgba8},
        {"limit 2048 is 1024", false, false, false, 64, "2048", 10, 64, host::GpuFormat::kRgb565},
        {"limit 256", false, false, false, 512, "256", 10, 256, host::GpuFormat::kRgb565},
        {"limit 100 rounds to 64", false, false, false, 512, "100", 10, 64, host::GpuFormat::kRgb565},
        {"limit 1: no texture", false, false, false, 64, "1", 0, 0, host::GpuFormat::kRgb565},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the load, which is when the limit is applied.
        if (c.limit) limit(c.limit);
        zu_tmaterial3d* m = material(picture(c.name, c.side, c.alpha), c.compression, c.dynamic);
        progress.clear();
        zu_driver_render3dloadmaterial(1, m);
        const zu_tbackendtexture* r = zu_cppdriver::texturerecord(m);
        if (c.kind == 0) {
            EXPECT_EQ(r, nullptr);
            // A limit that rules out textures also skips the progress call.
            EXPECT_TRUE(progress.empty());
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->kind, c.kind);
            EXPECT_EQ(r->size, c.size);
            EXPECT_EQ(r->object.format, c.format);
            EXPECT_EQ(r->object.width, c.size);
            ASSERT_EQ(progress.size(), 1u);
            EXPECT_EQ(progress[0], "Uploading textures...");
            // The size is reported for dynamic materials alone; others answer 0 even when they
            // have a texture.
            EXPECT_EQ(zu_driver_render3dgettexturesize(m), c.dynamic ? c.size : 0);
        }
        // Runs for the case without a texture too, so unloading a material that has no record must
        // also work and leave handle3d null.
        zu_driver_render3dunloadmaterial(1, m);
        EXPECT_EQ(m->handle3d, nullptr);
        zu_material3d_free(m);
    }
}

TEST_F(Render3d, ProgressStepsAtMostTen)
{
    boot();
    watchProgress();
    for (int32_t count : {5, 100}) {
        SCOPED_TRACE(count);
        // The materials live in the vector, so they are unloaded but must not be passed to
        // zu_material3d_free.
        std::vector<zu_tmaterial3d> list(static_cast<size_t>(count));
        std::memset(list.data(), 0, list.size() * sizeof(zu_tmaterial3d));
        progress.clear();
        zu_driver_render3dloadmaterial(count, list.data());  // no pictures: records of size 0
        // One step per material up to ten: 5 materials give 5 calls, 100 give 10.
        EXPECT_EQ(progress.size(), count == 5 ? 5u : 10u);
        zu_driver_render3dunloadmaterial(count, list.data());
    }
}

TEST_F(Render3d, TilingMatchesAPlainDecodeInEveryLayout)
{
    // The Part's single values first.
    {
        // One 4 x 4 block: the colours 0x1234 and 0x5678 with the low byte first, then four index
        // bytes, one per row.
        uint8_t block[8] = {0x34, 0x12, 0x78, 0x56, 0x1B, 0xE4, 0x00, 0xFF};
        // The smallest CMPR tile is 8 x 8 pixels, four blocks of 8 bytes. A 4 x 4 picture fills
        // the first of them, and the other 24 bytes must come out as zero.
        std::vector<uint8_t> out(32);
        ASSERT_TRUE(zu_cppdriver::tilecmpr(block, 4, out.data(), out.size()));
        EXPECT_EQ(out[0], 0x12);
        EXPECT_EQ(out[1], 0x34);
        EXPECT_EQ(out[2], 0x56);
        EXPECT_EQ(out[3], 0x78);
        EXPECT_EQ(out[4], 0xE4);  // 0b00011011 becomes 0b11100100
        EXPECT_EQ(out[5], 0x1B);
        for (int32_t i = 8; i < 32; ++i) EXPECT_EQ(out[size_t(i)], 0) << i;  // padding blocks
        // Two ARGB4444 pixels with the high byte first, 0xF123 and 0x3ABC. In RGB5A3 a clear top
        // bit selects the form with three bits of alpha, so alpha 15 becomes 7 (0x7123) and alpha
        // 3 becomes 1 (0x1ABC).
        const uint8_t texels[] = {0xF1, 0x23, 0x3A, 0xBC};
        std::vector<uint8_t> pic(4 * 4 * 2, 0);
        std::memcpy(pic.data(), texels, 4);
        ASSERT_TRUE(zu_cppdriver::tilergb5a3(pic.data(), 4, out.data(), out.size()));
        EXPECT_EQ(out[0], 0x71);
        EXPECT_EQ(out[1], 0x23);
        EXPECT_EQ(out[2], 0x1A);
        EXPECT_EQ(out[3], 0xBC);
    }
    // Round trips: a picture tiled and read back through the decoder equals
    // a plain reading of the picture.
    for (int32_t side : {1, 2, 4, 8, 16, 64}) {
        SCOPED_TRACE(side);
        const size_t n = size_t(side) * size_t(side);
        // One picture of 2 bytes per pixel, read as RGB565 and as ARGB4444, and one of 4 bytes per
        // pixel for RGBA8.
        std::vector<uint8_t> p16(n * 2), p32(n * 4);
        uint32_t s = uint32_t(side) * 977u;
        // Takes bits from the middle of the generator's state, since the low bits of such a
        // generator repeat after few steps.
        for (auto& b : p16) b = uint8_t((s = s * 1103515245u + 12345u) >> 16);
        for (auto& b : p32) b = uint8_t((s = s * 1103515245u + 12345u) >> 16);
        struct Layout {
            host::GpuFormat format;
            // The tilers share this signature: picture, side, output and the output's size in
            // bytes. False means that the output is too small.
            bool (*tile)(const uint8_t*, int32_t, uint8_t*, size_t);
        } layouts[] = {{host::GpuFormat::kRgb565, zu_cppdriver::tilergb565},
                       {host::GpuFormat::kRgb5a3, zu_cppdriver::tilergb5a3},
                       {host::GpuFormat::kRgba8, zu_cppdriver::tilergba8}};
        for (const Layout& l : layouts) {
            // The size covers whole tiles, so for sides below the tile size it is more than the
            // picture's own bytes.
            const size_t bytes = host::gpuTextureBytes(l.format, side, side);
            std::vector<uint8_t> image(bytes, 0xEE);
            const uint8_t* pic = l.format == host::GpuFormat::kRgba8 ? p32.data() : p16.data();
            ASSERT_TRUE(l.tile(pic, side, image.data(), image.size()));
            // One byte short is refused. The call comes before the texels are read back, so a
            // refusal that had spoilt the image would show there.
            EXPECT_FALSE(l.tile(pic, side, image.data(), image.size() - 1));
            const host::GpuTexture t{image.data(), image.size(), side, side, l.format};
            for (int32_t y = 0; y < side; ++y)
                for (int32_t x = 0; x < side; ++x) {
                    const size_t i = size_t(y) * size_t(side) + size_t(x);
                    uint32_t expect;
                    if (l.format == host::GpuFormat::kRgba8) {
                        // The 32-bit picture holds alpha, red, green and blue in that order, as
                        // picture() writes them.
                        expect = uint32_t(p32[i * 4]) << 24 | uint32_t(p32[i * 4 + 1]) << 16 |
                                 uint32_t(p32[i * 4 + 2]) << 8 | p32[i * 4 + 3];
                    } else {
                        const uint32_t v = uint32_t(p16[i * 2]) << 8 | p16[i * 2 + 1];
                        if (l.format == host::GpuFormat::kRgb565) {
                            const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                            // Widens 5 or 6 bits to 8 by repeating the top bits below, so that
                            // full stays full: 31 gives 255, and 16 gives 128 + 4 = 132.
                            expect = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
                        } else {
                            // ARGB4444 with its alpha cut to three bits.
                            const uint32_t a = v >> 13, r = (v >> 8) & 15, g = (v >> 4) & 15, b = v & 15;
                            // Three bits of alpha are widened by repeating them: 5 gives 160 + 20
                            // + 2 = 182. Four bits of colour are multiplied by 17, so 15 gives
                            // 255.
                            expect = ((a << 5 | a << 2 | a >> 1) << 24) | (r * 17) << 16 | (g * 17) << 8 | b * 17;
                        }
                    }
                    ASSERT_EQ(host::gpuTexel(t, x, y), expect) << x << "," << y;
                }
        }
        // CMPR: the blocks of the picture read back as the 4 x 4 block decode.
        const size_t blocks = size_t((side + 3) / 4) * size_t((side + 3) / 4);
        std::vector<uint8_t> zutc(blocks * 8);
        for (auto& b : zutc) b = uint8_t((s = s * 1103515245u + 12345u) >> 16);
        std::vector<uint8_t> image(host::gpuTextureBytes(host::GpuFormat::kCmpr, side, side));
        ASSERT_TRUE(zu_cppdriver::tilecmpr(zutc.data(), side, image.data(), image.size()));
        const host::GpuTexture t{image.data(), image.size(), side, side, host::GpuFormat::kCmpr};
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) {
                // Source blocks lie row by row, 8 bytes each. With side 8, pixel (5, 2) is in
                // block 1, at byte 8; its indices are in byte 4 + 2 of that block, two bits up
                // from the bottom.
                const uint8_t* b = zutc.data() + (size_t(y / 4) * size_t((side + 3) / 4) + size_t(x / 4)) * 8;
                const uint32_t c0 = b[0] | b[1] << 8, c1 = b[2] | b[3] << 8;
                const uint32_t index = (b[4 + (y & 3)] >> (2 * (x & 3))) & 3;  // little-endian block: pixel 0 low
                auto widen = [](uint32_t v) {
                    const uint32_t r = v >> 11, g = (v >> 5) & 63, bl = v & 31;
                    return std::array<uint32_t, 3>{r << 3 | r >> 2, g << 2 | g >> 4, bl << 3 | bl >> 2};
                };
                const auto a = widen(c0), z = widen(c1);
                uint32_t expect = 0;
                // The weighted mean of the two end colours, per channel and cut to a whole number,
                // with full alpha. Weights 1, 0 and divisor 1 give an end colour itself.
                auto mix = [&](uint32_t wa, uint32_t wz, uint32_t d) {
                    return 0xFF000000u | ((a[0] * wa + z[0] * wz) / d) << 16 | ((a[1] * wa + z[1] * wz) / d) << 8 |
                           (a[2] * wa + z[2] * wz) / d;
                };
                // The order of the raw 16-bit colours selects the palette. If c0 > c1, indices 2
                // and 3 are the points at one and two thirds; otherwise index 2 is the middle and
                // index 3 is transparent, expected as 0.
                if (index == 0) expect = mix(1, 0, 1);
                else if (index == 1) expect = mix(0, 1, 1);
                else if (c0 > c1) expect = index == 2 ? mix(2, 1, 3) : mix(1, 2, 3);
                else expect = index == 2 ? mix(1, 1, 2) : 0;
                ASSERT_EQ(host::gpuTexel(t, x, y), expect) << x << "," << y;
            }
    }
}

TEST_F(Render3d, CmprTilingGivesTheSameBytesOnEveryRoad)
{
    // Every road the processor has against the plain one, on seeded
    // pictures of every side; the output starts as garbage, so padding and
    // every tile byte are checked.
    struct Road {
        const char* name;
        int32_t path;
    } roads[] = {{"SSE2", zu_cppdriver::tileSse2}, {"SSSE3", zu_cppdriver::tileSsse3}, {"AVX2", zu_cppdriver::tileAvx2}};
    // Doubles from 1 to 1024, so the run covers sides smaller than one tile as well as ones long
    // enough for the widest vector loop.
    for (int32_t side = 1; side <= 1024; side *= 2) {
        SCOPED_TRACE(side);
        const size_t blocks = size_t((side + 3) / 4) * size_t((side + 3) / 4);
        std::vector<uint8_t> zutc(blocks * 8);
        uint32_t s = uint32_t(side) * 7919u + 1u;
        for (auto& b : zutc) b = uint8_t((s = s * 1103515245u + 12345u) >> 16);
        const size_t bytes = host::gpuTextureBytes(host::GpuFormat::kCmpr, side, side);
        // The chosen road stays set until the next call, and the inner loop leaves a vector road
        // behind, so the plain one has to be selected again for each side.
        ASSERT_TRUE(zu_cppdriver::settilepath(zu_cppdriver::tilePlain));
        std::vector<uint8_t> plain(bytes, 0xA5);
        ASSERT_TRUE(zu_cppdriver::tilecmpr(zutc.data(), side, plain.data(), plain.size()));
        for (const Road& r : roads) {
            SCOPED_TRACE(r.name);
            if (!zu_cppdriver::settilepath(r.path)) continue;  // not on this processor
            // Filled with another value than the plain image's 0xA5, so a byte that both roads
            // fail to write still makes the images differ.
            std::vector<uint8_t> image(bytes, 0x5A);
            ASSERT_TRUE(zu_cppdriver::tilecmpr(zutc.data(), side, image.data(), image.size()));
            EXPECT_EQ(image, plain);
            EXPECT_FALSE(zu_cppdriver::tilecmpr(zutc.data(), side, image.data(), image.size() - 1));
        }
    }
    EXPECT_TRUE(zu_cppdriver::settilepath(zu_cppdriver::tileSse2));  // the baseline is always there
    // A number that names no road is refused, with the same false as a road the processor lacks.
    EXPECT_FALSE(zu_cppdriver::settilepath(7));
    // Puts the automatic choice back, because the setting outlives this test.
    EXPECT_TRUE(zu_cppdriver::settilepath(zu_cppdriver::tileAuto));
}

TEST_F(Render3d, TwoListsKeepTheirOwnRecordsAndUnloadLeavesNothing)
{
    boot();
    // Taken after boot() and before the first picture, so the final comparison covers the
    // pictures, the materials and their texture records.
    const int32_t blocks = zu_lowmem_getnbusedblock();
    zu_tmaterial3d* a = material(picture("a", 32, false), false, false);
    zu_tmaterial3d* b = material(picture("b", 32, true), false, false);
    zu_driver_render3dloadmaterial(1, a);
    zu_driver_render3dloadmaterial(1, b);
    ASSERT_NE(zu_cppdriver::texturerecord(a), nullptr);
    ASSERT_NE(zu_cppdriver::texturerecord(b), nullptr);
    zu_driver_render3dunloadmaterial(1, a);
    zu_driver_render3dunloadmaterial(1, a);  // harmless twice
    EXPECT_EQ(a->handle3d, nullptr);
    // Read again after a was unloaded twice: the record hangs on its own material, so b's must
    // still be there with its image.
    const zu_tbackendtexture* rb = zu_cppdriver::texturerecord(b);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->size, 32);
    EXPECT_NE(rb->image, nullptr);
    // b's texture still draws: the shader loads it.
    zu_driver_render3dstart();
    // The counter runs on over the program's life, so it is the difference that is checked.
    const uint64_t loads = host::gpuTextureLoads();
    zu_driver_render3dshader(b, 255, 12, 1);
    zu_driver_render3dshader(b, 255, 12, 1);  // the same material loads once
    EXPECT_EQ(host::gpuTextureLoads(), loads + 1);
    // Loading b again over its live record frees the old one first.
    zu_driver_render3dloadmaterial(1, b);
    zu_driver_render3dunloadmaterial(1, b);
    EXPECT_EQ(b->handle3d, nullptr);
    zu_material3d_free(a);
    zu_material3d_free(b);
    // Back at the first count, which also shows that the record replaced by loading b a second
    // time was freed.
    EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
}

TEST_F(Render3d, CaptureTakesEverySecondPixelLowByteFirst)
{
    boot();
    // With 480 lines, the 320 x 240 capture is exactly half the screen in both directions; another
    // height would break the 2 * y used below.
    ASSERT_EQ(zu_screen_getsizey(), 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) host::gfxPokeArgb(x, y, 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF));
    std::vector<uint16_t> buffer(320 * 240);
    zu_driver_render3dscreencapture(buffer.data(), 320, 240);
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
    // Steps of 37 and 13 sample the picture without checking each of its 76,800 pixels.
    for (int32_t y = 0; y < 240; y += 37)
        for (int32_t x = 0; x < 320; x += 13) {
            const uint32_t argb = host::gfxPeekArgb(2 * x, 2 * y);
            // Packs to 5-6-5 by dropping low bits. Red, for instance, is bits 19 to 23 of the ARGB
            // value, the top five of its eight.
            const uint32_t v = ((argb >> 19) & 31) << 11 | ((argb >> 10) & 63) << 5 | ((argb >> 3) & 31);
            // The buffer is checked byte by byte, so the low-byte-first order is tested whatever
            // the host's own order is.
            const size_t at = (size_t(y) * 320 + size_t(x)) * 2;
            EXPECT_EQ(bytes[at], v & 0xFF);
            EXPECT_EQ(bytes[at + 1], v >> 8);
        }
    // A null buffer and a width of 0 have to return without writing. No value is checked; getting
    // past the calls is the test.
    zu_driver_render3dscreencapture(nullptr, 320, 240);  // nothing
    zu_driver_render3dscreencapture(buffer.data(), 0, 240);
}

// The screen with the material's texture over it (mode map, white), drawn
// through the back end: the shader loads the texture unless `plain` is
// given, which is loaded instead (the same texture unstamped: its bytes as
// they are now). The hash of every fourth pixel of every fourth row.
uint64_t texturedScreen(zu_tmaterial3d* m, const host::GpuTexture* plain = nullptr)
{
    // Sets the clear colour and depth, and the display copy after it does the clearing. Without
    // it, what an earlier call drew would get into the hash.
    host::gfxSetCopyClear(0xFF000000u, 0xFFFFFF);
    host::gfxCopyDisplay(nullptr, true);
    zu_driver_render3dstart();
    zu_driver_render3dshader(m, 255, 12, 1);
    if (plain) {
        // After the shader, so that this texture replaces the one the shader bound while the rest
        // of the shader's state stays.
        EXPECT_TRUE(host::gpuLoadTexture(plain));
    }
    zu_driver_render3dbegin(4);
    zu_driver_render3dvertex(-100, -100, 16, 255, 255, 255, 0, 0);
    // 256 is one whole width of the texture, so the quad shows the picture once.
    zu_driver_render3dvertex(100, -100, 16, 255, 255, 255, 256, 0);
    zu_driver_render3dvertex(100, 100, 16, 255, 255, 255, 256, 256);
    zu_driver_render3dvertex(-100, 100, 16, 255, 255, 255, 0, 256);
    zu_driver_render3dend();
    uint64_t h = 0xCBF29CE484222325ull;
    // 160 x 120 samples. The multiplication after each xor makes the order count, so the same
    // colours in other places give another hash.
    for (int32_t y = 0; y < 480; y += 4)
        for (int32_t x = 0; x < 640; x += 4) h = (h ^ host::gfxPeekArgb(x, y)) * 0x100000001B3ull;
    return h;
}

TEST_F(Render3d, DynamicRefreshAndFrameToTexture)
{
    boot();
    zu_tmaterial3d* m = material(picture("dyn", 16, false), false, true);
    zu_tmaterial3d* fixed = material(picture("fixed", 16, false), false, false);
    zu_driver_render3dloadmaterial(1, m);
    zu_driver_render3dloadmaterial(1, fixed);
    ASSERT_EQ(zu_driver_render3dgettexturesize(m), 16);
    EXPECT_EQ(zu_driver_render3dgettexturesize(fixed), 0);
    // A 32 x 32 pixel buffer in the engine's format (low byte first): pixel (x, y) = x + 64 y.
    std::vector<uint8_t> pixels(32 * 32 * 2);
    // x fills the five blue bits and y the top five of the six green ones; red stays 0, since the
    // largest value, 31 + 31 * 64 = 2015, is below 2048.
    for (int32_t i = 0; i < 32 * 32; ++i) {
        const uint16_t v = uint16_t((i % 32) | (i / 32) << 6);
        pixels[size_t(i) * 2] = uint8_t(v);
        pixels[size_t(i) * 2 + 1] = uint8_t(v >> 8);
    }
    // The record is kept through the refresh and the screen copy, which change it in place. It
    // must not be used after the unload below.
    const zu_tbackendtexture* r = zu_cppdriver::texturerecord(m);
    // Every write gives the texture a new stamp, so that the host, which
    // takes a texture loaded again under the stamp it decoded it with as
    // unchanged, draws the new texels: drawn through the back end as a
    // texture decoded from its bytes of now.
    uint64_t stamp = r->object.stamp;
    EXPECT_NE(stamp, 0u);
    // Loads the texture under its first stamp, so the host has a decoded copy that the refresh
    // must make it give up.
    const uint64_t uploaded = texturedScreen(m);
    zu_driver_render3dupdatematerial(m, reinterpret_cast<const uint16_t*>(pixels.data()), 32, 32);
    EXPECT_EQ(ptr_tcppdriverglobal.currentmaterial, -1);  // the next shader loads it again
    EXPECT_NE(r->object.stamp, stamp);
    stamp = r->object.stamp;
    // A copy of the descriptor over the same image bytes. Stamp 0 means unstamped, so the host
    // decodes the bytes again and gives the reference picture.
    host::GpuTexture plain = r->object;
    plain.stamp = 0;
    const uint64_t refreshed = texturedScreen(m);
    EXPECT_NE(refreshed, uploaded);
    EXPECT_EQ(refreshed, texturedScreen(m, &plain));
    EXPECT_EQ(texturedScreen(m), refreshed);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // The 32 x 32 source is halved to 16 x 16: texel (3, 5) comes from pixel (6, 10),
            // whose value 6 + 640 = 646 reads as green 20 and blue 6.
            const uint32_t v = uint32_t(2 * x) | uint32_t(2 * y) << 6;  // every second pixel
            const uint32_t red = v >> 11, green = (v >> 5) & 63, blue = v & 31;
            const uint32_t expect =
                0xFF000000u | (red << 3 | red >> 2) << 16 | (green << 2 | green >> 4) << 8 | (blue << 3 | blue >> 2);
            ASSERT_EQ(host::gpuTexel(r->object, x, y), expect) << x << "," << y;
        }
    // Not for other materials, nor without pixels.
    const std::vector<uint8_t> before(r->image, r->image + r->imagebytes);
    // This material was not loaded as dynamic, and the next call has no pixels; both leave the
    // bytes of m as they were.
    zu_driver_render3dupdatematerial(fixed, reinterpret_cast<const uint16_t*>(pixels.data()), 32, 32);
    zu_driver_render3dupdatematerial(m, nullptr, 32, 32);
    EXPECT_EQ(std::vector<uint8_t>(r->image, r->image + r->imagebytes), before);
    // The frame into the texture: nearest pixel of the 640 x 480 screen.
    host::gfxCopyDisplay(nullptr, true);  // the drawings above cleared
    // The left half is red and the right half blue. Channels of 0 and 255 come through RGB565
    // unchanged, so the texels can be compared exactly.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) host::gfxPokeArgb(x, y, x < 320 ? 0xFFFF0000u : 0xFF0000FFu);
    zu_driver_render3dscreentomaterial(m);
    EXPECT_EQ(r->object.format, host::GpuFormat::kRgb565);
    EXPECT_EQ(host::gpuTexel(r->object, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(host::gpuTexel(r->object, 15, 15), 0xFF0000FFu);
    // The screen copy writes the image as well, so it needs a new stamp for the same reason as the
    // refresh.
    EXPECT_NE(r->object.stamp, stamp);
    plain = r->object;
    plain.stamp = 0;
    const uint64_t copied = texturedScreen(m);
    EXPECT_NE(copied, refreshed);
    EXPECT_EQ(copied, texturedScreen(m, &plain));
    zu_driver_render3dunloadmaterial(1, m);
    zu_driver_render3dunloadmaterial(1, fixed);
    zu_material3d_free(m);
    zu_material3d_free(fixed);
}

}  // namespace

namespace {

// ---- whole frames through the renderer ----

// Four materials, one texture layout each: CMPR, RGB565, RGB5A3, RGBA8.
struct Scene {
    // The array belongs to this struct. Both values are passed by address to the insert, which may
    // change the pointer.
    int32_t count = 0;
    zu_tmaterial3d* materials = nullptr;

    Scene()
    {
        const struct {
            bool alpha, compression;
        } kinds[] = {{false, true}, {false, false}, {true, true}, {true, false}};
        // The pictures share a name and differ by seed and alpha. Settings follow in a second
        // loop, so that pointers to single materials are taken when the array has stopped
        // changing.
        for (int32_t i = 0; i < 4; ++i) zu_material3d_arrayinsert(&count, &materials, picture("layout", 32, kinds[i].alpha, 11 + i));
        for (int32_t i = 0; i < 4; ++i) {
            zu_tmaterial3d* m = zu_material3d_arraygetmaterial(count, materials, i);
            zu_material3d_setcompression(m, kinds[i].compression ? 1 : 0);
            zu_material3d_setdynamic(m, 0);
        }
        // Last, because the load reads compression and dynamic to choose the layout.
        zu_material3d_render3dloadmaterial(count, materials);
    }
    ~Scene()
    {
        // The textures go before the materials that own them. As a local declared after boot(),
        // the scene is destroyed before TearDown() runs, while the driver is still up.
        zu_material3d_render3dunloadmaterial(count, materials);
        zu_material3d_arrayfree(&count, &materials);
    }
};

void polygon(int32_t material, int32_t mode, int32_t alpha, std::initializer_list<std::array<float, 5>> corners,
             float red = 255, float green = 255, float blue = 255)
{
    // A corner is x, y, z, u, v. Its colour falls from corner to corner, by 40 in red and 30 in
    // blue: from 255, red goes 255, 215, 175, 135, which gives the shaded modes a gradient to
    // show. Material -1 draws without a texture.
    zu_render_shader(0, material, alpha, 255, 255, 255, mode);
    zu_render_begin(ZU_RENDER_CAMERA);
    int32_t i = 0;
    for (const auto& c : corners) {
        zu_render_vertex(c[0], c[1], c[2], red - 40 * i, green, blue - 30 * i);
        // Belongs to the vertex just sent, so the two calls have to stay in this order.
        zu_render_mapchannel(c[3], c[4]);
        ++i;
    }
    zu_render_end();
}

// The known background, a quad and a cube in one mode with one material.
void frame(int32_t material, int32_t mode)
{
    // One complete frame: clear, begin, camera, polygons, end and flush. The caller reads the
    // frame's hash after this returns, so the flush has to be inside.
    zu_eng3d_clearscreen();
    zu_eng3d_begin3d();
    zu_render_camera(0, 0, 0, nullptr);
    // Fills the view far behind the rest, so that the blending modes have a known colour to work
    // on.
    polygon(-1, ZU_RENDER_GOUR, 255, {{-900, -700, 1000, 0, 0}, {900, -700, 1000, 0, 0}, {900, 700, 1000, 0, 0}, {-900, 700, 1000, 0, 0}},
            60, 90, 200);
    polygon(material, mode, 160, {{-120, -80, 300, 0, 0}, {20, -80, 300, 8192, 0}, {20, 60, 300, 8192, 8192}, {-120, 60, 300, 0, 8192}});
    // A cube seen from the side and above.
    const float c[8][3] = {{40, -40, 250}, {120, -40, 250}, {120, 40, 250}, {40, 40, 250},
                           {60, -60, 330}, {140, -60, 330}, {140, 20, 330}, {60, 20, 330}};
    const int32_t faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 5, 1, 0}, {3, 2, 6, 7}, {4, 0, 3, 7}, {1, 5, 6, 2}};
    // All six faces are sent, front or back. For modes that blend, the result depends on the
    // order, so a change to the face table also changes the golden hashes.
    for (const auto& f : faces) {
        const float* p[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        polygon(material, mode, 200,
                {{p[0][0], p[0][1], p[0][2], 0, 0}, {p[1][0], p[1][1], p[1][2], 4096, 0},
                 {p[2][0], p[2][1], p[2][2], 4096, 4096}, {p[3][0], p[3][1], p[3][2], 0, 4096}},
                200, 180, 160);
    }
    zu_eng3d_end3d();
    zu_eng3d_flush();
}

TEST_F(Render3d, GoldenFramesOfEveryModeAndLayout)
{
    boot(host::TvFormat::kNtsc);
    // After boot(), because the constructor already loads textures through the renderer.
    Scene scene;
    // Folded frame hashes of the 26 modes, per layout.
    const uint64_t golden[4] = {0xce7882e824c3a05full, 0xf6cf86a717d4c8dfull, 0xf636283d437fe4c3ull,
                                0xcfa36ce7d55897e3ull};
    uint64_t hashes[4] = {};
    for (int32_t layout = 0; layout < 4; ++layout) {
        uint64_t h = 0xCBF29CE484222325ull;
        // Mode 0 is part of the run, unlike in the table test, so 26 frames go into each hash. One
        // wrong frame changes the hash but does not tell which mode it was.
        for (int32_t mode = 0; mode < ZU_RENDER_NBMODE; ++mode) {
            frame(layout, mode);
            h = (h ^ host::sinkLastHash()) * 0x100000001B3ull;
        }
        hashes[layout] = h;
        // The message prints the hash just computed in hex, which is the value the table needs
        // when a picture has been changed on purpose.
        EXPECT_EQ(h, golden[layout]) << "layout " << layout << ": 0x" << std::hex << h;
    }
    // Distinct layouts give distinct frames.
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[2], hashes[3]);
}

TEST_F(Render3d, ProbesThroughTheRendererFollowTheModeFormulas)
{
    boot(host::TvFormat::kNtsc);
    // A grey background, then a flat quad of colour (200, 100, 50) and alpha 100 over it.
    struct Case {
        int32_t mode;
    } cases[] = {{ZU_RENDER_FLAT}, {ZU_RENDER_FLATTRANS}, {ZU_RENDER_FLATADD}, {ZU_RENDER_FLATSUB}, {ZU_RENDER_FLATMUL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        zu_eng3d_clearscreen();
        zu_eng3d_begin3d();
        zu_render_camera(0, 0, 0, nullptr);
        // A flat background of 100 in each channel at depth 1000, the d of the formulas below. The
        // probed quad lies in front of it at depth 200.
        zu_render_shader(0, -1, 255, 100, 100, 100, ZU_RENDER_FLAT);
        zu_render_begin(ZU_RENDER_CAMERA);
        for (auto [x, y] : {std::pair{-900.f, -700.f}, {900.f, -700.f}, {900.f, 700.f}, {-900.f, 700.f}})
            zu_render_vertex(x, y, 1000, 100, 100, 100);
        zu_render_end();
        zu_render_shader(0, -1, 100, 200, 100, 50, c.mode);
        zu_render_begin(ZU_RENDER_CAMERA);
        for (auto [x, y] : {std::pair{-50.f, -50.f}, {50.f, -50.f}, {50.f, 50.f}, {-50.f, 50.f}})
            zu_render_vertex(x, y, 200, 200, 100, 50);
        zu_render_end();
        zu_eng3d_end3d();
        // Peeked after the scene ends and before the flush hands the frame on.
        const uint32_t centre = host::gfxPeekArgb(320, 240) & 0xFFFFFF;
        auto ch = [&](int32_t sh) { return (centre >> sh) & 255; };
        // a * b / 255 rounded to the nearest whole number: 200 and 100 give 40,255 / 510 = 78.
        auto mul8 = [](uint32_t a, uint32_t b) { return (a * b * 2 + 255) / 510; };
        const uint32_t src[3] = {200, 100, 50};
        for (int32_t k = 0; k < 3; ++k) {
            const uint32_t s = src[k], d = 100;
            uint32_t e = 0;
            switch (c.mode) {
                case ZU_RENDER_FLAT: e = s; break;
                // Red: 200 at alpha 100 gives 78, the background at 155 gives 61, together 139.
                // Each product is rounded on its own before the sum.
                case ZU_RENDER_FLATTRANS: e = mul8(s, 100) + mul8(d, 155); break;
                case ZU_RENDER_FLATADD: e = std::min(255u, s + d); break;
                // The source is taken from the background and not the other way round, and stops
                // at 0: red 100 - 200 gives 0, blue 100 - 50 gives 50.
                case ZU_RENDER_FLATSUB: e = d > s ? d - s : 0; break;
                // Twice the product, capped at 255: red gives 2 * 78 = 156, blue 2 * 20 = 40.
                case ZU_RENDER_FLATMUL: e = std::min(255u, 2 * mul8(s, d)); break;
            }
            EXPECT_EQ(ch(16 - 8 * k), e) << "channel " << k;
        }
        zu_eng3d_flush();
    }
}

}  // namespace

#include "zu_geom.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"

namespace {

// ---- scene geometry ----

// A scene of one object built by hand: a textured floor and back wall in mode
// 12 and a cube in mode 7, every face a fan, with its render batch.
struct HandScene {
    // The engine structures hold raw pointers into the vectors below, so those must not grow once
    // the constructor is done, and this struct must outlive the use of its scene.
    std::unique_ptr<zu_tscn3d> scene = std::make_unique<zu_tscn3d>();
    std::unique_ptr<zu_tobj3d> object = std::make_unique<zu_tobj3d>();
    // Points as modelled and as transformed. They start equal, since the object's matrix is the
    // identity; tests move an object by changing dest.
    std::vector<float> points, dest;
    std::vector<zu_tobj3dface> faces;
    std::vector<zu_tobj3dpointface> corners;
    // polygons, modes and faces run in parallel, one entry per face, while corners is one flat
    // array that a face enters at firstcorner.
    std::vector<std::vector<int32_t>> polygons;
    std::vector<int32_t> modes;
    zu_tmaterial3d* texture = nullptr;

    // Builds the point, face and corner tables first, then points the object at them, and last
    // fills the render batch from the same tables. The flag selects static or dynamic geometry;
    // without the room the cube's six faces remain.
    explicit HandScene(zu_tmaterial3d* material, uint32_t flag, bool room = true) : texture(material)
    {
        std::memset(scene.get(), 0, sizeof(zu_tscn3d));
        std::memset(object.get(), 0, sizeof(zu_tobj3d));
        // Appends three floats and returns the point's index, so the first call returns 3 / 3 - 1
        // = 0.
        auto point = [&](float x, float y, float z) {
            points.insert(points.end(), {x, y, z});
            return int32_t(points.size() / 3 - 1);
        };
        // Room: floor and back wall, camera space (y down, z forward).
        const int32_t f0 = point(-300, 150, 120), f1 = point(300, 150, 120), f2 = point(300, 150, 900),
                      f3 = point(-300, 150, 900);
        const int32_t w0 = point(-300, -250, 900), w1 = point(300, -250, 900);
        // The room's points are made in either case and just go unused without it, so the cube's
        // points keep the same indices. The wall shares its lower two points with the floor.
        if (room) {
            addFace({f0, f1, f2, f3}, ZU_RENDER_MAP);
            addFace({w0, f3, f2, w1}, ZU_RENDER_MAP);
        }
        // Cube.
        int32_t c[8];
        const float cx = 70, cy = 40, cz = 380, h = 50;
        // The bits of i choose the side in x, y and z: i = 5 is right, top and far, the point
        // (120, -10, 430).
        for (int32_t i = 0; i < 8; ++i)
            c[i] = point(cx + ((i & 1) ? h : -h), cy + ((i & 2) ? h : -h), cz + ((i & 4) ? h : -h));
        // Corners run so that facing() keeps faces seen from outside. The near face 0, 2, 3, 1
        // goes down, right, then up on screen, which is counter-clockwise, and is kept.
        const int32_t cube[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& q : cube) addFace({c[q[0]], c[q[1]], c[q[2]], c[q[3]]}, ZU_RENDER_GOUR);
        dest = points;
        object->flag = flag | ZU_OBJ3D_DISPLAYED;
        // The pointers are taken here, after the last face was added, because a growing vector
        // moves its storage.
        object->nbpoint = int32_t(points.size() / 3);
        object->point = points.data();
        object->destpoint = dest.data();
        object->nbface = int32_t(faces.size());
        object->face = faces.data();
        object->nbcorner = int32_t(corners.size());
        object->corner = corners.data();
        object->matrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        scene->nbobj3d = 1;
        scene->obj3d = object.get();
        // The driver rebinds the batch: its lists name material 0.
        scene->nbmaterial = 1;
        scene->material = material;
        zu_tgeom* batch = zu_geom_create(scene.get());
        zu_tgeommesh* mesh = zu_geom_addmesh(batch, object.get(), 0);
        for (size_t f = 0; f < polygons.size(); ++f) {
            // One list per face. The cube's faces get no texture, so the batch mixes textured and
            // plain lists.
            zu_tgeomfacelist* list = zu_geom_meshaddfacelist(mesh, modes[f], modes[f] == ZU_RENDER_MAP ? texture : nullptr, 255);
            for (size_t k = 0; k < polygons[f].size(); ++k) {
                zu_tgeomvertex v{};
                // 0 starts a new fan and 1 continues it, so a quad is 0, 1, 1, 1.
                v.flag = k ? 1 : 0;
                // The three indices tie the batch's vertex to its face, its corner within the face
                // and its point, the entries that a dynamic draw has to look up again.
                v.faceindex = int32_t(f);
                v.pointfaceindex = int32_t(k);
                v.pointindex = polygons[f][k];
                std::memcpy(v.pos, &points[size_t(v.pointindex) * 3], sizeof v.pos);
                const zu_tobj3dpointface& corner = corners[faces[f].firstcorner + k];
                // The corner's red, green and blue are at 1 to 3 of lit; entry 0 is not used here.
                for (int32_t i = 0; i < 3; ++i) v.color[i] = float(corner.lit[i + 1]);
                v.coordmap[0] = corner.u[0];
                v.coordmap[1] = corner.v[0];
                zu_geom_facelistaddvertex(list, 1, v);
            }
        }
        mesh->nbtriangle = 16;
        // Loading takes the batch over: the scene's pointer is null afterwards, and the driver's
        // unload call releases it.
        scene->geom = batch;
    }

    // Appends to faces, corners, polygons and modes together, which keeps them in step. It must
    // run before the constructor hands out pointers into these vectors.
    void addFace(std::vector<int32_t> corner, int32_t mode)
    {
        zu_tobj3dface face{};
        face.nbcorner = uint16_t(corner.size());
        face.nbchannel = 1;
        face.render[0] = uint8_t(mode);
        face.color[0][0] = 255;
        face.color[0][1] = 128;
        face.color[0][2] = 200;
        face.color[0][3] = 64;
        // Read before the corners are pushed, so it is the index of this face's first one.
        face.firstcorner = uint32_t(corners.size());
        for (size_t k = 0; k < corner.size(); ++k) {
            zu_tobj3dpointface c{};
            c.point = uint32_t(corner[k]);
            // Differs by corner and by face, so that swapped corners or faces change the picture.
            // With at most 8 faces of 4 corners, the largest value is 40 + 150 + 49 = 239, which
            // fits the byte.
            c.lit[1] = uint8_t(40 + 50 * k + 7 * faces.size());
            c.lit[2] = uint8_t(200 - 30 * k);
            c.lit[3] = uint8_t(90 + 13 * faces.size());
            // u is full at corners 1 and 2, v at corners 2 and 3, so the texture runs across the
            // quad. 8192 is 32 repeats in the driver's units of 256.
            c.u[0] = (k == 1 || k == 2) ? 8192.0f : 0.0f;
            c.v[0] = (k >= 2) ? 8192.0f : 0.0f;
            corners.push_back(c);
        }
        faces.push_back(face);
        polygons.push_back(corner);
        modes.push_back(mode);
    }

    // The renderer's back-face test on the projected corners: kept when some
    // fan triangle runs counter-clockwise on screen.
    bool facing(size_t f) const
    {
        // Works on dest, so faces are judged again after a test has moved points. Dividing by z
        // projects the point and needs z to be above 0, which holds for the points built here.
        const auto& p = polygons[f];
        auto sx = [&](size_t k) { return dest[size_t(p[k]) * 3] / dest[size_t(p[k]) * 3 + 2]; };
        auto sy = [&](size_t k) { return dest[size_t(p[k]) * 3 + 1] / dest[size_t(p[k]) * 3 + 2]; };
        for (size_t j = 0; j + 2 < p.size(); ++j)
            if ((sx(j + 1) - sx(0)) * (sy(j + 2) - sy(0)) - (sx(j + 2) - sx(0)) * (sy(j + 1) - sy(0)) < 0) return true;
        return false;
    }

    // The same faces as immediate fans through the back end (kept faces only),
    // with the corners' current colours.
    void immediate(bool lit) const
    {
        for (size_t f = 0; f < polygons.size(); ++f) {
            // Skips the faces that the list draws must leave out as well; a different choice there
            // would change the hash.
            if (!facing(f)) continue;
            zu_driver_render3dshader(modes[f] == ZU_RENDER_MAP ? texture : nullptr, 255, modes[f], 0);
            zu_driver_render3dbegin(int32_t(polygons[f].size()));
            for (size_t k = 0; k < polygons[f].size(); ++k) {
                const float* p = &dest[size_t(polygons[f][k]) * 3];
                const zu_tobj3dpointface& c = corners[faces[f].firstcorner + k];
                float rgb[3];
                // Under the dynamic light, cube faces multiply the corner's light by the face's
                // own colour: 54 with colour 128 gives 6912 >> 8 = 27. Textured faces use the
                // corner's value as it is.
                for (int32_t i = 0; i < 3; ++i)
                    rgb[i] = lit && modes[f] == ZU_RENDER_GOUR ? float((uint32_t(faces[f].color[0][i + 1]) * c.lit[i + 1]) >> 8)
                                                                : float(c.lit[i + 1]);
                zu_driver_render3dvertex(p[0], p[1], p[2], rgb[0], rgb[1], rgb[2], c.u[0], c.v[0]);
            }
            zu_driver_render3dend();
        }
    }
};

// Covers the whole frame buffer, not just the view box, so stray pixels anywhere change the hash.
uint64_t efbHash()
{
    const size_t n = size_t(host::gfxEfbWidth()) * size_t(host::gfxEfbHeight()) * 4;
    return host::frameHash(reinterpret_cast<const uint8_t*>(host::gfxEfbPixels()), n);
}

template <typename F>
uint64_t drawn(F&& draw)
{
    // Clears to a colour that is not black, draws one frame and hashes it. Each call starts from
    // the same cleared buffer, so equal hashes mean equal pictures.
    host::gfxSetCopyClear(0xFF203040, 0xFFFFFF);
    host::gfxCopyDisplay(nullptr, true);
    zu_driver_render3dstart();
    draw();
    zu_driver_render3dstop();
    return efbHash();
}

TEST_F(Render3d, SceneGeometryAsListsEqualsImmediateFaces)
{
    boot();
    zu_tmaterial3d* m = material(picture("room", 32, false), true, false);
    zu_driver_render3dloadmaterial(1, m);
    // Two scenes with the same geometry, since a loaded scene gives up its batch and cannot serve
    // both kinds.
    HandScene stat(m, ZU_OBJ3D_STATICGEOM), dyn(m, ZU_OBJ3D_DYNAMICGEOM);
    size_t kept = 0;
    for (size_t f = 0; f < stat.polygons.size(); ++f) kept += stat.facing(f);
    const uint64_t immediate = drawn([&] { stat.immediate(false); });
    void* s = zu_driver_render3dloadstaticgeom(stat.scene.get());
    void* d = zu_driver_render3dloaddynamicgeom(dyn.scene.get());
    ASSERT_NE(s, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(stat.scene->geom, nullptr);  // the scene no longer holds its batch
    // The list was built with one fan; 0 after the load shows that the static load no longer keeps
    // it in that form.
    EXPECT_EQ(zu_geom_facelistgetnbfan(zu_geom_meshgetindexedfacelist(zu_geom_getindexedmesh(static_cast<zu_tgeom*>(s), 0), 0)), 0);
    EXPECT_EQ(drawn([&] { zu_driver_render3ddrawstaticgeom(s); }), immediate);
    EXPECT_EQ(drawn([&] { zu_driver_render3ddrawdynamicgeom(d); }), immediate);
    // A static draw of the dynamic batch (and the reverse) draws nothing of it.
    const uint64_t empty = drawn([] {});
    EXPECT_EQ(drawn([&] { zu_driver_render3ddrawstaticgeom(d); }), empty);
    // Dynamic lists follow moved vertices; colours only with the dynamic light.
    for (size_t i = 0; i < dyn.dest.size(); i += 3) dyn.dest[i] += 25.0f;
    // Changes the corners' light for one draw, and a second xor with the same value restores it.
    // The draw in between must equal immediate faces in the restored colours, so without the
    // dynamic light it used the batch's own.
    for (auto& c : dyn.corners) c.lit[1] ^= 0x55;
    const uint64_t moved = drawn([&] { zu_driver_render3ddrawdynamicgeom(d); });
    EXPECT_NE(moved, immediate);
    for (auto& c : dyn.corners) c.lit[1] ^= 0x55;
    EXPECT_EQ(moved, drawn([&] { dyn.immediate(false); }));
    // With this flag the draw takes the corners' current light, multiplied by the face colour, as
    // immediate(true) works it out.
    dyn.object->flag |= ZU_OBJ3D_DYNLIGHTSET;
    EXPECT_EQ(drawn([&] { zu_driver_render3ddrawdynamicgeom(d); }), drawn([&] { dyn.immediate(true); }));
    // A hidden object is not drawn.
    dyn.object->flag |= ZU_OBJ3D_HIDDEN;
    EXPECT_EQ(drawn([&] { zu_driver_render3ddrawdynamicgeom(d); }), empty);
    zu_driver_render3dunloadstaticgeom(s);
    zu_driver_render3dunloaddynamicgeom(d);
    // Handles released already, or never given, are ignored.
    int32_t foreign[16] = {};
    // s and d now point to released batches and foreign was never one. The driver has to recognise
    // its live handles by address and must not read through these.
    EXPECT_EQ(drawn([&] {
        zu_driver_render3ddrawstaticgeom(s);
        zu_driver_render3ddrawdynamicgeom(d);
        zu_driver_render3ddrawstaticgeom(foreign);
    }), empty);
    zu_driver_render3dunloadstaticgeom(s);
    zu_driver_render3dunloaddynamicgeom(foreign);
    // A second round of the same scenes ends where the first did: the loads
    // leave nothing behind.
    const int32_t blocks = zu_lowmem_getnbusedblock();
    // The count is taken after the first round, so memory that the driver sets up once and keeps
    // is not mistaken for a leak.
    for (uint32_t kind : {uint32_t(ZU_OBJ3D_STATICGEOM), uint32_t(ZU_OBJ3D_DYNAMICGEOM)}) {
        HandScene again(m, kind);
        void* h = kind == ZU_OBJ3D_STATICGEOM ? zu_driver_render3dloadstaticgeom(again.scene.get())
                                               : zu_driver_render3dloaddynamicgeom(again.scene.get());
        drawn([&] {
            if (kind == ZU_OBJ3D_STATICGEOM) zu_driver_render3ddrawstaticgeom(h);
            else zu_driver_render3ddrawdynamicgeom(h);
        });
        if (kind == ZU_OBJ3D_STATICGEOM) zu_driver_render3dunloadstaticgeom(h);
        else zu_driver_render3dunloaddynamicgeom(h);
    }
    EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
    zu_driver_render3dunloadmaterial(1, m);
    zu_material3d_free(m);
}

// The pixels a picture covers: those whose depth the frame changed.
struct Coverage {
    int32_t w = 0, h = 0;
    // Row by row, one byte per pixel. covered() does not check its arguments, so edge() tests the
    // bounds before it looks at a neighbour.
    std::vector<uint8_t> at;
    bool covered(int32_t x, int32_t y) const { return at[size_t(y) * size_t(w) + size_t(x)] != 0; }
    // On a face's edge: some neighbour's coverage differs.
    bool edge(int32_t x, int32_t y) const
    {
        // Looks at the eight neighbours; the pixel itself is visited too but cannot differ from
        // itself. Neighbours beyond the picture are skipped, so the screen's border does not count
        // as an edge.
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < w && v < h && covered(u, v) != covered(x, y)) return true;
            }
        return false;
    }
};

// The software back end's picture of the display-list scene covers the same
// pixels as the hardware road's, up to the faces' edges (the two set up
// their edges differently: 1/16 pixel with a top-left rule against the
// software edge walk). The whole scene, then the cube alone, whose outline
// lies inside the room's.
TEST_F(Render3d, SoftwareImageOfTheSceneMatchesTheHardwareCoverage)
{
    boot(host::TvFormat::kPal);
    // Cut to the frame buffer's height, because both pictures are compared pixel by pixel and must
    // have the same rows.
    const int32_t w = zu_screen_getsizex(), h = std::min(zu_screen_getsizey(), host::gfxEfbHeight());
    ASSERT_GT(h, 400);
    ASSERT_LE(w, host::gfxEfbWidth());
    zu_tmaterial3d* m = material(picture("room", 32, false), true, false);
    std::vector<Coverage> hardware;
    zu_driver_render3dloadmaterial(1, m);
    for (bool room : {true, false}) {
        HandScene scene(m, ZU_OBJ3D_STATICGEOM, room);
        void* list = zu_driver_render3dloadstaticgeom(scene.scene.get());
        ASSERT_NE(list, nullptr);
        drawn([&] { zu_driver_render3ddrawstaticgeom(list); });
        Coverage c{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                c.at[size_t(y) * size_t(w) + size_t(x)] =
                    host::gfxEfbDepth()[size_t(y) * size_t(host::gfxEfbWidth()) + size_t(x)] != 0xFFFFFF;
        hardware.push_back(std::move(c));
        zu_driver_render3dunloadstaticgeom(list);
    }
    // Unloaded while the hardware road is still installed; the software road loads the material
    // again below.
    zu_driver_render3dunloadmaterial(1, m);

    // The same faces, those the back-face test keeps, through the software road.
    zu_eng3d_uninstall();
    // Without the hardware flag the same render calls go through the software road, whose depth
    // buffer takes the place of the GPU's.
    zu_eng3d_install(0, 400);
    ASSERT_FALSE(zu_eng3d_getflag() & ZU_ENG3D_HARDWARE);
    zu_material3d_render3dloadmaterial(1, m);
    for (size_t pass = 0; pass < hardware.size(); ++pass) {
        SCOPED_TRACE(pass == 0 ? "room and cube" : "cube");
        // Used for its tables alone: the faces are sent one by one from them, and the batch is not
        // loaded.
        HandScene scene(m, ZU_OBJ3D_STATICGEOM, pass == 0);
        zu_eng3d_clearscreen();
        const int32_t zw = zu_render_zbufferwidth();
        ASSERT_GE(zw, w);
        // The value of an empty pixel, read right after the clear and before a face could cover
        // it.
        const uint32_t empty = zu_render_zbuffer[0];
        zu_eng3d_begin3d();
        zu_render_camera(0, 0, 0, nullptr);
        for (size_t f = 0; f < scene.polygons.size(); ++f) {
            if (!scene.facing(f)) continue;
            zu_render_shader(0, 0, 255, 255, 255, 255, scene.modes[f]);
            zu_render_begin(ZU_RENDER_CAMERA);
            for (size_t k = 0; k < scene.polygons[f].size(); ++k) {
                const float* p = &scene.dest[size_t(scene.polygons[f][k]) * 3];
                const zu_tobj3dpointface& c = scene.corners[scene.faces[f].firstcorner + k];
                zu_render_vertex(p[0], p[1], p[2], c.lit[1], c.lit[2], c.lit[3]);
                // The tables hold coordinates 32 times as large as this call is given: 8192
                // becomes 256.
                zu_render_mapchannel(c.u[0] / 32.0f, c.v[0] / 32.0f);
            }
            zu_render_end();
        }
        zu_eng3d_end3d();
        const Coverage& hw = hardware[pass];
        int64_t covered = 0, differing = 0, inner = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const bool soft = zu_render_zbuffer[size_t(y) * size_t(zw) + size_t(x)] != empty;
                covered += hw.covered(x, y);
                // Pixels on which both roads agree need no more work. Of the others, those with no
                // change of hardware coverage around them count as inner, and none are allowed.
                if (soft == hw.covered(x, y)) continue;
                ++differing;
                if (!hw.edge(x, y)) ++inner;
            }
        // Guards against two empty pictures agreeing. For 640 x 528 the room has to cover more
        // than 112,640 pixels.
        EXPECT_GT(covered, pass == 0 ? int64_t(w) * h / 3 : 2000);
        EXPECT_EQ(inner, 0) << differing << " pixels differ";
        // Edge pixels only, and far fewer than the outline has.
        EXPECT_LT(differing, pass == 0 ? 4000 : 600);
    }
    zu_material3d_render3dunloadmaterial(1, m);
    zu_material3d_free(m);
}

TEST_F(Render3d, LongFaceListsDrawWholeInBothGeometries)
{
    boot();
    for (uint32_t kind : {uint32_t(ZU_OBJ3D_STATICGEOM), uint32_t(ZU_OBJ3D_DYNAMICGEOM)}) {
        SCOPED_TRACE(kind);
        auto scene = std::make_unique<zu_tscn3d>();
        auto object = std::make_unique<zu_tobj3d>();
        std::memset(scene.get(), 0, sizeof(zu_tscn3d));
        std::memset(object.get(), 0, sizeof(zu_tobj3d));
        object->flag = kind | ZU_OBJ3D_DISPLAYED;
        object->matrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        scene->nbobj3d = 1;  // the driver rebinds the batch to object 0
        scene->obj3d = object.get();
        zu_tgeom* batch = zu_geom_create(scene.get());
        zu_tgeomfacelist* list = zu_geom_meshaddfacelist(zu_geom_addmesh(batch, object.get(), 0), ZU_RENDER_FLAT, nullptr, 255);
        // 70,002 vertices are 23,334 triangles, more than one primitive's 16-bit count can hold,
        // so both kinds of geometry have to split the list.
        for (int32_t i = 0; i < 70002; ++i) {
            zu_tgeomvertex v{};
            // Starts a new fan at every third vertex, so each triangle stands alone.
            v.flag = i % 3 ? 1 : 0;
            v.pos[0] = float(i % 300) * 0.01f;
            v.pos[1] = float(i % 3 == 2);
            v.pos[2] = 100.0f;
            zu_geom_facelistaddvertex(list, 0, v);
        }
        scene->geom = batch;
        void* h = kind == ZU_OBJ3D_STATICGEOM ? zu_driver_render3dloadstaticgeom(scene.get())
                                               : zu_driver_render3dloaddynamicgeom(scene.get());
        ASSERT_NE(h, nullptr);
        host::gfxCopyDisplay(nullptr, true);
        zu_driver_render3dstart();
        if (kind == ZU_OBJ3D_STATICGEOM) zu_driver_render3ddrawstaticgeom(h);
        else zu_driver_render3ddrawdynamicgeom(h);
        // The exact total needs a trace that holds this round's draws alone. Nothing may be lost
        // at the split: 65,535 and 4,467, for instance, are both whole triangles.
        int64_t vertices = 0;
        for (const host::GpuTraceEntry& e : host::gpuTrace()) {
            EXPECT_LE(e.vertices, 65535);
            vertices += e.vertices;
        }
        EXPECT_EQ(vertices, 70002);
        if (kind == ZU_OBJ3D_STATICGEOM) zu_driver_render3dunloadstaticgeom(h);
        else zu_driver_render3dunloaddynamicgeom(h);
    }
}

// ---- television modes ----

// The main job's view box, which has another shape than the screen.
constexpr int32_t kBoxX0 = 8, kBoxY0 = 16, kBoxX1 = 311, kBoxY1 = 255;

// A blue far wall over the whole box and a red sphere, flat shaded.
void tvscene()
{
    // The camera stands 65 units in front of the origin and looks at a sphere of radius 25 there,
    // so the sphere lies wholly in view in front of the wall.
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    zu_render_camera(0, 0, -65.0f, &m);
    zu_eng3d_begin3d();
    zu_render_shader(0, 0, 255, 40, 60, 220, ZU_RENDER_FLAT);
    // In screen coordinates, 0 to 256 spans the view box whatever its size in pixels, so a strip
    // left undrawn shows as black.
    zu_render_begin(ZU_RENDER_SCREEN);
    zu_render_vertex(0, 0, 600, 255, 255, 255);
    zu_render_vertex(256, 0, 600, 255, 255, 255);
    zu_render_vertex(256, 256, 600, 255, 255, 255);
    zu_render_vertex(0, 256, 600, 255, 255, 255);
    zu_render_end();
    zu_render_shader(0, 0, 255, 230, 40, 30, ZU_RENDER_FLAT);
    zu_render_sphere(0, 0, 0, 25.0f, 16);
    zu_eng3d_end3d();
}

// What a pixel of the box shows: 0 nothing (black), 1 the wall, 2 the sphere.
int32_t tvkind(int32_t r, int32_t b)
{
    // Wall and sphere differ widely in red and blue (40, 220 against 230, 30), so a threshold of
    // 128 still tells them apart after the software road's cut to five bits.
    if (r > 128 && b < 128) return 2;
    if (b > 128) return 1;
    return 0;
}

struct TvBounds {
    int32_t holes = 0;  // pixels of the box that show nothing
    // Starts turned inside out, so the first sphere pixel sets all four bounds. Without a sphere
    // x1 and y1 stay at -1.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;  // the sphere
};

template <typename Pixel>
TvBounds tvbounds(Pixel&& kind)
{
    // The caller supplies the pixel's kind, so the same scan serves the hardware frame buffer and
    // the software screen. The bounds are inclusive: 304 x 240 pixels.
    TvBounds b;
    for (int32_t y = kBoxY0; y <= kBoxY1; ++y)
        for (int32_t x = kBoxX0; x <= kBoxX1; ++x) {
            const int32_t k = kind(x, y);
            b.holes += k == 0;
            if (k != 2) continue;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
    return b;
}

struct TvCase {
    host::TvFormat tv;
    const char* name;
    int32_t height;  // of the screen the game's 640 x 528 request gets
};

// Adds the television mode as a parameter and takes boot() and the clean-up from the fixture.
class Render3dTv : public Render3d, public ::testing::WithParamInterface<TvCase> {};

// In every television mode a view box of its own shape is drawn whole by the
// hardware road (no strip of the box left undrawn) and as the software road
// draws it (the same sphere, not squeezed), and the box's picture is the same
// in every mode.
TEST_P(Render3dTv, ViewBoxIsWholeAndScaledAsTheSoftwareRoadDrawsIt)
{
    const TvCase& c = GetParam();
    boot(c.tv);
    // The software part below uses 640 as the length of a screen row.
    EXPECT_EQ(zu_screen_getsizex(), 640);
    EXPECT_EQ(zu_screen_getsizey(), c.height);
    // Set before the clear and the drawing, since both passes have to work with this box and not
    // the full screen.
    zu_eng3d_setclipping(kBoxX0, kBoxX1, kBoxY0, kBoxY1, 4000);
    zu_eng3d_setbackgroundcolor(0, 0, 0);
    zu_eng3d_clearscreen();
    tvscene();
    const TvBounds hw = tvbounds([](int32_t x, int32_t y) {
        const uint32_t p = host::gfxPeekArgb(x, y);
        return tvkind(int32_t((p >> 16) & 255), int32_t(p & 255));
    });
    // Collects the box's pixels alone, without alpha, so the hash does not depend on the screen's
    // height and one value can serve all four modes.
    std::vector<uint8_t> rgb;
    for (int32_t y = kBoxY0; y <= kBoxY1; ++y)
        for (int32_t x = kBoxX0; x <= kBoxX1; ++x) {
            const uint32_t p = host::gfxPeekArgb(x, y);
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    EXPECT_EQ(hw.holes, 0);
    // Columns 7 and 312, the nearest ones outside the box on either side.
    EXPECT_EQ(host::gfxPeekArgb(kBoxX0 - 1, 100) & 0xFFFFFF, 0u);  // nothing drawn outside the box
    EXPECT_EQ(host::gfxPeekArgb(kBoxX1 + 1, 100) & 0xFFFFFF, 0u);
    EXPECT_EQ(host::frameHash(rgb.data(), rgb.size()), 0xc7c03da41de22405ull);  // the same in every mode

    zu_eng3d_uninstall();
    zu_eng3d_install(0, 400);
    ASSERT_FALSE(zu_eng3d_getflag() & ZU_ENG3D_HARDWARE);
    // The box and the background colour are set again because the engine was installed anew.
    zu_eng3d_setclipping(kBoxX0, kBoxX1, kBoxY0, kBoxY1, 4000);
    zu_eng3d_setbackgroundcolor(0, 0, 0);
    zu_eng3d_clearscreen();
    tvscene();
    const auto* screen = static_cast<const uint16_t*>(zu_screen_getbuffer());
    ASSERT_NE(screen, nullptr);
    const TvBounds sw = tvbounds([&](int32_t x, int32_t y) {
        // The screen was set to 16 bits, so a pixel is 5-6-5. Shifting the five-bit red and blue
        // up by 3 brings them to the scale of tvkind(): 230 becomes 224.
        const uint16_t p = screen[size_t(y) * 640 + size_t(x)];
        return tvkind((p >> 11) << 3, (p & 31) << 3);
    });
    EXPECT_EQ(sw.holes, 0);
    // The same size (a pixel for the roads' edge rules) and the same place
    // (the software road's centre lies half a pixel up and left of the box's).
    EXPECT_NEAR(hw.x1 - hw.x0, sw.x1 - sw.x0, 1);
    EXPECT_NEAR(hw.y1 - hw.y0, sw.y1 - sw.y0, 1);
    // The sum of both ends is twice the centre, so a tolerance of 3 allows the centres to lie one
    // and a half pixels apart.
    EXPECT_NEAR(hw.x0 + hw.x1, sw.x0 + sw.x1, 3);
    EXPECT_NEAR(hw.y0 + hw.y1, sw.y0 + sw.y1, 3);
}

// PAL and EURGB60 get the full 528 lines, NTSC and MPAL 480. The last argument names the cases;
// Google Test wants such names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryMode, Render3dTv,
                         ::testing::Values(TvCase{host::TvFormat::kPal, "pal", 528},
                                           TvCase{host::TvFormat::kNtsc, "ntsc", 480},
                                           TvCase{host::TvFormat::kEuRgb60, "eurgb60", 528},
                                           TvCase{host::TvFormat::kMpal, "mpal", 480}),
                         [](const ::testing::TestParamInfo<TvCase>& info) { return std::string(info.param.name); });

}  // namespace
