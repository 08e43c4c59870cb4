// Foreign image readers decoding a 640 x 480 picture from a memory file, in
// every format with its coded variant, beside a memcpy of the decoded bytes
// as the ceiling; then the filters, flips, turns and shifts on the same size.
// Rates in pixels per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/draw2d/imagefixtures.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"

namespace {

using namespace imagefixtures;
// Both sides divide by 4, which the fixtures below rely on: the DDS case counts whole 4 x 4 blocks
// (160 x 120), and BMP rows of 640 or 1,920 bytes are already multiples of 4, so they are appended
// without padding.
constexpr int32_t kW = 640, kH = 480;

void setrate(benchmark::State& state, int64_t pixels)
{
    // The count passed in is for one iteration; the library scales it by the iterations run and
    // divides by the time, so callers give one picture's 307,200 pixels.
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

// A picture with smooth areas (runs for the coders) and busy ones.
uint8_t index(int32_t x, int32_t y)
{
    // Squares of 16 x 16 equal values give long runs; the sum peaks at 39 + 14 = 53, so it stays
    // within the mask.
    if (y < kH / 2) return static_cast<uint8_t>((x / 16 + y / 16) & 0x3F);
    // Neighbours along a row differ by 14 to 22 modulo 256 here, so no horizontal run forms and
    // the coders take their literal branches.
    return static_cast<uint8_t>((x * 7 + y * 13 + ((x * y) >> 5)) & 0xFF);
}

Bytes indices()
{
    Bytes p;
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) p.push_back(index(x, y));
    return p;
}

// ByteRun1 of one row.
void byterun1(Bytes& out, const uint8_t* row, int32_t n)
{
    int32_t i = 0;
    while (i < n) {
        int32_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) run++;
        if (run >= 2) {
            // A run of 2 to 128 is coded as 255 down to 129, then the value once: three 7s give
            // 254, 7. Literal counts use 0 to 127, so the two ranges never meet.
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // The literal stretch stops just before the next equal pair, leaving it to the run branch:
        // 5 6 7 7 gives 1, 5, 6 and then 255, 7.
        int32_t lit = 1;
        while (i + lit < n && lit < 128 && !(i + lit + 1 < n && row[i + lit] == row[i + lit + 1])) lit++;
        out.push_back(static_cast<uint8_t>(lit - 1));
        out.insert(out.end(), row + i, row + i + lit);
        i += lit;
    }
}

// Codes one row per call, so no run crosses a row's end. A count byte is 192 + run, which caps a
// run at 63 (255): three 5s give 195, 5, and a lone 200 gives 193, 200.
void pcxrle(Bytes& out, const uint8_t* row, int32_t n)
{
    for (int32_t i = 0; i < n;) {
        int32_t run = 1;
        while (i + run < n && run < 63 && row[i + run] == row[i]) run++;
        if (run > 1 || row[i] > 192) {
            out.push_back(static_cast<uint8_t>(192 + run));
            out.push_back(row[i]);
        } else {
            out.push_back(row[i]);
        }
        i += run;
    }
}

// TGA packets over 3-byte pixels.
void tgarle(Bytes& out, const uint8_t* p, int32_t n)
{
    // Takes pixel indices, not byte offsets; n and the packet lengths also count pixels, hence the
    // factor of 3 wherever p is addressed.
    auto same = [&](int32_t a, int32_t b) { return std::memcmp(p + a * 3, p + b * 3, 3) == 0; };
    for (int32_t i = 0; i < n;) {
        int32_t run = 1;
        while (i + run < n && run < 128 && same(i, i + run)) run++;
        if (run > 1) {
            // The top bit marks a run packet and the low seven bits hold the length less one, so
            // 128 pixels give 0xFF; a single pixel follows.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), p + i * 3, p + i * 3 + 3);
            i += run;
            continue;
        }
        int32_t lit = 1;
        while (i + lit < n && lit < 128 && !(i + lit + 1 < n && same(i + lit, i + lit + 1))) lit++;
        out.push_back(static_cast<uint8_t>(lit - 1));
        out.insert(out.end(), p + i * 3, p + (i + lit) * 3);
        i += lit;
    }
}

// The three bytes all derive from one index value (100 gives 100, 44, 155, the second wrapping),
// so equal indices stay equal pixels and the runs survive in colour.
Bytes bgr()
{
    Bytes p;
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) {
            const uint8_t v = index(x, y);
            putbytes(p, {v, static_cast<uint8_t>(v * 3), static_cast<uint8_t>(255 - v)});
        }
    return p;
}

