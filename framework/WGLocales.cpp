/*
 * Keeps the language state: a text language and a voice language that are set separately, and a
 * table with one slot per language that is shared by the whole class.
 */
#include "WGLocales.h"

#include "WGUtils.h"

WGLanguage WGLocales::m_aAllLanguages[LANGUAGE_COUNT];

void WGLocales_ResetStatics()
{
    // The table is static, so building a new WGLocales does not clear it; this loop does, by
    // assigning a fresh WGLanguage to each slot.
    for (WGLanguage& slot : WGLocales::m_aAllLanguages) slot = WGLanguage{};
}

WGLocales::WGLocales()
{
    m_bTableLoaded = 0;
    m_eCurrentLanguage = LANGUAGE_NONE;
    m_eVoiceLanguage = LANGUAGE_NONE;
}

WGLocales::~WGLocales() {}

int32_t WGLocales::AddLanguage(eLanguage id, const char* code, void* packedTable, int32_t packedSize,
                               int32_t hasVoices)
{
    return 0;
}

int32_t WGLocales::SetLanguage(eLanguage id) { return 0; }

int32_t WGLocales::SetDefaultLanguage() { return 0; }

eLanguage WGLocales::GetDefaultLanguage() { return LANGUAGE_EN; }

// Changes the voice language and leaves the current language alone.
void WGLocales::SetDefaultSoundLanguage(eLanguage id) { m_eVoiceLanguage = id; }

eLanguage WGLocales::GetCurrentLanguage() { return m_eCurrentLanguage; }

char16_t* WGLocales::GetUnicodeFromID(const char* id) { return nullptr; }

int32_t WGLocales::IsValidID(const char* id) { return 0; }

void WGLocales::GetSoundFromID(const char* id, char* out)
{
    // Ends the buffer at once, so the caller reads an empty string and not its old contents.
    if (out) out[0] = 0;
}

void WGLocales::ReplaceMacro(char16_t* out, const char16_t* in, const char16_t* value) {}

void WGLocales::LoadTable(eLanguage id) {}
