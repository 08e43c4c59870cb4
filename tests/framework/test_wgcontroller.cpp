// Widget controllers and their Bezier chains: segment end points and the
// colour steps truncated toward zero, the chain's segment choice at 0.5 and
// 1.0, the three run types at the ends of a run (and a type outside them
// refused), a missing time factor,
// names matching no widget, segments without colour keys, counts bounded by
// the keys in the file, evaluation without allocating, and removal of
// controlled widgets and controllers from a screen; many records of mixed
// chains placed in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "WGBezierCubik.h"
#include "WGImage.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidgetController.h"
#include "zu_mem.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testkeyfile.h"
#include "zu_wgfixture.h"

namespace wgcontrollertest {

using Keys = std::vector<std::pair<std::string, std::string>>;

template <class T>
WGBezier<T>* segment(std::initializer_list<T> points)
{
    auto* s = new WGBezier<T>();
    for (const T& p : points) s->AddPoint(p);
    return s;
}

class WGControllerTest : public WGTest {
protected:
    void TearDown() override
    {
        zu_mem_refuseafter_for_test(-1);
        if (WGScreenManager* m = zu_singleton<WGScreenManager>::getinstanceifexists()) m->DeleteAllScreens();
        WGTest::TearDown();
    }

    // A screen with the image "Box" (entry 1, 10 x 10 at (0, 0)), the image
    // "Other" (entry 2) and controller entry 3 at (100, 50, 10) with the
    // given keys.
    WGScreen* build(const Keys& controllerKeys)
    {
        Keys keys = {{"SCREEN_NAME", "Ctl"},         {"WIDGET_COUNT", "3"},     {"Type_1", "Image"},
                     {"Name_1", "Box"},              {"Dimension_1", "10,10"},  {"Type_2", "Image"},
                     {"Name_2", "Other"},            {"Position_2", "7,8,9"},   {"Dimension_2", "4,4"},
                     {"Type_3", "Controller"},       {"Name_3", "Ctl"},         {"Position_3", "100,50,10"}};
        keys.insert(keys.end(), controllerKeys.begin(), controllerKeys.end());
        zu_test_writekeyfile("wgtest/ctl.cfgb", keys);
        screen = zu_singleton<WGScreenManager>::getinstance()->CreateOneScreenFromCFG("wgtest/ctl.cfg");
        if (!screen || screen->m_pControllerList->getnbcell() != 1) return nullptr;
        controller = *(*screen->m_pControllerList)[0];
        box = screen->GetWidgetByName("Box");
        return screen;
    }

    // One frame of the controller with a frame of ms milliseconds.
    void frame(float ms)
    {
        zu_sys::forcetimer(ms);
        controller->Update();
    }

