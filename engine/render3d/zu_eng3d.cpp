// The renderer's state, installation, back-end choice and view settings (see
// zu_eng3d.h). The frame cycle is in zu_eng3d_frame.cpp, face submission in
// zu_eng3d_face.cpp, transforms and tests in zu_eng3d_transform.cpp.
#include "zu_eng3d.h"

#include <cmath>
#include <cstring>

#include "zu_driver.h"
#include "zu_eng3dimports.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_memarray.h"
#include "zu_numeric.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"

// Holds the renderer's single global state and decides whether drawing goes to the platform driver
// or to the software rasteriser. Install fills the view fields, settles the flags against the
// driver's capabilities, copies one table of functions into the state, then allocates the pools
// and hooks itself to screen changes. Later calls read or change that state, and the material and
// capture calls branch on the hardware flag. Uninstall releases what install took, while reset
// also returns the settings to their program-start values. The last collision is a separate record
// that callers fill and read field by field.
zu_teng3d ptr_teng3d = [] {
    zu_teng3d r{};
    r.weldingsize = 1.0f;
    return r;
}();

namespace {

constexpr const char* kEng3dSource = "zu_eng3d";
constexpr const char* kWeldingKey = "importer_weldingsize";

// Cleared by install and reset but not by uninstall, so the last collision can still be read after
// the renderer is gone.
zu_teng3dcol3dinfo s_col3d;

// The table zu_eng3d_keepbackendtable asked for: every install puts it in
// after choosing its own, so a recorder outlives an uninstall and a later
// install (a program that removes the renderer for a while and puts it back);
// a reset drops it.
zu_teng3dbackend s_kept;
bool s_keep = false;

// What the math module's projections read of the renderer.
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

// What the lower floors read of the renderer while it is installed.
constexpr zu_teng3dimports kEng3dImports = {.view = viewhook};

int32_t eng3d_clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// 2 tan(fov / 2) / clip height, the height taken as at least 1.
void updatefactor()
{
    float height = ptr_teng3d.fymax1 - ptr_teng3d.fymin;
    // Written as a negated test so that a NaN height also becomes 1; the division below therefore
    // never meets zero.
    if (!(height >= 1.0f)) height = 1.0f;
    // Adding 1 before the shift rounds half the angle up: a fov of 45 gives 23. The wrapping add
    // keeps the largest int from being undefined overflow.
    ptr_teng3d.factor = 2.0f * zu_math_getftan(zu_sar(zu_wrapadd(ptr_teng3d.fov, 1), 1)) / height;
}

zu_tmemarray* newpool(int32_t cellsize, int64_t cells)
{
    // The count arrives in 64 bits because three points per face can pass the int range:
    // 1,000,000,000 faces ask for 3,000,000,000 points, cut here to 2,147,483,647.
    if (cells > INT32_MAX) cells = INT32_MAX;
    return zu_memarray_new(cellsize, static_cast<int32_t>(cells));
}

// Takes the pointer by reference and nulls it, so a second call on the same pool, as when reset
// follows uninstall, does nothing.
void freepool(zu_tmemarray*& pool)
{
    if (pool) zu_memarray_free(pool);
    pool = nullptr;
}

// The per-row edge table: one entry per pixel of the larger screen side.
void allocspan()
{
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    const int32_t n = w > h ? w : h;
    // The byte count is worked out in 64 bits and must fit the 32-bit size passed on. Otherwise
    // nothing is allocated, and after freespan the table stays null with a count of 0.
    if (n > 0 && uint64_t(n) * sizeof(zu_trenderedge) <= 0xFFFFFFFFu) {
        ptr_teng3d.span = static_cast<zu_trenderedge*>(
            zu_mem_clearallocdebug(uint32_t(uint64_t(n) * sizeof(zu_trenderedge)), kEng3dSource, __LINE__));
        // The count follows the pointer, so a failed allocation leaves 0 entries rather than a
        // length without memory.
        ptr_teng3d.nbspan = ptr_teng3d.span ? n : 0;
    }
}

void freespan()
{
    if (ptr_teng3d.span) zu_mem_deallocdebug(ptr_teng3d.span, kEng3dSource, __LINE__);
    ptr_teng3d.span = nullptr;
    ptr_teng3d.nbspan = 0;
}

int32_t cliparea()
{
    // Bytes covered by the clip rectangle at 2 bytes a pixel. The edges are inclusive, hence the +
    // 1: 0 to 319 by 0 to 239 gives 320 * 240 * 2 = 153600.
    return zu_wrapmul(zu_wrapmul(ptr_teng3d.xmax - ptr_teng3d.xmin + 1, ptr_teng3d.ymax - ptr_teng3d.ymin + 1), 2);
}

// The screen changed (mode or buffer): follow it.
void screenchanged(void*)
{
    if (!ptr_teng3d.installed) return;
    ptr_teng3d.screen = static_cast<uint16_t*>(zu_screen_getbuffer());
    ptr_teng3d.screenx = zu_screen_getsizex();
    ptr_teng3d.pitch = zu_wrapmul(ptr_teng3d.screenx, 2);
    // Feeding the current rectangle back in clamps it to the new screen. It can shrink but does
    // not grow again: an xmax of 319 becomes 255 on a screen 256 wide, and stays 255 when the
    // width returns to 320.
    zu_eng3d_setclipping(ptr_teng3d.xmin, ptr_teng3d.xmax, ptr_teng3d.ymin, ptr_teng3d.ymax, ptr_teng3d.far);
    // Taken after the clamp above, so that it measures the rectangle now in force.
    ptr_teng3d.cliparea = cliparea();
    if (!(ptr_teng3d.flag & ZU_ENG3D_HARDWARE)) {
        // The edge table depends on the screen size, so it is rebuilt. The old one must go first,
        // because allocspan overwrites the pointer without freeing it. The z-buffer is likewise
        // taken down before it is installed again.
        freespan();
        allocspan();
        zu_render_zbufferuninstall();
        zu_render_zbufferinstall();
    }
}

void driverstart() { zu_driver_render3dstart(); }

// Filled by position, so the entries must keep the field order of zu_teng3dbackend. The software
// table below fills the same slots in the same order.
constexpr zu_teng3dbackend kHardware = {
    driverstart,           zu_driver_render3dstop, zu_driver_render3dshader,    zu_driver_render3dbegin,
    zu_driver_render3dvertex, zu_driver_render3dend, zu_driver_screenflush3d, zu_driver_render3dclearscreen,
};

constexpr zu_teng3dbackend kSoftware = {
    zu_render_start,         zu_render_stop,        zu_render_polygonshader, zu_render_polygonbegin,
    zu_render_polygonvertex, zu_render_polygonend, zu_render_flush,         zu_render_clearscreen,
};

}  // namespace

