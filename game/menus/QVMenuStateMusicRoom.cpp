/*
 * Runs a music player screen from which the user goes back or on to a workout. CreateLogos fills
 * the rows and starts track 0; the row and player callbacks then go through StartTrack or
 * TogglePlaying, and both end in ApplyPlayerLook, which brings button, sound and timer in line
 * with m_bPlaying. UpdateState draws the clock and the progress bar from the timer, not from the
 * sound, so the two have to start and pause together. A launch is spread over time: the callback
 * sets m_bLaunch and plays a jingle, and UpdateState leaves once that has stopped.
 */
#include "QVMenuStateMusicRoom.h"

#include <cstdio>
#include <initializer_list>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenuUserData.h"
#include "QVMusic.h"
#include "QVMusicManager.h"
#include "QVWideText.h"
#include "WGButton.h"
#include "WGCursor.h"
#include "WGImage.h"
#include "WGSoundManager.h"
#include "WGSprite.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "zu_numeric.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVMusicRoomScreen = "MusicScreen";
constexpr const char* kQVMusicRoomFile = "config/Screen/MusicRoom";
constexpr const char* kQVMusicRoomTimer = "MusicTimer";
constexpr const char* kQVMusicRoomAmbient = "Ambient";
constexpr const char* kQVMusicRoomJingle = "LaunchFitness";
constexpr const char* kQVMusicRoomCookie = "Music";

// Null for a missing widget or one on another kind of screen; the callbacks then return 1 without
// doing anything.
QVMenuStateMusicRoom* qvMusicRoomOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateMusicRoom*>(widget->GetScreen()) : nullptr;
}

QVMusicManager* qvMusicRoomMusics() { return zu_singleton<QVMusicManager>::getinstance(); }

WGSoundManager* qvMusicRoomSounds() { return zu_singleton<WGSoundManager>::getinstance(); }

// "m:ss" of the seconds into a short field (cut to its units).
void qvMusicRoomTime(char16_t* field, int32_t units, int32_t seconds)
{
    char16_t text[kWGTextSize] = {};
    WGUtils::SetTimeString(text, seconds, u":");
    // The text is appended, so the field has to be emptied first or the old time would stay in
    // front.
    field[0] = 0;
    QVWideText_Append(field, units, text);
}

// Widths of an image and of its sprite.
WGSprite* qvMusicRoomSprite(WGWidget* widget)
{
    auto* image = dynamic_cast<WGImage*>(widget);
    return image ? image->GetSprite() : nullptr;
}

}  // namespace

// Each length serves as the row's label, the timer's loop length and the divisor of the progress
// fraction, so it has to match the music at that index and must not be 0.
const int32_t QVMenuStateMusicRoom::sc_aTrackDurations[kQVMusicRoomTracks] = {124, 134, 128, 117, 121,
                                                                             120, 118, 125, 120, 120};

QVMenuStateMusicRoom::QVMenuStateMusicRoom()
    : QVState(), QVMenuScreen(), m_pCurrentTrackTime(nullptr), m_wCurrentTrackTime(), m_pCurrentTrackName(nullptr),
      m_pMusicPlayPause(nullptr), m_pMusicPauseUnfocus(nullptr), m_pMusicProgressBar(nullptr), m_apList(),
      m_apMusicTrack(), m_apTrackNumber(), m_apTrackTitle(), m_apTrackDuration(), m_awTrackNumber(),
      m_awTrackTitle(), m_awTrackDuration(), m_iCurrentTrack(-1), m_bPlaying(0), m_pMusicTimer(new WGTimer()),
      m_fProgressBarWidth(0.0f), m_fProgressSpriteWidth(0.0f), m_bLaunch(0), m_iTrackCount(0)
{
    m_pMusicTimer->Init(0.0f, 1, 0, kQVMusicRoomTimer, 0, nullptr, nullptr, nullptr, nullptr);
}

QVMenuStateMusicRoom::~QVMenuStateMusicRoom()
{
    delete m_pMusicTimer;
    m_pMusicTimer = nullptr;
}

