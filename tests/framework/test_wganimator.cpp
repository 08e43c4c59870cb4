// The widget animator: one shared progress (linear on game time, sine on
// animation time) driving movement, size, fade and rotation records; the
// end of a run, looping and running backward; the records a name already
// in the list or a null widget keeps out.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "WGImage.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "wgmedia_rig.h"

namespace animatortest {

struct EndLog {
    int calls = 0;
    WGWidgetAnimator* animator = nullptr;
    int32_t value = -1;
    void* userData = nullptr;

    static int32_t onEnd(WGWidgetAnimator* animator, int32_t value, void* userData)
    {
        EndLog* log = static_cast<EndLog*>(userData);
        ++log->calls;
        log->animator = animator;
        log->value = value;
        log->userData = userData;
        return 1;
    }
};

class WGAnimatorTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        anim = new WGWidgetAnimator();
    }
    void TearDown() override
    {
        delete anim;
        anim = nullptr;
        for (WGWidget* w : widgets) delete w;
        widgets.clear();
        zu_sys::forcetimer(float(wgmediarig::kFrameMs));
        wgmediarig::MediaTest::TearDown();
    }

    template <class T = WGWidget>
    T* make(const char* name, float x = 0, float y = 0, float w = 10, float h = 10)
    {
        T* widget = new T();
        typename T::Desc d;
        d.x = x;
        d.y = y;
        d.width = w;
        d.height = h;
        d.name = name;
        EXPECT_EQ(widget->Create(&d), 1);
        widgets.push_back(widget);
        return widget;
    }

    // Applies the records at progress p: a linear run at speed 0 stands
    // where it is put and never ends.
    void applyAt(float p)
    {
        anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
        anim->SetAnimationSpeed(0.0f);
        anim->m_fProgress = p;
        anim->Start();
        EXPECT_EQ(anim->Update(), 1);
    }

    WGWidgetAnimator* anim = nullptr;
    std::vector<WGWidget*> widgets;
};

// ---- records ----

// A second insert of a name already in the list returns 1 and changes
// nothing, not even the axis flags; names compare with case. Both overloads
// follow the rule.
TEST_F(WGAnimatorTest, SameNameKeepsTheFirstRecord)
{
    WGWidget* a = make("Title");
    WGWidget* twin = make("Title");
    WGWidget* lower = make("title");
    EXPECT_EQ(anim->InsertWidget(a, ANIM_MOVE, zu_vector2d(0, 0), zu_vector2d(100, 50), 1, 1), 1);
    EXPECT_EQ(anim->InsertWidget(twin, ANIM_MOVE, zu_vector2d(5, 5), zu_vector2d(7, 7), 0, 0), 1);
    EXPECT_EQ(anim->InsertWidget(a, ANIM_ALPHA, 0, 255), 1);
    ASSERT_EQ(anim->GetRecordCount(), 1);
    EXPECT_EQ(anim->GetRecord(0)->m_pWidget, a);
    EXPECT_EQ(anim->GetRecord(0)->m_vToPos.x, 100.0f);
    EXPECT_EQ(anim->m_bAnimateX, 1);
    EXPECT_EQ(anim->m_bAnimateY, 1);

    EXPECT_EQ(anim->InsertWidget(lower, ANIM_ALPHA, 0, 255), 1);
    ASSERT_EQ(anim->GetRecordCount(), 2);
    EXPECT_EQ(anim->GetRecord(1)->m_pWidget, lower);
}

// A null widget adds no record through either overload and leaves the axis
// flags alone (0); the records around it run as before.
TEST_F(WGAnimatorTest, NullWidgetAddsNothing)
{
    WGWidget* a = make("A", 0, 0);
    EXPECT_EQ(anim->InsertWidget(a, ANIM_MOVE, zu_vector2d(0, 0), zu_vector2d(100, 50), 1, 1), 1);
    for (eAnimType type : {ANIM_MOVE, ANIM_SIZE, ANIM_ALPHA, ANIM_ROTATION}) {
        SCOPED_TRACE(int(type));
        EXPECT_EQ(anim->InsertWidget(nullptr, type, zu_vector2d(1, 1), zu_vector2d(2, 2), 0, 0), 0);
        EXPECT_EQ(anim->InsertWidget(nullptr, type, 0, 255), 0);
    }
    ASSERT_EQ(anim->GetRecordCount(), 1);
    EXPECT_EQ(anim->m_bAnimateX, 1);
    EXPECT_EQ(anim->m_bAnimateY, 1);
    applyAt(0.5f);
    EXPECT_EQ(a->GetX(), 50.0f);
    EXPECT_EQ(a->GetY(), 25.0f);
}

