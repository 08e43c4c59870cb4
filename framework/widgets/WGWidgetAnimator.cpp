#include "WGWidgetAnimator.h"

#include <bit>
#include <cstring>
#include <limits>
#include <typeinfo>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// What a record knows (AnimatedWidget::m_iKnown): of its widget's class,
// and whether its orbit has been worked out.
constexpr int32_t kClassPlacesByFields = 1;
constexpr int32_t kClassImage = 2;
constexpr int32_t kOrbitKnown = 4;
// m_pClassOf of a record whose widget's class was never looked up: the
// address of no widget and not null, so that a frame looks a widget up (or
// finds a record without one) whenever m_pWidget is not the widget looked up.
const char kNotLookedUpMark = 0;
const WGWidget* const kClassNotLookedUp = reinterpret_cast<const WGWidget*>(&kNotLookedUpMark);

// A block of records: the address of the block made before, then the
// records from the first 64-byte boundary after it (two lines each).
static_assert(sizeof(WGWidgetAnimator::AnimatedWidget) == 128, "a record fills two cache lines");
constexpr int32_t kRecordsPerBlock = 16;
constexpr size_t kRecordBlockBytes = 128 + kRecordsPerBlock * sizeof(WGWidgetAnimator::AnimatedWidget);

WGWidgetAnimator::AnimatedWidget* blockRecords(void* block)
{
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + sizeof(void*) + 63) & ~uintptr_t(63);
    return reinterpret_cast<WGWidgetAnimator::AnimatedWidget*>(first);
}

// zu_ftoi's answer, from one conversion: the processor's truncation gives
// the same int except where it gives its "no answer" (a NaN or a value out
// of range; also exactly -2^31), which zu_ftoi then works out.
inline int32_t animatorFtoi(float f)
{
#if defined(__SSE__)
    const int32_t t = _mm_cvttss_si32(_mm_set_ss(f));
    return t != std::numeric_limits<int32_t>::min() ? t : zu_ftoi(f);
#else
    return zu_ftoi(f);
#endif
}

// Angle to degrees (zu_math::angtodeg) worked out here without a call; the
// frame reads the engine's sine and cosine tables (zu_math::getfsin,
// getfcos) itself too.
inline float animatorDegrees(int32_t a) { return 360.0f * static_cast<float>(a & ZU_MATH_ANGLEMASK) / 8192.0f; }

// from + p x (to - from) on both components at once: each lane the same
// operations as the scalar form (no contraction: the build turns it off).
typedef float AnimatorPair __attribute__((vector_size(8)));
inline AnimatorPair animatorLerp(const zu_vector2d& from, const zu_vector2d& to, float p)
{
    const AnimatorPair a = {from.x, from.y}, b = {to.x, to.y};
    return a + (b - a) * AnimatorPair{p, p};
}

// The bits of two floats in one word (compared both at once).
inline uint64_t animatorBits(const float& lo, const float& hi)
{
    uint32_t a, b;
    std::memcpy(&a, &lo, sizeof a);
    std::memcpy(&b, &hi, sizeof b);
    return uint64_t(a) | uint64_t(b) << 32;
}

}  // namespace

WGWidgetAnimator::AnimatedWidget::AnimatedWidget()
    : m_pWidget(nullptr), m_eType(ANIM_MOVE), m_vFromPos(0.0f, 0.0f), m_vToPos(0.0f, 0.0f),
      m_vFromSize(0.0f, 0.0f), m_vToSize(0.0f, 0.0f), m_vPivot(0.0f, 0.0f), m_iAngle(0), m_iTotalAngle(0),
      m_fStartAngle(0.0f), m_bOrbit(0), m_bTurn(0), m_iFromAlpha(255), m_iToAlpha(255), m_pClassOf(kClassNotLookedUp),
      m_iKnown(0), m_iOrbitTurn(0), m_aOrbitFrom{}, m_iOrbitFromStart(0), m_fOrbitRadius(0.0f)
{
}

