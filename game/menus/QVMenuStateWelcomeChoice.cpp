/*
 * Runs a menu whose choices open a coloured bar when pointed at and close it afterwards.
 * FocusOnChoice only starts the movement by marking a choice in m_aExtend or m_aReduce, where -1
 * means idle; UpdateState then moves the marked bars one step per call until they reach their end
 * and the mark is cleared. CreateLogos has to run first, as it measures the full widths that the
 * steps aim at and that EndState restores. A button release leaves for the screen GetChoiceTarget
 * names.
 */
#include "QVMenuStateWelcomeChoice.h"

#include <cstdio>

#include "QVMenuCallbacks.h"
#include "QVMenuUserData.h"
#include "QVProfileManager.h"
#include "QVWideText.h"
#include "WGButton.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSprite.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVChoiceScreen = "WelcomeChoice";
constexpr const char* kQVChoiceFile = "config/Screen/WelcomeChoice";
constexpr float kQVChoiceFadeSpeed = 0.002f;
constexpr float kQVChoiceLabelFade = 0.2f;
constexpr int32_t kQVChoiceDimAlpha = 100;
constexpr float kQVChoiceWelcomeMargin = 40.0f;
// The end caps' overlap with their bars.
constexpr float kQVChoiceLeftCapOffset = 20.4f;
constexpr float kQVChoiceRightCapOffset = 21.5f;

// Carries the dimmed alpha of 100, the level the label was faded to on entering, so that the fade
// to 255 which follows goes on from there.
constexpr Color kQVChoiceLabelFull = {255, 255, 255, kQVChoiceDimAlpha};
constexpr Color kQVChoiceLabelDark = {18, 13, 17, 255};

constexpr const char* kQVChoiceTargets[] = {"Advice", "ChooseChore", "Nutrition"};

int32_t qvChoiceProfileInUse()
{
    return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile()->GetIsUsed() != 0;
}

// Choices 0 and 1 grow to the left of their start cap.
bool qvChoiceLeft(int32_t i) { return i < 2; }

void qvChoiceLabelFade(WGButton* button, int32_t alpha)
{
    if (WGLabel* label = button ? button->GetLabel() : nullptr) label->Fade(alpha, kQVChoiceLabelFade, nullptr, nullptr);
}

void qvChoiceLabelColour(WGButton* button, Color colour)
{
    if (WGLabel* label = button ? button->GetLabel() : nullptr) label->SetColor(colour);
}

}  // namespace

QVMenuStateWelcomeChoice::QVMenuStateWelcomeChoice()
    : QVState(), QVMenuScreen(), m_apStartImage{}, m_apBarImage{}, m_apEndImage{}, m_apButton{}, m_aExtend{},
      m_aReduce{}, m_aBarFullWidth{}, m_aSpriteFullWidth{}, m_aSpriteRight{}, m_pCenterLabel(nullptr),
      m_pWelcomeImage(nullptr), m_pWelcomeLabel(nullptr), m_wWelcome{}
{
    // The braces above set these to 0, which UpdateState would take for a movement under way; idle
    // is -1.
    for (int32_t i = 0; i < kChoices; ++i) m_aExtend[i] = m_aReduce[i] = -1;
}

QVMenuStateWelcomeChoice::~QVMenuStateWelcomeChoice() {}

// Choices count from 1 here, as in the callback's user data: 1 gives "Advice", 3 "Nutrition".
// Choice 4 depends on whether the current profile is in use at the time of the call. Other numbers
// give null, which the callback answers with 0.
const char* QVMenuStateWelcomeChoice::GetChoiceTarget(int32_t choice)
{
    if (choice >= 1 && choice <= 3) return kQVChoiceTargets[choice - 1];
    if (choice == 4) return qvChoiceProfileInUse() ? "ProfileManager" : "SelectProfile";
    return nullptr;
}

