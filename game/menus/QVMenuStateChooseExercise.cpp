/*
 * Lets the player set how many strengthening sets to do per muscle group, then turns the counts
 * into a session. CreateLogos looks up the widgets and fills m_aRecomCounts from the plan;
 * m_aCounts starts as a copy, and the callbacks change only that copy. After a change,
 * UpdateButtons redraws everything from m_aCounts and ends in UpdateRecom, which stores the
 * verdict on the recommendation in the enabled state of m_pSugWkBtn. ValidateExos reads that state
 * back, so a change to the counts must be followed by UpdateButtons before validation.
 */
#include "QVMenuStateChooseExercise.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVExercise.h"
#include "QVMenuCallbacks.h"
#include "QVMenuUserData.h"
#include "QVProfile.h"
#include "WGWidget.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVExerciseScreen = "ChooseExerciseScreen";
constexpr const char* kQVExerciseFile = "config/Screen/ChooseExercise";
constexpr const char* kQVExerciseCoachAnim = "FEMALE_STAND_WAIT";
constexpr const char* kQVExerciseAdvertNames[kQVExerciseAdvertCount] = {
    "AdvertChangeLeft", "AdvertChangeMid", "AdvertChangeRight", "AdvertChangeIcon", "AdvertChangeLabel"};
constexpr int32_t kQVExerciseFullAlpha = 255;
// The advised type of row 0.
constexpr int32_t kQVExerciseFirstAdvisedType = 2;

// The callbacks are static and receive only a widget, so the state is reached through the widget's
// screen. The result is null for a null widget or a screen of another class, and the callbacks
// then do nothing.
QVMenuStateChooseExercise* qvExerciseOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateChooseExercise*>(widget->GetScreen()) : nullptr;
}

}  // namespace

// The empty initialisers set the widget arrays to null and the counts to zero, which holds until
// CreateLogos fills them.
QVMenuStateChooseExercise::QVMenuStateChooseExercise()
    : QVMenuScreen(), QVState(), m_p3DButtonNext(nullptr), m_apMinusButton(), m_apPlusButton(), m_apMuscGrp(),
      m_apDigit(), m_awDigitText(), m_pSugWkBtn(nullptr), m_apAdvert(), m_pTotalTimeLabel(nullptr), m_wTimeText(),
      m_aCounts(), m_aRecomCounts()
{
}

QVMenuStateChooseExercise::~QVMenuStateChooseExercise() {}

void QVMenuStateChooseExercise::InitState()
{
    QVMenuChoice_CreateScreen(this, kQVExerciseScreen);
    QVMenuChoice_SetCamera(-74.9f, -243.1f, -1039.0f, -245, 3860, 0);
    QVMenuChoice_ShowCoach(this, kQVExerciseCoachAnim, 0);
}

void QVMenuStateChooseExercise::UpdateState() {}

void QVMenuStateChooseExercise::EndState() { QVMenuChoice_HideCoach(this); }

int32_t QVMenuStateChooseExercise::CreateButtons() { return 1; }

// Cardio sits between the abdominals and the back in the group numbers, so the rows close that
// gap: group 6 stays row 6, group 8 becomes row 7 and group 9 becomes row 8.
int32_t QVMenuStateChooseExercise::GetRowOfGroup(int32_t group)
{
    if (group >= MUSCLE_SHOULDERS && group <= MUSCLE_ABDOMINALS) return group;
    if (group == MUSCLE_BACK) return 7;
    if (group == MUSCLE_CALVES) return 8;
    return -1;
}

