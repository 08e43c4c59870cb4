// The level editor's scene selection tools, timed in every iteration beside
// plain passes over a bitmap of the selected indices doing the same work.
//
// BM_Scn3dTools: a scene of 5,000 objects (50 trees of 100, each a binary
// tree in index order) with 2,500 of them selected in a shuffled order. One
// run is the editor's select hierarchy (the tree list of the objects not
// selected, shown twice with its first entry picked, then cancelled: each
// pick adds the object and its sub-tree's objects not yet selected), its
// invert, then its delete of the inverted selection (the objects deleted in
// the cells' order, the scene repaired). Beside it: the selection as a
// bitmap and a list of cells, the same tree lists shown and picked, the
// picked sub-tree marked by a walk down its children, the invert a pass over
// the bitmap, and the deletion a pass deleting each marked object at its
// index less the objects deleted before it, the same repair after. Both
// start from the same scene and selection; the selections after the
// hierarchy and the invert, and the scenes left (names, parents, children,
// roots), are compared before timing. At most 2 is the aim (counter
// ratio_plain).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zu_baseed.h"
#include "zu_baseed_internal.h"
#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_modules.h"
#include "zu_obj3d.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_testpack.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

constexpr int32_t kObjects = 5000;
constexpr int32_t kTree = 100;
constexpr int32_t kSelected = 2500;

struct Bench {
    zu_tscn3d* scene = nullptr;
    std::vector<int32_t> cells;  // the selection to start from, in order
};

Bench& thebench()
{
    static Bench b = [] {
        zu_bench_configurehost(uint64_t(256) << 20);
        zu_modules_reset();
        zu_modules_link();
        zu_bench_screen(640, 528);
        zu_test_installtoolkit();
        zu_baseed_install();
        Bench s;
        std::vector<int32_t> order(kObjects);
        for (int32_t i = 0; i < kObjects; ++i) order[size_t(i)] = i;
        uint32_t seed = 12345;
        for (int32_t i = kObjects - 1; i > 0; --i) {
            seed = seed * 1664525u + 1013904223u;
            std::swap(order[size_t(i)], order[size_t((seed >> 8) % uint32_t(i + 1))]);
        }
        s.cells.assign(order.begin(), order.begin() + kSelected);
        return s;
    }();
    return b;
}

// The scene of 50 binary trees of 100 objects, each object a triangle,
// made once; every run starts from a copy of it.
zu_tscn3d* templatescene()
{
    static zu_tscn3d* scene = [] {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_setname(s, "tools");
        char name[32];
        for (int32_t i = 0; i < kObjects; ++i) {
            std::snprintf(name, sizeof name, "o%d", i);
            zu_scn3d_insertobj3d(s, name, float(i), 0.0f, 0.0f);
            zu_render_begin(1);
            zu_render_vertex(0.0f, 0.0f, 0.0f, 255.0f, 255.0f, 255.0f);
            zu_render_vertex(10.0f, 0.0f, 0.0f, 255.0f, 255.0f, 255.0f);
            zu_render_vertex(0.0f, 10.0f, 0.0f, 255.0f, 255.0f, 255.0f);
            zu_render_abort();
            zu_scn3d_insertobj3dsimpleface(s, i, 3, 1, 0, 255, 200, 200, 200, 2, 0);
        }
        for (int32_t i = 0; i < kObjects; ++i) {
            const int32_t k = i % kTree;
            if (k != 0) zu_scn3d_linkobj3d(s, i, i - k + (k - 1) / 2);
        }
        zu_scn3d_purgematerial3d(s);
        zu_scn3d_check(s);
        return s;
    }();
    return scene;
}

void makescene(Bench& b)
{
    if (b.scene) zu_scn3d_free(b.scene);
    b.scene = zu_scn3d_copy(templatescene());
}

// The scene, the editor's selection and the two picks and the cancel of the
// hierarchy's lists, as both sides start.
void prepare(Bench& b)
{
    makescene(b);
    zu_xarray_deletealldebug(ptr_tbaseed.scn3dselection, "bench", __LINE__);
    for (int32_t c : b.cells) zu_baseed_seladd(c);
    ptr_tbaseed.scn3dcurrent = 0;
    zu_winbox_answerclear();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, "");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, "");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, "");
}

std::vector<int32_t> editorcells()
{
    std::vector<int32_t> out;
    for (int32_t i = 0, n = zu_baseed_selcount(); i < n; ++i) out.push_back(zu_baseed_selget(i));
    return out;
}

// The scene's forest and names as text.
std::string dump(zu_tscn3d* scene)
{
    std::string out;
    for (int32_t r = 0, n = zu_scn3d_getnbparentobj3d(scene); r < n; ++r)
        out += std::to_string(zu_scn3d_getindexedparentobj3d(scene, r)) + ",";
    out += "\n";
    for (int32_t i = 0, n = zu_scn3d_getnbobj3d(scene); i < n; ++i) {
        out += zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, i));
        out += ":" + std::to_string(zu_scn3d_getobj3dparent(scene, i)) + ":";
        for (int32_t c = 0, m = zu_scn3d_getobj3dnbchild(scene, i); c < m; ++c)
            out += std::to_string(zu_scn3d_getobj3dchild(scene, i, c)) + ",";
        out += "\n";
    }
    return out;
}

struct Steps {
    std::vector<int32_t> hierarchy, inverted;
};

void editor(zu_tscn3d* scene, Steps* steps)
{
    zu_baseed_scn3dobj3dselecthierarchy(scene);
    if (steps) steps->hierarchy = editorcells();
    zu_baseed_scn3dobj3dselectinvert(scene);
    if (steps) steps->inverted = editorcells();
    zu_baseed_scn3dobj3ddelete(scene);
}

