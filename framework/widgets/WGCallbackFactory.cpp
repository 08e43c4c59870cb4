/*
 * Keeps callbacks and their names in two parallel arrays, where one index stands for one
 * registration, and finds a callback by walking the names from the front.
 */
#include "WGCallbackFactory.h"

WGCallbackFactory::WGCallbackFactory()
{
    m_pCallbacks = new zu_xarraytemplate<WGEventCallback>();
    m_pNames = new zu_xarraytemplate<zu_string>();
}

WGCallbackFactory::~WGCallbackFactory()
{
    if (m_pCallbacks) m_pCallbacks->free();
    if (m_pNames) {
        m_pNames->removeall();
        m_pNames->free();
    }
    m_pCallbacks = nullptr;
    m_pNames = nullptr;
}

int32_t WGCallbackFactory::RegisterCallback(WGEventCallback callback, const char* name)
{
    // A null name still gets an entry, so both arrays grow together and index i keeps meaning the
    // same registration.
    zu_string text(name ? name : "");
    m_pCallbacks->add(callback);
    m_pNames->add(text);
    return 1;
}

WGEventCallback WGCallbackFactory::GetCallback(const char* name)
{
    if (!name) return nullptr;
    int32_t n = m_pNames->getnbcell();
    for (int32_t i = 0; i < n; i++) {
        zu_string* entry = (*m_pNames)[i];
        if (entry && *entry == name) {
            WGEventCallback* callback = (*m_pCallbacks)[i];
            return callback ? *callback : nullptr;
        }
    }
    return nullptr;
}
