// The dance's move scoring: the rating of each move for both players from
// their turning points against the coach's, the points, combos, gauges and
// move counts it changes, the guest rated by chance when one player dances,
// the combo squares and point labels, and the calories of each pass.
//
// Decisions of this module:
// - A move in which neither the coach nor the player made a turning point
//   scores not a number (0 / 0): it fails both thresholds and is bad.
// - Only player 1's moves are voiced; player 2 and the guest are silent.
// - Points and counters add in unsigned arithmetic (no overflow however long
//   a dance runs); calories stop growing once they reach 999.0.
#include <cstdint>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVWorkoutStateDance.h"
#include "QVWideText.h"
#include "WGColor.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSoundManager.h"
#include "zu_numeric.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr const char* kQVDanceScoreNbPlayers = "NbPlayers";
constexpr const char* kQVDanceScoreSexGuest = "SexGuest";
// The sounds of player 1's ratings, by rating (bad, OK, perfect).
constexpr const char* kQVDanceScoreSounds[] = {"BadMove", "OKMove", "PerfectMove"};

// Rating thresholds of a move's score.
constexpr float kQVDanceScorePerfect = 1.0f;
constexpr float kQVDanceScoreOK = 0.8f;
// The guest's draw, 0 to 15, read as tenths: perfect from 1.2, OK above 0.9.
constexpr int32_t kQVDanceScoreDrawMax = 15;
constexpr float kQVDanceScoreGuestPerfect = 1.2f;
constexpr float kQVDanceScoreGuestOK = 0.9f;

// What a rating is worth.
constexpr int32_t kQVDanceScorePerfectPoints = 2000;
constexpr int32_t kQVDanceScoreOKPoints = 1000;
constexpr float kQVDanceScorePerfectGauge = 12.5f;
constexpr float kQVDanceScoreOKGauge = 9.5f;
constexpr int32_t kQVDanceScoreMaxCombo = 4;

// The move feedback's colours.
constexpr Color kQVDanceScoreSuccess = {111, 196, 0, 255};
constexpr Color kQVDanceScoreFailure = {196, 0, 0, 255};

// Calories: a full gauge (100) is worth 40 x f, f by sex; no more is added
// from 999.0 on.
constexpr float kQVDanceScoreSex0Factor = 0.2777778f;
constexpr float kQVDanceScoreSex1Factor = 0.125f;
constexpr float kQVDanceScoreMaxCalories = 999.0f;

int32_t qvDanceScoreAdd(int32_t a, int32_t b) { return zu_wrapadd(a, b); }

QVWorkoutStateDance::eRating qvDanceScoreRate(const QVMotionDetector& coach, const QVMotionDetector& player)
{
    int32_t good = 0, nearCount = 0, missed = 0, extra = 0;
    QVMotionDetector::Compare(coach, player, good, nearCount, missed, extra);
    return QVWorkoutStateDance::RateScore(QVWorkoutStateDance::GetMoveScore(good, nearCount, missed, extra));
}

QVWorkoutStateDance::eRating qvDanceScoreGuest(int32_t draw)
{
    const float q = float(draw) / 10.0f;
    if (q >= kQVDanceScoreGuestPerfect) return QVWorkoutStateDance::RATING_PERFECT;
    if (q > kQVDanceScoreGuestOK) return QVWorkoutStateDance::RATING_OK;
    return QVWorkoutStateDance::RATING_BAD;
}

void qvDanceScoreShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

int32_t qvDanceScoreSex(int32_t player)
{
    if (player == 0) {
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        QVProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
        return profile ? profile->GetSex() : 0;
    }
    return zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt(kQVDanceScoreSexGuest);
}

}  // namespace

float QVWorkoutStateDance::GetMoveScore(int32_t good, int32_t nearCount, int32_t missed, int32_t extra)
{
    const float all = float(good) + float(nearCount) + float(missed) + float(extra);
    const float weighted = 1.5f * float(good) + 1.2f * float(nearCount) - 0.2f * float(extra);
    return weighted / all;
}

QVWorkoutStateDance::eRating QVWorkoutStateDance::RateScore(float score)
{
    // Not a number fails both.
    if (score >= kQVDanceScorePerfect) return RATING_PERFECT;
    if (score >= kQVDanceScoreOK) return RATING_OK;
    return RATING_BAD;
}