// What each overload stores; a new record's rotation fields are 0 and its
// alphas 255; the last movement record decides the axis flags for all.
TEST_F(WGAnimatorTest, InsertStoresPerType)
{
    anim->InsertWidget(make("M"), ANIM_MOVE, zu_vector2d(1, 2), zu_vector2d(3, 4), 1, 0);
    anim->InsertWidget(make("S"), ANIM_SIZE, zu_vector2d(5, 6), zu_vector2d(7, 8), 0, 0);
    anim->InsertWidget(make("R"), ANIM_ROTATION, zu_vector2d(9, 9), zu_vector2d(9, 9), 1, 1);
    anim->InsertWidget(make("F"), ANIM_ALPHA, 10, 20);
    ASSERT_EQ(anim->GetRecordCount(), 4);
    EXPECT_EQ(anim->m_bAnimateX, 1);
    EXPECT_EQ(anim->m_bAnimateY, 0);  // the size and rotation inserts leave the flags

    auto* m = anim->GetRecord(0);
    EXPECT_EQ(m->m_vFromPos.y, 2.0f);
    EXPECT_EQ(m->m_vToPos.x, 3.0f);
    EXPECT_EQ(m->m_vToSize.x, 0.0f);
    auto* s = anim->GetRecord(1);
    EXPECT_EQ(s->m_vFromSize.x, 5.0f);
    EXPECT_EQ(s->m_vToSize.y, 8.0f);
    EXPECT_EQ(s->m_vToPos.x, 0.0f);
    auto* r = anim->GetRecord(2);
    EXPECT_EQ(r->m_eType, ANIM_ROTATION);
    EXPECT_EQ(r->m_vFromPos.x, 0.0f);
    EXPECT_EQ(r->m_vFromSize.x, 0.0f);
    EXPECT_EQ(r->m_iTotalAngle, 0);
    EXPECT_EQ(r->m_bOrbit, 0);
    EXPECT_EQ(r->m_iFromAlpha, 255);
    EXPECT_EQ(r->m_iToAlpha, 255);
    auto* f = anim->GetRecord(3);
    EXPECT_EQ(f->m_iFromAlpha, 10);
    EXPECT_EQ(f->m_iToAlpha, 20);

    // Clear empties the list and the animator takes records again.
    anim->Clear();
    EXPECT_EQ(anim->GetRecordCount(), 0);
    anim->InsertWidget(widgets[0], ANIM_ALPHA, 0, 255);
    EXPECT_EQ(anim->GetRecordCount(), 1);
}

// ---- applying ----

// Each record type at a given progress: movement, size, fade (0 to 255 at
// 0.5 gives 127: truncated), and the integer overload's movement record,
// which puts its widget at 0 on the animated axes.
TEST_F(WGAnimatorTest, RecordsAtProgress)
{
    struct Case {
        float p;
        float mx, my, sw, sh;
        int32_t alpha;
    };
    const Case cases[] = {
        {0.0f, 20, 40, 10, 10, 0},
        {0.5f, 60, 20, 30, 15, 127},
        {0.25f, 40, 30, 20, 12.5f, 63},
        {1.0f, 100, 0, 50, 20, 255},
    };
    WGWidget* mover = make("Mover", 5, 5);
    WGWidget* sizer = make("Sizer", 7, 7);
    WGWidget* fader = make("Fader", 9, 9);
    WGWidget* zeroed = make("Zeroed", 33, 44);
    Color c = fader->GetColor();
    c.red = 12;
    fader->SetColor(c);
    anim->InsertWidget(mover, ANIM_MOVE, zu_vector2d(20, 40), zu_vector2d(100, 0), 1, 1);
    anim->InsertWidget(sizer, ANIM_SIZE, zu_vector2d(10, 10), zu_vector2d(50, 20), 0, 0);
    anim->InsertWidget(fader, ANIM_ALPHA, 0, 255);
    anim->InsertWidget(zeroed, ANIM_MOVE, 77, 88);
    for (const Case& k : cases) {
        applyAt(k.p);
        const std::string at = "p " + std::to_string(k.p);
        EXPECT_FLOAT_EQ(mover->GetX(), k.mx) << at;
        EXPECT_FLOAT_EQ(mover->GetY(), k.my) << at;
        EXPECT_FLOAT_EQ(sizer->GetWidth(), k.sw) << at;
        EXPECT_FLOAT_EQ(sizer->GetHeight(), k.sh) << at;
        EXPECT_EQ(sizer->GetX(), 7.0f) << at;
        EXPECT_EQ(fader->GetColor().alpha, k.alpha) << at;
        EXPECT_EQ(fader->GetColor().red, 12) << at;  // only the alpha changes
        EXPECT_EQ(zeroed->GetX(), 0.0f) << at;
        EXPECT_EQ(zeroed->GetY(), 0.0f) << at;
    }
}

