// Script twins of the scenes. A null scene (or any other null handle) is a
// script error named after the module with the twin's line, answered with 0.
//
// Twins whose script order differs from the operation's are bound to small
// adapters below (the binder still reads and checks every argument):
// updatematrix, blend2d and blend3d take the weight before the type; setcamera the position
// before the angles; addparallelomnidst the direction before the colour;
// addomnistatic the camera position before the camera matrix and the
// colour; insertobj3dface the smoothing group first; createbox and
// createsphere the floats before the integers.
//
// The script names zu_scn3d_addambientdst and zu_scn3d_mulambientdst run the
// baked-colour operations zu_scn3d_addambient (three integers) and
// zu_scn3d_mulambient (three floats), not the per-frame ones: scripts rely
// on these names, so they stay as they are.
//
// Binding-only names: zu_scn3d_forcehierarchyanim sets the hierarchy flag
// when its argument is not 0 and clears it otherwise, converting no key;
// zu_scn3d_getenvlightcolor writes the environment-light colour into its
// by-reference arguments 1 to 3.
//
// The root queries getnbparentobj3d and getindexedparentobj3d check the
// scene like every twin, and the index is checked by the operation (-1
// out of range). zu_scn3d_free answers 0 (the record is gone);
// zu_scn3d_check answers the scene as an address. zu_scn3d_insertobj3dface
// refuses null arrays; zu_scn3d_insertobj3dsimpleface and
// zu_scn3d_purgematerial3d pass a null scene on without a report.
//
// addradiosity reads (scene, passes, radius factor, intensity, raytrace).
// The four collision twins read (scene, mask, start or centre x, y, z,
// radius, then by reference end point x, y, z, object and face numbers and
// the normal x, y, z) and write those eight back: a test that finds nothing
// leaves the script's normal as it was.
#include "zu_scn3d_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_obj3d_project.h"
#include "zu_scn3d_access.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_col3d.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_merge.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_radiosity.h"
#include "zu_scn3d_trianglify.h"
#include "zu_scn3d_weld.h"

