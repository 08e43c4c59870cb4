// Script twins of the mesh objects. A null object (or any other null handle)
// is a script error named after the module with the twin's line, answered
// with 0 (0.0 for zu_obj3d_getsphere); indices out of range are the
// operations' to handle, without a report. Getters write their results into
// the by-reference arguments that follow the object, the face and the corner
// (the colour bytes as integers).
//
// Differences from the operations: the pivot twins pass a null object on
// without a report; zu_obj3d_snapobj3d reports only a null first object;
// zu_obj3d_setfield stores the address given, also null;
// zu_obj3d_getpointfacecoordmap takes (object, face, corner, channel) and
// writes u and v into arguments 4 and 5; the inside tests take the six
// coordinates before the steps.
#include "zu_obj3d_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_effect.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_tracks.h"
#include "zu_obj3d_transform.h"
#include "zu_obj3d_weld.h"

namespace {

// Exposes the mesh object operations to scripts through one constant table that is handed to the
// script class on installation. Each row ties a function to a script name and, where needed, to
// bit masks saying which arguments are written back and which may be null. Most rows bind the
// operation directly; small adapters stand in where the script's argument order differs from the
// operation's. No object state is kept here, so a change to an operation's parameters has to be
// matched by its row's masks or its adapter. The name in this constant goes with the rows as their
// source name.
constexpr char kObj3dTwinsSource[] = "zu_obj3d";

// Scripts give the corner before the channel, while the operation wants the channel first, so the
// two are swapped on the way through. A script call with face 5, corner 2, channel 0 reaches the
// operation as 5, 0, 2. Both are plain integers, so the compiler would not notice if the swap were
// lost; the call would simply read another corner and channel.
void getpointfacecoordmap(zu_tobj3d* o, int32_t face, int32_t corner, int32_t channel, float* u, float* v)
{
    zu_obj3d_getpointfacecoordmap(o, face, channel, corner, u, v);
}

// Moves the step count from the end of the script's argument list to the place right after the
// object, where the operation expects it. The six coordinates keep their order. Integers and
// floats convert into each other implicitly, so a misplaced argument here would still compile and
// only show up as a wrong test result.
int32_t testcol3dinsidesrc(zu_tobj3d* o, float x0, float y0, float z0, float x1, float y1, float z1, int32_t steps)
{
    return zu_obj3d_testcol3dinsidesrc(o, steps, x0, y0, z0, x1, y1, z1);
}

// The same reordering for the test on the destination points. It stays a separate function because
// each table row needs its own target; a change to the script's argument order has to be made in
// both adapters.
int32_t testcol3dinsidedst(zu_tobj3d* o, float x0, float y0, float z0, float x1, float y1, float z1, int32_t steps)
{
    return zu_obj3d_testcol3dinsidedst(o, steps, x0, y0, z0, x1, y1, z1);
}

// In these masks bit i stands for argument i, counted from 0 with the object as argument 0. The
// value 0b1110 therefore marks arguments 1, 2 and 3, as in zu_obj3d_getpos. A mask must follow the
// parameter list of the function actually bound, which for an adapter is the adapter's own list
// and not the operation's.
constexpr uint32_t kXyz1 = 0b1110;     // x, y, z out after the object
// One index moves the results up by one place: in zu_obj3d_getpointsrc3d argument 1 names the
// point and arguments 2 to 4 receive the coordinates.
constexpr uint32_t kXyz2 = 0b11100;    // after the object and an index
// For zu_obj3d_getindexedmorphanim arguments 1 and 2 are the target and the point, so x, y and z
// are arguments 3, 4 and 5.
constexpr uint32_t kXyz3 = 0b111000;   // after the object and two indices
// Starts at the same argument as kXyz3 but covers one more, arguments 3 to 6. Using kXyz3 for a
// colour getter would leave the fourth byte unmarked.
constexpr uint32_t kBytes = 0b1111000; // four colour bytes after face and channel or corner

// The open mask counts arguments like the by-reference masks and lists those that may be null
// without a script error. Bit 0 on the pivot rows lets a null object through; bit 1 on
// zu_obj3d_snapobj3d and zu_obj3d_setfield frees only the second argument, so a null object is
// still reported there. zu_obj3d_calculatebox marks arguments 1 to 6 for its six results. The
// quaternion key readers and writers take a whole key by address and need no mask. Adapter rows
// spell out the script name, since the adapter's own name lacks the prefix.
const zu_tkosbinding kObj3dTwinsBindings[] = {
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_ginstall),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getparentclass),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setparentclass),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_makepointer),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_weld),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_snapobj3d, .open = 0b10),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_scale),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_changepivot, .open = 0b1),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_centerpivot, .open = 0b1),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_centerpivoty, .open = 0b1),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_insertanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_deleteanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_freeanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_insertquaternanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_deletequaternanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_freequaternanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getnbquaternanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getindexedquaternanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setindexedquaternanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_insertmorphanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_insertmorphanimobj3d),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_deletemorphanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_freemorphanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getnbmorphanim),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getindexedmorphanim, .byref = kXyz3),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setindexedmorphanim),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_facemap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_cubemap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_spheremap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_sortface),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_smoothlight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getname),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setname),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getfield),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_setfield, .open = 0b10),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getpos, .byref = kXyz1),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setpos),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getsphere),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getspherepos, .byref = kXyz1),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getsize, .byref = kXyz1),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getposdst, .byref = kXyz1),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getsphereposdst, .byref = kXyz1),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getmatrix),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getabspos, .byref = kXyz1),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getabsmatrix),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_insertcustommatrix),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_deletecustommatrix),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getcustommatrix),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_isdisplay),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_hide),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unhide),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_ishided),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setsprite),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_resetsprite),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_issprite),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setstaticgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetstaticgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_isstaticgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setdynamicgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetdynamicgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_isdynamicgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfastgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetfastgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_isfastgeom),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_isdynamiclightset),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_isresetdynamiclightset),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_isdynamicuvset),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getforcenormal),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setforcenormal),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getenvlight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setenvlight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetenvlight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getenvmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setenvmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetenvmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getrefmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setrefmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetrefmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getabsmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setabsmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetabsmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getembossbumpmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setembossbumpmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetembossbumpmap),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getsmoothlight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setsmoothlight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetsmoothlight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getsimplelight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setsimplelight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_unsetsimplelight),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setmarker),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_resetmarker),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_ismarker),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getcollisionid),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setcollisionid),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getlod),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setlod),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getdynamic),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setdynamic),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getzlimit),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setzlimit),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_calculatebox, .byref = 0b1111110),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_insertpoint),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_deletepoint),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getnbpoint),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getpointsrc3d, .byref = kXyz2),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setpointsrc3d),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getpointdst3d, .byref = kXyz2),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setpointdst3d),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getpointdst2d, .byref = kXyz2),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setpointdst2d),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getnormalsrc, .byref = kXyz2),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setnormalsrc),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getnormaldst, .byref = kXyz2),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setnormaldst),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getnbtriangle),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_insertface),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_deleteface),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getnbface),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getfacerender),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfacerender),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getfacenbchannel),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfacenbchannel),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getfaceeffectchannel),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfaceeffectchannel),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getfacesmoothinggroup),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfacesmoothinggroup),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getfacecolor, .byref = kBytes),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfacecolor),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getfacematerial),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfacematerial),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getfaceflag),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setfaceflag),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getfacecenter, .byref = kXyz2),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_deletefacepoint),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getnbpointface),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getpointface, .byref = kXyz3),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getnormalfacepoint, .byref = kXyz3),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getnormalface, .byref = kXyz2),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_getpointfaceindex),
    ZU_KOSBINDAS(kObj3dTwinsSource, "zu_obj3d_getpointfacecoordmap", getpointfacecoordmap, .byref = 0b110000),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setpointfacecoordmap),
    ZU_KOSBINDWITH(kObj3dTwinsSource, zu_obj3d_getpointfacecolor, .byref = kBytes),
    ZU_KOSBIND(kObj3dTwinsSource, zu_obj3d_setpointfacecolor),
    ZU_KOSBINDAS(kObj3dTwinsSource, "zu_obj3d_testcol3dinsidesrc", testcol3dinsidesrc),
    ZU_KOSBINDAS(kObj3dTwinsSource, "zu_obj3d_testcol3dinsidedst", testcol3dinsidedst),
};
// Adding or removing a row stops the build until this number is changed too, so a row lost in an
// edit or merge is noticed. It counts rows only: a wrong mask, or one row replaced by a duplicate
// of another, still passes.
static_assert(std::size(kObj3dTwinsBindings) == 146);

}  // namespace

// Also the first row of the table, so it has to be declared in a header before the table even
// though its body stands below it. Nothing here guards against a second call for the same class.
void zu_obj3d_ginstall(zu_tkos* klass)
{
    // The row count is taken from the array itself and follows the table without further edits.
    // The table has static storage, so its rows remain valid after this function returns.
    zu_kos_registerbindings(klass, kObj3dTwinsBindings, std::size(kObj3dTwinsBindings));
}
