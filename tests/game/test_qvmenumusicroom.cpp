// The music room on the game's disc: the ten rows, track 0 playing on entry
// ("0:01", an empty bar filling in 124 s), previous from 0 and next from 9
// wrapping and resuming from a pause, the pause freezing the bar and the
// time, the rows lit by the pointer and the current track, the way back
// (the ambient sound again only when silent), the launch (cookie, jingle,
// fade, the workout once the jingle has ended), and a shorter catalogue.
#include <string>

#include "QVMenuStateChooseRoom.h"
#include "QVMenuStateMusicRoom.h"
#include "QVMusic.h"
#include "QVMusicManager.h"
#include "WGCursor.h"
#include "WGSoundManager.h"
#include "WGTimer.h"
#include "zu_testkeyfile.h"
#include "qvmenuchoice_rig.h"

namespace {

using QVMusicRoomTest = QVChoiceRig;

// Both helpers look the singleton up on each call instead of keeping a pointer, because the last
// test deletes the music manager and a kept pointer would dangle.
QVMusicManager* qvMusicRoomMusics() { return zu_singleton<QVMusicManager>::getinstance(); }
WGSoundManager* qvMusicRoomSounds() { return zu_singleton<WGSoundManager>::getinstance(); }

// The frames of `seconds` at 16 ms.
int32_t qvMusicRoomFrames(float seconds) { return int32_t(seconds * 1000.0f / 16.0f + 0.5f); }

// A row counts as lit by its sprite alone, so the pointer's row and the current track's row give
// the same answer.
bool qvMusicRoomLit(QVMenuStateMusicRoom* s, int32_t i)
{
    return QVChoiceRig::SpriteOf(s->m_apMusicTrack[i]) == "MusicItemTrackFocus";
}

}  // namespace

