#include "host/host_gpu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <sched.h>

#include <emmintrin.h>
#include <immintrin.h>

#include "host/host_config.h"
#include "host/host_video.h"

namespace host {

namespace {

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

struct GpuService {
    GpuState state;
    float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float position[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    float vx = 0, vy = 0, vw = 0, vh = 0;
    int32_t sx = 0, sy = 0, sw = 1024, sh = 1024;
    // Map 0: the decoded texels (ARGB) of the loaded texture, rows of width
    // + 1 texels, the last a copy of the row's first: the right neighbour of
    // every texel, repeat included, is the next one in memory.
    bool textured = false;
    int32_t texWidth = 0, texHeight = 0;
    int32_t texShift = 0;  // log2 of the width
    std::vector<uint32_t> texels;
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
    bool plainSetup = false;  // test control: the set-up's plain road
    // Test controls of the rasteriser's speed.
    int32_t threads = 0;  // 0: the configuration's
    GpuRasterPath path = GpuRasterPath::kAvx2;
};
GpuService s_gpu;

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

// ---- textures ----

int32_t tileWidth(GpuFormat f) { return f == GpuFormat::kCmpr ? 8 : 4; }
int32_t tileHeight(GpuFormat f) { return f == GpuFormat::kCmpr ? 8 : 4; }
size_t tileBytes(GpuFormat f) { return f == GpuFormat::kRgba8 ? 64 : 32; }

inline uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }
inline uint32_t expand4(uint32_t v) { return (v << 4) | v; }
inline uint32_t expand3(uint32_t v) { return (v << 5) | (v << 2) | (v >> 1); }

uint32_t from565(uint32_t v)
{
    return 0xFF000000u | (expand5(v >> 11) << 16) | (expand6((v >> 5) & 63) << 8) | expand5(v & 31);
}

uint32_t decodeTexel(const GpuTexture& t, int32_t x, int32_t y)
{
    const GpuFormat f = t.format;
    const int32_t tw = tileWidth(f), th = tileHeight(f);
    const int32_t tilesPerRow = (t.width + tw - 1) / tw;
    const size_t tile = size_t(y / th) * size_t(tilesPerRow) + size_t(x / tw);
    const uint8_t* p = t.image + tile * tileBytes(f);
    const int32_t ix = x % tw, iy = y % th;
    switch (f) {
        case GpuFormat::kRgb565: {
            const uint8_t* q = p + size_t(iy * 4 + ix) * 2;
            return from565((uint32_t(q[0]) << 8) | q[1]);
        }
        case GpuFormat::kRgb5a3: {
            const uint8_t* q = p + size_t(iy * 4 + ix) * 2;
            const uint32_t v = (uint32_t(q[0]) << 8) | q[1];
            if (v & 0x8000)
                return 0xFF000000u | (expand5((v >> 10) & 31) << 16) | (expand5((v >> 5) & 31) << 8) |
                       expand5(v & 31);
            return (expand3((v >> 12) & 7) << 24) | (expand4((v >> 8) & 15) << 16) | (expand4((v >> 4) & 15) << 8) |
                   expand4(v & 15);
        }
        case GpuFormat::kRgba8: {
            const size_t i = size_t(iy * 4 + ix) * 2;
            return (uint32_t(p[i]) << 24) | (uint32_t(p[i + 1]) << 16) | (uint32_t(p[32 + i]) << 8) | p[33 + i];
        }
        case GpuFormat::kCmpr: {
            const uint8_t* b = p + size_t((iy / 4) * 2 + (ix / 4)) * 8;
            const uint32_t c0 = (uint32_t(b[0]) << 8) | b[1];
            const uint32_t c1 = (uint32_t(b[2]) << 8) | b[3];
            const uint32_t index = (b[4 + (iy & 3)] >> (6 - 2 * (ix & 3))) & 3;
            const uint32_t a = from565(c0), z = from565(c1);
            auto mix = [&](uint32_t wa, uint32_t wz, uint32_t d) {
                uint32_t out = 0xFF000000u;
                for (int32_t sh = 0; sh < 24; sh += 8)
                    out |= (((((a >> sh) & 255) * wa + ((z >> sh) & 255) * wz)) / d) << sh;
                return out;
            };
            if (index == 0) return a;
            if (index == 1) return z;
            if (c0 > c1) return index == 2 ? mix(2, 1, 3) : mix(1, 2, 3);
            if (index == 2) return mix(1, 1, 2);
            return 0;  // transparent black
        }
    }
    return 0;
}

// ---- the pixel path ----

struct Fragment {
    int32_t x, y;
    uint32_t depth;
    uint32_t r, g, b, a;
    float s, t;
};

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
    const uint32_t t00 = g.texels[y0 * w + x0], t10 = g.texels[y0 * w + x1];
    const uint32_t t01 = g.texels[y1 * w + x0], t11 = g.texels[y1 * w + x1];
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

inline uint32_t blendChannel(GpuBlend blend, uint32_t s, uint32_t d, uint32_t sa)
{
    switch (blend) {
        case GpuBlend::kNone: return s;
        case GpuBlend::kAlpha: return mul8(s, sa) + mul8(d, 255 - sa);
        case GpuBlend::kAdd: return std::min<uint32_t>(255, s + d);
        case GpuBlend::kSubtract: return d > s ? d - s : 0;
        case GpuBlend::kMultiply: return std::min<uint32_t>(255, 2 * mul8(s, d));
    }
    return s;
}

void shade(const Fragment& f)
{
    GpuService& g = s_gpu;
    const size_t at = size_t(f.y) * size_t(gfxEfbWidth()) + size_t(f.x);
    uint32_t* depth = gfxEfbDepth() + at;
    uint32_t r = f.r, gr = f.g, b = f.b, a = f.a;
    const GpuState& st = g.state;
    if (st.depthEarly) {
        if (f.depth > *depth) return;
        if (st.depthWrite) *depth = f.depth;
    }
    if (st.modulate && g.textured) {
        const uint32_t t = sample(f.s, f.t);
        a = mul8(a, t >> 24);
        r = mul8(r, (t >> 16) & 255);
        gr = mul8(gr, (t >> 8) & 255);
        b = mul8(b, t & 255);
    }
    if (st.alphaRef >= 0 && int32_t(a) < st.alphaRef) return;
    if (!st.depthEarly) {
        if (f.depth > *depth) return;
        if (st.depthWrite) *depth = f.depth;
    }
    if (!st.colorWrite) return;
    uint32_t* pixel = gfxEfbPixels() + at;
    const uint32_t d = *pixel;
    const uint32_t out = (blendChannel(st.blend, a, d >> 24, a) << 24) |
                         (blendChannel(st.blend, r, (d >> 16) & 255, a) << 16) |
                         (blendChannel(st.blend, gr, (d >> 8) & 255, a) << 8) | blendChannel(st.blend, b, d & 255, a);
    *pixel = out;
    ++g.pixels;
}

// The drawable rectangle: scissor, viewport and EFB together (inclusive-exclusive).
struct Box {
    int32_t x0, y0, x1, y1;
};

Box drawBox()
{
    const GpuService& g = s_gpu;
    Box b{std::max(0, g.sx), std::max(0, g.sy), std::min(gfxEfbWidth(), int32_t(std::min<int64_t>(INT32_MAX, int64_t(g.sx) + g.sw))),
          std::min(gfxEfbHeight(), int32_t(std::min<int64_t>(INT32_MAX, int64_t(g.sy) + g.sh)))};
    const int64_t vx0 = floorToInt(g.vx), vy0 = floorToInt(g.vy);
    const int64_t vx1 = floorToInt(g.vx + g.vw + 0.5f), vy1 = floorToInt(g.vy + g.vh + 0.5f);
    b.x0 = int32_t(std::max<int64_t>(b.x0, vx0));
    b.y0 = int32_t(std::max<int64_t>(b.y0, vy0));
    b.x1 = int32_t(std::min<int64_t>(b.x1, vx1));
    b.y1 = int32_t(std::min<int64_t>(b.y1, vy1));
    return b;
}

struct ScreenVertex {
    float x, y;        // pixels
    float z;           // 0..1
    float iw;          // 1 / w
    float r, g, b, a;  // divided by w
    float s, t;        // divided by w
    float cr, cg, cb, ca;  // the colour itself
};

ScreenVertex toScreen(const ClipVertex& c)
{
    const GpuService& g = s_gpu;
    const float iw = 1.0f / c.w;
    ScreenVertex v;
    v.x = bounded(g.vx + (c.x * iw + 1.0f) * 0.5f * g.vw);
    v.y = bounded(g.vy + (1.0f - c.y * iw) * 0.5f * g.vh);
    v.z = std::clamp(c.z * iw, 0.0f, 1.0f);
    v.iw = iw;
    v.r = c.r * iw;
    v.g = c.g * iw;
    v.b = c.b * iw;
    v.a = c.a * iw;
    v.cr = c.r;
    v.cg = c.g;
    v.cb = c.b;
    v.ca = c.a;
    v.s = c.s * iw;
    v.t = c.t * iw;
    return v;
}

inline uint32_t toDepth(float z)
{
    if (!(z > 0.0f)) return 0;
    if (z >= 1.0f) return 0xFFFFFF;
    return static_cast<uint32_t>(z * 16777215.0f + 0.5f);
}

// toDepth and toByte on four values (SSE2 single precision is the scalar
// arithmetic lane by lane).
inline __m128i select(__m128 mask, __m128i yes, __m128i no)
{
    const __m128i m = _mm_castps_si128(mask);
    return _mm_or_si128(_mm_and_si128(m, yes), _mm_andnot_si128(m, no));
}

inline __m128i toDepth4(__m128 z)
{
    const __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(z, _mm_set1_ps(16777215.0f)), _mm_set1_ps(0.5f)));
    const __m128i capped = select(_mm_cmpge_ps(z, _mm_set1_ps(1.0f)), _mm_set1_epi32(0xFFFFFF), v);
    return _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(z, _mm_setzero_ps())), capped);
}

inline __m128i toByte4(__m128 f)
{
    const __m128i v = _mm_cvttps_epi32(_mm_add_ps(f, _mm_set1_ps(0.5f)));
    const __m128i capped = select(_mm_cmpge_ps(f, _mm_set1_ps(255.0f)), _mm_set1_epi32(255), v);
    return _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(f, _mm_setzero_ps())), capped);
}

// a / b rounded down and up, for b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// The columns lo..hi (within them already) where e + step x (column - first)
// - bias stays at 0 or more: one edge's half of a row.
inline void edgeSpan(int64_t e, int64_t step, int64_t bias, int64_t first, int64_t& lo, int64_t& hi)
{
    const int64_t need = bias - e;  // step x k >= need
    if (step > 0) lo = std::max(lo, first + ceilDiv(need, step));
    else if (step < 0) hi = std::min(hi, first + floorDiv(-need, -step));
    else if (need > 0) hi = lo - 1;
}

// What the rows of one triangle need.
struct RasterSetup {
    ScreenVertex v0, v1, v2;
    int64_t x0, y0, x1, y1, x2, y2;
    int64_t minx, maxx, miny, maxy;
    int64_t bias0, bias1, bias2;
    float inv;
    bool fits32;  // every edge value inside the box fits in 32 bits
    bool flat;    // every covered pixel's colour is flatArgb
    uint32_t flatArgb;
    size_t pitch;
    uint32_t* depth;
    uint32_t* pixels;  // null when no colour is written
};

