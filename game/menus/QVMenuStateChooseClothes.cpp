/*
 * Lets the player pick one of four outfits and shows the trainee wearing it. InitState reads
 * avatar, sex and outfit from the cookies, and EndState writes the outfit back. A release in
 * ChangeSelectedOutfit changes m_iOutfit, moves the chosen frame and calls UpdateModel, which
 * hides and dresses the trainee and sets m_fRevealTimer to 0; UpdateState then advances the timer
 * and displays the trainee. Outfits count from 1, the widget arrays and the callback's user data
 * from 0.
 */
#include "QVMenuStateChooseClothes.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenu.h"
#include "QVMenuChoiceKit.h"
#include "QVMenuUserData.h"
#include "QVTrainee.h"
#include "WGImage.h"
#include "WGMiniGame.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVClothesScreenName = "MenuChooseClothesScreen";
constexpr const char* kQVClothesCookie = "Clothes";
constexpr const char* kQVClothesAvatarCookie = "Avatar";
constexpr const char* kQVClothesSexCookie = "Sex";
constexpr const char* kQVClothesWomanAnim = "FEMALE_STAND_WAIT";
constexpr const char* kQVClothesManAnim = "MALE_STAND_WAIT";

constexpr float kQVClothesCameraPos[3] = {-13.0f, -181.0f, -673.0f};
// The camera's angles: a woman's, then anyone else's.
constexpr int32_t kQVClothesCameraAngles[2][3] = {{-160, 4240, 0}, {-135, 4265, 0}};

constexpr float kQVClothesFrameSpeed = 0.002f;

void qvClothesShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

}  // namespace

QVMenuStateChooseClothes::QVMenuStateChooseClothes()
    : QVMenuScreen(), QVState(), m_iOutfit(1), m_iSex(1), m_iAvatar(0), m_apSelected{}, m_apOver{}, m_apOutfits{},
      m_pTrainee(nullptr), m_fRevealTimer(0.0f), m_pPrevious(nullptr), m_pNext(nullptr), m_pHelp(nullptr),
      m_pTitle(nullptr)
{
}

QVMenuStateChooseClothes::~QVMenuStateChooseClothes() {}

// SEX_WOMAN with outfit 3 gives FemaleOutfit3. A name that does not fit in size is cut, still with
// its terminating null.
const char* QVMenuStateChooseClothes::GetOutfitSprite(int32_t sex, int32_t outfit, char* out, int32_t size)
{
    if (!out || size <= 0 || outfit < 1 || outfit > kOutfits) return nullptr;
    std::snprintf(out, size_t(size), "%s%d", sex == SEX_WOMAN ? "FemaleOutfit" : "ManOutfit", int(outfit));
    return out;
}

void QVMenuStateChooseClothes::InitState()
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    // The sex must be known before Create, because CreateLogos picks the pictures by it; the
    // outfit can wait until the frames it lights have been found.
    m_iAvatar = cookies->GetPropertyInt(kQVClothesAvatarCookie);
    m_iSex = cookies->GetPropertyInt(kQVClothesSexCookie);

    QVMenuScreenDesc desc(kQVClothesScreenName, 1);
    Create(&desc);

    QVMenu::PlaceTraineesAtOrigin(QVMenu::FromState(this));
    const int32_t view = m_iSex == SEX_WOMAN ? 0 : 1;
    QVMenuChoice_SetCamera(kQVClothesCameraPos[0], kQVClothesCameraPos[1], kQVClothesCameraPos[2],
                           kQVClothesCameraAngles[view][0], kQVClothesCameraAngles[view][1],
                           kQVClothesCameraAngles[view][2]);

    AddEntrySlide(kQVClothesFrameSpeed, m_pPrevious, m_pNext, m_pHelp, m_pTitle);

    // Keeps the low 8 bits: 257 becomes 1, and -1 becomes 255, which lights no frame and is stored
    // as 255 if nothing else is chosen.
    m_iOutfit = uint8_t(cookies->GetPropertyInt(kQVClothesCookie));
    ShowChosenFrame();
    UpdateModel();
}

