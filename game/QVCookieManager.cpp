/*
 * Stores typed values under names, with a separate list per type, so the same name can hold a
 * boolean and an integer independently. Setters go through qvCookieEntry, which appends a missing
 * entry, while getters use qvCookieFind and never create one. Both try the entry found last before
 * walking the list, which works because entries are neither removed nor renamed before the
 * destructor runs.
 */
#include "QVCookieManager.h"

#include "zu_str.h"

void QVCookieManager_ResetStatics() { zu_singleton<QVCookieManager>::deleteinstance(); }

namespace {

// The first entry of the list with exactly that name, or null.
template <class E>
E* qvCookieFind(zu_xarraytemplate<E*>* list, const char* name)
{
    if (!list || !name) return nullptr;
    const int32_t n = list->getnbcell();
    for (int32_t i = 0; i < n; ++i) {
        E* entry = *(*list)[i];
        if (entry && zu_str::cmp(entry->m_sName.getstrbuffer(), name) == 0) return entry;
    }
    return nullptr;
}

// As qvCookieFind, the entry found last asked first: a list holds a name
// once and keeps its entries until the store goes, so a remembered entry of
// that name is the one the walk finds.
template <class E>
E* qvCookieFind(zu_xarraytemplate<E*>* list, const char* name, E*& last)
{
    if (!list || !name) return nullptr;
    if (last && zu_str::cmp(last->m_sName.getstrbuffer(), name) == 0) return last;
    E* found = qvCookieFind(list, name);
    // A miss leaves the remembered entry alone, so asking for an absent name does not cost the
    // next look-up its shortcut.
    if (found) last = found;
    return found;
}

// The entry of that name, appended when the list has none; null without a name.
template <class E>
E* qvCookieEntry(zu_xarraytemplate<E*>* list, const char* name, E*& last)
{
    if (!list || !name) return nullptr;
    if (E* found = qvCookieFind(list, name, last)) return found;
    // The value is left for the setter to fill in at once. The entry is not remembered here; the
    // next look-up of its name walks the list and does that.
    E* made = new E;
    made->m_sName.copy(name);
    list->add(made);
    return made;
}

// The list holds only pointers, so the entries are deleted before it. Taking the pointer by
// reference lets the member be nulled, and a second call then does nothing.
template <class E>
void qvCookieFree(zu_xarraytemplate<E*>*& list)
{
    if (!list) return;
    const int32_t n = list->getnbcell();
    for (int32_t i = 0; i < n; ++i) delete *(*list)[i];
    list->free();
    list = nullptr;
}

// GetPropertyUnicode answers a pointer, so a miss needs a text that outlives the call.
const char16_t kQVCookieEmptyWide[1] = {0};

}  // namespace

QVCookieManager::QVCookieManager()
    : m_pBools(new zu_xarraytemplate<QVCookieInt*>()),
      m_pInts(new zu_xarraytemplate<QVCookieInt*>()),
      m_pStrings(new zu_xarraytemplate<QVCookieString*>()),
      m_pUnicodes(new zu_xarraytemplate<QVCookieUnicode*>())
{
}

QVCookieManager::~QVCookieManager()
{
    qvCookieFree(m_pBools);
    qvCookieFree(m_pInts);
    qvCookieFree(m_pStrings);
    qvCookieFree(m_pUnicodes);
}

void QVCookieManager::SetPropertyBool(const char* name, int32_t value)
{
    // The value is kept as given, not reduced to 0 or 1.
    if (QVCookieInt* e = qvCookieEntry(m_pBools, name, m_pLastBool)) e->m_iValue = value;
}

void QVCookieManager::SetPropertyInt(const char* name, int32_t value)
{
    if (QVCookieInt* e = qvCookieEntry(m_pInts, name, m_pLastInt)) e->m_iValue = value;
}

void QVCookieManager::SetPropertyString(const char* name, const char* value)
{
    if (QVCookieString* e = qvCookieEntry(m_pStrings, name, m_pLastString)) e->m_sValue.copy(value ? value : "");
}

void QVCookieManager::SetPropertyUnicode(const char* name, const char16_t* value)
{
    QVCookieUnicode* e = qvCookieEntry(m_pUnicodes, name, m_pLastUnicode);
    if (!e) return;
    // A null value stores an empty text. With 600 units, n stops at 511 and the terminator takes
    // the last of the 512 slots.
    int32_t n = 0;
    if (value)
        for (; n < kQVCookieWideMax && value[n]; ++n) e->m_szValue[n] = value[n];
    e->m_szValue[n] = 0;
}

int32_t QVCookieManager::GetPropertyBool(const char* name)
{
    const QVCookieInt* e = qvCookieFind(m_pBools, name, m_pLastBool);
    return e ? e->m_iValue : 0;
}

int32_t QVCookieManager::GetPropertyInt(const char* name)
{
    const QVCookieInt* e = qvCookieFind(m_pInts, name, m_pLastInt);
    return e ? e->m_iValue : 0;
}

zu_string QVCookieManager::GetPropertyString(const char* name)
{
    const QVCookieString* e = qvCookieFind(m_pStrings, name, m_pLastString);
    return e ? zu_string(e->m_sValue) : zu_string();
}

const char16_t* QVCookieManager::GetPropertyUnicode(const char* name)
{
    const QVCookieUnicode* e = qvCookieFind(m_pUnicodes, name, m_pLastUnicode);
    return e ? e->m_szValue : kQVCookieEmptyWide;
}
