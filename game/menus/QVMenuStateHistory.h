// "History": the current profile's fitness history. The upper half is a
// calendar of six weeks by seven days (Monday first) of the shown month,
// which marks on each day what was done (a session that followed the
// recommendation, other sessions) or, for a day without a record, what the
// profile's plan foresees (strengthening, cardio, stretching, nothing on a
// rest day). The arrows show the month before and the month after today's.
// Choosing a week row lists that week's sessions of the shown month below,
// eleven to a page, with the week's totals.
//
// The screen opens on today's month with no week chosen and an empty list.
// The labels keep pointers to the texts, so every text is a buffer of the
// state for its whole life; each is written through the bounded wide-text
// appends, its terminator kept.
//
// Callbacks (user data read as a checked decimal):
// - ChangeCalendarMonth (release; step -1 or 1): the shown month moves; the
//   listed week stays.
// - WeekButtonCallback (press, enter, leave; week row 0 to 5, anything else
//   answers 0): lights the row under the pointer; a press lists that week.
// - ChangeListPage (release; step -1 or 1): the list's page, within range.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVProfile.h"
#include "QVState.h"
#include "WGDate.h"
#include "zu_xarray.h"

class WGButton;
class WGExtensibleImage;
class WGImage;
class WGLabel;
class WGSprite;

// The calendar's and the list's sizes.
constexpr int32_t kQVHistoryWeeks = 6;
constexpr int32_t kQVHistoryDays = 7;
constexpr int32_t kQVHistoryRows = 11;
constexpr int32_t kQVHistoryLongText = 512;  // units of the month's and the week's titles
constexpr int32_t kQVHistoryShortText = 64;  // units of a cell's or a row's texts

