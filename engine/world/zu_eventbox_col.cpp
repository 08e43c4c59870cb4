// Event boxes: the segment test and the solid box tests.
// SKELETON: bodies come with the event box tests.
#include "zu_base_colimpl.h"
#include "zu_eventbox.h"

int32_t zu_eventbox_test(zu_teventbox*, float, float, float, float, float, float, float, int32_t) { return 0; }

template <bool Reject>
int32_t zu_eventbox_testcol3dcylindert(zu_teventbox*, uint32_t, float, float, float, float, float*, float*, float*,
                                       float* nx, float* ny, float* nz)
{
    *nx = 0.0f, *ny = -1.0f, *nz = 0.0f;
    return 0;
}
template <bool Reject>
int32_t zu_eventbox_testcol3dspheret(zu_teventbox*, uint32_t, float cx, float cy, float cz, float, float* ox,
                                     float* oy, float* oz, float* nx, float* ny, float* nz)
{
    *ox = cx, *oy = cy, *oz = cz;
    *nx = 0.0f, *ny = -1.0f, *nz = 0.0f;
    return 0;
}
template int32_t zu_eventbox_testcol3dcylindert<true>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                      float*, float*, float*, float*, float*);
template int32_t zu_eventbox_testcol3dcylindert<false>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                       float*, float*, float*, float*, float*);
template int32_t zu_eventbox_testcol3dspheret<true>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                    float*, float*, float*, float*, float*);
template int32_t zu_eventbox_testcol3dspheret<false>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                     float*, float*, float*, float*, float*);

int32_t zu_eventbox_testcol3dcylinder(zu_teventbox* box, uint32_t mask, float sx, float sy, float sz, float radius,
                                      float* ex, float* ey, float* ez, float* nx, float* ny, float* nz)
{
    return zu_eventbox_testcol3dcylindert<true>(box, mask, sx, sy, sz, radius, ex, ey, ez, nx, ny, nz);
}
int32_t zu_eventbox_testcol3dsphere(zu_teventbox* box, uint32_t mask, float cx, float cy, float cz, float radius,
                                    float* ox, float* oy, float* oz, float* nx, float* ny, float* nz)
{
    return zu_eventbox_testcol3dspheret<true>(box, mask, cx, cy, cz, radius, ox, oy, oz, nx, ny, nz);
}
