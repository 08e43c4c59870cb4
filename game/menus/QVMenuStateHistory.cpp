#include "QVMenuStateHistory.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "QVMenuUserData.h"
#include "QVProfileManager.h"
#include "QVWideText.h"
#include "WGButton.h"
#include "WGCursor.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSpriteSetManager.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVHistoryScreenName = "HistoryScreen";
constexpr const char* kQVHistoryScreenFile = "config/Screen/History";

constexpr Color kQVHistoryWhite = {255, 255, 255, 255};
constexpr Color kQVHistoryPink = {255, 0, 121, 255};
constexpr Color kQVHistoryRed = {255, 0, 0, 255};
constexpr Color kQVHistoryDark = {18, 13, 17, 255};
constexpr Color kQVHistoryShadeText = {80, 73, 76, 255};
constexpr int32_t kQVHistoryDimmedAlpha = 96;
// The days' fonts.
constexpr char kQVHistoryTodayFont[] = "Font_CurrentDay";
constexpr char kQVHistoryDayFont[] = "Font_Enigmatic";

// Plan of a day without a record (the profile's planner).
constexpr int32_t kQVHistoryPlanStrength = 0;
constexpr int32_t kQVHistoryPlanCardio = 1;
constexpr int32_t kQVHistoryPlanStretch = 3;

constexpr const char* kQVHistoryMedalSprites[4] = {"CalTime", "CalBurger", "CalLaurel", "CalTrop"};
constexpr const char* kQVHistoryWeekSprites[2][3] = {{"CalWeekLeft", "CalWeekMid", "CalWeekRight"},
                                                     {"CalWeekFocusLeft", "CalWeekFocusMid", "CalWeekFocusRight"}};
// By shade: shade 0 takes the second look, shade 1 the first.
constexpr const char* kQVHistoryRowSprites[2][3] = {{"CalListLeft1", "CalListMiddle1", "CalListRight1"},
                                                    {"CalListLeft0", "CalListMiddle0", "CalListRight0"}};

// The sprites shown through the screen's slots (names fixed, or a word and
// a grade below QVMenuStateHistory::kSpriteGrades).
enum : int32_t {
    kQVSlotHistoryCircle,
    kQVSlotHistory,
    kQVSlotRenfo,
    kQVSlotCardio,
    kQVSlotStretch,
    kQVSlotToday,
    kQVSlotCell,
    kQVSlotWeek,                                                         // [lit][piece]
    kQVSlotRow = kQVSlotWeek + 6,                                        // [look][piece]
    kQVSlotMedal = kQVSlotRow + 6,                                       // [medal][grade]
    kQVSlotNote = kQVSlotMedal + 4 * QVMenuStateHistory::kSpriteGrades,  // [grade]
    kQVSlotEnd = kQVSlotNote + QVMenuStateHistory::kSpriteGrades
};
static_assert(kQVSlotEnd <= QVMenuStateHistory::kSpriteSlots);

WGLocales* qvHistoryLocales() { return zu_singleton<WGLocales>::getinstance(); }

QVProfile* qvHistoryProfile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

void qvHistoryCursorStandard()
{
    if (WGCursor* cursor = zu_singleton<WGCursor>::getinstanceifexists())
        cursor->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
}

template <class T> T* qvHistoryFind(QVMenuScreen* screen, const char* name)
{
    return dynamic_cast<T*>(screen->FindWidget(name));
}

// The widget name of a word followed by one or two numbers and a word.
const char* qvHistoryName(char* out, size_t size, const char* word, int32_t a, int32_t b, const char* tail)
{
    if (b >= 0) std::snprintf(out, size, "%s%d%d%s", word, int(a), int(b), tail);
    else std::snprintf(out, size, "%s%d%s", word, int(a), tail);
    return out;
}

// Calories, a tab and the unit's text.
void qvHistoryWriteCalories(QVWideTextWriter& text, int32_t calories, const char16_t* unit)
{
    if (calories < 10) text.AppendAscii("0");
    text.AppendDecimal(calories);
    text.AppendAscii("\t");
    text.Append(unit);
}

// Minutes as the list writes them: "1h05'", "45'", "00'".
void qvHistoryWriteDuration(QVWideTextWriter& text, int32_t minutes)
{
    if (minutes >= 60) {
        text.AppendDecimal(minutes / 60);
        text.AppendAscii("h");
        minutes %= 60;
    }
    if (minutes < 10) text.AppendAscii("0");
    text.AppendDecimal(minutes);
    text.AppendAscii("'");
}

bool qvHistorySameMonth(const WGDate& date, int32_t year, int32_t month)
{
    return date.GetYear() == year && date.GetMonth() == month;
}

int32_t qvHistoryDayNumberOf(int32_t year, int32_t month, int32_t day);

// The day's number in the proleptic Gregorian calendar (consecutive days,
// consecutive numbers).
int32_t qvHistoryDayNumber(const WGDate& date)
{
    return qvHistoryDayNumberOf(date.GetYear(), date.GetMonth(), date.GetDay());
}