// An axis the animator does not animate follows the widget's current value.
TEST_F(WGAnimatorTest, UnanimatedAxisFollowsTheWidget)
{
    WGWidget* a = make("A", 3, 4);
    WGWidget* b = make("B", 30, 40);
    anim->InsertWidget(b, ANIM_MOVE, 1, 2);
    anim->InsertWidget(a, ANIM_MOVE, zu_vector2d(0, 0), zu_vector2d(100, 100), 1, 0);
    applyAt(0.5f);
    EXPECT_EQ(a->GetX(), 50.0f);
    EXPECT_EQ(a->GetY(), 4.0f);
    EXPECT_EQ(b->GetX(), 0.0f);
    EXPECT_EQ(b->GetY(), 40.0f);
}

// ---- runs ----

// A linear run advances by speed x frame time; a long frame carries the
// progress past 1.0 and ends the run with every widget exactly at its end
// value in that same Update; the end callback gets (animator, 0, data).
// Start afterwards keeps the progress at 1.0: the next Update ends the run
// at once and puts the widgets back at their end values.
TEST_F(WGAnimatorTest, LinearRunEndsExactlyAndRestartsAtTheEnd)
{
    EndLog log;
    WGWidget* mover = make("Mover");
    WGWidget* sizer = make("Sizer");
    WGWidget* fader = make("Fader");
    anim->InsertWidget(mover, ANIM_MOVE, zu_vector2d(0, 0), zu_vector2d(100, 200), 1, 1);
    anim->InsertWidget(sizer, ANIM_SIZE, zu_vector2d(0, 0), zu_vector2d(33.3f, 77.7f), 0, 0);
    anim->InsertWidget(fader, ANIM_ALPHA, 0, 255);
    anim->m_pEndCallback = EndLog::onEnd;
    anim->m_pEndUserData = &log;
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(0.001f);
    EXPECT_EQ(anim->IsAnimRunning(), 0);
    anim->Update();  // idle: nothing moves
    EXPECT_EQ(mover->GetX(), 0.0f);
    EXPECT_EQ(fader->GetColor().alpha, 255);

    anim->Start();
    EXPECT_EQ(anim->IsAnimRunning(), 1);
    anim->Update();
    EXPECT_FLOAT_EQ(anim->m_fProgress, 0.016f);
    EXPECT_FLOAT_EQ(mover->GetY(), 3.2f);
    EXPECT_EQ(log.calls, 0);

    zu_sys::forcetimer(5000.0f);
    anim->Update();
    EXPECT_EQ(anim->m_fProgress, 1.0f);
    EXPECT_EQ(anim->IsAnimRunning(), 0);
    EXPECT_EQ(mover->GetX(), 100.0f);
    EXPECT_EQ(mover->GetY(), 200.0f);
    EXPECT_EQ(sizer->GetWidth(), 33.3f);
    EXPECT_EQ(sizer->GetHeight(), 77.7f);
    EXPECT_EQ(fader->GetColor().alpha, 255);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.animator, anim);
    EXPECT_EQ(log.value, 0);
    EXPECT_EQ(log.userData, &log);

    // Moved away, then Start again after the completed run.
    zu_sys::forcetimer(16.0f);
    mover->MoveTo(zu_vector2d(1, 1));
    fader->SetAlpha(3);
    anim->Start();
    anim->Update();
    EXPECT_EQ(anim->m_fProgress, 1.0f);
    EXPECT_EQ(anim->IsAnimRunning(), 0);
    EXPECT_EQ(log.calls, 2);
    EXPECT_EQ(mover->GetX(), 100.0f);
    EXPECT_EQ(fader->GetColor().alpha, 255);
}

// Kept as it is: speed 0.0 never ends a linear run.
TEST_F(WGAnimatorTest, LinearSpeedZeroNeverEnds)
{
    anim->InsertWidget(make("A"), ANIM_MOVE, zu_vector2d(10, 10), zu_vector2d(20, 20), 1, 1);
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->Start();
    zu_sys::forcetimer(100000.0f);
    for (int i = 0; i < 50; ++i) anim->Update();
    EXPECT_EQ(anim->IsAnimRunning(), 1);
    EXPECT_EQ(anim->m_fProgress, 0.0f);
    EXPECT_EQ(widgets[0]->GetX(), 10.0f);
}

