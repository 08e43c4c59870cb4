// What the host GPU's files share: the service's state, the arithmetic the
// pixel path defines once, the screen vertices and the set-up of a
// triangle's rows, and the calls between the rasteriser (host_gpu_raster.cpp),
// the set-up and display lists (host_gpu_list.cpp) and the state
// (host_gpu.cpp). Private to the host GPU.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/host_gpu.h"
#include "host/host_video.h"

namespace host::gpu_internal {

constexpr float kGuard = 1048576.0f;  // screen coordinates are bounded to +-2^20 pixels
constexpr size_t kMaxTrace = 65536;
constexpr size_t kDirectBytes = 24;   // a direct vertex in a list
constexpr size_t kIndexBytes = 6;     // an indexed vertex in a list
constexpr uint8_t kListFlagIndexed = 1;

struct ClipVertex {
    float x, y, z, w;
    float r, g, b, a;
    float s, t;
};

struct Pending {
    bool open = false;
    bool bad = false;
    GpuPrimitive primitive = GpuPrimitive::kTriangles;
    int32_t count = 0;
    size_t listStart = 0;  // where the primitive's header sits in the list
    std::vector<GpuVertex> vertices;
};

// The most bytes (image and texels) the decoded textures keep.
constexpr size_t kGpuDecodedBytes = size_t(64) << 20;

struct GpuService {
    GpuState state;
    float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float position[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    float vx = 0, vy = 0, vw = 0, vh = 0;
    int32_t sx = 0, sy = 0, sw = 1024, sh = 1024;
    // Map 0: the decoded texels (ARGB) of the loaded texture, rows of width
    // + 1 texels, the last a copy of the row's first: the right neighbour of
    // every texel, repeat included, is the next one in memory. A load shares
    // them with the decoded texture they came from (never written once
    // decoded: a texture decoded again gets new texels), so that a texture
    // loaded again is not copied; texelData is their first texel.
    bool textured = false;
    int32_t texWidth = 0, texHeight = 0;
    int32_t texShift = 0;  // log2 of the width
    std::shared_ptr<const std::vector<uint32_t>> texels;
    const uint32_t* texelData = nullptr;
    // Textures decoded before: a texture loaded again with the same format,
    // size and bytes takes its texels from here instead of being decoded
    // again (the texels are a function of these alone; the bytes are
    // compared in full, so a texture rewritten in place, a copy of the
    // frame into it among them, is decoded anew, unless the texture's stamp
    // says they are those last found at its address). The least recently
    // used go first beyond kGpuDecodedBytes.
    struct Decoded {
        GpuFormat format = GpuFormat::kRgb565;
        int32_t width = 0, height = 0;
        std::vector<uint8_t> image;
        std::shared_ptr<const std::vector<uint32_t>> texels;
        uint64_t used = 0;
        const uint8_t* from = nullptr;  // where its bytes were last found
        uint64_t stamp = 0;             // the stamp they had there (0: none)
    };
    std::vector<Decoded> decoded;
    size_t decodedBytes = 0;
    uint64_t decodeClock = 0;
    bool indexed = false;
    const float* positions = nullptr;
    const uint8_t* colours = nullptr;
    const float* coords = nullptr;
    int32_t arrayCount = 0;
    Pending pending;
    std::vector<uint8_t>* list = nullptr;
    bool replaying = false;
    std::vector<GpuTraceEntry> trace;
    uint64_t refusals = 0;
    uint64_t pixels = 0;
    uint64_t loads = 0;
    uint64_t memoFaces = 0;  // faces drawn from their records
    uint64_t memoOneDepthFaces = 0;  // of them, from records of one depth
    bool plainSetup = false;  // test control: the set-up's plain road
    // Test controls of the rasteriser's speed.
    int32_t threads = 0;  // 0: the configuration's
    GpuRasterPath path = GpuRasterPath::kAvx2;
    bool memo = true;  // faces drawn again take their recorded values
};
extern GpuService s_gpu;

// Distances to the near (z >= 0) and far (z <= w) planes.
inline float nearDistance(const ClipVertex& v) { return v.z; }
inline float farDistance(const ClipVertex& v) { return v.w - v.z; }

inline bool finite(const ClipVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w) &&
           std::isfinite(v.s) && std::isfinite(v.t);
}

// ---- arithmetic defined once ----

inline uint32_t mul8(uint32_t a, uint32_t b)
{
    const uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

inline int64_t toFixed(float f)
{
    // 1/16 pixel, rounded to nearest; f is already inside the guard band.
    return static_cast<int64_t>(std::floor(f * 16.0f + 0.5f));
}

inline int32_t toByte(float f)
{
    if (!(f > 0.0f)) return 0;
    if (f >= 255.0f) return 255;
    return static_cast<int32_t>(f + 0.5f);
}

inline int64_t floorToInt(float f)
{
    if (!(f == f)) return 0;
    if (f > 4.0e18f) return INT64_C(4000000000000000000);
    if (f < -4.0e18f) return -INT64_C(4000000000000000000);
    return static_cast<int64_t>(std::floor(f));
}

inline float bounded(float f)
{
    if (!(f == f)) return 0.0f;
    return std::clamp(f, -kGuard, kGuard);
}

inline bool isPow2(int32_t v) { return v >= 1 && v <= kGpuMaxTextureSide && (v & (v - 1)) == 0; }

// ---- the pixel path ----

// std::floor without a library call: a float of 2^23 or more (or infinite,
// or NaN) is its own floor; below, truncation is exact.
inline float floorFast(float f)
{
    if (!(std::fabs(f) < 8388608.0f)) return f;
    const float t = static_cast<float>(static_cast<int32_t>(f));
    return t > f ? t - 1.0f : t;
}

// floorToInt through floorFast.
inline int64_t floorToIntFast(float f)
{
    if (!(f == f)) return 0;
    if (f > 4.0e18f) return INT64_C(4000000000000000000);
    if (f < -4.0e18f) return -INT64_C(4000000000000000000);
    return static_cast<int64_t>(floorFast(f));
}

[[gnu::always_inline]] inline uint32_t sample(float s, float t)
{
    const GpuService& g = s_gpu;
    const float u = s * float(g.texWidth) - 0.5f;
    const float v = t * float(g.texHeight) - 0.5f;
    const int64_t iu = floorToIntFast(u), iv = floorToIntFast(v);
    const float fu = u - floorFast(u), fv = v - floorFast(v);
    const uint32_t wu = (fu == fu) ? uint32_t(std::clamp(static_cast<int32_t>(fu * 256.0f), 0, 256)) : 0;
    const uint32_t wv = (fv == fv) ? uint32_t(std::clamp(static_cast<int32_t>(fv * 256.0f), 0, 256)) : 0;
    const int64_t mw = g.texWidth - 1, mh = g.texHeight - 1;
    const size_t x0 = size_t(iu & mw), x1 = size_t((iu + 1) & mw);
    const size_t y0 = size_t(iv & mh), y1 = size_t((iv + 1) & mh);
    const size_t w = size_t(g.texWidth) + 1;
    const uint32_t* texels = g.texelData;
    const uint32_t t00 = texels[y0 * w + x0], t10 = texels[y0 * w + x1];
    const uint32_t t01 = texels[y1 * w + x0], t11 = texels[y1 * w + x1];
    uint32_t out = 0;
    for (int32_t sh = 0; sh < 32; sh += 8) {
        const uint32_t top = ((t00 >> sh) & 255) * (256 - wu) + ((t10 >> sh) & 255) * wu;
        const uint32_t bottom = ((t01 >> sh) & 255) * (256 - wu) + ((t11 >> sh) & 255) * wu;
        out |= ((top * (256 - wv) + bottom * wv + 32768) >> 16) << sh;
    }
    return out;
}

template <GpuBlend kBlend>
[[gnu::always_inline]] inline uint32_t blendChannelT(uint32_t s, uint32_t d, uint32_t sa)
{
    if constexpr (kBlend == GpuBlend::kAlpha) return mul8(s, sa) + mul8(d, 255 - sa);
    else if constexpr (kBlend == GpuBlend::kAdd) return std::min<uint32_t>(255, s + d);
    else if constexpr (kBlend == GpuBlend::kSubtract) return d > s ? d - s : 0;
    else if constexpr (kBlend == GpuBlend::kMultiply) return std::min<uint32_t>(255, 2 * mul8(s, d));
    else return s;
}

struct ScreenVertex {
    float x, y;        // pixels
    float z;           // 0..1
    float iw;          // 1 / w
    float r, g, b, a;  // divided by w
    float s, t;        // divided by w
    float cr, cg, cb, ca;  // the colour itself
};

// Screen vertex of a clipped vertex (host_gpu_raster.cpp).
ScreenVertex toScreen(const ClipVertex& c);

// What the rows of one triangle need.
struct RasterSetup {
    ScreenVertex v0, v1, v2;
    int64_t x0, y0, x1, y1, x2, y2;
    int64_t minx, maxx, miny, maxy;
    int64_t bias0, bias1, bias2;
    float inv;
    bool fits32;  // every edge value inside the box fits in 32 bits
    bool fits53;  // every one is below 2^52 in magnitude: a double holds it
    bool flat;    // every covered pixel's colour is flatArgb
    uint32_t flatArgb;
    size_t pitch;
    uint32_t* depth;
    uint32_t* pixels;  // null when no colour is written
    const struct FaceMemo* memo = nullptr;  // the face's recorded values, if kept
};

// The depth and source colour of every covered pixel of a face, recorded the
// second time the same face (its set-up and texture) is drawn, and taken
// from here from then on instead of being interpolated and sampled again:
// they are functions of the set-up and the texels alone (never written once
// decoded; the record keeps them alive). Screens draw their sprites and
// texts unchanged frame after frame; the depth test and the blend with what
// lies below are still done every time.
struct FaceMemo {
    std::vector<uint32_t> key;  // the set-up's and texture's words
    std::shared_ptr<const std::vector<uint32_t>> texels;
    int64_t stride = 0;                   // of a row of the arrays: the box's width and room for a group
    std::vector<int32_t> lo, hi;          // each row's covered columns, from the box's left
    std::vector<uint32_t> depth, colour;  // by row and column from the box's corner
    // Every covered pixel's depth is flatDepth (a face at one depth, as the
    // screens draw theirs): depth is then left empty, and the rows read
    // colours alone.
    bool oneDepth = false;
    uint32_t flatDepth = 0;
    uint64_t used = 0;
};


// The rasteriser's entries (host_gpu_raster.cpp).
void rasterTriangle(ScreenVertex v0, ScreenVertex v1, ScreenVertex v2);
void drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
void drawLine(ClipVertex a, ClipVertex b);
// Whether this processor runs the eight-pixel path.
bool hasAvx2();

// The eight-pixel rows (host_gpu_avx2.cpp): groups of eight pixels of one row
// from px while eight fit in the row and px <= hi; e0..e2 are the edge values
// at px. Returns where it stopped.
// The depths and source colours of a row's pixels px..hi on the eight-pixel
// path (vRecordRow).
template <bool kTextured>
void recordRowAvx2(const RasterSetup& r, int64_t px, int64_t hi, int64_t e0, int64_t e1, int64_t e2, uint32_t* depth,
                   uint32_t* colour);

// The eight-pixel rows of a recorded face (vMemoRow): depth[px - first] and
// colour[px - first] are column px's values (kOneDepth: the depth is
// r.memo->flatDepth and depth is not read).
template <GpuBlend kBlend, bool kOneDepth>
int64_t memoRowAvx2(const RasterSetup& r, const GpuState& st, size_t row, int64_t px, int64_t hi, int64_t first,
                    const uint32_t* depth, const uint32_t* colour, uint64_t& written);

template <bool kTextured, GpuBlend kBlend>
int64_t rowAvx2(const RasterSetup& r, const GpuState& st, size_t row, int64_t px, int64_t hi, int64_t e0, int64_t e1,
                int64_t e2, uint64_t& written);

// A primitive's triangles are set up one by one and gathered; at its end
// their rows are drawn together, split into the bands of rows of the big
// triangles' threads when they cover enough pixels between them. Each band
// takes every triangle in order, so every pixel sees the triangles in the
// order one-by-one drawing gives them.
struct Gathered {
    RasterSetup setup;
    uint64_t (*rows)(const RasterSetup&, int32_t, int32_t);
};

struct Gathering {
    bool on = false;
    std::vector<Gathered> triangles;
    std::vector<std::shared_ptr<const FaceMemo>> memos;  // the records they read, kept until drawn
    int64_t pixels = 0;  // of their boxes
    int64_t miny = INT64_MAX, maxy = INT64_MIN;
};

extern Gathering s_gather;

void drawGathered();

// Gathers while it lives: a primitive of more than one triangle on the
// quick road (a single triangle is drawn as it comes).
struct GatherScope {
    bool gathering;
    GatherScope(GpuPrimitive primitive, size_t n)
        : gathering(primitive == GpuPrimitive::kTriangles ? n >= 6 : primitive != GpuPrimitive::kLineStrip && n >= 4)
    {
        s_gather.on = gathering;
    }
    ~GatherScope()
    {
        if (gathering) drawGathered();
    }
};

// Forgets the kept display lists (host_gpu_list.cpp).
void resetKeptLists();

// Forgets the faces' records (host_gpu_raster.cpp).
void resetFaceMemos();

}  // namespace host::gpu_internal
