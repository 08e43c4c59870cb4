// Host input timeline: parsing, when events apply, traces, the services the
// commands reach, the program's --input option and the modal-loop watchdog.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_home.h"
#include "host/host_keyboard.h"
#include "host/host_os.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace {

// The two counters live at namespace scope because the callbacks that raise them are lambdas
// without captures, which can reach nothing inside the fixture.
int g_resets = 0;
int g_powers = 0;

class HostTimeline : public ZuTest {
protected:
    // Two display buffers of one 16 by 16 picture each, the size given to videoConfigure in SetUp.
    // present() flips m_next before it uses it, so the first frame comes from m_buffers[1].
    std::vector<uint16_t> m_buffers[2] = {std::vector<uint16_t>(16 * 16), std::vector<uint16_t>(16 * 16)};
    int m_next = 0;

    void SetUp() override
    {
        ZuTest::SetUp();
        // The counters outlive the fixture object, so each test has to start them from zero
        // itself.
        g_resets = g_powers = 0;
        // The remote service has to be up before a channel delivers samples; with it down, reads
        // stay empty and the sample checks below would see only zeros.
        host::remoteInit();
        host::videoConfigure(16, 16);
    }

    // One presented frame: a display buffer other than the one shown.
    void present()
    {
        m_next = 1 - m_next;
        host::videoSetNextBuffer(m_buffers[m_next].data());
        host::videoFlush();
    }

    // Loads a timeline from text, with the test's temporary folder as the base for trace files
    // named in it. Callers that only need the verdict leave the error out.
    static bool load(const std::string& text, std::string* error = nullptr)
    {
        return host::timelineLoad(text, zu_test_tmpdir(), error);
    }