int32_t QVMenuStateWelcomeChoice::CreateLogos()
{
    if (AddWidgets(kQVChoiceFile, nullptr) == 0) return 0;
    m_pWelcomeImage = dynamic_cast<WGImage*>(FindWidget("WelcomeLabelImage"));
    m_pWelcomeLabel = dynamic_cast<WGLabel*>(FindWidget("WelcomeLabel"));
    m_pCenterLabel = dynamic_cast<WGLabel*>(FindWidget("CenterLabel"));
    // Missing widgets make the build fail here, and again for the four parts of a choice below, so
    // later code can count on them after a 1.
    if (!m_pWelcomeImage || !m_pWelcomeLabel || !m_pCenterLabel) return 0;

    m_wWelcome[0] = 0;
    QVWideText_Append(m_wWelcome, kWelcomeUnits, zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID("WELCOMEGUEST"));
    m_pWelcomeLabel->SetText(m_wWelcome, 1, 1, -1.0f);
    // Measured after the text is set, since the width follows the text: a label 180 wide gives an
    // image of 220.
    m_pWelcomeImage->SetWidth(m_pWelcomeLabel->GetWidth() + kQVChoiceWelcomeMargin);

    for (int32_t i = 0; i < kChoices; ++i) {
        char name[48];
        const int32_t n = i + 1;
        std::snprintf(name, sizeof name, "Choice%dColoredStartLabelImage", int(n));
        m_apStartImage[i] = dynamic_cast<WGImage*>(FindWidget(name));
        std::snprintf(name, sizeof name, "Choice%dColoredLabelImage", int(n));
        m_apBarImage[i] = dynamic_cast<WGImage*>(FindWidget(name));
        std::snprintf(name, sizeof name, "Choice%dColoredEndLabelImage", int(n));
        m_apEndImage[i] = dynamic_cast<WGImage*>(FindWidget(name));
        std::snprintf(name, sizeof name, "Choice%dLabelButton", int(n));
        m_apButton[i] = dynamic_cast<WGButton*>(FindWidget(name));
        if (!m_apStartImage[i] || !m_apBarImage[i] || !m_apEndImage[i] || !m_apButton[i]) return 0;

        WGImage* bar = m_apBarImage[i];
        // Right-hand bars stay at full width while hidden, so width alone does not tell whether
        // one is open; PlaceImageEndChoice asks for visibility too.
        bar->SetVisible(0);
        // Has to be read before a left bar is set to 0 below, or that bar would have nothing to
        // grow to.
        m_aBarFullWidth[i] = bar->GetWidth();
        WGSprite* sprite = bar->GetSprite();
        m_aSpriteFullWidth[i] = sprite ? sprite->GetWidth() : 0.0f;
        if (qvChoiceLeft(i)) {
            // The sprite's right edge stays fixed while a left bar changes size: x 10 and width 90
            // give 100, and a width of 30 later puts x at 70.
            m_aSpriteRight[i] = sprite ? sprite->GetX() + sprite->GetWidth() : 0.0f;
            bar->SetPosition(zu_vector3d(m_apStartImage[i]->GetX(), bar->GetY(), bar->GetZIndex()));
            bar->SetWidth(0.0f);
        }
        m_aExtend[i] = m_aReduce[i] = -1;
    }
    // Choice 4 again, by its index. The same test picks its text here and its target in
    // GetChoiceTarget, so the two agree.
    m_apButton[3]->SetTextFromID(qvChoiceProfileInUse() ? "CHOICE4" : "MANAGEPROF2");
    PlaceImageEndChoice();
    return 1;
}

void QVMenuStateWelcomeChoice::InitState()
{
    QVMenuScreenDesc desc(kQVChoiceScreen, 1);
    Create(&desc);
    AddNbAnims(1);
    auto* fade = new WGWidgetAnimator();
    fade->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    fade->SetAnimationSpeed(kQVChoiceFadeSpeed);
    fade->InsertWidget(m_pWelcomeImage, ANIM_ALPHA, 0, 255);
    fade->InsertWidget(m_pWelcomeLabel, ANIM_ALPHA, 0, 255);
    // On a refusal the animator was not taken over and is deleted here; the welcome line then
    // appears without a fade.
    if (SetAnim(GetNbAnims() - 1, fade) == 0) {
        delete fade;
        return;
    }
    fade->Start();
}

