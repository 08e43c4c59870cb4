// An invisible widget that moves, resizes and recolours other widgets of its
// screen along keyframed curves read from the screen's flat key file.
//
// Each controlled widget has up to three curves (position, dimension,
// colour), each a chain of cubic Bezier segments. One progress value from 0
// to 1, advanced by the time factor per second, picks the point on every
// curve. The position curve gives the centre of the widget relative to the
// controller's own position. Type 0 plays once and stops, type 1 loops
// (restarting at exactly 0 or 1), type 2 runs back and forth.
//
// Keys of controller entry e (names without regard to case), i from 1 to the
// widget count, j from 1 to the segment count:
//   Controller_<e>_WidgetCount, Controller_<e>_Type, Controller_<e>_TimeFactor,
//   Controller_<e>_Name_<i>, Controller_<e>_CubikCount_<i>,
//   Controller_<e>_<i>_Position_<j>   (12 numbers: four points x, y, z)
//   Controller_<e>_<i>_Dimension_<j>  (8 numbers: four points width, height)
//   Controller_<e>_<i>_Color_<j>      (16 ints: four colours r, g, b, a)
// A segment whose keys are absent has all-zero points: a widget with a
// position curve but no colour keys is coloured (0, 0, 0, 0). A missing time
// factor is 0: the widgets then stay at their values for progress 0.
//
// Decisions of this module:
// - The widget count stops at the last Name_<i> key present and at
//   kWGControllerMaxWidgets; a widget's segment count stops at the last
//   segment with a Position, Dimension or Color key and at
//   kWGControllerMaxSegments segments per curve (a widget named twice
//   included). Each cut is reported with a console line.
// - A name that matches no widget of the screen gets a record without
//   curves, which changes nothing.
// - Destroying a controller releases its records and their curves.
#pragma once
#include <cstdint>

#include "WGBezierCubik.h"
#include "WGWidget.h"

class WGWidgetController;

inline constexpr int32_t kWGControllerMaxWidgets = 256;
inline constexpr int32_t kWGControllerMaxSegments = 64;

// Called each time the progress leaves the range 0 to 1.
typedef int32_t (*WGControllerEndCallback)(WGWidgetController* controller, void* userData);

// One controlled widget and its three curves (created empty with the
// record, released with it).
struct WGWidgetControlStruct : public WGAlloc {
    WGWidgetControlStruct();
    ~WGWidgetControlStruct();

    WGWidget* m_pWidget;
    WGBezierCubik<zu_vector3d>* m_pPositionCurve;
    WGBezierCubik<zu_vector2d>* m_pDimensionCurve;
    WGBezierCubik<Color>* m_pColorCurve;
};

class WGWidgetController : public WGWidget {
public:
    // The base description with a 20 x 20 box.
    struct Desc : public WGWidget::Desc {
        Desc();
        ~Desc() override;
    };

    WGWidgetController();

    ~WGWidgetController() override;
    int32_t CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index) override;
    using WGWidget::CreateDesc;
    int32_t Create(WGWidget::Desc* desc) override;
    int32_t Update() override;
    int32_t Render() override;
    // Applies the curves at the current progress; always 1.
    virtual int32_t UpdateWidgets();

    // The record of a widget, or null.
    WGWidgetControlStruct* GetControl(WGWidget* widget);
    // Removes and releases the first record of the widget; 0 when none.
    int32_t RemoveControlledWidget(WGWidget* widget);
    int32_t GetControlCount();

    float GetProgress() const { return m_fProgress; }
    int32_t IsFinished() const { return m_bFinished; }

    // Fields, in declared order.
    zu_xarraytemplate<WGWidgetControlStruct*>* m_pControls;
    float m_fProgress;
    float m_fDirection;
    float m_fTimeFactor;
    int32_t m_iType;
    int32_t m_bFinished;
    WGControllerEndCallback m_pEndCallback;
    void* m_pEndUserData;
};