// The day number of a year, month (1 to 12) and day (qvHistoryDayNumber's).
int32_t qvHistoryDayNumberOf(int32_t year, int32_t month, int32_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int32_t era = (year >= 0 ? year : year - 399) / 400;
    const int32_t yearOfEra = year - era * 400;
    const int32_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

// The Monday of week row 0 of a month's calendar of a plain year, as a day
// number (day number 0 was a Wednesday).
int32_t qvHistoryFirstMonday(int32_t year, int32_t month)
{
    const int32_t first = qvHistoryDayNumberOf(year, month, 1);
    return first - (first + 2) % 7;
}

// The year, month (1 to 12) and day of a day number (qvHistoryDayNumber's
// inverse).
void qvHistoryCivil(int32_t number, int32_t* year, int32_t* month, int32_t* day)
{
    const int32_t era = (number >= 0 ? number : number - 146096) / 146097;
    const int32_t dayOfEra = number - era * 146097;
    const int32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int32_t mp = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

// The number of days of a month (1 to 12) of the proleptic Gregorian calendar.
int32_t qvHistoryMonthDays(int32_t year, int32_t month)
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 2) return kDays[month - 1];
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
}

// Years whose days the calendar steps by day numbers: far inside the
// calendar's tick range, where a day's ticks added to a date give the next
// day's date.
bool qvHistoryPlainYear(int32_t year) { return year >= 1 && year <= 9999; }

// The history marks of the calendar's cells from the one whose day number is
// `first` (as QVProfile::GetHistoryElementType gives them day by day): 1 when
// a workout of the day was recommended, else 2 when there was one, in one
// pass over the records.
[[gnu::noinline]] void qvHistoryMarkCells(const QVProfile* profile, int32_t first, int32_t* marks)
{
    // A day number is its month's plus the day: records of one month in a
    // row (as they are kept, in date order) take their month's once.
    bool monthKnown = false;
    int32_t knownYear = 0, knownMonth = 0, monthBase = 0;
    // The ring read in place (GetHistoryAt's order: from the oldest; its
    // slot (start + i) % size stepped without a division).
    const QVHistoryElement* ring = profile->m_aHistory;
    for (int32_t i = 0, n = profile->GetHistoryCount(), slot = profile->GetHistoryStart() % kQVHistorySize; i < n;
         ++i, slot = slot + 1 == kQVHistorySize ? 0 : slot + 1) {
        const QVHistoryElement* record = &ring[slot];
        const zu_tcalendar& time = record->m_oDate.m_Time;
        if (!monthKnown || time.month != knownMonth || time.year != knownYear) {
            monthKnown = true;
            knownYear = time.year;
            knownMonth = time.month;
            monthBase = qvHistoryDayNumber(record->m_oDate) - time.day;
        }
        const uint32_t cell = uint32_t(monthBase + time.day - first);
        if (cell >= uint32_t(kQVHistoryWeeks * kQVHistoryDays)) continue;
        if (record->m_bRecommended) marks[cell] = 1;
        else if (marks[cell] == 0) marks[cell] = 2;
    }
}

// The Monday of week row `week` of a month's calendar.
WGDate qvHistoryRowMonday(int32_t year, int32_t month, int32_t week)
{
    WGDate date(year, month, 1);
    date.AddDays(7 * week - date.GetDayNum());
    return date;
}

WGDate qvHistoryDate(int32_t year, int32_t month, int32_t day) { return WGDate(year, month, day); }

void qvHistorySetLabel(WGLabel* label, const char16_t* text)
{
    if (label) label->SetText(text, 1, 0, -1.0f);
}


// FNV-1a of a name's bytes.
uint32_t qvHistoryHash(const char* name)
{
    uint32_t h = 2166136261u;
    for (; *name; ++name) h = (h ^ uint8_t(*name)) * 16777619u;
    return h;
}

// A word followed by a number of 0 or more (a sprite's name), cut to fit.
const char* qvHistorySpriteName(char* out, size_t size, const char* word, int32_t number)
{
    char digits[12];
    int32_t n = 0;
    uint32_t v = uint32_t(number < 0 ? 0 : number);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    size_t at = 0;
    for (; *word && at + 1 < size; ++word) out[at++] = *word;
    while (n > 0 && at + 1 < size) out[at++] = digits[--n];
    out[at] = 0;
    return out;
}

// The listed week's records: a typed list over a fast-array record, whose
// buffer is kept when the list is emptied (every week's list is made in it
// again).
zu_xarraytemplate<QVHistoryElement*>* qvHistoryNewList()
{
    using List = zu_xarraytemplate<QVHistoryElement*>;
    auto* list = new List();
    zu_txarray* plain = list->ptr;
    zu_xarray_setparentclass(plain, nullptr, nullptr);
    zu_xarray_freedebug(plain, "QVMenuStateHistory.cpp", __LINE__);
    list->ptr = zu_xarray_newfastarraydebug(int32_t(sizeof(QVHistoryElement*)), "QVMenuStateHistory.cpp", __LINE__);
    zu_xarray_setparentclass(list->ptr, list, List::deleteclass);
    return list;
}

QVMenuStateHistory* qvHistoryState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateHistory*>(widget->GetScreen()) : nullptr;
}

}  // namespace

