// Node graphs on disc: the GRPH chunk inside field files and in graph files,
// older texts, the reader's checks and the memory of field trees holding
// graphs.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graph_sample.h"
#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_chunkbytes.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_grapheditor.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_version.h"
#include "zu_wbtexteditor.h"
#include "zu_xarray.h"

namespace {

using namespace chunkbytes;
using namespace graphsample;

class GraphFileTest : public ZuTest {};

constexpr const char* kRefused = "zu_grapheditor_loadchunck() error: [GRPH] not found!";

Bytes i32(int32_t v)
{
    Bytes b;
    put32(b, uint32_t(v));
    return b;
}

Bytes ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values) put32(b, uint32_t(v));
    return b;
}

// A text chunk as the writer stores it (a packed string).
Bytes packed(const char* tag, const std::string& text)
{
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, tag);
        zu_filechunck_writepackedstring(h, text.c_str());
        zu_filechunck_close(h);
    });
}

// A text chunk of the older form: a fixed 512-byte field.
Bytes fixed(const char* tag, const std::string& text)
{
    Bytes b(512, 0);
    std::memcpy(b.data(), text.data(), std::min<size_t>(text.size(), 511));
    return chunk(tag, b);
}

Bytes table(const char* tag, int32_t count, std::initializer_list<Bytes> groups)
{
    Bytes body = i32(count);
    for (const Bytes& g : groups) body.insert(body.end(), g.begin(), g.end());
    return chunk(tag, body);
}

Bytes emptyfield() { return chunk("FIEL", {}); }

Bytes node(const char* name, std::initializer_list<Bytes> links = {}, int32_t bitmap = -1, int32_t nblinks = -1)
{
    return cat({packed("NAME", name), packed("TYPE", "T"), chunk("POSI", ints({1, 2})),
                chunk("COLO", ints({4, 3, 2, 1})), chunk("BITM", i32(bitmap)), emptyfield(),
                table("LINK", nblinks < 0 ? int32_t(links.size()) : nblinks, links)});
}

Bytes linkto(int32_t target)
{
    return cat({packed("NAME", "l"), packed("TYPE", "T"), chunk("COLO", ints({1, 1, 1, 1})), emptyfield(),
                chunk("TARG", i32(target))});
}

Bytes event(const char* name, int32_t bitmap)
{
    return cat({packed("NAME", name), chunk("PSIZ", ints({1, 2, 3, 4})), chunk("SHAD", ints({5, 6, 7, 8, bitmap})),
                emptyfield()});
}

Bytes grph(std::initializer_list<Bytes> children) { return chunk("GRPH", cat(children)); }

Bytes vers(int32_t v = 8194) { return chunk("VERS", i32(v)); }

zu_tgrapheditor* read(const Bytes& bytes)
{
    return readfrom(bytes, [](int32_t h, int32_t size) { return zu_grapheditor_loadchunck(h, size, 0); });
}

// The children of a chunk's body, in order.
std::vector<Bytes> children(const Bytes& c)
{
    std::vector<Bytes> out;
    size_t at = 8;
    while (at + 8 <= c.size()) {
        const size_t size = get32(c, at + 4);
        out.emplace_back(c.begin() + long(at), c.begin() + long(at + size));
        at += size;
    }
    return out;
}

// A file the engine wrote by name (in the work root).
Bytes saved(const char* name) { return zu_test_readhostfile(zu_test_tmpdir() / "work" / name); }

std::string tagof(const Bytes& c) { return std::string(c.begin(), c.begin() + 4); }

}  // namespace