    WGScreen* screen = nullptr;
    WGWidgetController* controller = nullptr;
    WGWidget* box = nullptr;
};

int32_t countEnds(WGWidgetController*, void* userData)
{
    ++*static_cast<int*>(userData);
    return 1;
}

// A segment gives exactly its first point at u = 0 and its last at u = 1 (to
// the single-precision step's rounding) for every point type; colours truncate at each step (alphas 0, 0, 255, 255 give
// 127 at 0.5, where rounding would give 128); no point is zero, one point is
// itself; the caller's work buffer gives the same result as none.
TEST_F(WGControllerTest, SegmentsEndOnTheirPointsAndColoursTruncate)
{
    WGBezier<zu_vector3d>* p = segment<zu_vector3d>({{0.1f, -3.3f, 7.7f}, {50, 60, 70}, {-20, 5, 1}, {9.9f, 0.3f, -2.2f}});
    EXPECT_EQ(p->CalculatePosition(0.0f, nullptr).x, 0.1f);
    EXPECT_EQ(p->CalculatePosition(0.0f, nullptr).z, 7.7f);
    EXPECT_EQ(p->CalculatePosition(1.0f, nullptr).x, 9.9f);
    // a + (b - a) x 1 in single precision may round off b by a little.
    EXPECT_NEAR(p->CalculatePosition(1.0f, nullptr).y, 0.3f, 1e-6f);
    EXPECT_EQ(p->CalculatePosition(1.0f, nullptr).z, -2.2f);
    zu_vector3d work[kWGBezierMaxPoints];
    for (float u : {0.0f, 0.1f, 0.37f, 0.5f, 0.99f, 1.0f}) {
        const zu_vector3d a = p->CalculatePosition(u, nullptr), b = p->CalculatePosition(u, work);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
    }
    // The closed form at 0.5 of the x row: (0.1 + 3 x 50 + 3 x -20 + 9.9) / 8.
    EXPECT_NEAR(p->CalculatePosition(0.5f, nullptr).x, (0.1f + 150.0f - 60.0f + 9.9f) / 8.0f, 1e-4f);
    EXPECT_FALSE(p->AddPoint({1, 1, 1}));  // four points at most
    delete p;

    WGBezier<zu_vector2d>* d = segment<zu_vector2d>({{1, 2}, {30, 40}, {50, 60}, {7, 8}});
    EXPECT_EQ(d->CalculatePosition(0.0f, nullptr).y, 2.0f);
    EXPECT_EQ(d->CalculatePosition(1.0f, nullptr).x, 7.0f);
    delete d;

    WGBezier<Color>* c = segment<Color>({{10, 200, 3, 0}, {20, 100, 3, 0}, {30, 0, 250, 255}, {255, 1, 7, 255}});
    const Color at0 = c->CalculatePosition(0.0f, nullptr), at1 = c->CalculatePosition(1.0f, nullptr);
    const Color half = c->CalculatePosition(0.5f, nullptr);
    EXPECT_EQ(std::vector<int32_t>({at0.red, at0.green, at0.blue, at0.alpha}), (std::vector<int32_t>{10, 200, 3, 0}));
    EXPECT_EQ(std::vector<int32_t>({at1.red, at1.green, at1.blue, at1.alpha}), (std::vector<int32_t>{255, 1, 7, 255}));
    EXPECT_EQ(half.alpha, 127);
    // Green 200, 100, 0, 1: 150, 50, 0 then 100, 25 then 63 (-37.5 truncates
    // toward zero to -37; flooring would give 62).
    EXPECT_EQ(half.green, 63);
    delete c;

    WGBezier<Color> none;
    const Color zero = none.CalculatePosition(0.5f, nullptr);
    EXPECT_EQ(zero.red + zero.green + zero.blue + zero.alpha, 0);
    WGBezier<zu_vector2d>* one = segment<zu_vector2d>({{3, 4}});
    EXPECT_EQ(one->CalculatePosition(0.7f, nullptr).x, 3.0f);
    delete one;
}

// With two segments, 0.5 is exactly the start of the second, 1.0 (and above)
// exactly the end of the last, 0.25 the middle of the first; the linear form
// runs straight from the first to the last point; an empty chain is zero.
TEST_F(WGControllerTest, TheChainPicksItsSegment)
{
    WGBezierCubik<zu_vector2d> chain;
    EXPECT_EQ(chain.CalculatePosition(0.5f).x, 0.0f);
    chain.AddSegment(segment<zu_vector2d>({{0, 0}, {10, 0}, {20, 0}, {30, 30}}));
    chain.AddSegment(segment<zu_vector2d>({{100, 1}, {0, 50}, {0, 50}, {200, 2}}));
    EXPECT_EQ(chain.GetElementCount(), 8);
    struct Case {
        float t;
        float x, y;
    };
    for (const Case& c : {Case{0.0f, 0, 0}, Case{0.5f, 100, 1}, Case{1.0f, 200, 2}, Case{1.5f, 200, 2},
                          Case{0.25f, 15.0f, 3.75f}}) {
        EXPECT_EQ(chain.CalculatePosition(c.t).x, c.x) << c.t;
        EXPECT_EQ(chain.CalculatePosition(c.t).y, c.y) << c.t;
    }
    chain.m_bLinear = 1;
    EXPECT_EQ(chain.CalculatePosition(0.25f).x, 15.0f);
    EXPECT_EQ(chain.CalculatePosition(0.25f).y, 15.0f);
    EXPECT_EQ(chain.CalculatePosition(0.75f).x, 150.0f);
}

// A chain answers for its segments as they stand, whenever their points came:
// points added to a segment already in the chain count, and a segment short
// of four points is evaluated with what it has; the same results as a chain
// built from whole segments.
TEST_F(WGControllerTest, PointsAddedAfterJoiningAChainCount)
{
    const Color colours[] = {{10, 200, 3, 0}, {20, 100, 3, 0}, {30, 0, 250, 255}, {255, 1, 7, 255}};
    WGBezierCubik<Color> whole, late;
    whole.AddSegment(segment<Color>({colours[0], colours[1], colours[2], colours[3]}));
    whole.AddSegment(segment<Color>({colours[3], colours[2], colours[1], colours[0]}));
    WGBezier<Color>* first = segment<Color>({colours[0], colours[1]});
    late.AddSegment(first);
    late.AddSegment(segment<Color>({colours[3], colours[2], colours[1], colours[0]}));
    // Two points: the straight step between them.
    const Color short0 = late.CalculatePosition(0.25f);
    EXPECT_EQ(short0.red, 15);
    EXPECT_EQ(short0.green, 150);
    first->AddPoint(colours[2]);
    first->AddPoint(colours[3]);
    for (float t : {0.0f, 0.1f, 0.25f, 0.4999f, 0.5f, 0.8f, 1.0f}) {
        const Color a = whole.CalculatePosition(t), b = late.CalculatePosition(t);
        EXPECT_EQ(std::vector<int32_t>({a.red, a.green, a.blue, a.alpha}),
                  std::vector<int32_t>({b.red, b.green, b.blue, b.alpha}))
            << t;
    }
}

// Each point type's lanes and bits, to compare results exactly.
std::vector<uint32_t> bitsOf(const zu_vector3d& v)
{
    return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)};
}
std::vector<uint32_t> bitsOf(const zu_vector2d& v) { return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y)}; }
std::vector<uint32_t> bitsOf(const Color& c)
{
    return {uint32_t(c.red), uint32_t(c.green), uint32_t(c.blue), uint32_t(c.alpha)};
}
std::vector<uint32_t> bitsOf(WGBezierLanes r, const zu_vector3d*) { return bitsOf(zu_vector3d(r[0], r[1], r[2])); }
std::vector<uint32_t> bitsOf(WGBezierLanes r, const zu_vector2d*) { return bitsOf(zu_vector2d(r[0], r[1])); }

