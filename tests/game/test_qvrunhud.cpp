// The exercise run's display, coaching bubble, pause menu and summary, on the
// run screen of the game's disc in a sports room's level (its sprite sets and
// fonts loaded). The run state is built on its own, without a workout around
// it: its screen, its timers and the session manager's current exercise are
// what these cases drive.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVExerciseManager.h"
#include "QVProfileManager.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVWorkoutStateRun.h"
#include "WGButton.h"
#include "WGCallbackFactory.h"
#include "WGExtensibleImage.h"
#include "WGFont.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSprite.h"
#include "WGUtils.h"
#include "WGWidgetAnimator.h"
#include "kestrune_locales.h"
#include "qvscene_rig.h"
#include "zu_base_facade.h"
#include "zu_filememory.h"
#include "zu_testfiles.h"

namespace {

using QVHudRun = QVWorkoutStateRun;

constexpr const char* kQVHudRunFile = "config/Screen/WorkoutRun.cfgb";

// A null image, or an image with no sprite, reads as an empty string, so a string comparison fails
// with a readable message where a null pointer would otherwise be followed.
const char* qvhudSpriteName(WGImage* image)
{
    return image && image->GetSprite() ? image->GetSprite()->GetName() : "";
}

// Takes a null text as empty, because building a std::u16string from a null pointer is undefined.
// The copy also lets label texts be compared by content, not by address.
std::u16string qvhudText(const char16_t* s)
{
    return s ? std::u16string(s) : std::u16string();
}

}  // namespace

// SetUp opens and starts the scene, then adds the font and the two button callbacks. A case next
// fills the session if it needs one, calls Build() and drives the state through `run`, either by
// calling its static callbacks directly or by letting time pass with Play(). The session, profile,
// catalogue and input are singletons reached from outside the fixture, so a case that depends on
// their content sets it first.
class QVRunHudTest : public QVSceneTest {
protected:
    void SetUp() override
    {
        QVSceneTest::SetUp();
        Open(0);
        Start();
        // The run screen's font, measured as a plain cell font (no
        // localisation table is loaded: every id reads as the table's text
        // for an unknown id).
        WGFont* fonts = zu_singleton<WGFont>::getinstance();
        // A negative index means the font is not registered yet. The manager is a singleton, so
        // the check keeps the font from being inserted again if an earlier case already did so.
        if (fonts->GetFontIndex(QVDisc::kWorkoutFont) < 0)
            fonts->InsertFontWrapper(QVDisc::kWorkoutFont, FontConfigData{32, 96, 12, 16, 3.0f, 5.0f, 16, 0, 0});
        WGCallbackFactory* callbacks = zu_singleton<WGCallbackFactory>::getinstance();
        callbacks->RegisterCallback(QVHudRun::OnBackGameButtonCallBack, "OnBackGameButtonCallBack");
        callbacks->RegisterCallback(QVHudRun::OnBackMenuButtonCallBack, "OnBackMenuButtonCallBack");
    }
    void TearDown() override
    {
        // The state goes while the scene of the base fixture is still up, hence before
        // QVSceneTest::TearDown(). Cases that delete it themselves set `run` to null, which makes
        // this delete harmless.
        delete run;
        run = nullptr;
        // Needed when a case leaves early with its patch still installed: later cases would
        // otherwise go on reading the altered screen.
        if (patched) zu_filememory_uninstall(kQVHudRunFile);
        QVSceneTest::TearDown();
    }

    // The run state with its display built.
    QVHudRun* Build()
    {
        // The fixture owns the new state through `run`. Nothing is deleted here first, so a case
        // that builds more than once has to delete the previous state itself. Create() is checked
        // with EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        run = new QVHudRun();
        WGScreenDesc desc{};
        desc.m_sName = "WorkoutScreen";
        EXPECT_EQ(run->Create(&desc), 1);
        return run;
    }

    // The disc's run screen with the value of one widget name changed (the
    // widget is then missing), read before the disc.
    void PatchRunScreen(const std::string& widget)
    {
        // Reads the host's file directly and not through the game's file layer, so each call
        // starts from the unaltered bytes even after an earlier patch.
        std::vector<uint8_t> bytes = zu_test_readhostfile(std::string(ZU_DISC_DIR) + "/" + kQVHudRunFile);
        // The terminating zero is part of the searched value, so a name matches only as a whole:
        // "ExList1" would not be found inside "ExList11".
        const std::string value = widget + std::string(1, '\0');
        const std::string file(bytes.begin(), bytes.end());
        size_t at = std::string::npos;
        // Walks every "VALU" tag and compares the text that starts eight bytes after the tag's
        // first letter. There is no early exit, so if several values match, the last one is
        // patched.
        for (size_t p = file.find("VALU"); p != std::string::npos; p = file.find("VALU", p + 4))
            if (file.compare(p + 8, value.size(), value) == 0) at = p + 8;
        ASSERT_NE(at, std::string::npos) << widget;
        // Overwrites just the last letter, for example "PauseLabel" becomes "PauseLabe~". The
        // length stays the same, so nothing else in the file has to move or be corrected.
        bytes[at + widget.size() - 1] = '~';
        patchedBytes = bytes;
        // The bytes are handed over as a pointer into the member vector, so they outlive this
        // function. The vector must not be changed or destroyed while the file is installed.
        zu_filememory_directinstall(kQVHudRunFile, patchedBytes.data(), int32_t(patchedBytes.size()));
        patched = true;
    }

    // That many seconds of the framework's update (timers, input, screens),
    // one 16 ms frame at a time; the level is not drawn.
    void Play(float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest whole frame, so the time played can
        // differ a little from the time asked for. Play(9.9f) gives 618.75, hence 619 frames or
        // 9.904 s, and Play(0.1f) gives 6.25, hence 6 frames or 0.096 s. The cases leave margins
        // around their deadlines for this.
        const int32_t frames = int32_t(seconds * 1000.0f / float(kWGTestFrameMs) + 0.5f);
        for (int32_t i = 0; i < frames; ++i) app->Update();
    }

    // A catalogue record matching the predicate (the disc's catalogue).
    static QVExercise* Find(const std::function<bool(QVExercise*)>& match)
    {
        QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
        // Goes up from -20, so records with negative ids, which the cases use as breaks, are met
        // first. A case that wants an ordinary exercise has to ask for GetID() >= 0 in its
        // predicate. Slots without a record are skipped, and null comes back when nothing matches.
        for (int32_t id = -20; id < kQVExerciseSlots; ++id)
            if (QVExercise* e = catalogue->GetExerciseByIndex(id))
                if (match(e)) return e;
        return nullptr;
    }

