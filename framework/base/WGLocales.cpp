/*
 * Turns text ids into wide texts and voice file names, with one language's table loaded in the
 * engine's localizer at a time. AddLanguage fills the slots, SetLanguage picks one and LoadTable
 * unpacks it, and the lookups then go from id to index to text. Slots and missing-id texts are
 * static and outlive a WGLocales object, while the current and voice languages belong to the
 * object. Slots must be filled before their language is set, because setting the current language
 * again does not reload it.
 */
#include "WGLocales.h"

#include <cstring>

#include "WGContext.h"
#include "WGUtils.h"
#include "zu_driver.h"
#include "zu_filememory.h"
#include "zu_localizer.h"
#include "zu_mem.h"
#include "zu_packfile.h"

namespace {

constexpr const char* kSource = "WGLocales";
constexpr const char* kMissingText = "cant find text from id ";

// The text of an id the table does not hold: one per id, kept until the
// statics are reset (callers hold on to it like a table text).
struct MissingText {
    MissingText* next;
    char id[kWGNameSize];
    char16_t text[kWGTextSize];
};
MissingText* s_pMissing = nullptr;

// A null id shares the entry of the empty id. The result is null when the allocation fails.
char16_t* missingText(const char* id)
{
    const char* key = id ? id : "";
    for (MissingText* m = s_pMissing; m; m = m->next)
        if (std::strcmp(m->id, key) == 0) return m->text;
    auto* m = static_cast<MissingText*>(zu_mem_clearallocdebug(uint32_t(sizeof(MissingText)), kSource, __LINE__));
    if (!m) return nullptr;
    std::strncpy(m->id, key, sizeof(m->id) - 1);
    int32_t n = 0;
    for (const char* p = kMissingText; *p && n < kWGTextSize - 1; p++) m->text[n++] = char16_t(uint8_t(*p));
    // The uint8_t step prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (const char* p = m->id; *p && n < kWGTextSize - 1; p++) m->text[n++] = char16_t(uint8_t(*p));
    m->text[n] = 0;
    m->next = s_pMissing;
    s_pMissing = m;
    return m->text;
}

// The unsigned comparison rejects negative values too, and LANGUAGE_NONE, being equal to the
// count.
bool inRange(eLanguage id) { return uint32_t(id) < uint32_t(LANGUAGE_COUNT); }

}  // namespace

WGLanguage WGLocales::m_aAllLanguages[LANGUAGE_COUNT];

// Pointers that GetUnicodeFromID returned for missing ids are invalid after this call.
void WGLocales_ResetStatics()
{
    for (WGLanguage& slot : WGLocales::m_aAllLanguages) slot = WGLanguage{};
    while (s_pMissing) {
        MissingText* next = s_pMissing->next;
        zu_mem_deallocdebug(s_pMissing, kSource, __LINE__);
        s_pMissing = next;
    }
}

WGLocales::WGLocales()
{
    m_bTableLoaded = 0;
    m_eCurrentLanguage = LANGUAGE_NONE;
    m_eVoiceLanguage = LANGUAGE_NONE;
    zu_localizer::install();
}

WGLocales::~WGLocales()
{
    // The table is freed while the localizer is still installed.
    if (m_bTableLoaded) zu_localizer::free();
    m_bTableLoaded = 0;
    zu_localizer::uninstall();
}

int32_t WGLocales::AddLanguage(eLanguage id, const char* code, void* packedTable, int32_t packedSize,
                               int32_t hasVoices)
{
    // A refused call leaves the slot untouched. The limit of 3 characters keeps a terminator in
    // the 4-byte code.
    if (!inRange(id) || !code || std::strlen(code) > 3 || !packedTable) return 0;
    WGLanguage& slot = m_aAllLanguages[id];
    std::memset(slot.szCode, 0, sizeof(slot.szCode));
    std::memcpy(slot.szCode, code, std::strlen(code));
    slot.pPackedTable = packedTable;
    slot.iPackedSize = packedSize;
    slot.bHasVoices = hasVoices;
    return 1;
}

void WGLocales::LoadTable(eLanguage id)
{
    WGContext_ReportProgress("Load Language");
    if (m_bTableLoaded) zu_localizer::free();
    m_bTableLoaded = 0;

    const WGLanguage& slot = m_aAllLanguages[id];
    if (slot.pPackedTable && slot.iPackedSize > 0) {
        // The packed table as a memory file named by the code, unpacked, and
        // the unpacked table as a memory file of the same name for the
        // localizer.
        char name[sizeof(slot.szCode)];
        std::memcpy(name, slot.szCode, sizeof(name));
        void* data = nullptr;
        int size = 0;
        zu_filememory::directinstall(name, slot.pPackedTable, slot.iPackedSize);
        zu_packfile_load(name, nullptr, &data, &size, "");
        // The packed file gives up the name before the unpacked table is installed under it.
        zu_filememory::uninstall(name);
        if (data) {
            zu_filememory::directinstall(name, data, size);
            zu_mem_deallocdebug(data, "zu_packfile", __LINE__);
            zu_localizer_load(name);
            zu_filememory::uninstall(name);
        }
    }
    // Set even when the slot had no table, so the next load and the destructor still call free.
    m_bTableLoaded = 1;
    // The platform error screens' texts follow the language.
    WGContext_LanguageLoaded();
}