WGWidgetAnimator::WGWidgetAnimator()
    : m_pWidgets(new zu_xarraytemplate<AnimatedWidget*>()), m_fSpeed(0.0f), m_fProgress(0.0f), m_fPhase(0.0f),
      m_bRunning(0), m_bReverting(0), m_eProgressType(ANIM_PROGRESS_SINE), m_pEndCallback(nullptr),
      m_pEndUserData(nullptr), m_bAnimateX(1), m_bAnimateY(1), m_bLoop(0), m_pRecordBlocks(nullptr),
      m_iRecordsLeft(0)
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

WGWidgetAnimator::AnimatedWidget* WGWidgetAnimator::NewRecord()
{
    if (m_iRecordsLeft <= 0) {
        void* block = WGAllocZeroed(kRecordBlockBytes);
        *static_cast<void**>(block) = m_pRecordBlocks;
        m_pRecordBlocks = block;
        m_iRecordsLeft = kRecordsPerBlock;
    }
    AnimatedWidget* first = blockRecords(m_pRecordBlocks);
    return new (first + (kRecordsPerBlock - m_iRecordsLeft--)) AnimatedWidget();
}

bool WGWidgetAnimator::OwnsRecord(const AnimatedWidget* record) const
{
    for (void* block = m_pRecordBlocks; block; block = *static_cast<void**>(block)) {
        const AnimatedWidget* first = blockRecords(block);
        if (record >= first && record < first + kRecordsPerBlock) return true;
    }
    return false;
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
    AnimatedWidget* r = NewRecord();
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
    AnimatedWidget* r = NewRecord();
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
    for (int32_t i = 0; i < m_pWidgets->getnbcell(); ++i) {
        AnimatedWidget* r = GetRecord(i);
        if (!r) continue;
        // A record made elsewhere and put in the list is deleted as before.
        if (OwnsRecord(r))
            r->~AnimatedWidget();
        else
            delete r;
    }
    m_pWidgets->removeall();
    while (void* block = m_pRecordBlocks) {
        m_pRecordBlocks = *static_cast<void**>(block);
        WGAlloc::operator delete(block);
    }
    m_iRecordsLeft = 0;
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

namespace {

// What every record of a frame reads of the animator: read once, as placing
// a widget changes neither the animator nor its records.
struct AnimatorFrame {
    float p;
    bool bothAxes;  // m_bAnimateX and m_bAnimateY both 1
    int32_t animateX, animateY;
    const float* sine;
    const float* cosine;
};

// Places the widget at (x, y): its fields written directly when its setters
// only store (Plain), else through MoveTo.
template <bool Plain>
[[gnu::always_inline]] inline void placeAt(WGWidget* w, float x, float y)
{
    if constexpr (Plain) {
        w->m_fX = x;
        w->m_fY = y;
    } else {
        w->MoveTo(zu_vector2d(x, y));
    }
}

// One record at the frame's progress. Plain: the widget's setters only
// store (kClassPlacesByFields), so its fields are written directly, in the
// setters' order; otherwise its setters are called.
template <bool Plain>
inline void playRecord(const AnimatorFrame& f, WGWidgetAnimator::AnimatedWidget* r, WGWidget* w)
{
    const float p = f.p;
    switch (r->m_eType) {
    case ANIM_MOVE: {
        if (f.bothAxes) {
            const AnimatorPair xy = animatorLerp(r->m_vFromPos, r->m_vToPos, p);
            placeAt<Plain>(w, xy[0], xy[1]);
            break;
        }
        const float x = f.animateX == 1 ? r->m_vFromPos.x + p * (r->m_vToPos.x - r->m_vFromPos.x) : w->GetX();
        const float y = f.animateY == 1 ? r->m_vFromPos.y + p * (r->m_vToPos.y - r->m_vFromPos.y) : w->GetY();
        placeAt<Plain>(w, x, y);
        break;
    }
    case ANIM_SIZE: {
        const AnimatorPair size = animatorLerp(r->m_vFromSize, r->m_vToSize, p);
        if constexpr (Plain) {
            w->m_fWidth = size[0];
            w->m_fHeight = size[1];
        } else {
            w->SetDimension(zu_vector2d(size[0], size[1]));
        }
        break;
    }
    case ANIM_ALPHA: {
        const float from = static_cast<float>(r->m_iFromAlpha);
        const int32_t alpha = animatorFtoi(from + p * (static_cast<float>(r->m_iToAlpha) - from));
        if constexpr (Plain) {
            w->m_Color.alpha = alpha;
        } else {
            Color c = w->GetColor();
            c.alpha = alpha;
            w->SetColor(c);
        }
        break;
    }
    default: {
        const int32_t angle = animatorFtoi(p * static_cast<float>(r->m_iTotalAngle));
        r->m_iAngle = angle;
        if (r->m_bTurn == 1 && (r->m_iKnown & kClassImage))
            static_cast<WGImage*>(w)->m_fAngle = r->m_fStartAngle + animatorDegrees(angle);
        if (r->m_bOrbit == 1) {
            // The radius and the start turn change only with what they are
            // worked out from (compared bit for bit, two at a time).
            const uint64_t size = animatorBits(w->m_fHeight, w->m_fWidth);
            const uint64_t place = animatorBits(w->m_fInitialX, w->m_fInitialY);
            const uint64_t pivot = animatorBits(r->m_vPivot.x, r->m_vPivot.y);
            const uint32_t start = std::bit_cast<uint32_t>(r->m_fStartAngle);
            const uint64_t changed = (place ^ r->m_aOrbitFrom[0]) | (size ^ r->m_aOrbitFrom[1]) |
                                     (pivot ^ r->m_aOrbitFrom[2]) | (start ^ r->m_iOrbitFromStart);
            const float width = std::bit_cast<float>(uint32_t(size >> 32));
            const float height = std::bit_cast<float>(uint32_t(size));
            const float hw = 0.5f * width;
            const float hh = 0.5f * height;
            if (changed != 0 || !(r->m_iKnown & kOrbitKnown)) {
                const float dx = w->m_fInitialX + hw - r->m_vPivot.x;
                const float dy = w->m_fInitialY + hh - r->m_vPivot.y;
                r->m_fOrbitRadius = zu_driver::sqrt(dx * dx + dy * dy);
                r->m_iOrbitTurn = zu_math::degtoang(r->m_fStartAngle);
                r->m_aOrbitFrom[0] = place;
                r->m_aOrbitFrom[1] = size;
                r->m_aOrbitFrom[2] = pivot;
                r->m_iOrbitFromStart = start;
                r->m_iKnown |= kOrbitKnown;
            }
            const float radius = r->m_fOrbitRadius;
            const int32_t theta = zu_wrapadd(angle, r->m_iOrbitTurn) & ZU_MATH_ANGLEMASK;
            const float x = r->m_vPivot.x - hw - radius * f.sine[theta];
            const float y = r->m_vPivot.y - hh - radius * f.cosine[theta];
            if constexpr (Plain) {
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

// A record whose widget is placed through its setters, out of the loop.
[[gnu::noinline]] void playRecordBySetters(const AnimatorFrame& f, WGWidgetAnimator::AnimatedWidget* r, WGWidget* w)
{
    playRecord<false>(f, r, w);
}

}  // namespace

void WGWidgetAnimator::UpdateWidgets()
{
    const AnimatorFrame f{m_fProgress, m_bAnimateX == 1 && m_bAnimateY == 1, m_bAnimateX, m_bAnimateY, zu_math_fsin,
                          zu_math_fcos};
    // The records' cells, read once: placing a widget changes no record.
    const int32_t count = m_pWidgets->getnbcell();
    AnimatedWidget* const* cells =
        count > 0 ? static_cast<AnimatedWidget* const*>(zu_xarray_getptrcell(m_pWidgets->ptr)) : nullptr;
    for (int32_t i = 0; cells && i < count; ++i) {
        AnimatedWidget* r = cells[i];
        if (!r) continue;
        WGWidget* w = r->m_pWidget;
        // What the widget's class allows, looked up once for the widget
        // (m_pClassOf is never null).
        if (__builtin_expect(r->m_pClassOf != w, 0)) {
            if (!w) continue;
            r->m_iKnown = (r->m_iKnown & kOrbitKnown) | (WGImage_PlacesByFields(w) ? kClassPlacesByFields : 0) |
                          (asImage(w) ? kClassImage : 0);
            r->m_pClassOf = w;
        }
        if (r->m_iKnown & kClassPlacesByFields)
            playRecord<true>(f, r, w);
        else
            playRecordBySetters(f, r, w);
    }
}
