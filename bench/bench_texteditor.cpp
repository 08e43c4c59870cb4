// The source editor. Frames: one frame of a 20,000-line document with 40
// line bitmaps (the window displayed, the view clamped and every visible row
// drawn: cursor bar, bitmaps with their 342-line look-back, syntax colours)
// beside the window displayed and the same rows printed directly with the
// line's syntax class (ratio frame/print, target at most 1.3). Blocks: "Select
// all" replayed, "Copy F3" and "Paste F4" at the end of the document, beside
// copying the lines into a vector of strings and appending them to another
// (ratio blocks/vectors, target at most 3); the document is made afresh,
// untimed, before each side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_bitmap.h"
#include "zu_screen.h"
#include "zu_testpack.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_texteditor_internal.h"
#include "zu_winboxfont.h"

namespace {

constexpr int32_t kW = 640, kH = 528, kLines = 20000, kBitmaps = 40;

void setup()
{
    if (zu_winbox_isinstalled()) return;
    host::Config c = host::config();
    c.arena1Size = 512ull << 20;
    host::setConfig(c);
    zu_bench_screen(kW, kH);
    zu_test_installtoolkit();
}

zu_ttexteditor* document(bool bitmaps)
{
    zu_ttexteditor* d = zu_winbox_texteditornew();
    char line[ZU_TEXTEDITOR_LINESIZE];
    for (int32_t i = 0; i < kLines; i++) {
        std::snprintf(line, sizeof line, "    value%d = zu_winbox_getfontsizex(%d) + 12; // cell \"%d\"", i, i % 7, i);
        zu_winbox_texteditorinsertline(d, line, -1, -1, -1);
    }
    if (bitmaps) {
        for (int32_t b = 0; b < kBitmaps; b++) {
            const std::string name = "pic" + std::to_string(b);
            zu_tbitmap* pic = zu_bitmap_create(name.c_str(), 64 + b, 48 + 4 * b, 16);
            zu_bitmap_drawbox(pic, 0, 0, 64 + b, 48 + 4 * b, 255, 40 * (b % 6), 90, 200, 0, 255, 255, 255, 255);
            zu_winbox_texteditorinsertbitmap(d, pic);
            // Around the view (lines 9,700 to 10,100): some above it, some in it.
            zu_winbox_texteditorsetline(d, "// picture", -1, b, 9700 + b * 10);
        }
    }
    return d;
}

void BM_EditorFrame(benchmark::State& state)
{
    setup();
    zu_twbtexteditor e;
    e.doc = document(true);
    e.columns = (kW - 60) / 8;
    e.rows = (kH - 90) / 12;
    if (!zu_ted_open(e, "Benchmark", -1, -1)) {
        state.SkipWithError("no toolkit");
        return;
    }
    zu_ted_moveto(e, 4, 10000);
    zu_ted_frame(e, true);
    const int32_t ox = zu_winbox_windowgetrealposxressource(e.window, "Editor") + 3;
    const int32_t oy = zu_winbox_windowgetrealposyressource(e.window, "Editor") + 3;
    const int32_t ch = zu_winbox_getfontsizey(1);
    zu_bench_compare(
        state, "frame/print",
        [&] {
            zu_winbox_windowdisplay(e.window);
            zu_ted_frame(e, true);
            benchmark::ClobberMemory();
        },
        [&] {
            zu_winbox_windowdisplay(e.window);
            const int32_t top = ptr_twinbox.editorfirstline;
            for (int32_t r = 0; r < e.rows; r++) {
                char* text = nullptr;
                zu_winbox_texteditorgetline(e.doc, &text, nullptr, nullptr, top + r);
                if (!text) break;
                char row[ZU_TEXTEDITOR_LINESIZE];
                std::snprintf(row, size_t(e.columns) + 2, "%s", text);
                zu_winbox_printfont(row, ox, oy + r * ch, 1, zu_winbox_getsyntaxcolorfont(text, 0));
            }
            benchmark::ClobberMemory();
        });
    state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    zu_winbox_windowkill(e.window);
    zu_winbox_texteditorfree(e.doc);
}
BENCHMARK(BM_EditorFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SelectCopyPaste(benchmark::State& state)
{
    setup();
    zu_twbtexteditor e;
    std::vector<std::string> copied, pasted;
    zu_bench_compare_eachprepared(
        state, "blocks/vectors",
        [&] {
            zu_winbox_texteditorfree(e.doc);
            e.doc = document(false);
            zu_ted_clipclear();
            copied.clear();
            pasted.clear();
        },
        [&] {
            zu_ted_moveto(e, 0, 0);
            zu_ted_selectall(e);
            while (!e.queue.empty()) zu_ted_handle(e, zu_ted_nextkey(e), 0);
            zu_ted_handle(e, ZU_TEDKEY_F3, 0);
            zu_ted_moveto(e, zu_ted_length(e, kLines - 1), kLines - 1);
            zu_ted_handle(e, ZU_TEDKEY_F4, 0);
            benchmark::DoNotOptimize(e.doc->nbline);
        },
        [&] {
            for (int32_t i = 0; i < kLines; i++) {
                char* text = nullptr;
                zu_winbox_texteditorgetline(e.doc, &text, nullptr, nullptr, i);
                copied.emplace_back(text);
            }
            for (int32_t i = 0; i < kLines; i++) {
                char* text = nullptr;
                zu_winbox_texteditorgetline(e.doc, &text, nullptr, nullptr, i);
                pasted.emplace_back(text);
            }
            pasted.insert(pasted.end(), copied.begin(), copied.end());
            benchmark::DoNotOptimize(pasted.data());
        });
    state.counters["lines/s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
    zu_winbox_texteditorfree(e.doc);
    zu_ted_clipclear();
}

}  // namespace

BENCHMARK(BM_SelectCopyPaste)->UseManualTime()->Unit(benchmark::kMillisecond);
