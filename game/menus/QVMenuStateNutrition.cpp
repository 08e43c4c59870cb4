/*
 * Shows the dishes of one meal in two views, one of coming days and one of numbered menus.
 * CreateLogos loads the widgets, keeps pointers to them, writes the fixed texts and draws the
 * first view. From then on the static callbacks drive the screen: they recover the screen object
 * from the widget, store the choice in one of the selection fields and call the Update methods
 * that depend on it. Those methods read the fields and the current profile afresh, so a field must
 * be set before they run. A choice ends in UpdateMeal, which turns the selection into text ids for
 * the dish boxes.
 */
#include "QVMenuStateNutrition.h"

#include <cstdio>
#include <initializer_list>

#include "QVMenuUserData.h"
#include "QVProfileManager.h"
#include "QVWideText.h"
#include "WGButton.h"
#include "WGCursor.h"
#include "WGDate.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVNutritionScreenName = "Nutrition";
constexpr const char* kQVNutritionScreenFile = "config/Screen/Nutrition";

constexpr Color kQVNutritionWhite = {255, 255, 255, 255};
constexpr Color kQVNutritionDark = {18, 13, 17, 255};
constexpr Color kQVNutritionGrey = {128, 128, 128, 255};
// Multiplies the measured cell size for the chosen or hovered cell: a cell 50 wide grows to 59.5.
constexpr float kQVNutritionCellGrowth = 1.19f;
constexpr float kQVNutritionSeasonLabelCentre = 188.5f;
constexpr char16_t kQVNutritionEmpty[1] = {0};

QVProfile* qvNutritionProfile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

// Uses the cursor only if one already exists, so a call without one does nothing.
void qvNutritionCursorStandard()
{
    if (WGCursor* cursor = zu_singleton<WGCursor>::getinstanceifexists())
        cursor->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
}

// Finds a widget by name and checks its class. With n of 0 or more the name is a format, so
// "ListA%d" and 3 give "ListA3"; without n the text is taken as it stands. A widget of another
// class gives null just as a missing one does, which is why the stored pointers are tested before
// use.
template <class T> T* qvNutritionFind(QVMenuScreen* screen, const char* format, int32_t n = -1)
{
    char name[48];
    if (n >= 0) std::snprintf(name, sizeof name, format, int(n));
    else std::snprintf(name, sizeof name, "%s", format);
    return dynamic_cast<T*>(screen->FindWidget(name));
}

void qvNutritionSprite(WGImage* image, const char* sprite)
{
    if (image) image->SetSprite(sprite);
}

void qvNutritionColor(WGWidget* widget, const Color& color)
{
    if (widget) widget->SetColor(color);
}

void qvNutritionEnable(WGWidget* widget, int32_t enabled)
{
    if (widget) widget->SetEnabled(enabled);
}

void qvNutritionShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

// The callbacks are static, so this is how they reach their object. The result is null for a null
// widget or one that sits on a different kind of screen.
QVMenuStateNutrition* qvNutritionState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateNutrition*>(widget->GetScreen()) : nullptr;
}

}  // namespace

// These are pieces of text ids, not words to display: changing one makes the ids built from it
// miss their texts. The profile's goal type, m_iSeason and m_iMeal index the three tables, so
// their order matters too.
const char* const QVMenuStateNutrition::sc_aGoalIds[3] = {"LW", "TU", "RLX"};
const char* const QVMenuStateNutrition::sc_aSeasonIds[2] = {"WIN", "SUM"};
const char* const QVMenuStateNutrition::sc_aMealIds[4] = {"BF", "LUN", "SNA", "DIN"};

// Empties the text before checking the arguments, so a caller that passed a usable buffer can read
// it even after a 0 result. Goal 0, "WIN", menu 12 and meal 0 give "LWWIN12BF". The menu number
// itself is not checked; both ways UpdateMeal computes it stay within 1 to 28.
int32_t QVMenuStateNutrition_DishPrefix(char* out, int32_t size, int32_t goal, const char* season, int32_t menu,
                                        int32_t meal)
{
    if (!out || size <= 0) return 0;
    out[0] = 0;
    if (goal < 0 || goal > 2 || meal < 0 || meal >= kQVNutritionMeals || !season) return 0;
    std::snprintf(out, size_t(size), "%s%s%d%s", QVMenuStateNutrition::sc_aGoalIds[goal], season, int(menu),
                  QVMenuStateNutrition::sc_aMealIds[meal]);
    return 1;
}

