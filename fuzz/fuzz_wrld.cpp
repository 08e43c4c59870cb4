// The WRLD reader on arbitrary files, once without a user-chunk reader and
// once with one. Without: whatever loads is saved and read again, and that
// world saved once more gives the same bytes (the first save repairs the
// sector scenes, so it is the second round that must be exact); its sectors
// and materials are then checked and installed on the renderer, into the
// recording back end, one frame is drawn from a point of it, the visibility
// and collision tests are asked, and everything is taken down. With: the level read comes back from the save. Seeds are worlds of box rooms with
// portals and occluders written by the engine, with a level in the user
// chunk or raw user bytes, and the same files under older version numbers.
#include <cstring>
#include <vector>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_mem.h"
#include "zu_render.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_primitive.h"
#include "zu_screen.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kName = "fuzz.wld";
constexpr const char* kOut = "fuzz.out";

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

// The level of the user chunk: one int in a LEVL chunk.
int32_t s_level = 0;

int32_t levelreader(zu_tworld3d* w, int32_t file, int32_t limit, int32_t offset)
{
    if (zu_filechunck_openread(file, limit, "LEVL", offset) < 0) return -1;
    zu_filechunck_readint(file, &s_level);
    zu_filechunck_close(file);
    zu_world3d_setuserptr(w, &s_level);
    return 0;
}

int32_t levelwriter(zu_tworld3d* w, int32_t file)
{
    auto* level = static_cast<int32_t*>(zu_world3d_getuserptr(w));
    if (!level) return 0;
    zu_filechunck_openwrite(file, "LEVL");
    zu_filechunck_writeint(file, *level);
    return zu_filechunck_close(file);
}

std::vector<uint8_t> saved(zu_tworld3d* w, zu_tworld3dsavecallback writer)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_world3d_savechunck(w, h, writer); });
}

zu_tworld3d* loaded(const std::vector<uint8_t>& bytes, zu_tworld3dloadcallback reader)
{
    zu_filememory_directinstall(kName, bytes.data(), static_cast<int32_t>(bytes.size()));
    zu_tworld3d* w = zu_world3d_load(kName, reader);
    zu_filememory_uninstall(kName);
    return w;
}

void release(zu_tworld3d* w)
{
    if (!w) return;
    w->ref = 0;
    zu_world3d_free(w);
}

// A point of the world picked from its bytes: a sector scene's first object
// position, or the origin.
void pointof(zu_tworld3d* w, int32_t k, float* x, float* y, float* z)
{
    *x = *y = *z = 0.0f;
    if (w->nbsector <= 0) return;
    zu_tscn3d* s = w->sector[k % w->nbsector].scn3d;
    if (!s || s->nbobj3d <= 0) return;
    const zu_tobj3d& o = s->obj3d[k % s->nbobj3d];
    *x = o.posx, *y = o.posy, *z = o.posz;
}

// Checks the world, installs its sectors and materials, sets the camera at
// a point of it, draws one frame, asks the visibility and collision tests,
// and takes everything down.
void install(zu_tworld3d* w)
{
    zu_world3d_check(w);
    zu_testrecord3d_setup(64, 48, 0x751, 90);
    zu_world3d_install(w);
    zu_world3d_installmaterial3d(w);
    float x, y, z;
    pointof(w, 0, &x, &y, &z);
    zu_world3d_setcamera(w, 0, 1024, 0, x, y, z - 4.0f);
    zu_world3d_startdisplay(w, 0x10000);
    zu_world3d_enddisplay(w, 1);
    const int32_t sector = zu_world3d_getcurrentsector(w);
    zu_world3d_issphereboxvisible(w, sector, x, y, z, 1.0f, 1.0f, 1.0f, 1.0f);
    zu_world3d_issectorrendered(w, sector);
    zu_world3d_testsector(w, sector, x, y, z);
    float ex, ey, ez, nx, ny, nz;
    pointof(w, 1, &ex, &ey, &ez);
    zu_world3d_testcol3dcylinder(w, 0, &ex, &ey, &ez, &nx, &ny, &nz, x, y, z, 0.5f);
    zu_world3d_testcol3dsphere(w, 0, &ex, &ey, &ez, &nx, &ny, &nz, x, y, z, 1.0f);
    zu_world3d_uninstallmaterial3d(w);
    zu_world3d_uninstall(w);
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    zu_testrecord3d_clear();
}

