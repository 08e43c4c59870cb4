// The dance's screen: the widgets of "config/Workout/HudGymDance" the state
// keeps and how they start, the target circles and holograms that announce
// each movement, the clearing of the last move's feedback, and the results
// screen (dance time, trophies, burgers, names, points, calories, grades and
// the blinking push-A hint).
//
// Decisions of this module:
// - Every widget the state drives must be in the screen file with its kind
//   (image, label, extensible image): a missing one throws QVException
//   naming it, so the state never drives a widget that is not there.
// - An image without a sprite compares as the empty name, and so does a
//   target sprite that no loaded sprite set holds: a hologram whose sprite
//   is missing changes once per move (a console line names the sprite), not
//   on every frame.
// - A movement of no frames moves no circle (no division by its length).
// - Every fixed-size text (8, 10, 16, 64 and 512 units) is built by bounded
//   appends; the push-A text's "%%" macro is replaced within its buffer.
#include <cstdint>
#include <cstdio>

#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "QVWideText.h"
#include "QVCoach.h"
#include "WGCursor.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSoundManager.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

constexpr const char* kQVDanceHudSource = "QVWorkoutStateDance";
constexpr const char* kQVDanceHudNbPlayers = "NbPlayers";

// The widgets' names.
constexpr const char* kQVDanceHudSides[] = {"Left", "Right"};
constexpr const char* kQVDanceHudProgressBar = "ProgressSlideBar";
constexpr const char* kQVDanceHudHolograms[] = {"HologramLeft", "HologramRight"};
constexpr const char* kQVDanceHudCircles[][QVWorkoutStateDance::CIRCLE_COUNT] = {
    {"EmptyCircleLeft", "PosCircleLeft", "AlphaCircleLeft"},
    {"EmptyCircleRight", "PosCircleRight", "AlphaCircleRight"}};
constexpr const char* kQVDanceHudScores[] = {"ScoreLeft", "ScoreRight"};
constexpr const char* kQVDanceHudNamePlayer1 = "NamePlayer1";
constexpr const char* kQVDanceHudCaloryLabels[] = {"LabelScoreCaloryLeft", "LabelScoreCaloryRight"};
constexpr const char* kQVDanceHudRecom[] = {"RecomLabel", "RecomBackground", "RecomIcon"};
constexpr const char* kQVDanceHudEndWidgets[QVWorkoutStateDance::END_WIDGET_COUNT] = {
    "BigWhiteBarBg",  "BigBlackBarBg",    "LittleWhiteBarLeft", "LittleWhiteBarRight", "NameImageLeft",
    "NameImageRight", "CaloryImageLeft",  "CaloryImageRight",   "ScoreImageLeft",      "ScoreImageRight",
    "LabelDureeText", "LabelEnergieText", "LabelDureeValue",    "NoteLetterLeft",      "NoteSignLeft",
    "NoteLetterRight", "NoteSignRight"};
constexpr const char* kQVDanceHudPushALabel = "PushButtonALabel";
constexpr const char* kQVDanceHudPushABackground = "PushButtonABackground";
constexpr const char* kQVDanceHudTrophies[] = {"TropheeLeft", "TropheeRight"};
constexpr const char* kQVDanceHudBurgers[] = {"BurgerLeft", "BurgerRight"};

// Texts.
constexpr const char* kQVDanceHudPlayer1 = "PLAYER1";
constexpr const char* kQVDanceHudPlayer2 = "PLAYER2";
constexpr const char* kQVDanceHudGuiValidate = "GUIVALIDATEA";
constexpr const char16_t* kQVDanceHudValidateButton = u"A";
constexpr const char* kQVDanceHudZeroCalories = "0 Cal.";

// The moving parts of the pause buttons: x while hovered, then at rest.
constexpr float kQVDanceHudPauseFlagX[] = {36.8f, 184.4f, 54.8f, 166.4f};

