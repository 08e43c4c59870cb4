#include <cstring>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_testautomat.h"
#include "zu_base.h"
#include "zu_filememory.h"
#include "zu_font.h"
#include "zu_localizer.h"
#include "zu_sound.h"
#include "zu_xarray.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testfont.h"
#include "zu_unicode.h"

namespace {

// A localisation table file: two arbitrary leading bytes, then the lines as
// 16-bit little-endian units.
std::vector<uint8_t> tablefile(const std::u16string& text, uint8_t b0 = 0xFF, uint8_t b1 = 0xFE)
{
    std::vector<uint8_t> bytes{b0, b1};
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

void install(const char* name, const std::u16string& text, uint8_t b0 = 0xFF, uint8_t b1 = 0xFE)
{
    const std::vector<uint8_t> bytes = tablefile(text, b0, b1);
    zu_filememory_directinstall(name, bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::u16string u(const char16_t* t) { return t ? std::u16string(t) : std::u16string(u"<null>"); }

// A sound of that name put into the sound module's first empty cache cell.
void cachesound(const char* name)
{
    zu_tglobalsound* g = zu_sound_getglobal();
    for (int32_t i = 0; i < zu_xarray_getnbcell(g->cache); ++i) {
        auto* cell = static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(g->cache, i, 0));
        if (cell->sound) continue;
        cell->sound = zu_sound_create(name, 22050, 0, 16);
        std::strncpy(cell->name, name, sizeof cell->name - 1);
        cell->age = 16;
        return;
    }
}

bool cached(const char* name)
{
    zu_tglobalsound* g = zu_sound_getglobal();
    for (int32_t i = 0; i < zu_xarray_getnbcell(g->cache); ++i) {
        auto* cell = static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(g->cache, i, 0));
        if (cell->sound && std::string(cell->name) == name) return true;
    }
    return false;
}

class LocalizerTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_localizer_install();
        zu_font_install();
        zu_test_fontrenderer();
    }
    // Entries 0 "a" (100 ms, voice "va"), 1 "b" (0 ms), 2 "c" (50 ms, voice "vc").
    static void loadabc()
    {
        install("abc.loc", u"a, va, \"Alpha\", 100\nb, \"\", Beta, 0\nc, vc, Gamma, 50\n");
        zu_localizer_load("abc.loc");
        ASSERT_EQ(zu_localizer_getnbid(), 3);
    }
    // A material font of 8 x 8 cells printed 8 x 12 units, from character 32.
    static zu_tfont* font()
    {
        if (!s_font) s_font = zu_test_newquadfont(2, 32, 96, 8, 8, 16, 8.0f, 12.0f);
        return s_font;
    }
    // Displays a frame; what it printed is added to printed().
    void display()
    {
        zu_test_printquads(s_font, zu_localizer_displaysubtitle);
        const std::u16string text = zu_test_quadtext(s_font);
        if (!text.empty()) shown.push_back(text);
    }
    const std::vector<std::u16string>& printed() const { return shown; }
    void TearDown() override
    {
        s_font = nullptr;
        ZuTest::TearDown();
    }
    static inline zu_tfont* s_font = nullptr;
    std::vector<std::u16string> shown;
};