    // A sequence of these exercises appended to the session.
    static QVSequence* AddSequence(std::initializer_list<QVExercise*> exercises)
    {
        // The sequence is handed to the session's list and is not deleted here;
        // DeleteAllSequences() is what empties that list. An empty list of exercises is allowed
        // and gives an empty sequence that can be filled afterwards.
        QVSequence* s = new QVSequence();
        for (QVExercise* e : exercises) s->InsertExercise(e);
        zu_singleton<QVSessionManager>::getinstance()->m_pSequences->add(s);
        return s;
    }

    // The session's current exercise: sequence 0, exercise 0 of a one-exercise
    // session.
    static void MakeCurrent(QVExercise* e)
    {
        QVSessionManager* session = zu_singleton<QVSessionManager>::getinstance();
        // Emptying the session first is what makes the new sequence number 0. The indices are set
        // after the sequence is in the list, since they refer to it.
        session->DeleteAllSequences();
        AddSequence({e});
        session->SetCurrentSequenceIndex(0);
        session->GetCurrentSequence()->SetCurrentExerciseIndex(0);
    }

    // Zigzags into a detector until its first curve holds n turning points.
    static void FeedTurningPoints(QVMotionDetector& d, int32_t n)
    {
        // The input alternates 0, 10, 0, 10, so the direction keeps changing. The count is checked
        // before each value, so n = 0 feeds nothing, and n is a total that includes points already
        // held: call ReInit() first for a fresh count. The limit of 2000 turns a detector that
        // never reaches n into a failure instead of an endless loop.
        for (int32_t i = 0; i < 2000 && d.GetNbCell1() < n; ++i) {
            const float v = i % 2 ? 10.0f : 0.0f;
            d.AddValue(v, v);
        }
        ASSERT_EQ(d.GetNbCell1(), n);
    }

    // Frame and text are separate widgets, so both must be visible for the bubble to count as
    // shown.
    bool BubbleShown() const { return run->m_pTipBubble->IsVisible() && run->m_pBubbleLabel->IsVisible(); }
    std::string BubbleId() const { return run->m_pBubbleLabel->m_szTextID; }
    std::string TabId() const { return run->m_pBubbleTabLabel->m_szTextID; }
    WGTimerCallback Pending() const
    {
        // The callback is reported just while the timer runs, so null means that no further step
        // of the chain is due, even if the timer still holds the callback of its last run.
        return run->m_pBubbleTimer->IsRunning() ? run->m_pBubbleTimer->m_pEndCallback : nullptr;
    }

    QVHudRun* run = nullptr;
    bool patched = false;
    // Backing store of the installed screen file; it has to keep its content until the file is
    // uninstalled.
    std::vector<uint8_t> patchedBytes;
};

// ---- building the display ----

TEST_F(QVRunHudTest, MissingWidgetThrowsNamingIt)
{
    const char* missing[] = {"TempoCell3",   "TempoRightCell7", "ProgressBar",  "CaloryLabel",
                             "TimeWorkout",  "ExListBackground0", "ExList11",   "CurrentExImage",
                             "ImageBubbleCalory5", "PauseBackground", "MovingRightPartButton1", "PauseButton0",
                             "MvCamLabel",   "PauseLabel",      "ContainerLeft", "Fitness2Label",
                             "TipBubble",    "BubbleLabel",     "Background",   "BigCalorySpentLabel",
                             "AlphaNote",    "MuscleWorkedBg9", "DebugLabel"};
    for (const char* widget : missing) {
        PatchRunScreen(widget);
        // A new state for each widget, because Create() throws part way through. Deleting it below
        // also exercises the destructor on a display that was only partly built.
        run = new QVHudRun();
        WGScreenDesc desc{};
        desc.m_sName = "WorkoutScreen";
        try {
            run->Create(&desc);
            ADD_FAILURE() << "no exception without " << widget;
        } catch (const QVException& e) {
            // The name is looked for with its quotation marks, so a message about
            // "PauseBackground" does not pass for "Background".
            EXPECT_NE(std::strstr(e.m_pMessage, (std::string("\"") + widget + "\"").c_str()), nullptr)
                << e.m_pMessage;
        }
        delete run;
        run = nullptr;
        zu_filememory_uninstall(kQVHudRunFile);
        // Cleared because the file has just been uninstalled, so TearDown() does not do it a
        // second time.
        patched = false;
    }
}

TEST_F(QVRunHudTest, DisplayBuiltWithItsGroupsHidden)
{
    Build();
    // The slides and the fades.
    ASSERT_EQ(run->GetNbAnims(), 2);
    ASSERT_NE(run->GetAnim(0), nullptr);
    ASSERT_NE(run->GetAnim(1), nullptr);
    EXPECT_EQ(run->GetAnim(0)->GetRecordCount(), 8);
    EXPECT_EQ(run->GetAnim(1)->GetRecordCount(), 52);
    EXPECT_TRUE(run->GetAnim(1)->IsAnimRunning());
    EXPECT_EQ(run->m_pProgressBar->GetColor().alpha, 0);
    // The counters show the state's buffers.
    EXPECT_EQ(run->m_pCaloryLabel->GetText(), run->m_szCaloryText);
    // Both sides are pointers, so this compares addresses and not characters: the label has to
    // read the state's own buffer, which lets a new text written there show without being set on
    // the label again.
    EXPECT_EQ(run->m_pTimeLabel->GetText(), run->m_szTimeText);
    EXPECT_GT(run->m_fProgressBarWidth, 0.0f);
    // Bubbles, pause menu, tip bubble and summary hidden.
    for (WGImage* b : run->m_apBubbleCalory) EXPECT_FALSE(b->IsVisible());
    EXPECT_FALSE(run->m_pPauseBackground->IsVisible());
    EXPECT_FALSE(run->m_apPauseButton[1]->IsVisible());
    EXPECT_FALSE(run->m_pTipBubble->IsVisible());
    EXPECT_FALSE(run->m_pBubbleLabel->IsVisible());
    EXPECT_EQ(run->m_pSummaryImages->getnbcell(), 15);
    EXPECT_FALSE((*(*run->m_pSummaryImages)[14])->IsVisible());
    EXPECT_FALSE(run->m_apSummaryLabels[4]->IsVisible());
    EXPECT_FALSE(run->m_pAlphaNote->IsVisible());
    EXPECT_FALSE(run->m_apMuscleWorkedBg[9]->IsVisible());
    EXPECT_EQ(run->m_szDebugText[0], 0);
    // These two positions return in the pause menu case: 36.8 is where a left flag slides to on
    // hover, and 166.4 is where a right flag slides back to afterwards.
    EXPECT_FLOAT_EQ(run->m_fMovingLeftOutX, 36.8f);
    EXPECT_FLOAT_EQ(run->m_fMovingRightBackX, 166.4f);
}

