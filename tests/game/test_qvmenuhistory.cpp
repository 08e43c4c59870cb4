// The history calendar and the nutrition advice on the menu level: the
// calendar's rows and looks (a Monday 1st, a February of four rows, today
// greyed in another month's cells, the arrows across a year), checked
// against a plain date model for every month of 2024 to 2026; the week's
// list (pages, durations, calories, shades, the week's title, the selection
// across months, the refused rows); the nutrition's views for a guest and a
// profile, the 28-day menu cycle, the seasons' edges, the dishes that exist,
// a goal out of range, the menu cells' looks and the refused user data.
#include <cstdint>
#include <string>
#include <vector>

#include "QVMenuStateHistory.h"
#include "QVMenuStateNutrition.h"
#include "QVWideText.h"
#include "WGButton.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGSprite.h"
#include "qvmenuhist_rig.h"

namespace {

using QVMenuHistoryTest = QVMenuHistRig;
using QVMenuNutritionTest = QVMenuHistRig;

// ---- a plain calendar ----

// Days since 1970-01-01 of a civil date.
int64_t qvHistPlainDays(int y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
struct QVHistPlainDate {
    int y, m, d;
};
QVHistPlainDate qvHistPlainCivil(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}
// 0 Monday to 6 Sunday (1970-01-01 was a Thursday).
int qvHistPlainWeekday(int64_t days) { return int(((days % 7) + 7 + 3) % 7); }
int qvHistPlainMonthDays(int y, int m) { return int(qvHistPlainDays(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) - qvHistPlainDays(y, m, 1)); }

// A history record of a day.
void qvHistAddRecord(QVProfile* p, int y, int m, int d, int minutes, int calories, int flag = 0,
                 std::vector<int> classes = {0, 0, 0, 0, 0})
{
    ASSERT_LT(p->m_iHistoryCount, kQVHistorySize);
    QVHistoryElement& e = p->m_aHistory[(p->m_iHistoryStart + p->m_iHistoryCount) % kQVHistorySize];
    e.m_bRecommended = uint8_t(flag);
    e.m_oDate = WGDate(y, m, d);
    e.m_iDuration = uint8_t(minutes);
    e.m_iCalories = calories;
    for (int i = 0; i < kQVResultClasses; ++i) e.m_aClasses[i] = uint8_t(classes[size_t(i)]);
    p->m_iHistoryCount++;
}

std::string qvHistSprite(WGImage* image)
{
    return image && image->GetSprite() ? image->GetSprite()->GetName() : std::string("<none>");
}

int32_t qvHistCall(QVMenuCallback* callback, WGWidget* widget, WGEventType event, const char* user)
{
    return callback(widget, event, WGInput::WII_BUTTON_A, const_cast<char*>(user));
}

bool qvHistSameColor(const Color& a, const Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

}  // namespace

// Every month of 2024 to 2026 against the plain calendar: the day in each
// cell, the greyed cells of other months, today's look, the number of rows.
TEST_F(QVMenuHistoryTest, CalendarMatchesAPlainDateModel)
{
    SetNow(2025, 7, 16);
    UseProfile();
    QVMenuStateHistory* h = Open(new QVMenuStateHistory());
    ASSERT_NE(h->m_pDayLabel[5][6], nullptr);
    const int64_t today = qvHistPlainDays(2025, 7, 16);
    for (int y = 2024; y <= 2026; ++y)
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m));
            h->m_iShownYear = y;
            h->m_iShownMonth = m;
            ASSERT_EQ(h->UpdateCalendar(), 1);
            const int64_t first = qvHistPlainDays(y, m, 1);
            const int lead = qvHistPlainWeekday(first);
            EXPECT_EQ(h->m_iNbWeeks, (lead + qvHistPlainMonthDays(y, m) + 6) / 7);
            EXPECT_EQ(Text(h->m_pDateLbl), English(QVMenuStateHistory::sc_aMonthIds[m - 1]) + "\t" + std::to_string(y));
            for (int w = 0; w < kQVHistoryWeeks; ++w)
                for (int d = 0; d < kQVHistoryDays; ++d) {
                    const int64_t day = first - lead + 7 * w + d;
                    const QVHistPlainDate c = qvHistPlainCivil(day);
                    WGLabel* label = h->m_pDayLabel[w][d];
                    ASSERT_EQ(Text(label), std::to_string(c.d)) << w << d;
                    const bool other = c.m != m;
                    const bool isToday = !other && day == today;
                    EXPECT_EQ(label->GetColor().alpha, other ? 96 : 255) << w << d;
                    EXPECT_EQ(std::string(label->GetFontName()), isToday ? "Font_CurrentDay" : "Font_Enigmatic");
                    EXPECT_FLOAT_EQ(label->GetY(), (isToday ? 77.5f : 85.5f) + 22.6f * float(w));
                    EXPECT_EQ(qvHistSprite(h->m_pDayCell[w][d]), isToday ? "CalToday" : "CalCell");
                }
        }
}