int32_t WGLocales::SetLanguage(eLanguage id)
{
    if (!inRange(id)) return 0;
    if (id != m_eCurrentLanguage) LoadTable(id);
    m_eCurrentLanguage = id;
    WGContext_SetLanguageCode(m_aAllLanguages[id].szCode);
    return 1;
}

int32_t WGLocales::SetDefaultLanguage() { return SetLanguage(GetDefaultLanguage()); }

eLanguage WGLocales::GetDefaultLanguage()
{
    // The console's numbers differ from eLanguage, so they cannot be cast: 3 is French here, but
    // LANGUAGE_FR is 0. Unlisted values give English.
    switch (zu_driver::extgetint(kWGConsoleLanguageOption)) {
    case 3: return LANGUAGE_FR;
    case 2: return LANGUAGE_DE;
    case 4: return LANGUAGE_ES;
    case 5: return LANGUAGE_IT;
    case 6: return LANGUAGE_DU;
    default: return LANGUAGE_EN;
    }
}

// The id is not checked here; GetSoundFromID ignores one that is out of range.
void WGLocales::SetDefaultSoundLanguage(eLanguage id) { m_eVoiceLanguage = id; }

eLanguage WGLocales::GetCurrentLanguage() { return m_eCurrentLanguage; }

char16_t* WGLocales::GetUnicodeFromID(const char* id)
{
    if (id) {
        int32_t index = zu_localizer_getnamedid(id);
        if (index >= 0)
            if (char16_t* text = zu_localizer_getunicode(index)) return text;
    }
    return missingText(id);
}

// Tells a real text from the fallback, which GetUnicodeFromID returns without any other sign.
int32_t WGLocales::IsValidID(const char* id) { return id && zu_localizer_getnamedid(id) >= 0 ? 1 : 0; }

void WGLocales::GetSoundFromID(const char* id, char* out)
{
    if (!out) return;
    // Emptied first, so that every early return below leaves an empty name.
    out[0] = 0;
    if (!id) return;
    int32_t index = zu_localizer_getnamedid(id);
    if (index < 0) return;
    const char* sound = zu_localizer_getsound(index);
    if (!sound || !sound[0]) return;
    // The current language's voices when it has its own, else the voice
    // language's; with neither there is no voice to name.
    const char* code = nullptr;
    if (inRange(m_eCurrentLanguage) && m_aAllLanguages[m_eCurrentLanguage].bHasVoices)
        code = m_aAllLanguages[m_eCurrentLanguage].szCode;
    else if (inRange(m_eVoiceLanguage))
        code = m_aAllLanguages[m_eVoiceLanguage].szCode;
    if (!code) return;
    // Code "en" and sound "hello" give "sounds_wii/en/hello.snd".
    WGUtils::JoinDiscName(out, {"sounds_wii/", code, "/", sound, ".snd"});
}

void WGLocales::ReplaceMacro(char16_t* out, const char16_t* in, const char16_t* value)
{
    if (!out) return;
    // The input may be the output itself: work from a copy.
    char16_t source[kWGTextSize];
    int32_t length = 0;
    for (; in && in[length] && length < kWGTextSize - 1; length++) source[length] = in[length];
    source[length] = 0;

    int32_t o = 0;
    auto put = [&](char16_t c) {
        // Characters past the limit are dropped, which keeps room for the terminator.
        if (o < kWGTextSize - 1) out[o++] = c;
    };
    auto findMarker = [&](int32_t from) {
        for (int32_t i = from; i + 1 < length; i++)
            if (source[i] == u'%' && source[i + 1] == u'%') return i;
        return -1;
    };
    int32_t at = 0;
    for (;;) {
        int32_t open = findMarker(at);
        if (open < 0) {
            for (int32_t i = at; i < length; i++) put(source[i]);
            break;
        }
        // The search starts after the opening pair, so its second % cannot be taken as part of the
        // closing one.
        int32_t close = findMarker(open + 2);
        if (close < 0) {
            // An unclosed macro: the text before it stays, the rest is dropped.
            for (int32_t i = at; i < open; i++) put(source[i]);
            break;
        }
        for (int32_t i = at; i < open; i++) put(source[i]);
        // A null value simply removes the macro. Markers inside the value are not expanded, since
        // the search runs on the source copy.
        for (const char16_t* v = value; v && *v; v++) put(*v);
        // For "Hi %%name%%!" and the value "Bo", open is 3, close is 9 and the scan resumes at 11,
        // giving "Hi Bo!".
        at = close + 2;
    }
    out[o] = 0;
}
