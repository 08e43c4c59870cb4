#include "WGWidgetAnimator.h"

#include <bit>
#include <cstring>
#include <typeinfo>

#include "WGColor.h"
#include "WGContext.h"
#include "WGImage.h"
#include "WGWidget.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_sys.h"

namespace {

// The frame's milliseconds for the linear progress: scaled by the game
// speed, so a paused game holds it.
float linearMilliseconds()
{
    const float speed = WGContext_GetGameSpeed();
    return static_cast<float>(zu_sys::gettimer()) * speed;
}

// The frame's milliseconds for the sine progress: scaled by the animation
// time factor, which a pause leaves alone.
float sineMilliseconds()
{
    const float factor = WGContext_GetAnimationTimeFactor();
    return static_cast<float>(zu_sys::gettimer()) * factor;
}

float sineProgress(float phase) { return 0.5f + 0.5f * zu_math::getfsin(zu_ftoi(phase)); }

// The widget as an image, or null: a plain image without the search through
// the class tree that the cast makes for the classes derived from it.
WGImage* asImage(WGWidget* w)
{
    if (typeid(*w) == typeid(WGImage)) return static_cast<WGImage*>(w);
    return dynamic_cast<WGImage*>(w);
}

// How far ahead of the record being played UpdateWidgets fetches the
// widget's first line.
constexpr int32_t kWidgetAnimatorWidgetsAhead = 4;

}  // namespace

WGWidgetAnimator::AnimatedWidget::AnimatedWidget()
    : m_pWidget(nullptr), m_eType(ANIM_MOVE), m_vFromPos(0.0f, 0.0f), m_vToPos(0.0f, 0.0f),
      m_vFromSize(0.0f, 0.0f), m_vToSize(0.0f, 0.0f), m_vPivot(0.0f, 0.0f), m_iAngle(0), m_iTotalAngle(0),
      m_fStartAngle(0.0f), m_bOrbit(0), m_bTurn(0), m_iFromAlpha(255), m_iToAlpha(255), m_aOrbitFrom{},
      m_fOrbitRadius(0.0f), m_iOrbitTurn(0), m_bOrbitKnown(0)
{
}

WGWidgetAnimator::WGWidgetAnimator()
    : m_pWidgets(new zu_xarraytemplate<AnimatedWidget*>()), m_fSpeed(0.0f), m_fProgress(0.0f), m_fPhase(0.0f),
      m_bRunning(0), m_bReverting(0), m_eProgressType(ANIM_PROGRESS_SINE), m_pEndCallback(nullptr),
      m_pEndUserData(nullptr), m_bAnimateX(1), m_bAnimateY(1), m_bLoop(0)
{
}

WGWidgetAnimator::~WGWidgetAnimator()
{
    Clear();
    m_pWidgets->free();
    m_pWidgets = nullptr;
}

WGWidgetAnimator::AnimatedWidget* WGWidgetAnimator::GetRecord(int32_t i)
{
    AnimatedWidget** cell = (*m_pWidgets)[i];
    return cell ? *cell : nullptr;
}

int32_t WGWidgetAnimator::HasWidgetNamed(const char* name)
{
    const char* wanted = name ? name : "";
    for (int32_t i = 0; i < m_pWidgets->getnbcell(); ++i) {
        AnimatedWidget* r = GetRecord(i);
        if (!r || !r->m_pWidget) continue;
        const char* have = r->m_pWidget->GetName();
        if (std::strcmp(have ? have : "", wanted) == 0) return 1;
    }
    return 0;
}

int32_t WGWidgetAnimator::InsertWidget(WGWidget* widget, eAnimType type, zu_vector2d from, zu_vector2d to,
                                       int32_t animateX, int32_t animateY)
{
    if (!widget) return 0;
    if (HasWidgetNamed(widget->GetName())) return 1;
    AnimatedWidget* r = new AnimatedWidget();
    r->m_pWidget = widget;
    r->m_eType = type;
    if (type == ANIM_MOVE) {
        r->m_vFromPos = from;
        r->m_vToPos = to;
        m_bAnimateX = animateX;
        m_bAnimateY = animateY;
    } else if (type == ANIM_SIZE) {
        r->m_vFromSize = from;
        r->m_vToSize = to;
    }
    m_pWidgets->add(r);
    return 1;
}

