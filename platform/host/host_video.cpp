#include "host/host_video.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>

#include <immintrin.h>
#include <zlib.h>

#include "host/host_clock.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_gpu.h"
#include "host/host_os.h"

namespace host {

namespace {

constexpr int32_t kMaxEfb = 1024;
constexpr size_t kKeptHashes = 4096;
constexpr size_t kCopyTargets = 4;

struct VideoState {
    bool formatOverride = false;
    TvFormat format = TvFormat::kPal;
    bool scanOverride = false;
    ScanMode scan = ScanMode::kInterlaced;
    bool initialised = false;
    int32_t width = 0;
    int32_t height = 0;
    const uint16_t* next = nullptr;
    const uint16_t* shown = nullptr;
    bool black = true;
    uint64_t retraces = 0;
    bool dumpFailed = false;  // a frame dump could not be written (reported once)
    // Graphics processor.
    std::vector<uint32_t> efb;
    std::vector<uint32_t> depth;  // 24-bit values, one per EFB pixel
    int32_t efbWidth = 0;
    int32_t efbHeight = 0;
    uint32_t clearArgb = 0;
    // Every EFB pixel is efbFlatArgb and the vector is not filled yet: a
    // clearing copy leaves the EFB so, and the first poke fills it.
    bool efbFlat = false;
    uint32_t efbFlatArgb = 0;
    // Likewise every depth value is depthFlatValue, the vector not filled yet.
    bool depthFlat = false;
    uint32_t depthFlatValue = 0;
    uint32_t clearDepth = 0xFFFFFF;
    int32_t copyWidth = 0;
    int32_t copySrcHeight = 0;
    int32_t copyDstHeight = 0;
    uint64_t copies = 0;
    // Sink.
    uint64_t frames = 0;
    std::deque<uint64_t> hashes;
    bool keepHashes = false;     // hash every frame into the history
    std::vector<uint16_t> shot;  // the last frame's pixels, rows packed
    // Display buffers that only the copies below write (videoAddCopyTarget).
    struct CopyTarget {
        const uint16_t* buffer = nullptr;
        size_t bytes = 0;
        // The last display copy into the target wrote one value into every
        // pixel it wrote: at flatAt, rows flatRows of flatStride pixels,
        // columns below flatWidth, each flatValue. Null when unknown.
        const uint16_t* flatAt = nullptr;
        int32_t flatStride = 0;
        int32_t flatRows = 0;
        int32_t flatWidth = 0;
        uint16_t flatValue = 0;
    };
    CopyTarget copyTargets[kCopyTargets];
    // The last frame still in the copy target it was shown from, not yet in
    // shot: its first pixel, its row stride and its extent in bytes.
    const uint16_t* pending = nullptr;
    int32_t pendingStride = 0;
    size_t pendingBytes = 0;
    std::vector<uint8_t> last;   // the same as RGB bytes, made when asked
    bool expanded = false;
    uint64_t lastHash = 0;
    bool hashed = false;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
};
VideoState s_video;

uint16_t argbTo565(uint32_t argb)
{
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Fills an EFB left flat by a clearing copy.
void efbMaterialize()
{
    if (!s_video.efbFlat) return;
    s_video.efbFlat = false;
    std::fill(s_video.efb.begin(), s_video.efb.end(), s_video.efbFlatArgb);
}

// Fills a depth buffer left flat by a clearing copy.
void depthMaterialize()
{
    if (!s_video.depthFlat) return;
    s_video.depthFlat = false;
    std::fill(s_video.depth.begin(), s_video.depth.end(), s_video.depthFlatValue);
}

// Copies n bytes of a screen row into a display buffer row with stores that
// bypass the cache: nothing reads the display buffer soon after (the frame
// sink reads it only when asked), and the loads that the frame interrupts
// keep their cache. The bytes are those of a plain copy.
void copyRowStreaming(uint8_t* dst, const uint8_t* src, size_t n)
{
    size_t i = 0;
    // Plain copies up to the first 16-byte boundary of the destination.
    const size_t head = (16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15;
    if (head >= n) {
        std::memcpy(dst, src, n);
        return;
    }
    std::memcpy(dst, src, head);
    i = head;
    for (; i + 16 <= n; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    if (i < n) std::memcpy(dst + i, src + i, n - i);
}

// copyRowStreaming that also reports whether every pixel copied is v (n
// even, dst 2-byte aligned, so the 16-byte blocks hold whole pixels).
bool copyRowStreamingIs(uint8_t* dst, const uint8_t* src, size_t n, uint16_t v)
{
    uint16_t diff = 0;
    size_t i = 0;
    const size_t head = std::min<size_t>((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15, n);
    for (; i < head; i += 2) {
        uint16_t p;
        std::memcpy(&p, src + i, 2);
        std::memcpy(dst + i, &p, 2);
        diff |= uint16_t(p ^ v);
    }
    const __m128i vv = _mm_set1_epi16(static_cast<short>(v));
    __m128i acc = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        acc = _mm_or_si128(acc, _mm_xor_si128(x, vv));
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), x);
    }
    for (; i < n; i += 2) {
        uint16_t p;
        std::memcpy(&p, src + i, 2);
        std::memcpy(dst + i, &p, 2);
        diff |= uint16_t(p ^ v);
    }
    return diff == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(acc, _mm_setzero_si128())) == 0xFFFF;
}

// rowIs on 32-byte vectors, for processors that have them.
__attribute__((target("avx2"))) bool rowIsAvx2(const uint8_t* src, size_t n, uint16_t v)
{
    const __m256i vv = _mm256_set1_epi16(static_cast<short>(v));
    size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        const __m256i a = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), vv);
        const __m256i b = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32)), vv);
        const __m256i c = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 64)), vv);
        const __m256i d = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 96)), vv);
        if (!_mm256_testz_si256(_mm256_or_si256(a, b), _mm256_or_si256(a, b)) ||
            !_mm256_testz_si256(_mm256_or_si256(c, d), _mm256_or_si256(c, d)))
            return false;
    }
    for (; i + 2 <= n; i += 2) {
        uint16_t p;
        std::memcpy(&p, src + i, 2);
        if (p != v) return false;
    }
    return true;
}