TEST_F(QVRunHudTest, ListCellIcons)
{
    Build();
    QVExercise group10, group11, relax, stretch, shoulders;
    // Bare records built on the stack, with just the fields the choice of icon needs. The pairs
    // are chosen to separate the rules: `stretch` has an arms group but gets the stretching icon,
    // so its type wins over its group, while `group11` shares the breaks group with `relax` and
    // still gets no icon.
    group10.m_iID = 3, group10.m_eMuscleGroup = MUSCLE_NONE, group10.m_eType = EXERCISE_STRENGTHENING;
    group11.m_iID = 4, group11.m_eMuscleGroup = MUSCLE_BREAKS, group11.m_eType = EXERCISE_CARDIO;
    relax.m_iID = -2, relax.m_eMuscleGroup = MUSCLE_BREAKS, relax.m_eType = EXERCISE_BREAK;
    stretch.m_iID = 5, stretch.m_eMuscleGroup = MUSCLE_ARMS, stretch.m_eType = EXERCISE_STRETCHING;
    shoulders.m_iID = 6, shoulders.m_eMuscleGroup = MUSCLE_SHOULDERS, shoulders.m_eType = EXERCISE_STRENGTHENING;
    const struct {
        int32_t cell;
        QVExercise* exercise;
        const char* background;
        bool iconShown;
        const char* icon;
    } rows[] = {
        {0, &shoulders, "EasySquareSelected", true, "EpaulesIcon"},
        {1, &relax, "EasySquareSelected", true, "LittleRelaxIcon"},
        {2, &stretch, "EasySquareSelected", true, "StretchIcon"},
        {3, &group10, "EasySquareSelected", false, nullptr},
        {11, &group11, "EasySquareSelected", false, nullptr},
        {5, nullptr, "ExerciseEmptyCell", false, nullptr},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(run->SetExerciseIcon(r.cell, r.exercise), 1);
        EXPECT_STREQ(qvhudSpriteName(run->m_apExListBackground[r.cell]), r.background) << r.cell;
        // A cell can hold an exercise and yet show no icon, as in the rows for cells 3 and 11. The
        // background alone then tells it from an empty cell, which a null exercise gives.
        EXPECT_EQ(run->m_apExList[r.cell]->IsVisible() != 0, r.iconShown) << r.cell;
        if (r.icon) {
            EXPECT_STREQ(qvhudSpriteName(run->m_apExList[r.cell]), r.icon) << r.cell;
        }
    }
    // The valid cells are 0 to 11. The numbers just outside are refused with 0, while an accepted
    // cell returns 1 even when it is emptied.
    EXPECT_EQ(run->SetExerciseIcon(12, &shoulders), 0);
    EXPECT_EQ(run->SetExerciseIcon(-1, &shoulders), 0);
}

// ---- calorie bubbles ----

TEST_F(QVRunHudTest, CaloryBubblesRiseOneByOneAndGoAfterTenSeconds)
{
    Build();
    // 17 is split from the largest value down into 10 + 5 + 2, one bubble each in slot order, and
    // the slots left over get the empty sprite.
    run->AddCalories(17);
    EXPECT_STREQ(qvhudSpriteName(run->m_apBubbleCalory[0]), "BubbleCalory10");
    EXPECT_STREQ(qvhudSpriteName(run->m_apBubbleCalory[1]), "BubbleCalory5");
    EXPECT_STREQ(qvhudSpriteName(run->m_apBubbleCalory[2]), "BubbleCalory2");
    EXPECT_STREQ(qvhudSpriteName(run->m_apBubbleCalory[3]), "EmptyField");
    EXPECT_FLOAT_EQ(run->m_fBubbleCaloryRise, 0.0f);
    // Each advance: bubble i at 224 + 16 i - rise, then two pixels more.
    std::vector<int32_t> shownAt(QVHudRun::kCaloryBubbles, -1);
    for (int32_t call = 1; call <= 40; ++call) {
        run->DisplayImageBubbleCalory(-1);
        // The position uses the rise as it was before this call's two pixels are added, hence call
        // - 1: bubble 1 stands at 240 on the first call and at 222 on the tenth.
        EXPECT_FLOAT_EQ(run->m_apBubbleCalory[1]->GetY(), 240.0f - 2.0f * float(call - 1));
        // Notes the first call after which each bubble is visible. Bubble 0 is still hidden at y
        // 224 and shows at 222; the other filled ones follow eight calls apart, since they start
        // 16 pixels lower each and rise by two.
        for (int32_t i = 0; i < QVHudRun::kCaloryBubbles; ++i)
            if (shownAt[i] < 0 && run->m_apBubbleCalory[i]->IsVisible()) shownAt[i] = call;
    }
    EXPECT_EQ(shownAt[0], 2);   // 222
    EXPECT_EQ(shownAt[1], 10);  // 240 - 18
    EXPECT_EQ(shownAt[2], 18);  // 256 - 34
    EXPECT_EQ(shownAt[3], -1);  // empty fields never show
    EXPECT_EQ(shownAt[4], -1);

    // The hiding timer: still there just before 10 s, gone at 10 s.
    Play(9.9f);
    // The forty calls above took no framework time, so the timer has run for just the 619 frames
    // of this Play(), or 9.904 s. The 13 frames of the next one bring it to 10.112 s, past the
    // limit.
    EXPECT_TRUE(run->m_apBubbleCalory[0]->IsVisible());
    EXPECT_EQ(run->m_bBubbleCaloryShown, 1);
    Play(0.2f);
    for (WGImage* b : run->m_apBubbleCalory) EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(run->m_bBubbleCaloryShown, 0);
    // The rise is back at zero, so the next bubbles start from the bottom again.
    EXPECT_FLOAT_EQ(run->m_fBubbleCaloryRise, 0.0f);
}

// ---- the pause menu ----

