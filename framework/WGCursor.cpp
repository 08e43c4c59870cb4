/*
 * Tracks position, size, hot spot, state and pulse of one cursor per remote. Update maps the first
 * remote's pointer into each visible cursor's range, places the hot spot and, when linked with the
 * input, derives the dragged state from the A button. Render advances the pulse phases. The
 * accessors check the remote index first, so a bad one is ignored or answered with a default.
 */
#include "WGCursor.h"

#include "WGInput.h"
#include "zu_singleton.h"
#include "zu_sys.h"

// The constructor gives every remote the first entry as its size. WGCursor_ResetStatics repeats
// these numbers, so change both places together.
zu_tvector2 WGCursor::s_vDimensions[4] = {{13.2f, 20.4f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

namespace {

// Indexed by cursor state; the third state shares the standard sprite.
const char* const kWGCursorSprites[WGCursor::kNbStates] = {"CursorStandard", "CursorSelected", "CursorStandard",
                                                             "CursorDragged"};

bool WGCursorValidRemote(int remote) { return remote >= 0 && remote < WGCursor::kNbRemotes; }

}  // namespace

WGCursor::WGCursor()
{
    for (int k = 0; k < kNbRemotes; ++k) {
        for (int s = 0; s < kNbStates; ++s) m_aSpriteNames[k][s] = kWGCursorSprites[s];
        m_vPosition[k] = {128.0f, 128.0f};
        m_vSize[k] = s_vDimensions[0];
        m_vHotSpot[k] = {0.0f, 0.0f};
        for (int c = 0; c < 4; ++c) m_aColor[k][c] = 255;
        m_vRangeMin[k] = {0.0f, 0.0f};
        m_vRangeMax[k] = {256.0f, 256.0f};
        m_aState[k] = CURSOR_STANDARD;
        m_aVisible[k] = 1;
        m_aPulseSpeed[k] = 0.25f;
        m_aPulsePhase[k] = 0.0f;
        m_aPulseWhenSelected[k] = 1;
        m_aCenteredHotSpot[k] = 0;
        m_aHoldPosition[k] = 0;
    }
    m_iLinkedWithInput = 0;
}

WGCursor::~WGCursor() {}

int WGCursor::Update()
{
    WGInput* input = zu_singleton<WGInput>::getinstance();
    for (int k = 0; k < kNbRemotes; ++k) {
        // A hidden cursor is skipped whole: its position, state and pending hold stay as they were
        // until it is visible again.
        if (m_aVisible[k] != 1) continue;
        if (m_aHoldPosition[k] == 0) {
            // Every cursor follows the first remote's pointer.
            const float* p = input ? input->GetPointerState(0) : nullptr;
            const float px = p ? p[0] : 128.0f;
            const float py = p ? p[1] : 128.0f;
            // Scales a pointer value of 0 to 256 into the cursor's range: with a range of 100 to
            // 300, 64 gives 100 + 64 * 200 / 256 = 150. Without input the value is 128, the
            // middle.
            m_vPosition[k].x = m_vRangeMin[k].x + px * (m_vRangeMax[k].x - m_vRangeMin[k].x) / 256.0f;
            m_vPosition[k].y = m_vRangeMin[k].y + py * (m_vRangeMax[k].y - m_vRangeMin[k].y) / 256.0f;
            if (m_aCenteredHotSpot[k] == 1) {
                m_vHotSpot[k] = {m_vSize[k].x * -0.5f, m_vSize[k].y * -0.5f};
            } else {
                // The offset scales with the size: the default 13.2 by 20.4 gives about -2.8 and
                // -4.86.
                m_vHotSpot[k] = {m_vSize[k].x * -0.21212122f, m_vSize[k].y * -0.23809524f};
            }
        } else {
            // A hold lasts for one update, so whoever wants the cursor to stay put must set it
            // again each time.
            m_aHoldPosition[k] = 0;
        }
        // Releasing the button resets only a dragged cursor; a state set through SetCurrentState,
        // such as selected, survives.
        if (m_iLinkedWithInput) {
            if (input && input->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_HELD)
                m_aState[k] = CURSOR_DRAGGED;
            else if (m_aState[k] == CURSOR_DRAGGED)
                m_aState[k] = CURSOR_STANDARD;
        }
    }
    return 1;
}

void WGCursor::Render()
{
    for (int k = 0; k < kNbRemotes; ++k) m_aPulsePhase[k] += m_aPulseSpeed[k] * float(zu_sys::gettimer());
}

void WGCursor::SetDimension(const zu_tvector2& size, int remote)
{
    if (WGCursorValidRemote(remote)) m_vSize[remote] = size;
}

void WGCursor::SetCurrentState(eCursorState state, int remote)
{
    if (WGCursorValidRemote(remote)) m_aState[remote] = state;
}

void WGCursor::SetVisible(int visible, int remote)
{
    if (WGCursorValidRemote(remote)) m_aVisible[remote] = visible;
}

void WGCursor::SetIsLinkedWithInput(int linked) { m_iLinkedWithInput = linked; }

zu_tvector2 WGCursor::GetPosition(int remote)
{
    return WGCursorValidRemote(remote) ? m_vPosition[remote] : zu_tvector2{0.0f, 0.0f};
}

WGCursor::eCursorState WGCursor::GetCurrentState(int remote)
{
    return WGCursorValidRemote(remote) ? eCursorState(m_aState[remote]) : CURSOR_STANDARD;
}

int WGCursor::IsStateLinkedWithInput() { return m_iLinkedWithInput; }

void WGCursor_ResetStatics()
{
    WGCursor::s_vDimensions[0] = {13.2f, 20.4f};
    for (int i = 1; i < 4; ++i) WGCursor::s_vDimensions[i] = {0.0f, 0.0f};
}
