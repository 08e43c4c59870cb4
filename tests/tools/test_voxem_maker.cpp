// The video maker's dialog driven by scripted clicks on its resources: a
// ZUVD movie and a picture sequence converted to new ZUVD files (frame count
// and size read back), Escape ending a conversion; the CD-Rom budgets,
// "Unlimited " and 0 frames per second; the Start/End frame ordering and the
// sound rate snapping; Abort
// writing nothing; a missing source leaving no file; the output path equal
// to the input refused.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "voxem_rig.h"
#include "zu_driveroption.h"
#include "zu_kosbinder.h"
#include "zu_testfiles.h"
#include "zu_videostream.h"

using namespace voxemrig;

namespace {

// A method-0 ZUVD movie of nbframe frames in the work root.
void makermovie(const char* name, int32_t w, int32_t h, int32_t nbframe)
{
    // Size, rate and method are set before the open for writing. The frames are then drawn
    // straight into the stream's own bitmap, which is not freed here. The function returns void
    // because ASSERT_EQ needs that.
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setsizex(s, w);
    zu_videostream_setsizey(s, h);
    zu_videostream_setframepersecond(s, 25);
    zu_videostream_setvideocrunch(s, 0);
    ASSERT_EQ(zu_videostream_open(s, name, ZU_VIDEOSTREAM_WRITE), 1) << name;
    zu_tbitmap* b = zu_videostream_getbitmap(s);
    for (int32_t f = 0; f < nbframe; ++f) {
        // Two bytes for each pixel are filled. Adding f makes neighbouring frames differ: byte 0
        // is 0 in frame 0 and 1 in frame 1, with the sum cut to eight bits.
        for (int32_t i = 0; i < w * h * 2; ++i) b->picture[i] = uint8_t(i * 7 + f);
        zu_videostream_write(s);
    }
    zu_videostream_close(s);
    zu_videostream_free(s);
}

// A frame count of -1 means the file did not open, which keeps it apart from a movie that opened
// with 0 frames.
struct MakerMovie {
    int32_t nbframe = -1, w = 0, h = 0;
};
// Reads back what a conversion wrote. A failed open leaves the defaults in place, so the caller's
// comparison fails with -1 instead of the helper stopping the test.
MakerMovie makerread(const char* name)
{
    MakerMovie m;
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setframepersecond(s, 15);
    if (zu_videostream_open(s, name, ZU_VIDEOSTREAM_READ) == 1) {
        m.nbframe = zu_videostream_getnbframe(s);
        if (zu_tbitmap* b = zu_videostream_getbitmap(s)) {
            m.w = zu_bitmap_getsizex(b);
            m.h = zu_bitmap_getsizey(b);
        }
        zu_videostream_close(s);
    }
    zu_videostream_free(s);
    return m;
}

// Names handed to the dialog are relative, and their files are looked for in the work folder of
// the test's temporary directory.
bool makerexists(const char* name) { return std::filesystem::exists(zu_test_tmpdir() / "work" / name); }

// The dialog's int values at each snap.
std::vector<std::map<std::string, int32_t>> g_makervalues;
// The snap number is ignored: results are stored in the order the snaps happen, so tests number
// them from 0 upwards to match. A snap without an open dialog still adds an empty map, which keeps
// the later indexes in step.
void makersnap(int32_t)
{
    std::map<std::string, int32_t> values;
    if (zu_twbwindow* w = zu_voxem_videodialog())
        for (int32_t i = 0; i < w->nbressource; ++i)
            if (w->ressource[i].long_) values[w->ressource[i].name] = *w->ressource[i].long_;
    g_makervalues.push_back(values);
}

// After a conversion the dialog waits for input the script cannot time (the
// conversion reads input as it goes): once the script has run out and the
// conversion has printed its last line, "Abort" is clicked.
std::pair<int32_t, int32_t> g_makerabort;
// Armed by dialog() for a run that generates, and cleared by makerhook when it adds the click, so
// "Abort" is pressed once.
bool g_makerabortlater = false;
// Counts the finished conversions by scanning the console text; makerhook needs at least one
// before it closes the dialog.
int32_t makerfinished()
{
    int32_t count = 0;
    char line[512];
    for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
        zu_winbox_getconsolline(i, line, nullptr);
        if (std::string(line).find("Press Ok to finish.") != std::string::npos) ++count;
    }
    return count;
}
// Escape is typed once this many frames were written (0: never).
int32_t g_makerescapeafter = 0;
// The count covers the whole console, including lines printed while a source movie was made. A
// test therefore takes the count before its conversion and works with the difference.
int32_t makerframes()
{
    int32_t count = 0;
    char line[512];
    for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
        zu_winbox_getconsolline(i, line, nullptr);
        // rfind with position 0 matches at the start of the line only, so a line that merely
        // mentions the words further on is not counted.
        if (std::string(line).rfind("Video frame ", 0) == 0) ++count;
    }
    return count;
}
// Stands in front of Script::hook on each input read and adds the two events whose moment depends
// on the conversion's progress: the Escape key and the final click on "Abort".
void makerhook()
{
    if (g_makerescapeafter > 0 && makerframes() >= g_makerescapeafter) {
        // Reset before the key is sent, so later reads above the threshold do not type Escape
        // again.
        g_makerescapeafter = 0;
        zu_keyboard_outkey(27);
    }
    Script* s = Script::current();
    // The click waits for both conditions: the script has been used up and the closing line has
    // been printed.
    if (s && g_makerabortlater && s->used() >= s->size() && makerfinished() > 0) {
        g_makerabortlater = false;
        // Reads go on after the script's end, so used() can be larger than size(). The gap is
        // filled first, otherwise the click would land on steps already passed: with 40 steps and
        // 55 reads, 15 are added at the button before the click.
        if (s->size() < s->used()) s->at(g_makerabort.first + 4, g_makerabort.second + 4, int32_t(s->used() - s->size()));
        s->click(g_makerabort.first + 4, g_makerabort.second + 4);
    }
    // Called last, so steps appended above are already in the script for this read.
    Script::hook();
}