// ---------------------------------------------------------------- installation

void zu_eng3d_install(int32_t flags, int32_t facebudget)
{
    zu_teng3d& e = ptr_teng3d;
    // A second install stops here with the running state untouched; going on would overwrite the
    // pointers to the bucket table and pools and lose that memory.
    if (e.installed) {
        zu_sys_assert("Error, eng3d is allready installed!", kEng3dSource, __LINE__);
        return;
    }
    e.flag = static_cast<uint32_t>(flags);
    s_col3d = zu_teng3dcol3dinfo{};

    e.screen = static_cast<uint16_t*>(zu_screen_getbuffer());
    e.installed = 1;
    e.flag |= ZU_ENG3D_CLIP;
    const int32_t width = zu_screen_getsizex(), height = zu_screen_getsizey();
    e.xmin = 0;
    e.fxmin = 0.0f;
    e.xmax = width - 1;
    // The float maximum is the exclusive edge, one past the last pixel: a width of 320 gives xmax
    // 319 and fxmax1 320.0. Height works the same way.
    e.fxmax1 = static_cast<float>(width);
    e.ymin = 0;
    e.fymin = 0.0f;
    e.ymax = height - 1;
    e.fymax1 = static_cast<float>(height);
    e.cliparea = zu_wrapmul(zu_wrapmul(width, height), 2);
    e.far = ZU_ENG3D_DEFAULTFAR;
    e.ffar = static_cast<float>(ZU_ENG3D_DEFAULTFAR);
    e.shift = 0;
    e.screenx = width;
    e.pitch = zu_wrapmul(width, 2);
    e.centrex = static_cast<float>(width >> 1);
    e.centrey = static_cast<float>(height >> 1);
    e.fov = ZU_ENG3D_DEFAULTFOV;
    // Needs fov, fymin and fymax1, so it comes after all three are set.
    updatefactor();
    e.red = e.green = e.blue = 0;
    e.brightness = e.contrast = 0;

    const int32_t hardware = zu_driver_extgetint(ZU_ENG3D_CAPHARDWARE);
    // Every later choice tests the flag, so clearing it here turns a hardware request into a
    // software install when the driver lacks the capability.
    if (!hardware) e.flag &= ~uint32_t(ZU_ENG3D_HARDWARE);

    // Allocated cleared, so each bucket starts out with a null face pointer.
    e.bucket = static_cast<zu_teng3dface**>(
        zu_mem_clearallocdebug(uint32_t(ZU_ENG3D_NBBUCKET) * uint32_t(sizeof(zu_teng3dface*)), kEng3dSource, __LINE__));
    e.bucketlow = ZU_ENG3D_NOBUCKETLOW;
    e.buckethigh = ZU_ENG3D_NOBUCKETHIGH;

    zu_render_zbufferinstall();
    if (!(e.flag & ZU_ENG3D_HARDWARE)) {
        // These three are features of the driver path; a caller may have asked for them, so the
        // software path strips them from the flags.
        e.flag &= ~uint32_t(ZU_ENG3D_CAMERA | ZU_ENG3D_STATICGEOM | ZU_ENG3D_DYNAMICGEOM);
        allocspan();
    }
    if (e.flag & ZU_ENG3D_WIREFRAME) e.flag |= ZU_ENG3D_SINGLECHANNEL;
    if (e.flag & ZU_ENG3D_HARDWARE) {
        const int32_t project = zu_driver_extgetint(ZU_ENG3D_CAPPROJECT);
        const int32_t camera = zu_driver_extgetint(ZU_ENG3D_CAPCAMERA);
        // The camera flag follows the driver, whatever the caller asked: camera with projection
        // sets it, camera without projection sets the clipped variant instead, and no camera
        // clears it.
        if (camera && !project) {
            e.flag |= ZU_ENG3D_CAMERACLIPPED;
            e.flag &= ~uint32_t(ZU_ENG3D_CAMERA);
        } else if (camera) {
            e.flag |= ZU_ENG3D_CAMERA;
        } else {
            e.flag &= ~uint32_t(ZU_ENG3D_CAMERA);
        }
        // Unlike the camera flag, the two geometry flags are only ever taken away here: they
        // survive if the caller asked for them and the driver has the capability.
        if (!zu_driver_extgetint(ZU_ENG3D_CAPSTATICGEOM)) e.flag &= ~uint32_t(ZU_ENG3D_STATICGEOM);
        if (!zu_driver_extgetint(ZU_ENG3D_CAPDYNAMICGEOM)) e.flag &= ~uint32_t(ZU_ENG3D_DYNAMICGEOM);
        e.backend = kHardware;
    } else {
        e.backend = kSoftware;
    }

    if (s_keep) e.backend = s_kept;

    // A small budget is raised to the minimum, and both pools are sized from the raised value.
    e.facebudget = facebudget < ZU_ENG3D_MINFACEBUDGET ? ZU_ENG3D_MINFACEBUDGET : facebudget;
    // Three points for each face, multiplied in 64 bits so that newpool can cap the product
    // instead of receiving an overflowed one.
    e.pointpool = newpool(sizeof(zu_teng3dpoint), int64_t(e.facebudget) * 3);
    e.facepool = newpool(sizeof(zu_teng3dface), e.facebudget);
    e.pointoverflow = e.faceoverflow = 0;
    e.nbqueued = 0;

    // Published once the view fields, buffers and pools are in place, so whoever reaches the
    // renderer through these imports or the screen hook finds finished state.
    zu_eng3dimports_set(&kEng3dImports);
    zu_screen_addchangehook(screenchanged, nullptr);
    if (hardware && (e.flag & ZU_ENG3D_HARDWARE)) zu_driver_render3dinstall();
}

