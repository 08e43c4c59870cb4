/*
 * Asks a question with one exclusive choice, showing each answer as a box and a text, and keeps
 * the choice in the named value "Sports". CreateLogos binds the widgets and measures the base box
 * size, InitState restores the choice in the button group, and InitMove then places the chosen box
 * and slides everything in. From there the group holds the choice. SportsCheckBoxEvent passes
 * pointer events on to the boxes, UpdateState turns their states into sizes, and FocusCallback
 * colours the answer texts. EndState writes the group's value back.
 */
#include "QVMenuStateSports.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenuCallbacks.h"
#include "QVMenuUserData.h"
#include "WGExclusiveButton.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

// The answer text's three colours: neither pointed nor chosen, pointed but not chosen, and chosen.
const Color QVMenuStateSports::s_oColorUnfocused = {18, 13, 17, 255};
const Color QVMenuStateSports::s_oColorFocused = {70, 10, 44, 255};
const Color QVMenuStateSports::s_oColorActivated = {255, 0, 121, 255};

namespace {

constexpr const char* kQVSportsScreenName = "Sports";
constexpr const char* kQVSportsCookie = "Sports";

// The chosen box's size and the pointed box's, as factors of the base size,
// and the times they are reached in.
constexpr float kQVSportsChosenFactor = 3.3333333f;
constexpr float kQVSportsPointedFactor = 1.5f;
constexpr float kQVSportsChosenSeconds = 0.05f;
constexpr float kQVSportsOtherSeconds = 0.1f;
// The chosen box starts this many base sizes up and left, so that at its
// chosen size it stays centred where the file puts it.
constexpr float kQVSportsChosenOffset = 1.1666666f;

// The entry animators' speeds: slot 1 (the frame and the first answer),
// then one slot for each further answer, each a little slower.
constexpr float kQVSportsFrameSpeed = 0.002f;
// Indexed by answer number minus one, so the four entries serve answers 1 to 4. Raising kAnswers
// above 5 needs more entries here.
constexpr float kQVSportsAnswerSpeeds[] = {0.0018f, 0.0016f, 0.0014f, 0.0012f};
constexpr float kQVSportsAnswerStartX = 276.0f;

QVCookieManager* qvSportsCookies() { return zu_singleton<QVCookieManager>::getinstance(); }

// The animator is created on the heap and not started; InitMove adds the widgets, starts it and
// hands it to the screen through SetAnim.
WGWidgetAnimator* qvSportsAnimator(float speed)
{
    WGWidgetAnimator* anim = new WGWidgetAnimator();
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(speed);
    return anim;
}

// Slides a widget in from (x, y) to where it stands.
void qvSportsSlide(WGWidgetAnimator* anim, WGWidget* widget, float x, float y)
{
    if (!widget) return;
    // The end point is the widget's position at this moment, so any correction to the position has
    // to be made before this call.
    anim->InsertWidget(widget, ANIM_MOVE, zu_vector2d(x, y), widget->GetPosition(), 1, 1);
}

// The state a widget belongs to, through its screen.
QVMenuStateSports* qvSportsState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateSports*>(widget->GetScreen()) : nullptr;
}

}  // namespace

QVMenuStateSports::QVMenuStateSports()
    : QVState(), QVMenuScreen(), m_pPrevious(nullptr), m_pNext(nullptr), m_pHelp(nullptr), m_pTitle(nullptr),
      m_apBoxes{}, m_apAnswers{}, m_fBaseWidth(0.0f), m_fBaseHeight(0.0f)
{
}

QVMenuStateSports::~QVMenuStateSports() {}

void QVMenuStateSports::InitState()
{
    QVMenuScreenDesc desc(kQVSportsScreenName, 1);
    Create(&desc);
    WGExclusiveButton::InitGroups();
    // The group gets its value before InitMove, which reads it to find the box that needs moving.
    WGExclusiveButton::SetGroupValue(kGroup, qvSportsCookies()->GetPropertyInt(kQVSportsCookie));
    InitMove();
}