// The prepared cubics a controller frame reads straight from a chain
// (GetPreparedCubics, evaluated at u spread over the lanes) give, bit for
// bit, the step-by-step construction in a caller's buffer (the plain road):
// a table of seeds and chain lengths, points spread wide (colours beyond
// 0 to 255 too), and parameters inside the segment and beyond it on either
// side; every other segment gets its points after joining its chain. A
// chain that is linear or has a segment short of four points has none.
TEST_F(WGControllerTest, PreparedCubicsMatchTheConstruction)
{
    struct Case {
        uint32_t seed;
        int32_t segments;
        float spread;
        int32_t channels;
    };
    for (const Case& c : {Case{1, 1, 1.0f, 256}, Case{2, 4, 300.0f, 256}, Case{3, 7, 1e5f, 256},
                          Case{4, 3, 3e-3f, 4096}, Case{5, 64, 500.0f, 70000}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        std::mt19937 rng(c.seed);
        auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto channel = [&rng, &c] { return int32_t(rng() % uint32_t(2 * c.channels)) - c.channels / 2; };
        WGBezierCubik<zu_vector3d> positions;
        WGBezierCubik<zu_vector2d> sizes;
        WGBezierCubik<Color> colours;
        // The chains offer their prepared cubics exactly while every segment
        // they hold has its four points.
        auto offered = [&](bool whole) {
            EXPECT_EQ(positions.GetPreparedCubics() != nullptr, whole);
            EXPECT_EQ(sizes.GetPreparedCubics() != nullptr, whole);
            EXPECT_EQ(colours.GetPreparedCubics() != nullptr, whole);
        };
        offered(false);
        for (int32_t j = 0; j < c.segments; ++j) {
            auto* p = new WGBezier<zu_vector3d>();
            auto* d = new WGBezier<zu_vector2d>();
            auto* k = new WGBezier<Color>();
            // Every other segment joins its chain after its first point, so
            // that the chain prepares it again as each later point comes.
            const bool late = j % 2 == 1;
            for (int32_t i = 0; i < 4; ++i) {
                p->AddPoint(zu_vector3d(uni(-c.spread, c.spread), uni(-c.spread, c.spread), uni(-c.spread, c.spread)));
                d->AddPoint(zu_vector2d(uni(-c.spread, c.spread), uni(-c.spread, c.spread)));
                k->AddPoint(Color{channel(), channel(), channel(), channel()});
                if (late && i == 0) {
                    positions.AddSegment(p);
                    sizes.AddSegment(d);
                    colours.AddSegment(k);
                }
                if (late) offered(i == 3);
            }
            if (!late) {
                positions.AddSegment(p);
                sizes.AddSegment(d);
                colours.AddSegment(k);
            }
            offered(true);
        }
        const auto* pp = positions.GetPreparedCubics();
        const auto* pd = sizes.GetPreparedCubics();
        const auto* pc = colours.GetPreparedCubics();
        ASSERT_TRUE(pp && pd && pc);
        zu_vector3d wp[kWGBezierMaxPoints];
        zu_vector2d wd[kWGBezierMaxPoints];
        Color wc[kWGBezierMaxPoints];
        for (int32_t n = 0; n < 2000; ++n) {
            const int32_t s = int32_t(rng() % uint32_t(c.segments));
            const float u = n < 4 ? float(n) / 3.0f : uni(-0.25f, 1.25f);
            const WGBezierLanes lanes = {u, u, u, u};
            const WGBezierIntLanes k = WGBezier_CubicPreparedColorLanes(pc[s], lanes);
            ASSERT_EQ(bitsOf(WGBezier_CubicPreparedLanes(pp[s], lanes), wp),
                      bitsOf(positions.GetSegment(s)->CalculatePosition(u, wp)))
                << "segment " << s << " u " << u;
            ASSERT_EQ(bitsOf(WGBezier_CubicPreparedLanes(pd[s], lanes), wd),
                      bitsOf(sizes.GetSegment(s)->CalculatePosition(u, wd)))
                << "segment " << s << " u " << u;
            ASSERT_EQ(bitsOf(Color{k[0], k[1], k[2], k[3]}), bitsOf(colours.GetSegment(s)->CalculatePosition(u, wc)))
                << "segment " << s << " u " << u;
        }
        sizes.m_bLinear = 1;
        EXPECT_EQ(sizes.GetPreparedCubics(), nullptr);
        sizes.m_bLinear = 0;
        EXPECT_EQ(sizes.GetPreparedCubics(), pd);
        WGBezier<Color>* shortSegment = segment<Color>({{1, 2, 3, 4}, {5, 6, 7, 8}});
        colours.AddSegment(shortSegment);
        EXPECT_EQ(colours.GetPreparedCubics(), nullptr);
        shortSegment->AddPoint({9, 10, 11, 12});
        EXPECT_EQ(colours.GetPreparedCubics(), nullptr);
        shortSegment->AddPoint({13, 14, 15, 16});
        // Whole again, the new segment's prepared cubic its construction.
        const auto* whole = colours.GetPreparedCubics();
        ASSERT_NE(whole, nullptr);
        Color wc2[kWGBezierMaxPoints];
        for (const float u : {0.0f, 0.3f, 1.0f}) {
            const WGBezierIntLanes k = WGBezier_CubicPreparedColorLanes(whole[c.segments], WGBezierLanes{u, u, u, u});
            EXPECT_EQ(bitsOf(Color{k[0], k[1], k[2], k[3]}), bitsOf(shortSegment->CalculatePosition(u, wc2))) << u;
        }
    }
}

// The three types at the ends of a run, in frames of 300 ms at a time factor
// of 1 per second: type 0 stops at 1.0 for good, type 1 restarts at exactly
// 0.0 (the overshoot is dropped), type 2 turns at exactly 1.0 and runs back to
// 0.0, where it turns again. The end callback fires at each end.
TEST_F(WGControllerTest, RunTypesAtTheEnds)
{
    struct Case {
        int type;
        std::vector<float> progress;  // after frames 1 to 8
        int ends;
        int finished;
    };
    const Case cases[] = {
        {0, {0.3f, 0.6f, 0.9f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 1, 1},
        {1, {0.3f, 0.6f, 0.9f, 0.0f, 0.3f, 0.6f, 0.9f, 0.0f}, 2, 0},
        {2, {0.3f, 0.6f, 0.9f, 1.0f, 0.7f, 0.4f, 0.1f, 0.0f}, 2, 0},
    };
    for (const Case& c : cases) {
        ASSERT_NE(build({{"Controller_3_WidgetCount", "1"},
                         {"Controller_3_Type", std::to_string(c.type)},
                         {"Controller_3_TimeFactor", "1.0"},
                         {"Controller_3_Name_1", "Box"},
                         {"Controller_3_CubikCount_1", "1"},
                         {"Controller_3_1_Position_1", "0,0,0, 10,0,0, 20,0,0, 30,0,0"}}),
                  nullptr);
        int ends = 0;
        controller->m_pEndCallback = countEnds;
        controller->m_pEndUserData = &ends;
        for (size_t f = 0; f < c.progress.size(); ++f) {
            frame(300.0f);
            EXPECT_NEAR(controller->GetProgress(), c.progress[f], 1e-5f) << "type " << c.type << " frame " << f + 1;
            if (c.progress[f] == 0.0f || c.progress[f] == 1.0f) {
                EXPECT_EQ(controller->GetProgress(), c.progress[f]) << "type " << c.type << " frame " << f + 1;
            }
        }
        EXPECT_EQ(ends, c.ends) << "type " << c.type;
        EXPECT_EQ(controller->IsFinished(), c.finished) << "type " << c.type;
        // The end point; the absent dimension keys made the box 0 x 0.
        if (c.type == 0) {
            EXPECT_EQ(box->GetX(), 100.0f + 30.0f);
        }
        zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    }
}

// A type outside 0 to 2 is refused with a console line: the screen keeps its
// other widgets and has no controller to run (none that would overrun the
// end, call its end callback every frame and carry its widgets off).
TEST_F(WGControllerTest, ATypeOutsideTheThreeIsRefused)
{
    for (int type : {3, -1, 7, 2147483647}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(build({{"Controller_3_WidgetCount", "1"},
                         {"Controller_3_Type", std::to_string(type)},
                         {"Controller_3_TimeFactor", "1.0"},
                         {"Controller_3_Name_1", "Box"},
                         {"Controller_3_CubikCount_1", "1"},
                         {"Controller_3_1_Position_1", "0,0,0, 10,0,0, 20,0,0, 30,0,0"}}),
                  nullptr);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->m_pControllerList->getnbcell(), 0);
        EXPECT_EQ(screen->GetWidgetByName("Ctl"), nullptr);
        ASSERT_NE(screen->GetWidgetByName("Box"), nullptr);
        EXPECT_TRUE(zu_test_logged("Controller_3_Type " + std::to_string(type) + " is not 0, 1 or 2"));
        for (int f = 0; f < 5; ++f) screen->Update();
        EXPECT_EQ(screen->GetWidgetByName("Box")->GetX(), 0.0f);
        zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
        screen = nullptr;
    }
}

// Curves applied: the dimension first, so that the position is the centre of
// the new size relative to the controller; the colour from its own curve.
// A missing time factor keeps the progress at 0 and the widget on the curve's
// first values every frame, even after something else moved it. Without
// colour keys the colour curve is all zero: colour (0, 0, 0, 0).
TEST_F(WGControllerTest, CurvesPlaceSizeAndColourTheWidget)
{
    ASSERT_NE(build({{"Controller_3_WidgetCount", "1"},
                     {"Controller_3_Name_1", "Box"},
                     {"Controller_3_CubikCount_1", "1"},
                     {"Controller_3_1_Position_1", "4,6,1, 0,0,0, 0,0,0, 8,8,8"},
                     {"Controller_3_1_Dimension_1", "20,10, 0,0, 0,0, 40,40"}}),
              nullptr);
    for (int f = 0; f < 3; ++f) {
        frame(500.0f);
        EXPECT_EQ(controller->GetProgress(), 0.0f);
        EXPECT_EQ(box->GetWidth(), 20.0f);
        EXPECT_EQ(box->GetHeight(), 10.0f);
        EXPECT_EQ(box->GetX(), 100.0f + 4.0f - 10.0f);
        EXPECT_EQ(box->GetY(), 50.0f + 6.0f - 5.0f);
        EXPECT_EQ(box->GetZIndex(), 11.0f);
        const Color c = box->GetColor();
        EXPECT_EQ(std::vector<int32_t>({c.red, c.green, c.blue, c.alpha}), (std::vector<int32_t>{0, 0, 0, 0}));
        box->SetX(0.0f);
    }
    // The other image is not controlled.
    EXPECT_EQ(screen->GetWidgetByName("Other")->GetX(), 7.0f);
}

// A name that matches no widget gets a record without curves: the frame
// changes nothing through it. The widget named after it gets its segment on
// all three curves: the absent position and dimension keys put it 0 x 0 on
// the controller.
TEST_F(WGControllerTest, ANameMatchingNoWidgetChangesNothing)
{
    ASSERT_NE(build({{"Controller_3_WidgetCount", "2"},
                     {"Controller_3_TimeFactor", "1"},
                     {"Controller_3_Name_1", "Nobody"},
                     {"Controller_3_CubikCount_1", "2"},
                     {"Controller_3_1_Position_1", "1,1,1, 1,1,1, 1,1,1, 1,1,1"},
                     {"Controller_3_Name_2", "Box"},
                     {"Controller_3_CubikCount_2", "1"},
                     {"Controller_3_2_Color_1", "1,2,3,4, 1,2,3,4, 1,2,3,4, 1,2,3,4"}}),
              nullptr);
    ASSERT_EQ(controller->GetControlCount(), 2);
    WGWidgetControlStruct* nobody = controller->GetControl(nullptr);
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(nobody->m_pPositionCurve->GetElementCount(), 0);
    EXPECT_EQ(controller->GetControl(box)->m_pColorCurve->GetElementCount(), 4);
    frame(100.0f);
    EXPECT_EQ(box->GetX(), 100.0f);
    EXPECT_EQ(box->GetWidth(), 0.0f);
    EXPECT_EQ(box->GetColor().alpha, 4);
    EXPECT_EQ(screen->GetWidgetByName("Other")->GetX(), 7.0f);
}

// Counts larger than the keys there stop at the last key present and at 256
// widgets and 64 segments per curve, with a console line; a widget named twice
// gets its later segments after the earlier ones, within the same ceiling.
TEST_F(WGControllerTest, CountsAreBoundedByTheKeysPresent)
{
    Keys keys = {{"Controller_3_WidgetCount", "2000000000"},
                 {"Controller_3_CubikCount_1", "2000000000"},
                 {"Controller_3_1_Dimension_3", "1,1, 2,2, 3,3, 4,4"}};
    for (int i = 1; i <= 300; ++i) keys.push_back({"Controller_3_Name_" + std::to_string(i), i <= 2 ? "Box" : "Nobody"});
    keys.push_back({"Controller_3_CubikCount_2", "100"});
    for (int j = 1; j <= 70; ++j)
        keys.push_back({"Controller_3_2_Color_" + std::to_string(j), "0,0,0,0, 0,0,0,0, 0,0,0,0, 0,0,0,0"});
    ASSERT_NE(build(keys), nullptr);
    // Box (both entries) and the one null record.
    EXPECT_EQ(controller->GetControlCount(), 2);
    WGWidgetControlStruct* record = controller->GetControl(box);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_pDimensionCurve->GetSegmentCount(), kWGControllerMaxSegments);
    EXPECT_EQ(record->m_pPositionCurve->GetSegmentCount(), kWGControllerMaxSegments);
    // The first entry's three segments come first: the third one's sizes.
    EXPECT_EQ(record->m_pDimensionCurve->GetSegment(2)->GetPoint(3).x, 4.0f);
    EXPECT_TRUE(zu_test_logged("Controller_3_WidgetCount 2000000000 cut to 256"));
    EXPECT_TRUE(zu_test_logged("Controller_3_CubikCount_1 2000000000 cut to 3"));
    EXPECT_TRUE(zu_test_logged("Controller_3_CubikCount_2 100 cut to 61"));

    // A count within the keys is read as it is, without a line.
    ASSERT_NE(build({{"Controller_3_WidgetCount", "1"},
                     {"Controller_3_Name_1", "Other"},
                     {"Controller_3_CubikCount_1", "2"},
                     {"Controller_3_1_Position_2", "0,0,0, 0,0,0, 0,0,0, 0,0,0"}}),
              nullptr);
    EXPECT_EQ(controller->GetControl(screen->GetWidgetByName("Other"))->m_pColorCurve->GetSegmentCount(), 2);
}