// The tests drive zu_voxem_createvideo through scripted clicks and queued file answers, then look
// at the snapped field values, the console lines and the files written. press and typeint add
// steps to the script, and dialog runs it and sees to the closing "Abort", so it comes after the
// other steps.
class VoxemMaker : public VoxemRig {
protected:
    void SetUp() override
    {
        VoxemRig::SetUp();
        zu_winbox_answerclear();
        g_makervalues.clear();
        Script::snapper() = makersnap;
        // Worked out ahead of time because makerhook needs the place in the middle of a run, when
        // building a probe window would disturb the open dialog.
        g_makerabort = locate("Abort", false);
        g_makerabortlater = false;
        g_makerescapeafter = 0;
        // Put in after the base set-up, so that reads pass through makerhook, which then calls the
        // script's own hook.
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&makerhook));
    }
    void TearDown() override
    {
        // The snapper is a shared pointer to a function of this file, so it is taken out before
        // another fixture runs.
        Script::snapper() = nullptr;
        zu_winbox_answerclear();
        VoxemRig::TearDown();
    }
    // Where a resource made as the dialog makes it lies on the screen.
    static std::pair<int32_t, int32_t> locate(const char* name, bool field)
    {
        // Static, so the address given to the probe's field stays valid.
        static int32_t dummy = 0;
        static char text[512] = {};
        // The size has to equal the dialog's, since both windows are centred and a different size
        // would shift each computed position.
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("Create video", 204, 137, nullptr, 1, 2, 3);
        zu_twbwindow* w = zu_winbox_windowcreate("Create video", b, nullptr, 0, -1, -1);
        struct Place {
            const char* name;
            int32_t x, y, digits;
        };
        // Each row holds a name, its x and y in the window and, for fields, the digits. A name
        // used by press or typeint must have a row here, because without one no resource is
        // created to look up.
        static const Place kPlaces[] = {
            {"Quantization", 1, 14, 4},   {"Frame per second", 1, 26, 4}, {"Ko max per frame", 1, 38, 4},
            {"Size x", 1, 50, 4},         {"Size y", 1, 62, 4},           {"Crunch", 1, 2, 4},
            {"Start frame", 1, 87, 6},    {"End frame", 1, 99, 6},        {"Sound frequency", 1, 75, 4},
            {"CD-Rom  1x", 158, 60, 0},   {"CD-Rom  4x", 158, 86, 0},     {"CD-Rom 12x", 158, 125, 0},
            {"Unlimited ", 158, 47, 0},   {"Input", 104, 111, 0},         {"Output", 104, 125, 0},
            {"Generate", 166, 2, 0},      {"Abort", 166, 15, 0},          {"Inputentry", 0, 111, 0}};
        for (const Place& p : kPlaces)
            if (std::string(p.name) == name) {
                // The kind matters as well as the place: number fields are probed as int inputs
                // and the rest as buttons.
                if (field) zu_winbox_windowcreateintinputressource(w, name, name, p.x, p.y, p.digits, 0, 1 << 30, &dummy, 0);
                else zu_winbox_windowcreatebuttonressource(w, name, name, nullptr, p.x, p.y, 0, 0, 0);
                (void)text;
            }
        // Both positions are read while the probe still exists.
        const std::pair<int32_t, int32_t> at = {zu_winbox_windowgetrealposxressource(w, name),
                                                zu_winbox_windowgetrealposyressource(w, name)};
        zu_winbox_windowkill(w);
        return at;
    }
    static void press(Script& s, const char* name)
    {
        const auto at = locate(name, false);
        s.click(at.first + 4, at.second + 4);
    }
    static void typeint(Script& s, const char* name, int32_t value)
    {
        const auto at = locate(name, true);
        s.click(at.first + 4, at.second + 4);
        // Twelve backspaces are more than the widest field's six digits, so the old value is gone
        // before the new one is typed. Enter (13) then commits it.
        for (int32_t i = 0; i < 12; ++i) s.key(8);
        s.type(std::to_string(value)).key(13);
    }
    // Runs the dialog on the script, ended by "Abort" (after the conversion
    // when it generates).
    void dialog(Script& s, bool generates = false)
    {
        // With a conversion the number of input reads is not known in advance, so the click is
        // left to makerhook. Without one, "Abort" simply becomes the last step of the script.
        if (generates) g_makerabortlater = true;
        else press(s, "Abort");
        run(s, [] { zu_voxem_createvideo(); });
        EXPECT_EQ(zu_voxem_videodialog(), nullptr);
    }
};

