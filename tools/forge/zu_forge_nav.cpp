// The forge's navigation data (see zu_forge_scenes.h): the camera walk
// through the sample world as a scene's camera track and as a path, the
// path-finding graph over its two rooms, and the ground generator's
// settings of a floor plan and of a hill.
#include <cstdio>

#include "zu_bitmap.h"
#include "zu_forge_scenes.h"
#include "zu_groundgenerator.h"
#include "zu_math.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_life.h"
#include "zu_sys.h"
#include "zu_world3d.h"

namespace {

// The walk's phase runs over three quarters of a turn (8192 units a turn).
constexpr int32_t kWalkPhase = 6144;
// The floor's top (y points down) and the graph's grid in each room,
// relative to the room's centre.
constexpr float kFloorY = kForgeRoomHalfY - 2.0f;
constexpr float kGridX[kForgeGraphColumns] = {-55.0f, -33.0f, -11.0f, 11.0f, 33.0f, 55.0f};
constexpr float kGridZ[kForgeGraphRows] = {-56.0f, -28.0f, 0.0f, 28.0f, 56.0f};
// The world's objects carry no collision ids: the mask 0 meets every
// visible object (the rooms' hulls are hidden).
constexpr uint32_t kVisibleMask = 0;

// The floor plan: open cells (white) of three rooms and two corridors, as
// inclusive rectangles x0, z0, x1, z1 of the picture.
struct Cells {
    int32_t x0, z0, x1, z1;
};
constexpr Cells kPlan[] = {
    {2, 2, 9, 9},      // the first room
    {20, 3, 29, 11},   // the second room, east
    {6, 20, 14, 28},   // the third room, south
    {10, 5, 19, 6},    // corridor from the first room east
    {4, 10, 5, 19},    // corridor from the first room south
    {15, 24, 24, 25},  // a dead end east of the third room
};

// A grey 24-bit picture of the side, every pixel the value of shade(x, y).
template <typename Shade>
zu_tbitmap* greypicture(const char* name, int32_t side, Shade shade)
{
    zu_tbitmap* b = zu_bitmap_create(name, side, side, 24);
    if (!b) return nullptr;
    uint8_t* p = zu_bitmap_getpicture(b);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const uint8_t v = static_cast<uint8_t>(shade(x, y));
            uint8_t* c = p + (y * side + x) * 3;
            c[0] = c[1] = c[2] = v;
        }
    return b;
}

}  // namespace

zu_tscn3d* zu_forge_walkscene()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, "walkscene");
    const int32_t last = kForgeWalkKeys - 1;
    const float stepx = (kForgeWalkToX - kForgeWalkFromX) / float(last);
    // z = walk z - sway sin(phase): its change over one key is the slope of
    // the sine times the phase step (in radians).
    const float phasestep = zu_math_angtorad(kWalkPhase / last);
    for (int32_t k = 0; k <= last; ++k) {
        const int32_t phase = k * kWalkPhase / last;
        const float x = kForgeWalkFromX + stepx * float(k);
        const float z = kForgeWalkZ - kForgeWalkSway * zu_math_getfsin(phase);
        const float dz = -kForgeWalkSway * zu_math_getfcos(phase) * phasestep;
        // Angle y b looks along (sin b, 0, -cos b).
        const int32_t heading = zu_math_getarctan2(stepx, -dz) & ZU_MATH_ANGLEMASK;
        zu_scn3d_insertcameraanimangle(s, k, x, kForgeWalkY, z, 0, heading, 0);
    }
    zu_scn3d_setcameraspeed(s, kForgeWalkSpeed);
    zu_scn3d_updatenbmaxanim(s);
    return s;
}

zu_tpath* zu_forge_walkpath()
{
    zu_tscn3d* s = zu_forge_walkscene();
    if (!s) return nullptr;
    zu_tpath* p = zu_path_new();
    if (p) {
        zu_path_setname(p, "walk");
        zu_path_importscn3d(p, s);
        zu_path_setanimationspeed(p, zu_scn3d_getcameraspeed(s));
        if (zu_path_getnbkey(p) != kForgeWalkKeys) {
            zu_path_free(p);
            p = nullptr;
        }
    }
    zu_scn3d_free(s);
    return p;
}

zu_tpathfind* zu_forge_roomsgraph(zu_tworld3d* world)
{
    if (!world) return nullptr;
    zu_tpathfind* g = zu_pathfind_new();
    if (!g) return nullptr;
    zu_pathfind_setname(g, "rooms");
    const float y = kFloorY - kForgeGraphAbove;
    for (int32_t room = 0; room < 2; ++room) {
        const float cx = 2.0f * kForgeRoomHalfX * float(room);
        for (int32_t row = 0; row < kForgeGraphRows; ++row)
            for (int32_t column = 0; column < kForgeGraphColumns; ++column) {
                const int32_t n = zu_pathfind_getnbnode(g);
                zu_pathfind_insertnode(g);
                if (zu_pathfind_getnbnode(g) != n + 1) {
                    zu_pathfind_free(g);
                    return nullptr;
                }
                char name[16];
                std::snprintf(name, sizeof name, "%c%d", room ? 'b' : 'a',
                              static_cast<int>(row * kForgeGraphColumns + column));
                zu_pathfind_setnodename(g, n, name);
                zu_pathfind_setnodeid(g, n, room + 1);
                zu_pathfind_setnodesector(g, n, room);
                zu_pathfind_setnoderadius(g, n, kForgeGraphRadius);
                zu_pathfind_setnodepos(g, n, cx + kGridX[column], y, kGridZ[row]);
            }
    }
    zu_pathfind_autolink(g, world, kForgeGraphLinkRadius, kVisibleMask);
    zu_pathfind_tessellate(g, world, kVisibleMask);
    zu_pathfind_cleanup(g);
    zu_sys_initrandom(kForgeGraphSeed);
    zu_pathfind_buildway(g);
    if (!(zu_pathfind_getflag(g) & ZU_PATHFIND_WAYBUILT)) {
        zu_pathfind_free(g);
        return nullptr;
    }
    return g;
}

bool zu_forge_groundrooms()
{
    zu_groundgenerator_free();
    zu_groundgenerator_setflag(ZU_GROUNDGENERATOR_WORLD);
    zu_tbitmap* plan = greypicture("forgeplan", kForgeGroundPlanSide, [](int32_t x, int32_t z) {
        for (const Cells& c : kPlan)
            if (x >= c.x0 && x <= c.x1 && z >= c.z0 && z <= c.z1) return 255;
        return 0;
    });
    if (!plan) return false;
    zu_groundgenerator_setbitmapheight(plan);
    return zu_groundgenerator_getbitmapheight() == plan;
}

bool zu_forge_groundhill()
{
    zu_groundgenerator_free();
    zu_groundgenerator_setflag(0);
    // White at the top (the middle), falling with the squared distance to
    // the plain's grey 32 at 7 pixels out.
    constexpr int32_t kMiddle = kForgeGroundHillSide / 2, kReach = 49, kPlain = 32;
    zu_tbitmap* hill = greypicture("forgehill", kForgeGroundHillSide, [](int32_t x, int32_t z) {
        const int32_t d = (x - kMiddle) * (x - kMiddle) + (z - kMiddle) * (z - kMiddle);
        return d >= kReach ? kPlain : 255 - d * (255 - kPlain) / kReach;
    });
    if (!hill) return false;
    zu_groundgenerator_setbitmapheight(hill);
    return zu_groundgenerator_getbitmapheight() == hill;
}