// The frames of a running controller allocate nothing: with the allocator
// told to serve one more block, a probe after a hundred frames of each type
// still gets it.
TEST_F(WGControllerTest, FramesDoNotAllocate)
{
    for (int type = 0; type <= 2; ++type) {
        ASSERT_NE(build({{"Controller_3_WidgetCount", "1"},
                         {"Controller_3_Type", std::to_string(type)},
                         {"Controller_3_TimeFactor", "2.5"},
                         {"Controller_3_Name_1", "Box"},
                         {"Controller_3_CubikCount_1", "2"},
                         {"Controller_3_1_Position_1", "0,0,0, 10,0,0, 20,0,0, 30,0,0"},
                         {"Controller_3_1_Dimension_2", "1,1, 2,2, 3,3, 4,4"},
                         {"Controller_3_1_Color_1", "0,0,0,0, 0,0,0,0, 255,255,255,255, 255,255,255,255"}}),
                  nullptr);
        zu_sys::forcetimer(16.0f);
        zu_mem_refuseafter_for_test(1);
        for (int f = 0; f < 100; ++f) controller->UpdateWidgets(), controller->Update();
        void* probe = zu_mem_allocdebug(16, "probe", 1);
        zu_mem_refuseafter_for_test(-1);
        EXPECT_NE(probe, nullptr) << "type " << type;
        if (probe) zu_mem_deallocdebug(probe, "probe", 1);
        zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    }
}