// Rows go to the bands of a split triangle 8 at a time, round robin.
constexpr int32_t kBandShift = 3;
// A triangle whose box holds fewer pixels is drawn by one thread.
constexpr int64_t kSplitPixels = 8192;

// Worker threads for the bands of big triangles. run() gives band k of n to
// thread k (band 0 to the caller) and returns when every band is drawn, so
// triangles keep their submission order and a pixel's result does not
// depend on the thread that drew it: a triangle's pixels are disjoint and
// every band reads only the service's state, which no band writes.
class Workers {
public:
    ~Workers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(int32_t n, const std::function<void(int32_t)>& job)
    {
        int32_t helpers = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (int32_t(threads_.size()) < n - 1) {
                const int32_t index = int32_t(threads_.size()) + 1;
                try {
                    threads_.emplace_back([this, index, seen = generation_] { loop(index, seen); });
                } catch (const std::system_error&) {
                    break;  // no more threads: the caller draws the bands left over
                }
            }
            helpers = std::min(n - 1, int32_t(threads_.size()));
            job_ = &job;
            count_ = helpers + 1;
            pending_ = helpers;
            ++generation_;
        }
        wake_.notify_all();
        job(0);
        for (int32_t k = helpers + 1; k < n; ++k) job(k);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

private:
    void loop(int32_t index, uint64_t seen)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (index >= count_) continue;
            const std::function<void(int32_t)>* job = job_;
            lock.unlock();
            (*job)(index);
            lock.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(int32_t)>* job_ = nullptr;
    uint64_t generation_ = 0;
    int32_t count_ = 0;
    int32_t pending_ = 0;
    bool stop_ = false;
};

Workers& workers()
{
    static Workers w;
    return w;
}

// The cores this process may run on, at most 4.
int32_t usableCores()
{
    static const int32_t n = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int32_t count = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
        return std::clamp(count, 1, 4);
    }();
    return n;
}

// The threads that draw: the test control's count, else the configuration's,
// else (0) the usable cores.
int32_t drawThreads()
{
    int32_t n = s_gpu.threads > 0 ? s_gpu.threads : int32_t(config().gpuThreads);
    if (n <= 0) n = usableCores();
    return std::clamp(n, 1, kGpuMaxThreads);
}


// ---- four pixels at once (SSE2) ----
// Each step below is the pixel path's own arithmetic, lane by lane: integer
// operations give the same integers, and single-precision operations are the
// same operations in the same order (SSE2 rounds as the scalar unit does).

// The bilinear sample of four coordinates, as sample() computes each; false
// (nothing done) when a coordinate is not below 2^23 in magnitude (or is
// NaN), where sample()'s floor is not a truncation away.
[[gnu::always_inline]] inline bool sample4(__m128 s, __m128 t, __m128i& out)
{
    const GpuService& g = s_gpu;
    const __m128 u = _mm_sub_ps(_mm_mul_ps(s, _mm_set1_ps(float(g.texWidth))), _mm_set1_ps(0.5f));
    const __m128 v = _mm_sub_ps(_mm_mul_ps(t, _mm_set1_ps(float(g.texHeight))), _mm_set1_ps(0.5f));
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 limit = _mm_set1_ps(8388608.0f);
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(_mm_and_ps(u, magnitude), limit),
                                   _mm_cmplt_ps(_mm_and_ps(v, magnitude), limit))) != 15)
        return false;
    // floorFast: the truncation, one less where it lies above.
    auto floor4 = [](__m128 f, __m128i& whole) {
        const __m128i cut = _mm_cvttps_epi32(f);
        const __m128 cutf = _mm_cvtepi32_ps(cut);
        const __m128 above = _mm_cmpgt_ps(cutf, f);
        whole = _mm_add_epi32(cut, _mm_castps_si128(above));
        return _mm_sub_ps(cutf, _mm_and_ps(above, _mm_set1_ps(1.0f)));
    };
    // clamp(int(f x 256), 0, 256)
    auto weight = [](__m128 f) {
        __m128i w = _mm_cvttps_epi32(_mm_mul_ps(f, _mm_set1_ps(256.0f)));
        w = _mm_andnot_si128(_mm_cmplt_epi32(w, _mm_setzero_si128()), w);
        return select(_mm_castsi128_ps(_mm_cmpgt_epi32(w, _mm_set1_epi32(256))), _mm_set1_epi32(256), w);
    };
    __m128i iu, iv;
    const __m128i wu = weight(_mm_sub_ps(u, floor4(u, iu)));
    const __m128i wv = weight(_mm_sub_ps(v, floor4(v, iv)));
    const __m128i mw = _mm_set1_epi32(g.texWidth - 1), mh = _mm_set1_epi32(g.texHeight - 1);
    const __m128i one = _mm_set1_epi32(1);
    // Row y starts at y x (width + 1): y << shift, plus y.
    const __m128i x0 = _mm_and_si128(iu, mw);
    const __m128i shift = _mm_cvtsi32_si128(g.texShift);
    const __m128i r0 = _mm_and_si128(iv, mh), r1 = _mm_and_si128(_mm_add_epi32(iv, one), mh);
    alignas(16) int32_t top[4], bottom[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(top), _mm_add_epi32(_mm_add_epi32(_mm_sll_epi32(r0, shift), r0), x0));
    _mm_store_si128(reinterpret_cast<__m128i*>(bottom), _mm_add_epi32(_mm_add_epi32(_mm_sll_epi32(r1, shift), r1), x0));
    const uint32_t* texels = g.texels.data();
    // Each pixel's texel and its right neighbour in one 8-byte load; two
    // pixels' pairs, then the left texels apart from the right ones.
    auto pairs = [texels](const int32_t* i, int32_t k) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[k]));
        return _mm_castpd_ps(_mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(texels + i[k + 1])));
    };
    const __m128 top01 = pairs(top, 0), top23 = pairs(top, 2), bottom01 = pairs(bottom, 0), bottom23 = pairs(bottom, 2);
    const __m128i t00 = _mm_castps_si128(_mm_shuffle_ps(top01, top23, 0x88));
    const __m128i t10 = _mm_castps_si128(_mm_shuffle_ps(top01, top23, 0xDD));
    const __m128i t01 = _mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, 0x88));
    const __m128i t11 = _mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, 0xDD));
    // Two channels a lane: blue and red in the 16-bit halves of each pixel,
    // then green and alpha. A row's sum c0 x (256 - wu) + c1 x wu is at most
    // 255 x 256, exact in 16 bits.
    const __m128i wuh = _mm_or_si128(wu, _mm_slli_epi32(wu, 16)), wvh = _mm_or_si128(wv, _mm_slli_epi32(wv, 16));
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i wur = _mm_sub_epi16(whole, wuh), wvr = _mm_sub_epi16(whole, wvh);
    auto across = [&](__m128i left, __m128i right) {
        return _mm_add_epi16(_mm_mullo_epi16(left, wur), _mm_mullo_epi16(right, wuh));
    };
    // (top x (256 - wv) + bottom x wv + 32768) >> 16 from the 16-bit halves
    // of the two products and the carries out of their low halves.
    auto down = [&](__m128i top, __m128i bottom) {
        const __m128i plo = _mm_mullo_epi16(top, wvr), phi = _mm_mulhi_epu16(top, wvr);
        const __m128i qlo = _mm_mullo_epi16(bottom, wvh), qhi = _mm_mulhi_epu16(bottom, wvh);
        const __m128i lo = _mm_add_epi16(plo, qlo);
        const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
        const __m128i wrapped = _mm_cmplt_epi16(_mm_xor_si128(lo, flip), _mm_xor_si128(plo, flip));
        return _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(phi, qhi), _mm_srli_epi16(lo, 15)), wrapped);
    };
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i br = down(across(_mm_and_si128(t00, low), _mm_and_si128(t10, low)),
                            across(_mm_and_si128(t01, low), _mm_and_si128(t11, low)));
    const __m128i ga = down(across(_mm_srli_epi16(t00, 8), _mm_srli_epi16(t10, 8)),
                            across(_mm_srli_epi16(t01, 8), _mm_srli_epi16(t11, 8)));
    out = _mm_or_si128(br, _mm_slli_epi16(ga, 8));
    return true;
}

// mul8 on eight 16-bit lanes (products of bytes).
[[gnu::always_inline]] inline __m128i mul8x8(__m128i a, __m128i b)
{
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// mul8 channel by channel on four ARGB pixels.
[[gnu::always_inline]] inline __m128i mul8Pixels(__m128i a, __m128i b)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(mul8x8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                            mul8x8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
}

// blendChannelT on four ARGB pixels (source s, destination d).
template <GpuBlend kBlend>
[[gnu::always_inline]] inline __m128i blend4(__m128i s, __m128i d)
{
    if constexpr (kBlend == GpuBlend::kAdd) {
        return _mm_adds_epu8(s, d);  // min(255, s + d)
    } else if constexpr (kBlend == GpuBlend::kSubtract) {
        return _mm_subs_epu8(d, s);  // max(0, d - s)
    } else if constexpr (kBlend == GpuBlend::kMultiply) {
        // min(255, 2 x mul8(s, d)): the doubling stays below 2^15, the pack saturates.
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = mul8x8(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = mul8x8(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        return _mm_packus_epi16(_mm_add_epi16(lo, lo), _mm_add_epi16(hi, hi));
    } else if constexpr (kBlend == GpuBlend::kAlpha) {
        // mul8(s, sa) + mul8(d, 255 - sa), at most 255.
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(255);
        auto part = [&](__m128i sw, __m128i dw) {
            const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sw, 0xFF), 0xFF);
            return _mm_add_epi16(mul8x8(sw, sa), mul8x8(dw, _mm_sub_epi16(full, sa)));
        };
        return _mm_packus_epi16(part(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                part(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    } else {
        (void)d;
        return s;
    }
}

// ---- eight pixels at once (AVX2, chosen at run time) ----
// The four-pixel path's operations on eight lanes: the same integers and the
// same single-precision operations in the same order (no fused multiply-add).

#define ZU_AVX2 __attribute__((target("avx2")))

ZU_AVX2 inline __m256i select8(__m256i mask, __m256i yes, __m256i no) { return _mm256_blendv_epi8(no, yes, mask); }

ZU_AVX2 inline __m256i toDepth8(__m256 z)
{
    const __m256i v = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(z, _mm256_set1_ps(16777215.0f)), _mm256_set1_ps(0.5f)));
    const __m256i capped =
        select8(_mm256_castps_si256(_mm256_cmp_ps(z, _mm256_set1_ps(1.0f), _CMP_GE_OS)), _mm256_set1_epi32(0xFFFFFF), v);
    return _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(z, _mm256_setzero_ps(), _CMP_GT_OS)), capped);
}

ZU_AVX2 inline __m256i toByte8(__m256 f)
{
    const __m256i v = _mm256_cvttps_epi32(_mm256_add_ps(f, _mm256_set1_ps(0.5f)));
    const __m256i capped =
        select8(_mm256_castps_si256(_mm256_cmp_ps(f, _mm256_set1_ps(255.0f), _CMP_GE_OS)), _mm256_set1_epi32(255), v);
    return _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_GT_OS)), capped);
}