// File answers are taken in the order the selectors open, so the source is queued before the
// output, matching the order of the "Input" and "Output" presses. The ZU_WINBOX_DIALOG_CONSOL
// answer replies to the message at the end of the conversion.
TEST_F(VoxemMaker, AMovieConvertsWithTheChosenSizeAndFrameCount)
{
    makermovie("src.vid", 64, 48, 5);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "src.vid");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "out.vid");
    answer(ZU_WINBOX_DIALOG_CONSOL, 0);
    Script s;
    typeint(s, "Crunch", 0);
    typeint(s, "Size x", 32);
    typeint(s, "Size y", 24);
    press(s, "Input");
    press(s, "Output");
    s.snap(0);
    press(s, "Generate");
    dialog(s, true);
    // Stops the test before the vector is indexed if the snap did not happen.
    ASSERT_EQ(g_makervalues.size(), 1u);
    EXPECT_EQ(g_makervalues[0]["Crunch"], 0);
    EXPECT_EQ(g_makervalues[0]["Size x"], 32);
    const MakerMovie m = makerread("out.vid");
    EXPECT_EQ(m.nbframe, 5);
    EXPECT_EQ(m.w, 32);
    EXPECT_EQ(m.h, 24);
    EXPECT_EQ(lines("Press Ok to finish."), 1);
    // A count of 0 shows that the closing message was really asked for and used up its answer.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    // The selectors' titles.
    std::vector<std::string> titles;
    for (int32_t i = 0; i < zu_winbox_answerlognb(); ++i) titles.push_back(zu_winbox_answerlogget(i, nullptr));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Select input"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Select output"), titles.end());
}

