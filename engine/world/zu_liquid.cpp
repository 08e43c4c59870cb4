// Liquid surfaces: the record, its grid and the frame step (see zu_liquid.h).
#include "zu_liquid.h"

#include <cstdio>

#include "zu_base.h"
#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace {

// Keeps liquid records and their grids, and steps the waves of the visible ones. A new record has
// no grid, so zu_liquid_setsubdiv must succeed before zu_liquid_manage does more than clear the
// visible flag. Each frame manage refreshes the sector, tests the bounds, then moves the scroll
// offsets and the point heights, which the display reads afterwards. The grid and the subdivisions
// change together, since the row width is computed from the subdivisions.
constexpr const char* kLiquidSource = "zu_liquid";

template <class T>
void liquid_put(T* out, T value)
{
    if (out) *out = value;
}

// A colour as alpha, red, green, blue.
void getcolor(const int32_t* c, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    liquid_put(alpha, c[0]), liquid_put(red, c[1]), liquid_put(green, c[2]), liquid_put(blue, c[3]);
}

void setcolor(int32_t* c, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    c[0] = alpha, c[1] = red, c[2] = green, c[3] = blue;
}

// Clearing the pointer makes a second call harmless and lets zu_liquid_getpoints answer null.
void freegrid(zu_tliquid* liquid)
{
    if (liquid->grid) zu_xarray_freedebug(liquid->grid, kLiquidSource, __LINE__);
    liquid->grid = nullptr;
}

// A flat grid of n zeroed points; null when memory runs out.
zu_txarray* newgrid(int32_t n)
{
    zu_txarray* grid = zu_xarray_newarraydebug(int32_t(sizeof(zu_tliquidpoint)), kLiquidSource, __LINE__);
    if (!grid) return nullptr;
    // The points go in as one block because callers index them from the first cell as b * width +
    // a. On failure the empty array is given back, so nothing is left behind.
    if (!zu_xarray_insertblockdebug(grid, 0, n, kLiquidSource, __LINE__)) {
        zu_xarray_freedebug(grid, kLiquidSource, __LINE__);
        return nullptr;
    }
    return grid;
}

float clampunit(float h) { return h < -1.0f ? -1.0f : (h > 1.0f ? 1.0f : h); }

// One wave step over the interior points, in place, rows in order: the left
// and upper neighbours already carry this step's values.
void waves(zu_tliquidpoint* point, int32_t sx, int32_t sz, float k)
{
    // With sx = sz = 1 the grid is 3 x 3 and only index 4 is stepped. The border points are never
    // stepped, so their heights stay as they were; a subdivision of 0 leaves no interior at all.
    const int32_t width = 2 * sx + 1;
    for (int32_t b = 1; b < 2 * sz; ++b) {
        zu_tliquidpoint* row = point + b * width;
        for (int32_t a = 1; a < 2 * sx; ++a) {
            zu_tliquidpoint& p = row[a];
            zu_tliquidpoint& left = row[a - 1];
            zu_tliquidpoint& right = row[a + 1];
            zu_tliquidpoint& upper = row[a - width];
            zu_tliquidpoint& lower = row[a + width];
            // An eighth of the sum is half the neighbours' average, so the surface settles towards
            // 0: four neighbours at 0.4 pull towards 0.2, not 0.4.
            const float s = (left.height + right.height + upper.height + lower.height) * 0.125f;
            // The damping of 0.9 applies per step whatever the frame time; only the pull grows
            // with k. From rest at height 0, s = 0.2 and k = 0.4 give a speed of 0.08.
            float w = 0.9f * p.speed + k * (s - p.height);
            // A drop falls when the low seven bits are all 0, one value in 128, and changes the
            // speed by up to 256 / 2048 = 0.125 either way.
            if ((zu_sys_getrandom() & 127) == 0) {
                w += float(zu_sys_getsegmentrandom(-256, 256)) / 2048.0f;
                // The right and lower neighbours, if interior, are stepped later in this same pass
                // and start from w; the left and upper ones use it in the next step.
                left.speed = right.speed = upper.speed = lower.speed = w;
            }
            p.speed = w;
            p.height = clampunit(p.height + w);
        }
    }
}

}  // namespace

