#include "WGWidgetController.h"

#include <cstdio>
#include <string>

#include "WGContext.h"
#include "WGImage.h"
#include "WGScreen.h"
#include "WGUtils.h"
#include "zu_field.h"
#include "zu_report.h"
#include "zu_sys.h"

namespace {

char widgetControllerLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The largest index i, 1 <= i <= limit, for which the field holds a key
// prefix + decimal i (compared without regard to case); 0 when none.
int32_t lastKeyIndex(zu_tfield* field, const char* prefix, int32_t limit)
{
    if (!field || limit <= 0) return 0;
    int32_t last = 0;
    const int32_t nbkey = zu_field_getnbkey(field);
    for (int32_t k = 0; k < nbkey; ++k) {
        const char* p = zu_field_getindexedkeyname(field, k);
        if (!p) continue;
        const char* q = prefix;
        while (*q && widgetControllerLower(*p) == widgetControllerLower(*q)) ++p, ++q;
        if (*q || *p < '1' || *p > '9') continue;
        int64_t index = 0;
        while (*p >= '0' && *p <= '9' && index <= limit) index = index * 10 + (*p++ - '0');
        if (*p || index > limit) continue;
        if (index > last) last = int32_t(index);
    }
    return last;
}

// A count read from a file, cut to the keys present and to a ceiling; the
// cut is reported.
int32_t boundedCount(zu_tfield* field, int32_t claimed, int32_t ceiling, const std::string& what,
                     std::initializer_list<std::string> prefixes)
{
    if (claimed <= 0) return 0;
    const int32_t limit = claimed < ceiling ? claimed : ceiling;
    int32_t present = 0;
    for (const std::string& prefix : prefixes) {
        const int32_t last = lastKeyIndex(field, prefix.c_str(), limit);
        if (last > present) present = last;
    }
    if (present < claimed) {
        const std::string line = "WGWidgetController: " + what + " " + std::to_string(claimed) + " cut to " +
                                 std::to_string(present) + " (keys present, at most " + std::to_string(ceiling) + ")";
        zu_report_print(line.c_str());
    }
    return present;
}

std::string key(int32_t e, const char* rest) { return "Controller_" + std::to_string(e) + "_" + rest; }

// How far ahead of the record being placed UpdateWidgets fetches the
// records, and their chains and widgets.
constexpr int32_t kWidgetControllerRecordsAhead = 8;
constexpr int32_t kWidgetControllerChainsAhead = 4;

}  // namespace

WGWidgetControlStruct::WGWidgetControlStruct()
    : m_pWidget(nullptr), m_pPositionCurve(new WGBezierCubik<zu_vector3d>()),
      m_pDimensionCurve(new WGBezierCubik<zu_vector2d>()), m_pColorCurve(new WGBezierCubik<Color>())
{
}

WGWidgetControlStruct::~WGWidgetControlStruct()
{
    delete m_pPositionCurve;
    delete m_pDimensionCurve;
    delete m_pColorCurve;
}

WGWidgetController::Desc::Desc()
{
    width = 20.0f;
    height = 20.0f;
}
WGWidgetController::Desc::~Desc() {}

WGWidgetController::WGWidgetController()
    : m_pControls(new zu_xarraytemplate<WGWidgetControlStruct*>()), m_fProgress(0.0f), m_fDirection(1.0f),
      m_fTimeFactor(1.0f), m_iType(0), m_bFinished(0), m_pEndCallback(nullptr), m_pEndUserData(nullptr)
{
}

WGWidgetController::~WGWidgetController()
{
    if (!m_pControls) return;
    for (int32_t i = 0; i < m_pControls->getnbcell(); ++i)
        if (WGWidgetControlStruct** cell = (*m_pControls)[i]) delete *cell;
    m_pControls->free();
    m_pControls = nullptr;
}

int32_t WGWidgetController::GetControlCount() { return m_pControls ? m_pControls->getnbcell() : 0; }

WGWidgetControlStruct* WGWidgetController::GetControl(WGWidget* widget)
{
    for (int32_t i = 0; i < GetControlCount(); ++i) {
        WGWidgetControlStruct** cell = (*m_pControls)[i];
        if (cell && *cell && (*cell)->m_pWidget == widget) return *cell;
    }
    return nullptr;
}