void QVMenuStateChooseClothes::UpdateModel()
{
    QVMenu* menu = QVMenu::FromState(this);
    // Hiding comes before the new kit, so that the trainee is not seen changing; UpdateState shows
    // it again.
    QVMenu::HideTrainees(menu);
    m_pTrainee = menu ? menu->GetTrainee(eSex(m_iSex), eAvatar(m_iAvatar)) : nullptr;
    if (!m_pTrainee) return;
    m_pTrainee->PlayAnim(const_cast<char*>(m_iSex == SEX_WOMAN ? kQVClothesWomanAnim : kQVClothesManAnim), nullptr);
    m_pTrainee->SetKit(m_iOutfit, 0);
    // Starts the wait over at each change, so quick changes keep the trainee hidden until the last
    // one has had its frames.
    m_fRevealTimer = 0.0f;
}

void QVMenuStateChooseClothes::UpdateState()
{
    zu_singleton<WGScreenManager>::getinstance()->SetIsGUIInputEnabled(1);
    // The timer reads 0, then 0.6, then 1.2 at successive frames, so the first two only advance it
    // and the third shows the trainee. It then stays at 1.2, and later frames repeat the display
    // calls until UpdateModel resets it.
    if (m_fRevealTimer > kRevealAt) {
        if (m_pTrainee) {
            QVMenu::SetEntityDisplayed(m_pTrainee, 1);
            m_pTrainee->SetOptimizeAnimFactor(QVMenu::s_fOptimizeMenuAnimFactor);
        }
    } else {
        m_fRevealTimer += kRevealStep;
    }
}

void QVMenuStateChooseClothes::EndState()
{
    QVMenu::HideTrainees(QVMenu::FromState(this));
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVClothesCookie, m_iOutfit);
}

int32_t QVMenuStateChooseClothes::CreateLogos()
{
    if (AddWidgets(QVDisc::kScreenChooseClothes, nullptr) == 0) return 0;
    char name[48];
    char sprite[48];
    for (int32_t i = 0; i < kOutfits; i++) {
        std::snprintf(name, sizeof(name), "BackFace%dImageSelected", int(i + 1));
        m_apSelected[i] = FindWidget(name);
        qvClothesShow(m_apSelected[i], 0);
        std::snprintf(name, sizeof(name), "BackFace%dImageOver", int(i + 1));
        m_apOver[i] = FindWidget(name);
        qvClothesShow(m_apOver[i], 0);
        std::snprintf(name, sizeof(name), "Outfit%dImage", int(i + 1));
        m_apOutfits[i] = dynamic_cast<WGImage*>(FindWidget(name));
        if (m_apOutfits[i] && GetOutfitSprite(m_iSex, i + 1, sprite, int32_t(sizeof(sprite))))
            m_apOutfits[i]->SetSprite(sprite);
    }
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("HelpButton");
    m_pTitle = FindWidget("ChooseClothesLabel");
    return 1;
}

void QVMenuStateChooseClothes::ShowChosenFrame()
{
    for (WGWidget* frame : m_apSelected) qvClothesShow(frame, 0);
    // Outfit 3 lights frame 2; an outfit of 0 gives -1 and, like 5 or more, leaves every chosen
    // frame hidden.
    const int32_t k = int32_t(m_iOutfit) - 1;
    if (k < 0 || k >= kOutfits) return;
    qvClothesShow(m_apSelected[k], 1);
    qvClothesShow(m_apOver[k], 0);
}

void QVMenuStateChooseClothes::HideOverFrames()
{
    for (WGWidget* frame : m_apOver) qvClothesShow(frame, 0);
}

int32_t QVMenuStateChooseClothes::ChangeSelectedOutfit(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                       void* user)
{
    int32_t k = 0;
    if (!QVMenuUserData_InRange(user, 0, kOutfits - 1, &k)) return event == WGEVENT_BUTTON_RELEASED ? 0 : 1;
    QVMenuStateChooseClothes* state =
        widget ? dynamic_cast<QVMenuStateChooseClothes*>(widget->GetScreen()) : nullptr;
    if (!state) return 1;
    switch (event) {
    case WGEVENT_BUTTON_RELEASED:
        // The range check above holds k to 0 to 3, so this is 1 to 4 and fits the 8-bit field.
        state->m_iOutfit = uint8_t(k + 1);
        state->ShowChosenFrame();
        state->UpdateModel();
        break;
    case WGEVENT_POINTER_ENTERED:
        // Hides all four first, so that at most one hover frame shows whatever the order of the
        // pointer's events.
        state->HideOverFrames();
        qvClothesShow(state->m_apOver[k], 1);
        break;
    case WGEVENT_POINTER_LEFT:
        state->HideOverFrames();
        break;
    default:
        break;
    }
    return 1;
}