void zu_eng3d_uninstall()
{
    // Undoes the install but leaves the view settings, colours and kept back-end table in place;
    // the next install sets the view and colours afresh.
    zu_teng3d& e = ptr_teng3d;
    if (!e.installed) {
        zu_sys_assert("Error, eng3d is not installed!", kEng3dSource, __LINE__);
        return;
    }
    // Must run while the flags still hold, since they tell whether the driver was installed; they
    // are cleared at the end.
    if (zu_driver_extgetint(ZU_ENG3D_CAPHARDWARE) && (e.flag & ZU_ENG3D_HARDWARE)) zu_driver_render3duninstall();
    // Unhooked before the buffers are freed, so a screen change can no longer reach them.
    zu_screen_removechangehook(screenchanged, nullptr);
    zu_eng3dimports_set(nullptr);
    if (e.bucket) zu_mem_deallocdebug(e.bucket, kEng3dSource, __LINE__);
    e.bucket = nullptr;
    zu_render_zbufferuninstall();
    freespan();
    freepool(e.pointpool);
    freepool(e.facepool);
    zu_material3d_freecachedtexturememory();
    e.pointoverflow = e.faceoverflow = 0;
    e.installed = 0;
    // With no flags left, material updates and captures take the software branch.
    e.flag = 0;
}

