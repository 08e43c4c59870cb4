// Field trees on disc: the FIEL chunk, its older packed layout, and the
// checks on what a stored file holds.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_grapheditor.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_wbtexteditor.h"

namespace {

class FielTest : public ZuTest {};

using Bytes = std::vector<uint8_t>;

// ---- a small chunk builder for hand-made files ----

void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

Bytes chunk(const char* tag, const Bytes& body)
{
    Bytes b(tag, tag + 4);
    put32(b, uint32_t(body.size() + 8));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes i32(int32_t v)
{
    Bytes b;
    put32(b, uint32_t(v));
    return b;
}

Bytes text(const std::string& s, size_t width)
{
    Bytes b(width, 0);
    std::memcpy(b.data(), s.data(), std::min(s.size(), width));
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// One key of the current layout.
Bytes key(const std::string& name, const std::string& value, const std::string& control, int32_t id,
          uint32_t color, const Bytes& nested = chunk("FIEL", {}))
{
    return cat({chunk("KEY_", text(name, 64)), chunk("VALU", text(value, 128)), chunk("CTRL", text(control, 64)),
                chunk("IDEN", i32(id)), chunk("COLO", i32(int32_t(color))), nested});
}

// count: the stored key count, INT32_MIN for the number of keys given.
Bytes current(const std::vector<Bytes>& keys, int32_t version = 8194, int32_t count = INT32_MIN)
{
    Bytes node = i32(count == INT32_MIN ? int32_t(keys.size()) : count);
    for (const Bytes& k : keys) node.insert(node.end(), k.begin(), k.end());
    return chunk("FIEL", cat({chunk("VERS", i32(version)), chunk("PACK", i32(0)), chunk("NODE", node),
                              chunk("ETXT", {}), chunk("GRPH", {})}));
}

// The older layout: packed images of the names and values.
Bytes image(const std::vector<std::string>& texts, size_t width, int32_t method, int32_t count = -1)
{
    Bytes raw;
    for (const std::string& t : texts) {
        Bytes one = text(t, width);
        raw.insert(raw.end(), one.begin(), one.end());
    }
    Bytes packed(size_t(zu_crunch_getsize(int32_t(raw.size()))));
    int32_t size = int32_t(raw.size());
    if (method == 0) packed = raw;
    else {
        zu_crunch_pack(raw.data(), nullptr, packed.data(), 0, &size, method);
        packed.resize(size_t(size));
    }
    return cat({i32(count < 0 ? int32_t(texts.size()) : count), packed});
}

Bytes older(const char* tag, int32_t version, int32_t method, const std::vector<std::string>& names,
            const std::vector<std::string>& values)
{
    return chunk(tag, cat({chunk("VERS", i32(version)), chunk("PACK", i32(method)), chunk("KEY_", image(names, 64, method)),
                           chunk("VALU", image(values, 128, method))}));
}

zu_tfield* loadBytes(const Bytes& b)
{
    zu_filememory_uninstall("f.fiel");
    zu_filememory_directinstall("f.fiel", b.data(), int32_t(b.size()));
    return zu_field_load("f.fiel");
}

Bytes fileBytes(const char* name)
{
    const int32_t size = zu_file_getsize(name);
    Bytes b(size_t(size > 0 ? size : 0));
    const int32_t h = zu_file_open(name, nullptr, 1);
    if (h >= 0) {
        zu_file_read(h, b.data(), size);
        zu_file_close(h);
    }
    return b;
}

int32_t le32(const Bytes& b, size_t at) { return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); }

bool consoleHas(const char* line)
{
    for (const std::string& l : host::debugLines())
        if (l.find(line) != std::string::npos) return true;
    return false;
}

// ---- round trips ----

TEST_F(FielTest, SaveLoadRoundTrip)
{
    zu_tfield* sys = zu_field_new();
    zu_field_insertkey(sys, "kestrune_pack", "3", "");
    zu_sys_setfield(sys);

    zu_tfield* f = zu_field_new();
    zu_field_setname(f, "level \"one\", (main)");
    zu_field_insertkey(f, "speed", "3", "int1");
    zu_field_insertkey(f, "title", "say \"hi\", ; // #", "string");
    zu_field_insertkey(f, "utf8", "\xc3\xa9\xe4\xb8\xad", "");
    zu_field_setindexedkeyid(f, 1, -42);
    zu_field_setindexedkeycolor(f, 1, 255, 1, 2, 3);
    std::strcpy(zu_field_getindexedkeyvalue(f, 0), "999x");  // breaks its control
    zu_tfield* inner = zu_field_new();
    zu_field_setname(inner, "inner");
    zu_field_insertkey(inner, "deep", "1", "bool");
    zu_tfield* innermost = zu_field_new();
    zu_field_insertkey(innermost, "deeper", "d", "");
    zu_field_setindexedkeyfield(inner, 0, innermost);
    zu_field_setindexedkeyfield(f, 2, inner);

    zu_field_save(f, "round.fiel");
    zu_tfield* g = zu_field_load("round.fiel");
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(zu_field_getname(g), zu_field_getname(f));
    ASSERT_EQ(zu_field_getnbkey(g), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, std::memcmp(g->key[i].name, f->key[i].name, ZU_FIELD_NAMESIZE));
        EXPECT_EQ(0, std::memcmp(g->key[i].value, f->key[i].value, ZU_FIELD_VALUESIZE));
        EXPECT_EQ(0, std::memcmp(g->key[i].control, f->key[i].control, ZU_FIELD_CONTROLSIZE));
        EXPECT_EQ(g->key[i].id, f->key[i].id);
        EXPECT_EQ(g->key[i].color, f->key[i].color);
    }
    EXPECT_STREQ(zu_field_getindexedkeyvalue(g, 0), "999x");  // loading applies no control
    EXPECT_EQ(zu_field_getindexedkeyfield(g, 0), nullptr);
    zu_tfield* gi = zu_field_getindexedkeyfield(g, 2);
    ASSERT_NE(gi, nullptr);
    EXPECT_STREQ(zu_field_getname(gi), "inner");
    zu_tfield* gii = zu_field_getindexedkeyfield(gi, 0);
    ASSERT_NE(gii, nullptr);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(gii, "deeper"), "d");
    EXPECT_EQ(zu_field_gettexteditor(g), nullptr);
    EXPECT_EQ(zu_field_getgrapheditor(g), nullptr);