// sample4 on eight coordinates.
ZU_AVX2 inline bool sample8(__m256 s, __m256 t, __m256i& out)
{
    const GpuService& g = s_gpu;
    const __m256 u = _mm256_sub_ps(_mm256_mul_ps(s, _mm256_set1_ps(float(g.texWidth))), _mm256_set1_ps(0.5f));
    const __m256 v = _mm256_sub_ps(_mm256_mul_ps(t, _mm256_set1_ps(float(g.texHeight))), _mm256_set1_ps(0.5f));
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 limit = _mm256_set1_ps(8388608.0f);
    if (_mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(u, magnitude), limit, _CMP_LT_OS),
                                         _mm256_cmp_ps(_mm256_and_ps(v, magnitude), limit, _CMP_LT_OS))) != 255)
        return false;
    const __m256i cutu = _mm256_cvttps_epi32(u), cutv = _mm256_cvttps_epi32(v);
    const __m256 cutuf = _mm256_cvtepi32_ps(cutu), cutvf = _mm256_cvtepi32_ps(cutv);
    const __m256 aboveu = _mm256_cmp_ps(cutuf, u, _CMP_GT_OS), abovev = _mm256_cmp_ps(cutvf, v, _CMP_GT_OS);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256i iu = _mm256_add_epi32(cutu, _mm256_castps_si256(aboveu));
    const __m256i iv = _mm256_add_epi32(cutv, _mm256_castps_si256(abovev));
    const __m256 flu = _mm256_sub_ps(cutuf, _mm256_and_ps(aboveu, one));
    const __m256 flv = _mm256_sub_ps(cutvf, _mm256_and_ps(abovev, one));
    const __m256i lowest = _mm256_setzero_si256(), highest = _mm256_set1_epi32(256);
    const __m256i wu = _mm256_min_epi32(
        _mm256_max_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(u, flu), _mm256_set1_ps(256.0f))), lowest), highest);
    const __m256i wv = _mm256_min_epi32(
        _mm256_max_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(v, flv), _mm256_set1_ps(256.0f))), lowest), highest);
    const __m256i mw = _mm256_set1_epi32(g.texWidth - 1), mh = _mm256_set1_epi32(g.texHeight - 1);
    const __m256i step = _mm256_set1_epi32(1);
    const __m256i x0 = _mm256_and_si256(iu, mw);
    const __m128i shift = _mm_cvtsi32_si128(g.texShift);
    const __m256i r0 = _mm256_and_si256(iv, mh), r1 = _mm256_and_si256(_mm256_add_epi32(iv, step), mh);
    alignas(32) int32_t top[8], bottom[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(top),
                       _mm256_add_epi32(_mm256_add_epi32(_mm256_sll_epi32(r0, shift), r0), x0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(bottom),
                       _mm256_add_epi32(_mm256_add_epi32(_mm256_sll_epi32(r1, shift), r1), x0));
    const uint32_t* texels = g.texels.data();
    // As sample4: pairs of neighbours loaded whole (a processor's gather is
    // slower than these loads on some machines).
    auto pairs = [texels](const int32_t* i, int32_t k) ZU_AVX2 {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[k]));
        return _mm_castpd_ps(_mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(texels + i[k + 1])));
    };
    auto both = [&](const int32_t* i, __m256i& left, __m256i& right) ZU_AVX2 {
        const __m256 a = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(i, 0)), pairs(i, 4), 1);
        const __m256 b = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(i, 2)), pairs(i, 6), 1);
        left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88));
        right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD));
    };
    __m256i t00, t10, t01, t11;
    both(top, t00, t10);
    both(bottom, t01, t11);
    const __m256i wuh = _mm256_or_si256(wu, _mm256_slli_epi32(wu, 16)), wvh = _mm256_or_si256(wv, _mm256_slli_epi32(wv, 16));
    const __m256i whole = _mm256_set1_epi16(256);
    const __m256i wur = _mm256_sub_epi16(whole, wuh), wvr = _mm256_sub_epi16(whole, wvh);
    const __m256i flip = _mm256_set1_epi16(int16_t(0x8000));
    auto across = [wur, wuh](__m256i left, __m256i right) ZU_AVX2 {
        return _mm256_add_epi16(_mm256_mullo_epi16(left, wur), _mm256_mullo_epi16(right, wuh));
    };
    auto down = [wvr, wvh, flip](__m256i top, __m256i bottom) ZU_AVX2 {
        const __m256i plo = _mm256_mullo_epi16(top, wvr), phi = _mm256_mulhi_epu16(top, wvr);
        const __m256i qlo = _mm256_mullo_epi16(bottom, wvh), qhi = _mm256_mulhi_epu16(bottom, wvh);
        const __m256i lo = _mm256_add_epi16(plo, qlo);
        const __m256i wrapped = _mm256_cmpgt_epi16(_mm256_xor_si256(plo, flip), _mm256_xor_si256(lo, flip));
        return _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(phi, qhi), _mm256_srli_epi16(lo, 15)), wrapped);
    };
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i br = down(across(_mm256_and_si256(t00, low), _mm256_and_si256(t10, low)),
                            across(_mm256_and_si256(t01, low), _mm256_and_si256(t11, low)));
    const __m256i ga = down(across(_mm256_srli_epi16(t00, 8), _mm256_srli_epi16(t10, 8)),
                            across(_mm256_srli_epi16(t01, 8), _mm256_srli_epi16(t11, 8)));
    out = _mm256_or_si256(br, _mm256_slli_epi16(ga, 8));
    return true;
}

ZU_AVX2 inline __m256i mul8x16(__m256i a, __m256i b)
{
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

ZU_AVX2 inline __m256i mul8Pixels8(__m256i a, __m256i b)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(mul8x16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero)),
                               mul8x16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero)));
}

template <GpuBlend kBlend>
ZU_AVX2 inline __m256i blend8(__m256i s, __m256i d)
{
    if constexpr (kBlend == GpuBlend::kAdd) {
        return _mm256_adds_epu8(s, d);
    } else if constexpr (kBlend == GpuBlend::kSubtract) {
        return _mm256_subs_epu8(d, s);
    } else if constexpr (kBlend == GpuBlend::kMultiply) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = mul8x16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        const __m256i hi = mul8x16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        return _mm256_packus_epi16(_mm256_add_epi16(lo, lo), _mm256_add_epi16(hi, hi));
    } else if constexpr (kBlend == GpuBlend::kAlpha) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i full = _mm256_set1_epi16(255);
        auto part = [full](__m256i sw, __m256i dw) ZU_AVX2 {
            const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sw, 0xFF), 0xFF);
            return _mm256_add_epi16(mul8x16(sw, sa), mul8x16(dw, _mm256_sub_epi16(full, sa)));
        };
        return _mm256_packus_epi16(part(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                                   part(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
    } else {
        (void)d;
        return s;
    }
}

// Groups of eight pixels of one row from px while eight fit in the row and
// px <= hi; e0..e2 are the edge values at px. Returns where it stopped.
template <bool kTextured, GpuBlend kBlend>
ZU_AVX2 int64_t rowAvx2(const RasterSetup& r, const GpuState& st, size_t row, int64_t px, int64_t hi, int64_t e0,
                        int64_t e1, int64_t e2, uint64_t& written)
{
    const ScreenVertex &v0 = r.v0, &v1 = r.v1, &v2 = r.v2;
    const int64_t steps[3] = {-(r.y2 - r.y1) * 16, -(r.y0 - r.y2) * 16, -(r.y1 - r.y0) * 16};
    __m256i lane[3], stride[3];
    for (int32_t i = 0; i < 3; ++i) {
        const uint32_t u = uint32_t(uint64_t(steps[i]));
        lane[i] = _mm256_setr_epi32(0, int32_t(u), int32_t(u * 2u), int32_t(u * 3u), int32_t(u * 4u), int32_t(u * 5u),
                                    int32_t(u * 6u), int32_t(u * 7u));
        stride[i] = _mm256_set1_epi32(int32_t(u * 8u));
    }
    __m256i E0 = _mm256_add_epi32(_mm256_set1_epi32(int32_t(e0)), lane[0]);
    __m256i E1 = _mm256_add_epi32(_mm256_set1_epi32(int32_t(e1)), lane[1]);
    __m256i E2 = _mm256_add_epi32(_mm256_set1_epi32(int32_t(e2)), lane[2]);
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i sign = _mm256_set1_epi32(INT32_MIN);
    const __m256i alphaRef = _mm256_set1_epi32(st.alphaRef);
    const __m256 vinv = _mm256_set1_ps(r.inv);
    const __m256 zero = _mm256_setzero_ps();
    for (; px <= hi && size_t(px) + 8 <= r.pitch; px += 8) {
        const __m256 l0 = _mm256_mul_ps(_mm256_cvtepi32_ps(E0), vinv), l1 = _mm256_mul_ps(_mm256_cvtepi32_ps(E1), vinv),
                     l2 = _mm256_mul_ps(_mm256_cvtepi32_ps(E2), vinv);
        E0 = _mm256_add_epi32(E0, stride[0]);
        E1 = _mm256_add_epi32(E1, stride[1]);
        E2 = _mm256_add_epi32(E2, stride[2]);
        auto weigh = [l0, l1, l2](float a, float b, float c) ZU_AVX2 {
            return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(l0, _mm256_set1_ps(a)), _mm256_mul_ps(l1, _mm256_set1_ps(b))),
                                 _mm256_mul_ps(l2, _mm256_set1_ps(c)));
        };
        const size_t at = row + size_t(px);
        __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(std::min<int64_t>(8, hi - px + 1))), laneIndex);
        const __m256i z = toDepth8(weigh(v0.z, v1.z, v2.z));
        __m256i* const depthAt = reinterpret_cast<__m256i*>(r.depth + at);
        const __m256i stored = _mm256_loadu_si256(depthAt);
        const __m256i farther = _mm256_cmpgt_epi32(_mm256_xor_si256(z, sign), _mm256_xor_si256(stored, sign));
        if (st.depthEarly) {
            live = _mm256_andnot_si256(farther, live);
            if (!_mm256_movemask_ps(_mm256_castsi256_ps(live))) continue;
            if (st.depthWrite) _mm256_storeu_si256(depthAt, select8(live, z, stored));
        }
        const __m256 iw = weigh(v0.iw, v1.iw, v2.iw);
        const __m256 w = _mm256_and_ps(_mm256_cmp_ps(iw, zero, _CMP_GT_OS), _mm256_div_ps(_mm256_set1_ps(1.0f), iw));
        __m256i colour = _mm256_set1_epi32(int32_t(r.flatArgb));
        if (!r.flat)
            colour = _mm256_or_si256(
                _mm256_or_si256(_mm256_slli_epi32(toByte8(_mm256_mul_ps(weigh(v0.a, v1.a, v2.a), w)), 24),
                                _mm256_slli_epi32(toByte8(_mm256_mul_ps(weigh(v0.r, v1.r, v2.r), w)), 16)),
                _mm256_or_si256(_mm256_slli_epi32(toByte8(_mm256_mul_ps(weigh(v0.g, v1.g, v2.g), w)), 8),
                                toByte8(_mm256_mul_ps(weigh(v0.b, v1.b, v2.b), w))));
        if constexpr (kTextured) {
            const __m256 s = _mm256_mul_ps(weigh(v0.s, v1.s, v2.s), w);
            const __m256 t = _mm256_mul_ps(weigh(v0.t, v1.t, v2.t), w);
            __m256i texel;
            if (!sample8(s, t, texel)) {
                alignas(32) float sq[8], tq[8];
                alignas(32) uint32_t one[8];
                _mm256_store_ps(sq, s);
                _mm256_store_ps(tq, t);
                for (int32_t k = 0; k < 8; ++k) one[k] = sample(sq[k], tq[k]);
                texel = _mm256_load_si256(reinterpret_cast<const __m256i*>(one));
            }
            colour = r.flat && r.flatArgb == 0xFFFFFFFFu ? texel : mul8Pixels8(colour, texel);  // mul8(255, t) = t
        }
        if (st.alphaRef >= 0)
            live = _mm256_andnot_si256(_mm256_cmpgt_epi32(alphaRef, _mm256_srli_epi32(colour, 24)), live);
        if (!st.depthEarly) {
            live = _mm256_andnot_si256(farther, live);
            if (st.depthWrite && _mm256_movemask_ps(_mm256_castsi256_ps(live)))
                _mm256_storeu_si256(depthAt, select8(live, z, stored));
        }
        if (!st.colorWrite) continue;
        const uint32_t mask = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(live)));
        if (!mask) continue;
        __m256i* const pixelAt = reinterpret_cast<__m256i*>(r.pixels + at);
        const __m256i before = _mm256_loadu_si256(pixelAt);
        _mm256_storeu_si256(pixelAt, select8(live, blend8<kBlend>(colour, before), before));
        written += ((0x4332322132212110ull >> (4 * (mask & 15))) & 15) + ((0x4332322132212110ull >> (4 * (mask >> 4))) & 15);
    }
    return px;
}

