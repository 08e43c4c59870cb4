#include "QVPopup.h"

#include "QVDiscNames.h"
#include "QVMenuScreen.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGScreen.h"
#include "WGWidget.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

// Where each widget sits when shown and when hidden (GUI units).
constexpr float kQVPopupShownX[QV_POPUP_WIDGETS] = {0.0f, 103.0f, 110.8f, 0.0f, 26.8f};
constexpr float kQVPopupHiddenX = 256.0f;
// The bubble: its first width, its growth per millisecond, the width past
// which it is open, the height it takes beyond the label's, its bottom edge
// and the centre it grows from.
constexpr float kQVPopupStartWidth = 50.0f;
constexpr float kQVPopupGrowth = 0.4f;
constexpr float kQVPopupOpenWidth = 230.4f;
constexpr float kQVPopupMargin = 30.0f;
constexpr float kQVPopupBottom = 193.9f;
constexpr float kQVPopupCentre = 128.0f;
// The text fades in over this time once the bubble is open.
constexpr float kQVPopupFadeSeconds = 0.2f;
// What a macro of the text becomes.
constexpr const char16_t* kQVPopupMacroValue = u"A";

// The first "%%" of text at or after i, or -1.
int32_t qvPopupFindMarks(const char16_t* text, int32_t i)
{
    for (; text[i] && text[i + 1]; ++i)
        if (text[i] == u'%' && text[i + 1] == u'%') return i;
    return -1;
}

}  // namespace

QVPopup::QVPopup() : m_iState(QV_POPUP_HIDDEN), m_apWidgets{}, m_szText{} {}

QVPopup::~QVPopup()
{
    for (WGWidget*& w : m_apWidgets) w = nullptr;
}

int32_t QVPopup::Create(WGScreen& screen)
{
    if (screen.AddWidgets(QVDisc::kScreenPopup) == 0) return 0;
    auto* menuScreen = dynamic_cast<QVMenuScreen*>(&screen);
    for (int32_t i = 0; i < QV_POPUP_WIDGETS; ++i)
        m_apWidgets[i] = menuScreen ? menuScreen->FindWidget(QVDisc::kPopupWidgets[i])
                                    : screen.GetWidgetByName(QVDisc::kPopupWidgets[i]);
    SetEnabled(0);
    return 1;
}

WGWidget* QVPopup::GetWidget(int32_t which) const
{
    return which >= 0 && which < QV_POPUP_WIDGETS ? m_apWidgets[which] : nullptr;
}

void QVPopup::SetEnabled(int32_t enabled)
{
    for (WGWidget* w : m_apWidgets)
        if (w) w->SetVisible(enabled);
    for (WGWidget* w : m_apWidgets)
        if (w) w->SetEnabled(enabled);
    for (int32_t i = 0; i < QV_POPUP_WIDGETS; ++i)
        if (WGWidget* w = m_apWidgets[i]) w->SetX(enabled ? kQVPopupShownX[i] : kQVPopupHiddenX);
}

int32_t QVPopup::Display(const char* textId)
{
    SetEnabled(1);
    const char16_t* text = zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(textId);
    CopyWithMacro(m_szText, kQVPopupTextUnits, text, kQVPopupMacroValue);

    auto* label = dynamic_cast<WGLabel*>(m_apWidgets[QV_POPUP_LABEL]);
    if (label) {
        label->SetText(m_szText, 1, 0, -1.0f);
        label->SetAlpha(0);
    }
    const float labelHeight = label ? label->GetHeight() : 0.0f;
    const float bubbleHeight = labelHeight + kQVPopupMargin;
    const float bubbleY = kQVPopupBottom - bubbleHeight;
    if (WGWidget* bubble = m_apWidgets[QV_POPUP_BUBBLE]) {
        bubble->SetHeight(bubbleHeight);
        bubble->SetY(bubbleY);
        bubble->SetWidth(kQVPopupStartWidth);
    }
    // The text centred vertically in the bubble.
    if (label) label->SetY(bubbleY + bubbleHeight / 2.0f - labelHeight / 2.0f);
    m_iState = QV_POPUP_OPENING;
    return 1;
}

void QVPopup::Update()
{
    switch (m_iState) {
    case QV_POPUP_OPENING: {
        WGWidget* bubble = m_apWidgets[QV_POPUP_BUBBLE];
        float width = kQVPopupOpenWidth + 1.0f;
        if (bubble) {
            width = bubble->GetWidth() + kQVPopupGrowth * static_cast<float>(zu_sys::gettimer());
            bubble->SetWidth(width);
            bubble->SetX(kQVPopupCentre - width * 0.5f);
        }
        if (width > kQVPopupOpenWidth) {
            m_iState = QV_POPUP_OPEN;
            if (WGWidget* label = m_apWidgets[QV_POPUP_LABEL]) label->Fade(255, kQVPopupFadeSeconds, nullptr, nullptr);
        }
        break;
    }
    case QV_POPUP_CLOSING:
        SetEnabled(0);
        m_iState = QV_POPUP_HIDDEN;
        break;
    default: break;
    }
}

int32_t QVPopup::PopupEvent(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED || !widget) return 1;
    if (auto* screen = dynamic_cast<QVMenuScreen*>(widget->GetScreen())) screen->GetPopup().SetState(QV_POPUP_CLOSING);
    return 1;
}

void QVPopup::CopyWithMacro(char16_t* out, int32_t units, const char16_t* in, const char16_t* value)
{
    if (!out || units <= 0) return;
    int32_t o = 0;
    auto put = [&](char16_t c) {
        if (o < units - 1) out[o++] = c;
    };
    if (in) {
        int32_t at = 0;
        for (;;) {
            const int32_t open = qvPopupFindMarks(in, at);
            const int32_t close = open < 0 ? -1 : qvPopupFindMarks(in, open + 2);
            if (close < 0) {
                // No macro left, or an opening "%%" without its partner: the
                // rest as it stands.
                for (int32_t i = at; in[i] && o < units - 1; ++i) put(in[i]);
                break;
            }
            for (int32_t i = at; i < open; ++i) put(in[i]);
            for (const char16_t* v = value; v && *v; ++v) put(*v);
            at = close + 2;
        }
    }
    out[o] = 0;
}
