// Video streams read and drawn on the 640 x 528 screen, in frames per second,
// each timed in every iteration beside the plain loop of the same work (the
// stream's reader, zu_videostream_read, on a second stream of the same file,
// then the decoded frame put on the screen by a plain loop: row copies, or the
// nearest-pixel zoom pixel by pixel; ratio_ref, target at most 1.0, the screen
// checked equal frame by frame before timing) and beside memcpy of the same
// decoded frames into the screen buffer (ratio_memcpy: the ceiling, which
// decodes nothing).
//
// BM_VideoDraw/clip:0: a 640 x 528 stream at method 11 (the block codec
// packed again), 10 frames, shown by the player with flags 2 (read and copied
// onto the screen, which it fills).
// BM_VideoDraw/clip:1: a 320 x 240 stream at method 10, 25 frames, shown by
// the player with flags 6 (read and zoomed to the whole screen).
// Both streams hold the sample files' busy picture (gradients and bands that
// move all over it, 25 frames per second, quantisation 20; at most 32,000
// bytes a frame at 640 x 528 and 8,000 at 320 x 240), written through the
// stream writer in memory when the benchmark starts. One iteration steps the
// player once per frame of the stream, on a forced frame time of one frame
// period; the plain loop reads the same frames and draws them into a frame
// of its own; the ceiling copies the frames decoded beforehand (640 x 528 or
// 320 x 240 pixels each) into the screen buffer. frames_s, plain_frames_s
// and memcpy_frames_s are the three sides' rates. The aim: at least 100 frames/s at
// 640 x 528, four times the 25 frames per second a movie needs.
//
// BM_VideoDecode: the 640 x 528 clip's 10 frames packed at method 11 (each
// against the one before, quantisation 20) and decoded one after the other
// by zu_crunch_fastunpack11 with a kept decoding state and work block, as
// the stream reader does, beside the plain decoder of the same format
// written from its description: the method-6 stage's Huffman codes walked
// down the tree bit by bit into LZ tokens or bytes, then the 8x8 blocks
// (copies from the previous frame, flat colours, gradients and palette
// layouts) written pixel by pixel (checked to give the same frames before
// timing, else the run aborts). frames_s is our rate. The aim: no more than
// the plain decoder's time (ratio_plain at most 1.0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_benchceiling.h"
#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_driver.h"
#include "zu_filememory.h"
#include "zu_mediagen.h"
#include "zu_modules.h"
#include "zu_plaindraw.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_videostream.h"

