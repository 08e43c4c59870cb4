// A calendar date on the console's clock (local time), with day arithmetic,
// a season test and localised texts.
//
// The record is the platform calendar's (the driver's, zu_driver.h); a date
// made from a year, a month and a day is noon of that day, passed through
// ticks and back so that the weekday and the day of year are filled in and
// days out of range roll over. Texts separate their parts with a tab.
//
// Decisions of this module:
// - AddDays stops at the ends of the calendar's tick range instead of
//   wrapping; GetDeltaDays answers at most INT32_MAX days either way.
// - A record whose weekday or month was set out of range by hand names
//   Monday or January in its texts rather than reading outside the tables.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_driver.h"
#include "zu_string.h"

class WGDate : public WGAlloc {
public:
    WGDate();
    WGDate(int year, int month, int day);  // month 1 to 12
    virtual ~WGDate();

    int GetYear() const;
    int GetMonth() const;  // 1 to 12
    int GetDay() const;
    int GetDayNum() const;  // 0 Monday to 6 Sunday

    int Compare(const WGDate& other) const;
    int GetDeltaDays(const WGDate& other) const;
    void AddDays(int n);
    int IsWinter() const;

    // Day name, tab, day of month.
    void ToString1(zu_string& out) const;
    // Day name, tab, day of month, tab, month name, tab, year.
    void ToString2(zu_string& out) const;

    zu_tcalendar m_Time;

    static const char* const sc_aDayIds[7];     // Monday first
    static const char* const sc_aMonthIds[12];  // January first
};

// WGDate keeps no globals or mutable class statics; kept for the framework's reset.
void WGDate_ResetStatics();