void QVMenuStateSports::InitMove()
{
    // The count is taken before the slots are added, so the new animators go after those the
    // screen already has and replace none of them.
    const int32_t first = GetNbAnims();
    AddNbAnims(kAnswers);
    WGWidgetAnimator* frame = qvSportsAnimator(kQVSportsFrameSpeed);
    if (m_pPrevious) qvSportsSlide(frame, m_pPrevious, -m_pPrevious->GetWidth(), m_pPrevious->GetY());
    if (m_pNext) qvSportsSlide(frame, m_pNext, 256.0f, m_pNext->GetY());
    if (m_pHelp) qvSportsSlide(frame, m_pHelp, m_pHelp->GetX(), 256.0f);
    if (m_pTitle) qvSportsSlide(frame, m_pTitle, m_pTitle->GetX(), -m_pTitle->GetHeight());
    if (m_apAnswers[0]) qvSportsSlide(frame, m_apAnswers[0], kQVSportsAnswerStartX, m_apAnswers[0]->GetY());
    // Slot 0 is the frame's animator, which also carries the first answer; the loop below fills
    // the others.
    WGWidgetAnimator* slots[kAnswers] = {frame};
    for (int32_t i = 1; i < kAnswers; i++) {
        slots[i] = qvSportsAnimator(kQVSportsAnswerSpeeds[i - 1]);
        if (m_apAnswers[i]) qvSportsSlide(slots[i], m_apAnswers[i], kQVSportsAnswerStartX, m_apAnswers[i]->GetY());
    }
    const int32_t chosen = WGExclusiveButton::GetGroupValue(kGroup);
    for (int32_t i = 0; i < kAnswers; i++) {
        WGExclusiveButton* box = m_apBoxes[i];
        if (!box) continue;
        if (i == chosen) {
            // Growing from 1 to 3.33 base sizes adds 2.33, and half of that is 1.17. A box 12 wide
            // grows to 40, which is 28 more, so it starts 14 further left. This comes before the
            // slide, which takes the corrected position as its end.
            box->SetX(box->GetX() - kQVSportsChosenOffset * m_fBaseWidth);
            box->SetY(box->GetY() - kQVSportsChosenOffset * m_fBaseHeight);
        }
        // Box i shares its animator with answer i, so the two run at the same speed.
        qvSportsSlide(slots[i], box, 256.0f, box->GetY());
    }
    for (int32_t i = 0; i < kAnswers; i++) {
        slots[i]->Start();
        SetAnim(first + i, slots[i]);
    }
}

void QVMenuStateSports::UpdateState()
{
    for (int32_t i = 0; i < kAnswers; i++) {
        WGExclusiveButton* box = m_apBoxes[i];
        if (!box) continue;
        float factor = 0.0f;
        float seconds = kQVSportsOtherSeconds;
        // Being chosen is tested first, so a chosen box keeps its large size whether or not the
        // pointer is on it.
        if (box->IsSelected()) {
            factor = kQVSportsChosenFactor;
            seconds = kQVSportsChosenSeconds;
        } else if (box->GetState() == WIDGET_FOCUSED) {
            factor = kQVSportsPointedFactor;
        } else if (box->GetState() == WIDGET_UNFOCUSED) {
            factor = 1.0f;
        } else {
            continue;  // pressed: the size stays
        }
        const zu_vector2d target(factor * m_fBaseWidth, factor * m_fBaseHeight);
        // A new scaling starts only when the box neither has the size nor is on its way to it;
        // otherwise each frame would start it again. With a base of 12, pointing asks for 18 once,
        // and choosing the box midway changes the target to 40 and starts a new one. Exact
        // comparison works for the target because the same factor and base give the same product
        // each frame.
        const bool there = box->GetWidth() == target.x && box->GetHeight() == target.y;
        const bool heading = box->IsScaling() && box->m_vScaleTarget.x == target.x && box->m_vScaleTarget.y == target.y;
        if (!there && !heading) box->Scale(target, seconds);
    }
}