// Without a reader: the round trip to a fixed point, then the install.
void runplain(const std::vector<uint8_t>& bytes)
{
    zu_tworld3d* w = loaded(bytes, nullptr);
    if (!w) return;
    const std::vector<uint8_t> first = saved(w, nullptr);
    zu_tworld3d* back = loaded(first, nullptr);
    require(back != nullptr);
    require(back->nbsector == w->nbsector);
    const std::vector<uint8_t> second = saved(back, nullptr);
    zu_tworld3d* again = loaded(second, nullptr);
    require(again != nullptr);
    require(saved(again, nullptr) == second);
    release(again);
    release(back);
    install(w);
    release(w);
}

// With the level's reader: what loads saves its level and reads back with it.
void runlevel(const std::vector<uint8_t>& bytes)
{
    s_level = 0;
    zu_tworld3d* w = loaded(bytes, levelreader);
    if (!w) return;
    const bool level = zu_world3d_getuserptr(w) != nullptr;
    const int32_t value = s_level;
    zu_tworld3d* back = loaded(saved(w, levelwriter), levelreader);
    require(back != nullptr);
    require(back->nbsector == w->nbsector);
    require((zu_world3d_getuserptr(back) != nullptr) == level && s_level == value);
    release(back);
    release(w);
}

// ---- seeds ----

zu_tscn3d* room(const char* name, const char* texture, float x)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_setname(s, name);
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create(texture, 8, 8, 24), 1);
    zu_scn3d_createbox(s, "floor", 0, ZU_RENDER_GOUR, 255, 200, 200, 200, x, 2, 0, 4, 0.25f, 4);
    zu_scn3d_createbox(s, "wall", 0, ZU_RENDER_GOUR, 255, 150, 150, 150, x, 0, 4, 4, 2, 0.25f);
    zu_scn3d_createbox(s, "portal_door", 0, ZU_RENDER_FLAT, 255, 0, 0, 0, x + 4, 0, 0, 0.1f, 1, 1);
    return s;
}

// Two rooms with a portal each way, a sphere and a box occluder in the first.
zu_tworld3d* tworooms()
{
    zu_tworld3d* w = zu_world3d_new("rooms");
    for (int32_t i = 0; i < 2; ++i) {
        auto* row = static_cast<zu_tsector*>(zu_array_insertcelldebug(
            &w->nbsector, reinterpret_cast<void**>(&w->sector), sizeof(zu_tsector), i, "fuzz", __LINE__));
        row->scn3d = room(i ? "sector_b" : "sector_a", i ? "wood" : "stone", 8.0f * i);
        zu_world3d_insertscn3d(w, row->scn3d);
        auto* p = static_cast<zu_tportal*>(zu_array_insertcelldebug(
            &row->nbportal, reinterpret_cast<void**>(&row->portal), sizeof(zu_tportal), 0, "fuzz", __LINE__));
        p->target = 1 - i;
        p->obj3d = 2;
    }
    zu_tsector& a = w->sector[0];
    a.occluder = zu_xarray_newarraydebug(sizeof(zu_toccluder), "fuzz", __LINE__);
    for (int32_t type : {ZU_OCCLUDER_SPHERE, ZU_OCCLUDER_BOX}) {
        auto* o = static_cast<zu_toccluder*>(zu_xarray_insertcellenddebug(a.occluder, "fuzz", __LINE__));
        o->type = type;
        o->posx = 1.0f + type;
        o->radius = o->sizex = o->sizey = o->sizez = 0.5f;
    }
    return w;
}

// The file with its VERS word (the first child's value) replaced.
std::vector<uint8_t> versioned(std::vector<uint8_t> bytes, int32_t version)
{
    if (bytes.size() >= 20 && std::memcmp(bytes.data() + 8, "VERS", 4) == 0)
        for (int32_t i = 0; i < 4; ++i) bytes[size_t(16 + i)] = uint8_t(uint32_t(version) >> (8 * i));
    return bytes;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    runplain(bytes);
    runlevel(bytes);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_tworld3d* w = tworooms();
    int32_t level = 42;
    zu_world3d_setuserptr(w, &level);
    const std::vector<uint8_t> withlevel = saved(w, levelwriter);
    seeds.push_back(withlevel);
    // Raw user bytes, under an older version number (the octrees built, the
    // objects sorted, the name and occluder rows read in the old layouts).
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(4, "fuzz", __LINE__));
    std::memcpy(block, "USER", 4);
    zu_world3d_setuserdata(w, 4, block);
    seeds.push_back(versioned(saved(w, nullptr), 5000));
    release(w);
    zu_tworld3d* empty = zu_world3d_new("empty");
    seeds.push_back(saved(empty, nullptr));
    release(empty);
    zu_file_reset();
}