// A paused game (game speed 0) holds a linear run; a sine run keeps going
// on the animation time.
TEST_F(WGAnimatorTest, PauseStopsLinearNotSine)
{
    WGWidgetAnimator sine;
    sine.SetAnimationSpeed(0.001f);
    sine.m_fPhase = -2048.0f;
    sine.Start();
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(0.001f);
    anim->Start();
    anim->Update();
    sine.Update();
    const float linearBefore = anim->m_fProgress;
    const float phaseBefore = sine.m_fPhase;
    EXPECT_GT(linearBefore, 0.0f);

    app->ChangeSpeed(0.0f);
    for (int i = 0; i < 10; ++i) {
        anim->Update();
        sine.Update();
    }
    EXPECT_EQ(anim->m_fProgress, linearBefore);
    EXPECT_EQ(anim->IsAnimRunning(), 1);
    EXPECT_NEAR(sine.m_fPhase, phaseBefore + 10 * 4096.0f * 0.001f * 16.0f, 0.01f);
    EXPECT_GT(sine.m_fProgress, 0.0f);

    app->ChangeSpeed(1.0f);
    anim->Update();
    EXPECT_FLOAT_EQ(anim->m_fProgress, linearBefore + 0.016f);
}

// A full sine run from phase -2048 takes 1 / speed milliseconds and runs
// along the ease: 62.5 frames of 16 ms at 0.001, ended by the update after
// the phase passes 2048. Kept as it is: from the default phase 0 a run
// starts half-way.
TEST_F(WGAnimatorTest, SineRun)
{
    EndLog log;
    WGWidget* w = make("W");
    anim->InsertWidget(w, ANIM_MOVE, zu_vector2d(0, 0), zu_vector2d(100, 0), 1, 1);
    anim->m_pEndCallback = EndLog::onEnd;
    anim->m_pEndUserData = &log;
    anim->SetAnimationSpeed(0.001f);
    EXPECT_EQ(anim->m_eProgressType, ANIM_PROGRESS_SINE);
    anim->m_fPhase = -2048.0f;
    anim->Start();
    std::vector<float> xs;
    int updates = 0;
    while (anim->IsAnimRunning() && updates < 1000) {
        anim->Update();
        ++updates;
        xs.push_back(w->GetX());
    }
    EXPECT_EQ(updates, 64);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(anim->m_fPhase, 2048.0f);
    EXPECT_EQ(w->GetX(), 100.0f);
    EXPECT_LT(xs[0], 1.0f);  // eases in
    EXPECT_NEAR(xs[31], 50.0f, 2.0f);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << i;

    WGWidgetAnimator fresh;
    fresh.SetAnimationSpeed(0.001f);
    fresh.Start();
    fresh.Update();
    EXPECT_GT(fresh.m_fProgress, 0.5f);
    EXPECT_LT(fresh.m_fProgress, 0.6f);
}

// Backward runs, linear and sine, end at progress 0 with the widgets at
// their start values and call the end callback; a progress type other than
// 0 and 1 leaves the progress where it is (the records still apply).
TEST_F(WGAnimatorTest, BackwardRunsAndOtherProgressTypes)
{
    for (eAnimProgressType type : {ANIM_PROGRESS_LINEAR, ANIM_PROGRESS_SINE}) {
        EndLog log;
        WGWidgetAnimator a;
        WGWidget* w = make(type == ANIM_PROGRESS_LINEAR ? "L" : "S");
        a.InsertWidget(w, ANIM_ALPHA, 40, 240);
        a.m_pEndCallback = EndLog::onEnd;
        a.m_pEndUserData = &log;
        a.SetAnimationProgressType(type);
        a.SetAnimationSpeed(0.01f);
        a.m_fProgress = 1.0f;
        a.m_fPhase = 2048.0f;
        a.m_bReverting = 1;
        EXPECT_EQ(a.IsAnimRunning(), 1);
        a.Update();
        EXPECT_LT(a.m_fProgress, 1.0f) << type;
        EXPECT_GT(w->GetColor().alpha, 40) << type;
        int updates = 1;
        while (a.IsAnimRunning() && updates < 100) {
            a.Update();
            ++updates;
        }
        EXPECT_EQ(a.m_fProgress, 0.0f) << type;
        EXPECT_EQ(w->GetColor().alpha, 40) << type;
        EXPECT_EQ(log.calls, 1) << type;
        EXPECT_EQ(a.m_bReverting, 0) << type;
    }

    WGWidget* w = make("Other", 10, 10);
    anim->InsertWidget(w, ANIM_MOVE, zu_vector2d(0, 0), zu_vector2d(100, 0), 1, 1);
    anim->SetAnimationProgressType(static_cast<eAnimProgressType>(7));
    anim->SetAnimationSpeed(0.01f);
    anim->m_fProgress = 0.3f;
    anim->Start();
    anim->Update();
    EXPECT_EQ(anim->m_fProgress, 0.3f);
    EXPECT_FLOAT_EQ(w->GetX(), 30.0f);
    EXPECT_EQ(anim->IsAnimRunning(), 1);
}