// Always fills a 32-bit picture first, since the loop writes four bytes a pixel, and converts it
// to the asked depth afterwards. The caller frees the bitmap.
zu_tbitmap* colourpicture(int32_t depth)
{
    zu_tbitmap* b = zu_bitmap_create("bench", kW, kH, 32);
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) {
            const uint8_t v = index(x, y);
            uint8_t* p = b->picture + (int64_t(y) * kW + x) * 4;
            p[0] = 255;
            p[1] = v;
            p[2] = static_cast<uint8_t>(v * 3);
            p[3] = static_cast<uint8_t>(255 - v);
        }
    zu_bitmap_convert(b, depth);
    return b;
}

// Runs a library writer against a memory file and returns its bytes. They are copied out before
// the uninstall, after which the buffer must not be used; the bitmap stays the caller's.
Bytes written(void (*save)(zu_tbitmap*, const char*), zu_tbitmap* b, const char* name)
{
    zu_filememory_directcreate(name);
    save(b, name);
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    Bytes out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    zu_filememory_uninstall(name);
    return out;
}

// The format argument of BM_Decode: 0 .bpq, 1 IFF raw, 2 IFF ByteRun1, 3 PCX
// raw, 4 PCX run-length, 5 GIF, 6 TGA 24 bits raw, 7 TGA 24 bits run-length,
// 8 TGA 32 bits raw (the writer's file), 9 BMP 8 bits, 10 BMP 24 bits, 11 DDS
// DXT1, 12 DDS DXT5.
enum Format { kBpq, kIffRaw, kIffRun, kPcxRaw, kPcxRle, kGif, kTgaRaw, kTgaRle, kTga32, kBmp8, kBmp24, kDxt1, kDxt5 };

// Pairs a file's bytes with the reader that takes them, so one timed loop serves every format.
struct Built {
    const char* name;
    zu_tbitmap* (*load)(const char*);
    Bytes file;
};

Built build(Format f)
{
    const Bytes idx = indices();
    switch (f) {
    case kBpq: return {"bench.bpq", zu_bitmap_loadbpq, bpq(kW, kH, "00FF", "NC", rgbtable(256), idx)};
    case kIffRaw:
    case kIffRun: {
        Iff iff;
        iff.width = kW;
        iff.height = kH;
        iff.compression = f == kIffRun;
        // Each row is coded on its own, so a packet ends at the row's end at the latest.
        if (f == kIffRun)
            for (int32_t y = 0; y < kH; y++) byterun1(iff.body, idx.data() + y * kW, kW);
        else iff.body = idx;
        return {"bench.iff", zu_bitmap_loadiff, iff.build()};
    }
    case kPcxRaw:
    case kPcxRle: {
        Pcx pcx;
        pcx.encoding = f == kPcxRle;
        // The maxima are inclusive: 639 and 479 describe 640 x 480.
        pcx.xmax = kW - 1;
        pcx.ymax = kH - 1;
        pcx.bytesperline = kW;
        if (f == kPcxRle)
            for (int32_t y = 0; y < kH; y++) pcxrle(pcx.data, idx.data() + y * kW, kW);
        else pcx.data = idx;
        return {"bench.pcx", zu_bitmap_loadpcx, pcx.build()};
    }
    case kGif: {
        zu_tbitmap* b = zu_bitmap_create("bench", kW, kH, 8);
        std::memcpy(b->picture, idx.data(), idx.size());
        Bytes file = written(zu_bitmap_savegif, b, "bench.gif");
        zu_bitmap_free(b);
        return {"bench.gif", zu_bitmap_loadgif, file};
    }
    case kTgaRaw:
    case kTgaRle: {
        Tga tga;
        tga.width = kW;
        tga.height = kH;
        tga.descriptor = 0;
        // In TGA, type 10 is run-length true colour and type 2 is the raw form.
        tga.type = f == kTgaRle ? 10 : 2;
        const Bytes p = bgr();
        // The whole picture goes through as one stretch of pixels, so packets may run on from one
        // row into the next.
        if (f == kTgaRle) tgarle(tga.pixels, p.data(), kW * kH);
        else tga.pixels = p;
        return {"bench.tga", zu_bitmap_loadtga, tga.build()};
    }
    case kTga32: {
        zu_tbitmap* b = colourpicture(32);
        Bytes file = written(zu_bitmap_savetga, b, "bench.tga");
        zu_bitmap_free(b);
        return {"bench.tga", zu_bitmap_loadtga, file};
    }
    case kBmp8:
    case kBmp24: {
        Bmp bmp;
        bmp.width = kW;
        bmp.height = kH;
        bmp.bits = f == kBmp8 ? 8 : 24;
        if (f == kBmp8) {
            for (int32_t i = 0; i < 256; i++) putbytes(bmp.table, {uint8_t(i), uint8_t(i), uint8_t(i), 0});
            bmp.rows = idx;
        } else {
            bmp.rows = bgr();
        }
        return {"bench.bmp", zu_bitmap_loadbmp, bmp.build()};
    }
    case kDxt1:
    case kDxt5: {
        Dds dds;
        dds.width = kW;
        dds.height = kH;
        dds.fourcc = f == kDxt1 ? "DXT1" : "DXT5";
        const int32_t blocksize = f == kDxt1 ? 8 : 16;
        uint32_t seed = 7;
        // 19,200 blocks: 153,600 bytes for DXT1 and 307,200 for DXT5. The fixed seed makes the
        // same file on each run.
        for (int32_t i = 0; i < (kW / 4) * (kH / 4) * blocksize; i++) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            dds.blocks.push_back(static_cast<uint8_t>(seed >> 24));
        }
        return {"bench.dds", zu_bitmap_loaddds, dds.build()};
    }
    }
    return {};
}