TEST_F(QVMusicRoomTest, OpensOnTrackZeroPlayingAndFillsTheBar)
{
    MakeProfile();
    // The ambient sound is started by hand first; otherwise the check after entry that it is
    // silent would pass without the state stopping anything.
    qvMusicRoomSounds()->PlaySound("Ambient", 1, 0, 1.0f, nullptr, 0.0f);
    // An assert, since the loop below indexes ten training musics and would read past a shorter
    // catalogue.
    ASSERT_EQ(qvMusicRoomMusics()->GetNbMusicsTraining(), 10);
    auto* s = Enter(new QVMenuStateMusicRoom());
    EXPECT_FALSE(qvMusicRoomSounds()->IsPlaying("Ambient"));
    EXPECT_EQ(s->GetTrackCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        ASSERT_NE(s->m_apTrackTitle[i], nullptr);
        // Rows are indexed from 0 but numbered from 1 on screen, so row 0 reads "1" and row 9
        // reads "10".
        EXPECT_EQ(LabelText(s->m_apTrackNumber[i]), std::to_string(i + 1));
        EXPECT_EQ(LabelText(s->m_apTrackTitle[i]), qvMusicRoomMusics()->GetTrainingMusic(i)->GetMusicName());
        EXPECT_EQ(s->m_apList[i]->IsVisible(), 1);
    }
    // Durations are shown as minutes and seconds: 124 s gives "2:04", and 117 s gives "1:57".
    EXPECT_EQ(LabelText(s->m_apTrackDuration[0]), "2:04");
    EXPECT_EQ(LabelText(s->m_apTrackDuration[3]), "1:57");
    EXPECT_EQ(s->m_iCurrentTrack, 0);
    EXPECT_EQ(s->m_bPlaying, 1);
    EXPECT_EQ(LabelText(s->m_pCurrentTrackName), LabelText(s->m_apTrackTitle[0]));
    EXPECT_EQ(qvMusicRoomMusics()->m_iCurrentTrainingMusic, 0);
    EXPECT_TRUE(qvMusicRoomSounds()->IsPlaying(qvMusicRoomMusics()->GetCurrentMusic()->GetMusicID()));
    EXPECT_EQ(s->m_pMusicPauseUnfocus->IsVisible(), 1);
    EXPECT_STREQ(dynamic_cast<WGButton*>(s->m_pMusicPlayPause)->GetSpriteName(WIDGET_FOCUSED), "MusicPauseFocus");
    EXPECT_TRUE(qvMusicRoomLit(s, 0));
    EXPECT_FALSE(qvMusicRoomLit(s, 1));

    // The first frame: "0:01" and an empty bar.
    Frame();
    // The label runs one second ahead of the whole seconds elapsed: 0 s reads "0:01", 62 s reads
    // "1:03" and 123.99 s reads "2:04", so the last second matches the track's listed duration.
    EXPECT_EQ(LabelText(s->m_pCurrentTrackTime), "0:01");
    const float full = s->m_fProgressBarWidth;
    // With a full width of zero the half-way check below would compare zero with zero and pass
    // without a bar.
    ASSERT_GT(full, 0.0f);
    EXPECT_LT(s->m_pMusicProgressBar->GetWidth(), full * 0.01f);
    // Half way, then full at 124 s (the timer placed there: a state frame
    // reads it), then round again as the timer loops.
    s->m_pMusicTimer->m_fElapsedTime = 62.0f;
    // Elapsed and remaining are separate fields, so both are moved together and still add up to
    // the 124 s of the track.
    s->m_pMusicTimer->m_fRemainingTime = 62.0f;
    StateFrame();
    EXPECT_NEAR(s->m_pMusicProgressBar->GetWidth(), full * 0.5f, full * 0.001f);
    EXPECT_EQ(LabelText(s->m_pCurrentTrackTime), "1:03");
    s->m_pMusicTimer->m_fElapsedTime = 123.99f;
    // Only 10 ms are left, less than one 16 ms frame, so the next timer update passes the end.
    s->m_pMusicTimer->m_fRemainingTime = 0.01f;
    StateFrame();
    EXPECT_GT(s->m_pMusicProgressBar->GetWidth(), full * 0.999f);
    EXPECT_EQ(LabelText(s->m_pCurrentTrackTime), "2:04");
    // Two frames are 32 ms, which carries the timer past the end and leaves it a few hundredths of
    // a second into the next round: an almost empty bar and "0:01" again.
    Frames(2);
    EXPECT_LT(s->m_pMusicProgressBar->GetWidth(), full * 0.01f);
    EXPECT_EQ(LabelText(s->m_pCurrentTrackTime), "0:01");
    // The sprite follows: its width cut as the bar's.
    s->m_pMusicTimer->m_fElapsedTime = 31.0f;
    // 31 s of 124 s is a quarter, hence the factor 0.25 on the sprite width below.
    s->m_pMusicTimer->m_fRemainingTime = 93.0f;
    StateFrame();

    // The bar's sprite gets its width back when the state ends.
    auto* bar = dynamic_cast<WGImage*>(s->m_pMusicProgressBar);
    ASSERT_NE(bar->GetSprite(), nullptr);
    EXPECT_NEAR(bar->GetSprite()->GetWidth(), s->m_fProgressSpriteWidth * 0.25f, 0.01f);
    // EndState is called directly so that the bar and its sprite can still be read afterwards.
    s->EndState();
    EXPECT_FLOAT_EQ(bar->GetSprite()->GetWidth(), s->m_fProgressSpriteWidth);
}