int32_t WGWidgetAnimator::InsertWidget(WGWidget* widget, eAnimType type, int32_t from, int32_t to)
{
    if (!widget) return 0;
    if (HasWidgetNamed(widget->GetName())) return 1;
    AnimatedWidget* r = new AnimatedWidget();
    r->m_pWidget = widget;
    r->m_eType = type;
    r->m_iFromAlpha = from;
    r->m_iToAlpha = to;
    m_pWidgets->add(r);
    return 1;
}

void WGWidgetAnimator::Start()
{
    m_bRunning = 1;
    m_bReverting = 0;
}

int32_t WGWidgetAnimator::Update()
{
    if (m_bRunning == 1)
        UpdateCursor();
    else if (m_bReverting == 1)
        UpdateCursorRevert();
    return 1;
}

int32_t WGWidgetAnimator::IsAnimRunning() const { return (m_bRunning != 0 || m_bReverting == 1) ? 1 : 0; }

void WGWidgetAnimator::Clear()
{
    for (int32_t i = 0; i < m_pWidgets->getnbcell(); ++i) delete GetRecord(i);
    m_pWidgets->removeall();
}

void WGWidgetAnimator::EndRun()
{
    m_bRunning = 0;
    m_bReverting = 0;
    if (m_pEndCallback) m_pEndCallback(this, 0, m_pEndUserData);
    if (m_bLoop == 1) {
        m_fProgress = 0.0f;
        m_fPhase = -2048.0f;
        m_bRunning = 1;
        m_bReverting = 0;
    }
}

void WGWidgetAnimator::UpdateCursor()
{
    if (m_eProgressType == ANIM_PROGRESS_LINEAR) {
        const float next = m_fProgress + m_fSpeed * linearMilliseconds();
        if (next < 1.0f) {
            m_fProgress = next;
        } else {
            m_fProgress = 1.0f;
            EndRun();
        }
    } else if (m_eProgressType == ANIM_PROGRESS_SINE) {
        if (m_fPhase < 2048.0f) {
            m_fPhase += 4096.0f * m_fSpeed * sineMilliseconds();
            m_fProgress = sineProgress(m_fPhase);
        } else {
            m_fPhase = 2048.0f;
            m_fProgress = 1.0f;
            EndRun();
        }
    }
    UpdateWidgets();
}

void WGWidgetAnimator::UpdateCursorRevert()
{
    if (m_eProgressType == ANIM_PROGRESS_LINEAR) {
        const float next = m_fProgress - m_fSpeed * linearMilliseconds();
        if (next > 0.0f) {
            m_fProgress = next;
        } else {
            m_fProgress = 0.0f;
            EndRun();
        }
    } else if (m_eProgressType == ANIM_PROGRESS_SINE) {
        if (m_fPhase > -2048.0f) {
            m_fPhase -= 4096.0f * m_fSpeed * sineMilliseconds();
            m_fProgress = sineProgress(m_fPhase);
        } else {
            m_fPhase = -2048.0f;
            m_fProgress = 0.0f;
            EndRun();
        }
    }
    UpdateWidgets();
}

