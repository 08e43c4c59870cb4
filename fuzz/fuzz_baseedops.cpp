// The level editor's element tools in sequences decoded from the input, on a
// copy of the forge's arena level: deletes, copies, the scatter, loads and
// saves of lights, paths, event boxes, graphs and models, the graphs' links,
// autolink, tessellate, cleanup and way building, and the model and
// animation tools. Each operation takes an element index from the input
// (-1 lets it ask) and the answers of its dialogs, queued for the toolkit's
// responder: list picks ending in a cancel, integer and text answers,
// requests and file names among a few this target writes and reads. After
// each operation the level's check runs and the level must hold together:
// every table cell set, every actor on a model of the table with a name,
// every graph link and way inside its graph. The level ends saved and read
// again. No operation here opens a property window (those wait for the
// pointer); the dialog tests drive them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_baseed_element.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzztoolkit.h"
#include "zu_light.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_sys.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_xarray.h"

namespace {

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

// The files the operations write and read.
const char* const kFiles[] = {"", "fz.lgh", "fz.pth", "fz.evb", "fz.pfd", "fz.mdl", "fz.scn", "missing.pfd"};
constexpr int32_t kNbFiles = int32_t(sizeof kFiles / sizeof kFiles[0]);
constexpr int32_t kAnswers = 16;  // the responder's queue per dialog
constexpr size_t kMaxOps = 24;

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

// The answers of one operation: picks (then cancels), numbers, requests, file
// names, and the field editor left as it is.
void queue(Reader& r)
{
    zu_winbox_answerclear();
    const int32_t picks = r.next() % 4;
    for (int32_t i = 0; i < kAnswers; ++i)
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, i < picks ? int32_t(r.next() % 12) - 1 : -1, "");
    for (int32_t i = 0; i < kAnswers; ++i) {
        const uint8_t b = i < 3 ? r.next() : 0;
        char text[16];
        std::snprintf(text, sizeof text, "%d", int32_t(b % 64) * ((b & 0x80) ? -1 : 1));
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, (b & 0x40) ? -1 : 0, text);
    }
    for (int32_t i = 0; i < kAnswers; ++i) zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, (r.next() & 1) ? -1 : 0, "");
    for (int32_t i = 0; i < kAnswers; ++i) {
        const int32_t f = i < 2 ? int32_t(r.next() % kNbFiles) : 0;
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, f ? 0 : -1, kFiles[f]);
    }
    for (int32_t i = 0; i < kAnswers; ++i) zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, -1, "");
}

// An element index of a table of n: -1 (ask) to n (outside).
int32_t index(Reader& r, int32_t n) { return int32_t(r.next() % uint32_t(n + 2)) - 1; }

const char* file(Reader& r) { return kFiles[r.next() % kNbFiles]; }

