// The cursors: their defaults, following the first remote's pointer over
// their range, the hot spot, holding a position, the dragged state while
// linked with the input, and the class-wide sizes.
#include <cmath>

#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "host/host_config.h"
#include "host/host_remote.h"
#include "wginput_rig.h"
#include "zu_eng3d.h"
#include "zu_joystick.h"
#include "zu_math.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"

namespace {

class WGCursorTest : public WGInputRig {
protected:
    static WGCursor* cursor() { return zu_singleton<WGCursor>::getinstance(); }
    static WGInput* input() { return zu_singleton<WGInput>::getinstance(); }

    // The first remote's pointer state as the reader would leave it.
    static void pointAt(float x, float y)
    {
        input()->m_aInputStates[0].m_aPointerState[0] = x;
        input()->m_aInputStates[0].m_aPointerState[1] = y;
    }
};

TEST_F(WGCursorTest, Defaults)
{
    WGCursor* c = cursor();
    const char* names[] = {"CursorStandard", "CursorSelected", "CursorStandard", "CursorDragged"};
    for (int r = 0; r < 4; ++r) {
        for (int s = 0; s < 4; ++s) EXPECT_TRUE(c->m_aSpriteNames[r][s] == names[s]) << r << " " << s;
        EXPECT_EQ(c->GetPosition(r).x, 128.0f);
        EXPECT_EQ(c->GetPosition(r).y, 128.0f);
        EXPECT_FLOAT_EQ(c->m_vSize[r].x, 13.2f);
        EXPECT_FLOAT_EQ(c->m_vSize[r].y, 20.4f);
        EXPECT_EQ(c->m_aColor[r][3], 255);
        EXPECT_EQ(c->m_vRangeMax[r].x, 256.0f);
        EXPECT_EQ(c->GetCurrentState(r), WGCursor::CURSOR_STANDARD);
        EXPECT_EQ(c->m_aVisible[r], 1);
        EXPECT_EQ(c->m_aPulseSpeed[r], 0.25f);
        EXPECT_EQ(c->m_aPulseWhenSelected[r], 1);
    }
    EXPECT_EQ(c->IsStateLinkedWithInput(), 0);
}

TEST_F(WGCursorTest, FollowsTheFirstRemoteOverItsRange)
{
    boot();
    // Through the driver: the aim (0, 0) and (-1, -1) put a full-range cursor
    // at the centre and at the corner.
    struct Aim {
        float x, y, cx, cy;
    } aims[] = {{0.0f, 0.0f, 128.0f, 128.0f}, {-1.0f, -1.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 256.0f, 192.0f}};
    for (const Aim& a : aims) {
        host::remotePointer(0, a.x, a.y, 0);
        frame();
        frame();
        input()->Update();
        cursor()->Update();
        for (int r = 0; r < 4; ++r) {
            EXPECT_FLOAT_EQ(cursor()->GetPosition(r).x, a.cx) << r;  // every cursor follows remote 0
            EXPECT_FLOAT_EQ(cursor()->GetPosition(r).y, a.cy) << r;
        }
    }
    // A range: minimum + p x (maximum - minimum) / 256.
    WGCursor* c = cursor();
    c->m_vRangeMin[1] = {20.0f, 40.0f};
    c->m_vRangeMax[1] = {220.0f, 140.0f};
    struct Case {
        float px, py, x, y;
    } cases[] = {{0, 0, 20, 40}, {256, 256, 220, 140}, {128, 64, 120, 65}};
    for (const Case& k : cases) {
        pointAt(k.px, k.py);
        c->Update();
        EXPECT_FLOAT_EQ(c->GetPosition(1).x, k.x);
        EXPECT_FLOAT_EQ(c->GetPosition(1).y, k.y);
    }
}

TEST_F(WGCursorTest, HotSpotHoldAndVisibility)
{
    WGCursor* c = cursor();
    pointAt(100.0f, 50.0f);
    c->SetDimension({33.0f, 42.0f}, 0);
    c->Update();
    EXPECT_FLOAT_EQ(c->m_vHotSpot[0].x, 33.0f * -0.21212122f);  // the arrow's tip
    EXPECT_FLOAT_EQ(c->m_vHotSpot[0].y, 42.0f * -0.23809524f);
    c->m_aCenteredHotSpot[0] = 1;
    c->Update();
    EXPECT_FLOAT_EQ(c->m_vHotSpot[0].x, -16.5f);
    EXPECT_FLOAT_EQ(c->m_vHotSpot[0].y, -21.0f);

    // Holding: the next update leaves the position and clears the flag.
    c->m_aHoldPosition[0] = 1;
    pointAt(10.0f, 10.0f);
    c->Update();
    EXPECT_EQ(c->GetPosition(0).x, 100.0f);
    EXPECT_EQ(c->m_aHoldPosition[0], 0);
    c->Update();
    EXPECT_EQ(c->GetPosition(0).x, 10.0f);

    // A hidden cursor is not updated at all.
    c->SetVisible(0, 2);
    pointAt(200.0f, 200.0f);
    c->Update();
    EXPECT_EQ(c->GetPosition(2).x, 10.0f);
    EXPECT_EQ(c->GetPosition(0).x, 200.0f);

    // Remotes out of range change nothing and read as a standard cursor at 0.
    c->SetVisible(0, 4);
    c->SetCurrentState(WGCursor::CURSOR_DRAGGED, -1);
    c->SetDimension({1.0f, 1.0f}, 9);
    EXPECT_EQ(c->GetPosition(4).x, 0.0f);
    EXPECT_EQ(c->GetCurrentState(-1), WGCursor::CURSOR_STANDARD);
}

TEST_F(WGCursorTest, HoldingAWhileLinkedDrags)
{
    WGCursor* c = cursor();
    WGInput* in = input();
    auto frameWithA = [&](bool down) {
        zu_joystick::setbutton(0, 0, down ? 1 : 0);
        in->UpdateButtons();
        c->Update();
    };
    frameWithA(true);  // pressed
    frameWithA(true);  // held, but not linked
    EXPECT_EQ(c->GetCurrentState(0), WGCursor::CURSOR_STANDARD);
    c->SetIsLinkedWithInput(1);
    EXPECT_EQ(c->IsStateLinkedWithInput(), 1);
    c->SetCurrentState(WGCursor::CURSOR_SELECTED, 3);
    frameWithA(true);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(c->GetCurrentState(r), WGCursor::CURSOR_DRAGGED) << r;
    EXPECT_TRUE(c->m_aSpriteNames[0][c->GetCurrentState(0)] == "CursorDragged");
    frameWithA(false);  // released
    for (int r = 0; r < 4; ++r) EXPECT_EQ(c->GetCurrentState(r), WGCursor::CURSOR_STANDARD) << r;
    EXPECT_TRUE(c->m_aSpriteNames[0][c->GetCurrentState(0)] == "CursorStandard");
    // A state other than dragged is left alone when A is not held.
    c->SetCurrentState(WGCursor::CURSOR_SELECTED, 1);
    frameWithA(false);
    EXPECT_EQ(c->GetCurrentState(1), WGCursor::CURSOR_SELECTED);
    // Only the first remote's A counts.
    zu_joystick::setbutton(2, 0, 2);
    in->UpdateButtons();
    in->UpdateButtons();
    c->Update();
    EXPECT_EQ(c->GetCurrentState(1), WGCursor::CURSOR_SELECTED);
}

TEST_F(WGCursorTest, ClassSizesComeBackOnReset)
{
    WGCursor::s_vDimensions[0] = {1.0f, 2.0f};
    WGCursor::s_vDimensions[3] = {5.0f, 5.0f};
    EXPECT_EQ(cursor()->m_vSize[0].x, 1.0f);  // a new cursor takes entry 0
    WGCursor_ResetStatics();
    EXPECT_FLOAT_EQ(WGCursor::s_vDimensions[0].x, 13.2f);
    EXPECT_FLOAT_EQ(WGCursor::s_vDimensions[0].y, 20.4f);
    EXPECT_EQ(WGCursor::s_vDimensions[3].x, 0.0f);
}

// Drawing: one quad per visible cursor with the sprite of its state, read
// by the recording back end on a 256 x 256 screen (render units are pixels
// there, texture coordinates come scaled by 4096).
class WGCursorRenderTest : public WGCursorTest {
protected:
    void SetUp() override
    {
        WGCursorTest::SetUp();
        host::Config c = host::config();
        c.discRoot = ZU_DISC_DIR;
        host::setConfig(c);
        zu_testrecord3d_setup(256, 256, 0, 2048);
        ASSERT_NE(WGSpriteSetManager::getinstance()->LoadSpriteSet("Cursor", nullptr), nullptr);
        zu_sys::forcetimer(16.0f);
    }

