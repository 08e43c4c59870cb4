/*
 * Thin class wrapper over the C skin functions: each query passes the wrapped record on and
 * returns the result unchanged. The constructor and deleteclass tie the wrapper's life to its
 * record.
 */
#include "zu_skin_facade.h"

#include "zu_mem.h"
#include "zu_scn3d_facade.h"

namespace {

constexpr const char* kSkinFacadeSource = "zu_skin_facade";

}  // namespace

zu_skin::zu_skin(zu_tskin* record) : skin(record)
{
    // A null record registers no callback, so nothing will delete that facade later.
    if (record) zu_skin_setparentclass(record, this, &zu_skin::deleteclass);
}

// Being noexcept, a null return makes the new expression yield null without running the
// constructor.
void* zu_skin::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kSkinFacadeSource, __LINE__);
}

void zu_skin::operator delete(void* handle) { zu_mem_deallocdebug(handle, kSkinFacadeSource, __LINE__); }

void zu_skin::deleteclass(void* handle) { delete static_cast<zu_skin*>(handle); }

zu_scn3d* zu_skin::getscn3d(int32_t level)
{
    zu_tscn3d* scene = zu_skin_getscn3d(skin, level);
    if (!scene) return nullptr;
    // Reusing the registered facade keeps repeated calls from building a second one.
    if (void* f = zu_scn3d_getparentclass(scene)) return static_cast<zu_scn3d*>(f);
    return new zu_scn3d(scene);
}

void zu_skin::clonelodanim() { zu_skin_clonelodanim(skin); }
int32_t zu_skin::getnbanim() { return zu_skin_getnbanim(skin); }
int32_t zu_skin::getnamedanim(const char* name) { return zu_skin_getnamedanim(skin, name); }
char* zu_skin::getanimname(int32_t n) { return zu_skin_getanimname(skin, n); }
int32_t zu_skin::getanimstart(int32_t n) { return zu_skin_getanimstart(skin, n); }
int32_t zu_skin::getanimsize(int32_t n) { return zu_skin_getanimsize(skin, n); }