// Whether this processor runs the eight-pixel path.
bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// The rows of one triangle, for one blend and with or without the texture.
template <bool kTextured, GpuBlend kBlend>
uint64_t rasterRows(const RasterSetup& r, int32_t band, int32_t bands)
{
    const ScreenVertex &v0 = r.v0, &v1 = r.v1, &v2 = r.v2;
    const int64_t x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    const int64_t minx = r.minx, maxx = r.maxx, miny = r.miny, maxy = r.maxy;
    const int64_t bias0 = r.bias0, bias1 = r.bias1, bias2 = r.bias2;
    const float inv = r.inv;
    const int64_t step0 = -(y2 - y1) * 16, step1 = -(y0 - y2) * 16, step2 = -(y1 - y0) * 16;
    const GpuService& g = s_gpu;
    const GpuState st = g.state;
    const size_t pitch = r.pitch;
    uint32_t* const depthBuffer = r.depth;
    uint32_t* const pixelBuffer = r.pixels;
    const bool vector = g.path != GpuRasterPath::kPixel && r.fits32;
    const bool wide = vector && g.path == GpuRasterPath::kAvx2 && hasAvx2();
    uint64_t written = 0;
    // The vector path's constants: lane offsets of the edge values (modulo
    // 2^32, exact where the values fit), the pixel state.
    auto lanes = [](int64_t step) {
        const uint32_t u = uint32_t(uint64_t(step));
        return _mm_setr_epi32(0, int32_t(u), int32_t(u * 2u), int32_t(u * 3u));
    };
    const __m128i lane0 = lanes(step0), lane1 = lanes(step1), lane2 = lanes(step2);
    const __m128i stride0 = _mm_set1_epi32(int32_t(uint32_t(uint64_t(step0)) * 4u));
    const __m128i stride1 = _mm_set1_epi32(int32_t(uint32_t(uint64_t(step1)) * 4u));
    const __m128i stride2 = _mm_set1_epi32(int32_t(uint32_t(uint64_t(step2)) * 4u));
    const __m128i laneIndex = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    const __m128i alphaRef = _mm_set1_epi32(st.alphaRef);
    const __m128 vinv = _mm_set1_ps(inv);
    for (int64_t py = miny; py <= maxy; ++py) {
        if (bands > 1 && (py >> kBandShift) % bands != band) continue;
        const int64_t cy = py * 16 + 8;
        const int64_t cx0 = minx * 16 + 8;
        const int64_t r0 = (x2 - x1) * (cy - y1) - (y2 - y1) * (cx0 - x1);
        const int64_t r1 = (x0 - x2) * (cy - y2) - (y0 - y2) * (cx0 - x2);
        const int64_t r2 = (x1 - x0) * (cy - y0) - (y1 - y0) * (cx0 - x0);
        int64_t lo = minx, hi = maxx;
        edgeSpan(r0, step0, bias0, minx, lo, hi);
        edgeSpan(r1, step1, bias1, minx, lo, hi);
        edgeSpan(r2, step2, bias2, minx, lo, hi);
        if (lo > hi) continue;
        int64_t e0 = r0 + step0 * (lo - minx), e1 = r1 + step1 * (lo - minx), e2 = r2 + step2 * (lo - minx);
        const size_t row = size_t(py) * pitch;
        int64_t px = lo;
        if (wide) {
            px = rowAvx2<kTextured, kBlend>(r, st, row, px, hi, e0, e1, e2, written);
            if (px > hi) continue;
            e0 = r0 + step0 * (px - minx);
            e1 = r1 + step1 * (px - minx);
            e2 = r2 + step2 * (px - minx);
        }
        if (vector) {
            // Groups of four pixels while four fit in the row; the lanes past
            // the span read and write back what they found.
            __m128i E0 = _mm_add_epi32(_mm_set1_epi32(int32_t(e0)), lane0);
            __m128i E1 = _mm_add_epi32(_mm_set1_epi32(int32_t(e1)), lane1);
            __m128i E2 = _mm_add_epi32(_mm_set1_epi32(int32_t(e2)), lane2);
            for (; px <= hi && size_t(px) + 4 <= pitch; px += 4) {
                const __m128 l0 = _mm_mul_ps(_mm_cvtepi32_ps(E0), vinv), l1 = _mm_mul_ps(_mm_cvtepi32_ps(E1), vinv),
                             l2 = _mm_mul_ps(_mm_cvtepi32_ps(E2), vinv);
                E0 = _mm_add_epi32(E0, stride0);
                E1 = _mm_add_epi32(E1, stride1);
                E2 = _mm_add_epi32(E2, stride2);
                auto weigh = [&](float a, float b, float c) {
                    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(l0, _mm_set1_ps(a)), _mm_mul_ps(l1, _mm_set1_ps(b))),
                                      _mm_mul_ps(l2, _mm_set1_ps(c)));
                };
                const size_t at = row + size_t(px);
                __m128i live = _mm_cmpgt_epi32(_mm_set1_epi32(int32_t(std::min<int64_t>(4, hi - px + 1))), laneIndex);
                const __m128i z = toDepth4(weigh(v0.z, v1.z, v2.z));
                __m128i* const depthAt = reinterpret_cast<__m128i*>(depthBuffer + at);
                const __m128i stored = _mm_loadu_si128(depthAt);
                const __m128i farther = _mm_cmpgt_epi32(_mm_xor_si128(z, sign), _mm_xor_si128(stored, sign));
                if (st.depthEarly) {
                    live = _mm_andnot_si128(farther, live);
                    const int32_t mask = _mm_movemask_ps(_mm_castsi128_ps(live));
                    if (!mask) continue;
                    if (st.depthWrite) _mm_storeu_si128(depthAt, select(_mm_castsi128_ps(live), z, stored));
                }
                const __m128 iw = weigh(v0.iw, v1.iw, v2.iw);
                const __m128 w = _mm_and_ps(_mm_cmpgt_ps(iw, _mm_setzero_ps()), _mm_div_ps(_mm_set1_ps(1.0f), iw));
                __m128i colour = _mm_set1_epi32(int32_t(r.flatArgb));
                if (!r.flat)
                    colour = _mm_or_si128(
                        _mm_or_si128(_mm_slli_epi32(toByte4(_mm_mul_ps(weigh(v0.a, v1.a, v2.a), w)), 24),
                                     _mm_slli_epi32(toByte4(_mm_mul_ps(weigh(v0.r, v1.r, v2.r), w)), 16)),
                        _mm_or_si128(_mm_slli_epi32(toByte4(_mm_mul_ps(weigh(v0.g, v1.g, v2.g), w)), 8),
                                     toByte4(_mm_mul_ps(weigh(v0.b, v1.b, v2.b), w))));
                if constexpr (kTextured) {
                    const __m128 s = _mm_mul_ps(weigh(v0.s, v1.s, v2.s), w);
                    const __m128 t = _mm_mul_ps(weigh(v0.t, v1.t, v2.t), w);
                    __m128i texel;
                    if (!sample4(s, t, texel)) {
                        alignas(16) float sq[4], tq[4];
                        alignas(16) uint32_t one[4];
                        _mm_store_ps(sq, s);
                        _mm_store_ps(tq, t);
                        for (int32_t k = 0; k < 4; ++k) one[k] = sample(sq[k], tq[k]);
                        texel = _mm_load_si128(reinterpret_cast<const __m128i*>(one));
                    }
                    colour = r.flat && r.flatArgb == 0xFFFFFFFFu ? texel : mul8Pixels(colour, texel);
                }
                if (st.alphaRef >= 0)
                    live = _mm_andnot_si128(_mm_cmplt_epi32(_mm_srli_epi32(colour, 24), alphaRef), live);
                if (!st.depthEarly) {
                    live = _mm_andnot_si128(farther, live);
                    if (st.depthWrite && _mm_movemask_ps(_mm_castsi128_ps(live)))
                        _mm_storeu_si128(depthAt, select(_mm_castsi128_ps(live), z, stored));
                }
                if (!st.colorWrite) continue;
                const int32_t mask = _mm_movemask_ps(_mm_castsi128_ps(live));
                if (!mask) continue;
                __m128i* const pixelAt = reinterpret_cast<__m128i*>(pixelBuffer + at);
                const __m128i before = _mm_loadu_si128(pixelAt);
                _mm_storeu_si128(pixelAt, select(_mm_castsi128_ps(live), blend4<kBlend>(colour, before), before));
                written += uint64_t((0x4332322132212110ull >> (4 * mask)) & 15);  // the lanes set in mask
            }
            if (px > hi) continue;
            e0 = r0 + step0 * (px - minx);
            e1 = r1 + step1 * (px - minx);
            e2 = r2 + step2 * (px - minx);
        }
        for (; px <= hi; px += 4) {
            // Four pixels' values at once: the same single-precision
            // operations, in the same order, as one pixel takes.
            alignas(16) float f0[4], f1[4], f2[4];
            for (int32_t k = 0; k < 4; ++k, e0 += step0, e1 += step1, e2 += step2) {
                f0[k] = float(e0);
                f1[k] = float(e1);
                f2[k] = float(e2);
            }
            const __m128 l0 = _mm_mul_ps(_mm_load_ps(f0), vinv), l1 = _mm_mul_ps(_mm_load_ps(f1), vinv),
                         l2 = _mm_mul_ps(_mm_load_ps(f2), vinv);
            auto weigh = [&](float a, float b, float c) {
                return _mm_add_ps(_mm_add_ps(_mm_mul_ps(l0, _mm_set1_ps(a)), _mm_mul_ps(l1, _mm_set1_ps(b))),
                                  _mm_mul_ps(l2, _mm_set1_ps(c)));
            };
            alignas(16) uint32_t zq[4];
            alignas(16) int32_t rq[4], gq[4], bq[4], aq[4];
            alignas(16) float sq[4], tq[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(zq), toDepth4(weigh(v0.z, v1.z, v2.z)));
            const __m128 iw = weigh(v0.iw, v1.iw, v2.iw);
            const __m128 w = _mm_and_ps(_mm_cmpgt_ps(iw, _mm_setzero_ps()), _mm_div_ps(_mm_set1_ps(1.0f), iw));
            _mm_store_si128(reinterpret_cast<__m128i*>(rq), toByte4(_mm_mul_ps(weigh(v0.r, v1.r, v2.r), w)));
            _mm_store_si128(reinterpret_cast<__m128i*>(gq), toByte4(_mm_mul_ps(weigh(v0.g, v1.g, v2.g), w)));
            _mm_store_si128(reinterpret_cast<__m128i*>(bq), toByte4(_mm_mul_ps(weigh(v0.b, v1.b, v2.b), w)));
            _mm_store_si128(reinterpret_cast<__m128i*>(aq), toByte4(_mm_mul_ps(weigh(v0.a, v1.a, v2.a), w)));
            if constexpr (kTextured) {
                _mm_store_ps(sq, _mm_mul_ps(weigh(v0.s, v1.s, v2.s), w));
                _mm_store_ps(tq, _mm_mul_ps(weigh(v0.t, v1.t, v2.t), w));
            }
            const int32_t n = int32_t(std::min<int64_t>(4, hi - px + 1));
            for (int32_t k = 0; k < n; ++k) {
                const size_t at = row + size_t(px + k);
                uint32_t* depth = depthBuffer + at;
                const uint32_t z = zq[k];
                if (st.depthEarly) {
                    if (z > *depth) continue;
                    if (st.depthWrite) *depth = z;
                }
                uint32_t red = uint32_t(rq[k]), gr = uint32_t(gq[k]), b = uint32_t(bq[k]), a = uint32_t(aq[k]);
                if constexpr (kTextured) {
                    const uint32_t t = sample(sq[k], tq[k]);
                    a = mul8(a, t >> 24);
                    red = mul8(red, (t >> 16) & 255);
                    gr = mul8(gr, (t >> 8) & 255);
                    b = mul8(b, t & 255);
                }
                if (st.alphaRef >= 0 && int32_t(a) < st.alphaRef) continue;
                if (!st.depthEarly) {
                    if (z > *depth) continue;
                    if (st.depthWrite) *depth = z;
                }
                if (!st.colorWrite) continue;
                uint32_t* pixel = pixelBuffer + at;
                const uint32_t d = *pixel;
                *pixel = (blendChannelT<kBlend>(a, d >> 24, a) << 24) |
                         (blendChannelT<kBlend>(red, (d >> 16) & 255, a) << 16) |
                         (blendChannelT<kBlend>(gr, (d >> 8) & 255, a) << 8) | blendChannelT<kBlend>(b, d & 255, a);
                ++written;
            }
        }
    }
    return written;
}

