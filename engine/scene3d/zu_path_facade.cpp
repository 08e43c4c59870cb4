/*
 * Wraps a path record in a class object that forwards its calls to the record functions and is
 * itself deleted by the callback its constructor registers on that record.
 */
#include "zu_path_facade.h"

#include "zu_mem.h"
#include "zu_scn3d_facade.h"

namespace {

constexpr const char* kPathFacadeSource = "zu_path_facade";

}  // namespace

zu_path::zu_path(zu_tpath* record) : path(record)
{
    zu_path_setparentclass(record, this, &zu_path::deleteclass);
}

void* zu_path::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kPathFacadeSource, __LINE__);
}

void zu_path::operator delete(void* handle) { zu_mem_deallocdebug(handle, kPathFacadeSource, __LINE__); }

zu_path* zu_path::newpath()
{
    zu_tpath* record = zu_path_new();
    if (!record) return nullptr;
    zu_path* facade = new zu_path(record);
    // The noexcept operator new can answer null, and then the constructor is not run and no
    // callback is registered.
    if (!facade) {
        // With the count at 0, the single release below goes under 0 and frees the record.
        record->ref = 0;
        zu_path_free(record);
    }
    return facade;
}

void zu_path::deleteclass(void* handle) { delete static_cast<zu_path*>(handle); }

// The object may be deleted during this call, so no member may be touched after it.
void zu_path::free() { zu_path_free(path); }

void zu_path::importscn3d(zu_scn3d* scene) { zu_path_importscn3d(path, scene ? scene->getbaseclass() : nullptr); }

int32_t zu_path::getnbkey() { return zu_path_getnbkey(path); }

void zu_path::getkey(int32_t index, float* x, float* y, float* z, int32_t* ax, int32_t* ay, int32_t* az)
{
    zu_path_getkey(path, index, x, y, z, ax, ay, az);
}