const char* const QVMenuStateHistory::sc_aMonthIds[12] = {
    "QV_JANUARY", "QV_FEBRUARY", "QV_MARCH",     "QV_APRIL",   "QV_MAY",      "QV_JUNE",
    "QV_JULY",    "QV_AUGUST",   "QV_SEPTEMBER", "QV_OCTOBER", "QV_NOVEMBER", "QV_DECEMBER"};

void QVMenuStateHistory_AppendDuration(char16_t* text, int32_t units, int32_t minutes)
{
    QVWideTextWriter writer(text, units);
    qvHistoryWriteDuration(writer, minutes);
}

void QVMenuStateHistory_AppendCalories(char16_t* text, int32_t units, int32_t calories)
{
    QVWideTextWriter writer(text, units);
    qvHistoryWriteCalories(writer, calories, qvHistoryLocales()->GetUnicodeFromID("DEFAULT"));
}

QVMenuStateHistory::QVMenuStateHistory()
    : QVMenuScreen(), QVState(), m_pDateLbl(nullptr), m_wDateText{}, m_pHeader0LeftArrow(nullptr),
      m_pHeader0RightArrow(nullptr), m_pWeekBackground{}, m_pDayCell{}, m_pDayIcon{}, m_pDayLabel{}, m_wDayText{},
      m_pHeader1Week(nullptr), m_wWeekText{}, m_aRows{}, m_pHeader2LeftArrow(nullptr), m_pHeader2RightArrow(nullptr),
      m_pHeader2Duration(nullptr), m_pHeader2Cals(nullptr), m_pHeader2Pages(nullptr), m_wDurationText{},
      m_wCalsText{}, m_wPagesText{}, m_oToday(), m_iShownYear(0), m_iShownMonth(1), m_iMonthOffset(0),
      m_iNbWeeks(0), m_iPage(0), m_iSelectedWeek(-1), m_iNbPages(1), m_iListMonth(0), m_iListYear(0),
      m_pList(qvHistoryNewList()), m_aSprites{}, m_iNbSprites(0), m_aTexts{}, m_iNbTexts(0), m_aTextSlots{},
      m_aSpare{}, m_iNbSpare(0)
{
    std::memset(m_aSpriteIndex, 0xff, sizeof m_aSpriteIndex);
    for (int16_t& slot : m_aSpriteSlots) slot = kSpriteSlotUnknown;
}

int32_t QVMenuStateHistory::KeepSprite(const char* name)
{
    const uint32_t hash = qvHistoryHash(name);
    // The kept names are found through an open table of their indices by
    // hash (twice as many places as names: never full).
    uint32_t place = hash % kSpriteIndexSize;
    for (; m_aSpriteIndex[place] >= 0; place = (place + 1) % kSpriteIndexSize) {
        const SpriteRef& ref = m_aSprites[m_aSpriteIndex[place]];
        if (ref.hash == hash && std::strcmp(ref.name, name) == 0) return m_aSpriteIndex[place];
    }
    if (m_iNbSprites >= kCacheSize || std::strlen(name) >= sizeof m_aSprites[0].name) return -1;
    WGSpriteSetManager* sets = zu_singleton<WGSpriteSetManager>::getinstanceifexists();
    m_aSpriteIndex[place] = int8_t(m_iNbSprites);
    SpriteRef& ref = m_aSprites[m_iNbSprites];
    std::snprintf(ref.name, sizeof ref.name, "%s", name);
    ref.hash = hash;
    ref.sprite = sets ? sets->GetSprite(name) : nullptr;
    return m_iNbSprites++;
}

void QVMenuStateHistory::ShowKeptSprite(WGImage* image, int32_t kept, const char* name)
{
    // An image shows a known sprite directly; one without a sprite yet, or a
    // name past the cache, takes the lookup by name.
    if (kept >= 0) {
        const SpriteRef& ref = m_aSprites[kept];
        WGSprite* shown = image->GetSprite();
        if (ref.sprite && shown) {
            if (shown != ref.sprite) image->SetSprite(ref.sprite);
            return;
        }
        name = ref.name;
    }
    image->SetSprite(name);
}

void QVMenuStateHistory::ShowSprite(WGImage* image, const char* name)
{
    if (!image || !name) return;
    ShowKeptSprite(image, KeepSprite(name), name);
}

void QVMenuStateHistory::ShowSlotSprite(WGImage* image, int32_t slot, const char* name)
{
    if (!image) return;
    int16_t& kept = m_aSpriteSlots[slot];
    if (kept == kSpriteSlotUnknown) kept = int16_t(KeepSprite(name));
    ShowKeptSprite(image, kept, name);
}

void QVMenuStateHistory::ShowGradeSprite(WGImage* image, int32_t slot, const char* word, int32_t grade)
{
    if (!image) return;
    char name[32];
    if (grade >= 0 && grade < kSpriteGrades) {
        int16_t& kept = m_aSpriteSlots[slot + grade];
        if (kept == kSpriteSlotUnknown) kept = int16_t(KeepSprite(qvHistorySpriteName(name, sizeof name, word, grade)));
        if (kept >= 0) {
            ShowKeptSprite(image, kept, nullptr);
            return;
        }
    }
    ShowSprite(image, qvHistorySpriteName(name, sizeof name, word, grade));
}

