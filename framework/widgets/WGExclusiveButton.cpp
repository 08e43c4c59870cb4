/*
 * Makes a button one choice of a group, with the selected value of each group held in a shared
 * static array. Update works out from the pressed state and the group's value whether the button
 * is selected, and hands that to SetSelected, which writes the group, swaps the sprites and asks
 * the callback. Buttons of a group do not refer to each other: pressing one changes the group's
 * value, and the others notice at their own next Update.
 */
#include "WGExclusiveButton.h"

#include "WGData.h"

int32_t WGExclusiveButton::s_aGroups[WGExclusiveButton::kGroupCount] = {};

namespace {

bool validGroup(int32_t group) { return group >= 0 && group < WGExclusiveButton::kGroupCount; }

}  // namespace

WGExclusiveButton::Desc::Desc() : value(-1), group(-1), selected(0) {}

WGExclusiveButton::Desc::~Desc() {}

WGExclusiveButton::WGExclusiveButton() : m_iValue(-1), m_iGroup(-1), m_bSelected(0), m_pSelectionCallback(nullptr) {}

WGExclusiveButton::~WGExclusiveButton() {}

int32_t WGExclusiveButton::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    if (!WGButton::CreateDesc(desc, element)) return 0;
    WGData* exclusive = element->FirstChildElement("ExclusiveButton");
    if (!exclusive) return 0;
    Desc* d = static_cast<Desc*>(desc);
    d->value = exclusive->GetIntAttribute("value", -1);
    d->group = exclusive->GetIntAttribute("group", -1);
    d->selected = exclusive->GetBoolAttribute("selected", -1);
    return 1;
}

int32_t WGExclusiveButton::Create(WGWidget::Desc* desc)
{
    if (!WGButton::Create(desc)) return 0;
    Desc* d = static_cast<Desc*>(desc);
    m_iValue = d->value;
    m_iGroup = d->group;
    if (!validGroup(m_iGroup)) return 0;
    // SetSelected overwrites the button's own sprites, so the originals are kept here to be
    // restored.
    m_sSelectedSprite = d->activatedSprite;
    m_sUnselectedSprite = d->unfocusedSprite;
    m_sUnselectedFocusedSprite = d->focusedSprite;
    // This writes the group alone; m_bSelected stays 0 until an Update finds the match and reports
    // the change to a callback, if one is set.
    if (d->selected) s_aGroups[m_iGroup] = m_iValue;
    return 1;
}

int32_t WGExclusiveButton::Update()
{
    if (!WGButton::Update()) return 0;
    // Pressing wins over the group: if the button of value 2 is pressed while the group holds 5,
    // SetSelected stores 2, and the button of value 5 then finds no match and drops out.
    const int32_t selected = m_eState == WIDGET_ACTIVATED ? 1 : (GetGroupValue(m_iGroup) == m_iValue ? 1 : 0);
    return SetSelected(selected) ? 1 : 0;
}

int32_t WGExclusiveButton::SetSelected(int32_t selected)
{
    if (selected) {
        // The group and the sprites change before the callback is asked, so a refusal holds back
        // just the flag.
        SetGroupValue(m_iGroup, m_iValue);
        SetSprite(m_sSelectedSprite.getstrbuffer(), WIDGET_UNFOCUSED);
        SetSprite(m_sSelectedSprite.getstrbuffer(), WIDGET_FOCUSED);
    } else {
        SetSprite(m_sUnselectedSprite.getstrbuffer(), WIDGET_UNFOCUSED);
        SetSprite(m_sUnselectedFocusedSprite.getstrbuffer(), WIDGET_FOCUSED);
    }
    // A refusing callback leaves the flag as it was, so the change is tried
    // again at the next update.
    if (selected != m_bSelected && m_pSelectionCallback && !m_pSelectionCallback(this, selected)) return 0;
    m_bSelected = selected;
    return 1;
}

int32_t WGExclusiveButton::IsSelected() { return m_bSelected; }

void WGExclusiveButton::SetCallback(WGSelectionCallback callback) { m_pSelectionCallback = callback; }

int32_t WGExclusiveButton::GetValue() { return m_iValue; }

void WGExclusiveButton::InitGroups()
{
    // A button whose own value is -1 matches a group in this state.
    for (int32_t& g : s_aGroups) g = -1;
}

int32_t WGExclusiveButton::GetGroupValue(int32_t group) { return validGroup(group) ? s_aGroups[group] : -1; }

int32_t WGExclusiveButton::SetGroupValue(int32_t group, int32_t value)
{
    if (!validGroup(group)) return 0;
    s_aGroups[group] = value;
    return 1;
}

void WGExclusiveButton_ResetStatics()
{
    for (int32_t& g : WGExclusiveButton::s_aGroups) g = 0;
}