// An image whose setters do what the image's do, through its own class: the
// controller places it through the setters, not by writing its fields.
class WGSetterImage : public WGImage {
public:
    void SetColor(Color color) override { ++calls, WGImage::SetColor(color); }
    void SetX(float x) override { ++calls, WGImage::SetX(x); }
    void SetY(float y) override { ++calls, WGImage::SetY(y); }
    void SetZ(float z) override { ++calls, WGImage::SetZ(z); }
    void SetWidth(float width) override { ++calls, WGImage::SetWidth(width); }
    void SetHeight(float height) override { ++calls, WGImage::SetHeight(height); }
    int32_t calls = 0;
};

// A plain image, whose fields the controller writes itself, and an image
// placed through its setters follow the same random curves (a table of
// seeds: segment counts, points, colours, run types, time factors, frame
// lengths) to the same bits in every field, every frame; and both are where
// the step-by-step construction in a caller's buffer (the plain road, built
// here for the baseline processor whatever the controller's frame is built
// for) puts them at the controller's progress.
TEST_F(WGControllerTest, FieldsWrittenDirectlyMatchTheSetters)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto num = [](float v) {
            char b[32];
            std::snprintf(b, sizeof b, "%.9g", double(v));
            return std::string(b);
        };
        const int32_t segments = 1 + int32_t(rng() % 4);
        Keys keys = {{"Controller_3_WidgetCount", "2"},
                     {"Controller_3_Type", std::to_string(rng() % 3)},
                     {"Controller_3_TimeFactor", num(uni(0.05f, 3.0f))},
                     {"Controller_3_Name_1", "Box"},
                     {"Controller_3_Name_2", "Other"},
                     {"Controller_3_CubikCount_1", std::to_string(segments)},
                     {"Controller_3_CubikCount_2", std::to_string(segments)}};
        for (int32_t j = 1; j <= segments; ++j) {
            std::string pos, dim, col;
            for (int32_t k = 0; k < 4; ++k) {
                pos += (k ? "," : "") + num(uni(-300, 300)) + "," + num(uni(-300, 300)) + "," + num(uni(-50, 50));
                dim += (k ? "," : "") + num(uni(0, 120)) + "," + num(uni(0, 120));
                for (int32_t c = 0; c < 4; ++c) col += std::string(k || c ? "," : "") + std::to_string(rng() % 256);
            }
            for (const char* w : {"1", "2"}) {
                const std::string base = std::string("Controller_3_") + w + "_";
                keys.push_back({base + "Position_" + std::to_string(j), pos});
                keys.push_back({base + "Dimension_" + std::to_string(j), dim});
                keys.push_back({base + "Color_" + std::to_string(j), col});
            }
        }
        ASSERT_NE(build(keys), nullptr);
        WGWidget* other = screen->GetWidgetByName("Other");
        WGWidgetControlStruct* record = controller->GetControl(other);
        ASSERT_NE(record, nullptr);
        WGSetterImage setter;
        WGImage::Desc d;
        d.name = "Setter";
        ASSERT_EQ(setter.Create(&d), 1);
        // A frame with the record's own image first: the record then turns
        // to an image of another class, placed through its setters from
        // its first frame on, and back again at the end.
        controller->Update();
        record->m_pWidget = &setter;
        for (int32_t f = 0; f < 300; ++f) {
            zu_sys::forcetimer(uni(1.0f, 60.0f));
            controller->Update();
            const float a[5] = {box->m_fX, box->m_fY, box->m_fZ, box->m_fWidth, box->m_fHeight};
            const float b[5] = {setter.m_fX, setter.m_fY, setter.m_fZ, setter.m_fWidth, setter.m_fHeight};
            ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << "frame " << f;
            ASSERT_EQ(std::memcmp(&box->m_Color, &setter.m_Color, sizeof(Color)), 0) << "frame " << f;
            int32_t k = 0;
            float u = 0.0f;
            WGBezier_Locate(controller->GetProgress(), segments, &k, &u);
            const WGWidgetControlStruct* own = controller->GetControl(box);
            zu_vector3d wp[kWGBezierMaxPoints];
            zu_vector2d wd[kWGBezierMaxPoints];
            Color wc[kWGBezierMaxPoints];
            const zu_vector2d pd = own->m_pDimensionCurve->GetSegment(k)->CalculatePosition(u, wd);
            const zu_vector3d pq = own->m_pPositionCurve->GetSegment(k)->CalculatePosition(u, wp);
            const Color pc = own->m_pColorCurve->GetSegment(k)->CalculatePosition(u, wc);
            const float plain[5] = {controller->GetX() + pq.x - pd.x * 0.5f, controller->GetY() + pq.y - pd.y * 0.5f,
                                    controller->GetZIndex() + pq.z, pd.x, pd.y};
            ASSERT_EQ(std::memcmp(a, plain, sizeof a), 0) << "frame " << f;
            ASSERT_EQ(std::memcmp(&box->m_Color, &pc, sizeof(Color)), 0) << "frame " << f;
        }
        EXPECT_GT(setter.calls, 0);
        record->m_pWidget = other;
        const int32_t calls = setter.calls;
        controller->UpdateWidgets();  // a finished run (type 0) places nothing in Update
        const float a[5] = {box->m_fX, box->m_fY, box->m_fZ, box->m_fWidth, box->m_fHeight};
        const float o[5] = {other->m_fX, other->m_fY, other->m_fZ, other->m_fWidth, other->m_fHeight};
        EXPECT_EQ(std::memcmp(a, o, sizeof a), 0);
        EXPECT_EQ(std::memcmp(&box->m_Color, &other->m_Color, sizeof(Color)), 0);
        EXPECT_EQ(setter.calls, calls);
        zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    }
}

