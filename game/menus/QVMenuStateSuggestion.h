// "Suggestion": the last question of a profile's creation, its goal (0, 1 or
// 2). The screen works out the recommended goal from the answers the earlier
// screens left ("Height", "Weight", "Sports", "Age": QVProfile::CalculateGoal),
// marks it with the star, names it under the follow text and chooses it; the
// player may press another goal. The chosen goal is stored as "Goal" when the
// state ends, whichever way it is left. The menu scene's coach stands behind
// the screen in her welcome pose meanwhile.
//
// Each goal has three widgets: "Goal<i>Label" (its name, which carries the
// callback), "Goal<i>Focused" (shown while pointed) and "Goal<i>Selected"
// (shown on the chosen goal).
//
// Decisions of this module:
// - A goal's user data outside 0 to 2 is ignored (the callback answers 1 and
//   changes nothing).
// - A missing widget is left out of what the screen does with it.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGExtensibleImage;
class WGWidget;

class QVMenuStateSuggestion : public QVMenuScreen, public QVState {
public:
    static constexpr int32_t kGoals = 3;
    static constexpr int32_t kFollowUnits = 512;

    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSuggestion();
    ~QVMenuStateSuggestion() override;

    // The screen "SuggestionScreen" with the waves, the entry animations,
    // then the coach in her welcome pose and the camera.
    void InitState() override;
    void UpdateState() override {}
    // Hides the coach and stores the chosen goal as "Goal".
    void EndState() override;
    // "config/Screen/Suggestion", its widgets, the follow text and the
    // recommendation; 0 when the file cannot be added.
    int32_t CreateLogos() override;
    void InitMove();

    // Bound to each goal's label with its number: entering and leaving show
    // and hide its focus mark, a press chooses it; 1.
    static QVMenuCallback ChangeGoal;

    // The goal chosen now (-1 for none).
    int32_t GetChosenGoal() const { return m_iChosenGoal; }

    // Fields, in declared order.
    WGWidget* m_pPrevious;
    WGWidget* m_pNext;
    WGWidget* m_pHelp;
    WGWidget* m_pTitle;
    WGExtensibleImage* m_apGoalLabels[kGoals];
    WGExtensibleImage* m_apGoalFocused[kGoals];
    WGExtensibleImage* m_apGoalSelected[kGoals];
    int32_t m_iChosenGoal;
    WGWidget* m_pFollowBackground;
    WGWidget* m_pFollowLabel;
    WGWidget* m_pRecommendedGoal;
    WGWidget* m_pStar;
    char16_t m_szFollowText[kFollowUnits];
};