void zu_eng3d_reset()
{
    // No check for an installed renderer is needed: the bucket table, edge table and pools are
    // each tested for null before being freed.
    if (ptr_teng3d.bucket) zu_mem_deallocdebug(ptr_teng3d.bucket, kEng3dSource, __LINE__);
    freespan();
    freepool(ptr_teng3d.pointpool);
    freepool(ptr_teng3d.facepool);
    zu_screen_removechangehook(screenchanged, nullptr);
    zu_eng3dimports_set(nullptr);
    zu_material3d_freecachedtexturememory();
    // Overwrites every pointer in the state, so the frees above have to come first. The welding
    // size is then set again because its start value is 1, not the zero this leaves.
    ptr_teng3d = zu_teng3d{};
    ptr_teng3d.weldingsize = 1.0f;
    s_col3d = zu_teng3dcol3dinfo{};
    s_kept = zu_teng3dbackend{};
    s_keep = false;
}

void zu_eng3d_setbackendtable(const zu_teng3dbackend* table)
{
    // Lasts only until the next install, which chooses a table again. A null table or a missing
    // renderer leaves things as they are.
    if (table && ptr_teng3d.installed) ptr_teng3d.backend = *table;
}

void zu_eng3d_keepbackendtable(const zu_teng3dbackend* table)
{
    // Null ends the keeping but does not touch the table in use; the default choice returns with
    // the next install.
    s_keep = table != nullptr;
    s_kept = table ? *table : zu_teng3dbackend{};
    if (table && ptr_teng3d.installed) ptr_teng3d.backend = *table;
}

// ---------------------------------------------------------------- switches and settings

void zu_eng3d_switchtowireframe()
{
    // Only an installed software renderer can switch; otherwise the call is ignored. The same
    // holds for the switch back below.
    if (ptr_teng3d.installed && !(ptr_teng3d.flag & ZU_ENG3D_HARDWARE)) ptr_teng3d.flag |= ZU_ENG3D_WIREFRAME;
}

void zu_eng3d_switchtozbuffer()
{
    if (ptr_teng3d.installed && !(ptr_teng3d.flag & ZU_ENG3D_HARDWARE))
        ptr_teng3d.flag &= ~uint32_t(ZU_ENG3D_WIREFRAME);
}

int32_t zu_eng3d_getflag() { return static_cast<int32_t>(ptr_teng3d.flag); }
int32_t zu_eng3d_isinstalled() { return ptr_teng3d.installed ? 1 : 0; }
int32_t zu_eng3d_isdisplaying() { return ptr_teng3d.depth != 0 ? 1 : 0; }

void zu_eng3d_getbackgroundcolor(int32_t* red, int32_t* green, int32_t* blue)
{
    // Null pointers are skipped, so a caller may ask for a single channel.
    if (red) *red = ptr_teng3d.red;
    if (green) *green = ptr_teng3d.green;
    if (blue) *blue = ptr_teng3d.blue;
}

void zu_eng3d_setbackgroundcolor(int32_t red, int32_t green, int32_t blue)
{
    ptr_teng3d.red = eng3d_clamp(red, 0, 255);
    ptr_teng3d.green = eng3d_clamp(green, 0, 255);
    ptr_teng3d.blue = eng3d_clamp(blue, 0, 255);
}

int32_t zu_eng3d_getbrightness() { return ptr_teng3d.brightness; }
void zu_eng3d_setbrightness(int32_t brightness) { ptr_teng3d.brightness = eng3d_clamp(brightness, -255, 255); }
int32_t zu_eng3d_getcontrast() { return ptr_teng3d.contrast; }
void zu_eng3d_setcontrast(int32_t contrast) { ptr_teng3d.contrast = eng3d_clamp(contrast, -255, 255); }