// The target circles: start and full boxes; the state keeps the differences.
constexpr float kQVDanceHudCircleStartSize[] = {36.8f, 19.4f};
constexpr float kQVDanceHudCircleFullSize[] = {64.4f, 33.9f};
constexpr float kQVDanceHudCircleStart[][2] = {{13.6f, 188.1f}, {205.6f, 188.1f}};
constexpr float kQVDanceHudCircleFull[][2] = {{-1.0f, 183.8f}, {191.6f, 183.8f}};
// The growing share of a movement, in single precision.
constexpr float kQVDanceHudTwoThirds = 0.6666667f;
constexpr const char* kQVDanceHudNextMove = "NextMove";
// A hologram change: each fade's seconds.
constexpr float kQVDanceHudHologramFade = 0.15f;
// The last move's feedback stays through this many frames of the next move.
constexpr int32_t kQVDanceHudFeedbackFrames = 11;
constexpr Color kQVDanceHudWhite = {255, 255, 255, 255};

// Results.
constexpr float kQVDanceHudEndFade = 1.5f;
constexpr const char* kQVDanceHudTrophyPrefix = "Trophee";
constexpr float kQVDanceHudBurgerCalories[] = {10.0f, 20.0f, 30.0f};
constexpr const char* kQVDanceHudBurgerSprites[] = {"Burger2", "Burger3"};
constexpr float kQVDanceHudGradePoints = 48000.0f;
constexpr float kQVDanceHudOnePlayerBar = 170.0f;
constexpr float kQVDanceHudCentreX = 128.0f;
constexpr float kQVDanceHudPushAFade = 1.0f;

// The text of the last missing widget (QVException keeps the pointer).
char s_qvDanceHudMissing[160];

static_assert(sizeof(QVWorkoutStateDance::m_awszGuiValidate) / sizeof(char16_t) == kWGTextSize,
              "the push-A text is replaced within its buffer");

[[noreturn]] void qvDanceHudMissing(const char* name)
{
    std::snprintf(s_qvDanceHudMissing, sizeof s_qvDanceHudMissing,
                  "QVWorkoutStateDance: no widget \"%.100s\" of its kind in %s", name ? name : "",
                  QVDisc::kScreenDanceHud);
    throw QVException(s_qvDanceHudMissing, kQVDanceHudSource, __LINE__);
}

// The widget of that name and kind; throws when the screen has none.
template <class T>
T* qvDanceHudRequire(QVWorkoutStateDance* state, const char* name)
{
    T* widget = dynamic_cast<T*>(state->GetWidgetByName(name));
    if (!widget) qvDanceHudMissing(name);
    return widget;
}

// name = prefix + number + suffix (at most 63 characters).
const char* qvDanceHudName(char (&out)[64], const char* prefix, int32_t number, const char* suffix)
{
    std::snprintf(out, sizeof out, "%s%d%s", prefix, int(number), suffix);
    return out;
}

void qvDanceHudShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

template <size_t N>
constexpr int32_t qvDanceHudUnits(const char16_t (&)[N])
{
    return int32_t(N);
}

const char16_t* qvDanceHudLocal(const char* id)
{
    return zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id);
}

// Player 1's name: the current profile's when it is in use, else "PLAYER1".
template <size_t N>
void qvDanceHudPlayer1Name(char16_t (&out)[N])
{
    out[0] = 0;
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    QVProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (profile && profile->GetIsUsed())
        QVWideText_Append(out, int32_t(N), profile->GetName());
    else
        QVWideText_Append(out, int32_t(N), qvDanceHudLocal(kQVDanceHudPlayer1));
}

int32_t qvDanceHudNbPlayers()
{
    return zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt(kQVDanceHudNbPlayers);
}

// The name an image shows: its sprite's, or empty without one.
const char* qvDanceHudShown(WGImage* image)
{
    WGSprite* sprite = image ? image->GetSprite() : nullptr;
    return sprite ? sprite->GetName() : "";
}

// A target as an image can show it: its name when a loaded sprite set has
// it, else empty.
const char* qvDanceHudTarget(const char* name)
{
    WGSpriteSetManager* sets = WGSpriteSetManager::getinstance();
    return name && sets && sets->GetSprite(name) ? name : "";
}

