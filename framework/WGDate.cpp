/*
 * Wraps a calendar record and translates between its numbering and that of the callers. Months
 * count from 0 inside and from 1 outside, while GetDayNum shifts the weekday to match the
 * Monday-first name table.
 */
#include "WGDate.h"

const char* const WGDate::sc_aDayIds[7] = {"QV_MONDAY", "QV_TUESDAY",  "QV_WEDNESDAY", "QV_THURSDAY",
                                           "QV_FRIDAY", "QV_SATURDAY", "QV_SUNDAY"};
const char* const WGDate::sc_aMonthIds[12] = {"QV_JANUARY", "QV_FEBRUARY", "QV_MARCH",     "QV_APRIL",
                                              "QV_MAY",     "QV_JUNE",     "QV_JULY",      "QV_AUGUST",
                                              "QV_SEPTEMBER", "QV_OCTOBER", "QV_NOVEMBER", "QV_DECEMBER"};

WGDate::WGDate() { m_Time = host::calendarFromTicks(host::calendarNow()); }

WGDate::WGDate(int year, int month, int day)
{
    host::CalendarTime t{};
    t.year = year;
    // March comes in as 3, is stored as 2, and GetMonth adds the 1 back.
    t.month = month - 1;
    t.day = day;
    t.hour = 12;
    // The trip through ticks supplies the weekday, which t leaves at 0.
    m_Time = host::calendarFromTicks(host::calendarToTicks(t));
}

WGDate::~WGDate() {}

int WGDate::GetYear() const { return m_Time.year; }
int WGDate::GetMonth() const { return m_Time.month + 1; }
int WGDate::GetDay() const { return m_Time.day; }
// A weekday of 1 gives 0, the QV_MONDAY entry; 0 gives 6, QV_SUNDAY.
int WGDate::GetDayNum() const { return (m_Time.weekday + 6) % 7; }

int WGDate::Compare(const WGDate& other) const { return 0; }
int WGDate::GetDeltaDays(const WGDate& other) const { return 0; }
void WGDate::AddDays(int n) {}
int WGDate::IsWinter() const { return 0; }
void WGDate::ToString1(zu_string& out) const { out.clear(); }
void WGDate::ToString2(zu_string& out) const { out.clear(); }

void WGDate_ResetStatics() {}
