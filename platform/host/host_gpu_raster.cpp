// The host GPU's rasteriser: the pixel path of one fragment, the rows of a
// triangle (one pixel, four or eight at a time: host_gpu_row.h), the threads
// that draw the bands of big triangles and of gathered primitives, and the
// clipping of triangles and lines.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <sched.h>

#include <emmintrin.h>

#include "host/host_config.h"
#include "host/host_gpu_internal.h"
#include "host/host_gpu_row.h"
#include "host/host_gpu_sse2.h"

namespace host::gpu_internal {

namespace {

// ---- the pixel path ----

struct Fragment {
    int32_t x, y;
    uint32_t depth;
    uint32_t r, g, b, a;
    float s, t;
};

// std::floor without a library call: a float of 2^23 or more (or infinite,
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

inline uint32_t toDepth(float z)
{
    if (!(z > 0.0f)) return 0;
    if (z >= 1.0f) return 0xFFFFFF;
    return static_cast<uint32_t>(z * 16777215.0f + 0.5f);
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

// One row of a triangle: the three edge values at its box's left column
// (minx) and the columns lo..hi its pixels cover (lo > hi: none).
struct RowEdges {
    int64_t r0, r1, r2, lo, hi;
};

[[gnu::always_inline]] inline RowEdges rowEdges(const RasterSetup& r, int64_t py)
{
    const int64_t x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2, minx = r.minx;
    const int64_t cy = py * 16 + 8;
    const int64_t cx0 = minx * 16 + 8;
    RowEdges e;
    e.r0 = (x2 - x1) * (cy - y1) - (y2 - y1) * (cx0 - x1);
    e.r1 = (x0 - x2) * (cy - y2) - (y0 - y2) * (cx0 - x2);
    e.r2 = (x1 - x0) * (cy - y0) - (y1 - y0) * (cx0 - x0);
    e.lo = minx;
    e.hi = r.maxx;
    edgeSpan(e.r0, -(y2 - y1) * 16, r.bias0, minx, e.lo, e.hi);
    edgeSpan(e.r1, -(y0 - y2) * 16, r.bias1, minx, e.lo, e.hi);
    edgeSpan(e.r2, -(y1 - y0) * 16, r.bias2, minx, e.lo, e.hi);
    return e;
}

constexpr int32_t kBandShift = 3;
// A triangle whose box holds fewer pixels is drawn by one thread.
constexpr int64_t kSplitPixels = 8192;
// Below this many pixels a split wakes no sleeping helper (Workers::run).
constexpr int64_t kWakePixels = 32768;

// Worker threads for the bands of big triangles. run() hands out bands 0 to
// n - 1 (band 0 to the caller, the others to whichever thread claims them
// first, the caller too) and returns when every band is drawn, so triangles
// keep their submission order and a pixel's result does not depend on the
// thread that drew it: a triangle's pixels are disjoint and every band reads
// only the service's state, which no band writes.
//
// A frame splits many faces one after another: a helper that has drawn a
// band watches for the next job a while before it sleeps, and the caller
// wakes only sleeping helpers and draws the bands no helper has claimed yet
// rather than waiting for them, so that most splits cost no system call. A
// small job (wake false) wakes no one: the helpers still watching take bands
// of it, the caller draws the rest; waking a sleeping helper (a system call,
// then the time it takes to be scheduled) costs more than such a job's
// pixels, and the helper would mostly find every band taken.
class Workers {
public:
    ~Workers()
    {
        stop_.store(true);
        generation_.fetch_add(1);
        generation_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(int32_t n, bool wake, const std::function<void(int32_t)>& job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (int32_t(threads_.size()) < n - 1) {
                try {
                    threads_.emplace_back([this, seen = generation_.load()] { loop(seen); });
                } catch (const std::system_error&) {
                    break;  // no more threads: the caller draws the bands left over
                }
            }
        }
        job_.store(&job, std::memory_order_relaxed);
        finished_.store(0, std::memory_order_relaxed);
        const uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
        // Band 0 is the caller's; the others go from 1 up.
        claim_.store((uint64_t(generation) << 32) | (uint64_t(n) << 16) | 1u, std::memory_order_release);
        generation_.store(generation);
        if (wake && sleepers_.load() > 0) generation_.notify_all();
        job(0);
        int32_t mine = 1;
        for (int32_t band, total; (band = take(generation, total)) >= 0; ++mine) job(band);
        int32_t done = finished_.fetch_add(mine, std::memory_order_acq_rel) + mine;
        for (int32_t spin = 0; done < n && spin < kCallerSpins; ++spin) {
            _mm_pause();
            done = finished_.load(std::memory_order_acquire);
        }
        while (done < n) {
            finished_.wait(done, std::memory_order_acquire);
            done = finished_.load(std::memory_order_acquire);
        }
    }

private:
    // Pauses a helper watches for work before it sleeps, and the caller for
    // the bands helpers are still drawing.
    static constexpr int32_t kHelperSpins = 4096;
    static constexpr int32_t kCallerSpins = 256;

    // The next band of this generation's job, or -1 when all are taken;
    // total is set to the job's band count.
    int32_t take(uint32_t generation, int32_t& total)
    {
        uint64_t c = claim_.load(std::memory_order_acquire);
        for (;;) {
            if (uint32_t(c >> 32) != generation) return -1;
            const int32_t band = int32_t(c & 0xFFFF);
            total = int32_t((c >> 16) & 0xFFFF);
            if (band >= total) return -1;
            if (claim_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                return band;
        }
    }

    void loop(uint32_t seen)
    {
        for (;;) {
            uint32_t now = generation_.load(std::memory_order_acquire);
            for (int32_t spin = 0; now == seen && spin < kHelperSpins; ++spin) {
                _mm_pause();
                now = generation_.load(std::memory_order_acquire);
            }
            if (now == seen) {
                sleepers_.fetch_add(1);
                while ((now = generation_.load()) == seen) generation_.wait(seen);
                sleepers_.fetch_sub(1);
            }
            if (stop_.load()) return;
            seen = now;
            // A claimed band holds the caller in run(), so the job stays valid.
            for (int32_t band, n; (band = take(seen, n)) >= 0;) {
                (*job_.load(std::memory_order_relaxed))(band);
                if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == n) finished_.notify_one();
            }
        }
    }

    std::mutex mutex_;  // the thread list
    std::vector<std::thread> threads_;
    std::atomic<const std::function<void(int32_t)>*> job_{nullptr};
    std::atomic<int32_t> finished_{0};
    // The generation (high half), the job's band count (bits 16 to 31) and
    // the next band to claim (bits 0 to 15).
    std::atomic<uint64_t> claim_{0};
    std::atomic<uint32_t> generation_{0};
    std::atomic<int32_t> sleepers_{0};
    std::atomic<bool> stop_{false};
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


}  // namespace

// Whether this processor runs the eight-pixel path.
bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

namespace {

// The rows of one triangle, for one blend and with or without the texture.
template <bool kTextured, GpuBlend kBlend>
uint64_t rasterRows(const RasterSetup& r, int32_t band, int32_t bands)
{
    const ScreenVertex &v0 = r.v0, &v1 = r.v1, &v2 = r.v2;
    const int64_t y0 = r.y0, y1 = r.y1, y2 = r.y2;
    const int64_t minx = r.minx, miny = r.miny, maxy = r.maxy;
    const float inv = r.inv;
    const int64_t step0 = -(y2 - y1) * 16, step1 = -(y0 - y2) * 16, step2 = -(y1 - y0) * 16;
    const GpuService& g = s_gpu;
    const GpuState st = g.state;
    const size_t pitch = r.pitch;
    uint32_t* const depthBuffer = r.depth;
    uint32_t* const pixelBuffer = r.pixels;
    const bool vector = g.path != GpuRasterPath::kPixel && r.fits53;
    const bool wide = vector && g.path == GpuRasterPath::kAvx2 && hasAvx2();
    uint64_t written = 0;
    // The four-pixel path's constants, and the pixel state.
    const RowLanes<Sse2Lanes> lanes = vRowLanes<Sse2Lanes>(r, st);
    const __m128 vinv = _mm_set1_ps(inv);
    for (int64_t py = miny; py <= maxy; ++py) {
        if (bands > 1 && (py >> kBandShift) % bands != band) continue;
        const RowEdges span = rowEdges(r, py);
        const int64_t r0 = span.r0, r1 = span.r1, r2 = span.r2, lo = span.lo, hi = span.hi;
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
            // Groups of four pixels while four fit in the row.
            px = vRow<Sse2Lanes, kTextured, kBlend>(r, st, lanes, row, px, hi, e0, e1, e2, written);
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
            _mm_store_si128(reinterpret_cast<__m128i*>(zq), vToDepth<Sse2Lanes>(weigh(v0.z, v1.z, v2.z)));
            const __m128 iw = weigh(v0.iw, v1.iw, v2.iw);
            const __m128 w = _mm_and_ps(_mm_cmpgt_ps(iw, _mm_setzero_ps()), _mm_div_ps(_mm_set1_ps(1.0f), iw));
            _mm_store_si128(reinterpret_cast<__m128i*>(rq), vToByte<Sse2Lanes>(_mm_mul_ps(weigh(v0.r, v1.r, v2.r), w)));
            _mm_store_si128(reinterpret_cast<__m128i*>(gq), vToByte<Sse2Lanes>(_mm_mul_ps(weigh(v0.g, v1.g, v2.g), w)));
            _mm_store_si128(reinterpret_cast<__m128i*>(bq), vToByte<Sse2Lanes>(_mm_mul_ps(weigh(v0.b, v1.b, v2.b), w)));
            _mm_store_si128(reinterpret_cast<__m128i*>(aq), vToByte<Sse2Lanes>(_mm_mul_ps(weigh(v0.a, v1.a, v2.a), w)));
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

// ---- the faces' records (FaceMemo) ----

// Rows a recorded face's rows fetch ahead.
constexpr int64_t kMemoAhead = 2;

// The rows of a recorded face: each covered pixel's depth and source colour
// read from the record, then the depth test, the alpha test and the blend
// exactly as the rows above take them. kOneDepth: the record keeps one depth
// (FaceMemo::oneDepth).
template <GpuBlend kBlend, bool kOneDepth>
uint64_t memoRowsOf(const RasterSetup& r, int32_t band, int32_t bands)
{
    const FaceMemo& m = *r.memo;
    const GpuState st = s_gpu.state;
    const size_t pitch = r.pitch;
    const bool wide = s_gpu.path == GpuRasterPath::kAvx2 && hasAvx2();
    uint64_t written = 0;
    for (int64_t py = r.miny; py <= r.maxy; ++py) {
        if (bands > 1 && (py >> kBandShift) % bands != band) continue;
        const size_t line = size_t(py - r.miny);
        const int64_t lo = r.minx + m.lo[line], hi = r.minx + m.hi[line];
        if (lo > hi) continue;
        const size_t row = size_t(py) * pitch;
        if (py + kMemoAhead <= r.maxy) {
            // The lines a row further down reads: short runs of a few cache
            // lines each, which the processor does not fetch ahead by itself.
            const size_t ahead = line + kMemoAhead;
            const int64_t alo = m.lo[ahead], ahi = m.hi[ahead];
            const size_t arow = row + size_t(kMemoAhead) * pitch + size_t(r.minx);
            const uint32_t* const acolour = m.colour.data() + ahead * size_t(m.stride);
            for (int64_t x = alo; alo <= ahi && x <= ahi + 15; x += 16) {
                const size_t c = size_t(std::min(x, ahi));
                _mm_prefetch(reinterpret_cast<const char*>(acolour + c), _MM_HINT_T0);
                if constexpr (!kOneDepth)
                    _mm_prefetch(reinterpret_cast<const char*>(m.depth.data() + ahead * size_t(m.stride) + c),
                                 _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(r.depth + arow + c), _MM_HINT_T0);
                if (r.pixels) _mm_prefetch(reinterpret_cast<const char*>(r.pixels + arow + c), _MM_HINT_T0);
            }
        }
        // Column px's values at [px - minx].
        const uint32_t* const depthFrom = kOneDepth ? nullptr : m.depth.data() + line * size_t(m.stride);
        const uint32_t* const colourFrom = m.colour.data() + line * size_t(m.stride);
        int64_t px = lo;
        if (wide) px = memoRowAvx2<kBlend, kOneDepth>(r, st, row, px, hi, r.minx, depthFrom, colourFrom, written);
        px = vMemoRow<Sse2Lanes, kBlend, kOneDepth>(r, st, row, px, hi, r.minx, depthFrom, colourFrom, written);
        // The row's last pixels, where a group would pass its end.
        for (; px <= hi; ++px) {
            const size_t at = row + size_t(px);
            uint32_t* depth = r.depth + at;
            const uint32_t z = kOneDepth ? m.flatDepth : depthFrom[px - r.minx];
            if (st.depthEarly) {
                if (z > *depth) continue;
                if (st.depthWrite) *depth = z;
            }
            const uint32_t c = colourFrom[px - r.minx];
            const uint32_t a = c >> 24;
            if (st.alphaRef >= 0 && int32_t(a) < st.alphaRef) continue;
            if (!st.depthEarly) {
                if (z > *depth) continue;
                if (st.depthWrite) *depth = z;
            }
            if (!st.colorWrite) continue;
            uint32_t* pixel = r.pixels + at;
            const uint32_t d = *pixel;
            *pixel = (blendChannelT<kBlend>(a, d >> 24, a) << 24) |
                     (blendChannelT<kBlend>((c >> 16) & 255, (d >> 16) & 255, a) << 16) |
                     (blendChannelT<kBlend>((c >> 8) & 255, (d >> 8) & 255, a) << 8) |
                     blendChannelT<kBlend>(c & 255, d & 255, a);
            ++written;
        }
    }
    return written;
}

template <GpuBlend kBlend>
uint64_t memoRows(const RasterSetup& r, int32_t band, int32_t bands)
{
    return r.memo->oneDepth ? memoRowsOf<kBlend, true>(r, band, bands) : memoRowsOf<kBlend, false>(r, band, bands);
}

// The records kept: in the slot their key's hash picks (a face recorded in
// a slot another face's record holds replaces it), the least recently used
// going first beyond kMemoBytes, the texels they keep alive counted once; a
// face is recorded the second time it is seen (a face seen once, a moving
// one, costs no record), its key's hash remembered in `seen` the first time.
constexpr size_t kMemoBytes = size_t(32) << 20;
constexpr size_t kMemoSlots = 4096;
constexpr size_t kMemoSeen = 1024;
// Faces with a bigger box are not recorded.
constexpr int64_t kMemoMaxBox = int64_t(1) << 20;

struct MemoSlot {
    uint64_t hash = 0;
    std::shared_ptr<FaceMemo> memo;
};

struct FaceMemos {
    std::vector<MemoSlot> slots = std::vector<MemoSlot>(kMemoSlots);
    std::unordered_map<const std::vector<uint32_t>*, size_t> texels;  // records keeping each
    size_t bytes = 0;
    uint64_t clock = 0;
    uint64_t seen[kMemoSeen] = {};
};

FaceMemos& faceMemos()
{
    static FaceMemos memos;
    return memos;
}

size_t memoBytes(const FaceMemo& m)
{
    return (m.depth.size() + m.colour.size() + m.key.size() + m.lo.size() + m.hi.size()) * sizeof(uint32_t);
}

void keep(FaceMemos& memos, MemoSlot& slot, uint64_t hash, const std::shared_ptr<FaceMemo>& m)
{
    memos.bytes += memoBytes(*m);
    if (memos.texels[m->texels.get()]++ == 0) memos.bytes += m->texels->size() * sizeof(uint32_t);
    slot.hash = hash;
    slot.memo = m;
}

void forget(FaceMemos& memos, MemoSlot& slot)
{
    const FaceMemo& m = *slot.memo;
    memos.bytes -= memoBytes(m);
    const auto t = memos.texels.find(m.texels.get());
    if (--t->second == 0) {
        memos.bytes -= m.texels->size() * sizeof(uint32_t);
        memos.texels.erase(t);
    }
    slot.memo.reset();
}

// The words a face's recorded values are a function of: the set-up (but for
// the buffers it draws into), whether it is textured, and the texture.
void memoKey(const RasterSetup& r, bool textured, std::vector<uint32_t>& key)
{
    const GpuService& g = s_gpu;
    key.clear();
    auto put = [&key](const void* p, size_t n) {
        const size_t at = key.size();
        key.resize(at + (n + 3) / 4, 0);
        std::memcpy(key.data() + at, p, n);
    };
    for (const ScreenVertex* v : {&r.v0, &r.v1, &r.v2}) put(v, sizeof *v);
    const int64_t whole[] = {r.x0,   r.y0,   r.x1,   r.y1,    r.x2,    r.y2,    r.minx, r.maxx,
                             r.miny, r.maxy, r.bias0, r.bias1, r.bias2, int64_t(r.pitch)};
    put(whole, sizeof whole);
    const uint32_t flags[] = {uint32_t(r.fits32) | uint32_t(r.fits53) << 1 | uint32_t(r.flat) << 2 |
                                  uint32_t(textured) << 3,
                              r.flatArgb};
    put(flags, sizeof flags);
    put(&r.inv, sizeof r.inv);
    if (textured) {
        const uint32_t texture[] = {uint32_t(g.texWidth), uint32_t(g.texHeight), uint32_t(g.texShift)};
        put(texture, sizeof texture);
        const uintptr_t at = reinterpret_cast<uintptr_t>(g.texelData);
        put(&at, sizeof at);
    }
}

uint64_t memoHash(const std::vector<uint32_t>& key)
{
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const uint32_t w : key) h = (h ^ w) * 0x100000001B3ull;
    return h ^ (h >> 29);
}

// Records every covered pixel's depth and source colour, on the widest path
// this processor runs (all paths give the same values).
void memoRecord(FaceMemo& m, const RasterSetup& r, bool textured)
{
    const int64_t minx = r.minx, maxx = r.maxx, miny = r.miny, maxy = r.maxy;
    const int64_t y0 = r.y0, y1 = r.y1, y2 = r.y2;
    const int64_t step0 = -(y2 - y1) * 16, step1 = -(y0 - y2) * 16, step2 = -(y1 - y0) * 16;
    const size_t lines = size_t(maxy - miny + 1);
    m.stride = maxx - minx + 1 + 8;
    m.lo.assign(lines, 0);
    m.hi.assign(lines, -1);
    m.depth.assign(lines * size_t(m.stride), 0);
    m.colour.assign(lines * size_t(m.stride), 0);
    const bool wide = s_gpu.path == GpuRasterPath::kAvx2 && hasAvx2();
    const RowLanes<Sse2Lanes> lanes = vRowLanes<Sse2Lanes>(r, GpuState{});
    for (int64_t py = miny; py <= maxy; ++py) {
        const RowEdges span = rowEdges(r, py);
        const int64_t r0 = span.r0, r1 = span.r1, r2 = span.r2, lo = span.lo, hi = span.hi;
        if (lo > hi) continue;
        const size_t line = size_t(py - miny);
        m.lo[line] = int32_t(lo - minx);
        m.hi[line] = int32_t(hi - minx);
        const int64_t e0 = r0 + step0 * (lo - minx), e1 = r1 + step1 * (lo - minx), e2 = r2 + step2 * (lo - minx);
        uint32_t* const depth = m.depth.data() + line * size_t(m.stride) + size_t(lo - minx);
        uint32_t* const colour = m.colour.data() + line * size_t(m.stride) + size_t(lo - minx);
        if (wide) {
            if (textured) recordRowAvx2<true>(r, lo, hi, e0, e1, e2, depth, colour);
            else recordRowAvx2<false>(r, lo, hi, e0, e1, e2, depth, colour);
        } else if (textured) {
            vRecordRow<Sse2Lanes, true>(r, lanes, lo, hi, e0, e1, e2, depth, colour);
        } else {
            vRecordRow<Sse2Lanes, false>(r, lanes, lo, hi, e0, e1, e2, depth, colour);
        }
    }
    // One depth on every covered pixel: kept alone.
    bool one = true, any = false;
    for (size_t line = 0; line < lines && one; ++line) {
        const uint32_t* const depth = m.depth.data() + line * size_t(m.stride);
        for (int32_t x = m.lo[line]; x <= m.hi[line]; ++x) {
            if (!any) m.flatDepth = depth[x];
            any = true;
            if (depth[x] != m.flatDepth) {
                one = false;
                break;
            }
        }
    }
    if (one) {
        m.oneDepth = true;
        m.depth = {};
    }
}

// The record of this face: found, made now (the second time it is seen), or
// null. Recorded: textured, blended faces parallel to the screen (the three
// corners' 1/w equal: screens' sprites and texts) on a vector path.
std::shared_ptr<FaceMemo> faceMemo(const RasterSetup& r, bool textured)
{
    const GpuService& g = s_gpu;
    if (!g.memo || !textured || g.state.blend == GpuBlend::kNone || g.path == GpuRasterPath::kPixel || !r.fits53 ||
        !g.texels || g.texels->data() != g.texelData)
        return nullptr;
    if (r.v0.iw != r.v1.iw || r.v0.iw != r.v2.iw) return nullptr;
    if ((r.maxx - r.minx + 1) * (r.maxy - r.miny + 1) > kMemoMaxBox) return nullptr;
    FaceMemos& memos = faceMemos();
    static thread_local std::vector<uint32_t> key;
    memoKey(r, textured, key);
    const uint64_t hash = memoHash(key);
    MemoSlot& slot = memos.slots[hash % kMemoSlots];
    if (slot.memo && slot.hash == hash && slot.memo->key == key && slot.memo->texels == g.texels) {
        slot.memo->used = ++memos.clock;
        return slot.memo;
    }
    uint64_t& seen = memos.seen[hash % kMemoSeen];
    if (seen != hash) {
        seen = hash;
        return nullptr;
    }
    auto m = std::make_shared<FaceMemo>();
    m->key = key;
    m->texels = g.texels;
    m->used = ++memos.clock;
    memoRecord(*m, r, textured);
    if (slot.memo) forget(memos, slot);
    keep(memos, slot, hash, m);
    if (memos.bytes > kMemoBytes) {
        // The least recently used go until a quarter of the budget is free
        // (a record a gathered face still reads stays alive through the
        // gathering's reference).
        std::vector<std::pair<uint64_t, size_t>> ages;  // used, slot
        for (size_t i = 0; i < kMemoSlots; ++i)
            if (memos.slots[i].memo) ages.emplace_back(memos.slots[i].memo->used, i);
        std::sort(ages.begin(), ages.end());
        for (const auto& [used, i] : ages) {
            if (memos.bytes <= kMemoBytes / 4 * 3) break;
            forget(memos, memos.slots[i]);
        }
    }
    return m;
}

// Takes a triangle's rows while a primitive's triangles are gathered, to

// draw them together at its end (set-up, below); false when none is.
bool gatherTriangle(const RasterSetup& r, uint64_t (*rows)(const RasterSetup&, int32_t, int32_t),
                    const std::shared_ptr<FaceMemo>& memo);


}  // namespace

void resetFaceMemos() { faceMemos() = FaceMemos{}; }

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
    // Past 32 bits it steps them in doubles, exact below 2^53: the corners'
    // bound 2^52 leaves room for the steps of a last group past the box.
    bool fits32 = true, fits53 = true;
    constexpr int64_t kDoubleWhole = int64_t(1) << 52;
    for (const int64_t cy : {miny * 16 + 8, maxy * 16 + 8})
        for (const int64_t cx : {minx * 16 + 8, maxx * 16 + 8})
            for (const int64_t e : {(x2 - x1) * (cy - y1) - (y2 - y1) * (cx - x1),
                                    (x0 - x2) * (cy - y2) - (y0 - y2) * (cx - x2),
                                    (x1 - x0) * (cy - y0) - (y1 - y0) * (cx - x0)}) {
                fits32 = fits32 && e >= INT32_MIN && e <= INT32_MAX;
                fits53 = fits53 && e > -kDoubleWhole && e < kDoubleWhole;
            }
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
                  bias2, inv, fits32, fits53, flat, flatArgb, size_t(gfxEfbWidth()), gfxEfbDepth(),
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
    const std::shared_ptr<FaceMemo> memo = faceMemo(r, textured);
    if (memo) {
        r.memo = memo.get();
        ++g.memoFaces;
        if (memo->oneDepth) ++g.memoOneDepthFaces;
        switch (g.state.blend) {
            case GpuBlend::kNone: rows = memoRows<GpuBlend::kNone>; break;
            case GpuBlend::kAlpha: rows = memoRows<GpuBlend::kAlpha>; break;
            case GpuBlend::kAdd: rows = memoRows<GpuBlend::kAdd>; break;
            case GpuBlend::kSubtract: rows = memoRows<GpuBlend::kSubtract>; break;
            case GpuBlend::kMultiply: rows = memoRows<GpuBlend::kMultiply>; break;
        }
    }
    if (gatherTriangle(r, rows, memo)) return;
    // A big triangle is split into bands of rows drawn side by side.
    const int64_t groups = (maxy >> kBandShift) - (miny >> kBandShift) + 1;
    const int32_t bands = int32_t(std::min<int64_t>(drawThreads(), groups));
    const int64_t pixels = (maxx - minx + 1) * (maxy - miny + 1);
    if (bands < 2 || pixels < kSplitPixels) {
        g.pixels += rows(r, 0, 1);
        return;
    }
    uint64_t written[kGpuMaxThreads] = {};
    workers().run(bands, pixels >= kWakePixels, [&](int32_t band) { written[band] = rows(r, band, bands); });
    for (int32_t k = 0; k < bands; ++k) g.pixels += written[k];
}

namespace {

ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    auto l = [t](float p, float q) { return p + (q - p) * t; };
    return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.r, b.r),
            l(a.g, b.g), l(a.b, b.b), l(a.a, b.a), l(a.s, b.s), l(a.t, b.t)};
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

}  // namespace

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

Gathering s_gather;

namespace {

bool gatherTriangle(const RasterSetup& r, uint64_t (*rows)(const RasterSetup&, int32_t, int32_t),
                    const std::shared_ptr<FaceMemo>& memo)
{
    Gathering& h = s_gather;
    if (!h.on) return false;
    h.triangles.push_back({r, rows});
    if (memo) h.memos.push_back(memo);
    h.pixels += (r.maxx - r.minx + 1) * (r.maxy - r.miny + 1);
    h.miny = std::min(h.miny, r.miny);
    h.maxy = std::max(h.maxy, r.maxy);
    return true;
}

}  // namespace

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
            workers().run(bands, h.pixels >= kWakePixels, [&](int32_t band) {
                uint64_t sum = 0;
                for (const Gathered& one : t) sum += one.rows(one.setup, band, bands);
                written[band] = sum;
            });
            for (int32_t k = 0; k < bands; ++k) g.pixels += written[k];
        }
    }
    h.on = false;
    h.triangles.clear();
    h.memos.clear();
    h.pixels = 0;
    h.miny = INT64_MAX;
    h.maxy = INT64_MIN;
}

}  // namespace host::gpu_internal