// The calendar laid from day numbers beside the cell by cell road on the
// dates themselves (UpdateCell over the grid's dates, each stepped by
// WGDate::AddDays, with the profile's own marks): every cell's text, font,
// colours, place, square and icon the same, over random months of years 1
// to 9999 and the edges of that range (the years past it take the dates'
// road), with records around today and "now" at a few days of the clock's
// range.
TEST_F(QVMenuHistoryTest, CalendarDayNumbersMatchTheDatesRoad)
{
    struct Look {
        std::string text, font, cell, icon;
        int visible;
        Color label, iconColor;
        float y;
    };
    const auto look = [](QVMenuStateHistory* h) {
        std::vector<Look> cells;
        for (int w = 0; w < kQVHistoryWeeks; ++w)
            for (int d = 0; d < kQVHistoryDays; ++d) {
                WGLabel* label = h->m_pDayLabel[w][d];
                WGImage* icon = h->m_pDayIcon[w][d];
                cells.push_back(Look{Text(label), label->GetFontName(), qvHistSprite(h->m_pDayCell[w][d]),
                                     qvHistSprite(icon), icon->IsVisible(), label->GetColor(), icon->GetColor(),
                                     label->GetY()});
            }
        return cells;
    };
    uint32_t seed = 12345u;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (const int nowYear : {1900, 2024, 2099}) {
        SCOPED_TRACE(nowYear);
        Close();
        SetNow(nowYear, 2, 28);
        QVProfile* p = UseProfile(int(next(3)));
        p->m_iPlanningCycle = int(next(4));
        WGDate day(nowYear, 1, 20);
        for (int i = 0; i < 30; ++i) {
            qvHistAddRecord(p, day.GetYear(), day.GetMonth(), day.GetDay(), 20, 50, int(next(3) == 0));
            day.AddDays(int(next(3)));
        }
        QVMenuStateHistory* h = Open(new QVMenuStateHistory());
        ASSERT_NE(h->m_pDayIcon[5][6], nullptr);
        std::vector<std::pair<int, int>> months = {{1, 1},       {9999, 12},   {0, 6},    {10000, 1}, {nowYear, 1},
                                                   {nowYear, 2}, {nowYear, 3}, {1900, 2}, {2000, 2},  {2100, 2}};
        for (int i = 0; i < 40; ++i) months.push_back({1 + int(next(9999)), 1 + int(next(12))});
        for (const auto& [y, m] : months) {
            SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m));
            h->m_iShownYear = y;
            h->m_iShownMonth = m;
            ASSERT_EQ(h->UpdateCalendar(), 1);
            const std::vector<Look> fast = look(h);
            const int weeks = h->m_iNbWeeks;
            // The cells turned away, then laid again date by date.
            for (int w = 0; w < kQVHistoryWeeks; ++w)
                for (int d = 0; d < kQVHistoryDays; ++d) h->ShowCell(w, d, 99, w == 0 ? 0 : 2, 1, -1);
            WGDate date(y, m, 1);
            date.AddDays(-date.GetDayNum());
            int plainWeeks = 1;
            for (int w = 0; w < kQVHistoryWeeks; ++w) {
                for (int d = 0; d < kQVHistoryDays; ++d) {
                    h->UpdateCell(date, w, d, p->GetHistoryElementType(date));
                    date.AddDays(1);
                }
                if (w + 1 < kQVHistoryWeeks && date.GetYear() == y && date.GetMonth() == m) ++plainWeeks;
            }
            EXPECT_EQ(weeks, plainWeeks);
            const std::vector<Look> plain = look(h);
            for (size_t c = 0; c < plain.size(); ++c) {
                SCOPED_TRACE(c);
                EXPECT_EQ(fast[c].text, plain[c].text);
                EXPECT_EQ(fast[c].font, plain[c].font);
                EXPECT_EQ(fast[c].cell, plain[c].cell);
                EXPECT_EQ(fast[c].visible, plain[c].visible);
                // A hidden icon keeps the sprite it had (turned away above).
                if (plain[c].visible) {
                    EXPECT_EQ(fast[c].icon, plain[c].icon);
                }
                EXPECT_TRUE(qvHistSameColor(fast[c].label, plain[c].label));
                EXPECT_TRUE(qvHistSameColor(fast[c].iconColor, plain[c].iconColor));
                EXPECT_EQ(fast[c].y, plain[c].y);
            }
        }
    }
}