void QVMenuStateMusicRoom::InitState()
{
    QVMenuChoice_CreateScreen(this, kQVMusicRoomScreen);
    WGSoundManager* sounds = qvMusicRoomSounds();
    // Asks for exactly ten musics; with any other number the ambient sound is left as it is.
    if (qvMusicRoomMusics()->GetNbMusicsTraining() == kQVMusicRoomTracks && sounds->IsPlaying(kQVMusicRoomAmbient))
        sounds->StopSound(kQVMusicRoomAmbient);
}

int32_t QVMenuStateMusicRoom::CreateLogos()
{
    if (AddWidgets(kQVMusicRoomFile, nullptr) == 0) return 0;
    m_pCurrentTrackTime = FindWidget("CurrentTrackTime");
    m_pCurrentTrackName = FindWidget("CurrentTrackName");
    m_pMusicPlayPause = FindWidget("MusicPlayPause");
    m_pMusicPauseUnfocus = FindWidget("MusicPauseUnfocus");
    m_pMusicProgressBar = FindWidget("MusicProgressBar");
    // The full widths are read before UpdateState scales them, as each later width is a fraction
    // of these two.
    if (m_pMusicProgressBar) m_fProgressBarWidth = m_pMusicProgressBar->GetWidth();
    if (WGSprite* sprite = qvMusicRoomSprite(m_pMusicProgressBar)) m_fProgressSpriteWidth = sprite->GetWidth();
    QVMenuChoice_SetLabelText(m_pCurrentTrackTime, m_wCurrentTrackTime);

    QVMusicManager* musics = qvMusicRoomMusics();
    const int32_t available = musics->GetNbMusicsTraining();
    // Limits the count to the rows there are: -1 gives 0, 7 stays 7, 12 gives 10.
    m_iTrackCount = available < 0 ? 0 : available > kQVMusicRoomTracks ? kQVMusicRoomTracks : available;
    char name[64];
    auto find = [&](const char* word, int32_t i) {
        std::snprintf(name, sizeof name, "%s%d", word, int(i));
        return FindWidget(name);
    };
    for (int32_t i = 0; i < kQVMusicRoomTracks; ++i) {
        m_apList[i] = find("List", i);
        m_apMusicTrack[i] = find("MusicTrack", i);
        m_apTrackNumber[i] = find("TrackNumber", i);
        m_apTrackTitle[i] = find("TrackTitle", i);
        m_apTrackDuration[i] = find("TrackDuration", i);
        m_awTrackNumber[i][0] = 0;
        // Rows count from 1 on screen, and the longest number, "10", fills the three units with
        // its terminator.
        QVWideText_AppendDecimal(m_awTrackNumber[i], 3, i + 1);
        m_awTrackTitle[i][0] = 0;
        // A row without a music keeps an empty title.
        if (QVMusic* music = i < m_iTrackCount ? musics->GetTrainingMusic(i) : nullptr)
            QVWideText_AppendAscii(m_awTrackTitle[i], kQVMenuChoiceTextUnits, music->GetMusicName());
        qvMusicRoomTime(m_awTrackDuration[i], 5, sc_aTrackDurations[i]);
        QVMenuChoice_SetLabelText(m_apTrackNumber[i], m_awTrackNumber[i]);
        QVMenuChoice_SetLabelText(m_apTrackTitle[i], m_awTrackTitle[i]);
        QVMenuChoice_SetLabelText(m_apTrackDuration[i], m_awTrackDuration[i]);
        if (i >= m_iTrackCount)
            for (WGWidget* w : {m_apList[i], m_apMusicTrack[i], m_apTrackNumber[i], m_apTrackTitle[i],
                                m_apTrackDuration[i]}) {
                QVMenuChoice_SetVisible(w, 0);
                QVMenuChoice_SetEnabled(w, 0);
            }
    }
    // The pointer areas over the rows have names of their own.
    for (int32_t i = m_iTrackCount; i < kQVMusicRoomTracks; ++i)
        if (WGWidget* area = find("TrackArea", i)) {
            area->SetVisible(0);
            area->SetEnabled(0);
        }

    m_bPlaying = 0;
    if (m_iTrackCount > 0) {
        // Comes after the loop because StartTrack shows the title buffer filled there and refuses
        // tracks beyond m_iTrackCount.
        StartTrack(0);
    } else {
        // With no music, index 0 merely gives UpdateState a valid length to divide by;
        // ApplyPlayerLook pauses the timer and leaves the sounds alone.
        m_iCurrentTrack = 0;
        UpdateFocus(-1);
        ApplyPlayerLook();
    }
    return 1;
}

