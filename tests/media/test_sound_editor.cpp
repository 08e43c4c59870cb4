// The sound editor's window, driven by scripted pointer and keyboard input
// and queued dialog answers; a kernel row set by the test looks inside the
// running editor.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../winbox/winbox_inputscript.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kestruneimports.h"
#include "zu_plugin.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_texteditorprobe.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace soundeditortest {

using zu_soundinternal::runningeditor;

// What the test's kernel rows saw.
struct Calls {
    int option = 0, load = 0, close = 0, launch = 0;
    std::function<void()> probe;  // run by "Option"
};
Calls g_calls;

const zu_tkestruneimports kRows = {
    .open = nullptr,
    .optioneditor =
        [] {
            ++g_calls.option;
            if (g_calls.probe) g_calls.probe();
        },
    .pluginload = [] { return ++g_calls.load; },
    .pluginclose = [] { return ++g_calls.close; },
    .pluginlaunch = [](const char*, int32_t*, float*, void**) { return ++g_calls.launch; },
};

class SoundEditor : public WinboxScriptTest {
protected:
    int32_t wx = 0, wy = 0;          // the window's outer origin
    int32_t ox = 0, oy = 0;          // its client origin
    int32_t closex = 0, closey = 0;  // its close box
    const zu_tkestruneimports* kernel = nullptr;

    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        g_calls = Calls{};
        kernel = zu_kestruneimports_get();
        zu_kestruneimports_set(&kRows);
        // Where the centred window with its menu bar stands.
        zu_twinboxmenu* menu = zu_winbox_createmenu();
        zu_winbox_addmenu(menu, "File", "New");
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", 267, 163, menu, 0, 0, 0);
        zu_twbwindow* w = zu_winbox_windowcreate("probe", b, menu, 0, -1, -1);
        ASSERT_NE(w, nullptr);
        wx = w->x;
        wy = w->y;
        ox = w->x + w->bordersizex;
        oy = w->y + w->headsizey;
        closex = w->x + zu_winbox_windowgetsizex(w) - 4;
        closey = w->y + 4;
        zu_winbox_windowkill(w);
    }
    void TearDown() override
    {
        zu_kestruneimports_set(kernel);
        g_calls = Calls{};
        WinboxScriptTest::TearDown();
    }

    // A press at client (x, y) in window units, 3 pixels inside.
    InputScript& press(InputScript& s, int32_t x, int32_t y) { return s.click(ox + 2 * x + 3, oy + 2 * y + 3); }
    InputScript& button(InputScript& s, int32_t x) { return press(s, x, 160); }
    // Menu title t (0 File, 1 Edit, 2 Playlst, 3 Plugin), item row r (from 0).
    InputScript& menu(InputScript& s, int32_t t, int32_t r)
    {
        const int32_t fw = zu_winbox_getfontsizex(2), fh = zu_winbox_getfontsizey(2);
        const int32_t sx = ox + t * (7 * fw + 3) + 5;
        s.click(sx + 4, oy + 3);
        const int32_t top = oy + fh + 4;
        return s.click(sx + 12, top + 10 + r * fh + fh / 2);
    }
    InputScript& option(InputScript& s) { return menu(s, 0, 5); }
    // In the real file selector (centred at a fixed place): filter n of its
    // drop list, the name typed, Select.
    static InputScript& selectfile(InputScript& s, int32_t filter, const char* name)
    {
        constexpr int32_t kx = 4, ky = 82;
        s.at(300, 480, 2).click(kx + 504 + 4, ky + 322 + 4);
        s.at(300, 480).click(540, ky + 322 + zu_winbox_skinh(ZU_WINBOX_SKIN_DROPLIST) + 10 + 12 * filter + 5);
        s.at(300, 480, 2).click(kx + 174 + 10, ky + 324 + 6).type(name).key(13);
        return s.at(300, 480, 2).click(kx + 442 + 4, ky + 354 + 4);
    }
    // Runs the editor on the sound until the script closes it (the close box,
    // answered Ok).
    void edit(InputScript& s, zu_tsound* sound = nullptr)
    {
        s.click(closex, closey);
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, "");
        EXPECT_EQ(run(s, [&] { return zu_sound_editor(sound); }), 0);
        EXPECT_EQ(runningeditor(), nullptr);
    }
    static void answer(int32_t dialog, const char* text, int32_t result = 0)
    {
        zu_winbox_answerqueue(dialog, result, text);
    }
    static zu_tsound* sound(int32_t stereo, const std::vector<int16_t>& samples)
    {
        const int32_t frames = int32_t(samples.size()) >> stereo;
        zu_tsound* s = zu_sound_create("Work", 22050, stereo, frames);
        std::memcpy(zu_sound_getbuffer(s), samples.data(), samples.size() * 2);
        return s;
    }
    static std::vector<int16_t> samples(zu_tsound* s)
    {
        const auto* p = static_cast<const int16_t*>(zu_sound_getbuffer(s));
        return std::vector<int16_t>(p, p + zu_sound_getsize(s) / 2);
    }
};