TEST_F(QVRunHudTest, PauseOpensOnlyWhileTheWorkoutRuns)
{
    Build();
    WGInput* input = zu_singleton<WGInput>::getinstance();
    // Writes the button state straight into the first controller. All buttons go idle first so
    // that B is the single one pressed, and the array is indexed from kFirstButton, not from zero.
    // Play() updates the input as well, so the press is set again just before each DisplayPause()
    // that is meant to see it.
    auto pressB = [&] {
        for (int& s : input->m_aInputStates[0].m_aButtonStates) s = WGInput::BUTTON_IDLE;
        input->m_aInputStates[0].m_aButtonStates[WGInput::WII_BUTTON_B - WGInput::kFirstButton] =
            WGInput::BUTTON_PRESSED;
    };
    // Before the workout timer (the start countdown): no pause.
    pressB();
    run->DisplayPause();
    EXPECT_EQ(run->m_bPaused, 0);
    EXPECT_FALSE(run->m_pPauseBackground->IsVisible());

    // No workout starts this timer here, so the case does it by hand. Two hours is far longer than
    // the case plays, so the timer cannot run out in between.
    run->m_pWorkoutTimer->Init(7200.0f, 0, 1, "WorkoutTimer", 0, nullptr, nullptr, nullptr, nullptr);
    run->m_pWorkoutTimer->Start();
    Play(1.0f);
    const float elapsed = run->m_pWorkoutTimer->GetElapsedTime();
    EXPECT_GT(elapsed, 0.9f);
    pressB();
    run->DisplayPause();
    EXPECT_EQ(run->m_bPaused, 1);
    // Pausing has to reach four places together: the state's own flag, the mini game's flag, the
    // game speed and the lock on the game's base object. Going back has to undo each of them,
    // which is checked again after the button is used.
    EXPECT_EQ(g_pMiniGame->m_bPaused, 1);
    EXPECT_EQ(g_pApp->GetGameSpeed(), 0.0f);
    EXPECT_NE(zu_base_getlock(g_pMiniGame->m_pBase->getbaseclass()), 0);
    EXPECT_TRUE(run->m_pPauseBackground->IsVisible());
    EXPECT_TRUE(run->m_apPauseButton[0]->IsVisible());
    EXPECT_TRUE(run->m_apRightPartButton[1]->IsVisible());
    // Nothing moves while paused.
    for (int32_t i = 0; i < 30; ++i) {
        Play(0.016f);
        run->DisplayPause();
    }
    // Exact equality is meant: with the game speed at 0, thirty further frames must add nothing at
    // all to the workout time.
    EXPECT_EQ(run->m_pWorkoutTimer->GetElapsedTime(), elapsed);
    EXPECT_EQ(g_pApp->GetGameSpeed(), 0.0f);

    // Back to the game by the first button: A released over it.
    WGButton* back = run->m_apPauseButton[0];
    // The callback acts on the combination of a release and button A. Each of the first two calls
    // has one half of it wrong, and the return value is 1 in all three, so it does not tell
    // whether the game was resumed.
    EXPECT_EQ(QVHudRun::OnBackGameButtonCallBack(back, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_B, nullptr), 1);
    EXPECT_EQ(run->m_bPaused, 1);  // another button than A does nothing
    EXPECT_EQ(QVHudRun::OnBackGameButtonCallBack(back, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(run->m_bPaused, 1);
    EXPECT_EQ(QVHudRun::OnBackGameButtonCallBack(back, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(run->m_bPaused, 0);
    EXPECT_EQ(g_pMiniGame->m_bPaused, 0);
    EXPECT_EQ(g_pApp->GetGameSpeed(), 1.0f);
    EXPECT_EQ(zu_base_getlock(g_pMiniGame->m_pBase->getbaseclass()), 0);
    EXPECT_FALSE(run->m_pPauseBackground->IsVisible());
    Play(0.5f);
    EXPECT_GT(run->m_pWorkoutTimer->GetElapsedTime(), elapsed);

    // After the last sequence (the summary up): no pause.
    run->DisplayEndHUD();
    pressB();
    run->DisplayPause();
    EXPECT_EQ(run->m_bPaused, 0);
}

TEST_F(QVRunHudTest, PauseButtonHoverAndQuit)
{
    Build();
    // Opens the menu directly, without a pause: the hover and quit handling needs just the widgets
    // shown.
    run->ShowPauseMenu(1);
    WGButton* quit = run->m_apPauseButton[1];
    WGImage* flag = run->m_apMovingLeftPartButton[1];
    WGImage* flagRight = run->m_apMovingRightPartButton[1];
    EXPECT_EQ(QVHudRun::OnBackMenuButtonCallBack(quit, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_STREQ(qvhudSpriteName(run->m_apLeftPartButton[1]), "RevertOrangeRepeat");
    EXPECT_STREQ(qvhudSpriteName(flag), "OrangeFlag");
    EXPECT_STREQ(qvhudSpriteName(flagRight), "RevertOrangeFlag");
    EXPECT_STREQ(qvhudSpriteName(run->m_apRightPartButton[1]), "OrangeRepeat");
    ASSERT_NE(quit->GetLabel(), nullptr);
    EXPECT_EQ(quit->GetLabel()->GetColor().red, 255);
    EXPECT_EQ(quit->GetLabel()->GetColor().blue, 121);
    EXPECT_TRUE(flag->IsTranslating());
    // The flags slide 18 pixels outwards in opposite directions: the left one from 54.8 to 36.8,
    // the right one from 166.4 to 184.4.
    EXPECT_FLOAT_EQ(flag->m_vTranslateTarget.x, 36.8f);
    EXPECT_FLOAT_EQ(flagRight->m_vTranslateTarget.x, 184.4f);
    // A second hover while the flags move does not restart them.
    Play(0.032f);
    // Two frames are played so that the flags are on their way. Position and speed are then kept
    // to show that the repeated event below changes neither.
    const float x = flag->GetX();
    const float speed = flag->m_fTranslateSpeed;
    EXPECT_EQ(QVHudRun::OnBackMenuButtonCallBack(quit, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(flag->m_fTranslateSpeed, speed);
    EXPECT_EQ(flag->GetX(), x);
    // Leaving: blue, and back.
    EXPECT_EQ(QVHudRun::OnBackMenuButtonCallBack(quit, WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_STREQ(qvhudSpriteName(flag), "BlueFlag");
    EXPECT_STREQ(qvhudSpriteName(run->m_apRightPartButton[1]), "BlueRepeat");
    EXPECT_EQ(quit->GetLabel()->GetColor().red, 18);
    // No frame has passed since the ignored second hover, yet leaving takes effect at once: the
    // targets swap back to the resting positions without waiting for the outward slide to end.
    EXPECT_FLOAT_EQ(flag->m_vTranslateTarget.x, 54.8f);
    EXPECT_FLOAT_EQ(flagRight->m_vTranslateTarget.x, 166.4f);

    // A released over the quit button leaves: sequences deleted, "Memory" 0.
    AddSequence({Find([](QVExercise* e) { return e->GetID() >= 0; })});
    // Starts from a value other than 0, so that the 0 read after quitting must have been written
    // by the callback.
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("Memory", 5);
    // Releasing another button over the quit button must leave the session alone; the sequence is
    // still there afterwards.
    EXPECT_EQ(QVHudRun::OnBackMenuButtonCallBack(quit, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_1, nullptr), 1);
    EXPECT_EQ(zu_singleton<QVSessionManager>::getinstance()->GetSequenceCount(), 1);
    EXPECT_EQ(QVHudRun::OnBackMenuButtonCallBack(quit, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(zu_singleton<QVSessionManager>::getinstance()->GetSequenceCount(), 0);
    EXPECT_EQ(zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt("Memory"), 0);
    // A widget of another screen reaches no state.
    EXPECT_EQ(QVHudRun::OnBackGameButtonCallBack(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);
}

// ---- the summary ----

TEST_F(QVRunHudTest, SummaryGradesAndWritesTheHistory)
{
    auto ofGroup = [](int32_t g) {
        return Find([g](QVExercise* e) { return e->GetID() >= 0 && e->GetMuscleGroup() == g; });
    };
    QVExercise* arms = ofGroup(MUSCLE_ARMS);
    QVExercise* thighs = ofGroup(MUSCLE_THIGHS);
    QVExercise* cardio = ofGroup(MUSCLE_CARDIO);
    QVExercise* pause = Find([](QVExercise* e) { return e->GetID() < 0; });
    // The rows below store these pointers, so a catalogue without one of the four kinds has to
    // stop the case here.
    ASSERT_TRUE(arms && thighs && cardio && pause);
    ASSERT_EQ(pause->GetMuscleGroup(), MUSCLE_BREAKS);

    // Each row is a session with its score, and what the summary must make of it. Exercises of
    // sequence 0 and breaks give no muscle icon, a group worked twice gives one, and thighs come
    // before arms even when arms were trained first. The previous type is the group of sequence 2
    // plus 2; it stays -1 when that sequence is missing, empty or a break. Zero evaluations grade
    // as D.
    const struct {
        const char* what;
        bool used;
        std::vector<std::vector<QVExercise*>> sequences;
        int32_t good, evaluations;
        float seconds;
        int32_t calories;
        std::vector<const char*> icons;  // shown, in order
        const char* letter;
        const char* sign;
        int32_t grade, timeTier, caloryTier, regularity;
        int32_t previousType;  // the profile's workout type after (-1: none recorded)
    } rows[] = {
        {"9 of 10: A plus; 25 min, 30 cal", true, {{cardio}, {arms}, {pause}, {thighs}, {arms}}, 9, 10, 25 * 60 + 59.0f, 30,
         {"CuissesIcon", "BrasIcon"}, "BigA", "BigPLusGreen", 7, 2, 3, 3, -1},
        {"sequence 2 of thighs", true, {{cardio}, {arms}, {thighs}}, 5, 10, 5 * 60.0f, 9,
         {"CuissesIcon", "BrasIcon"}, "BigC", "BigPlusOrange", 3, 0, 0, 3, MUSCLE_THIGHS + 2},
        {"fewer than three sequences", true, {{cardio}, {arms}}, 0, 0, 120 * 60.0f, 1000,
         {"BrasIcon"}, "BigD", "EmptyField", 1, 3, 3, 4, -1},
        {"same group everywhere", true, {{cardio}, {arms}, {arms}, {arms}}, 10, 10, 0.0f, 0,
         {"BrasIcon"}, "BigS", "EmptyField", 8, 0, 0, 4, MUSCLE_ARMS + 2},
        {"nothing after sequence 0", true, {{cardio}, {}, {}}, 1, 10, 60.0f, 12,
         {}, "BigD", "EmptyField", 1, 0, 1, 0, -1},
        {"a guest", false, {{cardio}, {arms}, {thighs}}, 9, 10, 600.0f, 20, {"CuissesIcon", "BrasIcon"}, "BigA",
         "BigPLusGreen", 7, 1, 2, 3, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        QVProfile* profile = profiles->GetCurrentProfile();
        // An unused profile stands for a guest: the summary is shown in the same way, but nothing
        // is written to the history.
        profile->m_bUsed = r.used ? 1 : 0;
        // The history is emptied for each row, so exactly one new element is expected afterwards
        // and it can be read at index 0.
        profile->m_iHistoryCount = 0;
        profile->m_iPreviousType = -1;
        QVSessionManager* session = zu_singleton<QVSessionManager>::getinstance();
        session->DeleteAllSequences();
        for (const auto& s : r.sequences) {
            QVSequence* q = AddSequence({});
            for (QVExercise* e : s) q->InsertExercise(e);
        }
        Build();
        run->m_iGoodExerciseCount = r.good;
        run->m_iScoreEvaluationCount = r.evaluations;
        run->m_iCalories = r.calories;
        // Writes the elapsed time straight into the timer, so a workout of up to two hours needs
        // no frames to be played.
        run->m_pWorkoutTimer->m_fElapsedTime = r.seconds;
        EXPECT_EQ(run->DisplayEndHUD(), 1);

        EXPECT_EQ(run->m_bSummaryShown, 1);
        EXPECT_FALSE(run->m_pProgressBar->IsVisible());
        EXPECT_TRUE((*(*run->m_pSummaryImages)[0])->IsVisible());
        for (WGLabel* l : run->m_apSummaryLabels) EXPECT_TRUE(l->IsVisible());
        // The icons fill the slots from 0 without gaps; a slot past the last worked group hides
        // both its icon and its background.
        for (int32_t i = 0; i < QVHudRun::kMuscleIconCount; ++i) {
            const bool shown = i < int32_t(r.icons.size());
            EXPECT_EQ(run->m_apMuscleWorked[i]->IsVisible() != 0, shown) << i;
            EXPECT_EQ(run->m_apMuscleWorkedBg[i]->IsVisible() != 0, shown) << i;
            if (shown) {
                EXPECT_STREQ(qvhudSpriteName(run->m_apMuscleWorked[i]), r.icons[i]) << i;
            }
        }
        EXPECT_STREQ(qvhudSpriteName(run->m_pAlphaNote), r.letter);
        EXPECT_STREQ(qvhudSpriteName(run->m_pNoteSymbol), r.sign);
        EXPECT_TRUE(run->m_pAlphaNote->IsVisible());
        // The pause hint of the exercise screen is used again in the summary, now with the picture
        // of button A. It has no member in this case's reach, so it is looked up by name, and the
        // cast yields null if the widget were of another type.
        WGImage* hint = dynamic_cast<WGImage*>(run->GetWidgetByName(const_cast<char*>("PauseButton")));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->IsVisible());
        EXPECT_STREQ(qvhudSpriteName(hint), "WiiButtonA");
        EXPECT_FLOAT_EQ(hint->GetHeight(), 22.8f);

        // Whole minutes, rounded down: the first row's 25 min 59 s reads 25, both on the label and
        // in the history.
        const int32_t minutes = int32_t(r.seconds) / 60;
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        const std::string min = std::to_string(minutes);
        EXPECT_EQ(qvhudText(run->m_apSummaryLabels[2]->GetText()),
                  std::u16string(min.begin(), min.end()) + u"\t" + qvhudText(locales->GetUnicodeFromID("MN")));
        const std::string cal = std::to_string(r.calories);
        // The text is the number, a tab and the unit. The unit is looked up in the same way as the
        // display does it, so the comparison holds whatever text the table returns for the id.
        EXPECT_EQ(qvhudText(run->m_szSummaryCaloryText),
                  std::u16string(cal.begin(), cal.end()) + u"\t" + qvhudText(locales->GetUnicodeFromID("CAL")));
        EXPECT_EQ(run->m_apSummaryLabels[4]->GetColor().green, 255);

        if (r.used) {
            ASSERT_EQ(profile->GetHistoryCount(), 1);
            const QVHistoryElement* h = profile->GetHistoryAt(0);
            EXPECT_EQ(h->m_iDuration, minutes);
            EXPECT_EQ(h->m_iCalories, r.calories);
            // The order of the stored classes is time, calories, a third one that is 0 in each
            // row, regularity and grade.
            const int32_t classes[] = {r.timeTier, r.caloryTier, 0, r.regularity, r.grade};
            for (int32_t i = 0; i < kQVResultClasses; ++i) EXPECT_EQ(h->m_aClasses[i], classes[i]) << i;
            EXPECT_EQ(profile->GetPreviousExType(), r.previousType);
        } else {
            EXPECT_EQ(profile->GetHistoryCount(), 0);
        }
        // Build() does not delete an earlier state, so each row removes its own before the next
        // one.
        delete run;
        run = nullptr;
    }
}

// ---- the tip bubble ----

TEST_F(QVRunHudTest, TipBubbleLayoutAndLook)
{
    Build();
    const struct {
        QVHudRun::eTipType type;
        const char* colour;
        const char* icon;
        Color color;
        const char* tab;
    } rows[] = {
        {QVHudRun::TIP_DESCRIPTION, "Yellow", "IconIntro", {0, 138, 193, 255}, "TABBUBBLETIP1"},
        {QVHudRun::TIP_CORRECTION, "Red", "IconCorrect", {197, 0, 0, 255}, "TABBUBBLETIP2"},
        {QVHudRun::TIP_CHEERS, "Green", "IconCheers", {111, 197, 0, 255}, "TABBUBBLETIP3"},
        {QVHudRun::TIP_ADVICE, "Orange", "IconAdvice", {255, 79, 0, 255}, "TABBUBBLETIP5"},
    };
    for (const auto& r : rows) {
        // Hidden before each row, so that a visible bubble afterwards is the work of this
        // DisplayTip() and not left over from the previous type.
        run->HideTipBubble();
        run->DisplayTip(const_cast<char*>("TIP_CORREAMPLI+"), r.type);
        EXPECT_TRUE(BubbleShown());
        EXPECT_EQ(BubbleId(), "TIP_CORREAMPLI+");
        EXPECT_EQ(TabId(), r.tab);
        WGExtensibleImage* frame = run->m_pTipBubble;
        // Not each piece of the frame has to exist. Those that do are named by their part followed
        // by the colour, so all of them must change with the type.
        for (int32_t i = 0; i < WGExtensibleImage::ePieceCount; ++i)
            if (frame->GetPiece(i)) {
                EXPECT_EQ(std::string(qvhudSpriteName(frame->GetPiece(i))),
                          std::string(QVDisc::kBubbleParts[i]) + r.colour);
            }
        EXPECT_EQ(std::string(qvhudSpriteName(run->m_pImageTabExtended)), std::string("TabExtended") + r.colour);
        EXPECT_EQ(std::string(qvhudSpriteName(run->m_pBubblePic)), std::string("PicBubble") + r.colour);
        EXPECT_STREQ(qvhudSpriteName(run->m_pIconBubble), r.icon);
        EXPECT_EQ(run->m_pBubbleLabel->GetColor().red, r.color.red);
        EXPECT_EQ(run->m_pBubbleLabel->GetColor().green, r.color.green);
        EXPECT_EQ(run->m_pBubbleTabLabel->GetColor().blue, r.color.blue);
        // The frame stands on y 210, fitted to the text, centred.
        EXPECT_FLOAT_EQ(frame->GetY() + frame->GetHeight(), 210.0f);
        // The height follows the label with 20 added, and the bottom edge is fixed, so a longer
        // text makes the bubble grow upwards. A label 40 high gives a frame 60 high with its top
        // at y 150.
        EXPECT_FLOAT_EQ(frame->GetHeight(), run->m_pBubbleLabel->GetHeight() + 20.0f);
        EXPECT_FLOAT_EQ(frame->GetX(), (256.0f - frame->GetWidth()) * 0.5f);
        EXPECT_FLOAT_EQ(frame->GetZIndex(), 21.0f);
        EXPECT_FLOAT_EQ(run->m_pBubbleLabel->GetZIndex(), 20.0f);
        // The tail's lower edge reaches one pixel into the frame, so no gap shows between the two.
        EXPECT_FLOAT_EQ(run->m_pBubblePic->GetY(), frame->GetY() - run->m_pBubblePic->GetHeight() + 1.0f);
        EXPECT_FLOAT_EQ(run->m_pIconBubble->GetX(), frame->GetX() + 10.0f);
        // The three parts of the tab stand edge to edge, so the right one has to move whenever the
        // middle one is stretched to a title.
        EXPECT_FLOAT_EQ(run->m_pImageTabExtended->GetX(), run->m_pImageTabLeft->GetX() + run->m_pImageTabLeft->GetWidth());
        EXPECT_FLOAT_EQ(run->m_pImageTabRight->GetX(),
                        run->m_pImageTabExtended->GetX() + run->m_pImageTabExtended->GetWidth());
        WGLabel* tab = run->m_pBubbleTabLabel;
        // Measures the title with the tab label's own font, size and spacing, the way the expected
        // width must be derived: text width plus 5.
        const zu_vector2d title = zu_singleton<WGFont>::getinstance()->GetTextDimension(
            tab->m_sFontName, zu_vector2d(tab->m_fFontSizeX, tab->m_fFontSizeY), tab->m_iSymbolSpacing, r.tab, nullptr);
        EXPECT_FLOAT_EQ(run->m_pImageTabExtended->GetWidth(), title.x + 5.0f);
    }
    run->HideTipBubble();
    // The bubble consists of separate widgets, so hiding has to reach each of them; one left
    // visible would float alone over the level.
    for (WGWidget* w : {(WGWidget*)run->m_pTipBubble, (WGWidget*)run->m_pImageTabLeft, (WGWidget*)run->m_pBubbleTabLabel,
                        (WGWidget*)run->m_pBubblePic, (WGWidget*)run->m_pIconBubble, (WGWidget*)run->m_pBubbleLabel})
        EXPECT_FALSE(w->IsVisible());
}

// ---- the chains ----

TEST_F(QVRunHudTest, AdviceChainOfBreaksAndStretchesStopsAfterFiveSeconds)
{
    QVExercise* relax = Find([](QVExercise* e) { return e->GetType() == EXERCISE_BREAK; });
    QVExercise* stretch = Find([](QVExercise* e) { return e->GetType() == EXERCISE_STRETCHING && e->GetID() >= 0; });
    ASSERT_TRUE(relax && stretch);
    Build();
    for (QVExercise* e : {relax, stretch}) {
        MakeCurrent(e);
        run->m_bAdviceShown = 0;
        run->StartAdviceChain();
        // Nine frames, 0.144 s, are enough for the chain's first step to show the text.
        Play(0.15f);
        ASSERT_TRUE(BubbleShown());
        EXPECT_EQ(TabId(), "TABBUBBLETIP1");
        if (e == relax) {
            EXPECT_EQ(BubbleId().substr(0, 10), "TIP_RELAX0");
            const int32_t n = std::stoi(BubbleId().substr(10));
            EXPECT_TRUE(n >= 1 && n <= 10) << BubbleId();
            // The ten leading characters plus a number of two digits, as in TIP_RELAX001 or
            // TIP_RELAX010. The length check catches a number written without its leading zero.
            EXPECT_EQ(BubbleId().size(), 12u);
        } else {
            char id[512];
            e->GetDescription(id);
            EXPECT_EQ(BubbleId(), id);
        }
        // 300 more frames bring the total to 4.944 s since the start, so five seconds of display
        // cannot be over yet. The 13 frames after that reach 5.152 s, when they must be.
        Play(4.8f);
        EXPECT_TRUE(BubbleShown());
        Play(0.2f);
        EXPECT_FALSE(BubbleShown());
        EXPECT_EQ(Pending(), nullptr);  // the chain ends
    }
}

TEST_F(QVRunHudTest, RhythmCheckTimings)
{
    QVExercise* e = Find([](QVExercise* x) { return x->GetID() >= 0 && x->GetType() == EXERCISE_STRENGTHENING; });
    ASSERT_NE(e, nullptr);
    Build();
    MakeCurrent(e);
    const struct {
        int32_t coach, player;
        bool corrected;
    } rows[] = {{10, 7, false}, {10, 5, true}, {50, 30, false}, {10, 10, true}, {0, 0, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.coach) + " against " + std::to_string(r.player));
        run->m_oCoachDetector.ReInit();
        run->m_oPlayerDetector.ReInit();
        FeedTurningPoints(run->m_oCoachDetector, r.coach);
        FeedTurningPoints(run->m_oPlayerDetector, r.player);
        run->m_bRythmShown = 0;
        run->HideTipBubble();
        // Called directly, as the timer would at its end. The same callback serves two steps: with
        // m_bRythmShown at 0 it judges and may show a tip, and when it runs again after the tip it
        // hides it and moves on to the amplitude check.
        QVHudRun::EndTimerCorrectRythmExerciceCallback(run->m_pBubbleTimer, run);
        if (!r.corrected) {
            EXPECT_FALSE(BubbleShown());
            EXPECT_EQ(Pending(), &QVHudRun::EndTimerCorrectAmpliExerciceCallback);
            // The amplitude check comes 8 s later on both paths: either one wait of 8 s, or 2 s of
            // correction followed by 6 s.
            EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 8.0f);
            continue;
        }
        EXPECT_TRUE(BubbleShown());
        EXPECT_EQ(BubbleId().substr(0, 14), "TIP_CORRECRYTM");
        const int32_t n = std::stoi(BubbleId().substr(14));
        EXPECT_TRUE(n >= 1 && n <= 8);
        EXPECT_EQ(TabId(), "TABBUBBLETIP2");
        EXPECT_EQ(Pending(), &QVHudRun::EndTimerCorrectRythmExerciceCallback);
        Play(1.9f);
        EXPECT_TRUE(BubbleShown());
        Play(0.2f);
        EXPECT_FALSE(BubbleShown());
        EXPECT_EQ(Pending(), &QVHudRun::EndTimerCorrectAmpliExerciceCallback);
        EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 6.0f);
    }
    // A negative id: nothing, the chain ends.
    QVExercise* relax = Find([](QVExercise* x) { return x->GetID() < 0; });
    ASSERT_NE(relax, nullptr);
    MakeCurrent(relax);
    // The last row leaves the timer running towards the amplitude check. It is reset so that a
    // null Pending() below speaks for this call alone.
    run->m_pBubbleTimer->Reset();
    run->m_bRythmShown = 0;
    QVHudRun::EndTimerCorrectRythmExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_EQ(Pending(), nullptr);
    EXPECT_FALSE(BubbleShown());
}

TEST_F(QVRunHudTest, AmplitudeAndFinalWord)
{
    QVExercise* e = Find([](QVExercise* x) { return x->GetID() >= 0 && x->GetType() == EXERCISE_STRENGTHENING; });
    ASSERT_NE(e, nullptr);
    Build();
    MakeCurrent(e);

    // No coach turning point, a player with some: an infinite ratio, too
    // much. Both empty: not a number, too little.
    FeedTurningPoints(run->m_oPlayerDetector, 6);
    run->m_bAmpliShown = 0;
    QVHudRun::EndTimerCorrectAmpliExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_EQ(BubbleId(), "TIP_CORREAMPLI-");
    // Three seconds of tip and the one second that follows add up to the 4 s that a right movement
    // waits further down.
    EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 3.0f);
    QVHudRun::EndTimerCorrectAmpliExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(Pending(), &QVHudRun::EndTimerConfortExerciceCallback);
    EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 1.0f);

    // With the player's detector emptied as well, neither side has a turning point. m_bAmpliShown
    // needs no reset here, because the hiding call above already cleared it; after the next tip it
    // is cleared by hand, as no hiding call follows.
    run->m_oPlayerDetector.ReInit();
    QVHudRun::EndTimerCorrectAmpliExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_EQ(BubbleId(), "TIP_CORREAMPLI+");
    EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 2.0f);
    run->m_bAmpliShown = 0;

    // Equal movements: right, unless the player stood still 30 frames.
    FeedTurningPoints(run->m_oCoachDetector, 6);
    FeedTurningPoints(run->m_oPlayerDetector, 6);
    run->HideTipBubble();
    // 29 and 30 are the two sides of the limit: the same equal movements are accepted at 29 idle
    // frames and answered with the too little tip at 30.
    run->m_iIdleFrameCount = 29;
    QVHudRun::EndTimerCorrectAmpliExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(Pending(), &QVHudRun::EndTimerConfortExerciceCallback);
    EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 4.0f);
    run->m_iIdleFrameCount = 30;
    QVHudRun::EndTimerCorrectAmpliExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_EQ(BubbleId(), "TIP_CORREAMPLI+");
    run->m_bAmpliShown = 0;

    // The final word: cheers for a good score, counted as one evaluation.
    char cheers[512], correc[512], tip[512];
    e->GetCheersID(cheers);
    e->GetTipID(tip);
    run->m_iIdleFrameCount = 0;
    const int32_t evaluations = run->m_iScoreEvaluationCount;
    run->m_bConfortShown = 0;
    QVHudRun::EndTimerConfortExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_EQ(run->m_iScoreEvaluationCount, evaluations + 1);
    // An exercise may have no cheers text, and then there is no bubble to check. The evaluation
    // above is counted in either case.
    if (cheers[0]) {
        EXPECT_EQ(BubbleId(), cheers);
        EXPECT_EQ(TabId(), "TABBUBBLETIP3");
        EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 3.0f);
        QVHudRun::EndTimerConfortExerciceCallback(run->m_pBubbleTimer, run);
        EXPECT_FALSE(BubbleShown());
        EXPECT_EQ(Pending(), nullptr);
    }
    // From 60 idle frames: the correction, or the tip for "DEFAULT".
    run->m_iIdleFrameCount = 60;
    // `e` is the catalogue's own record, which other cases use too, so its text is kept and put
    // back at the end. The checks in between are EXPECT and not ASSERT, since leaving early would
    // skip the restoring.
    const zu_string kept = e->m_sCorrec;
    // The mixed case shows that the word is recognised whatever its capitals.
    e->m_sCorrec = "DeFaUlT";
    run->m_bConfortShown = 0;
    QVHudRun::EndTimerConfortExerciceCallback(run->m_pBubbleTimer, run);
    if (tip[0]) {
        EXPECT_EQ(BubbleId(), tip);
        EXPECT_EQ(TabId(), "TABBUBBLETIP5");
        EXPECT_STREQ(qvhudSpriteName(run->m_pIconBubble), "IconAdvice");
    }
    e->m_sCorrec = "SOME_CORRECTION";
    run->m_bConfortShown = 0;
    QVHudRun::EndTimerConfortExerciceCallback(run->m_pBubbleTimer, run);
    e->GetCorrecID(correc);
    EXPECT_EQ(BubbleId(), correc);
    EXPECT_EQ(TabId(), "TABBUBBLETIP2");
    // An empty text ends the chain.
    e->m_sCorrec = "";
    // The correction from the step before is still on screen here, so the empty text must also
    // take down a bubble that was already shown.
    run->m_bConfortShown = 0;
    QVHudRun::EndTimerConfortExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(Pending(), nullptr);
    e->m_sCorrec = kept;
}

TEST_F(QVRunHudTest, DidacticChainWithoutLineZeroShowsNothing)
{
    Build();
    QVExercise* taught = Find([](QVExercise* e) { return e->GetID() >= 0 && e->GetHasTutorial(); });
    ASSERT_NE(taught, nullptr);
    char line[512];
    ASSERT_EQ(taught->GetDidac(line, 0), 0);  // no text of the id: no line 0
    MakeCurrent(taught);
    run->m_bDidacShown = 1;
    run->m_iDidacLine = 5;
    run->StartDidacChain();
    EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 1.0f);
    Play(0.95f);
    EXPECT_EQ(run->m_iDidacLine, 5);
    Play(0.1f);
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(run->m_bDidacShown, 0);
    EXPECT_EQ(run->m_iDidacLine, 6);  // the index moved on from where it stood
    EXPECT_EQ(Pending(), nullptr);
    // A new demonstration starts again from line 0.
    QVHudRun::EndTimerDidacExerciceCallback(run->m_pBubbleTimer, run);
    EXPECT_EQ(run->m_iDidacLine, 1);
    EXPECT_EQ(Pending(), nullptr);
}

// With the English texts: a demonstrated exercise's didactic lines 0, 1, 2
// shown one after the other, 7.5 s each, as advice (orange), then the
// bubble goes and the chain ends at the first missing line.
TEST_F(QVRunHudTest, DidacticLinesOneAfterTheOther)
{
    // English loaded (the language is switched away and back: the table is
    // loaded on a change); another language without a table leaves none
    // behind for the cases that measure without one.
    WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    // The destructor sets the language back even when an ASSERT leaves the case early.
    struct NoTable {
        WGLocales* locales;
        ~NoTable() { locales->SetLanguage(LANGUAGE_DE); }
    } noTable{locales};
    locales->SetLanguage(LANGUAGE_DE);
    locales->SetLanguage(LANGUAGE_EN);
    // Makes sure that the English table is really in place; without it no didactic line would be
    // found and the search below would come back empty.
    ASSERT_EQ(locales->IsValidID("PREVIOUS"), 1);
    Build();
    QVExercise* taught = Find([](QVExercise* e) {
        char line[512];
        return e->GetID() >= 0 && e->GetHasTutorial() && e->GetDidac(line, 2) && !e->GetDidac(line, 3);
    });
    ASSERT_NE(taught, nullptr);
    MakeCurrent(taught);
    run->m_bDidacShown = 0;
    run->m_iDidacLine = 7;
    run->StartDidacChain();
    Play(1.05f);
    for (int32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        char line[512];
        ASSERT_EQ(taught->GetDidac(line, n), 1);
        ASSERT_TRUE(BubbleShown());
        EXPECT_EQ(BubbleId(), line);
        EXPECT_EQ(TabId(), "TABBUBBLETIP5");
        EXPECT_STREQ(qvhudSpriteName(run->m_pIconBubble), "IconAdvice");
        EXPECT_EQ(run->m_bDidacShown, 1);
        EXPECT_EQ(run->m_iDidacLine, n + 1);
        EXPECT_EQ(Pending(), &QVHudRun::EndTimerDidacExerciceCallback);
        EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 7.5f);
        Play(7.4f);
        EXPECT_EQ(BubbleId(), line);
        Play(0.1f);
    }
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(run->m_bDidacShown, 0);
    EXPECT_EQ(Pending(), nullptr);
}

