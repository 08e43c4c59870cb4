/*
 * Shows one profile slot as a card by driving separate widgets that sit in the card's screen.
 * Creation loads those widgets under the card's name, caches pointers to them by part number, lays
 * them out from the card's rectangle, and then fills them from the slot's profile if it is in use.
 * Update then moves the sliding layer a step and places the moving parts again, so position
 * changes to the card reach only those parts. The selected slot and the loading guard are static
 * and shared by all cards.
 */
#include "QVGUIProfile.h"

#include <string>

#include "QVDiscNames.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "WGButton.h"
#include "WGData.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGScreen.h"
#include "zu_singleton.h"

namespace {

// The name's colour on a used card.
constexpr Color kQVCardNameColor = {18, 13, 17, 255};
// The sliding layer of an empty card: white when selected, else grey.
constexpr Color kQVCardLayerSelected = {255, 255, 255, 255};
constexpr Color kQVCardLayerUnselected = {192, 192, 192, 255};

// The goal's text id by goal type.
constexpr const char* kQVCardGoalIds[] = {"GOAL0", "GOAL1", "GOAL2"};

}  // namespace

int32_t QVGUIProfile::g_iSelectedProfile = -1;
int32_t QVGUIProfile::s_bLoadingParts = 0;

const char* const QVGUIProfile::g_sHeadSpriteName[6] = {
    "Male_European_Head",   "Male_African_Head",   "Male_Asian_Head",
    "Female_European_Head", "Female_African_Head", "Female_Asian_Head"};

const char* QVGUIProfile_HeadSprite(int32_t sex, int32_t avatar)
{
    if (avatar < 0 || avatar > 2) return nullptr;
    // Any sex other than 0 is a woman, as the menu scene's trainees read it.
    const int32_t row = sex == 0 ? 0 : 1;
    // Three faces per sex, men first: sex 1 with avatar 2 gives 1 * 3 + 2 = 5,
    // "Female_Asian_Head".
    return QVGUIProfile::g_sHeadSpriteName[row * 3 + avatar];
}

void QVGUIProfile_ResetStatics()
{
    QVGUIProfile::g_iSelectedProfile = -1;
    QVGUIProfile::s_bLoadingParts = 0;
}

QVGUIProfile::Desc::Desc() : profileIndex(-1) {}

QVGUIProfile::Desc::~Desc() {}

QVGUIProfile::QVGUIProfile()
    : m_apParts{},
      m_fLift(kLiftRest),
      m_bActive(0),
      m_bEmpty(1),
      m_iProfileIndex(-1),
      m_fNameOffset(-0.003f),
      m_szName{}
{
    m_bCursorChange = 1;
}

QVGUIProfile::~QVGUIProfile() {}

int32_t QVGUIProfile::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    if (!WGWidget::CreateDesc(desc, element)) return 0;
    WGData* card = element->FirstChildElement("GUIProfile");
    if (!card) return 0;
    int32_t index = -1;
    char text[512];
    card->GetStringAttribute("index", text, -1);
    // The text is read first only to tell a missing index from a given one; a missing one stays
    // -1, which means no slot.
    if (text[0]) index = card->GetIntAttribute("index", -1);
    if (QVGUIProfile::Desc* own = dynamic_cast<QVGUIProfile::Desc*>(desc)) own->profileIndex = index;
    return 1;
}

int32_t QVGUIProfile::Create(WGWidget::Desc* desc)
{
    if (!WGWidget::Create(desc)) return 0;
    // The description's flag would clear the constructor's.
    m_bCursorChange = 1;
    QVGUIProfile::Desc* own = dynamic_cast<QVGUIProfile::Desc*>(desc);
    // A description of another type carries no slot, so the card is built as an empty one.
    m_iProfileIndex = own ? own->profileIndex : -1;
    WGScreen* screen = GetScreen();
    // The parts' file is never read again from inside itself: a card among
    // a card's parts is refused instead of loading the file without end.
    if (!screen || s_bLoadingParts) return 0;
    // Raised only around AddWidgets, which may create further cards. It must drop on the exception
    // path too, or every later card would be refused.
    s_bLoadingParts = 1;
    int32_t loaded = 0;
    try {
        // The card's name passed here is the same one GetChild searches with, so several cards on
        // one screen each find their own parts.
        loaded = screen->AddWidgets(QVDisc::kScreenProfileCard, GetName());
    } catch (...) {
        s_bLoadingParts = 0;
        throw;
    }
    s_bLoadingParts = 0;
    if (!loaded) return 0;
    // The parts must be looked up before the profile is read, because LoadProfileData writes
    // through m_apParts and skips null entries.
    CreateChildren();
    return LoadProfileData() != 0 ? 1 : 0;
}

