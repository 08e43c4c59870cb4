// "ChooseExercise": the number of sets (0 to 4) of each of nine muscle
// groups in a strengthening workout. Row r holds the sets of advised type
// r + 2: rows 0 to 6 the groups 0 to 6, row 7 the back (group 8), row 8 the
// calves (group 9); cardio (group 7) has no row. When the plan recommends
// strengthening the counts start at the planned ones (one per planned set,
// on the row of its first exercise's group) and a button brings them back; a
// warning panel shows a departure (and always a rest day, for a saved
// profile). The time reads (6 x N + 5) x 30 s for N sets. Validating builds
// the session (the 16 planned exercises when the recommendation is kept,
// else random sets per row at the level of the cookie "WkLevel") and opens
// the room choice.
//
// Decisions of this module:
// - "PlusMinusCallback" ignores user data that names no row (0, or a
//   magnitude above 9).
// - A planned set whose first exercise the catalogue does not have, or whose
//   group has no row (cardio), adds to no count.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuChoiceKit.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGWidget;

constexpr int32_t kQVExerciseRows = 9;
constexpr int32_t kQVExerciseMaxCount = 4;
constexpr int32_t kQVExerciseAdvertCount = 5;

class QVMenuStateChooseExercise : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateChooseExercise();
    ~QVMenuStateChooseExercise() override;

    // The screen, the camera, the coach in the waiting pose.
    void InitState() override;
    void UpdateState() override;
    // The coach hidden.
    void EndState() override;
    int32_t CreateButtons() override;
    // The widgets of "config/Screen/ChooseExercise" and the recommended
    // counts; 0 when the file cannot be read.
    int32_t CreateLogos() override;

    // Redraws the rows, the validate button and the time, then the
    // recommendation.
    void UpdateButtons();
    // The recommendation's button and warning panel.
    void UpdateRecom();
    // 1 when the counts depart from a followed recommendation.
    int32_t DepartsFromRecommendation() const;

    // The exercise ids of the session: the 16 planned ones when following
    // the recommendation, else as many random sets of each row's type as
    // its count, at `level`.
    void AppendSessionIds(QVIdList* ids, int32_t follow, int32_t level) const;

    // The row of a muscle group, -1 for a group without one.
    static int32_t GetRowOfGroup(int32_t group);
    // The estimated length of N sets, in seconds.
    static int32_t GetTimeSeconds(int32_t sets) { return (6 * sets + 5) * 30; }

    // Release, user data +-(r + 1): one set more or less on row r.
    static QVMenuCallback PlusMinusCallback;
    // Release: the recommended counts again.
    static QVMenuCallback RecomButtonCallback2;
    // Release: the session built, then the room choice.
    static QVMenuCallback ValidateExos;

    // Fields, in declared order.
    WGWidget* m_p3DButtonNext;
    WGWidget* m_apMinusButton[kQVExerciseRows];
    WGWidget* m_apPlusButton[kQVExerciseRows];
    WGWidget* m_apMuscGrp[kQVExerciseRows];
    WGWidget* m_apDigit[kQVExerciseRows];
    char16_t m_awDigitText[kQVExerciseRows][2];
    WGWidget* m_pSugWkBtn;
    WGWidget* m_apAdvert[kQVExerciseAdvertCount];
    WGWidget* m_pTotalTimeLabel;
    char16_t m_wTimeText[kQVMenuChoiceTextUnits];
    int32_t m_aCounts[kQVExerciseRows];
    int32_t m_aRecomCounts[kQVExerciseRows];
};
