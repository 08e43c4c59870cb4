// "OptionLanguage": one flag for each of the eleven text languages ("Flag0"
// to "Flag10", flag i for language i). The chosen flag is drawn 1.23 times
// its base size (flag 0's size on the screen file) in full colour, the
// others at the base size and greyed; the hovered flag is drawn chosen while
// the pointer is over it. Choosing a flag only marks it: the text language
// is switched, and stored in the current profile, when the state ends, so
// the next screen comes up in it. Leaving by any way applies the mark.
//
// "SetLanguage" takes the language 0 to 10 as its user data; any other
// value (-1 among them) is ignored, so the end never switches to a language
// the game does not have.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"
#include "WGLocales.h"

class WGWidget;

class QVMenuStateOptionLanguage : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // The chosen language starts as the current one, which is set again.
    QVMenuStateOptionLanguage();
    ~QVMenuStateOptionLanguage() override;

    void InitState() override;
    void UpdateState() override;
    // Switches the text language to the chosen one and stores it in the
    // current profile.
    void EndState() override;
    int32_t CreateLogos() override;

    // The chosen flag and `hovered` (-1: none) marked, the others plain,
    // their sizes reached over `seconds`.
    void MarkFlags(int32_t hovered, float seconds);

    static QVMenuCallback SetLanguage;

    // Fields, in declared order.
    WGWidget* m_pFlags[LANGUAGE_COUNT];
    float m_fFlagWidth;
    float m_fFlagHeight;
    eLanguage m_eChosen;
};