int32_t QVMenuStateNutrition_DatedMenu(const WGDate& created, const WGDate& date)
{
    const int32_t days = date.GetDeltaDays(created);
    // The remainder of a negative number is negative in C++, so 28 is added and the remainder
    // taken again to keep dates before the creation in range. For 30 days: 2, then 30, then 2, so
    // menu 3. For -1 day: -1, then 27, then 27, so menu 28.
    return (days % kQVNutritionMenus + kQVNutritionMenus) % kQVNutritionMenus + 1;
}

// The season starts at 1 ("SUM") and CreateLogos leaves it so, while it sets the view, day, menu
// and meal itself. The cell sizes stay 0 until CreateLogos measures them.
QVMenuStateNutrition::QVMenuStateNutrition()
    : QVMenuScreen(), QVState(), m_pHeader0Left{}, m_pHeader0Right{}, m_pHeader0Icon{}, m_pNextMealButton(nullptr),
      m_pEveryMealButton(nullptr), m_pHeader0Label{}, m_pHeader2Left{}, m_pHeader2Right{}, m_pHeader2Icon{},
      m_pHeader2Button{}, m_pHeader2Label{}, m_pFrame5{}, m_pListA{}, m_pListAFocus{}, m_pListALabel{},
      m_pListAButton{}, m_wDayText{}, m_pListBCell{}, m_wCellText{}, m_pHeader1Cell{}, m_pHeader1Icon{},
      m_pHeader1Button{}, m_pMenuItem{}, m_iView(0), m_iSeason(1), m_iDay(0), m_iMenu(0), m_iMeal(0),
      m_fCellWidth(0.0f), m_fCellHeight(0.0f), m_sDishPrefix{}
{
}

QVMenuStateNutrition::~QVMenuStateNutrition() {}

void QVMenuStateNutrition::InitState()
{
    QVMenuScreenDesc desc(kQVNutritionScreenName, 1);
    Create(&desc);
}

void QVMenuStateNutrition::UpdateState() {}

void QVMenuStateNutrition::EndState() {}

