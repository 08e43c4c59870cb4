/*
 * Lets the player pick one of three faces and shows the matching trainee in the 3D scene. The sex
 * and the current face come from cookies in InitState, the face then lives in m_iAvatar, and
 * EndState writes it back. ChangeSelectedFace changes that index on a release and has
 * ShowChosenFrame and ShowTrainee redraw from it. The selected frames follow the choice, while the
 * over frames follow the pointer.
 */
#include "QVMenuStateChooseAvatar.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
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

// The position is the avatar number, used for the cookie, the trainee and the callback's user
// data; the widget names count from 1 instead.
const char* const QVMenuStateChooseAvatar::sc_aFaceIds[kFaces] = {"_European_Head", "_African_Head",
                                                                  "_Asian_Head"};

namespace {

constexpr const char* kQVAvatarSource = "QVMenuStateChooseAvatar";
constexpr const char* kQVAvatarScreenName = "MenuChooseAvatarScreen";
constexpr const char* kQVAvatarBadSkin = "Invalid skin color used in 'SelectSkinColor()'";
constexpr const char* kQVAvatarCookie = "Avatar";
constexpr const char* kQVAvatarSexCookie = "Sex";
constexpr const char* kQVAvatarWomanAnim = "FEMALE_STAND_WAIT";
constexpr const char* kQVAvatarManAnim = "MALE_STAND_WAIT";
constexpr int32_t kQVAvatarOutfit = 1;

// The camera by sex: a woman's, then anyone else's.
constexpr float kQVAvatarCameraPos[2][3] = {{-35.791618f, -164.538025f, -135.391556f},
                                            {-37.959797f, -168.791107f, -150.40625f}};
constexpr int32_t kQVAvatarCameraAngles[2][3] = {{-105, 3715, 0}, {25, 3725, 0}};

constexpr float kQVAvatarFrameSpeed = 0.002f;
constexpr float kQVAvatarFadeSpeed = 0.003f;

void qvAvatarShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

// "Face" / "BackFace" + i + suffix, i = 1 to 3.
void qvAvatarName(char* out, size_t size, const char* word, int32_t i, const char* suffix)
{
    std::snprintf(out, size, "%s%d%s", word, int(i), suffix);
}

}  // namespace

QVMenuStateChooseAvatar::QVMenuStateChooseAvatar()
    : QVMenuScreen(), QVState(), m_iSex(1), m_iAvatar(0), m_apFaces{}, m_apSelected{}, m_apOver{},
      m_pTrainee(nullptr), m_pPrevious(nullptr), m_pNext(nullptr), m_pHelp(nullptr), m_pTitle(nullptr),
      m_pFaceLabel(nullptr), m_pFaceLabelImage(nullptr)
{
}

QVMenuStateChooseAvatar::~QVMenuStateChooseAvatar() {}

// Sex 0 with avatar 2 gives "Male_Asian_Head"; any other sex value gives the "Female" prefix. An
// avatar outside 0 to 2 or an unusable buffer gives null, and a name too long for the buffer is
// cut.
const char* QVMenuStateChooseAvatar::GetFaceSprite(int32_t sex, int32_t avatar, char* out, int32_t size)
{
    if (!out || size <= 0 || avatar < 0 || avatar >= kFaces) return nullptr;
    std::snprintf(out, size_t(size), "%s%s", sex != 0 ? "Female" : "Male", sc_aFaceIds[avatar]);
    return out;
}

void QVMenuStateChooseAvatar::InitState()
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    // Both cookies are read before Create, because Create calls CreateLogos, which picks the face
    // sprites by m_iSex.
    m_iAvatar = cookies->GetPropertyInt(kQVAvatarCookie);
    m_iSex = cookies->GetPropertyInt(kQVAvatarSexCookie);

    QVMenuScreenDesc desc(kQVAvatarScreenName, 1);
    Create(&desc);

    QVMenu::PlaceTraineesAtOrigin(QVMenu::FromState(this));
    const int32_t view = m_iSex == SEX_WOMAN ? 0 : 1;
    QVMenuChoice_SetCamera(kQVAvatarCameraPos[view][0], kQVAvatarCameraPos[view][1], kQVAvatarCameraPos[view][2],
                           kQVAvatarCameraAngles[view][0], kQVAvatarCameraAngles[view][1],
                           kQVAvatarCameraAngles[view][2]);
    InitMove();
    // Stops a cookie value of 3 or more before the frames and the trainee are chosen with it.
    if (m_iAvatar >= kFaces) throw QVException(kQVAvatarBadSkin, kQVAvatarSource, __LINE__);
    ShowChosenFrame();
    ShowTrainee();
}

void QVMenuStateChooseAvatar::InitMove()
{
    AddEntrySlide(kQVAvatarFrameSpeed, m_pPrevious, m_pNext, m_pHelp, m_pTitle);
    WGWidget* const faded[] = {m_pFaceLabelImage, m_pFaceLabel};
    // The label fades in an animator of its own because its speed differs: 0.003 against 0.002, so
    // it finishes before the slides.
    AddEntryFade(kQVAvatarFadeSpeed, faded, 2);
}