    // Binary mode keeps line ends exactly as written, so a "\r\n" in a test's text reaches the
    // parser. The stream is a temporary: it is closed at the end of the statement, and the file is
    // complete before anything loads it.
    static void write(const fs::path& p, const std::string& text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // Empties the channel's queue and returns its first entry, the newest; a second call at the
    // same clock time therefore gets the zeroed sample. The read also applies timeline events that
    // are due, so tests that look only at samples need no inputAdvance().
    static host::RemoteSample newest(int32_t channel)
    {
        host::RemoteSample s[host::kRemoteQueue] = {};
        const int32_t n = host::remoteRead(channel, s, host::kRemoteQueue);
        return n > 0 ? s[0] : host::RemoteSample{};
    }
};

TEST_F(HostTimeline, MalformedTimelinesAreRefusedWhole)
{
    // A good timeline of one event goes in first, so that each refusal below can be seen to leave
    // it in place.
    ASSERT_TRUE(load("f1 reset\n"));
    // Each row is a timeline and the start of the message that refuses it. The two "w" rows differ
    // by word count: three words after the channel are read as X Y Z, so "w const 1" fails as a
    // number, while "w sine 1 2 3" fits no form. The last row shows that blank and comment lines
    // count, and that the good event before the bad one is not kept.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"x5 reset", "line 1: fN, tN or pN expected"},
        {"f reset", "line 1: fN, tN or pN expected"},
        {"t99999999999999999999 reset", "line 1: fN, tN or pN expected"},
        {"t1000000000000001 reset", "line 1: fN, tN or pN expected"},
        {"f1", "line 1: no command"},
        {"f1 fly", "line 1: unknown command"},
        {"f1 hold 4 a", "line 1: bad channel"},
        {"f1 hold -1 a", "line 1: bad channel"},
        {"f1 hold 0", "line 1: no button"},
        {"f1 hold 0 a q", "line 1: unknown button"},
        {"f1 press 0 all", "line 1: unknown button"},  // "all" lets go only
        {"f1 pointer 0 1", "line 1: pointer CH X Y [MS] expected"},
        {"f1 pointer 0 nan 1", "line 1: bad number"},
        {"f1 pointer 0 1e30 1", "line 1: bad number"},
        {"f1 pointer 0 0 0 -5", "line 1: bad number"},
        {"f1 accel 0 x sine 1 0", "line 1: bad generator"},
        {"f1 accel 0 x ramp 0 1", "line 1: bad generator"},
        {"f1 accel 0 w const 1", "line 1: bad number"},
        {"f1 accel 0 w sine 1 2 3", "line 1: bad acceleration"},
        {"f1 accel 0 1 2", "line 1: bad acceleration"},
        {"f1 probe 0 200", "line 1: bad probe code"},
        {"f1 connect 0 banana", "line 1: bad attachment"},
        {"f1 motionplus 0 maybe", "line 1: on or off expected"},
        {"f1 home 9", "line 1: bad choice"},
        {"f1 drive spinning", "line 1: unknown drive state"},
        {"f1 reset now", "line 1: too many words"},
        {"f1 quit now", "line 1: too many words"},
        {"f1 key", "line 1: no key"},
        {"f1 key all", "line 1: unknown key"},  // "all" lets go only
        {"f1 key 256", "line 1: unknown key"},
        {"f1 key 00", "line 1: unknown key"},
        {"f1 keydown shift", "line 1: unknown key"},
        {"f1 keyup", "line 1: no key"},
        {"f1 wheel 0", "line 1: wheel CH AMOUNT expected"},
        {"f1 wheel 0 40000", "line 1: wheel CH AMOUNT expected"},
        {"f1 wheel 5 1", "line 1: bad channel"},
        {"\n\n# a comment\nf2 connect 1 none\nf3 stick 1 0.5", "line 5: stick CH X Y expected"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(load(c.text, &error)) << c.text;
        // rfind with position 0 is a prefix test: the message may go on after the expected words,
        // for example with the word it objects to.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        EXPECT_EQ(host::timelineEventCount(), 1u) << c.text;  // the timeline in force stays
    }
}

// "quit" is a request the program reads: it is made at the frame named, a
// timeline loaded after it does not take it back, the system's reset does.
TEST_F(HostTimeline, QuitIsRequestedAtItsFrameAndStaysUntilTheReset)
{
    ASSERT_TRUE(load("f2 quit\n"));
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        // The flag is noted before the frame is presented. The second pass presents frame 2 and
        // applies the event after the note, so the first true is the third entry.
        seen.push_back(host::quitRequested());
        present();
        host::inputAdvance();
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true}));
    // An event at f0 is due at once, so the next advance really runs the new timeline; neither the
    // load nor its "reset" command clears the request.
    ASSERT_TRUE(load("f0 reset\n"));
    host::inputAdvance();
    EXPECT_TRUE(host::quitRequested());
    host::systemReset();
    EXPECT_FALSE(host::quitRequested());
    // A time event is due as soon as the clock equals its time: nothing at 2 ms, the request at 3
    // ms.
    ASSERT_TRUE(load("t3 quit\n"));
    host::clockAdvance(2);
    host::inputAdvance();
    EXPECT_FALSE(host::quitRequested());
    host::clockAdvance(1);
    host::inputAdvance();
    EXPECT_TRUE(host::quitRequested());
    host::resetAll();
    EXPECT_FALSE(host::quitRequested());
}

