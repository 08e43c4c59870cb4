// The texture-cache file readers on arbitrary files: the header, every stored
// kind at the first stored size and below it, and the cache lookup with the
// file standing in the cache directory (which rewrites a file it cannot read).
#include <vector>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_material3d.h"

namespace {

constexpr const char* kName = "fz/seed.txc";
constexpr int32_t kSide = 16;

// The material whose cache file is kName.
zu_tmaterial3d* seedmaterial()
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = zu_bitmap_create("seed", kSide, kSide, 32);
    for (int32_t i = 0; i < m->bitmap->size; ++i) m->bitmap->picture[i] = static_cast<uint8_t>(i * 13);
    return m;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 24)) return 0;
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    int32_t alpha = 0, side = 0;
    zu_material3d_getinfotxc(kName, &alpha, &side);
    for (int32_t kind = 0; kind < ZU_MATERIAL3D_NBSTOREDKIND; ++kind)
        for (const int32_t s : {side, side / 2, 1}) zu_bitmap_free(zu_material3d_loadtxc(kName, kind, s));

    zu_material3d_setcachedtexturedirectory("fz");
    zu_tmaterial3d* m = seedmaterial();
    for (const int32_t kind : {0, 3, 4, 7, 8, 10, 11})
        zu_bitmap_free(zu_material3d_getcachedtexture(m, kind, kSide));
    zu_material3d_getcachedtextureinfo(m, &alpha, &side);
    zu_material3d_free(m);
    zu_filememory_uninstall(kName);
    zu_eng3d_reset();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Files written by the engine's own writer: every stored kind, with and
    // without alpha, with every mip level and with the full size only.
    for (const bool alpha : {false, true})
        for (const int32_t mipmap : {1, 0}) {
            for (int32_t k = 0; k < ZU_MATERIAL3D_NBSTOREDKIND; ++k) zu_material3d_setcachedtexturedirectorymask(k, 1);
            zu_material3d_setcachedtexturedirectorymipmap(mipmap);
            zu_tmaterial3d* m = seedmaterial();
            if (!alpha)
                for (int32_t i = 0; i < m->bitmap->size; i += 4) m->bitmap->picture[i] = 255;
            zu_filememory_directcreate(kName);
            zu_material3d_generatetxc(m->bitmap, kName);
            seeds.push_back(zu_fuzz_filebytes(kName));
            zu_filememory_uninstall(kName);
            zu_material3d_free(m);
        }
    zu_eng3d_reset();
    zu_file_reset();
}
