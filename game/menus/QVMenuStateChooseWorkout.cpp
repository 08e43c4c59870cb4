/*
 * Offers a workout type, a level and a length, compares them with a recommendation drawn from the
 * profile, and starts the matching next step. CreateLogos computes the recommended type and level
 * and copies them into the selection; the callbacks then change the selection and redraw. The
 * redraws of type, level and time each end in UpdateRecommendation, which leaves its verdict in
 * the enabled state of m_pSugWkBtn. ValidateWorkout reads that verdict, stores it with the level
 * in cookies, and either opens the exercise counts or builds the session itself.
 */
#include "QVMenuStateChooseWorkout.h"

#include "QVCookieManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenuUserData.h"
#include "QVProfile.h"
#include "WGCursor.h"
#include "WGWidget.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVWorkoutScreen = "ChooseWorkoutScreen";
constexpr const char* kQVWorkoutFile = "config/Screen/ChooseWorkout";
constexpr const char* kQVWorkoutCoachAnim = "FEMALE_STAND_WELCOME";
constexpr float kQVWorkoutScaleSeconds = 0.07f;
// Used for the first draw, so that the buttons take their sizes without a visible animation.
constexpr float kQVWorkoutInitialSeconds = 0.0001f;
constexpr float kQVWorkoutSmallScale = 0.9f;

// The position in this table is the type number used by the selection, the recommendation and the
// user data of WkTypeCallback; the level table below works the same way. Reordering the names
// would change what a button selects.
constexpr const char* kQVWorkoutTypeNames[kQVWorkoutChoiceCount] = {"WKTypeRenfo", "WKTypeCardio",
                                                                    "WKTypeStretch"};
constexpr const char* kQVWorkoutLevelNames[kQVWorkoutChoiceCount] = {"WKLevelBegin", "WKLevelInter",
                                                                     "WKLevelAdv"};
constexpr const char* kQVWorkoutAdvertNames[kQVWorkoutAdvertCount] = {
    "AdvertChangeLeft", "AdvertChangeMid", "AdvertChangeRight", "AdvertChangeIcon", "AdvertChangeLabel"};
// "TotalTimeLabel" has to stay last, because the time text is written to the widget at
// kQVWorkoutTimeWidgets - 1.
constexpr const char* kQVWorkoutTimeNames[kQVWorkoutTimeWidgets] = {
    "TotaleTimeLeft", "TotaleTimeMid", "TotaleTimeRight", "TotalTimeLess", "TotalTimeMore", "TotalTimeLabel"};

// Workout types of the screen.
constexpr int32_t kQVWorkoutStrength = 0;
constexpr int32_t kQVWorkoutCardio = 1;

// Gives the static callbacks their state through the widget's screen; null when there is no widget
// or the screen is of another class.
QVMenuStateChooseWorkout* qvWorkoutOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateChooseWorkout*>(widget->GetScreen()) : nullptr;
}

}  // namespace

QVMenuStateChooseWorkout::QVMenuStateChooseWorkout()
    : QVMenuScreen(), QVState(), m_apTypeButtons(), m_apLevelButtons(), m_pSugWkBtn(nullptr), m_apAdvert(),
      m_apTimeGroup(), m_wTimeText(), m_fBaseWidth(0.0f), m_fBaseHeight(0.0f), m_iRecomType(0), m_iRecomLevel(0),
      m_iSelectedType(0), m_iSelectedLevel(0), m_iTimeSteps(kQVWorkoutTimeDefault)
{
}

QVMenuStateChooseWorkout::~QVMenuStateChooseWorkout() {}

void QVMenuStateChooseWorkout::InitState()
{
    QVMenuChoice_CreateScreen(this, kQVWorkoutScreen);
    QVMenuChoice_SetCamera(-74.9f, -243.1f, -1039.0f, -245, 3860, 0);
    QVMenuChoice_ShowCoach(this, kQVWorkoutCoachAnim, 0);
}