// Returns 0 before any lookup if the screen file adds no widgets. The rest runs in a fixed order:
// pointers, then texts and cell sizes, then the selection, because the Update calls at the end use
// all of these.
int32_t QVMenuStateNutrition::CreateLogos()
{
    if (AddWidgets(kQVNutritionScreenFile) == 0) return 0;
    for (int32_t t = 0; t < 2; ++t) {
        m_pHeader0Left[t] = qvNutritionFind<WGImage>(this, "Header0Left%d", t);
        m_pHeader0Right[t] = qvNutritionFind<WGImage>(this, "Header0Right%d", t);
        m_pHeader0Icon[t] = qvNutritionFind<WGImage>(this, "Header0Icon%d", t);
        m_pHeader0Label[t] = qvNutritionFind<WGLabel>(this, "Header0Label%d", t);
        m_pHeader2Left[t] = qvNutritionFind<WGImage>(this, "Header2Left%d", t);
        m_pHeader2Right[t] = qvNutritionFind<WGImage>(this, "Header2Right%d", t);
        m_pHeader2Icon[t] = qvNutritionFind<WGImage>(this, "Header2Icon%d", t);
        m_pHeader2Button[t] = qvNutritionFind<WGButton>(this, "Header2Button%d", t);
        m_pHeader2Label[t] = qvNutritionFind<WGLabel>(this, "Header2Label%d", t);
    }
    m_pNextMealButton = qvNutritionFind<WGButton>(this, "NextMealButton");
    m_pEveryMealButton = qvNutritionFind<WGButton>(this, "EveryMealButton");
    m_pFrame5[0] = qvNutritionFind<WGWidget>(this, "Frame5Up");
    m_pFrame5[1] = qvNutritionFind<WGWidget>(this, "Frame5Mid");
    m_pFrame5[2] = qvNutritionFind<WGWidget>(this, "Frame5Down");
    for (int32_t d = 0; d < kQVNutritionDays; ++d) {
        m_pListA[d] = qvNutritionFind<WGWidget>(this, "ListA%d", d);
        m_pListAFocus[d] = qvNutritionFind<WGExtensibleImage>(this, "ListAFocus%d", d);
        m_pListALabel[d] = qvNutritionFind<WGLabel>(this, "ListALabel%d", d);
        m_pListAButton[d] = qvNutritionFind<WGButton>(this, "ListAButton%d", d);
    }
    for (int32_t n = 0; n < kQVNutritionMenus; ++n) m_pListBCell[n] = qvNutritionFind<WGButton>(this, "ListBCell%d", n);
    for (int32_t m = 0; m < kQVNutritionMeals; ++m) {
        m_pHeader1Cell[m] = qvNutritionFind<WGImage>(this, "Header1Cell%d", m);
        m_pHeader1Icon[m] = qvNutritionFind<WGImage>(this, "Header1Icon%d", m);
        m_pHeader1Button[m] = qvNutritionFind<WGButton>(this, "Header1Button%d", m);
    }
    for (int32_t k = 0; k < kQVNutritionDishes; ++k)
        m_pMenuItem[k] = qvNutritionFind<WGExtensibleImage>(this, "MenuItem%d", k);

    // Sets the top edge so that labels of different heights share one centre line: a label 21 high
    // gets y 178, which is 188.5 less 10.5.
    for (WGLabel* label : m_pHeader2Label)
        if (label) label->SetY(kQVNutritionSeasonLabelCentre - label->GetHeight() * 0.5f);

    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    // Taken once before the loop, so all the rows count from the same moment.
    const WGDate today;
    for (int32_t d = 0; d < kQVNutritionDays; ++d) {
        char16_t* text = m_wDayText[d];
        // The helpers below append, so the buffer must hold an empty string first; otherwise a
        // second run would add to the old text.
        text[0] = 0;
        if (d == 0) {
            QVWideText_Append(text, kQVNutritionDayText, locales->GetUnicodeFromID("TODAYMEAL"));
        } else {
            // AddDays changes the date it is called on, so each row works on its own copy and d
            // stays the distance from today.
            WGDate day = today;
            day.AddDays(d);
            zu_string written;
            day.ToString2(written);
            QVWideText_Append(text, kQVNutritionDayText, locales->GetUnicodeFromID("MEALOF"));
            QVWideText_AppendAscii(text, kQVNutritionDayText, "\t");
            QVWideText_Append(text, kQVNutritionDayText, written.getunicodebuffer());
        }
        if (m_pListALabel[d]) m_pListALabel[d]->SetText(text, 1, 0, -1.0f);
    }
    for (int32_t n = 0; n < kQVNutritionMenus; ++n) {
        m_wCellText[n][0] = 0;
        // Cell 0 shows "1" and cell 27 shows "28". Two digits and the terminator exactly fill the
        // three units of a cell's buffer, so a menu count above 99 would need a larger one.
        QVWideText_AppendDecimal(m_wCellText[n], kQVNutritionCellText, n + 1);
        if (m_pListBCell[n]) m_pListBCell[n]->SetText(m_wCellText[n]);
    }
    // The first cell stands for all of them. It has to be measured before UpdateTabSelected below,
    // which may already enlarge it as the chosen cell; a later reading would take the grown size
    // as the normal one.
    if (m_pListBCell[0]) {
        m_fCellWidth = m_pListBCell[0]->GetWidth();
        m_fCellHeight = m_pListBCell[0]->GetHeight();
    }

    m_iView = qvNutritionProfile()->GetIsUsed() ? 1 : 0;
    m_iDay = 0;
    m_iMenu = 0;
    m_iMeal = 0;
    UpdateTabSelected();
    // Needs its own call, as UpdateTabSelected does not touch the meal tabs: they look the same in
    // both views.
    UpdateMealTabs();
    return 1;
}

// Finds the season and menu in the way the view demands. The free view takes them from the season
// tab and grid, so m_iMenu 11 means menu 12. The dated view derives both from the date m_iDay days
// ahead: for a profile created 30 days ago, day 2 is 32 days on, which leaves 4 and gives menu 5.
// The meal applies to both views.
void QVMenuStateNutrition::UpdateMeal()
{
    QVProfile* profile = qvNutritionProfile();
    const char* season;
    int32_t menu;
    if (m_iView == 0) {
        season = sc_aSeasonIds[m_iSeason == 1 ? 1 : 0];
        menu = m_iMenu + 1;
    } else {
        WGDate date;
        date.AddDays(m_iDay);
        season = sc_aSeasonIds[date.IsWinter() ? 0 : 1];
        menu = QVMenuStateNutrition_DatedMenu(*profile->GetCreationDate(), date);
    }
    char* prefix = m_sDishPrefix;
    const int32_t valid = QVMenuStateNutrition_DishPrefix(prefix, sizeof m_sDishPrefix, profile->GetGoalType(), season,
                                                          menu, m_iMeal);
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    char id[40];
    for (int32_t k = 0; k < kQVNutritionDishes; ++k) {
        WGExtensibleImage* box = m_pMenuItem[k];
        if (!box) continue;
        std::snprintf(id, sizeof id, "%s%d", prefix, int(k + 1));
        // After a failed prefix the ids would be bare numbers such as "1", so the valid flag is
        // tested before the lookup. A box without a text is hidden in its place and the others do
        // not move up.
        if (valid && locales->IsValidID(id)) {
            box->SetTextFromID(id);
            box->SetVisible(1);
        } else {
            box->SetVisible(0);
        }
    }
}

