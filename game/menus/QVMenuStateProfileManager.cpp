/*
 * Shows a four-entry menu for the current profile and prepares the cookies that the next screen
 * depends on. InitState creates the screen and then has InitMove animate the widgets that
 * CreateLogos found. From there ProfileManagerCallback does the work: it lights or darkens the
 * highlight under the pointer, and on a release it picks the target screen from the user data. No
 * selection is kept in the state itself.
 */
#include "QVMenuStateProfileManager.h"

#include <string>

#include "QVCookieManager.h"
#include "QVMenuCallbacks.h"
#include "QVProfileManager.h"
#include "WGExtensibleImage.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

constexpr const char* kQVManagerScreen = "ProfileManagerScreen";
constexpr const char* kQVManagerFile = "config/Screen/ProfileManager";
constexpr const char* kQVManagerName = "ProfileManager";
constexpr float kQVManagerFirstSpeed = 0.0018f;
constexpr float kQVManagerSpeedStep = 0.0002f;
constexpr float kQVManagerScreenEdge = 256.0f;

std::string qvManagerEntry(int32_t i) { return "ManageProfile" + std::to_string(i); }

// The highlight's alpha: its pieces and its text.
void qvManagerAlpha(WGWidget* widget, int32_t alpha)
{
    // An extensible image goes through its own type's SetAlpha, other widgets through the base
    // one. A null widget fails both tests, so callers can pass a FindWidget result straight in.
    if (auto* frame = dynamic_cast<WGExtensibleImage*>(widget)) frame->SetAlpha(alpha);
    else if (widget) widget->SetAlpha(alpha);
}

// The four side decorations of the highlight slide to their x.
void qvManagerSides(WGWidget* widget, const float (&x)[4])
{
    auto* screen = dynamic_cast<QVMenuScreen*>(widget->GetScreen());
    if (!screen) return;
    for (int32_t k = 0; k < 4; ++k) {
        // The decoration's name is the highlight's own name plus a suffix: "ManageProfile0Focus"
        // gives "ManageProfile0FocusLeftIcon". On entering, that one moves to x 17.2, on leaving
        // back to -19.6; its y is kept.
        const std::string name = std::string(widget->GetName()) + QVMenuStateProfileManager::kSideNames[k];
        if (WGWidget* side = screen->FindWidget(name.c_str()))
            side->Translate(x[k], side->GetY(), QVMenuStateProfileManager::kSideMoveTime);
    }
}

int32_t qvManagerChange(WGWidget* widget, WGEventType event, WGInput::eButtons button, const char* name)
{
    return ChangeMenuScreen(widget, event, button, const_cast<char*>(name));
}

}  // namespace

QVMenuStateProfileManager::QVMenuStateProfileManager()
    : QVMenuScreen(), QVState(), m_apEntry{}, m_pTitle(nullptr), m_pPrevious(nullptr)
{
}

QVMenuStateProfileManager::~QVMenuStateProfileManager() {}

int32_t QVMenuStateProfileManager::CreateLogos()
{
    if (AddWidgets(kQVManagerFile, nullptr) == 0) return 0;
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pTitle = FindWidget("ManageProfileLabel");
    for (int32_t i = 0; i < kEntries; ++i) {
        // An entry that is missing or of another type becomes null here, and InitMove then leaves
        // it out of the slide.
        m_apEntry[i] = dynamic_cast<WGExtensibleImage*>(FindWidget(qvManagerEntry(i).c_str()));
        qvManagerAlpha(FindWidget((qvManagerEntry(i) + "Focus").c_str()), 0);
    }
    return 1;
}

void QVMenuStateProfileManager::InitState()
{
    QVMenuScreenDesc desc(kQVManagerScreen, 1);
    Create(&desc);
    // InitMove reads the positions of the widgets, so it has to come after the screen has been
    // created.
    InitMove();
}

void QVMenuStateProfileManager::InitMove()
{
    AddNbAnims(kEntries);
    // The new slots are the last kEntries of the table. If it held one animator before, it now
    // holds five and first is 1, so the entries take slots 1 to 4 and the earlier animator is left
    // alone.
    const int32_t first = GetNbAnims() - kEntries;
    for (int32_t i = 0; i < kEntries; ++i) {
        auto* anim = new WGWidgetAnimator();
        anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
        // Each entry is slower than the one above it: 0.0018, 0.0016, 0.0014 and 0.0012 for i = 0
        // to 3.
        anim->SetAnimationSpeed(kQVManagerFirstSpeed - kQVManagerSpeedStep * float(i));
        if (WGWidget* entry = m_apEntry[i])
            anim->InsertWidget(entry, ANIM_MOVE, zu_vector2d(kQVManagerScreenEdge, entry->GetY()),
                               zu_vector2d(entry->GetX(), entry->GetY()), 1, 1);
        // When the table refuses the animator, it still belongs to this loop and is deleted here.
        // For entry 0 the continue also skips the back button and the title, which would have used
        // that same animator.
        if (SetAnim(first + i, anim) == 0) {
            delete anim;
            continue;
        }
        anim->Start();
        if (i != 0) continue;
        // The first entry's animator also brings the back button and the
        // title in.
        if (m_pPrevious)
            anim->InsertWidget(m_pPrevious, ANIM_MOVE, zu_vector2d(-m_pPrevious->GetWidth(), m_pPrevious->GetY()),
                               zu_vector2d(m_pPrevious->GetX(), m_pPrevious->GetY()), 1, 1);
        if (m_pTitle)
            anim->InsertWidget(m_pTitle, ANIM_MOVE, zu_vector2d(m_pTitle->GetX(), -m_pTitle->GetHeight()),
                               zu_vector2d(m_pTitle->GetX(), m_pTitle->GetY()), 1, 1);
    }
}

void QVMenuStateProfileManager::UpdateState() {}

void QVMenuStateProfileManager::EndState() {}

int32_t QVMenuStateProfileManager::ProfileManagerCallback(WGWidget* widget, WGEventType event,
                                                          WGInput::eButtons button, void* user)
{
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        if (!widget) return 1;
        qvManagerAlpha(widget, 255);
        qvManagerSides(widget, kSideEnterX);
        return 1;
    case WGEVENT_POINTER_LEFT:
        if (!widget) return 1;
        qvManagerAlpha(widget, 0);
        qvManagerSides(widget, kSideLeaveX);
        return 1;
    case WGEVENT_BUTTON_RELEASED: {
        const char* target = static_cast<const char*>(user);
        // Without a target name there is nowhere to go, so the release is reported as not handled
        // and no cookie is touched.
        if (!target) return 0;
        QVProfile* profile = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
        if (zu_str::cmpcase(target, "Summary") == 0) {
            profile->SaveToCookie();
            return qvManagerChange(widget, event, button, "Summary");
        }
        if (zu_str::cmpcase(target, "SessionList") == 0) {
            QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
            // Both names are set before the branch because the exercise list and the session list
            // are each reached with this screen as the place to return to.
            cookies->SetPropertyString("AfterEdit", kQVManagerName);
            cookies->SetPropertyString("BeforeEdit", kQVManagerName);
            // With no custom session there is nothing to list, so -1 marks a new one and the
            // session list is skipped. With one or more, "SessionEdited" is left as it was.
            if (profile->GetCustomSessionCount() == 0) {
                cookies->SetPropertyInt("SessionEdited", -1);
                return qvManagerChange(widget, event, button, "ExercisesList");
            }
            return qvManagerChange(widget, event, button, "SessionList");
        }
        return qvManagerChange(widget, event, button, target);
    }
    default: return 1;
    }
}