void operate(zu_tbase* b, Reader& r)
{
    const uint8_t op = r.next();
    const int32_t models = zu_base_getnbmodel(b), paths = zu_base_getnbpath(b);
    const int32_t graphs = zu_base_getnbpathfind(b), boxes = zu_base_getnbeventbox(b);
    const int32_t lights = zu_base_getnblight(b), actors = zu_base_getnbactor(b);
    switch (op % 40) {
        case 0: queue(r); zu_baseed_deleteactor(b); break;
        case 1: queue(r); zu_baseed_deletelight(b); break;
        case 2: queue(r); zu_baseed_deleteshadow(b); break;
        case 3: { const int32_t i = index(r, zu_base_getnbbundle(b)); queue(r); zu_baseed_deletebundle(b, i); } break;
        case 4: queue(r); zu_baseed_deletebitmap(b); break;
        case 5: { const int32_t i = index(r, models); queue(r); zu_baseed_deletemodel(b, i); } break;
        case 6: {
            // The scatter on the seeded generator.
            const int32_t i = index(r, actors);
            zu_sys_initrandom(r.next());
            queue(r);
            zu_baseed_copymultipleactor(b, i);
        } break;
        case 7: { const int32_t i = index(r, paths); queue(r); zu_baseed_pathcopy(b, i); } break;
        case 8: { const int32_t i = index(r, paths); queue(r); zu_baseed_pathdelete(b, i); } break;
        case 9: { const int32_t i = index(r, paths); queue(r); zu_baseed_pathdeletekey(b, i); } break;
        case 10: { const int32_t i = index(r, paths); queue(r); zu_baseed_pathtessellate(b, i); } break;
        case 11: { const int32_t i = index(r, boxes); queue(r); zu_baseed_eventboxdelete(b, i); } break;
        case 12: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfinddelete(b, i); } break;
        case 13: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfinddeletenode(b, i); } break;
        case 14: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindlinknode(b, i); } break;
        case 15: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindunlinksinglenode(b, i); } break;
        case 16: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindunlinknode(b, i); } break;
        case 17: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindunlinkall(b, i); } break;
        case 18: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindtessellate(b, i); } break;
        case 19: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindautolink(b, i); } break;
        case 20: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindcleanup(b, i); } break;
        case 21: { const int32_t i = index(r, graphs); queue(r); zu_baseed_pathfindbuildway(b, i); } break;
        case 22: { const int32_t i = index(r, lights); const char* f = file(r); queue(r); zu_baseed_savelight(b, i, f); } break;
        case 23: { const char* f = file(r); queue(r); zu_baseed_loadlight(b, f); } break;
        case 24: { const int32_t i = index(r, paths); const char* f = file(r); queue(r); zu_baseed_pathsave(b, i, f); } break;
        case 25: { const char* f = file(r); queue(r); zu_baseed_pathload(b, f); } break;
        case 26: { const int32_t i = index(r, boxes); const char* f = file(r); queue(r); zu_baseed_eventboxsave(b, i, f); } break;
        case 27: { const char* f = file(r); queue(r); zu_baseed_eventboxload(b, f); } break;
        case 28: { const int32_t i = index(r, graphs); const char* f = file(r); queue(r); zu_baseed_pathfindsave(b, i, f); } break;
        case 29: { const char* f = file(r); queue(r); zu_baseed_pathfindload(b, f); } break;
        case 30: { const int32_t i = index(r, models); const char* f = file(r); queue(r); zu_baseed_savemodel(b, i, f); } break;
        case 31: { const char* f = file(r); queue(r); zu_baseed_loadmodel(b, f); } break;
        case 32: {
            const int32_t i = index(r, models), lod = int32_t(r.next() % 4) - 1;
            const char* f = file(r);
            queue(r);
            zu_baseed_exportmodel(b, i, lod, f);
        } break;
        case 33: { const int32_t i = index(r, models); queue(r); zu_baseed_deleteskinlod(b, i); } break;
        case 34: { const int32_t i = index(r, models); queue(r); zu_baseed_deletemodelanim(b, i); } break;
        case 35: { const int32_t i = index(r, models); queue(r); zu_baseed_renamemodelanim(b, i); } break;
        case 36: {
            const int32_t i = index(r, models);
            const bool weld = r.next() & 1;
            queue(r);
            if (weld) zu_baseed_weldmodelobject(b, i);
            else zu_baseed_unweldmodelobject(b, i);
        } break;
        case 37: { const int32_t i = index(r, models); queue(r); zu_baseed_insertgroupanim(b, i); } break;
        case 38: { const int32_t i = index(r, models); queue(r); zu_baseed_deletegroupanim(b, i); } break;
        default: {
            queue(r);
            if (r.next() & 1) zu_baseed_scalelight(b);
            else zu_baseed_pathfindrename(b, index(r, graphs));
        } break;
    }
    zu_winbox_answerclear();
}

