// Render batch sets (see zu_geom.h): lifetime, hand building and the
// accessors.
#include "zu_geom.h"

#include <cstring>

#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_obj3d.h"
#include "zu_mem.h"
#include "zu_xarray.h"

namespace {

// Builds, walks and frees a tree of arrays: a set holds meshes, a mesh holds face lists, and a
// face list holds three vertex arrays. The append helpers work from the top down, each needing the
// row that the one above returned, while freeing works from the bottom up once the owner count
// runs out. Row lookups go through one range-checked helper that answers null for a missing array
// or a bad index. The accessors that point into the bound object first check that the vertex still
// matches it.
template <typename T>
T* cell(zu_txarray* x, int32_t n)
{
    if (!x || n < 0 || n >= zu_xarray_getnbcell(x)) return nullptr;
    return static_cast<T*>(zu_xarray_getcell(x, n, 0));
}

// A missing array counts as empty, which lets the loops below run on freed lists without a test of
// their own.
int32_t count(zu_txarray* x) { return x ? zu_xarray_getnbcell(x) : 0; }

// Any value of which other than 0 or 1 selects the strips.
zu_txarray* vertices(zu_tgeomfacelist* list, int32_t which)
{
    if (!list) return nullptr;
    return which == 0 ? list->triangle : (which == 1 ? list->fan : list->strip);
}

// Counts the vertices of the primitive that starts at n, up to the next flag 0 or the end of the
// array. For flags 0, 1, 1, 0, 1 it answers 3 at n = 0 and 2 at n = 3, but 0 at n = 1, which is
// inside a primitive.
int32_t primitivecount(zu_txarray* x, int32_t n)
{
    const zu_tgeomvertex* v = cell<zu_tgeomvertex>(x, n);
    if (!v || v->flag != 0) return 0;
    int32_t k = 1;
    while (const zu_tgeomvertex* w = cell<zu_tgeomvertex>(x, n + k)) {
        if (w->flag == 0) break;
        ++k;
    }
    return k;
}

// Takes the pointer by reference and clears it, so freeing the same list again does nothing.
void freelist(zu_txarray*& x)
{
    if (x) zu_xarray_freedebug(x, __FILE__, __LINE__);
    x = nullptr;
}

// The corner record of a vertex, null unless the vertex fits the object.
zu_tobj3dpointface* corner(zu_tgeommesh* mesh, zu_tgeomvertex* v)
{
    if (!zu_geom_vertexfits(mesh, v)) return nullptr;
    zu_tobj3d* o = mesh->obj3d;
    // The vertex counts corners within its face, while the object keeps all corners in one array:
    // first corner 12 and pointfaceindex 2 give corner 14.
    return &o->corner[int64_t(o->face[v->faceindex].firstcorner) + v->pointfaceindex];
}

}  // namespace

// Each index is checked before it is used to read the next record: face, then corner, then point.
// Keep that order when adding tests.
int32_t zu_geom_vertexfits(zu_tgeommesh* mesh, zu_tgeomvertex* v)
{
    if (!mesh || !v || !mesh->obj3d) return 0;
    const zu_tobj3d* o = mesh->obj3d;
    if (!o->face || !o->corner || v->faceindex < 0 || v->faceindex >= o->nbface) return 0;
    const zu_tobj3dface& f = o->face[v->faceindex];
    if (v->pointfaceindex < 0 || v->pointfaceindex >= f.nbcorner) return 0;
    // Summed in 64 bits so that a large first corner cannot wrap into range.
    const int64_t c = int64_t(f.firstcorner) + v->pointfaceindex;
    if (c >= o->nbcorner) return 0;
    // The vertex and its corner both name a point, and the two must agree. This refuses a vertex
    // whose indices are in range but which belongs to other geometry.
    if (v->pointindex < 0 || v->pointindex >= o->nbpoint || uint32_t(v->pointindex) != o->corner[c].point) return 0;
    return v->channel >= 0 && v->channel < 4 ? 1 : 0;
}

zu_tgeom* zu_geom_create(zu_tscn3d* scene)
{
    // The cleared record starts with a count of 0, and a release frees below 0, so a new set goes
    // on its first free unless references were added.
    auto* g = static_cast<zu_tgeom*>(zu_mem_clearallocdebug(sizeof(zu_tgeom), __FILE__, __LINE__));
    if (!g) return nullptr;
    g->scn3d = scene;
    // The result is not tested here; with a null array the set is still returned, and
    // zu_geom_addmesh answers null for it.
    g->mesh = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeommesh)), __FILE__, __LINE__);
    return g;
}

