// The widget classes by name: each registered name gives a constructor object
// that makes a new widget of its class and a new, empty description record
// for it. Names compare without regard to case; the first one registered
// wins, and registering a name again adds a second entry.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGWidget.h"
#include "zu_string.h"
#include "zu_xarray.h"

class WidgetConstructor : public WGAlloc {
public:
    explicit WidgetConstructor(const char* name) : m_sName(name) {}

    virtual WGWidget* GetObject() = 0;
    virtual WGWidget::Desc* GetDesc() = 0;

    zu_string m_sName;  // the class name it answers to

protected:
    // The factory frees constructors by plain deallocation.
    ~WidgetConstructor() = default;
};

// T's widget and T's description record (T::Desc, which a class without a
// description type of its own inherits from its base).
template <class T, class D = typename T::Desc>
class ObjectConstructor final : public WidgetConstructor {
public:
    explicit ObjectConstructor(const char* name) : WidgetConstructor(name) {}

    WGWidget* GetObject() override { return new T(); }
    WGWidget::Desc* GetDesc() override { return new D(); }
};

class WGObjectFactory : public WGAlloc {
public:
    WGObjectFactory();
    virtual ~WGObjectFactory();
    virtual WGWidget* GetObject(const char* className);
    virtual WGWidget::Desc* GetDesc(const char* className);

    template <class T>
    int32_t RegisterObject(const char* name)
    {
        WidgetConstructor* made = new ObjectConstructor<T>(name);
        m_pConstructors->add(made);
        return 1;
    }

    // The first constructor whose name equals className (any case); null.
    WidgetConstructor* FindConstructor(const char* className);

    zu_xarraytemplate<WidgetConstructor*>* m_pConstructors;  // in registration order
};