// The calendar's edges: a Monday 1st, a February in four rows whose
// last rows take no week, today greyed in the next month's overflow, the
// arrows across a year.
TEST_F(QVMenuHistoryTest, CalendarEdges)
{
    // January 2024 begins on a Monday.
    SetNow(2024, 1, 15);
    UseProfile();
    QVMenuStateHistory* h = Open(new QVMenuStateHistory());
    EXPECT_EQ(Text(h->m_pDayLabel[0][0]), "1");
    EXPECT_EQ(h->m_pDayLabel[0][0]->GetColor().alpha, 255);
    EXPECT_EQ(h->m_iNbWeeks, 5);
    EXPECT_EQ(std::string(h->m_pDayLabel[2][0]->GetFontName()), "Font_CurrentDay");  // the 15th

    // February 2021: 28 days from a Monday; rows 4 and 5 are March's and
    // their week buttons do nothing.
    Close();
    SetNow(2021, 2, 10);
    h = Open(new QVMenuStateHistory());
    EXPECT_EQ(h->m_iNbWeeks, 4);
    EXPECT_EQ(Text(h->m_pDayLabel[3][6]), "28");
    for (int w = 4; w < 6; ++w)
        for (int d = 0; d < 7; ++d) EXPECT_EQ(h->m_pDayLabel[w][d]->GetColor().alpha, 96);
    WGWidget* area = Find(h, "WeekArea4");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(qvHistCall(QVMenuStateHistory::WeekButtonCallback, area, WGEVENT_BUTTON_PRESSED, "4"), 1);
    EXPECT_EQ(h->m_iSelectedWeek, -1);
    EXPECT_EQ(qvHistSprite(h->m_pWeekBackground[4]->GetPiece(0)), "CalWeekLeft");

    // Thursday 29 February 2024 seen from March: greyed, not today's look.
    Close();
    SetNow(2024, 2, 29);
    h = Open(new QVMenuStateHistory());
    WGWidget* right = h->m_pHeader0RightArrow;
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, right, WGEVENT_BUTTON_RELEASED, "1"), 1);
    EXPECT_EQ(h->m_iShownMonth, 3);
    EXPECT_EQ(Text(h->m_pDayLabel[0][3]), "29");
    EXPECT_EQ(h->m_pDayLabel[0][3]->GetColor().alpha, 96);
    EXPECT_EQ(std::string(h->m_pDayLabel[0][3]->GetFontName()), "Font_Enigmatic");
    EXPECT_EQ(qvHistSprite(h->m_pDayCell[0][3]), "CalCell");
    EXPECT_EQ(h->m_pHeader0RightArrow->IsEnabled(), 0);
    EXPECT_EQ(h->m_pHeader0LeftArrow->IsEnabled(), 1);

    // January 2025: one month back is December 2024, one ahead February.
    Close();
    SetNow(2025, 1, 10);
    h = Open(new QVMenuStateHistory());
    EXPECT_EQ(h->m_pHeader0LeftArrow->IsEnabled(), 1);
    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0LeftArrow, WGEVENT_BUTTON_RELEASED, "-1");
    EXPECT_EQ(h->m_iShownYear, 2024);
    EXPECT_EQ(h->m_iShownMonth, 12);
    EXPECT_EQ(Text(h->m_pDateLbl), "December\t2024");
    EXPECT_EQ(h->m_pHeader0LeftArrow->IsEnabled(), 0);
    // A press is not a release; a step of 0 or 2 is no step.
    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0RightArrow, WGEVENT_BUTTON_PRESSED, "1");
    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0RightArrow, WGEVENT_BUTTON_RELEASED, "2");
    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0RightArrow, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(h->m_iShownMonth, 12);
    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0RightArrow, WGEVENT_BUTTON_RELEASED, "1");
    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0RightArrow, WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_EQ(h->m_iShownYear, 2025);
    EXPECT_EQ(h->m_iShownMonth, 2);
    EXPECT_EQ(h->m_pHeader0RightArrow->IsEnabled(), 0);
    EXPECT_EQ(h->m_pHeader0LeftArrow->IsEnabled(), 1);
}

// The day icons: a followed recommendation, other sessions, and the plan
// of a day without a record.
TEST_F(QVMenuHistoryTest, DayIconsFollowHistoryThenPlan)
{
    SetNow(2024, 6, 12);
    QVProfile* p = UseProfile();
    qvHistAddRecord(p, 2024, 6, 3, 30, 100, 1);
    qvHistAddRecord(p, 2024, 6, 3, 20, 50, 0);
    qvHistAddRecord(p, 2024, 6, 4, 20, 50, 0);
    QVMenuStateHistory* h = Open(new QVMenuStateHistory());
    // June 2024 starts on a Saturday: the 3rd is row 1, Monday.
    EXPECT_EQ(qvHistSprite(h->m_pDayIcon[1][0]), "CalHistoryCircle");
    EXPECT_EQ(qvHistSprite(h->m_pDayIcon[1][1]), "CalHistory");
    for (int w = 0; w < 6; ++w)
        for (int d = 0; d < 7; ++d) {
            if (w == 1 && d < 2) continue;
            WGDate day(2024, 5, 27);
            day.AddDays(7 * w + d);
            const int plan = p->GetPlanningExType(day);
            WGImage* icon = h->m_pDayIcon[w][d];
            const char* expected = plan == 0 ? "CalRenfo" : plan == 1 ? "CalCardio" : plan == 3 ? "CalStretch" : nullptr;
            EXPECT_EQ(icon->IsVisible(), expected ? 1 : 0) << w << d;
            if (expected) {
                EXPECT_EQ(qvHistSprite(icon), expected) << w << d;
            }
        }
}

// The marks across months: records from late December to early February
// (a recommended one among the others of some days), each month's grid
// (overflow days included) marked as the profile marks each day.
TEST_F(QVMenuHistoryTest, DayMarksMatchTheProfileAcrossMonths)
{
    SetNow(2025, 2, 20);
    QVProfile* p = UseProfile();
    WGDate day(2024, 12, 20);
    for (int i = 0; i < 40; ++i) {
        if (i % 3 != 2) qvHistAddRecord(p, day.GetYear(), day.GetMonth(), day.GetDay(), 20, 50, i % 4 == 0);
        if (i % 5 == 0) qvHistAddRecord(p, day.GetYear(), day.GetMonth(), day.GetDay(), 15, 40, 0);
        day.AddDays(i % 2 + 1);
    }
    QVMenuStateHistory* h = Open(new QVMenuStateHistory());
    int marked = 0;
    for (const int m : {12, 1, 2}) {
        SCOPED_TRACE(m);
        h->m_iShownYear = m == 12 ? 2024 : 2025;
        h->m_iShownMonth = m;
        ASSERT_EQ(h->UpdateCalendar(), 1);
        WGDate cell(h->m_iShownYear, m, 1);
        cell.AddDays(-cell.GetDayNum());
        for (int w = 0; w < 6; ++w)
            for (int d = 0; d < 7; ++d, cell.AddDays(1)) {
                const int mark = p->GetHistoryElementType(cell);
                if (mark == 0) continue;
                ++marked;
                EXPECT_EQ(qvHistSprite(h->m_pDayIcon[w][d]), mark == 1 ? "CalHistoryCircle" : "CalHistory") << w << d;
            }
    }
    EXPECT_GT(marked, 30);
}