zu_tgeommesh* zu_geom_addmesh(zu_tgeom* geom, zu_tobj3d* object, int32_t numobj3d)
{
    if (!geom || !geom->mesh) return nullptr;
    auto* m = static_cast<zu_tgeommesh*>(zu_xarray_insertcellenddebug(geom->mesh, __FILE__, __LINE__));
    if (!m) return nullptr;
    m->numobj3d = numobj3d;
    m->obj3d = object;
    // The face count is taken once and does not follow later changes to the object.
    m->nbface = object ? object->nbface : 0;
    m->facelist = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomfacelist)), __FILE__, __LINE__);
    return m;
}

zu_tgeomfacelist* zu_geom_meshaddfacelist(zu_tgeommesh* mesh, int32_t render, zu_tmaterial3d* material, float alpha)
{
    if (!mesh || !mesh->facelist) return nullptr;
    auto* l = static_cast<zu_tgeomfacelist*>(zu_xarray_insertcellenddebug(mesh->facelist, __FILE__, __LINE__));
    if (!l) return nullptr;
    l->render = render;
    l->material3d = material;
    // The link back to the array lets zu_geom_getnextfacelist find the neighbour from the row
    // alone.
    l->owner = mesh->facelist;
    l->alpha = alpha;
    // The three lists start empty. If one is null, adding a vertex to it answers null and its
    // count reads 0.
    l->triangle = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomvertex)), __FILE__, __LINE__);
    l->fan = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomvertex)), __FILE__, __LINE__);
    l->strip = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomvertex)), __FILE__, __LINE__);
    return l;
}

zu_tgeomvertex* zu_geom_facelistaddvertex(zu_tgeomfacelist* list, int32_t which, const zu_tgeomvertex& vertex)
{
    zu_txarray* x = vertices(list, which);
    if (!x) return nullptr;
    auto* v = static_cast<zu_tgeomvertex*>(zu_xarray_insertcellenddebug(x, __FILE__, __LINE__));
    // The vertex is copied in without a check against the object; its indices are tested only when
    // a pointer accessor uses them.
    if (v) *v = vertex;
    return v;
}

// Drops the vertices but keeps the face list rows, so render mode, material and alpha stay
// readable while the vertex counts become 0.
void zu_geom_meshfreevertex(zu_tgeommesh* mesh)
{
    if (!mesh) return;
    for (int32_t i = 0; i < count(mesh->facelist); ++i) {
        // The index is below the count, so the row needs no null test.
        zu_tgeomfacelist* l = cell<zu_tgeomfacelist>(mesh->facelist, i);
        freelist(l->triangle);
        freelist(l->fan);
        freelist(l->strip);
    }
}

void zu_geom_freevertex(zu_tgeom* geom)
{
    // A null set has 0 meshes, so the loop does not run.
    for (int32_t i = 0; i < zu_geom_getnbmesh(geom); ++i) zu_geom_meshfreevertex(zu_geom_getindexedmesh(geom, i));
}

void zu_geom_free(zu_tgeom* geom)
{
    if (!geom) return;
    // While other references remain, the call ends here and the set stays whole.
    if (!zu_owner_release(geom)) return;
    for (int32_t i = 0; i < zu_geom_getnbmesh(geom); ++i) {
        zu_tgeommesh* m = zu_geom_getindexedmesh(geom, i);
        // The vertex lists are reached through the face list rows, and those through the mesh
        // rows, so children must be freed before the array that holds them. The scene, the objects
        // and the materials are only referenced and are left alone.
        zu_geom_meshfreevertex(m);
        freelist(m->facelist);
    }
    freelist(geom->mesh);
    zu_mem_deallocdebug(geom, __FILE__, __LINE__);
}

int32_t zu_geom_addref(zu_tgeom* geom) { return zu_owner_addcount(geom); }
int32_t zu_geom_getref(zu_tgeom* geom) { return zu_owner_getref(geom); }
ZU_OWNER_PARENTCLASS(zu_geom, zu_tgeom, void*)

