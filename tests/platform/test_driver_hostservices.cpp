// The host's services that the driver port hands up: the modal loops' count
// (the same stop as the host's own watchdog), the request to quit, the
// set-up seed, the assertion setting and the fatal stop, the calendar, and the remote
// library's settings, which go to the back end (a null row does nothing).
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_calendar.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_inputrig.h"

namespace {

class DriverModal : public InputRig {
protected:
    // A started driver, the watchdog at limit rounds.
    void restart(uint32_t limit)
    {
        zu_test_resetall();
        setWatchdog(limit);
        boot();
    }

    // How a run of passes went: the milliseconds each round waited, the
    // rounds counted, and the stop (code -1: none) with its debug line.
    struct Run {
        std::vector<uint32_t> waits;
        uint64_t rounds = 0;
        int code = -1;
        std::string why;
        std::string line;
    };

    // Passes: 'r' a round, 'f' a frame presented and then a round, 'n' the
    // count made again (as the video player does at each new frame).
    template <class Count>
    static Run run(const char* loop, const std::string& passes)
    {
        Run out;
        Count count(loop);
        try {
            for (char pass : passes) {
                if (pass == 'n') {
                    count = Count(loop);
                    continue;
                }
                if (pass == 'f') frame(0);
                const uint32_t before = host::clockMs();
                count.round();
                out.waits.push_back(host::clockMs() - before);
            }
        } catch (const host::HaltError& e) {
            out.code = e.code;
            out.why = e.what();
            const std::vector<std::string> lines = host::debugLines();
            if (!lines.empty()) out.line = lines.back();
        }
        out.rounds = count.rounds();
        return out;
    }
};

// A loop counted through the port waits, counts and stops exactly as one
// counted on the host's watchdog: the same waits round by round, the same
// halt code, message and debug line, the same round count.
TEST_F(DriverModal, StopsAHeadlessLoopAsTheHostWatchdogDoes)
{
    struct Case {
        uint32_t limit;
        const char* loop;
        std::string passes;
        std::vector<uint32_t> waits;  // of the port's count
        int code;
        const char* why;
    } cases[] = {
        // Rounds without frames wait a millisecond each, the first excepted;
        // the round past the limit stops the run.
        {3, "zu_winbox_field", "rrrrrr", {0, 1, 1}, host::kHaltWatchdog,
         "zu_winbox_field: no input ended it after 3 rounds"},
        // A round after a presented frame does not wait; frames do not
        // reset the count.
        {4, "zu_winbox_slider", "rfrfrr", {0, 0, 1, 0}, host::kHaltWatchdog,
         "zu_winbox_slider: no input ended it after 4 rounds"},
        // A count made again starts from nothing.
        {3, "zu_videostream_runplayer", "rrrnrrrnrr", {0, 1, 1, 0, 1, 1, 0, 1}, -1, ""},
        {2, nullptr, "rrnrrr", {0, 1, 0, 1}, host::kHaltWatchdog, "modal loop: no input ended it after 2 rounds"},
    };
    for (const Case& c : cases) {
        restart(c.limit);
        const Run port = run<zu_drivermodal>(c.loop, c.passes);
        restart(c.limit);
        const Run watchdog = run<host::ModalWatchdog>(c.loop, c.passes);
        SCOPED_TRACE(c.passes);
        EXPECT_EQ(port.waits, c.waits);
        EXPECT_EQ(port.code, c.code);
        EXPECT_EQ(port.why, c.why);
        if (c.code >= 0) {
            EXPECT_EQ(port.line, std::string("host: watchdog: ") + c.why);
        }
        EXPECT_EQ(port.waits, watchdog.waits);
        EXPECT_EQ(port.rounds, watchdog.rounds);
        EXPECT_EQ(port.code, watchdog.code);
        EXPECT_EQ(port.why, watchdog.why);
        EXPECT_EQ(port.line, watchdog.line);
    }
    // A null record is no count.
    zu_driver_modalstart(nullptr, "none");
    zu_driver_modalround(nullptr);
}

using DriverQuit = InputRig;

// The input timeline's "quit" reaches a loop that reads the port at the frame
// it names and stays; the driver's stop then ends the run through the halt
// hook with code 0 and an empty leak report (in tests the hook throws, so the
// test gets the stop's code back); the next run starts without the request.
TEST_F(DriverQuit, TimelineQuitEndsALoopAndTheStopEndsWithZero)
{
    boot();
    timeline(frameAt(3) + " quit\n");
    int32_t rounds = 0;
    while (!zu_driver_isquitrequested() && rounds < 10) {
        frame();
        ++rounds;
    }
    EXPECT_EQ(rounds, 3);
    frames(2);
    EXPECT_EQ(zu_driver_isquitrequested(), 1);
    host::debugClear();
    EXPECT_EQ(haltCode([] { zu_driver_stop(zu_driver_getexternplugin()); }), host::kHaltStop);
    for (const std::string& line : host::debugLines()) EXPECT_EQ(line.find("still allocated"), std::string::npos) << line;
    zu_test_resetall();
    EXPECT_FALSE(host::quitRequested());
    EXPECT_EQ(zu_driver_isquitrequested(), 0);
}

using DriverHostSettings = ZuTest;

// The seed, the assertion setting and the fatal stop are the host
// configuration's and the host halt hook's.
TEST_F(DriverHostSettings, SeedAssertionAndFatalStopAreTheHosts)
{
    struct Case {
        int64_t seed;  // configured (-1: none)
        int32_t fallback;
        int32_t expected;
    } cases[] = {{-1, 77, 77}, {-1, -5, -5}, {0, 77, 0}, {12345, 0, 12345}, {2147483647, 1, 2147483647}};
    for (const Case& c : cases) {
        host::Config config = host::config();
        config.seed = c.seed;
        host::setConfig(config);
        EXPECT_EQ(zu_driver_getseed(c.fallback), c.expected) << c.seed;
    }
    for (bool halt : {false, true, false}) {
        host::Config config = host::config();
        config.assertHalt = halt;
        host::setConfig(config);
        EXPECT_EQ(zu_driver_getasserthalt(), halt ? 1 : 0);
    }
    try {
        zu_driver_fatal("Block header damaged");
        FAIL() << "the fatal stop returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltFatal);
        EXPECT_STREQ(e.what(), "Block header damaged");
    }
}

// The port's calendar record carries every field of the host's, in its place:
// ticks to records and back, records out of range rolling over, and now in
// the zone.
TEST_F(DriverHostSettings, CalendarIsTheHostsFieldByField)
{
    auto same = [](const zu_tcalendar& a, const host::CalendarTime& b) {
        return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
               a.month == b.month && a.year == b.year && a.weekday == b.weekday && a.yearDay == b.yearDay &&
               a.millisecond == b.millisecond && a.microsecond == b.microsecond;
    };
    // 2012-02-29 13:47:58.123456, a Wednesday: every field differs.
    const int64_t leap = host::calendarToTicks(host::CalendarTime{58, 47, 13, 29, 1, 2012, 0, 0, 123, 456});
    for (int64_t ticks : {int64_t(0), int64_t(-1), host::kCalendarDefaultStart, leap, INT64_MIN, INT64_MAX}) {
        const zu_tcalendar t = zu_driver_calendarfromticks(ticks);
        EXPECT_TRUE(same(t, host::calendarFromTicks(ticks))) << ticks;
        if (ticks != INT64_MIN && ticks != INT64_MAX) {
            EXPECT_EQ(zu_driver_calendartoticks(t), ticks) << ticks;
        }
    }
    const zu_tcalendar leapday = zu_driver_calendarfromticks(leap);
    EXPECT_EQ(leapday.year, 2012);
    EXPECT_EQ(leapday.month, 1);
    EXPECT_EQ(leapday.day, 29);
    EXPECT_EQ(leapday.weekday, 3);
    EXPECT_EQ(leapday.yearDay, 59);
    EXPECT_EQ(leapday.microsecond, 456);
    // Out of range: 1 February 2011 one minute before midnight, as day 32 of
    // January at minute -1 of hour 24.
    zu_tcalendar rolled{0, -1, 24, 32, 0, 2011, 0, 0, 0, 0};
    const host::CalendarTime hostrolled{0, -1, 24, 32, 0, 2011, 0, 0, 0, 0};
    EXPECT_EQ(zu_driver_calendartoticks(rolled), host::calendarToTicks(hostrolled));
    EXPECT_TRUE(same(zu_driver_calendarfromticks(zu_driver_calendartoticks(rolled)),
                     host::CalendarTime{0, 59, 23, 1, 1, 2011, 2, 31, 0, 0}));
    ASSERT_TRUE(host::calendarSetZone(-90));
    host::clockAdvance(1234);
    EXPECT_EQ(zu_driver_calendarnow(), host::calendarNow());
    EXPECT_EQ(zu_driver_calendarnow(), host::calendarNowUtc() - 90 * 60 * ZU_CALENDAR_TICKSPERSECOND);
    EXPECT_EQ(ZU_CALENDAR_TICKSPERDAY, host::kCalendarTicksPerDay);
}

// The remote library's settings go to the back end, which has the host's
// remotes record them; a back end that leaves the rows null, or none at all,
// changes nothing.
TEST_F(DriverHostSettings, RemoteSettingsGoToTheBackEndAndANullRowDoesNothing)
{
    const zu_tdriverbackend* console = zu_driver_getbackend();
    ASSERT_NE(console, nullptr);
    auto settings = [](int32_t channel) {
        float play = -1.0f, sensitivity = -1.0f;
        host::remotePosParam(channel, &play, &sensitivity);
        return std::vector<float>{float(host::remoteAccPlayMode(channel)), play, sensitivity};
    };
    zu_driver_remotesetaccplaymode(2, 1);
    zu_driver_remotesetposparam(2, 0.05f, 0.5f);
    EXPECT_EQ(settings(2), (std::vector<float>{1.0f, 0.05f, 0.5f}));

    zu_tdriverbackend without = *console;
    without.remotesetaccplaymode = nullptr;
    without.remotesetposparam = nullptr;
    const zu_tdriverbackend* backends[] = {&without, nullptr};
    for (const zu_tdriverbackend* backend : backends) {
        zu_driver_setbackend(backend);
        const std::vector<float> before = settings(1);
        zu_driver_remotesetaccplaymode(1, 1);
        zu_driver_remotesetposparam(1, 0.25f, 0.75f);
        EXPECT_EQ(settings(1), before);
    }
    zu_driver_setbackend(console);
}

}  // namespace
