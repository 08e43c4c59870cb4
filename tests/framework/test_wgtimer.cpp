// Timers: the countdown under the game speed and the speed factor, ending,
// looping, pausing, the life cycle's calls, the application's timer list,
// and timers deleted by a callback while the application walks that list.
#include <algorithm>
#include <memory>
#include <vector>

#include "WGApp.h"
#include "wginput_rig.h"
#include "zu_sys.h"

namespace {

class TimerApp : public WGApp {
public:
    void CreateMiniGame() override {}
};

// Calls seen by the callbacks.
struct Calls {
    int during = 0;
    int end = 0;
    std::vector<int> endUpdates;  // the update count at each end
    int updates = 0;
};

void countDuring(WGTimer*, void* user) { ++static_cast<Calls*>(user)->during; }
void countEnd(WGTimer*, void* user)
{
    auto* c = static_cast<Calls*>(user);
    ++c->end;
    c->endUpdates.push_back(c->updates);
}

class WGTimerTest : public WGInputRig {
protected:
    void SetUp() override
    {
        WGInputRig::SetUp();
        boot();
        zu_sys::forcetimer(16.0f);  // every frame lasts 16 ms
        m_app = std::make_unique<TimerApp>();
    }

    void TearDown() override
    {
        m_app.reset();
        zu_sys::forcetimer(0.0f);
        WGInputRig::TearDown();
    }

    // The application's walk of its timer list: by index from 0 while the
    // index is below the list's count at that moment.
    static void walk()
    {
        zu_xarraytemplate<WGTimer*>* list = g_pApp->GetTimerList();
        for (int32_t i = 0; i < list->getnbcell(); ++i) (*(*list)[i])->Update();
    }

    static int32_t listed() { return g_pApp->GetTimerList()->getnbcell(); }

