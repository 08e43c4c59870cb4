// The importer's script twins and their registration, in the module's
// order. Every twin reads its arguments by index; a null importer (or, for
// ginstall, a null class) is a script error naming "zu_importer3d" and the
// twin answers 0 without acting. A null scene to merge, field or bitmap is
// passed on. Six operations take their numbers in another order from
// scripts (the camera keys by angle and by target, the object key by
// angles, the face by positions, the face channel and the light): their
// twins are made from a plain function of the script's order.
// zu_importer3d_setparentclass stores a callback that native code calls
// when the importer is destroyed: only null or a function registered as a
// native callback is taken, anything else is a script error.
#include <iterator>

#include "zu_importer3d_internal.h"
#include "zu_kosbinder.h"
#include "zu_plugin.h"

namespace {

// Lets scripts drive the importer through a table that pairs each script name with a native
// function. Most rows bind the native function directly; six go through small wrappers whose
// parameter order is the script's order, because arguments are read by index. The parent class row
// has a handwritten twin, since its third argument is a function pointer that is checked against
// the native callback list before it is stored. Installing means passing the whole table and its
// row count to a script class, and the functions themselves keep no state between calls.
constexpr char kImporter3dTwinsSource[] = "zu_importer3d";
// A bit mask in which bit n stands for parameter n counted from 0, so 2u is bit 1, the argument
// just after the importer. Rows that set it as .open let that argument be null, while the importer
// at bit 0 is still required.
constexpr uint32_t kImporter3dTwinsSecond = 2u;  // parameter 1

// Scripts give the position first and the angles after it; the native call wants the angles first.
// A script call with 1.5, 2.5, 3.5, 10, 20, 30 arrives as angles 10, 20, 30 and position 1.5, 2.5,
// 3.5. Integers and floats convert into each other silently, so a swapped argument here would
// still compile.
void importer3dtwins_sceneinsertcameraangle(zu_timporter3d* importer, float x, float y, float z, int32_t angle1,
                                            int32_t angle2, int32_t angle3)
{
    zu_importer3d_sceneinsertcameraangle(importer, angle1, angle2, angle3, x, y, z);
}

// The roll comes last from scripts and second in the native call. The eye and target keep their
// relative order, so only the roll moves in front of the six coordinates.
void importer3dtwins_sceneinsertcameratarget(zu_timporter3d* importer, float eyex, float eyey, float eyez,
                                             float targetx, float targety, float targetz, int32_t roll)
{
    zu_importer3d_sceneinsertcameratarget(importer, roll, eyex, eyey, eyez, targetx, targety, targetz);
}

// Same reordering as for the camera key by angles, applied to an animation key of an object:
// position then angles from the script, angles then position to the importer. Changing this
// parameter list changes what existing scripts must pass.
void importer3dtwins_objinsertanimangle(zu_timporter3d* importer, float x, float y, float z, int32_t angle1,
                                        int32_t angle2, int32_t angle3)
{
    zu_importer3d_objinsertanimangle(importer, angle1, angle2, angle3, x, y, z);
}

// The material name is the eleventh argument from a script but the second of the native call. The
// nine coordinates keep their order, three for each corner; since they are all floats, the
// compiler can't notice two of them exchanged.
void importer3dtwins_faceinsert(zu_timporter3d* importer, float x1, float y1, float z1, float x2, float y2, float z2,
                                float x3, float y3, float z3, const char* material)
{
    zu_importer3d_faceinsert(importer, material, x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

// Scripts give the three texture coordinate pairs first, then the four values and the two texts.
// The native call takes the values and texts first and the pairs last, still as u1, v1, u2, v2,
// u3, v3.
void importer3dtwins_faceinsertchannel(zu_timporter3d* importer, float u1, float v1, float u2, float v2, float u3,
                                       float v3, int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                       const char* texture, const char* render)
{
    zu_importer3d_faceinsertchannel(importer, value1, value2, value3, value4, texture, render, u1, v1, u2, v2, u3, v3);
}

// Scripts put the position and radius before the colour, the native call puts the colour first.
// For example "lamp", 1, 2, 3, 50, 255, 128, 0 becomes the colour 255, 128, 0 followed by the
// position 1, 2, 3 and the radius 50.
void importer3dtwins_lightinsert(zu_timporter3d* importer, const char* name, float x, float y, float z, float radius,
                                 int32_t red, int32_t green, int32_t blue)
{
    zu_importer3d_lightinsert(importer, name, red, green, blue, x, y, z, radius);
}

// True for null and for a function of the native callback list.
bool importer3dtwins_knowncallback(void* callback)
{
    // Null is accepted before the search, so a script can pass no callback at all.
    if (!callback) return true;
    const int32_t n = zu_plugin_callbackgetnbfunction();
    for (int32_t i = 0; i < n; ++i) {
        // The lookup writes the entry's name here along with the address; only the address is
        // compared.
        char name[512] = {};
        // Reset for each index, so an entry that yields no address stays null. It can't match by
        // accident, because a null callback has already returned above.
        void* function = nullptr;
        zu_plugin_callbackgetindexedfunction(i, name, &function);
        if (function == callback) return true;
    }
    return false;
}

// Written by hand because the callback needs a check that the macro rows don't show. The three
// pointers start as null, so an argument that is not filled in counts as null. The twin returns 0
// both after an error and after success, so a script can't tell them apart by the result.
int32_t importer3dtwins_setparentclass()
{
    void* importer = nullptr;
    void* owner = nullptr;
    void* callback = nullptr;
    zu_kos_getargumentvoid(0, &importer);
    zu_kos_getargumentvoid(1, &owner);
    zu_kos_getargumentvoid(2, &callback);
    // Both conditions are tested before anything is stored, so a refused call leaves the
    // importer's former parent class and callback in place. The owner isn't tested: a null owner
    // is passed on.
    if (!importer || !importer3dtwins_knowncallback(callback)) {
        zu_kostools_error(kImporter3dTwinsSource, __LINE__);
        return 0;
    }
    // The cast from a plain address to a function pointer type comes only after the address was
    // found in the callback list or was null. Moving it ahead of the check would let a script
    // store an arbitrary number that native code later calls as a function.
    zu_importer3d_setparentclass(static_cast<zu_timporter3d*>(importer), owner,
                                 reinterpret_cast<zu_timporter3drelease>(callback));
    return 0;
}

// ZU_KOSBIND rows take the script name from the function's own name. ZU_KOSBINDAS rows spell the
// name out, because the bound function is a wrapper with another name that scripts shouldn't see.
// ZU_KOSBINDWITH rows add the mask of arguments that may be null. The parent class row is built
// directly, with its own twin and one type letter for each of the three arguments it reads.
const zu_tkosbinding kImporter3dTwinsBindings[] = {
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_ginstall),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_getparentclass),
    zu_kosbindingrow("zu_importer3d_setparentclass", &importer3dtwins_setparentclass, "aaa"),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_new),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_free),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_addref),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_getref),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_convert),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_usefield),
    ZU_KOSBINDWITH(kImporter3dTwinsSource, zu_importer3d_insertfield, .open = kImporter3dTwinsSecond),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_updatefield),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_editfield),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_getfield),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetname),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesettargetfile),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesettargetworld3dfile),
    ZU_KOSBINDWITH(kImporter3dTwinsSource, zu_importer3d_scenesetfield, .open = kImporter3dTwinsSecond),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetoptimizationlevel),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetwelding),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetngonify),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetoctree),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetweldingsize),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetxyzcenter),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetycenter),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetpivotcenter),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesettexturecompression),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetlightraytracing),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetlightradiosity),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetfastradiosity),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetscale),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetradiosityiteration),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetradiosityradius),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetradiosityattenuation),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetcameraspeed),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetquaternspeed),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetmorphspeed),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetambientlight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetreleaselight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetsmoothlight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetforcenormal),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetpreserveemptyobject),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetreleasefirstframe),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesetcrunch),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_scenesethierarchisedanimation),
    ZU_KOSBINDWITH(kImporter3dTwinsSource, zu_importer3d_scenemergescene, .open = kImporter3dTwinsSecond),
    ZU_KOSBINDAS(kImporter3dTwinsSource, "zu_importer3d_sceneinsertcameraangle", importer3dtwins_sceneinsertcameraangle),
    ZU_KOSBINDAS(kImporter3dTwinsSource, "zu_importer3d_sceneinsertcameratarget", importer3dtwins_sceneinsertcameratarget),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_sceneinsertcameraquatern),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialinsert),
    ZU_KOSBINDWITH(kImporter3dTwinsSource, zu_importer3d_materialinsertchannel, .open = kImporter3dTwinsSecond),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetparent),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetcollisionid),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsethidden),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetlod),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetobjdynamic),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetzlimit),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsettwosided),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialseteffectchannel),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetsmoothinggroup),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetsmoothlight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetsimplelight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetsprite),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetfacemap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetcubemap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetspheremap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetforcenormal),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetenvlight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetenvmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetrefmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetabsmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetembossbumpmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetmipmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetfiltering),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetcompression),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetdynamic),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetanimblock),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetanimscroll),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetanimwave),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_materialsetanimtexture),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objinsert),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objinsertchannel),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetparent),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetcollisionid),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetempty),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsethidden),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetlod),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetdynamic),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetzlimit),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetexplode),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsettwosided),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objseteffectchannel),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetsmoothlight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetsimplelight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetsprite),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetfacemap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetcubemap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetspheremap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetforcenormal),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetenvlight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetenvmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetrefmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetabsmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objsetembossbumpmap),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objinsertanimquatern),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_objinsertanimmatrix),
    ZU_KOSBINDAS(kImporter3dTwinsSource, "zu_importer3d_objinsertanimangle", importer3dtwins_objinsertanimangle),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_vertexinsert),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_vertexweight),
    ZU_KOSBINDAS(kImporter3dTwinsSource, "zu_importer3d_faceinsert", importer3dtwins_faceinsert),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_faceinsertindexed),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_faceweight),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_facesetcolor),
    ZU_KOSBINDAS(kImporter3dTwinsSource, "zu_importer3d_faceinsertchannel", importer3dtwins_faceinsertchannel),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_facesettwosided),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_faceseteffectchannel),
    ZU_KOSBIND(kImporter3dTwinsSource, zu_importer3d_facesetsmoothinggroup),
    ZU_KOSBINDAS(kImporter3dTwinsSource, "zu_importer3d_lightinsert", importer3dtwins_lightinsert),
};
// Stops the build when a row is added or dropped without changing this number, so a row lost in an
// edit doesn't go unnoticed until a script fails to find its function.
static_assert(std::size(kImporter3dTwinsBindings) == 117);

}  // namespace

// Also the first row of the table, so a script can install the importer's functions into a class
// itself. The table has static storage, so its rows stay valid for the whole run of the program.
void zu_importer3d_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kImporter3dTwinsBindings, std::size(kImporter3dTwinsBindings));
}
