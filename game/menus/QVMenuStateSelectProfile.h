// "SelectProfile": the three saved slots as profile cards (QVGUIProfile.h).
// Pressing A on a card makes its slot the current profile: a used slot goes
// on to the main menu, an empty one starts a new profile with the name
// entry (the empty profile's values copied into the named values first).
// Each used card has a delete icon that opens a confirmation; a confirmed
// deletion clears the slot (the guest becomes current when it was the
// current one) and saves at once through the memory state, which then shows
// the title screen.
//
// The cards react to the press of A, the delete icons and the confirmation's
// buttons to its release; all of them follow the pointer in and out.
//
// Decisions of this module:
// - A card's number comes from its user data and must be 0 to 2; other user
//   data is ignored.
// - A confirmation with no deletion awaiting (no delete icon released on
//   this screen) only closes the dialog.
// - A widget missing from the screen file is left out; the state never uses
//   it.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class QVGUIProfile;
class WGExtensibleImage;
class WGLabel;
class WGWidget;

class QVMenuStateSelectProfile : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSelectProfile();
    ~QVMenuStateSelectProfile() override;

    // The screen "SelectProfileScreen" with waves, then the entry animation.
    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateButtons() override;
    // No card selected; the widgets of "config/Screen/SelectProfile" (the
    // cards read their profiles there); the question set and centred; the
    // confirmation hidden. 0 when the file cannot be added.
    int32_t CreateLogos() override;

    static QVMenuCallback ProfilButtonEvent;
    static QVMenuCallback DeleteProfileCallback;
    static QVMenuCallback ConfirmDeleteProfile;

    QVGUIProfile* GetCard(int32_t n) const { return n >= 0 && n < kCardCount ? m_apCards[n] : nullptr; }
    int32_t GetDeleteSlot() const { return m_iDeleteSlot; }
    // Whether the confirmation is shown.
    int32_t IsConfirming() const;

    static constexpr int32_t kCardCount = 3;
    static constexpr int32_t kTextUnits = 512;
    // The question's vertical centre.
    static constexpr float kQuestionCentreY = 154.6f;

    // Fields, in declared order.
    WGLabel* m_pTitle;             // "SelectProfileLabel"
    WGWidget* m_pPrevious;         // "3DButtonPrevious"
    WGWidget* m_pHelp;             // "ButtonHelp"
    QVGUIProfile* m_apCards[kCardCount];  // "GUIProfil" + 0..2
    WGExtensibleImage* m_pCancel;  // "ConfirmCancelBtn"
    WGExtensibleImage* m_pConfirm; // "ConfirmValidBtn"
    WGWidget* m_pConfirmBackground;  // "ConfirmBckgrnd"
    WGWidget* m_pConfirmBanner;      // "ConfirmBanner"
    WGLabel* m_pConfirmLabel;        // "ConfirmLabel"
    char16_t m_szQuestion[kTextUnits];
    int32_t m_iDeleteSlot;  // -1 until a delete icon is released

private:
    void ShowConfirmation(int32_t visible);
    // The button's look: normal or pointed at.
    void SetButtonLook(WGExtensibleImage* button, int32_t pointed);
};