TEST_F(HostTimeline, EventsApplyByFrameTimeAndProbe)
{
    // Frames, milliseconds and probes are counted separately, so the events need not stand in the
    // order in which they fall due. Comments, whole lines or at a line's end, add no event.
    ASSERT_TRUE(load("# a session\n"
                     "t10 hold 0 a          # by the clock\n"
                     "f2 connect 1 nunchuk  # by frames presented\n"
                     "p3 probe 0 -3         # by probes\n"
                     "f0 pointer 0 0.5 -0.5\n"
                     "t10 hold 0 b\n"));
    EXPECT_EQ(host::timelineEventCount(), 5u);
    host::RemoteSample s = newest(0);
    EXPECT_EQ(s.posX, 0.5f);  // f0: at once
    EXPECT_EQ(s.hold, 0u);
    host::clockAdvance(10);
    s = newest(0);
    EXPECT_EQ(s.hold, host::kButtonA | host::kButtonB);  // same index: both, in file order

    EXPECT_FALSE(host::remoteConnected(1));
    // No frame has been presented yet, so f2 needs two: the first advance must leave channel 1
    // unconnected.
    present();
    host::inputAdvance();
    EXPECT_FALSE(host::remoteConnected(1));
    present();
    host::inputAdvance();
    EXPECT_TRUE(host::remoteConnected(1));

    uint32_t type = 0;
    EXPECT_EQ(host::remoteProbe(0, &type), host::kProbeReady);
    EXPECT_EQ(host::remoteProbe(0, &type), host::kProbeReady);
    EXPECT_EQ(host::remoteProbe(0, &type), host::kProbeTransfer);  // the third probe sees it
    // Pending counts only the events still to be applied; by now the clock, the frames and the
    // probes have used up all five.
    EXPECT_EQ(host::timelinePendingCount(), 0u);
}

TEST_F(HostTimeline, TimeEventsAreDatedToTheirOwnTime)
{
    // The ramp starts at 7 ms although the samples that see it are taken later.
    ASSERT_TRUE(load("t7 accel 0 x ramp 0 100 100\nt7 pointer 0 1 0 10\n"));
    newest(0);  // the sample clock starts at 0
    // The clock jumps past the event in one step with no read between. The read must still place
    // the event at 7 ms, between the samples for 5 and 10 ms, and not at the time of the read.
    host::clockAdvance(20);
    host::RemoteSample s[host::kRemoteQueue];
    ASSERT_EQ(host::remoteRead(0, s, host::kRemoteQueue), 4);  // 5, 10, 15, 20
    EXPECT_EQ(s[3].accX, 0.0f);  // at 5 ms: before the event
    // The ramp climbs 100 in 100 ms, one per millisecond: the 10 ms sample is 3 ms in and the 20
    // ms sample 13 ms in. The pointer needs 10 ms for its way from 0 to 1, so it is at 0.3 at 10
    // ms and has arrived by 17 ms.
    EXPECT_FLOAT_EQ(s[2].accX, 3.0f);
    EXPECT_FLOAT_EQ(s[0].accX, 13.0f);
    EXPECT_FLOAT_EQ(s[2].posX, 0.3f);
    EXPECT_EQ(s[0].posX, 1.0f);
}

