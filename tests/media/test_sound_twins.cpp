// Scripts calling the sound twins: the registration's kinds and declared
// argument types; a sound's size, buffer and name handed back as an int and
// addresses; null sounds breaking the script with the module's name and the
// twin's failure value, where the editor and copysound's source pass; the
// left and right values of getsample in its by-reference arguments; the
// script voice records set and read from a script; loadwav and initmusic
// refusing a missing file where loadall is silent.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_file.h"
#include "zu_kosbinder.h"
#include "zu_plugin.h"
#include "zu_sound.h"
#include "zu_sound_twins.h"
#include "zu_testscripterror.h"

namespace {

// All but the first test write a small script class with zu_kosbuilder, load it through load(),
// run a label and compare the class's variables with the native sound or voice record. An int
// result reaches the script in $d0 and an address in $a0, so a call whose answer matters is
// followed at once by a mov into a variable. runwith also hands the script a native pointer, which
// a label that wants it must take from $a0 before its first callcfunction. refused() tells whether
// the latest run broke with the named module's error.
class SoundTwins : public OwnedTwinTest {
protected:
    // Loads the class with only the sound module's twins in it.
    void load(const zu_kosbuilder& b)
    {
        // The twins go only into a class that loaded; a failed load leaves k null, so tests assert
        // k before running a label.
        k = b.load();
        if (k) zu_sound_ginstall(k);
    }
};


TEST_F(SoundTwins, NinetySevenBindingsOfTwoKindsWithTheirArgumentTypes)
{
    // The rows come from the registration function itself, so adding or removing a twin changes
    // the total here as well as the count of its kind below: 13 void and 84 int make 97.
    const std::vector<zu_tkosbinding> s_rows = zu_test_ginstallrows(&zu_sound_ginstall);
    ASSERT_EQ(s_rows.size(), 97u);
    std::map<int32_t, int> kinds;
    std::map<std::string, std::string> params;
    for (const zu_tkosbinding& r : s_rows) {
        ++kinds[r.result];
        // Keyed by name, so of two rows with one name the later would stand; the total above is
        // taken from the vector and counts both.
        params[r.name] = r.params;
    }
    EXPECT_EQ(kinds[ZU_KOS_RETURN_VOID], 13);
    EXPECT_EQ(kinds[ZU_KOS_RETURN_INT], 84);
    // No third kind exists: twins that answer an address, such as zu_sound_getname, are registered
    // under one of the same two kinds.
    EXPECT_EQ(kinds.size(), 2u);
    // What the standard header declares for the twins that differ or take
    // many arguments.
    const std::pair<const char*, const char*> declared[] = {
        {"zu_sound_ginstall", "a"},
        {"zu_sound_setparentclass", "aaa"},
        {"zu_sound_loadchunck", "iii"},
        {"zu_sound_loadwav", "s"},
        {"zu_sound_setname", "as"},
        {"zu_sound_getsample", "aiii"},
        {"zu_sound_changevolume", "af"},
        {"zu_sound_generatesinus", "aff"},
        {"zu_sound_copysound", "aia"},
        {"zu_sound_play3d", "sfffiiifffiifi"},
        {"zu_sound_playvoice3d", "afffiiifffiifi"},
        {"zu_sound_update3d", "ifffiiifffiif"},
        {"zu_sound_initmusic", "sii"},
        {"zu_sound_editor", "a"},
        {"zu_sound_init", ""},
        {"zu_sound_voicesetbuffer", "ia"},
    };
    // One letter stands for each argument, in order. In aiii of zu_sound_getsample the a is the
    // sound, the first i the frame, and the last two the variables written by reference, which are
    // declared like plain ints.
    for (const auto& [name, letters] : declared) EXPECT_EQ(params[name], letters) << name;
    zu_plugin_callbackfree();
}

TEST_F(SoundTwins, ASoundsSizeBufferAndNameComeBackAsAnIntAndAddresses)
{
    zu_kosbuilder b("Sample");
    b.dimvoid("s").dimvoid("buffer").dimvoid("name").dimint("size").dimint("stereo").dimint("freq");
    b.dimint("ref");
    b.label("go");
    b.op("callcfunction", {"zu_sound_create", "string::beep", "22050", "1", "5"}).op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_sound_getsize", "s"}).op("mov", {"size", "$d0"});
    b.op("callcfunction", {"zu_sound_getbuffer", "s"}).op("mov", {"buffer", "$a0"});
    b.op("callcfunction", {"zu_sound_getstereo", "s"}).op("mov", {"stereo", "$d0"});
    b.op("callcfunction", {"zu_sound_setfreq", "s", "0"});
    b.op("callcfunction", {"zu_sound_getfreq", "s"}).op("mov", {"freq", "$d0"});
    b.op("callcfunction", {"zu_sound_setname", "s", "string::boop"});
    b.op("callcfunction", {"zu_sound_getname", "s"}).op("mov", {"name", "$a0"});
    // The extra reference is taken first so that the script's free gives back only that one, and
    // the record can still be inspected from C++ after the run.
    b.op("callcfunction", {"zu_sound_addref", "s"});
    b.op("callcfunction", {"zu_sound_free", "s"}).op("mov", {"ref", "$d0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_FALSE(refused("zu_sound")) << ::testing::PrintToString(host::debugLines());
    auto* s = static_cast<zu_tsound*>(voidof(k, "s"));
    ASSERT_NE(s, nullptr);
    // Five stereo frames of 16-bit samples: 5 * 2 * 2 = 20 bytes.
    EXPECT_EQ(intof(k, "size"), 20);
    EXPECT_EQ(voidof(k, "buffer"), s->buffer);
    EXPECT_NE(s->buffer, nullptr);
    EXPECT_EQ(intof(k, "stereo"), 1);
    // The script set a frequency of 0, which the sound stores as 1.
    EXPECT_EQ(intof(k, "freq"), 1);
    // The name lies at the very start of the record, so its address equals the sound's own. Moving
    // that field would break this line.
    EXPECT_EQ(voidof(k, "name"), static_cast<void*>(s));
    EXPECT_STREQ(s->name, "boop");
    // free answers 0; the extra reference kept the record.
    EXPECT_EQ(intof(k, "ref"), 0);
    // refcount counts references beyond the first: 0 after create, 1 after addref, 0 again after
    // the script's free. The call below therefore releases the record.
    EXPECT_EQ(s->refcount, 0);
    zu_sound_free(s);
}

// One twin called with a null sound where the script says "none"; the
// result (the int or the address) is stored over a sentinel.
struct NullCase {
    const char* twin;
    // Operands as the script writes them after the twin's name: literals, or variables of the
    // class such as s, the live sound, and none, the null one.
    std::vector<zu_kosoperand> args;
    // Chooses where the answer is read: true takes $a0 into got, false takes $d0 into n.
    bool address;
    // For an address case this is converted to a pointer, so 0 stands for null.
    int32_t result;
    bool reported;
};

TEST_F(SoundTwins, NullSoundsBreakTheScriptWithTheTwinsFailureValue)
{
    const NullCase cases[] = {
        {"zu_sound_free", {"none"}, false, -1, true},
        {"zu_sound_getfreq", {"none"}, false, 0, true},
        {"zu_sound_getsize", {"none"}, false, 0, true},
        {"zu_sound_getname", {"none"}, true, 0, true},
        {"zu_sound_copy", {"none"}, true, 0, true},
        {"zu_sound_savechunck", {"none", "0"}, false, 0, true},
        {"zu_sound_getsample", {"none", "0", "left", "right"}, false, 0, true},
        {"zu_sound_playvoice2d", {"none", "255", "256", "0", "0"}, false, 0, true},
        {"zu_sound_playvoice3d",
         {"none", "0.0", "0.0", "0.0", "0", "0", "0", "1.0", "0.0", "0.0", "255", "256", "10.0", "0"}, false, 0, true},
        {"zu_sound_editorsave", {"none"}, false, 0, true},
        {"zu_sound_ginstall", {"none"}, false, 0, true},
        // the source of appendsound and mixsound is checked like the destination
        {"zu_sound_appendsound", {"s", "none", "0"}, false, 0, true},
        {"zu_sound_mixsound", {"s", "none"}, false, 0, true},
        // copysound copies nothing from a null source, quietly
        {"zu_sound_copysound", {"s", "0", "none"}, false, 0, false},
        // the editor works on a new sound for null, and answers null
        {"zu_sound_editor", {"none"}, true, 0, false},
    };
    // Nothing assigns none, so it stays null for all the cases; left and right start at values
    // that a getsample writing to them would disturb.
    zu_kosbuilder b("Nulls");
    b.dimvoid("s").dimvoid("none").dimvoid("got").dimint("n").dimint("left", 5).dimint("right", 6);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const NullCase& c = cases[i];
        std::vector<zu_kosoperand> operands = {c.twin};
        operands.insert(operands.end(), c.args.begin(), c.args.end());
        // Each case has its own label and first resets its state: s from $a0, n to 77 and got to
        // the live sound. A 0 or null found afterwards must then come from the twin. The mov
        // behind the call still runs after a refusal, which is how the -1 of zu_sound_free reaches
        // n.
        b.label("case" + std::to_string(i)).op("mov", {"s", "$a0"}).op("mov", {"n", "77"});
        b.op("mov", {"got", "s"}).op("callcfunction", operands);
        b.op("mov", {c.address ? "got" : "n", c.address ? "$a0" : "$d0"}).op("end", {"0"});
    }
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tsound* s = zu_sound_create("kept", 11025, 0, 8);
    std::vector<int32_t> lines;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const NullCase& c = cases[i];
        SCOPED_TRACE(c.twin);
        runwith("case" + std::to_string(i), s);
        EXPECT_EQ(refused("zu_sound"), c.reported) << ::testing::PrintToString(host::debugLines());
        // The quiet cases raise no error and so have no line of their own to collect.
        if (c.reported) lines.push_back(zu_test_scripterrorline());
        if (c.address) EXPECT_EQ(voidof(k, "got"), reinterpret_cast<void*>(intptr_t(c.result)));
        else EXPECT_EQ(intof(k, "n"), c.result);
    }
    // Each refusal names its own twin's line; getsample wrote nothing back.
    EXPECT_EQ(std::set<int32_t>(lines.begin(), lines.end()).size(), lines.size());
    EXPECT_EQ(intof(k, "left"), 5);
    EXPECT_EQ(intof(k, "right"), 6);
    // Eight mono frames are 8 * 2 = 16 bytes, so the append, mix and copy with a null source left
    // the length alone.
    EXPECT_EQ(s->size, 16);
    EXPECT_EQ(s->refcount, 0);
    zu_sound_free(s);
}

TEST_F(SoundTwins, GetsampleAnswersLeftAndRightInItsThirdAndFourthArguments)
{
    zu_tsound* s = zu_sound_create("pair", 22050, 1, 6);
    ASSERT_NE(s, nullptr);
    auto* samples = static_cast<int16_t*>(s->buffer);
    // Every sample differs, running from -3000 to 8000, so a wrong frame or exchanged channels
    // would show. Sample index is frame * 2 + channel.
    for (int32_t i = 0; i < 12; ++i) samples[i] = int16_t(i * 1000 - 3000);
    zu_kosbuilder b("Sample");
    // 99 is not a multiple of 1000, so it cannot be mistaken for one of the samples.
    b.dimvoid("s").dimint("left", 99).dimint("right", 99).dimint("result", 99);
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_sound_getsample", "s", "3", "left", "right"}).op("mov", {"result", "$d0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    runwith("go", s);
    EXPECT_FALSE(refused("zu_sound"));
    int32_t left = 0, right = 0;
    // The direct call checks that the twin agrees with the module; the literal values further down
    // check that both are right.
    zu_sound_getsample(s, 3, &left, &right);
    EXPECT_EQ(intof(k, "left"), left);
    EXPECT_EQ(intof(k, "right"), right);
    // Frame 3 holds samples 6 and 7.
    EXPECT_EQ(intof(k, "left"), 3000);
    EXPECT_EQ(intof(k, "right"), 4000);
    // The samples travel only through the two variables; $d0 carries just 0.
    EXPECT_EQ(intof(k, "result"), 0);
    zu_sound_free(s);
}

TEST_F(SoundTwins, ScriptVoiceRecordsSetAndReadFromAScript)
{
    zu_kosbuilder b("Voices");
    // outside and free start at 9 because both are expected to end at 0.
    b.dimvoid("s").dimvoid("pointer").dimint("pitch").dimint("panning").dimint("volume").dimint("outside", 9);
    b.dimint("user").dimint("free", 9);
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_sound_voicesetpitch", "3", "9000"});
    b.op("callcfunction", {"zu_sound_voicegetpitch", "3"}).op("mov", {"pitch", "$d0"});
    b.op("callcfunction", {"zu_sound_voicesetpanning", "3", "-400"});
    b.op("callcfunction", {"zu_sound_voicegetpanning", "3"}).op("mov", {"panning", "$d0"});
    b.op("callcfunction", {"zu_sound_voicesetvolume", "3", "300"});
    b.op("callcfunction", {"zu_sound_voicegetvolume", "3"}).op("mov", {"volume", "$d0"});
    // The records are numbered 0 to 15, so 16 is the first index past them and is answered with 0.
    b.op("callcfunction", {"zu_sound_voicegetvolume", "16"}).op("mov", {"outside", "$d0"});
    b.op("callcfunction", {"zu_sound_voicesetuservalue", "3", "-12"});
    b.op("callcfunction", {"zu_sound_voicegetuservalue", "3"}).op("mov", {"user", "$d0"});
    b.op("callcfunction", {"zu_sound_voicesetuserpointer", "3", "s"});
    b.op("callcfunction", {"zu_sound_voicegetuserpointer", "3"}).op("mov", {"pointer", "$a0"});
    b.op("callcfunction", {"zu_sound_getfreevoice"}).op("mov", {"free", "$d0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    int32_t marker = 0;
    // Any address serves here, as the record only keeps the user pointer and hands it back; marker
    // is not a sound.
    runwith("go", &marker);
    EXPECT_FALSE(refused("zu_sound"));
    // The twins hand the operations' answers through, the stored values
    // being the module's own.
    const zu_tsoundvoice& v = zu_sound_getglobal()->voices[3];
    EXPECT_EQ(intof(k, "pitch"), zu_sound_voicegetpitch(3));
    EXPECT_EQ(intof(k, "pitch"), v.pitch);
    EXPECT_EQ(intof(k, "panning"), v.panning);
    EXPECT_EQ(intof(k, "volume"), v.volume);
    EXPECT_EQ(intof(k, "user"), v.uservalue);
    EXPECT_EQ(voidof(k, "pointer"), v.userpointer);
    EXPECT_EQ(intof(k, "outside"), 0);
    EXPECT_EQ(intof(k, "free"), zu_sound_getfreevoice());
    // The values stored, clamped where the records have a range.
    EXPECT_EQ(intof(k, "pitch"), 8192);
    EXPECT_EQ(intof(k, "panning"), -255);
    EXPECT_EQ(intof(k, "volume"), 255);
    EXPECT_EQ(intof(k, "user"), -12);
    EXPECT_EQ(voidof(k, "pointer"), static_cast<void*>(&marker));
    EXPECT_EQ(intof(k, "free"), 0);  // no record's status was set
}

TEST_F(SoundTwins, LoadwavAndInitmusicRefuseAMissingFileWhereLoadallIsSilent)
{
    zu_tsound* wave = zu_sound_create("wave", 8000, 1, 3);
    // The file has to exist before the there labels run. The sound it was written from is no
    // longer needed after that.
    zu_sound_savewav(wave, "there.wav");
    zu_sound_free(wave);
    zu_kosbuilder b("Files");
    b.dimvoid("got").dimint("n");
    // The refusing label starts got at the marker's address so that a null answer shows, while
    // loadwavthere starts it at 0 so that a loaded sound shows.
    b.label("loadwav").op("mov", {"got", "$a0"});
    b.op("callcfunction", {"zu_sound_loadwav", "string::missing.wav"}).op("mov", {"got", "$a0"}).op("end", {"0"});
    b.label("loadwavthere").op("mov", {"got", "0"});
    b.op("callcfunction", {"zu_sound_loadwav", "string::there.wav"}).op("mov", {"got", "$a0"}).op("end", {"0"});
    b.label("loadall").op("mov", {"got", "$a0"});
    b.op("callcfunction", {"zu_sound_loadall", "string::missing.wav"}).op("mov", {"got", "$a0"}).op("end", {"0"});
    b.label("music").op("mov", {"n", "77"});
    b.op("callcfunction", {"zu_sound_initmusic", "string::missing.wav", "255", "0"});
    b.op("mov", {"n", "$d0"}).op("end", {"0"});
    b.label("musicthere").op("mov", {"n", "77"});
    b.op("callcfunction", {"zu_sound_initmusic", "string::there.wav", "255", "0"});
    // n is taken from $d0 before resetmusic is called, since that call may leave its own answer
    // there. The reset ends the music within the script.
    b.op("mov", {"n", "$d0"}).op("callcfunction", {"zu_sound_resetmusic"}).op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    int32_t marker = 0;
    runwith("loadwav", &marker);
    EXPECT_TRUE(refused("zu_sound"));
    EXPECT_EQ(voidof(k, "got"), nullptr);
    runwith("loadwavthere", nullptr);
    EXPECT_FALSE(refused("zu_sound"));
    auto* loaded = static_cast<zu_tsound*>(voidof(k, "got"));
    ASSERT_NE(loaded, nullptr);
    // Three stereo frames give 3 * 2 * 2 = 12 bytes; the WAV header is not part of the size.
    EXPECT_EQ(loaded->size, 12);
    EXPECT_EQ(loaded->stereo, 1);
    // The script only passed the address on, so the test releases the loaded sound.
    zu_sound_free(loaded);
    runwith("loadall", &marker);
    EXPECT_FALSE(refused("zu_sound"));
    EXPECT_EQ(voidof(k, "got"), nullptr);
    runwith("music", nullptr);
    EXPECT_TRUE(refused("zu_sound"));
    EXPECT_EQ(intof(k, "n"), -1);
    // Checked before the working file is started: a refused initmusic leaves no music buffer
    // behind.
    EXPECT_EQ(zu_sound_getglobal()->musicbuffer, nullptr);
    runwith("musicthere", nullptr);
    EXPECT_FALSE(refused("zu_sound"));
    // initmusic answers 0 when it starts and -1 when refused, and both differ from the 77 set
    // beforehand.
    EXPECT_EQ(intof(k, "n"), 0);
}

}  // namespace
