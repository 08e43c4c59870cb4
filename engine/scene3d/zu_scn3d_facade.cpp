/*
 * Forwards class calls to the C functions of one scene record, kept as a single pointer. The
 * constructor registers the facade on the record with deleteclass as callback, so the record can
 * destroy it. Object lookups pass through facadeof, which wraps a row or reuses the facade already
 * registered on it.
 */
#include "zu_scn3d_facade.h"

#include "zu_mem.h"
#include "zu_obj3d_facade.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_objlist.h"

namespace {

constexpr const char* kScn3dFacadeSource = "zu_scn3d_facade";

zu_obj3d* facadeof(zu_tobj3d* row)
{
    // A failed lookup arrives as a null row and leaves as null, so no facade is built on it.
    if (!row) return nullptr;
    if (void* f = zu_obj3d_getparentclass(row)) return static_cast<zu_obj3d*>(f);
    return new zu_obj3d(row);
}

}  // namespace

zu_scn3d::zu_scn3d(zu_tscn3d* record) : scene(record)
{
    // A facade on a null record is registered nowhere and forwards null to the scene functions.
    if (record) zu_scn3d_setparentclass(record, this, &zu_scn3d::deleteclass);
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* zu_scn3d::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kScn3dFacadeSource, __LINE__);
}

void zu_scn3d::operator delete(void* handle) { zu_mem_deallocdebug(handle, kScn3dFacadeSource, __LINE__); }

void zu_scn3d::deleteclass(void* handle) { delete static_cast<zu_scn3d*>(handle); }

zu_scn3d* zu_scn3d::load(const char* name)
{
    zu_tscn3d* record = zu_scn3d_load(name);
    return record ? new zu_scn3d(record) : nullptr;
}

void zu_scn3d::free() { zu_scn3d_free(scene); }
int32_t zu_scn3d::getindexedparentobj3d(int32_t n) { return zu_scn3d_getindexedparentobj3d(scene, n); }
int32_t zu_scn3d::getnbobj3d() { return zu_scn3d_getnbobj3d(scene); }
zu_obj3d* zu_scn3d::getindexedobj3d(int32_t n) { return facadeof(zu_scn3d_getindexedobj3d(scene, n)); }
zu_obj3d* zu_scn3d::getnamedobj3d(const char* name) { return facadeof(zu_scn3d_getnamedobj3d(scene, name)); }
void zu_scn3d::setcustommatrixtype(int32_t type) { zu_scn3d_setcustommatrixtype(scene, type); }
void zu_scn3d::clearlight() { zu_scn3d_clearlight(scene); }
void zu_scn3d::addambient(int32_t red, int32_t green, int32_t blue) { zu_scn3d_addambient(scene, red, green, blue); }
int32_t zu_scn3d::getquaternspeed() { return zu_scn3d_getquaternspeed(scene); }
void zu_scn3d::setquaternspeed(int32_t speed) { zu_scn3d_setquaternspeed(scene, speed); }