TEST_F(QVMusicRoomTest, PreviousAndNextWrapAndPauseFreezes)
{
    MakeProfile();
    auto* s = Enter(new QVMenuStateMusicRoom());
    WGWidget* play = s->m_pMusicPlayPause;
    // Pause: the look, the sound and the timer.
    Frames(qvMusicRoomFrames(0.5f));
    // The string carries the action: "-1" steps back, "1" steps forward, and "0" switches between
    // playing and paused. The "5" used further down resumes as well.
    EXPECT_EQ(qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_PRESSED, "0"), 1);
    EXPECT_EQ(s->m_bPlaying, 0);
    EXPECT_EQ(s->m_pMusicPauseUnfocus->IsVisible(), 0);
    EXPECT_STREQ(dynamic_cast<WGButton*>(play)->GetSpriteName(WIDGET_FOCUSED), "MusicPlayFocus");
    EXPECT_STREQ(dynamic_cast<WGButton*>(play)->GetSpriteName(WIDGET_UNFOCUSED), "EmptyField");
    // One frame runs after the pause before the time and width are taken, so the reference values
    // are those of the paused state.
    Frame();
    const std::string time = LabelText(s->m_pCurrentTrackTime);
    const float width = s->m_pMusicProgressBar->GetWidth();
    // Another 1.5 s would take a running timer from about 0.5 s to about 2 s, enough to change the
    // label if the pause did not hold it.
    Frames(qvMusicRoomFrames(1.5f));
    EXPECT_EQ(LabelText(s->m_pCurrentTrackTime), time);
    EXPECT_FLOAT_EQ(s->m_pMusicProgressBar->GetWidth(), width);
    // Resumed from the same point.
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_PRESSED, "5");
    EXPECT_EQ(s->m_bPlaying, 1);
    Frames(qvMusicRoomFrames(0.6f));
    // About 0.5 s before the pause plus 0.6 s after it make 1.1 s, which reads "0:02". A restart
    // from zero would read "0:01", and a timer that had run through the pause "0:03".
    EXPECT_EQ(LabelText(s->m_pCurrentTrackTime), "0:02");

    // Previous from 0 is 9, from a pause too; next from 9 is 0.
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_PRESSED, "0");
    // The line above has paused the music, so this step back must both wrap from 0 to 9 and start
    // playing again.
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_PRESSED, "-1");
    EXPECT_EQ(s->m_iCurrentTrack, 9);
    EXPECT_EQ(s->m_bPlaying, 1);
    // Track 9 lasts 120 s and track 0 lasts 124 s, so the duration shows that the timer was set
    // again for the new track.
    EXPECT_FLOAT_EQ(s->m_pMusicTimer->GetDuration(), 120.0f);
    EXPECT_TRUE(qvMusicRoomLit(s, 9));
    EXPECT_FALSE(qvMusicRoomLit(s, 0));
    Frame();
    EXPECT_EQ(LabelText(s->m_pCurrentTrackTime), "0:01");
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_PRESSED, "1");
    EXPECT_EQ(s->m_iCurrentTrack, 0);
    EXPECT_FLOAT_EQ(s->m_pMusicTimer->GetDuration(), 124.0f);
    // A release does nothing.
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_EQ(s->m_iCurrentTrack, 0);
}

TEST_F(QVMusicRoomTest, RowsLightUnderThePointerAndStartOnAPress)
{
    MakeProfile();
    auto* s = Enter(new QVMenuStateMusicRoom());
    WGWidget* area = s->GetWidgetByName("TrackArea4");
    ASSERT_NE(area, nullptr);
    qvChoiceCall(QVMenuStateMusicRoom::MusicItemCallback, area, WGEVENT_POINTER_ENTERED, "4");
    EXPECT_TRUE(qvMusicRoomLit(s, 4));
    // Two rows are lit at once here: row 4 under the pointer and row 0 as the current track.
    EXPECT_TRUE(qvMusicRoomLit(s, 0));
    EXPECT_TRUE(SameColor(s->m_apTrackTitle[4]->GetColor(), 255, 255, 255, 255));
    EXPECT_TRUE(SameColor(s->m_apTrackTitle[2]->GetColor(), 18, 13, 17, 255));
    qvChoiceCall(QVMenuStateMusicRoom::MusicItemCallback, area, WGEVENT_POINTER_LEFT, "4");
    EXPECT_FALSE(qvMusicRoomLit(s, 4));
    // When the pointer leaves, only its own row goes dark; the current track keeps its light.
    EXPECT_TRUE(qvMusicRoomLit(s, 0));
    // Rows start a track on the press, so a release alone must leave track 0 current.
    qvChoiceCall(QVMenuStateMusicRoom::MusicItemCallback, area, WGEVENT_BUTTON_RELEASED, "4");
    EXPECT_EQ(s->m_iCurrentTrack, 0);
    qvChoiceCall(QVMenuStateMusicRoom::MusicItemCallback, area, WGEVENT_BUTTON_PRESSED, "4");
    EXPECT_EQ(s->m_iCurrentTrack, 4);
    EXPECT_EQ(qvMusicRoomMusics()->m_iCurrentTrainingMusic, 4);
    // Out of range, empty and non-numeric strings are still answered with 1 but change nothing.
    // Track 4 is current at this point, so a bad string read as 0 would show up as a jump to track
    // 0.
    for (const char* user : {"10", "-1", "", "x"})
        EXPECT_EQ(qvChoiceCall(QVMenuStateMusicRoom::MusicItemCallback, area, WGEVENT_BUTTON_PRESSED, user), 1);
    EXPECT_EQ(s->m_iCurrentTrack, 4);
}

