// The light chunk reader on arbitrary files: whatever loads is copied, merged,
// written back and read again.
#include <vector>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_light.h"

namespace {

// The input and the rewritten light are both installed under this one name, so each is uninstalled
// before the next goes in.
constexpr const char* kName = "fuzz.lgh";
constexpr const char* kOut = "fuzz.out";

std::vector<uint8_t> saved(zu_tlight* object)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_light_savechunck(object, h); });
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    // The 16 MiB cap keeps the narrowing of size to int32_t in range.
    if (size > (1u << 24)) return 0;
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tlight* l = zu_light_load(kName);
    zu_filememory_uninstall(kName);
    if (l) {
        zu_tlight* c = zu_light_copy(l);
        zu_tlight* d = zu_light_new();
        zu_light_merge(d, l);
        // Saving the copy rather than the loaded light puts what the copy carried over through the
        // writer and then the reader; the bytes stay alive until the uninstall below.
        const std::vector<uint8_t> again = saved(c);
        zu_filememory_directinstall(kName, again.data(), static_cast<int32_t>(again.size()));
        zu_light_free(zu_light_load(kName));
        zu_filememory_uninstall(kName);
        zu_light_free(d);
        zu_light_free(c);
        zu_light_free(l);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Lights written by the engine's own writer: plain, full, with a field tree.
    zu_tlight* plain = zu_light_new();
    zu_tlight* full = zu_light_new();
    zu_light_setname(full, "seed lamp");
    zu_light_setfirstpos(full, 1, 2, 3);
    zu_light_setcolor(full, 10, 20, 30);
    zu_light_setanimtype(full, 2);
    zu_light_setanimlowcolor(full, 1, 2, 3);
    zu_light_setanimhighcolor(full, 4, 5, 6);
    zu_light_sethalomaterialname(full, "halo");
    zu_light_setlensflarematerialname(full, "flare");
    zu_light_setlensflareangle(full, 5, -5);
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "key", "value", "string");
    zu_light_setfield(full, f);
    for (zu_tlight* l : {plain, full}) {
        seeds.push_back(saved(l));
        zu_light_free(l);
    }
    // The writer's output for no light at all is a seed too.
    seeds.push_back(saved(nullptr));
    // An old layout: the fixed 512-byte name.
    std::vector<uint8_t> body;
    // Lays out a four-byte tag, a little-endian size that counts these eight header bytes, then
    // the body: four bytes of FLAG data give size 12, stored as 0C 00 00 00.
    auto chunk = [](const char* tag, const std::vector<uint8_t>& b) {
        std::vector<uint8_t> c(tag, tag + 4);
        const uint32_t n = static_cast<uint32_t>(b.size() + 8);
        for (int32_t i = 0; i < 4; ++i) c.push_back(static_cast<uint8_t>(n >> (8 * i)));
        c.insert(c.end(), b.begin(), b.end());
        return c;
    };
    // The version bytes 70 17 00 00 read as 6000, and the name fills all 512 bytes with no
    // terminating zero.
    for (const auto& c : {chunk("VERS", {0x70, 0x17, 0, 0}), chunk("NAME", std::vector<uint8_t>(512, 'n')),
                          chunk("FLAG", {6, 0, 0, 0})})
        body.insert(body.end(), c.begin(), c.end());
    // The three inner chunks take 12 + 520 + 12 = 544 bytes, so the outer size is 552.
    seeds.push_back(chunk("LIGH", body));
    zu_file_reset();
}