    void TearDown() override
    {
        zu_sys::forcetimer(0.0f);
        WGCursorTest::TearDown();
    }

    static std::vector<zu_trecord3dpoly> render()
    {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        cursor()->Render();
        zu_eng3d_end3d();
        return zu_testrecord3d_polygons();
    }

    // The quad's corners and texture coordinates against the sprite and the
    // rectangle (x0, y0) to (x1, y1).
    static void expectQuad(const zu_trecord3dpoly& p, const WGSprite* s, float x0, float y0, float x1, float y1)
    {
        ASSERT_EQ(p.v.size(), 4u);
        const float corners[4][4] = {
            {x0, y0, s->GetX(), s->GetY()},
            {x0, y1, s->GetX(), s->GetY() + s->GetHeight()},
            {x1, y1, s->GetX() + s->GetWidth(), s->GetY() + s->GetHeight()},
            {x1, y0, s->GetX() + s->GetWidth(), s->GetY()},
        };
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(p.v[size_t(i)][0], corners[i][0], 1e-3) << "corner " << i;
            EXPECT_NEAR(p.v[size_t(i)][1], corners[i][1], 1e-3) << "corner " << i;
            EXPECT_NEAR(p.v[size_t(i)][6], corners[i][2] * 4096.0f, 0.5f) << "corner " << i;
            EXPECT_NEAR(p.v[size_t(i)][7], corners[i][3] * 4096.0f, 0.5f) << "corner " << i;
        }
    }
};

