// The exercise run's coaching: the tip bubble and the timer chains that
// decide what the coach says (QVWorkoutStateRun.h).
//
// Every chain step runs on the one bubble timer ("BubbleTimer", scaled by the
// game speed): a step shows its tip and asks for itself again; the second
// call takes the tip down and moves on. Starting a new chain replaces the
// pending step of the old one.
//
// Decisions of this module:
// - The rhythm check with no coach turning point, and the amplitude check on
//   a ratio that is infinite or not a number, take the correction branches
//   (the percentage or ratio fails the "right" comparison), without dividing
//   by zero.
// - A chain step that finds no current exercise ends the chain with the
//   bubble hidden.
// - The label's font is set to the label's own glyph size before the text
//   is measured, so the measure does not depend on what was printed last.
#include <cstdint>
#include <cstdio>

#include "QVCoach.h"
#include "QVDiscNames.h"
#include "QVExercise.h"
#include "QVWorkout.h"
#include "QVWorkoutStateRun.h"
#include "WGExtensibleImage.h"
#include "WGFont.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSoundVoice.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_singleton.h"
#include "zu_str.h"
#include "zu_sys.h"

// File-local names carry the module's prefix: the game's sources are also
// compiled as one unit.
namespace {

constexpr int32_t kQVTipsIdSize = 512;
// Where the bubble stands: its bottom edge, its depth in front of the nearest
// widget, the width its text is measured at.
constexpr float kQVTipsBottom = 210.0f;
constexpr float kQVTipsDepth = 5.0f;
constexpr float kQVTipsMeasureWidth = 100.0f;

// What one tip type shows.
struct QVTipsLook {
    const char* jingle;
    const char* colour;
    const char* icon;
    Color color;
};

constexpr QVTipsLook kQVTipsLooks[] = {
    {"Desc", "Yellow", "IconIntro", {0, 138, 193, 255}},
    {"Correction", "Red", "IconCorrect", {197, 0, 0, 255}},
    {"OK", "Green", "IconCheers", {111, 197, 0, 255}},
    {"Cheers", "Orange", "IconAdvice", {255, 79, 0, 255}},
};

const QVTipsLook& qvtipsLook(int32_t type)
{
    switch (type) {
    case QVWorkoutStateRun::TIP_CORRECTION: return kQVTipsLooks[1];
    case QVWorkoutStateRun::TIP_CHEERS: return kQVTipsLooks[2];
    case QVWorkoutStateRun::TIP_ADVICE: return kQVTipsLooks[3];
    default: return kQVTipsLooks[0];
    }
}

QVWorkoutStateRun* qvtipsState(void* userData)
{
    return static_cast<QVWorkoutStateRun*>(userData);
}

// The next chain step: callback after seconds on the bubble timer.
void qvtipsAfter(QVWorkoutStateRun* state, float seconds, WGTimerCallback callback)
{
    WGTimer* timer = state->m_pBubbleTimer;
    timer->Reset();
    timer->Init(seconds, 0, 1, "BubbleTimer", 0, nullptr, nullptr, callback, state);
    timer->Start();
}

void qvtipsSprite(WGImage* image, const char* part, const char* colour)
{
    if (!image) return;
    char name[96];
    std::snprintf(name, sizeof name, "%s%s", part, colour ? colour : "");
    image->SetSprite(name);
}

}  // namespace

// ---- the decisions of the chains ----

int32_t QVWorkoutStateRun::IsRythmRight(int32_t coachPoints, int32_t playerPoints)
{
    const float gap = float(coachPoints) - float(playerPoints);
    const float d = zu_math::fastsqrt(gap * gap);
    // No coach point: the percentage is infinite (d above 0) or not a number
    // (d = 0); neither is at most 40.
    if (coachPoints == 0) return 0;
    const float pct = 100.0f * d / float(coachPoints);
    return pct <= 40.0f && d != 0.0f ? 1 : 0;
}

int32_t QVWorkoutStateRun::AmpliVerdict(float ratio, int32_t idleFrames)
{
    if (ratio > 40.0f) return AMPLI_TOO_MUCH;
    if (ratio > 0.2f && idleFrames < 30) return AMPLI_RIGHT;
    return AMPLI_TOO_LITTLE;
}

