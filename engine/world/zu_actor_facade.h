// Class facade of an actor: one pointer, registered on the record as its
// parent class with deleteclass as the release callback. Freeing the actor
// deletes the facade; deleting the facade never frees the actor, and a
// facade deleted by its holder takes itself off the record first (the
// record's parent class and callback are cleared when they are still this
// facade's), so the record never calls back into a deleted facade. The
// level's facade makes an actor's on first request (zu_base::getnamedactor).
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_actor.h"

class zu_obj3d;
class zu_skin;

class zu_actor {
public:
    explicit zu_actor(zu_tactor* record);
    ~zu_actor();
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The record's release callback: destroys the facade, never the record.
    static void deleteclass(void* handle);

    zu_tactor* getbaseclass() const { return actor; }
    // The facade of the actor's skin (the one registered on the skin, else a
    // new one); null when the actor has no skin.
    zu_skin* getskin();
    // Links the record to the parent's at the objects' records (objects 1
    // and 2 may be null).
    void link(zu_actor* parent, zu_obj3d* object0, zu_obj3d* object1, zu_obj3d* object2);
    void insertcustommatrix();
    zu_tmatrix* getcustommatrix();
    int32_t getdisplaystate();
    void setdisplayon();
    void setdisplayoff();
    int32_t getnbanim();
    int32_t getcurrentanim();
    int32_t getanimcount();
    void setanimcount(int32_t count);
    void resetanimcount();
    void setnextanim(int32_t anim);
    uint32_t getanimevent();
    void resetanimevent();
    void disableblendanim();
    void enableshadow();
    void setfirstpos(float x, float y, float z);
    void setpos(float x, float y, float z);
    void setfirstang(int32_t x, int32_t y, int32_t z);
    void setang(int32_t x, int32_t y, int32_t z);
    void getcolcylinder(float* height, float* radius);

private:
    zu_tactor* actor;
};