const char16_t* QVMenuStateHistory::LocalText(const char* id)
{
    // An address answered before is found in its slot (the same name, the
    // same text; a slot holds the last address answered through it).
    TextRef& slot = m_aTextSlots[(uintptr_t(id) >> 3) % kTextSlots];
    if (id && slot.id == id) return slot.text;
    const char16_t* text = LookUpText(id);
    if (id) slot = {id, text};
    return text;
}

const char16_t* QVMenuStateHistory::LookUpText(const char* id)
{
    // The code's names by address first (the same name, the same text).
    for (int32_t i = 0; i < m_iNbTexts; ++i)
        if (m_aTexts[i].id == id) return m_aTexts[i].text;
    for (int32_t i = 0; i < m_iNbTexts; ++i)
        if (std::strcmp(m_aTexts[i].id, id) == 0) return m_aTexts[i].text;
    const char16_t* text = qvHistoryLocales()->GetUnicodeFromID(id);
    if (m_iNbTexts < kCacheSize) m_aTexts[m_iNbTexts++] = {id, text};
    return text;
}

QVMenuStateHistory::~QVMenuStateHistory()
{
    if (m_pList) {
        for (int32_t i = 0, n = m_pList->getnbcell(); i < n; ++i) delete *(*m_pList)[i];
        m_pList->free();
        m_pList = nullptr;
    }
    for (int32_t i = 0; i < m_iNbSpare; ++i) delete m_aSpare[i];
    m_iNbSpare = 0;
}

void QVMenuStateHistory::InitState()
{
    QVMenuScreenDesc desc(kQVHistoryScreenName, 1);
    Create(&desc);
}

void QVMenuStateHistory::UpdateState() {}

void QVMenuStateHistory::EndState() {}

int32_t QVMenuStateHistory::CreateButtons() { return 1; }

int32_t QVMenuStateHistory::CreateLogos()
{
    if (AddWidgets(kQVHistoryScreenFile) == 0) return 0;
    char name[64];
    m_pDateLbl = qvHistoryFind<WGLabel>(this, "DateLbl");
    qvHistorySetLabel(m_pDateLbl, m_wDateText);
    m_pHeader0LeftArrow = qvHistoryFind<WGButton>(this, "Header0LeftArrow");
    m_pHeader0RightArrow = qvHistoryFind<WGButton>(this, "Header0RightArrow");
    for (int32_t w = 0; w < kQVHistoryWeeks; ++w) {
        m_pWeekBackground[w] =
            qvHistoryFind<WGExtensibleImage>(this, qvHistoryName(name, sizeof name, sc_sBackgroundId, w, -1, ""));
        for (int32_t d = 0; d < kQVHistoryDays; ++d) {
            m_pDayCell[w][d] = qvHistoryFind<WGImage>(this, qvHistoryName(name, sizeof name, sc_sDayCellId, w, d, ""));
            m_pDayIcon[w][d] =
                qvHistoryFind<WGImage>(this, qvHistoryName(name, sizeof name, sc_sDayCellId, w, d, sc_sDayIconId));
            m_pDayLabel[w][d] =
                qvHistoryFind<WGLabel>(this, qvHistoryName(name, sizeof name, sc_sDayCellId, w, d, sc_sDayLabelId));
            qvHistorySetLabel(m_pDayLabel[w][d], m_wDayText[w][d]);
        }
    }
    m_pHeader1Week = qvHistoryFind<WGLabel>(this, "Header1Week");
    qvHistorySetLabel(m_pHeader1Week, m_wWeekText);
    for (int32_t r = 0; r < kQVHistoryRows; ++r) {
        Row& row = m_aRows[r];
        row.pBar = qvHistoryFind<WGExtensibleImage>(this, qvHistoryName(name, sizeof name, sc_sListId, r, -1, ""));
        row.pDate = qvHistoryFind<WGLabel>(this, qvHistoryName(name, sizeof name, sc_sListId, r, -1, sc_sListDateId));
        row.pDuration =
            qvHistoryFind<WGLabel>(this, qvHistoryName(name, sizeof name, sc_sListId, r, -1, sc_sListDurationId));
        row.pCal = qvHistoryFind<WGLabel>(this, qvHistoryName(name, sizeof name, sc_sListId, r, -1, sc_sListCalId));
        qvHistorySetLabel(row.pDate, row.wDate);
        qvHistorySetLabel(row.pDuration, row.wDuration);
        qvHistorySetLabel(row.pCal, row.wCal);
        const char* medals[4] = {sc_sListTimeId, sc_sListBurgerId, sc_sListLaurelId, sc_sListTrophId};
        for (int32_t m = 0; m < 4; ++m)
            row.pMedals[m] = qvHistoryFind<WGImage>(this, qvHistoryName(name, sizeof name, sc_sListId, r, -1, medals[m]));
        row.pNote = qvHistoryFind<WGImage>(this, qvHistoryName(name, sizeof name, sc_sListId, r, -1, sc_sListScoreId));
    }
    m_pHeader2LeftArrow = qvHistoryFind<WGButton>(this, "Header2LeftArrow");
    m_pHeader2RightArrow = qvHistoryFind<WGButton>(this, "Header2RightArrow");
    m_pHeader2Duration = qvHistoryFind<WGLabel>(this, "Header2Duration");
    m_pHeader2Cals = qvHistoryFind<WGLabel>(this, "Header2Cals");
    m_pHeader2Pages = qvHistoryFind<WGLabel>(this, "Header2Pages");
    qvHistorySetLabel(m_pHeader2Duration, m_wDurationText);
    qvHistorySetLabel(m_pHeader2Cals, m_wCalsText);
    qvHistorySetLabel(m_pHeader2Pages, m_wPagesText);
    if (WGLabel* kcal = qvHistoryFind<WGLabel>(this, "Header1KCal")) kcal->SetTextFromID("CAL", 1, 0, -1.0f);

    m_iShownYear = m_oToday.GetYear();
    m_iShownMonth = m_oToday.GetMonth();
    if (UpdateCalendar() == 0) return 0;
    return UpdateListData(0, 0, -1);
}

