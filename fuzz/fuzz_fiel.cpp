// The field tree reader on arbitrary stored files: whatever loads is written
// back, copied, exported to text and imported again.
#include <cstring>
#include <vector>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_mediagen.h"
#include "zu_wbtexteditor.h"

namespace {

constexpr int64_t kMaxExercised = 4096;

// Keys of the field and of every field nested in it.
int64_t allkeys(zu_tfield* f)
{
    int64_t n = zu_field_getnbkey(f);
    for (int32_t i = 0; i < zu_field_getnbkey(f); ++i)
        if (zu_tfield* nested = zu_field_getindexedkeyfield(f, i)) n += allkeys(nested);
    return n;
}

void exercise(zu_tfield* f)
{
    zu_filememory_directcreate("fuzz.out");
    const int32_t h = zu_file_open("fuzz.out", nullptr, 0);
    if (h >= 0) {
        zu_field_savechunck(f, h);
        zu_file_close(h);
    }
    zu_filememory_uninstall("fuzz.out");
    zu_tfield* c = zu_field_copy(f);
    zu_ttexteditor* doc = zu_field_exporttotexteditor(c);
    zu_field_importfromtexteditor(c, doc);
    zu_field_controlallkey(c);
    zu_winbox_texteditorfree(doc);
    zu_field_free(c);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall("fuzz.fiel", data, int32_t(size));
    zu_tfield* f = zu_field_load("fuzz.fiel");
    // A node may declare keys without chunks, as many as the heap holds; the
    // copies of such a field would fill the heap, which stops the engine by
    // design, so only fields of a few thousand keys are exercised.
    if (f != nullptr) {
        if (allkeys(f) <= kMaxExercised) exercise(f);
        zu_field_free(f);
    }
    zu_filememory_uninstall("fuzz.fiel");
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Fields written by the engine's own writer: empty, flat, nested.
    zu_tfield* flat = zu_field_new();
    zu_field_setname(flat, "seed");
    zu_field_insertkey(flat, "speed", "3", "int1limit,0,10");
    zu_field_insertkey(flat, "title", "say \"hi\", ; //", "string");
    zu_field_insertkey(flat, "mode", "fast", "list,slow,fast");
    zu_field_setindexedkeycolor(flat, 0, 1, 2, 3, 4);
    zu_tfield* nested = zu_field_copy(flat);
    zu_field_setindexedkeyfield(nested, 1, zu_field_copy(flat));
    zu_tfield* empty = zu_field_new();
    // Node graphs: one on the field, and one on a field nested under a key
    // of a field that has its own.
    zu_tfield* graphed = zu_field_copy(flat);
    zu_field_setgrapheditor(graphed, zu_mediagen_graph());
    zu_tfield* deep = zu_field_copy(graphed);
    zu_field_setindexedkeyfield(deep, 0, zu_field_copy(graphed));
    for (zu_tfield* f : {empty, flat, nested, graphed, deep}) {
        zu_filememory_directcreate("seed.fiel");
        const int32_t h = zu_file_open("seed.fiel", nullptr, 0);
        zu_field_savechunck(f, h);
        zu_file_close(h);
        void* p = nullptr;
        int32_t n = 0;
        zu_filememory_getbuffer("seed.fiel", &p, &n);
        const auto* b = static_cast<const uint8_t*>(p);
        if (b) seeds.emplace_back(b, b + n);
        zu_filememory_uninstall("seed.fiel");
        zu_field_free(f);
    }
    // An older packed layout (method 0), built by hand.
    std::vector<uint8_t> old;
    auto put = [&](std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    auto chunk = [&](const char* tag, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> c(tag, tag + 4);
        put(c, uint32_t(body.size() + 8));
        c.insert(c.end(), body.begin(), body.end());
        return c;
    };
    std::vector<uint8_t> vers, pack, keys, values;
    put(vers, 300);
    put(pack, 0);
    put(keys, 1);
    keys.resize(4 + 64, 0);
    std::memcpy(keys.data() + 4, "old", 3);
    put(values, 1);
    values.resize(4 + 128, 0);
    std::memcpy(values.data() + 4, "7", 1);
    std::vector<uint8_t> body;
    for (const auto& c : {chunk("VERS", vers), chunk("PACK", pack), chunk("KEY_", keys), chunk("VALU", values)})
        body.insert(body.end(), c.begin(), c.end());
    seeds.push_back(chunk("KINF", body));

    // Keys without chunks of their own: three cleared rows behind one key,
    // and 60,000 with no chunk at all.
    for (int32_t count : {3, 60000}) {
        std::vector<uint8_t> node, count32, version, method;
        put(count32, uint32_t(count));
        node = count32;
        if (count == 3) {
            std::vector<uint8_t> name(64, 0);
            std::memcpy(name.data(), "only", 4);
            const auto k = chunk("KEY_", name);
            node.insert(node.end(), k.begin(), k.end());
        }
        put(version, 8194);
        put(method, 0);
        std::vector<uint8_t> field;
        for (const auto& c : {chunk("VERS", version), chunk("PACK", method), chunk("NODE", node)})
            field.insert(field.end(), c.begin(), c.end());
        seeds.push_back(chunk("FIEL", field));
    }
    zu_file_reset();
}
