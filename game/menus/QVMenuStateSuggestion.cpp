/*
 * Asks for the player's goal, offering a computed recommendation as the starting choice.
 * CreateLogos finds the widgets, works out the recommendation from four stored answers and lights
 * its mark; InitMove reads those widget pointers, so it has to come after the screen is created.
 * From then on ChangeGoal moves the choice as labels are pressed. Both write m_iChosenGoal, which
 * EndState stores as a cookie, so a player who presses nothing leaves with the recommendation.
 */
#include "QVMenuStateSuggestion.h"

#include <cstdio>

#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenu.h"
#include "QVMenuUserData.h"
#include "QVProfile.h"
#include "QVWideText.h"
#include "WGExtensibleImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVSuggestionScreenName = "SuggestionScreen";
constexpr const char* kQVSuggestionGoalCookie = "Goal";
constexpr const char* kQVSuggestionFollowIds[] = {"FOLLOWGOAL", "FOLLOWGOAL2"};
constexpr const char* kQVSuggestionCoachAnim = "FEMALE_STAND_WELCOME";
constexpr float kQVSuggestionCameraPos[3] = {-22.19f, -171.66f, -194.56f};
constexpr int32_t kQVSuggestionCameraAngles[3] = {-180, 3870, 0};

// The entry animators: the frame and goal 2, goal 1, goal 0 (each from a
// little nearer and faster), then the recommendation fading in.
constexpr float kQVSuggestionSpeeds[] = {0.002f, 0.0022f, 0.0024f, 0.0016f};
// Indexed by goal, while the speeds above are indexed by animator: goal 2 starts at 276 with speed
// 0.002, goal 0 at 256 with speed 0.0024.
constexpr float kQVSuggestionGoalStartX[] = {256.0f, 266.0f, 276.0f};

WGWidgetAnimator* qvSuggestionAnimator(float speed)
{
    WGWidgetAnimator* anim = new WGWidgetAnimator();
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(speed);
    return anim;
}

// Slides a widget from (x, y) to where it stands at the moment of the call. The layout position is
// thus the end of the move, and a widget must not be shifted before it is inserted here.
void qvSuggestionSlide(WGWidgetAnimator* anim, WGWidget* widget, float x, float y)
{
    if (widget) anim->InsertWidget(widget, ANIM_MOVE, zu_vector2d(x, y), widget->GetPosition(), 1, 1);
}

void qvSuggestionFadeIn(WGWidgetAnimator* anim, WGWidget* widget)
{
    if (widget) anim->InsertWidget(widget, ANIM_ALPHA, 0, 255);
}

void qvSuggestionAlpha(WGExtensibleImage* image, int32_t alpha)
{
    if (image) image->SetAlpha(alpha);
}

// Null when the state has no menu; InitState then leaves out the coach but still places the
// camera.
QVCoach* qvSuggestionCoach(const QVState* state)
{
    QVMenu* menu = QVMenu::FromState(state);
    return menu ? menu->GetCoach() : nullptr;
}

}  // namespace

// The chosen goal starts at -1, not 0, because 0 is a real goal; EndState and ChangeGoal both test
// for it.
QVMenuStateSuggestion::QVMenuStateSuggestion()
    : QVMenuScreen(), QVState(), m_pPrevious(nullptr), m_pNext(nullptr), m_pHelp(nullptr), m_pTitle(nullptr),
      m_apGoalLabels{}, m_apGoalFocused{}, m_apGoalSelected{}, m_iChosenGoal(-1), m_pFollowBackground(nullptr),
      m_pFollowLabel(nullptr), m_pRecommendedGoal(nullptr), m_pStar(nullptr), m_szFollowText{}
{
}

QVMenuStateSuggestion::~QVMenuStateSuggestion() {}

