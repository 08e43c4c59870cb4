// Localisation: the language slots, the console's language, the tables
// unpacked into the localizer, missing ids, voice file names and the texts'
// macros.
#include <cstring>
#include <string>
#include <vector>

#include "WGLocales.h"
#include "kestrune_locales.h"
#include "wgdata_testsupport.h"
#include "host/host_system.h"
#include "zu_driverbackend.h"
#include "zu_localizer.h"
#include "zu_lowmem.h"
#include "zu_locgen.h"

namespace {

// A packed table built from source lines under a code; kept alive for the
// test (the slots point into it).
struct WGTestTable {
    std::string packed;
};

WGTestTable wglocales_table(const char* code, const std::string& source)
{
    zu_locgenlanguage language;
    language.code = code;
    zu_locgenerror error;
    EXPECT_TRUE(zu_locgen_parse(source, "test.txt", language, &error)) << error.text();
    WGTestTable t;
    t.packed = zu_locgen_pack(zu_locgen_table(language.entries), code);
    EXPECT_FALSE(t.packed.empty());
    return t;
}

// Bytes the engine holds (the driver's blocks and the heap manager's).
int64_t wglocales_held()
{
    int64_t n = -int64_t(zu_driver_memgetallocatable(16));
    if (zu_lowmem_getnbheap() > 0) n += zu_lowmem_getused();
    return n;
}

std::string wglocales_utf8(const char16_t* text) { return text ? zu_locgen_utf8(text) : "(null)"; }

class WGLocalesTest : public WGDataTestBase {
protected:
    // The game's eleven slots, as its program registers them.
    static void addgameslots()
    {
        struct Slot {
            eLanguage id;
            const char* code;
            const uint8_t* table;
            const int32_t* size;
        };
        const Slot slots[] = {
            {LANGUAGE_FR, "FR", locales_FR, &locales_FR_size}, {LANGUAGE_EN, "EN", locales_EN, &locales_EN_size},
            {LANGUAGE_DE, "DE", locales_DE, &locales_DE_size}, {LANGUAGE_ES, "ES", locales_ES, &locales_ES_size},
            {LANGUAGE_IT, "IT", locales_IT, &locales_IT_size}, {LANGUAGE_DA, "DA", locales_DA, &locales_DA_size},
            {LANGUAGE_DU, "DU", locales_NL, &locales_NL_size}, {LANGUAGE_NO, "NO", locales_NO, &locales_NO_size},
            {LANGUAGE_PT, "PT", locales_PT, &locales_PT_size}, {LANGUAGE_SW, "SW", locales_SW, &locales_SW_size},
            {LANGUAGE_FN, "FN", locales_FN, &locales_FN_size},
        };
        for (const Slot& s : slots)
            ASSERT_EQ(WGLocales::AddLanguage(s.id, s.code, const_cast<uint8_t*>(s.table), *s.size, 0), 1);
    }
    static WGLocales* locales() { return zu_singleton<WGLocales>::getinstance(); }
};

TEST_F(WGLocalesTest, AddLanguageTable)
{
    char table[4] = {};
    struct Case {
        const char* name;
        int32_t id;
        const char* code;
        void* table;
        int32_t result;
    };
    const Case cases[] = {
        {"first slot", 0, "FR", table, 1},
        {"last slot", 10, "FN", table, 1},
        {"three letters", 5, "DAN", table, 1},
        {"four letters", 5, "DANS", table, 0},
        {"no code", 5, nullptr, table, 0},
        {"no table", 5, "DA", nullptr, 0},
        {"slot 11", 11, "XX", table, 0},
        {"negative slot", -1, "XX", table, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WGLocales::AddLanguage(eLanguage(c.id), c.code, c.table, 4, 1), c.result);
    }
    EXPECT_STREQ(WGLocales::m_aAllLanguages[5].szCode, "DAN");
    EXPECT_EQ(WGLocales::m_aAllLanguages[5].bHasVoices, 1);
    WGLocales_ResetStatics();
    EXPECT_EQ(WGLocales::m_aAllLanguages[5].pPackedTable, nullptr);
    EXPECT_STREQ(WGLocales::m_aAllLanguages[5].szCode, "");
}

// The console's language picks the slot; setting a slot loads its table.
TEST_F(WGLocalesTest, LanguageSlotsTable)
{
    addgameslots();
    struct Case {
        host::Language console;
        eLanguage slot;
        const char* yearsold;
    };
    const Case cases[] = {
        {host::Language::kFrench, LANGUAGE_FR, "ans"},
        {host::Language::kGerman, LANGUAGE_DE, "Jahre alt"},
        {host::Language::kSpanish, LANGUAGE_ES, "years old"},  // the slot holds the English table
        {host::Language::kItalian, LANGUAGE_IT, "years old"},
        {host::Language::kDutch, LANGUAGE_DU, "years old"},
        {host::Language::kEnglish, LANGUAGE_EN, "years old"},
        {host::Language::kJapanese, LANGUAGE_EN, "years old"},
        {host::Language::kKorean, LANGUAGE_EN, "years old"},
    };
    WGLocales* l = locales();
    EXPECT_EQ(l->GetCurrentLanguage(), LANGUAGE_NONE);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.console));
        host::settingsSetLanguage(c.console);
        EXPECT_EQ(l->GetDefaultLanguage(), c.slot);
        EXPECT_EQ(l->SetDefaultLanguage(), 1);
        EXPECT_EQ(l->GetCurrentLanguage(), c.slot);
        EXPECT_EQ(l->m_bTableLoaded, 1);
        EXPECT_EQ(wglocales_utf8(l->GetUnicodeFromID("yearsold")), c.yearsold);
        EXPECT_EQ(l->IsValidID("YEARSOLD"), 1);
    }
    // Out of range: nothing changes.
    EXPECT_EQ(l->SetLanguage(LANGUAGE_NONE), 0);
    EXPECT_EQ(l->SetLanguage(eLanguage(-1)), 0);
    EXPECT_EQ(l->GetCurrentLanguage(), LANGUAGE_EN);
}

