// STAND-IN paint tool (see the header).
#include "zu_voxem.h"

#include "zu_voxemimports.h"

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

zu_tbitmap* zu_voxem_load() { return nullptr; }

namespace {
constexpr zu_tvoxemimports kVoxemImports = {.paint = zu_voxem_main, .load = zu_voxem_load};
}  // namespace

void zu_voxem_link() { zu_voxemimports_set(&kVoxemImports); }

int32_t zu_voxem_standincalls() { return g_calls; }
zu_tbitmap* zu_voxem_standinlast() { return g_last; }

void zu_voxem_reset()
{
    g_calls = 0;
    g_last = nullptr;
}
