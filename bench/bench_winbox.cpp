// Toolkit text: printing a console page of 70 columns by 40 lines in the
// toolkit's text font (8 x 12 glyph cells blended through the screen's
// blitter with the colour), in characters per second, beside a plain loop
// that copies the same glyph cells, pre-rendered at 16 bits, into the screen
// row by row with memcpy: the ceiling of any glyph printer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "zu_benchscreen.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_kestrune_filebuffer.h"
#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace {

constexpr int32_t kW = 640, kH = 528, kColumns = 70, kLines = 40, kCellW = 8, kCellH = 12;

void setup()
{
    if (zu_winbox_isinstalled()) return;
    zu_bench_screen(kW, kH);
    zu_filememory_directinstall(ZU_KESTRUNE_FILEBUFFERNAME, zu_kestrune_filebuffer, zu_kestrune_filebuffersize);
    zu_filevirtual_insert(ZU_KESTRUNE_FILEBUFFERNAME, 0);
    zu_winbox_install();
    zu_filevirtual_delete(zu_filevirtual_getnamedfilevirtual(ZU_KESTRUNE_FILEBUFFERNAME));
    zu_filememory_uninstall(ZU_KESTRUNE_FILEBUFFERNAME);
}

// A page of source-like text, each line exactly 70 characters.
std::vector<std::string> page()
{
    std::vector<std::string> lines;
    const std::string words = "int32_t value = zu_winbox_getfontsizex(font) + 12; // width of a cell ";
    for (int32_t i = 0; i < kLines; i++) {
        std::string l;
        while (l.size() < size_t(kColumns)) l += words[(l.size() + size_t(i) * 7) % words.size()];
        lines.push_back(l);
    }
    return lines;
}

void setrate(benchmark::State& state)
{
    state.counters["chars/s"] =
        benchmark::Counter(double(kColumns * kLines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrintFontPage(benchmark::State& state)
{
    setup();
    const std::vector<std::string> lines = page();
    const int32_t color = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        for (int32_t i = 0; i < kLines; i++) zu_winbox_printfont(lines[size_t(i)].c_str(), 0, i * kCellH, 1, color);
        benchmark::DoNotOptimize(zu_screen_getbuffer());
        benchmark::ClobberMemory();
    }
    setrate(state);
}
// A fixed colour, and syntax colouring (-1).
BENCHMARK(BM_PrintFontPage)->Arg(0xFFFF)->Arg(-1)->ArgName("color");

void BM_MemcpyGlyphPage(benchmark::State& state)
{
    setup();
    const std::vector<std::string> lines = page();
    // The 96 glyph cells rendered once at 16 bits, one cell after another.
    std::vector<uint16_t> atlas(96 * kCellW * kCellH);
    for (int32_t ch = 32; ch < 128; ch++) {
        zu_screen_clear();
        const char text[2] = {char(ch), 0};
        zu_winbox_printfont(text, 0, 0, 1, 0xFFFF);
        const auto* s = static_cast<const uint16_t*>(zu_screen_getbuffer());
        for (int32_t y = 0; y < kCellH; y++)
            std::memcpy(&atlas[size_t(((ch - 32) * kCellH + y) * kCellW)], s + y * kW, kCellW * 2);
    }
    auto* screen = static_cast<uint16_t*>(zu_screen_getbuffer());
    for (auto _ : state) {
        for (int32_t i = 0; i < kLines; i++) {
            const std::string& l = lines[size_t(i)];
            for (int32_t c = 0; c < kColumns; c++) {
                const uint16_t* cell = &atlas[size_t((uint8_t(l[size_t(c)]) - 32) * kCellH * kCellW)];
                uint16_t* d = screen + i * kCellH * kW + c * kCellW;
                for (int32_t y = 0; y < kCellH; y++) std::memcpy(d + y * kW, cell + y * kCellW, kCellW * 2);
            }
        }
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
    setrate(state);
}
BENCHMARK(BM_MemcpyGlyphPage);

}  // namespace