// A missing id reads as a visible text, one buffer per id: asking again
// gives the same buffer and allocates nothing more.
TEST_F(WGLocalesTest, MissingIdsKeepOneBufferEach)
{
    addgameslots();
    WGLocales* l = locales();
    l->SetLanguage(LANGUAGE_EN);
    EXPECT_EQ(l->IsValidID("NOSUCHID"), 0);
    char16_t* first = l->GetUnicodeFromID("NOSUCHID");
    EXPECT_EQ(wglocales_utf8(first), "cant find text from id NOSUCHID");
    const int64_t held = wglocales_held();
    for (int32_t i = 0; i < 100; i++) EXPECT_EQ(l->GetUnicodeFromID("NOSUCHID"), first);
    EXPECT_EQ(wglocales_held(), held);
    char16_t* other = l->GetUnicodeFromID("OTHERID");
    EXPECT_NE(other, first);
    EXPECT_EQ(wglocales_utf8(first), "cant find text from id NOSUCHID");
    // An id too long for the buffer is cut, and the text still ends.
    const std::string longid(2000, 'Q');
    EXPECT_EQ(std::u16string(l->GetUnicodeFromID(longid.c_str())).size(), size_t(kWGTextSize - 1));
    EXPECT_EQ(wglocales_utf8(l->GetUnicodeFromID(nullptr)), "cant find text from id ");
}

// A slot never added loads no table: every id reads as missing.
TEST_F(WGLocalesTest, EmptySlotReadsEveryIdAsMissing)
{
    WGLocales* l = locales();
    EXPECT_EQ(l->SetLanguage(LANGUAGE_PT), 1);
    EXPECT_EQ(l->IsValidID("YEARSOLD"), 0);
    EXPECT_EQ(wglocales_utf8(l->GetUnicodeFromID("YEARSOLD")), "cant find text from id YEARSOLD");
    // A damaged table is no table either.
    static char junk[] = "not a packed file";
    ASSERT_EQ(WGLocales::AddLanguage(LANGUAGE_NO, "NO", junk, int32_t(sizeof(junk)), 0), 1);
    EXPECT_EQ(l->SetLanguage(LANGUAGE_NO), 1);
    EXPECT_EQ(l->IsValidID("YEARSOLD"), 0);
}