// Takes a triangle's rows while a primitive's triangles are gathered, to
// draw them together at its end (set-up, below); false when none is.
bool gatherTriangle(const RasterSetup& r, uint64_t (*rows)(const RasterSetup&, int32_t, int32_t));

void rasterTriangle(ScreenVertex v0, ScreenVertex v1, ScreenVertex v2)
{
    int64_t x0 = toFixed(v0.x), y0 = toFixed(v0.y);
    int64_t x1 = toFixed(v1.x), y1 = toFixed(v1.y);
    int64_t x2 = toFixed(v2.x), y2 = toFixed(v2.y);
    int64_t area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    if (area == 0) return;
    // Positive area runs clockwise on screen: the front faces that culling drops.
    if (area > 0 && s_gpu.state.cull == GpuCull::kFront) return;
    if (area < 0) {
        std::swap(v1, v2);
        std::swap(x1, x2);
        std::swap(y1, y2);
        area = -area;
    }
    const Box box = drawBox();
    const int64_t minx = std::max<int64_t>(box.x0, (std::min({x0, x1, x2}) >> 4));
    const int64_t maxx = std::min<int64_t>(box.x1 - 1, (std::max({x0, x1, x2}) >> 4));
    const int64_t miny = std::max<int64_t>(box.y0, (std::min({y0, y1, y2}) >> 4));
    const int64_t maxy = std::min<int64_t>(box.y1 - 1, (std::max({y0, y1, y2}) >> 4));
    if (minx > maxx || miny > maxy) return;
    auto topLeft = [](int64_t dx, int64_t dy) { return dy < 0 || (dy == 0 && dx > 0); };
    const int64_t bias0 = topLeft(x2 - x1, y2 - y1) ? 0 : 1;  // edge 1-2, weight of v0
    const int64_t bias1 = topLeft(x0 - x2, y0 - y2) ? 0 : 1;  // edge 2-0, weight of v1
    const int64_t bias2 = topLeft(x1 - x0, y1 - y0) ? 0 : 1;  // edge 0-1, weight of v2
    const float inv = 1.0f / float(area);
    // Edge values step by a constant along a row; the pixels inside a row
    // form one span (the triangle is convex), found from the three edges
    // before any pixel is visited. Each pixel is then the same sequence of
    // single-precision operations as shade() takes a fragment through; the
    // depth is tested before anything else is interpolated.
    // The vector path steps the edge values in 32 bits: they are linear, so
    // the box's corners bound them.
    bool fits32 = true;
    for (const int64_t cy : {miny * 16 + 8, maxy * 16 + 8})
        for (const int64_t cx : {minx * 16 + 8, maxx * 16 + 8})
            for (const int64_t e : {(x2 - x1) * (cy - y1) - (y2 - y1) * (cx - x1),
                                    (x0 - x2) * (cy - y2) - (y0 - y2) * (cx - x2),
                                    (x1 - x0) * (cy - y0) - (y1 - y0) * (cx - x0)})
                fits32 = fits32 && e >= INT32_MIN && e <= INT32_MAX;
    // One colour on the three corners, a whole number from 0 to 255 a
    // channel: every covered pixel gets exactly it. Its weights are at least
    // 0 there, so each channel's interpolation sums non-negative terms and
    // times 1/w comes to the colour within a few units in the last place
    // (the bound on 1/w keeps every product away from the denormals and
    // from overflow), which the rounding to a byte takes back to it.
    auto flatColour = [&](uint32_t& argb) {
        const float c[4] = {v0.ca, v0.cr, v0.cg, v0.cb};
        argb = 0;
        for (const ScreenVertex* v : {&v0, &v1, &v2}) {
            if (!(v->iw >= 0x1p-60f && v->iw <= 0x1p60f)) return false;
            if (v->ca != c[0] || v->cr != c[1] || v->cg != c[2] || v->cb != c[3]) return false;
        }
        for (const float f : c) {
            if (!(f >= 0.0f && f <= 255.0f) || f != float(int32_t(f))) return false;
            argb = (argb << 8) | uint32_t(f);
        }
        return true;
    };
    uint32_t flatArgb = 0;
    const bool flat = flatColour(flatArgb);
    GpuService& g = s_gpu;
    RasterSetup r{v0,   v1,   v2,   x0,    y0,    x1,    y1,     x2, y2, minx, maxx, miny, maxy, bias0, bias1,
                  bias2, inv, fits32, flat, flatArgb, size_t(gfxEfbWidth()), gfxEfbDepth(),
                  g.state.colorWrite ? gfxEfbPixels() : nullptr};
    const bool textured = g.state.modulate && g.textured;
    uint64_t (*rows)(const RasterSetup&, int32_t, int32_t) = nullptr;
    switch (g.state.blend) {
        case GpuBlend::kNone: rows = textured ? rasterRows<true, GpuBlend::kNone> : rasterRows<false, GpuBlend::kNone>; break;
        case GpuBlend::kAlpha: rows = textured ? rasterRows<true, GpuBlend::kAlpha> : rasterRows<false, GpuBlend::kAlpha>; break;
        case GpuBlend::kAdd: rows = textured ? rasterRows<true, GpuBlend::kAdd> : rasterRows<false, GpuBlend::kAdd>; break;
        case GpuBlend::kSubtract:
            rows = textured ? rasterRows<true, GpuBlend::kSubtract> : rasterRows<false, GpuBlend::kSubtract>;
            break;
        case GpuBlend::kMultiply:
            rows = textured ? rasterRows<true, GpuBlend::kMultiply> : rasterRows<false, GpuBlend::kMultiply>;
            break;
    }
    if (!rows) return;
    if (gatherTriangle(r, rows)) return;
    // A big triangle is split into bands of rows drawn side by side.
    const int64_t groups = (maxy >> kBandShift) - (miny >> kBandShift) + 1;
    const int32_t bands = int32_t(std::min<int64_t>(drawThreads(), groups));
    if (bands < 2 || (maxx - minx + 1) * (maxy - miny + 1) < kSplitPixels) {
        g.pixels += rows(r, 0, 1);
        return;
    }
    uint64_t written[kGpuMaxThreads] = {};
    workers().run(bands, [&](int32_t band) { written[band] = rows(r, band, bands); });
    for (int32_t k = 0; k < bands; ++k) g.pixels += written[k];
}

ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    auto l = [t](float p, float q) { return p + (q - p) * t; };
    return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.r, b.r),
            l(a.g, b.g), l(a.b, b.b), l(a.a, b.a), l(a.s, b.s), l(a.t, b.t)};
}

// Distances to the near (z >= 0) and far (z <= w) planes.
inline float nearDistance(const ClipVertex& v) { return v.z; }
inline float farDistance(const ClipVertex& v) { return v.w - v.z; }

bool finite(const ClipVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w) &&
           std::isfinite(v.s) && std::isfinite(v.t);
}

void clipPlane(std::vector<ClipVertex>& in, std::vector<ClipVertex>& out, float (*dist)(const ClipVertex&))
{
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const ClipVertex& p = in[i];
        const ClipVertex& q = in[(i + 1) % n];
        const float dp = dist(p), dq = dist(q);
        if (dp >= 0.0f) out.push_back(p);
        if ((dp >= 0.0f) != (dq >= 0.0f)) out.push_back(lerp(p, q, dp / (dp - dq)));
    }
}

void drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
{
    if (!finite(a) || !finite(b) || !finite(c)) return;
    static thread_local std::vector<ClipVertex> p, q;
    p.assign({a, b, c});
    clipPlane(p, q, nearDistance);
    if (q.size() < 3) return;
    clipPlane(q, p, farDistance);
    if (p.size() < 3) return;
    for (const ClipVertex& v : p)
        if (!(v.w > 0.0f)) return;
    const ScreenVertex s0 = toScreen(p[0]);
    for (size_t i = 2; i < p.size(); ++i) rasterTriangle(s0, toScreen(p[i - 1]), toScreen(p[i]));
}