zu_tscn3d* zu_geom_getscn3d(zu_tgeom* geom) { return geom ? geom->scn3d : nullptr; }
int32_t zu_geom_getnbmesh(zu_tgeom* geom) { return geom ? count(geom->mesh) : 0; }
zu_tgeommesh* zu_geom_getindexedmesh(zu_tgeom* geom, int32_t n) { return geom ? cell<zu_tgeommesh>(geom->mesh, n) : nullptr; }
zu_tobj3d* zu_geom_meshgetobj3d(zu_tgeommesh* mesh) { return mesh ? mesh->obj3d : nullptr; }
int32_t zu_geom_meshgetnumobj3d(zu_tgeommesh* mesh) { return mesh ? mesh->numobj3d : 0; }
int32_t zu_geom_meshgetnbface(zu_tgeommesh* mesh) { return mesh ? mesh->nbface : 0; }
int32_t zu_geom_meshgetnbtriangle(zu_tgeommesh* mesh) { return mesh ? mesh->nbtriangle : 0; }
int32_t zu_geom_meshgetnbfacelist(zu_tgeommesh* mesh) { return mesh ? count(mesh->facelist) : 0; }
zu_tgeomfacelist* zu_geom_meshgetindexedfacelist(zu_tgeommesh* mesh, int32_t n)
{
    return mesh ? cell<zu_tgeomfacelist>(mesh->facelist, n) : nullptr;
}
zu_tgeomfacelist* zu_geom_getnextfacelist(zu_tgeomfacelist* list)
{
    if (!list || !list->owner) return nullptr;
    // Finds the row's position from its address, so list must be the row itself and not a copy of
    // it. A negative index means it is not in the array, and one past the last row becomes null in
    // cell.
    const int32_t i = zu_xarray_getcellindex(list->owner, list);
    return i < 0 ? nullptr : cell<zu_tgeomfacelist>(list->owner, i + 1);
}
int32_t zu_geom_facelistgetrender(zu_tgeomfacelist* list) { return list ? list->render : 0; }
int32_t zu_geom_facelistgetnummaterial3d(zu_tgeomfacelist* list) { return list ? list->nummaterial3d : 0; }
zu_tmaterial3d* zu_geom_facelistgetmaterial3d(zu_tgeomfacelist* list) { return list ? list->material3d : nullptr; }
float zu_geom_facelistgetalpha(zu_tgeomfacelist* list) { return list ? list->alpha : 0.0f; }
// This counts vertices, not primitives: two separate triangles answer 6. The fan and strip counts
// work the same way.
int32_t zu_geom_facelistgetnbtriangle(zu_tgeomfacelist* list) { return count(vertices(list, 0)); }
int32_t zu_geom_facelistgetnbfan(zu_tgeomfacelist* list) { return count(vertices(list, 1)); }
int32_t zu_geom_facelistgetnbstrip(zu_tgeomfacelist* list) { return count(vertices(list, 2)); }
// n is a vertex position in the whole list, not a primitive number.
zu_tgeomvertex* zu_geom_facelistgetindexedtriangle(zu_tgeomfacelist* list, int32_t n)
{
    return cell<zu_tgeomvertex>(vertices(list, 0), n);
}
zu_tgeomvertex* zu_geom_facelistgetindexedfan(zu_tgeomfacelist* list, int32_t n) { return cell<zu_tgeomvertex>(vertices(list, 1), n); }
zu_tgeomvertex* zu_geom_facelistgetindexedstrip(zu_tgeomfacelist* list, int32_t n)
{
    return cell<zu_tgeomvertex>(vertices(list, 2), n);
}
// Adding the answer to n gives the first vertex of the next primitive, so a caller can walk the
// list from 0 until the answer is 0.
int32_t zu_geom_facelistgettriangleprimitivecount(zu_tgeomfacelist* list, int32_t n) { return primitivecount(vertices(list, 0), n); }
int32_t zu_geom_facelistgetfanprimitivecount(zu_tgeomfacelist* list, int32_t n) { return primitivecount(vertices(list, 1), n); }
int32_t zu_geom_facelistgetstripprimitivecount(zu_tgeomfacelist* list, int32_t n) { return primitivecount(vertices(list, 2), n); }
// The three pointers and three ids are only stored for the caller. Freeing the vertex lists or the
// set does not release what they refer to.
void* zu_geom_facelistgettrianglepointer(zu_tgeomfacelist* list) { return list ? list->trianglepointer : nullptr; }
void zu_geom_facelistsettrianglepointer(zu_tgeomfacelist* list, void* pointer)
{
    if (list) list->trianglepointer = pointer;
}