TEST_F(GraphFileTest, AFieldFileKeepsAGraphOfEveryKind)
{
    zu_tfield* f = field({{"level", "quarry"}});
    zu_field_setgrapheditor(f, everykind());
    zu_field_save(f, "quarry.fld");
    zu_tfield* back = zu_field_load("quarry.fld");
    ASSERT_NE(back, nullptr);
    zu_tgrapheditor* g = zu_field_getgrapheditor(back);
    expectequal(zu_field_getgrapheditor(f), g);
    EXPECT_EQ(keys(g->nodes[0].field), "depth=0;[inner=yes;]");
    EXPECT_EQ(zu_grapheditor_getref(g), 0);
    EXPECT_EQ(zu_grapheditor_getparentclass(g), nullptr);
    // Method 0 (no system field): the same bytes again.
    zu_field_save(back, "again.fld");
    EXPECT_EQ(saved("again.fld"), saved("quarry.fld"));
    EXPECT_FALSE(saved("quarry.fld").empty());

    // A graph file of its own: one GRPH at offset 0.
    EXPECT_EQ(zu_grapheditor_save(g, "quarry.grp"), 0);
    const Bytes file = saved("quarry.grp");
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(tagof(file), "GRPH");
    EXPECT_EQ(get32(file, 4), file.size());
    zu_tgrapheditor* alone = zu_grapheditor_load("quarry.grp");
    expectequal(g, alone);
    zu_grapheditor_free(alone);
    EXPECT_EQ(zu_grapheditor_load("missing.grp"), nullptr);
    zu_field_free(back);
    zu_field_free(f);
    EXPECT_EQ(openchunks(), 0);
}

// The sample graph files the build writes (tools/mediagen): the graph alone
// and inside a field file read back equal to the graph the builder makes,
// and the graph writes back the same bytes.
TEST_F(GraphFileTest, TheSampleGraphFilesHoldTheGraphOfEveryKind)
{
    const std::string folder = std::string(ZU_SAMPLE_DATA_DIR) + "/graphs/mediagen/";
    const Bytes alone = zu_test_readhostfile(folder + "everykind.grp");
    const Bytes infield = zu_test_readhostfile(folder + "everykind.fld");
    ASSERT_FALSE(alone.empty());
    ASSERT_FALSE(infield.empty());
    EXPECT_EQ(tagof(alone), "GRPH");
    EXPECT_EQ(get32(alone, 4), alone.size());
    EXPECT_EQ(tagof(infield), "FIEL");
    zu_tgrapheditor* made = zu_mediagen_graph();
    zu_filememory_directinstall("everykind.grp", alone.data(), int32_t(alone.size()));
    zu_filememory_directinstall("everykind.fld", infield.data(), int32_t(infield.size()));
    zu_tgrapheditor* g = zu_grapheditor_load("everykind.grp");
    expectequal(made, g);
    zu_tfield* f = zu_field_load("everykind.fld");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(keys(f), "level=quarry;");
    expectequal(made, zu_field_getgrapheditor(f));
    EXPECT_EQ(keys(zu_field_getgrapheditor(f)->nodes[0].field), "depth=0;[inner=yes;]");
    // The graph alone written again (the default packing, as the tool ran):
    // the file's bytes.
    EXPECT_EQ(written([&](int32_t h) { zu_grapheditor_savechunck(g, h); }), alone);
    zu_field_free(f);
    zu_grapheditor_free(g);
    zu_grapheditor_free(made);
    zu_filememory_uninstall("everykind.grp");
    zu_filememory_uninstall("everykind.fld");
    EXPECT_EQ(openchunks(), 0);
}

TEST_F(GraphFileTest, SavingPacksThePicturesWithTheDefaultMethod)
{
    zu_tfield* system = field({{"kestrune_pack", "6"}});
    zu_sys_setfield(system);
    zu_tgrapheditor* g = everykind();
    zu_tgrapheditor* before = zu_grapheditor_copy(g);
    zu_grapheditor_save(g, "packed.grp");
    EXPECT_EQ(zu_bitmap_getcrunch(zu_grapheditor_getindexedbitmap(g, 0)), 6);
    zu_tgrapheditor* back = zu_grapheditor_load("packed.grp");
    EXPECT_EQ(zu_bitmap_getcrunch(zu_grapheditor_getindexedbitmap(back, 0)), 0);
    expectequal(before, back);  // lossless
    zu_grapheditor_free(back);
    zu_grapheditor_free(before);
    zu_grapheditor_free(g);
    zu_sys_resetfield();
    zu_field_free(system);
}

TEST_F(GraphFileTest, ANullGraphIsAnEmptyChunkThatReadsAsNone)
{
    int32_t length = 0;
    const Bytes b = written([&](int32_t h) { length = zu_grapheditor_savechunck(nullptr, h); });
    EXPECT_EQ(length, 8);
    EXPECT_EQ(b, chunk("GRPH", {}));
    host::debugClear();
    EXPECT_EQ(read(b), nullptr);
    EXPECT_TRUE(host::debugLines().empty());
    EXPECT_EQ(openchunks(), 0);
    // Saved by name: the file holds the empty chunk and loads as none.
    zu_grapheditor_save(nullptr, "none.grp");
    EXPECT_EQ(saved("none.grp"), chunk("GRPH", {}));
    EXPECT_EQ(zu_grapheditor_load("none.grp"), nullptr);
    EXPECT_TRUE(host::debugLines().empty());
}