    // A copy saves to the same bytes but for its names, which copies leave empty.
    zu_tfield* c = zu_field_copy(g);
    EXPECT_STREQ(zu_field_getname(zu_field_getindexedkeyfield(c, 2)), "");
    zu_field_setname(c, zu_field_getname(f));
    zu_field_setname(zu_field_getindexedkeyfield(c, 2), "inner");
    zu_field_save(c, "copy.fiel");
    EXPECT_EQ(fileBytes("copy.fiel"), fileBytes("round.fiel"));

    zu_field_free(c);
    zu_field_free(g);
    zu_field_free(f);
    zu_sys_setfield(nullptr);
    zu_field_free(sys);
}

TEST_F(FielTest, WrittenLayout)
{
    zu_tfield* sys = zu_field_new();
    zu_field_insertkey(sys, "kestrune_pack", "3", "");
    zu_sys_setfield(sys);
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "a", "b", "c");
    zu_field_setindexedkeycolor(f, 0, 0x11, 0x22, 0x33, 0x44);
    zu_field_settexteditor(f, zu_winbox_texteditornew());
    zu_field_save(f, "layout.fiel");
    const Bytes b = fileBytes("layout.fiel");
    ASSERT_GE(b.size(), 40u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FIEL");
    EXPECT_EQ(size_t(le32(b, 4)), b.size());
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "VERS");
    EXPECT_EQ(le32(b, 12), 12);
    EXPECT_EQ(le32(b, 16), 8194);
    EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 24), "PACK");
    EXPECT_EQ(le32(b, 28), 3);
    // NAME follows at 32; find NODE behind it and walk one key.
    const size_t name = 32;
    const size_t node = name + size_t(le32(b, name + 4));
    ASSERT_EQ(std::string(b.begin() + long(node), b.begin() + long(node) + 4), "NODE");
    EXPECT_EQ(le32(b, node + 8), 1);
    size_t at = node + 12;
    const std::pair<const char*, int32_t> expected[] = {{"KEY_", 72}, {"VALU", 136}, {"CTRL", 72},
                                                        {"IDEN", 12}, {"COLO", 12},  {"FIEL", 8}};
    for (const auto& [tag, size] : expected) {
        EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 4), tag);
        EXPECT_EQ(le32(b, at + 4), size);
        if (std::string(tag) == "COLO") {
            EXPECT_EQ(uint32_t(le32(b, at + 8)), 0x11223344u);
        }
        at += size_t(size);
    }
    EXPECT_EQ(at, node + size_t(le32(b, node + 4)));
    // the document's ETXT chunk, then the absent graph's empty chunk
    EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 4), "ETXT");
    at += size_t(le32(b, at + 4));
    ASSERT_LE(at + 8, b.size());
    EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 4), "GRPH");
    EXPECT_EQ(le32(b, at + 4), 8);
    EXPECT_EQ(at + 8, b.size());
    zu_field_free(f);
    zu_sys_setfield(nullptr);
    zu_field_free(sys);
}