// Whether the n bytes (whole pixels) at src all hold pixel v.
bool rowIs(const uint8_t* src, size_t n, uint16_t v)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return rowIsAvx2(src, n, v);
    const __m128i vv = _mm_set1_epi16(static_cast<short>(v));
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), vv);
        const __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16)), vv);
        const __m128i c = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32)), vv);
        const __m128i d = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48)), vv);
        const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) return false;
    }
    for (; i + 2 <= n; i += 2) {
        uint16_t p;
        std::memcpy(&p, src + i, 2);
        if (p != v) return false;
    }
    return true;
}

// Display row y of a copy: source row sy of the EFB from column x0 to w.
void copyEfbRow(uint16_t* __restrict dst, int32_t sy, int32_t x0, int32_t w)
{
    if (s_video.efbFlat) {
        std::fill(dst + x0, dst + w, argbTo565(s_video.efbFlatArgb));
        return;
    }
    const uint32_t* __restrict src = s_video.efb.data() + size_t(sy) * size_t(s_video.efbWidth);
    for (int32_t x = x0; x < w; ++x) dst[x] = argbTo565(src[x]);
}

// Copies the shown rows of a frame into the sink's pixels.
void keepRows(const uint16_t* shown, int32_t w, int32_t h, int32_t stride)
{
    const size_t rowPixels = size_t(w);
    s_video.shot.resize(rowPixels * size_t(h));
    if (stride == w) {
        std::memcpy(s_video.shot.data(), shown, s_video.shot.size() * sizeof(uint16_t));
    } else {
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(s_video.shot.data() + size_t(y) * rowPixels, shown + size_t(y) * size_t(stride),
                        rowPixels * sizeof(uint16_t));
    }
}

// The last frame's pixels taken from the copy target it was shown from.
void keepPending()
{
    if (!s_video.pending) return;
    keepRows(s_video.pending, s_video.lastWidth, s_video.lastHeight, s_video.pendingStride);
    s_video.pending = nullptr;
}

// Whether [p, p + bytes) meets the pending frame's bytes.
bool meetsPending(const void* p, size_t bytes)
{
    if (!s_video.pending || !p || bytes == 0) return false;
    const auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(s_video.pending);
    return a < b + s_video.pendingBytes && b < a + bytes;
}

