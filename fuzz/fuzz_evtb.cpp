// The EVTB reader on arbitrary files: whatever loads (and saves within a
// megabyte) is copied, the copy saved into a memory file and read again; the box read back must hold the
// copy's values (its field written alike), and saved once more give the same
// bytes. The copy is then edited through every setter. Seeds are boxes written
// by the engine (with a field, with a field holding a node graph, without
// one, a null box's empty chunk) and the older layouts written byte by byte:
// the fixed name before version 6227 and no angles before 5714.
#include <cstdio>
#include <cstring>
#include <vector>

#include "zu_chunkbytes.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_mediagen.h"

namespace {

constexpr const char* kName = "fuzz.evt";
constexpr const char* kOut = "fuzz.out";

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_evtb: %s\n", what);
    __builtin_trap();
}

// The bytes a writer put into a fresh memory file; whole is cleared when the
// memory file refused some of them (a file the heap could not grow: a box
// may read a field holding pictures far larger than its own bytes).
template <class Writer>
std::vector<uint8_t> writtenwhole(Writer&& write, bool* whole)
{
    return zu_fuzz_written(kOut, [&](int32_t h) {
        write(h);
        if (ptr_tfileglobal.handle[h].state != 0) *whole = false;
    });
}

std::vector<uint8_t> saved(zu_teventbox* box, bool* whole)
{
    return writtenwhole([&](int32_t h) { zu_eventbox_savechunck(box, h); }, whole);
}

std::vector<uint8_t> saved(zu_teventbox* box)
{
    bool whole = true;
    return saved(box, &whole);
}

std::vector<uint8_t> fieldbytes(zu_tfield* field, bool* whole)
{
    return writtenwhole([&](int32_t h) { zu_field_savechunck(field, h); }, whole);
}

zu_teventbox* loaded(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_teventbox* box = zu_eventbox_load(kName);
    zu_filememory_uninstall(kName);
    return box;
}

void release(zu_teventbox* box)
{
    if (!box) return;
    box->ref = 0;
    zu_eventbox_free(box);
}

// A field may declare keys without chunks and pictures far larger than its
// bytes, as much as the heap holds; copies of such a box would fill the
// heap, which stops the engine by design. So only boxes whose saved form
// fits a memory file of kMaxCopied bytes are copied and read back.
constexpr size_t kMaxCopied = 1u << 20;

bool same(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// The stored values of two boxes (bit for bit: floats may be NaN).
bool samestored(const zu_teventbox* a, const zu_teventbox* b)
{
    return std::strcmp(a->name, b->name) == 0 && a->flag == b->flag && a->type == b->type && a->colid == b->colid &&
           same(a->firstpos, b->firstpos, sizeof a->firstpos) && same(a->size, b->size, sizeof a->size) &&
           same(&a->radius, &b->radius, sizeof a->radius) && same(a->ang, b->ang, sizeof a->ang);
}

void exercise(zu_teventbox* box)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t ax = 0, ay = 0, az = 0;
    zu_eventbox_getsize(box, &x, &y, &z);
    zu_eventbox_setsize(box, x, -y, z);
    require(!(box->size[1] < 0.0f), "a negative half size was kept");
    zu_eventbox_setradius(box, zu_eventbox_getradius(box));
    zu_eventbox_getang(box, &ax, &ay, &az);
    zu_eventbox_setang(box, az, ay, ax);
    zu_eventbox_getfirstpos(box, &x, &y, &z);
    zu_eventbox_setfirstpos(box, z, y, x);
    zu_eventbox_setpos(box, x, y, z);
    zu_eventbox_setname(box, zu_eventbox_getname(box));
    zu_eventbox_setfield(box, zu_field_copy(zu_eventbox_getfield(box)));
    zu_eventbox_setfield(box, zu_eventbox_getfield(box));
    zu_eventbox_disable(box);
    zu_eventbox_enable(box);
    require(zu_eventbox_isenabled(box) == 1, "enable did not hold");
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_teventbox* box = loaded(data, size);
    if (box) {
        require(box->currentsector == -1, "a box read knows a sector");
        require(std::memchr(box->name, 0, sizeof box->name) != nullptr, "the name is not terminated");
    }
    if (box) {
        bool whole = true;
        const std::vector<uint8_t> stored = saved(box, &whole);
        if (!whole || stored.size() > kMaxCopied) {
            zu_eventbox_free(box);
            box = nullptr;
        }
    }
    if (box) {
        zu_eventbox_addref(box);
        zu_teventbox* copy = zu_eventbox_copy(box);
        require(copy != nullptr && copy->ref == 0, "the copy");
        require(samestored(copy, box), "the copy differs");
        require((copy->field == nullptr) == (box->field == nullptr), "the copy's field");
        bool whole = true;
        const std::vector<uint8_t> first = saved(copy, &whole);
        // A save the memory file could not hold is not read back.
        zu_teventbox* back = whole ? loaded(first.data(), first.size()) : nullptr;
        require(back != nullptr || !whole, "the saved box does not read back");
        if (back) {
            require(samestored(back, copy), "the box read back differs");
            if (copy->field) {
                require(back->field != nullptr, "the field did not read back");
                const std::vector<uint8_t> a = fieldbytes(back->field, &whole);
                const std::vector<uint8_t> b = fieldbytes(copy->field, &whole);
                require(!whole || a == b, "the field read back differs");
            }
            const std::vector<uint8_t> again = saved(back, &whole);
            require(!whole || again == first, "saved again, other bytes");
        }
        release(back);
        exercise(copy);
        release(copy);
        zu_eventbox_free(box);
        require(box->ref == 0, "free took more than the reference");
        zu_eventbox_free(box);
    }
    zu_filechunck_reset();
    zu_file_reset();
    return 0;
}

namespace {

// An EVTB chunk of an older layout: the fixed 512-byte name, the angles
// (not read before 5714) and an empty FIEL.
std::vector<uint8_t> oldbox(int32_t version)
{
    using namespace chunkbytes;
    Bytes name(512, 0);
    std::memcpy(name.data(), "old trigger", 11);
    Bytes pos, sizes, radius, angles;
    for (float v : {1.0f, -2.0f, 3.0f}) putfloat(pos, v);
    for (float v : {40.0f, 50.0f, 60.0f}) putfloat(sizes, v);
    putfloat(radius, 87.5f);
    for (int32_t v : {100, 8192, -300}) put32(angles, uint32_t(v));
    return chunk("EVTB", cat({intchunk("VERS", version), chunk("NAME", name), intchunk("FLAG", 1),
                              chunk("POS_", pos), intchunk("TYPE", 1), intchunk("CLID", 3), chunk("SIZE", sizes),
                              chunk("RADS", radius), chunk("ANGL", angles), chunk("FIEL", {})}));
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_teventbox* door = zu_fuzz_sampleeventbox();
    seeds.push_back(saved(door));
    zu_field_setgrapheditor(zu_eventbox_getfield(door), zu_mediagen_graph());
    seeds.push_back(saved(door));
    zu_eventbox_setfield(door, nullptr);
    seeds.push_back(saved(door));
    zu_eventbox_free(door);
    seeds.push_back(saved(nullptr));
    seeds.push_back(oldbox(5000));
    seeds.push_back(oldbox(6000));
    zu_file_reset();
}
