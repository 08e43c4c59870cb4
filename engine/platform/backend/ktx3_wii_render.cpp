// The hardware 3D back end: the frame set-up of each 3D pass, the shader with
// its render-mode and material cache, and the immediate primitives, all on
// the host graphics processor (host_gpu.h).
//
// Decisions of this piece:
// - Each render mode's graphics state is one row of a table (primitive,
//   depth write, blending, texturing, alpha test); the host's state record
//   takes the row whole.
// - Vertex colours go through zu_ftoi and keep its low byte (300.0 gives 44,
//   NaN gives 0), as the console's conversion did for in-range values.
// - A primitive opened in mode 1 is a line strip of n + 1 vertices; when
//   fewer than n vertices came before the end, the host drops the unfinished
//   strip.
#include <cstring>

#include "ktx3_wii.h"
#include "host/host_gpu.h"
#include "host/host_video.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

zu_tcppdriverglobal& wii_render_g() { return ptr_tcppdriverglobal; }

enum class Prim : uint8_t { kNone, kWire, kFan };

struct ModeRow {
    Prim primitive;
    bool depthWrite;
    host::GpuBlend blend;
    bool modulate;
    bool alphaTest;
};

using B = host::GpuBlend;
constexpr ModeRow kModes[ZU_RENDER_NBMODE] = {
    {Prim::kNone, false, B::kNone, false, false},      // 0 null
    {Prim::kWire, true, B::kNone, false, false},       // 1 wire
    {Prim::kFan, true, B::kNone, false, false},        // 2 flat
    {Prim::kFan, false, B::kAlpha, false, false},      // 3 flattrans
    {Prim::kFan, false, B::kAdd, false, false},        // 4 flatadd
    {Prim::kFan, false, B::kSubtract, false, false},   // 5 flatsub
    {Prim::kFan, false, B::kMultiply, false, false},   // 6 flatmul
    {Prim::kFan, true, B::kNone, false, false},        // 7 gour
    {Prim::kFan, false, B::kAlpha, false, false},      // 8 gourtrans
    {Prim::kFan, false, B::kAdd, false, false},        // 9 gouradd
    {Prim::kFan, false, B::kSubtract, false, false},   // 10 goursub
    {Prim::kFan, false, B::kMultiply, false, false},   // 11 gourmul
    {Prim::kFan, true, B::kNone, true, false},         // 12 map
    {Prim::kFan, false, B::kAlpha, true, false},       // 13 maptrans
    {Prim::kFan, false, B::kAdd, true, false},         // 14 mapadd
    {Prim::kFan, false, B::kSubtract, true, false},    // 15 mapsub
    {Prim::kFan, false, B::kMultiply, true, false},    // 16 mapmul
    {Prim::kFan, true, B::kNone, true, true},          // 17 mapbinary
    {Prim::kFan, false, B::kAlpha, true, false},       // 18 mapalpha
    {Prim::kFan, true, B::kNone, true, false},         // 19 gourmap
    {Prim::kFan, false, B::kAlpha, true, false},       // 20 gourmaptrans
    {Prim::kFan, false, B::kAdd, true, false},         // 21 gourmapadd
    {Prim::kFan, false, B::kSubtract, true, false},    // 22 gourmapsub
    {Prim::kFan, false, B::kMultiply, true, false},    // 23 gourmapmul
    {Prim::kFan, true, B::kNone, true, true},          // 24 gourmapbinary
    {Prim::kFan, false, B::kAlpha, true, false},       // 25 gourmapalpha
};

constexpr int32_t kAlphaRef = 128;

Prim currentPrimitive()
{
    const int32_t mode = wii_render_g().currentmode;
    return (mode >= 0 && mode < ZU_RENDER_NBMODE) ? kModes[mode].primitive : Prim::kNone;
}

uint8_t wiiRenderColourByte(float c) { return static_cast<uint8_t>(zu_ftoi(c) & 0xFF); }