TEST_F(LocalizerTest, LoadsA16BitTableAndLooksItUp)
{
    install("en.loc",
            u"greet, \"hello.snd\", \"Hello, world\", 1500\r\n"
            u"Intro(\"intro\", 'It''s ; here', 20)\n"
            u"; a comment line\n"
            u"\n"
            u"onlyid\n"
            u"AVeryLongIdentifierXYZ, s, t, 5\n"
            u"GREET, other, dup, 1\n"
            u"uni, \"\", \"\u00dcn\u00efc\u00f6d\u00e9 \u20ac\", 7 // trailing comment\n"
            u"last, x, \"no line feed\", 3",
            'z', 'z');
    zu_localizer_load("EN.LOC");  // names match without regard to case
    ASSERT_EQ(zu_localizer_getnbid(), 7);

    EXPECT_EQ(zu_localizer_getnamedid("greet"), 0);
    EXPECT_STREQ(zu_localizer_getsound(0), "hello.snd");
    EXPECT_EQ(u(zu_localizer_getunicode(0)), u"Hello, world");
    EXPECT_EQ(zu_localizer_gettime(0), 1500);

    EXPECT_EQ(zu_localizer_getnamedid("INTRO"), 1);
    EXPECT_STREQ(zu_localizer_getsound(1), "intro");
    EXPECT_EQ(u(zu_localizer_getunicode(1)), u"It's ; here");
    EXPECT_EQ(zu_localizer_gettime(1), 20);

    EXPECT_EQ(zu_localizer_getnamedid("onlyid"), 2);
    EXPECT_STREQ(zu_localizer_getsound(2), "");
    EXPECT_EQ(u(zu_localizer_getunicode(2)), u"");
    EXPECT_EQ(zu_localizer_gettime(2), 0);

    EXPECT_STREQ(zu_localizer_getidname(3), "AVeryLongIdenti");
    EXPECT_EQ(zu_localizer_getnamedid("AVeryLongIdentifierXYZ"), -1);
    EXPECT_EQ(zu_localizer_getnamedid("averylongidenti"), 3);

    EXPECT_EQ(zu_localizer_getnamedid("Greet"), 0);  // the earlier of two ids that differ in case
    EXPECT_EQ(u(zu_localizer_getunicode(4)), u"dup");
    EXPECT_EQ(u(zu_localizer_getunicode(5)), u"\u00dcn\u00efc\u00f6d\u00e9 \u20ac");
    EXPECT_EQ(zu_localizer_gettime(5), 7);
    EXPECT_EQ(u(zu_localizer_getunicode(6)), u"no line feed");

    for (int32_t bad : {-1, 7, 1000}) {
        EXPECT_EQ(zu_localizer_getsound(bad), nullptr);
        EXPECT_EQ(zu_localizer_getunicode(bad), nullptr);
        EXPECT_EQ(zu_localizer_getidname(bad), nullptr);
        EXPECT_EQ(zu_localizer_gettime(bad), 0);
    }
    EXPECT_EQ(zu_localizer_getnamedid("missing"), -1);
    EXPECT_EQ(zu_localizer::getnamedid(const_cast<char*>("uni")), 5);
}

TEST_F(LocalizerTest, LoadAppendsFreeEmptiesMissingChangesNothing)
{
    loadabc();
    install("more.loc", u"d, , Delta, 1\n");
    zu_localizer_load("more.loc");
    ASSERT_EQ(zu_localizer_getnbid(), 4);
    EXPECT_EQ(zu_localizer_getnamedid("d"), 3);
    zu_localizer_load("nothing.loc");
    install("empty.loc", u"");
    zu_localizer_load("empty.loc");
    EXPECT_EQ(zu_localizer_getnbid(), 4);
    zu_localizer_free();
    EXPECT_EQ(zu_localizer_getnbid(), 0);
    EXPECT_EQ(zu_localizer_getnamedid("a"), -1);
    loadabc();
    EXPECT_EQ(zu_localizer_getnamedid("c"), 2);
}

TEST_F(LocalizerTest, EntrySetters)
{
    loadabc();
    zu_localizer_setidname(0, "a-much-longer-identifier");
    EXPECT_STREQ(zu_localizer_getidname(0), "a-much-longer-i");
    const std::string longsound(40, 's');
    zu_localizer_setsound(1, longsound.c_str());
    EXPECT_EQ(std::string(zu_localizer_getsound(1)), longsound.substr(0, 31));
    zu_localizer_setunicode(2, u"Replaced");
    EXPECT_EQ(u(zu_localizer_getunicode(2)), u"Replaced");
    zu_localizer_settime(2, 77);
    EXPECT_EQ(zu_localizer_gettime(2), 77);
    zu_localizer_settime(9, 1);
    zu_localizer_setunicode(9, u"x");
    zu_localizer_setprefix("en/");
    EXPECT_STREQ(zu_localizer_getprefix(), "en/");
}