class QVMenuStateHistory : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateHistory();
    ~QVMenuStateHistory() override;

    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateButtons() override;
    int32_t CreateLogos() override;

    // The shown month's calendar; 1.
    int32_t UpdateCalendar();
    // A cell of the calendar; mark: the day's history mark (1 a recommended
    // workout, 2 another, 0 none: the day then shows the plan).
    void UpdateCell(const WGDate& date, int32_t week, int32_t day, int32_t mark);
    // A cell showing a day of the month, of a kind (as SetCellColor's), with
    // its mark, or else the plan (GetPlanningExType's; -1 none).
    void ShowCell(int32_t week, int32_t day, int32_t dayOfMonth, int32_t kind, int32_t mark, int32_t plan);
    // kind 0 today, 1 a day of the shown month, 2 a day of another month.
    void SetCellColor(int32_t kind, int32_t week, int32_t day);
    // Row `hovered` lit, and the chosen week's row while its month is shown.
    void SetWeekColors(int32_t hovered);
    // Lists the records of week row `week` of that month (-1: none); page 0.
    int32_t UpdateListData(int32_t year, int32_t month, int32_t week);
    // The current page's rows; 0 when the page is not below the page count.
    int32_t UpdateList();
    void UpdateListItem(const QVHistoryElement* record, int32_t row, int32_t shade);
    void SetItemColors(int32_t row, int32_t shade, int32_t visible);
    // Shows a sprite by name on an image; the names this screen uses are
    // looked up in the sprite sets once and kept.
    void ShowSprite(WGImage* image, const char* name);
    // The same through a slot of the screen's own (QVMenuStateHistory.cpp)
    // that remembers where the name was kept: a slot always shows one name.
    void ShowSlotSprite(WGImage* image, int32_t slot, const char* name);
    // The sprite named by a word and a grade (a slot per grade below
    // kSpriteGrades from `slot` on).
    void ShowGradeSprite(WGImage* image, int32_t slot, const char* word, int32_t grade);
    // The index of a name kept in m_aSprites (looked up in the sprite sets
    // when first kept); -1 for a name past the cache.
    int32_t KeepSprite(const char* name);
    // Shows the sprite kept at `kept`, or by `name` when -1.
    void ShowKeptSprite(WGImage* image, int32_t kept, const char* name);
    // A localised text this screen uses, looked up once (the language does
    // not change while the screen is up).
    const char16_t* LocalText(const char* id);
    // LocalText's look-up among the texts kept (by address, then by name),
    // or in the localisation table.
    const char16_t* LookUpText(const char* id);

    static QVMenuCallback ChangeCalendarMonth;
    static QVMenuCallback WeekButtonCallback;
    static QVMenuCallback ChangeListPage;

    // The months' text ids, January first.
    static const char* const sc_aMonthIds[12];

    // Fields, in declared order.
    WGLabel* m_pDateLbl;
    char16_t m_wDateText[kQVHistoryLongText];
    WGButton* m_pHeader0LeftArrow;
    WGButton* m_pHeader0RightArrow;
    WGExtensibleImage* m_pWeekBackground[kQVHistoryWeeks];
    WGImage* m_pDayCell[kQVHistoryWeeks][kQVHistoryDays];
    WGImage* m_pDayIcon[kQVHistoryWeeks][kQVHistoryDays];
    WGLabel* m_pDayLabel[kQVHistoryWeeks][kQVHistoryDays];
    char16_t m_wDayText[kQVHistoryWeeks][kQVHistoryDays][kQVHistoryShortText];
    WGLabel* m_pHeader1Week;
    char16_t m_wWeekText[kQVHistoryLongText];
    struct Row {
        WGExtensibleImage* pBar;
        WGLabel* pDate;
        WGLabel* pDuration;
        WGLabel* pCal;
        char16_t wDate[kQVHistoryShortText];
        char16_t wDuration[kQVHistoryShortText];
        char16_t wCal[kQVHistoryShortText];
        WGImage* pMedals[4];  // time, calories, laurel, trophy
        WGImage* pNote;
    };
    Row m_aRows[kQVHistoryRows];
    WGButton* m_pHeader2LeftArrow;
    WGButton* m_pHeader2RightArrow;
    WGLabel* m_pHeader2Duration;
    WGLabel* m_pHeader2Cals;
    WGLabel* m_pHeader2Pages;
    char16_t m_wDurationText[kQVHistoryShortText];
    char16_t m_wCalsText[kQVHistoryShortText];
    char16_t m_wPagesText[kQVHistoryShortText];
    WGDate m_oToday;
    int32_t m_iShownYear;
    int32_t m_iShownMonth;   // 1 to 12
    int32_t m_iMonthOffset;  // -1, 0 or 1 from today's month
    int32_t m_iNbWeeks;      // rows holding days of the shown month
    int32_t m_iPage;
    int32_t m_iSelectedWeek;  // -1 when none
    int32_t m_iNbPages;
    int32_t m_iListMonth;
    int32_t m_iListYear;
    // The listed week's records, owned (a fast array: its buffer is kept from
    // one list to the next).
    zu_xarraytemplate<QVHistoryElement*>* m_pList;
    // The sprites and texts looked up so far, by name (a null sprite or text
    // is kept too: the lookup is not repeated).
    static constexpr int32_t kCacheSize = 64;
    struct SpriteRef {
        char name[24];
        uint32_t hash;  // of the name's letters: compared before the name
        WGSprite* sprite;
    };
    SpriteRef m_aSprites[kCacheSize];
    int32_t m_iNbSprites;
    static constexpr uint32_t kSpriteIndexSize = 2 * kCacheSize;
    int8_t m_aSpriteIndex[kSpriteIndexSize];  // indices in m_aSprites by hash, -1 empty
    static constexpr int32_t kSpriteGrades = 4;
    static constexpr int32_t kSpriteSlots = 48;
    static constexpr int16_t kSpriteSlotUnknown = -2;  // not shown yet
    int16_t m_aSpriteSlots[kSpriteSlots];              // KeepSprite's answer per slot
    struct TextRef {
        const char* id;  // a name of the code's own (compared by address, then by text)
        const char16_t* text;
    };
    TextRef m_aTexts[kCacheSize];
    int32_t m_iNbTexts;
    // The texts answered by LocalText, by the id's address (empty: null).
    static constexpr int32_t kTextSlots = 32;
    TextRef m_aTextSlots[kTextSlots];
    // Copies of records no longer listed, reused by the next list (owned).
    QVHistoryElement* m_aSpare[kQVHistorySize];
    int m_iNbSpare;
};

// The widget name parts.
inline constexpr const char* sc_sBackgroundId = "WeekBackground";
inline constexpr const char* sc_sDayCellId = "Day";
inline constexpr const char* sc_sDayIconId = "Icon";
inline constexpr const char* sc_sDayLabelId = "Lbl";
inline constexpr const char* sc_sListId = "List";
inline constexpr const char* sc_sListDateId = "Date";
inline constexpr const char* sc_sListDurationId = "Duration";
inline constexpr const char* sc_sListCalId = "Cal";
inline constexpr const char* sc_sListTimeId = "TimeMedal";
inline constexpr const char* sc_sListBurgerId = "CalMedal";
inline constexpr const char* sc_sListLaurelId = "LaurelMedal";
inline constexpr const char* sc_sListTrophId = "TrophMedal";
inline constexpr const char* sc_sListScoreId = "Note";

// Minutes as the list writes them: "1h05'", "45'", "00'" (bounded append).
void QVMenuStateHistory_AppendDuration(char16_t* text, int32_t units, int32_t minutes);
// Calories as the list writes them: "08", a tab and the text of "DEFAULT".
void QVMenuStateHistory_AppendCalories(char16_t* text, int32_t units, int32_t calories);