void QVMenuStateChooseWorkout::UpdateState() {}

void QVMenuStateChooseWorkout::EndState() { QVMenuChoice_HideCoach(this); }

int32_t QVMenuStateChooseWorkout::CreateButtons() { return 1; }

int32_t QVMenuStateChooseWorkout::CreateLogos()
{
    if (AddWidgets(kQVWorkoutFile, nullptr) == 0) return 0;
    for (int32_t i = 0; i < kQVWorkoutChoiceCount; ++i) {
        m_apTypeButtons[i] = FindWidget(kQVWorkoutTypeNames[i]);
        m_apLevelButtons[i] = FindWidget(kQVWorkoutLevelNames[i]);
    }
    m_pSugWkBtn = FindWidget("SugWkBtn");
    for (int32_t i = 0; i < kQVWorkoutAdvertCount; ++i) m_apAdvert[i] = FindWidget(kQVWorkoutAdvertNames[i]);
    for (int32_t i = 0; i < kQVWorkoutTimeWidgets; ++i) m_apTimeGroup[i] = FindWidget(kQVWorkoutTimeNames[i]);
    QVMenuChoice_SetLabelText(m_apTimeGroup[kQVWorkoutTimeWidgets - 1], m_wTimeText);

    // The size is taken once, before any scaling, and serves both the type and the level buttons.
    // Read after a redraw, it could already be the reduced 0.9 size.
    if (WGWidget* base = m_apTypeButtons[kQVWorkoutStrength]) {
        m_fBaseWidth = base->GetWidth();
        m_fBaseHeight = base->GetHeight();
    }

    QVProfile* profile = QVMenuChoice_Profile();
    int32_t planned = profile->GetFuturePlanningExType();
    // The plan's value for stretching is mapped to this screen's type 2 before the range check, so
    // that it is not mistaken for an unknown plan.
    if (planned == QV_PLAN_STRETCH) planned = 2;
    m_iRecomType = planned >= 0 && planned < kQVWorkoutChoiceCount ? planned : kQVWorkoutStrength;
    const int32_t level = QVProfile::CalculateLevel(profile->GetHeight(), profile->GetWeight(),
                                                    profile->GetSports(), profile->GetAge());
    // A level outside 0 to 2 falls back to beginner, not to the nearest level: 3 would give 0.
    m_iRecomLevel = level >= 0 && level < kQVWorkoutChoiceCount ? level : 0;
    // The selection has to be set before the redraws below, which read it. As it equals the
    // recommendation and the time is the default, the screen opens with no departure.
    m_iSelectedType = m_iRecomType;
    m_iSelectedLevel = m_iRecomLevel;
    m_iTimeSteps = kQVWorkoutTimeDefault;

    WriteTime();
    SetTypeSelected(-1, kQVWorkoutInitialSeconds);
    SetLevelSelected(-1, kQVWorkoutInitialSeconds);
    return 1;
}

void QVMenuStateChooseWorkout::WriteTime()
{
    // The default of 4 steps reads (4 + 1) x 150 = 750 seconds.
    QVMenuChoice_TimeText(m_wTimeText, kQVMenuChoiceTextUnits, GetTimeSeconds(m_iTimeSteps));
    QVMenuChoice_SetLabelText(m_apTimeGroup[kQVWorkoutTimeWidgets - 1], m_wTimeText);
}

// Sizes are worked out from the stored base and not from the button's current size, so repeated
// hovering does not shrink or grow it: with a base width of 200, a button goes between 200 and
// 180. Missing buttons are skipped.
void QVMenuStateChooseWorkout::RedrawChoice(WGWidget* const* buttons, int32_t hovered, int32_t selected,
                                            float seconds)
{
    for (int32_t i = 0; i < kQVWorkoutChoiceCount; ++i) {
        WGWidget* button = buttons[i];
        if (!button) continue;
        const float scale = i == hovered || i == selected ? 1.0f : kQVWorkoutSmallScale;
        button->Scale(m_fBaseWidth * scale, m_fBaseHeight * scale, seconds);
        QVMenuChoice_SetTextColor(button, i == selected ? kQVMenuChoiceWhite : kQVMenuChoiceDarkText);
        button->SetEnabled(i == selected ? 0 : 1);
    }
}