// What the level's check leaves must hold together.
void holds(zu_tbase* b)
{
    zu_base_check(b);
    for (int32_t i = 0; i < b->nbmodel; ++i) require(b->ptrmodel[i] && b->ptrmodel[i]->name[0]);
    for (int32_t i = 0; i < b->nbactor; ++i) {
        zu_tactor* a = b->ptractor[i];
        require(a && a->name[0] && a->modelindex < b->nbmodel);
    }
    for (int32_t i = 0; i < b->nblight; ++i) require(b->ptrlight[i] != nullptr);
    for (int32_t i = 0; i < b->nbpath; ++i) require(b->ptrpath[i] && zu_path_getnbkey(b->ptrpath[i]) >= 0);
    for (int32_t i = 0; i < zu_base_getnbeventbox(b); ++i) require(zu_base_getindexedeventbox(b, i) != nullptr);
    for (int32_t g = 0; g < b->nbpathfind; ++g) {
        zu_tpathfind* graph = b->ptrpathfind[g];
        require(graph != nullptr);
        const int32_t n = zu_pathfind_getnbnode(graph);
        for (int32_t k = 0; k < n; ++k) {
            for (int32_t l = 0, m = zu_pathfind_getnodenblink(graph, k); l < m; ++l) {
                const int32_t t = zu_pathfind_getnodelink(graph, k, l);
                require(t >= 0 && t < n);
            }
            for (int32_t t = 0; t < n; ++t) {
                int32_t next = -1;
                if (zu_pathfind_getnodeway(graph, k, t, &next, nullptr, nullptr) == 0) require(next >= 0 && next < n);
            }
        }
    }
}

// The arena's level file, built once: each input edits a fresh copy read
// from it.
const std::vector<uint8_t>& arenafile()
{
    static std::vector<uint8_t> bytes;
    if (bytes.empty())
        if (zu_tbase* arena = zu_forge_arena()) {
            zu_world3d_setuserptr(arena->world, arena);
            bytes = zu_fuzz_written("fzarena.out",
                                    [&](int32_t h) { zu_world3d_savechunck(arena->world, h, zu_base_savechunck); });
            zu_filememory_uninstall("fzarena.out");
            zu_base_free(arena);
        }
    return bytes;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    if (!zu_fuzz_opentoolkit()) return 0;
    zu_baseed_install();
    const std::vector<uint8_t>& arena = arenafile();
    zu_filememory_directinstall("fzarena.bse", arena.data(), int32_t(arena.size()));
    zu_tbase* level = arena.empty() ? nullptr : zu_base_load("fzarena.bse");
    zu_filememory_uninstall("fzarena.bse");
    require(level != nullptr || arena.empty());
    if (level) {
        Reader r{data, size};
        for (size_t n = 0; n < kMaxOps && !r.done(); ++n) {
            operate(level, r);
            holds(level);
        }
        zu_base_save(level, "fz.bse");
        zu_tbase* again = zu_base_load("fz.bse");
        require(again != nullptr);
        require(zu_base_getnbactor(again) == zu_base_getnbactor(level));
        require(zu_base_getnbpathfind(again) == zu_base_getnbpathfind(level));
        zu_base_free(again);
        zu_base_free(level);
    }
    for (const char* name : kFiles)
        if (name[0]) zu_file_kill(name);
    zu_file_kill("fz.bse");
    zu_baseed_uninstall();
    zu_fuzz_closetoolkit();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Each seed: the operation, its index and file bytes, then the answers
    // (picks, numbers, requests, files).
    seeds.push_back({});
    // Build the ways of graph 0, delete one of its nodes (pick 0 then
    // cancel), link two nodes, autolink, tessellate, clean up.
    seeds.push_back({21, 1, 0, 14, 1, 0, 13, 1, 1, 1, 14, 1, 2, 2, 4, 10, 19, 1, 0, 18, 1, 0, 20, 1, 0});
    // Save and load a light, a path, a box, a graph and a model.
    seeds.push_back({22, 1, 1, 0, 23, 1, 0, 24, 1, 2, 0, 25, 2, 0, 26, 1, 3, 0, 27, 3, 0, 28, 1, 4, 0, 29, 4, 0,
                     30, 1, 5, 0, 31, 5, 0, 32, 1, 1, 6, 0});
    // The scatter of actor 0 (12 copies within 40, collisions), copies and
    // deletes of paths and boxes.
    seeds.push_back({6, 1, 7, 0, 12, 40, 0, 0, 7, 1, 0, 9, 1, 1, 1, 8, 2, 0, 11, 1, 0, 0, 1, 1});
    // The model and animation tools.
    seeds.push_back({33, 1, 0, 34, 1, 1, 0, 35, 1, 1, 0, 36, 1, 1, 0, 36, 1, 0, 0, 37, 1, 0, 38, 1, 1, 0, 5, 0, 0,
                     39, 0});
}

size_t zu_fuzz_regresscuts() { return 2; }