void drawLine(ClipVertex a, ClipVertex b)
{
    if (!finite(a) || !finite(b)) return;
    for (auto dist : {nearDistance, farDistance}) {
        const float da = dist(a), db = dist(b);
        if (da < 0.0f && db < 0.0f) return;
        if (da < 0.0f) a = lerp(a, b, da / (da - db));
        else if (db < 0.0f) b = lerp(b, a, db / (db - da));
    }
    if (!(a.w > 0.0f) || !(b.w > 0.0f)) return;
    const ScreenVertex p = toScreen(a), q = toScreen(b);
    const Box box = drawBox();
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    // The part of the segment inside the box (parametric).
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = q.x - p.x, dy = q.y - p.y;
    auto edge = [&](float num, float den) {
        if (den == 0.0f) return num <= 0.0f;  // parallel: inside when the start is
        const float t = num / den;
        if (den > 0.0f) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(float(box.x0) - p.x, dx) || !edge(p.x - float(box.x1), -dx) || !edge(float(box.y0) - p.y, dy) ||
        !edge(p.y - float(box.y1), -dy))
        return;
    const float span = std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0);
    const int64_t steps = std::max<int64_t>(1, floorToInt(span + 0.5f));
    Fragment f;
    for (int64_t i = 0; i <= steps; ++i) {
        const float t = t0 + (t1 - t0) * (float(i) / float(steps));
        const float x = p.x + dx * t, y = p.y + dy * t;
        const int64_t px = floorToInt(x), py = floorToInt(y);
        if (px < box.x0 || px >= box.x1 || py < box.y0 || py >= box.y1) continue;
        auto l = [t](float u, float v) { return u + (v - u) * t; };
        const float iw = l(p.iw, q.iw);
        const float w = iw > 0.0f ? 1.0f / iw : 0.0f;
        f.x = int32_t(px);
        f.y = int32_t(py);
        f.depth = toDepth(l(p.z, q.z));
        f.r = uint32_t(toByte(l(p.r, q.r) * w));
        f.g = uint32_t(toByte(l(p.g, q.g) * w));
        f.b = uint32_t(toByte(l(p.b, q.b) * w));
        f.a = uint32_t(toByte(l(p.a, q.a) * w));
        f.s = l(p.s, q.s) * w;
        f.t = l(p.t, q.t) * w;
        shade(f);
    }
}

// ---- set-up: vertices to triangles ----
//
// The plain road takes every vertex through transform() and every triangle
// through drawTriangle(). The quick road gives the same floats and calls:
// - transformQuick() makes the same sums four lanes at a time, each row's
//   products added left to right as transform() adds them;
// - a triangle whose three vertices are finite, inside both planes and in
//   front (w > 0) leaves drawTriangle()'s clipping as it came, so its screen
//   vertices are made once per vertex and it goes to rasterTriangle()
//   directly;
// - a display list is kept decoded, keyed by its address and checked against
//   its bytes at every call; while the matrices and the viewport stay the
//   same from call to call, its triangles are kept on screen as well (a list
//   of direct vertices only).

ClipVertex transform(const GpuVertex& v)
{
    const GpuService& g = s_gpu;
    const auto& m = g.position;
    const float ex = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
    const float ey = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
    const float ez = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
    const auto& p = g.projection;
    ClipVertex c;
    c.x = p[0][0] * ex + p[0][1] * ey + p[0][2] * ez + p[0][3];
    c.y = p[1][0] * ex + p[1][1] * ey + p[1][2] * ez + p[1][3];
    c.z = p[2][0] * ex + p[2][1] * ey + p[2][2] * ez + p[2][3];
    c.w = p[3][0] * ex + p[3][1] * ey + p[3][2] * ez + p[3][3];
    c.r = v.r;
    c.g = v.g;
    c.b = v.b;
    c.a = v.a;
    c.s = v.s;
    c.t = v.t;
    return c;
}

// The two matrices by columns: lane i of a column is row i's factor.
struct Columns {
    __m128 m[4];  // position matrix (the fourth lane 0)
    __m128 p[4];  // projection
};

Columns columns()
{
    const GpuService& g = s_gpu;
    Columns k;
    for (int32_t j = 0; j < 4; ++j) {
        k.m[j] = _mm_setr_ps(g.position[0][j], g.position[1][j], g.position[2][j], 0.0f);
        k.p[j] = _mm_setr_ps(g.projection[0][j], g.projection[1][j], g.projection[2][j], g.projection[3][j]);
    }
    return k;
}

inline ClipVertex transformQuick(const GpuVertex& v, const Columns& k)
{
    const __m128 e = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(k.m[0], _mm_set1_ps(v.x)), _mm_mul_ps(k.m[1], _mm_set1_ps(v.y))),
                   _mm_mul_ps(k.m[2], _mm_set1_ps(v.z))),
        k.m[3]);
    const __m128 ex = _mm_shuffle_ps(e, e, 0x00), ey = _mm_shuffle_ps(e, e, 0x55), ez = _mm_shuffle_ps(e, e, 0xAA);
    const __m128 c4 = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(k.p[0], ex), _mm_mul_ps(k.p[1], ey)), _mm_mul_ps(k.p[2], ez)), k.p[3]);
    alignas(16) float xyzw[4];
    _mm_store_ps(xyzw, c4);
    ClipVertex c;
    c.x = xyzw[0];
    c.y = xyzw[1];
    c.z = xyzw[2];
    c.w = xyzw[3];
    c.r = v.r;
    c.g = v.g;
    c.b = v.b;
    c.a = v.a;
    c.s = v.s;
    c.t = v.t;
    return c;
}

// A vertex that both planes keep as it is.
inline bool wholeInside(const ClipVertex& c)
{
    return finite(c) && nearDistance(c) >= 0.0f && farDistance(c) >= 0.0f && c.w > 0.0f;
}

struct SetupVertex {
    ClipVertex c;
    ScreenVertex s;  // made only when inside
    bool inside;
};

// Draws what it is given.
struct DrawSink {
    void screen(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) { rasterTriangle(a, b, c); }
    void clip(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) { drawTriangle(a, b, c); }
    void line(const ClipVertex& a, const ClipVertex& b) { drawLine(a, b); }
};

// The triangles (or segments) of a primitive, in the plain road's order.
template <typename Sink>
void setupPrimitive(GpuPrimitive primitive, const SetupVertex* v, size_t n, Sink& sink)
{
    auto triangle = [&](size_t i, size_t j, size_t k) {
        if (v[i].inside && v[j].inside && v[k].inside) sink.screen(v[i].s, v[j].s, v[k].s);
        else sink.clip(v[i].c, v[j].c, v[k].c);
    };
    switch (primitive) {
        case GpuPrimitive::kTriangles:
            for (size_t i = 0; i + 2 < n; i += 3) triangle(i, i + 1, i + 2);
            break;
        case GpuPrimitive::kFan:
            for (size_t i = 2; i < n; ++i) triangle(0, i - 1, i);
            break;
        case GpuPrimitive::kStrip:
            for (size_t i = 2; i < n; ++i) {
                if (i & 1) triangle(i - 1, i - 2, i);
                else triangle(i - 2, i - 1, i);
            }
            break;
        case GpuPrimitive::kLineStrip:
            for (size_t i = 1; i < n; ++i) sink.line(v[i - 1].c, v[i].c);
            break;
    }
}

// The vertices of a primitive through the quick road's transform, with the
// screen vertices of those inside.
const SetupVertex* setupVertices(GpuPrimitive primitive, const GpuVertex* vertices, size_t n)
{
    static thread_local std::vector<SetupVertex> v;
    if (v.size() < n) v.resize(n);
    const Columns k = columns();
    const bool triangles = primitive != GpuPrimitive::kLineStrip;
    for (size_t i = 0; i < n; ++i) {
        SetupVertex& s = v[i];
        s.c = transformQuick(vertices[i], k);
        s.inside = triangles && wholeInside(s.c);
        if (s.inside) s.s = toScreen(s.c);
    }
    return v.data();
}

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
    int64_t pixels = 0;  // of their boxes
    int64_t miny = INT64_MAX, maxy = INT64_MIN;
};
Gathering s_gather;

bool gatherTriangle(const RasterSetup& r, uint64_t (*rows)(const RasterSetup&, int32_t, int32_t))
{
    Gathering& h = s_gather;
    if (!h.on) return false;
    h.triangles.push_back({r, rows});
    h.pixels += (r.maxx - r.minx + 1) * (r.maxy - r.miny + 1);
    h.miny = std::min(h.miny, r.miny);
    h.maxy = std::max(h.maxy, r.maxy);
    return true;
}

void drawGathered()
{
    Gathering& h = s_gather;
    GpuService& g = s_gpu;
    const std::vector<Gathered>& t = h.triangles;
    if (!t.empty()) {
        const int64_t groups = (h.maxy >> kBandShift) - (h.miny >> kBandShift) + 1;
        const int32_t bands = int32_t(std::min<int64_t>(drawThreads(), groups));
        if (bands < 2 || h.pixels < kSplitPixels) {
            for (const Gathered& one : t) g.pixels += one.rows(one.setup, 0, 1);
        } else {
            uint64_t written[kGpuMaxThreads] = {};
            workers().run(bands, [&](int32_t band) {
                uint64_t sum = 0;
                for (const Gathered& one : t) sum += one.rows(one.setup, band, bands);
                written[band] = sum;
            });
            for (int32_t k = 0; k < bands; ++k) g.pixels += written[k];
        }
    }
    h.on = false;
    h.triangles.clear();
    h.pixels = 0;
    h.miny = INT64_MAX;
    h.maxy = INT64_MIN;
}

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

bool drawable() { return gfxEfbWidth() > 0 && gfxEfbHeight() > 0; }

void traceEntry(GpuPrimitive primitive, size_t count, bool fromList, bool indexed)
{
    GpuService& g = s_gpu;
    if (g.trace.size() < kMaxTrace)
        g.trace.push_back({primitive, int32_t(count), g.state, g.textured && g.state.modulate, fromList, indexed});
}

void drawPrimitive(GpuPrimitive primitive, const GpuVertex* vertices, size_t n, bool fromList, bool indexed)
{
    GpuService& g = s_gpu;
    if (!drawable()) return;
    traceEntry(primitive, n, fromList, indexed);
    if (!g.plainSetup) {
        DrawSink sink;
        const SetupVertex* v = setupVertices(primitive, vertices, n);
        GatherScope gather(primitive, n);
        setupPrimitive(primitive, v, n, sink);
        return;
    }
    static thread_local std::vector<ClipVertex> c;
    c.clear();
    for (size_t i = 0; i < n; ++i) c.push_back(transform(vertices[i]));
    switch (primitive) {
        case GpuPrimitive::kTriangles:
            for (size_t i = 0; i + 2 < n; i += 3) drawTriangle(c[i], c[i + 1], c[i + 2]);
            break;
        case GpuPrimitive::kFan:
            for (size_t i = 2; i < n; ++i) drawTriangle(c[0], c[i - 1], c[i]);
            break;
        case GpuPrimitive::kStrip:
            for (size_t i = 2; i < n; ++i) {
                if (i & 1) drawTriangle(c[i - 1], c[i - 2], c[i]);
                else drawTriangle(c[i - 2], c[i - 1], c[i]);
            }
            break;
        case GpuPrimitive::kLineStrip:
            for (size_t i = 1; i < n; ++i) drawLine(c[i - 1], c[i]);
            break;
    }
}

