/*
 * Runs a choice between two three-part buttons while an animated coach stands in the scene.
 * InitState creates the screen, which fetches the widgets through CreateLogos, then starts their
 * slide, the coach's greeting and the camera. From there events drive it: the greeting's end
 * starts her loop, and BeginChoiceCallback lights the parts and changes the screen. The group
 * number, 0 or 1, indexes the part arrays, the widget names and the target screens alike, so their
 * orders must agree.
 */
#include "QVMenuStateBeginChoice.h"

#include "QVCoach.h"
#include "QVMenu.h"
#include "QVMenuCallbacks.h"
#include "QVMenuUserData.h"
#include "QVProfileManager.h"
#include "WGButton.h"
#include "WGMiniGame.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVBeginScreen = "MenuBeginChoiceScreen";
constexpr const char* kQVBeginFile = "config/Screen/BeginChoice";
constexpr float kQVBeginMoveSpeed = 0.002f;
constexpr float kQVBeginBorderRatio = 0.04f;
// Serves as the right edge for x and also as the starting y of the help button.
constexpr float kQVBeginScreenEdge = 256.0f;

constexpr const char* kQVBeginGreeting = "FEMALE_ACTING_WELCOME";
constexpr const char* kQVBeginWelcomeLoop = "Female_STAND_WELCOME";

// The part names of each group, left, middle, right.
constexpr const char* kQVBeginParts[2][3] = {
    {"ProfileLeftButton", "ProfileMidButton", "ProfileRightButton"},
    {"GuestLeftButton", "GuestMidButton", "GuestRightButton"},
};
// Where a group's release leads.
constexpr const char* kQVBeginTargets[2] = {"SelectProfile", "WelcomeChoice"};

// A missing part counts as width 0, so the remaining parts of its row still start side by side.
float qvBeginWidth(const WGWidget* widget) { return widget ? widget->GetWidth() : 0.0f; }

// A slide of the widget from (x, y) to where the screen file put it.
void qvBeginSlide(WGWidgetAnimator* anim, WGWidget* widget, float fromX, float fromY)
{
    if (!widget) return;
    anim->InsertWidget(widget, ANIM_MOVE, zu_vector2d(fromX, fromY), zu_vector2d(widget->GetX(), widget->GetY()), 1,
                       1);
}

QVCoach* qvBeginCoach(const QVState* state)
{
    QVMenu* menu = QVMenu::FromState(state);
    return menu ? menu->GetCoach() : nullptr;
}

}  // namespace

QVMenuStateBeginChoice::QVMenuStateBeginChoice()
    : QVState(), QVMenuScreen(), m_pButtonHelp(nullptr), m_apLeftButton{}, m_apMidButton{}, m_apRightButton{}
{
}

QVMenuStateBeginChoice::~QVMenuStateBeginChoice() {}

int32_t QVMenuStateBeginChoice::CreateLogos()
{
    // The 0 makes Create fail as well, and the part pointers stay null.
    if (AddWidgets(kQVBeginFile, nullptr) == 0) return 0;
    // The cast gives null both for a missing widget and for one that is not a WGButton, so one
    // null check covers both cases.
    m_pButtonHelp = dynamic_cast<WGButton*>(FindWidget("ButtonHelp"));
    for (int32_t g = 0; g < 2; ++g) {
        m_apLeftButton[g] = dynamic_cast<WGButton*>(FindWidget(kQVBeginParts[g][0]));
        m_apMidButton[g] = dynamic_cast<WGButton*>(FindWidget(kQVBeginParts[g][1]));
        m_apRightButton[g] = dynamic_cast<WGButton*>(FindWidget(kQVBeginParts[g][2]));
    }
    for (WGButton* mid : m_apMidButton)
        if (mid) mid->m_fBorderRatio = kQVBeginBorderRatio;
    return 1;
}

