/*
 * Joins a world record to a class object whose calls go on to the record's own functions, with
 * material rows swapped for their facades and back. The object lives in the debug allocator's
 * memory: it registers itself on a non-null record when built, and deleteclass later hands that
 * memory back.
 */
#include "zu_world3d_facade.h"

#include "zu_material3d.h"
#include "zu_mem.h"

namespace {

constexpr const char* kWorld3dFacadeSource = "zu_world3d_facade";

}  // namespace

zu_world3d::zu_world3d(zu_tworld3d* record) : world(record)
{
    if (record) zu_world3d_setparentclass(record, this, &zu_world3d::deleteclass);
}

void* zu_world3d::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kWorld3dFacadeSource, __LINE__);
}

void zu_world3d::operator delete(void* handle) { zu_mem_deallocdebug(handle, kWorld3dFacadeSource, __LINE__); }

void zu_world3d::deleteclass(void* handle) { delete static_cast<zu_world3d*>(handle); }

zu_tmatrix* zu_world3d::getmatrix() { return zu_world3d_getmatrix(world); }

zu_material3d* zu_world3d::getnamedmaterial3d(const char* name)
{
    zu_tmaterial3d* row = zu_world3d_getnamedmaterial3d(world, name);
    if (!row) return nullptr;
    // The row goes on as an index, since arraygetmaterial takes the whole list.
    return zu_material3d::arraygetmaterial(world->nbmaterial, world->material,
                                           zu_world3d_getmaterial3dindex(world, row));
}

int32_t zu_world3d::getmaterial3dindex(zu_material3d* material)
{
    return zu_world3d_getmaterial3dindex(world, material ? material->getbaseclass() : nullptr);
}