WGWidget* QVGUIProfile::GetChild(const char* name)
{
    WGScreen* screen = GetScreen();
    if (!screen || !name) return nullptr;
    return screen->GetWidgetByName(name, GetName());
}

WGImage* QVGUIProfile::Image(int32_t part) const { return dynamic_cast<WGImage*>(GetPart(part)); }

WGLabel* QVGUIProfile::Label(int32_t part) const { return dynamic_cast<WGLabel*>(GetPart(part)); }

// A negative width or height keeps the widget's own size; a part that was not found is skipped.
void QVGUIProfile::Place(int32_t part, float x, float y, float width, float height)
{
    WGWidget* w = GetPart(part);
    if (!w) return;
    w->SetX(x);
    w->SetY(y);
    if (width >= 0.0f) w->SetWidth(width);
    if (height >= 0.0f) w->SetHeight(height);
}

void QVGUIProfile::CreateChildren()
{
    for (int32_t i = 0; i < ePartCount; ++i) m_apParts[i] = GetChild(QVDisc::kProfileCardParts[i]);
    const float X = m_fX, Y = m_fY, W = m_fWidth, H = m_fHeight;
    Place(ePartHeadBackground, X, Y, W, 0.5f * H);
    Place(ePartHead, X + 0.17f * W, Y, 0.66f * W, 0.5f * H);
    Place(ePartLayer0, X, Y + 0.47f * H, W, 0.35f * H);
    // The three layer 2 pieces cover the full height without overlap: 0.1 at the top, 0.7 in the
    // middle, 0.2 at the bottom.
    Place(ePartLayer2Top, X, Y, W, 0.1f * H);
    Place(ePartLayer2Bottom, X, Y + 0.8f * H, W, 0.2f * H);
    Place(ePartLayer2Middle, X, Y + 0.1f * H, W, 0.7f * H);
    Place(ePartGoalLabel, X + 0.5f * W, Y + 0.63f * H, W, 0.175f * H);
    PlaceMovingParts();
}

// Layer 1 is 0.41 of the height, so at the rest lift of 0.59 it ends exactly at the card's bottom
// edge, and when lifted it reaches beyond it.
void QVGUIProfile::PlaceMovingParts()
{
    const float X = m_fX, Y = m_fY, W = m_fWidth, H = m_fHeight;
    Place(ePartProfileName, X + 0.5f * W, Y + (0.52f + m_fNameOffset) * H, W, 0.175f * H);
    Place(ePartCreateProfile, X + 0.5f * W, Y + 0.65f * H, W, 0.175f * H);
    Place(ePartGoalTypeLabel, X + 0.5f * W, Y + 0.72f * H, W, 0.175f * H);
    Place(ePartLayer1, X, Y + m_fLift * H, W, 0.41f * H);
    // The icon is centred by its own width: X 100, W 200 and an icon 40 wide give 100 + 100 - 20 =
    // 180. It shares the lift, so it keeps its distance from layer 1.
    if (WGWidget* icon = GetPart(ePartDeleteIcon))
        Place(ePartDeleteIcon, X + 0.5f * W - 0.5f * icon->GetWidth(), Y + (0.255f + m_fLift) * H, -1.0f, -1.0f);
}

