// The authoring tools' designers: the node graph's full-screen display of
// 2,000 nodes and 6,000 links beside a plain loop that draws the same
// primitives from a table of their coordinates (ratio_display; target at
// most 1.2); the window editor's resource script of 1,000 descriptions
// written and read back through the file layer, beside a plain formatter of
// the same lines into a string and a splitter that takes each line's keyword
// and value apart again (ratio_rsc; target at most 2). The script read back
// must equal the design (checked before timing, else the run fails).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_grapheditor.h"
#include "zu_screen.h"
#include "zu_wbeditor.h"

namespace {

// Each benchmark builds its data once, untimed, then hands zu_bench_compare two callables: the
// engine's road and a plain one over the same content. For the display, biggraph makes the graph
// and primitives flattens it into the tables the plain loop draws. For the script, bigdesign fills
// a design, saveload passes it through a memory file into a second one, and plain does the string
// work alone. The callables capture by reference, so graph and designs are freed only after the
// comparison.
constexpr int32_t kNodes = 2000;
constexpr int32_t kLinksPerNode = 3;
constexpr int32_t kDescriptions = 1000;

// Positions and links come from the index alone, so every run draws the same picture. The caller
// frees the graph.
zu_tgrapheditor* biggraph()
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    void* data = nullptr;
    zu_array_createdebug(&g->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), kNodes, "bench", __LINE__);
    g->nodes = static_cast<zu_tgrapheditornode*>(data);
    for (int32_t i = 0; i < kNodes; ++i) {
        zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, i);
        zu_grapheditor_nodesetpos(n, (i * 37) % 600, (i * 53) % 480);
        zu_grapheditor_nodesetcolor(n, 255, i & 255, 128, 64);
        n->bitmap = -1;
        // Targets lie 7, 14 and 21 nodes ahead and wrap: node 1990 links to 1997, 4 and 11. No
        // node links to itself.
        for (int32_t l = 1; l <= kLinksPerNode; ++l) zu_grapheditor_nodeinsertlink(g, n, (i + l * 7) % kNodes);
    }
    return g;
}

struct Line {
    float x1, y1, x2, y2;
    int32_t r, g, b;
};
struct Box {
    int32_t x, y, w, h, r, g, b;
};

// The primitives the display draws for the graph, as plain tables.
void primitives(zu_tgrapheditor* g, std::vector<Line>& lines, std::vector<Box>& boxes)
{
    // Links go in a pass of their own, three lines each; the graph must be complete by now, as
    // targets are read by index.
    for (int32_t i = 0; i < g->nbnode; ++i) {
        const zu_tgrapheditornode& n = g->nodes[i];
        for (int32_t k = 0; k < n.nblink; ++k) {
            const zu_tgrapheditorlink& l = n.links[k];
            const zu_tgrapheditornode& t = g->nodes[l.target];
            // The offset (64, 28) is the centre of the node's 128 x 32 box, which starts 12 below
            // posy.
            lines.push_back({float(n.posx + 64), float(n.posy + 28), float(t.posx + 64), float(t.posy + 28),
                             l.color[1], l.color[2], l.color[3]});
            // Halved as integers before the offset: nodes at (0, 0) and (259, 371) give (129 + 64,
            // 185 + 28) = (193, 213). Two short strokes leave that point.
            const float mx = float(((n.posx + t.posx) >> 1) + 64), my = float(((n.posy + t.posy) >> 1) + 28);
            lines.push_back({mx, my, mx - 4, my - 3, l.color[1], l.color[2], l.color[3]});
            lines.push_back({mx, my, mx - 3, my + 4, l.color[1], l.color[2], l.color[3]});
        }
    }
    for (int32_t i = 0; i < g->nbnode; ++i) {
        const zu_tgrapheditornode& n = g->nodes[i];
        boxes.push_back({n.posx, n.posy + 12, 128, 32, n.color[1], n.color[2], n.color[3]});
        // The white box sits inside the coloured one, leaving one pixel at the left, right and
        // bottom: it ends at posy + 43, the outer at posy + 44.
        boxes.push_back({n.posx + 1, n.posy + 29, 126, 14, 255, 255, 255});
    }
}