// Trophy level 0 (none) to 4 of a player's perfect and OK moves.
int32_t qvDanceHudTrophy(int64_t perfect, int64_t ok, int64_t checked)
{
    if (perfect == checked) return 4;
    if (2 * perfect >= checked) return 3;
    if (perfect + ok == checked) return 2;
    if (2 * (perfect + ok) >= checked) return 1;
    return 0;
}

// Letter and sign of a grade of g = 100 x points / 48000.
void qvDanceHudGrade(int32_t points, const char** letter, const char** sign)
{
    const float g = 100.0f * float(points) / kQVDanceHudGradePoints;
    *letter = "BigD";
    *sign = "EmptyField";
    if (g > 90.0f) {
        *letter = "BigS";
    } else if (g > 80.0f) {
        *letter = "BigA";
        *sign = "BigPLusGreen";
    } else if (g > 70.0f) {
        *letter = "BigA";
    } else if (g > 60.0f) {
        *letter = "BigB";
        *sign = "BigPlusYellow";
    } else if (g > 50.0f) {
        *letter = "BigB";
    } else if (g > 40.0f) {
        *letter = "BigC";
        *sign = "BigPlusOrange";
    }
}

void qvDanceHudSetSprite(WGWidget* widget, const char* sprite)
{
    if (WGImage* image = dynamic_cast<WGImage*>(widget)) image->SetSprite(sprite);
}

// Fades an image in from nothing over the results' fade.
void qvDanceHudFadeIn(WGWidget* widget)
{
    if (!widget) return;
    widget->SetAlpha(0);
    widget->Fade(255, kQVDanceHudEndFade, nullptr, nullptr);
}

}  // namespace

int32_t QVWorkoutStateDance::CreateButtons()
{
    return 1;
}

