// Localisation: the language slots, the current language's text table in the
// engine's localizer, text ids to wide texts and voice file names, and the
// texts' macros.
//
// The program registers its eleven slots (AddLanguage) before the
// application sets a language. Each slot holds its table as a packed file;
// setting a language unpacks it into the localizer. The voices of a language
// without its own recordings come from the voice language.
//
// An id the table does not hold reads as the visible text
// "cant find text from id <id>": one buffer per such id, kept until the
// statics are reset, so asking again for the same id costs nothing.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

enum eLanguage : int32_t {
    LANGUAGE_FR = 0,
    LANGUAGE_EN = 1,
    LANGUAGE_DE = 2,
    LANGUAGE_ES = 3,
    LANGUAGE_IT = 4,
    LANGUAGE_DA = 5,
    LANGUAGE_DU = 6,
    LANGUAGE_NO = 7,
    LANGUAGE_PT = 8,
    LANGUAGE_SW = 9,
    LANGUAGE_FN = 10,
    LANGUAGE_COUNT = 11,
    LANGUAGE_NONE = 11,
};

// One language slot.
struct WGLanguage {
    char szCode[4];        // up to 3 characters
    void* pPackedTable;    // the table as a packed file (not owned)
    int32_t iPackedSize;
    int32_t bHasVoices;    // 1: the language has its own recorded voices
};

// The driver's extension option holding the console's language.
constexpr int32_t kWGConsoleLanguageOption = 65;

class WGLocales : public WGAlloc {
public:
    WGLocales();
    virtual ~WGLocales();

    static int32_t AddLanguage(eLanguage id, const char* code, void* packedTable, int32_t packedSize,
                               int32_t hasVoices);
    int32_t SetLanguage(eLanguage id);
    int32_t SetDefaultLanguage();
    eLanguage GetDefaultLanguage();
    void SetDefaultSoundLanguage(eLanguage id);
    eLanguage GetCurrentLanguage();

    char16_t* GetUnicodeFromID(const char* id);
    int32_t IsValidID(const char* id);
    // out: kWGNameSize bytes; empty when the id has no voice.
    void GetSoundFromID(const char* id, char* out);
    // Replaces every "%%name%%" of in by value (out: kWGTextSize units). An
    // opening "%%" without its closing partner ends the text there.
    static void ReplaceMacro(char16_t* out, const char16_t* in, const char16_t* value);

    static WGLanguage m_aAllLanguages[LANGUAGE_COUNT];

    int32_t m_bTableLoaded;
    eLanguage m_eCurrentLanguage;
    eLanguage m_eVoiceLanguage;

private:
    void LoadTable(eLanguage id);
};

// Empties the language slots and frees the missing-id texts.
void WGLocales_ResetStatics();
