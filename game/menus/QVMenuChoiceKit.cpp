/*
 * Wraps the managers, the widgets and the running mini game in free functions that keep no state
 * of their own. Texts are fetched by id and appended piece by piece to the caller's buffer, and
 * widgets are narrowed by a run-time cast so that one of the wrong kind is skipped. A workout is
 * prepared by gathering exercise ids in the caller's list, from planned or random sets, and then
 * building the session from that list. Leaving takes two separate calls, the fade and the mode
 * switch, and their timing is up to the caller.
 */
#include "QVMenuChoiceKit.h"

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVMenu.h"
#include "QVMenuScreen.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVState.h"
#include "WGButton.h"
#include "WGDate.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "QVWideText.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVMenuChoiceTimeId = "TIMEESTIMATED";
constexpr const char* kQVMenuChoiceMinutesId = "MN";
constexpr const char* kQVMenuChoiceFadeName = "FadeImage";
constexpr const char* kQVMenuChoiceFadeSprite = "WhiteImage";
constexpr float kQVMenuChoiceFadeSeconds = 1.2f;
constexpr float kQVMenuChoiceScreenSize = 256.0f;

}  // namespace

int32_t QVMenuChoice_CreateScreen(QVMenuScreen* screen, const char* name)
{
    // The 1 travels in the description's user value, which QVMenuScreen::Create reads as the
    // switch for the waves.
    if (!screen) return 0;
    QVMenuScreenDesc desc(name, 1);
    return screen->Create(&desc);
}

QVProfile* QVMenuChoice_Profile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

QVCookieManager* QVMenuChoice_Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }

int32_t QVMenuChoice_ProfileInUse() { return QVMenuChoice_Profile()->GetIsUsed() ? 1 : 0; }

int32_t QVMenuChoice_TodayIsRest()
{
    const WGDate today;
    return QVMenuChoice_Profile()->GetPlanningExType(today) == QV_PLAN_REST ? 1 : 0;
}

const char16_t* QVMenuChoice_Text(const char* id)
{
    const char16_t* text = zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id);
    // The empty text stands in for an id without a translation, so the result can be appended or
    // shown without a check.
    return text ? text : u"";
}

void QVMenuChoice_TwoPartText(char16_t* text, int32_t units, const char* first, const char* second)
{
    if (!text || units <= 0) return;
    // The appends add behind what the buffer already holds, so it must be emptied first or an
    // older text would stay in front.
    text[0] = 0;
    QVWideText_Append(text, units, QVMenuChoice_Text(first));
    QVWideText_Append(text, units, u"\t");
    QVWideText_Append(text, units, QVMenuChoice_Text(second));
}

void QVMenuChoice_TimeText(char16_t* text, int32_t units, int32_t seconds)
{
    if (!text || units <= 0) return;
    // 754 seconds give 12 minutes and a rest of 34, so 34 follows the minutes unit; 720 seconds
    // give a rest of 0 and the text ends at the unit.
    const int32_t minutes = seconds / 60;
    const int32_t rest = seconds - 60 * minutes;
    text[0] = 0;
    QVWideText_Append(text, units, QVMenuChoice_Text(kQVMenuChoiceTimeId));
    QVWideText_Append(text, units, u"\t");
    QVWideText_AppendDecimal(text, units, minutes);
    QVWideText_Append(text, units, QVMenuChoice_Text(kQVMenuChoiceMinutesId));
    if (rest != 0) QVWideText_AppendDecimal(text, units, rest);
}