void sendVertex(float x, float y, float z, float red, float green, float blue, float s, float t)
{
    host::GpuVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.r = wiiRenderColourByte(red);
    v.g = wiiRenderColourByte(green);
    v.b = wiiRenderColourByte(blue);
    v.a = static_cast<uint8_t>(wii_render_g().vertexalpha);
    v.s = s;
    v.t = t;
    host::gpuVertex(v);
}

}  // namespace

void zu_cppdriver::render3dinstall() {}
void zu_cppdriver::render3duninstall() {}

void zu_cppdriver::render3dsetcameramatrix()
{
    const float m[3][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}};
    host::gpuSetPositionMatrix(m);
}

void zu_cppdriver::render3dsetmodestate(int32_t mode)
{
    if (mode < 0 || mode >= ZU_RENDER_NBMODE) return;
    const ModeRow& row = kModes[mode];
    host::GpuState s = host::gpuState();
    s.depthWrite = row.depthWrite;
    s.depthEarly = !row.alphaTest;
    s.blend = row.blend;
    s.alphaRef = row.alphaTest ? kAlphaRef : -1;
    s.modulate = row.modulate;
    host::gpuSetState(s);
}

int32_t zu_cppdriver::render3dstart()
{
    zu_tcppdriverglobal& d = wii_render_g();
    d.currentmode = -1;
    d.currentmaterial = -1;
    d.cacheword = -1;
    const int32_t sw = zu_screen_getsizex(), sh = zu_screen_getsizey();
    const int32_t xmin = zu_eng3d_getclippingxmin(), ymin = zu_eng3d_getclippingymin();
    const int32_t xmax = zu_eng3d_getclippingxmax(), ymax = zu_eng3d_getclippingymax();
    const float width = float(int64_t(xmax) - xmin + 1), height = float(int64_t(ymax) - ymin + 1);
    // Projection. Its aspect is the viewport's, which is the screen's when
    // the clip box is the whole screen: the renderer projects with square
    // pixels in its clip box (one factor for x and y, from the box's height),
    // so the screen's aspect would squeeze or stretch a box of another shape
    // (the main job's views, and every box on a 480-line television).
    float p[4][4];
    const float aspect = height > 0.0f ? width / height : (sh > 0 ? float(sw) / float(sh) : 1.0f);
    host::gpuPerspective(zu_math_angtodeg(zu_eng3d_getfov()), aspect, nearPlane, float(zu_eng3d_getclippingzmax()), p);
    host::gpuSetProjection(p);
    // Viewport from the 2D clip box.
    host::gpuSetViewport(float(xmin), float(ymin), width, height);
    // Scissor.
    const zu_trendermode& m = d.rendermode;
    if (xmin == 0 && ymin == 0 && int64_t(xmax) + 1 == sw && int64_t(ymax) + 1 == sh) {
        host::gpuSetScissor(0, 0, m.fbwidth, m.efbheight);
    } else {
        const int64_t div = sh > 0 ? sh : 1;
        host::gpuSetScissor(xmin, static_cast<int32_t>(int64_t(m.efbheight) * ymin / div),
                            static_cast<int32_t>(int64_t(xmax) - xmin + 1),
                            static_cast<int32_t>(int64_t(m.efbheight) * (int64_t(ymax) - ymin + 1) / div));
    }
    // Matrix, caches, depth and culling, vertex format 0.
    render3dsetcameramatrix();
    host::gfxInvalidateCaches();
    host::GpuState s;
    s.depthWrite = true;
    s.depthEarly = true;
    s.cull = host::GpuCull::kNone;
    s.colorWrite = true;
    host::gpuSetState(s);
    host::gpuSetIndexed(false);
    host::gpuLoadTexture(nullptr);
    return 0;
}

void zu_cppdriver::render3dstop()
{
    host::GpuState s = host::gpuState();
    s.depthWrite = true;
    s.depthEarly = true;
    s.colorWrite = true;
    host::gpuSetState(s);
}

