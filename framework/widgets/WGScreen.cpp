#include "WGScreen.h"

#include <cstring>
#include <string>

#include "WGCursor.h"
#include "WGData.h"
#include "WGDiscNames.h"
#include "WGInput.h"
#include "WGScreenManager.h"
#include "WGUtils.h"
#include "WGWidget.h"
#include "WGWidgetController.h"
#include "zu_report.h"
#include "zu_singleton.h"

namespace {

// The widget in cell i of a list, or null.
template <class T>
T* cellAt(zu_xarraytemplate<T*>* list, int32_t i)
{
    if (!list) return nullptr;
    T** cell = (*list)[i];
    return cell ? *cell : nullptr;
}

template <class T>
int32_t indexOf(zu_xarraytemplate<T*>* list, const void* item)
{
    if (!list) return -1;
    // A list stored as one buffer of pointers is read in place.
    if (const zu_txarray* x = list->ptr; x && x->type <= 1 && x->size == int32_t(sizeof(T*))) {
        T* const* cells = static_cast<T* const*>(x->data);
        for (int32_t i = 0; cells && i < x->nbcell; ++i)
            if (static_cast<const void*>(cells[i]) == item) return i;
        return -1;
    }
    const int32_t n = list->getnbcell();
    for (int32_t i = 0; i < n; ++i)
        if (static_cast<const void*>(cellAt(list, i)) == item) return i;
    return -1;
}

// The first remote's pointer in GUI units.
zu_vector2d cursorPosition()
{
    const zu_tvector2 p = zu_singleton<WGCursor>::getinstance()->GetPosition(0);
    return zu_vector2d(p.x, p.y);
}

int32_t screenClampChannel(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A colour read from a file outside 0..255 is brought into it (the widget's
// colour and the colour it returns to).
void screenClampColor(WGWidget* widget)
{
    const Color c = widget->GetColor();
    const Color clamped = {screenClampChannel(c.red), screenClampChannel(c.green), screenClampChannel(c.blue),
                           screenClampChannel(c.alpha)};
    if (clamped.red == c.red && clamped.green == c.green && clamped.blue == c.blue && clamped.alpha == c.alpha) return;
    widget->SetColor(clamped);
    widget->m_InitialColor = clamped;
}

}  // namespace

WGScreen::WGScreen()
    : m_pWidgetList(nullptr), m_pControllerList(nullptr), m_bDisplayed(0), m_pUpdateCallback(nullptr),
      m_pUpdateUserData(nullptr)
{
}

WGScreen::~WGScreen()
{
    if (m_pWidgetList) {
        // A widget's destructor does not reach back into its screen, so the
        // list is read as it stands.
        const int32_t n = m_pWidgetList->getnbcell();
        for (int32_t i = 0; i < n; ++i) delete cellAt(m_pWidgetList, i);
        m_pWidgetList->free();
        m_pWidgetList = nullptr;
    }
    if (m_pControllerList) {
        m_pControllerList->free();
        m_pControllerList = nullptr;
    }
    if (WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstanceifexists()) manager->Unregister(this);
}

int32_t WGScreen::Create(WGScreenDesc* desc)
{
    if (desc) {
        m_sName = desc->m_sName;
        m_sTexts[0] = desc->m_sText1;
        m_sTexts[1] = desc->m_sText2;
        m_sTexts[2] = desc->m_sText3;
        m_sTexts[3] = desc->m_sText4;
    }
    if (!m_pWidgetList) m_pWidgetList = new zu_xarraytemplate<WGWidget*>();
    if (!m_pControllerList) m_pControllerList = new zu_xarraytemplate<WGWidgetController*>();
    zu_singleton<WGScreenManager>::getinstance()->AddScreen(this);
    return 1;
}

int32_t WGScreen::AddWidgets(const char* file, const char* prefix)
{
    if (!m_pWidgetList) return 0;
    WGData* data = WGData::GetData(file);
    if (!data) return 0;
    // Elements in order. One that does not build (a class the factory does
    // not know, a callback it does not know, a description its class
    // refuses) is skipped with a console line and the rest still builds;
    // the result is then 0, and the widgets that built stay on the screen.
    int32_t result = 1;
    int32_t index = 0;
    for (WGData* element = data->FirstChildElement(WGDisc::kObjectElement); element;
         element = element->NextSiblingElement(), ++index) {
        WGWidget* widget = WGWidget::Load(element, this, prefix);
        if (!widget || indexOf(m_pWidgetList, widget) >= 0) {
            char classname[kWGNameSize];
            element->GetStringAttribute(WGDisc::kClassName, classname, -1);
            std::string line = std::string("WGScreen: ") + (file ? file : "") + ": object " + std::to_string(index) +
                               " (" + classname + ") not built; skipped";
            zu_report_print(line.c_str());
            result = 0;
            continue;
        }
        screenClampColor(widget);
        widget->SetScreen(this);
        m_pWidgetList->add(widget);
    }
    delete data;
    return result;
}

int32_t WGScreen::AddWidget(WGWidget* widget)
{
    if (!m_pWidgetList || !widget) return 0;
    if (indexOf(m_pWidgetList, widget) >= 0) return 0;
    widget->SetScreen(this);
    m_pWidgetList->add(widget);
    return 1;
}

int32_t WGScreen::RemoveWidget(WGWidget* widget, int32_t deleteIt)
{
    if (!m_pWidgetList) return 0;
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstanceifexists();
    if (manager && manager->m_pHoveredWidget == widget) manager->m_pHoveredWidget = nullptr;
    // A controller leaves the controller list; any other widget leaves the
    // lists of the controllers that drive it.
    if (indexOf(m_pControllerList, widget) >= 0) {
        for (int32_t i = m_pControllerList->getnbcell() - 1; i >= 0; --i)
            if (static_cast<WGWidget*>(cellAt(m_pControllerList, i)) == widget) m_pControllerList->remove(i);
    } else if (m_pControllerList) {
        for (int32_t i = 0; i < m_pControllerList->getnbcell(); ++i)
            if (WGWidgetController* controller = cellAt(m_pControllerList, i))
                controller->RemoveControlledWidget(widget);
    }
    // A widget is listed once (both adds refuse a listed one): searched from
    // the end, where the widgets added last, the likeliest to go, lie.
    int32_t at = m_pWidgetList->getnbcell() - 1;
    while (at >= 0 && static_cast<const void*>(cellAt(m_pWidgetList, at)) != widget) --at;
    if (at < 0) return 0;
    m_pWidgetList->remove(at);
    if (deleteIt) delete widget;
    return 1;
}

WGWidget* WGScreen::GetWidgetByName(const char* name, const char* prefix)
{
    if (!m_pWidgetList || !name) return nullptr;
    std::string wanted = prefix ? std::string(prefix) + "#" + name : std::string(name);
    const int32_t n = m_pWidgetList->getnbcell();
    for (int32_t i = 0; i < n; ++i) {
        WGWidget* w = cellAt(m_pWidgetList, i);
        if (w && std::strcmp(w->GetName(), wanted.c_str()) == 0) return w;
    }
    return nullptr;
}

WGWidget* WGScreen::GetWidgetUnderPosition(zu_vector2d position)
{
    if (!m_pWidgetList) return nullptr;
    WGWidget* best = nullptr;
    float bestZ = 1000.0f;
    const int32_t n = m_pWidgetList->getnbcell();
    for (int32_t i = 0; i < n; ++i) {
        WGWidget* w = cellAt(m_pWidgetList, i);
        if (!w || !w->IsUnderPosition(position)) continue;
        // Strictly nearer: on equal depth the earlier widget stays.
        if (w->GetZIndex() < bestZ) {
            best = w;
            bestZ = w->GetZIndex();
        }
    }
    return best;
}

int32_t WGScreen::Display()
{
    if (!m_pWidgetList) return 0;
    m_bDisplayed = 1;
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    manager->m_pCurrentScreen = manager->GetScreen(m_sName);
    zu_singleton<WGInput>::getinstance()->Update();
    if (manager->UpdateGUIInput() == 0) return 0;
    zu_singleton<WGCursor>::getinstance()->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
    const zu_vector2d cursor = cursorPosition();
    // Widgets under the pointer hear that it is over them (even with GUI
    // input off: the widget itself decides whether it listens).
    for (int32_t i = 0; i < m_pWidgetList->getnbcell(); ++i) {
        WGWidget* w = cellAt(m_pWidgetList, i);
        if (w && w->Contains(cursor)) w->OnEvent(WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A);
    }
    return 1;
}

int32_t WGScreen::Hide()
{
    if (!m_pWidgetList) return 0;
    m_bDisplayed = 0;
    zu_singleton<WGInput>::getinstance()->Update();
    zu_singleton<WGCursor>::getinstance()->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
    const zu_vector2d cursor = cursorPosition();
    for (int32_t i = 0; i < m_pWidgetList->getnbcell(); ++i) {
        WGWidget* w = cellAt(m_pWidgetList, i);
        if (!w) continue;
        w->ActiveTimers(0);
        if (w->Contains(cursor)) w->OnEvent(WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A);
    }
    return 1;
}

int32_t WGScreen::IsDisplayed() { return m_bDisplayed; }

int32_t WGScreen::Update()
{
    // Last to first. A widget's update may remove widgets (a fade's end
    // callback), so each cell is read again and one past the end skipped.
    if (m_pWidgetList) {
        for (int32_t i = m_pWidgetList->getnbcell() - 1; i >= 0; --i) {
            if (!m_pWidgetList || i >= m_pWidgetList->getnbcell()) continue;
            if (WGWidget* w = cellAt(m_pWidgetList, i)) w->Update();
        }
    }
    if (m_pUpdateCallback) m_pUpdateCallback(this, m_pUpdateUserData);
    return 1;
}

int32_t WGScreen::Render()
{
    if (!m_pWidgetList) return 0;
    for (int32_t i = 0; i < m_pWidgetList->getnbcell(); ++i) {
        WGWidget* w = cellAt(m_pWidgetList, i);
        if (w && w->Render() == 0) return 0;
    }
    return 1;
}

void WGScreen::DisplayAllWidgets(int32_t visible)
{
    if (!m_pWidgetList) return;
    for (int32_t i = 0; i < m_pWidgetList->getnbcell(); ++i)
        if (WGWidget* w = cellAt(m_pWidgetList, i)) w->SetVisible(visible);
}

void WGScreen::SetInitialPosition()
{
    if (!m_pWidgetList) return;
    for (int32_t i = 0; i < m_pWidgetList->getnbcell(); ++i)
        if (WGWidget* w = cellAt(m_pWidgetList, i)) w->MoveTo(zu_vector2d(w->m_fInitialX, w->m_fInitialY));
}

void WGScreen::SetInitialDimension()
{
    if (!m_pWidgetList) return;
    for (int32_t i = 0; i < m_pWidgetList->getnbcell(); ++i)
        if (WGWidget* w = cellAt(m_pWidgetList, i)) w->Scale(w->m_fInitialWidth, w->m_fInitialHeight, 0.0001f);
}
