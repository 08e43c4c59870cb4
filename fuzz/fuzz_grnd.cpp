// The ground generator's GRND reader on arbitrary files: whatever loads is
// saved and read again with the same flag word and picture sizes, and small
// enough pictures are then generated into a scene in the mode the file holds. Seeds are settings written by the engine: a World
// floor plan with its textures, terrain with ceiling pictures, and empty
// slots.
#include <vector>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_groundgenerator.h"
#include "zu_scn3d_life.h"

namespace {

constexpr const char* kName = "fuzz.gnd";
constexpr const char* kOut = "fuzz.out";

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

void load(const std::vector<uint8_t>& bytes)
{
    zu_filememory_directinstall(kName, bytes.data(), static_cast<int32_t>(bytes.size()));
    zu_groundgenerator_load(kName);
    zu_filememory_uninstall(kName);
}

int32_t side(zu_tbitmap* b, bool x) { return b ? (x ? zu_bitmap_getsizex(b) : zu_bitmap_getsizey(b)) : -1; }

std::vector<int32_t> shape()
{
    std::vector<int32_t> out = {int32_t(zu_groundgenerator_getflag())};
    for (zu_tbitmap* b : {zu_groundgenerator_getbitmapheight(), zu_groundgenerator_getbitmapground(),
                          zu_groundgenerator_getbitmapheightceiling(), zu_groundgenerator_getbitmapgroundceiling()}) {
        out.push_back(side(b, true));
        out.push_back(side(b, false));
    }
    return out;
}

// Generation of small pictures only: at most 16 x 16 height pixels (one
// tile) and ground pictures of at most 1024 x 1024.
bool small()
{
    zu_tbitmap* h = zu_groundgenerator_getbitmapheight();
    if (!h || zu_bitmap_getsizex(h) > 16 || zu_bitmap_getsizey(h) > 16) return false;
    for (zu_tbitmap* b : {zu_groundgenerator_getbitmapground(), zu_groundgenerator_getbitmapgroundceiling(),
                          zu_groundgenerator_getbitmapheightceiling()})
        if (b && (zu_bitmap_getsizex(b) > 1024 || zu_bitmap_getsizey(b) > 1024)) return false;
    return true;
}

void generate(const std::vector<uint8_t>& bytes, uint32_t flag)
{
    load(bytes);
    zu_groundgenerator_setflag(flag);
    if (small()) {
        zu_tscn3d* s = zu_groundgenerator_generatescn3d();
        if (s) zu_scn3d_free(s);
    }
    zu_groundgenerator_free();
}

// ---- seeds ----

zu_tbitmap* picture(const char* name, int32_t w, int32_t h, int32_t depth, int32_t level)
{
    zu_tbitmap* b = zu_bitmap_create(name, w, h, depth);
    zu_bitmap_drawbox(b, 0, 0, w, h, 255, level, level, level, 0, 255, 255, 255, 255);
    zu_bitmap_drawbox(b, 2, 2, 3, 2, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    return b;
}

std::vector<uint8_t> settings()
{
    return zu_fuzz_written(kOut, [](int32_t h) { zu_groundgenerator_savechunck(h); });
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    zu_groundgenerator_install();
    load(bytes);
    const std::vector<int32_t> before = shape();
    const std::vector<uint8_t> again = settings();
    zu_groundgenerator_free();
    zu_filememory_directinstall(kName, again.data(), static_cast<int32_t>(again.size()));
    zu_groundgenerator_setflag(before[0] ^ 1u);
    zu_groundgenerator_load(kName);
    zu_filememory_uninstall(kName);
    require(shape() == before);
    zu_groundgenerator_free();
    const uint32_t flag = uint32_t(before[0]);
    generate(bytes, flag);
    zu_groundgenerator_uninstall();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_groundgenerator_install();
    // A World floor plan with its floor and ceiling textures.
    zu_groundgenerator_setbitmapheight(picture("plan", 16, 16, 24, 0));
    zu_groundgenerator_setbitmapground(picture("floor", 8, 8, 16, 90));
    zu_groundgenerator_setbitmapgroundceiling(picture("roof", 8, 8, 8, 200));
    seeds.push_back(settings());
    zu_groundgenerator_free();
    // Terrain with ceiling pictures.
    zu_groundgenerator_setflag(0);
    zu_groundgenerator_setbitmapheight(picture("height", 16, 16, 24, 40));
    zu_groundgenerator_setbitmapground(picture("ground", 4, 4, 16, 120));
    zu_groundgenerator_setbitmapheightceiling(picture("ceiling", 4, 4, 24, 250));
    zu_groundgenerator_setbitmapgroundceiling(picture("sky", 4, 4, 24, 60));
    seeds.push_back(settings());
    zu_groundgenerator_free();
    // Only a height picture; and no picture at all.
    zu_groundgenerator_setbitmapheight(picture("lone", 40, 20, 32, 0));
    seeds.push_back(settings());
    zu_groundgenerator_free();
    seeds.push_back(settings());
    zu_groundgenerator_uninstall();
}