// The threshold is relative to the lines already printed. If before were 30, Escape would be typed
// at 40 lines and the count would end at 41, leaving 11 of the 30 source frames in the file.
TEST_F(VoxemMaker, EscapeAfterTheEleventhFrameLeavesAFileOfElevenFrames)
{
    makermovie("long.vid", 16, 12, 30);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "long.vid");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "short.vid");
    answer(ZU_WINBOX_DIALOG_CONSOL, 0);
    Script s;
    typeint(s, "Crunch", 0);
    press(s, "Input");
    press(s, "Output");
    press(s, "Generate");
    const int32_t before = makerframes();  // the source's own lines
    // Typed at the eleventh frame's progress update (the input read after the
    // tenth frame's line), Escape is read right after the eleventh is written.
    g_makerescapeafter = before + 10;
    dialog(s, true);
    EXPECT_EQ(makerframes(), before + 11);
    const MakerMovie m = makerread("short.vid");
    EXPECT_EQ(m.nbframe, 11);
    EXPECT_EQ(m.w, 16);
}

// The output keeps 64 x 48 although 320 was typed for the width: one size without the other does
// not scale the picture.
TEST_F(VoxemMaker, OnlyOneSizeGivenKeepsTheSourcesFrameSize)
{
    makermovie("src.vid", 64, 48, 3);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "src.vid");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "keep.vid");
    answer(ZU_WINBOX_DIALOG_CONSOL, 0);
    Script s;
    typeint(s, "Crunch", 0);
    typeint(s, "Size x", 320);
    press(s, "Input");
    press(s, "Output");
    press(s, "Generate");
    dialog(s, true);
    const MakerMovie m = makerread("keep.vid");
    EXPECT_EQ(m.nbframe, 3);
    EXPECT_EQ(m.w, 64);
    EXPECT_EQ(m.h, 48);
}

// Only the first picture is chosen, and the other three are found through their numbered names,
// seq0001.tga to seq0003.tga. Each save is checked at once, so a missing picture is not mistaken
// for a sequence that ended early.
TEST_F(VoxemMaker, APictureSequenceConvertsEveryPicture)
{
    for (int32_t i = 0; i < 4; ++i) {
        zu_tbitmap* b = zu_bitmap_create("Seq", 40, 30, 24);
        char name[32];
        std::snprintf(name, sizeof name, "seq%04d.tga", i);
        zu_bitmap_saveall(b, name);
        ASSERT_TRUE(makerexists(name)) << name;
        zu_bitmap_free(b);
    }
    answer(ZU_WINBOX_DIALOG_FILE, 4, "seq0000.tga");  // the "tga" filter
    answer(ZU_WINBOX_DIALOG_FILE, 0, "seq.vid");
    answer(ZU_WINBOX_DIALOG_CONSOL, 0);
    Script s;
    typeint(s, "Crunch", 0);
    press(s, "Input");
    press(s, "Output");
    press(s, "Generate");
    dialog(s, true);
    const MakerMovie m = makerread("seq.vid");
    EXPECT_EQ(m.nbframe, 4);
    EXPECT_EQ(m.w, 40);
    EXPECT_EQ(m.h, 30);
}