// The plain passes: the selection as a bitmap beside its cells.
struct Plain {
    std::vector<uint8_t> in;
    std::vector<int32_t> cells;
    std::vector<int32_t> stack;
    std::vector<uint8_t> seen;
};

// The tree list of the objects the bitmap leaves out, depth first, two
// spaces of indent per level, as the editor shows it.
void plainlist(zu_tscn3d* scene, Plain& p)
{
    const int32_t n = zu_scn3d_getnbobj3d(scene);
    p.seen.assign(size_t(n), 0);
    std::string text;
    for (int32_t r = 0, nr = zu_scn3d_getnbparentobj3d(scene); r < nr; ++r) {
        p.stack.clear();
        p.stack.push_back(zu_scn3d_getindexedparentobj3d(scene, r));
        p.stack.push_back(0);
        while (!p.stack.empty()) {
            const int32_t level = p.stack.back();
            p.stack.pop_back();
            const int32_t o = p.stack.back();
            p.stack.pop_back();
            if (o < 0 || o >= n || p.seen[size_t(o)]) continue;
            p.seen[size_t(o)] = 1;
            if (!p.in[size_t(o)]) {
                text.assign(size_t(level) * 2, ' ');
                text += zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, o));
                if (text.size() > size_t(ZU_BASEED_TEXTSIZE - 1)) text.resize(size_t(ZU_BASEED_TEXTSIZE - 1));
                zu_winbox_addselect(o, text.c_str(), 0);
            }
            for (int32_t k = zu_scn3d_getobj3dnbchild(scene, o) - 1; k >= 0; --k) {
                p.stack.push_back(zu_scn3d_getobj3dchild(scene, o, k));
                p.stack.push_back(level + 1);
            }
        }
    }
}

void plain(zu_tscn3d* scene, const std::vector<int32_t>& start, Steps* steps)
{
    static Plain p;
    const int32_t n = zu_scn3d_getnbobj3d(scene);
    p.in.assign(size_t(n), 0);
    p.cells = start;
    for (int32_t c : p.cells)
        if (c >= 0 && c < n) p.in[size_t(c)] = 1;
    // Select hierarchy.
    std::vector<uint8_t> sub(size_t(n), 0);
    for (;;) {
        plainlist(scene, p);
        int32_t id = 0;
        if (zu_winbox_select("Select object", &id, nullptr, -1, -1, 0) < 0) break;
        if (id < 0 || id >= n) continue;
        if (!p.in[size_t(id)]) {
            p.cells.push_back(id);
            p.in[size_t(id)] = 1;
        }
        std::fill(sub.begin(), sub.end(), 0);
        p.stack.assign(1, id);
        while (!p.stack.empty()) {
            const int32_t o = p.stack.back();
            p.stack.pop_back();
            for (int32_t k = 0, m = zu_scn3d_getobj3dnbchild(scene, o); k < m; ++k) {
                const int32_t c = zu_scn3d_getobj3dchild(scene, o, k);
                if (c >= 0 && c < n && c != id && !sub[size_t(c)]) {
                    sub[size_t(c)] = 1;
                    p.stack.push_back(c);
                }
            }
        }
        for (int32_t o = 0; o < n; ++o)
            if (sub[size_t(o)] && !p.in[size_t(o)]) {
                p.cells.push_back(o);
                p.in[size_t(o)] = 1;
            }
    }
    if (steps) steps->hierarchy = p.cells;
    // Invert.
    p.cells.clear();
    for (int32_t o = 0; o < n; ++o) {
        p.in[size_t(o)] ^= 1;
        if (p.in[size_t(o)]) p.cells.push_back(o);
    }
    if (steps) steps->inverted = p.cells;
    // Delete, in the cells' (ascending) order.
    int32_t removed = 0;
    for (int32_t o = 0; o < n; ++o)
        if (p.in[size_t(o)]) zu_scn3d_deleteobj3d(scene, o - removed++);
    zu_scn3d_purgematerial3d(scene);
    zu_scn3d_check(scene);
}

void BM_Scn3dTools(benchmark::State& state)
{
    Bench& b = thebench();
    Steps a, c;
    prepare(b);
    editor(b.scene, &a);
    const std::string edited = dump(b.scene);
    const bool emptied = zu_baseed_selcount() == 0 && zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT) == 0;
    prepare(b);
    plain(b.scene, b.cells, &c);
    const std::string plained = dump(b.scene);
    if (zu_scn3d_getnbobj3d(templatescene()) != kObjects) {
        std::fprintf(stderr, "bench_scn3dtools: the scene holds %d objects\n", zu_scn3d_getnbobj3d(templatescene()));
        std::abort();
    }
    if (!emptied || a.hierarchy != c.hierarchy || a.inverted != c.inverted || edited != plained ||
        int32_t(a.inverted.size()) + zu_scn3d_getnbobj3d(b.scene) != kObjects) {
        std::fprintf(stderr, "bench_scn3dtools: the two sides differ (%zu/%zu, %zu/%zu cells; %d %d %d %d)\n",
                     a.hierarchy.size(), c.hierarchy.size(), a.inverted.size(), c.inverted.size(), int(emptied),
                     int(a.hierarchy == c.hierarchy), int(a.inverted == c.inverted), int(edited == plained));
        std::abort();
    }
    zu_bench_compare_eachprepared(
        state, "ratio_plain", [&] { prepare(b); },
        [&] {
            editor(b.scene, nullptr);
            benchmark::ClobberMemory();
        },
        [&] {
            plain(b.scene, b.cells, nullptr);
            benchmark::ClobberMemory();
        });
    state.counters["target_ratio_plain_max"] = 2.0;
    state.counters["selected"] = double(a.hierarchy.size());
    state.counters["deleted"] = double(a.inverted.size());
}
BENCHMARK(BM_Scn3dTools)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