TEST_F(HostTimeline, TracesResolveInsideTheTimelinesFolder)
{
    const fs::path dir = zu_test_tmpdir() / "input";
    // One file with the forms a trace may take: a heading row, a comment between rows, spaces
    // after the commas and a carriage return before the line end.
    write(dir / "moves" / "wave.csv", "ms,x,y,z\n0,0,-1,0\n# a comment\n20, 1.5, -1, 0\r\n");
    write(zu_test_tmpdir() / "outside.csv", "0,1,1,1\n");
    // The link lies inside the folder but its target does not, so comparing names alone would let
    // it through; the path has to be resolved first.
    fs::create_symlink(zu_test_tmpdir() / "outside.csv", dir / "link.csv");
    write(dir / "session.txt", "t0 accel 0 trace moves/wave.csv\n");
    std::string error;
    // Loading from a file makes that file's own folder the base, so moves/wave.csv is found beside
    // session.txt and not in the test's root.
    ASSERT_TRUE(host::timelineLoadFile((dir / "session.txt").string(), &error)) << error;
    newest(0);
    // 25 ms is past the last row at 20 ms, whose x of 1.5 is held.
    host::clockAdvance(25);
    EXPECT_EQ(newest(0).accX, 1.5f);

    // Four ways to miss: a step up out of the folder, an absolute path, a link that leads out, and
    // a file that does not exist. Each message must name the path as the timeline wrote it.
    for (const char* name : {"../outside.csv", "/etc/hostname", "link.csv", "missing.csv"}) {
        EXPECT_FALSE(host::timelineLoad(std::string("f0 nunaccel 0 trace ") + name, dir, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    // The event of session.txt has been applied by now and still counts: this is the size of the
    // timeline in force, not what is left of it.
    EXPECT_EQ(host::timelineEventCount(), 1u);
    EXPECT_FALSE(host::timelineLoadFile((dir / "none.txt").string(), &error));
}

TEST_F(HostTimeline, TraceRows)
{
    struct Case {
        const char* csv;
        size_t rows;  // 0: refused
        const char* error;
    } cases[] = {
        {"0,0,0,1\n5,0,0,2", 2, ""},
        {"time,x,y,z\n0,0,0,1\n", 1, ""},
        {"# recorded\n\n0 , 1 , 2 , 3\n", 1, ""},
        {"", 0, "no rows"},
        {"time,x,y,z\n", 0, "no rows"},
        {"0,0,0\n", 0, "line 1: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        {"0,0,0,1\nx,y,z,w\n", 0, "line 2: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        {"10,0,0,1\n5,0,0,1\n", 0, "line 2: times must not go back"},
        {"-1,0,0,1\n", 0, "line 1: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        {"0,0,0,inf\n", 0, "line 1: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        // The vertical acceleration as a fifth column, in every row or none.
        {"time,x,y,z,v\n0,0,-1,0,1\n5,0,-1,0,0.5\n", 2, ""},
        {"0,0,-1,0,1\n5,0,-1,0\n", 0, "line 2: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        {"0,0,-1,0\n5,0,-1,0,1\n", 0, "line 2: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        {"time,x,y,z\n0,0,-1,0,1\n", 0, "line 2: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        {"0,0,-1,0,nan\n", 0, "line 1: MS,X,Y,Z or MS,X,Y,Z,V expected"},
        {"0,0,-1,0,1,2\n", 0, "line 1: MS,X,Y,Z or MS,X,Y,Z,V expected"},
    };
    for (const Case& c : cases) {
        host::RemoteTrace t;
        std::string error;
        const bool ok = host::traceParse(c.csv, &t, &error);
        EXPECT_EQ(ok, c.rows > 0) << c.csv;
        if (ok) {
            EXPECT_EQ(t.ms.size(), c.rows) << c.csv;
            // The vertical column has either no entry or one for each time, so a row index valid
            // for ms is valid for it too.
            EXPECT_TRUE(t.vertical.empty() || t.vertical.size() == t.ms.size()) << c.csv;
        } else {
            // Here the whole message is compared, not just its start as for timelines.
            EXPECT_EQ(error, c.error) << c.csv;
        }
    }
}

TEST_F(HostTimeline, CommandsReachTheirServices)
{
    host::setResetCallback([] { ++g_resets; });
    host::setPowerCallback([] { ++g_powers; });
    // "t6 power" stands between two t5 events on purpose: at 5 ms the reset and the disconnect
    // must both happen while the power button waits.
    ASSERT_TRUE(load("f0 drive nodisc wrongdisc\n"
                     "f0 home restart\n"
                     "t5 reset\n"
                     "t6 power\n"
                     "t5 disconnect 0\n"
                     "t8 connect 0 other\n"
                     "t8 motionplus 0 on\n"
                     "t8 accel 0 0.5 0.25 1\n"
                     "t8 release 0 all\n"));
    host::inputAdvance();
    // Each status query uses up one of the listed states; when the list is empty the drive is
    // ready again.
    EXPECT_EQ(host::discDriveStatus(), host::DriveState::kNoDisc);
    EXPECT_EQ(host::discDriveStatus(), host::DriveState::kWrongDisc);
    EXPECT_EQ(host::discDriveStatus(), host::DriveState::kReady);
    // The choice was made while no overlay was open, so it waits and ends the first step of the
    // next one.
    host::homeCreate(host::HomeData{});
    EXPECT_EQ(host::homeCalc(nullptr, 0), host::kHomeRestart);
    host::homeDelete();
    host::clockAdvance(5);
    host::inputAdvance();
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(g_powers, 0);
    EXPECT_FALSE(host::remoteConnected(0));
    // The clock moves from 5 to 10 ms, which brings the power event and the four at t8, applied in
    // file order: the remote is connected again before its MotionPlus, acceleration and buttons
    // are set.
    host::clockAdvance(5);
    host::inputAdvance();
    EXPECT_EQ(g_powers, 1);
    uint32_t type = 0;
    EXPECT_EQ(host::remoteProbe(0, &type), host::kProbeReady);
    EXPECT_EQ(type, host::kDeviceOther);
    const host::RemoteSample s = newest(0);
    EXPECT_EQ(s.accX, 0.5f);
    EXPECT_EQ(s.accZ, 1.0f);
    EXPECT_EQ(s.accVertical, 1.0f);  // the remote level, untouched by "accel X Y Z"
}

// Keys are typed into a queue that each key read takes one from, held and let
// go in a set whose changes are counted, and the wheel adds up until its take.
TEST_F(HostTimeline, KeysAreTypedHeldAndLetGoAndTheWheelTurns)
{
    // A single digit is the character, two or more digits are a key code: "1" means '1', while
    // "27" and "09" mean 27 and 9. The plus sign is a key like the others, and "hash" stands for
    // '#', which would begin a comment.
    ASSERT_TRUE(load("f0 key a + esc 27 09 hash\n"
                     "f1 keydown 1 space\n"
                     "f2 keyup space\n"
                     "f3 keyup all\n"
                     "f1 wheel 2 64\n"
                     "f1 wheel 2 -16\n"));
    EXPECT_EQ(host::keyboardRead(), 0);  // nothing applied yet: a read does not advance
    host::inputAdvance();
    EXPECT_EQ(host::keyboardQueued(), 6u);
    // The six keys come back in the order typed, "esc" and "27" as the same code; the two zeros at
    // the end are reads of an empty queue.
    const int32_t typed[] = {'a', '+', 27, 27, 9, '#', 0, 0};
    for (const int32_t k : typed) EXPECT_EQ(host::keyboardRead(), k);
    // The change counter runs on, so the checks below compare with its value here.
    const uint64_t changes = host::keyboardHeldChanges();
    present();
    host::inputAdvance();
    EXPECT_EQ(host::keyboardHeld('1'), 1);
    EXPECT_EQ(host::keyboardHeld(32), 1);
    EXPECT_EQ(host::keyboardHeld(1), 0);
    EXPECT_EQ(host::keyboardHeldChanges(), changes + 2);
    // Both wheel events fall in one frame and add up before the take: 64 - 16 = 48.
    EXPECT_EQ(host::wheelTake(2), 48);
    EXPECT_EQ(host::wheelTake(2), 0);  // handed over once
    EXPECT_EQ(host::wheelTake(0), 0);
    present();
    host::inputAdvance();
    EXPECT_EQ(host::keyboardHeld(32), 0);
    EXPECT_EQ(host::keyboardHeld('1'), 1);
    present();
    host::inputAdvance();
    EXPECT_EQ(host::keyboardHeld('1'), 0);
    // Two keys down, space up, then '1' up make four. "keyup all" counts only the key that was
    // still held.
    EXPECT_EQ(host::keyboardHeldChanges(), changes + 4);
    host::keyboardRelease('1');  // already up: no change
    EXPECT_EQ(host::keyboardHeldChanges(), changes + 4);
    // Out of range does nothing.
    host::keyboardType(300);
    // Key 300, key -1 and wheel channel 4 lie outside the ranges (codes below 256, channels 0 to
    // 3); the calls must return without leaving anything queued, held or added up.
    host::keyboardHold(-1);
    host::wheelTurn(4, 10);
    EXPECT_EQ(host::keyboardQueued(), 0u);
    EXPECT_EQ(host::wheelTake(4), 0);
    EXPECT_EQ(host::keyboardHeld(300), 0);
}

TEST_F(HostTimeline, VerticalAccelerationFromAGeneratorOrATraceColumn)
{
    write(zu_test_tmpdir() / "tilt.csv", "ms,x,y,z,v\n0,0,-1,0,0.25\n");
    write(zu_test_tmpdir() / "flat.csv", "0,0,-0.5,0\n");
    ASSERT_TRUE(load("t0 accel 0 v const 0.5\n"
                     "t10 accel 0 trace tilt.csv\n"
                     "t20 accel 0 trace flat.csv\n"));
    host::clockAdvance(5);
    EXPECT_EQ(newest(0).accVertical, 0.5f);
    host::clockAdvance(10);
    EXPECT_EQ(newest(0).accVertical, 0.25f);
    // At 25 ms the second trace has replaced the first. The constant 0.5 set at t0 was kept behind
    // the trace that had the column, so it shows again now.
    host::clockAdvance(10);
    const host::RemoteSample s = newest(0);
    EXPECT_EQ(s.accY, -0.5f);
    EXPECT_EQ(s.accVertical, 0.5f);  // a trace without the column: the vertical's own signal
    std::string error;
    EXPECT_FALSE(load("f0 nunaccel 0 v const 1\n", &error));  // the Nunchuk has none
    EXPECT_FALSE(load("f0 accel 0 w const 1\n", &error));
}

TEST_F(HostTimeline, ProgramReadsTheInputOption)
{
    const fs::path file = zu_test_tmpdir() / "in.txt";
    write(file, "f3 press 0 a\nt100 pointer 0 0.5 0.5 200\n");
    const std::string path = file.string();
    const char* args[] = {"prog", "--input", path.c_str(), "--quiet", "level"};
    // The options and the value of --input are taken out; start returns only the words left over.
    EXPECT_EQ(host::start(5, args), (std::vector<std::string>{"level"}));
    EXPECT_EQ(host::config().inputFile, path);
    EXPECT_EQ(host::timelineEventCount(), 2u);
    EXPECT_TRUE(host::debugLines().empty());

    // A refused timeline is a refused value: the run does not start.
    write(file, "f3 press 9 a\n");
    try {
        // A refusal leaves start by an exception. FAIL() returns from the test and the handler
        // takes only HaltError, so a start that wrongly succeeds cannot pass as a refusal.
        host::start(5, args);
        FAIL() << "start accepted a bad timeline";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltUsage);
    }
    // Unlike a refused timelineLoad, which leaves the old timeline in force, a refused start also
    // leaves none of the two events loaded by the first start.
    EXPECT_EQ(host::timelineEventCount(), 0u);
    ASSERT_EQ(host::debugLines().size(), 2u);
    EXPECT_EQ(host::debugLines()[0], "host: input timeline " + path + ": line 1: bad channel");
}

TEST_F(HostTimeline, WatchdogEndsALoopThatNeverEnds)
{
    host::Config c = host::config();
    c.watchdogRounds = 3;
    host::setConfig(c);
    host::ModalWatchdog watchdog("test loop");
    // The limit is the number of rounds allowed: three pass, and the fourth call throws with a
    // message that names the three.
    for (int i = 0; i < 3; ++i) watchdog.round();
    try {
        watchdog.round();
        FAIL() << "the watchdog let a fourth round pass";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltWatchdog);
        EXPECT_STREQ(e.what(), "test loop: no input ended it after 3 rounds");
    }
    ASSERT_FALSE(host::debugLines().empty());
    // The text of the exception is also the last debug line, behind the host's prefix, so it can
    // be read without catching anything.
    EXPECT_EQ(host::debugLines().back(), "host: watchdog: test loop: no input ended it after 3 rounds");
}

}  // namespace