TEST_F(SoundEditor, ANewSoundShowsItsInfoAndAFlatWaveform)
{
    std::string info;
    std::vector<std::string> graph;
    g_calls.probe = [&] {
        const auto* e = runningeditor();
        ASSERT_NE(e, nullptr);
        info = e->info;
        const int32_t gx = zu_winbox_windowgetposxressource(e->window, "Graph");
        const int32_t gy = zu_winbox_windowgetposyressource(e->window, "Graph");
        // The graph area's rows as 'w' white, 'k' black, '?' other.
        for (int32_t y = 0; y < 128; ++y) {
            std::string row;
            for (int32_t x = 0; x < 512; ++x) {
                int32_t r, g, b;
                zu_winbox_windowgetpixel(e->window, gx + 2 + x, gy + 2 + y, &r, &g, &b);
                row += r + g + b == 0 ? 'k' : (r >= 248 && g >= 252 && b >= 248) ? 'w' : '?';
            }
            graph.push_back(row);
        }
    };
    InputScript s;
    option(s);
    edit(s);
    EXPECT_EQ(g_calls.option, 1);
    EXPECT_EQ(info, "Sound: 11050 Hz mono 500 samples 1000 bytes ");
    ASSERT_EQ(graph.size(), 128u);
    for (int32_t y = 0; y < 128; ++y) EXPECT_EQ(graph[y], std::string(512, y == 64 ? 'k' : 'w')) << "row " << y;
}

TEST_F(SoundEditor, SaveWithoutAFileNameSavesAsAndAWavNeedsNoLevel)
{
    answer(ZU_WINBOX_DIALOG_SELECT, "", 3);  // would pick a level if asked
    InputScript s;
    button(s, 71);           // Save: the file selector opens
    selectfile(s, 1, "new");  // "wav"
    edit(s);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 1);
    EXPECT_STREQ(zu_sound_getglobal()->editorname, "new.wav");
    zu_tsound* back = zu_sound_loadwav("new.wav");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_sound_getnbsample(back), 500);
    EXPECT_EQ(zu_sound_getfreq(back), 11050);
    zu_sound_free(back);
    zu_winbox_answerclear();
}

TEST_F(SoundEditor, ASndIsPackedAtTheChosenLevelOrTheSystemsDefault)
{
    zu_sys_setfield(zu_field_new());
    zu_field_insertkey(zu_sys_getfield(), "kestrune_pack", "4", "");
    const struct {
        int32_t choice;  // the level list's answer; -1 left without a choice
        int32_t level;
    } cases[] = {{2, 2}, {-1, 4}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        answer(ZU_WINBOX_DIALOG_FILE, "out.snd");
        answer(ZU_WINBOX_DIALOG_SELECT, "", c.choice);
        InputScript s;
        menu(s, 0, 3);  // Save as
        edit(s);
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
        zu_tsound* back = zu_sound_load("out.snd");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(zu_sound_getcrunch(back), c.level);
        EXPECT_EQ(zu_sound_getsize(back), 1000);
        zu_sound_free(back);
    }
    zu_field_free(zu_sys_getfield());
    zu_sys_setfield(nullptr);
}