TEST_F(GraphFileTest, OlderTextsAreFixedFieldsButEventNamesArePacked)
{
    struct Case {
        int32_t version;
        bool packedtexts;
    };
    for (const Case& c : {Case{6226, false}, Case{6227, true}, Case{8194, true}}) {
        auto text = [&](const char* tag, const std::string& s) { return c.packedtexts ? packed(tag, s) : fixed(tag, s); };
        const Bytes b = grph({vers(c.version), text("NAME", "old map"),
                              table("REFR", 1, {cat({text("TYPE", "Kind"), emptyfield()})}),
                              table("NODE", 1,
                                    {cat({text("NAME", "hall"), text("TYPE", "Kind"), emptyfield(),
                                          table("LINK", 0, {})})}),
                              table("EVEN", 1, {cat({packed("NAME", "rain")})})});
        zu_tgrapheditor* g = read(b);
        ASSERT_NE(g, nullptr) << c.version;
        EXPECT_STREQ(zu_grapheditor_getname(g), "old map");
        EXPECT_STREQ(zu_grapheditor_refgettype(zu_grapheditor_getindexedref(g, 0)), "Kind");
        EXPECT_STREQ(zu_grapheditor_nodegetname(zu_grapheditor_getindexednode(g, 0)), "hall");
        EXPECT_STREQ(zu_grapheditor_nodegettype(zu_grapheditor_getindexednode(g, 0)), "Kind");
        EXPECT_STREQ(zu_grapheditor_eventgetname(zu_grapheditor_getindexedevent(g, 0)), "rain");
        zu_grapheditor_free(g);
    }
    // A fixed field without a terminator is cut at 511 characters.
    zu_tgrapheditor* g = read(grph({vers(6000), chunk("NAME", Bytes(512, 'k'))}));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::string(zu_grapheditor_getname(g)), std::string(511, 'k'));
    zu_grapheditor_free(g);
}

TEST_F(GraphFileTest, MissingChunksLeaveZerosAndAnEventList)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t nbbitmap, background;
    };
    const Bytes onebitmap =
        table("BITM", 1, {written([](int32_t h) {
                  zu_tbitmap* b = picture("p", 0);
                  zu_bitmap_savechunck(b, h);
                  zu_bitmap_free(b);
              })});
    const Case cases[] = {
        // Without BACK and bitmaps, index 0 names no bitmap: -1.
        {"no BACK, no bitmaps", grph({vers()}), 0, -1},
        {"no BACK, one bitmap", grph({vers(), onebitmap}), 1, 0},
        {"BACK naming no bitmap", grph({vers(), chunk("BACK", ints({1, 2, 3, 4, 5}))}), 0, -1},
    };
    for (const Case& c : cases) {
        zu_tgrapheditor* g = read(c.bytes);
        ASSERT_NE(g, nullptr) << c.name;
        int32_t v[4] = {9, 9, 9, 9};
        zu_grapheditor_getbackgroundcolor(g, &v[0], &v[1], &v[2], &v[3]);
        if (std::string(c.name).find("BACK naming") == std::string::npos) {
            EXPECT_EQ(std::vector<int32_t>(v, v + 4), std::vector<int32_t>({0, 0, 0, 0})) << c.name;
        }
        EXPECT_EQ(zu_grapheditor_getnbbitmap(g), c.nbbitmap) << c.name;
        EXPECT_EQ(zu_grapheditor_getbackgroundbitmap(g), c.background) << c.name;
        // No EVEN: an empty event list that takes events.
        EXPECT_EQ(zu_grapheditor_getnbevent(g), 0);
        zu_grapheditor_insertevent(g);
        EXPECT_EQ(zu_grapheditor_getnbevent(g), 1);
        EXPECT_STREQ(zu_grapheditor_getname(g), "");
        zu_grapheditor_free(g);
    }
}