TEST_F(QVMusicRoomTest, BackRestartsTheAmbientOnlyWhenSilent)
{
    MakeProfile();
    auto* s = Enter(new QVMenuStateMusicRoom());
    WGWidget* back = s->GetWidgetByName("3DButtonPrevious");
    ASSERT_NE(back, nullptr);
    // The identifier is kept in a string of its own so that the same music can be asked about
    // after the callback has run.
    const std::string music = qvMusicRoomMusics()->GetCurrentMusic()->GetMusicID();
    EXPECT_FALSE(qvMusicRoomSounds()->IsPlaying("Ambient"));
    // The next and previous buttons act on the release, unlike the player buttons and the rows,
    // which act on the press.
    EXPECT_EQ(qvChoiceCall(QVMenuStateMusicRoom::MusicNextPrevCallback, back, WGEVENT_BUTTON_RELEASED, "0"), 1);
    EXPECT_FALSE(qvMusicRoomSounds()->IsPlaying(music.c_str()));
    EXPECT_TRUE(qvMusicRoomSounds()->IsPlaying("Ambient"));
    EXPECT_NE(dynamic_cast<QVMenuStateChooseRoom*>(Pending()), nullptr);

    // Already playing: the same voice goes on.
    WGSoundData* ambient = qvMusicRoomSounds()->GetSoundData("Ambient");
    ASSERT_NE(ambient, nullptr);
    const int32_t voice = ambient->m_iVoice;
    // A voice of zero or more shows that a real one is held, which gives the comparison after the
    // second call its meaning.
    ASSERT_GE(voice, 0);
    qvChoiceCall(QVMenuStateMusicRoom::MusicNextPrevCallback, back, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_TRUE(qvMusicRoomSounds()->IsPlaying("Ambient"));
    EXPECT_EQ(ambient->m_iVoice, voice);
}

TEST_F(QVMusicRoomTest, LaunchWaitsForTheJingleThenStartsTheWorkout)
{
    MakeProfile();
    auto* s = Enter(new QVMenuStateMusicRoom());
    // Two steps forward make track 2 current, so the cookie checked below cannot match merely by
    // holding the first track's 0.
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, s->m_pMusicPlayPause, WGEVENT_BUTTON_PRESSED, "1");
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, s->m_pMusicPlayPause, WGEVENT_BUTTON_PRESSED, "1");
    WGWidget* next = s->GetWidgetByName("3DButtonNext");
    ASSERT_NE(next, nullptr);
    // The mode is cleared so that the later change to 1 can only come from the launch.
    app->m_iMode = 0;
    EXPECT_EQ(qvChoiceCall(QVMenuStateMusicRoom::MusicNextPrevCallback, next, WGEVENT_BUTTON_RELEASED, "1"), 1);
    EXPECT_EQ(s->m_bLaunch, 1);
    EXPECT_EQ(Cookies()->GetPropertyInt("Music"), qvMusicRoomMusics()->GetCurrentMusicID());
    EXPECT_EQ(Cookies()->GetPropertyInt("Music"), 2);
    EXPECT_TRUE(qvMusicRoomSounds()->IsPlaying("LaunchFitness"));
    EXPECT_FALSE(qvMusicRoomSounds()->IsPlaying(qvMusicRoomMusics()->GetTrainingMusic(2)->GetMusicID()));
    WGWidget* fade = s->GetWidgetByName("FadeImage");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(SpriteOf(fade), "WhiteImage");
    EXPECT_FLOAT_EQ(fade->GetWidth(), 256.0f);
    // The white image starts fully transparent and must be opaque, at 255, by the time the jingle
    // ends.
    EXPECT_EQ(fade->GetColor().alpha, 0);

    // Until the jingle ends the menu stays; then mode 1 and the level quits.
    int32_t frames = 0;
    // The limit of 500 frames, 8 s at 16 ms, makes a jingle that never ends fail the frame count
    // below instead of hanging the test.
    while (qvMusicRoomSounds()->IsPlaying("LaunchFitness") && frames < 500) {
        EXPECT_EQ(app->m_iMode, 0);
        EXPECT_FALSE(QuitAsked());
        Frame();
        ++frames;
    }
    // 1.5 s at 16 ms is 93.75 frames, rounded to 94; three frames either way are allowed.
    EXPECT_NEAR(frames, qvMusicRoomFrames(1.5f), 3);
    EXPECT_EQ(fade->GetColor().alpha, 255);
    // The loop stops as soon as the jingle is silent, so one more state frame is run for the state
    // to notice and start the workout.
    StateFrame();
    EXPECT_EQ(app->m_iMode, 1);
    EXPECT_TRUE(QuitAsked());
}

