/*
 * Lets the user pick a camera position and keeps the choice in the current profile. CreateLogos
 * loads the page and lights the stored position, and InitState then slides the back button in. A
 * press is matched to its position by widget name, stored, and shown through ShowHighlight.
 */
#include "QVMenuStateOptionCamera.h"

#include <cstdio>
#include <cstring>

#include "QVMenuStateOptionChoice.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVCameraScreenName = "MenuOptionCameraScreen";
constexpr const char* kQVCameraScreenFile = "config/Screen/OptionCamera";
constexpr const char* kQVCameraPrevious = "3DButtonPrevious";

// Builds the names for both lighting and recognising a position, so the two cannot drift apart.
// Position 3 gives "CameraFilter3Selected".
const char* qvCameraHighlightName(char* out, size_t size, int32_t position)
{
    std::snprintf(out, size, "CameraFilter%dSelected", int(position));
    return out;
}

QVMenuStateOptionCamera* qvCameraState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateOptionCamera*>(widget->GetScreen()) : nullptr;
}

}  // namespace

QVMenuStateOptionCamera::QVMenuStateOptionCamera() : QVState(), QVMenuScreen(), m_pPrevious(nullptr) {}

QVMenuStateOptionCamera::~QVMenuStateOptionCamera() {}

void QVMenuStateOptionCamera::InitState()
{
    QVMenuScreenDesc desc(kQVCameraScreenName, 1);
    Create(&desc);

    // The count before the increase is the index of the new slot.
    const int32_t slot = GetNbAnims();
    AddNbAnims(1);
    WGWidgetAnimator* animator = new WGWidgetAnimator();
    animator->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    animator->SetAnimationSpeed(0.002f);
    // Moves only in x, from -56 to 15.4, so the button enters from the left at a constant height.
    animator->InsertWidget(m_pPrevious, ANIM_MOVE, zu_vector2d(-56.0f, 217.3f), zu_vector2d(15.4f, 217.3f), 1, 1);
    if (SetAnim(slot, animator) == 0) {
        // A refused animator has no other owner here, so it is deleted and must not be started.
        delete animator;
        return;
    }
    animator->Start();
}

void QVMenuStateOptionCamera::UpdateState() {}

void QVMenuStateOptionCamera::EndState() {}

int32_t QVMenuStateOptionCamera::CreateButtons() { return 1; }

int32_t QVMenuStateOptionCamera::CreateLogos()
{
    if (AddWidgets(kQVCameraScreenFile) == 0) return 0;
    m_pPrevious = FindWidget(kQVCameraPrevious);
    // The slide in InitState works on this widget, so a page without it counts as failed.
    if (!m_pPrevious) return 0;
    const int32_t position = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile()->GetCameraPosition();
    if (position >= 0 && position < kQVCameraPositions) ShowHighlight(position);
    return 1;
}

void QVMenuStateOptionCamera::ShowHighlight(int32_t position)
{
    char name[32];
    for (int32_t i = 0; i < kQVCameraPositions; ++i)
        if (WGWidget* highlight = GetWidgetByName(qvCameraHighlightName(name, sizeof name, i), nullptr))
            highlight->SetAlpha(i == position ? 255 : 0);
}

int32_t QVMenuStateOptionCamera::OnCameraButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    if (event != WGEVENT_BUTTON_PRESSED) return 1;
    QVMenuStateOptionCamera* state = qvCameraState(widget);
    if (!state) return 1;
    int32_t chosen = -1;
    char name[32];
    for (int32_t i = 0; i < kQVCameraPositions && chosen < 0; ++i)
        if (std::strcmp(widget->GetName(), qvCameraHighlightName(name, sizeof name, i)) == 0) chosen = i;
    // A widget whose name matches no position leaves the profile unchanged, and the -1 passed on
    // below turns all highlights off.
    if (chosen >= 0) zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile()->SetCameraPosition(chosen);
    state->ShowHighlight(chosen);
    return 1;
}

int32_t QVMenuStateOptionCamera::OnReturnCamButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                           void*)
{
    if (event != WGEVENT_BUTTON_PRESSED) return 1;
    QVMenuStateOptionCamera* state = qvCameraState(widget);
    if (!state || !state->GetMachine()) return 1;
    state->GetMachine()->ChangeState(new QVMenuStateOptionChoice());
    return 1;
}
