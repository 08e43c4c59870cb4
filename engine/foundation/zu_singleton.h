// One instance of a class, made on first use by its accessor and deleted by
// its owner.
//
// The instance takes zeroed memory from the debug allocator, tagged with the
// singleton's header name and the class's creation order, and is built in it,
// so every field the constructor leaves alone starts at zero. Every instance
// made is remembered in creation order, so that a shut-down or a test reset
// can delete the ones still alive last to first (zu_singleton_deleteall): a
// service made while another was being built (it uses the other) goes first.
//
//   zu_singleton<WGInput>::getinstance()     the instance, made when missing
//   zu_singleton<WGInput>::getinstanceifexists()   null when none
//   zu_singleton<WGInput>::deleteinstance()  deletes it when there is one
//
// A constructor that asks for its own class's instance gets null from
// getinstanceifexists (the pointer is published once the constructor has
// returned) and must not call getinstance on itself.
#pragma once
#include <cstdint>
#include <new>

#include "zu_mem.h"

// The registry of live instances, in creation order. Each entry is the
// instance's own delete function; deleting an instance removes its entry.
void zu_singleton_remember(void (*deleter)());
void zu_singleton_forget(void (*deleter)());
// Deletes every live instance, last made first. Safe with none.
void zu_singleton_deleteall();
// The number of live instances.
int32_t zu_singleton_getnbinstance();

template <class T>
class zu_singleton {
public:
    static T* getinstance()
    {
        if (!s_instance) {
            void* memory = zu_mem_clearallocdebug(static_cast<uint32_t>(sizeof(T)), "zu_singleton.h", __LINE__);
            if (!memory) return nullptr;
            T* made = ::new (memory) T();
            // A constructor may have made this instance through another path
            // (it should not, but the first one published wins).
            if (s_instance) {
                made->~T();
                zu_mem_deallocdebug(memory, "zu_singleton.h", __LINE__);
                return s_instance;
            }
            s_instance = made;
            zu_singleton_remember(&zu_singleton<T>::deleteinstance);
        }
        return s_instance;
    }

    static T* getinstanceifexists() { return s_instance; }

    static void deleteinstance()
    {
        T* instance = s_instance;
        if (!instance) return;
        s_instance = nullptr;
        zu_singleton_forget(&zu_singleton<T>::deleteinstance);
        instance->~T();
        zu_mem_deallocdebug(instance, "zu_singleton.h", __LINE__);
    }

private:
    static inline T* s_instance = nullptr;
};
