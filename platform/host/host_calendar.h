// Host calendar: the console's time of day in ticks, and ticks to and from a
// calendar record.
//
// Ticks count at the host clock's rate, kTicksPerSecond (host_clock.h): the
// console's time base runs at a quarter of its bus clock, and the host takes
// that quarter to be exactly 1 MHz, so one calendar tick is one fast-timer
// tick, one microsecond. Tick 0 is 2000-01-01 00:00:00.000000; earlier
// moments are negative. The calendar is proleptic Gregorian, computed with
// integers only (nothing reads the machine's zone or wall clock).
//
// "Now" is a start moment in UTC plus the host clock's ticks since that
// moment was set (the virtual clock in tests, so now moves only when the
// clock does). The default start is 2011-01-01 12:00:00 UTC, so that a
// headless run and the tests see the same day; --date (ZU_DATE) sets another
// one, written YYYY-MM-DD[THH:MM[:SS]] in UTC (00:00:00 when the time is left
// out). The local time that the engine reads is UTC plus the zone's offset in
// minutes: 0 by default, --zone (ZU_ZONE) or calendarSetZone sets another.
//
// Refused (false, nothing changed): a start moment whose UTC year is outside
// kCalendarFirstYear..kCalendarLastYear, a zone outside
// kCalendarZoneMin..kCalendarZoneMax minutes, and a --date text that is not
// the form above or names no real date or time (2011-02-29, 24:00, 12:60).
// Not refused: a record with fields out of their ranges, which
// calendarToTicks normalises as a date library's mktime does (day 32 of
// January is 1 February, day 0 the last day of the month before, month 12
// January of the next year, minute -1 the last minute of the hour before).
//
// calendarReset puts back the start moment and the zone of the configuration;
// applying a configuration (setConfig) does it as well, so the calendar's start
// is where the clock starts.
#pragma once
#include <cstdint>
#include <string_view>

#include "host/host_clock.h"

namespace host {

// Calendar ticks per second: the clock's own rate (no second definition).
constexpr int64_t kCalendarTicksPerSecond = int64_t(kTicksPerSecond);
constexpr int64_t kCalendarTicksPerDay = 86400 * kCalendarTicksPerSecond;

// 2011-01-01 12:00:00 UTC: 4018 days after 2000-01-01 (eleven years, three of
// them leap years: 2000, 2004 and 2008), plus twelve hours.
constexpr int64_t kCalendarDefaultStart = 4018 * kCalendarTicksPerDay + 12 * 3600 * kCalendarTicksPerSecond;

// The years a start moment may fall in, and the zone's offsets in minutes.
constexpr int32_t kCalendarFirstYear = 1900;
constexpr int32_t kCalendarLastYear = 2099;
constexpr int32_t kCalendarZoneMin = -12 * 60;
constexpr int32_t kCalendarZoneMax = 14 * 60;

// The calendar record, ten 32-bit fields in this order.
struct CalendarTime {
    int32_t second;       // 0 to 59
    int32_t minute;       // 0 to 59
    int32_t hour;         // 0 to 23
    int32_t day;          // day of the month, 1 to 31
    int32_t month;        // 0 (January) to 11
    int32_t year;         // e.g. 2011
    int32_t weekday;      // 0 (Sunday) to 6
    int32_t yearDay;      // day of the year, 0 (1 January) to 365
    int32_t millisecond;  // 0 to 999
    int32_t microsecond;  // 0 to 999
};

// Local time now, in ticks (UTC now plus the zone).
int64_t calendarNow();
// UTC now, in ticks.
int64_t calendarNowUtc();

// Ticks to a record: every field in range, weekday and day of year filled in.
// Any 64-bit tick count converts.
CalendarTime calendarFromTicks(int64_t ticks);
// A record to ticks. The weekday and the day of year are not read; every
// other field may be out of its range and rolls over into the next larger one
// (negative values roll back). A moment beyond the 64-bit tick range gives
// INT64_MIN or INT64_MAX.
int64_t calendarToTicks(const CalendarTime& t);

// Test controls and configuration.
// Sets UTC now (ticks, or a record read by calendarToTicks); the clock's ticks
// count on from here. False when the year is outside the allowed ones.
bool calendarSetNow(int64_t utcTicks);
bool calendarSetNow(const CalendarTime& utc);
// Sets the zone (minutes local time is ahead of UTC); UTC now stays where it
// is, so local time moves. False when outside the allowed offsets.
bool calendarSetZone(int32_t minutes);
int32_t calendarZone();

// Reads a --date value (YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS,
// UTC) into ticks. False when the text is malformed, names no real date or
// time, or its year is outside the allowed ones.
bool calendarParseDate(std::string_view text, int64_t* ticks);

// Back to the configuration's start moment and zone, counted from the clock's
// present time.
void calendarReset();

}  // namespace host