int32_t WGWidgetController::RemoveControlledWidget(WGWidget* widget)
{
    for (int32_t i = 0; i < GetControlCount(); ++i) {
        WGWidgetControlStruct** cell = (*m_pControls)[i];
        if (cell && *cell && (*cell)->m_pWidget == widget) {
            delete *cell;
            m_pControls->remove(i);
            return 1;
        }
    }
    return 0;
}

int32_t WGWidgetController::CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index)
{
    if (!WGWidget::CreateDesc(desc, field, index)) return 0;
    const int32_t e = index;
    const int32_t claimed = WGUtils::GetIntFromField(field, key(e, "WidgetCount").c_str(), -1);
    m_iType = WGUtils::GetIntFromField(field, key(e, "Type").c_str(), -1);
    if (m_iType < 0 || m_iType > 2) {
        const std::string line = "WGWidgetController: Controller_" + std::to_string(e) + "_Type " +
                                 std::to_string(m_iType) + " is not 0, 1 or 2; controller refused";
        zu_report_print(line.c_str());
        return 0;
    }
    m_fTimeFactor = WGUtils::GetFloatFromField(field, key(e, "TimeFactor").c_str(), -1);
    const int32_t count = boundedCount(field, claimed, kWGControllerMaxWidgets,
                                       "Controller_" + std::to_string(e) + "_WidgetCount", {key(e, "Name_")});

    for (int32_t i = 1; i <= count; ++i) {
        const std::string is = std::to_string(i);
        const char* name = WGUtils::GetStringFromField(field, key(e, ("Name_" + is).c_str()).c_str());
        if (!m_pScreen) continue;
        WGWidget* widget = name ? m_pScreen->GetWidgetByName(name) : nullptr;
        WGWidgetControlStruct* record = GetControl(widget);
        if (!record) {
            record = new WGWidgetControlStruct();
            record->m_pWidget = widget;
            m_pControls->add(record);
        }
        if (!widget) continue;

        const std::string base = key(e, (is + "_").c_str());
        const int32_t already = record->m_pPositionCurve->GetSegmentCount();
        const int32_t room = kWGControllerMaxSegments - already;
        const int32_t cubiks = boundedCount(field, WGUtils::GetIntFromField(field, key(e, ("CubikCount_" + is).c_str()).c_str(), -1),
                                            room, key(e, ("CubikCount_" + is).c_str()),
                                            {base + "Position_", base + "Dimension_", base + "Color_"});
        for (int32_t j = 1; j <= cubiks; ++j) {
            const std::string js = std::to_string(j);
            const std::string position = base + "Position_" + js;
            const std::string dimension = base + "Dimension_" + js;
            const std::string color = base + "Color_" + js;
            auto* p = new WGBezier<zu_vector3d>();
            auto* d = new WGBezier<zu_vector2d>();
            auto* c = new WGBezier<Color>();
            for (int32_t k = 0; k < 4; ++k) {
                p->AddPoint(zu_vector3d(WGUtils::GetFloatFromField(field, position.c_str(), 3 * k),
                                        WGUtils::GetFloatFromField(field, position.c_str(), 3 * k + 1),
                                        WGUtils::GetFloatFromField(field, position.c_str(), 3 * k + 2)));
                d->AddPoint(zu_vector2d(WGUtils::GetFloatFromField(field, dimension.c_str(), 2 * k),
                                        WGUtils::GetFloatFromField(field, dimension.c_str(), 2 * k + 1)));
                c->AddPoint(Color{WGUtils::GetIntFromField(field, color.c_str(), 4 * k),
                                  WGUtils::GetIntFromField(field, color.c_str(), 4 * k + 1),
                                  WGUtils::GetIntFromField(field, color.c_str(), 4 * k + 2),
                                  WGUtils::GetIntFromField(field, color.c_str(), 4 * k + 3)});
            }
            record->m_pPositionCurve->AddSegment(p);
            record->m_pDimensionCurve->AddSegment(d);
            record->m_pColorCurve->AddSegment(c);
        }
    }
    return 1;
}

int32_t WGWidgetController::Create(WGWidget::Desc* desc)
{
    if (!WGWidget::Create(desc)) return 0;
    if (m_pScreen && m_pScreen->m_pControllerList) m_pScreen->m_pControllerList->add(this);
    return 1;
}