void* zu_geom_facelistgetfanpointer(zu_tgeomfacelist* list) { return list ? list->fanpointer : nullptr; }
void zu_geom_facelistsetfanpointer(zu_tgeomfacelist* list, void* pointer)
{
    if (list) list->fanpointer = pointer;
}
void* zu_geom_facelistgetstrippointer(zu_tgeomfacelist* list) { return list ? list->strippointer : nullptr; }
void zu_geom_facelistsetstrippointer(zu_tgeomfacelist* list, void* pointer)
{
    if (list) list->strippointer = pointer;
}
int32_t zu_geom_facelistgettriangleid(zu_tgeomfacelist* list) { return list ? list->triangleid : 0; }
void zu_geom_facelistsettriangleid(zu_tgeomfacelist* list, int32_t id)
{
    if (list) list->triangleid = id;
}
int32_t zu_geom_facelistgetfanid(zu_tgeomfacelist* list) { return list ? list->fanid : 0; }
void zu_geom_facelistsetfanid(zu_tgeomfacelist* list, int32_t id)
{
    if (list) list->fanid = id;
}
int32_t zu_geom_facelistgetstripid(zu_tgeomfacelist* list) { return list ? list->stripid : 0; }
void zu_geom_facelistsetstripid(zu_tgeomfacelist* list, int32_t id)
{
    if (list) list->stripid = id;
}

void zu_geom_facelistshader(zu_tgeomfacelist* list)
{
    // A null list leaves the driver's current shader as it was.
    if (list) zu_driver_render3dshader(list->material3d, zu_ftoi(list->alpha), list->render, 0);
}

int32_t zu_geom_vertexgetflag(zu_tgeomvertex* vertex) { return vertex ? vertex->flag : 0; }
int32_t zu_geom_vertexgetchannel(zu_tgeomvertex* vertex) { return vertex ? vertex->channel : 0; }
int32_t zu_geom_vertexgetfaceindex(zu_tgeomvertex* vertex) { return vertex ? vertex->faceindex : 0; }
int32_t zu_geom_vertexgetpointfaceindex(zu_tgeomvertex* vertex) { return vertex ? vertex->pointfaceindex : 0; }
int32_t zu_geom_vertexgetpointindex(zu_tgeomvertex* vertex) { return vertex ? vertex->pointindex : 0; }

void zu_geom_vertexgetpos(zu_tgeomvertex* v, float* x, float* y, float* z)
{
    // Null outputs are skipped, and a null vertex writes zeros, so the caller's variables are set
    // in either case.
    if (x) *x = v ? v->pos[0] : 0.0f;
    if (y) *y = v ? v->pos[1] : 0.0f;
    if (z) *z = v ? v->pos[2] : 0.0f;
}

void zu_geom_vertexgetcolor(zu_tgeomvertex* v, float* red, float* green, float* blue)
{
    if (red) *red = v ? v->color[0] : 0.0f;
    if (green) *green = v ? v->color[1] : 0.0f;
    if (blue) *blue = v ? v->color[2] : 0.0f;
}

void zu_geom_vertexgetcoordmap(zu_tgeomvertex* v, float* u, float* w)
{
    if (u) *u = v ? v->coordmap[0] : 0.0f;
    if (w) *w = v ? v->coordmap[1] : 0.0f;
}

float* zu_geom_vertexgetpospointer(zu_tgeommesh* mesh, zu_tgeomvertex* v)
{
    // The fit test does not cover the transformed points, so they are checked here. Each point
    // takes three floats: point 5 starts at float 15.
    if (!zu_geom_vertexfits(mesh, v) || !mesh->obj3d->destpoint) return nullptr;
    return mesh->obj3d->destpoint + size_t(v->pointindex) * 3;
}

uint8_t* zu_geom_vertexgetfacecolorpointer(zu_tgeommesh* mesh, zu_tgeomvertex* v)
{
    if (!zu_geom_vertexfits(mesh, v)) return nullptr;
    // Answers the first colour row whatever channel the vertex itself names.
    return mesh->obj3d->face[v->faceindex].color[0];
}

uint8_t* zu_geom_vertexgetcolorpointer(zu_tgeommesh* mesh, zu_tgeomvertex* v)
{
    zu_tobj3dpointface* c = corner(mesh, v);
    // The address points into the object's corner array, so it is usable only as long as that
    // array stays in place; writing through it changes the object.
    return c ? c->lit : nullptr;
}

float* zu_geom_vertexgetcoordmappointer(zu_tgeommesh* mesh, zu_tgeomvertex* v)
{
    zu_tobj3dpointface* c = corner(mesh, v);
    // As with the face colour, the vertex's own channel does not change which coordinates are
    // answered.
    return c ? c->u : nullptr;
}