namespace {

constexpr int32_t kScreenW = 640, kScreenH = 528;
constexpr int32_t kQuantization = 20;

struct Clip {
    const char* name;
    int32_t w, h, method, frames, maxsize;
    bool zoom;
};
const Clip kClips[] = {{"bench_m11.vid", kScreenW, kScreenH, 11, 10, 32000, false},
                       {"bench_m10.vid", 320, 240, 10, 25, 8000, true}};

// The host headless on the C heap and the virtual clock, the modules linked,
// the screen set; once.
void startonce()
{
    static const bool started = [] {
        host::resetAll();
        host::Config config;
        config.virtualClock = true;
        config.driverHeapFromArena = false;
        config.quiet = true;
        host::setConfig(config);
        zu_driver_reset();
        zu_modules_reset();
        zu_modules_link();
        zu_bench_screen(kScreenW, kScreenH);
        return true;
    }();
    (void)started;
}

// The clip's file as a memory file, and its frames as the reader decodes them.
struct Prepared {
    bool good = false;
    std::vector<std::vector<uint8_t>> frames;
};

const Prepared& prepare(const Clip& c)
{
    static Prepared prepared[std::size(kClips)];
    Prepared& p = prepared[&c - kClips];
    if (p.good) return p;
    const std::string bytes = zu_mediagen_movingvid(c.name, c.w, c.h, c.method, c.frames, c.maxsize, kQuantization, true);
    if (bytes.empty()) return p;
    zu_filememory_directinstall(c.name, bytes.data(), int32_t(bytes.size()));
    zu_tvideostream* s = zu_videostream_new();
    if (s && zu_videostream_open(s, c.name, ZU_VIDEOSTREAM_READ) == 1 && zu_videostream_getbitmap(s)) {
        for (int32_t f = 0; f < c.frames && zu_videostream_read(s) == f; ++f) {
            const uint8_t* px = zu_bitmap_getpicture(zu_videostream_getbitmap(s));
            p.frames.emplace_back(px, px + size_t(c.w) * size_t(c.h) * 2);
        }
    }
    zu_videostream_close(s);
    zu_videostream_free(s);
    p.good = int32_t(p.frames.size()) == c.frames;
    return p;
}

void BM_VideoDraw(benchmark::State& state)
{
    startonce();
    const Clip& c = kClips[state.range(0)];
    const Prepared& p = prepare(c);
    if (!p.good) {
        state.SkipWithError("the stream could not be written or read back");
        return;
    }
    zu_tvideostream* s = zu_videostream_new();
    if (!s || zu_videostream_open(s, c.name, ZU_VIDEOSTREAM_READ) != 1) {
        zu_videostream_free(s);
        state.SkipWithError("the stream does not open");
        return;
    }
    // Flags 2 draw each frame (6: zoomed); with a frame time of one frame
    // period every step reads and draws the next frame.
    zu_tvideoplayer* player =
        zu_videostream_newplayer(s, c.zoom ? ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_ZOOM : ZU_VIDEOPLAYER_DRAW);
    if (!player) {
        zu_videostream_close(s);
        zu_videostream_free(s);
        state.SkipWithError("no player for the stream");
        return;
    }
    zu_sys_forcetimer(1000.0f / float(zu_videostream_getframepersecond(s)));
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    const size_t framebytes = size_t(c.w) * size_t(c.h) * 2, screenbytes = size_t(kScreenW) * kScreenH * 2;
    // The plain loop's stream and frame.
    zu_tvideostream* plainstream = zu_videostream_new();
    if (!plainstream || zu_videostream_open(plainstream, c.name, ZU_VIDEOSTREAM_READ) != 1) {
        zu_videostream_free(plainstream);
        zu_videostream_freeplayer(player);
        zu_videostream_close(s);
        zu_videostream_free(s);
        state.SkipWithError("the plain loop's stream does not open");
        return;
    }
    std::vector<uint8_t> plainscreen(screenbytes);
    std::memcpy(plainscreen.data(), screen, screenbytes);
    auto plainframe = [&](int32_t f) {
        if (zu_videostream_read(plainstream) != f) std::abort();
        const uint8_t* px = zu_bitmap_getpicture(zu_videostream_getbitmap(plainstream));
        if (c.zoom)
            zu_plain::nearest16(px, c.w, c.h, plainscreen.data(), kScreenW, kScreenH);
        else
            for (int32_t y = 0; y < c.h; y++)
                std::memcpy(plainscreen.data() + size_t(y) * kScreenW * 2, px + size_t(y) * c.w * 2, size_t(c.w) * 2);
    };
    // Frame by frame, the player's screen and the plain loop's agree.
    for (int32_t f = 0; f < c.frames; ++f) {
        if (zu_videostream_streamplayer(player) != 1 || s->currentframe != f) std::abort();
        plainframe(f);
        if (std::memcmp(screen, plainscreen.data(), screenbytes) != 0) {
            state.SkipWithError("the player's frame differs from the plain loop's");
            break;
        }
    }
    double worktime = 0, plaintime = 0, referencetime = 0;
    int64_t frames = 0;
    if (!state.error_occurred())
    zu_bench_compare_three(
        state, [] {},
        [&] {
            const double t0 = zu_bench_threadseconds();
            for (int32_t f = 0; f < c.frames; ++f)
                if (zu_videostream_streamplayer(player) != 1 || s->currentframe != f) std::abort();
            benchmark::DoNotOptimize(screen);
            benchmark::ClobberMemory();
            worktime += zu_bench_threadseconds() - t0;
            frames += c.frames;
        },
        [&] {
            const double t0 = zu_bench_threadseconds();
            for (int32_t f = 0; f < c.frames; ++f) plainframe(f);
            benchmark::DoNotOptimize(plainscreen.data());
            benchmark::ClobberMemory();
            plaintime += zu_bench_threadseconds() - t0;
        },
        [&] {
            const double t0 = zu_bench_threadseconds();
            for (int32_t f = 0; f < c.frames; ++f) {
                std::memcpy(screen, p.frames[size_t(f)].data(), framebytes);
                benchmark::DoNotOptimize(screen);
                benchmark::ClobberMemory();
            }
            referencetime += zu_bench_threadseconds() - t0;
        });
    // The warm-up runs are counted as well: the three sides the same number of times.
    state.counters["frames_s"] = worktime > 0 ? double(frames) / worktime : 0;
    state.counters["plain_frames_s"] = plaintime > 0 ? double(frames) / plaintime : 0;
    state.counters["memcpy_frames_s"] = referencetime > 0 ? double(frames) / referencetime : 0;
    zu_videostream_close(plainstream);
    zu_videostream_free(plainstream);
    zu_sys_forcetimer(0);
    zu_videostream_freeplayer(player);
    zu_videostream_close(s);
    zu_videostream_free(s);
}
BENCHMARK(BM_VideoDraw)->Arg(0)->Arg(1)->ArgName("clip")->UseManualTime()->Unit(benchmark::kMillisecond);


// --- the plain decoder of method 11 ---

// Bits read from the top of each byte down.
struct PlainBits {
    const uint8_t* p;
    size_t size, at = 0;
    bool ok = true;
    int32_t bit()
    {
        if (at >= size * 8) {
            ok = false;
            return 0;
        }
        const int32_t b = (p[at >> 3] >> (7 - (at & 7))) & 1;
        ++at;
        return b;
    }
    int32_t bits(int32_t n)
    {
        int32_t v = 0;
        for (int32_t i = 0; i < n; ++i) v = (v << 1) | bit();
        return v;
    }
};

// A Huffman stream in the tree form (marker 0xFF, the root, the inner
// nodes' children), its symbols taken one at a time by walking the tree.
struct PlainHuffman {
    PlainBits in;
    int32_t root = -1;
    int32_t child[512][2] = {};
    bool open(const uint8_t* p, size_t size)
    {
        if (size < 1 || p[0] != 0xFF) return false;
        in = PlainBits{p + 1, size - 1};
        root = in.bits(9);
        const int32_t count = 256 + in.bits(8);
        for (int32_t i = 256; i < count; ++i) {
            child[i][0] = in.bits(9);
            child[i][1] = in.bits(9);
        }
        return in.ok && root < count;
    }
    int32_t symbol()
    {
        int32_t node = root;
        for (int32_t steps = 0; node >= 256 && steps < 512; ++steps) node = child[node][in.bit()];
        return node < 256 && in.ok ? node : -1;
    }
};

// The LZ tokens of n bytes from next() (-1: none left) into d.
template <class Next>
bool plainlz(Next next, uint8_t* d, int32_t n)
{
    int32_t pos = 0;
    while (pos < n) {
        const int32_t t = next();
        if (t < 0) return false;
        if (t < 0x80) {
            for (int32_t k = 0; k <= t; ++k) {
                const int32_t v = next();
                if (v < 0 || pos >= n) return false;
                d[pos++] = uint8_t(v);
            }
            continue;
        }
        const int32_t len = (t & 0x3F) + 1;
        int32_t dist;
        if (t < 0xC0) {
            const int32_t hi = next(), lo = next();
            if (hi < 0 || lo < 0) return false;
            dist = (hi << 8 | lo) + 1;
        } else {
            const int32_t lo = next();
            if (lo < 0) return false;
            dist = lo + 1;
        }
        if (dist > pos || len > n - pos) return false;
        for (int32_t k = 0; k < len; ++k, ++pos) d[pos] = d[pos - dist];
    }
    return true;
}

// Method 6: the method byte, then that method's data (0, 3, 4 and 5 here).
bool plainunpack6(const uint8_t* p, size_t size, uint8_t* d, int32_t n)
{
    if (size < 1) return false;
    const uint8_t* q = p + 1;
    const size_t left = size - 1;
    size_t at = 0;
    switch (p[0]) {
    case 0:
        if (left < size_t(n)) return false;
        std::memcpy(d, q, size_t(n));
        return true;
    case 3:
        return plainlz([&] { return at < left ? int32_t(q[at++]) : -1; }, d, n);
    case 4:
    case 5: {
        static PlainHuffman h;
        if (!h.open(q, left)) return false;
        if (p[0] == 5) return plainlz([&] { return h.symbol(); }, d, n);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t v = h.symbol();
            if (v < 0) return false;
            d[i] = uint8_t(v);
        }
        return true;
    }
    default:
        std::fprintf(stderr, "BM_VideoDecode: the plain decoder has no method %d stage\n", int(p[0]));
        std::abort();
    }
}

