// Scripts calling the video stream twins: the registration's kinds and
// argument types; the sizes and the sound's format read from the frame
// bitmap and frame sound when the stream has them; the setters that store
// unchecked or masked values; owner and references; a null stream or player
// breaking the script with the module's name, answered with 0.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_bitmap.h"
#include "zu_kosbinder.h"
#include "zu_plugin.h"
#include "zu_sound.h"
#include "zu_videostream.h"
#include "zu_videostream_twins.h"

namespace {

// Builds small scripts in memory, loads them and runs their labels against streams made in C++, to
// check what the script bindings pass in and hand back. A label receives one address in $a0; after
// a call, the script copies an integer answer out of $d0 or an address answer out of $a0 into its
// own variables, which the test then reads. load() has to come before any run, since it fills k
// and installs the bindings there. The tests create and free the streams themselves, so a record
// can be prepared or inspected between two runs of the same script.
class VideoTwins : public OwnedTwinTest {
protected:
    // k stays null when the script does not build, and nothing is installed then; the tests assert
    // k before they run a label.
    void load(const zu_kosbuilder& b)
    {
        k = b.load();
        if (k) zu_videostream_ginstall(k);
    }
};


TEST_F(VideoTwins, FiftyTwoBindingsOfTwoKindsWithTheirArgumentTypes)
{
    const std::vector<zu_tkosbinding> s_videorows = zu_test_ginstallrows(&zu_videostream_ginstall);
    ASSERT_EQ(s_videorows.size(), 52u);
    std::map<int32_t, int> kinds;
    // The map keeps one entry for each name, so a name registered twice would still count twice in
    // the 52 rows but show only its last letters here.
    std::map<std::string, std::string> params;
    for (const zu_tkosbinding& r : s_videorows) {
        ++kinds[r.result];
        params[r.name] = r.params;
    }
    EXPECT_EQ(kinds[ZU_KOS_RETURN_VOID], 9);  // the address twins
    EXPECT_EQ(kinds[ZU_KOS_RETURN_INT], 43);
    // The two lookups above add their kinds to the map if absent, so a size of 2 shows that no
    // third kind was registered; 9 + 43 makes up the 52 rows.
    EXPECT_EQ(kinds.size(), 2u);
    const std::pair<const char*, const char*> declared[] = {
        {"zu_videostream_setparentclass", "aaa"}, {"zu_videostream_open", "asi"},
        {"zu_videostream_setname", "as"},         {"zu_videostream_setvideopointer", "aa"},
        {"zu_videostream_newplayer", "ai"},       {"zu_videostream_setplayeraudiostream", "as"},
        {"zu_videostream_new", ""},               {"zu_videostream_setcurrentframe", "ai"},
    };
    // One letter stands for one argument, in order: a for an address, i for an integer, s for a
    // string. zu_videostream_open is "asi": stream, file name, mode.
    for (const auto& [name, letters] : declared) EXPECT_EQ(params[name], letters) << name;
    zu_plugin_callbackfree();
}

TEST_F(VideoTwins, SizesAndSoundFormatComeFromTheFrameBitmapAndSoundWhenThereAreSome)
{
    zu_kosbuilder b("Sizes");
    b.dimvoid("s").dimint("sx").dimint("sy").dimint("freq").dimint("stereo");
    // The stream is copied out of $a0 before the first call. The setters run ahead of the getters,
    // so every getter has a stored value it could return.
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_videostream_setsizex", "s", "320"});
    b.op("callcfunction", {"zu_videostream_setsizey", "s", "200"});
    b.op("callcfunction", {"zu_videostream_setsoundfrequency", "s", "44100"});
    b.op("callcfunction", {"zu_videostream_setsoundstereo", "s", "0"});
    b.op("callcfunction", {"zu_videostream_getsizex", "s"}).op("mov", {"sx", "$d0"});
    b.op("callcfunction", {"zu_videostream_getsizey", "s"}).op("mov", {"sy", "$d0"});
    b.op("callcfunction", {"zu_videostream_getsoundfrequency", "s"}).op("mov", {"freq", "$d0"});
    b.op("callcfunction", {"zu_videostream_getsoundstereo", "s"}).op("mov", {"stereo", "$d0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    // A stream holding a 160 x 120 frame and a stereo 22,050 Hz frame sound.
    zu_tvideostream* s = zu_videostream_new();
    // Each value differs from the one the script stores (160 against 320, 120 against 200, 22050
    // against 44100, stereo 1 against 0), so an answer tells which source the getter used.
    s->bitmap = zu_bitmap_create("clip", 160, 120, 16);
    s->sound = zu_sound_create("clip", 22050, 1, 10);
    runwith("go", s);
    EXPECT_FALSE(refused("zu_videostream")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "sx"), 160);
    EXPECT_EQ(intof(k, "sy"), 120);
    EXPECT_EQ(intof(k, "freq"), 22050);
    EXPECT_EQ(intof(k, "stereo"), 1);
    // The stored values are the script's.
    EXPECT_EQ(s->sizex, 320);
    // Storing the size leaves the bitmap alone: the field says 200 while the frame is still 120
    // high.
    EXPECT_EQ(s->sizey, 200);
    EXPECT_EQ(s->soundfrequency, 44100);
    EXPECT_EQ(s->soundstereo, 0);
    // Without them, the stored values come back.
    zu_bitmap_free(s->bitmap);
    zu_sound_free(s->sound);
    // The pointers are cleared as well as freed, because the getters look at the frame bitmap and
    // sound whenever they are set.
    s->bitmap = nullptr;
    s->sound = nullptr;
    runwith("go", s);
    EXPECT_EQ(intof(k, "sx"), 320);
    EXPECT_EQ(intof(k, "sy"), 200);
    EXPECT_EQ(intof(k, "freq"), 44100);
    EXPECT_EQ(intof(k, "stereo"), 0);
    zu_videostream_free(s);
}

TEST_F(VideoTwins, GetsizexOnASequenceAnswersTheFrameBitmapsWidth)
{
    // Two files with consecutive numbers make up the sequence; the script opens it by naming the
    // first.
    for (const char* name : {"seq0.tga", "seq1.tga"}) {
        zu_tbitmap* b = zu_bitmap_create("frame", 160, 120, 16);
        zu_bitmap_saveall(b, name);
        zu_bitmap_free(b);
    }
    zu_kosbuilder b("Sequence");
    b.dimvoid("s").dimint("sx").dimint("opened");
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_videostream_open", "s", "string::seq0.tga", "1"}).op("mov", {"opened", "$d0"});
    // The width is set after the open, so the stored 320 and the open sequence's 160-pixel bitmap
    // disagree at the moment getsizex is asked.
    b.op("callcfunction", {"zu_videostream_setsizex", "s", "320"});
    b.op("callcfunction", {"zu_videostream_getsizex", "s"}).op("mov", {"sx", "$d0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tvideostream* s = zu_videostream_new();
    runwith("go", s);
    EXPECT_FALSE(refused("zu_videostream")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "opened"), 1);
    EXPECT_EQ(intof(k, "sx"), 160);
    // The setter wrote to the record even though the getter did not answer with it.
    EXPECT_EQ(s->sizex, 320);
    zu_videostream_free(s);
}

TEST_F(VideoTwins, SettersStoreUncheckedMaskedOrNotAtAll)
{
    zu_kosbuilder b("Setters");
    b.dimvoid("s").dimvoid("marker").dimvoid("video").dimvoid("audio").dimint("frame").dimint("count");
    b.dimint("samples").dimint("stereo").dimint("freq").dimint("crunch").dimint("quant").dimint("max");
    b.dimint("mode").dimint("soundcrunch");
    // Both variables are filled before any call, as calls that answer with an address leave it in
    // $a0.
    b.label("go").op("mov", {"s", "$a0"}).op("mov", {"marker", "$a0"});
    b.op("callcfunction", {"zu_videostream_setcurrentframe", "s", "12345"});
    b.op("callcfunction", {"zu_videostream_getcurrentframe", "s"}).op("mov", {"frame", "$d0"});
    // Negative counts go in and come out unchanged; the setter does not clamp them to 0.
    b.op("callcfunction", {"zu_videostream_setnbframe", "s", "-5"});
    b.op("callcfunction", {"zu_videostream_getnbframe", "s"}).op("mov", {"count", "$d0"});
    b.op("callcfunction", {"zu_videostream_setsampleperframe", "s", "-7"});
    b.op("callcfunction", {"zu_videostream_getsampleperframe", "s"}).op("mov", {"samples", "$d0"});
    // Only the lowest bit is kept: 3 & 1 is 1.
    b.op("callcfunction", {"zu_videostream_setsoundstereo", "s", "3"});
    b.op("callcfunction", {"zu_videostream_getsoundstereo", "s"}).op("mov", {"stereo", "$d0"});
    b.op("callcfunction", {"zu_videostream_setsoundfrequency", "s", "11025"});
    // A rate of 0 is ignored, so the getter below still answers 11025.
    b.op("callcfunction", {"zu_videostream_setsoundfrequency", "s", "0"});
    b.op("callcfunction", {"zu_videostream_getsoundfrequency", "s"}).op("mov", {"freq", "$d0"});
    b.op("callcfunction", {"zu_videostream_setvideocrunch", "s", "11"});
    b.op("callcfunction", {"zu_videostream_getvideocrunch", "s"}).op("mov", {"crunch", "$d0"});
    b.op("callcfunction", {"zu_videostream_setquantization", "s", "20"});
    b.op("callcfunction", {"zu_videostream_getquantization", "s"}).op("mov", {"quant", "$d0"});
    b.op("callcfunction", {"zu_videostream_setmaxsizeperframe", "s", "8000"});
    b.op("callcfunction", {"zu_videostream_getmaxsizeperframe", "s"}).op("mov", {"max", "$d0"});
    b.op("callcfunction", {"zu_videostream_setsoundcrunch", "s", "4"});
    b.op("callcfunction", {"zu_videostream_getsoundcrunch", "s"}).op("mov", {"soundcrunch", "$d0"});
    b.op("callcfunction", {"zu_videostream_getfilemode", "s"}).op("mov", {"mode", "$d0"});
    // marker holds the stream's own address. The test only needs a non-null address that it can
    // recognise on the way back.
    b.op("callcfunction", {"zu_videostream_setvideopointer", "s", "marker"});
    b.op("callcfunction", {"zu_videostream_getvideopointer", "s"}).op("mov", {"video", "$a0"});
    b.op("callcfunction", {"zu_videostream_setsoundpointer", "s", "s"});
    b.op("callcfunction", {"zu_videostream_getsoundpointer", "s"}).op("mov", {"audio", "$a0"});
    // Both pointers return to null before the stream is freed. They hold the stream's own address,
    // which is not the file record an open stream keeps in videopointer.
    b.op("callcfunction", {"zu_videostream_setvideopointer", "s", "0"});
    b.op("callcfunction", {"zu_videostream_setsoundpointer", "s", "0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tvideostream* s = zu_videostream_new();
    runwith("go", s);
    EXPECT_FALSE(refused("zu_videostream")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "frame"), 12345);
    EXPECT_EQ(intof(k, "count"), -5);
    EXPECT_EQ(intof(k, "samples"), -7);
    EXPECT_EQ(intof(k, "stereo"), 1);
    EXPECT_EQ(intof(k, "freq"), 11025);
    EXPECT_EQ(intof(k, "crunch"), 11);
    EXPECT_EQ(intof(k, "quant"), 20);
    EXPECT_EQ(intof(k, "max"), 8000);
    EXPECT_EQ(intof(k, "soundcrunch"), 4);
    // The stream was never opened, and none of the setters changes its mode.
    EXPECT_EQ(intof(k, "mode"), ZU_VIDEOSTREAM_CLOSED);
    EXPECT_EQ(voidof(k, "video"), static_cast<void*>(s));
    EXPECT_EQ(voidof(k, "audio"), static_cast<void*>(s));
    EXPECT_EQ(s->videopointer, nullptr);
    EXPECT_EQ(s->soundpointer, nullptr);
    zu_videostream_free(s);
}

// Counts releases; the test resets it just before the frees it wants to observe.
int g_videoreleased = 0;
void countvideorelease(void*) { ++g_videoreleased; }

TEST_F(VideoTwins, OwnerReferencesAndThePlayersStream)
{
    zu_kosbuilder b("Owner");
    b.dimvoid("s").dimvoid("owner").dimvoid("got").dimvoid("p").dimvoid("ps").dimint("ref").dimint("added");
    b.dimint("shown", 9);
    b.label("go").op("mov", {"s", "$a0"});
    // The stream serves as its own owner here, and the callback is null until the C++ side sets
    // one.
    b.op("callcfunction", {"zu_videostream_setparentclass", "s", "s", "0"});
    b.op("callcfunction", {"zu_videostream_getparentclass", "s"}).op("mov", {"got", "$a0"});
    // addref answers the new count. A new record starts at 0, so both this and getref give 1.
    b.op("callcfunction", {"zu_videostream_addref", "s"}).op("mov", {"added", "$d0"});
    b.op("callcfunction", {"zu_videostream_getref", "s"}).op("mov", {"ref", "$d0"});
    b.op("callcfunction", {"zu_videostream_newplayer", "s", "0"}).op("mov", {"p", "$a0"});
    b.op("callcfunction", {"zu_videostream_getplayervideostream", "p"}).op("mov", {"ps", "$a0"});
    b.op("callcfunction", {"zu_videostream_setplayeraudiostream", "p", "string::intro.snd"});
    b.op("end", {"0"});
    // Freeing has its own label so that the C++ code can look at the player's fields between the
    // two runs. The player comes back in through $a0.
    b.label("free").op("mov", {"p", "$a0"});
    b.op("callcfunction", {"zu_videostream_freeplayer", "p"}).op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tvideostream* s = zu_videostream_new();
    // Setting the mode, rate and bitmap by hand gives the player a readable stream without a file
    // on disk.
    s->filemode = ZU_VIDEOSTREAM_READ;
    s->framepersecond = 25;
    s->bitmap = zu_bitmap_create("clip", 32, 24, 16);
    runwith("go", s);
    EXPECT_FALSE(refused("zu_videostream")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(voidof(k, "got"), static_cast<void*>(s));
    EXPECT_EQ(intof(k, "added"), 1);
    EXPECT_EQ(intof(k, "ref"), 1);
    auto* p = static_cast<zu_tvideoplayer*>(voidof(k, "p"));
    // The fields of the player are read further down, so a null answer has to stop the test here.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(voidof(k, "ps"), static_cast<void*>(s));
    EXPECT_STREQ(p->audioname, "intro.snd");
    runwith("free", p);
    EXPECT_FALSE(refused("zu_videostream"));
    // The release callback runs when the last reference goes.
    zu_videostream_setparentclass(s, s, countvideorelease);
    g_videoreleased = 0;
    // The script's addref left the count at 1. This free takes it to 0 and keeps the record; the
    // next one goes below zero and releases it.
    zu_videostream_free(s);
    EXPECT_EQ(g_videoreleased, 0);
    zu_videostream_free(s);
    EXPECT_EQ(g_videoreleased, 1);
}

// One call with a null argument. The operands name script variables or literals: "none" is the
// null address and "s" the real stream.
struct VideoNullCase {
    const char* twin;
    std::vector<zu_kosoperand> args;
    // True when the twin answers with an address, which is read from $a0 into got; otherwise the
    // answer is read from $d0 into n.
    bool address;
    // False for the calls that accept a null quietly and must not break the script.
    bool reported = true;
};

TEST_F(VideoTwins, ANullStreamOrPlayerBreaksTheScriptAndAnswersZero)
{
    const VideoNullCase cases[] = {
        {"zu_videostream_free", {"none"}, false},
        {"zu_videostream_close", {"none"}, false},
        {"zu_videostream_getnbframe", {"none"}, false},
        {"zu_videostream_getsizex", {"none"}, false},
        {"zu_videostream_getcurrentframe", {"none"}, false},
        {"zu_videostream_setcurrentframe", {"none", "4"}, false},
        {"zu_videostream_open", {"none", "string::a.vid", "1"}, false},
        {"zu_videostream_read", {"none"}, false},
        {"zu_videostream_getname", {"none"}, true},
        {"zu_videostream_getvideopointer", {"none"}, true},
        {"zu_videostream_newplayer", {"none", "2"}, true},
        {"zu_videostream_getplayervideostream", {"none"}, true},
        {"zu_videostream_streamplayer", {"none"}, false},
        {"zu_videostream_runplayer", {"none"}, false},
        {"zu_videostream_freeplayer", {"none"}, false},
        // a null picture or sound copies nothing, quietly
        {"zu_videostream_setbitmap", {"s", "none"}, false, false},
        {"zu_videostream_setsound", {"s", "none"}, false, false},
    };
    zu_kosbuilder b("Nulls");
    // No label ever assigns none, so it remains null through all the cases.
    b.dimvoid("s").dimvoid("none").dimvoid("got").dimint("n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const VideoNullCase& c = cases[i];
        std::vector<zu_kosoperand> operands = {c.twin};
        operands.insert(operands.end(), c.args.begin(), c.args.end());
        // Each case has its own label, so a script broken by one case does not keep the next from
        // running. n is preset to 77 and got to the stream, so a zero or null afterwards can only
        // come from the twin's answer.
        b.label("case" + std::to_string(i)).op("mov", {"s", "$a0"}).op("mov", {"n", "77"});
        b.op("mov", {"got", "s"}).op("callcfunction", operands);
        b.op("mov", {c.address ? "got" : "n", c.address ? "$a0" : "$d0"}).op("end", {"0"});
    }
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tvideostream* s = zu_videostream_new();
    // The setbitmap case gets a real frame to copy into, so the null picture is the only thing
    // missing there.
    s->bitmap = zu_bitmap_create("clip", 8, 8, 16);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const VideoNullCase& c = cases[i];
        SCOPED_TRACE(c.twin);
        runwith("case" + std::to_string(i), s);
        EXPECT_EQ(refused("zu_videostream"), c.reported) << ::testing::PrintToString(host::debugLines());
        if (c.address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
    // No case added or dropped a reference on the real stream, so the single free below is enough
    // to release it.
    EXPECT_EQ(s->refcount, 0);
    zu_videostream_free(s);
}

}  // namespace