void zu_cppdriver::render3dshader(zu_tmaterial3d* material, int32_t alpha, int32_t mode, int32_t)
{
    zu_tcppdriverglobal& d = wii_render_g();
    d.vertexalpha = alpha & 0xFF;
    bool wire = false;
    if (zu_eng3d_getflag() & ZU_ENG3D_WIREFRAME) {
        mode = ZU_RENDER_WIRE;
        wire = true;
    }
    if (mode != d.currentmode && mode >= 0 && mode < ZU_RENDER_NBMODE) {
        d.currentmode = mode;
        render3dsetmodestate(mode);
    }
    if (!wire && reinterpret_cast<intptr_t>(material) != d.currentmaterial) {
        const zu_tbackendtexture* record = texturerecord(material);
        host::gpuLoadTexture(record && record->size > 0 ? &record->object : nullptr);
        d.currentmaterial = reinterpret_cast<intptr_t>(material);
    }
}

void zu_cppdriver::render3dbegin(int32_t count)
{
    switch (currentPrimitive()) {
        case Prim::kNone: return;
        case Prim::kWire:
            wii_render_g().wirecount = 0;
            host::gpuBegin(host::GpuPrimitive::kLineStrip, count + 1);
            return;
        case Prim::kFan: host::gpuBegin(host::GpuPrimitive::kFan, count); return;
    }
}

void zu_cppdriver::render3dvertex(float x, float y, float z, float red, float green, float blue, float u, float v)
{
    const Prim p = currentPrimitive();
    if (p == Prim::kNone) return;
    if (p == Prim::kWire) {
        zu_tcppdriverglobal& d = wii_render_g();
        if (d.wirecount == 0) {
            const float first[6] = {x, y, z, red, green, blue};
            std::memcpy(d.wirefirst, first, sizeof first);
        }
        ++d.wirecount;
    }
    sendVertex(x, y, z, red, green, blue, u * (1.0f / 256.0f), v * (1.0f / 256.0f));
}

void zu_cppdriver::render3dend()
{
    const zu_tcppdriverglobal& d = wii_render_g();
    if (currentPrimitive() != Prim::kWire || d.wirecount < 1) return;
    const float* f = d.wirefirst;
    sendVertex(f[0], f[1], f[2], f[3], f[4], f[5], 0.0f, 0.0f);
}

void zu_cppdriver::render3dclearscreen() {}

void zu_cppdriver::render3dsetstaticcamera(int32_t ax, int32_t ay, int32_t az, float x, float y, float z)
{
    zu_tcppdriverglobal& d = wii_render_g();
    d.staticangle[0] = ax;
    d.staticangle[1] = ay;
    d.staticangle[2] = az;
    d.staticposition[0] = x;
    d.staticposition[1] = y;
    d.staticposition[2] = z;
}

bool zu_cppdriver::render3dsendrun(int32_t kind, int64_t count, void (*vertex)(void* user, int64_t index), void* user)
{
    if (count <= 0 || !vertex) return true;
    if (kind == runTriangles) {
        constexpr int64_t kChunk = host::kGpuMaxVertices - host::kGpuMaxVertices % 3;
        count -= count % 3;
        for (int64_t start = 0; start < count; start += kChunk) {
            const int64_t n = count - start < kChunk ? count - start : kChunk;
            host::gpuBegin(host::GpuPrimitive::kTriangles, static_cast<int32_t>(n));
            for (int64_t i = 0; i < n; ++i) vertex(user, start + i);
        }
        return true;
    }
    if (count > host::kGpuMaxVertices) {
        zu_sys_assert("zu_driver_render3dloaddynamicgeom() error, too mutch vertex in dynamic geom.", __FILE__, __LINE__);
        return false;
    }
    host::gpuBegin(kind == runFan ? host::GpuPrimitive::kFan : host::GpuPrimitive::kStrip, static_cast<int32_t>(count));
    for (int64_t i = 0; i < count; ++i) vertex(user, i);
    return true;
}