QVWorkoutStateRun::eTipType QVWorkoutStateRun::ConfortTip(float score, int32_t idleFrames, const char* cheersId,
                                                          const char* correcId, const char* tipId,
                                                          const char** textId)
{
    if (score > 0.2f && idleFrames < kIdleFrames) {
        *textId = cheersId;
        return TIP_CHEERS;
    }
    if (correcId && zu_str_cmpcase(correcId, "DEFAULT") == 0) {
        *textId = tipId;
        return TIP_ADVICE;
    }
    *textId = correcId;
    return TIP_CORRECTION;
}

// ---- the bubble ----

void QVWorkoutStateRun::HideTipBubble()
{
    WGWidget* parts[] = {m_pTipBubble,      m_pImageTabLeft, m_pImageTabExtended, m_pImageTabRight,
                         m_pBubbleTabLabel, m_pBubblePic,    m_pIconBubble,       m_pBubbleLabel};
    for (WGWidget* w : parts)
        if (w) w->SetVisible(0);
}

void QVWorkoutStateRun::DisplayTip(char* textId, eTipType type)
{
    if (!textId || !m_pTipBubble || !m_pBubbleLabel || !m_pIconBubble || !m_pBubblePic || !m_pImageTabLeft ||
        !m_pImageTabExtended || !m_pImageTabRight || !m_pBubbleTabLabel)
        return;
    Note("tip %s (type %d)", textId, int32_t(type));
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    WGFont* fonts = zu_singleton<WGFont>::getinstance();

    // 1. The text and its height wrapped to the measuring width.
    const char16_t* text = locales->GetUnicodeFromID(textId);
    const int32_t font = fonts->GetFontIndex(m_pBubbleLabel->m_sFontName);
    fonts->SetFontSize(font, m_pBubbleLabel->m_fFontSizeX, m_pBubbleLabel->m_fFontSizeY);
    const float h = fonts->GetHeightText(font, text, kQVTipsMeasureWidth);

    // 2. The coach speaks it.
    QVWorkout* workout = GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    if (WGSoundVoice* voices = zu_singleton<WGSoundVoice>::getinstanceifexists())
        voices->PlayVoiceStream(textId, coach ? coach->GetLipSynch() : nullptr);

    // 3. The frame.
    WGExtensibleImage* frame = m_pTipBubble;
    frame->SetHeight(h + 20.0f);
    frame->UpdateChildren();
    frame->SetX((256.0f - frame->GetWidth()) * 0.5f);
    frame->SetY(kQVTipsBottom - frame->GetHeight());
    frame->SetZ(zu_driver::getznearlimit() + kQVTipsDepth);
    frame->SetVisible(1);
    const float z = frame->GetZIndex() - 1.0f;

    // 4. The text beside the icon.
    WGLabel* label = m_pBubbleLabel;
    const float iconWidth = m_pIconBubble->GetWidth();
    label->SetDimension(frame->GetWidth() - iconWidth - 20.0f, frame->GetHeight() - 40.0f);
    label->SetX(frame->GetX() + 10.0f + iconWidth + (frame->GetWidth() - iconWidth - 10.0f) * 0.5f);
    label->SetY(frame->GetY() + 20.0f);
    label->SetZ(z);
    label->SetTextFromID(textId, 1, 0, -1.0f);
    label->SetVisible(1);

    // 5. The frame fitted to the text.
    frame->SetHeight(label->GetHeight() + 20.0f);
    frame->SetY(kQVTipsBottom - frame->GetHeight());
    label->SetY(frame->GetY() + (frame->GetHeight() - label->GetHeight()) * 0.5f);

    // 6. The pointer above the frame's top edge.
    m_pBubblePic->SetX(frame->GetX() + frame->GetWidth() - 17.6f - m_pBubblePic->GetWidth());
    m_pBubblePic->SetY(frame->GetY() - m_pBubblePic->GetHeight() + 1.0f);
    m_pBubblePic->SetZ(z);
    m_pBubblePic->SetVisible(1);

    // 7. The icon.
    m_pIconBubble->SetX(frame->GetX() + 10.0f);
    m_pIconBubble->SetY(frame->GetY() + frame->GetHeight() * 0.5f - m_pIconBubble->GetHeight() * 0.5f);
    m_pIconBubble->SetZ(z);
    m_pIconBubble->SetVisible(1);

    // 8. The title tab.
    char title[32];
    std::snprintf(title, sizeof title, "%s%d", QVDisc::kTabTitlePrefix, int32_t(type) + 1);
    WGImage* left = m_pImageTabLeft;
    WGImage* middle = m_pImageTabExtended;
    WGImage* right = m_pImageTabRight;
    WGLabel* tab = m_pBubbleTabLabel;
    left->SetX(frame->GetX() + 7.2f);
    left->SetY(frame->GetY() - left->GetHeight() + 1.0f);
    left->SetZ(z);
    const zu_vector2d titleSize = fonts->GetTextDimension(tab->m_sFontName, zu_vector2d(tab->m_fFontSizeX, tab->m_fFontSizeY),
                                                          tab->m_iSymbolSpacing, title, nullptr);
    middle->SetWidth(titleSize.x + 5.0f);
    middle->SetX(left->GetX() + left->GetWidth());
    middle->SetY(left->GetY());
    middle->SetZ(z);
    right->SetX(middle->GetX() + middle->GetWidth());
    right->SetY(left->GetY());
    right->SetZ(z);
    tab->SetTextFromID(title, 1, 0, -1.0f);
    tab->SetX(middle->GetX() + middle->GetWidth() * 0.5f);
    tab->SetY(frame->GetY() - left->GetHeight() + 2.0f);
    tab->SetZ(z);
    left->SetVisible(1);
    middle->SetVisible(1);
    right->SetVisible(1);
    tab->SetVisible(1);

    // 9. The type's jingle, sprites and colour.
    const QVTipsLook& look = qvtipsLook(type);
    if (WGSoundVoice* voices = zu_singleton<WGSoundVoice>::getinstanceifexists()) voices->PlaySoundStream(look.jingle);
    for (int32_t i = 0; i < WGExtensibleImage::ePieceCount; ++i)
        qvtipsSprite(frame->GetPiece(i), QVDisc::kBubbleParts[i], look.colour);
    qvtipsSprite(left, QVDisc::kBubbleTabParts[0], look.colour);
    qvtipsSprite(middle, QVDisc::kBubbleTabParts[1], look.colour);
    qvtipsSprite(right, QVDisc::kBubbleTabParts[2], look.colour);
    qvtipsSprite(m_pIconBubble, look.icon, nullptr);
    qvtipsSprite(m_pBubblePic, QVDisc::kBubblePointer, look.colour);
    label->SetColor(look.color);
    tab->SetColor(look.color);
}