TEST_F(SoundEditor, SavingAnExistingFileKeepsABackupFirst)
{
    zu_tsound* old = sound(0, {1, 2, 3, 4});
    zu_sound_save(old, "old.snd");
    zu_sound_free(old);
    const int32_t oldsize = zu_file_getsize("old.snd");
    ASSERT_GT(oldsize, 0);
    answer(ZU_WINBOX_DIALOG_FILE, "old.snd");  // Load
    answer(ZU_WINBOX_DIALOG_MODIFY, "3");      // Insert samp: offset
    answer(ZU_WINBOX_DIALOG_MODIFY, "2");      // size
    answer(ZU_WINBOX_DIALOG_SELECT, "", 0);    // Save: level 0
    InputScript s;
    button(s, 48);   // Load
    menu(s, 1, 8);   // Insert samp
    button(s, 71);   // Save
    edit(s);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    EXPECT_EQ(zu_file_getsize("old.snd.bak"), oldsize);
    zu_tsound* backup = zu_sound_load("old.snd.bak");
    zu_tsound* saved = zu_sound_load("old.snd");
    ASSERT_NE(backup, nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(samples(backup), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(samples(saved), (std::vector<int16_t>{1, 2, 3, 0, 0, 4}));
    zu_sound_free(backup);
    zu_sound_free(saved);
}

TEST_F(SoundEditor, NormalizeTakesTheFactorTimes32767UpToTheLargestLevel)
{
    // Frames at the peak and at half of it: the half-peak frame shows the
    // level (level x 500 / 1000).
    const struct {
        const char* factor;
        int16_t half;
    } cases[] = {
        {"125.0", 32767},  // level 65535 (the proposed factor, clamped)
        {"1.0", 16383},    // level 32767
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        zu_tsound* work = sound(0, {1000, 500});
        answer(ZU_WINBOX_DIALOG_MODIFY, c.factor);
        InputScript s;
        menu(s, 1, 7);  // Normalize
        edit(s, work);
        // The caller's reference outlives the editor's.
        ASSERT_EQ(zu_sound_getnbsample(work), 2);
        EXPECT_EQ(samples(work)[1], c.half);
        EXPECT_EQ(samples(work)[0], 32767);  // clamped at the top
        zu_sound_free(work);
    }
}

TEST_F(SoundEditor, EscapeDuringLoopStopsTheVoiceAndResetsTheModule)
{
    zu_sound_init();
    ASSERT_NE(zu_sound_getglobal()->cache, nullptr);
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i & 32) ? 8000 : -8000);
    zu_tsound* work = sound(0, tone);
    int32_t playing = 0;
    InputScript s;
    button(s, 117);  // Loop
    s.at(ox, oy - 40, 5).key(27);
    option(s);
    g_calls.probe = [&] {
        for (int32_t v = 0; v < 16; ++v) playing += zu_driver_soundgetstate(v) != 0;
    };
    edit(s, work);
    EXPECT_EQ(g_calls.option, 1);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(zu_sound_getglobal()->cache, nullptr);
    zu_sound_free(work);
}

TEST_F(SoundEditor, AppendInsertsTheSoundsBytesBeforeTheChosenFrame)
{
    zu_tsound* add = sound(0, {-7, 9});
    zu_sound_save(add, "add.snd");
    zu_sound_free(add);
    zu_tsound* work = sound(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // five stereo frames
    answer(ZU_WINBOX_DIALOG_FILE, "add.snd");
    answer(ZU_WINBOX_DIALOG_MODIFY, "3");
    InputScript s;
    menu(s, 1, 12);  // Append sound
    edit(s, work);
    // Frame 3 starts 12 bytes in: six samples, then the two appended.
    EXPECT_EQ(samples(work), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, -7, 9, 7, 8, 9, 10}));
    zu_sound_free(work);
}