int32_t QVMenuStateChooseExercise::CreateLogos()
{
    if (AddWidgets(kQVExerciseFile, nullptr) == 0) return 0;
    m_p3DButtonNext = FindWidget("3DButtonNext");
    char name[64];
    // Builds names such as "Digit3" in the shared buffer; each lookup finishes before the next
    // call overwrites it.
    auto find = [&](const char* word, int32_t r) {
        std::snprintf(name, sizeof name, "%s%d", word, int(r));
        return FindWidget(name);
    };
    for (int32_t r = 0; r < kQVExerciseRows; ++r) {
        m_apMinusButton[r] = find("MinusButton", r);
        m_apPlusButton[r] = find("PlusButton", r);
        m_apMuscGrp[r] = find("MuscGrp", r);
        m_apDigit[r] = find("Digit", r);
        // One digit measures as any other: the label is sized once.
        m_awDigitText[r][0] = u'0';
        m_awDigitText[r][1] = 0;
        QVMenuChoice_SetLabelText(m_apDigit[r], m_awDigitText[r]);
    }
    m_pSugWkBtn = FindWidget("SugWkBtn");
    for (int32_t i = 0; i < kQVExerciseAdvertCount; ++i) m_apAdvert[i] = FindWidget(kQVExerciseAdvertNames[i]);
    m_pTotalTimeLabel = FindWidget("TotalTimeLabel");

    QVProfile* profile = QVMenuChoice_Profile();
    for (int32_t& c : m_aRecomCounts) c = 0;
    // Under any other plan type the recommended counts stay zero, so the screen opens with no sets
    // and the next button hidden.
    if (profile->GetFuturePlanningExType() == QV_PLAN_MUSCLE) {
        QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
        for (int32_t i = 0; i < kQVPlannedSets; ++i) {
            const AdvisedExercise* set = profile->GetNextAdviseEx(i);
            // Only the first exercise decides the row of a planned set. A missing set or an
            // unknown exercise gives a null here, which becomes row -1 below and is not counted.
            const QVExercise* first = set ? catalogue->GetExerciseByIndex(set->m_aExerciseIds[0]) : nullptr;
            const int32_t row = first ? GetRowOfGroup(first->GetMuscleGroup()) : -1;
            if (row >= 0) m_aRecomCounts[row]++;
        }
    }
    for (int32_t r = 0; r < kQVExerciseRows; ++r) m_aCounts[r] = m_aRecomCounts[r];
    UpdateButtons();
    return 1;
}

void QVMenuStateChooseExercise::UpdateButtons()
{
    int32_t sets = 0;
    for (int32_t r = 0; r < kQVExerciseRows; ++r) {
        const int32_t k = m_aCounts[r];
        sets += k;
        // Minus works above 0 and plus below kQVExerciseMaxCount, so at 0 only plus is enabled, at
        // 4 only minus, and from 1 to 3 both are.
        QVMenuChoice_SetEnabled(m_apMinusButton[r], k > 0);
        QVMenuChoice_SetAlpha(m_apMinusButton[r], k > 0 ? kQVExerciseFullAlpha : kQVMenuChoiceDimAlpha);
        QVMenuChoice_SetEnabled(m_apPlusButton[r], k < kQVExerciseMaxCount);
        QVMenuChoice_SetAlpha(m_apPlusButton[r], k < kQVExerciseMaxCount ? kQVExerciseFullAlpha : kQVMenuChoiceDimAlpha);
        QVMenuChoice_SetAlpha(m_apDigit[r], k > 0 ? kQVExerciseFullAlpha : kQVMenuChoiceDimAlpha);
        QVMenuChoice_SetAlpha(m_apMuscGrp[r], k > 0 ? kQVExerciseFullAlpha : kQVMenuChoiceDimAlpha);
        // The label shows this buffer: a new digit needs no new text.
        m_awDigitText[r][0] = char16_t(u'0' + k);
        m_awDigitText[r][1] = 0;
    }
    // With no sets there is nothing to validate, so the next button disappears rather than being
    // dimmed.
    QVMenuChoice_SetVisible(m_p3DButtonNext, sets != 0);
    // Three sets give (6 x 3 + 5) x 30 = 690 seconds. The label is set again after the rewrite,
    // unlike the digits, which keep the size taken in CreateLogos.
    QVMenuChoice_TimeText(m_wTimeText, kQVMenuChoiceTextUnits, GetTimeSeconds(sets));
    QVMenuChoice_SetLabelText(m_pTotalTimeLabel, m_wTimeText);
    UpdateRecom();
}