void QVMenuStateSuggestion::InitState()
{
    QVMenuScreenDesc desc(kQVSuggestionScreenName, 1);
    Create(&desc);
    InitMove();
    if (QVCoach* coach = qvSuggestionCoach(this)) {
        coach->Init(zu_vector3d(0.0f, 0.0f, 0.0f), 0, 0, 0);
        coach->PlayAnim(const_cast<char*>(kQVSuggestionCoachAnim), nullptr);
        coach->SetAnimFrame(const_cast<char*>(kQVSuggestionCoachAnim), 0.0f);
        QVMenu::SetEntityDisplayed(coach, 1);
        coach->SetOptimizeAnimFactor(QVMenu::s_fOptimizeMenuAnimFactor);
    }
    // The camera belongs to the mini game, not to this screen, so it is set only while one exists.
    if (g_pMiniGame) {
        g_pMiniGame->m_vCameraPosition =
            zu_vector3d(kQVSuggestionCameraPos[0], kQVSuggestionCameraPos[1], kQVSuggestionCameraPos[2]);
        for (int32_t i = 0; i < 3; i++) g_pMiniGame->m_iCameraAngle[i] = kQVSuggestionCameraAngles[i];
    }
}

void QVMenuStateSuggestion::InitMove()
{
    // Read before the count grows, so that it is the first of the four new slots: with 2 animators
    // already there, the new ones take slots 2 to 5.
    const int32_t first = GetNbAnims();
    AddNbAnims(4);
    WGWidgetAnimator* anims[4];
    for (int32_t i = 0; i < 4; i++) anims[i] = qvSuggestionAnimator(kQVSuggestionSpeeds[i]);
    // The frame comes in from outside the 256 by 256 area: Previous from its own width left of 0,
    // Next from the right, Help from below, the title from its own height above. Only one
    // coordinate differs from the resting place, so the moves are straight.
    if (m_pPrevious) qvSuggestionSlide(anims[0], m_pPrevious, -m_pPrevious->GetWidth(), m_pPrevious->GetY());
    if (m_pNext) qvSuggestionSlide(anims[0], m_pNext, 256.0f, m_pNext->GetY());
    if (m_pHelp) qvSuggestionSlide(anims[0], m_pHelp, m_pHelp->GetX(), 256.0f);
    if (m_pTitle) qvSuggestionSlide(anims[0], m_pTitle, m_pTitle->GetX(), -m_pTitle->GetHeight());
    // Goal 2 in the first animator, goal 1 in the second, goal 0 in the third.
    for (int32_t g = kGoals - 1; g >= 0; g--) {
        WGWidgetAnimator* anim = anims[kGoals - 1 - g];
        const float x = kQVSuggestionGoalStartX[g];
        // The label and its selected mark share the start x and the animator, so the mark stays on
        // its goal during the slide. The focus marks are not moved; they wait at their layout
        // place, transparent until pointed at.
        if (m_apGoalLabels[g]) qvSuggestionSlide(anim, m_apGoalLabels[g], x, m_apGoalLabels[g]->GetY());
        if (m_apGoalSelected[g]) qvSuggestionSlide(anim, m_apGoalSelected[g], x, m_apGoalSelected[g]->GetY());
    }
    qvSuggestionFadeIn(anims[3], m_pFollowBackground);
    qvSuggestionFadeIn(anims[3], m_pFollowLabel);
    qvSuggestionFadeIn(anims[3], m_pRecommendedGoal);
    qvSuggestionFadeIn(anims[3], m_pStar);
    for (int32_t i = 0; i < 4; i++) {
        anims[i]->Start();
        SetAnim(first + i, anims[i]);
    }
}

void QVMenuStateSuggestion::EndState()
{
    QVMenu::SetEntityDisplayed(qvSuggestionCoach(this), 0);
    // With no goal chosen the cookie keeps the value it had, instead of receiving -1.
    if (m_iChosenGoal != -1)
        zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVSuggestionGoalCookie, m_iChosenGoal);
}