// The time counts only for cardio and stretching, as a strengthening workout gets its length from
// the sets chosen on the next screen. With cardio recommended and selected at the right level, 5
// steps are a departure; with strengthening they are not.
int32_t QVMenuStateChooseWorkout::DepartsFromRecommendation() const
{
    const bool same = m_iSelectedType == m_iRecomType && m_iSelectedLevel == m_iRecomLevel &&
                      (m_iSelectedType == kQVWorkoutStrength || m_iTimeSteps == kQVWorkoutTimeDefault);
    return same ? 0 : 1;
}

void QVMenuStateChooseWorkout::UpdateRecommendation()
{
    const int32_t departs = DepartsFromRecommendation();
    // ValidateWorkout reads this enabled state as the verdict, so it must be refreshed after each
    // change of type, level or time.
    QVMenuChoice_SetEnabled(m_pSugWkBtn, departs);
    // The panel needs a profile in use, while the button above depends on the departure alone.
    const int32_t warn = QVMenuChoice_ProfileInUse() && (departs || QVMenuChoice_TodayIsRest());
    for (WGWidget* w : m_apAdvert) QVMenuChoice_SetVisible(w, warn);
}

void QVMenuStateChooseWorkout::SetTypeSelected(int32_t hovered, float seconds)
{
    RedrawChoice(m_apTypeButtons, hovered, m_iSelectedType, seconds);
    // Strengthening hides the time controls, but m_iTimeSteps keeps its value and is back in use
    // when another type is selected.
    for (WGWidget* w : m_apTimeGroup) QVMenuChoice_SetVisible(w, m_iSelectedType != kQVWorkoutStrength);
    UpdateRecommendation();
}

void QVMenuStateChooseWorkout::SetLevelSelected(int32_t hovered, float seconds)
{
    RedrawChoice(m_apLevelButtons, hovered, m_iSelectedLevel, seconds);
    UpdateRecommendation();
}

void QVMenuStateChooseWorkout::AppendSessionIds(QVIdList* ids, int32_t follow) const
{
    if (follow) {
        QVMenuChoice_AppendPlannedSets(ids);
        return;
    }
    // Strengthening does not get this far, because ValidateWorkout sends it to the exercise counts
    // first; whatever is not cardio is therefore stretching. Six steps of cardio append six random
    // cardio sets.
    const int32_t advised = m_iSelectedType == kQVWorkoutCardio ? ADVISED_CARDIO : ADVISED_STRETCHING;
    for (int32_t i = 0; i < m_iTimeSteps; ++i) QVMenuChoice_AppendRandomSet(ids, advised, m_iSelectedLevel);
}

int32_t QVMenuStateChooseWorkout::WkTypeCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateChooseWorkout* state = qvWorkoutOf(widget);
    int32_t k = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVWorkoutChoiceCount - 1, &k)) return 1;
    if (event == WGEVENT_POINTER_ENTERED) {
        state->SetTypeSelected(k, kQVWorkoutScaleSeconds);
    } else if (event == WGEVENT_POINTER_LEFT) {
        state->SetTypeSelected(-1, kQVWorkoutScaleSeconds);
    } else if (event == WGEVENT_BUTTON_RELEASED) {
        // Stored before the redraw, which reads it. The pointer is still over the button, so k is
        // passed as hovered too.
        state->m_iSelectedType = k;
        state->SetTypeSelected(k, kQVWorkoutScaleSeconds);
    }
    return 1;
}

