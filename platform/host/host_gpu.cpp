// The host GPU: its state (matrices, viewport, scissor, the raster controls),
// the textures and what the tests read back. The rasteriser is in
// host_gpu_raster.cpp (its vector rows in host_gpu_row.h), the set-up and
// the display lists in host_gpu_list.cpp.
#include "host/host_gpu.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#include "host/host_gpu_internal.h"
#include "host/host_video.h"

namespace host {

using namespace gpu_internal;

GpuService gpu_internal::s_gpu;

namespace {

// ---- textures ----

int32_t tileWidth(GpuFormat f) { return f == GpuFormat::kCmpr ? 8 : 4; }
int32_t tileHeight(GpuFormat f) { return f == GpuFormat::kCmpr ? 8 : 4; }
// A 4x4 tile takes 64 bytes at 4 bytes a texel or 32 at 2 bytes; an 8x8 kCmpr tile packs its 64
// texels into 32 bytes.
size_t tileBytes(GpuFormat f) { return f == GpuFormat::kRgba8 ? 64 : 32; }

// The expand helpers repeat the top bits in the freed low bits, so that 0 stays 0 and the largest
// value becomes 255; expand5(16) gives 132 and expand3(5) gives 182.
inline uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }
inline uint32_t expand4(uint32_t v) { return (v << 4) | v; }
inline uint32_t expand3(uint32_t v) { return (v << 5) | (v << 2) | (v >> 1); }

uint32_t from565(uint32_t v)
{
    return 0xFF000000u | (expand5(v >> 11) << 16) | (expand6((v >> 5) & 63) << 8) | expand5(v & 31);
}

// Reads one texel of a tiled image as ARGB. It does no range check: callers make sure that x and y
// lie inside and that the image holds gpuTextureBytes. For kRgb565, width 8, x 5 and y 2, the tile
// is 1 with ix 1 and iy 2, so the texel starts at byte 32 + 18 = 50.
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
            // The top bit picks the layout: set, an opaque colour of 5 bits a channel; clear, 3
            // bits of alpha and 4 a channel. So 0xFFFF is opaque white and 0x0F00 is fully
            // transparent red.
            if (v & 0x8000)
                return 0xFF000000u | (expand5((v >> 10) & 31) << 16) | (expand5((v >> 5) & 31) << 8) |
                       expand5(v & 31);
            return (expand3((v >> 12) & 7) << 24) | (expand4((v >> 8) & 15) << 16) | (expand4((v >> 4) & 15) << 8) |
                   expand4(v & 15);
        }
        case GpuFormat::kRgba8: {
            // The tile is split in halves: alpha and red pairs in the first 32 bytes, green and
            // blue pairs of the same texels in the next 32.
            const size_t i = size_t(iy * 4 + ix) * 2;
            return (uint32_t(p[i]) << 24) | (uint32_t(p[i + 1]) << 16) | (uint32_t(p[32 + i]) << 8) | p[33 + i];
        }
        case GpuFormat::kCmpr: {
            // The 8x8 tile holds four 4x4 blocks of 8 bytes, row by row: ix 5 and iy 2 fall into
            // block 1, at byte 8.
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
            // The order of the raw 16-bit colours is the mode switch: c0 above c1 gives two
            // colours at thirds; otherwise index 2 is the halfway colour and index 3 is
            // transparent.
            if (c0 > c1) return index == 2 ? mix(2, 1, 3) : mix(1, 2, 3);
            if (index == 2) return mix(1, 1, 2);
            return 0;  // transparent black
        }
    }
    return 0;
}

bool sameDecoded(const GpuService::Decoded& d, const GpuTexture& t, size_t need)
{
    return d.format == t.format && d.width == t.width && d.height == t.height && d.image.size() == need &&
           std::memcmp(d.image.data(), t.image, need) == 0;
}

// The texture decoded before from the same format, size and bytes, if any.
// An entry is kept only when none matched, so at most one matches: the
// entry last found at the texture's address is compared first (a texture
// loaded again is mostly the same memory), which spares comparing the
// others' bytes. An entry found there under the texture's own stamp holds
// its bytes of now (the owner stamps every write), so they are not read.
GpuService::Decoded* findDecoded(const GpuTexture& t, size_t need)
{
    if (t.stamp != 0)
        for (GpuService::Decoded& d : s_gpu.decoded)
            if (d.from == t.image && d.stamp == t.stamp && d.format == t.format && d.width == t.width &&
                d.height == t.height && d.image.size() == need)
                return &d;
    for (GpuService::Decoded& d : s_gpu.decoded)
        if (d.from == t.image && sameDecoded(d, t, need)) {
            d.stamp = t.stamp;
            return &d;
        }
    for (GpuService::Decoded& d : s_gpu.decoded)
        if (d.from != t.image && sameDecoded(d, t, need)) {
            d.from = t.image;
            d.stamp = t.stamp;
            return &d;
        }
    return nullptr;
}

