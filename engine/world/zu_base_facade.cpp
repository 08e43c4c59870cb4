/*
 * Wraps a level record in a C++ handle and forwards calls to the C-style level functions. Handle
 * and record point at each other: the handle keeps the record in level, and the record keeps the
 * handle as its parent class with deleteclass as callback. Either side may go first, so both
 * teardown paths cut the link before the memory goes. Where an element comes in, its facade is
 * unwrapped to the record; where one goes out, the record is wrapped in the facade it already has
 * or in a new one.
 */
#include "zu_base_facade.h"

#include <new>

#include "zu_actor_facade.h"
#include "zu_bitmap.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model_facade.h"
#include "zu_world3d_facade.h"

namespace {

// The origin the debug allocator keeps for every level handle.
constexpr const char* kHandleSource = "zu_base_hpp";
// Fixed rather than __LINE__, so that operator new and operator delete name the same origin for a
// block.
constexpr int32_t kHandleLine = 31;
constexpr const char* kBaseFacadeSource = "zu_base_facade";

// The element's registered facade, else a new one around it (null when it
// cannot be allocated); null for no element.
template <class Facade, class Record>
Facade* facadeof(Record* record, void* (*getparentclass)(Record*))
{
    if (!record) return nullptr;
    // The link is a bare void*, so the cast holds only if what was registered on this record is
    // exactly a Facade.
    if (void* f = getparentclass(record)) return static_cast<Facade*>(f);
    // Nothing here registers the new facade, so its constructor has to; otherwise the next lookup
    // of the same element would build a second one.
    return new Facade(record);
}

}  // namespace

// Because this is noexcept, a null result makes the new expression skip the constructor and yield
// null. The null tests in bind and newbase depend on that.
void* zu_base::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kHandleSource, kHandleLine);
}

void zu_base::operator delete(void* handle) { zu_mem_deallocdebug(handle, kHandleSource, kHandleLine); }

// On failure the record is left untouched and still belongs to the caller, which is why load frees
// it itself.
zu_base* zu_base::bind(zu_tbase* record)
{
    auto* handle = new zu_base(record);
    if (handle) zu_base_setparentclass(record, handle, &zu_base::deleteclass);
    return handle;
}

zu_base* zu_base::newbase()
{
    // The handle comes before the record, so a failure at either step leaves no level to free.
    // Until the record is attached level is null, and deleting the handle then touches no record.
    auto* handle = new zu_base(nullptr);
    if (!handle) return nullptr;
    zu_tbase* record = zu_base_new();
    if (!record) {
        delete handle;
        return nullptr;
    }
    handle->level = record;
    zu_base_setparentclass(record, handle, &zu_base::deleteclass);
    return handle;
}

zu_base* zu_base::load(const char* name)
{
    zu_tbase* record = zu_base_load(name);
    if (!record) return nullptr;
    zu_base* handle = bind(record);
    // No handle can own the level: give it back rather than leak it.
    if (!handle) zu_base_free(record);
    return handle;
}

// Takes void* to fit the record's callback; the pointer must be the handle given to
// zu_base_setparentclass.
void zu_base::deleteclass(void* handle)
{
    auto* b = static_cast<zu_base*>(handle);
    if (!b) return;
    // The record is being released and drops its link itself.
    b->level = nullptr;
    // With level already null, the destructor skips its link test and does not reach into the
    // record being released.
    delete b;
}

zu_base::~zu_base()
{
    // The comparison with this matters when another facade has since been registered on the
    // record: that link must survive the end of this handle.
    if (level && zu_base_getparentclass(level) == this) zu_base_setparentclass(level, nullptr, nullptr);
}

// The handle is destroyed during this call, so nothing may touch a member after it and the
// caller's pointer is dead on return.
void zu_base::free() { zu_base_free(level); }

void zu_base::getkoz(int32_t* size, void** code) { zu_base_getkoz(level, size, code); }
// Install loads the level's code only when the pointer is non-null and the size is above 0, so it
// has to be in place beforehand.
void zu_base::setkoz(int32_t size, void* code) { zu_base_setkoz(level, size, code); }
// Reports and does nothing if the level is already installed. Otherwise it runs zu_base_start,
// which resets camera, lod distances and global shadow settings to defaults before the install
// scripts run; values meant to last are set after that reset.
void zu_base::install() { zu_base_install(level); }
// Refused with a report while the level is managing or when it is not installed. The record and
// this handle outlive it.
void zu_base::uninstall() { zu_base_uninstall(level); }
int32_t zu_base::startmanage() { return zu_base_startmanage(level); }
void zu_base::endmanage() { zu_base_endmanage(level); }
int32_t zu_base::flush() { return zu_base_flush(level); }
void zu_base::setflagquit(int32_t value) { zu_base_setflagquit(level, value); }
void zu_base::setblendmode(int32_t on) { zu_base_setblendmode(level, on); }
void zu_base::lock() { zu_base_lock(level); }
void zu_base::unlock() { zu_base_unlock(level); }
void zu_base::getcamerapos(float* x, float* y, float* z) { zu_base_getcamerapos(level, x, y, z); }
void zu_base::setcamerapos(float x, float y, float z) { zu_base_setcamerapos(level, x, y, z); }
void zu_base::getcameraang(int32_t* x, int32_t* y, int32_t* z) { zu_base_getcameraang(level, x, y, z); }
void zu_base::setcameraang(int32_t x, int32_t y, int32_t z) { zu_base_setcameraang(level, x, y, z); }

