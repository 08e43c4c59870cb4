// The history screen beside a plain model of its calendar and week list, in
// one run.
//
// BM_MenuHistoryMonthAndWeek: over a profile of 200 history records (three
// or four a day from 1 May 2024, today 20 June 2024), the screen's month
// change ("ChangeCalendarMonth", a release) and week selection
// ("WeekButtonCallback", a press) back and forth (June to May, a week of
// May, back to June, a week of June), beside a plain model doing the same
// work on plain day numbers: for each of the 42 cells its day, its kind and
// its mark (a scan of the records) or the plan of the day; for the week its
// records, totals, pages and shades. Both sides are checked to agree on the
// marks and the week's records before timing. Target: at most 2x
// (ratio_month_week).
//
// It also counts the allocations of one frame of the application with the
// history screen current and no input (the heap blocks made while the size
// classes are off, so that every request is a block with a new id, beyond
// the ids two probes take with nothing between them): the counter
// allocations_idle_frame, expected 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "QVApplication.h"
#include "QVGame.h"
#include "QVMenuStateHistory.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "WGButton.h"
#include "WGExtensibleImage.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGWidget.h"
#include "host/host_calendar.h"
#include "kestrune_locales.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_font.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_singleton.h"

namespace {

constexpr int32_t kQVBenchHistRecords = 200;

// The menu level with a plain state machine.
class QVBenchHistScene : public WGMiniGame, public QVStateMachine {
public:
    QVBenchHistScene() : WGMiniGame(PLAYER_CONF_DEFAULT), QVStateMachine() { m_sConfigFile = "config/Menu/Menu.cfg"; }
    int32_t Update() override
    {
        QVStateMachine::Update();
        return 1;
    }
};

// ---- the plain model ----

int32_t qvBenchHistDays(int y, int m, int d)
{
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;
    const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}
int32_t qvBenchHistMonthOf(int32_t days)
{
    days += 719468;
    const int32_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int32_t doe = days - era * 146097;
    const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int32_t mp = (5 * doy + 2) / 153;
    return mp < 10 ? mp + 3 : mp - 9;
}
int32_t qvBenchHistWeekday(int32_t days) { return ((days % 7) + 7 + 3) % 7; }

struct QVBenchHistRecord {
    int32_t day;
    int32_t month;
    int32_t minutes;
    int32_t calories;
    int32_t flag;
};

struct QVBenchHistModel {
    std::vector<QVBenchHistRecord> records;
    int32_t today = 0;
    int32_t cycle = 0;
    int32_t goal = 0;
    int32_t cellDay[42] = {};
    int32_t cellKind[42] = {};
    int32_t cellMark[42] = {};  // 10 + history mark, or the plan
    int32_t weeks = 0;
    std::vector<QVBenchHistRecord> list;
    int32_t minutes = 0, calories = 0, pages = 0;
    int32_t shades[kQVHistoryRows] = {};

    int32_t Plan(int32_t day) const
    {
        const int32_t days = day - today;
        if (days < 0) return 2;
        switch (((days + cycle) % 4 + 4) % 4) {
        case 0: return 0;
        case 2: return goal == 0 ? 1 : goal == 1 ? 0 : goal == 2 ? 3 : 2;
        default: return 2;
        }
    }
    void Month(int y, int m)
    {
        const int32_t first = qvBenchHistDays(y, m, 1);
        const int32_t start = first - qvBenchHistWeekday(first);
        weeks = 0;
        for (int32_t i = 0; i < 42; ++i) {
            const int32_t day = start + i;
            const bool inMonth = qvBenchHistMonthOf(day) == m;
            cellDay[i] = day;
            cellKind[i] = !inMonth ? 2 : day == today ? 0 : 1;
            int32_t mark = 0;
            for (const QVBenchHistRecord& r : records)
                if (r.day == day) {
                    if (r.flag) {
                        mark = 1;
                        break;
                    }
                    mark = 2;
                }
            cellMark[i] = mark ? 10 + mark : Plan(day);
            if (inMonth) weeks = i / 7 + 1;
        }
    }
    void Week(int y, int m, int32_t week)
    {
        const int32_t first = qvBenchHistDays(y, m, 1);
        const int32_t start = first - qvBenchHistWeekday(first) + 7 * week;
        list.clear();
        minutes = calories = 0;
        for (const QVBenchHistRecord& r : records)
            if (r.day >= start && r.day < start + 7 && r.month == m) {
                list.push_back(r);
                minutes += r.minutes;
                calories += r.calories;
            }
        pages = int32_t(list.size() + kQVHistoryRows - 1) / kQVHistoryRows;
        if (pages < 1) pages = 1;
        int32_t shade = 0;
        for (int32_t r = 0; r < kQVHistoryRows; ++r) {
            if (r < int32_t(list.size())) {
                if (r == 0 || list[size_t(r)].day != list[size_t(r - 1)].day) shade = 1 - shade;
                shades[r] = shade;
            } else {
                shades[r] = 1;
            }
        }
    }
};

// ---- the screen ----

struct QVBenchHist {
    QVApplication* app = nullptr;
    QVBenchHistScene* scene = nullptr;
    QVMenuStateHistory* state = nullptr;
    QVBenchHistModel model;
};

QVBenchHist& QVBenchHistStart()
{
    static QVBenchHist b;
    if (b.state) return b;
    zu_bench_wgstartengine();
    QVGame_link();
    zu_font_install();
    host::CalendarTime now{};
    now.year = 2024;
    now.month = 5;  // June
    now.day = 20;
    now.hour = 12;
    host::calendarSetNow(now);
    WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
    b.app = zu_singleton<QVApplication>::getinstance();
    zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_EN);

    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->SetCurrentProfile(0);
    QVProfile* p = profiles->GetCurrentProfile();
    p->Init();
    p->SetIsUsed(1);
    // Three or four records a day from 1 May, in date order.
    for (int32_t i = 0; i < kQVBenchHistRecords; ++i) {
        QVHistoryElement& e = p->m_aHistory[i];
        e.m_oDate = WGDate(2024, 5, 1);
        e.m_oDate.AddDays(i * 2 / 7);
        e.m_bRecommended = uint8_t(i % 5 == 0);
        e.m_iDuration = uint8_t(20 + i % 50);
        e.m_iCalories = 50 + i;
        for (int32_t k = 0; k < kQVResultClasses; ++k) e.m_aClasses[k] = uint8_t((i + k) % 3);
    }
    p->m_iHistoryStart = 0;
    p->m_iHistoryCount = uint8_t(kQVBenchHistRecords);

