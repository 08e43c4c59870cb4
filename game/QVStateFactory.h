// The state factory: the menus create their states by name. Each state class
// registers a constructor under a name (RegisterObject<T>("SetName")); the
// screen data names the next screen and GetState makes a new state of that
// name. Names compare without regard to case; a name registered twice is
// listed twice and the first entry wins.
//
// One instance (zu_singleton<QVStateFactory>), made by the application and
// deleted with it.
#pragma once
#include <cstdint>
#include <new>

#include "QVState.h"
#include "WGAlloc.h"
#include "zu_singleton.h"
#include "zu_string.h"
#include "zu_xarray.h"

// One registered name and what it makes.
class StateConstructor : public WGAlloc {
public:
    explicit StateConstructor(const char* name) : m_sName(name) {}
    virtual ~StateConstructor() = default;
    // A new state, or null when its memory cannot be had.
    virtual QVState* GetState() = 0;

    // Fields, in declared order.
    zu_string m_sName;
};

// The constructor of one state class T (derived from QVState).
template <class T>
class StateObjectConstructor : public StateConstructor {
public:
    explicit StateObjectConstructor(const char* name) : StateConstructor(name) {}
    QVState* GetState() override
    {
        try {
            return new T;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
};

class QVStateFactory : public zu_singleton<QVStateFactory>, public WGAlloc {
public:
    QVStateFactory();
    // Deletes every entry and the list.
    virtual ~QVStateFactory();

    // Appends a constructor of T under the name (8-bit text); returns 1.
    template <class T>
    int32_t RegisterObject(const char* name)
    {
        StateConstructor* entry = new StateObjectConstructor<T>(name);
        m_pEntries->add(entry);
        return 1;
    }

    // A new state of the first entry whose name equals `name` without regard
    // to case; null when no entry has it.
    virtual QVState* GetState(const char* name);

    // Fields, in declared order: the entries in registration order, owned.
    zu_xarraytemplate<StateConstructor*>* m_pEntries;
};

// Puts the factory back to program start (the single instance deleted).
void QVStateFactory_ResetStatics();