void WGWidgetAnimator::UpdateWidgets()
{
    const float p = m_fProgress;
    // The records' cells, read once: placing a widget changes no record.
    const int32_t count = m_pWidgets->getnbcell();
    AnimatedWidget* const* cells =
        count > 0 ? static_cast<AnimatedWidget* const*>(zu_xarray_getptrcell(m_pWidgets->ptr)) : nullptr;
    for (int32_t i = 0; cells && i < count; ++i) {
        // A widget is a large block of its own, whose class is read first:
        // the first line of a widget a few records ahead is fetched now, so
        // that it is at hand when its record is played.
        if (i + kWidgetAnimatorWidgetsAhead < count)
            if (const AnimatedWidget* next = cells[i + kWidgetAnimatorWidgetsAhead]) __builtin_prefetch(next->m_pWidget);
        AnimatedWidget* r = cells[i];
        if (!r || !r->m_pWidget) continue;
        WGWidget* w = r->m_pWidget;
        // A widget whose setters only store: its fields written directly.
        const bool plain = WGImage_PlacesByFields(w);
        switch (r->m_eType) {
        case ANIM_MOVE: {
            const float x = m_bAnimateX == 1 ? r->m_vFromPos.x + p * (r->m_vToPos.x - r->m_vFromPos.x) : w->GetX();
            const float y = m_bAnimateY == 1 ? r->m_vFromPos.y + p * (r->m_vToPos.y - r->m_vFromPos.y) : w->GetY();
            if (plain) {
                w->m_fX = x;
                w->m_fY = y;
            } else {
                w->MoveTo(zu_vector2d(x, y));
            }
            break;
        }
        case ANIM_SIZE: {
            const float width = r->m_vFromSize.x + p * (r->m_vToSize.x - r->m_vFromSize.x);
            const float height = r->m_vFromSize.y + p * (r->m_vToSize.y - r->m_vFromSize.y);
            if (plain) {
                w->m_fWidth = width;
                w->m_fHeight = height;
            } else {
                w->SetDimension(zu_vector2d(width, height));
            }
            break;
        }
        case ANIM_ALPHA: {
            const float from = static_cast<float>(r->m_iFromAlpha);
            const int32_t alpha = zu_ftoi(from + p * (static_cast<float>(r->m_iToAlpha) - from));
            if (plain) {
                w->m_Color.alpha = alpha;
            } else {
                Color c = w->GetColor();
                c.alpha = alpha;
                w->SetColor(c);
            }
            break;
        }
        default: {
            r->m_iAngle = zu_ftoi(p * static_cast<float>(r->m_iTotalAngle));
            if (r->m_bTurn == 1) {
                if (WGImage* image = asImage(w)) image->m_fAngle = r->m_fStartAngle + zu_math::angtodeg(r->m_iAngle);
            }
            if (r->m_bOrbit == 1) {
                const float hw = 0.5f * w->GetWidth();
                const float hh = 0.5f * w->GetHeight();
                // The radius and the start turn change only with what they
                // are worked out from (compared bit for bit).
                const uint32_t from[7] = {
                    std::bit_cast<uint32_t>(w->GetWidth()),   std::bit_cast<uint32_t>(w->GetHeight()),
                    std::bit_cast<uint32_t>(w->m_fInitialX),  std::bit_cast<uint32_t>(w->m_fInitialY),
                    std::bit_cast<uint32_t>(r->m_vPivot.x),   std::bit_cast<uint32_t>(r->m_vPivot.y),
                    std::bit_cast<uint32_t>(r->m_fStartAngle)};
                uint32_t changed = r->m_bOrbitKnown ? 0u : 1u;
                for (int32_t k = 0; k < 7; ++k) changed |= from[k] ^ r->m_aOrbitFrom[k];
                if (changed != 0) {
                    const float dx = w->m_fInitialX + hw - r->m_vPivot.x;
                    const float dy = w->m_fInitialY + hh - r->m_vPivot.y;
                    r->m_fOrbitRadius = zu_driver::sqrt(dx * dx + dy * dy);
                    r->m_iOrbitTurn = zu_math::degtoang(r->m_fStartAngle);
                    for (int32_t k = 0; k < 7; ++k) r->m_aOrbitFrom[k] = from[k];
                    r->m_bOrbitKnown = 1;
                }
                const float radius = r->m_fOrbitRadius;
                const int32_t theta = r->m_iAngle + r->m_iOrbitTurn;
                const float x = r->m_vPivot.x - hw - radius * zu_math::getfsin(theta);
                const float y = r->m_vPivot.y - hh - radius * zu_math::getfcos(theta);
                if (plain) {
                    w->m_fX = x;
                    w->m_fY = y;
                } else {
                    w->MoveTo(zu_vector2d(x, y));
                }
            }
            break;
        }
        }
    }
}