void BM_designers_display(benchmark::State& state)
{
    zu_bench_configurehost(uint64_t(1) << 30);
    zu_bench_screen(640, 528);
    zu_tgrapheditor* g = biggraph();
    std::vector<Line> lines;
    std::vector<Box> boxes;
    // The tables are filled before timing, so the plain side pays for drawing only.
    primitives(g, lines, boxes);
    zu_bench_compare(
        state, "ratio_display", [&] { zu_grapheditor_display(g); },
        [&] {
            zu_screen_drawbox(0, 0, 640, 528, 255, 255, 255, 255, 0, 255, 255, 255, 255);
            // Lines before boxes, so that the nodes cover the link ends at their centres.
            for (const Line& l : lines)
                zu_screen_drawline(l.x1, l.y1, l.x2, l.y2, 255, l.r, l.g, l.b, 0, 255, 255, 255, 255);
            for (const Box& b : boxes) zu_screen_drawbox(b.x, b.y, b.w, b.h, 255, b.r, b.g, b.b, 0, 255, 255, 255, 255);
        });
    state.counters["target_ratio_display_max"] = 1.2;
    zu_grapheditor_free(g);
}
// Manual time reports what is passed to SetIterationTime, not the whole loop, which runs both
// sides.
BENCHMARK(BM_designers_display)->UseManualTime()->Unit(benchmark::kMillisecond);

void bigdesign(zu_twbeditor& d)
{
    zu_wbeditor_clear(&d);
    std::strcpy(d.windowname, "Bench");
    std::strcpy(d.ptrwindowname, "win");
    for (int32_t i = 0; i < kDescriptions; ++i) {
        zu_twbeditorresource* r = zu_wbeditor_insertresource(&d);
        r->type = i % ZU_WBEDITOR_NBKIND;
        // Rows of 300 give each description its own position: 999 lands at (99, 3).
        r->posx = i % 300;
        r->posy = i / 300;
        zu_wbeditor_normalize(r);
        std::snprintf(r->field[ZU_WBEDITOR_NAME], ZU_WBEDITOR_TEXTSIZE, "res%d", i);
    }
}

const char* kScript = "bench_designers.rsc";

void saveload(const zu_twbeditor& d, zu_twbeditor& back)
{
    zu_filememory_directcreate(kScript);
    const int32_t h = zu_file_open(kScript, nullptr, 0);
    zu_wbeditor_writescript(&d, h);
    // Closed before the script is read back by name.
    zu_file_close(h);
    zu_wbeditor_read(&back, kScript);
    // Removed so that the next call can create the same name afresh.
    zu_filememory_uninstall(kScript);
}

// The same lines formatted into a string and split back into keyword and
// value, counted.
size_t plain(const zu_twbeditor& d)
{
    std::string text;
    char line[600];
    const auto add = [&](const char* keyword, const char* value, bool quoted) {
        const int n = std::snprintf(line, sizeof line, quoted ? "%s(\"%s\")\n" : "%s(%s)\n", keyword, value);
        text.append(line, size_t(n));
    };
    char number[32];
    for (int32_t i = 0; i < d.nbresource; ++i) {
        const zu_twbeditorresource& r = d.resources[i];
        std::snprintf(number, sizeof number, "%d", r.type);
        add("wbeditor_resourcetype", number, false);
        std::snprintf(number, sizeof number, "%d", r.posx);
        add("wbeditor_resourceposx", number, false);
        std::snprintf(number, sizeof number, "%d", r.posy);
        add("wbeditor_resourceposy", number, false);
        for (int32_t f = 0; f < ZU_WBEDITOR_NBFIELD; ++f) add(zu_wbeditor_fieldkeyword(f), r.field[f], true);
    }
    size_t fields = 0;
    std::string keyword, value;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const size_t open = text.find('(', at);
        // Searching backwards from the line's end finds the last parenthesis, so one inside the
        // value stays in the value.
        const size_t close = text.rfind(')', end);
        keyword.assign(text, at, open - at);
        value.assign(text, open + 1, close - open - 1);
        // Strips the quotes of a text field; an empty one, two quotes alone, becomes an empty
        // value.
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        // The total depends on every piece, and the caller passes it to DoNotOptimize, so the
        // splitting cannot be dropped.
        fields += keyword.size() + value.size();
        // Steps past the newline that add puts after each line; after the last one, at equals the
        // text's size and the loop ends.
        at = end + 1;
    }
    return fields;
}

void BM_designers_rsc(benchmark::State& state)
{
    zu_bench_configurehost(uint64_t(1) << 30);
    zu_twbeditor d{};
    zu_twbeditor back{};
    bigdesign(d);
    zu_wbeditor_clear(&back);
    // One untimed round trip fills back for the check below.
    saveload(d, back);
    if (zu_wbeditor_equal(&d, &back) != 1) {
        std::fprintf(stderr, "bench_designers: the script reads back otherwise\n");
        std::abort();
    }
    zu_bench_compare(
        state, "ratio_rsc", [&] { saveload(d, back); }, [&] { benchmark::DoNotOptimize(plain(d)); });
    state.counters["target_ratio_rsc_max"] = 2.0;
    zu_wbeditor_freeresources(&d);
    zu_wbeditor_freeresources(&back);
}
BENCHMARK(BM_designers_rsc)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
