// Class facade of an actor (see zu_actor_facade.h).
#include "zu_actor_facade.h"

#include "zu_mem.h"
#include "zu_obj3d_facade.h"
#include "zu_skin_facade.h"

namespace {

// Passed with the line number to both the allocation and the release call below.
constexpr const char* kActorFacadeSource = "zu_actor_facade";

// Null passes through as null, so link can hand over absent objects unchecked.
zu_tobj3d* recordof(zu_obj3d* object) { return object ? object->getbaseclass() : nullptr; }

}  // namespace

zu_actor::zu_actor(zu_tactor* record) : actor(record)
{
    // A null record leaves the facade unregistered, and the destructor then skips the record too.
    if (record) zu_actor_setparentclass(record, this, &zu_actor::deleteclass);
}

// A facade deleted by its holder takes itself off the record, so that
// freeing the record later calls nobody back; on the record's own release
// the record is still there when the callback runs.
zu_actor::~zu_actor()
{
    // If another facade has since been registered on the record, its registration and callback
    // must survive, hence the identity check.
    if (actor && zu_actor_getparentclass(actor) == this) zu_actor_setparentclass(actor, nullptr, nullptr);
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* zu_actor::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kActorFacadeSource, __LINE__);
}

void zu_actor::operator delete(void* handle) { zu_mem_deallocdebug(handle, kActorFacadeSource, __LINE__); }

// Only a pointer to a zu_actor may arrive here, since the cast from void* is unchecked; the delete
// also runs the destructor, which still reads the record.
void zu_actor::deleteclass(void* handle) { delete static_cast<zu_actor*>(handle); }

zu_skin* zu_actor::getskin()
{
    zu_tskin* skin = zu_actor_getskin(actor);
    if (!skin) return nullptr;
    // The skin stores its facade as an untyped pointer, so this cast holds only while what is
    // registered there is a zu_skin.
    if (void* f = zu_skin_getparentclass(skin)) return static_cast<zu_skin*>(f);
    return new zu_skin(skin);
}

void zu_actor::link(zu_actor* parent, zu_obj3d* object0, zu_obj3d* object1, zu_obj3d* object2)
{
    // A null parent is passed on as a null record.
    zu_actor_link(actor, parent ? parent->getbaseclass() : nullptr, recordof(object0), recordof(object1),
                  recordof(object2));
}

// The forwarders from here on cache nothing, so changes made directly on the record show through
// the facade at once.
void zu_actor::insertcustommatrix() { zu_actor_insertcustommatrix(actor); }
zu_tmatrix* zu_actor::getcustommatrix() { return zu_actor_getcustommatrix(actor); }
int32_t zu_actor::getdisplaystate() { return zu_actor_getdisplaystate(actor); }
void zu_actor::setdisplayon() { zu_actor_setdisplayon(actor); }
void zu_actor::setdisplayoff() { zu_actor_setdisplayoff(actor); }
int32_t zu_actor::getnbanim() { return zu_actor_getnbanim(actor); }
int32_t zu_actor::getcurrentanim() { return zu_actor_getcurrentanim(actor); }
int32_t zu_actor::getanimcount() { return zu_actor_getanimcount(actor); }
void zu_actor::setanimcount(int32_t count) { zu_actor_setanimcount(actor, count); }
void zu_actor::resetanimcount() { zu_actor_resetanimcount(actor); }
void zu_actor::setnextanim(int32_t anim) { zu_actor_setnextanim(actor, anim); }
uint32_t zu_actor::getanimevent() { return zu_actor_getanimevent(actor); }
void zu_actor::resetanimevent() { zu_actor_resetanimevent(actor); }
void zu_actor::disableblendanim() { zu_actor_disableblendanim(actor); }
void zu_actor::enableshadow() { zu_actor_enableshadow(actor); }
// Overwrites the current position as well: setfirstpos(1, 2, 3) then setpos(4, 5, 6) keeps 1, 2, 3
// as the first position, while the reverse order loses 4, 5, 6.
void zu_actor::setfirstpos(float x, float y, float z) { zu_actor_setfirstpos(actor, x, y, z); }
void zu_actor::setpos(float x, float y, float z) { zu_actor_setpos(actor, x, y, z); }
// Sets the current angles too, so call it before setang.
void zu_actor::setfirstang(int32_t x, int32_t y, int32_t z) { zu_actor_setfirstang(actor, x, y, z); }
void zu_actor::setang(int32_t x, int32_t y, int32_t z) { zu_actor_setang(actor, x, y, z); }
void zu_actor::getcolcylinder(float* height, float* radius) { zu_actor_getcolcylinder(actor, height, radius); }
