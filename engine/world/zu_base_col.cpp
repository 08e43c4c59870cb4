// Levels: collision tests and the status report.
// SKELETON: the world only until the level's collision tests come.
#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_world3d_test.h"

template <bool Reject>
int32_t zu_base_testcol3dcylindert(zu_tbase* level, uint32_t mask, float startx, float starty, float startz,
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
template <bool Reject>
int32_t zu_base_testcol3dspheret(zu_tbase*, uint32_t, float cx, float cy, float cz, float, float* ox, float* oy,
                                 float* oz, float* nx, float* ny, float* nz, int32_t)
{
    *ox = cx, *oy = cy, *oz = cz;
    *nx = *ny = *nz = 0.0f;
    return 0;
}
template int32_t zu_base_testcol3dcylindert<true>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                  float*, float*, float*, float*, int32_t);
template int32_t zu_base_testcol3dcylindert<false>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                   float*, float*, float*, float*, int32_t);
template int32_t zu_base_testcol3dspheret<true>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                float*, float*, float*, float*, int32_t);
template int32_t zu_base_testcol3dspheret<false>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                 float*, float*, float*, float*, int32_t);

int32_t zu_base_testcol3dcylinder(zu_tbase* level, uint32_t mask, float startx, float starty, float startz,
                                  float radius, float* endx, float* endy, float* endz, float* nx, float* ny, float* nz,
                                  int32_t flag)
{
    return zu_base_testcol3dcylindert<true>(level, mask, startx, starty, startz, radius, endx, endy, endz, nx, ny, nz,
                                            flag);
}
int32_t zu_base_testcol3dsphere(zu_tbase* level, uint32_t mask, float cx, float cy, float cz, float radius,
                                float* ox, float* oy, float* oz, float* nx, float* ny, float* nz, int32_t flag)
{
    return zu_base_testcol3dspheret<true>(level, mask, cx, cy, cz, radius, ox, oy, oz, nx, ny, nz, flag);
}

void zu_base_printstatus(zu_tbase*) {}
