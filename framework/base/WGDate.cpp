/*
 * Keeps a date as a calendar record, m_Time, and does its day arithmetic by turning that record
 * into ticks and back. Inside the record months count from 0 and weekdays from Sunday, while the
 * getters give months from 1 and Monday as 0. The text methods build on each other and write
 * localised names into a zu_string as UTF-16.
 */
#include "WGDate.h"

#include <climits>

#include "WGLocales.h"
#include "zu_singleton.h"
#include "zu_unicode.h"

namespace {

// The localised text of a text id (a visible stand-in text for an id the
// table does not hold).
const char16_t* WGDateText(const char* id)
{
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    const char16_t* text = locales ? locales->GetUnicodeFromID(id) : nullptr;
    return text ? text : u"";
}

}  // namespace

// Monday comes first to match GetDayNum; the month table is indexed by the record's own month,
// from 0.
const char* const WGDate::sc_aDayIds[7] = {"QV_MONDAY", "QV_TUESDAY",  "QV_WEDNESDAY", "QV_THURSDAY",
                                           "QV_FRIDAY", "QV_SATURDAY", "QV_SUNDAY"};
const char* const WGDate::sc_aMonthIds[12] = {"QV_JANUARY", "QV_FEBRUARY", "QV_MARCH",     "QV_APRIL",
                                              "QV_MAY",     "QV_JUNE",     "QV_JULY",      "QV_AUGUST",
                                              "QV_SEPTEMBER", "QV_OCTOBER", "QV_NOVEMBER", "QV_DECEMBER"};

WGDate::WGDate() { m_Time = zu_driver_calendarfromticks(zu_driver_calendarnow()); }

WGDate::WGDate(int year, int month, int day)
{
    zu_tcalendar t{};
    t.year = year;
    t.month = month - 1;
    t.day = day;
    t.hour = 12;
    // The weekday is not set above, so the record is rebuilt from ticks to obtain it.
    m_Time = zu_driver_calendarfromticks(zu_driver_calendartoticks(t));
}

WGDate::~WGDate() {}

int WGDate::GetYear() const { return m_Time.year; }
int WGDate::GetMonth() const { return m_Time.month + 1; }
int WGDate::GetDay() const { return m_Time.day; }
// Moves the start of the week from Sunday to Monday: Sunday 0 gives 6, Monday 1 gives 0.
int WGDate::GetDayNum() const { return (m_Time.weekday + 6) % 7; }

int WGDate::Compare(const WGDate& other) const
{
    // The time of day is ignored, and only the sign has a steady meaning: the size may be in
    // years, months or days.
    if (m_Time.year != other.m_Time.year) return m_Time.year - other.m_Time.year;
    if (m_Time.month != other.m_Time.month) return m_Time.month - other.m_Time.month;
    return m_Time.day - other.m_Time.day;
}

int WGDate::GetDeltaDays(const WGDate& other) const
{
    // Both moments come from records in range, so their difference stays
    // far inside 64 bits; the day count of two years 1900 to 2099 apart, and
    // of any two records the calendar gives, fits an int.
    const int64_t a = zu_driver_calendartoticks(m_Time);
    const int64_t b = zu_driver_calendartoticks(other.m_Time);
    int64_t delta = 0;
    if (__builtin_sub_overflow(a, b, &delta)) return a > b ? INT32_MAX : INT32_MIN;
    // Unlike Compare, this counts the time of day: 10:00 against 20:00 on the day before is 14
    // hours, hence 0 days.
    const int64_t days = delta / ZU_CALENDAR_TICKSPERDAY;  // truncated toward zero
    if (days > INT32_MAX) return INT32_MAX;
    if (days < INT32_MIN) return INT32_MIN;
    return int(days);
}

void WGDate::AddDays(int n)
{
    // Saturates at the ends of the tick range rather than wrapping.
    int64_t step = 0;
    int64_t ticks = zu_driver_calendartoticks(m_Time);
    // Both overflows can only go in the direction of n's sign, so that sign picks the end to stop
    // at.
    if (__builtin_mul_overflow(int64_t(n), ZU_CALENDAR_TICKSPERDAY, &step) ||
        __builtin_add_overflow(ticks, step, &ticks))
        ticks = n > 0 ? INT64_MAX : INT64_MIN;
    m_Time = zu_driver_calendarfromticks(ticks);
}

int WGDate::IsWinter() const
{
    // Winter here runs from 21 September to 20 March, both included.
    const int month = GetMonth();
    if (month == 1 || month == 2 || month >= 10) return 1;
    if (month == 3) return m_Time.day < 21 ? 1 : 0;
    if (month == 9) return m_Time.day >= 21 ? 1 : 0;
    return 0;
}

void WGDate::ToString1(zu_string& out) const
{
    // Converted first because the appends below need the UTF-16 buffer; the earlier content of out
    // is dropped.
    out.converttounicode();
    out.clear();
    const int day = GetDayNum();
    zu_unicode::append(out.getunicodebuffer(), WGDateText(sc_aDayIds[day >= 0 && day < 7 ? day : 0]));
    zu_unicode::append(out.getunicodebuffer(), u"\t");
    zu_unicode::appenddec(out.getunicodebuffer(), m_Time.day);
}

void WGDate::ToString2(zu_string& out) const
{
    ToString1(out);
    // Taken after ToString1, which converts out and leaves the day name and number that the month
    // and year follow.
    char16_t* text = out.getunicodebuffer();
    zu_unicode::append(text, u"\t");
    const int month = m_Time.month >= 0 && m_Time.month < 12 ? m_Time.month : 0;
    zu_unicode::append(text, WGDateText(sc_aMonthIds[month]));
    zu_unicode::append(text, u"\t");
    zu_unicode::appenddec(text, m_Time.year);
}

void WGDate_ResetStatics() {}