TEST_F(GraphFileTest, TheOrderOfTheTablesInsideGrphDoesNotMatter)
{
    zu_tgrapheditor* g = everykind();
    const Bytes b = written([&](int32_t h) { zu_grapheditor_savechunck(g, h); });
    std::vector<Bytes> parts = children(b);
    // BITM moved before REFR.
    auto bitm = std::find_if(parts.begin(), parts.end(), [](const Bytes& p) { return tagof(p) == "BITM"; });
    ASSERT_NE(bitm, parts.end());
    const Bytes moved = *bitm;
    parts.erase(bitm);
    auto refr = std::find_if(parts.begin(), parts.end(), [](const Bytes& p) { return tagof(p) == "REFR"; });
    ASSERT_NE(refr, parts.end());
    parts.insert(refr, moved);
    Bytes body;
    for (const Bytes& p : parts) body.insert(body.end(), p.begin(), p.end());
    zu_tgrapheditor* back = read(chunk("GRPH", body));
    expectequal(g, back);
    zu_grapheditor_free(back);
    zu_grapheditor_free(g);
}

TEST_F(GraphFileTest, DamagedChunksAreRefusedWithNothingLeftOpen)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no GRPH", chunk("FIEL", {})},
        {"REFR count above its bytes", grph({vers(), table("REFR", 3, {})})},
        {"NODE count above its bytes", grph({vers(), table("NODE", 1000, {node("a")})})},
        {"LINK count above its bytes", grph({vers(), table("NODE", 2, {node("a", {}, -1, 9), node("b")})})},
        {"BITM count above its bytes", grph({vers(), table("BITM", 1000, {})})},
        {"EVEN count above its bytes", grph({vers(), table("EVEN", 0x7FFFFFFF, {event("e", -1)})})},
        {"GRPH longer than the file", [] {
             Bytes b = grph({vers()});
             b[4] = 200;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        host::debugClear();
        EXPECT_EQ(read(c.bytes), nullptr) << c.name;
        EXPECT_TRUE(logged(kRefused)) << c.name;
        EXPECT_EQ(openchunks(), 0) << c.name;
    }
}

TEST_F(GraphFileTest, StoredIndicesNamingNothingAreMadeSafe)
{
    // Links to no node go; bitmap indices outside -1..nbbitmap-1 become -1;
    // a negative count is an empty table.
    const Bytes b = grph({vers(), chunk("BACK", ints({1, 2, 3, 4, 7})),
                          table("REFR", 1, {cat({packed("TYPE", "T"), chunk("COLO", ints({0, 0, 0, 0})),
                                                 chunk("BITM", i32(-9)), emptyfield()})}),
                          table("NODE", 3,
                                {node("a", {linkto(1), linkto(3), linkto(-1), linkto(2)}, 4),
                                 node("b", {linkto(0)}, -1), node("c", {linkto(2)}, -2)}),
                          table("EVEN", 2, {event("x", 8), event("y", -1)}), table("BITM", -4, {})});
    host::debugClear();
    zu_tgrapheditor* g = read(b);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(host::debugLines().empty());
    EXPECT_EQ(zu_grapheditor_getbackgroundbitmap(g), -1);
    EXPECT_EQ(zu_grapheditor_refgetbitmap(zu_grapheditor_getindexedref(g, 0)), -1);
    EXPECT_EQ(zu_grapheditor_getnbbitmap(g), 0);
    ASSERT_EQ(zu_grapheditor_getnbnode(g), 3);
    zu_tgrapheditornode* a = zu_grapheditor_getindexednode(g, 0);
    ASSERT_EQ(zu_grapheditor_nodegetnblink(a), 2);
    EXPECT_EQ(zu_grapheditor_linkgettargetnode(zu_grapheditor_nodegetindexedlink(a, 0)), 1);
    EXPECT_EQ(zu_grapheditor_linkgettargetnode(zu_grapheditor_nodegetindexedlink(a, 1)), 2);
    EXPECT_EQ(zu_grapheditor_nodegetbitmap(a), -1);
    // A self link as stored stays: the search never follows it back.
    zu_tgrapheditornode* c = zu_grapheditor_getindexednode(g, 2);
    EXPECT_EQ(zu_grapheditor_nodegetnblink(c), 1);
    EXPECT_EQ(zu_grapheditor_nodeisparent(g, c, c), 0);
    EXPECT_EQ(zu_grapheditor_nodegetbitmap(c), -1);
    EXPECT_EQ(zu_grapheditor_eventgetbitmap(zu_grapheditor_getindexedevent(g, 0)), -1);
    zu_grapheditor_free(g);
}