struct PlainRgb {
    int32_t r, g, b;
};
PlainRgb plainexpand(uint16_t v) { return {(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8}; }
uint16_t plainreduce(int32_t r, int32_t g, int32_t b) { return uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3)); }
uint16_t plainmix(uint16_t p, uint16_t q, int32_t wp, int32_t wq, int32_t div, bool round)
{
    const PlainRgb a = plainexpand(p), b = plainexpand(q);
    const int32_t k = round ? div / 2 : 0;
    return plainreduce((wp * a.r + wq * b.r + k) / div, (wp * a.g + wq * b.g + k) / div, (wp * a.b + wq * b.b + k) / div);
}

// Where the palette index of pixel (x, y) lies for each layout.
int32_t plainplace(int32_t layout, int32_t x, int32_t y)
{
    switch (layout) {
    case 0: return (y / 4) * 2 + x / 4;
    case 1: return (y / 4) * 4 + x / 4 + 2 * ((y % 4) / 2);
    case 2: return (y / 4) * 4 + x / 2;
    case 3: return (y / 2) * 4 + x / 2;
    case 4: return y * 4 + x / 2;
    case 5: return ((y / 2) * 2 + x / 4) * 4 + x % 4;
    default: return (y * 2 + x / 4) * 4 + x % 4;
    }
}

