// The game's named values: a screen leaves a value under a name for a later
// screen or for the workout scene (the profile-creation screens' answers, the
// screen that follows a save, the workout's music and dancers...). Four
// separate lists, one per type (booleans, integers, 8-bit texts, wide texts),
// each holding at most one entry per name in insertion order; names compare
// exactly (case matters). Entries live until the store is deleted.
//
// A wide value keeps at most kQVCookieWideMax units (longer ones are cut);
// a name or an 8-bit value at most 511 characters (zu_string's buffer).
//
// One instance (zu_singleton<QVCookieManager>), made by main and deleted at
// shut-down.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_singleton.h"
#include "zu_string.h"
#include "zu_xarray.h"

// Units of a wide value's buffer, its terminator included.
constexpr int32_t kQVCookieWideSize = 512;
constexpr int32_t kQVCookieWideMax = kQVCookieWideSize - 1;

struct QVCookieInt : public WGAlloc {
    zu_string m_sName;
    int32_t m_iValue;
};

struct QVCookieString : public WGAlloc {
    zu_string m_sName;
    zu_string m_sValue;
};

struct QVCookieUnicode : public WGAlloc {
    zu_string m_sName;
    char16_t m_szValue[kQVCookieWideSize];
};

class QVCookieManager : public zu_singleton<QVCookieManager>, public WGAlloc {
public:
    QVCookieManager();
    // Deletes every entry and the four lists.
    virtual ~QVCookieManager();

    void SetPropertyBool(const char* name, int32_t value);
    void SetPropertyInt(const char* name, int32_t value);
    void SetPropertyString(const char* name, const char* value);
    // Copied up to its terminator, at most kQVCookieWideMax units.
    void SetPropertyUnicode(const char* name, const char16_t* value);

    // The stored value; 0 when the name is not in that list.
    int32_t GetPropertyBool(const char* name);
    int32_t GetPropertyInt(const char* name);
    // A copy of the stored value, empty when the name is not in the list.
    zu_string GetPropertyString(const char* name);
    // The stored text itself (a later set of that name changes what it points
    // to), or a shared empty text.
    const char16_t* GetPropertyUnicode(const char* name);

    // Fields, in declared order: the four lists of owned entries.
    zu_xarraytemplate<QVCookieInt*>* m_pBools;
    zu_xarraytemplate<QVCookieInt*>* m_pInts;
    zu_xarraytemplate<QVCookieString*>* m_pStrings;
    zu_xarraytemplate<QVCookieUnicode*>* m_pUnicodes;

private:
    // The entry each list answered last, asked first by the next look-up.
    QVCookieInt* m_pLastBool = nullptr;
    QVCookieInt* m_pLastInt = nullptr;
    QVCookieString* m_pLastString = nullptr;
    QVCookieUnicode* m_pLastUnicode = nullptr;
};

// Puts the store back to program start (the single instance deleted).
void QVCookieManager_ResetStatics();