void QVMenuStateBeginChoice::InitMove()
{
    // Needs the table that Create makes, and the widgets must already stand at their final places,
    // since each slide ends where its widget is now.
    AddNbAnims(1);
    auto* anim = new WGWidgetAnimator();
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(kQVBeginMoveSpeed);
    if (m_pButtonHelp) qvBeginSlide(anim, m_pButtonHelp, m_pButtonHelp->GetX(), kQVBeginScreenEdge);

    WGButton* pl = m_apLeftButton[kGroupProfile];
    WGButton* pm = m_apMidButton[kGroupProfile];
    WGButton* pr = m_apRightButton[kGroupProfile];
    // With widths 20, 100 and 20 the total is 140: left starts at -140, middle at -120 and right
    // at -20, so the row ends exactly at x = 0, just out of view.
    const float total = qvBeginWidth(pm) + qvBeginWidth(pl) + qvBeginWidth(pr);
    if (pl) qvBeginSlide(anim, pl, -total, pl->GetY());
    if (pm) qvBeginSlide(anim, pm, qvBeginWidth(pl) - total, pm->GetY());
    if (pr) qvBeginSlide(anim, pr, -qvBeginWidth(pr), pr->GetY());

    WGButton* gl = m_apLeftButton[kGroupGuest];
    WGButton* gm = m_apMidButton[kGroupGuest];
    WGButton* gr = m_apRightButton[kGroupGuest];
    // With the same widths the right part starts at 256, the middle at 276 and the left at 376.
    // The row is therefore mirrored at the start, and the parts reach their proper order only at
    // the end of the slide.
    if (gl) qvBeginSlide(anim, gl, kQVBeginScreenEdge + qvBeginWidth(gr) + qvBeginWidth(gm), gl->GetY());
    if (gm) qvBeginSlide(anim, gm, kQVBeginScreenEdge + qvBeginWidth(gr), gm->GetY());
    if (gr) qvBeginSlide(anim, gr, kQVBeginScreenEdge, gr->GetY());

    // The screen owns the animator only once it is stored; on a refusal it still belongs to this
    // method and is deleted here.
    if (SetAnim(GetNbAnims() - 1, anim) == 0) {
        delete anim;
        return;
    }
    anim->Start();
}

void QVMenuStateBeginChoice::InitState()
{
    QVMenuScreenDesc desc(kQVBeginScreen, 1);
    Create(&desc);
    InitMove();
    if (QVCoach* coach = qvBeginCoach(this)) {
        coach->Init(zu_vector3d(0.0f, 0.0f, 0.0f), 0, 0, 0);
        QVMenu::SetEntityDisplayed(coach, 0);
        // Registered under the greeting's name before the greeting starts, so its end is reported
        // and leads into the loop.
        coach->SetEndAnimCallback(const_cast<char*>(kQVBeginGreeting), &EndAnimWelcomeCallBack, this);
        coach->PlayAnim(const_cast<char*>(kQVBeginGreeting), nullptr);
        QVMenu::SetEntityDisplayed(coach, 1);
        coach->SetOptimizeAnimFactor(QVMenu::s_fOptimizeMenuAnimFactor);
    }
    if (WGMiniGame* game = g_pMiniGame) {
        game->m_vCameraPosition = zu_vector3d(kCameraPosition[0], kCameraPosition[1], kCameraPosition[2]);
        for (int32_t k = 0; k < 3; ++k) game->m_iCameraAngle[k] = kCameraAngles[k];
    }
}

void QVMenuStateBeginChoice::UpdateState() {}

void QVMenuStateBeginChoice::EndState()
{
    if (QVCoach* coach = qvBeginCoach(this)) {
        QVMenu::SetEntityDisplayed(coach, 0);
        coach->ClearAllAnimCallbacks();
    }
}

void QVMenuStateBeginChoice::EndAnimWelcomeCallBack(WGEntity* entity, char*, void*)
{
    // Works on the reported entity alone and does not use the state passed as user data.
    if (entity) entity->PlayAnim(const_cast<char*>(kQVBeginWelcomeLoop), nullptr);
}

int32_t QVMenuStateBeginChoice::BeginChoiceCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                    void* user)
{
    int32_t group = 0;
    if (!QVMenuUserData_InRange(user, kGroupProfile, kGroupGuest, &group)) return 1;
    // Null when the widget is missing or sits on another kind of screen; the lighting is then
    // skipped, but a release still goes on below.
    auto* self = widget ? dynamic_cast<QVMenuStateBeginChoice*>(widget->GetScreen()) : nullptr;
    if (self && widget) {
        // The part under the pointer has the current look; copying it to all three parts on every
        // accepted event makes them act as one button.
        const WidgetState look = widget->GetState();
        for (WGButton* part : {self->m_apLeftButton[group], self->m_apMidButton[group], self->m_apRightButton[group]})
            if (part) part->m_eState = look;
    }
    if (event == WGEVENT_BUTTON_RELEASED) {
        zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile()->InitPlanning();
        // A refused screen change is passed on as 0; otherwise the callback answers 1.
        if (ChangeMenuScreen(widget, event, button, const_cast<char*>(kQVBeginTargets[group])) == 0) return 0;
    }
    return 1;
}