TEST_F(GraphFileTest, AFieldWithADamagedGraphLoadsWithoutIt)
{
    const Bytes b = chunk("FIEL", cat({chunk("VERS", i32(8194)), chunk("PACK", i32(0)), chunk("NODE", i32(0)),
                                       chunk("ETXT", {}), grph({vers(), table("NODE", 50, {})})}));
    host::debugClear();
    zu_tfield* f = readfrom(b, [](int32_t h, int32_t size) { return zu_field_loadchunck(h, size, 0); });
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_field_getgrapheditor(f), nullptr);
    EXPECT_TRUE(logged(kRefused));
    EXPECT_EQ(openchunks(), 0);
    zu_field_free(f);
}

// The fields of the nodes and links are read from the node table's bytes
// held in memory, and their chunks are opened in the file only for what must
// be read from there (a text document or a graph with a body, at any depth):
// random trees of nested fields and documents read back whole, write the
// same bytes again, print nothing and leave no chunk open.
TEST_F(GraphFileTest, FieldTreesInsideNodesReadBackWhereverTheirDocumentsLie)
{
    uint32_t x = 2024;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    int32_t documents = 0;
    std::function<zu_tgrapheditor*(int32_t)> graph;
    std::function<zu_tfield*(int32_t)> tree = [&](int32_t depth) {
        zu_tfield* f = zu_field_new();
        zu_field_setname(f, ("f" + std::to_string(next() % 50)).c_str());
        const int32_t nkeys = int32_t(next() % 3);
        for (int32_t k = 0; k < nkeys; ++k) {
            zu_field_insertkey(f, ("k" + std::to_string(k)).c_str(), std::to_string(next() % 1000).c_str(), "");
            if (depth < 4 && next() % 3 == 0) zu_field_setindexedkeyfield(f, k, tree(depth + 1));
        }
        if (next() % 3 == 0) {
            zu_ttexteditor* text = zu_winbox_texteditornew();
            const int32_t lines = int32_t(next() % 3);
            for (int32_t l = 0; l < lines; ++l)
                zu_winbox_texteditorinsertline(text, ("line " + std::to_string(next() % 100)).c_str(), 0, -1, l);
            zu_field_settexteditor(f, text);
            ++documents;
        }
        if (depth < 3 && next() % 4 == 0) {
            zu_field_setgrapheditor(f, graph(depth + 1));
            ++documents;
        }
        return f;
    };
    graph = [&](int32_t depth) {
        zu_tgrapheditor* g = zu_grapheditor_new();
        const int32_t nodes = 1 + int32_t(next() % 4);
        for (int32_t i = 0; i < nodes; ++i) zu_grapheditor_insertnode(g);
        for (int32_t i = 0; i < nodes; ++i) {
            zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, i);
            zu_grapheditor_nodesetname(n, ("n" + std::to_string(i)).c_str());
            putfield(&n->field, tree(depth));
            const int32_t links = int32_t(next() % 3);
            for (int32_t l = 0; l < links; ++l) {
                zu_grapheditor_nodeinsertlink(g, n, int32_t(next() % uint32_t(nodes)));
                if (l < zu_grapheditor_nodegetnblink(n)) putfield(&n->links[l].field, tree(depth));
            }
        }
        return g;
    };
    for (int32_t round = 0; round < 40; ++round) {
        zu_tfield* f = field({{"round", std::to_string(round).c_str()}});
        zu_field_setgrapheditor(f, graph(0));
        zu_field_save(f, "trees.fld");
        host::debugClear();
        zu_tfield* back = zu_field_load("trees.fld");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(host::debugLines().empty()) << "round " << round;
        EXPECT_EQ(openchunks(), 0);
        expectequal(zu_field_getgrapheditor(f), zu_field_getgrapheditor(back));
        zu_field_save(back, "again.fld");
        ASSERT_EQ(saved("again.fld"), saved("trees.fld")) << "round " << round;
        zu_field_free(back);
        zu_field_free(f);
    }
    EXPECT_GT(documents, 40);
}