// The expected values fit budgets of 100, 400 and 1200 a second divided by the frame rate and
// rounded down: 400 / 25 = 16, 100 / 15 = 6 and 1200 / 15 = 80. The start value fits too, with 400
// / 15 = 26.
TEST_F(VoxemMaker, ThePresetsDivideByTheRateAndZeroFramesPerSecondKeepsTheBudget)
{
    Script s;
    s.snap(0);  // the start values
    typeint(s, "Frame per second", 25);
    press(s, "CD-Rom  4x");
    s.snap(1);
    press(s, "Unlimited ");
    s.snap(2);
    typeint(s, "Frame per second", 15);
    press(s, "CD-Rom  1x");
    s.snap(3);
    press(s, "CD-Rom 12x");
    s.snap(4);
    // At 0 frames a second there is nothing to divide by, so pressing a preset leaves the 80 from
    // the step before.
    typeint(s, "Frame per second", 0);
    press(s, "CD-Rom  1x");
    s.snap(5);
    dialog(s);
    ASSERT_EQ(g_makervalues.size(), 6u);
    EXPECT_EQ(g_makervalues[0]["Crunch"], 11);
    EXPECT_EQ(g_makervalues[0]["Quantization"], 1);
    EXPECT_EQ(g_makervalues[0]["Frame per second"], 15);
    EXPECT_EQ(g_makervalues[0]["Ko max per frame"], 26);
    EXPECT_EQ(g_makervalues[1]["Ko max per frame"], 16);
    EXPECT_EQ(g_makervalues[2]["Ko max per frame"], 0);
    EXPECT_EQ(g_makervalues[3]["Ko max per frame"], 6);
    EXPECT_EQ(g_makervalues[4]["Ko max per frame"], 80);
    EXPECT_EQ(g_makervalues[5]["Frame per second"], 0);
    EXPECT_EQ(g_makervalues[5]["Ko max per frame"], 80);
}

// A start above the end is brought down to it: 10 and then 5 both become 0 while the end is 0.
// Raising the end to 3 leaves that 0 alone, and 7 is kept once the end is 9.
TEST_F(VoxemMaker, StartAndEndFramesKeepTheirOrderAndTheSoundRateSnaps)
{
    Script s;
    typeint(s, "Start frame", 10);
    s.snap(0);
    typeint(s, "Start frame", 5);
    typeint(s, "End frame", 3);
    s.snap(1);
    typeint(s, "End frame", 9);
    typeint(s, "Start frame", 7);
    s.snap(2);
    // Pairs of typed and expected rate. A value between two rates falls to the lower one, so 30000
    // gives 22050, and 7999, below the lowest rate, gives 0. The exact rates stay as they are.
    const int32_t rates[][2] = {{30000, 22050}, {7999, 0}, {44100, 44100}, {8000, 8000}, {11025, 11025}, {16000, 16000}};
    for (int32_t i = 0; i < 6; ++i) {
        typeint(s, "Sound frequency", rates[i][0]);
        s.snap(3 + i);
    }
    dialog(s);
    // Three snaps for the frame range and six for the rates, which is why the rates are read from
    // index 3 on.
    ASSERT_EQ(g_makervalues.size(), 9u);
    EXPECT_EQ(g_makervalues[0]["Start frame"], 0);  // above End frame 0
    EXPECT_EQ(g_makervalues[1]["Start frame"], 0);
    EXPECT_EQ(g_makervalues[1]["End frame"], 3);
    EXPECT_EQ(g_makervalues[2]["Start frame"], 7);
    EXPECT_EQ(g_makervalues[2]["End frame"], 9);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(g_makervalues[3 + i]["Sound frequency"], rates[i][1]) << rates[i][0];
}

// With the range at 5 to 20, typing 3 as the end does not pull the start down: the end is raised
// to 5 instead. The field edited last is the one that gives way.
TEST_F(VoxemMaker, AStartAboveTheEndIsLoweredAndAnEndBelowTheStartRaised)
{
    Script s;
    typeint(s, "End frame", 20);
    typeint(s, "Start frame", 5);
    typeint(s, "End frame", 3);
    s.snap(0);
    dialog(s);
    ASSERT_EQ(g_makervalues.size(), 1u);
    EXPECT_EQ(g_makervalues[0]["Start frame"], 5);
    EXPECT_EQ(g_makervalues[0]["End frame"], 5);
}