TEST_F(WGCursorRenderTest, QuadOfTheStatesSpriteAtTheHotSpot)
{
    WGCursor* c = cursor();
    for (int r = 1; r < 4; ++r) c->SetVisible(0, r);
    pointAt(100.0f, 50.0f);
    c->Update();
    c->m_aColor[0][0] = 10;
    c->m_aColor[0][1] = 20;
    c->m_aColor[0][2] = 30;
    c->m_aColor[0][3] = 40;
    WGSprite* standard = WGSpriteSetManager::getinstance()->GetSprite("CursorStandard");
    ASSERT_NE(standard, nullptr);
    auto polys = render();
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].alpha, 40);
    EXPECT_EQ(polys[0].mode, 18);
    EXPECT_EQ(polys[0].material, nullptr);  // no mini game: material 0
    const float x0 = 100.0f - 13.2f * 0.21212122f, y0 = 50.0f - 20.4f * 0.23809524f;
    expectQuad(polys[0], standard, x0, y0, x0 + 13.2f, y0 + 20.4f);

    // Linked with the input and A held: the dragged sprite.
    c->SetIsLinkedWithInput(1);
    zu_joystick::setbutton(0, 0, 1);
    input()->UpdateButtons();
    input()->UpdateButtons();
    c->Update();
    WGSprite* dragged = WGSpriteSetManager::getinstance()->GetSprite("CursorDragged");
    ASSERT_NE(dragged, nullptr);
    polys = render();
    ASSERT_EQ(polys.size(), 1u);
    expectQuad(polys[0], dragged, x0, y0, x0 + 13.2f, y0 + 20.4f);
    zu_joystick::setbutton(0, 0, 3);
    input()->UpdateButtons();
    c->Update();
    polys = render();
    ASSERT_EQ(polys.size(), 1u);
    expectQuad(polys[0], standard, x0, y0, x0 + 13.2f, y0 + 20.4f);

    // A state whose sprite no set holds draws nothing.
    c->m_aSpriteNames[0][0] = "NoSuchCursor";
    EXPECT_TRUE(render().empty());
}

TEST_F(WGCursorRenderTest, SelectedPulsesAndThePhaseRunsForEveryCursor)
{
    WGCursor* c = cursor();
    for (int r = 1; r < 4; ++r) c->SetVisible(0, r);
    c->SetVisible(0, 2);
    pointAt(128.0f, 128.0f);
    c->m_aCenteredHotSpot[0] = 1;
    c->Update();
    c->SetCurrentState(WGCursor::CURSOR_SELECTED, 0);
    WGSprite* selected = WGSpriteSetManager::getinstance()->GetSprite("CursorSelected");
    ASSERT_NE(selected, nullptr);
    // A quarter turn of the engine's sine (2048 of 8192): the quad grows by
    // 0.2 of the size on every side.
    c->m_aPulsePhase[0] = 2048.5f / 70.0f;
    auto polys = render();
    ASSERT_EQ(polys.size(), 1u);
    const float s = 0.2f * zu_math::getfsin(2048);
    const float w = 13.2f, h = 20.4f;
    expectQuad(polys[0], selected, 128.0f - w / 2 - s * w, 128.0f - h / 2 - s * h, 128.0f + w / 2 + s * w,
               128.0f + h / 2 + s * h);
    // Every cursor's phase moved by speed x frame time, hidden ones too.
    EXPECT_NEAR(c->m_aPulsePhase[0], 2048.5f / 70.0f + 0.25f * 16.0f, 1e-4);
    EXPECT_FLOAT_EQ(c->m_aPulsePhase[2], 4.0f);
    // Without the pulse (the game clears it for the first remote): no growth.
    c->m_aPulseWhenSelected[0] = 0;
    polys = render();
    ASSERT_EQ(polys.size(), 1u);
    expectQuad(polys[0], selected, 128.0f - w / 2, 128.0f - h / 2, 128.0f + w / 2, 128.0f + h / 2);
}

}  // namespace