void BM_Decode(benchmark::State& state)
{
    zu_bitmap_install();
    // Built before the loop, so encoding is not timed, and kept alive until after the uninstall,
    // so the installed bytes outlast every load.
    const Built built = build(static_cast<Format>(state.range(0)));
    zu_filememory_directinstall(built.name, built.file.data(), static_cast<int32_t>(built.file.size()));
    for (auto _ : state) {
        zu_tbitmap* b = built.load(built.name);
        if (!b) {
            state.SkipWithError("the picture did not load");
            break;
        }
        // Crunching sits inside the timed loop, so the rate covers it and the free as well as the
        // load.
        zu_bitmap_crunch(b, 0);
        benchmark::DoNotOptimize(b->picture);
        zu_bitmap_free(b);
    }
    zu_filememory_uninstall(built.name);
    state.counters["file bytes"] = static_cast<double>(built.file.size());
    setrate(state, int64_t(kW) * kH);
}
BENCHMARK(BM_Decode)
    ->ArgName("format")
    ->Arg(kBpq)
    ->Arg(kIffRaw)
    ->Arg(kIffRun)
    ->Arg(kPcxRaw)
    ->Arg(kPcxRle)
    ->Arg(kGif)
    ->Arg(kTgaRaw)
    ->Arg(kTgaRle)
    ->Arg(kTga32)
    ->Arg(kBmp8)
    ->Arg(kBmp24)
    ->Arg(kDxt1)
    ->Arg(kDxt5);

// The ceiling: a copy of the decoded picture's bytes (1, 3 or 4 per pixel).
void BM_MemcpyDecoded(benchmark::State& state)
{
    const size_t n = size_t(kW) * kH * static_cast<size_t>(state.range(0));
    // Filling both buffers here touches their pages before timing starts.
    std::vector<uint8_t> a(n, 1), b(n);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        // Makes the compiler treat the copied bytes as observed, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    setrate(state, int64_t(kW) * kH);
}
BENCHMARK(BM_MemcpyDecoded)->ArgName("bytes per pixel")->Arg(1)->Arg(3)->Arg(4);

// Filters, flips, turns and shifts of a 640 x 480 picture.
// The filter argument of BM_Filter: 0 smooth, 1 smoothmore, 2 height to
// normal map, 3 emboss bump map, 4 hflip, 5 vflip, 6 rotateleft, 7 two-way shift.
enum Filter { kSmooth, kSmoothMore, kNormalMap, kEmboss, kHflip, kVflip, kRotate, kShift };

void BM_Filter(benchmark::State& state)
{
    zu_bitmap_install();
    const auto f = static_cast<Filter>(state.range(0));
    zu_tbitmap* master = colourpicture(static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        // The filters work on the bitmap they are given, so each iteration starts from a fresh
        // copy of the master; copying and freeing happen while the clock is paused.
        zu_tbitmap* b = zu_bitmap_copy(master);
        state.ResumeTiming();
        switch (f) {
        case kSmooth: zu_bitmap_smooth(b); break;
        case kSmoothMore: zu_bitmap_smoothmore(b); break;
        case kNormalMap: zu_bitmap_heighttonormalmap(b); break;
        case kEmboss: zu_bitmap_heighttoembossbumpmap1(b); break;
        case kHflip: zu_bitmap_hflip(b); break;
        case kVflip: zu_bitmap_vflip(b); break;
        case kRotate: zu_bitmap_rotateleft(b); break;
        case kShift: zu_bitmap_shift(b, 17, -9); break;
        }
        benchmark::DoNotOptimize(b->picture);
        state.PauseTiming();
        zu_bitmap_free(b);
        state.ResumeTiming();
    }
    zu_bitmap_free(master);
    setrate(state, int64_t(kW) * kH);
}
BENCHMARK(BM_Filter)
    ->ArgNames({"filter", "depth"})
    ->ArgsProduct({{kSmooth, kSmoothMore, kNormalMap, kEmboss, kHflip, kVflip, kRotate, kShift}, {32, 16}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
