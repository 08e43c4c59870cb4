// The localisation tables: the game's program-held tables looked up as the
// game loads them, the table sources the compiler refuses, and a table's
// round trip through the packed-file writer and the localizer.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrune_locales.h"
#include "zu_filememory.h"
#include "zu_localizer.h"
#include "zu_locgen.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_testfixture.h"

namespace {

// Loads a packed table into the localizer as the game does: a memory file
// named by the code, unpacked with the empty password, the unpacked bytes as
// a memory file of that name.
bool loadtable(const char* code, const uint8_t* table, int32_t size)
{
    zu_filememory_directinstall(code, table, size);
    void* data = nullptr;
    int n = 0;
    zu_packfile_load(code, nullptr, &data, &n, "");
    // The same name serves twice, first for the packed bytes and then for the unpacked ones, so
    // the first file is taken off before the second goes on.
    zu_filememory_uninstall(code);
    // data was set to null beforehand, so a table that does not unpack is seen here. The function
    // returns with no memory file of that name left installed, and the tests stop on the false
    // result.
    if (!data) return false;
    zu_filememory_directinstall(code, data, n);
    zu_localizer_load(code);
    zu_filememory_uninstall(code);
    // The unpacked buffer belongs to this function. It is released only after the memory file
    // built on it is uninstalled, so no installed file can still refer to freed bytes.
    zu_mem_deallocdebug(data, "test_locgen", __LINE__);
    return true;
}

// Goes from name to index to text. A negative index or a null text gives "<missing>", so a test
// can expect an absent id as an ordinary value, and an id whose text is empty still reads
// differently (u"").
std::u16string lookup(const char* id)
{
    const int32_t i = zu_localizer_getnamedid(id);
    const char16_t* t = i >= 0 ? zu_localizer_getunicode(i) : nullptr;
    return t ? std::u16string(t) : std::u16string(u"<missing>");
}

struct Slot {
    const char* code;
    const uint8_t* table;
    // Held by address and read when the table is loaded, so the size need not be known when kSlots
    // is initialised.
    const int32_t* size;
};
// The code is the name the game loads by, and it can differ from the table's suffix: "DU" goes
// with locales_NL. English must stay the second entry, because slot() falls back on index 1.
const Slot kSlots[] = {
    {"FR", locales_FR, &locales_FR_size}, {"EN", locales_EN, &locales_EN_size}, {"DE", locales_DE, &locales_DE_size},
    {"ES", locales_ES, &locales_ES_size}, {"IT", locales_IT, &locales_IT_size}, {"DA", locales_DA, &locales_DA_size},
    {"DU", locales_NL, &locales_NL_size}, {"NO", locales_NO, &locales_NO_size}, {"PT", locales_PT, &locales_PT_size},
    {"SW", locales_SW, &locales_SW_size}, {"FN", locales_FN, &locales_FN_size},
};
// Compares codes exactly, case included. A code that is not in the list gives the English entry,
// so the returned reference is valid for whatever code is passed.
const Slot& slot(const char* code)
{
    for (const Slot& s : kSlots)
        if (std::strcmp(s.code, code) == 0) return s;
    return kSlots[1];
}

class LocalesTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_localizer_install();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the localizer goes first, while what ZuTest set up is still there.
        zu_localizer_uninstall();
        ZuTest::TearDown();
    }
};