int32_t QVWorkoutStateDance::CheckMovements()
{
    // What a rating does to one player.
    auto apply = [this](int32_t p, eRating rating) {
        m_abMoveSucceeded[p] = 1;
        switch (rating) {
        case RATING_PERFECT:
            m_aMoveCounts[p].m_iPerfect = qvDanceScoreAdd(m_aMoveCounts[p].m_iPerfect, 1);
            m_aiPoints[p] = qvDanceScoreAdd(m_aiPoints[p], kQVDanceScorePerfectPoints);
            if (m_aiCombo[p] < kQVDanceScoreMaxCombo) m_aiCombo[p] += 1;
            m_afGauge[p] += kQVDanceScorePerfectGauge;
            break;
        case RATING_OK:
            m_afGauge[p] += kQVDanceScoreOKGauge;
            m_aMoveCounts[p].m_iOK = qvDanceScoreAdd(m_aMoveCounts[p].m_iOK, 1);
            m_aiPoints[p] = qvDanceScoreAdd(m_aiPoints[p], kQVDanceScoreOKPoints);
            break;
        default:
            m_abMoveSucceeded[p] = 0;
            if (m_aiCombo[p] > 0) m_aiCombo[p] -= 1;
            break;
        }
    };

    // 1.
    m_iNbMovesChecked = qvDanceScoreAdd(m_iNbMovesChecked, 1);

    // 2. Player 1, voiced.
    const eRating first = qvDanceScoreRate(m_aDetectors[kCoachDetector], m_aDetectors[0]);
    zu_singleton<WGSoundManager>::getinstance()->PlayHeldSound(m_aRatingSounds[first], kQVDanceScoreSounds[first], 0, 0,
                                                               1.0f, nullptr, 0.0f);
    apply(0, first);

    // 3. Player 2, silent: the second remote, or the guest by chance. The
    // squares and point labels of both players are set once both are rated
    // (setting them after each player too leaves the same widgets: nothing
    // reads them in between).
    if (zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt(kQVDanceScoreNbPlayers) == 2) {
        apply(1, qvDanceScoreRate(m_aDetectors[kCoachDetector], m_aDetectors[1]));
        UpdateCarrePoints();
        m_aDetectors[1].ReInit();
    } else {
        apply(1, qvDanceScoreGuest(zu_sys::getsegmentrandom(0, kQVDanceScoreDrawMax)));
        UpdateCarrePoints();
    }

    // 4. The feedback until the next move is well under way.
    for (int32_t p = 0; p < kPlayers; p++) {
        if (WGWidget* pos = m_aCircles[p][CIRCLE_POS])
            pos->SetColor(m_abMoveSucceeded[p] == 1 ? kQVDanceScoreSuccess : kQVDanceScoreFailure);
    }
    for (int32_t p = 0; p < kPlayers; p++) qvDanceScoreShow(m_aCircles[p][CIRCLE_ALPHA], 1);

    // 5.
    m_aDetectors[kCoachDetector].ReInit();
    m_aDetectors[0].ReInit();
    return 1;
}

int32_t QVWorkoutStateDance::UpdateCarrePoints()
{
    for (int32_t p = 0; p < kPlayers; p++)
        for (int32_t i = 0; i < kSquares; i++) qvDanceScoreShow(m_apSquareCells[p][i], i <= m_aiCombo[p] ? 1 : 0);
    for (int32_t p = 0; p < kPlayers; p++) {
        m_awszScoreText[p][0] = 0;
        QVWideText_AppendDecimal(m_awszScoreText[p], int32_t(sizeof m_awszScoreText[p] / sizeof(char16_t)), m_aiPoints[p]);
        if (m_apScoreLabels[p]) m_apScoreLabels[p]->SetText(m_awszScoreText[p], 1, 1, -1.0f);
    }
    return 1;
}

void QVWorkoutStateDance::AddCalories(float amount, int32_t player)
{
    if (player < 0 || player >= kPlayers) return;
    float& calories = m_afCalories[player];
    if (calories < kQVDanceScoreMaxCalories) calories += amount;

    char16_t* text = m_awszCaloriesText[player];
    const int32_t units = int32_t(sizeof m_awszCaloriesText[player] / sizeof(char16_t));
    text[0] = 0;
    if (zu_ftoi(calories / 100.0f) == 0) QVWideText_AppendAscii(text, units, "0");
    if (zu_ftoi(calories / 10.0f) == 0) QVWideText_AppendAscii(text, units, "0");
    QVWideText_AppendDecimal(text, units, zu_ftoi(calories));
    QVWideText_AppendAscii(text, units, "\t");
    QVWideText_Append(text, units, zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(QVDisc::kCalories));
    if (m_apCaloryLabels[player]) m_apCaloryLabels[player]->SetText(text, 1, 0, -1.0f);
}

void QVWorkoutStateDance::AddPassCalories()
{
    float amounts[kPlayers];
    for (int32_t p = 0; p < kPlayers; p++) {
        const float f = qvDanceScoreSex(p) == 0 ? kQVDanceScoreSex0Factor : kQVDanceScoreSex1Factor;
        amounts[p] = m_afGauge[p] / 100.0f * (40.0f * f);
    }
    for (int32_t p = 0; p < kPlayers; p++) AddCalories(amounts[p], p);
}
