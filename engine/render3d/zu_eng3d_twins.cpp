// Script twins of the renderer: installation, the frame cycle, clipping and
// projection settings, point transforms, visibility and intersection tests
// and the last-collision record. The colour and collision getters write their
// three results into by-reference arguments 0 to 2. A null material or
// transform block is a script error; a null matrix counts as no rotation.
//
// The visibility twins take their arguments in the script's order: the camera
// (0-2), the matrix (3), then the sphere or box; the sphere getters overwrite
// the sphere (arguments 4-7, by reference), the box getters write their six
// results into by-reference arguments 10 to 15.
#include "zu_eng3d_twins.h"

#include <iterator>

#include "zu_eng3d.h"
#include "zu_kosbinder.h"

namespace {

// Exposes the renderer's functions to scripts through one constant table that zu_eng3d_ginstall
// hands to the binder. Most entries bind an engine function directly, so its C++ parameter order
// is also the script's argument order. The six visibility functions go through local adapters
// instead, because the script passes the camera first while the engine takes the matrix first.
// Argument positions matter twice: the adapters' signatures fix them, and the byref and open masks
// in the table count by them, so a signature and its masks must change together.
constexpr char kEng3dTwinsSource[] = "zu_eng3d";
// Bit n stands for argument n: camx, camy and camz are 0 to 2, so the matrix is 3 and the mask is
// 8. It is the open mask of the six visibility entries, whose matrix may be null; moving the
// matrix in one adapter would need a different mask for that entry.
constexpr uint32_t kEng3dTwinsMatrix = 1u << 3;

// The sphere is both input and output: the same four pointers carry the script's values in and the
// result back. They are arguments 4 to 7, which gives the table's byref mask 0xf0 (binary
// 11110000).
void spheremin(float camx, float camy, float camz, const zu_tmatrix* m, float* x, float* y, float* z, float* radius)
{
    // The camera moves from the front of the list to its end. All seven numbers are floats or
    // float pointers, so the compiler would not notice two neighbours of the same type being
    // swapped.
    zu_eng3d_getspherevisibilitymin(m, x, y, z, radius, camx, camy, camz);
}

// Has the same signature as spheremin, so binding the wrong one of the two would still compile;
// the pairing of script name and adapter in the table is what keeps them apart.
void spheremax(float camx, float camy, float camz, const zu_tmatrix* m, float* x, float* y, float* z, float* radius)
{
    zu_eng3d_getspherevisibilitymax(m, x, y, z, radius, camx, camy, camz);
}

// Takes the sphere by value, unlike the two getters, so its table entry has an open mask but no
// byref mask. The engine's integer answer goes back unchanged.
int32_t spherecheck(float camx, float camy, float camz, const zu_tmatrix* m, float x, float y, float z, float radius)
{
    return zu_eng3d_checkspherevisibility(m, camx, camy, camz, x, y, z, radius);
}

// Box centre and extents are inputs at arguments 4 to 9, and the six results follow at 10 to 15.
// Bits 10 to 15 set give the byref mask 0xfc00.
void boxmax(float camx, float camy, float camz, const zu_tmatrix* m, float x, float y, float z, float hx, float hy,
            float hz, float* xmin, float* xmax, float* ymin, float* ymax, float* zmin, float* zmax)
{
    // Here the results move forward, directly behind the matrix, and the camera and box follow
    // them; the min and max pairs keep their order x, y, z.
    zu_eng3d_getboxvisibilitymax(m, xmin, xmax, ymin, ymax, zmin, zmax, camx, camy, camz, x, y, z, hx, hy, hz);
}

void boxmin(float camx, float camy, float camz, const zu_tmatrix* m, float x, float y, float z, float hx, float hy,
            float hz, float* xmin, float* xmax, float* ymin, float* ymax, float* zmin, float* zmax)
{
    zu_eng3d_getboxvisibilitymin(m, xmin, xmax, ymin, ymax, zmin, zmax, camx, camy, camz, x, y, z, hx, hy, hz);
}

// Stops at argument 9, as there are no result arguments, and therefore needs only the open mask.
int32_t boxcheck(float camx, float camy, float camz, const zu_tmatrix* m, float x, float y, float z, float hx,
                 float hy, float hz)
{
    return zu_eng3d_checkboxvisibility(m, camx, camy, camz, x, y, z, hx, hy, hz);
}

// An entry made with ZU_KOSBINDAS names the script function in a string, since the adapter's own
// name differs from it; a typing error there is not caught at compile time. The mask 0b111 marks
// arguments 0 to 2, the three results of the colour and collision getters.
const zu_tkosbinding kEng3dTwinsBindings[] = {
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_ginstall),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_install),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_uninstall),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_switchtowireframe),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_switchtozbuffer),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getflag),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_begin3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_update3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_end3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_flush),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_screencapture),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_updatematerial),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_screentomaterial),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_isinstalled),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_isdisplaying),
    ZU_KOSBINDWITH(kEng3dTwinsSource, zu_eng3d_getbackgroundcolor, .byref = 0b111),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setbackgroundcolor),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_clearscreen),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getbrightness),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setbrightness),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getcontrast),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcontrast),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setclipping),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getclippingxmin),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getclippingxmax),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getclippingymin),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getclippingymax),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getclippingzmax),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_convertscreentorenderx),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_convertscreentorendery),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_convertrendertoscreenx),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_convertrendertoscreeny),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getweldingsize),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setweldingsize),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getfov),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setfov),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getgenericfov),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotatepts2d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotateblendpts2d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotatepts2dfix),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotateblendpts2dfix),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotatepts3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotatepts3dfix),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotateblendpts3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotateblendpts3dfix),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotatenorm3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_rotateblendnorm3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_morph3d),
    ZU_KOSBINDAS(kEng3dTwinsSource, "zu_eng3d_getspherevisibilitymin", spheremin, .byref = 0xf0,
                 .open = kEng3dTwinsMatrix),
    ZU_KOSBINDAS(kEng3dTwinsSource, "zu_eng3d_getspherevisibilitymax", spheremax, .byref = 0xf0,
                 .open = kEng3dTwinsMatrix),
    ZU_KOSBINDAS(kEng3dTwinsSource, "zu_eng3d_checkspherevisibility", spherecheck, .open = kEng3dTwinsMatrix),
    ZU_KOSBINDAS(kEng3dTwinsSource, "zu_eng3d_getboxvisibilitymax", boxmax, .byref = 0xfc00, .open = kEng3dTwinsMatrix),
    ZU_KOSBINDAS(kEng3dTwinsSource, "zu_eng3d_getboxvisibilitymin", boxmin, .byref = 0xfc00, .open = kEng3dTwinsMatrix),
    ZU_KOSBINDAS(kEng3dTwinsSource, "zu_eng3d_checkboxvisibility", boxcheck, .open = kEng3dTwinsMatrix),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_checkspheretosphereintersection),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_checkspheretoboxintersection),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_checkboxtoboxintersection),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getcol3dtype),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3dtype),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getcol3dactor),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3dactor),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getcol3deventbox),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3deventbox),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getcol3dsector),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3dsector),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getcol3dobj3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3dobj3d),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_getcol3dface),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3dface),
    ZU_KOSBINDWITH(kEng3dTwinsSource, zu_eng3d_getcol3dpos, .byref = 0b111),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3dpos),
    ZU_KOSBINDWITH(kEng3dTwinsSource, zu_eng3d_getcol3dnorm, .byref = 0b111),
    ZU_KOSBIND(kEng3dTwinsSource, zu_eng3d_setcol3dnorm),
};
// Adding or removing an entry must be matched here, which catches a line dropped by accident. Only
// the number is checked, not the names or the masks.
static_assert(std::size(kEng3dTwinsBindings) == 73);

}  // namespace

// The table has static storage, so the pointer handed to the binder stays valid for the whole run
// of the program.
void zu_eng3d_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kEng3dTwinsBindings, std::size(kEng3dTwinsBindings));
}