// Repaints all rows at each call, so no earlier highlight needs undoing. With track 2 current, a
// hovered 4 lights rows 2 and 4, and -1 leaves just row 2 lit.
void QVMenuStateMusicRoom::UpdateFocus(int32_t hovered)
{
    for (int32_t i = 0; i < kQVMusicRoomTracks; ++i) {
        const bool lit = i == hovered || i == m_iCurrentTrack;
        if (lit) {
            QVMenuChoice_SetBarSprites(m_apList[i], "MusicItemFocusLeft", "MusicItemFocusMid", "MusicItemFocusRight");
            QVMenuChoice_SetSprite(m_apMusicTrack[i], "MusicItemTrackFocus");
        } else {
            QVMenuChoice_SetBarSprites(m_apList[i], "MusicItemLeft", "MusicItemMid", "MusicItemRight");
            QVMenuChoice_SetSprite(m_apMusicTrack[i], "MusicItemTrack");
        }
        const Color& text = lit ? kQVMenuChoiceWhite : kQVMenuChoiceDarkText;
        QVMenuChoice_SetColor(m_apTrackNumber[i], kQVMenuChoiceWhite);
        QVMenuChoice_SetColor(m_apTrackTitle[i], text);
        QVMenuChoice_SetColor(m_apTrackDuration[i], text);
    }
}

void QVMenuStateMusicRoom::ApplyPlayerLook()
{
    // The button shows what a press will do, so it carries the pause picture while the music
    // plays.
    const char* focused = m_bPlaying ? "MusicPauseFocus" : "MusicPlayFocus";
    QVMenuChoice_SetButtonSprite(m_pMusicPlayPause, focused, WIDGET_FOCUSED);
    QVMenuChoice_SetButtonSprite(m_pMusicPlayPause, focused, WIDGET_ACTIVATED);
    QVMenuChoice_SetButtonSprite(m_pMusicPlayPause, "EmptyField", WIDGET_UNFOCUSED);
    QVMenuChoice_SetVisible(m_pMusicPauseUnfocus, m_bPlaying);
    if (m_iTrackCount > 0)
        if (QVMusic* music = qvMusicRoomMusics()->GetCurrentMusic())
            qvMusicRoomSounds()->SetSoundPaused(music->GetMusicID(), !m_bPlaying);
    // Paused along with the sound, so that the clock and the bar stand still with the music.
    m_pMusicTimer->SetPaused(!m_bPlaying);
}

void QVMenuStateMusicRoom::StartTrack(int32_t track)
{
    if (track < 0 || track >= m_iTrackCount) return;
    m_iCurrentTrack = track;
    // TogglePlaying at the end flips this to 1. Without the reset, choosing a track while another
    // plays would leave the new one paused.
    m_bPlaying = 0;
    QVMenuChoice_SetLabelText(m_pCurrentTrackName, m_awTrackTitle[track]);
    UpdateFocus(-1);

    QVMusicManager* musics = qvMusicRoomMusics();
    musics->StopCurrentMusic();
    musics->SetCurrentTrainingMusic(track);
    musics->PlayCurrentMusic();

    // Init gives the timer the new track's length, so that it loops with the music; Restart then
    // counts from the start.
    m_pMusicTimer->Init(float(sc_aTrackDurations[track]), 1, 0, kQVMusicRoomTimer, 0, nullptr, nullptr, nullptr,
                        nullptr);
    m_pMusicTimer->Restart();
    TogglePlaying();
}

void QVMenuStateMusicRoom::TogglePlaying()
{
    m_bPlaying = !m_bPlaying;
    ApplyPlayerLook();
}

