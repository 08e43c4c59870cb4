// "Nutrition": up to five dishes of one meal, chosen by the profile's goal,
// a season and a menu number 1 to 28. Two views:
// - the dated view (the next meals; a profile in use only): today and the
//   six days after it; a day's menu follows a 28-day cycle counted from the
//   profile's creation (whole 24-hour periods) and its season the day's
//   date (winter from 21 September to 20 March);
// - the free view (every menu; the only one for a guest): a grid of the 28
//   menus and two season tabs.
// Four meal tabs choose breakfast, lunch, snack or dinner. The dishes are
// the text ids that exist: goal part, season part, menu number, meal part,
// dish number 1 to 5 ("LW", "WIN", 12, "BF", 3 gives LWWIN12BF3).
//
// Callbacks act on release (NutriCallback3 also on pointer enter and leave);
// their user data is read as a checked decimal and an event outside the
// range is ignored: day 0 to 6, meal 0 to 3, menu cell 0 to 27; the view
// and season tabs take "0" for the first tab and anything else for the
// second. A goal outside 0 to 2 shows no dish. A guest never gets the dated
// view.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGButton;
class WGDate;
class WGExtensibleImage;
class WGImage;
class WGLabel;

constexpr int32_t kQVNutritionDays = 7;
constexpr int32_t kQVNutritionMenus = 28;
constexpr int32_t kQVNutritionMeals = 4;
constexpr int32_t kQVNutritionDishes = 5;
constexpr int32_t kQVNutritionDayText = 512;  // units of a day row's text
constexpr int32_t kQVNutritionCellText = 3;   // units of a menu cell's number

class QVMenuStateNutrition : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateNutrition();
    ~QVMenuStateNutrition() override;

    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateLogos() override;

    // Fills the dish boxes from the view, day or menu, season and meal.
    void UpdateMeal();
    // Lays out the current view.
    void UpdateTabSelected();
    // The season tabs' looks, then the dishes.
    void UpdateHeader2Focus();
    // The looks of the day rows, the meal tabs and the menu cells.
    void UpdateDayRows();
    void UpdateMealTabs();
    void UpdateMenuCells();

    static QVMenuCallback NutriCallback0;
    static QVMenuCallback NutriCallback1;
    static QVMenuCallback NutriCallback2;
    static QVMenuCallback NutriCallback3;
    static QVMenuCallback NutriCallback4;

    static const char* const sc_aGoalIds[3];
    static const char* const sc_aSeasonIds[2];
    static const char* const sc_aMealIds[4];

    // Fields, in declared order.
    WGImage* m_pHeader0Left[2];
    WGImage* m_pHeader0Right[2];
    WGImage* m_pHeader0Icon[2];
    WGButton* m_pNextMealButton;
    WGButton* m_pEveryMealButton;
    WGLabel* m_pHeader0Label[2];
    WGImage* m_pHeader2Left[2];
    WGImage* m_pHeader2Right[2];
    WGImage* m_pHeader2Icon[2];
    WGButton* m_pHeader2Button[2];
    WGLabel* m_pHeader2Label[2];
    WGWidget* m_pFrame5[3];  // up, middle, down
    WGWidget* m_pListA[kQVNutritionDays];
    WGExtensibleImage* m_pListAFocus[kQVNutritionDays];
    WGLabel* m_pListALabel[kQVNutritionDays];
    WGButton* m_pListAButton[kQVNutritionDays];
    char16_t m_wDayText[kQVNutritionDays][kQVNutritionDayText];
    WGButton* m_pListBCell[kQVNutritionMenus];
    char16_t m_wCellText[kQVNutritionMenus][kQVNutritionCellText];
    WGImage* m_pHeader1Cell[kQVNutritionMeals];
    WGImage* m_pHeader1Icon[kQVNutritionMeals];
    WGButton* m_pHeader1Button[kQVNutritionMeals];
    WGExtensibleImage* m_pMenuItem[kQVNutritionDishes];
    int32_t m_iView;    // 1 dated, 0 free
    int32_t m_iSeason;  // 1 "SUM", 0 "WIN"
    int32_t m_iDay;     // 0 to 6
    int32_t m_iMenu;    // 0 to 27
    int32_t m_iMeal;    // 0 to 3
    float m_fCellWidth;
    float m_fCellHeight;
    char m_sDishPrefix[32];  // the dish ids' prefix UpdateMeal used last ("" for none)
};

// The dish id prefix of a goal, season part, menu number (1 to 28) and meal
// into out (at most `size` bytes); 0 and an empty text when the goal or the
// meal is out of range.
int32_t QVMenuStateNutrition_DishPrefix(char* out, int32_t size, int32_t goal, const char* season, int32_t menu,
                                        int32_t meal);
// The dated view's menu (1 to 28) of a date for a profile created on
// `created`: whole days from creation, modulo 28.
int32_t QVMenuStateNutrition_DatedMenu(const WGDate& created, const WGDate& date);