int32_t QVMenuStateSuggestion::CreateLogos()
{
    if (AddWidgets(QVDisc::kScreenSuggestion, nullptr) == 0) return 0;
    m_pPrevious = FindWidget(QVDisc::kSuggestionWidgets[0]);
    m_pNext = FindWidget(QVDisc::kSuggestionWidgets[1]);
    m_pHelp = FindWidget(QVDisc::kSuggestionWidgets[2]);
    m_pTitle = FindWidget(QVDisc::kSuggestionWidgets[3]);
    char name[32];
    // The order has to match QVDisc::kGoalParts, since p picks both the name's ending and the
    // array that receives the widget.
    WGExtensibleImage** parts[] = {m_apGoalLabels, m_apGoalFocused, m_apGoalSelected};
    for (int32_t i = 0; i < kGoals; i++) {
        for (int32_t p = 0; p < 3; p++) {
            std::snprintf(name, sizeof(name), "%s%d%s", QVDisc::kGoalPrefix, int(i), QVDisc::kGoalParts[p]);
            // The cast gives null for a widget of another type as well as for a missing one, and
            // the later uses test for null.
            parts[p][i] = dynamic_cast<WGExtensibleImage*>(FindWidget(name));
        }
        // Both marks start transparent; the recommended goal's selected mark is lit at the end,
        // once the goal is known.
        qvSuggestionAlpha(m_apGoalFocused[i], 0);
        qvSuggestionAlpha(m_apGoalSelected[i], 0);
    }

    m_pFollowBackground = FindWidget(QVDisc::kSuggestionWidgets[4]);
    m_pFollowLabel = FindWidget(QVDisc::kSuggestionWidgets[5]);
    // Emptied before the loop appends the two locale texts one after the other; otherwise a second
    // build would add to the old text.
    m_szFollowText[0] = 0;
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    for (const char* id : kQVSuggestionFollowIds) QVWideText_Append(m_szFollowText, kFollowUnits, locales->GetUnicodeFromID(id));
    if (WGLabel* label = dynamic_cast<WGLabel*>(m_pFollowLabel)) label->SetText(m_szFollowText, 1, 0, -1.0f);
    m_pRecommendedGoal = FindWidget(QVDisc::kSuggestionWidgets[6]);
    m_pStar = FindWidget(QVDisc::kSuggestionWidgets[7]);

    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    const int32_t recommended =
        QVProfile::CalculateGoal(cookies->GetPropertyInt("Height"), cookies->GetPropertyInt("Weight"),
                                 cookies->GetPropertyInt("Sports"), cookies->GetPropertyInt("Age"));
    // Checked before the value is used as an index. A result outside 0 to 2 still counts as a
    // built screen: no mark is lit, and the star and the recommendation label stay as the layout
    // has them.
    if (recommended < 0 || recommended >= kGoals) return 1;
    m_iChosenGoal = recommended;
    WGExtensibleImage* goal = m_apGoalLabels[recommended];
    if (goal) {
        if (WGLabel* label = dynamic_cast<WGLabel*>(m_pRecommendedGoal)) label->SetText(goal->GetText(), 1, 0, -1.0f);
        // Centres the star on the goal's label by height: a label at y 100, 40 high, and a star 20
        // high give 100 + 20 - 10 = 110.
        if (m_pStar) m_pStar->SetY(goal->GetY() + goal->GetHeight() * 0.5f - m_pStar->GetHeight() * 0.5f);
    }
    qvSuggestionAlpha(m_apGoalSelected[recommended], 255);
    return 1;
}

int32_t QVMenuStateSuggestion::ChangeGoal(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSuggestion* state = widget ? dynamic_cast<QVMenuStateSuggestion*>(widget->GetScreen()) : nullptr;
    int32_t i = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kGoals - 1, &i)) return 1;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        qvSuggestionAlpha(state->m_apGoalFocused[i], 255);
        break;
    case WGEVENT_POINTER_LEFT:
        qvSuggestionAlpha(state->m_apGoalFocused[i], 0);
        break;
    case WGEVENT_BUTTON_PRESSED:
        // The old mark goes out before the new one is lit. In the other order, pressing the goal
        // already chosen would leave it without its mark. The test keeps -1 from being used as an
        // index.
        if (state->m_iChosenGoal >= 0) qvSuggestionAlpha(state->m_apGoalSelected[state->m_iChosenGoal], 0);
        state->m_iChosenGoal = i;
        qvSuggestionAlpha(state->m_apGoalSelected[i], 255);
        break;
    default:
        break;
    }
    return 1;
}