TEST_F(LocalizerTest, SubtitlesFrameByFrameOnTheVirtualClock)
{
    loadabc();
    zu_localizer_setsubtitlefont(font());
    zu_sys_forcetimer(40.0f);
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), -1);
    zu_localizer_newsubtitle(nullptr, 0, 0);   // "Alpha" for its own 100 ms
    zu_localizer_newsubtitle(nullptr, 1, 0);   // "Beta": 0 ms in both, one frame
    zu_localizer_newsubtitle(nullptr, 2, 30);  // "Gamma" for 30 ms
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), 0);

    const std::vector<std::u16string> expected = {u"Alpha", u"Alpha", u"Alpha", u"Beta", u"Gamma"};
    const std::vector<int32_t> current = {0, 0, 0, 1, 2, -1, -1};
    for (size_t frame = 0; frame < current.size(); ++frame) {
        display();
        EXPECT_EQ(zu_localizer_getcurrentsubtitle(), current[frame]) << "frame " << frame;
    }
    EXPECT_EQ(printed(), expected);

    // The state's colour, position and alignment reach the print: "Gamma" (40
    // pixels, 40 units) centred on 128 at 221, in white.
    zu_localizer_newsubtitle(nullptr, 2, 0);
    display();
    std::vector<zu_ttestquad> q = zu_test_quads(s_font);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_FLOAT_EQ(q[0].x[0], 108.0f);
    EXPECT_FLOAT_EQ(q[0].y[0], 221.0f);
    EXPECT_EQ(q[0].alpha, 255);
    EXPECT_EQ(q[0].blue, 255);
    EXPECT_EQ(zu_localizer_getsubtitlemaxsize(), -1);

    zu_localizer_setsubtitlemaxsize(300);
    zu_localizer_setsubtitlepos(250.0f, 20.0f);
    zu_localizer_setsubtitlecolor(128, 1, 2, 3);
    zu_localizer_setsubtitlealign(2);
    zu_localizer_deleteallactivesubtitle();
    zu_localizer_newsubtitle(nullptr, 0, 0);
    display();
    q = zu_test_quads(s_font);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_FLOAT_EQ(q[4].x[1], 250.0f);  // "Alpha" ends at x
    EXPECT_FLOAT_EQ(q[0].y[0], 20.0f);
    EXPECT_EQ(q[0].alpha, 128);
    EXPECT_EQ(q[0].red, 1);
    EXPECT_EQ(q[0].blue, 3);
    float x = 0, y = 0;
    int32_t a = 0, r = 0, g = 0, b = 0;
    zu_localizer_getsubtitlepos(&x, &y);
    zu_localizer_getsubtitlecolor(&a, &r, &g, &b);
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(g, 2);
}

// The subtitle width reaches the wrapping print: a width of 0 or less prints
// on one line, a narrow one breaks between words.
TEST_F(LocalizerTest, SubtitleWidthWrapsTheText)
{
    install("two.loc", u"t, \"\", \"one two\", 100\n");
    zu_localizer_load("two.loc");
    zu_localizer_setsubtitlefont(font());
    zu_sys_forcetimer(10.0f);
    zu_localizer_newsubtitle(nullptr, 0, 0);
    display();
    zu_localizer_setsubtitlemaxsize(40);
    display();
    EXPECT_EQ(printed(), (std::vector<std::u16string>{u"onetwo", u"one\ntwo"}));
}

TEST_F(LocalizerTest, NoFontFreezesTheQueueFlagsZeroStillExpires)
{
    loadabc();
    zu_sys_forcetimer(60.0f);
    zu_localizer_newsubtitle(nullptr, 2, 0);  // 50 ms
    for (int32_t i = 0; i < 5; ++i) display();
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), 2);
    EXPECT_EQ(ptr_tlocalizer.elapsed, 0);

    zu_localizer_setsubtitlefont(font());
    zu_localizer_setflag(0);
    display();  // 0 -> 60
    display();  // expires
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), -1);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(zu_localizer_getflag(), 0);
}

TEST_F(LocalizerTest, RingHoldsFifteen)
{
    loadabc();
    zu_localizer_setsubtitlefont(font());
    zu_sys_forcetimer(10.0f);
    for (int32_t i = 0; i < 15; ++i) zu_localizer_newsubtitle(nullptr, i % 3, 5);
    zu_localizer_newsubtitle(nullptr, 2, 5);  // dropped: full
    EXPECT_EQ(ptr_tlocalizer.tail, 15);
    zu_localizer_newsubtitle(nullptr, 99, 5);  // no such entry
    display();  // 0 -> 10
    display();  // the first expires
    zu_localizer_newsubtitle(nullptr, 1, 5);  // fits now, wraps to slot 0
    EXPECT_EQ(ptr_tlocalizer.tail, 0);
    int32_t shown = 0;
    while (zu_localizer_getcurrentsubtitle() >= 0 && shown < 100) {
        display();
        ++shown;
    }
    EXPECT_EQ(printed().size(), 16u);  // each for one frame: 5 ms against frames of 10
    EXPECT_EQ(printed().back(), u"Beta");
}

// A subtitle's voice is its speaker's remembered sound: kept (flags 2) at
// full volume and pitch within the speaker's voice distance. The driver is
// not started here, so no voice plays it and it is not left waiting either.
void expectvoice(zu_tactor* actor, const char* sound, float distance)
{
    EXPECT_STREQ(actor->soundname, sound);
    EXPECT_EQ(actor->soundvolume, 255);
    EXPECT_EQ(actor->soundpitch, 256);
    EXPECT_EQ(actor->soundflag, 2u);
    EXPECT_FLOAT_EQ(actor->soundrange, distance);
    EXPECT_EQ(zu_actor_getsoundstate(actor), 0);
}