// ---- list bytes (little-endian) ----

void put16(std::vector<uint8_t>& o, uint16_t v)
{
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}

inline void storeFloat(uint8_t* p, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int32_t i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}

void putVertex(std::vector<uint8_t>& o, const GpuVertex& v)
{
    uint8_t b[kDirectBytes];
    storeFloat(b, v.x);
    storeFloat(b + 4, v.y);
    storeFloat(b + 8, v.z);
    b[12] = v.r;
    b[13] = v.g;
    b[14] = v.b;
    b[15] = v.a;
    storeFloat(b + 16, v.s);
    storeFloat(b + 20, v.t);
    o.insert(o.end(), b, b + kDirectBytes);
}

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

float getFloat(const uint8_t* p)
{
    const uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void getVertex(const uint8_t* q, GpuVertex& v)
{
    v.x = getFloat(q);
    v.y = getFloat(q + 4);
    v.z = getFloat(q + 8);
    v.r = q[12];
    v.g = q[13];
    v.b = q[14];
    v.a = q[15];
    v.s = getFloat(q + 16);
    v.t = getFloat(q + 20);
}

bool fetch(uint16_t pi, uint16_t ci, uint16_t ti, GpuVertex* out)
{
    const GpuService& g = s_gpu;
    if (!g.positions || !g.colours || !g.coords || pi >= g.arrayCount || ci >= g.arrayCount || ti >= g.arrayCount)
        return false;
    out->x = g.positions[size_t(pi) * 3];
    out->y = g.positions[size_t(pi) * 3 + 1];
    out->z = g.positions[size_t(pi) * 3 + 2];
    out->r = g.colours[size_t(ci) * 4];
    out->g = g.colours[size_t(ci) * 4 + 1];
    out->b = g.colours[size_t(ci) * 4 + 2];
    out->a = g.colours[size_t(ci) * 4 + 3];
    out->s = g.coords[size_t(ti) * 2];
    out->t = g.coords[size_t(ti) * 2 + 1];
    return true;
}

void completeIfFull()
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (!p.open || int32_t(p.vertices.size()) < p.count) return;
    p.open = false;
    if (g.list) {
        if (p.bad) {
            g.list->resize(p.listStart);
            ++g.refusals;
        }
        return;
    }
    if (p.bad) {
        ++g.refusals;
        return;
    }
    drawPrimitive(p.primitive, p.vertices.data(), p.vertices.size(), false, g.indexed);
}

// ---- display lists: replay ----

// The plain replay: the bytes decoded at every call.
bool listCallPlain(const uint8_t* list, size_t size)
{
    GpuService& g = s_gpu;
    static thread_local std::vector<GpuVertex> vertices;
    size_t at = 0;
    while (at < size) {
        if (size - at < 4) return false;
        const uint8_t kind = list[at];
        const uint8_t flags = list[at + 1];
        const uint16_t count = get16(list + at + 2);
        at += 4;
        const bool indexed = (flags & kListFlagIndexed) != 0;
        const size_t bytes = size_t(count) * (indexed ? kIndexBytes : kDirectBytes);
        if (kind < 1 || kind > 4 || (flags & ~kListFlagIndexed) || count == 0 || size - at < bytes) return false;
        vertices.resize(count);
        bool good = true;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* q = list + at + i * (indexed ? kIndexBytes : kDirectBytes);
            if (indexed) good = good && fetch(get16(q), get16(q + 2), get16(q + 4), &vertices[i]);
            else getVertex(q, vertices[i]);
        }
        at += bytes;
        if (!good) {
            ++g.refusals;
            continue;
        }
        drawPrimitive(GpuPrimitive(kind - 1), vertices.data(), vertices.size(), true, indexed);
    }
    return true;
}

// A list kept decoded.
struct ListPrimitive {
    GpuPrimitive primitive;
    bool indexed;
    uint32_t count;
    uint32_t first;     // its first vertex, or its first index triple
    uint32_t limit;     // indexed: one more than its largest index
    uint32_t firstOp;   // its part of the kept triangles
    uint32_t ops;
};

enum class OpKind : uint8_t { kScreen, kClip, kLine };

struct ListOp {
    OpKind kind;
    uint32_t at;  // first of its vertices in screen or clip
};

constexpr size_t kKeyFloats = 12 + 16 + 4;

struct ListEntry {
    std::vector<uint8_t> bytes;  // what the list held when it was decoded
    std::vector<ListPrimitive> primitives;
    std::vector<GpuVertex> vertices;
    std::vector<uint16_t> indices;  // position, colour, coordinates
    bool direct = true;             // no indexed primitive
    // The matrices and viewport of the last call, and the triangles they
    // gave (onScreen) once a second call found them unchanged.
    bool keyed = false;
    float key[kKeyFloats];
    bool onScreen = false;
    std::vector<ListOp> ops;
    std::vector<ScreenVertex> screen;
    std::vector<ClipVertex> clip;
    size_t footprint = 0;

    size_t measure() const
    {
        return sizeof(ListEntry) + bytes.size() + primitives.size() * sizeof(ListPrimitive) +
               vertices.size() * sizeof(GpuVertex) + indices.size() * 2 + ops.size() * sizeof(ListOp) +
               screen.size() * sizeof(ScreenVertex) + clip.size() * sizeof(ClipVertex);
    }
};

// Kept lists, all dropped together when they would pass the limit.
constexpr size_t kListCacheLimit = size_t(64) << 20;

struct ListCache {
    std::unordered_map<const uint8_t*, ListEntry> entries;
    size_t bytes = 0;
};
ListCache s_lists;

bool decodeList(const uint8_t* list, size_t size, ListEntry& e)
{
    size_t at = 0;
    while (at < size) {
        if (size - at < 4) return false;
        const uint8_t kind = list[at];
        const uint8_t flags = list[at + 1];
        const uint16_t count = get16(list + at + 2);
        at += 4;
        const bool indexed = (flags & kListFlagIndexed) != 0;
        const size_t bytes = size_t(count) * (indexed ? kIndexBytes : kDirectBytes);
        if (kind < 1 || kind > 4 || (flags & ~kListFlagIndexed) || count == 0 || size - at < bytes) return false;
        ListPrimitive p{GpuPrimitive(kind - 1), indexed, count, 0, 0, 0, 0};
        const uint8_t* q = list + at;
        if (indexed) {
            e.direct = false;
            p.first = uint32_t(e.indices.size() / 3);
            uint32_t largest = 0;
            for (size_t i = 0; i < size_t(count) * 3; ++i, q += 2) {
                const uint16_t v = get16(q);
                largest = std::max<uint32_t>(largest, v);
                e.indices.push_back(v);
            }
            p.limit = largest + 1;
        } else {
            p.first = uint32_t(e.vertices.size());
            e.vertices.resize(e.vertices.size() + count);
            for (size_t i = 0; i < count; ++i, q += kDirectBytes) getVertex(q, e.vertices[p.first + i]);
        }
        e.primitives.push_back(p);
        at += bytes;
    }
    return true;
}

// The list's entry, decoded again when its bytes changed; null when they do
// not parse or the list is too big to keep.
ListEntry* keptList(const uint8_t* list, size_t size)
{
    ListCache& c = s_lists;
    auto it = c.entries.find(list);
    if (it != c.entries.end()) {
        ListEntry& e = it->second;
        if (e.bytes.size() == size && std::memcmp(e.bytes.data(), list, size) == 0) return &e;
        c.bytes -= e.footprint;
        c.entries.erase(it);
    }
    ListEntry e{};
    if (!decodeList(list, size, e)) return nullptr;
    e.bytes.assign(list, list + size);
    e.footprint = e.measure();
    if (e.footprint > kListCacheLimit / 4) return nullptr;
    if (c.bytes + e.footprint > kListCacheLimit) {
        c.entries.clear();
        c.bytes = 0;
    }
    c.bytes += e.footprint;
    return &c.entries.emplace(list, std::move(e)).first->second;
}