// Sessions of one week: 11, 12 and 23 records give 1, 2 and 3 pages; the
// arrows and the page text follow the page.
TEST_F(QVMenuHistoryTest, WeekPages)
{
    struct Case {
        int records;
        int pages;
    };
    for (const Case c : {Case{11, 1}, Case{12, 2}, Case{23, 3}}) {
        SCOPED_TRACE(c.records);
        SetNow(2024, 6, 20);
        QVProfile* p = UseProfile();
        // In date order over the week of the 10th to the 16th.
        for (int i = 0; i < c.records; ++i) qvHistAddRecord(p, 2024, 6, 10 + i * 7 / c.records, 10, 10);
        QVMenuStateHistory* h = Open(new QVMenuStateHistory());
        EXPECT_EQ(Text(h->m_pHeader2Pages), English("PAGE") + "\t1/1");
        WGWidget* area = Find(h, "WeekArea2");
        ASSERT_EQ(qvHistCall(QVMenuStateHistory::WeekButtonCallback, area, WGEVENT_BUTTON_PRESSED, "2"), 1);
        EXPECT_EQ(h->m_pList->getnbcell(), c.records);
        EXPECT_EQ(h->m_iNbPages, c.pages);
        EXPECT_EQ(Text(h->m_pHeader2Pages), English("PAGE") + "\t1/" + std::to_string(c.pages));
        EXPECT_EQ(h->m_pHeader2LeftArrow->IsEnabled(), 0);
        EXPECT_EQ(h->m_pHeader2RightArrow->IsEnabled(), c.pages > 1 ? 1 : 0);
        for (int page = 1; page < c.pages + 1; ++page)
            qvHistCall(QVMenuStateHistory::ChangeListPage, h->m_pHeader2RightArrow, WGEVENT_BUTTON_RELEASED, "1");
        EXPECT_EQ(h->m_iPage, c.pages - 1);  // the last step past the end changed nothing
        EXPECT_EQ(h->m_pHeader2RightArrow->IsEnabled(), 0);
        const int lastRows = c.records - 11 * (c.pages - 1);
        for (int r = 0; r < kQVHistoryRows; ++r) EXPECT_EQ(h->m_aRows[r].pDate->IsVisible(), r < lastRows ? 1 : 0) << r;
        qvHistCall(QVMenuStateHistory::ChangeListPage, h->m_pHeader2LeftArrow, WGEVENT_BUTTON_RELEASED, "-1");
        EXPECT_EQ(h->m_iPage, c.pages > 1 ? c.pages - 2 : 0);
        Close();
    }
}

// The list's texts: 65 minutes read 1h05', 7 minutes 07', 8 calories 08
// and the text of "DEFAULT"; medals and the score by grade; the week's
// title; the totals; the shades of two Monday sessions and a Tuesday one.
TEST_F(QVMenuHistoryTest, ListTextsShadesAndTotals)
{
    char16_t text[16] = {};
    QVMenuStateHistory_AppendDuration(text, 16, 65);
    EXPECT_EQ(Text(text), "1h05'");
    text[0] = 0;
    QVMenuStateHistory_AppendDuration(text, 16, 45);
    EXPECT_EQ(Text(text), "45'");
    text[0] = 0;
    QVMenuStateHistory_AppendDuration(text, 16, 0);
    EXPECT_EQ(Text(text), "00'");
    // The buffer's end is kept.
    char16_t small[4] = {};
    QVMenuStateHistory_AppendDuration(small, 4, 65);
    EXPECT_EQ(Text(small), "1h0");

    SetNow(2024, 6, 20);
    QVProfile* p = UseProfile();
    qvHistAddRecord(p, 2024, 6, 10, 65, 8, 1, {1, 0, 3, 0, 4});
    qvHistAddRecord(p, 2024, 6, 10, 7, 120, 0, {0, 2, 0, 1, 0});
    qvHistAddRecord(p, 2024, 6, 11, 30, 30);
    qvHistAddRecord(p, 2024, 6, 17, 30, 30);  // the next week
    QVMenuStateHistory* h = Open(new QVMenuStateHistory());
    EXPECT_EQ(Text(h->m_pHeader2Duration), "00'");
    EXPECT_EQ(Text(h->m_pHeader2Cals), "00\t" + English("DEFAULT"));
    ASSERT_EQ(qvHistCall(QVMenuStateHistory::WeekButtonCallback, Find(h, "WeekArea2"), WGEVENT_BUTTON_PRESSED, "2"), 1);
    ASSERT_EQ(h->m_pList->getnbcell(), 3);
    EXPECT_EQ(Text(h->m_aRows[0].pDuration), "1h05'");
    EXPECT_EQ(Text(h->m_aRows[1].pDuration), "07'");
    EXPECT_EQ(Text(h->m_aRows[0].pCal), "08\t" + English("DEFAULT"));
    EXPECT_EQ(Text(h->m_aRows[0].pDate), English("QV_MONDAY") + "\t10");
    EXPECT_EQ(Text(h->m_aRows[2].pDate), English("QV_TUESDAY") + "\t11");
    EXPECT_EQ(Text(h->m_pHeader2Duration), "1h42'");
    EXPECT_EQ(Text(h->m_pHeader2Cals), "158\t" + English("DEFAULT"));
    EXPECT_EQ(Text(h->m_pHeader1Week), English("QV_JUNE") + "\t2024\t-\t" + English("CALWEEK1") + "\t10\t" +
                                           English("CALWEEK2") + "\t16");
    EXPECT_EQ(h->m_pHeader1Week->IsVisible(), 1);

    // Shades 1, 1, 0: the first day's rows dark on the first bar look.
    const Color dark = {18, 13, 17, 255}, grey = {80, 73, 76, 255};
    EXPECT_TRUE(qvHistSameColor(h->m_aRows[0].pDate->GetColor(), dark));
    EXPECT_TRUE(qvHistSameColor(h->m_aRows[1].pDate->GetColor(), dark));
    EXPECT_TRUE(qvHistSameColor(h->m_aRows[2].pDate->GetColor(), grey));
    EXPECT_EQ(qvHistSprite(h->m_aRows[0].pBar->GetPiece(1)), "CalListMiddle0");
    EXPECT_EQ(qvHistSprite(h->m_aRows[2].pBar->GetPiece(1)), "CalListMiddle1");
    // Empty rows: no texts or medals, the bar stays.
    EXPECT_EQ(h->m_aRows[3].pDate->IsVisible(), 0);
    EXPECT_EQ(h->m_aRows[3].pNote->IsVisible(), 0);
    EXPECT_EQ(h->m_aRows[3].pBar->IsVisible(), 1);

    // Medals by grade, 0 hidden; the score's sprite.
    EXPECT_EQ(h->m_aRows[0].pMedals[0]->IsVisible(), 1);
    EXPECT_EQ(qvHistSprite(h->m_aRows[0].pMedals[0]), "CalTime1");
    EXPECT_EQ(h->m_aRows[0].pMedals[1]->IsVisible(), 0);
    EXPECT_EQ(qvHistSprite(h->m_aRows[0].pMedals[2]), "CalLaurel3");
    EXPECT_EQ(h->m_aRows[0].pMedals[3]->IsVisible(), 0);
    EXPECT_EQ(qvHistSprite(h->m_aRows[1].pMedals[1]), "CalBurger2");
    EXPECT_EQ(qvHistSprite(h->m_aRows[1].pMedals[3]), "CalTrop1");
    EXPECT_EQ(qvHistSprite(h->m_aRows[0].pNote), "CalNote4");
}