void zu_eng3d_setclipping(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax, int32_t far)
{
    zu_teng3d& e = ptr_teng3d;
    const int32_t width = zu_screen_getsizex(), height = zu_screen_getsizey();
    if (xmin < 0) xmin = 0;
    if (ymin < 0) ymin = 0;
    if (xmax >= width) xmax = width - 1;
    if (ymax >= height) ymax = height - 1;
    // Emptiness has to be tested between the two rounds of clamping. So far only the low edges
    // were raised and the high edges lowered, so a rectangle off the screen shows up crossed. At
    // width 320, 400 to 500 becomes 400 to 319 and clears the flag; the next clamps then bring it
    // to 319 to 319, a valid pixel.
    if (xmin <= xmax && ymin <= ymax) e.flag |= ZU_ENG3D_CLIP;
    else e.flag &= ~uint32_t(ZU_ENG3D_CLIP);
    if (xmax < 0) xmax = 0;
    if (ymax < 0) ymax = 0;
    if (xmin >= width) xmin = width - 1;
    if (ymin >= height) ymin = height - 1;
    // A screen without pixels leaves nothing to clamp into.
    if (xmin < 0) xmin = 0;
    if (ymin < 0) ymin = 0;

    // Midpoint of the inclusive edges, rounded down: 0 and 319 give 159.
    e.centrex = static_cast<float>(zu_sar(zu_wrapadd(xmin, xmax), 1));
    e.centrey = static_cast<float>(zu_sar(zu_wrapadd(ymin, ymax), 1));
    e.xmin = xmin;
    e.fxmin = static_cast<float>(xmin);
    e.xmax = xmax;
    e.fxmax1 = static_cast<float>(xmax) + 1.0f;
    e.ymin = ymin;
    e.fymin = static_cast<float>(ymin);
    e.ymax = ymax;
    e.fymax1 = static_cast<float>(ymax) + 1.0f;
    // The factor depends on the clip height, so it is refreshed after fymin and fymax1 change.
    updatefactor();

    far = eng3d_clamp(far, 1, ZU_ENG3D_MAXFAR);
    // Finds the smallest shift, at most 8, at which the bucket count shifted left reaches far. For
    // a far of three times the bucket count, 1 gives only twice the count and 2 gives four times,
    // so the shift is 2.
    int32_t shift = 0;
    while (shift < 8 && far > (ZU_ENG3D_NBBUCKET << shift)) ++shift;
    e.shift = shift;
    e.far = far;
    e.ffar = static_cast<float>(far);
}

int32_t zu_eng3d_getclippingxmin() { return ptr_teng3d.xmin; }
int32_t zu_eng3d_getclippingxmax() { return ptr_teng3d.xmax; }
int32_t zu_eng3d_getclippingymin() { return ptr_teng3d.ymin; }
int32_t zu_eng3d_getclippingymax() { return ptr_teng3d.ymax; }
int32_t zu_eng3d_getclippingzmax() { return ptr_teng3d.far; }

// Render coordinates span 256 units across the screen whatever its pixel size: x = 160 on a screen
// 320 wide gives 128. The two functions after these go the other way, 128 back to 160.
float zu_eng3d_convertscreentorenderx(float x) { return 256.0f * x / static_cast<float>(zu_screen_getsizex()); }
float zu_eng3d_convertscreentorendery(float y) { return 256.0f * y / static_cast<float>(zu_screen_getsizey()); }
float zu_eng3d_convertrendertoscreenx(float x) { return x * static_cast<float>(zu_screen_getsizex()) / 256.0f; }
float zu_eng3d_convertrendertoscreeny(float y) { return y * static_cast<float>(zu_screen_getsizey()) / 256.0f; }

void zu_eng3d_setweldingsize(float size)
{
    // The negated test sends NaN to 0 along with negative sizes.
    if (!(size >= 0.0f)) size = 0.0f;
    if (size > 256.0f) size = 256.0f;
    ptr_teng3d.weldingsize = size;
    char text[ZU_STR_SIZE];
    // Stored as decimal text in units of 1/256, so a size of 1.5 is saved as 384.
    zu_str_inttodec(text, zu_ftoi(size * 256.0f));
    zu_field_setnamedkeyvalue(zu_sys_getfield(), kWeldingKey, text);
}

float zu_eng3d_getweldingsize()
{
    // The stored field decides, not the value in the state. It is passed through the setter, which
    // clamps it and writes it back, so this getter also writes. A reading of -1 turns into -1/256
    // and is clamped to 0.
    zu_eng3d_setweldingsize(static_cast<float>(zu_field_getnamedkeyint(zu_sys_getfield(), kWeldingKey, -1)) /
                            256.0f);
    return ptr_teng3d.weldingsize;
}