TEST_F(FielTest, NullAndMissing)
{
    EXPECT_EQ(zu_field_load("absent.fiel"), nullptr);
    EXPECT_EQ(loadBytes({}), nullptr);
    zu_field_save(nullptr, "absent.fiel");
    EXPECT_EQ(zu_file_getsize("absent.fiel"), 0);
    host::debugClear();
    EXPECT_EQ(loadBytes(chunk("SARR", i32(1))), nullptr);
    EXPECT_TRUE(consoleHas("zu_field_loadchunck() error: [FIEL] not found!"));
    EXPECT_EQ(zu_field::load("absent.fiel"), nullptr);
}

TEST_F(FielTest, HandleLoad)
{
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "n", "5", "");
    zu_field_save(f, "h.fiel");
    zu_field_free(f);
    zu_field* h = zu_field::load("h.fiel");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getnamedkeyint("n", -1), 5);
    h->free();
}

// ---- versions and layouts ----

TEST_F(FielTest, VersionGatesAndOlderLayout)
{
    struct Case {
        Bytes file;
        std::vector<std::string> names;  // expected keys; empty with loads false
        bool loads;
    };
    const std::vector<std::string> n2 = {"alpha", "beta"}, v2 = {"1", "two"};
    const std::vector<Case> cases = {
        {older("FIEL", 255, 0, n2, v2), {}, false},
        {older("FIEL", 256, 0, n2, v2), n2, true},
        {older("KINF", 2066, 3, n2, v2), n2, true},
        {older("KINF", 700, 5, n2, v2), n2, true},
        {current({key("alpha", "1", "", 0, 0), key("beta", "two", "", 0, 0)}, 2067), n2, true},
        {current({key("alpha", "1", "", 0, 0)}, 255), {}, false},
        // a file holding both takes FIEL
        {cat({older("KINF", 2066, 0, {"kinf"}, {"x"}), current({key("fiel", "", "", 0, 0)})}), {"fiel"}, true},
        // missing VERS, PACK, NODE, KEY_ or VALU
        {chunk("FIEL", cat({chunk("PACK", i32(0)), chunk("NODE", i32(0))})), {}, false},
        {chunk("FIEL", cat({chunk("VERS", i32(8194)), chunk("NODE", i32(0))})), {}, false},
        {chunk("FIEL", cat({chunk("VERS", i32(8194)), chunk("PACK", i32(0))})), {}, false},
        {chunk("KINF", cat({chunk("VERS", i32(300)), chunk("PACK", i32(0)), chunk("KEY_", image(n2, 64, 0))})), {}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        zu_tfield* f = loadBytes(cases[i].file);
        EXPECT_EQ(f != nullptr, cases[i].loads);
        if (f == nullptr) continue;
        std::vector<std::string> got;
        for (int32_t k = 0; k < zu_field_getnbkey(f); ++k) got.push_back(zu_field_getindexedkeyname(f, k));
        EXPECT_EQ(got, cases[i].names);
        if (cases[i].names == n2) {
            EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 1), "two");
            EXPECT_STREQ(zu_field_getindexedkeycontrol(f, 1), "");
            EXPECT_EQ(zu_field_getindexedkeyfield(f, 1), nullptr);
        }
        zu_field_free(f);
    }
}