// Without the "FollowRecom" cookie there is no recommendation to leave, so the answer is 0
// whatever the counts are. Otherwise rows are compared one by one: moving a set from row 0 to row
// 1 is a departure even though the total is unchanged.
int32_t QVMenuStateChooseExercise::DepartsFromRecommendation() const
{
    if (!QVMenuChoice_Cookies()->GetPropertyBool("FollowRecom")) return 0;
    for (int32_t r = 0; r < kQVExerciseRows; ++r)
        if (m_aCounts[r] != m_aRecomCounts[r]) return 1;
    return 0;
}

void QVMenuStateChooseExercise::UpdateRecom()
{
    const int32_t departs = DepartsFromRecommendation();
    // More than a visual cue: ValidateExos takes a disabled button to mean that the recommendation
    // is kept.
    QVMenuChoice_SetEnabled(m_pSugWkBtn, departs);
    const int32_t warn = QVMenuChoice_ProfileInUse() && (departs || QVMenuChoice_TodayIsRest());
    for (WGWidget* w : m_apAdvert) QVMenuChoice_SetVisible(w, warn);
}

void QVMenuStateChooseExercise::AppendSessionIds(QVIdList* ids, int32_t follow, int32_t level) const
{
    if (follow) {
        QVMenuChoice_AppendPlannedSets(ids);
        return;
    }
    // Counts of 2 on row 0 and 1 on row 2 append two sets of type 2, then one set of type 4; rows
    // at zero append nothing.
    for (int32_t r = 0; r < kQVExerciseRows; ++r)
        for (int32_t k = 0; k < m_aCounts[r]; ++k)
            QVMenuChoice_AppendRandomSet(ids, kQVExerciseFirstAdvisedType + r, level);
}

int32_t QVMenuStateChooseExercise::PlusMinusCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                     void* user)
{
    QVMenuStateChooseExercise* state = qvExerciseOf(widget);
    int32_t p = 0;
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    if (!QVMenuUserData_InRange(user, -kQVExerciseRows, kQVExerciseRows, &p) || p == 0) return 1;
    // Row numbers are shifted by one so that row 0 can carry a sign: -1 is minus on row 0, and 9
    // is plus on row 8. User data -3 takes one set off row 2.
    const int32_t row = (p < 0 ? -p : p) - 1;
    int32_t& count = state->m_aCounts[row];
    count += p > 0 ? 1 : -1;
    if (count < 0) count = 0;
    if (count > kQVExerciseMaxCount) count = kQVExerciseMaxCount;
    state->UpdateButtons();
    return 1;
}

int32_t QVMenuStateChooseExercise::RecomButtonCallback2(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                        void*)
{
    QVMenuStateChooseExercise* state = qvExerciseOf(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    for (int32_t r = 0; r < kQVExerciseRows; ++r) state->m_aCounts[r] = state->m_aRecomCounts[r];
    // The counts now match, so this redraw also disables the button that was just pressed.
    state->UpdateButtons();
    return 1;
}

int32_t QVMenuStateChooseExercise::ValidateExos(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                void*)
{
    QVMenuStateChooseExercise* state = qvExerciseOf(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    QVCookieManager* cookies = QVMenuChoice_Cookies();
    auto* ids = new QVIdList();
    const int32_t suggestionOff = state->m_pSugWkBtn ? !state->m_pSugWkBtn->IsEnabled()
                                                     : !state->DepartsFromRecommendation();
    // The cookie is tested as well because DepartsFromRecommendation also answers 0 when the
    // cookie is off, so an unchanged verdict alone does not prove that a recommendation was being
    // followed.
    const int32_t follow = cookies->GetPropertyBool("FollowRecom") && suggestionOff && QVMenuChoice_ProfileInUse();
    if (!follow) cookies->SetPropertyBool("FollowRecom", 0);
    state->AppendSessionIds(ids, follow, cookies->GetPropertyBool("WkLevel"));
    // An empty list builds no session and changes no screen, so the player stays on the counts.
    if (ids->getnbcell() > 0) {
        QVMenuChoice_BuildSession(ids);
        // Read by the back button of the room screen, which returns here.
        cookies->SetPropertyString("ChooseRoomPrevious", "ChooseExercise");
        ChangeMenuScreen(widget, event, button, const_cast<char*>("ChooseRoom"));
    }
    ids->free();
    return 1;
}