// A looping run starts again from the beginning in the step it ends: the
// callback is called, the progress is back at 0 and the widgets are placed
// there; a sine loop restarts at phase -2048.
TEST_F(WGAnimatorTest, LoopStartsAgain)
{
    EndLog log;
    WGWidget* w = make("W");
    anim->InsertWidget(w, ANIM_MOVE, zu_vector2d(10, 0), zu_vector2d(110, 0), 1, 1);
    anim->m_pEndCallback = EndLog::onEnd;
    anim->m_pEndUserData = &log;
    anim->m_bLoop = 1;
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(0.1f);
    anim->Start();
    anim->Update();  // 1.6: ends and loops
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(anim->IsAnimRunning(), 1);
    EXPECT_EQ(anim->m_fProgress, 0.0f);
    EXPECT_EQ(anim->m_fPhase, -2048.0f);
    EXPECT_EQ(w->GetX(), 10.0f);

    anim->SetAnimationProgressType(ANIM_PROGRESS_SINE);
    anim->m_fPhase = 2048.0f;
    anim->Update();
    EXPECT_EQ(log.calls, 2);
    EXPECT_EQ(anim->m_fPhase, -2048.0f);
    EXPECT_EQ(anim->m_bRunning, 1);
}

// ---- rotation ----

// Total 8192 at progress 0.25 reaches 2048; an orbiting widget's centre runs
// on the circle through its initial centre around the pivot: above the pivot
// at angle 0, r to the left at the pivot's y after a quarter turn, and the
// radius keeps coming from the initial position. The start angle turns the
// circle too.
TEST_F(WGAnimatorTest, RotationAndOrbit)
{
    WGImage* img = make<WGImage>("Img", 90, 40, 20, 20);  // centre (100, 50)
    anim->InsertWidget(img, ANIM_ROTATION, zu_vector2d(0, 0), zu_vector2d(0, 0), 0, 0);
    auto* r = anim->GetRecord(0);
    r->m_iTotalAngle = 8192;
    r->m_vPivot = zu_vector2d(100, 82);  // r = 32, a length the driver's root gives exactly
    r->m_bOrbit = 1;

    struct Case {
        float p;
        float startDegrees;
        int32_t angle;
        float cx, cy;  // the widget's centre
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0, 100, 50},
        {0.25f, 0.0f, 2048, 68, 82},
        {0.5f, 0.0f, 4096, 100, 114},
        {0.25f, 0.0f, 2048, 68, 82},  // again from where it stands: same circle
        {0.0f, 90.0f, 0, 68, 82},
    };
    for (const Case& k : cases) {
        r->m_fStartAngle = k.startDegrees;
        applyAt(k.p);
        const std::string at = "p " + std::to_string(k.p) + " start " + std::to_string(k.startDegrees);
        EXPECT_EQ(r->m_iAngle, k.angle) << at;
        EXPECT_NEAR(img->GetX() + 10.0f, k.cx, 0.05f) << at;
        EXPECT_NEAR(img->GetY() + 10.0f, k.cy, 0.05f) << at;
        EXPECT_EQ(img->GetAngle(), 0.0f) << at;  // not turned without m_bTurn
    }

    // Turning the picture: the start angle plus the angle reached, in
    // degrees; the product is cut toward zero.
    r->m_bOrbit = 0;
    r->m_bTurn = 1;
    r->m_fStartAngle = 10.0f;
    applyAt(0.25f);
    EXPECT_FLOAT_EQ(img->GetAngle(), 100.0f);
    r->m_iTotalAngle = 10;
    applyAt(0.55f);
    EXPECT_EQ(r->m_iAngle, 5);
}

// A turning record on a widget that is not an image leaves it alone (its
// fields are not written as an image's); an orbit still moves it.
TEST_F(WGAnimatorTest, TurnOnlyTurnsImages)
{
    WGWidget* plain = make("Plain", 0, 0, 10, 10);
    anim->InsertWidget(plain, ANIM_ROTATION, 0, 0);
    auto* r = anim->GetRecord(0);
    r->m_iTotalAngle = 8192;
    r->m_bTurn = 1;
    r->m_fStartAngle = 45.0f;
    applyAt(0.5f);
    EXPECT_EQ(r->m_iAngle, 4096);
    EXPECT_EQ(plain->GetX(), 0.0f);
    EXPECT_EQ(plain->GetWidth(), 10.0f);

    r->m_bOrbit = 1;
    r->m_vPivot = zu_vector2d(5, 21);  // centre (5, 5): r = 16
    r->m_fStartAngle = 0.0f;
    applyAt(0.5f);
    EXPECT_NEAR(plain->GetY() + 5.0f, 37.0f, 0.05f);
}