TEST_F(FielTest, ScanToleratesMissingAndForeignChunks)
{
    // The second key lacks CTRL and IDEN; a foreign chunk sits between keys.
    Bytes k2 = cat({chunk("KEY_", text("b", 64)), chunk("VALU", text("2", 128)), chunk("COLO", i32(7)),
                    chunk("FIEL", {})});
    zu_tfield* f = loadBytes(current({key("a", "1", "int1", 5, 9), chunk("XTRA", i32(0)), k2}, 8194, 2));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(zu_field_getnbkey(f), 2);
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 1), "b");
    EXPECT_STREQ(zu_field_getindexedkeycontrol(f, 1), "");
    EXPECT_EQ(zu_field_getindexedkeyid(f, 1), 0);
    EXPECT_EQ(f->key[1].color, 7u);
    EXPECT_EQ(zu_field_getindexedkeyid(f, 0), 5);
    zu_field_free(f);
}

// ---- what a stored file may hold ----

// A key needs no chunk of its own: keys beyond the chunks the node holds are
// cleared rows.
TEST_F(FielTest, KeysWithoutChunksAreClearedRows)
{
    for (const auto& keys : {std::vector<Bytes>{}, std::vector<Bytes>{key("a", "1", "", 4, 0)}}) {
        zu_tfield* f = loadBytes(current(keys, 8194, 3));
        ASSERT_NE(f, nullptr) << keys.size();
        ASSERT_EQ(zu_field_getnbkey(f), 3);
        EXPECT_STREQ(zu_field_getindexedkeyname(f, 0), keys.empty() ? "" : "a");
        for (int32_t i = int32_t(keys.size()); i < 3; ++i) {
            EXPECT_STREQ(zu_field_getindexedkeyname(f, i), "");
            EXPECT_STREQ(zu_field_getindexedkeyvalue(f, i), "");
            EXPECT_EQ(zu_field_getindexedkeyid(f, i), 0);
            EXPECT_EQ(zu_field_getindexedkeyfield(f, i), nullptr);
        }
        zu_field_free(f);
    }
}

// A node that declares thousands of keys and holds none loads them as
// cleared rows, and the field's text form (the field editor's "Text edition")
// goes out with a line a row and comes back: both ways take time in
// proportion to the keys (the fuzz corpus keeps this file, where each line
// and each key used to move the whole document or row array).
TEST_F(FielTest, DeclaredKeysWithoutChunksGoThroughTheTextForm)
{
    constexpr int32_t kKeys = 4096;
    zu_tfield* f = loadBytes(current({}, 8194, kKeys));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(zu_field_getnbkey(f), kKeys);
    zu_ttexteditor* doc = zu_field_exporttotexteditor(f);
    ASSERT_EQ(zu_winbox_texteditorgetnbline(doc), kKeys);
    char* last = nullptr;
    zu_winbox_texteditorgetline(doc, &last, nullptr, nullptr, kKeys - 1);
    EXPECT_STREQ(last, "(\"\",\"\")");
    // Every line names its key once the rows have names.
    for (int32_t i = 0; i < kKeys; ++i) zu_field_renamekey(f, i, ("k" + std::to_string(i)).c_str(), "1", "bool");
    zu_winbox_texteditorfree(doc);
    doc = zu_field_exporttotexteditor(f);
    zu_tfield* back = zu_field_new();
    zu_field_importfromtexteditor(back, doc);
    ASSERT_EQ(zu_field_getnbkey(back), kKeys);
    EXPECT_STREQ(zu_field_getindexedkeyname(back, kKeys - 1), "k4095");
    EXPECT_STREQ(zu_field_getindexedkeycontrol(back, 17), "bool");
    zu_field_free(back);
    zu_winbox_texteditorfree(doc);
    zu_field_free(f);
}