void QVMenuStateMusicRoom::UpdateState()
{
    const float elapsed = m_pMusicTimer->GetElapsedTime();
    // Adding 1 shows the second being played: "0:01" at 0 s and "1:02" at 61 s.
    qvMusicRoomTime(m_wCurrentTrackTime, 6, zu_ftoi(elapsed) + 1);
    QVMenuChoice_SetLabelText(m_pCurrentTrackTime, m_wCurrentTrackTime);

    if (m_iCurrentTrack >= 0 && m_iCurrentTrack < kQVMusicRoomTracks) {
        // At 62 s of a 124 s track the fraction is 0.5. It is applied to the stored full widths,
        // since scaling the current ones would shrink the bar further at each call.
        const float fraction = elapsed / float(sc_aTrackDurations[m_iCurrentTrack]);
        if (m_pMusicProgressBar) m_pMusicProgressBar->SetWidth(m_fProgressBarWidth * fraction);
        if (WGSprite* sprite = qvMusicRoomSprite(m_pMusicProgressBar))
            sprite->SetWidth(m_fProgressSpriteWidth * fraction);
    }

    if (m_bLaunch && !qvMusicRoomSounds()->IsPlaying(kQVMusicRoomJingle)) QVMenuChoice_LeaveFor(QV_MODE_FITNESS);
}

void QVMenuStateMusicRoom::EndState()
{
    // Undoes the scaling done in UpdateState, because CreateLogos takes the width it finds on the
    // sprite as the full one.
    if (WGSprite* sprite = qvMusicRoomSprite(m_pMusicProgressBar)) sprite->SetWidth(m_fProgressSpriteWidth);
}

int32_t QVMenuStateMusicRoom::MusicItemCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateMusicRoom* state = qvMusicRoomOf(widget);
    int32_t row = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVMusicRoomTracks - 1, &row)) return 1;
    // The range test above allows all ten rows; this one turns away those past the end of a
    // shorter catalogue.
    if (row >= state->m_iTrackCount) return 1;
    if (event == WGEVENT_POINTER_ENTERED) state->UpdateFocus(row);
    else if (event == WGEVENT_POINTER_LEFT) state->UpdateFocus(-1);
    else if (event == WGEVENT_BUTTON_PRESSED) state->StartTrack(row);
    return 1;
}

int32_t QVMenuStateMusicRoom::MusicPlayerCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                  void* user)
{
    QVMenuStateMusicRoom* state = qvMusicRoomOf(widget);
    if (!state || event != WGEVENT_BUTTON_PRESSED) return 1;
    const int32_t n = state->m_iTrackCount;
    if (n <= 0) return 1;
    const int32_t step = QVMenuUserData_Int(user);
    // Adding n before subtracting 1 keeps the value from going negative: with 7 tracks, 0 steps
    // back to 6 % 7 = 6. Going forward, 6 leads to 7 % 7 = 0. The test for n above also prevents a
    // division by 0.
    if (step == -1) state->StartTrack((state->m_iCurrentTrack + n - 1) % n);
    else if (step == 1) state->StartTrack((state->m_iCurrentTrack + 1) % n);
    else state->TogglePlaying();
    return 1;
}

int32_t QVMenuStateMusicRoom::MusicNextPrevCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                    void* user)
{
    QVMenuStateMusicRoom* state = qvMusicRoomOf(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    QVMusicManager* musics = qvMusicRoomMusics();
    WGSoundManager* sounds = qvMusicRoomSounds();
    if (QVMenuUserData_Int(user) != 0) {
        state->m_bLaunch = 1;
        // The id is stored before the music is stopped, so the cookie does not depend on what
        // stopping does to the current music.
        QVMenuChoice_Cookies()->SetPropertyInt(kQVMusicRoomCookie, musics->GetCurrentMusicID());
        musics->StopCurrentMusic();
        sounds->PlaySound(kQVMusicRoomJingle, 0, 0, 1.0f, nullptr, 0.0f);
        zu_singleton<WGCursor>::getinstance()->SetVisible(0, 0);
        return QVMenuChoice_FadeOut(state);
    }
    musics->StopCurrentMusic();
    // The ambient sound may still be running, as InitState stops it in one case only, so it is not
    // started a second time.
    if (!sounds->IsPlaying(kQVMusicRoomAmbient)) sounds->PlaySound(kQVMusicRoomAmbient, 1, 0, 1.0f, nullptr, 0.0f);
    return ChangeMenuScreen(widget, event, button, const_cast<char*>("ChooseRoom")) ? 1 : 0;
}
