/*
 * Runs the options menu: entries slide in at the start, light up under the pointer and open their
 * screen on release. InitState creates the screen before calling InitMove, which uses the widget
 * pointers that CreateLogos stores. Hovering goes through qvOptionLight, which finds the ornaments
 * of an entry by name and needs no stored state.
 */
#include "QVMenuStateOptionChoice.h"

#include <cstdio>

#include "QVMenuCallbacks.h"
#include "WGExtensibleImage.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"

namespace {

constexpr const char* kQVOptionScreenName = "OptionsScreen";
constexpr const char* kQVOptionScreenFile = "config/Screen/Options";
constexpr float kQVOptionOrnamentSeconds = 0.4f;

// An ornament's name suffix with its x beside the lit entry and off the screen.
struct QVOptionOrnament {
    const char* suffix;
    float shownX;
    float hiddenX;
};
// Each icon sits 4 to the right of its image in both positions (13.2 and 17.2, -23.6 and -19.6),
// so the pair moves as one. Changing one x alone would pull them apart.
constexpr QVOptionOrnament kQVOptionOrnaments[] = {
    {"LeftImage", 13.2f, -23.6f},
    {"LeftIcon", 17.2f, -19.6f},
    {"RightImage", 219.2f, 280.0f},
    {"RightIcon", 223.2f, 284.0f},
};

// The lit bar's alpha (its parts and text) and its ornaments' slide.
void qvOptionLight(WGWidget* widget, int32_t lit)
{
    if (WGExtensibleImage* bar = dynamic_cast<WGExtensibleImage*>(widget)) bar->SetAlpha(lit ? 255 : 0);
    else widget->SetAlpha(lit ? 255 : 0);
    WGScreen* screen = widget->GetScreen();
    if (!screen) return;
    char name[96];
    for (const QVOptionOrnament& o : kQVOptionOrnaments) {
        // The ornament names extend the widget's own name: "Options2Focused" would lead to
        // "Options2FocusedLeftImage". An ornament that is not on the screen is skipped.
        std::snprintf(name, sizeof name, "%s%s", widget->GetName(), o.suffix);
        if (WGWidget* ornament = screen->GetWidgetByName(name, nullptr))
            ornament->Translate(lit ? o.shownX : o.hiddenX, ornament->GetY(), kQVOptionOrnamentSeconds);
    }
}

}  // namespace

QVMenuStateOptionChoice::QVMenuStateOptionChoice()
    : QVMenuScreen(), QVState(), m_pEntries{}, m_pTitle(nullptr), m_pPrevious(nullptr)
{
}

QVMenuStateOptionChoice::~QVMenuStateOptionChoice() {}

void QVMenuStateOptionChoice::InitState()
{
    QVMenuScreenDesc desc(kQVOptionScreenName, 1);
    Create(&desc);
    InitMove();
}

void QVMenuStateOptionChoice::UpdateState() {}

void QVMenuStateOptionChoice::EndState() {}

int32_t QVMenuStateOptionChoice::CreateLogos()
{
    if (AddWidgets(kQVOptionScreenFile) == 0) return 0;
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pTitle = FindWidget("ManageProfileLabel");
    char name[48];
    for (int32_t i = 0; i < kQVOptionEntries; ++i) {
        std::snprintf(name, sizeof name, "Options%dUnfocused", int(i));
        m_pEntries[i] = FindWidget(name);
        std::snprintf(name, sizeof name, "Options%dFocused", int(i));
        if (WGExtensibleImage* lit = dynamic_cast<WGExtensibleImage*>(FindWidget(name)))
            lit->SetAlpha(0);
    }
    return 1;
}

// Gives each entry its own animator in consecutive slots after those already present. Speeds fall
// by 0.0002 per entry, from 0.0018 for entry 0 to 0.0012 for entry 3, so the entries do not move
// in step. The end point is the position from the screen file, read before the animation starts.
void QVMenuStateOptionChoice::InitMove()
{
    const int32_t first = GetNbAnims();
    AddNbAnims(kQVOptionEntries);
    for (int32_t i = 0; i < kQVOptionEntries; ++i) {
        WGWidgetAnimator* animator = new WGWidgetAnimator();
        animator->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
        animator->SetAnimationSpeed(0.0018f - 0.0002f * float(i));
        if (WGWidget* entry = m_pEntries[i])
            animator->InsertWidget(entry, ANIM_MOVE, zu_vector2d(256.0f, entry->GetY()), entry->GetPosition(), 1, 1);
        // The back button and title enter once, from the left and from above, so they ride with
        // the first entry's animator.
        if (i == 0) {
            if (m_pPrevious)
                animator->InsertWidget(m_pPrevious, ANIM_MOVE, zu_vector2d(-m_pPrevious->GetWidth(), m_pPrevious->GetY()),
                                       m_pPrevious->GetPosition(), 1, 1);
            if (m_pTitle)
                animator->InsertWidget(m_pTitle, ANIM_MOVE, zu_vector2d(m_pTitle->GetX(), -m_pTitle->GetHeight()),
                                       m_pTitle->GetPosition(), 1, 1);
        }
        if (SetAnim(first + i, animator) == 0) {
            delete animator;
            // Only this entry goes without its slide; the remaining ones still get theirs.
            continue;
        }
        animator->Start();
    }
}

int32_t QVMenuStateOptionChoice::OptionsChoiceCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                       void* user)
{
    // The pointer branches use the widget without a further test.
    if (!widget) return 1;
    switch (event) {
    case WGEVENT_BUTTON_RELEASED: return ChangeMenuScreen(widget, event, button, user);
    case WGEVENT_POINTER_ENTERED: qvOptionLight(widget, 1); return 1;
    case WGEVENT_POINTER_LEFT: qvOptionLight(widget, 0); return 1;
    default: return 1;
    }
}
