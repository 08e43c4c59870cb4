/*
 * Scrolls a chain of text lines up the screen on a recycled pool of labels. InitState starts the
 * chain once Create has built the screen; UpdateState then moves the labels and asks for a further
 * line when the newest has risen far enough. SetupLine picks the text and style, SetupLabel claims
 * a label, and the result comes back only through m_iLastLabel, where -1 stops the chain.
 */
#include "QVMenuStateCredits.h"

#include <cstdio>

#include "QVMenuStateOptionChoice.h"
#include "QVStateMachine.h"
#include "WGApp.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr const char* kQVCreditsScreenName = "CreditsScreen";
constexpr const char* kQVCreditsScreenFile = "config/Screen/Credits";
constexpr float kQVCreditsStartY = 256.0f;
constexpr float kQVCreditsNextLineY = 235.0f;
constexpr float kQVCreditsGoneY = -20.0f;
constexpr float kQVCreditsSpeed = 0.04f;  // GUI units per millisecond

// The three line styles, tried in this order.
struct QVCreditsStyle {
    const char* suffix;
    const char* font;
    float sizeX, sizeY;
    Color color;
    float extraDepth;
};
constexpr QVCreditsStyle kQVCreditsStyles[] = {
    {"", "Font_Enigmatic", 12.0f, 13.7f, {18, 13, 17, 255}, 0.0f},
    {"s", "Font_Lucida", 12.0f, 18.0f, {255, 255, 255, 255}, 8.0f},
    {"t", "Font_Lucida", 12.0f, 18.0f, {255, 255, 255, 255}, 15.0f},
};

}  // namespace

QVMenuStateCredits::QVMenuStateCredits() : QVMenuScreen(), QVState(), m_pLabels{}, m_iLine(0), m_iLastLabel(-1) {}

QVMenuStateCredits::~QVMenuStateCredits() {}

void QVMenuStateCredits::InitState()
{
    QVMenuScreenDesc desc(kQVCreditsScreenName, 1);
    Create(&desc);
    m_iLine = 1;
    SetupLine();
}

void QVMenuStateCredits::EndState() {}

int32_t QVMenuStateCredits::CreateButtons() { return 1; }

int32_t QVMenuStateCredits::CreateLogos()
{
    if (AddWidgets(kQVCreditsScreenFile) == 0) return 0;
    // The credits scroll over a still backdrop.
    for (int32_t i = 0; i < kWaveCount; ++i)
        for (WGWidget* wave : m_apWaves[i])
            if (wave) wave->SetVisible(0);
    char name[16];
    for (int32_t i = 0; i < kQVCreditsLabels; ++i) {
        std::snprintf(name, sizeof name, "Lbl%d", int(i));
        WGLabel* label = dynamic_cast<WGLabel*>(FindWidget(name));
        // One absent label fails the whole call, so after a success the pool has no gaps.
        if (!label) return 0;
        label->SetVisible(0);
        m_pLabels[i] = label;
    }
    return 1;
}

void QVMenuStateCredits::SetupLine()
{
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    char id[32];
    for (const QVCreditsStyle& style : kQVCreditsStyles) {
        std::snprintf(id, sizeof id, "CREDITS_%d%s", int(m_iLine), style.suffix);
        if (!locales->IsValidID(id)) continue;
        SetupLabel(id, style.font, zu_vector2d(style.sizeX, style.sizeY), style.color, style.extraDepth);
        return;
    }
}

void QVMenuStateCredits::SetupLabel(const char* textId, const char* font, zu_vector2d fontSize, Color color,
                                    float extraDepth)
{
    m_iLastLabel = -1;
    for (int32_t i = 0; i < kQVCreditsLabels && m_iLastLabel < 0; ++i)
        if (m_pLabels[i] && !m_pLabels[i]->IsVisible()) m_iLastLabel = i;
    if (m_iLastLabel < 0) return;
    WGLabel* label = m_pLabels[m_iLastLabel];
    label->SetY(kQVCreditsStartY + extraDepth);
    label->SetVisible(1);
    label->SetTextFromID(textId, 1, 0, -1.0f);
    label->SetFontName(zu_string(font));
    label->SetFontSize(fontSize);
    label->SetColor(color);
}

void QVMenuStateCredits::UpdateState()
{
    const float factor = g_pApp ? g_pApp->GetAnimationTimeFactor() : 1.0f;
    // The timer value counts as the milliseconds of this step: 20 ms at factor 1 give a rise of
    // 0.8 units.
    const float rise = kQVCreditsSpeed * (factor * float(zu_sys::gettimer()));
    int32_t shown = 0;
    for (WGLabel* label : m_pLabels) {
        if (!label) continue;
        // Hidden labels move too, which does no harm because SetupLabel sets the height anew when
        // it takes one.
        label->SetY(label->GetY() - rise);
        if (label->GetY() < kQVCreditsGoneY) label->SetVisible(0);
        shown += label->IsVisible() ? 1 : 0;
    }
    if (shown == 0 && GetMachine()) GetMachine()->ChangeState(new QVMenuStateOptionChoice());
    if (m_iLastLabel >= 0 && m_pLabels[m_iLastLabel] && m_pLabels[m_iLastLabel]->GetY() <= kQVCreditsNextLineY) {
        // Cleared before SetupLine so that a line without any text leaves it at -1. Otherwise the
        // old label would still pass the test above and m_iLine would go on counting at each
        // update.
        m_iLastLabel = -1;
        ++m_iLine;
        SetupLine();
    }
}