// Keeps the texels just decoded (s_gpu.texels) with the bytes they came
// from, dropping the least recently used beyond the bound.
void keepDecoded(const GpuTexture& t, size_t need)
{
    GpuService& g = s_gpu;
    const size_t bytes = need + g.texels->size() * sizeof(uint32_t);
    // A texture too big for the whole bound is not kept, as making room would empty the list in
    // vain; it stays loaded through g.texels.
    if (bytes > kGpuDecodedBytes) return;
    while (!g.decoded.empty() && g.decodedBytes + bytes > kGpuDecodedBytes) {
        auto oldest = std::min_element(g.decoded.begin(), g.decoded.end(),
                                       [](const auto& a, const auto& b) { return a.used < b.used; });
        // Must mirror the sum added below, or decodedBytes drifts from what the list holds. The
        // texels are shared, so dropping an entry does not free those that g.texels still points
        // to.
        g.decodedBytes -= oldest->image.size() + oldest->texels->size() * sizeof(uint32_t);
        g.decoded.erase(oldest);
    }
    GpuService::Decoded d;
    d.format = t.format;
    d.width = t.width;
    d.height = t.height;
    d.image.assign(t.image, t.image + need);
    d.from = t.image;
    d.stamp = t.stamp;
    d.texels = g.texels;
    d.used = ++g.decodeClock;
    g.decoded.push_back(std::move(d));
    g.decodedBytes += bytes;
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
    // Maps depth to 0 at the near plane and 1 at the far one after division by w, which is -z.
    // With near 1 and far 101 this is -1.01; z = -101 gives (102.01 - 1.01) / 101 = 1.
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
    // 0 doubles as the refusal, which the callers test. Sizes round up to whole tiles: 2x2 in
    // kRgb565 still needs 32 bytes.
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
        // Texturing goes off, so that drawing does not go on with the texture loaded before.
        g.textured = false;
        return false;
    }
    ++g.loads;
    g.texWidth = texture->width;
    g.texHeight = texture->height;
    g.texShift = std::countr_zero(uint32_t(texture->width));
    g.textured = true;
    if (GpuService::Decoded* known = findDecoded(*texture, need)) {
        known->used = ++g.decodeClock;
        g.texels = known->texels;
        g.texelData = g.texels->data();
        return true;
    }
    // Each row has one extra texel, a copy of its first, so the right-hand neighbour of the last
    // column wraps round without a test. Width 4 makes a pitch of 5.
    const size_t pitch = size_t(texture->width) + 1;
    auto texels = std::make_shared<std::vector<uint32_t>>(pitch * size_t(texture->height));
    for (int32_t y = 0; y < texture->height; ++y) {
        uint32_t* row = texels->data() + size_t(y) * pitch;
        for (int32_t x = 0; x < texture->width; ++x) row[x] = decodeTexel(*texture, x, y);
        row[texture->width] = row[0];
    }
    g.texels = std::move(texels);
    g.texelData = g.texels->data();
    // Comes after g.texels is set, since keepDecoded takes the texels from there.
    keepDecoded(*texture, need);
    return true;
}

uint64_t gpuTextureStamp()
{
    // Stamps start at 1, leaving 0 for unstamped textures; the counter is atomic, so threads get
    // different stamps. gpuReset leaves it running, so older stamps are not handed out again.
    static std::atomic<uint64_t> s_stamps{0};
    return ++s_stamps;
}

void gpuSetIndexed(bool indexed) { s_gpu.indexed = indexed; }

void gpuSetArrays(const float* positions, const uint8_t* colours, const float* coords, int32_t count)
{
    // Only the pointers are kept, so the arrays must outlive their use in drawing.
    s_gpu.positions = positions;
    s_gpu.colours = colours;
    s_gpu.coords = coords;
    s_gpu.arrayCount = std::max(0, count);
}

// Scales a screen rectangle to a square kRgb565 image. A texture record over that memory needs a
// fresh stamp afterwards: with its old nonzero one, findDecoded would answer the texels from
// before the copy.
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
            // With h 480 and side 64, row 0 reads 3 lines below y and row 63 reads 476. 64-bit
            // arithmetic keeps the products from overflowing.
            const int64_t sy = int64_t(y) + (int64_t(2 * ty + 1) * h) / (2 * int64_t(side));
            const uint32_t argb = gfxPeekArgb(int32_t(std::clamp<int64_t>(sx, INT32_MIN, INT32_MAX)),
                                              int32_t(std::clamp<int64_t>(sy, INT32_MIN, INT32_MAX)));
            // Drops the low bits of each channel: 0xFFFF8040 becomes 31, 32 and 8, that is 0xFC08.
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
uint64_t gpuMemoFaces() { return s_gpu.memoFaces; }
uint64_t gpuMemoOneDepthFaces() { return s_gpu.memoOneDepthFaces; }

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
// The memos are dropped on either switch, so none made before it is used afterwards.
void gpuSetFaceMemo(bool on)
{
    s_gpu.memo = on;
    resetFaceMemos();
}
bool gpuRasterPathRuns(GpuRasterPath path) { return path != GpuRasterPath::kAvx2 || hasAvx2(); }

void gpuReset()
{
    // s_gather is a separate object, so this assignment does not clear it and it is reset on its
    // own. Textures kept decoded go with the old state, so the next load decodes again.
    s_gpu = GpuService{};
    resetKeptLists();
    resetFaceMemos();
    s_gather = Gathering{};
}

}  // namespace host