TEST_F(QVMusicRoomTest, AShorterCatalogueHidesTheRowsItLacks)
{
    // Four entries are listed but only three count as training music: the menu music in second
    // place is left out, so "Three" is training track 2 although it is entry 3.
    zu_test_writekeyfile("config/Music/Music.cfgb", {{"MusicCount", "4"},
                                                     {"Music0", "music/training01.snd"},
                                                     {"Name0", "One"},
                                                     {"Music1", "music/menu.snd"},
                                                     {"Name1", "Menu"},
                                                     {"Music2", "music/training02.snd"},
                                                     {"Name2", "Two"},
                                                     {"Music3", "music/training03.snd"},
                                                     {"Name3", "Three"}});
    // The instance is deleted after the file is written and before the state is entered, so that
    // the next lookup builds a manager from the new catalogue.
    zu_singleton<QVMusicManager>::deleteinstance();
    ASSERT_EQ(qvMusicRoomMusics()->GetNbMusicsTraining(), 3);
    MakeProfile();
    qvMusicRoomSounds()->PlaySound("Ambient", 1, 0, 1.0f, nullptr, 0.0f);
    auto* s = Enter(new QVMenuStateMusicRoom());
    // Fewer than ten: the ambient stays.
    EXPECT_TRUE(qvMusicRoomSounds()->IsPlaying("Ambient"));
    EXPECT_EQ(s->GetTrackCount(), 3);
    EXPECT_EQ(LabelText(s->m_apTrackTitle[2]), "Three");
    for (int32_t i = 3; i < 10; ++i) {
        EXPECT_EQ(s->m_apList[i]->IsVisible(), 0) << i;
        EXPECT_EQ(s->m_apTrackTitle[i]->IsVisible(), 0) << i;
        // The pointer areas of the empty rows are disabled as well as their widgets hidden.
        EXPECT_EQ(s->GetWidgetByName(("TrackArea" + std::to_string(i)).c_str())->IsEnabled(), 0) << i;
    }
    WGWidget* play = s->m_pMusicPlayPause;
    // The wrap follows the number of tracks, not the ten rows: back from 0 gives 2, and forward
    // from 2 gives 0.
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_PRESSED, "-1");
    EXPECT_EQ(s->m_iCurrentTrack, 2);
    qvChoiceCall(QVMenuStateMusicRoom::MusicPlayerCallback, play, WGEVENT_BUTTON_PRESSED, "1");
    EXPECT_EQ(s->m_iCurrentTrack, 0);
    // Row 7 exists on the screen but has no track here, so the press must leave track 0 current.
    qvChoiceCall(QVMenuStateMusicRoom::MusicItemCallback, play, WGEVENT_BUTTON_PRESSED, "7");
    EXPECT_EQ(s->m_iCurrentTrack, 0);
    // A few whole frames are run to show that the state also updates with rows left empty.
    Frames(3);
}