void zu_base::setcamerafollow(float* x, float* y, float* z, int32_t ax, int32_t ay, int32_t az, float height,
                              float distance)
{
    zu_base_setcamerafollow(level, x, y, z, ax, ay, az, height, distance);
}

int32_t zu_base::insertmodel(const char* name) { return zu_base_insertmodel(level, name); }

int32_t zu_base::insertactor(const char* name, int32_t model, float x, float y, float z, int32_t ax, int32_t ay,
                             int32_t az)
{
    return zu_base_insertactor(level, name, model, x, y, z, ax, ay, az);
}

void zu_base::deleteactor(int32_t index) { zu_base_deleteactor(level, index); }
int32_t zu_base::insertlight(const char* name) { return zu_base_insertlight(level, name); }
int32_t zu_base::getnblight() { return zu_base_getnblight(level); }

int32_t zu_base::testcol3dcylinder(uint32_t mask, float startx, float starty, float startz, float radius, float* endx,
                                   float* endy, float* endz, float* nx, float* ny, float* nz, int32_t flag)
{
    return zu_base_testcol3dcylinder(level, mask, startx, starty, startz, radius, endx, endy, endz, nx, ny, nz, flag);
}

void zu_base::setdistancelod1(float distance) { zu_base_setdistancelod1(level, distance); }
void zu_base::setdistancelod2(float distance) { zu_base_setdistancelod2(level, distance); }
// Start puts 255, 128, 128, 128 in the level's four colour slots, so an earlier choice is lost on
// install or restart.
void zu_base::setglobalshadowcolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    zu_base_setglobalshadowcolor(level, a, r, g, b);
}
void zu_base::setglobalshadowrender(int32_t render) { zu_base_setglobalshadowrender(level, render); }
void zu_base::setglobalshadowmaterial(int32_t material) { zu_base_setglobalshadowmaterial(level, material); }
void zu_base::setglobalshadowdistance(float distance) { zu_base_setglobalshadowdistance(level, distance); }

// The level's table holds model records, not facades, and a model's index is its place in that
// table.
int32_t zu_base::getmodelindex(zu_model* model)
{
    return zu_base_getmodelindex(level, model ? model->getbaseclass() : nullptr);
}

int32_t zu_base::getactorindex(zu_actor* actor)
{
    return zu_base_getactorindex(level, actor ? actor->getbaseclass() : nullptr);
}

int32_t zu_base::insertbitmap(zu_bitmap* bitmap)
{
    return zu_base_insertbitmap(level, bitmap ? bitmap->getbaseclass() : nullptr);
}

int32_t zu_base::getbitmapindex(zu_bitmap* bitmap)
{
    return zu_base_getbitmapindex(level, bitmap ? bitmap->getbaseclass() : nullptr);
}

zu_world3d* zu_base::getworld3d() { return facadeof<zu_world3d>(zu_base_getworld3d(level), &zu_world3d_getparentclass); }

zu_model* zu_base::getnamedmodel(const char* name)
{
    return facadeof<zu_model>(zu_base_getnamedmodel(level, name), &zu_model_getparentclass);
}

zu_actor* zu_base::getnamedactor(const char* name)
{
    return facadeof<zu_actor>(zu_base_getnamedactor(level, name), &zu_actor_getparentclass);
}

zu_light* zu_base::getindexedlight(int32_t index)
{
    return facadeof<zu_light>(zu_base_getindexedlight(level, index), &zu_light_getparentclass);
}

zu_light* zu_base::getnamedlight(const char* name)
{
    return facadeof<zu_light>(zu_base_getnamedlight(level, name), &zu_light_getparentclass);
}

zu_bitmap* zu_base::getnamedbitmap(const char* name)
{
    // Same lookup order as facadeof, written out because the new handle's memory has to come from
    // the debug allocator.
    zu_tbitmap* record = zu_base_getnamedbitmap(level, name);
    if (!record) return nullptr;
    if (void* f = zu_bitmap_getparentclass(record)) return static_cast<zu_bitmap*>(f);
    // A bitmap handle is a debug block that its release callback destroys
    // and gives back (zu_bitmap::deleteclass).
    void* memory = zu_mem_clearallocdebug(sizeof(zu_bitmap), kBaseFacadeSource, __LINE__);
    // Constructing in place needs real memory, so a failed allocation is answered with null before
    // the constructor can run.
    return memory ? new (memory) zu_bitmap(record) : nullptr;
}

zu_material3d* zu_base::getindexedbitmapmaterial3d(int32_t index)
{
    return facadeof<zu_material3d>(zu_base_getindexedbitmapmaterial3d(level, index), &zu_material3d_getparentclass);
}