// ---- the advice chain ----

void QVWorkoutStateRun::EndTimerAdviceExerciceCallback(WGTimer*, void* userData)
{
    QVWorkoutStateRun* state = qvtipsState(userData);
    QVExercise* e = CurrentExercise();
    if (!e) {
        state->HideTipBubble();
        return;
    }
    if (!state->m_bAdviceShown) {
        char id[kQVTipsIdSize];
        if (e->GetType() == EXERCISE_BREAK) {
            const int32_t r = zu_sys::getsegmentrandom(1, QVDisc::kHelloRelaxTipCount);
            std::snprintf(id, sizeof id, "%s%s%d", QVDisc::kRelaxTipPrefix, r < 10 ? "0" : "", r);
        } else {
            e->GetDescription(id);
        }
        state->DisplayTip(id, TIP_DESCRIPTION);
        qvtipsAfter(state, 5.0f, EndTimerAdviceExerciceCallback);
        state->m_bAdviceShown = 1;
        return;
    }
    state->HideTipBubble();
    if (e->GetType() != EXERCISE_BREAK && e->GetType() != EXERCISE_STRETCHING) {
        qvtipsAfter(state, 6.0f, EndTimerCorrectRythmExerciceCallback);
        state->m_bAdviceShown = 0;
    }
}