int32_t QVMenuStateHistory::UpdateCalendar()
{
    m_wDateText[0] = 0;
    {
        QVWideTextWriter title(m_wDateText, kQVHistoryLongText);
        title.Append(LocalText(sc_aMonthIds[m_iShownMonth - 1]));
        title.AppendAscii("\t");
        title.AppendDecimal(m_iShownYear);
    }
    qvHistorySetLabel(m_pDateLbl, m_wDateText);

    // The first cell's date (in a plain year its day number gives it, as
    // the dates' own arithmetic does).
    const bool plain = qvHistoryPlainYear(m_iShownYear);
    WGDate date = plain ? m_oToday : qvHistoryRowMonday(m_iShownYear, m_iShownMonth, 0);
    // The history marks of the grid's days in one pass over the records (as
    // QVProfile::GetHistoryElementType gives them day by day): 1 when a
    // workout of the day was recommended, else 2 when there was one.
    int32_t marks[kQVHistoryWeeks * kQVHistoryDays] = {};
    const int32_t first = plain ? qvHistoryFirstMonday(m_iShownYear, m_iShownMonth) : qvHistoryDayNumber(date);
    const QVProfile* profile = qvHistoryProfile();
    qvHistoryMarkCells(profile, first, marks);
    m_iNbWeeks = 1;
    if (qvHistoryPlainYear(m_iShownYear)) {
        // The cells' dates from day numbers, and the plan from the number of
        // days after today's (now read once, when a day first needs it), as
        // the dates' own arithmetic gives them.
        bool nowRead = false;
        int32_t now = 0;
        int32_t year = 0, month = 0, day = 0;
        qvHistoryCivil(first, &year, &month, &day);
        int32_t monthDays = qvHistoryMonthDays(year, month);
        const int32_t todayYear = m_oToday.GetYear(), todayMonth = m_oToday.GetMonth(), todayDay = m_oToday.GetDay();
        for (int32_t w = 0; w < kQVHistoryWeeks; ++w) {
            for (int32_t d = 0; d < kQVHistoryDays; ++d) {
                const int32_t number = first + w * kQVHistoryDays + d;
                int32_t kind = 1;
                if (year != m_iShownYear || month != m_iShownMonth) kind = 2;
                else if (year == todayYear && month == todayMonth && day == todayDay)
                    kind = 0;
                const int32_t mark = marks[w * kQVHistoryDays + d];
                int32_t plan = -1;
                if (mark == 0 && m_pDayIcon[w][d]) {
                    if (!nowRead) {
                        const WGDate today;
                        if (!qvHistoryPlainYear(today.GetYear())) {
                            plan = profile->GetPlanningExType(qvHistoryDate(year, month, day));
                        } else {
                            now = qvHistoryDayNumber(today);
                            nowRead = true;
                        }
                    }
                    if (nowRead) plan = profile->GetPlanningExTypeInDays(number - now);
                }
                ShowCell(w, d, day, kind, mark, plan);
                // The next day.
                if (++day > monthDays) {
                    day = 1;
                    if (++month > 12) {
                        month = 1;
                        ++year;
                    }
                    monthDays = qvHistoryMonthDays(year, month);
                }
            }
            if (w + 1 < kQVHistoryWeeks && year == m_iShownYear && month == m_iShownMonth) ++m_iNbWeeks;
        }
    } else {
        for (int32_t w = 0; w < kQVHistoryWeeks; ++w) {
            for (int32_t d = 0; d < kQVHistoryDays; ++d) {
                UpdateCell(date, w, d, marks[w * kQVHistoryDays + d]);
                date.AddDays(1);
            }
            if (w + 1 < kQVHistoryWeeks && qvHistorySameMonth(date, m_iShownYear, m_iShownMonth)) ++m_iNbWeeks;
        }
    }
    SetWeekColors(-1);
    if (m_pHeader0LeftArrow) m_pHeader0LeftArrow->SetEnabled(m_iMonthOffset != -1);
    if (m_pHeader0RightArrow) m_pHeader0RightArrow->SetEnabled(m_iMonthOffset != 1);
    return 1;
}

void QVMenuStateHistory::UpdateCell(const WGDate& date, int32_t week, int32_t day, int32_t mark)
{
    int32_t kind = 1;
    if (!qvHistorySameMonth(date, m_iShownYear, m_iShownMonth)) kind = 2;
    else if (date.Compare(m_oToday) == 0) kind = 0;
    const int32_t plan = mark == 0 && m_pDayIcon[week][day] ? qvHistoryProfile()->GetPlanningExType(date) : -1;
    ShowCell(week, day, date.GetDay(), kind, mark, plan);
}

