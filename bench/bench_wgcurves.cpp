// The framework's widget motion beside the plain loops it stands for, in one
// run.
//
// BM_WGControllerCurves: 100 images of a flat screen file driven by one
// widget controller of the same file, each with three curves (position,
// dimension, colour) of four cubic segments, running back and forth (type
// 2). The screen file is written to the work root and read back through the
// screen manager, so the controller is built as a screen builds it. Timed:
// 100 controller updates (one a frame), beside the loop a program without
// the framework would write over the same control points: the progress
// advanced the same way, the segment picked, the closed form
// B(u) = (1-u)^3 P0 + 3(1-u)^2 u P1 + 3(1-u) u^2 P2 + u^3 P3 per curve,
// written into the same widget fields. At most 2 is the aim.
//
// BM_WGAnimator: one widget animator of 200 records (movement, resize, fade
// and rotation with orbit and turn, 50 of each) on a looping linear run.
// Timed: 100 animator updates, beside a plain loop of the same progress and
// the same interpolations writing the same fields. At most 1.5 is the aim.
//
// Before timing, both sides run side by side from the same state and the
// widgets are compared after every frame; the program fails when they
// differ. The animator and its loop use the same engine functions (sine
// table, square root, angle conversions) in the same order and must agree
// exactly. The controller's curves are de Casteljau's construction, not the
// closed form: positions and sizes agree to single-precision rounding
// (kFloatTolerance), and colours, whose construction truncates every
// component toward zero at each of its three steps (each step off by less
// than 1) where the closed form truncates once at the end (less than 1), to
// within kColorTolerance = 3. The largest differences seen are counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGImage.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidgetAnimator.h"
#include "WGWidgetController.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kFramesTimed = 100;
constexpr int32_t kFramesChecked = 400;  // more than a way there and back
constexpr int32_t kCurveWidgets = 100;
constexpr int32_t kSegments = 4;
constexpr int32_t kControllerEntry = kCurveWidgets + 1;
constexpr float kTimeFactor = 0.4f;  // 2.5 s a way: 156 frames of 16 ms
constexpr int32_t kAnimRecords = 200;
constexpr float kAnimSpeed = 1.0f / 1500.0f;  // progress per millisecond
constexpr float kFloatTolerance = 1e-3f;
constexpr int32_t kColorTolerance = 3;
constexpr const char* kScreenFile = "wgcurves.cfg";

// The game's disc with a work root of this program's own, the driver and a
// screen; the sample level's mini game (its sprites), once for the program.
void startGame()
{
    static bool started = false;
    if (started) return;
    started = true;
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "zu_bench_wgcurves";
    std::filesystem::create_directories(work);
    zu_bench_wgstartengine(work.string().c_str());
    static ZuBenchWGSession session = zu_bench_wgstartgame("config/WGTest/WGTest.cfg", true);
    (void)session;
    zu_sys::forcetimer(16.0f);
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_wgcurves: %s\n", what.c_str());
    std::exit(1);
}

// Numbers that print exactly: multiples of 0.25 from a fixed sequence.
struct Numbers {
    uint32_t state = 12345u;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float quarter(float lo, float hi) { return lo + float(next() % uint32_t((hi - lo) * 4.0f + 1.0f)) * 0.25f; }
    int32_t channel() { return int32_t(next() % 256u); }
};

std::string joined(const std::vector<float>& v)
{
    std::string s;
    char b[32];
    for (size_t i = 0; i < v.size(); ++i) {
        std::snprintf(b, sizeof b, "%s%g", i ? "," : "", double(v[i]));
        s += b;
    }
    return s;
}

