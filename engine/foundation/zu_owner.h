// The owner, reference count and delete callback that the engine's script
// containers (fifos, hash tables, tree nodes, address ranges) share, and that
// later object types reuse. A record takes part by holding three members:
//   void* owner;              handed to the delete callback
//   <callback> deletecallback; void (*)(void* owner)
//   int32_t ref;              signed, 0 at creation
// The record's free takes one reference off and destroys the record once the
// count falls below 0, running the callback first when both are set.
#pragma once
#include <cstdint>

template <class T>
void* zu_owner_getparentclass(const T* record)
{
    return record ? record->owner : nullptr;
}

template <class T, class C>
void zu_owner_setparentclass(T* record, void* owner, C callback)
{
    if (!record) return;
    record->owner = owner;
    record->deletecallback = callback;
}

template <class T>
int32_t zu_owner_addref(T* record)
{
    if (record) ++record->ref;
    return 0;
}

template <class T>
int32_t zu_owner_getref(const T* record)
{
    return record ? record->ref : 0;
}

// Takes one reference off: true when the record is to be destroyed now.
template <class T>
bool zu_owner_release(T* record)
{
    return record && --record->ref < 0;
}

// Runs the delete callback of a record being destroyed (when both are set).
template <class T>
void zu_owner_notify(const T* record)
{
    if (record->deletecallback && record->owner) record->deletecallback(record->owner);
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

#define ZU_OWNER_OPERATIONS(module, T, C)                                                  \
    void* module##_getparentclass(T* record) { return zu_owner_getparentclass(record); } \
    void module##_setparentclass(T* record, void* owner, C callback)                      \
    {                                                                                      \
        zu_owner_setparentclass(record, owner, callback);                                  \
    }                                                                                      \
    int32_t module##_addref(T* record) { return zu_owner_addref(record); }                \
    int32_t module##_getref(T* record) { return zu_owner_getref(record); }