// A key count is bounded by the bytes of its node: one chunk header a key
// after the count; the rows beyond them (cleared rows) are at most 4096 in all
// the nodes of one load together. So a few bytes claiming tens of thousands
// of rows are refused, whether the field is read from its bytes held in memory
// or, for a large one, through the chunk layer, and so are nested fields that
// each claim thousands.
TEST_F(FielTest, AKeyCountMustFitTheBytesOfItsNode)
{
    const Bytes one = key("a", "1", "", 4, 0);
    const int32_t fits = int32_t(one.size()) / 8 + 4096;
    for (const bool large : {false, true}) {
        // A large field (past the body read whole) carries a foreign chunk.
        auto file = [&](int32_t count) {
            Bytes node = i32(count);
            node.insert(node.end(), one.begin(), one.end());
            Bytes body = cat({chunk("VERS", i32(8194)), chunk("PACK", i32(0)), chunk("NODE", node), chunk("ETXT", {}),
                              chunk("GRPH", {})});
            if (large) body = cat({body, chunk("PADS", Bytes(70000, 0))});
            return chunk("FIEL", body);
        };
        for (const int32_t count : {1, fits, fits + 1, 20000}) {
            SCOPED_TRACE(std::string(large ? "large, " : "") + "count " + std::to_string(count));
            host::debugClear();
            zu_tfield* f = loadBytes(file(count));
            if (count <= fits) {
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(zu_field_getnbkey(f), count);
                EXPECT_STREQ(zu_field_getindexedkeyname(f, 0), "a");
                zu_field_free(f);
            } else {
                EXPECT_EQ(f, nullptr);
                EXPECT_TRUE(consoleHas("zu_field_loadchunck() error: [NODE] key count does not fit its chunk!"));
            }
        }
    }
    // Three nested fields of 3000 cleared rows each: the first fits, the
    // others find the load's rows spent and are refused (their keys keep no
    // nested field); a load after it starts afresh.
    const Bytes nested = current({}, 8194, 3000);
    const Bytes three =
        current({key("x", "", "", 0, 0, nested), key("y", "", "", 0, 0, nested), key("z", "", "", 0, 0, nested)});
    for (int32_t load = 0; load < 2; ++load) {
        host::debugClear();
        zu_tfield* f = loadBytes(three);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(zu_field_getnbkey(f), 3);
        ASSERT_NE(zu_field_getindexedkeyfield(f, 0), nullptr);
        EXPECT_EQ(zu_field_getnbkey(zu_field_getindexedkeyfield(f, 0)), 3000);
        EXPECT_EQ(zu_field_getindexedkeyfield(f, 1), nullptr);
        EXPECT_EQ(zu_field_getindexedkeyfield(f, 2), nullptr);
        EXPECT_TRUE(consoleHas("[NODE] key count does not fit its chunk!"));
        zu_field_free(f);
    }
}

TEST_F(FielTest, UnterminatedAndShortTextChunks)
{
    Bytes k = cat({chunk("KEY_", Bytes(200, 'n')), chunk("VALU", Bytes(4, 'v')), chunk("CTRL", Bytes(64, 'c')),
                   chunk("IDEN", {1, 2}), chunk("COLO", {}), chunk("FIEL", {})});
    zu_tfield* f = loadBytes(current({k}));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(zu_field_getindexedkeyname(f, 0)), std::string(63, 'n'));
    EXPECT_EQ(std::string(zu_field_getindexedkeyvalue(f, 0)), "vvvv");
    EXPECT_EQ(std::string(zu_field_getindexedkeycontrol(f, 0)), std::string(63, 'c'));
    EXPECT_EQ(zu_field_getindexedkeyid(f, 0), 0);
    zu_field_free(f);

    // older layout with method 0: names without terminators
    Bytes names(64 * 2, 'x');
    Bytes values(128 * 2, 'y');
    Bytes old = chunk("KINF", cat({chunk("VERS", i32(300)), chunk("PACK", i32(0)),
                                   chunk("KEY_", cat({i32(2), names})), chunk("VALU", cat({i32(2), values}))}));
    f = loadBytes(old);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(zu_field_getindexedkeyname(f, 1)), std::string(63, 'x'));
    EXPECT_EQ(std::string(zu_field_getindexedkeyvalue(f, 1)), std::string(127, 'y'));
    zu_field_free(f);
}