void QVWorkoutStateRun::EndTimerCorrectRythmExerciceCallback(WGTimer*, void* userData)
{
    QVWorkoutStateRun* state = qvtipsState(userData);
    if (state->m_bRythmShown) {
        state->m_bRythmShown = 0;
        state->HideTipBubble();
        qvtipsAfter(state, 6.0f, EndTimerCorrectAmpliExerciceCallback);
        return;
    }
    QVExercise* e = CurrentExercise();
    if (!e || e->GetID() < 0) return;
    if (IsRythmRight(state->m_oCoachDetector.GetNbCell1(), state->m_oPlayerDetector.GetNbCell1())) {
        state->m_bRythmShown = 0;
        state->HideTipBubble();
        qvtipsAfter(state, 8.0f, EndTimerCorrectAmpliExerciceCallback);
        return;
    }
    char id[32];
    std::snprintf(id, sizeof id, "%s%d", QVDisc::kRhythmTipPrefix, zu_sys::getsegmentrandom(1, QVDisc::kRhythmTipCount));
    state->DisplayTip(id, TIP_CORRECTION);
    qvtipsAfter(state, 2.0f, EndTimerCorrectRythmExerciceCallback);
    state->m_bRythmShown = 1;
}

void QVWorkoutStateRun::EndTimerCorrectAmpliExerciceCallback(WGTimer*, void* userData)
{
    QVWorkoutStateRun* state = qvtipsState(userData);
    if (state->m_bAmpliShown) {
        state->m_bAmpliShown = 0;
        state->HideTipBubble();
        qvtipsAfter(state, 1.0f, EndTimerConfortExerciceCallback);
        return;
    }
    const float ratio = QVMotionDetector::CompareAmpli(state->m_oPlayerDetector, state->m_oCoachDetector);
    switch (AmpliVerdict(ratio, state->m_iIdleFrameCount)) {
    case AMPLI_RIGHT:
        state->m_bAmpliShown = 0;
        state->HideTipBubble();
        qvtipsAfter(state, 4.0f, EndTimerConfortExerciceCallback);
        return;
    case AMPLI_TOO_MUCH:
        state->DisplayTip(const_cast<char*>("TIP_CORREAMPLI-"), TIP_CORRECTION);
        qvtipsAfter(state, 3.0f, EndTimerCorrectAmpliExerciceCallback);
        break;
    default:
        state->DisplayTip(const_cast<char*>("TIP_CORREAMPLI+"), TIP_CORRECTION);
        qvtipsAfter(state, 2.0f, EndTimerCorrectAmpliExerciceCallback);
        break;
    }
    state->m_bAmpliShown = 1;
}

void QVWorkoutStateRun::EndTimerConfortExerciceCallback(WGTimer*, void* userData)
{
    QVWorkoutStateRun* state = qvtipsState(userData);
    if (state->m_bConfortShown) {
        state->HideTipBubble();
        state->m_bConfortShown = 0;
        state->m_pBubbleTimer->Reset();
        return;
    }
    QVExercise* e = CurrentExercise();
    if (!e || e->GetID() < 0) return;
    const float score = state->GetCurrentMovementScore();
    char cheers[kQVTipsIdSize], correc[kQVTipsIdSize], tip[kQVTipsIdSize];
    e->GetCheersID(cheers);
    e->GetCorrecID(correc);
    e->GetTipID(tip);
    const char* id = nullptr;
    const eTipType type = ConfortTip(score, state->m_iIdleFrameCount, cheers, correc, tip, &id);
    if (id && id[0]) {
        state->DisplayTip(const_cast<char*>(id), type);
        qvtipsAfter(state, 3.0f, EndTimerConfortExerciceCallback);
        state->m_bConfortShown = 1;
    } else {
        state->HideTipBubble();
        state->m_bConfortShown = 0;
        state->m_pBubbleTimer->Reset();
    }
}

// ---- the didactic chain ----

void QVWorkoutStateRun::EndTimerDidacExerciceCallback(WGTimer*, void* userData)
{
    QVWorkoutStateRun* state = qvtipsState(userData);
    if (!state->m_bDidacShown) state->m_iDidacLine = 0;
    const int32_t n = state->m_iDidacLine++;
    QVExercise* e = CurrentExercise();
    char id[kQVTipsIdSize];
    if (e && e->GetDidac(id, n)) {
        state->DisplayTip(id, TIP_ADVICE);
        qvtipsAfter(state, 7.5f, EndTimerDidacExerciceCallback);
        state->m_bDidacShown = 1;
    } else {
        state->HideTipBubble();
        state->m_bDidacShown = 0;
    }
}