// The zeroed count of 0 stands for the creator's own reference: one zu_liquid_free without an
// addref takes it to -1 and ends the record.
zu_tliquid* zu_liquid_new()
{
    return static_cast<zu_tliquid*>(zu_mem_clearallocdebug(sizeof(zu_tliquid), kLiquidSource, __LINE__));
}

void zu_liquid_free(zu_tliquid* liquid)
{
    if (!liquid) return;
    if (!zu_owner_release(liquid)) return;
    // The owner is told while the record and its grid still exist; both go only afterwards.
    zu_owner_notify(liquid);
    freegrid(liquid);
    zu_mem_deallocdebug(liquid, kLiquidSource, __LINE__);
}

void zu_liquid_addref(zu_tliquid* liquid) { zu_owner_addref(liquid); }
int32_t zu_liquid_getref(zu_tliquid* liquid) { return zu_owner_getref(liquid); }
ZU_OWNER_PARENTCLASS(zu_liquid, zu_tliquid, zu_tliquidreleasecallback)

void zu_liquid_getpos(zu_tliquid* liquid, float* x, float* y, float* z)
{
    if (!liquid) return;
    liquid_put(x, liquid->pos[0]), liquid_put(y, liquid->pos[1]), liquid_put(z, liquid->pos[2]);
}

// The sector keeps its old value until the next zu_liquid_manage, which searches from it.
void zu_liquid_setpos(zu_tliquid* liquid, float x, float y, float z)
{
    if (!liquid) return;
    liquid->pos[0] = x, liquid->pos[1] = y, liquid->pos[2] = z;
}

void zu_liquid_getsize(zu_tliquid* liquid, float* x, float* z)
{
    if (!liquid) return;
    liquid_put(x, liquid->size[0]), liquid_put(z, liquid->size[1]);
}

void zu_liquid_setsize(zu_tliquid* liquid, float x, float z)
{
    if (!liquid) return;
    liquid->size[0] = x, liquid->size[1] = z;
}

void zu_liquid_getsubdiv(zu_tliquid* liquid, int32_t* x, int32_t* z)
{
    if (!liquid) return;
    liquid_put(x, liquid->subdiv[0]), liquid_put(z, liquid->subdiv[1]);
}

int32_t zu_liquid_setsubdiv(zu_tliquid* liquid, int32_t x, int32_t z)
{
    if (!liquid) return 0;
    // Checked before the multiplication below: at the limit the grid has 1025 x 1025 = 1,050,625
    // points, well within 32 bits.
    if (x < 0 || z < 0 || x > ZU_LIQUID_MAXSUBDIV || z > ZU_LIQUID_MAXSUBDIV) {
        char line[128];
        std::snprintf(line, sizeof line, "zu_liquid_setsubdiv() error: subdivisions %d x %d out of 0..%d!", int(x),
                      int(z), int(ZU_LIQUID_MAXSUBDIV));
        zu_report_printcolor(line, zu_color::kRed);
        return 0;
    }
    // The new grid is obtained before the old one is freed, so a failure leaves the liquid usable.
    // Subdivisions 2 x 3 give 5 x 7 = 35 points.
    zu_txarray* grid = newgrid((2 * x + 1) * (2 * z + 1));
    if (!grid) return 0;  // the memory layer has reported
    freegrid(liquid);
    liquid->grid = grid;
    liquid->subdiv[0] = x, liquid->subdiv[1] = z;
    liquid->scrolloffset[0] = liquid->scrolloffset[1] = 0;
    return 1;
}

void zu_liquid_getdiffusecolor(zu_tliquid* liquid, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    if (liquid) getcolor(liquid->diffusecolor, alpha, red, green, blue);
}

void zu_liquid_setdiffusecolor(zu_tliquid* liquid, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (liquid) setcolor(liquid->diffusecolor, alpha, red, green, blue);
}

int32_t zu_liquid_getdiffusematerial(zu_tliquid* liquid) { return liquid ? liquid->diffusematerial : 0; }

void zu_liquid_setdiffusematerial(zu_tliquid* liquid, int32_t material)
{
    if (liquid) liquid->diffusematerial = material;
}

void zu_liquid_getspecularcolor(zu_tliquid* liquid, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    if (liquid) getcolor(liquid->specularcolor, alpha, red, green, blue);
}

