// Script twins of the render batch sets. A null first handle is a script
// error answered with 0 (0.0 for the alpha); the getters of position, colour
// and texture coordinates write into the by-reference arguments after the
// vertex.
#include "zu_geom_twins.h"

#include <iterator>

#include "zu_geom.h"
#include "zu_geom_build.h"
#include "zu_geom_chunk.h"
#include "zu_kosbinder.h"

namespace {

// Makes the render batch set functions callable from scripts. Each row of a constant table ties
// one function to the source name, and zu_geom_ginstall passes the whole table to the script
// binder in a single call. The work stays in the functions themselves; what is decided here is
// which of them scripts can reach and which of their arguments get special treatment. The install
// function is itself the first row.
constexpr char kGeomTwinsSource[] = "zu_geom";

// The masks count arguments from bit 0, which is the first handle. In .byref, 0b1110 therefore
// marks arguments 1 to 3, the three values of a position or colour after the vertex, and 0b110
// marks arguments 1 and 2, the two texture coordinates. By the same count .open = 0b10 picks
// argument 1, which is the scene in zu_geom_updatescn3d. A change to the parameter order of one of
// these functions has to be followed in its mask.
const zu_tkosbinding kGeomTwinsBindings[] = {
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_ginstall),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_getparentclass),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_setparentclass),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_new),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_load),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_loadchunck),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_save),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_savechunck),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_free),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_addref),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_getref),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_updatescn3d, .open = 0b10),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_freevertex),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_getscn3d),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_getnbmesh),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_getindexedmesh),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_meshfreevertex),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_meshgetnumobj3d),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_meshgetobj3d),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_meshgetnbface),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_meshgetnbtriangle),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_meshgetnbfacelist),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_meshgetindexedfacelist),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_getnextfacelist),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetrender),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetnummaterial3d),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetmaterial3d),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetalpha),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetnbtriangle),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetnbfan),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetnbstrip),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetindexedtriangle),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetindexedfan),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetindexedstrip),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgettriangleprimitivecount),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetfanprimitivecount),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetstripprimitivecount),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgettriangleid),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistsettriangleid),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetfanid),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistsetfanid),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetstripid),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistsetstripid),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgettrianglepointer),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistsettrianglepointer),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetfanpointer),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistsetfanpointer),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistgetstrippointer),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistsetstrippointer),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_facelistshader),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_vertexgetflag),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_vertexgetfaceindex),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_vertexgetpointfaceindex),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_vertexgetpointindex),
    ZU_KOSBIND(kGeomTwinsSource, zu_geom_vertexgetchannel),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_vertexgetpos, .byref = 0b1110),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_vertexgetcolor, .byref = 0b1110),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_vertexgetcoordmap, .byref = 0b110),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_vertexgetpospointer, .open = 0b10),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_vertexgetfacecolorpointer, .open = 0b10),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_vertexgetcolorpointer, .open = 0b10),
    ZU_KOSBINDWITH(kGeomTwinsSource, zu_geom_vertexgetcoordmappointer, .open = 0b10),
};
// Adding or dropping a row stops the build until this number is changed too, and the count given
// in the header should change with it. Only the number of rows is checked, not which functions
// they name.
static_assert(std::size(kGeomTwinsBindings) == 62);

}  // namespace

void zu_geom_ginstall(zu_tkos* klass)
{
    // The class goes on as it came, null included. The table has static storage, so its rows stay
    // valid after this call, and std::size follows the array without a separate count to maintain.
    zu_kos_registerbindings(klass, kGeomTwinsBindings, std::size(kGeomTwinsBindings));
}
