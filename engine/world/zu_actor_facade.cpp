// SKELETON: the facade's members come with the actor bindings.
#include "zu_actor_facade.h"

#include "zu_mem.h"

zu_actor::zu_actor(zu_tactor* record) : actor(record)
{
    if (record) zu_actor_setparentclass(record, this, &zu_actor::deleteclass);
}
zu_actor::~zu_actor() = default;
void* zu_actor::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), "zu_actor_hpp", __LINE__);
}
void zu_actor::operator delete(void* handle) { zu_mem_deallocdebug(handle, "zu_actor_hpp", __LINE__); }
void zu_actor::deleteclass(void* handle) { delete static_cast<zu_actor*>(handle); }
