// A radio-style button: one of 16 class-wide groups holds the value of the
// selected button, and every button of the group shows its selected look
// while the group holds its value (or while it is pressed).
//
// Selecting swaps the unfocused and focused sprites for the activated one;
// deselecting restores them. A selection callback may refuse a change by
// returning 0: the flag then stays as it was and the change is tried again
// at the next update.
//
// The group values outlive screens and widgets. They are 0 at program start
// (WGExclusiveButton_ResetStatics puts them back there); InitGroups sets
// them all to -1, "none selected".
#pragma once
#include <cstdint>

#include "WGButton.h"
#include "zu_string.h"

class WGData;
class WGExclusiveButton;
struct zu_tfield;

typedef int32_t (*WGSelectionCallback)(WGExclusiveButton* button, int32_t selected);

class WGExclusiveButton : public WGButton {
public:
    static constexpr int32_t kGroupCount = 16;

    struct Desc : public WGButton::Desc {
        Desc();
        ~Desc() override;

        int32_t value;  // -1
        int32_t group;  // -1
        int32_t selected;  // 0
    };

    WGExclusiveButton();

    // Virtual operations: the button's (0 to 39), with these of its own.
    ~WGExclusiveButton() override;                                            // 0
    using WGButton::CreateDesc;  // the flat-file form is the button's
    int32_t CreateDesc(WGWidget::Desc* desc, WGData* element) override;      // 2
    int32_t Create(WGWidget::Desc* desc) override;                           // 3
    int32_t Update() override;                                               // 5
    virtual int32_t SetSelected(int32_t selected);                           // 40
    virtual int32_t IsSelected();                                            // 41
    virtual void SetCallback(WGSelectionCallback callback);                  // 42
    virtual int32_t GetValue();                                              // 43

    // Every group value := -1.
    static void InitGroups();
    // The group's value; -1 for a group outside 0 to 15.
    static int32_t GetGroupValue(int32_t group);
    // Stores the value and returns 1; a group outside 0 to 15 returns 0.
    static int32_t SetGroupValue(int32_t group, int32_t value);

    int32_t GetGroup() const { return m_iGroup; }

    // The selected value of each group.
    static int32_t s_aGroups[kGroupCount];

    // Fields after the button's, in declared order.
    zu_string m_sSelectedSprite;  // ""
    zu_string m_sUnselectedSprite;  // ""
    zu_string m_sUnselectedFocusedSprite;  // ""
    int32_t m_iValue;  // -1
    int32_t m_iGroup;  // -1
    int32_t m_bSelected;  // 0
    WGSelectionCallback m_pSelectionCallback;  // null
};

// Puts every group back to its program-start value 0.
void WGExclusiveButton_ResetStatics();
