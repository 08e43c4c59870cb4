// STAND-IN paint tool (see the header).
#include "zu_voxem.h"

#include "zu_material3d.h"

namespace {

int32_t g_calls = 0;
zu_tbitmap* g_last = nullptr;

}  // namespace

// STAND-IN: the paint tool; the bitmap comes back as it was.
zu_tbitmap* zu_voxem_main(zu_tbitmap* bitmap)
{
    g_calls++;
    g_last = bitmap;
    return bitmap;
}

void zu_voxem_link() { zu_material3d_setpainter(zu_voxem_main); }

int32_t zu_voxem_standincalls() { return g_calls; }
zu_tbitmap* zu_voxem_standinlast() { return g_last; }

void zu_voxem_reset()
{
    g_calls = 0;
    g_last = nullptr;
}