void zu_liquid_setspecularcolor(zu_tliquid* liquid, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    if (liquid) setcolor(liquid->specularcolor, alpha, red, green, blue);
}

int32_t zu_liquid_getspecularmaterial(zu_tliquid* liquid) { return liquid ? liquid->specularmaterial : 0; }

// Stored unchecked; the display compares the index with the renderer's material count each time it
// draws.
void zu_liquid_setspecularmaterial(zu_tliquid* liquid, int32_t material)
{
    if (liquid) liquid->specularmaterial = material;
}

float zu_liquid_getwavesize(zu_tliquid* liquid) { return liquid ? liquid->wavesize : 0.0f; }

void zu_liquid_setwavesize(zu_tliquid* liquid, float size)
{
    if (liquid) liquid->wavesize = size;
}

void zu_liquid_getscroll(zu_tliquid* liquid, int32_t* u, int32_t* v)
{
    if (!liquid) return;
    liquid_put(u, liquid->scrollspeed[0]), liquid_put(v, liquid->scrollspeed[1]);
}

void zu_liquid_setscroll(zu_tliquid* liquid, int32_t u, int32_t v)
{
    if (!liquid) return;
    liquid->scrollspeed[0] = u, liquid->scrollspeed[1] = v;
}

// The pointer is borrowed from the grid and goes stale at the next successful zu_liquid_setsubdiv
// or the final release.
zu_tliquidpoint* zu_liquid_getpoints(zu_tliquid* liquid)
{
    return liquid && liquid->grid ? static_cast<zu_tliquidpoint*>(zu_xarray_getptrcell(liquid->grid)) : nullptr;
}

int32_t zu_liquid_getnbpoint(zu_tliquid* liquid)
{
    return liquid && liquid->grid ? zu_xarray_getnbcell(liquid->grid) : 0;
}

void zu_liquid_manage(zu_tliquid* liquid, zu_tbase* level)
{
    if (!liquid || !level) return;
    // Cleared before the early returns, so a liquid that fails one of the tests below is not drawn
    // from an old flag.
    liquid->flags &= ~uint32_t(ZU_LIQUID_VISIBLE);
    zu_tliquidpoint* point = zu_liquid_getpoints(liquid);
    if (!point) return;
    const int32_t m = zu_driver_gettimer();
    // A frame time of 7 gives k = 0.03; from 94 on the cap of 0.4 holds, so a slow frame cannot
    // overdrive the waves.
    float k = 0.03f * float(m) / 7.0f;
    if (k > 0.4f) k = 0.4f;

    zu_tworld3d* world = zu_base_getworld3d(level);
    const float x = liquid->pos[0], y = liquid->pos[1], z = liquid->pos[2];
    liquid->sector = zu_world3d_testsector(world, liquid->sector, x, y, z);
    // An unseen liquid stops here or at the bounds test: its waves and scroll freeze and it draws
    // no random numbers.
    if (!zu_world3d_issectorrendered(world, liquid->sector)) return;
    const int32_t sx = liquid->subdiv[0], sz = liquid->subdiv[1];
    // The bounds reach past the points: with sx = 2 and a size of 1 the columns run from -5 to 3
    // around the position, while hx is 8. The radius is the box's diagonal, so the sphere encloses
    // it.
    const float hx = 4.0f * float(sx) * liquid->size[0];
    const float hy = 4.0f * liquid->wavesize;
    const float hz = 4.0f * float(sz) * liquid->size[1];
    const float radius = zu_driver_sqrt(hx * hx + hy * hy + hz * hz);
    if (!zu_world3d_issphereboxvisible(world, liquid->sector, x, y, z, radius, hx, hy, hz)) return;
    liquid->flags |= ZU_LIQUID_VISIBLE;

    // Unsigned arithmetic wraps instead of overflowing, and the mask keeps 16 bits: offset 65000,
    // speed 10 and time 100 give 66000, stored as 464. A speed of -1 over 10 ms takes 0 to 65526.
    for (int32_t i = 0; i < 2; ++i)
        liquid->scrolloffset[i] = int32_t(
            (uint32_t(liquid->scrolloffset[i]) + uint32_t(liquid->scrollspeed[i]) * uint32_t(m)) & 0xFFFFu);
    waves(point, sx, sz, k);
}
