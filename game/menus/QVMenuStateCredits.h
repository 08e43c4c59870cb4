// "Credits": the game's credits scroll upwards over a still backdrop (the
// waves hidden). Line n is the localised text of the first of the ids
// "CREDITS_<n>", "CREDITS_<n>s", "CREDITS_<n>t" that exists; its form
// chooses the line's style (font, size, colour and how far below the screen
// it starts). Each line takes a hidden label of a pool of twenty ("Lbl0" to
// "Lbl19"); the next line is set up once the last one has risen to y 235,
// and the first line of which no id exists ends the supply. Labels rise by
// 0.04 GUI units per millisecond times the application's animation time
// factor and hide above y -20 (6.9 s from y 256 at factor 1); when every
// label is hidden the options menu is queued.
#pragma once
#include <cstdint>

#include "QVMenuScreen.h"
#include "QVState.h"
#include "WGColor.h"
#include "zu_vector.h"

class WGLabel;

constexpr int32_t kQVCreditsLabels = 20;

class QVMenuStateCredits : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateCredits();
    ~QVMenuStateCredits() override;

    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateButtons() override;
    int32_t CreateLogos() override;

    // Sets up line m_iLine in the style of the first of its ids that exists;
    // nothing when none does.
    void SetupLine();
    // Puts one line on the first hidden label of the pool, or drops it when
    // every label is in use.
    void SetupLabel(const char* textId, const char* font, zu_vector2d fontSize, Color color, float extraDepth);

    // Fields, in declared order.
    WGLabel* m_pLabels[kQVCreditsLabels];
    int32_t m_iLine;       // 0 after construction, 1 on entry
    int32_t m_iLastLabel;  // the waiting line's label, -1 when none
};