// The week's list laid from day numbers beside the road on the dates
// themselves (the row's Monday from the 1st by WGDate::AddDays, the next
// Monday a week on, the row's last day in the month stepped back from its
// Sunday): the same records, title, title's visibility and totals, over
// random months of years 1 to 9999, every row of the grid and the range's
// edges, with records around the shown weeks.
TEST_F(QVMenuHistoryTest, WeekListFromDayNumbersMatchesTheDatesRoad)
{
    uint32_t seed = 96u;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<std::pair<int, int>> months = {{1, 1}, {1, 2}, {9999, 12}, {2024, 2}, {2000, 2}, {1900, 2}, {2021, 3}};
    for (int i = 0; i < 20; ++i) months.push_back({1 + int(next(9999)), 1 + int(next(12))});
    for (const auto& [y, m] : months) {
        SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m));
        Close();
        SetNow(2024, 6, 20);
        QVProfile* p = UseProfile();
        // Records from a week before the month's grid to a week after it.
        WGDate day(y, m, 1);
        day.AddDays(-14);
        for (int i = 0; i < 60; ++i) {
            qvHistAddRecord(p, day.GetYear(), day.GetMonth(), day.GetDay(), int(next(90)), int(next(400)),
                            int(next(2)));
            day.AddDays(int(next(2)));
        }
        QVMenuStateHistory* h = Open(new QVMenuStateHistory());
        for (int week = 0; week < kQVHistoryWeeks; ++week) {
            SCOPED_TRACE(week);
            if (h->m_pHeader1Week) h->m_pHeader1Week->SetVisible(1);
            h->UpdateListData(y, m, week);
            // The dates' road.
            WGDate start(y, m, 1);
            start.AddDays(7 * week - start.GetDayNum());
            WGDate end = start;
            end.AddDays(7);
            auto* list = new zu_xarraytemplate<QVHistoryElement*>();
            p->GetHistoryElement(start, end, m, list);
            ASSERT_EQ(h->m_pList->getnbcell(), list->getnbcell());
            int minutes = 0;
            for (int i = 0; i < list->getnbcell(); ++i) {
                const QVHistoryElement* got = *(*h->m_pList)[i];
                const QVHistoryElement* want = *(*list)[i];
                EXPECT_EQ(got->m_oDate.Compare(want->m_oDate), 0) << i;
                EXPECT_EQ(got->m_iDuration, want->m_iDuration) << i;
                minutes += want->m_iDuration;
                delete want;
            }
            list->free();
            char16_t duration[64] = {};
            QVMenuStateHistory_AppendDuration(duration, 64, minutes);
            EXPECT_EQ(Text(h->m_pHeader2Duration), Text(duration));
            const bool startIn = start.GetYear() == y && start.GetMonth() == m;
            const bool endIn = end.GetYear() == y && end.GetMonth() == m;
            EXPECT_EQ(h->m_pHeader1Week->IsVisible(), startIn || endIn ? 1 : 0);
            if (startIn || endIn) {
                WGDate last = end;
                last.AddDays(-1);
                for (int step = 0; step < 7 && !(last.GetYear() == y && last.GetMonth() == m); ++step)
                    last.AddDays(-1);
                EXPECT_EQ(Text(h->m_pHeader1Week),
                          English(QVMenuStateHistory::sc_aMonthIds[m - 1]) + "\t" + std::to_string(y) + "\t-\t" +
                              English("CALWEEK1") + "\t" + std::to_string(startIn ? start.GetDay() : 1) + "\t" +
                              English("CALWEEK2") + "\t" + std::to_string(last.GetDay()));
            }
        }
    }
}