TEST_F(GraphFileTest, FieldsInsideGraphsShareTheNestingLimit)
{
    // field -> graph -> reference type's field -> graph -> ... 80 fields deep.
    constexpr int32_t kLevels = 80;
    zu_tfield* top = zu_field_new();
    zu_tfield* f = top;
    for (int32_t i = 1; i < kLevels; ++i) {
        zu_tgrapheditor* g = zu_grapheditor_new();
        zu_grapheditor_insertref(g);
        zu_field_setgrapheditor(f, g);
        f = zu_grapheditor_getindexedref(g, 0)->field;
    }
    zu_field_save(top, "deep.fld");
    host::debugClear();
    zu_tfield* back = zu_field_load("deep.fld");
    ASSERT_NE(back, nullptr);
    int32_t depth = 0;
    for (zu_tfield* at = back; at; ++depth) {
        zu_tgrapheditor* g = zu_field_getgrapheditor(at);
        at = g ? zu_grapheditor_refgetfield(zu_grapheditor_getindexedref(g, 0)) : nullptr;
    }
    EXPECT_EQ(depth, ZU_FIELD_MAXDEPTH);
    EXPECT_TRUE(logged("nested too deep"));
    EXPECT_EQ(openchunks(), 0);
    zu_field_free(back);
    zu_field_free(top);
}

class GraphMemoryTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        // Every block its own heap block: the size classes keep theirs.
        zu_mem_nofreelist();
    }
};

TEST_F(GraphMemoryTest, CopiesAndFreesOfFieldTreesHoldingGraphsLeaveNoBlock)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    {
        zu_tfield* f = field({{"a", "1"}});
        zu_field_setgrapheditor(f, everykind());
        zu_tfield* nested = field({{"b", "2"}});
        zu_field_setgrapheditor(nested, everykind());
        zu_field_setindexedkeyfield(f, 0, nested);
        zu_tfield* copy = zu_field_copy(f);
        ASSERT_NE(zu_field_getgrapheditor(copy), nullptr);
        EXPECT_NE(zu_field_getgrapheditor(copy), zu_field_getgrapheditor(f));
        zu_field_save(copy, "mem.fld");
        zu_field_free(copy);
        zu_tfield* back = zu_field_load("mem.fld");
        expectequal(zu_field_getgrapheditor(f), zu_field_getgrapheditor(back));
        zu_field_free(back);
        zu_field_free(f);
        zu_file_kill("mem.fld");
    }
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    // The leak report names no block of the graphs or the fields.
    host::debugClear();
    zu_lowmem_printblock(0, 0);
    for (const std::string& line : host::debugLines()) {
        EXPECT_EQ(line.find("file:zu_grapheditor"), std::string::npos) << line;
        EXPECT_EQ(line.find("file:zu_field"), std::string::npos) << line;
        EXPECT_EQ(line.find("file:zu_bitmap"), std::string::npos) << line;
    }
}