int32_t QVGUIProfile::LoadProfileData()
{
    // A card without a slot reads no profile.
    if (m_iProfileIndex < 0) return 1;
    // Throws for a slot of 4 or more.
    QVProfile* profile = zu_singleton<QVProfileManager>::getinstance()->GetProfile(m_iProfileIndex);
    if (!profile || !profile->GetIsUsed()) return 1;

    m_bEmpty = 0;
    const char16_t* name = profile->GetName();
    int32_t n = 0;
    // Stops at 9 units to leave room for the terminator: a name of 12 units is cut to its first 9.
    // A null name gives an empty text.
    for (; name && n < kNameUnits - 1 && name[n]; ++n) m_szName[n] = name[n];
    m_szName[n] = 0;
    if (WGLabel* label = Label(ePartProfileName)) {
        label->SetText(m_szName, 1, 0, -1.0f);
        label->SetColor(kQVCardNameColor);
    }
    if (WGImage* layer = Image(ePartLayer0)) layer->SetSprite("ProfileInfo");
    if (WGWidget* invite = GetPart(ePartCreateProfile)) invite->SetVisible(0);
    if (WGImage* head = Image(ePartHead))
        head->SetSprite(QVGUIProfile_HeadSprite(profile->GetSex(), profile->GetAvatar()));
    if (WGWidget* w = GetPart(ePartGoalLabel)) w->SetVisible(1);
    if (WGWidget* w = GetPart(ePartGoalTypeLabel)) w->SetVisible(1);
    if (WGWidget* w = GetPart(ePartDeleteIcon)) w->SetVisible(1);
    const int32_t goal = profile->GetGoalType();
    // A goal outside 0 to 2 has no text id, so the label keeps the text it already had.
    if (goal >= 0 && goal <= 2)
        if (WGLabel* label = Label(ePartGoalTypeLabel)) label->SetTextFromID(kQVCardGoalIds[goal], 1, 0, -1.0f);
    // Moves the name row from 0.517 to 0.52 of the height; the parts are placed again at once
    // instead of waiting for the next Update.
    m_fNameOffset = 0.0f;
    PlaceMovingParts();
    return 1;
}

int32_t QVGUIProfile::Update()
{
    // A card without a slot is never the selected one.
    const int32_t selected = m_iProfileIndex >= 0 && g_iSelectedProfile == m_iProfileIndex;
    if (m_bActive || selected) {
        // The limit is tested before the step, so the lift may pass it by less than one step: from
        // 0.59, 23 frames lead to about 0.774. Steps are per call, not per unit of time.
        if (m_fLift < kLiftTop) m_fLift += kLiftStep;
    } else if (m_fLift > kLiftRest) {
        m_fLift -= kLiftStep;
    }
    // A used card swaps the layer's sprite and an empty one changes its colour. Both follow the
    // selection alone; being active only moves the layer.
    if (WGImage* layer = Image(ePartLayer1)) {
        if (!m_bEmpty)
            layer->SetSprite(selected ? "ProfileSelected" : "ProfileUnselected");
        else
            layer->SetColor(selected ? kQVCardLayerSelected : kQVCardLayerUnselected);
    }
    PlaceMovingParts();
    return 1;
}

// Before CreateChildren the part pointers are null, so only the card itself takes the colour. On
// an empty card, the next Update sets layer 1's colour again.
void QVGUIProfile::SetColor(Color color)
{
    WGWidget::SetColor(color);
    static constexpr int32_t kColoured[] = {ePartHeadBackground, ePartLayer0,      ePartLayer1,
                                            ePartLayer2Top,      ePartLayer2Middle, ePartLayer2Bottom,
                                            ePartProfileName,    ePartCreateProfile, ePartGoalLabel,
                                            ePartGoalTypeLabel,  ePartHead};
    for (int32_t part : kColoured)
        if (WGWidget* w = GetPart(part)) w->SetColor(color);
}

// For a card without a slot this stores a negative index, which leaves no card selected.
void QVGUIProfile::SetSelected() { g_iSelectedProfile = m_iProfileIndex; }

void QVGUIProfile::ResetSelected() { g_iSelectedProfile = -1; }

int32_t QVGUIProfile::GetSelected() { return g_iSelectedProfile; }
