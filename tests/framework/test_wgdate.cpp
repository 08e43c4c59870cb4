// Dates: made from the clock or from a day (rolling over), the getters, the
// comparison, day counts and day arithmetic, the winter test and the texts.
#include <string>

#include "WGLocales.h"
#include "host/host_calendar.h"
#include "wginput_rig.h"
#include "zu_locgen.h"

namespace {

using WGDateTest = WGInputRig;

// The day and month names of a language as a packed table, registered in
// its slot; the table's bytes live as long as the fixture.
class WGDateTextTest : public WGInputRig {
protected:
    void addLanguage(eLanguage id, const char* code, const char* source)
    {
        zu_locgenlanguage language;
        zu_locgenerror error;
        ASSERT_TRUE(zu_locgen_parse(source, code, language, &error)) << error.text();
        m_tables.push_back(zu_locgen_pack(zu_locgen_table(language.entries), code));
        ASSERT_FALSE(m_tables.back().empty());
        ASSERT_EQ(WGLocales::AddLanguage(id, code, m_tables.back().data(), int32_t(m_tables.back().size()), 0), 1);
    }

    static std::u16string text(const WGDate& date, bool full)
    {
        zu_string out;
        if (full) date.ToString2(out);
        else date.ToString1(out);
        EXPECT_EQ(out.isunicode(), zu_string::kMode16);
        return std::u16string(out.getunicodebuffer());
    }

    std::vector<std::string> m_tables;
};

TEST_F(WGDateTest, MadeFromADayRollsOverAndFillsTheWeekday)
{
    struct Case {
        int y, m, d;
        int year, month, day, dayNum, yearDay;
    } cases[] = {
        {2011, 2, 29, 2011, 3, 1, 1, 59},     // a common year: 1 March, a Tuesday
        {2012, 2, 29, 2012, 2, 29, 2, 59},    // a leap year: kept, a Wednesday
        {2011, 1, 32, 2011, 2, 1, 1, 31},     // day 32 of January
        {2011, 1, 0, 2010, 12, 31, 4, 364},   // day 0: the last of the month before
        {2011, 13, 1, 2012, 1, 1, 6, 0},      // month 13: January of the next year, a Sunday
        {2011, 1, 3, 2011, 1, 3, 0, 2},       // a Monday
    };
    for (const Case& c : cases) {
        const WGDate date(c.y, c.m, c.d);
        EXPECT_EQ(date.GetYear(), c.year) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.GetMonth(), c.month) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.GetDay(), c.day) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.GetDayNum(), c.dayNum) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.m_Time.yearDay, c.yearDay) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.m_Time.hour, 12);
        EXPECT_EQ(date.m_Time.minute, 0);
    }
}

TEST_F(WGDateTest, NowIsTheConsolesLocalTime)
{
    host::CalendarTime utc{};
    utc.year = 2011;
    utc.month = 5;  // June
    utc.day = 30;
    utc.hour = 23;
    utc.minute = 30;
    ASSERT_TRUE(host::calendarSetNow(utc));
    WGDate before;
    EXPECT_EQ(before.GetMonth(), 6);
    EXPECT_EQ(before.GetDay(), 30);
    ASSERT_TRUE(host::calendarSetZone(60));  // local time one hour ahead: the next day
    WGDate after;
    EXPECT_EQ(after.GetMonth(), 7);
    EXPECT_EQ(after.GetDay(), 1);
    EXPECT_EQ(after.m_Time.hour, 0);
    EXPECT_EQ(after.m_Time.minute, 30);
}

TEST_F(WGDateTest, CompareAndDeltaDays)
{
    const WGDate feb28(2011, 2, 28), mar1(2011, 3, 1), mar1b(2011, 3, 1), jan(2012, 1, 5), dec(2011, 12, 31);
    EXPECT_EQ(mar1.GetDeltaDays(feb28), 1);
    EXPECT_EQ(feb28.GetDeltaDays(mar1), -1);
    EXPECT_EQ(mar1.GetDeltaDays(mar1b), 0);
    EXPECT_EQ(jan.GetDeltaDays(dec), 5);
    EXPECT_EQ(WGDate(2012, 3, 1).GetDeltaDays(WGDate(2011, 3, 1)), 366);
    EXPECT_EQ(WGDate(1900, 1, 1).GetDeltaDays(WGDate(2099, 12, 31)), -73048);
    // Truncated toward zero: 22 hours are no day either way.
    WGDate late = mar1;
    late.m_Time.hour = 11 + 23;
    late.m_Time = zu_driver_calendarfromticks(zu_driver_calendartoticks(late.m_Time));
    EXPECT_EQ(late.GetDeltaDays(mar1), 0);
    EXPECT_EQ(mar1.GetDeltaDays(late), 0);

    EXPECT_EQ(mar1.Compare(mar1b), 0);
    EXPECT_EQ(mar1.Compare(feb28), 1);    // the months
    EXPECT_EQ(feb28.Compare(mar1), -1);
    EXPECT_EQ(jan.Compare(dec), 1);       // the years first
    EXPECT_EQ(WGDate(2011, 3, 20).Compare(mar1), 19);
    EXPECT_EQ(late.Compare(mar1), 1);     // the next calendar day, 22 hours later
}