// The voice of an id: the current language's folder when it has voices,
// else the voice language's; none without a sound name or a language.
TEST_F(WGLocalesTest, VoiceFallbackTable)
{
    const std::string source =
        "HELLO, \"Hello01\", \"Hello\", 0\nQUIET, \"\", \"Quiet\", 0\nESCAPE, \"x\", \"Escape\", 0\n";
    const WGTestTable fr = wglocales_table("FR", source);
    const WGTestTable en = wglocales_table("EN", source);
    const WGTestTable du = wglocales_table("DU", source);
    auto add = [](eLanguage id, const char* code, const WGTestTable& t, int32_t voices) {
        ASSERT_EQ(WGLocales::AddLanguage(id, code, const_cast<char*>(t.packed.data()), int32_t(t.packed.size()),
                                         voices),
                  1);
    };
    add(LANGUAGE_FR, "FR", fr, 1);
    add(LANGUAGE_EN, "EN", en, 1);
    add(LANGUAGE_DU, "DU", du, 0);

    struct Case {
        eLanguage current;
        eLanguage voice;
        const char* id;
        const char* expected;
    };
    const Case cases[] = {
        {LANGUAGE_FR, LANGUAGE_EN, "HELLO", "sounds_wii/FR/Hello01.snd"},
        {LANGUAGE_DU, LANGUAGE_EN, "hello", "sounds_wii/EN/Hello01.snd"},
        {LANGUAGE_DU, LANGUAGE_FR, "HELLO", "sounds_wii/FR/Hello01.snd"},
        {LANGUAGE_DU, LANGUAGE_NONE, "HELLO", ""},
        {LANGUAGE_FR, LANGUAGE_EN, "QUIET", ""},
        {LANGUAGE_FR, LANGUAGE_EN, "MISSING", ""},
        {LANGUAGE_FR, LANGUAGE_EN, "ESCAPE", "sounds_wii/FR/x.snd"},
    };
    WGLocales* l = locales();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.current) + " " + std::to_string(c.voice));
        ASSERT_EQ(l->SetLanguage(c.current), 1);
        l->SetDefaultSoundLanguage(c.voice);
        char out[kWGNameSize];
        std::memset(out, 'x', sizeof(out));
        l->GetSoundFromID(c.id, out);
        EXPECT_STREQ(out, c.expected);
    }
    // A sound name that would leave the voice folder gives no voice.
    l->SetLanguage(LANGUAGE_FR);
    zu_localizer_setsound(zu_localizer_getnamedid("ESCAPE"), "../../x");
    char out[kWGNameSize];
    l->GetSoundFromID("ESCAPE", out);
    EXPECT_STREQ(out, "");
}

// Macros: every "%%name%%" becomes the value; an unclosed one ends the text
// before it.
TEST_F(WGLocalesTest, MacroTable)
{
    struct Case {
        const char* name;
        const char* in;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"none", "Press A", "V", "Press A"},
        {"one", "Press %%BUTTON_A%% now", "(A)", "Press (A) now"},
        {"two names", "a %%X%% b %%Y%% c", "V", "a V b V c"},
        {"adjacent", "%%X%%%%Y%%", "V", "VV"},
        {"empty name", "a %%%% b", "V", "a V b"},
        {"at the ends", "%%X%%mid%%Y%%", "<>", "<>mid<>"},
        {"empty value", "a %%X%% b", "", "a  b"},
        {"unclosed first", "Press %%BUTTON_A now", "V", "Press "},
        {"unclosed after one", "a %%X%% b %%Y c", "V", "a V b "},
        {"single percent", "50% off", "V", "50% off"},
        {"three percents", "a %%%b", "V", "a "},
        {"empty", "", "V", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char16_t out[kWGTextSize];
        out[0] = u'?';
        const std::u16string in = wgdata_u16(c.in), value = wgdata_u16(c.value);
        WGLocales::ReplaceMacro(out, in.c_str(), value.c_str());
        EXPECT_EQ(std::u16string(out), wgdata_u16(c.expected));
    }
    // The output may be the input; a long value is cut to the buffer.
    char16_t text[kWGTextSize];
    const std::u16string in = u"x %%A%% y";
    std::copy(in.begin(), in.end() + 1, text);
    WGLocales::ReplaceMacro(text, text, u"1");
    EXPECT_EQ(std::u16string(text), u"x 1 y");
    const std::u16string big(2000, u'v');
    WGLocales::ReplaceMacro(text, u"%%A%%%%B%%", big.c_str());
    EXPECT_EQ(std::u16string(text).size(), size_t(kWGTextSize - 1));
}

// The real tables: a text with a macro, the age text in German.
TEST_F(WGLocalesTest, GameTablesThroughTheFormatting)
{
    addgameslots();
    WGLocales* l = locales();
    ASSERT_EQ(l->SetLanguage(LANGUAGE_DE), 1);
    char16_t out[kWGTextSize];
    WGUtils::SetAgeString(out, 35);
    EXPECT_EQ(wglocales_utf8(out), "35\tJahre alt");
    ASSERT_EQ(l->SetLanguage(LANGUAGE_EN), 1);
    WGLocales::ReplaceMacro(out, l->GetUnicodeFromID("PUSHA"), u"A");
    EXPECT_EQ(wglocales_utf8(out), "Press A to start");
}

}  // namespace