std::string joined(const std::vector<int32_t>& v)
{
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

// ---- the controller ----

struct Vec3 {
    float x, y, z;
};
struct Vec2 {
    float x, y;
};

// One widget's curves as a plain program keeps them.
struct PlainCurves {
    WGWidget* widget;
    Vec3 position[kSegments][4];
    Vec2 dimension[kSegments][4];
    Color color[kSegments][4];
};

// The screen file: the images, then the controller entry with its curves
// (each segment starting where the previous one ends); the same points into
// the plain list.
void writeCurvesScreen(std::vector<PlainCurves>& plain)
{
    Numbers n;
    zu_tfield* f = zu_field_new();
    auto key = [f](const std::string& k, const std::string& v) { zu_field_insertkey(f, k.c_str(), v.c_str(), ""); };
    key("SCREEN_NAME", "WGCurves");
    key("WIDGET_COUNT", std::to_string(kControllerEntry));
    for (int32_t i = 1; i <= kCurveWidgets; ++i) {
        const std::string is = std::to_string(i);
        key("Type_" + is, "Image");
        key("Name_" + is, "Curve" + is);
        key("Position_" + is, "0,0,20");
        key("Dimension_" + is, "16,16");
        key("Color_" + is, "255,255,255,255");
        key("SpriteName_" + is, "WGTestIcon");
    }
    const std::string e = std::to_string(kControllerEntry);
    const std::string c = "Controller_" + e + "_";
    key("Type_" + e, "Controller");
    key("Name_" + e, "Curves");
    key("Position_" + e, "8,12,0");
    key(c + "WidgetCount", std::to_string(kCurveWidgets));
    key(c + "Type", "2");
    key(c + "TimeFactor", "0.4");
    plain.assign(kCurveWidgets, PlainCurves{});
    for (int32_t i = 1; i <= kCurveWidgets; ++i) {
        const std::string is = std::to_string(i);
        key(c + "Name_" + is, "Curve" + is);
        key(c + "CubikCount_" + is, std::to_string(kSegments));
        PlainCurves& p = plain[size_t(i - 1)];
        for (int32_t j = 0; j < kSegments; ++j) {
            std::vector<float> pos, dim;
            std::vector<int32_t> col;
            for (int32_t k = 0; k < 4; ++k) {
                Vec3 q{n.quarter(0, 240), n.quarter(0, 240), n.quarter(0, 30)};
                Vec2 d{n.quarter(4, 40), n.quarter(4, 40)};
                Color cc{n.channel(), n.channel(), n.channel(), n.channel()};
                if (k == 0 && j > 0) {
                    q = p.position[j - 1][3];
                    d = p.dimension[j - 1][3];
                    cc = p.color[j - 1][3];
                }
                p.position[j][k] = q;
                p.dimension[j][k] = d;
                p.color[j][k] = cc;
                pos.insert(pos.end(), {q.x, q.y, q.z});
                dim.insert(dim.end(), {d.x, d.y});
                col.insert(col.end(), {cc.red, cc.green, cc.blue, cc.alpha});
            }
            const std::string js = std::to_string(j + 1);
            key(c + is + "_Position_" + js, joined(pos));
            key(c + is + "_Dimension_" + js, joined(dim));
            key(c + is + "_Color_" + js, joined(col));
        }
    }
    zu_field_save(f, (std::string(kScreenFile) + "b").c_str());
    zu_field_free(f);
}

// The plain loop's frame: the progress as the controller advances it (back
// and forth), the segment, the closed form, the fields.
struct PlainController {
    std::vector<PlainCurves> curves;
    float originX, originY, originZ;
    float progress = 0.0f;
    float direction = 1.0f;

    static float blend(float b0, float b1, float b2, float b3, float p0, float p1, float p2, float p3)
    {
        return b0 * p0 + b1 * p1 + b2 * p2 + b3 * p3;
    }

    void frame()
    {
        const float speed = g_pApp ? g_pApp->GetGameSpeed() : 1.0f;
        progress += kTimeFactor * direction * (speed * static_cast<float>(zu_sys::gettimer())) / 1000.0f;
        if (progress > 1.0f) {
            progress = 1.0f;
            direction = -1.0f;
        } else if (progress < 0.0f) {
            progress = 0.0f;
            direction = 1.0f;
        }
        float t = progress;
        int32_t k;
        if (t < 1.0f) {
            k = std::min(int32_t(std::floor(t * float(kSegments))), kSegments - 1);
        } else {
            k = kSegments - 1;
            t = 1.0f;
        }
        const float u = (t - float(k) / float(kSegments)) * float(kSegments);
        const float v = 1.0f - u;
        const float b0 = v * v * v, b1 = 3.0f * v * v * u, b2 = 3.0f * v * u * u, b3 = u * u * u;
        for (PlainCurves& c : curves) {
            WGWidget* w = c.widget;
            const Vec2* d = c.dimension[k];
            w->m_fWidth = blend(b0, b1, b2, b3, d[0].x, d[1].x, d[2].x, d[3].x);
            w->m_fHeight = blend(b0, b1, b2, b3, d[0].y, d[1].y, d[2].y, d[3].y);
            const Vec3* q = c.position[k];
            w->m_fX = originX + blend(b0, b1, b2, b3, q[0].x, q[1].x, q[2].x, q[3].x) - w->m_fWidth * 0.5f;
            w->m_fY = originY + blend(b0, b1, b2, b3, q[0].y, q[1].y, q[2].y, q[3].y) - w->m_fHeight * 0.5f;
            w->m_fZ = originZ + blend(b0, b1, b2, b3, q[0].z, q[1].z, q[2].z, q[3].z);
            const Color* o = c.color[k];
            w->m_Color.red = int32_t(blend(b0, b1, b2, b3, float(o[0].red), float(o[1].red), float(o[2].red),
                                           float(o[3].red)));
            w->m_Color.green = int32_t(blend(b0, b1, b2, b3, float(o[0].green), float(o[1].green),
                                             float(o[2].green), float(o[3].green)));
            w->m_Color.blue = int32_t(blend(b0, b1, b2, b3, float(o[0].blue), float(o[1].blue), float(o[2].blue),
                                            float(o[3].blue)));
            w->m_Color.alpha = int32_t(blend(b0, b1, b2, b3, float(o[0].alpha), float(o[1].alpha),
                                             float(o[2].alpha), float(o[3].alpha)));
        }
    }
};

template <class T>
bool samePoint(const T& a, const T& b);
template <>
bool samePoint(const zu_vector3d& a, const zu_vector3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
template <>
bool samePoint(const zu_vector2d& a, const zu_vector2d& b)
{
    return a.x == b.x && a.y == b.y;
}
template <>
bool samePoint(const Color& a, const Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Every segment of a chain gives, at 1,001 parameters, exactly what the
// construction gives step by step in a caller's buffer (the framework's
// plain form), evaluated alone and in its chain: the evaluation the
// controller runs is the construction.
template <class T>
void checkChain(const WGBezierCubik<T>* chain)
{
    T work[kWGBezierMaxPoints];
    for (int32_t s = 0; s < chain->GetSegmentCount(); ++s)
        for (int32_t i = 0; i <= 1000; ++i) {
            const float u = float(i) / 1000.0f;
            const WGBezier<T>* segment = chain->GetSegment(s);
            const T step = segment->CalculatePosition(u, work);
            if (!samePoint(segment->CalculatePosition(u, nullptr), step) || !samePoint(chain->CalculateAt(s, u), step))
                fail("a segment's evaluation differs from its construction at u = " + std::to_string(u));
        }
}

// Points added to segments already in a chain reach the chain's evaluation:
// a segment given its points after it joined, and one of three points (no
// cubic, so the chain reads the segment itself) that gets its fourth later.
void checkLatePoints()
{
    WGBezierCubik<Color> chain;
    auto* late = new WGBezier<Color>();
    auto* three = new WGBezier<Color>();
    three->AddPoint({5, 6, 7, 8});
    three->AddPoint({250, 0, 9, 100});
    three->AddPoint({0, 255, 30, 200});
    chain.AddSegment(late);
    chain.AddSegment(three);
    late->AddPoint({10, 20, 30, 0});
    late->AddPoint({200, 100, 0, 0});
    late->AddPoint({0, 50, 255, 255});
    checkChain(&chain);
    late->AddPoint({255, 1, 7, 255});
    checkChain(&chain);
    three->AddPoint({1, 2, 3, 4});
    checkChain(&chain);
}

void checkSegments(WGWidgetController* controller)
{
    checkLatePoints();
    for (int32_t i = 0; i < controller->GetControlCount(); ++i) {
        WGWidgetControlStruct* record = *(*controller->m_pControls)[i];
        checkChain(record->m_pPositionCurve);
        checkChain(record->m_pDimensionCurve);
        checkChain(record->m_pColorCurve);
    }
}

struct WidgetState {
    float x, y, z, w, h;
    Color c;
};

WidgetState stateOf(const WGWidget* w) { return {w->m_fX, w->m_fY, w->m_fZ, w->m_fWidth, w->m_fHeight, w->m_Color}; }

void BM_WGControllerCurves(benchmark::State& state)
{
    startGame();
    PlainController plain;
    writeCurvesScreen(plain.curves);
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* screen = manager->CreateOneScreenFromCFG(kScreenFile);
    if (!screen || screen->m_pControllerList->getnbcell() != 1) fail("the curves screen did not build its controller");
    WGWidgetController* controller = *(*screen->m_pControllerList)[0];
    if (controller->GetControlCount() != kCurveWidgets) fail("the controller holds the wrong number of widgets");
    for (int32_t i = 0; i < kCurveWidgets; ++i) {
        PlainCurves& c = plain.curves[size_t(i)];
        c.widget = screen->GetWidgetByName(("Curve" + std::to_string(i + 1)).c_str());
        WGWidgetControlStruct* record = c.widget ? controller->GetControl(c.widget) : nullptr;
        if (!record || record->m_pPositionCurve->GetSegmentCount() != kSegments)
            fail("a controlled widget is missing or has the wrong segments");
    }
    checkSegments(controller);
    plain.originX = controller->GetX();
    plain.originY = controller->GetY();
    plain.originZ = controller->GetZIndex();

    // Side by side from the same state: every frame's widgets compared.
    double floatError = 0.0;
    int32_t colorError = 0;
    std::vector<WidgetState> framework(kCurveWidgets);
    for (int32_t f = 0; f < kFramesChecked; ++f) {
        controller->Update();
        for (int32_t i = 0; i < kCurveWidgets; ++i) framework[size_t(i)] = stateOf(plain.curves[size_t(i)].widget);
        plain.frame();
        if (plain.progress != controller->GetProgress()) fail("the progress differs at frame " + std::to_string(f));
        for (int32_t i = 0; i < kCurveWidgets; ++i) {
            const WidgetState a = framework[size_t(i)], b = stateOf(plain.curves[size_t(i)].widget);
            for (auto [p, q] : {std::pair{a.x, b.x}, {a.y, b.y}, {a.z, b.z}, {a.w, b.w}, {a.h, b.h}}) {
                const double d = std::fabs(double(p) - double(q));
                floatError = std::max(floatError, d);
                if (d > kFloatTolerance * (1.0 + std::fabs(double(q))))
                    fail("widget " + std::to_string(i + 1) + " placed differently at frame " + std::to_string(f));
            }
            for (auto [p, q] : {std::pair{a.c.red, b.c.red}, {a.c.green, b.c.green}, {a.c.blue, b.c.blue},
                                {a.c.alpha, b.c.alpha}}) {
                colorError = std::max(colorError, std::abs(p - q));
                if (std::abs(p - q) > kColorTolerance)
                    fail("widget " + std::to_string(i + 1) + " coloured differently at frame " + std::to_string(f));
            }
        }
    }

    auto work = [&] {
        for (int32_t f = 0; f < kFramesTimed; ++f) controller->Update();
    };
    auto reference = [&] {
        for (int32_t f = 0; f < kFramesTimed; ++f) plain.frame();
        benchmark::ClobberMemory();
    };
    zu_bench_compare(state, "ratio_plain", work, reference);
    state.counters["widgets"] = double(kCurveWidgets);
    state.counters["curves_per_widget"] = 3;
    state.counters["segments"] = double(kSegments);
    state.counters["max_float_diff"] = floatError;
    state.counters["max_color_diff"] = double(colorError);
    // Both sides still run in step after the timed runs.
    state.counters["same_progress"] = plain.progress == controller->GetProgress() ? 1 : 0;

    manager->DeleteAllScreens();
}
BENCHMARK(BM_WGControllerCurves)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

// ---- the animator ----

// One record as a plain program keeps it; the orbit's half sizes, radius
// and start angle are worked out once (the widget's size does not change).
struct PlainRecord {
    WGImage* image;
    int32_t type;
    float fromX, fromY, toX, toY;
    float fromAlpha, toAlpha;
    float totalAngle, startAngle;
    int32_t startTurn;
    float pivotX, pivotY, hw, hh, radius;
    int32_t angle;
};

struct PlainAnimator {
    std::vector<PlainRecord> records;
    float progress = 0.0f;

    void frame()
    {
        const float speed = g_pApp ? g_pApp->GetGameSpeed() : 1.0f;
        const float next = progress + kAnimSpeed * (static_cast<float>(zu_sys::gettimer()) * speed);
        progress = next < 1.0f ? next : 0.0f;  // the run loops
        const float p = progress;
        for (PlainRecord& r : records) {
            WGImage* w = r.image;
            switch (r.type) {
            case ANIM_MOVE:
                w->m_fX = r.fromX + p * (r.toX - r.fromX);
                w->m_fY = r.fromY + p * (r.toY - r.fromY);
                break;
            case ANIM_SIZE:
                w->m_fWidth = r.fromX + p * (r.toX - r.fromX);
                w->m_fHeight = r.fromY + p * (r.toY - r.fromY);
                break;
            case ANIM_ALPHA: w->m_Color.alpha = zu_ftoi(r.fromAlpha + p * (r.toAlpha - r.fromAlpha)); break;
            default: {
                r.angle = zu_ftoi(p * r.totalAngle);
                w->m_fAngle = r.startAngle + zu_math::angtodeg(r.angle);
                const int32_t theta = r.angle + r.startTurn;
                w->m_fX = r.pivotX - r.hw - r.radius * zu_math::getfsin(theta);
                w->m_fY = r.pivotY - r.hh - r.radius * zu_math::getfcos(theta);
                break;
            }
            }
        }
    }
};

struct ImageState {
    float x, y, w, h, angle;
    Color c;
};

ImageState imageStateOf(const WGImage* w)
{
    return {w->m_fX, w->m_fY, w->m_fWidth, w->m_fHeight, w->m_fAngle, w->m_Color};
}

bool same(const ImageState& a, const ImageState& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.angle == b.angle && a.c.red == b.c.red &&
           a.c.green == b.c.green && a.c.blue == b.c.blue && a.c.alpha == b.c.alpha;
}

void BM_WGAnimator(benchmark::State& state)
{
    startGame();
    Numbers n;
    std::vector<WGImage*> images;
    auto* animator = new WGWidgetAnimator();
    animator->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    animator->SetAnimationSpeed(kAnimSpeed);
    animator->m_bLoop = 1;
    PlainAnimator plain;
    for (int32_t i = 0; i < kAnimRecords; ++i) {
        WGImage::Desc d;
        d.name = ("Anim" + std::to_string(i)).c_str();
        d.x = n.quarter(0, 240);
        d.y = n.quarter(0, 240);
        d.z = 20.0f;
        d.width = n.quarter(4, 32);
        d.height = n.quarter(4, 32);
        d.spriteName = "WGTestIcon";
        auto* image = new WGImage();
        if (!image->Create(&d)) fail("an image was refused");
        images.push_back(image);
        PlainRecord r{};
        r.image = image;
        r.type = i % 4;
        switch (r.type) {
        case ANIM_MOVE:
        case ANIM_SIZE: {
            const zu_vector2d from(n.quarter(0, 240), n.quarter(0, 240)), to(n.quarter(0, 240), n.quarter(0, 240));
            animator->InsertWidget(image, eAnimType(r.type), from, to, 1, 1);
            r.fromX = from.x;
            r.fromY = from.y;
            r.toX = to.x;
            r.toY = to.y;
            break;
        }
        case ANIM_ALPHA: {
            const int32_t from = n.channel(), to = n.channel();
            animator->InsertWidget(image, ANIM_ALPHA, from, to);
            r.fromAlpha = float(from);
            r.toAlpha = float(to);
            break;
        }
        default: {
            animator->InsertWidget(image, ANIM_ROTATION, zu_vector2d(0.0f, 0.0f), zu_vector2d(0.0f, 0.0f), 1, 1);
            WGWidgetAnimator::AnimatedWidget* a = animator->GetRecord(animator->GetRecordCount() - 1);
            a->m_vPivot = zu_vector2d(n.quarter(64, 192), n.quarter(64, 192));
            a->m_iTotalAngle = (i % 8 == 3) ? 8192 : -4096;
            a->m_fStartAngle = float(15 * (i % 24));
            a->m_bOrbit = 1;
            a->m_bTurn = 1;
            r.pivotX = a->m_vPivot.x;
            r.pivotY = a->m_vPivot.y;
            r.totalAngle = float(a->m_iTotalAngle);
            r.startAngle = a->m_fStartAngle;
            r.startTurn = zu_math::degtoang(a->m_fStartAngle);
            r.hw = 0.5f * image->GetWidth();
            r.hh = 0.5f * image->GetHeight();
            const float dx = image->m_fInitialX + r.hw - r.pivotX;
            const float dy = image->m_fInitialY + r.hh - r.pivotY;
            r.radius = zu_driver::sqrt(dx * dx + dy * dy);
            break;
        }
        }
        plain.records.push_back(r);
    }
    if (animator->GetRecordCount() != kAnimRecords) fail("the animator holds the wrong number of records");
    animator->Start();

    // Side by side from the same state: every frame's images compared.
    std::vector<ImageState> framework(images.size());
    for (int32_t f = 0; f < kFramesChecked; ++f) {
        animator->Update();
        for (size_t i = 0; i < images.size(); ++i) framework[i] = imageStateOf(images[i]);
        plain.frame();
        if (plain.progress != animator->m_fProgress) fail("the progress differs at frame " + std::to_string(f));
        for (size_t i = 0; i < images.size(); ++i)
            if (!same(framework[i], imageStateOf(images[i])))
                fail("image " + std::to_string(i) + " differs at frame " + std::to_string(f));
    }

    auto work = [&] {
        for (int32_t f = 0; f < kFramesTimed; ++f) animator->Update();
    };
    auto reference = [&] {
        for (int32_t f = 0; f < kFramesTimed; ++f) plain.frame();
        benchmark::ClobberMemory();
    };
    zu_bench_compare(state, "ratio_plain", work, reference);
    state.counters["records"] = double(kAnimRecords);
    state.counters["same_progress"] = plain.progress == animator->m_fProgress ? 1 : 0;

    delete animator;
    for (WGImage* image : images) delete image;
}
BENCHMARK(BM_WGAnimator)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