int32_t QVWorkoutStateDance::CreateLogos()
{
    // 1.
    if (!AddWidgets(QVDisc::kScreenDanceHud)) return 0;
    char name[64];

    // 2. The dance's widgets.
    m_pProgressBar = qvDanceHudRequire<WGImage>(this, kQVDanceHudProgressBar);
    m_fProgressBarWidth = m_pProgressBar->GetWidth();
    m_fProgressSpriteWidth = m_pProgressBar->GetSprite() ? m_pProgressBar->GetSprite()->GetWidth() : 0.0f;
    for (int32_t p = 0; p < kPlayers; p++) m_apHolograms[p] = qvDanceHudRequire<WGImage>(this, kQVDanceHudHolograms[p]);
    for (int32_t i = 0; i < kTempoCells; i++)
        for (int32_t p = 0; p < kPlayers; p++)
            m_apTempoCells[p][i] = qvDanceHudRequire<WGWidget>(
                this, qvDanceHudName(name, QVDisc::kDanceTempoPrefix, i + 1, kQVDanceHudSides[p]));
    for (int32_t i = 0; i < kSquares; i++) {
        for (int32_t p = 0; p < kPlayers; p++) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "%s%s", QVDisc::kDanceComboInfix, kQVDanceHudSides[p]);
            WGImage* square =
                qvDanceHudRequire<WGImage>(this, qvDanceHudName(name, QVDisc::kDanceComboPrefix, i, suffix));
            m_apSquares[p]->add(square);
            const int32_t cells = m_apSquares[p]->getnbcell();
            if (cells >= 1 && cells <= kSquares) m_apSquareCells[p][cells - 1] = square;
            if (i > 0) square->SetVisible(0);
        }
    }
    for (int32_t p = 0; p < kPlayers; p++) {
        m_aCircles[p][CIRCLE_POS] = qvDanceHudRequire<WGWidget>(this, kQVDanceHudCircles[p][CIRCLE_POS]);
        m_aCircles[p][CIRCLE_EMPTY] = qvDanceHudRequire<WGWidget>(this, kQVDanceHudCircles[p][CIRCLE_EMPTY]);
        WGWidget* alpha = qvDanceHudRequire<WGWidget>(this, kQVDanceHudCircles[p][CIRCLE_ALPHA]);
        alpha->SetAlpha(0);
        alpha->SetVisible(0);
        m_aCircles[p][CIRCLE_ALPHA] = alpha;
    }
    for (int32_t p = 0; p < kPlayers; p++) m_apScoreLabels[p] = qvDanceHudRequire<WGLabel>(this, kQVDanceHudScores[p]);
    m_pNamePlayer1 = qvDanceHudRequire<WGLabel>(this, kQVDanceHudNamePlayer1);

    // 3. Player 1's name.
    qvDanceHudPlayer1Name(m_wszPlayer1Name);
    m_pNamePlayer1->SetText(m_wszPlayer1Name, 1, 1, -1.0f);

    // 4. The calorie labels, the pause menu (hidden), the cursor hidden.
    for (int32_t p = 0; p < kPlayers; p++)
        m_apCaloryLabels[p] = qvDanceHudRequire<WGLabel>(this, kQVDanceHudCaloryLabels[p]);
    static_assert(sizeof QVDisc::kPauseWidgets / sizeof QVDisc::kPauseWidgets[0] == kPauseWidgets);
    for (int32_t i = 0; i < kPauseWidgets; i++) {
        m_apPauseWidgets[i] = qvDanceHudRequire<WGWidget>(this, QVDisc::kPauseWidgets[i]);
        m_apPauseWidgets[i]->SetVisible(0);
    }
    for (int32_t i = 0; i < 4; i++) m_afPauseFlagX[i] = kQVDanceHudPauseFlagX[i];
    zu_singleton<WGCursor>::getinstance()->SetVisible(0, 0);

    // 5. The advice while loading; the results, hidden.
    m_pRecomLabel = qvDanceHudRequire<WGWidget>(this, kQVDanceHudRecom[0]);
    m_pRecomBackground = qvDanceHudRequire<WGWidget>(this, kQVDanceHudRecom[1]);
    m_pRecomIcon = qvDanceHudRequire<WGWidget>(this, kQVDanceHudRecom[2]);
    for (int32_t i = 0; i < END_WIDGET_COUNT; i++) {
        WGWidget* widget;
        switch (i) {
        case END_NAME_IMAGE_LEFT:
        case END_NAME_IMAGE_RIGHT:
        case END_CALORY_IMAGE_LEFT:
        case END_CALORY_IMAGE_RIGHT:
        case END_SCORE_IMAGE_LEFT:
        case END_SCORE_IMAGE_RIGHT:
            widget = qvDanceHudRequire<WGExtensibleImage>(this, kQVDanceHudEndWidgets[i]);
            break;
        case END_LABEL_DUREE_VALUE:
            widget = qvDanceHudRequire<WGLabel>(this, kQVDanceHudEndWidgets[i]);
            break;
        case END_NOTE_LETTER_LEFT:
        case END_NOTE_SIGN_LEFT:
        case END_NOTE_LETTER_RIGHT:
        case END_NOTE_SIGN_RIGHT:
            widget = qvDanceHudRequire<WGImage>(this, kQVDanceHudEndWidgets[i]);
            break;
        default:
            widget = qvDanceHudRequire<WGWidget>(this, kQVDanceHudEndWidgets[i]);
            break;
        }
        widget->SetVisible(0);
        m_apEndWidgets[i] = widget;
    }
    m_pPushButtonALabel = qvDanceHudRequire<WGLabel>(this, kQVDanceHudPushALabel);
    m_pPushButtonALabel->SetVisible(0);
    m_pPushButtonABackground = qvDanceHudRequire<WGWidget>(this, kQVDanceHudPushABackground);
    m_pPushButtonABackground->SetVisible(0);

    // 6. The push-A hint.
    WGLocales::ReplaceMacro(m_awszGuiValidate, qvDanceHudLocal(kQVDanceHudGuiValidate), kQVDanceHudValidateButton);
    m_pPushButtonALabel->SetText(m_awszGuiValidate, 0, 0, -1.0f);

    // 7. The starting calories.
    m_wszZeroCalories[0] = 0;
    QVWideText_AppendAscii(m_wszZeroCalories, qvDanceHudUnits(m_wszZeroCalories), kQVDanceHudZeroCalories);
    for (int32_t p = 0; p < kPlayers; p++) m_apCaloryLabels[p]->SetText(m_wszZeroCalories, 1, 1, -1.0f);

    // 8. Trophies and burgers, hidden.
    for (int32_t p = 0; p < kPlayers; p++) {
        m_apTrophies[p] = qvDanceHudRequire<WGImage>(this, kQVDanceHudTrophies[p]);
        m_apTrophies[p]->SetVisible(0);
    }
    for (int32_t p = 0; p < kPlayers; p++) {
        m_apBurgers[p] = qvDanceHudRequire<WGImage>(this, kQVDanceHudBurgers[p]);
        m_apBurgers[p]->SetVisible(0);
    }
    return 1;
}

