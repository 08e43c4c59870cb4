/*
 * Builds screens of widgets from key files and turns the state of remote 0 into widget events.
 * CreateScreensFromCFG walks a numbered list of names and hands each file to
 * CreateOneScreenFromCFG, where a widget goes through CreateDesc, Create and AddWidget in that
 * order. In the input pass, UpdateGUIInput stores the cursor position and calls OnEvent, which
 * finds the widget under that position and compares it with m_pHoveredWidget. That pointer is
 * borrowed, so Unregister clears it and stillThere checks a candidate again after a callback has
 * run.
 */
#include "WGScreenManager.h"

#include <cstdio>
#include <string>

#include "WGAnimatedImage.h"
#include "WGButton.h"
#include "WGCursor.h"
#include "WGDiscNames.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGScreen.h"
#include "WGUtils.h"
#include "WGWidgetController.h"
#include "zu_field.h"
#include "zu_report.h"
#include "zu_singleton.h"

namespace {

// Keys of a screen list and of a flat screen file.
constexpr const char* kScreenCount = "SCREEN_COUNT";
constexpr const char* kScreenPath = "SCREEN_PATH";
constexpr const char* kScreenExt = "SCREEN_EXT";
constexpr const char* kScreenName = "SCREEN_NAME";
constexpr const char* kWidgetCount = "WIDGET_COUNT";
constexpr const char* kTypePrefix = "Type_";

void report(const std::string& line) { zu_report_print(line.c_str()); }

// Folds the ASCII letters A to Z alone, whatever the locale; other bytes come back unchanged.
char screenManagerLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A null on either side matches nothing, not even another null, so an absent type key ends up as
// an unknown type.
bool sameNoCase(const char* a, const char* b)
{
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (screenManagerLower(*a) != screenManagerLower(*b)) return false;
    // True when both texts end together: "Label" against "Labels" compares the terminator with 's'
    // and fails.
    return *a == *b;
}

// The largest index i, 1 <= i <= claimed, for which the field holds the key
// prefix + decimal i (prefix compared without regard to case); 0 when none.
// A count larger than the keys really there thus stops at the last one.
int32_t lastIndexPresent(zu_tfield* field, const char* prefix, int32_t claimed)
{
    // A claim of 0 or below gives 0, and the loops of the callers then do nothing.
    if (!field || claimed <= 0) return 0;
    int32_t last = 0;
    const int32_t nbkey = zu_field_getnbkey(field);
    for (int32_t k = 0; k < nbkey; ++k) {
        const char* key = zu_field_getindexedkeyname(field, k);
        if (!key) continue;
        const char* p = key;
        const char* q = prefix;
        while (*q && screenManagerLower(*p) == screenManagerLower(*q)) ++p, ++q;
        // The key ended or differed before the prefix was used up. An empty prefix passes at once,
        // so the whole key must then be a number.
        if (*q) continue;
        if (*p < '1' || *p > '9') continue;  // no leading zero, no index 0
        int64_t index = 0;
        while (*p >= '0' && *p <= '9' && index <= claimed) index = index * 10 + (*p++ - '0');
        // Rejects a tail after the digits, as in "Type_3b", and an index above the claim: with
        // claimed 5, "Type_12" reads 1, then 12, and is dropped.
        if (*p != 0 || index > claimed) continue;
        // Keeps the highest index, not the number of keys: keys 1, 2 and 5 give 5, and the callers
        // deal with the missing 3 and 4.
        if (index > last) last = int32_t(index);
    }
    return last;
}

int32_t screenManagerClampChannel(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

void screenManagerClampColor(Color& c)
{
    c.red = screenManagerClampChannel(c.red);
    c.green = screenManagerClampChannel(c.green);
    c.blue = screenManagerClampChannel(c.blue);
    c.alpha = screenManagerClampChannel(c.alpha);
}

// The widget kinds a flat screen file names.
enum class FlatType { Unknown, Label, Image, Button, AnimatedImage, Controller };

FlatType flatType(const char* type)
{
    if (sameNoCase(type, "Label")) return FlatType::Label;
    if (sameNoCase(type, "Image")) return FlatType::Image;
    if (sameNoCase(type, "Button")) return FlatType::Button;
    if (sameNoCase(type, "AnimatedImage")) return FlatType::AnimatedImage;
    if (sameNoCase(type, "Controller")) return FlatType::Controller;
    return FlatType::Unknown;
}

// The widget under the pointer on the current screen, or null.
WGWidget* widgetUnderPointer(WGScreenManager* manager)
{
    WGScreen* screen = manager->m_pCurrentScreen;
    return screen ? screen->GetWidgetUnderPosition(manager->m_vCurrentCursorPosition) : nullptr;
}

// The widget when a registered screen still holds it, else null. A callback
// may remove widgets or delete screens: a widget found before a callback is
// used after it only through this.
WGWidget* stillThere(WGScreenManager* manager, WGWidget* widget)
{
    // The widget is compared by address and not dereferenced, so the pointer passed in may belong
    // to a widget that is already deleted.
    if (!widget || !manager->m_pScreenList) return nullptr;
    zu_xarraytemplate<WGScreen*>* screens = manager->m_pScreenList;
    for (int32_t s = 0; s < screens->getnbcell(); ++s) {
        WGScreen** screen = (*screens)[s];
        zu_xarraytemplate<WGWidget*>* list = screen && *screen ? (*screen)->m_pWidgetList : nullptr;
        for (int32_t i = 0; list && i < list->getnbcell(); ++i)
            if (WGWidget** cell = (*list)[i]; cell && *cell == widget) return widget;
    }
    return nullptr;
}

}  // namespace

// Both cursor positions start equal, so the first input pass reports a move unless the cursor is
// at exactly (128, 128).
WGScreenManager::WGScreenManager()
    : m_pCurrentScreen(nullptr), m_bBuildFromCfg(0), m_vPreviousCursorPosition(128.0f, 128.0f),
      m_vCurrentCursorPosition(128.0f, 128.0f), m_pHoveredWidget(nullptr), m_bGUIInputEnabled(1)
{
    m_pScreenList = new zu_xarraytemplate<WGScreen*>();
    zu_tfield* config = WGUtils::CreateFieldFromFile(WGDisc::kWiiGameConfig);
    m_bBuildFromCfg = WGUtils::GetIntFromField(config, WGDisc::kBuildGUIFromCfg, -1);
    if (config) zu_field_free(config);
}

WGScreenManager::~WGScreenManager()
{
    if (m_pScreenList) m_pScreenList->free();
    m_pScreenList = nullptr;
}

// Screens are compared by address, not by name, so two screens may share a name; GetScreen then
// finds the one added first.
int32_t WGScreenManager::AddScreen(WGScreen* screen)
{
    if (!m_pScreenList) return 0;
    for (int32_t i = 0; i < m_pScreenList->getnbcell(); ++i)
        if (*(*m_pScreenList)[i] == screen) return 1;
    m_pScreenList->add(screen);
    return 1;
}

// The hovered widget is forgotten whichever screen leaves, since it may be one of that screen's
// widgets. OnEvent relies on this null after a callback, and the next button event then only
// selects.
void WGScreenManager::Unregister(WGScreen* screen)
{
    m_pHoveredWidget = nullptr;
    if (!m_pScreenList) return;
    // Walking from the end keeps the indices still to be visited valid when a cell is removed.
    for (int32_t i = m_pScreenList->getnbcell() - 1; i >= 0; --i)
        if (*(*m_pScreenList)[i] == screen) m_pScreenList->remove(i);
    // A screen that goes away is no longer the current one.
    if (m_pCurrentScreen == screen) m_pCurrentScreen = nullptr;
}

WGScreen* WGScreenManager::GetScreen(zu_string name)
{
    if (!m_pScreenList) return nullptr;
    for (int32_t i = 0; i < m_pScreenList->getnbcell(); ++i) {
        WGScreen* s = *(*m_pScreenList)[i];
        if (s && s->m_sName.cmp(&name) == 0) return s;
    }
    return nullptr;
}

void WGScreenManager::DeleteAllScreens()
{
    // Takes the first cell until the list is empty instead of counting an index, because each
    // deleted screen shortens the list from its destructor. A null cell has no destructor to do
    // that and is removed by hand, or the loop would not end.
    while (m_pScreenList && m_pScreenList->getnbcell() > 0) {
        WGScreen* s = *(*m_pScreenList)[0];
        if (s)
            delete s;  // unregisters itself
        else
            m_pScreenList->remove(0);
    }
    m_pCurrentScreen = nullptr;
}

void WGScreenManager::CreateScreensFromCFG(const char* file)
{
    zu_tfield* list = file ? WGUtils::CreateFieldFromFile(file) : nullptr;
    if (!list) return;
    // An absent path or extension counts as given (and adds nothing).
    const char* path = WGUtils::GetStringFromField(list, kScreenPath);
    const char* ext = WGUtils::GetStringFromField(list, kScreenExt);
    const int32_t claimed = WGUtils::GetIntFromField(list, kScreenCount, -1);
    // A path or extension that is present but empty, or a negative count, abandons the whole list
    // before a screen is built.
    if ((path && !path[0]) || (ext && !ext[0]) || claimed < 0) {
        zu_field_free(list);
        return;
    }
    // The screen keys are bare numbers ("1", "2" and so on), hence the empty prefix.
    const int32_t count = lastIndexPresent(list, "", claimed);
    if (count < claimed)
        report(std::string("WGScreenManager: ") + file + ": SCREEN_COUNT " + std::to_string(claimed) +
               " but screens up to " + std::to_string(count) + " only");
    for (int32_t i = 1; i <= count; ++i) {
        const std::string key = std::to_string(i);
        const char* name = WGUtils::GetStringFromField(list, key.c_str());
        if (!name) {
            report(std::string("WGScreenManager: ") + file + ": no screen " + key);
            continue;
        }
        char screenFile[kWGNameSize];
        // The parts go in as path, slash, name and extension: "gui", "/", "main", ".cfg". A name
        // that cannot be joined costs that one screen, and the loop goes on.
        if (!WGUtils::JoinDiscName(screenFile, {path ? path : "", "/", name, ext ? ext : ""})) {
            report(std::string("WGScreenManager: ") + file + ": screen " + key + " has a name off the disc");
            continue;
        }
        // The result is not needed here: the screen registers itself with the manager in Create,
        // and a file that cannot be read does not stop the ones after it.
        CreateOneScreenFromCFG(screenFile);
    }
    zu_field_free(list);
}

// Answers null when the file cannot be read. A screen that lost some or even all of its widgets is
// still returned.
WGScreen* WGScreenManager::CreateOneScreenFromCFG(const char* file)
{
    zu_tfield* keys = file ? WGUtils::CreateFieldFromFile(file) : nullptr;
    if (!keys) return nullptr;

    WGScreen* screen = new WGScreen();
    WGScreenDesc desc;
    const char* name = WGUtils::GetStringFromField(keys, kScreenName);
    desc.m_sName = name ? name : "";
    screen->Create(&desc);

    const int32_t claimed = WGUtils::GetIntFromField(keys, kWidgetCount, -1);
    const int32_t count = lastIndexPresent(keys, kTypePrefix, claimed);
    if (count < claimed)
        report(std::string("WGScreenManager: ") + file + ": WIDGET_COUNT " + std::to_string(claimed) +
               " but widgets up to " + std::to_string(count) + " only");

    // First pass: the widgets. A widget its class refuses (an unknown
    // callback, an empty name, a description that does not fit) is skipped;
    // the rest of the screen still builds.
    for (int32_t i = 1; i <= count; ++i) {
        const std::string typeKey = kTypePrefix + std::to_string(i);
        const char* type = WGUtils::GetStringFromField(keys, typeKey.c_str());
        WGWidget* widget = nullptr;
        WGWidget::Desc* record = nullptr;
        // Widget and record must be of the same class, because a class casts the base record down
        // to its own Desc without a check. The type names compare without regard to case.
        switch (flatType(type)) {
        case FlatType::Label:
            widget = new WGLabel();
            record = new WGLabel::Desc();
            break;
        case FlatType::Image:
            widget = new WGImage();
            record = new WGImage::Desc();
            break;
        case FlatType::Button:
            widget = new WGButton();
            record = new WGButton::Desc();
            break;
        case FlatType::AnimatedImage:
            widget = new WGAnimatedImage();
            record = new WGAnimatedImage::Desc();
            break;
        // This continue goes to the next index, not just out of the switch, so nothing has been
        // allocated for a controller yet.
        case FlatType::Controller:
            continue;  // second pass
        case FlatType::Unknown:
            report(std::string("WGScreenManager: ") + file + ": widget " + std::to_string(i) + " has unknown type \"" +
                   (type ? type : "") + "\"; skipped");
            continue;
        }
        int32_t made = widget->CreateDesc(record, keys, i);
        if (made) {
            // Colours are clamped between CreateDesc and Create, because Create copies them into
            // the widget, also as its initial colour. A button's record holds a second colour, and
            // the cast is valid because the same type name allocated the record.
            screenManagerClampColor(record->color);
            if (flatType(type) == FlatType::Button)
                screenManagerClampColor(static_cast<WGButton::Desc*>(record)->textColor);
            made = widget->Create(record);
        }
        // The record is finished with whether or not Create succeeded; the widget keeps its own
        // copies.
        delete record;
        // AddWidget is tried only on a widget that was made. Once added, it belongs to the screen,
        // which deletes it, so the delete below is for the refused ones.
        if (!made || !screen->AddWidget(widget)) {
            report(std::string("WGScreenManager: ") + file + ": widget " + std::to_string(i) + " (" + type +
                   ") refused by its class; skipped");
            delete widget;
        }
    }

    // Second pass: the widget controllers, which see every widget of the
    // first pass. A controller belongs to the screen before it reads its
    // keys, so that it can look its widgets up by name.
    for (int32_t i = 1; i <= count; ++i) {
        const std::string typeKey = kTypePrefix + std::to_string(i);
        // Indices of the other kinds, and those without a type, were dealt with in the first pass
        // and are passed over without a second console line.
        if (flatType(WGUtils::GetStringFromField(keys, typeKey.c_str())) != FlatType::Controller) continue;
        WGWidgetController* controller = new WGWidgetController();
        WGWidgetController::Desc* record = new WGWidgetController::Desc();
        controller->SetScreen(screen);
        int32_t made = controller->CreateDesc(record, keys, i);
        if (made) {
            screenManagerClampColor(record->color);
            made = controller->Create(record);
        }
        delete record;
        if (!made || !screen->AddWidget(controller)) {
            report(std::string("WGScreenManager: ") + file + ": widget " + std::to_string(i) +
                   " (Controller) refused by its class; skipped");
            // Takes the controller out of the list if it got there, with deletion switched off so
            // that the delete below is the only one. When it is not in the list, the call just
            // answers 0.
            screen->RemoveWidget(controller, 0);
            delete controller;
        }
    }

    zu_field_free(keys);
    return screen;
}

// The cursor is updated before the screen, so widgets that read its position in their own Update,
// as a dragged slider does, see this frame's value. Input events are not sent from here; they need
// a call to UpdateGUIInput.
void WGScreenManager::Update()
{
    zu_singleton<WGCursor>::getinstance()->Update();
    if (m_pCurrentScreen && m_pCurrentScreen->IsDisplayed()) m_pCurrentScreen->Update();
}

// The answer tells whether a screen was drawn; the cursor has been rendered even when it is 0.
int32_t WGScreenManager::Render()
{
    zu_singleton<WGCursor>::getinstance()->Render();
    if (!m_pCurrentScreen || !m_pCurrentScreen->IsDisplayed()) return 0;
    m_pCurrentScreen->Render();
    return 1;
}

// Answers 1 for a completed pass, or when GUI input is off, and 0 as soon as one event is refused.
// Button changes not yet looked at in that pass are then not sent.
int32_t WGScreenManager::UpdateGUIInput()
{
    if (!m_bGUIInputEnabled) return 1;
    const zu_tvector2 position = zu_singleton<WGCursor>::getinstance()->GetPosition(0);
    m_vCurrentCursorPosition = zu_vector2d(position.x, position.y);
    WGInput* input = zu_singleton<WGInput>::getinstance();

    if (m_vCurrentCursorPosition.x != m_vPreviousCursorPosition.x ||
        m_vCurrentCursorPosition.y != m_vPreviousCursorPosition.y) {
        // A move with A or B held is a drag; either way it is reported with A.
        const bool held = input->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_HELD ||
                          input->GetButtonState(0, WGInput::WII_BUTTON_B) == WGInput::BUTTON_HELD;
        // The move goes out before the buttons, so a press in the same frame finds the hovered
        // widget already brought up to date.
        if (OnEvent(held ? WGEVENT_POINTER_DRAGGED : WGEVENT_POINTER_MOVED, WGInput::WII_BUTTON_A) == 0) return 0;
    }
    // Only changes are sent: a button that is idle or held causes no event here.
    for (int32_t id = WGInput::kFirstButton; id < WGInput::kFirstButton + WGInput::kNbButtons; ++id) {
        const int32_t state = input->GetButtonState(0, id);
        const WGInput::eButtons button = static_cast<WGInput::eButtons>(id);
        if (state == WGInput::BUTTON_PRESSED) {
            if (OnEvent(WGEVENT_BUTTON_PRESSED, button) == 0) return 0;
        } else if (state == WGInput::BUTTON_RELEASED) {
            if (OnEvent(WGEVENT_BUTTON_RELEASED, button) == 0) return 0;
        }
    }
    // Reached when no event was refused. The early returns above skip it, which is what makes the
    // same move count as new in the next pass.
    m_vPreviousCursorPosition = m_vCurrentCursorPosition;
    return 1;
}

int32_t WGScreenManager::OnEvent(WGEventType event, WGInput::eButtons button)
{
    // Looked up once, before a callback can run, so each later use of it after a callback goes
    // through stillThere.
    WGWidget* under = widgetUnderPointer(this);
    WGWidget* hovered = m_pHoveredWidget;

    switch (event) {
    case WGEVENT_BUTTON_PRESSED:
    case WGEVENT_BUTTON_RELEASED: {
        // The first button after the hovered widget was cleared only selects.
        if (!hovered) {
            m_pHoveredWidget = under;
            return 1;
        }
        // The button goes to the hovered widget, not to the one under the pointer. The two can
        // differ when widgets moved beneath a pointer that stood still.
        if (hovered->OnEvent(event, button) != 1) return 0;
        WGWidget* now = m_pHoveredWidget;  // the callback may have changed it
        // Even with equal pointers the widget may have been removed in its callback, hence the
        // check.
        if (now == under) {
            m_pHoveredWidget = stillThere(this, under);
            return 1;
        }
        if (!now) {
            // The hovered widget went away in its callback: nothing to leave.
            m_pHoveredWidget = stillThere(this, under);
            return 1;
        }
        // Example: A was hovered but has slid away and B is now under the pointer. A gets the
        // press, then "left", and B becomes the hovered widget without an "entered" event.
        if (now->OnEvent(WGEVENT_POINTER_LEFT, button) != 1) return 0;
        m_pHoveredWidget = stillThere(this, under);
        return 1;
    }
    case WGEVENT_POINTER_DRAGGED:
    case WGEVENT_POINTER_MOVED: {
        WGWidget* receiver = under;
        int32_t answer;
        // Over the same widget the move or drag itself is delivered. When the widget changes, the
        // old one gets "left" and the new one "entered", and the move event is not passed on.
        if (under == hovered) {
            if (!under) return 1;
            answer = under->OnEvent(event, button);
        } else {
            if (hovered) {
                if (hovered->OnEvent(WGEVENT_POINTER_LEFT, button) != 1) return 0;
                receiver = stillThere(this, under);
            }
            // The pointer is over no widget, or the "left" callback removed the one it was heading
            // for.
            if (!receiver) {
                m_pHoveredWidget = nullptr;
                return 1;
            }
            answer = receiver->OnEvent(WGEVENT_POINTER_ENTERED, button);
        }
        // A refusal leaves the hovered widget as it stands, so the move repeated in the next pass
        // is judged from there.
        if (answer != 1) return 0;
        m_pHoveredWidget = stillThere(this, receiver);
        return 1;
    }
    default:
        m_pHoveredWidget = under;
        return 1;
    }
}