namespace {

// The bounded appends written plainly: the text's end looked for at every
// call, the digits made as a byte text first.
void qvPlainAppend(char16_t* text, int32_t units, const char16_t* more)
{
    if (!text || !more || units <= 0) return;
    int32_t length = 0;
    while (length < units - 1 && text[length]) length++;
    for (int32_t i = 0; more[i] && length < units - 1; i++) text[length++] = more[i];
    text[length] = 0;
}
void qvPlainAppendAscii(char16_t* text, int32_t units, const char* more)
{
    if (!text || !more || units <= 0) return;
    int32_t length = 0;
    while (length < units - 1 && text[length]) length++;
    for (int32_t i = 0; more[i] && length < units - 1; i++) text[length++] = char16_t(uint8_t(more[i]));
    text[length] = 0;
}
void qvPlainAppendDecimal(char16_t* text, int32_t units, int32_t value)
{
    const std::string digits = std::to_string(int64_t(value));
    qvPlainAppendAscii(text, units, digits.c_str());
}
std::string qvWideBytes(const char16_t* wide)
{
    std::string s;
    for (; wide && *wide; ++wide) s += char(*wide);
    return s;
}

}  // namespace

// The writer's appends and the functions leave a text as the plain appends
// do, call after call: random texts (terminated or full), sizes of 0 to 12
// units, null additions, values of every sign and length.
TEST(QVWideTextTest, TheWriterAppendsAsThePlainAppends)
{
    uint32_t seed = 7u;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char16_t* wides[] = {u"", u"a", u"Mon", u"\u00e9t\u00e9", u"long text past a buffer", nullptr};
    const char* asciis[] = {"", "0", "\t", "h", "\xe9\xff", "'-/", nullptr};
    const int32_t values[] = {0, 7, 10, 59, 65, 100, -1, -42, 2147483647, -2147483647 - 1};
    for (int round = 0; round < 4000; ++round) {
        SCOPED_TRACE(round);
        const int32_t units = int32_t(next(13));
        char16_t plain[16], written[16], called[16];
        for (int i = 0; i < 16; ++i) plain[i] = char16_t(u'A' + next(26));
        // A text already held, or none (every unit a letter).
        if (units > 0 && next(4) != 0) plain[next(uint32_t(units))] = 0;
        for (int i = 0; i < 16; ++i) written[i] = called[i] = plain[i];
        QVWideTextWriter writer(written, units);
        for (int op = int(next(6)); op > 0; --op) {
            switch (next(3)) {
            case 0: {
                const char16_t* more = wides[next(6)];
                qvPlainAppend(plain, units, more);
                QVWideText_Append(called, units, more);
                writer.Append(more);
                break;
            }
            case 1: {
                const char* more = asciis[next(7)];
                qvPlainAppendAscii(plain, units, more);
                QVWideText_AppendAscii(called, units, more);
                writer.AppendAscii(more);
                break;
            }
            default: {
                const int32_t value = next(2) ? values[next(10)] : int32_t(next(100000)) - 50000;
                qvPlainAppendDecimal(plain, units, value);
                QVWideText_AppendDecimal(called, units, value);
                writer.AppendDecimal(value);
                break;
            }
            }
            for (int i = 0; i < 16; ++i) {
                ASSERT_EQ(written[i], plain[i]) << i;
                ASSERT_EQ(called[i], plain[i]) << i;
            }
        }
    }
    // The functions themselves: the text's end found, the rest cut.
    char16_t text[8] = u"ab";
    QVWideText_AppendDecimal(text, 8, -1234);
    QVWideText_AppendAscii(text, 8, "xyz");
    EXPECT_EQ(qvWideBytes(text), "ab-1234");
    QVWideText_AppendDecimal(nullptr, 8, 1);
    QVWideText_Append(text, 0, u"q");
    EXPECT_EQ(qvWideBytes(text), "ab-1234");
}

// The chosen week stays listed across month changes and is lit again only
// when its month is shown; hover lights a row; rows outside 0 to 5 are
// refused with 0.
TEST_F(QVMenuHistoryTest, SelectionAcrossMonthsAndRefusedRows)
{
    SetNow(2024, 6, 20);
    QVProfile* p = UseProfile();
    qvHistAddRecord(p, 2024, 6, 11, 30, 30);
    QVMenuStateHistory* h = Open(new QVMenuStateHistory());
    WGWidget* area = Find(h, "WeekArea2");
    auto lit = [&](int w) { return qvHistSprite(h->m_pWeekBackground[w]->GetPiece(0)) == "CalWeekFocusLeft"; };
    qvHistCall(QVMenuStateHistory::WeekButtonCallback, area, WGEVENT_POINTER_ENTERED, "1");
    EXPECT_TRUE(lit(1));
    qvHistCall(QVMenuStateHistory::WeekButtonCallback, area, WGEVENT_POINTER_LEFT, "1");
    EXPECT_FALSE(lit(1));
    qvHistCall(QVMenuStateHistory::WeekButtonCallback, area, WGEVENT_BUTTON_PRESSED, "2");
    EXPECT_TRUE(lit(2));
    EXPECT_EQ(h->m_pList->getnbcell(), 1);

    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0RightArrow, WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_FALSE(lit(2));
    EXPECT_EQ(h->m_pList->getnbcell(), 1);
    EXPECT_EQ(h->m_iSelectedWeek, 2);
    qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, h->m_pHeader0LeftArrow, WGEVENT_BUTTON_RELEASED, "-1");
    EXPECT_TRUE(lit(2));

    for (const char* user : {"6", "-1", "x", "", "99999999999"})
        EXPECT_EQ(qvHistCall(QVMenuStateHistory::WeekButtonCallback, area, WGEVENT_BUTTON_PRESSED, user), 0) << user;
    EXPECT_EQ(qvHistCall(QVMenuStateHistory::WeekButtonCallback, area, WGEVENT_BUTTON_PRESSED, nullptr), 0);
    EXPECT_EQ(h->m_iSelectedWeek, 2);
    // No widget: nothing to act on.
    EXPECT_EQ(qvHistCall(QVMenuStateHistory::ChangeListPage, nullptr, WGEVENT_BUTTON_RELEASED, "1"), 1);
    EXPECT_EQ(qvHistCall(QVMenuStateHistory::ChangeCalendarMonth, nullptr, WGEVENT_BUTTON_RELEASED, "1"), 1);
}