void QVWorkoutStateDance::UpdateSizeCircle()
{
    QVWorkout* workout = GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    if (coach) UpdateSizeCircle(coach->GetCurrentFrame());
}

void QVWorkoutStateDance::UpdateSizeCircle(int32_t f)
{
    QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();
    const int32_t n = chores->GetCurrentHoloMoveNbFrame();
    const float t = float(zu_wrapsub(f, chores->GetCurrentHoloMoveStartFrame()));
    const float k = float(n) * kQVDanceHudTwoThirds;

    // 1. and 2. The circles grow through two thirds of the movement, then
    // shrink while the next move is announced.
    const char* target = nullptr;
    if (n > 0 && t != k) {
        const bool growing = t < k;
        const float u = growing ? t / k : (t - k) / (float(n) - k);
        const float sign = growing ? 1.0f : -1.0f;
        const float* size = growing ? kQVDanceHudCircleStartSize : kQVDanceHudCircleFullSize;
        const zu_vector2d* moves[kPlayers] = {&m_vCircleLeftDelta, &m_vCircleRightDelta};
        for (int32_t p = 0; p < kPlayers; p++) {
            WGWidget* circle = m_aCircles[p][CIRCLE_EMPTY];
            if (!circle) continue;
            const float* from = growing ? kQVDanceHudCircleStart[p] : kQVDanceHudCircleFull[p];
            circle->SetDimension(size[0] + sign * m_vCircleSizeDelta.x * u, size[1] + sign * m_vCircleSizeDelta.y * u);
            circle->SetPosition(
                zu_vector3d(from[0] + sign * moves[p]->x * u, from[1] + sign * moves[p]->y * u, circle->GetZIndex()));
        }
        if (growing) {
            target = chores->GetCurrentMoveSprite();
        } else {
            WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
            if (!sounds->IsPlaying(kQVDanceHudNextMove)) sounds->PlaySound(kQVDanceHudNextMove, 0, 0, 1.0f, nullptr, 0.0f);
            target = chores->GetNextMoveSprite();
        }
    }

    // 3. The holograms fade out, take the target's sprite and fade in.
    WGImage* left = m_apHolograms[0];
    WGImage* right = m_apHolograms[1];
    if (target && left && right) {
        const char* shown = qvDanceHudTarget(target);
        if (zu_str::cmpcase(qvDanceHudShown(left), shown) != 0 || m_iHologramFade != 0) {
            if (m_iHologramFade == 0) {
                left->Fade(0, kQVDanceHudHologramFade, nullptr, nullptr);
                right->Fade(0, kQVDanceHudHologramFade, nullptr, nullptr);
                m_iHologramFade = 1;
            }
            if (!right->IsFading() && m_iHologramFade == 1) {
                if (!*shown) {
                    char line[160];
                    std::snprintf(line, sizeof line, "QVWorkoutStateDance: no hologram sprite \"%.100s\" loaded",
                                  target);
                    zu_report_print(line);
                }
                left->SetSprite(target);
                right->SetSprite(target);
                left->Fade(255, kQVDanceHudHologramFade, nullptr, nullptr);
                right->Fade(255, kQVDanceHudHologramFade, nullptr, nullptr);
                m_iHologramFade = 2;
            }
            if (!left->IsFading() && m_iHologramFade == 2) m_iHologramFade = 0;
        }
    }

    // 4. The last move's feedback is cleared from frame 11 of the next.
    const int32_t d = zu_wrapsub(f, chores->GetCurrentMoveStartFrame());
    if (d >= kQVDanceHudFeedbackFrames && float(d) < float(chores->GetCurrentMoveNbFrame()) * kQVDanceHudTwoThirds) {
        for (int32_t p = 0; p < kPlayers; p++)
            if (m_aCircles[p][CIRCLE_POS]) m_aCircles[p][CIRCLE_POS]->SetColor(kQVDanceHudWhite);
        for (int32_t p = 0; p < kPlayers; p++) {
            WGWidget* alpha = m_aCircles[p][CIRCLE_ALPHA];
            if (alpha && alpha->IsVisible()) alpha->SetVisible(0);
        }
        m_abMoveSucceeded[0] = 0;
        m_abMoveSucceeded[1] = 0;
    }
}