// The copy target holding bytes bytes at p, or null.
VideoState::CopyTarget* copyTargetHolding(const uint16_t* p, size_t bytes)
{
    const auto a = reinterpret_cast<uintptr_t>(p);
    for (VideoState::CopyTarget& t : s_video.copyTargets) {
        if (!t.buffer) continue;
        const auto b = reinterpret_cast<uintptr_t>(t.buffer);
        if (a >= b && bytes <= t.bytes && a - b <= t.bytes - bytes) return &t;
    }
    return nullptr;
}

// A copy wrote [p, p + bytes): what the targets it meets hold is no longer known.
void forgetFlatTargets(const uint16_t* p, size_t bytes)
{
    const auto a = reinterpret_cast<uintptr_t>(p);
    for (VideoState::CopyTarget& t : s_video.copyTargets) {
        const auto b = reinterpret_cast<uintptr_t>(t.buffer);
        if (t.buffer && a < b + t.bytes && b < a + bytes) t.flatAt = nullptr;
    }
}

// The last frame's RGB bytes, expanded from its pixels on first demand.
void expandLast()
{
    if (s_video.expanded) return;
    s_video.expanded = true;
    keepPending();
    const size_t n = s_video.shot.size();
    s_video.last.resize(n * 3);
    uint8_t* out = s_video.last.data();
    const uint16_t* in = s_video.shot.data();
    for (size_t i = 0; i < n; ++i, out += 3) {
        const uint16_t v = in[i];
        out[0] = static_cast<uint8_t>((v >> 8) & 0xF8);
        out[1] = static_cast<uint8_t>((v >> 3) & 0xFC);
        out[2] = static_cast<uint8_t>((v << 3) & 0xF8);
    }
}

uint64_t lastFrameHash()
{
    if (!s_video.hashed) {
        expandLast();
        s_video.lastHash = frameHash(s_video.last.data(), s_video.last.size());
        s_video.hashed = true;
    }
    return s_video.lastHash;
}

// Hands the frame now on screen to the sink: its rows are kept as they are
// (the display buffer may change after the flush); the RGB bytes and the
// hash are made when a dump, the history or a caller asks for them. A
// frame shown from a copy target stays there until it is asked for or a
// copy or the target's removal would change it.
void recordFrame()
{
    const int32_t w = s_video.width, h = s_video.height;
    if (!s_video.shown || w <= 0 || h <= 0) return;
    const int32_t stride = displayStride(w);
    const size_t extent = (size_t(stride) * size_t(h - 1) + size_t(w)) * sizeof(uint16_t);
    s_video.pending = nullptr;
    if (s_video.black) {
        s_video.shot.assign(size_t(w) * size_t(h), uint16_t(0));
    } else if (copyTargetHolding(s_video.shown, extent)) {
        s_video.pending = s_video.shown;
        s_video.pendingStride = stride;
        s_video.pendingBytes = extent;
    } else {
        keepRows(s_video.shown, w, h, stride);
    }
    s_video.expanded = false;
    s_video.hashed = false;
    s_video.lastWidth = w;
    s_video.lastHeight = h;
    ++s_video.frames;
    if (s_video.keepHashes) {
        s_video.hashes.push_back(lastFrameHash());
        if (s_video.hashes.size() > kKeptHashes) s_video.hashes.pop_front();
    }
    const uint32_t every = config().dumpEvery;
    if (every > 0 && s_video.frames % every == 0) {
        char name[48];
        const bool png = config().dumpFormat == PictureFormat::kPng;
        std::snprintf(name, sizeof name, "frame_%06llu.%s", static_cast<unsigned long long>(s_video.frames),
                      png ? "png" : "ppm");
        std::string error;
        if (!sinkWritePicture(name, config().dumpFormat, &error) && !s_video.dumpFailed) {
            // Reported once; the run goes on and ends with kHaltOutput.
            s_video.dumpFailed = true;
            noteOutputFailure();
            debugError(("host: the frame dump " + std::string(name) + " could not be written: " + error).c_str());
        }
    }
}

