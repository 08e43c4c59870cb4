// "ChooseWorkout": the typical workout's type (strengthening, cardio,
// stretching), level (beginner, intermediate, advanced) and, for cardio and
// stretching, its time in steps t of 150 s (1 to 15, (t + 1) x 150 s). The
// screen starts on the training plan's recommendation with t = 4; a warning
// panel shows when the player departs from it (and always on a rest day, for
// a saved profile) and a button brings the recommended type and level back.
// Validating a strengthening workout opens the exercise counts; cardio or
// stretching builds the session at once (the 16 planned exercises when the
// recommendation is followed, t random sets otherwise) and opens the room
// choice. The cookies "FollowRecom" and "WkLevel" carry the choice on.
//
// Decisions of this module:
// - A time change weighs the recommendation again at once, as a type or
//   level change does: the button and the panel never show a stale verdict,
//   and a validation right after a time change does not count as following.
// - A planned type outside the three (a guest's empty plan) recommends
//   strengthening.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuChoiceKit.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGWidget;

constexpr int32_t kQVWorkoutChoiceCount = 3;
constexpr int32_t kQVWorkoutAdvertCount = 5;
constexpr int32_t kQVWorkoutTimeWidgets = 6;
constexpr int32_t kQVWorkoutTimeMin = 1;
constexpr int32_t kQVWorkoutTimeMax = 15;
constexpr int32_t kQVWorkoutTimeDefault = 4;
constexpr int32_t kQVWorkoutStepSeconds = 150;

class QVMenuStateChooseWorkout : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateChooseWorkout();
    ~QVMenuStateChooseWorkout() override;

    // The screen, the camera, the coach in the welcome pose.
    void InitState() override;
    void UpdateState() override;
    // The coach hidden.
    void EndState() override;
    int32_t CreateButtons() override;
    // The widgets of "config/Screen/ChooseWorkout", the recommendation
    // selected, t = 4; 0 when the file cannot be read.
    int32_t CreateLogos() override;

    // Redraws the type or the level buttons: the hovered (-1: none) and the
    // selected one full size, the others at 0.9, scaled over `seconds`; the
    // selected one white and disabled. Then the time group and the
    // recommendation's button and panel.
    void SetTypeSelected(int32_t hovered, float seconds);
    void SetLevelSelected(int32_t hovered, float seconds);
    // 1 when the selection departs from the recommendation.
    int32_t DepartsFromRecommendation() const;
    // The exercise ids of a cardio or stretching session: the 16 planned
    // ones when following the recommendation, else t random sets of the
    // selected type and level.
    void AppendSessionIds(QVIdList* ids, int32_t follow) const;
    // The estimated length of t steps, in seconds.
    static int32_t GetTimeSeconds(int32_t steps) { return (steps + 1) * kQVWorkoutStepSeconds; }

    // User data: the type (0 to 2); the pointer resizes, a release selects.
    static QVMenuCallback WkTypeCallback;
    // User data: the level (0 to 2); the pointer resizes, a release selects.
    static QVMenuCallback WkLevelCallback;
    // Release: the recommended type and level again (not the time).
    static QVMenuCallback RecomButtonCallback;
    // Release: t plus the user data, kept within 1 to 15.
    static QVMenuCallback TimeButtonCallback;
    // Release: the cookies, then the exercise counts or the session built
    // and the room choice.
    static QVMenuCallback ValidateWorkout;

    // Fields, in declared order.
    WGWidget* m_apTypeButtons[kQVWorkoutChoiceCount];
    WGWidget* m_apLevelButtons[kQVWorkoutChoiceCount];
    WGWidget* m_pSugWkBtn;
    WGWidget* m_apAdvert[kQVWorkoutAdvertCount];
    WGWidget* m_apTimeGroup[kQVWorkoutTimeWidgets];  // the last one is "TotalTimeLabel"
    char16_t m_wTimeText[kQVMenuChoiceTextUnits];
    float m_fBaseWidth;
    float m_fBaseHeight;
    int32_t m_iRecomType;
    int32_t m_iRecomLevel;
    int32_t m_iSelectedType;
    int32_t m_iSelectedLevel;
    int32_t m_iTimeSteps;

private:
    void RedrawChoice(WGWidget* const* buttons, int32_t hovered, int32_t selected, float seconds);
    void UpdateRecommendation();
    void WriteTime();
};