// Chain k of a record at u as the plain road gives it: the step-by-step
// construction in a caller's buffer, or for a linear chain the straight step
// from the segment's first point to its last (the fourth at most).
template <class T>
T plainAt(const WGBezierCubik<T>* chain, int32_t k, float u)
{
    T work[kWGBezierMaxPoints];
    const WGBezier<T>* s = chain->GetSegment(k);
    if (!chain->m_bLinear) return s->CalculatePosition(u, work);
    const int32_t last = std::min(s->GetPointCount(), kWGBezierMaxPoints) - 1;
    return WGBezierPoint<T>::Step(s->GetPoint(0), s->GetPoint(last), u);
}

// Many records in one frame, the plain images' usual records mixed with
// chains of other lengths (the segment and u found again), a record without
// colour (placed through the setters' road), an image placed through its
// setters, one image driven by two records (the later one wins), chains of
// one length of which one is linear or has a segment short of its points,
// and a usual record whose position chain turns linear for a while between
// frames: every widget ends each frame where the step-by-step construction
// of its last record puts it, to the bit.
TEST_F(WGControllerTest, ManyRecordsPlacedInTheirOrder)
{
    ASSERT_NE(build({{"Controller_3_WidgetCount", "0"}, {"Controller_3_Type", "2"}, {"Controller_3_TimeFactor", "0.7"}}),
              nullptr);
    std::mt19937 rng(17);
    auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    constexpr int32_t kImages = 11;
    std::vector<std::unique_ptr<WGImage>> images;
    for (int32_t i = 0; i < kImages; ++i) {
        images.push_back(i == 4 ? std::make_unique<WGSetterImage>() : std::make_unique<WGImage>());
        WGImage::Desc d;
        d.name = ("Image" + std::to_string(i)).c_str();
        ASSERT_EQ(images.back()->Create(&d), 1);
    }
    // Record r drives image owner[r] with chains of segs[r] segments (no
    // colour for record 6, a linear size chain for record 11, a colour
    // segment of three points for record 12).
    const int32_t owner[] = {0, 1, 2, 3, 4, 5, 6, 7, 2, 8, 0, 9, 10};
    const int32_t segs[] = {3, 3, 3, 2, 3, 2, 3, 3, 3, 1, 3, 3, 2};
    std::vector<WGWidgetControlStruct*> records;
    for (size_t r = 0; r < std::size(owner); ++r) {
        auto* record = new WGWidgetControlStruct();
        record->m_pWidget = images[size_t(owner[r])].get();
        for (int32_t j = 0; j < segs[r]; ++j) {
            auto* p = new WGBezier<zu_vector3d>();
            auto* d = new WGBezier<zu_vector2d>();
            auto* c = new WGBezier<Color>();
            for (int32_t k = 0; k < 4; ++k) {
                p->AddPoint(zu_vector3d(uni(-300, 300), uni(-300, 300), uni(-50, 50)));
                d->AddPoint(zu_vector2d(uni(0, 120), uni(0, 120)));
                if (r != 12 || j != 1 || k < 3)
                    c->AddPoint(
                        Color{int32_t(rng() % 256), int32_t(rng() % 256), int32_t(rng() % 256), int32_t(rng() % 256)});
            }
            record->m_pPositionCurve->AddSegment(p);
            record->m_pDimensionCurve->AddSegment(d);
            if (r != 6)
                record->m_pColorCurve->AddSegment(c);
            else
                delete c;
        }
        if (r == 11) record->m_pDimensionCurve->m_bLinear = 1;
        controller->m_pControls->add(record);
        records.push_back(record);
    }
    for (int32_t f = 0; f < 200; ++f) {
        zu_sys::forcetimer(uni(1.0f, 60.0f));
        // Record 0's position chain is linear from frame 80 to frame 139.
        records[0]->m_pPositionCurve->m_bLinear = f >= 80 && f < 140 ? 1 : 0;
        controller->Update();
        struct Expect {
            float v[5];
            Color c;
        };
        std::vector<Expect> expect(kImages);
        for (int32_t i = 0; i < kImages; ++i) {
            const WGImage* w = images[size_t(i)].get();
            expect[size_t(i)] = {{w->m_fX, w->m_fY, w->m_fZ, w->m_fWidth, w->m_fHeight}, w->m_Color};
        }
        std::vector<bool> seen(kImages, false);
        for (size_t r = 0; r < records.size(); ++r) {
            int32_t k = 0;
            float u = 0.0f;
            WGBezier_Locate(controller->GetProgress(), segs[r], &k, &u);
            const zu_vector2d pd = plainAt(records[r]->m_pDimensionCurve, k, u);
            const zu_vector3d pq = plainAt(records[r]->m_pPositionCurve, k, u);
            Expect& e = expect[size_t(owner[r])];
            e.v[0] = controller->GetX() + pq.x - pd.x * 0.5f;
            e.v[1] = controller->GetY() + pq.y - pd.y * 0.5f;
            e.v[2] = controller->GetZIndex() + pq.z;
            e.v[3] = pd.x;
            e.v[4] = pd.y;
            if (r != 6) e.c = plainAt(records[r]->m_pColorCurve, k, u);
            seen[size_t(owner[r])] = true;
        }
        for (int32_t i = 0; i < kImages; ++i) {
            SCOPED_TRACE("image " + std::to_string(i) + ", frame " + std::to_string(f));
            ASSERT_TRUE(seen[size_t(i)]);
            const WGImage* w = images[size_t(i)].get();
            const float a[5] = {w->m_fX, w->m_fY, w->m_fZ, w->m_fWidth, w->m_fHeight};
            ASSERT_EQ(std::memcmp(a, expect[size_t(i)].v, sizeof a), 0);
            ASSERT_EQ(std::memcmp(&w->m_Color, &expect[size_t(i)].c, sizeof(Color)), 0);
        }
    }
    EXPECT_GT(static_cast<WGSetterImage*>(images[4].get())->calls, 0);
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
}

