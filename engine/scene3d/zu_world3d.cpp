// Worlds: STAND-IN, see zu_world3d.h.
#include "zu_world3d.h"

#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_world3dimports.h"

namespace {

constexpr const char* kSource = "zu_world3d";

std::vector<zu_tworld3d*> s_worlds;

zu_tworld3d* baseof(zu_world3d* handle) { return handle ? handle->getbaseclass() : nullptr; }

// What the fonts look their materials up with.
constexpr zu_tworld3dimports kWorld3dImports = {.getbaseclass = baseof,
                                                .getnamedmaterial3d = zu_world3d_getnamedmaterial3d,
                                                .getmaterial3dindex = zu_world3d_getmaterial3dindex};

}  // namespace

int32_t zu_world3d_getnbmaterial3d(zu_tworld3d* world) { return world ? world->nbmaterial : 0; }

zu_tmaterial3d* zu_world3d_getindexedmaterial3d(zu_tworld3d* world, int32_t index)
{
    if (!world || index < 0 || index >= world->nbmaterial) return nullptr;
    return world->material + index;
}

zu_tmaterial3d* zu_world3d_getnamedmaterial3d(zu_tworld3d* world, const char* name)
{
    if (!world || !name) return nullptr;
    for (int32_t i = 0; i < world->nbmaterial; i++) {
        zu_tmaterial3d* m = world->material + i;
        if (m->bitmap && std::strcmp(zu_bitmap_getname(m->bitmap), name) == 0) return m;
    }
    return nullptr;
}

int32_t zu_world3d_getmaterial3dindex(zu_tworld3d* world, zu_tmaterial3d* material)
{
    if (!world || !material || material < world->material || material >= world->material + world->nbmaterial) return 0;
    return static_cast<int32_t>(material - world->material);
}

void zu_world3d_link() { zu_world3dimports_set(&kWorld3dImports); }

zu_tworld3d* zu_world3d_standinnew(const char* name, int32_t nbmaterial)
{
    if (nbmaterial < 0) nbmaterial = 0;
    auto* w = static_cast<zu_tworld3d*>(zu_mem_clearallocdebug(sizeof(zu_tworld3d), kSource, __LINE__));
    if (!w) return nullptr;
    std::strncpy(w->name, name ? name : "", sizeof w->name - 1);
    if (nbmaterial > 0)
        w->material = static_cast<zu_tmaterial3d*>(
            zu_mem_clearallocdebug(static_cast<uint32_t>(nbmaterial * sizeof(zu_tmaterial3d)), kSource, __LINE__));
    w->nbmaterial = w->material ? nbmaterial : 0;
    s_worlds.push_back(w);
    return w;
}

void zu_world3d_reset()
{
    for (zu_tworld3d* w : s_worlds) {
        for (int32_t i = 0; i < w->nbmaterial; i++) zu_bitmap_free(w->material[i].bitmap);
        zu_mem_deallocdebug(w->material, kSource, __LINE__);
        zu_mem_deallocdebug(w, kSource, __LINE__);
    }
    s_worlds.clear();
    s_worlds.shrink_to_fit();
}