void QVMenuStateWelcomeChoice::UpdateState()
{
    // A choice is never marked both ways: where FocusOnChoice sets one mark it clears the other,
    // so a bar does not grow and shrink in the same call.
    for (int32_t i = 0; i < kChoices; ++i) {
        if (m_aExtend[i] != -1) ExtendCenterChoiceImage(i);
        if (m_aReduce[i] != -1) ReduceCenterChoiceImage(i);
    }
}

// Gives bars and sprites their measured sizes back. CreateLogos takes the widths it finds as the
// full ones, so a half-open size left here would become the full size if the same objects were
// measured again.
void QVMenuStateWelcomeChoice::EndState()
{
    for (int32_t i = 0; i < kChoices; ++i) {
        WGImage* bar = m_apBarImage[i];
        if (!bar) continue;
        bar->SetWidth(m_aBarFullWidth[i]);
        if (WGSprite* sprite = bar->GetSprite()) {
            sprite->SetWidth(m_aSpriteFullWidth[i]);
            if (qvChoiceLeft(i)) sprite->SetX(m_aSpriteRight[i] - m_aSpriteFullWidth[i]);
        }
    }
}

// Brings the sprite and a left bar's position in line with a bar whose width has just changed;
// step is that change, negative when shrinking. Callers must set the bar's width first, because
// the position is worked out from it.
void QVMenuStateWelcomeChoice::FitSprite(int32_t i, float step)
{
    WGImage* bar = m_apBarImage[i];
    WGSprite* sprite = bar->GetSprite();
    if (sprite && m_aBarFullWidth[i] > 0.0f) {
        // The sprite moves in proportion to the bar: with full widths of 100 and 200, a bar step
        // of 10 is a sprite step of 5. The limits below catch rounding that adds up over the
        // steps.
        float width = sprite->GetWidth() + step * (m_aSpriteFullWidth[i] / m_aBarFullWidth[i]);
        if (width < 0.0f) width = 0.0f;
        if (width > m_aSpriteFullWidth[i]) width = m_aSpriteFullWidth[i];
        sprite->SetWidth(width);
        if (qvChoiceLeft(i)) sprite->SetX(m_aSpriteRight[i] - width);
    }
    // A left bar keeps its right edge on the start cap: with the cap at x 300, a width of 50 puts
    // the bar at 250.
    if (qvChoiceLeft(i) && m_apStartImage[i])
        bar->SetPosition(zu_vector3d(m_apStartImage[i]->GetX() - bar->GetWidth(), bar->GetY(), bar->GetZIndex()));
}

int32_t QVMenuStateWelcomeChoice::ExtendCenterChoiceImage(int32_t i)
{
    if (i < 0 || i >= kChoices || !m_apBarImage[i]) return 1;
    WGImage* bar = m_apBarImage[i];
    const float w = bar->GetWidth();
    const float full = m_aBarFullWidth[i];
    if (w < full) {
        // The last step is cut to what remains, so the bar lands exactly on its full width. The
        // call after that takes the other branch and finishes.
        const float step = full - w < kExtendStep ? full - w : kExtendStep;
        bar->SetWidth(w + step);
        FitSprite(i, step);
    } else {
        qvChoiceLabelColour(m_apButton[i], kQVChoiceLabelFull);
        qvChoiceLabelFade(m_apButton[i], 255);
        // Clearing the mark ends the movement; left set, the label's fade would start again on the
        // next update.
        m_aExtend[i] = -1;
    }
    return PlaceImageEndChoice();
}

int32_t QVMenuStateWelcomeChoice::ReduceCenterChoiceImage(int32_t i)
{
    if (i < 0 || i >= kChoices || !m_apBarImage[i]) return 1;
    WGImage* bar = m_apBarImage[i];
    const float w = bar->GetWidth();
    if (w > 0.0f) {
        // Cut to the width left, so the bar ends at exactly 0 and not below it.
        const float step = w < kReduceStep ? w : kReduceStep;
        bar->SetWidth(w - step);
        FitSprite(i, -step);
    } else {
        qvChoiceLabelColour(m_apButton[i], kQVChoiceLabelDark);
        qvChoiceLabelFade(m_apButton[i], 255);
        m_aReduce[i] = -1;
    }
    return PlaceImageEndChoice();
}

