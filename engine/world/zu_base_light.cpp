// Levels: light tools.
//
// Thinning the light table of a level being prepared, scaling the radii, and
// the immediate lights of one frame.
//
// Decisions of this file:
// - Thinning changes the table's structure: on an installed level it asserts
//   and changes nothing, as the other structural operations do. Scaling only
//   changes radii and goes on after its assertion.
// - An immediate light copied from a level light owns nothing: owner,
//   release callback and count are cleared, and so is the field tree, which
//   stays the level light's (the list's cells are never released one by
//   one, and a copy that named the tree could hand it to a second release).
// - A merge of two lights whose weights sum to nothing (radii too small for
//   a float cube) keeps the partner's colour.
#include "zu_base.h"

#include <cstring>

#include "zu_driver.h"
#include "zu_light.h"
#include "zu_numeric.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kBaseLightSource = "zu_base_light";

// The search bound of the merge: radii and distances at or above it are
// never chosen.
constexpr float kSearchBound = 327680.0f;
constexpr float kPi = 3.14159f;

bool samekind(const zu_tlight* a, const zu_tlight* b) { return a->flags == b->flags; }

float weight(float radius) { return 4.0f * (kPi * radius * radius * radius) / 3.0f; }

// The smallest light that has a partner of its kind, or -1.
int32_t smallest(zu_tbase* level)
{
    int32_t found = -1;
    float best = kSearchBound;
    for (int32_t i = 0; i < level->nblight; ++i) {
        zu_tlight* light = level->ptrlight[i];
        if (!(light->radius < best)) continue;
        for (int32_t j = 0; j < level->nblight; ++j)
            if (j != i && samekind(light, level->ptrlight[j])) {
                found = i;
                best = light->radius;
                break;
            }
    }
    return found;
}

// The nearest other light of the same kind (first positions), or -1.
int32_t nearest(zu_tbase* level, int32_t index)
{
    const zu_tlight* light = level->ptrlight[index];
    int32_t found = -1;
    float best = kSearchBound;
    for (int32_t j = 0; j < level->nblight; ++j) {
        const zu_tlight* other = level->ptrlight[j];
        if (j == index || !samekind(light, other)) continue;
        const float dx = other->firstposx - light->firstposx;
        const float dy = other->firstposy - light->firstposy;
        const float dz = other->firstposz - light->firstposz;
        const float d = zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
        if (d < best) {
            found = j;
            best = d;
        }
    }
    return found;
}

int32_t mixed(float ws, int32_t cs, float wp, int32_t cp)
{
    const int32_t c = zu_ftoi((ws * static_cast<float>(cs) + wp * static_cast<float>(cp)) / (ws + wp));
    return c > 255 ? 255 : c;
}

}  // namespace

void zu_base_optimizelight(zu_tbase* level, int32_t count, float factor)
{
    if (!level || count < 0) return;
    if (zu_base_assertnotinstalled(level, kBaseLightSource, __LINE__)) return;
    if (count == 0) {
        zu_base_freelight(level);
        return;
    }
    if (!(factor >= 1.0f)) factor = 1.0f;  // NaN too
    if (factor > 8.0f) factor = 8.0f;

    // Lights that light nothing go first.
    for (int32_t i = 0; i < level->nblight;) {
        const zu_tlight* light = level->ptrlight[i];
        if (light->radius <= 0.0f || (light->red == 0 && light->green == 0 && light->blue == 0))
            zu_base_deletelight(level, i);
        else
            ++i;
    }

    // Then the smallest light goes into its nearest neighbour of its kind.
    while (level->nblight > count) {
        const int32_t small = smallest(level);
        if (small < 0) return;
        const int32_t near = nearest(level, small);
        if (near < 0) return;
        const zu_tlight* s = level->ptrlight[small];
        zu_tlight* p = level->ptrlight[near];
        const float ws = weight(s->radius);
        const float wp = weight(p->radius);
        if (ws + wp > 0.0f) {
            p->red = mixed(ws, s->red, wp, p->red);
            p->green = mixed(ws, s->green, wp, p->green);
            p->blue = mixed(ws, s->blue, wp, p->blue);
        }
        p->radius += s->radius / factor;
        zu_base_deletelight(level, small);
    }
}

void zu_base_scalelight(zu_tbase* level, float factor)
{
    if (!level) return;
    zu_base_assertnotinstalled(level, kBaseLightSource, __LINE__);
    for (int32_t i = 0; i < level->nblight; ++i) level->ptrlight[i]->radius *= factor;
}

void zu_base_launchimmediatelight(zu_tbase* level, zu_tlight* light, int32_t sector, float x, float y, float z,
                                  int32_t red, int32_t green, int32_t blue, float radius, uint32_t flag)
{
    if (!level || !level->immediatelight) return;
    if (zu_xarray_getsize(level->immediatelight) < static_cast<int32_t>(sizeof(zu_tlight))) return;
    auto* cell =
        static_cast<zu_tlight*>(zu_xarray_insertcelldebug(level->immediatelight, 0, kBaseLightSource, __LINE__));
    if (!cell) return;
    if (light) {
        std::memcpy(static_cast<void*>(cell), light, sizeof(zu_tlight));
        zu_owner_resetcopy(cell);
        cell->field = nullptr;
        return;
    }
    cell->currentsector = sector;
    cell->posx = x, cell->posy = y, cell->posz = z;
    cell->red = red, cell->green = green, cell->blue = blue;
    cell->radius = radius;
    cell->flags = static_cast<int32_t>(flag);
}

zu_txarray* zu_base_getimmediatelightxarray(zu_tbase* level) { return level ? level->immediatelight : nullptr; }
