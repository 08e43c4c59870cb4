// "Sports": the profile question on the sport the player already does. Five
// answers, each a text button ("Button0" to "Button4") with its check box
// beside it ("ExclusiveButton0" to "ExclusiveButton4", radio group 0, box i
// carrying the value i). The chosen answer's index is the named value
// "Sports": the group starts on it and the state stores the group's value
// back when it ends, whichever way it is left.
//
// The chosen answer is drawn in the highlight colour and its box at 10/3 of
// its size; an answer under the pointer takes the focused colour and its box
// grows to 1.5 times; the others are dark and at their base size.
//
// Decisions of this module:
// - A box is resized only when the size it should have changes (or when it
//   stands elsewhere without moving towards it), so that each change reaches
//   its size within its time (0.05 s to grow, 0.1 s otherwise) instead of
//   being restarted every frame.
// - An answer's user data outside 0 to 4 is ignored (the callback answers 1
//   and changes nothing); so is a box value outside 0 to 4 in the focus
//   callback.
// - A "Sports" value no box carries leaves every box unchosen and is stored
//   back unchanged; Next then goes on with it.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"
#include "WGColor.h"

class WGExclusiveButton;
class WGWidget;

class QVMenuStateSports : public QVState, public QVMenuScreen {
public:
    static constexpr int32_t kAnswers = 5;
    static constexpr int32_t kGroup = 0;

    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSports();
    ~QVMenuStateSports() override;

    // The screen "Sports" with the waves; every exclusive group cleared,
    // group 0 set to "Sports"; the entry animations.
    void InitState() override;
    // Sizes the check boxes.
    void UpdateState() override;
    // Stores the group's value as "Sports" when an answer is chosen.
    void EndState() override;
    // "config/Screen/Sports", its widgets, the focus callback on each box and
    // the boxes' base size; 0 when the file cannot be added.
    int32_t CreateLogos() override;
    void InitMove();

    // Bound to each answer with its index as user data: entering and leaving
    // colour an unchosen answer, a press chooses its box; the box then takes
    // the answer's pointer state. 0 when the choice is refused.
    static QVMenuCallback SportsCheckBoxEvent;
    // Bound to Next with the next state's name: goes there on a release when
    // an answer is chosen.
    static QVMenuCallback SetAnswerCallback;
    // Given to every box: colours the answer of a box that becomes chosen or
    // not chosen; 1.
    static int32_t FocusCallback(WGExclusiveButton* box, int32_t selected);

    static const Color s_oColorUnfocused;
    static const Color s_oColorFocused;
    static const Color s_oColorActivated;

    // Fields, in declared order.
    WGWidget* m_pPrevious;
    WGWidget* m_pNext;
    WGWidget* m_pHelp;
    WGWidget* m_pTitle;
    WGExclusiveButton* m_apBoxes[kAnswers];
    WGWidget* m_apAnswers[kAnswers];
    float m_fBaseWidth;
    float m_fBaseHeight;
    // The size factor each box was last sent towards (0: none yet).
    float m_afBoxFactor[kAnswers];
};