// ---- nutrition ----

// A guest: the free view only, its tab bar greyed and its button disabled,
// and the dated view's callback keeps the free view.
TEST_F(QVMenuNutritionTest, GuestNeverDated)
{
    UseGuest();
    QVMenuStateNutrition* n = Open(new QVMenuStateNutrition());
    EXPECT_EQ(n->m_iView, 0);
    ASSERT_NE(n->m_pNextMealButton, nullptr);
    EXPECT_EQ(n->m_pNextMealButton->IsEnabled(), 0);
    EXPECT_TRUE(qvHistSameColor(n->m_pHeader0Left[0]->GetColor(), Color{128, 128, 128, 255}));
    EXPECT_EQ(n->m_pListBCell[0]->IsEnabled(), 1);
    EXPECT_EQ(n->m_pListA[0]->IsVisible(), 0);
    qvHistCall(QVMenuStateNutrition::NutriCallback0, n->m_pNextMealButton, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(n->m_iView, 0);
    EXPECT_EQ(n->m_pListBCell[0]->IsEnabled(), 1);
    // A guest's goal (2), summer, menu 1, breakfast: two dishes.
    EXPECT_STREQ(n->m_sDishPrefix, "RLXSUM1BF");
    EXPECT_EQ(n->m_pMenuItem[1]->IsVisible(), 1);
    EXPECT_EQ(n->m_pMenuItem[2]->IsVisible(), 0);
}

// A profile in use: the dated view, the menu cycle from creation (1 today,
// 7 on the sixth day, 1 again 28 days on) and the dishes that exist.
TEST_F(QVMenuNutritionTest, DatedViewCycleAndDishes)
{
    SetNow(2024, 6, 10);
    UseProfile(0);
    QVMenuStateNutrition* n = Open(new QVMenuStateNutrition());
    EXPECT_EQ(n->m_iView, 1);
    EXPECT_EQ(n->m_pNextMealButton->IsEnabled(), 0);
    EXPECT_EQ(n->m_pEveryMealButton->IsEnabled(), 1);
    EXPECT_EQ(Text(n->m_pListALabel[0]), English("TODAYMEAL"));
    EXPECT_EQ(Text(n->m_pListALabel[1]), English("MEALOF") + "\t" + English("QV_TUESDAY") + "\t11\t" +
                                             English("QV_JUNE") + "\t2024");
    EXPECT_STREQ(n->m_sDishPrefix, "LWSUM1BF");
    for (int k = 0; k < kQVNutritionDishes; ++k) EXPECT_EQ(n->m_pMenuItem[k]->IsVisible(), k < 3 ? 1 : 0) << k;
    EXPECT_EQ(Text(n->m_pMenuItem[0]->GetText()), English("LWSUM1BF1"));

    qvHistCall(QVMenuStateNutrition::NutriCallback1, n->m_pListAButton[6], WGEVENT_BUTTON_RELEASED, "6");
    EXPECT_EQ(n->m_iDay, 6);
    EXPECT_STREQ(n->m_sDishPrefix, "LWSUM7BF");
    for (int k = 0; k < kQVNutritionDishes; ++k) EXPECT_EQ(n->m_pMenuItem[k]->IsVisible(), 1) << k;
    EXPECT_EQ(n->m_pListAButton[6]->IsEnabled(), 0);
    EXPECT_EQ(n->m_pListAButton[0]->IsEnabled(), 1);
    EXPECT_EQ(n->m_pListAFocus[6]->GetPiece(0)->GetColor().alpha, 255);

    // Lunch of menu 7 has no dish.
    qvHistCall(QVMenuStateNutrition::NutriCallback2, n->m_pHeader1Button[1], WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_STREQ(n->m_sDishPrefix, "LWSUM7LUN");
    for (int k = 0; k < kQVNutritionDishes; ++k) EXPECT_EQ(n->m_pMenuItem[k]->IsVisible(), 0);
    EXPECT_EQ(n->m_pHeader1Button[1]->IsEnabled(), 0);
    EXPECT_EQ(qvHistSprite(n->m_pHeader1Cell[1]), "NutriLunchFocus");
    EXPECT_EQ(qvHistSprite(n->m_pHeader1Cell[0]), "NutriLunchUnfocus");

    // 28 days after creation the cycle is back at menu 1.
    Close();
    SetNow(2024, 7, 8);
    n = Open(new QVMenuStateNutrition());
    EXPECT_STREQ(n->m_sDishPrefix, "LWSUM1BF");
    EXPECT_EQ(QVMenuStateNutrition_DatedMenu(WGDate(2024, 6, 10), WGDate(2024, 6, 9)), 28);
}

// The seasons' edges in the dated view: 20 March winter, 21 March summer,
// 20 September summer, 21 September winter.
TEST_F(QVMenuNutritionTest, SeasonEdges)
{
    struct Case {
        int month, day;
        const char* season;
    };
    for (const Case c : {Case{3, 20, "WIN"}, Case{3, 21, "SUM"}, Case{9, 20, "SUM"}, Case{9, 21, "WIN"}}) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day));
        SetNow(2025, c.month, c.day);
        UseProfile(1);
        QVMenuStateNutrition* n = Open(new QVMenuStateNutrition());
        EXPECT_EQ(std::string(n->m_sDishPrefix), std::string("TU") + c.season + "1BF");
        Close();
    }
    // Winter's full menu 1 of goal 0.
    SetNow(2025, 1, 5);
    UseProfile(0);
    QVMenuStateNutrition* n = Open(new QVMenuStateNutrition());
    EXPECT_STREQ(n->m_sDishPrefix, "LWWIN1BF");
    for (int k = 0; k < kQVNutritionDishes; ++k) EXPECT_EQ(n->m_pMenuItem[k]->IsVisible(), 1) << k;
}