void QVMenuStateHistory::ShowCell(int32_t week, int32_t day, int32_t dayOfMonth, int32_t kind, int32_t mark,
                                  int32_t plan)
{
    char16_t* text = m_wDayText[week][day];
    if (dayOfMonth >= 0 && dayOfMonth < 100) {
        // The one or two digits the bounded append would write.
        int32_t n = 0;
        if (dayOfMonth >= 10) text[n++] = char16_t(u'0' + dayOfMonth / 10);
        text[n++] = char16_t(u'0' + dayOfMonth % 10);
        text[n] = 0;
    } else {
        text[0] = 0;
        QVWideText_AppendDecimal(text, kQVHistoryShortText, dayOfMonth);
    }
    qvHistorySetLabel(m_pDayLabel[week][day], text);
    SetCellColor(kind, week, day);

    WGImage* icon = m_pDayIcon[week][day];
    if (!icon) return;
    icon->SetVisible(1);
    switch (mark) {
    case 1: ShowSlotSprite(icon, kQVSlotHistoryCircle, "CalHistoryCircle"); return;
    case 2: ShowSlotSprite(icon, kQVSlotHistory, "CalHistory"); return;
    default: break;
    }
    switch (plan) {
    case kQVHistoryPlanStrength: ShowSlotSprite(icon, kQVSlotRenfo, "CalRenfo"); break;
    case kQVHistoryPlanCardio: ShowSlotSprite(icon, kQVSlotCardio, "CalCardio"); break;
    case kQVHistoryPlanStretch: ShowSlotSprite(icon, kQVSlotStretch, "CalStretch"); break;
    default: icon->SetVisible(0); break;
    }
}

void QVMenuStateHistory::SetCellColor(int32_t kind, int32_t week, int32_t day)
{
    const bool today = kind == 0;
    ShowSlotSprite(m_pDayCell[week][day], today ? kQVSlotToday : kQVSlotCell, today ? "CalToday" : "CalCell");
    const int32_t alpha = kind == 2 ? kQVHistoryDimmedAlpha : 255;
    if (WGLabel* label = m_pDayLabel[week][day]) {
        // The font and its size change only when the day's look changes:
        // the text just set was measured with the label's own.
        const char* font = today ? kQVHistoryTodayFont : kQVHistoryDayFont;
        const zu_vector2d size = today ? zu_vector2d(12.8f, 15.5f) : zu_vector2d(4.5f, 5.4f);
        // The name compared with its terminator (the label's buffer holds 512
        // bytes: strcmp's answer, read at once).
        const bool sameFont = std::memcmp(label->GetFontName(), font, today ? sizeof kQVHistoryTodayFont
                                                                            : sizeof kQVHistoryDayFont) == 0;
        if (!sameFont) label->SetFontName(zu_string(font));
        // The colour with the cell's alpha in one call (the colour, then the
        // alpha, leave the same).
        Color color = today ? kQVHistoryWhite : kQVHistoryPink;
        color.alpha = alpha;
        label->SetColor(color);
        if (!sameFont || label->m_fFontSizeX != size.x || label->m_fFontSizeY != size.y) label->SetFontSize(size);
        label->SetY((today ? 77.5f : 85.5f) + 22.6f * float(week));
    }
    if (WGImage* icon = m_pDayIcon[week][day]) {
        Color color = today ? kQVHistoryRed : kQVHistoryPink;
        color.alpha = alpha;
        icon->SetColor(color);
    }
}

void QVMenuStateHistory::SetWeekColors(int32_t hovered)
{
    const bool listedShown = m_iListYear == m_iShownYear && m_iListMonth == m_iShownMonth;
    for (int32_t w = 0; w < kQVHistoryWeeks; ++w) {
        const bool lit = w == hovered || (w == m_iSelectedWeek && listedShown);
        if (WGExtensibleImage* bar = m_pWeekBackground[w])
            for (int32_t p = 0; p < 3; ++p)
                ShowSlotSprite(bar->GetPiece(p), kQVSlotWeek + (lit ? 3 : 0) + p,
                               kQVHistoryWeekSprites[lit ? 1 : 0][p]);
    }
}

