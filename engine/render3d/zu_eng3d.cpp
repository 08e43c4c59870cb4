// STAND-IN for the 3D renderer: the clip rectangle, field of view and
// projection values, with the final interface. The screen size is not known
// yet, so the clip rectangle is not clamped to it.
#include "zu_eng3d.h"

#include "zu_math.h"
#include "zu_numeric.h"

namespace {

struct zu_teng3d {
    int32_t xmin, xmax, ymin, ymax;
    float fxmin, fxmax1, fymin, fymax1;  // xmax + 1 and ymax + 1 as floats
    int32_t far;
    float ffar;
    float centrex, centrey;
    int32_t fov;
    float factor;
};

zu_teng3d ptr_teng3d;

// What the math module reads of the renderer.
void viewhook(zu_tmathview* view)
{
    view->factor = ptr_teng3d.factor;
    view->centrex = ptr_teng3d.centrex;
    view->centrey = ptr_teng3d.centrey;
    view->xmin = ptr_teng3d.xmin;
    view->xmax = ptr_teng3d.xmax;
    view->ymin = ptr_teng3d.ymin;
    view->ymax = ptr_teng3d.ymax;
}

void updatefactor()
{
    float height = ptr_teng3d.fymax1 - ptr_teng3d.fymin;
    float tangent = zu_math_getftan(zu_sar(zu_wrapadd(ptr_teng3d.fov, 1), 1));
    ptr_teng3d.factor = height != 0.0f ? 2.0f * tangent / height : 0.0f;
    // The real renderer registers at installation; the stand-in has none, so
    // it registers as soon as it holds values worth reading.
    zu_math_setviewhook(viewhook);
}

}  // namespace

void zu_eng3d_setclipping(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax, int32_t far)
{
    if (xmin < 0) xmin = 0;
    if (ymin < 0) ymin = 0;
    if (xmax < 0) xmax = 0;
    if (ymax < 0) ymax = 0;
    ptr_teng3d.xmin = xmin;
    ptr_teng3d.xmax = xmax;
    ptr_teng3d.ymin = ymin;
    ptr_teng3d.ymax = ymax;
    ptr_teng3d.fxmin = static_cast<float>(xmin);
    ptr_teng3d.fxmax1 = static_cast<float>(xmax) + 1.0f;
    ptr_teng3d.fymin = static_cast<float>(ymin);
    ptr_teng3d.fymax1 = static_cast<float>(ymax) + 1.0f;
    ptr_teng3d.centrex = static_cast<float>(zu_sar(zu_wrapadd(xmin, xmax), 1));
    ptr_teng3d.centrey = static_cast<float>(zu_sar(zu_wrapadd(ymin, ymax), 1));
    if (far > 8388352) far = 8388352;
    if (far < 1) far = 1;
    ptr_teng3d.far = far;
    ptr_teng3d.ffar = static_cast<float>(far);
    updatefactor();
}

int32_t zu_eng3d_getclippingxmin() { return ptr_teng3d.xmin; }
int32_t zu_eng3d_getclippingxmax() { return ptr_teng3d.xmax; }
int32_t zu_eng3d_getclippingymin() { return ptr_teng3d.ymin; }
int32_t zu_eng3d_getclippingymax() { return ptr_teng3d.ymax; }
int32_t zu_eng3d_getclippingzmax() { return ptr_teng3d.far; }

void zu_eng3d_setfov(int32_t fov)
{
    if (fov > 3000) fov = 3000;
    if (fov < 256) fov = 256;
    ptr_teng3d.fov = fov;
    updatefactor();
}

int32_t zu_eng3d_getfov() { return ptr_teng3d.fov; }
float zu_eng3d_getgenericfov() { return ptr_teng3d.factor; }

void zu_eng3d_reset()
{
    ptr_teng3d = zu_teng3d{};
    zu_math_setviewhook(nullptr);
}