namespace {

// Exposes the scene operations to scripts. A constant table pairs each script name with a native
// function, and zu_scn3d_ginstall hands the whole table to the binder in one call. A row names the
// operation itself where the script's argument order fits, and otherwise an adapter that reorders
// the arguments and forwards them. The adapters keep no state and test no pointer: they count on
// the binder having read and checked the arguments first. The masks on some rows count argument
// positions, so an adapter's parameter list and its row have to change together.
constexpr char kScn3dTwinsSource[] = "zu_scn3d";

// With a void return the row has no value to pass on, so nothing derived from the released record
// can reach the script.
void freescene(zu_tscn3d* s) { zu_scn3d_free(s); }

// Weight and type trade places: a script's (scene, 5, 0.25, 2) reaches the operation as (scene, 5,
// 2, 0.25). C++ converts between float and int32_t silently, so forwarding in script order would
// still compile, with the weight 0.25 cut to type 0 and the type 2 read as weight 2.0.
void updatematrix(zu_tscn3d* s, uint32_t u2, float weight, int32_t type) { zu_scn3d_updatematrix(s, u2, type, weight); }
void blend2d(zu_tscn3d* s, uint32_t u2, float weight, int32_t type) { zu_scn3d_blend2d(s, u2, type, weight); }
void blend3d(zu_tscn3d* s, uint32_t u2, float weight, int32_t type) { zu_scn3d_blend3d(s, u2, type, weight); }

// Negative values count as on too. The scene is dereferenced without a test, which holds because
// the binder answers a null scene before the adapter runs.
int32_t forcehierarchyanim(zu_tscn3d* s, int32_t on)
{
    // Only the bits of ZU_SCN3D_HIERARCHY change. The clearing branch converts the constant to
    // uint32_t before the complement, so the mask is a 32-bit pattern with all the other bits set
    // and the scene's other flags survive.
    if (on) s->flag |= ZU_SCN3D_HIERARCHY;
    else s->flag &= ~uint32_t(ZU_SCN3D_HIERARCHY);
    return 0;
}

// The pointers are arguments 1, 2 and 3, and the row's .byref value 0b1110 sets just these bits.
// All three are written without a null test, so the mask has to go on covering each of them.
void getenvlightcolor(zu_tscn3d* s, float* red, float* green, float* blue)
{
    *red = s->envred;
    *green = s->envgreen;
    *blue = s->envblue;
}

// The operation wants the matrix right after the octree, then the colour, then the camera
// position, with x, y, z and radius last. The camera triple and the x, y, z triple have the same
// type, so the compiler cannot notice an exchange of the two.
int32_t addomnistatic(zu_tscn3d* s, zu_toctree* octree, float camx, float camy, float camz, const zu_tmatrix* camera,
                      int32_t red, int32_t green, int32_t blue, float x, float y, float z, float radius)
{
    return zu_scn3d_addomnistatic(s, octree, camera, red, green, blue, camx, camy, camz, x, y, z, radius);
}

// Script arguments 1 to 3 become 4 to 6 of the operation and the reverse: a direction (0, -1, 0)
// with the colour (255, 128, 0) is forwarded as 255, 128, 0, 0, -1, 0.
int32_t addparallelomnidst(zu_tscn3d* s, float px, float py, float pz, int32_t red, int32_t green, int32_t blue,
                           float x, float y, float z, float radius)
{
    return zu_scn3d_addparallelomnidst(s, red, green, blue, px, py, pz, x, y, z, radius);
}

// Counting the scene as 0, the six arrays from material to render are arguments 5 to 10, the bits
// set in the row's .check value 0b11111100000. A parameter added or removed before material shifts
// the arrays, and the mask must shift with them.
void insertobj3dface(zu_tscn3d* s, int32_t smoothing, int32_t object, int32_t nbchannel, int32_t effectchannel,
                     const int32_t* material, const int32_t* alpha, const int32_t* red, const int32_t* green,
                     const int32_t* blue, const int32_t* render, int32_t twosided)
{
    // Smoothing goes behind object, nbchannel and effectchannel. All four are int32_t, so a wrong
    // order here would compile unnoticed.
    zu_scn3d_insertobj3dface(s, object, nbchannel, effectchannel, smoothing, material, alpha, red, green, blue, render,
                             twosided);
}

// The six integers from material to blue pass in front of the six floats, and the order within
// each group stays the same. Position and size are both float triples, so only their order tells
// them apart.
void createbox(zu_tscn3d* s, const char* name, float x, float y, float z, float sizex, float sizey, float sizez,
               int32_t material, int32_t render, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    zu_scn3d_createbox(s, name, material, render, alpha, red, green, blue, x, y, z, sizex, sizey, sizez);
}

// Here segments belongs to the integers and leads them, right after the name, while the radius
// ends the call: (scene, name, 0, 0, 0, 50, 12, ...) becomes (scene, name, 12, ..., 0, 0, 0, 50).
void createsphere(zu_tscn3d* s, const char* name, float x, float y, float z, float radius, int32_t segments,
                  int32_t material, int32_t render, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    zu_scn3d_createsphere(s, name, segments, material, render, alpha, red, green, blue, x, y, z, radius);
}

// The position is float and the angles are integers: forwarded in script order, a coordinate of
// 10.75 would be cut to 10 and taken for an angle.
void scn3d_twins_setcamera(zu_tscn3d* s, float x, float y, float z, int32_t ax, int32_t ay, int32_t az)
{
    zu_scn3d_setcamera(s, ax, ay, az, x, y, z);
}

// The script's last argument, raytrace, moves up behind passes: (scene, 3, 2.5, 0.75, 1) is
// forwarded as (scene, 3, 1, 2.5, 0.75).
void addradiosity(zu_tscn3d* s, int32_t passes, float factor, float intensity, int32_t raytrace)
{
    zu_scn3d_addradiosity(s, passes, raytrace, factor, intensity);
}

using col3dtest = int32_t (*)(zu_tscn3d*, uint32_t, float*, float*, float*, int32_t*, int32_t*, float*, float*, float*,
                              float, float, float, float);

// The operation is a template argument, so each instantiation is a plain function of its own that
// a table row can name, and one body serves the four tests. Another test with the signature of
// col3dtest would need only a row.
template <col3dtest Test>
int32_t testcol3d(zu_tscn3d* s, int32_t mask, float srcx, float srcy, float srcz, float radius, float* x, float* y,
                  float* z, int32_t* numobj3d, int32_t* numface, float* normx, float* normy, float* normz)
{
    // The cast keeps the bit pattern of the script's signed mask, so -1 becomes 0xffffffff with
    // every bit set. The operation takes the eight result pointers before the start and the
    // radius, the script after them.
    return Test(s, static_cast<uint32_t>(mask), x, y, z, numobj3d, numface, normx, normy, normz, srcx, srcy, srcz,
                radius);
}

// The scene is argument 0, the mask 1, the start 2 to 4 and the radius 5, so the results begin at
// 6. Eight results make eight one bits shifted by 6, which is 0x3fc0.
constexpr uint32_t kCol3dByref = 0xffu << 6;  // arguments 6 to 13

// Bit n of a mask stands for argument n, with the scene as 0: .byref = 0b11111100 marks arguments
// 2 to 7 of zu_scn3d_getcameraanimangle as written back. An .open bit lets a null through, the
// scene for 0b1 and argument 1 for 0b10 as in zu_scn3d_setgeom. ZU_KOSBINDAS takes the script name
// as a string, so one function can stand under two names, as zu_scn3d_addambient does.
const zu_tkosbinding kScn3dTwinsBindings[] = {
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_ginstall),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getparentclass),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setparentclass),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_checkgeom),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_new),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_load),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_loadchunck),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_install),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_uninstall),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_save),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_savechunck),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_free", freescene),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_addref),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getref),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_display),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_updatematrix", updatematrix),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_transform2d),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_blend2d", blend2d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_transform3d),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_blend3d", blend3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_displaytransform),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_rebuildnormal),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_check),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_cleanupfacematerial),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_insertoctree),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_deleteoctree),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_trianglify),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_ngonify),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_sortobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getnbparentobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getindexedparentobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getnbobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getindexedobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getnamedobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_copy),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getobj3dindex),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getobj3dparent),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getobj3dnbchild),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getobj3dchild),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_isparentobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_linkobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_unlinkobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_hierarchyanim),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_forcehierarchyanim", forcehierarchyanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_isanimhierarchised),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_hierarchyquatern),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_unhierarchyquatern),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setcustommatrixtype),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_mergescn3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_copyobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_explodeobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_facemap),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_cubemap),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_spheremap),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_getenvlightcolor", getenvlightcolor, .byref = 0b1110),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setenvlightcolor),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_clearlight),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_addambient),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_addambientdst", zu_scn3d_addambient),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_mulambient),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_mulambientdst", zu_scn3d_mulambient),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_addomni),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_addomnistatic", addomnistatic),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_addomnidst),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_addparallelomnidst", addparallelomnidst),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_addomniraytrace),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_addradiosity", addradiosity),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_smoothlight),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_updatenbmaxanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_exportanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_optimizeanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_weld),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_scale),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_optimizeface),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_insertanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_deleteanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_freeanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getnbcameraanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_insertcameraanimarray),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_insertcameraanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_insertcameraanimangle),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_getcameraanimangle, .byref = 0b11111100),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_deletecameraanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_freecameraanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_insertobj3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_deleteobj3d),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_insertobj3dsimpleface, .open = 0b1),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_insertobj3dface", insertobj3dface, .check = 0b11111100000),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_calculatesphere, .byref = 0b11110),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_calculatebox, .byref = 0b1111110),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_createbox", createbox),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_createsphere", createsphere),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getname),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setname),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getflag),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setflag),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getfield),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_setfield, .open = 0b10),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getmatrix1),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getmatrix2),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getcameraspeed),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setcameraspeed),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getquaternspeed),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setquaternspeed),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getmorphspeed),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setmorphspeed),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getnbmaxanim),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getcount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setcount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_addcount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getcameracount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setcameracount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getquaterncount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setquaterncount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getmorphcount),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setmorphcount),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_getcamera, .byref = 0b1110),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_setcamera", scn3d_twins_setcamera),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_insertmaterial3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_deletematerial3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_replacematerial3d),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_purgematerial3d, .open = 0b1),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getnbmaterial3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getindexedmaterial3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getnamedmaterial3d),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getmaterial3dindex),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getgeom),
    ZU_KOSBINDWITH(kScn3dTwinsSource, zu_scn3d_setgeom, .open = 0b10),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getstaticgeomhandle),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setstaticgeomhandle),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_getdynamicgeomhandle),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_setdynamicgeomhandle),
    ZU_KOSBIND(kScn3dTwinsSource, zu_scn3d_printstatus),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_testcol3dcylindersrc", testcol3d<zu_scn3d_testcol3dcylindersrc>,
                 .byref = kCol3dByref),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_testcol3dcylinderdst", testcol3d<zu_scn3d_testcol3dcylinderdst>,
                 .byref = kCol3dByref),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_testcol3dspheresrc", testcol3d<zu_scn3d_testcol3dspheresrc>,
                 .byref = kCol3dByref),
    ZU_KOSBINDAS(kScn3dTwinsSource, "zu_scn3d_testcol3dspheredst", testcol3d<zu_scn3d_testcol3dspheredst>,
                 .byref = kCol3dByref),
};
// Stops the build when a row is added or lost by accident, so a deliberate change of the table
// changes this number too. It counts rows, not functions: zu_scn3d_addambient counts twice, once
// for each of its names.
static_assert(std::size(kScn3dTwinsBindings) == 137);

}  // namespace

void zu_scn3d_ginstall(zu_tkos* klass)
{
    // The count comes from the array itself and so follows the table. The table has static
    // lifetime, so the pointer stays valid after this call returns.
    zu_kos_registerbindings(klass, kScn3dTwinsBindings, std::size(kScn3dTwinsBindings));
}
