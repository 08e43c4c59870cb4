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
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_benchceiling.h"
#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_bitmap.h"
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

}  // namespace