int32_t WGWidgetController::Update()
{
    if (!WGWidget::Update()) return 0;
    if (m_bFinished == 1) return 1;
    const float speed = WGContext_GetGameSpeed();
    m_fProgress += m_fTimeFactor * m_fDirection * (speed * static_cast<float>(zu_sys::gettimer())) / 1000.0f;

    if (m_fProgress > 1.0f) {
        switch (m_iType) {
        case 0:
            m_fProgress = 1.0f;
            UpdateWidgets();
            m_bFinished = 1;
            m_fDirection = 0.0f;
            break;
        case 1: m_fProgress = 0.0f; break;
        case 2:
            m_fProgress = 1.0f;
            m_fDirection = -1.0f;
            break;
        default: break;
        }
        if (m_pEndCallback) m_pEndCallback(this, m_pEndUserData);
    } else if (m_fProgress < 0.0f) {
        switch (m_iType) {
        case 0:
            m_fProgress = 0.0f;
            UpdateWidgets();
            m_bFinished = 1;
            m_fDirection = 0.0f;
            break;
        case 1: m_fProgress = 1.0f; break;
        case 2:
            m_fProgress = 0.0f;
            m_fDirection = 1.0f;
            break;
        default: break;
        }
        if (m_pEndCallback) m_pEndCallback(this, m_pEndUserData);
    }
    return UpdateWidgets() ? 1 : 0;
}