namespace {

// The writers one chunk at a time through the chunk layer, as the field and
// graph writers stood before they put runs of chunks together in memory.
void plaingraph(zu_tgrapheditor* graph, int32_t h);

void plainfield(zu_tfield* field, int32_t h)
{
    if (field == nullptr) {
        zu_filechunck_writeblockchunk(h, "FIEL", nullptr, 0);
        return;
    }
    zu_filechunck_openwrite(h, "FIEL");
    zu_filechunck_writeintchunk(h, "VERS", zu_version::kNumber);
    zu_filechunck_writeintchunk(h, "PACK", zu_sys_getpack());
    zu_filechunck_writepackedstringchunk(h, "NAME", field->name);
    zu_filechunck_openwrite(h, "NODE");
    zu_filechunck_writeint(h, field->nbkey);
    for (int32_t i = 0; i < field->nbkey; ++i) {
        const zu_tfieldkey& key = field->key[i];
        zu_filechunck_writeblockchunk(h, "KEY_", key.name, ZU_FIELD_NAMESIZE);
        zu_filechunck_writeblockchunk(h, "VALU", key.value, ZU_FIELD_VALUESIZE);
        zu_filechunck_writeblockchunk(h, "CTRL", key.control, ZU_FIELD_CONTROLSIZE);
        zu_filechunck_writeintchunk(h, "IDEN", key.id);
        zu_filechunck_writeintchunk(h, "COLO", int32_t(key.color));
        plainfield(key.field, h);
    }
    zu_filechunck_close(h);
    if (const zu_tfieldtext* text = zu_field_gettext()) text->savechunck(field->texteditor, h);
    else zu_filechunck_writeblockchunk(h, "ETXT", nullptr, 0);
    plaingraph(field->grapheditor, h);
    zu_filechunck_close(h);
}

void plaintext(int32_t h, const char* tag, const char* text) { zu_filechunck_writepackedstringchunk(h, tag, text); }

void plaingraph(zu_tgrapheditor* graph, int32_t h)
{
    if (graph == nullptr) {
        zu_filechunck_writeblockchunk(h, "GRPH", nullptr, 0);
        return;
    }
    zu_filechunck_openwrite(h, "GRPH");
    zu_filechunck_writeintchunk(h, "VERS", zu_version::kNumber);
    plaintext(h, "NAME", graph->name);
    zu_filechunck_writeintchunk(h, "FLAG", int32_t(graph->flags));
    const int32_t back[5] = {graph->color[0], graph->color[1], graph->color[2], graph->color[3], graph->bitmap};
    zu_filechunck_writeintschunk(h, "BACK", back, 5);
    zu_filechunck_openwrite(h, "REFR");
    zu_filechunck_writeint(h, graph->nbref);
    for (int32_t i = 0; i < graph->nbref; ++i) {
        const zu_tgrapheditorref& ref = graph->refs[i];
        plaintext(h, "TYPE", ref.type);
        zu_filechunck_writeintschunk(h, "COLO", ref.color, 4);
        zu_filechunck_writeintchunk(h, "BITM", ref.bitmap);
        plainfield(ref.field, h);
    }
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "NODE");
    zu_filechunck_writeint(h, graph->nbnode);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        const zu_tgrapheditornode& node = graph->nodes[i];
        plaintext(h, "NAME", node.name);
        plaintext(h, "TYPE", node.type);
        const int32_t pos[2] = {node.posx, node.posy};
        zu_filechunck_writeintschunk(h, "POSI", pos, 2);
        zu_filechunck_writeintschunk(h, "COLO", node.color, 4);
        zu_filechunck_writeintchunk(h, "BITM", node.bitmap);
        plainfield(node.field, h);
        zu_filechunck_openwrite(h, "LINK");
        zu_filechunck_writeint(h, node.nblink);
        for (int32_t l = 0; l < node.nblink; ++l) {
            const zu_tgrapheditorlink& link = node.links[l];
            plaintext(h, "NAME", link.name);
            plaintext(h, "TYPE", link.type);
            zu_filechunck_writeintschunk(h, "COLO", link.color, 4);
            plainfield(link.field, h);
            zu_filechunck_writeintchunk(h, "TARG", link.target);
        }
        zu_filechunck_close(h);
    }
    zu_filechunck_close(h);
    // No pictures in the graphs compared: an empty table.
    zu_filechunck_openwrite(h, "BITM");
    zu_filechunck_writeint(h, graph->nbbitmap);
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "EVEN");
    const int32_t n = graph->events ? zu_xarray_getnbcell(graph->events) : 0;
    zu_filechunck_writeint(h, n);
    for (int32_t i = 0; i < n; ++i) {
        const auto* event = static_cast<const zu_tgrapheditorevent*>(zu_xarray_getcell(graph->events, i, 0));
        plaintext(h, "NAME", event->name);
        const int32_t psiz[4] = {event->posx, event->posy, event->sizex, event->sizey};
        zu_filechunck_writeintschunk(h, "PSIZ", psiz, 4);
        const int32_t shad[5] = {event->color[0], event->color[1], event->color[2], event->color[3], event->bitmap};
        zu_filechunck_writeintschunk(h, "SHAD", shad, 5);
        plainfield(event->field, h);
    }
    zu_filechunck_close(h);
    zu_filechunck_close(h);
}

}  // namespace

