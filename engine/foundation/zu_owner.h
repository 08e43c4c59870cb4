// The owner, reference count and delete callback that the engine's shared
// records (containers, fields, string arrays, bitmaps, fonts, sounds, lights,
// materials, scenes and their parts, worlds, skins, models, paths, levels,
// actors, compiled script classes and the rest) use, written once. A record
// takes part by holding three members:
//   void* owner;              handed to the delete callback
//   <callback> deletecallback; void (*)(void* owner), or
//                             void (*)(void* owner, T* record)
//   int32_t ref;              signed, 0 at creation (one holder)
// A record type whose members are named otherwise (kept for the stored
// layouts and the script bindings) says so by specialising zu_owner_members
// beside its declaration (ZU_OWNER_MEMBERS below); a record with an owner
// and a callback but no count names those two alone. The record's free
// takes one reference off and destroys the record once the count falls
// below 0, running the callback first when both are set. The count wraps
// rather than overflows; the holders' operations (get and set the owner,
// add, read and release a reference) take a null record as no record.
#pragma once
#include <cstdint>
#include <type_traits>

#include "zu_numeric.h"

// Where a record type keeps its owner, delete callback and count.
template <class T>
struct zu_owner_members {
    static constexpr auto owner = &T::owner;
    static constexpr auto callback = &T::deletecallback;
    static constexpr auto count = &T::ref;
};

// Specialises zu_owner_members for the record type T (at namespace scope,
// beside T's declaration): ZU_OWNER_MEMBERS(T, owner member, callback
// member, count member), or ZU_OWNER_PARENTMEMBERS(T, owner member, callback
// member) for a record without a count.
#define ZU_OWNER_PARENTMEMBERS(T, ownermember, callbackmember) \
    template <>                                                \
    struct zu_owner_members<T> {                               \
        static constexpr auto owner = &T::ownermember;         \
        static constexpr auto callback = &T::callbackmember;   \
    };
#define ZU_OWNER_MEMBERS(T, ownermember, callbackmember, countmember) \
    template <>                                                       \
    struct zu_owner_members<T> {                                      \
        static constexpr auto owner = &T::ownermember;                \
        static constexpr auto callback = &T::callbackmember;          \
        static constexpr auto count = &T::countmember;                \
    };

template <class T>
void* zu_owner_getparentclass(const T* record)
{
    return record ? record->*zu_owner_members<T>::owner : nullptr;
}

template <class T, class C>
void zu_owner_setparentclass(T* record, void* owner, C callback)
{
    if (!record) return;
    record->*zu_owner_members<T>::owner = owner;
    record->*zu_owner_members<T>::callback = callback;
}

// Adds one reference; answers 0 (the form of the containers and the script
// classes).
template <class T>
int32_t zu_owner_addref(T* record)
{
    if (record) record->*zu_owner_members<T>::count = zu_wrapadd(record->*zu_owner_members<T>::count, 1);
    return 0;
}

// Adds one reference; answers the new count (0 for no record).
template <class T>
int32_t zu_owner_addcount(T* record)
{
    if (!record) return 0;
    zu_owner_addref(record);
    return record->*zu_owner_members<T>::count;
}

template <class T>
int32_t zu_owner_getref(const T* record)
{
    return record ? record->*zu_owner_members<T>::count : 0;
}

// Takes one reference off: true when the record is to be destroyed now.
template <class T>
bool zu_owner_release(T* record)
{
    if (!record) return false;
    int32_t& count = record->*zu_owner_members<T>::count;
    count = zu_wrapsub(count, 1);
    return count < 0;
}

namespace zu_ownerdetail {
template <class T, class C>
void call(T* record, C callback, void* owner)
{
    if constexpr (std::is_invocable_v<C, void*, T*>) callback(owner, record);
    else callback(owner);
}
}  // namespace zu_ownerdetail

// Runs the delete callback of a record being destroyed (when both are set).
template <class T>
void zu_owner_notify(T* record)
{
    void* owner = record->*zu_owner_members<T>::owner;
    const auto callback = record->*zu_owner_members<T>::callback;
    if (callback && owner) zu_ownerdetail::call(record, callback, owner);
}

// The record leaves its owner: owner and callback are cleared first, so that
// the owner being destroyed no longer finds the record its own, then the
// callback runs (when an owner was set).
template <class T>
void zu_owner_detach(T* record)
{
    void* owner = record->*zu_owner_members<T>::owner;
    if (!owner) return;
    const auto callback = record->*zu_owner_members<T>::callback;
    record->*zu_owner_members<T>::owner = nullptr;
    record->*zu_owner_members<T>::callback = nullptr;
    if (callback) zu_ownerdetail::call(record, callback, owner);
}

// A fresh copy of a record belongs to nobody and has one holder.
template <class T>
void zu_owner_resetcopy(T* copy)
{
    copy->*zu_owner_members<T>::owner = nullptr;
    copy->*zu_owner_members<T>::callback = nullptr;
    copy->*zu_owner_members<T>::count = 0;
}

// Declares (in the module's header) and defines (in its source) the four
// owner operations of a module's record type under the module's names:
// <module>_getparentclass, _setparentclass (owner and delete callback),
// _addref (answers 0) and _getref.
#define ZU_OWNER_DECLARATIONS(module, T, C)                            \
    void* module##_getparentclass(T* record);                         \
    void module##_setparentclass(T* record, void* owner, C callback); \
    int32_t module##_addref(T* record);                               \
    int32_t module##_getref(T* record);

// The owner's two operations alone: <module>_getparentclass and
// _setparentclass.
#define ZU_OWNER_PARENTCLASS(module, T, C)                                                  \
    void* module##_getparentclass(T* record) { return zu_owner_getparentclass(record); } \
    void module##_setparentclass(T* record, void* owner, C callback)                      \
    {                                                                                      \
        zu_owner_setparentclass(record, owner, callback);                                  \
    }

// The four operations, _addref answering 0.
#define ZU_OWNER_OPERATIONS(module, T, C)                                   \
    ZU_OWNER_PARENTCLASS(module, T, C)                                      \
    int32_t module##_addref(T* record) { return zu_owner_addref(record); } \
    int32_t module##_getref(T* record) { return zu_owner_getref(record); }

// The four operations, _addref answering the new count.
#define ZU_OWNER_COUNTEDOPERATIONS(module, T, C)                              \
    ZU_OWNER_PARENTCLASS(module, T, C)                                        \
    int32_t module##_addref(T* record) { return zu_owner_addcount(record); } \
    int32_t module##_getref(T* record) { return zu_owner_getref(record); }

// The four operations as the script twins of a record type that has no plain
// functions for them bind them (ZU_KOSBINDAS(source, name,
// zu_ownertwins<T, C>::addref)): addref answers nothing.
template <class T, class C>
struct zu_ownertwins {
    static void* getparentclass(T* record) { return zu_owner_getparentclass(record); }
    static void setparentclass(T* record, void* owner, C callback) { zu_owner_setparentclass(record, owner, callback); }
    static void addref(T* record) { zu_owner_addref(record); }
    static int32_t getref(T* record) { return zu_owner_getref(record); }
};