    QVBenchHistModel& m = b.model;
    m.today = qvBenchHistDays(2024, 6, 20);
    m.cycle = p->GetPlanningCycle();
    m.goal = p->GetGoalType();
    for (int32_t i = 0; i < kQVBenchHistRecords; ++i) {
        const QVHistoryElement* e = p->GetHistoryAt(i);
        m.records.push_back({qvBenchHistDays(e->m_oDate.GetYear(), e->m_oDate.GetMonth(), e->m_oDate.GetDay()),
                             e->m_oDate.GetMonth(), e->m_iDuration, e->m_iCalories, e->m_bRecommended});
    }
    m.list.reserve(kQVBenchHistRecords);

    b.scene = new QVBenchHistScene();
    b.scene->Load();
    b.app->AfterGameLoad();
    b.scene->Install();
    b.scene->Start();
    b.state = new QVMenuStateHistory();
    b.scene->ChangeState(b.state);
    b.scene->QVStateMachine::Update();
    return b;
}

char qvBenchHistBack[] = "-1";
char qvBenchHistAhead[] = "1";
char qvBenchHistWeekMay[] = "1";
char qvBenchHistWeekJune[] = "2";

// June to May, a week of May, back to June, a week of June.
void qvBenchHistScreenWork(QVMenuStateHistory* s)
{
    QVMenuStateHistory::ChangeCalendarMonth(s->m_pHeader0LeftArrow, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                            qvBenchHistBack);
    QVMenuStateHistory::WeekButtonCallback(s->m_pWeekBackground[1], WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                           qvBenchHistWeekMay);
    QVMenuStateHistory::ChangeCalendarMonth(s->m_pHeader0RightArrow, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                            qvBenchHistAhead);
    QVMenuStateHistory::WeekButtonCallback(s->m_pWeekBackground[2], WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                           qvBenchHistWeekJune);
}

void qvBenchHistModelWork(QVBenchHistModel& m)
{
    m.Month(2024, 5);
    m.Week(2024, 5, 1);
    m.Month(2024, 6);
    m.Week(2024, 6, 2);
}

// The id of a heap block made now: ids grow by one with every block made,
// and the probe is the newest block.
int32_t qvBenchHistProbeId()
{
    void* probe = zu_mem_allocdebug(4096, "bench_menuhistory", __LINE__);
    int32_t newest = 0;
    for (int32_t n = 0, count = zu_lowmem_getnbusedblock(); n < count; ++n)
        if (zu_lowmem_getblockid(n) > newest) newest = zu_lowmem_getblockid(n);
    zu_mem_deallocdebug(probe, "bench_menuhistory", __LINE__);
    return newest;
}

void BM_MenuHistoryMonthAndWeek(benchmark::State& state)
{
    QVBenchHist& b = QVBenchHistStart();
    QVMenuStateHistory* s = b.state;

    // Both sides agree on the marks of June and on a week of June.
    qvBenchHistScreenWork(s);
    qvBenchHistModelWork(b.model);
    QVProfile* p = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
    int32_t agree = s->m_iNbWeeks == b.model.weeks && s->m_pList->getnbcell() == int32_t(b.model.list.size()) &&
                    s->m_iNbPages == b.model.pages;
    for (int32_t i = 0; i < 42; ++i) {
        WGDate day(2024, 6, 1);
        day.AddDays(b.model.cellDay[i] - qvBenchHistDays(2024, 6, 1));
        const int32_t mark = p->GetHistoryElementType(day);
        const int32_t expected = mark ? 10 + mark : p->GetPlanningExType(day);
        agree &= expected == b.model.cellMark[i];
    }
    if (!agree) {
        state.SkipWithError("the screen and the plain model disagree");
        return;
    }

    zu_bench_compare(
        state, "ratio_month_week", [&] { qvBenchHistScreenWork(s); }, [&] { qvBenchHistModelWork(b.model); });
    state.counters["target_ratio_month_week_max"] = 2.0;
    state.counters["records"] = double(p->GetHistoryCount());

    // One frame without input: blocks made while the size classes are off.
    // A probe's id also counts the free remainder its block was split from,
    // so the ids two probes take with nothing between them are the
    // baseline: a frame that makes no block moves them as much.
    zu_bench_wgframe(b.app, b.scene);
    zu_mem_nofreelist();
    const int32_t idle0 = qvBenchHistProbeId();
    const int32_t idle1 = qvBenchHistProbeId();
    const int32_t before = qvBenchHistProbeId();
    zu_bench_wgframe(b.app, b.scene);
    const int32_t after = qvBenchHistProbeId();
    zu_mem_usefreelist();
    state.counters["allocations_idle_frame"] = double((after - before) - (idle1 - idle0));
}
BENCHMARK(BM_MenuHistoryMonthAndWeek)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