// Removing a controlled widget takes its record out of the controller's list
// (later frames do not reach it); removing the controller takes it out of the
// screen's controller list.
TEST_F(WGControllerTest, RemovalCleansTheLists)
{
    ASSERT_NE(build({{"Controller_3_WidgetCount", "2"},
                     {"Controller_3_TimeFactor", "1"},
                     {"Controller_3_Name_1", "Box"},
                     {"Controller_3_CubikCount_1", "1"},
                     {"Controller_3_1_Position_1", "1,1,1, 1,1,1, 1,1,1, 1,1,1"},
                     {"Controller_3_Name_2", "Other"},
                     {"Controller_3_CubikCount_2", "1"},
                     {"Controller_3_2_Position_1", "2,2,2, 2,2,2, 2,2,2, 2,2,2"}}),
              nullptr);
    ASSERT_EQ(controller->GetControlCount(), 2);
    EXPECT_EQ(screen->RemoveWidget(box, 1), 1);
    EXPECT_EQ(controller->GetControlCount(), 1);
    EXPECT_EQ(controller->GetControl(box), nullptr);
    frame(100.0f);  // would write into the deleted widget
    EXPECT_EQ(screen->GetWidgetByName("Other")->GetX(), 100.0f + 2.0f);
    EXPECT_EQ(screen->RemoveWidget(controller, 1), 1);
    EXPECT_EQ(screen->m_pControllerList->getnbcell(), 0);
    EXPECT_EQ(screen->GetWidgetByName("Ctl"), nullptr);
}

}  // namespace wgcontrollertest