void put32be(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32be(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, static_cast<uint32_t>(::crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

// ---- video output ----

TvFormat videoTvFormat() { return s_video.formatOverride ? s_video.format : config().tvFormat; }
ScanMode videoScanMode() { return s_video.scanOverride ? s_video.scan : config().scanMode; }

void videoSetTvFormat(TvFormat format)
{
    s_video.formatOverride = true;
    s_video.format = format;
}

void videoSetScanMode(ScanMode mode)
{
    s_video.scanOverride = true;
    s_video.scan = mode;
}

uint64_t videoFieldPeriodUs()
{
    const TvFormat f = videoTvFormat();
    return (f == TvFormat::kPal) ? 20000 : 16683;
}

void videoInit() { s_video.initialised = true; }

void videoConfigure(int32_t width, int32_t height)
{
    s_video.width = std::clamp(width, 0, kMaxEfb);
    s_video.height = std::clamp(height, 0, kMaxEfb);
}

void videoSetNextBuffer(const uint16_t* buffer) { s_video.next = buffer; }

bool videoAddCopyTarget(const uint16_t* buffer, size_t bytes)
{
    if (!buffer || bytes == 0) return false;
    videoRemoveCopyTarget(buffer);
    for (VideoState::CopyTarget& t : s_video.copyTargets) {
        if (t.buffer) continue;
        t = {buffer, bytes};
        return true;
    }
    return false;
}

void videoRemoveCopyTarget(const uint16_t* buffer)
{
    for (VideoState::CopyTarget& t : s_video.copyTargets) {
        if (!buffer || t.buffer != buffer) continue;
        if (meetsPending(t.buffer, t.bytes)) keepPending();
        t = {};
    }
}

void videoFlush()
{
    if (!s_video.next) return;
    s_video.shown = s_video.next;
    s_video.next = nullptr;
    recordFrame();
}

void videoWaitRetrace()
{
    ++s_video.retraces;
    const uint64_t us = videoFieldPeriodUs();
    if (clockIsVirtual()) clockAdvanceTicks(us * kTicksPerMs / 1000);
    else std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void videoSetBlack(bool black) { s_video.black = black; }
bool videoIsBlack() { return s_video.black; }
uint64_t videoRetraceCount() { return s_video.retraces; }
const uint16_t* videoShownBuffer() { return s_video.shown; }

// ---- graphics processor ----

void gfxInit(void*, uint32_t) { s_video.copies = 0; }

void gfxSetEfbSize(int32_t width, int32_t height)
{
    s_video.efbWidth = std::clamp(width, 0, kMaxEfb);
    s_video.efbHeight = std::clamp(height, 0, kMaxEfb);
    s_video.efb.assign(size_t(s_video.efbWidth) * size_t(s_video.efbHeight), 0);
    s_video.efbFlat = false;
    s_video.depthFlat = false;
    s_video.depth.assign(size_t(s_video.efbWidth) * size_t(s_video.efbHeight), 0xFFFFFF);
}

uint32_t* gfxEfbPixels()
{
    efbMaterialize();
    return s_video.efb.data();
}
uint32_t* gfxEfbDepth()
{
    depthMaterialize();
    return s_video.depth.data();
}

int32_t gfxEfbWidth() { return s_video.efbWidth; }
int32_t gfxEfbHeight() { return s_video.efbHeight; }

void gfxPokeArgb(int32_t x, int32_t y, uint32_t argb)
{
    if (uint32_t(x) >= uint32_t(s_video.efbWidth) || uint32_t(y) >= uint32_t(s_video.efbHeight)) return;
    efbMaterialize();
    s_video.efb[size_t(y) * size_t(s_video.efbWidth) + size_t(x)] = argb;
}

void gfxPokeRow565(int32_t y, const uint8_t* pixels, int32_t count)
{
    if (!pixels || uint32_t(y) >= uint32_t(s_video.efbHeight)) return;
    efbMaterialize();
    const int32_t n = std::min(count, s_video.efbWidth);
    uint32_t* __restrict row = s_video.efb.data() + size_t(y) * size_t(s_video.efbWidth);
    const uint8_t* __restrict in = pixels;
    // The pixels a block at a time as 16-bit units in the host's order (low
    // byte first here), so that the loop runs on vectors.
    static_assert(std::endian::native == std::endian::little);
    uint16_t units[256];
    for (int32_t x0 = 0; x0 < n; x0 += 256) {
        const int32_t m = std::min(256, n - x0);
        std::memcpy(units, in + 2 * size_t(x0), size_t(m) * 2);
        for (int32_t x = 0; x < m; ++x) {
            const uint32_t v = units[x];
            row[x0 + x] = 0xFF000000u | (((v >> 8) & 0xF8) << 16) | (((v >> 3) & 0xFC) << 8) | ((v << 3) & 0xF8);
        }
    }
}

uint32_t gfxPeekArgb(int32_t x, int32_t y)
{
    if (uint32_t(x) >= uint32_t(s_video.efbWidth) || uint32_t(y) >= uint32_t(s_video.efbHeight)) return 0;
    if (s_video.efbFlat) return s_video.efbFlatArgb;
    return s_video.efb[size_t(y) * size_t(s_video.efbWidth) + size_t(x)];
}

void gfxSetCopyClear(uint32_t argb, uint32_t depth)
{
    s_video.clearArgb = argb;
    s_video.clearDepth = depth;
}

void gfxSetDisplayCopy(int32_t width, int32_t srcHeight, int32_t dstHeight)
{
    s_video.copyWidth = std::clamp(width, 0, kMaxEfb);
    s_video.copySrcHeight = std::clamp(srcHeight, 0, kMaxEfb);
    s_video.copyDstHeight = std::clamp(dstHeight, 0, kMaxEfb);
}

void gfxCopyDisplay(uint16_t* destination, bool clear) { gfxFlush565(nullptr, 0, 0, destination, clear); }

void gfxFlush565(const uint8_t* screen, int32_t width, int32_t height, uint16_t* destination, bool clear)
{
    // The screen's pixels that land in the EFB: rows below ph, columns below pw.
    const int32_t pw = screen ? std::clamp(width, 0, s_video.efbWidth) : 0;
    const int32_t ph = screen && width > 0 ? std::clamp(height, 0, s_video.efbHeight) : 0;
    if (!clear && pw > 0) {
        // The EFB keeps the screen: write it there and copy as usual.
        for (int32_t y = 0; y < ph; ++y) gfxPokeRow565(y, screen + 2 * size_t(width) * size_t(y), width);
        gfxFlush565(nullptr, 0, 0, destination, false);
        return;
    }
    ++s_video.copies;
    const int32_t w = std::min(s_video.copyWidth, s_video.efbWidth);
    const int32_t sh = std::min(s_video.copySrcHeight, s_video.efbHeight);
    const int32_t dh = s_video.copyDstHeight;
    if (destination && w > 0 && sh > 0 && dh > 0) {
        const int32_t stride = displayStride(s_video.copyWidth);
        const size_t extent = (size_t(stride) * size_t(dh - 1) + size_t(w)) * sizeof(uint16_t);
        VideoState::CopyTarget* target = copyTargetHolding(destination, extent);
        // Source row of display row y, and the columns below x0 that come
        // from the screen (the rest from the EFB).
        auto sourceRow = [&](int32_t y) { return static_cast<int32_t>(int64_t(y) * sh / dh); };
        auto screenColumns = [&](int32_t sy) { return sy < ph ? std::min(w, pw) : 0; };
        // Rows below from already hold what the copy would write: the last
        // copy into this target wrote one value into every pixel of the same
        // rows and columns (only the display copies write a target), and
        // these rows' sources hold that value too. They are left as they are.
        int32_t from = 0;
        uint16_t value = 0;
        if (target && target->flatAt == destination && target->flatStride == stride && target->flatRows == dh &&
            target->flatWidth == w) {
            value = target->flatValue;
            const bool efbIs = s_video.efbFlat && argbTo565(s_video.efbFlatArgb) == value;
            for (; from < dh; ++from) {
                const int32_t sy = sourceRow(from), x0 = screenColumns(sy);
                if (x0 > 0 && !rowIs(screen + 2 * size_t(width) * size_t(sy), size_t(x0) * 2, value)) break;
                if (x0 < w && !efbIs) break;
            }
        }
        if (from < dh) {
            // A copy over the frame the sink still reads from its buffer: the
            // sink takes the frame first.
            if (meetsPending(destination, size_t(stride) * size_t(dh) * 2)) keepPending();
            // Whether every pixel written is one value (the rows skipped hold it).
            bool flat = true;
            if (from == 0) {
                const int32_t x0 = screenColumns(sourceRow(0));
                if (x0 > 0) std::memcpy(&value, screen + 2 * size_t(width) * size_t(sourceRow(0)), 2);
                else if (s_video.efbFlat) value = argbTo565(s_video.efbFlatArgb);
                else flat = false;
            }
            const bool efbIs = s_video.efbFlat && argbTo565(s_video.efbFlatArgb) == value;
            for (int32_t y = from; y < dh; ++y) {
                const int32_t sy = sourceRow(y);
                uint16_t* __restrict dst = destination + size_t(y) * size_t(stride);
                const int32_t x0 = screenColumns(sy);
                if (x0 > 0) {
                    // A pixel written from the screen comes back as the same
                    // 16-bit value (the 8-bit channels keep the 5 and 6 bits).
                    static_assert(std::endian::native == std::endian::little);
                    const uint8_t* src = screen + 2 * size_t(width) * size_t(sy);
                    if (flat) flat = copyRowStreamingIs(reinterpret_cast<uint8_t*>(dst), src, size_t(x0) * 2, value);
                    else copyRowStreaming(reinterpret_cast<uint8_t*>(dst), src, size_t(x0) * 2);
                }
                if (x0 < w) flat = flat && efbIs;
                copyEfbRow(dst, sy, x0, w);
            }
            // The streamed stores are seen before anything that follows.
            _mm_sfence();
            // What the targets this copy wrote now hold.
            forgetFlatTargets(destination, size_t(stride) * size_t(dh) * 2);
            if (target && flat) {
                target->flatAt = destination;
                target->flatStride = stride;
                target->flatRows = dh;
                target->flatWidth = w;
                target->flatValue = value;
            }
        }
    }
    if (clear) {
        // The colours are left flat: filled when next poked or drawn into.
        s_video.efbFlat = true;
        s_video.efbFlatArgb = s_video.clearArgb;
        s_video.depthFlat = true;
        s_video.depthFlatValue = s_video.clearDepth & 0xFFFFFF;
        gpuFrameCleared();
    }
}

void gfxDrawDone() {}
void gfxInvalidateCaches() {}
uint64_t gfxCopyCount() { return s_video.copies; }

// ---- frame sink ----

uint64_t sinkFrameCount() { return s_video.frames; }
void sinkKeepHashes(bool on) { s_video.keepHashes = on; }
std::vector<uint64_t> sinkHashes() { return {s_video.hashes.begin(), s_video.hashes.end()}; }
uint64_t sinkLastHash() { return s_video.frames == 0 ? 0 : lastFrameHash(); }
const std::vector<uint8_t>& sinkLastFrame()
{
    if (s_video.frames > 0) expandLast();
    return s_video.last;
}
int32_t sinkWidth() { return s_video.lastWidth; }
int32_t sinkHeight() { return s_video.lastHeight; }

uint64_t frameHash(const uint8_t* rgb, size_t size)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= rgb[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

bool sinkWritePicture(const std::string& name, PictureFormat format, std::string* error)
{
    if (s_video.frames == 0) {
        if (error) *error = "no frame has been presented";
        return false;
    }
    expandLast();
    std::vector<uint8_t> data = format == PictureFormat::kPng
                                    ? encodePng(s_video.lastWidth, s_video.lastHeight, s_video.last.data())
                                    : encodePpm(s_video.lastWidth, s_video.lastHeight, s_video.last.data());
    if (data.empty()) {
        if (error) *error = "the picture could not be encoded";
        return false;
    }
    return discReplaceFile(kWorkRoot, name, data.data(), data.size(), error);
}

std::vector<uint8_t> encodePpm(int32_t width, int32_t height, const uint8_t* rgb)
{
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    if (width > 0 && height > 0) out.insert(out.end(), rgb, rgb + size_t(width) * size_t(height) * 3);
    return out;
}

std::vector<uint8_t> encodePng(int32_t width, int32_t height, const uint8_t* rgb)
{
    if (width <= 0 || height <= 0) return {};
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    put32be(ihdr, uint32_t(width));
    put32be(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    pngChunk(out, "IHDR", ihdr);

    // The filtered rows (filter 0), compressed by zlib.
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + size_t(y) * rowBytes, rgb + size_t(y + 1) * rowBytes);
    }
    uLongf zsize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zsize);
    if (compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    z.resize(zsize);
    pngChunk(out, "IDAT", z);
    pngChunk(out, "IEND", {});
    return out;
}

void videoReset()
{
    s_video = VideoState{};
    gpuReset();
}

}  // namespace host