// An image whose setters do what the image's do, through its own class: the
// animator places it through the setters, not by writing its fields.
class WGSetterImage : public WGImage {
public:
    void SetColor(Color color) override { ++calls, WGImage::SetColor(color); }
    void SetX(float x) override { ++calls, WGImage::SetX(x); }
    void SetY(float y) override { ++calls, WGImage::SetY(y); }
    void SetWidth(float width) override { ++calls, WGImage::SetWidth(width); }
    void SetHeight(float height) override { ++calls, WGImage::SetHeight(height); }
    int32_t calls = 0;
};

// Plain images, whose fields the animator writes itself, and images placed
// through their setters run the same random records (a table of seeds) to
// the same bits every frame; the orbits, whose radius and start turn are
// kept between frames, are where the formula puts them from the widget's
// size, first place, pivot and start angle of that frame, all of which
// change now and then during the run.
TEST_F(WGAnimatorTest, FieldsWrittenDirectlyMatchTheSetters)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        // Two fresh animators: one for the plain images, one for the others.
        WGWidgetAnimator* plain = new WGWidgetAnimator();
        WGWidgetAnimator* twin = new WGWidgetAnimator();
        std::vector<std::pair<WGImage*, WGSetterImage*>> pairs;
        for (int32_t i = 0; i < 24; ++i) {
            const std::string name = "I" + std::to_string(i);
            const float x = uni(0, 200), y = uni(0, 200), w = uni(2, 40), h = uni(2, 40);
            WGImage* a = make<WGImage>(name.c_str(), x, y, w, h);
            WGSetterImage* b = make<WGSetterImage>(name.c_str(), x, y, w, h);
            pairs.push_back({a, b});
            const eAnimType type = eAnimType(i % 4);
            const zu_vector2d from(uni(-50, 250), uni(-50, 250)), to(uni(-50, 250), uni(-50, 250));
            if (type == ANIM_ALPHA) {
                const int32_t fa = int32_t(rng() % 256), ta = int32_t(rng() % 256);
                plain->InsertWidget(a, ANIM_ALPHA, fa, ta);
                twin->InsertWidget(b, ANIM_ALPHA, fa, ta);
            } else {
                plain->InsertWidget(a, type, from, to, 1, 1);
                twin->InsertWidget(b, type, from, to, 1, 1);
            }
            if (type == ANIM_ROTATION) {
                const zu_vector2d pivot(uni(0, 250), uni(0, 250));
                const int32_t total = int32_t(rng() % 16384) - 8192;
                const float start = uni(-360, 360);
                for (WGWidgetAnimator* an : {plain, twin}) {
                    WGWidgetAnimator::AnimatedWidget* r = an->GetRecord(an->GetRecordCount() - 1);
                    r->m_vPivot = pivot;
                    r->m_iTotalAngle = total;
                    r->m_fStartAngle = start;
                    r->m_bOrbit = 1;
                    r->m_bTurn = i % 8 == 3;
                }
            }
        }
        for (WGWidgetAnimator* an : {plain, twin}) {
            an->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
            an->SetAnimationSpeed(1.0f / 900.0f);
            an->m_bLoop = 1;
            an->Start();
        }
        for (int32_t f = 0; f < 200; ++f) {
            if (f % 37 == 11) {
                // Now and then a record's orbit inputs change.
                const int32_t i = 3 + 4 * int32_t(rng() % 6);
                const int32_t what = int32_t(rng() % 4);
                const float v = uni(0, 200), v2 = uni(2, 40);
                for (WGWidgetAnimator* an : {plain, twin}) {
                    WGWidgetAnimator::AnimatedWidget* r = an->GetRecord(i);
                    if (what == 0) r->m_vPivot.x = v;
                    if (what == 1) r->m_fStartAngle = v;
                    if (what == 2) r->m_pWidget->SetDimension(v2, v2 * 0.5f);
                    if (what == 3) r->m_pWidget->m_fInitialY = v;
                }
            }
            zu_sys::forcetimer(uni(1.0f, 40.0f));
            plain->Update();
            twin->Update();
            for (int32_t i = 0; i < int32_t(pairs.size()); ++i) {
                const WGImage* a = pairs[size_t(i)].first;
                const WGImage* b = pairs[size_t(i)].second;
                const float fa[6] = {a->m_fX, a->m_fY, a->m_fWidth, a->m_fHeight, a->m_fAngle, 0};
                const float fb[6] = {b->m_fX, b->m_fY, b->m_fWidth, b->m_fHeight, b->m_fAngle, 0};
                ASSERT_EQ(std::memcmp(fa, fb, sizeof fa), 0) << "frame " << f << " image " << i;
                ASSERT_EQ(std::memcmp(&a->m_Color, &b->m_Color, sizeof(Color)), 0) << "frame " << f;
                const WGWidgetAnimator::AnimatedWidget* r = plain->GetRecord(i);
                if (r->m_eType != ANIM_ROTATION) continue;
                const float hw = 0.5f * a->GetWidth(), hh = 0.5f * a->GetHeight();
                const float dx = a->m_fInitialX + hw - r->m_vPivot.x, dy = a->m_fInitialY + hh - r->m_vPivot.y;
                const float radius = zu_driver::sqrt(dx * dx + dy * dy);
                const int32_t theta = r->m_iAngle + zu_math::degtoang(r->m_fStartAngle);
                const float want[2] = {r->m_vPivot.x - hw - radius * zu_math::getfsin(theta),
                                       r->m_vPivot.y - hh - radius * zu_math::getfcos(theta)};
                ASSERT_EQ(std::memcmp(want, fa, sizeof want), 0) << "frame " << f << " orbit " << i;
            }
        }
        EXPECT_GT(pairs[0].second->calls, 0);
        plain->Clear();
        twin->Clear();
        delete plain;
        delete twin;
    }
}