int32_t zu_eng3d_getfov() { return ptr_teng3d.fov; }

void zu_eng3d_setfov(int32_t fov)
{
    // While a display is under way the call is refused, and both the angle and the factor derived
    // from it keep their values.
    if (ptr_teng3d.depth != 0) {
        zu_sys_assert("Error, eng3d is allready started!", kEng3dSource, __LINE__);
        return;
    }
    if (fov > ZU_ENG3D_MAXFOV) fov = ZU_ENG3D_MAXFOV;
    if (fov < ZU_ENG3D_MINFOV) fov = ZU_ENG3D_MINFOV;
    ptr_teng3d.fov = fov;
    updatefactor();
}

// Returns the projection factor derived from the angle and the clip height, not the angle, so a
// clipping change alters it too.
float zu_eng3d_getgenericfov() { return ptr_teng3d.factor; }

int32_t zu_eng3d_updatematerial(zu_tmaterial3d* material, void* picture, int32_t width, int32_t height)
{
    // The picture and its size matter only to the driver; the software path works from the
    // material alone.
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE)
        return zu_driver_render3dupdatematerial(material, static_cast<const uint16_t*>(picture), width, height);
    return zu_render_updatematerial(material);
}

int32_t zu_eng3d_screencapture(uint16_t* buffer, int32_t width, int32_t height)
{
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) zu_driver_render3dscreencapture(buffer, width, height);
    else zu_render_screencapture(buffer, width, height);
    return 0;
}

void zu_eng3d_screentomaterial(zu_tmaterial3d* material)
{
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) zu_driver_render3dscreentomaterial(material);
    else zu_render_screentomaterial(material);
}

int32_t zu_eng3d::updatematerial(zu_material3d* material, void* picture, int32_t width, int32_t height)
{
    // A null material is passed on as null rather than dereferenced for its base.
    return zu_eng3d_updatematerial(material ? material->getbaseclass() : nullptr, picture, width, height);
}

// ---------------------------------------------------------------- last collision

zu_teng3dcol3dinfo zu_eng3d_getcol3dinfo() { return s_col3d; }
void zu_eng3d_setcol3dinfo(const zu_teng3dcol3dinfo& info) { s_col3d = info; }
int32_t zu_eng3d_getcol3dtype() { return s_col3d.type; }
void zu_eng3d_setcol3dtype(int32_t type) { s_col3d.type = type; }
int32_t zu_eng3d_getcol3dactor() { return s_col3d.actor; }
void zu_eng3d_setcol3dactor(int32_t actor) { s_col3d.actor = actor; }
int32_t zu_eng3d_getcol3deventbox() { return s_col3d.eventbox; }
void zu_eng3d_setcol3deventbox(int32_t eventbox) { s_col3d.eventbox = eventbox; }
int32_t zu_eng3d_getcol3dsector() { return s_col3d.sector; }
void zu_eng3d_setcol3dsector(int32_t sector) { s_col3d.sector = sector; }
int32_t zu_eng3d_getcol3dobj3d() { return s_col3d.obj3d; }
void zu_eng3d_setcol3dobj3d(int32_t obj3d) { s_col3d.obj3d = obj3d; }
int32_t zu_eng3d_getcol3dface() { return s_col3d.face; }
void zu_eng3d_setcol3dface(int32_t face) { s_col3d.face = face; }

void zu_eng3d_getcol3dpos(float* x, float* y, float* z)
{
    // Null pointers are skipped here and in the normal's getter, so single components can be read.
    if (x) *x = s_col3d.posx;
    if (y) *y = s_col3d.posy;
    if (z) *z = s_col3d.posz;
}

void zu_eng3d_setcol3dpos(float x, float y, float z)
{
    s_col3d.posx = x;
    s_col3d.posy = y;
    s_col3d.posz = z;
}

void zu_eng3d_getcol3dnorm(float* x, float* y, float* z)
{
    if (x) *x = s_col3d.normx;
    if (y) *y = s_col3d.normy;
    if (z) *z = s_col3d.normz;
}

void zu_eng3d_setcol3dnorm(float x, float y, float z)
{
    // Stored as given, without scaling to unit length.
    s_col3d.normx = x;
    s_col3d.normy = y;
    s_col3d.normz = z;
}