// The chosen row's button is disabled, so the same day cannot be pressed again. This is also the
// only place that enables the other day buttons, which the free view switches off, so the dated
// view depends on this call.
void QVMenuStateNutrition::UpdateDayRows()
{
    for (int32_t d = 0; d < kQVNutritionDays; ++d) {
        const bool chosen = d == m_iDay;
        if (m_pListAFocus[d]) m_pListAFocus[d]->SetAlpha(chosen ? 255 : 0);
        qvNutritionColor(m_pListALabel[d], chosen ? kQVNutritionWhite : kQVNutritionDark);
        qvNutritionEnable(m_pListAButton[d], chosen ? 0 : 1);
    }
}

void QVMenuStateNutrition::UpdateMealTabs()
{
    for (int32_t m = 0; m < kQVNutritionMeals; ++m) {
        const bool chosen = m == m_iMeal;
        qvNutritionSprite(m_pHeader1Cell[m], chosen ? "NutriLunchFocus" : "NutriLunchUnfocus");
        qvNutritionColor(m_pHeader1Icon[m], chosen ? kQVNutritionWhite : kQVNutritionDark);
        qvNutritionEnable(m_pHeader1Button[m], chosen ? 0 : 1);
    }
}

// Redraws the whole grid, so the cell chosen before loses its look without anyone having to
// remember it.
void QVMenuStateNutrition::UpdateMenuCells()
{
    for (int32_t n = 0; n < kQVNutritionMenus; ++n) {
        WGButton* cell = m_pListBCell[n];
        if (!cell) continue;
        if (n == m_iMenu) {
            cell->SetSprite("NutriFocusCell", WIDGET_UNFOCUSED);
            cell->SetTextColor(kQVNutritionWhite);
            cell->Scale(m_fCellWidth * kQVNutritionCellGrowth, m_fCellHeight * kQVNutritionCellGrowth, 0.005f);
        } else {
            cell->SetSprite("NutriCell", WIDGET_UNFOCUSED);
            cell->SetTextColor(kQVNutritionDark);
            // A cell under the pointer keeps its hover size.
            const WidgetState look = cell->GetState();
            // Such a cell shrinks later, when NutriCallback3 gets its pointer-left event.
            if (look != WIDGET_FOCUSED && look != WIDGET_ACTIVATED) cell->Scale(m_fCellWidth, m_fCellHeight, 0.2f);
        }
    }
}