void QVMenuStateChooseAvatar::UpdateState()
{
    // Done each frame without waiting for the entry animators, so the faces can answer the pointer
    // while the buttons are still sliding in.
    zu_singleton<WGScreenManager>::getinstance()->SetIsGUIInputEnabled(1);
}

void QVMenuStateChooseAvatar::EndState()
{
    QVMenu::HideTrainees(QVMenu::FromState(this));
    // The choice reaches the cookie only here, so it is kept whichever way the state is left.
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVAvatarCookie, m_iAvatar);
}

int32_t QVMenuStateChooseAvatar::CreateLogos()
{
    if (AddWidgets(QVDisc::kScreenChooseAvatar, nullptr) == 0) return 0;
    // 48 characters are ample: "BackFace1ImageSelected" takes 22 and "Female_European_Head" 20.
    char name[48];
    char sprite[48];
    for (int32_t a = 0; a < kFaces; a++) {
        // For a = 0 the three names are "Face1Image", "BackFace1ImageSelected" and
        // "BackFace1ImageOver".
        qvAvatarName(name, sizeof(name), "Face", a + 1, "Image");
        m_apFaces[a] = dynamic_cast<WGImage*>(FindWidget(name));
        if (m_apFaces[a] && GetFaceSprite(m_iSex, a, sprite, int32_t(sizeof(sprite))))
            m_apFaces[a]->SetSprite(sprite);
        qvAvatarName(name, sizeof(name), "BackFace", a + 1, "ImageSelected");
        m_apSelected[a] = FindWidget(name);
        // Both frames start hidden; InitState shows the chosen one after Create.
        qvAvatarShow(m_apSelected[a], 0);
        qvAvatarName(name, sizeof(name), "BackFace", a + 1, "ImageOver");
        m_apOver[a] = FindWidget(name);
        qvAvatarShow(m_apOver[a], 0);
    }
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("HelpButton");
    m_pTitle = FindWidget("TitleLabel");
    m_pFaceLabel = FindWidget("FaceLabel");
    m_pFaceLabelImage = FindWidget("FaceLabelImage");
    return 1;
}

void QVMenuStateChooseAvatar::ShowChosenFrame()
{
    for (WGWidget* frame : m_apSelected) qvAvatarShow(frame, 0);
    // An index outside 0 to 2 leaves all the selected frames hidden.
    if (m_iAvatar < 0 || m_iAvatar >= kFaces) return;
    qvAvatarShow(m_apSelected[m_iAvatar], 1);
    // A release comes with the pointer on the face, so its over frame may be showing and must give
    // way to the selected one.
    qvAvatarShow(m_apOver[m_iAvatar], 0);
}

void QVMenuStateChooseAvatar::HideOverFrames()
{
    for (WGWidget* frame : m_apOver) qvAvatarShow(frame, 0);
}

void QVMenuStateChooseAvatar::ShowTrainee()
{
    QVMenu* menu = QVMenu::FromState(this);
    // Cleared first, so that without a menu or a matching trainee no earlier one remains in the
    // field.
    m_pTrainee = nullptr;
    if (!menu) return;
    // The trainee shown before must go, or two would stand in the same place.
    QVMenu::HideTrainees(menu);
    m_pTrainee = menu->GetTrainee(eSex(m_iSex), eAvatar(m_iAvatar));
    if (!m_pTrainee) return;
    m_pTrainee->PlayAnim(const_cast<char*>(m_iSex == SEX_WOMAN ? kQVAvatarWomanAnim : kQVAvatarManAnim), nullptr);
    m_pTrainee->SetKit(kQVAvatarOutfit, 0);
    QVMenu::SetEntityDisplayed(m_pTrainee, 1);
}

int32_t QVMenuStateChooseAvatar::ChangeSelectedFace(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                    void* user)
{
    int32_t k = 0;
    // Only indices 0 to 2 are accepted, which keeps the array accesses below in range.
    if (!QVMenuUserData_InRange(user, 0, kFaces - 1, &k)) return 0;
    QVMenuStateChooseAvatar* state = widget ? dynamic_cast<QVMenuStateChooseAvatar*>(widget->GetScreen()) : nullptr;
    if (!state) return 1;
    switch (event) {
    case WGEVENT_BUTTON_RELEASED:
        // Must be set before the two calls that follow, since both read it.
        state->m_iAvatar = k;
        state->ShowChosenFrame();
        state->ShowTrainee();
        break;
    case WGEVENT_POINTER_ENTERED:
        // Clearing all the frames first leaves at most one lit, even if the pointer enters a face
        // before the last one reports its leaving. The chosen face gets no over frame.
        state->HideOverFrames();
        if (k != state->m_iAvatar) qvAvatarShow(state->m_apOver[k], 1);
        break;
    case WGEVENT_POINTER_LEFT:
        state->HideOverFrames();
        break;
    default:
        break;
    }
    return 1;
}
