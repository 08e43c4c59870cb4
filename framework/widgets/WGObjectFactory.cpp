/*
 * Linear lookup over the registered constructors turns a class name into a new widget or
 * description, and the lookup stops at the first match. Results are not kept here, so they belong
 * to the caller.
 */
#include "WGObjectFactory.h"

WGObjectFactory::WGObjectFactory() { m_pConstructors = new zu_xarraytemplate<WidgetConstructor*>(); }

WGObjectFactory::~WGObjectFactory()
{
    if (!m_pConstructors) return;
    int32_t n = m_pConstructors->getnbcell();
    for (int32_t i = 0; i < n; i++) {
        WidgetConstructor** cell = (*m_pConstructors)[i];
        if (!cell || !*cell) continue;
        // Constructors carry nothing but their name: free it and the object
        // without a virtual call.
        (*cell)->m_sName.clear();
        // The protected destructor rules out a delete expression, so m_sName is never destroyed
        // and must be cleared before this.
        WidgetConstructor::operator delete(*cell);
    }
    m_pConstructors->free();
    m_pConstructors = nullptr;
}

WidgetConstructor* WGObjectFactory::FindConstructor(const char* className)
{
    if (!className || !m_pConstructors) return nullptr;
    int32_t n = m_pConstructors->getnbcell();
    for (int32_t i = 0; i < n; i++) {
        WidgetConstructor** cell = (*m_pConstructors)[i];
        // With one name in cells 0 and 2, cell 0 answers and cell 2 is never reached.
        if (cell && *cell && (*cell)->m_sName == className) return *cell;
    }
    return nullptr;
}

WGWidget* WGObjectFactory::GetObject(const char* className)
{
    WidgetConstructor* constructor = FindConstructor(className);
    return constructor ? constructor->GetObject() : nullptr;
}

// Sharing GetObject's lookup keeps the record's type matched to the widget's.
WGWidget::Desc* WGObjectFactory::GetDesc(const char* className)
{
    WidgetConstructor* constructor = FindConstructor(className);
    return constructor ? constructor->GetDesc() : nullptr;
}