int32_t QVWorkoutStateDance::DisplayHUDFinal()
{
    // 1. The dance time, m:ss.
    m_wszDureeValue[0] = 0;
    QVWideText_AppendDecimal(m_wszDureeValue, qvDanceHudUnits(m_wszDureeValue), m_iMinutes);
    QVWideText_AppendAscii(m_wszDureeValue, qvDanceHudUnits(m_wszDureeValue), ":");
    if (m_iSeconds < 10) QVWideText_AppendAscii(m_wszDureeValue, qvDanceHudUnits(m_wszDureeValue), "0");
    QVWideText_AppendDecimal(m_wszDureeValue, qvDanceHudUnits(m_wszDureeValue), m_iSeconds);
    if (WGLabel* time = dynamic_cast<WGLabel*>(m_apEndWidgets[END_LABEL_DUREE_VALUE]))
        time->SetText(m_wszDureeValue, 1, 0, -1.0f);

    for (int32_t p = 0; p < kPlayers; p++) {
        // 2. The trophy.
        const int32_t level = qvDanceHudTrophy(m_aMoveCounts[p].m_iPerfect, m_aMoveCounts[p].m_iOK, m_iNbMovesChecked);
        if (level >= 1 && m_apTrophies[p]) {
            char sprite[64];
            qvDanceHudFadeIn(m_apTrophies[p]);
            m_apTrophies[p]->SetSprite(qvDanceHudName(sprite, kQVDanceHudTrophyPrefix, level, ""));
        }
        // 3. The burger.
        if (m_apBurgers[p] && m_afCalories[p] >= kQVDanceHudBurgerCalories[0]) {
            qvDanceHudFadeIn(m_apBurgers[p]);
            if (m_afCalories[p] >= kQVDanceHudBurgerCalories[2])
                m_apBurgers[p]->SetSprite(kQVDanceHudBurgerSprites[1]);
            else if (m_afCalories[p] >= kQVDanceHudBurgerCalories[1])
                m_apBurgers[p]->SetSprite(kQVDanceHudBurgerSprites[0]);
        }
    }

    // 4. Points, names and calories on the extensible images.
    auto extensible = [this](int32_t which) { return dynamic_cast<WGExtensibleImage*>(m_apEndWidgets[which]); };
    const int32_t scoreImages[] = {END_SCORE_IMAGE_LEFT, END_SCORE_IMAGE_RIGHT};
    const int32_t caloryImages[] = {END_CALORY_IMAGE_LEFT, END_CALORY_IMAGE_RIGHT};
    for (int32_t p = 0; p < kPlayers; p++) {
        m_awszEndScore[p][0] = 0;
        QVWideText_AppendDecimal(m_awszEndScore[p], qvDanceHudUnits(m_awszEndScore[p]), m_aiPoints[p]);
        if (WGExtensibleImage* image = extensible(scoreImages[p])) image->SetText(m_awszEndScore[p]);
    }
    qvDanceHudPlayer1Name(m_wszEndName);
    if (WGExtensibleImage* image = extensible(END_NAME_IMAGE_LEFT)) image->SetText(m_wszEndName);
    if (WGExtensibleImage* image = extensible(END_NAME_IMAGE_RIGHT)) image->SetTextFromID(kQVDanceHudPlayer2);
    for (int32_t p = 0; p < kPlayers; p++) {
        m_awszEndCalories[p][0] = 0;
        QVWideText_AppendDecimal(m_awszEndCalories[p], qvDanceHudUnits(m_awszEndCalories[p]), zu_ftoi(m_afCalories[p]));
        if (WGExtensibleImage* image = extensible(caloryImages[p])) image->SetText(m_awszEndCalories[p]);
    }

    // 5. The grades.
    const int32_t letters[] = {END_NOTE_LETTER_LEFT, END_NOTE_LETTER_RIGHT};
    const int32_t signs[] = {END_NOTE_SIGN_LEFT, END_NOTE_SIGN_RIGHT};
    for (int32_t p = 0; p < kPlayers; p++) {
        const char* letter = nullptr;
        const char* sign = nullptr;
        qvDanceHudGrade(m_aiPoints[p], &letter, &sign);
        qvDanceHudSetSprite(m_apEndWidgets[letters[p]], letter);
        qvDanceHudSetSprite(m_apEndWidgets[signs[p]], sign);
    }

    // 6. The results replace the dance screen.
    DisplayAllWidgets(0);
    ShowEndHudGUI(1);
    return 1;
}