// Every record, of random values and of values at the ends of the int range
// (alphas and total angles whose products leave it, or reach -2^31
// exactly), at many progress values, gives bit for bit what the formula
// gives with the engine's own functions (zu_ftoi, zu_math::angtodeg,
// getfsin, getfcos, degtoang, zu_driver::sqrt): the frame's conversions and
// table reads are held to them. Images placed through their setters run the
// same records; a record whose widget is replaced by one of the other class
// follows the new widget's class from the next frame on. More records than
// one block of records holds.
TEST_F(WGAnimatorTest, RecordsFollowTheFormulaWithTheEngineFunctions)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    std::mt19937 rng(87);
    auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const std::pair<int32_t, int32_t> alphas[] = {{kMin, kMax}, {kMax, kMin}, {0, 255}, {-5, 300}, {kMin, 0}, {255, 0}};
    const int32_t totals[] = {kMax, kMin, 8192, -4096, 1, 0, 123456789, -2147483000};
    struct Pair {
        WGImage* plain;
        WGSetterImage* setters;
    };
    std::vector<Pair> pairs;
    WGWidgetAnimator* twin = new WGWidgetAnimator();
    for (int32_t i = 0; i < 44; ++i) {
        const std::string name = "F" + std::to_string(i);
        const float x = uni(0, 200), y = uni(0, 200), w = uni(2, 40), h = uni(2, 40);
        Pair pr{make<WGImage>(name.c_str(), x, y, w, h), make<WGSetterImage>(name.c_str(), x, y, w, h)};
        pairs.push_back(pr);
        const eAnimType type = eAnimType(i % 4);
        if (type == ANIM_ALPHA) {
            const auto [from, to] = i < 24 ? alphas[(i / 4) % 6] : std::pair{int32_t(rng()), int32_t(rng())};
            anim->InsertWidget(pr.plain, ANIM_ALPHA, from, to);
            twin->InsertWidget(pr.setters, ANIM_ALPHA, from, to);
            continue;
        }
        const zu_vector2d from(uni(-1e4f, 1e4f), uni(-50, 250)), to(uni(-50, 250), uni(-1e4f, 1e4f));
        anim->InsertWidget(pr.plain, type, from, to, 1, 1);
        twin->InsertWidget(pr.setters, type, from, to, 1, 1);
        if (type != ANIM_ROTATION) continue;
        const zu_vector2d pivot(uni(0, 250), uni(0, 250));
        const int32_t total = totals[(i / 4) % 8];
        const float start = uni(-720, 720);
        for (WGWidgetAnimator* an : {anim, twin}) {
            WGWidgetAnimator::AnimatedWidget* r = an->GetRecord(an->GetRecordCount() - 1);
            r->m_vPivot = pivot;
            r->m_iTotalAngle = total;
            r->m_fStartAngle = start;
            r->m_bOrbit = (i / 4) % 3 != 1;
            r->m_bTurn = (i / 4) % 3 != 2;
        }
    }
    std::vector<float> progress = {0.0f, 1.0f, 0.5f, 0.25f, 0.99999994f, 1e-9f};
    for (int32_t k = 0; k < 60; ++k) progress.push_back(uni(0, 1));
    int32_t frame = 0;
    for (const float p : progress) {
        ++frame;
        if (frame == 30) {
            // Record 5 and 6 change widgets (and so classes) with the twin.
            for (const int32_t i : {5, 6}) {
                WGWidget* a = anim->GetRecord(i)->m_pWidget;
                anim->GetRecord(i)->m_pWidget = twin->GetRecord(i)->m_pWidget;
                twin->GetRecord(i)->m_pWidget = a;
            }
        }
        for (WGWidgetAnimator* an : {anim, twin}) {
            an->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
            an->SetAnimationSpeed(0.0f);
            an->m_fProgress = p;
            an->Start();
            an->Update();
        }
        for (int32_t i = 0; i < int32_t(pairs.size()); ++i) {
            const WGWidgetAnimator::AnimatedWidget* r = anim->GetRecord(i);
            const WGImage* a = static_cast<const WGImage*>(r->m_pWidget);
            const WGImage* b = static_cast<const WGImage*>(twin->GetRecord(i)->m_pWidget);
            const std::string at = "p " + std::to_string(p) + " record " + std::to_string(i);
            float want[5] = {a->m_fX, a->m_fY, a->m_fWidth, a->m_fHeight, a->m_fAngle};
            int32_t alpha = a->m_Color.alpha;
            switch (r->m_eType) {
            case ANIM_MOVE:
                want[0] = r->m_vFromPos.x + p * (r->m_vToPos.x - r->m_vFromPos.x);
                want[1] = r->m_vFromPos.y + p * (r->m_vToPos.y - r->m_vFromPos.y);
                break;
            case ANIM_SIZE:
                want[2] = r->m_vFromSize.x + p * (r->m_vToSize.x - r->m_vFromSize.x);
                want[3] = r->m_vFromSize.y + p * (r->m_vToSize.y - r->m_vFromSize.y);
                break;
            case ANIM_ALPHA: {
                const float from = float(r->m_iFromAlpha);
                alpha = zu_ftoi(from + p * (float(r->m_iToAlpha) - from));
                break;
            }
            default: {
                const int32_t angle = zu_ftoi(p * float(r->m_iTotalAngle));
                EXPECT_EQ(r->m_iAngle, angle) << at;
                if (r->m_bTurn) want[4] = r->m_fStartAngle + zu_math::angtodeg(angle);
                if (r->m_bOrbit) {
                    const float hw = 0.5f * a->GetWidth(), hh = 0.5f * a->GetHeight();
                    const float dx = a->m_fInitialX + hw - r->m_vPivot.x, dy = a->m_fInitialY + hh - r->m_vPivot.y;
                    const float radius = zu_driver::sqrt(dx * dx + dy * dy);
                    const int32_t theta = zu_wrapadd(angle, zu_math::degtoang(r->m_fStartAngle));
                    want[0] = r->m_vPivot.x - hw - radius * zu_math::getfsin(theta);
                    want[1] = r->m_vPivot.y - hh - radius * zu_math::getfcos(theta);
                }
                break;
            }
            }
            const float have[5] = {a->m_fX, a->m_fY, a->m_fWidth, a->m_fHeight, a->m_fAngle};
            const float twinHas[5] = {b->m_fX, b->m_fY, b->m_fWidth, b->m_fHeight, b->m_fAngle};
            ASSERT_EQ(std::memcmp(have, want, sizeof want), 0) << at;
            ASSERT_EQ(std::memcmp(twinHas, want, sizeof want), 0) << at;
            ASSERT_EQ(a->m_Color.alpha, alpha) << at;
            ASSERT_EQ(b->m_Color.alpha, alpha) << at;
        }
    }
    for (const Pair& pr : pairs) EXPECT_GT(pr.setters->calls, 0);
    delete twin;
}