// The three cases share one source movie and one console, and each queues exactly the two file
// answers its own presses use up, so nothing is left for the next.
TEST_F(VoxemMaker, AbortAMissingSourceAndTheInputAsOutputWriteNothing)
{
    makermovie("src.vid", 32, 24, 2);
    {
        // Abort with both paths set: nothing is written.
        answer(ZU_WINBOX_DIALOG_FILE, 0, "src.vid");
        answer(ZU_WINBOX_DIALOG_FILE, 0, "aborted.vid");
        Script s;
        press(s, "Input");
        press(s, "Output");
        dialog(s);
        EXPECT_FALSE(makerexists("aborted.vid"));
    }
    {
        // A missing source: Generate does nothing and the dialog stays.
        answer(ZU_WINBOX_DIALOG_FILE, 0, "nothere.vid");
        answer(ZU_WINBOX_DIALOG_FILE, 0, "none.vid");
        Script s;
        press(s, "Input");
        press(s, "Output");
        press(s, "Generate");
        s.snap(0);
        // Run without the generates flag, because no closing line will be printed for makerhook to
        // wait for; the scripted "Abort" ends the dialog.
        dialog(s);
        EXPECT_FALSE(makerexists("none.vid"));
        // The one snap comes from the step after "Generate", so the script went on past that
        // press.
        EXPECT_EQ(g_makervalues.size(), 1u);
        EXPECT_EQ(lines("Press Ok to finish."), 0);
    }
    {
        // The input chosen as the output: the source stays whole.
        const auto before = zu_test_readhostfile(zu_test_tmpdir() / "work" / "src.vid");
        answer(ZU_WINBOX_DIALOG_FILE, 0, "src.vid");
        answer(ZU_WINBOX_DIALOG_FILE, 0, "src.vid");
        Script s;
        press(s, "Input");
        press(s, "Output");
        press(s, "Generate");
        dialog(s);
        // The whole file is compared byte for byte, which also catches a source that was rewritten
        // but still reads as two frames.
        EXPECT_EQ(zu_test_readhostfile(zu_test_tmpdir() / "work" / "src.vid"), before);
        EXPECT_EQ(makerread("src.vid").nbframe, 2);
    }
}

// One file answer is enough because the output selector is not opened. The script goes to run
// directly, since dialog would add an "Abort" click that could hide a dialog failing to close by
// itself.
TEST_F(VoxemMaker, AnOutputThatDoesNotOpenClosesTheDialog)
{
    makermovie("src.vid", 32, 24, 2);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "src.vid");
    Script s;
    press(s, "Input");
    press(s, "Generate");
    // No output chosen, and no Abort: the failed open ends the dialog.
    run(s, [] { zu_voxem_createvideo(); });
    EXPECT_EQ(zu_voxem_videodialog(), nullptr);
    EXPECT_EQ(lines("Press Ok to finish."), 0);
}

// Filled in by makerobserve while the bindings are installed, and called later as if a script had
// called it.
zu_tkosintfunction g_makertwin = nullptr;
void makerobserve(const zu_tkosbinding* row)
{
    // The observer is handed one binding row at a time and keeps the function of the row with this
    // name.
    if (std::string(row->name) == "zu_voxem_createvideo") g_makertwin = row->intfunction;
}

TEST_F(VoxemMaker, TheScriptTwinRunsTheDialogAndAnswersZero)
{
    zu_kos_setbindingobserver(makerobserve);
    zu_voxem_ginstall(nullptr);
    // Removed straight after the install, so a later one does not reach this test's observer.
    zu_kos_setbindingobserver(nullptr);
    ASSERT_NE(g_makertwin, nullptr);
    Script s;
    typeint(s, "Crunch", 3);
    s.snap(0);
    press(s, "Abort");
    // Starts at -1 so that the 0 checked below must come from the call.
    int32_t result = -1;
    run(s, [&] { result = g_makertwin(); });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(g_makervalues.size(), 1u);
    EXPECT_EQ(g_makervalues[0]["Crunch"], 3);
    EXPECT_EQ(zu_voxem_videodialog(), nullptr);
}

}  // namespace