// The free view: the season tabs, the menu cells' looks (the chosen cell
// stays large and white when hovered and left), switching views keeps the
// choices, and user data out of range is ignored. A goal out of range
// shows no dish.
TEST_F(QVMenuNutritionTest, FreeViewCellsSeasonsAndRanges)
{
    QVProfile* p = UseProfile(0);
    QVMenuStateNutrition* n = Open(new QVMenuStateNutrition());
    qvHistCall(QVMenuStateNutrition::NutriCallback1, n->m_pListAButton[3], WGEVENT_BUTTON_RELEASED, "3");
    qvHistCall(QVMenuStateNutrition::NutriCallback2, n->m_pHeader1Button[3], WGEVENT_BUTTON_RELEASED, "3");
    qvHistCall(QVMenuStateNutrition::NutriCallback0, n->m_pEveryMealButton, WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_EQ(n->m_iView, 0);
    EXPECT_EQ(n->m_pHeader2Button[0]->IsVisible(), 1);
    EXPECT_EQ(n->m_pFrame5[1]->IsVisible(), 0);
    EXPECT_STREQ(n->m_sDishPrefix, "LWSUM1DIN");

    qvHistCall(QVMenuStateNutrition::NutriCallback4, n->m_pHeader2Button[1], WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_EQ(n->m_iSeason, 0);
    EXPECT_STREQ(n->m_sDishPrefix, "LWWIN1DIN");
    EXPECT_EQ(n->m_pHeader2Button[1]->IsEnabled(), 0);
    EXPECT_EQ(qvHistSprite(n->m_pHeader2Left[1]), "NutriHeader1RevertLeft");

    WGButton* cell = n->m_pListBCell[11];
    qvHistCall(QVMenuStateNutrition::NutriCallback3, cell, WGEVENT_BUTTON_RELEASED, "11");
    EXPECT_EQ(n->m_iMenu, 11);
    EXPECT_STREQ(n->m_sDishPrefix, "LWWIN12DIN");
    EXPECT_FLOAT_EQ(cell->m_vScaleTarget.x, n->m_fCellWidth * 1.19f);
    qvHistCall(QVMenuStateNutrition::NutriCallback3, cell, WGEVENT_POINTER_ENTERED, "11");
    qvHistCall(QVMenuStateNutrition::NutriCallback3, cell, WGEVENT_POINTER_LEFT, "11");
    EXPECT_FLOAT_EQ(cell->m_vScaleTarget.x, n->m_fCellWidth * 1.19f);
    // Another cell grows on hover and shrinks on leave.
    WGButton* other = n->m_pListBCell[2];
    qvHistCall(QVMenuStateNutrition::NutriCallback3, other, WGEVENT_POINTER_ENTERED, "2");
    EXPECT_FLOAT_EQ(other->m_vScaleTarget.x, n->m_fCellWidth * 1.19f);
    qvHistCall(QVMenuStateNutrition::NutriCallback3, other, WGEVENT_POINTER_LEFT, "2");
    EXPECT_FLOAT_EQ(other->m_vScaleTarget.x, n->m_fCellWidth);

    // Back to the dated view and again: day, meal, menu and season kept.
    qvHistCall(QVMenuStateNutrition::NutriCallback0, n->m_pNextMealButton, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(n->m_iView, 1);
    EXPECT_EQ(n->m_pListBCell[0]->IsEnabled(), 0);
    EXPECT_EQ(Text(n->m_pListBCell[0]->GetText()), "");
    qvHistCall(QVMenuStateNutrition::NutriCallback0, n->m_pEveryMealButton, WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_EQ(n->m_iDay, 3);
    EXPECT_EQ(n->m_iMeal, 3);
    EXPECT_EQ(n->m_iMenu, 11);
    EXPECT_EQ(n->m_iSeason, 0);
    EXPECT_EQ(Text(n->m_pListBCell[27]->GetText()), "28");

    // Out of range: ignored.
    qvHistCall(QVMenuStateNutrition::NutriCallback1, n->m_pListAButton[0], WGEVENT_BUTTON_RELEASED, "7");
    qvHistCall(QVMenuStateNutrition::NutriCallback2, n->m_pHeader1Button[0], WGEVENT_BUTTON_RELEASED, "4");
    qvHistCall(QVMenuStateNutrition::NutriCallback3, cell, WGEVENT_BUTTON_RELEASED, "28");
    qvHistCall(QVMenuStateNutrition::NutriCallback3, cell, WGEVENT_BUTTON_RELEASED, "-1");
    EXPECT_EQ(n->m_iDay, 3);
    EXPECT_EQ(n->m_iMeal, 3);
    EXPECT_EQ(n->m_iMenu, 11);

    // A goal the tables lack: no dish at all.
    p->m_iGoal = 3;
    n->UpdateMeal();
    EXPECT_STREQ(n->m_sDishPrefix, "");
    for (int k = 0; k < kQVNutritionDishes; ++k) EXPECT_EQ(n->m_pMenuItem[k]->IsVisible(), 0);
    p->m_iGoal = -1;
    n->UpdateMeal();
    for (int k = 0; k < kQVNutritionDishes; ++k) EXPECT_EQ(n->m_pMenuItem[k]->IsVisible(), 0);
}