// Records are made side by side in blocks: each keeps its address while
// more are added, the list keeps them in insertion order, Clear releases
// them (and deletes a record the caller made and put in the list, as the
// list's records always were), and the animator takes new records after.
TEST_F(WGAnimatorTest, RecordsKeepTheirPlaceUntilClear)
{
    std::vector<WGWidgetAnimator::AnimatedWidget*> made;
    for (int32_t round = 0; round < 2; ++round) {
        made.clear();
        for (int32_t i = 0; i < 40; ++i) {
            WGWidget* w = make(("R" + std::to_string(round) + "_" + std::to_string(i)).c_str(), 1, 2);
            ASSERT_EQ(anim->InsertWidget(w, ANIM_SIZE, zu_vector2d(1, 1), zu_vector2d(float(i), 3), 1, 1), 1);
            made.push_back(anim->GetRecord(i));
            ASSERT_NE(made.back(), nullptr);
            EXPECT_EQ(made.back()->m_pWidget, w);
            EXPECT_EQ(made.back()->m_iFromAlpha, 255);  // a new record as the Part makes it
            EXPECT_EQ(made.back()->m_iAngle, 0);
        }
        anim->m_pWidgets->add(new WGWidgetAnimator::AnimatedWidget());  // no widget: skipped by a frame
        applyAt(1.0f);
        for (int32_t i = 0; i < 40; ++i) {
            EXPECT_EQ(anim->GetRecord(i), made[size_t(i)]);
            for (int32_t j = 0; j < i; ++j) EXPECT_NE(made[size_t(j)], made[size_t(i)]);
            EXPECT_EQ(made[size_t(i)]->m_pWidget->GetWidth(), float(i));
        }
        anim->Clear();
        EXPECT_EQ(anim->GetRecordCount(), 0);
    }
}

}  // namespace animatortest