TEST_F(WGDateTest, AddDays)
{
    struct Case {
        int y, m, d, n;
        int year, month, day;
    } cases[] = {
        {2011, 2, 28, 1, 2011, 3, 1},
        {2012, 2, 28, 1, 2012, 2, 29},
        {2011, 3, 1, -1, 2011, 2, 28},
        {2011, 12, 31, 1, 2012, 1, 1},
        {2011, 1, 1, 365, 2012, 1, 1},
        {2011, 1, 1, 0, 2011, 1, 1},
    };
    for (const Case& c : cases) {
        WGDate date(c.y, c.m, c.d);
        date.AddDays(c.n);
        EXPECT_EQ(date.GetYear(), c.year) << c.n;
        EXPECT_EQ(date.GetMonth(), c.month) << c.n;
        EXPECT_EQ(date.GetDay(), c.day) << c.n;
        EXPECT_EQ(date.m_Time.hour, 12) << c.n;
    }
    // Day counts past the tick range stop at its ends instead of wrapping.
    WGDate far(2011, 1, 1);
    far.AddDays(INT32_MAX);
    EXPECT_GT(far.GetYear(), 200000);
    WGDate back(2011, 1, 1);
    back.AddDays(INT32_MIN);
    EXPECT_LT(back.GetYear(), -200000);
}

TEST_F(WGDateTest, Winter)
{
    struct Case {
        int m, d, winter;
    } cases[] = {
        {3, 20, 1}, {3, 21, 0}, {9, 20, 0}, {9, 21, 1}, {1, 1, 1},  {2, 28, 1},  {4, 1, 0},
        {6, 21, 0}, {8, 31, 0}, {10, 1, 1}, {11, 15, 1}, {12, 31, 1}, {3, 1, 1}, {9, 30, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(WGDate(2011, c.m, c.d).IsWinter(), c.winter) << c.m << "-" << c.d;
}

TEST_F(WGDateTextTest, DayAndMonthNamesInTheCurrentLanguage)
{
    boot();  // setting a language draws the loading screen
    addLanguage(LANGUAGE_EN, "EN",
                "QV_MONDAY, \"\", \"Monday\", 0\nQV_TUESDAY, \"\", \"Tuesday\", 0\n"
                "QV_SUNDAY, \"\", \"Sunday\", 0\nQV_MARCH, \"\", \"March\", 0\n"
                "QV_DECEMBER, \"\", \"December\", 0\n");
    addLanguage(LANGUAGE_FR, "FR",
                "QV_MONDAY, \"\", \"Lundi\", 0\nQV_TUESDAY, \"\", \"Mardi\", 0\n"
                "QV_SUNDAY, \"\", \"Dimanche\", 0\nQV_MARCH, \"\", \"Mars\", 0\n"
                "QV_DECEMBER, \"\", \"D\u00e9cembre\", 0\n");
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    ASSERT_EQ(locales->SetLanguage(LANGUAGE_EN), 1);
    const WGDate mar1(2011, 3, 1), dec25(2011, 12, 25), feb29(2011, 2, 29);
    EXPECT_EQ(text(mar1, false), u"Tuesday\t1");
    EXPECT_EQ(text(mar1, true), u"Tuesday\t1\tMarch\t2011");
    EXPECT_EQ(text(feb29, true), u"Tuesday\t1\tMarch\t2011");  // rolled over
    EXPECT_EQ(text(dec25, true), u"Sunday\t25\tDecember\t2011");
    ASSERT_EQ(locales->SetLanguage(LANGUAGE_FR), 1);
    EXPECT_EQ(text(mar1, true), u"Mardi\t1\tMars\t2011");
    EXPECT_EQ(text(dec25, true), u"Dimanche\t25\tD\u00e9cembre\t2011");
    EXPECT_EQ(text(WGDate(2011, 3, 7), false), u"Lundi\t7");
    // A name the table lacks shows its id, as every missing text does.
    EXPECT_EQ(text(WGDate(2011, 3, 2), false), u"cant find text from id QV_WEDNESDAY\t2");
}

}  // namespace
