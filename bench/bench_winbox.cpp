// Toolkit text: printing a console page of 70 columns by 40 lines in the
// toolkit's text font (8 x 12 glyph cells of an 8-bit picture blended through
// the screen's blitter in mode 11 with the colour), in characters per second,
// beside the plain loop that blends the same cells pixel by pixel with the
// same formula (tests/draw2d/zu_plaindraw.h) and works out the syntax
// colours itself, checked equal to ours before timing (ratio_ref, target: at
// most 1.0), and beside a copy of the same glyph cells, pre-rendered at 16
// bits, into the screen row by row with memcpy (ratio_memcpy: the ceiling of
// any glyph printer, which does not blend), all timed in every iteration.
// Field trees as
// text: a field of 100,000 keys exported to a text document beside a plain
// loop formatting the same lines into rows of the document's width.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zu_benchceiling.h"
#include "zu_benchcompare.h"
#include "zu_plaindraw.h"
#include "zu_benchscreen.h"
#include "zu_mouse.h"
#include "host/host_config.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_screen.h"
#include "zu_testpack.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"
#include "zu_winbox_internal.h"

namespace {

constexpr int32_t kW = 640, kH = 528, kColumns = 70, kLines = 40, kCellW = 8, kCellH = 12;

void setup()
{
    if (zu_winbox_isinstalled()) return;
    // The field of the export benchmark and its documents (some 130 MB) come
    // from the driver's memory: the first arena's budget, set before the
    // first block is taken.
    host::Config c = host::config();
    c.arena1Size = 512ull << 20;
    host::setConfig(c);
    zu_bench_screen(kW, kH);
    zu_test_installtoolkit();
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

// The ceiling: the 96 glyph cells rendered once at 16 bits, one cell after
// another, then copied cell by cell, row by row, onto the screen.
struct GlyphAtlas {
    std::vector<uint16_t> atlas = std::vector<uint16_t>(96 * kCellW * kCellH);
    GlyphAtlas()
    {
        for (int32_t ch = 32; ch < 128; ch++) {
            zu_screen_clear();
            const char text[2] = {char(ch), 0};
            zu_winbox_printfont(text, 0, 0, 1, 0xFFFF);
            const auto* s = static_cast<const uint16_t*>(zu_screen_getbuffer());
            for (int32_t y = 0; y < kCellH; y++)
                std::memcpy(&atlas[size_t(((ch - 32) * kCellH + y) * kCellW)], s + y * kW, kCellW * 2);
        }
    }
    void copypage(const std::vector<std::string>& lines, uint16_t* screen) const
    {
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
};

// The plain printer: each character's colour (the fixed one, or the syntax
// colour: comments, string and character literals, words, digits and
// punctuation, worked out as the text is read) and its 8 x 12 cell of the
// font's 8-bit picture blended onto the screen pixel by pixel in mode 11.
struct PlainPrinter {
    const zu_twinboxfont* font = zu_winbox_getfontentry(1);
    std::vector<uint8_t>* frame;

    static int32_t syntaxstep(int32_t state, const std::string& t, size_t i)
    {
        const char c = t[i], next = i + 1 < t.size() ? t[i + 1] : 0;
        if (state == 0) return c == '/' && (next == '*' || next == '/') ? 1 : (c == '"' ? 2 : (c == '\'' ? 3 : 0));
        if (state == 1) return c == '/' && i > 0 && t[i - 1] == '*' ? 0 : 1;
        if (state == 2) return c == '"' ? 0 : 2;
        return c == '\'' ? 0 : 3;
    }
    static int32_t syntaxcolor(int32_t& state, const std::string& t, size_t i)
    {
        const int32_t before = state;
        state = syntaxstep(state, t, i);
        const char c = t[i];
        if (before == 1 || (before == 0 && state == 1)) return 0x0400;
        if (before == 0) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return ptr_twinbox.color[0].packed;
            if (c >= '0' && c <= '9') return 0xF800;
            return 0x001F;
        }
        return state == 0 ? 0x001F : 0x0410;
    }
    void print(const std::string& line, int32_t y, int32_t color) const
    {
        const zu_tbitmap* b = font->bitmap;
        const int32_t columns = b->sizex / font->sizex;
        int32_t state = color < 0 ? -1 - color : 0, x = 0;
        for (size_t i = 0; i < line.size(); i++) {
            const int32_t ch = uint8_t(line[i]) < 32 || uint8_t(line[i]) > 127 ? '.' : uint8_t(line[i]);
            const zu_twinboxrgb c = zu_winbox_rgb(color < 0 ? syntaxcolor(state, line, i) : color);
            const zu_plain::argb m{255, zu_plain::normblit(c.r), zu_plain::normblit(c.g), zu_plain::normblit(c.b)};
            // Mode 11 with the three colour modulators full draws as mode 10.
            const int32_t mode = m.r >= 255 && m.g >= 255 && m.b >= 255 ? 10 : 11;
            zu_plain::blit16(frame->data(), kW, x, y, b->picture, b->sizex, b->bitpixel, b->palette,
                             ((ch - 32) % columns) * font->sizex, ((ch - 32) / columns) * font->sizey, font->sizex,
                             font->sizey, mode, m, true);
            x += font->widths[ch];
        }
    }
};

// A page of text printed, timed in every iteration beside the plain printer
// (ratio_ref) and the glyph copies (ratio_memcpy).
void BM_PrintFontPage(benchmark::State& state)
{
    setup();
    const std::vector<std::string> lines = page();
    const int32_t color = static_cast<int32_t>(state.range(0));
    const GlyphAtlas glyphs;
    auto* screen = static_cast<uint16_t*>(zu_screen_getbuffer());
    std::vector<uint8_t> frame(size_t(kW) * kH * 2), copies(size_t(kW) * kH * 2);
    const PlainPrinter plain{zu_winbox_getfontentry(1), &frame};
    auto ours = [&] {
        for (int32_t i = 0; i < kLines; i++) zu_winbox_printfont(lines[size_t(i)].c_str(), 0, i * kCellH, 1, color);
        benchmark::DoNotOptimize(zu_screen_getbuffer());
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        for (int32_t i = 0; i < kLines; i++) plain.print(lines[size_t(i)], i * kCellH, color);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    };
    for (size_t i = 0; i < frame.size(); i++) frame[i] = reinterpret_cast<uint8_t*>(screen)[i] = uint8_t(i * 13 + (i >> 10));
    ours();
    if (!plain.font || !plain.font->bitmap || plain.font->bitmap->bitpixel != 8) {
        state.SkipWithError("the text font is not the 8-bit picture the plain printer reads");
        return;
    }
    reference();
    if (std::memcmp(screen, frame.data(), frame.size()) != 0) {
        state.SkipWithError("the page differs from the plain printer's");
        return;
    }
    zu_bench_compare_three(state, [] {}, ours, reference,
                           [&] { glyphs.copypage(lines, reinterpret_cast<uint16_t*>(copies.data())); });
    setrate(state);
}
// A fixed colour, and syntax colouring (-1).
BENCHMARK(BM_PrintFontPage)->Arg(0xFFFF)->Arg(-1)->ArgName("color")->UseManualTime();

// Windows: one full polling event step plus a redraw of a window holding 40
// resources (a press on a check box each step, so a resource reacts), in
// steps per second, beside one plain copy of the 640 x 528 frame: the least a
// redraw that puts back the area under the window could cost.
void BM_WindowStepAndRedraw(benchmark::State& state)
{
    setup();
    static int32_t values[40];
    static int32_t lo = 0, hi = 100, shown = 0, pos = 50;
    zu_tbitmap* back = zu_winbox_windowcreatebitmap("back", 300, 240, nullptr, zu_winbox_getcolor1(),
                                                    zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Benchmark", back, nullptr, 0, -1, -1);
    for (int32_t i = 0; i < 40; i++) {
        const int32_t x = 4 + (i % 4) * 70, y = 4 + (i / 4) * 22;
        const std::string name = "r" + std::to_string(i);
        switch (i % 5) {
        case 0: zu_winbox_windowcreatecheckboxressource(w, name.c_str(), "Check", x, y, 1, 0, &values[i], 0); break;
        case 1: zu_winbox_windowcreatetogglebuttonressource(w, name.c_str(), "Tog", x, y, 0, 1, &values[i], 0); break;
        case 2: zu_winbox_windowcreateintinputressource(w, name.c_str(), "", x, y, 4, 0, 9999, &values[i], 0); break;
        case 3: zu_winbox_windowcreatehscrollerressource(w, name.c_str(), "", x, y, &lo, &hi, 10, &shown, &pos, 0); break;
        default: zu_winbox_windowcreatesliderressource(w, name.c_str(), "Slide", x, y, 0, 100, &values[i], 0); break;
        }
    }
    const int32_t cx = zu_winbox_windowgetrealposxressource(w, "r0") + 3;
    const int32_t cy = zu_winbox_windowgetrealposyressource(w, "r0") + 3;
    std::vector<uint8_t> frame(size_t(kW) * kH * 2, 0x5A);
    zu_bench_compare(
        state, "step/copy",
        [&] {
            zu_mouse_setposx(0, cx);
            zu_mouse_setposy(0, cy);
            zu_mouse_setleftbutton(0, 1);
            int32_t x, y;
            zu_winbox_windowtestdynamic(w, &x, &y);
            zu_winbox_windowdisplay(w);
            benchmark::DoNotOptimize(zu_screen_getbuffer());
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(zu_screen_getbuffer(), frame.data(), frame.size());
            benchmark::ClobberMemory();
        });
    state.counters["steps/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    zu_winbox_windowkill(w);
}
BENCHMARK(BM_WindowStepAndRedraw)->UseManualTime();

// A field of 100,000 keys exported to a text document (the field editor's
// text view), the document freed again, beside a plain loop writing the same
// lines into rows of the document's width.
void BM_FieldExportToText(benchmark::State& state)
{
    setup();
    constexpr int32_t kKeys = 100000;
    zu_ttexteditor* source = zu_winbox_texteditornew();
    char line[ZU_TEXTEDITOR_LINESIZE];
    for (int32_t i = 0; i < kKeys; i++) {
        std::snprintf(line, sizeof line, "key%d(\"value %d\",\"\")", i, i * 7);
        zu_winbox_texteditorinsertline(source, line, -1, -1, -1);
    }
    zu_tfield* field = zu_field_new();
    zu_field_importfromtexteditor(field, source);
    zu_winbox_texteditorfree(source);
    std::vector<char> rows(size_t(kKeys) * ZU_TEXTEDITOR_LINESIZE);
    zu_bench_compare(
        state, "export/plain",
        [&] {
            zu_ttexteditor* d = zu_field_exporttotexteditor(field);
            benchmark::DoNotOptimize(d);
            zu_winbox_texteditorfree(d);
        },
        [&] {
            for (int32_t i = 0; i < kKeys; i++) {
                const zu_tfieldkey& k = field->key[i];
                std::snprintf(rows.data() + size_t(i) * ZU_TEXTEDITOR_LINESIZE, ZU_TEXTEDITOR_LINESIZE,
                              "%s(\"%s\",\"%s\")", k.name, k.value, k.control);
            }
            benchmark::ClobberMemory();
        });
    state.counters["keys/s"] = benchmark::Counter(kKeys, benchmark::Counter::kIsIterationInvariantRate);
    zu_field_free(field);
}
BENCHMARK(BM_FieldExportToText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