// The 8x8 blocks of one frame from the stream at s (size bytes).
bool plainblocks(const uint8_t* s, size_t size, const uint16_t* previous, uint16_t* d, int32_t w, int32_t h)
{
    size_t at = 0;
    bool ok = true;
    auto byte = [&] {
        if (at >= size) {
            ok = false;
            return 0;
        }
        return int32_t(s[at++]);
    };
    auto colour = [&] {
        const int32_t hi = byte();
        return uint16_t(hi << 8 | byte());
    };
    int32_t modes = byte(), used = 0;
    auto field = [&] {
        if (used == 4) modes = byte(), used = 0;
        return (modes >> (6 - 2 * used++)) & 3;
    };
    static const int32_t kIndexBytes[] = {1, 2, 2, 4, 8, 8, 16};
    for (int32_t by = 0; by + 8 <= h; by += 8) {
        for (int32_t bx = 0; bx + 8 <= w; bx += 8) {
            uint16_t* o = d + size_t(by) * size_t(w) + size_t(bx);
            const int32_t mode = field();
            if (mode == 0) {
                const int32_t b = byte();
                const int32_t sx = bx + (b & 15) - 8, sy = by + (b >> 4) - 8;
                if (!ok || !previous || sx < 0 || sy < 0 || sx > w - 8 || sy > h - 8) return false;
                for (int32_t y = 0; y < 8; ++y)
                    for (int32_t x = 0; x < 8; ++x) o[size_t(y) * size_t(w) + size_t(x)] = previous[size_t(sy + y) * size_t(w) + size_t(sx + x)];
            } else if (mode == 1) {
                const uint16_t c = colour();
                for (int32_t y = 0; y < 8; ++y)
                    for (int32_t x = 0; x < 8; ++x) o[size_t(y) * size_t(w) + size_t(x)] = c;
            } else {
                const int32_t sub = field();
                uint16_t pal[4];
                if (mode == 3 && sub == 0) {
                    // A gradient: the left and right columns between the
                    // corners, each row between its ends, in sevenths.
                    for (auto& c : pal) c = colour();
                    uint16_t g[64];
                    for (int32_t y = 0; y < 8; ++y) {
                        g[y * 8] = plainmix(pal[0], pal[2], 7 - y, y, 7, false);
                        g[y * 8 + 7] = plainmix(pal[1], pal[3], 7 - y, y, 7, false);
                    }
                    g[0] = pal[0], g[7] = pal[1], g[56] = pal[2], g[63] = pal[3];
                    for (int32_t y = 0; y < 8; ++y)
                        for (int32_t x = 1; x < 7; ++x) g[y * 8 + x] = plainmix(g[y * 8], g[y * 8 + 7], 7 - x, x, 7, false);
                    for (int32_t y = 0; y < 8; ++y)
                        for (int32_t x = 0; x < 8; ++x) o[size_t(y) * size_t(w) + size_t(x)] = g[y * 8 + x];
                } else {
                    int32_t layout;
                    if (mode == 2) {
                        pal[0] = colour();
                        pal[3] = colour();
                        pal[1] = plainmix(pal[0], pal[3], 2, 1, 3, true);
                        pal[2] = plainmix(pal[0], pal[3], 1, 2, 3, true);
                        layout = sub;
                    } else {
                        for (auto& c : pal) c = colour();
                        layout = 3 + sub;
                    }
                    uint8_t idx[16] = {};
                    for (int32_t i = 0; i < kIndexBytes[layout] && i < 16; ++i) idx[i] = uint8_t(byte());
                    for (int32_t y = 0; y < 8; ++y)
                        for (int32_t x = 0; x < 8; ++x) {
                            const int32_t k = plainplace(layout, x, y);
                            o[size_t(y) * size_t(w) + size_t(x)] = pal[(idx[k >> 2] >> (6 - 2 * (k & 3))) & 3];
                        }
                }
            }
            if (!ok) return false;
        }
    }
    return ok;
}