void QVWorkoutStateDance::ShowEndHudGUI(int32_t show)
{
    // 1.
    m_bEndHUD = show;

    // 2. The results of player 1 and the frame.
    const int32_t shared[] = {END_BIG_WHITE_BAR,     END_BIG_BLACK_BAR,    END_LITTLE_WHITE_BAR_LEFT,
                              END_LITTLE_WHITE_BAR_RIGHT, END_LABEL_DUREE_TEXT, END_LABEL_ENERGIE_TEXT,
                              END_LABEL_DUREE_VALUE};
    for (int32_t which : shared) qvDanceHudShow(m_apEndWidgets[which], show);
    for (WGWidget* pushA : {static_cast<WGWidget*>(m_pPushButtonALabel), m_pPushButtonABackground}) {
        qvDanceHudShow(pushA, show);
        if (pushA) pushA->Fade(0, kQVDanceHudPushAFade, ButtonAFadeCallback, this);
    }
    const int32_t left[] = {END_NAME_IMAGE_LEFT, END_CALORY_IMAGE_LEFT, END_SCORE_IMAGE_LEFT, END_NOTE_LETTER_LEFT,
                            END_NOTE_SIGN_LEFT};
    for (int32_t which : left) qvDanceHudShow(m_apEndWidgets[which], show);
    qvDanceHudShow(m_apTrophies[0], show);
    qvDanceHudShow(m_apBurgers[0], show);

    // 3. Player 2's, with two players only.
    const int32_t two = qvDanceHudNbPlayers() == 2 ? 1 : 0;
    const int32_t right[] = {END_SCORE_IMAGE_RIGHT, END_CALORY_IMAGE_RIGHT, END_NAME_IMAGE_RIGHT,
                             END_NOTE_LETTER_RIGHT, END_NOTE_SIGN_RIGHT};
    for (int32_t which : right) qvDanceHudShow(m_apEndWidgets[which], show && two);
    qvDanceHudShow(m_apTrophies[1], show && two);
    qvDanceHudShow(m_apBurgers[1], show && two);

    // 4. One player: a narrower frame and player 1's pictures centred.
    if (show == 1 && !two) {
        if (m_apEndWidgets[END_BIG_WHITE_BAR]) m_apEndWidgets[END_BIG_WHITE_BAR]->SetWidth(kQVDanceHudOnePlayerBar);
        for (WGWidget* centred : {static_cast<WGWidget*>(m_apTrophies[0]), static_cast<WGWidget*>(m_apBurgers[0]),
                                  m_apEndWidgets[END_CALORY_IMAGE_LEFT]})
            if (centred) centred->SetX(kQVDanceHudCentreX - 0.5f * centred->GetWidth());
    }
}

int32_t QVWorkoutStateDance::ButtonAFadeCallback(WGWidget* widget, void* data)
{
    if (!widget) return 1;
    widget->Fade(widget->GetColor().alpha != 0 ? 0 : 255, kQVDanceHudPushAFade, ButtonAFadeCallback, data);
    return 1;
}
