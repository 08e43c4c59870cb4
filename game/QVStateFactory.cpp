/*
 * Finds a registered constructor by walking the list in registration order and lets it make the
 * state.
 */
#include "QVStateFactory.h"

#include "zu_str.h"

void QVStateFactory_ResetStatics() { zu_singleton<QVStateFactory>::deleteinstance(); }

QVStateFactory::QVStateFactory() : m_pEntries(new zu_xarraytemplate<StateConstructor*>()) {}

QVStateFactory::~QVStateFactory()
{
    if (!m_pEntries) return;
    const int32_t n = m_pEntries->getnbcell();
    // The entries go before the list that holds their pointers; the virtual destructor lets each
    // be deleted through StateConstructor.
    for (int32_t i = 0; i < n; ++i) delete *(*m_pEntries)[i];
    m_pEntries->free();
    m_pEntries = nullptr;
}

QVState* QVStateFactory::GetState(const char* name)
{
    if (!name || !m_pEntries) return nullptr;
    const int32_t n = m_pEntries->getnbcell();
    for (int32_t i = 0; i < n; ++i) {
        StateConstructor* entry = *(*m_pEntries)[i];
        if (entry && zu_str::cmpcase(entry->m_sName.getstrbuffer(), name) == 0) return entry->GetState();
    }
    return nullptr;
}
