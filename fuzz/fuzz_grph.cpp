// The node graph reader on arbitrary stored files, as a graph file of its own
// and inside a field file: whatever loads is displayed, copied, aligned with
// its reference types, searched, cut down by node and bitmap deletions,
// written and read back.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_grapheditor.h"
#include "zu_mediagen.h"
#include "zu_screen.h"

namespace {

// Graphs larger than this are only read and freed: their copies, alignments
// and writes (every text a packed string) would take the time of many inputs.
constexpr int64_t kMaxExercised = 256;

int64_t size(zu_tgrapheditor* g)
{
    int64_t n = int64_t(g->nbref) + g->nbnode + g->nbbitmap + zu_grapheditor_getnbevent(g);
    for (int32_t i = 0; i < g->nbnode; ++i) n += g->nodes[i].nblink;
    return n;
}

// Keys of the field and of every field nested in it or in its graph: a
// stored field may declare keys without chunks, as many as the heap holds,
// whose copy would fill the heap (an engine stop by design).
int64_t graphkeys(zu_tgrapheditor* g);

int64_t allkeys(zu_tfield* f)
{
    int64_t n = zu_field_getnbkey(f);
    // A graph the field carries writes its elements' fields with it.
    if (zu_tgrapheditor* g = zu_field_getgrapheditor(f)) n += graphkeys(g);
    for (int32_t i = 0; i < zu_field_getnbkey(f); ++i)
        if (zu_tfield* nested = zu_field_getindexedkeyfield(f, i)) n += allkeys(nested);
    return n;
}

// Keys of every element's fields: a graph whose fields declare more keys than
// this would write more bytes than the fuzzing heap holds, so that the write
// fails by design and nothing can read back.
int64_t graphkeys(zu_tgrapheditor* g)
{
    int64_t n = 0;
    for (int32_t i = 0; i < g->nbref; ++i) n += allkeys(g->refs[i].field);
    for (int32_t i = 0; i < g->nbnode; ++i) {
        n += allkeys(g->nodes[i].field);
        for (int32_t l = 0; l < g->nodes[i].nblink; ++l) n += allkeys(g->nodes[i].links[l].field);
    }
    for (int32_t i = 0; i < zu_grapheditor_getnbevent(g); ++i) n += allkeys(zu_grapheditor_getindexedevent(g, i)->field);
    return n;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_grph: %s\n", what);
    std::abort();
}

// Written and read back: the same tables, and the same links when every
// target names a node (the reader drops the others).
void roundtrip(zu_tgrapheditor* g, bool validtargets)
{
    const std::vector<uint8_t> bytes = zu_fuzz_written("fuzz.grp.out", [&](int32_t h) { zu_grapheditor_savechunck(g, h); });
    zu_filememory_directinstall("fuzz.grp.back", bytes.data(), int32_t(bytes.size()));
    zu_tgrapheditor* back = zu_grapheditor_load("fuzz.grp.back");
    zu_filememory_uninstall("fuzz.grp.back");
    if (back == nullptr) fail("a written graph does not read back");
    if (back->nbnode != g->nbnode || back->nbref != g->nbref || back->nbbitmap != g->nbbitmap ||
        zu_grapheditor_getnbevent(back) != zu_grapheditor_getnbevent(g))
        fail("a written graph reads back with other tables");
    for (int32_t i = 0; i < g->nbnode && validtargets; ++i)
        if (back->nodes[i].nblink != g->nodes[i].nblink) fail("a written graph reads back with other links");
    zu_grapheditor_free(back);
}

// The display into a small screen of the target's own pixels (the mode list
// and any driver buffer given back first, so no block stays behind).
void display(zu_tgrapheditor* g)
{
    static std::vector<uint8_t> frame(size_t(160) * 120 * 2);
    zu_screen_insertmode(160, 120, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(160, 120, 16, -1, "");
    zu_screen_freemode();
    zu_screen_deallocbuffer();
    zu_screen_setbuffer(frame.data());
    zu_grapheditor_display(g);
    zu_screen_setbuffer(nullptr);
}

void exercise(zu_tgrapheditor* g)
{
    display(g);
    if (size(g) > kMaxExercised || graphkeys(g) > 4096) return;
    roundtrip(g, true);
    zu_tgrapheditor* c = zu_grapheditor_copy(g);
    zu_grapheditor_updatereference(c);
    const int32_t n = zu_grapheditor_getnbnode(c);
    if (n > 0) {
        zu_tgrapheditornode* first = zu_grapheditor_getindexednode(c, 0);
        zu_tgrapheditornode* last = zu_grapheditor_getindexednode(c, n - 1);
        zu_grapheditor_nodeisparent(c, first, last);
        zu_grapheditor_nodeisparent(c, last, first);
        // A target stored unchecked must not lead the search or a deletion astray.
        if (zu_tgrapheditorlink* l = zu_grapheditor_nodegetindexedlink(first, 0)) zu_grapheditor_linksettargetnode(l, n + 5);
        zu_grapheditor_nodeisparent(c, first, last);
        zu_grapheditor_deletenode(c, n / 2);
        zu_grapheditor_deletenode(c, 0);
    }
    if (zu_grapheditor_getnbbitmap(c) > 0) zu_grapheditor_deletebitmap(c, 0);
    roundtrip(c, false);
    zu_grapheditor_freebitmap(c);
    zu_grapheditor_free(c);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall("fuzz.grp", data, int32_t(size));
    if (zu_tgrapheditor* g = zu_grapheditor_load("fuzz.grp")) {
        exercise(g);
        zu_grapheditor_free(g);
    }
    if (zu_tfield* f = zu_field_load("fuzz.grp")) {
        if (zu_tgrapheditor* g = zu_field_getgrapheditor(f)) exercise(g);
        if (allkeys(f) <= 4096) zu_field_free(zu_field_copy(f));
        zu_field_free(f);
    }
    zu_filememory_uninstall("fuzz.grp");
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_tgrapheditor* g = zu_mediagen_graph();
    seeds.push_back(zu_fuzz_written("seed.grp", [&](int32_t h) { zu_grapheditor_savechunck(g, h); }));
    seeds.push_back(zu_fuzz_written("seed.grp", [&](int32_t h) { zu_grapheditor_savechunck(nullptr, h); }));
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "k", "v", "");
    zu_field_setgrapheditor(f, g);
    seeds.push_back(zu_fuzz_written("seed.fld", [&](int32_t h) { zu_field_savechunck(f, h); }));
    zu_field_free(f);
    zu_file_reset();
}