int32_t QVMenuStateHistory::UpdateListData(int32_t year, int32_t month, int32_t week)
{
    m_iListYear = year;
    m_iListMonth = month;
    m_iSelectedWeek = week;
    // The listed copies are kept for the next list (at most a history's
    // worth), any past them deleted.
    for (int32_t i = 0, n = m_pList->getnbcell(); i < n; ++i) {
        QVHistoryElement* element = *(*m_pList)[i];
        if (m_iNbSpare < kQVHistorySize) m_aSpare[m_iNbSpare++] = element;
        else delete element;
    }
    m_pList->removeall();

    // A week of no month (the empty list, or a month out of range) lists nothing.
    if (week != -1 && month >= 1 && month <= 12) {
        // The row's Monday and the next one; in a plain year and a row of
        // the grid from day numbers, as the dates' own arithmetic gives them.
        const bool plainRow = qvHistoryPlainYear(year) && week >= 0 && week < kQVHistoryWeeks;
        WGDate start = m_oToday, end = m_oToday;
        int32_t rowLast = 0;  // the row's last day in the month, when the row has one
        if (plainRow) {
            const int32_t monday = qvHistoryFirstMonday(year, month) + kQVHistoryDays * week;
            int32_t y = 0, m = 0, d = 0;
            qvHistoryCivil(monday, &y, &m, &d);
            start = qvHistoryDate(y, m, d);
            qvHistoryCivil(monday + kQVHistoryDays, &y, &m, &d);
            end = qvHistoryDate(y, m, d);
            const int32_t firstOfMonth = qvHistoryDayNumberOf(year, month, 1);
            const int32_t lastOfMonth = firstOfMonth + qvHistoryMonthDays(year, month) - 1;
            const int32_t sunday = monday + kQVHistoryDays - 1;
            if (monday <= lastOfMonth && sunday >= firstOfMonth)
                rowLast = (sunday < lastOfMonth ? sunday : lastOfMonth) - firstOfMonth + 1;
        } else {
            start = qvHistoryRowMonday(year, month, week);
            end = start;
            end.AddDays(kQVHistoryDays);
        }
        qvHistoryProfile()->GetHistoryElement(start, end, month, m_pList, m_aSpare, &m_iNbSpare);
        const bool startIn = qvHistorySameMonth(start, year, month);
        const bool endIn = qvHistorySameMonth(end, year, month);
        if (!startIn && !endIn) {
            if (m_pHeader1Week) m_pHeader1Week->SetVisible(0);
        } else {
            const int32_t first = startIn ? start.GetDay() : 1;
            // The last day of the row that lies in the month: from the row's
            // Sunday (the end is the next Monday) back, at most a week.
            if (!plainRow || rowLast == 0) {
                end.AddDays(-1);
                for (int32_t step = 0; step < kQVHistoryDays && !qvHistorySameMonth(end, year, month); ++step)
                    end.AddDays(-1);
                rowLast = end.GetDay();
            }
            m_wWeekText[0] = 0;
            QVWideTextWriter title(m_wWeekText, kQVHistoryLongText);
            title.Append(LocalText(sc_aMonthIds[month - 1]));
            title.AppendAscii("\t");
            title.AppendDecimal(year);
            title.AppendAscii("\t-\t");
            title.Append(LocalText("CALWEEK1"));
            title.AppendAscii("\t");
            title.AppendDecimal(first);
            title.AppendAscii("\t");
            title.Append(LocalText("CALWEEK2"));
            title.AppendAscii("\t");
            title.AppendDecimal(rowLast);
            qvHistorySetLabel(m_pHeader1Week, m_wWeekText);
        }
    }

    const int32_t count = m_pList->getnbcell();
    m_iPage = 0;
    m_iNbPages = (count + kQVHistoryRows - 1) / kQVHistoryRows;
    if (m_iNbPages < 1) m_iNbPages = 1;

    int32_t minutes = 0;
    int32_t calories = 0;
    for (int32_t i = 0; i < count; ++i) {
        const QVHistoryElement* record = *(*m_pList)[i];
        minutes += record->m_iDuration;
        // In unsigned arithmetic: calories come from the save file.
        calories = int32_t(uint32_t(calories) + uint32_t(record->m_iCalories));
    }
    m_wDurationText[0] = 0;
    QVMenuStateHistory_AppendDuration(m_wDurationText, kQVHistoryShortText, minutes);
    qvHistorySetLabel(m_pHeader2Duration, m_wDurationText);
    m_wCalsText[0] = 0;
    {
        QVWideTextWriter cals(m_wCalsText, kQVHistoryShortText);
        qvHistoryWriteCalories(cals, calories, LocalText("DEFAULT"));
    }
    qvHistorySetLabel(m_pHeader2Cals, m_wCalsText);
    return UpdateList();
}

int32_t QVMenuStateHistory::UpdateList()
{
    if (m_iPage >= m_iNbPages) return 0;
    const int32_t count = m_pList->getnbcell();
    int32_t shade = 0;
    const QVHistoryElement* previous = nullptr;
    for (int32_t r = 0; r < kQVHistoryRows; ++r) {
        const int32_t i = kQVHistoryRows * m_iPage + r;
        if (i < count) {
            const QVHistoryElement* record = *(*m_pList)[i];
            if (!previous || record->m_oDate.Compare(previous->m_oDate) != 0) shade = 1 - shade;
            previous = record;
            UpdateListItem(record, r, shade);
        } else {
            UpdateListItem(nullptr, r, 1);
        }
    }
    if (m_pHeader2LeftArrow) m_pHeader2LeftArrow->SetEnabled(m_iPage != 0);
    if (m_pHeader2RightArrow) m_pHeader2RightArrow->SetEnabled(m_iPage < m_iNbPages - 1);
    m_wPagesText[0] = 0;
    {
        QVWideTextWriter pages(m_wPagesText, kQVHistoryShortText);
        pages.Append(LocalText("PAGE"));
        pages.AppendAscii("\t");
        pages.AppendDecimal(m_iPage + 1);
        pages.AppendAscii("/");
        pages.AppendDecimal(m_iNbPages);
    }
    qvHistorySetLabel(m_pHeader2Pages, m_wPagesText);
    return 1;
}