// Draws everything that differs between the views. The profile is asked again on each call and a
// profile not in use is forced back to the free view, so callers may set m_iView without checking
// it. The two branches must undo each other: a widget hidden or disabled in one has to be restored
// in the other or in a method it calls.
void QVMenuStateNutrition::UpdateTabSelected()
{
    const int32_t used = qvNutritionProfile()->GetIsUsed() ? 1 : 0;
    if (!used) m_iView = 0;
    if (m_iView == 0) {
        UpdateMenuCells();
        UpdateMeal();
        UpdateHeader2Focus();
        qvNutritionSprite(m_pHeader0Left[0], "NutriHeader0Left");
        qvNutritionSprite(m_pHeader0Right[0], "NutriHeader0Right");
        // Without a profile in use the dated tab is greyed and its button below disabled, so it
        // cannot be pressed to ask for that view.
        const Color bar = used ? kQVNutritionWhite : kQVNutritionGrey;
        qvNutritionColor(m_pHeader0Left[0], bar);
        qvNutritionColor(m_pHeader0Right[0], bar);
        qvNutritionColor(m_pHeader0Icon[0], used ? kQVNutritionDark : kQVNutritionWhite);
        qvNutritionColor(m_pHeader0Label[0], used ? kQVNutritionDark : kQVNutritionWhite);
        qvNutritionEnable(m_pNextMealButton, used);
        qvNutritionSprite(m_pHeader0Left[1], "NutriHeader1Left");
        qvNutritionSprite(m_pHeader0Right[1], "NutriHeader1Right");
        qvNutritionColor(m_pHeader0Icon[1], kQVNutritionWhite);
        qvNutritionColor(m_pHeader0Label[1], kQVNutritionWhite);
        qvNutritionEnable(m_pEveryMealButton, 0);

        // The casts give the braced list a single element type; with pointers to different classes
        // the loop would not compile.
        for (int32_t t = 0; t < 2; ++t)
            for (WGWidget* w : {static_cast<WGWidget*>(m_pHeader2Left[t]), static_cast<WGWidget*>(m_pHeader2Right[t]),
                                static_cast<WGWidget*>(m_pHeader2Icon[t]), static_cast<WGWidget*>(m_pHeader2Button[t]),
                                static_cast<WGWidget*>(m_pHeader2Label[t])})
                qvNutritionShow(w, 1);
        for (WGWidget* frame : m_pFrame5) qvNutritionShow(frame, 0);
        for (int32_t d = 0; d < kQVNutritionDays; ++d) {
            qvNutritionShow(m_pListA[d], 0);
            qvNutritionShow(m_pListAFocus[d], 0);
            qvNutritionShow(m_pListALabel[d], 0);
            // The day buttons are disabled rather than hidden, and UpdateDayRows enables them
            // again.
            qvNutritionEnable(m_pListAButton[d], 0);
        }
        for (int32_t n = 0; n < kQVNutritionMenus; ++n) {
            qvNutritionEnable(m_pListBCell[n], 1);
            if (m_pListBCell[n]) m_pListBCell[n]->SetText(m_wCellText[n]);
        }
        return;
    }

    // Sets the day buttons as well as the looks of the rows, so the loop further down only has to
    // make the rows visible.
    UpdateDayRows();
    UpdateMeal();
    qvNutritionSprite(m_pHeader0Left[0], "NutriHeader1Left");
    qvNutritionSprite(m_pHeader0Right[0], "NutriHeader1Right");
    qvNutritionSprite(m_pHeader0Left[1], "NutriHeader0Left");
    qvNutritionSprite(m_pHeader0Right[1], "NutriHeader0Right");
    for (int32_t t = 0; t < 2; ++t) {
        qvNutritionColor(m_pHeader0Left[t], kQVNutritionWhite);
        qvNutritionColor(m_pHeader0Right[t], kQVNutritionWhite);
    }
    qvNutritionColor(m_pHeader0Icon[0], kQVNutritionWhite);
    qvNutritionColor(m_pHeader0Label[0], kQVNutritionWhite);
    qvNutritionColor(m_pHeader0Icon[1], kQVNutritionDark);
    qvNutritionColor(m_pHeader0Label[1], kQVNutritionDark);
    qvNutritionEnable(m_pNextMealButton, 0);
    qvNutritionEnable(m_pEveryMealButton, 1);

    for (int32_t t = 0; t < 2; ++t)
        for (WGWidget* w : {static_cast<WGWidget*>(m_pHeader2Left[t]), static_cast<WGWidget*>(m_pHeader2Right[t]),
                            static_cast<WGWidget*>(m_pHeader2Icon[t]), static_cast<WGWidget*>(m_pHeader2Button[t]),
                            static_cast<WGWidget*>(m_pHeader2Label[t])})
            qvNutritionShow(w, 0);
    for (WGWidget* frame : m_pFrame5) qvNutritionShow(frame, 1);
    for (int32_t d = 0; d < kQVNutritionDays; ++d) {
        qvNutritionShow(m_pListA[d], 1);
        qvNutritionShow(m_pListAFocus[d], 1);
        qvNutritionShow(m_pListALabel[d], 1);
    }
    // The cells are not hidden, only disabled and stripped of their numbers; the free view writes
    // the numbers back from m_wCellText.
    for (int32_t n = 0; n < kQVNutritionMenus; ++n) {
        qvNutritionEnable(m_pListBCell[n], 0);
        if (m_pListBCell[n]) m_pListBCell[n]->SetText(kQVNutritionEmpty);
    }
}

