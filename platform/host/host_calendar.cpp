#include "host/host_calendar.h"

#include <limits>

#include "host/host_config.h"

namespace host {

namespace {

struct CalendarState {
    int64_t startUtc = kCalendarDefaultStart;  // UTC at the anchor
    uint64_t anchor = 0;                       // the clock's ticks when the start was set
    int32_t zone = 0;                          // minutes ahead of UTC
} s_calendar;

constexpr int64_t kCalendarTicksPerMs = kCalendarTicksPerSecond / 1000;
constexpr int64_t kCalendarTicksPerUs = kCalendarTicksPerSecond / 1000000;
static_assert(kCalendarTicksPerSecond % 1000000 == 0, "the record's microseconds must be whole ticks");

// Days from 1970-01-01 to 2000-01-01, where tick 0 is.
constexpr int64_t kCalendarEpochDays = 10957;

int64_t calendarFloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a % b < 0) != (b < 0)) ? q - 1 : q;
}

int64_t calendarFloorMod(int64_t a, int64_t b)
{
    const int64_t r = a % b;
    return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}

int64_t calendarClamp(__int128 v)
{
    if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (month
// 1 to 12, day 1 to 31), counted in 400-year eras of 146097 days whose years
// start on 1 March, so that the leap day ends the year.
int64_t calendarDaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2;
    const int64_t era = calendarFloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;                                           // 0 to 399
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // 0 to 365
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The reverse: year, month 1 to 12 and day 1 to 31 of a day since 1970-01-01.
void calendarCivilFromDays(int64_t days, int64_t* year, int64_t* month, int64_t* day)
{
    days += 719468;
    const int64_t era = calendarFloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;  // 0 to 146096
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // from 1 March
    const int64_t shifted = (5 * dayOfYear + 2) / 153;                                        // 0 is March
    *day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    *month = shifted < 10 ? shifted + 3 : shifted - 9;
    *year = yearOfEra + era * 400 + (*month <= 2);
}

bool calendarYearAllowed(int64_t utcTicks)
{
    const int32_t year = calendarFromTicks(utcTicks).year;
    return year >= kCalendarFirstYear && year <= kCalendarLastYear;
}

// Reads exactly n decimal digits at *at.
bool calendarDigits(std::string_view text, size_t* at, size_t n, int32_t* out)
{
    if (text.size() - *at < n) return false;
    int32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const char ch = text[*at + i];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    *at += n;
    *out = v;
    return true;
}

bool calendarSeparator(std::string_view text, size_t* at, char sep)
{
    if (*at >= text.size() || text[*at] != sep) return false;
    ++*at;
    return true;
}

}  // namespace

CalendarTime calendarFromTicks(int64_t ticks)
{
    const int64_t days = calendarFloorDiv(ticks, kCalendarTicksPerDay);
    int64_t rest = calendarFloorMod(ticks, kCalendarTicksPerDay);
    const int64_t unixDays = days + kCalendarEpochDays;
    int64_t year = 0, month = 0, day = 0;
    calendarCivilFromDays(unixDays, &year, &month, &day);

    CalendarTime t{};
    t.microsecond = static_cast<int32_t>(rest / kCalendarTicksPerUs % 1000);
    t.millisecond = static_cast<int32_t>(rest / kCalendarTicksPerMs % 1000);
    rest /= kCalendarTicksPerSecond;  // seconds of the day
    t.second = static_cast<int32_t>(rest % 60);
    t.minute = static_cast<int32_t>(rest / 60 % 60);
    t.hour = static_cast<int32_t>(rest / 3600);
    t.day = static_cast<int32_t>(day);
    t.month = static_cast<int32_t>(month - 1);
    t.year = static_cast<int32_t>(year);  // 64-bit ticks reach about 292,000 years either way
    t.weekday = static_cast<int32_t>(calendarFloorMod(unixDays + 4, 7));  // 1970-01-01 was a Thursday
    t.yearDay = static_cast<int32_t>(unixDays - calendarDaysFromCivil(year, 1, 1));
    return t;
}

int64_t calendarToTicks(const CalendarTime& t)
{
    const int64_t year = int64_t(t.year) + calendarFloorDiv(t.month, 12);
    const int64_t month = calendarFloorMod(t.month, 12) + 1;
    const int64_t days = calendarDaysFromCivil(year, month, 1) + (int64_t(t.day) - 1) - kCalendarEpochDays;
    const __int128 seconds = __int128(days) * 86400 + __int128(t.hour) * 3600 + __int128(t.minute) * 60 + t.second;
    return calendarClamp(seconds * kCalendarTicksPerSecond + __int128(t.millisecond) * kCalendarTicksPerMs +
                         __int128(t.microsecond) * kCalendarTicksPerUs);
}

int64_t calendarNowUtc()
{
    const uint64_t clock = clockTicks();
    // The clock restarted under the calendar (a new clock chosen without a
    // reset of the calendar): count on from the start moment.
    if (clock < s_calendar.anchor) s_calendar.anchor = clock;
    return calendarClamp(__int128(s_calendar.startUtc) + (clock - s_calendar.anchor));
}

int64_t calendarNow()
{
    return calendarClamp(__int128(calendarNowUtc()) + __int128(s_calendar.zone) * 60 * kCalendarTicksPerSecond);
}

bool calendarSetNow(int64_t utcTicks)
{
    if (!calendarYearAllowed(utcTicks)) return false;
    s_calendar.startUtc = utcTicks;
    s_calendar.anchor = clockTicks();
    return true;
}

bool calendarSetNow(const CalendarTime& utc) { return calendarSetNow(calendarToTicks(utc)); }

bool calendarSetZone(int32_t minutes)
{
    if (minutes < kCalendarZoneMin || minutes > kCalendarZoneMax) return false;
    s_calendar.zone = minutes;
    return true;
}

int32_t calendarZone() { return s_calendar.zone; }

bool calendarParseDate(std::string_view text, int64_t* ticks)
{
    CalendarTime t{};
    size_t at = 0;
    if (!calendarDigits(text, &at, 4, &t.year) || !calendarSeparator(text, &at, '-') ||
        !calendarDigits(text, &at, 2, &t.month) || !calendarSeparator(text, &at, '-') ||
        !calendarDigits(text, &at, 2, &t.day))
        return false;
    if (at < text.size()) {
        if (!calendarSeparator(text, &at, 'T') || !calendarDigits(text, &at, 2, &t.hour) ||
            !calendarSeparator(text, &at, ':') || !calendarDigits(text, &at, 2, &t.minute))
            return false;
        if (at < text.size() && (!calendarSeparator(text, &at, ':') || !calendarDigits(text, &at, 2, &t.second)))
            return false;
        if (at != text.size()) return false;
    }
    if (t.year < kCalendarFirstYear || t.year > kCalendarLastYear) return false;
    if (t.month < 1 || t.month > 12 || t.hour > 23 || t.minute > 59 || t.second > 59) return false;
    t.month -= 1;
    // A day that does not exist in its month would roll over: refused, as a
    // typing slip more likely than a wish.
    const int64_t v = calendarToTicks(t);
    const CalendarTime back = calendarFromTicks(v);
    if (t.day < 1 || back.day != t.day || back.month != t.month) return false;
    *ticks = v;
    return true;
}

void calendarReset()
{
    s_calendar = CalendarState{};
    if (!calendarSetNow(config().dateTicks)) calendarSetNow(kCalendarDefaultStart);
    if (!calendarSetZone(config().zoneMinutes)) calendarSetZone(0);
}

}  // namespace host
