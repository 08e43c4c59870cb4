#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_calendar.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "zu_testfixture.h"

namespace {

using HostCalendar = ZuTest;
using host::CalendarTime;

constexpr int64_t kCalSecond = host::kCalendarTicksPerSecond;
constexpr int64_t kCalDay = host::kCalendarTicksPerDay;

// A record from its fields as they are written in a date (month 1 to 12).
CalendarTime calDate(int32_t year, int32_t month, int32_t day, int32_t hour = 12, int32_t minute = 0, int32_t second = 0,
                  int32_t ms = 0, int32_t us = 0)
{
    CalendarTime t{};
    t.year = year;
    t.month = month - 1;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = ms;
    t.microsecond = us;
    return t;
}

// "YYYY-MM-DD HH:MM:SS.mmmuuu wWEEKDAY dDAYOFYEAR", so that a failure shows the whole record.
std::string calText(const CalendarTime& t)
{
    char s[80];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d.%03d%03d w%d d%d", t.year, t.month + 1, t.day, t.hour,
                  t.minute, t.second, t.millisecond, t.microsecond, t.weekday, t.yearDay);
    return s;
}

std::string calTicksText(int64_t ticks) { return calText(host::calendarFromTicks(ticks)); }

// Records with fields in and out of range: what they normalise to, with the
// weekday and the day of year filled in; the normalised record converts back
// to the same ticks.
TEST_F(HostCalendar, RecordsNormaliseAndRoundTrip)
{
    struct Case {
        CalendarTime in;
        const char* out;
    } cases[] = {
        {calDate(2000, 1, 1, 0), "2000-01-01 00:00:00.000000 w6 d0"},  // tick 0
        {calDate(2000, 2, 29), "2000-02-29 12:00:00.000000 w2 d59"},   // divisible by 400: leap
        {calDate(2004, 2, 29), "2004-02-29 12:00:00.000000 w0 d59"},
        {calDate(2000, 12, 31), "2000-12-31 12:00:00.000000 w0 d365"},
        {calDate(2100, 2, 29), "2100-03-01 12:00:00.000000 w1 d59"},  // divisible by 100: not leap
        {calDate(2011, 2, 29), "2011-03-01 12:00:00.000000 w2 d59"},
        {calDate(2011, 1, 32), "2011-02-01 12:00:00.000000 w2 d31"},
        {calDate(2011, 12, 32), "2012-01-01 12:00:00.000000 w0 d0"},
        {calDate(2011, 12, 31, 23, 59, 59, 999, 1000), "2012-01-01 00:00:00.000000 w0 d0"},
        {calDate(2011, 1, 0), "2010-12-31 12:00:00.000000 w5 d364"},
        {calDate(2011, 1, -364), "2010-01-01 12:00:00.000000 w5 d0"},
        {calDate(2011, 13, 1), "2012-01-01 12:00:00.000000 w0 d0"},   // month 12
        {calDate(2011, 0, 1), "2010-12-01 12:00:00.000000 w3 d334"},  // month -1
        {calDate(2011, -23, 1), "2009-01-01 12:00:00.000000 w4 d0"},  // month -24
        {calDate(2011, 2, 28, 24, -1, 60), "2011-03-01 00:00:00.000000 w2 d59"},
        {calDate(2011, 3, 1, 0, 0, 0, -1), "2011-02-28 23:59:59.999000 w1 d58"},
        {calDate(1900, 1, 1, 0), "1900-01-01 00:00:00.000000 w1 d0"},
        {calDate(1899, 12, 31, 23, 59, 59, 0, 1999999), "1900-01-01 00:00:00.999999 w1 d0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const int64_t ticks = host::calendarToTicks(c.in);
        const CalendarTime back = host::calendarFromTicks(ticks);
        EXPECT_EQ(calText(back), c.out);
        EXPECT_EQ(host::calendarToTicks(back), ticks);
    }
    // Ticks at the far ends of the range convert and come back; a record
    // beyond it saturates.
    for (int64_t ticks : {std::numeric_limits<int64_t>::min(), int64_t(-1), std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(host::calendarToTicks(host::calendarFromTicks(ticks)), ticks) << ticks;
    EXPECT_EQ(calTicksText(-1), "1999-12-31 23:59:59.999999 w5 d364");
    EXPECT_EQ(host::calendarToTicks(calDate(std::numeric_limits<int32_t>::max(), 1, 1)),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(host::calendarToTicks(calDate(std::numeric_limits<int32_t>::min(), 1, 1)),
              std::numeric_limits<int64_t>::min());
}

// Days are a fixed number of ticks at the clock's rate, across month ends and
// leap days, forwards and backwards.
TEST_F(HostCalendar, DaysAreWholeTicksAtTheClocksRate)
{
    EXPECT_EQ(kCalSecond, int64_t(host::kTicksPerMs) * 1000);
    EXPECT_EQ(kCalDay, 86400 * kCalSecond);
    EXPECT_EQ(host::calendarToTicks(calDate(2011, 3, 1)) - host::calendarToTicks(calDate(2011, 2, 28)), kCalDay);
    EXPECT_EQ(host::calendarToTicks(calDate(2012, 3, 1)) - host::calendarToTicks(calDate(2012, 2, 28)), 2 * kCalDay);
    EXPECT_EQ(host::calendarToTicks(calDate(2011, 1, 1)) - host::calendarToTicks(calDate(2010, 1, 1)), 365 * kCalDay);
    EXPECT_EQ(host::calendarToTicks(calDate(2101, 1, 1)) - host::calendarToTicks(calDate(2001, 1, 1)), 36524 * kCalDay);
    const int64_t feb28 = host::calendarToTicks(calDate(2011, 2, 28));
    EXPECT_EQ(calTicksText(feb28 + 365 * kCalDay), "2012-02-28 12:00:00.000000 w2 d58");
    EXPECT_EQ(calTicksText(feb28 + 366 * kCalDay), "2012-02-29 12:00:00.000000 w3 d59");
    EXPECT_EQ(calTicksText(feb28 - 59 * kCalDay), "2010-12-31 12:00:00.000000 w5 d364");
    EXPECT_EQ(host::kCalendarDefaultStart, host::calendarToTicks(calDate(2011, 1, 1)));
}

// Now starts at the configured moment and moves with the virtual clock, tick
// for tick; a set moment counts on from the clock's present time.
TEST_F(HostCalendar, NowFollowsTheVirtualClock)
{
    ASSERT_TRUE(host::clockIsVirtual());
    EXPECT_EQ(host::calendarNow(), host::kCalendarDefaultStart);
    host::clockAdvance(1500);
    host::clockAdvanceTicks(7);
    EXPECT_EQ(host::calendarNow() - host::kCalendarDefaultStart, 1500 * kCalSecond / 1000 + 7);
    EXPECT_EQ(calTicksText(host::calendarNow()), "2011-01-01 12:00:01.500007 w6 d0");

    ASSERT_TRUE(host::calendarSetNow(calDate(2011, 12, 31, 23, 59, 59)));
    EXPECT_EQ(calTicksText(host::calendarNow()), "2011-12-31 23:59:59.000000 w6 d364");
    host::clockAdvance(1000);
    EXPECT_EQ(calTicksText(host::calendarNow()), "2012-01-01 00:00:00.000000 w0 d0");

    // A record out of range is normalised; a year outside 1900 to 2099 is
    // refused and now stays where it was.
    ASSERT_TRUE(host::calendarSetNow(calDate(2011, 14, 1, 0)));
    EXPECT_EQ(calTicksText(host::calendarNow()), "2012-02-01 00:00:00.000000 w3 d31");
    const int64_t before = host::calendarNow();
    EXPECT_FALSE(host::calendarSetNow(calDate(1899, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(host::calendarSetNow(calDate(2099, 12, 31, 24)));
    EXPECT_FALSE(host::calendarSetNow(std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(host::calendarNow(), before);
    EXPECT_TRUE(host::calendarSetNow(calDate(2099, 12, 31, 23, 59, 59)));
}

// Local time is UTC plus the zone; changing the zone leaves UTC alone.
// calendarReset and a new configuration put back the start and the zone.
TEST_F(HostCalendar, ZoneShiftsLocalTimeAndResetRestores)
{
    ASSERT_TRUE(host::calendarSetNow(calDate(2012, 1, 1, 0, 0, 30)));
    const int64_t utc = host::calendarNowUtc();
    struct Case {
        int32_t minutes;
        bool taken;
        const char* local;
    } cases[] = {
        {90, true, "2012-01-01 01:30:30.000000 w0 d0"},
        {-1, true, "2011-12-31 23:59:30.000000 w6 d364"},
        {host::kCalendarZoneMin, true, "2011-12-31 12:00:30.000000 w6 d364"},
        {host::kCalendarZoneMax, true, "2012-01-01 14:00:30.000000 w0 d0"},
        {host::kCalendarZoneMax + 1, false, "2012-01-01 14:00:30.000000 w0 d0"},
        {host::kCalendarZoneMin - 1, false, "2012-01-01 14:00:30.000000 w0 d0"},
        {0, true, "2012-01-01 00:00:30.000000 w0 d0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(host::calendarSetZone(c.minutes), c.taken);
        EXPECT_EQ(calTicksText(host::calendarNow()), c.local);
        EXPECT_EQ(host::calendarNowUtc(), utc);
    }

    host::calendarSetZone(60);
    host::clockAdvance(5000);
    host::calendarReset();  // the default start at the clock's present time, zone 0
    EXPECT_EQ(host::calendarZone(), 0);
    EXPECT_EQ(host::calendarNow(), host::kCalendarDefaultStart);

    host::Config c = host::config();
    c.dateTicks = host::calendarToTicks(calDate(2011, 3, 1, 9));
    c.zoneMinutes = -300;
    host::setConfig(c);
    EXPECT_EQ(calTicksText(host::calendarNowUtc()), "2011-03-01 09:00:00.000000 w2 d59");
    EXPECT_EQ(calTicksText(host::calendarNow()), "2011-03-01 04:00:00.000000 w2 d59");
    // resetAll chooses the real clock: now lies between the default start and
    // the start plus the clock's ticks read after it.
    host::resetAll();
    EXPECT_EQ(host::calendarZone(), 0);
    const int64_t now = host::calendarNowUtc();
    const int64_t clock = int64_t(host::clockTicks());
    EXPECT_GE(now, host::kCalendarDefaultStart);
    EXPECT_LE(now, host::kCalendarDefaultStart + clock);
}

std::map<std::string, std::string> g_calendarEnv;
const char* calendarEnv(const char* name)
{
    auto it = g_calendarEnv.find(name);
    return it == g_calendarEnv.end() ? nullptr : it->second.c_str();
}

// --date and --zone: the values taken, and those refused with the
// configuration's message.
TEST_F(HostCalendar, DateAndZoneOptions)
{
    struct Case {
        const char* value;
        const char* moment;  // nullptr: refused
    } dates[] = {
        {"2011-03-01", "2011-03-01 00:00:00.000000 w2 d59"},
        {"2011-03-01T09:30", "2011-03-01 09:30:00.000000 w2 d59"},
        {"2012-02-29T23:59:59", "2012-02-29 23:59:59.000000 w3 d59"},
        {"1900-01-01", "1900-01-01 00:00:00.000000 w1 d0"},
        {"2099-12-31T23:59:59", "2099-12-31 23:59:59.000000 w4 d364"},
        {"2011-02-29", nullptr},   // no such day
        {"2011-04-31", nullptr},
        {"2011-00-10", nullptr},
        {"2011-13-01", nullptr},
        {"2011-03-00", nullptr},
        {"2011-03-01T24:00", nullptr},
        {"2011-03-01T12:60", nullptr},
        {"2011-03-01T12:00:60", nullptr},
        {"1899-12-31T23:59", nullptr},  // outside the years
        {"2100-01-01", nullptr},
        {"2011-3-1", nullptr},  // the form
        {"2011-03-01T", nullptr},
        {"2011-03-01T12", nullptr},
        {"2011-03-01T12:00:", nullptr},
        {"2011-03-01 12:00", nullptr},
        {"2011-03-01T12:00Z", nullptr},
        {"+2011-03-01", nullptr},
        {"", nullptr},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.value);
        const std::string arg = std::string("--date=") + c.value;
        const char* argv[] = {"prog", arg.c_str()};
        g_calendarEnv.clear();
        const host::ParseResult r = host::parseConfig(2, argv, calendarEnv);
        if (c.moment) {
            EXPECT_TRUE(r.errors.empty());
            EXPECT_EQ(calTicksText(r.config.dateTicks), c.moment);
        } else {
            EXPECT_EQ(r.config.dateTicks, host::kCalendarDefaultStart);
            EXPECT_EQ(r.errors, std::vector<std::string>{"bad value for --date: \"" + std::string(c.value) +
                                                         "\" (expected YYYY-MM-DD[THH:MM[:SS]] in UTC, years 1900 "
                                                         "to 2099)"});
        }
    }

    struct Zone {
        const char* value;
        bool taken;
        int32_t minutes;
    } zones[] = {
        {"0", true, 0},     {"-300", true, -300}, {"+330", true, 330}, {"840", true, 840}, {"-720", true, -720},
        {"841", false, 0},  {"-721", false, 0},   {"1h", false, 0},    {"-", false, 0},    {"", false, 0},
        {"--60", false, 0}, {"99999", false, 0},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(z.value);
        g_calendarEnv = {{"ZU_ZONE", z.value}};
        const char* argv[] = {"prog"};
        const host::ParseResult r = host::parseConfig(1, argv, calendarEnv);
        EXPECT_EQ(r.errors.empty(), z.taken);
        EXPECT_EQ(r.config.zoneMinutes, z.minutes);
    }

    // The environment names the moment; the command line wins over it; the
    // run starts there.
    g_calendarEnv = {{"ZU_DATE", "2011-01-15"}};
    const char* argv[] = {"prog", "--date", "2011-03-01T12:00"};
    const host::ParseResult r = host::parseConfig(3, argv, calendarEnv);
    ASSERT_TRUE(r.errors.empty());
    host::Config c = host::config();
    c.dateTicks = r.config.dateTicks;
    host::setConfig(c);
    EXPECT_EQ(calTicksText(host::calendarNow()), "2011-03-01 12:00:00.000000 w2 d59");
    EXPECT_NE(host::helpText("prog").find("--date=VALUE"), std::string::npos);
    EXPECT_NE(host::helpText("prog").find("ZU_ZONE"), std::string::npos);
}

}  // namespace
