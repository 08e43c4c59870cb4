// "MusicRoom": the music player on the way into a workout. It lists the
// training musics with their numbers, titles and lengths, plays the chosen
// one in a loop with play and pause, previous and next track, the elapsed
// time and a progress bar ("MusicTimer", looping with the track), and
// either goes back to the room choice or launches the workout with the
// chosen music: the cookie "Music", the jingle "LaunchFitness", the screen
// fading to white, and once the jingle has ended the workout scene.
//
// Decisions of this module:
// - The rows, the lengths and the track arithmetic are made for ten
//   musics; a shorter catalogue shows only the rows of the musics it has
//   (the others hidden and never started), and previous and next wrap over
//   those. Without any training music nothing plays.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuChoiceKit.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGTimer;
class WGWidget;

constexpr int32_t kQVMusicRoomTracks = 10;

class QVMenuStateMusicRoom : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateMusicRoom();
    // The timer (the widgets are the screen's).
    ~QVMenuStateMusicRoom() override;

    // The screen; the menu's ambient sound stopped when ten musics are
    // there to play.
    void InitState() override;
    // The time label, the progress bar, and the workout once the launch
    // jingle has ended.
    void UpdateState() override;
    // The progress bar's sprite at its full width again.
    void EndState() override;
    // The widgets of "config/Screen/MusicRoom", the rows, track 0 playing;
    // 0 when the file cannot be read.
    int32_t CreateLogos() override;

    // Lights the hovered row (-1: none) and the current track's row.
    void UpdateFocus(int32_t hovered);
    // Plays track t from its start (nothing for a track the catalogue does
    // not have).
    void StartTrack(int32_t track);
    // Plays or pauses the current track.
    void TogglePlaying();
    // The number of tracks the room offers (at most ten).
    int32_t GetTrackCount() const { return m_iTrackCount; }

    // Pointer over a row (user data: the row, 0 to 9): lit; press: played.
    static QVMenuCallback MusicItemCallback;
    // Press: -1 the previous track, 1 the next one, else play or pause.
    static QVMenuCallback MusicPlayerCallback;
    // Release: "0" back to the room choice, else the workout launched.
    static QVMenuCallback MusicNextPrevCallback;

    // The tracks' lengths in seconds, track 0 first.
    static const int32_t sc_aTrackDurations[kQVMusicRoomTracks];

    // Fields, in declared order.
    WGWidget* m_pCurrentTrackTime;
    char16_t m_wCurrentTrackTime[6];
    WGWidget* m_pCurrentTrackName;
    WGWidget* m_pMusicPlayPause;
    WGWidget* m_pMusicPauseUnfocus;
    WGWidget* m_pMusicProgressBar;
    WGWidget* m_apList[kQVMusicRoomTracks];
    WGWidget* m_apMusicTrack[kQVMusicRoomTracks];
    WGWidget* m_apTrackNumber[kQVMusicRoomTracks];
    WGWidget* m_apTrackTitle[kQVMusicRoomTracks];
    WGWidget* m_apTrackDuration[kQVMusicRoomTracks];
    char16_t m_awTrackNumber[kQVMusicRoomTracks][3];
    char16_t m_awTrackTitle[kQVMusicRoomTracks][kQVMenuChoiceTextUnits];
    char16_t m_awTrackDuration[kQVMusicRoomTracks][5];
    int32_t m_iCurrentTrack;
    int32_t m_bPlaying;
    WGTimer* m_pMusicTimer;
    float m_fProgressBarWidth;
    float m_fProgressSpriteWidth;
    int32_t m_bLaunch;
    int32_t m_iTrackCount;

private:
    void ApplyPlayerLook();
};