// Tab order and season order are opposite: m_iSeason 1 ("SUM") lights tab 0 and m_iSeason 0
// ("WIN") lights tab 1. The lit tab's button is disabled and the other enabled, so only a change
// of season can be pressed.
void QVMenuStateNutrition::UpdateHeader2Focus()
{
    const int32_t lit = m_iSeason == 1 ? 0 : 1;  // the tab drawn as chosen
    const int32_t other = 1 - lit;
    qvNutritionSprite(m_pHeader2Left[lit], "NutriHeader1RevertLeft");
    qvNutritionSprite(m_pHeader2Right[lit], "NutriHeader1RevertRight");
    qvNutritionSprite(m_pHeader2Left[other], "NutriHeader0RevertLeft");
    qvNutritionSprite(m_pHeader2Right[other], "NutriHeader0RevertRight");
    qvNutritionColor(m_pHeader2Icon[lit], kQVNutritionWhite);
    qvNutritionColor(m_pHeader2Label[lit], kQVNutritionWhite);
    qvNutritionColor(m_pHeader2Icon[other], kQVNutritionDark);
    qvNutritionColor(m_pHeader2Label[other], kQVNutritionDark);
    qvNutritionEnable(m_pHeader2Button[lit], 0);
    qvNutritionEnable(m_pHeader2Button[other], 1);
    UpdateMeal();
}

int32_t QVMenuStateNutrition::NutriCallback0(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    if (QVMenuStateNutrition* state = qvNutritionState(widget)) {
        // The first tab carries "0" and means view 1, so the number is turned round here.
        // UpdateTabSelected corrects the view if the profile does not allow it.
        state->m_iView = QVMenuUserData_InRange(user, 0, 0, nullptr) ? 1 : 0;
        state->UpdateTabSelected();
    }
    qvNutritionCursorStandard();
    return 1;
}

int32_t QVMenuStateNutrition::NutriCallback1(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    QVMenuStateNutrition* state = qvNutritionState(widget);
    int32_t day = 0;
    // Leaves before anything is stored, so m_iDay stays within 0 to 6 and the rows keep their old
    // state.
    if (!state || !QVMenuUserData_InRange(user, 0, kQVNutritionDays - 1, &day)) return 1;
    state->m_iDay = day;
    state->UpdateDayRows();
    state->UpdateMeal();
    qvNutritionCursorStandard();
    return 1;
}

int32_t QVMenuStateNutrition::NutriCallback2(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    QVMenuStateNutrition* state = qvNutritionState(widget);
    int32_t meal = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVNutritionMeals - 1, &meal)) return 1;
    state->m_iMeal = meal;
    state->UpdateMealTabs();
    state->UpdateMeal();
    qvNutritionCursorStandard();
    return 1;
}

// Unlike the other callbacks it reads the cell number before looking at the event, since hovering
// needs it too. Hovering changes only the cell's look; a release alone changes the selection.
int32_t QVMenuStateNutrition::NutriCallback3(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateNutrition* state = qvNutritionState(widget);
    int32_t n = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVNutritionMenus - 1, &n)) return 1;
    WGButton* cell = state->m_pListBCell[n];
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        if (cell) {
            cell->SetTextColor(kQVNutritionWhite);
            cell->Scale(state->m_fCellWidth * kQVNutritionCellGrowth, state->m_fCellHeight * kQVNutritionCellGrowth,
                        0.2f);
        }
        break;
    case WGEVENT_POINTER_LEFT:
        // The chosen cell stays white and enlarged when the pointer leaves it.
        if (cell && n != state->m_iMenu) {
            cell->SetTextColor(kQVNutritionDark);
            cell->Scale(state->m_fCellWidth, state->m_fCellHeight, 0.2f);
        }
        break;
    case WGEVENT_BUTTON_RELEASED:
        // Must come before UpdateMenuCells, which compares each cell with m_iMenu to find the one
        // to enlarge.
        state->m_iMenu = n;
        state->UpdateMenuCells();
        state->UpdateMeal();
        break;
    default: break;
    }
    return 1;
}

int32_t QVMenuStateNutrition::NutriCallback4(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    if (QVMenuStateNutrition* state = qvNutritionState(widget)) {
        // "0" is the first tab and stands for m_iSeason 1, matching the reversed order in
        // UpdateHeader2Focus.
        state->m_iSeason = QVMenuUserData_InRange(user, 0, 0, nullptr) ? 1 : 0;
        state->UpdateHeader2Focus();
    }
    qvNutritionCursorStandard();
    return 1;
}
