// The roads the program replays, played by the scripted player through the
// whole run of the program (start-up screens, managers, mini games, the
// shut-down) over the game's disc on 16 ms frames, as ./scripts/run.sh runs
// it: either a profile's road (power-on, "ANNA" made, the custom session
// "LEGS" made, the "Advice" screen's custom session, LEGS, room 3, the music
// room's track 2 and its launch; the workout played to its results, A back
// to the menu, which saves, and the profile manager's history, which marks
// today) or the guest's dance (the dance choice's first choreography for
// two, left from the results); the save, the quit.
//
// With ZU_RECORD_ROADS naming a folder, each case writes its timeline there
// ("road.input", "dance.input": game/'s files) with the mimic trace of the
// coach log it saw ("road_mimic.csv", "dance_mimic.csv"); without it the
// cases are skipped (each plays thousands of frames), since the road's own
// test replays the files through the program.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "QVApplication.h"
#include "QVCoachLog.h"
#include "QVCookieManager.h"
#include "QVSportsRoomManager.h"
#include "QVMainLoop.h"
#include "QVMenuStateHistory.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateRun.h"
#include "host/host_config.h"
#include "host/host_timeline.h"
#include "qvplayer_rig.h"
#include "qvtest_fixture.h"
#include "qvtrace_forms.h"
#include "zu_singleton.h"

namespace {

class QVRoadRecord : public QVDiscTest {
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("ZU_RECORD_ROADS");
        if (!folder || !*folder) GTEST_SKIP() << "ZU_RECORD_ROADS names no folder";
        m_folder = folder;
        QVDiscTest::SetUp();
        host::Config c = host::config();
        c.frameMs = 16;
        host::setConfig(c);
    }

    // The program's run with the player; its steps end with the quit.
    void Play(QVPlayer& player, const std::string& preamble)
    {
        std::string error;
        ASSERT_TRUE(host::timelineLoad(preamble, ".", &error)) << error;
        player.SetPreamble(preamble);
        QVMainCalls calls = *QVMainLoop_GetDefaultCalls();
        calls.driverStop = [](zu_texternplugin*) {};
        QVMainLoop_Run(&calls);
        ASSERT_EQ(player.Failure(), "");
        ASSERT_TRUE(player.Done());
    }

    // The timeline (its trace line after the preamble) and the mimic of the
    // coach log.
    void Write(const QVPlayer& player, const std::string& header, const std::string& name, const std::string& trace,
               const std::string& coachLog)
    {
        std::string timeline = player.Timeline();
        const size_t after = timeline.find('\n', timeline.find("connect"));
        timeline.insert(after + 1, "t0 accel 0 trace " + trace + "\n");
        std::ofstream(std::filesystem::path(m_folder) / name) << header << timeline;
        std::vector<qvtrace::CoachSample> log;
        std::string error;
        ASSERT_TRUE(qvtrace::parseCoachLog(coachLog, &log, &error)) << error;
        std::ofstream(std::filesystem::path(m_folder) / trace)
            << qvtrace::writeTrace(qvtrace::makeTrace(log, qvtrace::Form{}, 0, qvtrace::kDefaultLead));
    }

    // The guest's way from the title to the main menu (the dance).
    static void ToMainMenu(QVPlayer& player)
    {
        player.Note("The title (after the save screen's load): A.")
            .WaitState("WelcomeScreen")
            .Click()
            .Note("The guest's button.")
            .WaitState("BeginChoice")
            .WaitGui()
            .PointAt("GuestMidButton")
            .Click()
            .WaitState("WelcomeChoice");
    }

    std::string m_folder;
};