namespace {

// Where the progress falls on chains of n segments, kept for the count of
// the last chain located (usually every chain's).
struct WidgetControllerLocator {
    float p;
    int32_t located = -1, k = 0;
    float u = 0.0f;
    void locate(int32_t n)
    {
        if (n != located) {
            WGBezier_Locate(p, n, &k, &u);
            located = n;
        }
    }
};

// A record that is not the usual case (chains of different lengths or
// without prepared cubics, a widget placed through its setters): each
// chain with segments at the progress, through CalculateAt. Out of the
// frame's loop, which keeps the usual case alone.
__attribute__((noinline)) void widgetControllerPlaceRecord(WGWidgetController& self, WGWidgetControlStruct* record,
                                                          WidgetControllerLocator& at)
{
    WGWidget* w = record->m_pWidget;
    const int32_t nd = record->m_pDimensionCurve->GetSegmentCount();
    const int32_t np = record->m_pPositionCurve->GetSegmentCount();
    const int32_t nc = record->m_pColorCurve->GetSegmentCount();
    if (nd > 0 && np > 0 && nc > 0 && nd == np && np == nc && WGImage_PlacesByFields(w)) {
        // Three chains of one length on a widget whose setters only store:
        // the same values into the same fields, in the setters' order.
        at.locate(nd);
        const zu_vector2d d = record->m_pDimensionCurve->CalculateAt(at.k, at.u);
        const zu_vector3d q = record->m_pPositionCurve->CalculateAt(at.k, at.u);
        const Color c = record->m_pColorCurve->CalculateAt(at.k, at.u);
        w->m_fWidth = d.x;
        w->m_fHeight = d.y;
        w->m_fX = self.m_fX + q.x - d.x * 0.5f;
        w->m_fY = self.m_fY + q.y - d.y * 0.5f;
        w->m_fZ = self.m_fZ + q.z;
        w->m_Color = c;
        return;
    }
    if (nd > 0) {
        at.locate(nd);
        const zu_vector2d d = record->m_pDimensionCurve->CalculateAt(at.k, at.u);
        w->SetWidth(d.x);
        w->SetHeight(d.y);
    }
    if (const int32_t n = record->m_pPositionCurve->GetSegmentCount(); n > 0) {
        at.locate(n);
        const zu_vector3d q = record->m_pPositionCurve->CalculateAt(at.k, at.u);
        w->SetX(self.m_fX + q.x - w->GetWidth() * 0.5f);
        w->SetY(self.m_fY + q.y - w->GetHeight() * 0.5f);
        w->SetZ(self.m_fZ + q.z);
    }
    if (const int32_t n = record->m_pColorCurve->GetSegmentCount(); n > 0) {
        at.locate(n);
        w->SetColor(record->m_pColorCurve->CalculateAt(at.k, at.u));
    }
}

// The curves applied to every record of the controller (UpdateWidgets).
// Built twice, for the baseline processor and for one with AVX2, picked at
// load time: the same operations on the same lanes (no contraction, which
// the build turns off everywhere), so the same bits, in fewer instructions.
//
// The loop keeps the usual record alone: three chains of one length, all
// cubics made ready, on a widget whose setters only store. Its tests are
// made together and decide one branch; any other record goes to
// widgetControllerPlaceRecord, in its turn.
__attribute__((target_clones("avx2", "default"))) void widgetControllerPlace(WGWidgetController& self)
{
    // The records' cells, read once: placing a widget changes no record.
    const int32_t count = self.GetControlCount();
    if (count <= 0) return;
    WGWidgetControlStruct* const* cells =
        static_cast<WGWidgetControlStruct* const*>(zu_xarray_getptrcell(self.m_pControls->ptr));
    if (!cells) return;
    const float p = self.m_fProgress;
    WidgetControllerLocator general{p};
    // The usual records' segment and u, found for their chains' count.
    int32_t located = -1, k = 0;
    WGBezierLanes lanes = {0.0f, 0.0f, 0.0f, 0.0f};  // u in every lane
    for (int32_t i = 0; i < count; ++i) {
        // Each record, its chains and its widget are blocks of their own:
        // a record a few places ahead is fetched now, and the chains and
        // the widget (its class and its placing fields) of a nearer one.
        if (i + kWidgetControllerRecordsAhead < count) __builtin_prefetch(cells[i + kWidgetControllerRecordsAhead]);
        if (i + kWidgetControllerChainsAhead < count)
            if (const WGWidgetControlStruct* next = cells[i + kWidgetControllerChainsAhead]) {
                __builtin_prefetch(next->m_pDimensionCurve);
                __builtin_prefetch(next->m_pPositionCurve);
                __builtin_prefetch(next->m_pColorCurve);
                if (const WGWidget* nw = next->m_pWidget) {
                    __builtin_prefetch(nw);
                    __builtin_prefetch(&nw->m_fX);
                }
            }
        WGWidgetControlStruct* record = cells[i];
        if (!record || !record->m_pWidget) continue;
        WGWidget* w = record->m_pWidget;
        const WGBezierCubik<zu_vector2d>* cd = record->m_pDimensionCurve;
        const WGBezierCubik<zu_vector3d>* cq = record->m_pPositionCurve;
        const WGBezierCubik<Color>* cc = record->m_pColorCurve;
        const int32_t n = cd->GetSegmentCount();
        const auto* pd = cd->GetPreparedCubics();
        const auto* pq = cq->GetPreparedCubics();
        const auto* pc = cc->GetPreparedCubics();
        // Prepared cubics imply segments; the tests joined without
        // branching on each.
        const bool usual = (pd != nullptr) & (pq != nullptr) & (pc != nullptr) &
                           (((n ^ cq->GetSegmentCount()) | (n ^ cc->GetSegmentCount())) == 0);
        if (__builtin_expect(!usual || !WGImage_PlacesByFields(w), 0)) {
            widgetControllerPlaceRecord(self, record, general);
            continue;
        }
        if (n != located) {
            float u;
            WGBezier_Locate(p, n, &k, &u);
            lanes = WGBezierLanes{u, u, u, u};
            located = n;
        }
        // The segment's construction straight from the prepared cubics
        // (what CalculateAt runs); the same values into the same fields
        // as the setters.
        const WGBezierLanes d = WGBezier_CubicPreparedLanes(pd[k], lanes);
        const WGBezierLanes q = WGBezier_CubicPreparedLanes(pq[k], lanes);
        const WGBezierIntLanes c = WGBezier_CubicPreparedColorLanes(pc[k], lanes);
        // The place on all lanes at once: (origin + q) - half the size,
        // the z lane less +0 (its value unchanged, to the bit).
        const WGBezierLanes origin = {self.m_fX, self.m_fY, self.m_fZ, 0.0f};
        const WGBezierLanes half = __builtin_shufflevector(d * 0.5f, WGBezierLanes{0.0f, 0.0f, 0.0f, 0.0f}, 0, 1, 4, 4);
        const WGBezierLanes place = (origin + q) - half;
        w->m_fWidth = d[0];
        w->m_fHeight = d[1];
        w->m_fX = place[0];
        w->m_fY = place[1];
        w->m_fZ = place[2];
        w->m_Color = Color{c[0], c[1], c[2], c[3]};
    }
}

}  // namespace

int32_t WGWidgetController::UpdateWidgets()
{
    widgetControllerPlace(*this);
    return 1;
}

int32_t WGWidgetController::Render()
{
    WGWidget::Render();
    return 1;
}
