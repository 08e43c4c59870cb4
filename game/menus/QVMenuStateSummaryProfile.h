// "Summary": the last screen of a profile's creation and the entry of its
// editing. It shows what the creation screens left in the named values
// (name, sex, age, height, weight, goal) beside the player's trainee in the
// chosen face and outfit. Its confirm button ("CreateProfile") writes the
// values into the current profile, marks it used, and queues the save
// screen in saving mode, which goes on to the main menu for a new profile
// ("Memory" 0) or back to the profile manager for an edited one ("Memory" 3).
//
// Decisions of this module:
// - The trainee of a sex and an avatar outside 0 to 2 does not exist: no
//   trainee is shown then, and the rest of the screen works as usual.
// - The age, height and weight texts are written into their 64-unit
//   buffers, cut to fit; the name is copied into a buffer of its own of the
//   same size (the label keeps a pointer to it).
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class QVTrainee;

class QVMenuStateSummaryProfile : public QVMenuScreen, public QVState {
public:
    static constexpr int32_t kTextUnits = 64;

    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSummaryProfile();
    ~QVMenuStateSummaryProfile() override;

    // The screen "SummaryProfileScreen" with the waves; the trainee of "Sex"
    // and "Avatar" waiting at the origin in the outfit of "Clothes"; the
    // camera.
    void InitState() override;
    void UpdateState() override {}
    // Hides the trainee shown.
    void EndState() override;
    // "config/Screen/Summary" and its six value labels; 0 when the file
    // cannot be added.
    int32_t CreateLogos() override;

    // The confirm button: on a release, the current profile from the named
    // values, in the current language, marked used; "Memory" 3 when it was
    // already used (an edit), else 0; the save screen queued in saving mode.
    static QVMenuCallback CreateProfile;

    // Fields, in declared order.
    char16_t m_szAge[kTextUnits];
    char16_t m_szHeight[kTextUnits];
    char16_t m_szWeight[kTextUnits];
    QVTrainee* m_pTrainee;
    char16_t m_szName[kTextUnits];
};