TEST_F(QVRoadRecord, Road)
{
    QVPlayer player;
    player.SetSettle(5);
    std::string coachLog = std::string(kQVCoachLogColumns) + "\n";
    bool results = false;
    player.onEvent = [&](const std::string& kind, const std::string& text) {
        if (kind == QVWorkoutStateRun::kLogCoach) coachLog += text;
        if (kind == QVWorkoutStateRun::kLogRun && text.rfind("grade ", 0) == 0) results = true;
    };
    player.Note("The title (after the save screen's load): A; the profile choice, the first card: \"ANNA\" made "
                "and saved.");
    QVPlayer_TitleToAnna(player);
    player.Note("The profile manager's session entry: \"LEGS\" made and saved, back to the main menu.");
    QVPlayer_MainMenuToLegs(player);
    player.Note("The main menu's first choice: the coached workout.")
        .WaitGui()
        .PointAt("Choice1LabelButton")
        .Click()
        .WaitState("Advice")
        .Note("ANNA's first time: Next, the custom session, the list (on LEGS), Next, room 3, the music room's "
              "track 2; its next arrow launches the workout.");
    QVPlayer_AdviceToCustomWorkout(player, 3, 2);
    // The launch jingle's end leaves for the workout: mode 1, room 3, the
    // track's music in the cookies.
    player.WaitUntil("the launch", [] {
        QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
        return app && app->m_iMode == QV_MODE_FITNESS;
    }).Do([] {
        EXPECT_EQ(zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoomType(), 3);
        EXPECT_GE(zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt("Music"), 0);
    });
    player.Note("The workout played to its results; A on them leaves for the menu, which saves.")
        .WaitUntil(
            "the results", [&] { return results; }, 20000)
        .WaitFrames(120)
        .Click()
        .WaitState("Memory")
        .WaitState("WelcomeChoice")
        .Note("The profile manager's history: today marked by the workout.")
        .WaitGui()
        .PointAt("Choice4LabelButton")
        .Click()
        .WaitState("ProfileManager")
        .WaitGui()
        .PointAt("ManageProfile2Focus")
        .Click()
        .WaitState("History")
        .WaitGui()
        .Do([] {
            auto* history = dynamic_cast<QVMenuStateHistory*>(QVPlayer::CurrentState());
            ASSERT_NE(history, nullptr);
            QVProfile* anna = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
            ASSERT_NE(anna, nullptr);
            EXPECT_EQ(anna->GetHistoryCount(), 1);
            EXPECT_NE(anna->GetHistoryElementType(history->m_oToday), 0);
        })
        .WaitFrames(30)
        .Note("The end: the application's quit flag, the shut-down, the leak report.")
        .Quit();
    Play(player, "f0 connect 0\nf120 press 0 a\n");
    Write(player,
          "# The main job's road: the input timeline ./scripts/run.sh replays (16 ms\n"
          "# frames of the virtual clock, from an empty flash root on a first run),\n"
          "# recorded by the scripted player (tests/game/test_qvroad.cpp).\n"
          "#\n"
          "# The start-up screen takes A once it has shown 1.5 s; the movies and the\n"
          "# loading screen follow, then the menu's save screen loads the save (a\n"
          "# fresh one is written when there is none). The profile ANNA and her\n"
          "# custom session LEGS are made before the workout. Remote 0 plays the\n"
          "# coach's own movements back during the workout (road_mimic.csv, made\n"
          "# from the program's dry run: docs/mainjob.md), played to its results;\n"
          "# the history then marks today.\n",
          "road.input", "road_mimic.csv", coachLog);
}

TEST_F(QVRoadRecord, Dance)
{
    QVPlayer player;
    player.SetSettle(5);
    std::string coachLog = std::string(kQVCoachLogColumns) + "\n";
    bool results = false;
    player.onEvent = [&](const std::string& kind, const std::string& text) {
        if (kind == QVWorkoutStateDance::kLogCoach) coachLog += text;
        if (kind == QVWorkoutStateDance::kLogDance && text.rfind("results", 0) == 0) results = true;
    };
    ToMainMenu(player);
    player.Note("The main menu's dance choice: the first choreography, for two players, in the Dance room.");
    QVPlayer_MainMenuToDance(player, 0, 2);
    player.Note("A on the results goes back to the menu, which saves.")
        .WaitUntil("the results", [&] { return results; }, 12000)
        .WaitFrames(120)
        .Click()
        .WaitState("Memory")
        .WaitState("WelcomeChoice")
        .Note("The end: the application's quit flag, the shut-down, the leak report.")
        .Quit();
    Play(player, "f0 connect 0\nf0 connect 1\nf120 press 0 a\n");
    Write(player,
          "# The main job's dance: ./scripts/run.sh --input game/dance.input replays it\n"
          "# (16 ms frames of the virtual clock, from an empty flash root on a first\n"
          "# run), recorded by the scripted player (tests/game/test_qvroad.cpp).\n"
          "#\n"
          "# Remote 0 plays the coach's own movements back (dance_mimic.csv, the\n"
          "# mimic of the coach log the recording saw); remote 1 stays still.\n",
          "dance.input", "dance_mimic.csv", coachLog);
}

}  // namespace