void QVMenuStateHistory::UpdateListItem(const QVHistoryElement* record, int32_t row, int32_t shade)
{
    if (!record) {
        SetItemColors(row, shade, 0);
        return;
    }
    SetItemColors(row, shade, 1);
    Row& r = m_aRows[row];

    // The record's date as its day's localised name, a tab and the day.
    const int32_t weekday = record->m_oDate.GetDayNum();
    r.wDate[0] = 0;
    {
        QVWideTextWriter date(r.wDate, kQVHistoryShortText);
        date.Append(LocalText(WGDate::sc_aDayIds[weekday >= 0 && weekday < 7 ? weekday : 0]));
        date.AppendAscii("\t");
        date.AppendDecimal(record->m_oDate.GetDay());
    }
    qvHistorySetLabel(r.pDate, r.wDate);

    r.wDuration[0] = 0;
    {
        QVWideTextWriter duration(r.wDuration, kQVHistoryShortText);
        qvHistoryWriteDuration(duration, record->m_iDuration);
    }
    qvHistorySetLabel(r.pDuration, r.wDuration);
    r.wCal[0] = 0;
    {
        QVWideTextWriter cal(r.wCal, kQVHistoryShortText);
        qvHistoryWriteCalories(cal, record->m_iCalories, LocalText("DEFAULT"));
    }
    qvHistorySetLabel(r.pCal, r.wCal);

    for (int32_t m = 0; m < 4; ++m) {
        WGImage* medal = r.pMedals[m];
        if (!medal) continue;
        const int32_t grade = record->m_aClasses[m];
        if (grade == 0) {
            medal->SetVisible(0);
            continue;
        }
        ShowGradeSprite(medal, kQVSlotMedal + m * kSpriteGrades, kQVHistoryMedalSprites[m], grade);
        medal->SetVisible(1);
    }
    if (r.pNote) {
        ShowGradeSprite(r.pNote, kQVSlotNote, "CalNote", record->m_aClasses[4]);
    }
}

void QVMenuStateHistory::SetItemColors(int32_t row, int32_t shade, int32_t visible)
{
    Row& r = m_aRows[row];
    const Color text = shade == 1 ? kQVHistoryDark : kQVHistoryShadeText;
    if (r.pBar)
        for (int32_t p = 0; p < 3; ++p)
            ShowSlotSprite(r.pBar->GetPiece(p), kQVSlotRow + (shade == 1 ? 3 : 0) + p,
                           kQVHistoryRowSprites[shade == 1 ? 1 : 0][p]);
    for (WGLabel* label : {r.pDate, r.pDuration, r.pCal}) {
        if (!label) continue;
        label->SetVisible(visible);
        label->SetColor(text);
    }
    // A shown record sets each medal's visibility by its grade next.
    if (!visible)
        for (WGImage* medal : r.pMedals)
            if (medal) medal->SetVisible(0);
    if (r.pNote) r.pNote->SetVisible(visible);
}

int32_t QVMenuStateHistory::ChangeCalendarMonth(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    QVMenuStateHistory* state = qvHistoryState(widget);
    int32_t step = 0;
    if (!state || !QVMenuUserData_InRange(user, -1, 1, &step) || step == 0) return 1;
    state->m_iShownMonth += step;
    state->m_iMonthOffset += step;
    if (state->m_iShownMonth == 0) {
        state->m_iShownMonth = 12;
        --state->m_iShownYear;
    } else if (state->m_iShownMonth == 13) {
        state->m_iShownMonth = 1;
        ++state->m_iShownYear;
    }
    state->UpdateCalendar();
    if (state->m_iMonthOffset != 0) qvHistoryCursorStandard();
    return 1;
}

int32_t QVMenuStateHistory::WeekButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    int32_t week = 0;
    if (!QVMenuUserData_InRange(user, 0, kQVHistoryWeeks - 1, &week)) return 0;
    QVMenuStateHistory* state = qvHistoryState(widget);
    if (!state) return 1;
    if (week >= state->m_iNbWeeks) {
        qvHistoryCursorStandard();
        return 1;
    }
    switch (event) {
    case WGEVENT_POINTER_ENTERED: state->SetWeekColors(week); break;
    case WGEVENT_POINTER_LEFT: state->SetWeekColors(-1); break;
    case WGEVENT_BUTTON_PRESSED:
        state->UpdateListData(state->m_iShownYear, state->m_iShownMonth, week);
        state->SetWeekColors(-1);
        break;
    default: break;
    }
    return 1;
}

int32_t QVMenuStateHistory::ChangeListPage(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    QVMenuStateHistory* state = qvHistoryState(widget);
    int32_t step = 0;
    if (!state || !QVMenuUserData_InRange(user, -1, 1, &step)) return 1;
    const int32_t page = state->m_iPage + step;
    if (page < 0 || page > state->m_iNbPages - 1) return 1;
    state->m_iPage = page;
    state->UpdateList();
    if (page == 0 || page == state->m_iNbPages - 1) qvHistoryCursorStandard();
    return 1;
}
