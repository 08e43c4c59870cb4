/*
 * Moves and draws one pointer sprite per remote. Update turns the first remote's pointer into a
 * position and a hot spot and, when linked to the input, derives the dragged state; Render uses
 * these to place a textured quad and then advances the pulse. The setters write straight into the
 * per-remote arrays, so a new size shows at the next Render, while the hot spot follows it at the
 * next Update that computes one.
 */
#include "WGCursor.h"

#include "WGContext.h"
#include "WGInput.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_render.h"
#include "zu_singleton.h"
#include "zu_sys.h"

zu_tvector2 WGCursor::s_vDimensions[4] = {{13.2f, 20.4f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

namespace {

const char* const kWGCursorSprites[WGCursor::kNbStates] = {"CursorStandard", "CursorSelected", "CursorStandard",
                                                             "CursorDragged"};

// The renderer's mode of the cursor's quad.
constexpr int32_t kWGCursorRenderMode = 18;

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
        // Only the value 1 counts as visible. A skipped cursor keeps its position, its state and a
        // pending hold.
        if (m_aVisible[k] != 1) continue;
        if (m_aHoldPosition[k] == 0) {
            // Every cursor follows the first remote's pointer.
            const float* p = input ? input->GetPointerState(0) : nullptr;
            // Without pointer data the cursor goes to the middle of its range.
            const float px = p ? p[0] : 128.0f;
            const float py = p ? p[1] : 128.0f;
            // Maps the pointer's 0 to 256 onto the range: with a range of 0 to 512, a pointer at
            // 64 lands at 0 + 64 * 512 / 256 = 128.
            m_vPosition[k].x = m_vRangeMin[k].x + px * (m_vRangeMax[k].x - m_vRangeMin[k].x) / 256.0f;
            m_vPosition[k].y = m_vRangeMin[k].y + py * (m_vRangeMax[k].y - m_vRangeMin[k].y) / 256.0f;
            if (m_aCenteredHotSpot[k] == 1) {
                m_vHotSpot[k] = {m_vSize[k].x * -0.5f, m_vSize[k].y * -0.5f};
            } else {
                // The offset from the pointer to the quad's corner scales with the size: 13.2 by
                // 20.4 gives about -2.8 and -4.86.
                m_vHotSpot[k] = {m_vSize[k].x * -0.21212122f, m_vSize[k].y * -0.23809524f};
            }
        } else {
            // A hold lasts for one update; to keep the position longer, the field has to be set
            // again before the next one.
            m_aHoldPosition[k] = 0;
        }
        // The button of remote 0 drives all visible cursors. Releasing it resets just the dragged
        // state, so a selected state set from outside survives while the button is up.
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
    WGSpriteSetManager* sprites = WGSpriteSetManager::getinstance();
    const float depth = zu_driver::getznearlimit();
    for (int k = 0; k < kNbRemotes; ++k) {
        const int state = m_aState[k];
        WGSprite* sprite = nullptr;
        // SetCurrentState checks the remote but not the state, so the bounds test here guards the
        // name lookup.
        if (m_aVisible[k] == 1 && state >= 0 && state < kNbStates && sprites)
            sprite = sprites->GetSprite(m_aSpriteNames[k][state].getstrbuffer());
        if (sprite) {
            const int material = WGContext_GetMaterialIndex(sprite->GetTextureName());
            const int* c = m_aColor[k];
            // The colour is stored red, green, blue, alpha, but alpha is passed first.
            zu_render::shader(0, material, c[3], c[0], c[1], c[2], kWGCursorRenderMode);
            const float w = m_vSize[k].x;
            const float h = m_vSize[k].y;
            float x0 = m_vPosition[k].x + m_vHotSpot[k].x;
            float y0 = m_vPosition[k].y + m_vHotSpot[k].y;
            float x1 = x0 + w;
            float y1 = y0 + h;
            if (state == CURSOR_SELECTED && m_aPulseWhenSelected[k] == 1) {
                // Pulses while it points at something selectable.
                const float s = 0.2f * zu_math::getfsin(zu_ftoi(70.0f * m_aPulsePhase[k]));
                // Opposite sides move by equal amounts, so the centre stays put. At s = 0.2 a
                // width of 13.2 becomes 18.48; a negative s shrinks the quad.
                x0 -= s * w;
                x1 += s * w;
                y0 -= s * h;
                y1 += s * h;
            }
            const float sx = sprite->GetX();
            const float sy = sprite->GetY();
            const float sw = sprite->GetWidth();
            const float sh = sprite->GetHeight();
            zu_render::begin(0);
            zu_render::vertex(x0, y0, depth, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx, sy);
            zu_render::vertex(x0, y1, depth, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx, sy + sh);
            zu_render::vertex(x1, y1, depth, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx + sw, sy + sh);
            zu_render::vertex(x1, y0, depth, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(sx + sw, sy);
            zu_render::end();
        }
    }
    const float ms = float(zu_sys::gettimer());
    // Runs after drawing and for hidden cursors too, so the phase goes on while a cursor is out of
    // sight.
    for (int k = 0; k < kNbRemotes; ++k) m_aPulsePhase[k] += m_aPulseSpeed[k] * ms;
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
    // Cursors already made keep the size they copied at construction.
    WGCursor::s_vDimensions[0] = {13.2f, 20.4f};
    for (int i = 1; i < 4; ++i) WGCursor::s_vDimensions[i] = {0.0f, 0.0f};
}
