/*
 * Lets the pointer pick a text language and applies the pick only on the way out. CreateLogos
 * collects the flags and their base size, then SetLanguage turns pointer events into calls of
 * MarkFlags and, on a release, into a new m_eChosen. That field alone carries the pick to
 * EndState, which hands it to both the locales and the current profile.
 */
#include "QVMenuStateOptionLanguage.h"

#include <cstdio>

#include "QVMenuUserData.h"
#include "QVProfileManager.h"
#include "WGWidget.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVLanguageScreenName = "OptionLanguageScreen";
constexpr const char* kQVLanguageScreenFile = "config/Screen/OptionLanguage";
constexpr float kQVLanguageMarkedScale = 1.23f;
constexpr float kQVLanguageAtOnce = 0.0001f;
constexpr float kQVLanguageHoverSeconds = 0.15f;
constexpr Color kQVLanguageMarked = {255, 255, 255, 255};
constexpr Color kQVLanguagePlain = {128, 128, 128, 255};

WGLocales* qvLanguageLocales() { return zu_singleton<WGLocales>::getinstance(); }

}  // namespace

QVMenuStateOptionLanguage::QVMenuStateOptionLanguage()
    : QVMenuScreen(), QVState(), m_pFlags{}, m_fFlagWidth(0.0f), m_fFlagHeight(0.0f),
      m_eChosen(qvLanguageLocales()->GetCurrentLanguage())
{
    qvLanguageLocales()->SetLanguage(m_eChosen);
}

QVMenuStateOptionLanguage::~QVMenuStateOptionLanguage() {}

void QVMenuStateOptionLanguage::InitState()
{
    QVMenuScreenDesc desc(kQVLanguageScreenName, 1);
    Create(&desc);
}

void QVMenuStateOptionLanguage::UpdateState() {}

void QVMenuStateOptionLanguage::EndState()
{
    // Without a release, m_eChosen is still the value the constructor read from the locales, which
    // has not passed SetLanguage's range test. A value outside 0 to LANGUAGE_COUNT - 1 changes
    // neither the locales nor the profile.
    if (m_eChosen < 0 || m_eChosen >= LANGUAGE_COUNT) return;
    qvLanguageLocales()->SetLanguage(m_eChosen);
    zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile()->SetLanguage(m_eChosen);
}

int32_t QVMenuStateOptionLanguage::CreateLogos()
{
    if (AddWidgets(kQVLanguageScreenFile) == 0) return 0;
    char name[16];
    for (int32_t i = 0; i < LANGUAGE_COUNT; ++i) {
        std::snprintf(name, sizeof name, "Flag%d", int(i));
        m_pFlags[i] = FindWidget(name);
    }
    // The base size has to be read before the first MarkFlags, which already resizes the flags;
    // read afterwards, it could include the 1.23 scale.
    if (m_pFlags[0]) {
        m_fFlagWidth = m_pFlags[0]->GetWidth();
        m_fFlagHeight = m_pFlags[0]->GetHeight();
    }
    MarkFlags(-1, kQVLanguageAtOnce);
    return 1;
}

void QVMenuStateOptionLanguage::MarkFlags(int32_t hovered, float seconds)
{
    for (int32_t i = 0; i < LANGUAGE_COUNT; ++i) {
        WGWidget* flag = m_pFlags[i];
        if (!flag) continue;
        // With flag 2 chosen and flag 5 hovered, both are marked, and a base width of 100 becomes
        // 123. Sizes are worked out from the base and not from the current size, so repeated
        // hovering does not add up.
        const bool marked = i == m_eChosen || i == hovered;
        const float scale = marked ? kQVLanguageMarkedScale : 1.0f;
        flag->Scale(m_fFlagWidth * scale, m_fFlagHeight * scale, seconds);
        flag->SetColor(marked ? kQVLanguageMarked : kQVLanguagePlain);
    }
}

int32_t QVMenuStateOptionLanguage::SetLanguage(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateOptionLanguage* state = widget ? dynamic_cast<QVMenuStateOptionLanguage*>(widget->GetScreen()) : nullptr;
    int32_t language = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, LANGUAGE_COUNT - 1, &language)) return 1;
    switch (event) {
    case WGEVENT_POINTER_ENTERED: state->MarkFlags(language, kQVLanguageHoverSeconds); break;
    case WGEVENT_POINTER_LEFT: state->MarkFlags(-1, kQVLanguageHoverSeconds); break;
    case WGEVENT_BUTTON_RELEASED:
        // The range test above makes this cast give a language of the enum. -1 then drops the
        // hover mark, and the new choice stays marked through m_eChosen.
        state->m_eChosen = eLanguage(language);
        state->MarkFlags(-1, kQVLanguageHoverSeconds);
        break;
    default: break;
    }
    return 1;
}