void QVMenuStateSports::EndState()
{
    const int32_t value = WGExclusiveButton::GetGroupValue(kGroup);
    // A negative value means no answer is chosen, and the named value then keeps what it held.
    if (value >= 0) qvSportsCookies()->SetPropertyInt(kQVSportsCookie, value);
}

int32_t QVMenuStateSports::CreateLogos()
{
    if (AddWidgets(QVDisc::kScreenSports, nullptr) == 0) return 0;
    m_pPrevious = FindWidget(QVDisc::kSportsWidgets[0]);
    m_pNext = FindWidget(QVDisc::kSportsWidgets[1]);
    m_pHelp = FindWidget(QVDisc::kSportsWidgets[2]);
    m_pTitle = FindWidget(QVDisc::kSportsWidgets[3]);
    char name[32];
    for (int32_t i = 0; i < kAnswers; i++) {
        std::snprintf(name, sizeof(name), "%s%d", QVDisc::kSportsBoxPrefix, int(i));
        m_apBoxes[i] = dynamic_cast<WGExclusiveButton*>(FindWidget(name));
        if (m_apBoxes[i]) m_apBoxes[i]->SetCallback(&FocusCallback);
        std::snprintf(name, sizeof(name), "%s%d", QVDisc::kSportsAnswerPrefix, int(i));
        m_apAnswers[i] = FindWidget(name);
    }
    if (m_apBoxes[0]) {
        // Box 0 is the measure for all the boxes. Its size is read here, before UpdateState begins
        // to scale it, as a later reading could give an enlarged size.
        m_fBaseWidth = m_apBoxes[0]->GetWidth();
        m_fBaseHeight = m_apBoxes[0]->GetHeight();
    }
    return 1;
}

// The answer's index comes from the user data, not from the widget, so a widget other than the box
// can drive it. An index outside the answers is ignored.
int32_t QVMenuStateSports::SportsCheckBoxEvent(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSports* state = qvSportsState(widget);
    int32_t i = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kAnswers - 1, &i)) return 1;
    WGExclusiveButton* box = state->m_apBoxes[i];
    WGWidget* answer = state->m_apAnswers[i];
    if (!box) return 1;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        // A chosen answer keeps its activated colour; pointing recolours only the others.
        if (!box->IsSelected() && answer) answer->SetColor(s_oColorFocused);
        break;
    case WGEVENT_POINTER_LEFT:
        if (!box->IsSelected() && answer) answer->SetColor(s_oColorUnfocused);
        break;
    case WGEVENT_BUTTON_PRESSED:
        if (box->SetSelected(1) == 0) return 0;
        break;
    default:
        break;
    }
    // The box takes over the state of the widget that got the event, and UpdateState picks the
    // size from it. A refused selection returns earlier and leaves the state as it was.
    box->m_eState = widget->GetState();
    return 1;
}

int32_t QVMenuStateSports::SetAnswerCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                             void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    // With no answer chosen the release is swallowed and the screen stays.
    if (WGExclusiveButton::GetGroupValue(kGroup) == -1) return 1;
    return ChangeMenuScreen(widget, event, button, user) ? 1 : 0;
}

int32_t QVMenuStateSports::FocusCallback(WGExclusiveButton* box, int32_t selected)
{
    QVMenuStateSports* state = qvSportsState(box);
    if (!state || !box) return 1;
    // The box's value serves as the index of its answer, so the values in the screen file have to
    // match the numbers in the widget names. The range check keeps other values out of the array.
    const int32_t value = box->GetValue();
    if (value < 0 || value >= kAnswers || !state->m_apAnswers[value]) return 1;
    state->m_apAnswers[value]->SetColor(selected ? s_oColorActivated : s_oColorUnfocused);
    return 1;
}
