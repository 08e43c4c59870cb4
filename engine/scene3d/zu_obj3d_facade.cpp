/*
 * Wraps a mesh object row in a small heap object whose methods pass the stored row pointer on to
 * the matching zu_obj3d_ functions. Construction registers the wrapper and its delete callback on
 * the row, so the row can destroy it later. The destructor is private, so outside code has to go
 * through deleteclass.
 */
#include "zu_obj3d_facade.h"

#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_transform.h"

namespace {
constexpr const char* kObj3dFacadeSource = "zu_obj3d_facade";
}

zu_obj3d::zu_obj3d(zu_tobj3d* row) : object(row)
{
    if (row) zu_obj3d_setparentclass(row, this, &zu_obj3d::deleteclass);
}

// Because this is noexcept, a null result makes the new expression yield null without running the
// constructor, so no registration takes place.
void* zu_obj3d::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kObj3dFacadeSource, __LINE__);
}

void zu_obj3d::operator delete(void* handle) { zu_mem_deallocdebug(handle, kObj3dFacadeSource, __LINE__); }

// The cast restores the type, so that delete uses the class's own operator delete.
void zu_obj3d::deleteclass(void* handle) { delete static_cast<zu_obj3d*>(handle); }

char* zu_obj3d::getname() { return zu_obj3d_getname(object); }
void zu_obj3d::getabspos(float* x, float* y, float* z) { zu_obj3d_getabspos(object, x, y, z); }
void zu_obj3d::insertcustommatrix() { zu_obj3d_insertcustommatrix(object); }
zu_tmatrix* zu_obj3d::getcustommatrix() { return zu_obj3d_getcustommatrix(object); }
int32_t zu_obj3d::getnbpoint() { return zu_obj3d_getnbpoint(object); }
void zu_obj3d::getnormalsrc(int32_t point, float* x, float* y, float* z)
{
    zu_obj3d_getnormalsrc(object, point, x, y, z);
}
void zu_obj3d::setnormalsrc(int32_t point, float x, float y, float z) { zu_obj3d_setnormalsrc(object, point, x, y, z); }
