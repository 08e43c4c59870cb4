// The profile card of the menus: one of the profile manager's four slots
// shown as a card on the profile selection screen (the player's face, name
// and goal for a used slot, the invitation to create a profile for an empty
// one, a delete icon, and a layer that slides down while the card is pointed
// at or selected). Screen files make it under the class name "QVGUIProfil";
// its element carries a "GUIProfile" child whose "index" attribute is the
// slot.
//
// A card is one widget for the framework but draws through twelve ordinary
// widgets that it loads into its screen from "config/Screen/GUIProfil" (named
// after the card: "<card>#<part>") and places over its own rectangle.
//
// The selected card is class-wide (g_iSelectedProfile): selecting one card
// makes every other card drop its layer back.
//
// Decisions of this module:
// - A card without a slot (no "index", or a negative one) reads no profile:
//   it stays an empty card. An index of 4 or more throws QVException, as the
//   profile manager does.
// - The face is looked up from the save's values: a sex other than 0 reads
//   as a woman, and an avatar outside 0 to 2 shows no face.
// - The card shows its own copy of the player's name (at most 9 units), so
//   that the label never points into a profile that changes under it.
// - A part missing from the screen file is left out; the card never uses it.
// - A card among the parts of a card (the parts' file naming the card's own
//   class) is refused rather than loading the parts' file without end.
#pragma once
#include <cstdint>

#include "WGColor.h"
#include "WGWidget.h"

class WGButton;
class WGData;
class WGImage;
class WGLabel;

class QVGUIProfile : public WGWidget {
public:
    struct Desc : public WGWidget::Desc {
        // A widget description with profile index -1.
        Desc();
        ~Desc() override;

        int32_t profileIndex;
    };

    // The parts, in the order of the card's fields.
    enum Part : int32_t {
        ePartDeleteIcon = 0,
        ePartHeadBackground,
        ePartHead,
        ePartLayer0,
        ePartLayer1,
        ePartLayer2Top,
        ePartLayer2Middle,
        ePartLayer2Bottom,
        ePartProfileName,
        ePartCreateProfile,
        ePartGoalLabel,
        ePartGoalTypeLabel,
        ePartCount
    };

    // Lift 0.59, not active, empty, index -1, name offset -0.003; the
    // pointer takes its selected look over the card.
    QVGUIProfile();
    // The parts belong to the screen.
    ~QVGUIProfile() override;

    using WGWidget::CreateDesc;
    // The widget's description, then the "index" of the "GUIProfile" child
    // (-1 when absent); 0 without a base description or that child.
    int32_t CreateDesc(WGWidget::Desc* desc, WGData* element) override;
    // The widget, the slot, the parts loaded with the card's name as prefix
    // and placed, then the profile read; 0 when a step fails.
    int32_t Create(WGWidget::Desc* desc) override;
    // The lift, the look of the sliding layer and the parts placed every
    // frame; 1. The base widget update does not run.
    int32_t Update() override;
    // The card's own colour and, once they exist, that of every part but the
    // delete icon.
    void SetColor(Color color) override;

    // The widget of the card's screen named "<card>#<name>", or null.
    WGWidget* GetChild(const char* name);
    WGWidget* GetPart(int32_t part) const { return part >= 0 && part < ePartCount ? m_apParts[part] : nullptr; }

    void SetActive(int32_t active) { m_bActive = active; }
    int32_t IsActive() const { return m_bActive; }
    // This card becomes the selected one.
    void SetSelected();
    static void ResetSelected();
    static int32_t GetSelected();

    int32_t GetProfileIndex() const { return m_iProfileIndex; }
    int32_t IsEmpty() const { return m_bEmpty; }
    float GetLift() const { return m_fLift; }
    const char16_t* GetShownName() const { return m_szName; }

    // Reads the slot's profile into the parts; 1 (an empty or absent slot
    // keeps the look of the screen file).
    int32_t LoadProfileData();
    // Finds the twelve parts and places every one of them.
    void CreateChildren();

    // The selected card's slot, shared by all cards; -1 when none.
    static int32_t g_iSelectedProfile;
    // The faces by sex x 3 + avatar.
    static const char* const g_sHeadSpriteName[6];
    // 1 while a card loads its parts.
    static int32_t s_bLoadingParts;

    // The lift's rest, top and step per frame (fractions of the height).
    static constexpr float kLiftRest = 0.59f;
    static constexpr float kLiftTop = 0.77f;
    static constexpr float kLiftStep = 0.008f;
    // Units of the card's copy of the name: 9 and the terminator.
    static constexpr int32_t kNameUnits = 10;

    // Fields, in declared order.
    WGWidget* m_apParts[ePartCount];
    float m_fLift;
    int32_t m_bActive;
    int32_t m_bEmpty;
    int32_t m_iProfileIndex;
    float m_fNameOffset;
    char16_t m_szName[kNameUnits];

private:
    // The rows placed at the profile load and every frame.
    void PlaceMovingParts();
    void Place(int32_t part, float x, float y, float width, float height);
    WGImage* Image(int32_t part) const;
    WGLabel* Label(int32_t part) const;
};

// The sprite of the face for a profile's sex and avatar; null when the
// avatar is outside 0 to 2.
const char* QVGUIProfile_HeadSprite(int32_t sex, int32_t avatar);

// Puts the class-wide selection back to program start (-1).
void QVGUIProfile_ResetStatics();