TEST_F(SoundEditor, APlaylistStopsAtAFileThatDoesNotLoad)
{
    zu_tsound* one = sound(0, std::vector<int16_t>(200, 100));
    zu_sound_setname(one, "one");
    zu_sound_save(one, "one.snd");
    zu_sound_free(one);
    answer(ZU_WINBOX_DIALOG_REQUEST, "", 0);  // leave the source editor
    answer(ZU_WINBOX_DIALOG_REQUEST, "", 0);  // run it
    std::string info;
    g_calls.probe = [&] { info = runningeditor()->info; };
    InputScript s;
    menu(s, 2, 0);  // Playlst: Edit
    // The list typed into the source editor, which is then closed.
    const TedPlace typing = TedPlace::of();
    s.at(0, 0, 40).type("one.snd").key(13).type("missing.snd").key(13).type("one.snd").at(0, 0, 2);
    s.click(typing.closex, typing.closey);
    menu(s, 2, 1);  // Playlst: Run
    option(s);
    edit(s, nullptr);
    EXPECT_EQ(info, "Sound: 11050 Hz mono 500 samples 1000 bytes ");
    EXPECT_EQ(zu_sound_getglobal()->cache, nullptr);
}

// A plug-in format: its extension joins the selectors' filters (asked in
// slot 1 for loading, slot 2 for saving, the slots before it null), and a
// file of that extension goes through the plug-in.
std::vector<std::string> g_plugged;
zu_tsound* g_made = nullptr;

void* xyzload()
{
    if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(1))) {
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(0), nullptr);
        std::strcpy(text, "xyz");
        return nullptr;
    }
    g_plugged.push_back(std::string("load ") + static_cast<const char*>(zu_plugin_callbackgetvoidparameter(0)));
    zu_tsound* s = g_made;
    g_made = nullptr;
    return s;
}

void* xyzsave()
{
    if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(2))) {
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(0), nullptr);
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(1), nullptr);
        std::strcpy(text, "xyz");
        return nullptr;
    }
    const auto* s = static_cast<zu_tsound*>(zu_plugin_callbackgetvoidparameter(0));
    g_plugged.push_back(std::string("save ") + s->name + " " +
                        static_cast<const char*>(zu_plugin_callbackgetvoidparameter(1)));
    return nullptr;
}

TEST_F(SoundEditor, PlugInFormatsJoinTheFilters)
{
    g_plugged.clear();
    g_made = sound(1, {1, 2, 3, 4});
    zu_plugin_callbackinsert("zu_sound_extensionload", reinterpret_cast<void*>(&xyzload), 1);
    zu_plugin_callbackinsert("zu_sound_extensionsave", reinterpret_cast<void*>(&xyzsave), 1);
    std::string info;
    g_calls.probe = [&] { info = runningeditor()->info; };
    InputScript s;
    button(s, 48);  // Load
    selectfile(s, 2, "in");
    option(s);
    menu(s, 0, 3);  // Save as
    selectfile(s, 2, "out");
    edit(s);
    EXPECT_EQ(info, "Work: 22050 Hz stereo 2 samples 8 bytes ");
    EXPECT_EQ(g_plugged, (std::vector<std::string>{"load in.xyz", "save Work out.xyz"}));
    EXPECT_STREQ(zu_sound_getglobal()->editorname, "out.xyz");
    zu_plugin_callbackfree();
}

TEST_F(SoundEditor, OptionAndPluginReachTheKernelRowsWhenThereAreSome)
{
    struct Item {
        int32_t title, row;
        int Calls::*count;
    };
    const Item items[] = {{0, 5, &Calls::option}, {3, 0, &Calls::load}, {3, 1, &Calls::close},
                          {3, 2, &Calls::launch}};
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows);
        g_calls = Calls{};
        const zu_tkestruneimports none{};
        zu_kestruneimports_set(rows ? &kRows : &none);
        InputScript s;
        for (const Item& i : items) menu(s, i.title, i.row);
        edit(s);
        for (const Item& i : items) EXPECT_EQ(g_calls.*i.count, rows ? 1 : 0);
    }
}

}  // namespace soundeditortest