// The field and graph writers put the chunks between two nested writes
// together in memory; whatever the graph holds (texts of every length, link
// tables and key lists too long for one run, links and keys with fields,
// nested graphs and text documents), the bytes are those of the writers one
// chunk at a time.
TEST_F(GraphFileTest, RunsOfChunksWriteTheBytesOfThePlainWriters)
{
    uint32_t x = 6311;
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    auto text = [&]() -> std::string {
        const uint32_t kind = next() % 6;
        if (kind == 0) return "";
        if (kind == 1) return std::string(600, char('a' + next() % 26));  // cut at 511 characters
        const size_t n = kind == 2 ? 300 + next() % 212 : next() % 12;
        std::string s;
        for (size_t i = 0; i < n; ++i) s += char(33 + next() % 90);  // hardly packs: long runs overflow
        return s;
    };
    std::function<zu_tgrapheditor*(int32_t)> graph;
    std::function<zu_tfield*(int32_t)> tree = [&](int32_t depth) -> zu_tfield* {
        if (next() % 5 == 0) return nullptr;
        zu_tfield* f = zu_field_new();
        zu_field_setname(f, text().c_str());
        const int32_t nkeys = next() % 4 == 0 ? 40 + int32_t(next() % 30) : int32_t(next() % 5);
        for (int32_t k = 0; k < nkeys; ++k) {
            zu_field_insertkey(f, text().c_str(), text().c_str(), "");
            zu_field_setindexedkeyid(f, k, int32_t(next()));
            zu_field_setindexedkeycolor(f, k, int32_t(next() % 256), 1, 2, int32_t(next() % 256));
            if (depth < 3 && next() % 8 == 0) zu_field_setindexedkeyfield(f, k, tree(depth + 1));
        }
        if (next() % 6 == 0) {
            zu_ttexteditor* doc = zu_winbox_texteditornew();
            zu_winbox_texteditorinsertline(doc, text().c_str(), 0, -1, 0);
            zu_field_settexteditor(f, doc);
        }
        if (depth < 2 && next() % 6 == 0) zu_field_setgrapheditor(f, graph(depth + 1));
        return f;
    };
    graph = [&](int32_t depth) {
        zu_tgrapheditor* g = zu_grapheditor_new();
        zu_grapheditor_setname(g, text().c_str());
        for (int32_t r = int32_t(next() % 3); r > 0; --r) {
            zu_grapheditor_insertref(g);
            zu_tgrapheditorref* ref = zu_grapheditor_getindexedref(g, zu_grapheditor_getnbref(g) - 1);
            zu_grapheditor_refsettype(ref, text().c_str());
            putfield(&ref->field, tree(depth));
        }
        const int32_t nodes = 1 + int32_t(next() % 6);
        for (int32_t i = 0; i < nodes; ++i) zu_grapheditor_insertnode(g);
        for (int32_t i = 0; i < nodes; ++i) {
            zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, i);
            zu_grapheditor_nodesetname(n, text().c_str());
            zu_grapheditor_nodesettype(n, text().c_str());
            n->posx = int32_t(next());
            n->color[2] = int32_t(next() % 256);
            putfield(&n->field, tree(depth));
            const int32_t links = next() % 4 == 0 ? 10 + int32_t(next() % 20) : int32_t(next() % 4);
            for (int32_t l = 0; l < links; ++l) {
                const int32_t before = zu_grapheditor_nodegetnblink(n);
                zu_grapheditor_nodeinsertlink(g, n, int32_t(next() % uint32_t(nodes)));
                if (zu_grapheditor_nodegetnblink(n) == before) continue;  // a link to itself
                zu_tgrapheditorlink& link = n->links[before];
                zu_grapheditor_linksetname(&link, text().c_str());
                zu_grapheditor_linksettype(&link, text().c_str());
                link.color[1] = int32_t(next());
                if (next() % 4 == 0) putfield(&link.field, tree(depth + 1));
                else putfield(&link.field, nullptr);
            }
        }
        return g;
    };
    for (int32_t round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        zu_tfield* f = tree(0);
        if (f == nullptr) f = zu_field_new();
        if (zu_field_getgrapheditor(f) == nullptr) zu_field_setgrapheditor(f, graph(0));
        // Inside an open chunk, behind other bytes: the runs are counted by
        // the chunks open in the file.
        auto around = [](auto&& write) {
            return written([&](int32_t h) {
                zu_filechunck_openwrite(h, "OUTR");
                zu_filechunck_writeint(h, 5);
                write(h);
                zu_filechunck_close(h);
            });
        };
        const Bytes made = around([&](int32_t h) { zu_field_savechunck(f, h); });
        const Bytes plain = around([&](int32_t h) { plainfield(f, h); });
        ASSERT_EQ(made, plain);
        EXPECT_EQ(openchunks(), 0);
        zu_field_free(f);
    }
}