// Follows the same steps as WkTypeCallback but leaves the time group alone, since the level does
// not affect its visibility.
int32_t QVMenuStateChooseWorkout::WkLevelCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                  void* user)
{
    QVMenuStateChooseWorkout* state = qvWorkoutOf(widget);
    int32_t k = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVWorkoutChoiceCount - 1, &k)) return 1;
    if (event == WGEVENT_POINTER_ENTERED) {
        state->SetLevelSelected(k, kQVWorkoutScaleSeconds);
    } else if (event == WGEVENT_POINTER_LEFT) {
        state->SetLevelSelected(-1, kQVWorkoutScaleSeconds);
    } else if (event == WGEVENT_BUTTON_RELEASED) {
        state->m_iSelectedLevel = k;
        state->SetLevelSelected(k, kQVWorkoutScaleSeconds);
    }
    return 1;
}

int32_t QVMenuStateChooseWorkout::RecomButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                      void*)
{
    QVMenuStateChooseWorkout* state = qvWorkoutOf(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    state->m_iSelectedType = state->m_iRecomType;
    state->m_iSelectedLevel = state->m_iRecomLevel;
    // The time is left as it was, so with cardio recommended and 6 steps set, the verdict remains
    // a departure and the button stays enabled until the time is back at 4.
    state->SetTypeSelected(-1, kQVWorkoutScaleSeconds);
    state->SetLevelSelected(-1, kQVWorkoutScaleSeconds);
    // The redraw may have just disabled the button under the pointer, so the cursor is put back to
    // standard here.
    zu_singleton<WGCursor>::getinstance()->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
    return 1;
}

int32_t QVMenuStateChooseWorkout::TimeButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                     void* user)
{
    QVMenuStateChooseWorkout* state = qvWorkoutOf(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    // In 64 bits: a step read from the data may be as large as an int.
    int64_t steps = int64_t(state->m_iTimeSteps) + QVMenuUserData_Int(user);
    // A step past either end stops at the limit: 15 plus 1 stays 15, and 1 minus 1 stays 1. The
    // clamped value then fits the cast back to 32 bits.
    if (steps < kQVWorkoutTimeMin) steps = kQVWorkoutTimeMin;
    if (steps > kQVWorkoutTimeMax) steps = kQVWorkoutTimeMax;
    state->m_iTimeSteps = int32_t(steps);
    state->WriteTime();
    state->UpdateRecommendation();
    return 1;
}

int32_t QVMenuStateChooseWorkout::ValidateWorkout(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                  void*)
{
    QVMenuStateChooseWorkout* state = qvWorkoutOf(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    // A disabled button means that nothing departs from the recommendation; without the button,
    // the comparison is made directly.
    const int32_t follow = state->m_pSugWkBtn ? !state->m_pSugWkBtn->IsEnabled() : !state->DepartsFromRecommendation();
    QVCookieManager* cookies = QVMenuChoice_Cookies();
    // Both cookies are written before any screen change, because the exercise screen reads them:
    // "FollowRecom" to judge its counts, "WkLevel" to pick random sets.
    cookies->SetPropertyBool("FollowRecom", follow);
    cookies->SetPropertyBool("WkLevel", state->m_iSelectedLevel);

    // No session is built on this path; the exercise screen does that once the sets are counted.
    if (state->m_iSelectedType == kQVWorkoutStrength)
        return ChangeMenuScreen(widget, event, button, const_cast<char*>("ChooseExercise")) ? 1 : 0;

    auto* ids = new QVIdList();
    state->AppendSessionIds(ids, follow);
    QVMenuChoice_BuildSession(ids);
    ids->free();

    // Makes the back button of the room screen return here and not to the exercise counts.
    cookies->SetPropertyString("ChooseRoomPrevious", "ChooseWorkout");
    ChangeMenuScreen(widget, event, button, const_cast<char*>("ChooseRoom"));
    return 1;
}
