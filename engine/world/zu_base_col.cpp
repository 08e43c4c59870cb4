// Levels: collision tests. STAND-IN (see zu_base.h): the world only.
#include "zu_base.h"

#include "zu_world3d_test.h"

int32_t zu_base_testcol3dcylinder(zu_tbase* level, uint32_t mask, float startx, float starty, float startz,
                                  float radius, float* endx, float* endy, float* endz, float* nx, float* ny, float* nz,
                                  int32_t flag)
{
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    float* normal[3] = {nx ? nx : &sx, ny ? ny : &sy, nz ? nz : &sz};
    for (float* n : normal) *n = 0.0f;
    if (!level || !level->world || !endx || !endy || !endz || !(flag & 1)) return 0;
    return zu_world3d_testcol3dcylinder(level->world, mask, endx, endy, endz, normal[0], normal[1], normal[2], startx,
                                        starty, startz, radius)
               ? 1
               : 0;
}