    std::unique_ptr<TimerApp> m_app;
};

TEST_F(WGTimerTest, OneSecondEndsOnTheSixtyThirdUpdate)
{
    Calls calls;
    WGTimer t;
    t.Init(1.0f, 0, 1, "one", 0, countDuring, &calls, countEnd, &calls);
    t.Start();
    for (calls.updates = 1; calls.updates <= 100; ++calls.updates) walk();
    ASSERT_EQ(calls.end, 1);
    EXPECT_EQ(calls.endUpdates[0], 63);  // 62 x 16 ms = 0.992 s
    EXPECT_EQ(calls.during, 62);
    EXPECT_EQ(t.IsRunning(), 0);
    EXPECT_EQ(t.GetRemainingTime(), 0.0f);
    EXPECT_EQ(t.GetElapsedTime(), 1.0f);
}

TEST_F(WGTimerTest, LoopingKeepsRunningAndEndsEveryPeriod)
{
    Calls calls;
    WGTimer t(5.01f, 1, "loop", 0, nullptr, nullptr, countEnd, &calls);
    t.Start();
    for (calls.updates = 1; calls.updates <= 1300; ++calls.updates) walk();
    // 5.01 s is 313.1 frames: each period ends on its 314th update and the
    // next starts from the full duration.
    ASSERT_EQ(calls.end, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(calls.endUpdates[size_t(k)], 314 * (k + 1)) << k;
    EXPECT_EQ(t.IsRunning(), 1);
    EXPECT_NEAR(t.GetRemainingTime(), 5.01f - 0.016f * (1300 - 4 * 314), 1e-3);
}

TEST_F(WGTimerTest, GameSpeedAndSpeedFactor)
{
    WGTimer follows;  // the plain constructor follows the game speed
    follows.Init(10.0f, 0, 1, "", 0, nullptr, nullptr, nullptr, nullptr);
    WGTimer own(10.0f, 0, "", 0, nullptr, nullptr, nullptr, nullptr);  // the full one does not
    EXPECT_EQ(own.m_iFollowGameSpeed, 0);
    follows.Start();
    own.Start();
    struct Case {
        float speed, factor;
        float follows, own;  // seconds a frame of 16 ms adds
    } cases[] = {
        {1.0f, 1.0f, 0.016f, 0.016f},
        {2.0f, 1.0f, 0.032f, 0.016f},
        {0.5f, 2.0f, 0.016f, 0.032f},
        {0.0f, 1.0f, 0.0f, 0.0f},  // paused game: neither kind moves
        {0.0f, 3.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        m_app->ChangeSpeed(c.speed);
        follows.SetSpeedFactor(c.factor);
        own.SetSpeedFactor(c.factor);
        const float f0 = follows.GetElapsedTime(), o0 = own.GetElapsedTime();
        walk();
        EXPECT_NEAR(follows.GetElapsedTime() - f0, c.follows, 1e-6) << c.speed << " " << c.factor;
        EXPECT_NEAR(own.GetElapsedTime() - o0, c.own, 1e-6) << c.speed << " " << c.factor;
        EXPECT_NEAR(follows.GetRemainingTime() + follows.GetElapsedTime(), 10.0f, 1e-4);
    }
}

TEST_F(WGTimerTest, LifeCycle)
{
    Calls calls;
    WGTimer t;
    t.Init(0.1f, 0, 0, "cycle", 0, countDuring, &calls, countEnd, &calls);
    t.SetSpeedFactor(2.0f);
    t.Init(1.0f, 0, 0, "cycle", 0, countDuring, &calls, countEnd, &calls);
    EXPECT_EQ(t.m_fSpeedFactor, 2.0f);  // Init keeps it
    t.SetSpeedFactor(1.0f);

    walk();  // stopped: nothing
    EXPECT_EQ(t.GetElapsedTime(), 0.0f);
    t.SetPaused(1);  // not running: no effect
    EXPECT_EQ(t.IsPaused(), 0);
    t.Start();
    walk();
    t.SetPaused(1);
    EXPECT_EQ(t.IsPaused(), 1);
    walk();
    EXPECT_FLOAT_EQ(t.GetElapsedTime(), 0.016f);
    EXPECT_EQ(calls.during, 1);
    t.Start();  // resumes, keeping the time
    EXPECT_EQ(t.IsPaused(), 0);
    walk();
    EXPECT_FLOAT_EQ(t.GetElapsedTime(), 0.032f);
    t.Stop();
    walk();
    EXPECT_FLOAT_EQ(t.GetElapsedTime(), 0.032f);
    t.Restart();
    EXPECT_EQ(t.GetElapsedTime(), 0.0f);
    EXPECT_EQ(t.GetRemainingTime(), 1.0f);
    EXPECT_EQ(t.IsRunning(), 1);
    t.Reset();
    EXPECT_EQ(t.IsRunning(), 0);

    // Duration 0: ends on its first update.
    Calls zero;
    WGTimer z;
    z.Init(0.0f, 0, 1, "zero", 0, countDuring, &zero, countEnd, &zero);
    z.Start();
    walk();
    EXPECT_EQ(zero.end, 1);
    EXPECT_EQ(zero.during, 0);
    walk();
    EXPECT_EQ(zero.end, 1);
}

// An end callback that restarts its own timer: the update leaves it running.
void restartOwn(WGTimer* timer, void* user)
{
    ++*static_cast<int*>(user);
    timer->Restart();
}

TEST_F(WGTimerTest, CallbackMayRestartItsTimer)
{
    int ends = 0;
    WGTimer t;
    t.Init(0.04f, 0, 1, "again", 1, nullptr, nullptr, restartOwn, &ends);  // with the debug display
    t.Start();
    for (int i = 0; i < 9; ++i) walk();
    EXPECT_EQ(ends, 3);  // every third frame
    EXPECT_EQ(t.IsRunning(), 1);
}

TEST_F(WGTimerTest, TheApplicationsListFollowsTheTimersLives)
{
    const int32_t before = listed();
    auto* a = new WGTimer();
    auto* b = new WGTimer(1.0f, 0, "b", 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(listed(), before + 2);
    EXPECT_EQ(*(*g_pApp->GetTimerList())[before], a);  // creation order
    EXPECT_EQ(*(*g_pApp->GetTimerList())[before + 1], b);
    delete a;
    ASSERT_EQ(listed(), before + 1);
    EXPECT_EQ(*(*g_pApp->GetTimerList())[before], b);
    delete b;
    EXPECT_EQ(listed(), before);

    // Without an application a timer joins nothing and does not advance.
    m_app.reset();
    ASSERT_EQ(g_pApp, nullptr);
    Calls calls;
    WGTimer alone(0.0f, 0, "alone", 0, nullptr, nullptr, countEnd, &calls);
    alone.Start();
    alone.Update();
    EXPECT_EQ(calls.end, 0);
    EXPECT_EQ(alone.IsRunning(), 1);
}

// Timers deleted by an end callback while the application walks its list.
struct Deleter {
    std::vector<WGTimer*>* timers;
    std::vector<int> victims;  // indexes into timers
};

void deleteVictims(WGTimer*, void* user)
{
    auto* d = static_cast<Deleter*>(user);
    for (int v : d->victims) {
        delete (*d->timers)[size_t(v)];
        (*d->timers)[size_t(v)] = nullptr;
    }
}

TEST_F(WGTimerTest, TimersDeletedDuringTheWalk)
{
    // Timers 0 to 3; timer 1 ends on the first update and deletes the
    // victims. A timer that slides into the walk's current position is not
    // updated in that frame; the others are, and nothing deleted is touched.
    struct Case {
        std::vector<int> victims;
        std::vector<int> updated;  // of the survivors, advanced in the frame
        const char* what;
    } cases[] = {
        {{1}, {0, 3}, "itself: timer 2 slides into its place"},
        {{0}, {1, 3}, "one before: timer 2 slides back past the walk"},
        {{2}, {0, 1, 3}, "one after: nothing skipped"},
        {{3}, {0, 1, 2}, "the last: the walk ends"},
        {{0, 1, 2, 3}, {}, "all of them"},
        {{1, 3}, {0}, "itself and the last"},
    };
    const int32_t base = listed();  // the application's own timers, first in the list
    for (const Case& c : cases) {
        std::vector<WGTimer*> timers;
        Deleter d{&timers, c.victims};
        for (int i = 0; i < 4; ++i) {
            auto* t = new WGTimer();
            t->Init(i == 1 ? 0.01f : 10.0f, 0, 1, "", 0, nullptr, nullptr, i == 1 ? deleteVictims : nullptr, &d);
            t->Start();
            timers.push_back(t);
        }
        walk();
        ASSERT_EQ(listed(), base + 4 - int32_t(c.victims.size())) << c.what;
        for (int i = 0; i < 4; ++i) {
            if (!timers[size_t(i)] || i == 1) continue;
            const bool advanced = timers[size_t(i)]->GetElapsedTime() > 0.0f;
            const bool expected = std::find(c.updated.begin(), c.updated.end(), i) != c.updated.end();
            EXPECT_EQ(advanced, expected) << c.what << ": timer " << i;
        }
        // The next frame updates every survivor once.
        std::vector<float> before;
        for (WGTimer* t : timers) before.push_back(t ? t->GetElapsedTime() : 0.0f);
        walk();
        for (int i = 0; i < 4; ++i)
            if (timers[size_t(i)] && i != 1) {
                EXPECT_NEAR(timers[size_t(i)]->GetElapsedTime() - before[size_t(i)], 0.016f, 1e-6) << c.what;
            }
        for (WGTimer* t : timers) delete t;
        ASSERT_EQ(listed(), base);
    }
}

}  // namespace