// A method-11 frame: the block stream's size, then that stream packed with
// method 6.
bool plainframe(const std::vector<uint8_t>& packed, std::vector<uint8_t>& work, const uint16_t* previous, uint16_t* d,
                int32_t w, int32_t h)
{
    if (packed.size() < 4) return false;
    const uint32_t s = uint32_t(packed[0]) | uint32_t(packed[1]) << 8 | uint32_t(packed[2]) << 16 | uint32_t(packed[3]) << 24;
    if (s > work.size()) return false;
    return plainunpack6(packed.data() + 4, packed.size() - 4, work.data(), int32_t(s)) &&
           plainblocks(work.data(), s, previous, d, w, h);
}

void BM_VideoDecode(benchmark::State& state)
{
    startonce();
    const Clip& c = kClips[0];
    const Prepared& p = prepare(c);
    if (!p.good) {
        state.SkipWithError("the stream could not be written or read back");
        return;
    }
    const size_t pixels = size_t(c.w) * size_t(c.h);
    // The frames packed one after the other, each against the one before.
    std::vector<std::vector<uint8_t>> packed;
    for (int32_t f = 0; f < c.frames; ++f) {
        std::vector<uint8_t> out(size_t(zu_crunch_getsize(int32_t(pixels * 2))));
        int32_t size = int32_t(out.size());
        const uint16_t* previous = f > 0 ? reinterpret_cast<const uint16_t*>(p.frames[size_t(f) - 1].data()) : nullptr;
        if (zu_crunch_pack11(reinterpret_cast<const uint16_t*>(p.frames[size_t(f)].data()), previous, out.data(), c.w, c.h,
                             &size, kQuantization) != 0) {
            state.SkipWithError("method 11 refused a frame");
            return;
        }
        out.resize(size_t(size));
        packed.push_back(std::move(out));
    }
    std::vector<std::vector<uint16_t>> ours(size_t(c.frames), std::vector<uint16_t>(pixels)), plain = ours;
    std::vector<uint8_t> work(size_t(4) * pixels + 65536), plainwork(work.size());
    zu_tcrunchunpack4* unpack = zu_crunch_startunpack4();
    auto decodeours = [&] {
        for (int32_t f = 0; f < c.frames; ++f) {
            const uint8_t* s = packed[size_t(f)].data();
            uint16_t* d = ours[size_t(f)].data();
            if (zu_crunch_fastunpack11(unpack, work.data(), &s, f > 0 ? ours[size_t(f) - 1].data() : nullptr, &d, c.w, c.h,
                                       int32_t(packed[size_t(f)].size())) != 0)
                std::abort();
        }
        benchmark::ClobberMemory();
    };
    auto decodeplain = [&] {
        for (int32_t f = 0; f < c.frames; ++f)
            if (!plainframe(packed[size_t(f)], plainwork, f > 0 ? plain[size_t(f) - 1].data() : nullptr,
                            plain[size_t(f)].data(), c.w, c.h))
                std::abort();
        benchmark::ClobberMemory();
    };
    decodeours();
    decodeplain();
    if (ours != plain) {
        std::fprintf(stderr, "BM_VideoDecode: the frames differ from the plain decoder's\n");
        std::abort();
    }
    double worktime = 0;
    zu_bench_compare(
        state, "ratio_plain",
        [&] {
            const double t0 = zu_bench_threadseconds();
            decodeours();
            worktime += zu_bench_threadseconds() - t0;
        },
        decodeplain);
    state.counters["frames_s"] = worktime > 0 ? double(state.iterations() + 1) * c.frames / worktime : 0;
    size_t bytes = 0;
    for (const auto& b : packed) bytes += b.size();
    state.counters["packed_bytes_frame"] = double(bytes) / double(c.frames);
    zu_crunch_endunpack4(unpack);
}
BENCHMARK(BM_VideoDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