TEST_F(LocalizerTest, VoicesPlayAtTheSpeakerOfTheInstalledLevel)
{
    loadabc();
    zu_localizer_setsubtitlefont(font());
    zu_sys_forcetimer(200.0f);
    zu_tbase* level = zu_base_new();
    zu_base_insertmodel(level, "figure");
    for (const char* name : {"speaker", "noautomat", "listener"})
        zu_base_insertactor(level, name, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    zu_tactor* speaker = zu_base_getindexedactor(level, 0);
    zu_tactor* noautomat = zu_base_getindexedactor(level, 1);
    zu_tactor* listener = zu_base_getindexedactor(level, 2);
    zu_tautomat speakerautomat = zu_testautomat(500.0f), listenerautomat = zu_testautomat(10.0f);  // their voices' distances
    zu_sound_init();
    cachesound("va");
    cachesound("vc");

    // No speaking level yet: no voice, the sound is still released from the cache.
    zu_localizer_newsubtitle(speaker, 0, 0);
    EXPECT_STREQ(speaker->soundname, "");
    EXPECT_FALSE(cached("va"));
    EXPECT_TRUE(cached("vc"));
    cachesound("va");
    zu_localizer_deleteallactivesubtitle();

    zu_base_install(level);
    // The level's start clears the actors' automatons: they are given theirs after it.
    speaker->automat = &speakerautomat;
    listener->automat = &listenerautomat;
    EXPECT_EQ(zu_localizer_getlevel(), level);
    zu_localizer_newsubtitle(speaker, 0, 0);  // current at once: voice at 500
    zu_localizer_newsubtitle(noautomat, 2, 0);  // queued: voice when it becomes current, at 2000
    zu_localizer_newsubtitle(listener, 1, 0);  // no voice name
    expectvoice(speaker, "va", 500.0f);
    EXPECT_STREQ(noautomat->soundname, "");
    EXPECT_STREQ(listener->soundname, "");
    EXPECT_FALSE(cached("va"));

    display();  // "Alpha", 0 -> 200
    display();  // moves on to "Gamma" and starts its voice
    expectvoice(noautomat, "vc", 2000.0f);
    EXPECT_TRUE(cached("vc"));  // display releases nothing

    // Flags bit 1 off: moving on starts no voice.
    zu_localizer_setflag(1);
    zu_localizer_newsubtitle(speaker, 2, 0);
    display();
    display();
    display();
    EXPECT_STREQ(speaker->soundname, "va");

    // Silencing: every actor with an automaton forgets its waiting sound.
    zu_localizer_setflag(3);
    for (zu_tactor* actor : {speaker, noautomat, listener}) actor->soundstate = 1;
    zu_localizer_deleteallactivesubtitle();
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), -1);
    EXPECT_EQ(zu_actor_getsoundstate(speaker), 0);
    EXPECT_EQ(zu_actor_getsoundstate(noautomat), 1);
    EXPECT_EQ(zu_actor_getsoundstate(listener), 0);
    noautomat->soundstate = 0;

    // Dropping the current subtitle does not start the next one's voice.
    zu_localizer_newsubtitle(listener, 1, 0);
    zu_localizer_newsubtitle(speaker, 2, 0);
    zu_localizer_deletecurrentsubtitle();
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), 2);
    display();
    EXPECT_STREQ(speaker->soundname, "va");
    EXPECT_STREQ(listener->soundname, "");

    zu_base_uninstall(main_tbase);
    EXPECT_EQ(zu_localizer_getlevel(), nullptr);
    zu_base_free(level);
}

TEST_F(LocalizerTest, DroppingAllRestartsTheClockAndInstallEmptiesTheRing)
{
    loadabc();
    zu_localizer_setsubtitlefont(font());
    zu_sys_forcetimer(90.0f);
    zu_localizer_newsubtitle(nullptr, 0, 0);  // 100 ms
    display();
    display();  // elapsed 180
    zu_localizer_deleteallactivesubtitle();
    zu_localizer_newsubtitle(nullptr, 0, 0);
    display();  // a fresh 100 ms: still shown
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), 0);
    EXPECT_EQ(printed().size(), 3u);

    zu_localizer_newsubtitle(nullptr, 1, 0);
    zu_localizer_uninstall();
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), -1);
    zu_localizer_newsubtitle(nullptr, 0, 0);  // nothing installed: ignored
    display();
    zu_localizer_install();
    EXPECT_EQ(zu_localizer_getcurrentsubtitle(), -1);
    EXPECT_EQ(ptr_tlocalizer.head, ptr_tlocalizer.tail);
    EXPECT_EQ(ptr_tlocalizer.elapsed, 0);
    EXPECT_EQ(zu_localizer_getnbid(), 0);
    zu_localizer_install();  // a second install does not leak the first
}

}  // namespace