void QVMenuChoice_SetVisible(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

void QVMenuChoice_SetEnabled(WGWidget* widget, int32_t enabled)
{
    if (widget) widget->SetEnabled(enabled);
}

void QVMenuChoice_SetAlpha(WGWidget* widget, int32_t alpha)
{
    if (!widget) return;
    // A bar spreads its alpha over its pieces.
    if (auto* bar = dynamic_cast<WGExtensibleImage*>(widget)) bar->SetAlpha(alpha);
    else widget->SetAlpha(alpha);
}

void QVMenuChoice_SetColor(WGWidget* widget, const Color& color)
{
    if (widget) widget->SetColor(color);
}

void QVMenuChoice_SetTextColor(WGWidget* widget, const Color& color)
{
    // The cast also gives null for a null widget, so one test covers both a missing widget and one
    // of another class. The sprite and label setters below rely on the same rule.
    if (auto* button = dynamic_cast<WGButton*>(widget)) button->SetTextColor(color);
}

void QVMenuChoice_SetSprite(WGWidget* widget, const char* sprite)
{
    if (auto* image = dynamic_cast<WGImage*>(widget)) image->SetSprite(sprite);
}

void QVMenuChoice_SetButtonSprite(WGWidget* widget, const char* sprite, int32_t widgetState)
{
    if (auto* button = dynamic_cast<WGButton*>(widget)) button->SetSprite(sprite, WidgetState(widgetState));
}

void QVMenuChoice_SetBarSprites(WGWidget* bar, const char* left, const char* mid, const char* right)
{
    auto* image = dynamic_cast<WGExtensibleImage*>(bar);
    if (!image) return;
    const char* names[3] = {left, mid, right};
    // Pieces 0, 1 and 2 take the left, middle and right sprite; a missing piece is skipped and the
    // others are still set.
    for (int32_t i = 0; i < 3; ++i)
        if (WGImage* piece = image->GetPiece(i)) piece->SetSprite(names[i]);
}

void QVMenuChoice_SetLabelText(WGWidget* label, const char16_t* text)
{
    // Since the label keeps the pointer, the caller's buffer must outlive the label or its next
    // text. A buffer local to the calling function would leave it dangling.
    if (auto* l = dynamic_cast<WGLabel*>(label)) l->SetText(text, 1, 0, -1.0f);
}

void QVMenuChoice_SetLabelTextFromID(WGWidget* label, const char* id)
{
    if (auto* l = dynamic_cast<WGLabel*>(label)) l->SetTextFromID(id, 1, 0, -1.0f);
}

QVCoach* QVMenuChoice_Coach(QVState* state)
{
    QVMenu* menu = QVMenu::FromState(state);
    return menu ? menu->GetCoach() : nullptr;
}

void QVMenuChoice_ShowCoach(QVState* state, const char* animation, int32_t fromStart)
{
    QVCoach* coach = QVMenuChoice_Coach(state);
    if (!coach) return;
    // The coach is placed and given its animation before being displayed, so it does not show up
    // in an earlier pose. Without fromStart the animation's frame is not touched here.
    coach->Init(zu_vector3d(0.0f, 0.0f, 0.0f), 0, 0, 0);
    coach->PlayAnim(const_cast<char*>(animation), nullptr);
    if (fromStart) coach->SetAnimFrame(const_cast<char*>(animation), 0.0f);
    QVMenu::SetEntityDisplayed(coach, 1);
}

void QVMenuChoice_HideCoach(QVState* state)
{
    QVMenu::SetEntityDisplayed(QVMenuChoice_Coach(state), 0);
}

void QVMenuChoice_SetCamera(float x, float y, float z, int32_t ax, int32_t ay, int32_t az)
{
    if (!g_pMiniGame) return;
    g_pMiniGame->m_vCameraPosition = zu_vector3d(x, y, z);
    g_pMiniGame->m_iCameraAngle[0] = ax;
    g_pMiniGame->m_iCameraAngle[1] = ay;
    g_pMiniGame->m_iCameraAngle[2] = az;
}

void QVMenuChoice_AppendSet(QVIdList* ids, const AdvisedExercise* set)
{
    if (!ids || !set) return;
    // The ids go in at the end of the list with no test for duplicates, so a set appended twice is
    // in the list twice.
    for (int32_t id : set->m_aExerciseIds) ids->add(id);
}

void QVMenuChoice_AppendPlannedSets(QVIdList* ids)
{
    QVProfile* profile = QVMenuChoice_Profile();
    // A slot without a planned set gives null, which QVMenuChoice_AppendSet skips; with all four
    // sets present the list grows by 4 x 4 = 16 ids.
    for (int32_t i = 0; i < kQVPlannedSets; ++i) QVMenuChoice_AppendSet(ids, profile->GetNextAdviseEx(i));
}

void QVMenuChoice_AppendRandomSet(QVIdList* ids, int32_t advisedType, int32_t level)
{
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    // Both numbers are cast to their enums without a range check, so the caller must pass valid
    // values.
    QVMenuChoice_AppendSet(ids, sets->GetRandomAdvExercise(eAdvisedType(advisedType), eLevel(level)));
}

void QVMenuChoice_BuildSession(QVIdList* ids)
{
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    // The order matters: the session must exist before its sequence is selected, and
    // GetCurrentSequence depends on the index set just before. The null test covers a session that
    // has no current sequence.
    sessions->CreateSessionFromExercisesList(ids);
    sessions->SetCurrentSequenceIndex(0);
    if (QVSequence* sequence = sessions->GetCurrentSequence()) sequence->SetCurrentExerciseIndex(0);
}

int32_t QVMenuChoice_FadeOut(WGScreen* screen)
{
    if (!screen) return 0;
    WGImage::Desc desc;
    desc.name = kQVMenuChoiceFadeName;
    desc.spriteName = kQVMenuChoiceFadeSprite;
    desc.x = 0.0f;
    desc.y = 0.0f;
    desc.z = zu_driver::getznearlimit();
    desc.width = kQVMenuChoiceScreenSize;
    desc.height = kQVMenuChoiceScreenSize;
    // Alpha 0 makes the image start out invisible, and the fade below brings it up to 255.
    desc.color = Color{0, 0, 0, 0};
    auto* image = new WGImage();
    // AddWidget is not tried when Create fails. In both failures the image is still owned here and
    // must be deleted; once added, it is left to the screen.
    if (image->Create(&desc) == 0 || screen->AddWidget(image) == 0) {
        delete image;
        return 0;
    }
    // This starts the fade and returns at once, so a caller that wants it seen in full has to wait
    // the 1.2 seconds before leaving.
    image->Fade(255, kQVMenuChoiceFadeSeconds, nullptr, nullptr);
    return 1;
}

void QVMenuChoice_LeaveFor(int32_t mode)
{
    // The mode goes first, so that it is already set when the level acts on the quit request. The
    // value is stored as given, without a range check.
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_iMode = mode;
    if (g_pMiniGame && g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->setflagquit(0);
}