// Sets the end caps from the bars' current place and width, so it has to follow a change to
// either. With a bar at x 300 and 100 wide, a right cap goes to 378.5, or to 278.5 while the bar
// is hidden. On the left, a bar at 200 and a cap 30 wide give 190.4.
int32_t QVMenuStateWelcomeChoice::PlaceImageEndChoice()
{
    for (int32_t i = 0; i < kChoices; ++i) {
        WGImage* bar = m_apBarImage[i];
        WGImage* cap = m_apEndImage[i];
        if (!bar || !cap) continue;
        float x = 0.0f;
        if (qvChoiceLeft(i)) x = bar->GetX() - cap->GetWidth() + kQVChoiceLeftCapOffset;
        else if (bar->IsVisible()) x = bar->GetX() + bar->GetWidth() - kQVChoiceRightCapOffset;
        else x = bar->GetX() - kQVChoiceRightCapOffset;
        // One below the bar's z index, so that bar and cap do not share a depth where they
        // overlap.
        cap->SetPosition(zu_vector3d(x, bar->GetY(), bar->GetZIndex() - 1.0f));
    }
    return 1;
}

int32_t QVMenuStateWelcomeChoice::FocusOnChoice(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                void* user)
{
    int32_t n = 0;
    // The user data is the choice's number from 1, and arrays are indexed with n - 1. It is
    // checked before the event, so a bad number does nothing, even on a release.
    if (!QVMenuUserData_InRange(user, 1, kChoices, &n)) return 1;
    auto* self = widget ? dynamic_cast<QVMenuStateWelcomeChoice*>(widget->GetScreen()) : nullptr;
    switch (event) {
    case WGEVENT_POINTER_ENTERED: {
        if (!self) return 0;
        char id[32];
        std::snprintf(id, sizeof id, "LABELCHOICE%d", int(n));
        if (self->m_pCenterLabel) self->m_pCenterLabel->SetTextFromID(id, 1, 0, -1.0f);
        const int32_t i = n - 1;
        if (WGImage* bar = self->m_apBarImage[i]) {
            bar->SetVisible(1);
            // Opening starts from 0 even if the bar was still closing, and the sprite and a left
            // bar's position are reset with it so that the three agree.
            bar->SetWidth(0.0f);
            if (WGSprite* sprite = bar->GetSprite()) {
                sprite->SetWidth(0.0f);
                if (qvChoiceLeft(i)) sprite->SetX(self->m_aSpriteRight[i]);
            }
            if (qvChoiceLeft(i) && self->m_apStartImage[i])
                bar->SetPosition(zu_vector3d(self->m_apStartImage[i]->GetX(), bar->GetY(), bar->GetZIndex()));
        }
        self->m_aExtend[i] = i;
        self->m_aReduce[i] = -1;
        qvChoiceLabelFade(self->m_apButton[i], kQVChoiceDimAlpha);
        for (int32_t j = 0; j < kChoices; ++j) {
            // Passes over the choice just entered and bars already at 0, which have nothing to
            // close.
            if (j == i || !self->m_apBarImage[j] || self->m_apBarImage[j]->GetWidth() <= 0.0f) continue;
            self->m_aReduce[j] = j;
            self->m_aExtend[j] = -1;
        }
        self->PlaceImageEndChoice();
        return 1;
    }
    // Closes whatever has width, not only the choice that was left, and puts the default text back
    // in the centre.
    case WGEVENT_POINTER_LEFT:
        if (!self) return 0;
        for (int32_t j = 0; j < kChoices; ++j) {
            if (!self->m_apBarImage[j] || self->m_apBarImage[j]->GetWidth() <= 0.0f) continue;
            self->m_aReduce[j] = j;
            self->m_aExtend[j] = -1;
        }
        if (self->m_pCenterLabel) self->m_pCenterLabel->SetTextFromID("DEFAULT", 1, 0, -1.0f);
        self->PlaceImageEndChoice();
        return 1;
    // Works without the screen object, as the target depends only on the number. The answer is 1
    // only when there is a target and the screen change was accepted.
    case WGEVENT_BUTTON_RELEASED: {
        const char* target = GetChoiceTarget(n);
        return target && ChangeMenuScreen(widget, event, button, const_cast<char*>(target)) != 0 ? 1 : 0;
    }
    default: return 1;
    }
}