// A field's body is read whole up to a size and through the chunk layer
// beyond it: a field too big to hold, with a small one nested under a key
// and fields held whole inside it, reads back alike and writes the same
// bytes again.
TEST_F(FielTest, FieldsTooBigToReadWholeReadAlike)
{
    zu_tfield* big = zu_field_new();
    zu_field_setname(big, "big");
    for (int32_t i = 0; i < 400; ++i)
        zu_field_insertkey(big, ("k" + std::to_string(i)).c_str(), ("value " + std::to_string(i * 7)).c_str(), "string");
    zu_tfield* inner = zu_field_new();
    zu_field_insertkey(inner, "inner", "yes", "");
    zu_field_setindexedkeyfield(big, 3, inner);
    zu_field_save(big, "big.fld");
    const Bytes first = fileBytes("big.fld");
    ASSERT_GT(first.size(), 64u * 1024u);
    zu_tfield* back = zu_field_load("big.fld");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(zu_field_getname(back), "big");
    ASSERT_EQ(zu_field_getnbkey(back), 400);
    for (int32_t i = 0; i < 400; ++i) {
        EXPECT_EQ(std::string(zu_field_getindexedkeyname(back, i)), "k" + std::to_string(i));
        EXPECT_EQ(std::string(zu_field_getindexedkeyvalue(back, i)), "value " + std::to_string(i * 7));
    }
    zu_tfield* nested = zu_field_getindexedkeyfield(back, 3);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(std::string(zu_field_getindexedkeyvalue(nested, 0)), "yes");
    zu_field_save(back, "again.fld");
    EXPECT_EQ(fileBytes("again.fld"), first);
    zu_field_free(back);
    zu_field_free(big);
}

TEST_F(FielTest, CountsMustFitTheirChunks)
{
    host::debugClear();
    // a node count of more rows than the heap can hold, and a negative one
    EXPECT_EQ(loadBytes(current({key("a", "", "", 0, 0)}, 8194, 0x7fffffff)), nullptr);
    EXPECT_TRUE(consoleHas("[NODE] key count too large for the memory"));
    EXPECT_EQ(loadBytes(current({}, 8194, -2)), nullptr);
    EXPECT_TRUE(consoleHas("[NODE] key count does not fit its chunk"));
    // older layout: a count beyond the unpacked image, plain and packed
    const std::vector<std::string> one = {"a"};
    for (int32_t method : {0, 3}) {
        Bytes bad = chunk("KINF", cat({chunk("VERS", i32(300)), chunk("PACK", i32(method)),
                                       chunk("KEY_", image(one, 64, method, 1 << 24)),
                                       chunk("VALU", image(one, 128, method))}));
        EXPECT_EQ(loadBytes(bad), nullptr) << method;
    }
    // more values than keys: the extra values are dropped
    Bytes more = chunk("KINF", cat({chunk("VERS", i32(300)), chunk("PACK", i32(0)), chunk("KEY_", image(one, 64, 0)),
                                    chunk("VALU", image({"1", "2", "3"}, 128, 0))}));
    zu_tfield* f = loadBytes(more);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_field_getnbkey(f), 1);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "1");
    zu_field_free(f);
    // fewer values than keys: the rest stay empty
    Bytes fewer = chunk("KINF", cat({chunk("VERS", i32(300)), chunk("PACK", i32(0)),
                                     chunk("KEY_", image({"a", "b"}, 64, 0)), chunk("VALU", image({"1"}, 128, 0))}));
    f = loadBytes(fewer);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 1), "");
    zu_field_free(f);
}

TEST_F(FielTest, NestingDepthIsCapped)
{
    Bytes inner = current({key("leaf", "", "", 0, 0)});
    for (int32_t depth = 1; depth < 100; ++depth) inner = current({key("k", "", "", depth, 0, inner)});
    host::debugClear();
    zu_tfield* f = loadBytes(inner);
    ASSERT_NE(f, nullptr);
    int32_t levels = 1;
    for (zu_tfield* g = f; (g = zu_field_getindexedkeyfield(g, 0)) != nullptr;) ++levels;
    EXPECT_EQ(levels, ZU_FIELD_MAXDEPTH);
    EXPECT_TRUE(consoleHas("nested too deep"));
    zu_field_free(f);
}

}  // namespace
