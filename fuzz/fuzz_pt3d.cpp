// The PT3D reader on arbitrary files: whatever loads is saved and read
// again, and that path saved once more gives the same bytes; it is then
// sampled across its counter range, measured from a point of its own,
// copied, split, moved and edited key by key. Seeds are paths written by
// the engine under the stored and a packing method, the older 32-byte key
// layout with its fixed name field, a file without VERS and an empty chunk.
#include <cstring>
#include <vector>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_path.h"
#include "zu_sys.h"
#include "zu_syslog.h"

namespace {

constexpr const char* kName = "fuzz.pt3";
constexpr const char* kOut = "fuzz.out";
// Keys beyond this are not split (each split doubles them).
constexpr int32_t kSplitKeys = 4096;

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

std::vector<uint8_t> saved(zu_tpath* p)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_path_savechunck(p, h); });
}

zu_tpath* loaded(const std::vector<uint8_t>& bytes)
{
    zu_filememory_directinstall(kName, bytes.data(), static_cast<int32_t>(bytes.size()));
    zu_tpath* p = zu_path_load(kName);
    zu_filememory_uninstall(kName);
    return p;
}

void release(zu_tpath* p)
{
    if (!p) return;
    p->ref = 0;
    zu_path_free(p);
}

bool samekeys(const zu_tpath* a, const zu_tpath* b)
{
    if (a->nbkey != b->nbkey) return false;
    return a->nbkey == 0 || std::memcmp(a->key, b->key, sizeof(zu_tcamerakey) * size_t(a->nbkey)) == 0;
}

// Plays and edits the path.
void exercise(zu_tpath* p)
{
    float x, y, z;
    int32_t ax, ay, az, segment;
    const int32_t range = zu_path_getmaxcount(p, 1);
    zu_path_getmaxcount(p, 0);
    for (int32_t step = 0; step < 8; ++step) {
        zu_path_setcount(p, int32_t(uint32_t(range) / 8u * uint32_t(step)) + step);
        zu_path_getcurrentkey(p, &x, &y, &z, &ax, &ay, &az);
    }
    const int32_t n = zu_path_getnbkey(p);
    zu_path_getkey(p, n / 2, &x, &y, &z, &ax, &ay, &az);
    x += 1.0f;
    zu_path_getdistancefrompoint(p, &x, &y, &z, &segment);
    require(segment >= 0 && (n < 2 || segment < n - 1));
    zu_tpath* c = zu_path_copy(p);
    require(c != nullptr && samekeys(c, p));
    if (n <= kSplitKeys) {
        zu_path_tessellate(c, 0.0f);
        require(zu_path_getnbkey(c) <= (n > 0 ? 2 * n - 1 : 0));
    }
    zu_path_move(c, 1.0f, -2.0f, 3.0f);
    zu_path_setkey(c, 0, x, y, z, ax, ay, az);
    zu_path_insertkey(c, zu_path_getnbkey(c));
    zu_path_deletekey(c, 0);
    zu_path_setcount(c, -1);
    zu_path_setanimationspeed(c, -1);
    zu_path_getcurrentkey(c, &x, &y, &z, &ax, &ay, &az);
    release(c);
}

// A path of n keys with angles and spare floats of every kind.
zu_tpath* sample(const char* name, int32_t n, int32_t speed)
{
    zu_tpath* p = zu_path_new();
    zu_path_setname(p, name);
    zu_path_setanimationspeed(p, speed);
    for (int32_t i = 0; i < n; ++i) {
        zu_path_insertkey(p, i);
        zu_path_setkey(p, i, float(i) * 100.0f, float(i % 3) * 10.0f, -float(i) * 50.0f, i * 1000, 8000 + i * 150,
                       -i);
        p->key[i].unused = float(i) * 0.5f;
    }
    return p;
}

// An older file: VERS, PACK 0, the fixed name, SPED, NQUT and 32-byte keys.
std::vector<uint8_t> oldfile(bool version)
{
    return zu_fuzz_written(kOut, [&](int32_t h) {
        zu_filechunck_openwrite(h, "PT3D");
        auto writeint = [&](const char* tag, int32_t v) {
            zu_filechunck_openwrite(h, tag);
            zu_filechunck_writeint(h, v);
            zu_filechunck_close(h);
        };
        if (version) writeint("VERS", 6000);
        writeint("PACK", 0);
        zu_filechunck_openwrite(h, "NAME");
        zu_filechunck_writestring(h, "old path");
        zu_filechunck_close(h);
        writeint("SPED", 128);
        writeint("NQUT", 2);
        zu_filechunck_openwrite(h, "QUAT");
        for (int32_t i = 0; i < 16; ++i) zu_filechunck_writefloat(h, float(i * 37 % 11));
        zu_filechunck_close(h);
        zu_filechunck_close(h);
    });
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    zu_tpath* p = loaded(bytes);
    if (p) {
        const std::vector<uint8_t> first = saved(p);
        zu_tpath* back = loaded(first);
        require(back != nullptr);
        require(back->animationspeed == p->animationspeed && samekeys(back, p));
        require(std::strcmp(back->name, p->name) == 0);
        require(saved(back) == first);
        release(back);
        exercise(p);
        release(p);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_tpath* p = sample("camera", 5, 256);
    seeds.push_back(saved(p));
    zu_tfield* system = zu_sys_getfield();
    zu_sys_setfield(zu_field_new());
    zu_field_insertkey(zu_sys_getfield(), "kestrune_pack", "3", "");
    seeds.push_back(saved(p));
    zu_field_free(zu_sys_getfield());
    zu_sys_setfield(system);
    release(p);
    seeds.push_back(oldfile(true));
    seeds.push_back(oldfile(false));
    seeds.push_back(saved(nullptr));
    zu_file_reset();
}