// Draws and keeps what it is given.
struct KeepSink {
    ListEntry& e;
    void op(OpKind kind, size_t at) { e.ops.push_back({kind, uint32_t(at)}); }
    void screen(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
    {
        op(OpKind::kScreen, e.screen.size());
        e.screen.insert(e.screen.end(), {a, b, c});
        rasterTriangle(a, b, c);
    }
    void clip(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
    {
        op(OpKind::kClip, e.clip.size());
        e.clip.insert(e.clip.end(), {a, b, c});
        drawTriangle(a, b, c);
    }
    void line(const ClipVertex& a, const ClipVertex& b)
    {
        op(OpKind::kLine, e.clip.size());
        e.clip.insert(e.clip.end(), {a, b});
        drawLine(a, b);
    }
};

void replayKept(const ListEntry& e)
{
    for (const ListPrimitive& p : e.primitives) {
        traceEntry(p.primitive, p.count, true, false);
        GatherScope gather(p.primitive, p.count);
        for (uint32_t i = p.firstOp; i < p.firstOp + p.ops; ++i) {
            const ListOp& op = e.ops[i];
            switch (op.kind) {
                case OpKind::kScreen:
                    rasterTriangle(e.screen[op.at], e.screen[op.at + 1], e.screen[op.at + 2]);
                    break;
                case OpKind::kClip: drawTriangle(e.clip[op.at], e.clip[op.at + 1], e.clip[op.at + 2]); break;
                case OpKind::kLine: drawLine(e.clip[op.at], e.clip[op.at + 1]); break;
            }
        }
    }
}

void replayKeeping(ListEntry& e)
{
    ListCache& c = s_lists;
    c.bytes -= e.footprint;
    e.ops.clear();
    e.screen.clear();
    e.clip.clear();
    KeepSink sink{e};
    for (ListPrimitive& p : e.primitives) {
        traceEntry(p.primitive, p.count, true, false);
        p.firstOp = uint32_t(e.ops.size());
        const SetupVertex* v = setupVertices(p.primitive, e.vertices.data() + p.first, p.count);
        GatherScope gather(p.primitive, p.count);
        setupPrimitive(p.primitive, v, p.count, sink);
        p.ops = uint32_t(e.ops.size()) - p.firstOp;
    }
    e.onScreen = true;
    e.footprint = e.measure();
    c.bytes += e.footprint;
}

void replayDecoded(const ListEntry& e)
{
    GpuService& g = s_gpu;
    static thread_local std::vector<GpuVertex> fetched;
    for (const ListPrimitive& p : e.primitives) {
        if (!p.indexed) {
            drawPrimitive(p.primitive, e.vertices.data() + p.first, p.count, true, false);
            continue;
        }
        if (!g.positions || !g.colours || !g.coords || p.limit > uint32_t(g.arrayCount)) {
            ++g.refusals;
            continue;
        }
        // Every index is below the arrays' count.
        fetched.resize(p.count);
        const uint16_t* index = e.indices.data() + size_t(p.first) * 3;
        for (size_t i = 0; i < p.count; ++i, index += 3) {
            GpuVertex& v = fetched[i];
            const float* pos = g.positions + size_t(index[0]) * 3;
            const uint8_t* col = g.colours + size_t(index[1]) * 4;
            const float* uv = g.coords + size_t(index[2]) * 2;
            v.x = pos[0];
            v.y = pos[1];
            v.z = pos[2];
            v.r = col[0];
            v.g = col[1];
            v.b = col[2];
            v.a = col[3];
            v.s = uv[0];
            v.t = uv[1];
        }
        drawPrimitive(p.primitive, fetched.data(), p.count, true, true);
    }
}

// Replays a list that parses whole.
void replay(ListEntry& e)
{
    GpuService& g = s_gpu;
    if (!e.direct) {
        replayDecoded(e);
        return;
    }
    if (!drawable()) return;
    float key[kKeyFloats];
    std::memcpy(key, g.position, sizeof g.position);
    std::memcpy(key + 12, g.projection, sizeof g.projection);
    const float view[4] = {g.vx, g.vy, g.vw, g.vh};
    std::memcpy(key + 28, view, sizeof view);
    const bool same = e.keyed && std::memcmp(key, e.key, sizeof key) == 0;
    if (same && e.onScreen) {
        replayKept(e);
        return;
    }
    if (same) {
        replayKeeping(e);
        return;
    }
    std::memcpy(e.key, key, sizeof key);
    e.keyed = true;
    if (e.onScreen) {
        ListCache& c = s_lists;
        c.bytes -= e.footprint;
        e.onScreen = false;
        std::vector<ListOp>().swap(e.ops);
        std::vector<ScreenVertex>().swap(e.screen);
        std::vector<ClipVertex>().swap(e.clip);
        e.footprint = e.measure();
        c.bytes += e.footprint;
    }
    replayDecoded(e);
}

}  // namespace

// ---- state ----

void gpuSetState(const GpuState& state) { s_gpu.state = state; }
const GpuState& gpuState() { return s_gpu.state; }

void gpuSetProjection(const float m[4][4]) { std::memcpy(s_gpu.projection, m, sizeof s_gpu.projection); }

void gpuPerspective(float fovyDegrees, float aspect, float znear, float zfar, float out[4][4])
{
    const float f = 1.0f / std::tan(fovyDegrees * 0.5f * 3.14159265358979f / 180.0f);
    std::memset(out, 0, sizeof(float) * 16);
    out[0][0] = aspect != 0.0f ? f / aspect : f;
    out[1][1] = f;
    out[2][2] = zfar != znear ? -zfar / (zfar - znear) : -1.0f;
    // Times the near distance, so that a point on the near plane lands on 0 exactly.
    out[2][3] = out[2][2] * znear;
    out[3][2] = -1.0f;
}

void gpuSetPositionMatrix(const float m[3][4]) { std::memcpy(s_gpu.position, m, sizeof s_gpu.position); }

void gpuSetViewport(float x, float y, float width, float height)
{
    s_gpu.vx = bounded(x);
    s_gpu.vy = bounded(y);
    s_gpu.vw = bounded(width);
    s_gpu.vh = bounded(height);
}

void gpuSetScissor(int32_t x, int32_t y, int32_t width, int32_t height)
{
    s_gpu.sx = x;
    s_gpu.sy = y;
    s_gpu.sw = std::max(0, width);
    s_gpu.sh = std::max(0, height);
}

size_t gpuTextureBytes(GpuFormat format, int32_t width, int32_t height)
{
    if (!isPow2(width) || !isPow2(height)) return 0;
    const size_t tw = size_t((width + tileWidth(format) - 1) / tileWidth(format));
    const size_t th = size_t((height + tileHeight(format) - 1) / tileHeight(format));
    return tw * th * tileBytes(format);
}

uint32_t gpuTexel(const GpuTexture& texture, int32_t x, int32_t y)
{
    const size_t need = gpuTextureBytes(texture.format, texture.width, texture.height);
    if (!need || !texture.image || texture.bytes < need) return 0;
    if (x < 0 || y < 0 || x >= texture.width || y >= texture.height) return 0;
    return decodeTexel(texture, x, y);
}

bool gpuLoadTexture(const GpuTexture* texture)
{
    GpuService& g = s_gpu;
    if (!texture) {
        g.textured = false;
        return true;
    }
    const size_t need = gpuTextureBytes(texture->format, texture->width, texture->height);
    if (!need || !texture->image || texture->bytes < need) {
        ++g.refusals;
        g.textured = false;
        return false;
    }
    ++g.loads;
    g.texWidth = texture->width;
    g.texHeight = texture->height;
    g.texShift = std::countr_zero(uint32_t(texture->width));
    const size_t pitch = size_t(texture->width) + 1;
    g.texels.resize(pitch * size_t(texture->height));
    for (int32_t y = 0; y < texture->height; ++y) {
        uint32_t* row = g.texels.data() + size_t(y) * pitch;
        for (int32_t x = 0; x < texture->width; ++x) row[x] = decodeTexel(*texture, x, y);
        row[texture->width] = row[0];
    }
    g.textured = true;
    return true;
}

void gpuSetIndexed(bool indexed) { s_gpu.indexed = indexed; }

void gpuSetArrays(const float* positions, const uint8_t* colours, const float* coords, int32_t count)
{
    s_gpu.positions = positions;
    s_gpu.colours = colours;
    s_gpu.coords = coords;
    s_gpu.arrayCount = std::max(0, count);
}

void gpuBegin(GpuPrimitive primitive, int32_t count)
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (p.open) {
        // The previous primitive never got all its vertices: it is dropped.
        ++g.refusals;
        if (g.list) g.list->resize(p.listStart);
        p.open = false;
    }
    if (count <= 0 || count > kGpuMaxVertices) {
        ++g.refusals;
        return;
    }
    p.open = true;
    p.bad = false;
    p.primitive = primitive;
    p.count = count;
    p.vertices.clear();
    if (g.list) {
        p.listStart = g.list->size();
        g.list->push_back(uint8_t(uint8_t(primitive) + 1));
        g.list->push_back(g.indexed ? kListFlagIndexed : 0);
        put16(*g.list, uint16_t(count));
    }
}

void gpuVertex(const GpuVertex& vertex)
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (!p.open) {
        ++g.refusals;
        return;
    }
    if (g.indexed) p.bad = true;
    p.vertices.push_back(vertex);
    if (g.list) {
        putVertex(*g.list, vertex);
    }
    completeIfFull();
}

void gpuIndex(uint16_t position, uint16_t colour, uint16_t coord)
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (!p.open) {
        ++g.refusals;
        return;
    }
    if (!g.indexed) p.bad = true;
    GpuVertex v{};
    if (g.list) {
        // Indices are resolved when the list is called.
        put16(*g.list, position);
        put16(*g.list, colour);
        put16(*g.list, coord);
    } else if (!fetch(position, colour, coord, &v)) {
        p.bad = true;
    }
    p.vertices.push_back(v);
    completeIfFull();
}

bool gpuListBegin(std::vector<uint8_t>* out)
{
    GpuService& g = s_gpu;
    if (g.list || !out || g.pending.open) {
        ++g.refusals;
        return false;
    }
    out->clear();
    g.list = out;
    return true;
}

size_t gpuListEnd()
{
    GpuService& g = s_gpu;
    if (!g.list) return 0;
    if (g.pending.open) {
        ++g.refusals;
        g.list->resize(g.pending.listStart);
        g.pending.open = false;
    }
    const size_t size = g.list->size();
    g.list = nullptr;
    return size;
}

bool gpuListCall(const uint8_t* list, size_t size)
{
    GpuService& g = s_gpu;
    if (g.list || g.replaying || (size && !list)) {
        ++g.refusals;
        return false;
    }
    g.replaying = true;
    bool ok = true;
    if (ListEntry* e = g.plainSetup || !size ? nullptr : keptList(list, size)) replay(*e);
    else ok = listCallPlain(list, size);
    g.replaying = false;
    if (!ok) ++g.refusals;
    return ok;
}

bool gpuCopyToTexture(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* image, size_t bytes, int32_t side)
{
    GpuService& g = s_gpu;
    const size_t need = gpuTextureBytes(GpuFormat::kRgb565, side, side);
    if (!need || !image || bytes < need || w <= 0 || h <= 0) {
        ++g.refusals;
        return false;
    }
    for (int32_t ty = 0; ty < side; ++ty) {
        for (int32_t tx = 0; tx < side; ++tx) {
            // The pixel nearest to the texel's centre.
            const int64_t sx = int64_t(x) + (int64_t(2 * tx + 1) * w) / (2 * int64_t(side));
            const int64_t sy = int64_t(y) + (int64_t(2 * ty + 1) * h) / (2 * int64_t(side));
            const uint32_t argb = gfxPeekArgb(int32_t(std::clamp<int64_t>(sx, INT32_MIN, INT32_MAX)),
                                              int32_t(std::clamp<int64_t>(sy, INT32_MIN, INT32_MAX)));
            const uint32_t v = (((argb >> 19) & 31) << 11) | (((argb >> 10) & 63) << 5) | ((argb >> 3) & 31);
            const size_t tile = size_t(ty / 4) * size_t((side + 3) / 4) + size_t(tx / 4);
            uint8_t* q = image + tile * 32 + size_t((ty % 4) * 4 + (tx % 4)) * 2;
            q[0] = uint8_t(v >> 8);
            q[1] = uint8_t(v);
        }
    }
    return true;
}

const std::vector<GpuTraceEntry>& gpuTrace() { return s_gpu.trace; }
uint64_t gpuRefusals() { return s_gpu.refusals; }
uint64_t gpuPixelsWritten() { return s_gpu.pixels; }
uint64_t gpuTextureLoads() { return s_gpu.loads; }

void gpuViewport(float out[4])
{
    out[0] = s_gpu.vx;
    out[1] = s_gpu.vy;
    out[2] = s_gpu.vw;
    out[3] = s_gpu.vh;
}

void gpuScissor(int32_t out[4])
{
    out[0] = s_gpu.sx;
    out[1] = s_gpu.sy;
    out[2] = s_gpu.sw;
    out[3] = s_gpu.sh;
}

void gpuProjection(float out[4][4]) { std::memcpy(out, s_gpu.projection, sizeof s_gpu.projection); }
void gpuPositionMatrix(float out[3][4]) { std::memcpy(out, s_gpu.position, sizeof s_gpu.position); }
void gpuFrameCleared() { s_gpu.trace.clear(); }

void gpuSetPlainSetup(bool plain) { s_gpu.plainSetup = plain; }
void gpuSetThreads(int32_t threads) { s_gpu.threads = std::clamp(threads, 0, kGpuMaxThreads); }
void gpuSetRasterPath(GpuRasterPath path) { s_gpu.path = path; }
bool gpuRasterPathRuns(GpuRasterPath path) { return path != GpuRasterPath::kAvx2 || hasAvx2(); }

void gpuReset()
{
    s_gpu = GpuService{};
    s_lists = ListCache{};
    s_gather = Gathering{};
}

}  // namespace host