TEST_F(LocalesTest, TheProgramsTablesAnswerTheFixedIds)
{
    struct Case {
        const char* code;
        const char* id;
        const char16_t* text;
    };
    // Texts are compared character for character, so the two spaces in NAND_03 ("delete data  in")
    // must be in the table too. The doubled backslash in ERDVDWRD is C++ escaping for the single
    // backslash the text holds.
    const Case cases[] = {
        {"EN", "LOADING_SCREEN", u"Loading..."},
        {"EN", "yearsold", u"years old"},  // ids compare without case
        {"EN", "NAND_03", u"There is not enough available space in the Wii System Memory. Either move data to an SD "
                          u"Card or delete data  in the Wii console's Data Management screen."},
        {"EN", "ERDVDWRD", u"This is not the Velvora 2 disc.\\Please insert the Velvora 2 disc."},
        {"DE", "YEARSOLD", u"Jahre alt"},
        {"DE", "ERPADNUD", u"Bitte schlie\u00DFe den Nunchuk an die Fernbedienung an."},
        {"DE", "NAND_OP2", u"Datei l\u00F6schen"},
        {"FR", "RLX", u"Se d\u00E9tendre"},
        {"FR", "ERPADNUD", u"<missing>"},  // French holds only its own few texts
        {"ES", "TU", u"Tone up"},          // slots without sources hold English
        {"DU", "LW", u"Lose weight"},
        {"FN", "LOADING_SCREEN", u"Loading..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.id);
        // Empties the localizer before the next table goes in, so no text of the previous case can
        // answer. The French ERPADNUD case needs this: German, loaded a few cases earlier, does
        // have that id.
        zu_localizer_free();
        const Slot& s = slot(c.code);
        ASSERT_TRUE(loadtable(s.code, s.table, *s.size));
        EXPECT_EQ(lookup(c.id), std::u16string(c.text));
    }
}

TEST_F(LocalesTest, EnglishAndGermanHoldTheSameIds)
{
    std::vector<std::string> english, german;
    ASSERT_TRUE(loadtable("EN", locales_EN, locales_EN_size));
    // The names are copied into strings, so they outlast the zu_localizer_free() that makes room
    // for the German table.
    for (int32_t i = 0; i < zu_localizer_getnbid(); i++) english.push_back(zu_localizer_getidname(i));
    zu_localizer_free();
    ASSERT_TRUE(loadtable("DE", locales_DE, locales_DE_size));
    for (int32_t i = 0; i < zu_localizer_getnbid(); i++) german.push_back(zu_localizer_getidname(i));
    // Two empty lists would compare equal, so the test first makes sure that ids were read at all.
    EXPECT_FALSE(english.empty());
    // The two tables may list their ids in different orders, so both lists are sorted before they
    // are compared. Repeats are kept, so the number of ids has to agree as well.
    std::sort(english.begin(), english.end());
    std::sort(german.begin(), german.end());
    EXPECT_EQ(english, german);
}

// --- sources ---

struct Refusal {
    const char* what;
    // Null for the one case whose line is too long to write out; the loop below builds that
    // source.
    const char* source;
    int line;
    const char* reason;  // text the reason holds
};

TEST(LocgenSource, BadSourcesNameTheirLineAndReason)
{
    const Refusal cases[] = {
        {"id over 15", "ABCDEFGHIJKLMNOP, \"\", \"x\", 0\n", 1, "over 15 characters"},
        {"id of 15", "ABCDEFGHIJKLMNO, \"\", \"x\", 0\nB C, \"\", \"x\", 0\n", 2, "expected ID"},
        {"sound over 31", "A, \"abcdefghijklmnopqrstuvwxyz012345\", \"x\", 0\n", 1, "over 31 characters"},
        {"sound leaving its folder", "A, \"../x\", \"x\", 0\n", 1, "sound name"},
        {"no time", "A, \"\", \"x\"\n", 1, "expected ID"},
        {"time not a number", "A, \"\", \"x\", soon\n", 1, "time"},
        {"text unquoted", "A, \"\", x, 0\n", 1, "not a quoted text"},
        {"text unclosed", "A, \"\", \"x, 0\n", 1, "closing quote"},
        {"text after the time", "A, \"\", \"x\", 0 more\n", 1, "after the time"},
        {"unpaired macro", "A, \"\", \"Press %%A%% or %%B\", 0\n", 1, "\"%%\""},
        {"lone macro", "A, \"\", \"100%% sure\", 0\n", 1, "\"%%\""},
        {"control character", "A, \"\", \"a\tb\", 0\n", 1, "control character"},
        {"not UTF-8", "A, \"\", \"caf\xE9\", 0\n", 1, "UTF-8"},
        {"beyond 16 bits", "A, \"\", \"\xF0\x9F\x98\x80\", 0\n", 1, "UTF-8"},
        {"duplicate by case", "// c\n\nHello, \"\", \"a\", 0\nHELLO, \"\", \"b\", 0\n", 4, "given twice"},
        {"id with a quote", "A\", \"\", \"x\", 0\n", 1, "holds a character"},
        {"line too long for the table", nullptr, 1, "511 characters a line"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::string source = c.source ? c.source : "";
        // The id (15) and the sound (31) are exactly as long as they may be, so neither is refused
        // for itself. With the 480 characters of text they make 526 before any quote or comma,
        // over the 511 a line may have.
        if (!c.source) source = "ABCDEFGHIJKLMNO, \"abcdefghijklmnopqrstuvwxyz01234\", \"" + std::string(480, 'x') + "\", 0\n";
        // A new language for each case: ids collect in it from one parse to the next, and "A" is
        // used by many of the sources.
        zu_locgenlanguage language;
        language.code = "EN";
        zu_locgenerror error;
        EXPECT_FALSE(zu_locgen_parse(source, "locales/EN/t.txt", language, &error));
        EXPECT_EQ(error.file, "locales/EN/t.txt");
        EXPECT_EQ(error.line, c.line);
        // Only a part of the reason is looked for, so the rest of the wording can change without
        // breaking the case.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.text();
    }
}

TEST(LocgenSource, AnIdInTwoFilesOfALanguageNamesBoth)
{
    zu_locgenlanguage language;
    language.code = "DE";
    zu_locgenerror error;
    ASSERT_TRUE(zu_locgen_parse("X, \"\", \"a\", 0\nMN, \"\", \"Min.\", 0\n", "locales/DE/a.txt", language, &error));
    EXPECT_FALSE(zu_locgen_parse("// b\nmn, \"\", \"b\", 0\n", "locales/DE/b.txt", language, &error));
    EXPECT_EQ(error.text(), "locales/DE/b.txt:2: the text id \"mn\" is given twice in DE (first at locales/DE/a.txt:2)");
}

TEST(LocgenSource, MissingIdsAreFoundBothWays)
{
    zu_locgenlanguage en, de;
    en.code = "EN";
    de.code = "DE";
    // The error pointer may be null when the caller does not want the reason.
    ASSERT_TRUE(zu_locgen_parse("A, \"\", \"a\", 0\nB, \"\", \"b\", 0\n", "en.txt", en, nullptr));
    ASSERT_TRUE(zu_locgen_parse("b, \"\", \"b\", 0\nC, \"\", \"c\", 0\n", "de.txt", de, nullptr));
    // Gives the entries of the first language that the second lacks, so both directions have to be
    // asked. "b" answers for "B", which leaves A missing from German and C missing from English.
    const auto notde = zu_locgen_missing(en, de), noten = zu_locgen_missing(de, en);
    ASSERT_EQ(notde.size(), 1u);
    EXPECT_EQ(notde[0]->id, "A");
    ASSERT_EQ(noten.size(), 1u);
    EXPECT_EQ(noten[0]->id, "C");
    EXPECT_EQ(noten[0]->line, 2);
}

// Inherits the installing and uninstalling of the localizer from LocalesTest; the separate name
// only groups the round-trip tests.
class LocgenTable : public LocalesTest {};

// Texts with what the table's line reader and tokenizer treat specially
// (quotes, ';', "//", '#', parentheses, commas) read back unchanged through
// the packed table and the localizer.
TEST_F(LocgenTable, EveryTextReadsBackThroughThePackedTable)
{
    // A quote inside a text is written doubled, so Q holds Say "hi". In U the literal is split
    // before the "e" because a hex escape takes every hex digit that follows, and "\x9Fe" would be
    // read as one escape.
    const std::string source =
        "// texts\n"
        "Q, \"\", \"Say \"\"hi\"\"; then go // now\", 0\n"
        "M, \"voice_01\", \"Press %%A|Big_Cross%% to go, (twice) #1\", 2500\n"
        "U, \"\", \"Gr\xC3\xB6\xC3\x9F" "e\\Zeile zwei\", 0\n"
        "TIP_CORREAMPLI-, \"\", \"'single' quotes\", 7\n"
        "E, \"\", \"\", 0\n";
    zu_locgenlanguage language;
    language.code = "EN";
    zu_locgenerror error;
    ASSERT_TRUE(zu_locgen_parse(source, "t.txt", language, &error)) << error.text();
    ASSERT_EQ(language.entries.size(), 5u);
    EXPECT_EQ(language.entries[1].line, 3);
    const std::string packed = zu_locgen_pack(zu_locgen_table(language.entries), "EN");
    ASSERT_FALSE(packed.empty());
    // An empty string means that the table unpacks and agrees with the language; otherwise the
    // string says what differs.
    EXPECT_EQ(zu_locgen_check(packed, language), "");

    zu_localizer_install();
    ASSERT_TRUE(loadtable("EN", reinterpret_cast<const uint8_t*>(packed.data()), int32_t(packed.size())));
    EXPECT_EQ(lookup("Q"), u"Say \"hi\"; then go // now");
    EXPECT_EQ(lookup("M"), u"Press %%A|Big_Cross%% to go, (twice) #1");
    EXPECT_EQ(lookup("U"), u"Gr\u00F6\u00DFe\\Zeile zwei");
    EXPECT_EQ(lookup("TIP_CORREAMPLI-"), u"'single' quotes");
    // An empty text is a found text: lookup() gives u"" here and not "<missing>".
    EXPECT_EQ(lookup("E"), u"");
    const int32_t m = zu_localizer_getnamedid("M");
    EXPECT_STREQ(zu_localizer_getsound(m), "voice_01");
    EXPECT_EQ(zu_localizer_gettime(m), 2500);
}

TEST_F(LocgenTable, TheCheckNamesAnEntryThatDoesNotReadBack)
{
    zu_locgenlanguage language;
    language.code = "EN";
    ASSERT_TRUE(zu_locgen_parse("A, \"\", \"one\", 0\nB, \"\", \"two\", 0\n", "t.txt", language, nullptr));
    const std::string packed = zu_locgen_pack(zu_locgen_table(language.entries), "EN");
    // Changed after packing, so the table still holds "two" while the language expects "changed".
    language.entries[1].text = u"changed";
    EXPECT_EQ(zu_locgen_check(packed, language), "t.txt:2: the text of \"B\" reads back as \"two\"");
    // Taking B away also removes the changed text, so the number of entries is the only thing left
    // that differs: two in the table, one in the language.
    language.entries.pop_back();
    EXPECT_EQ(zu_locgen_check(packed, language), "the table holds 2 entries, not 1");
    // The count is still wrong here, yet the message is about unpacking: nothing can be compared
    // until the cut table has been unpacked.
    EXPECT_EQ(zu_locgen_check(packed.substr(0, 20), language), "the packed table does not unpack");
}

}  // namespace
