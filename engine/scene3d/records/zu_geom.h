// Render batch sets: a scene's static- and dynamic-geometry objects as
// meshes of face lists (runs of faces sharing render mode, material and
// alpha), each with its independent triangles, fans and strips of vertices
// that carry object-space position, final colour and texture coordinates.
// The display driver records them into its own display data.
//
// This floor holds the layouts, lifetime and the accessors the display
// driver reads. Building from a scene and rebinding (zu_geom_build.h), the
// GEOM chunk (zu_geom_chunk.h) and the script twins (zu_geom_twins.h) are
// the scene modules'. Tools and tests may also build sets by hand with
// zu_geom_create and the append helpers.
//
// The pointer accessors hand out addresses inside the bound object's arrays:
// they answer null unless the vertex's face, corner, point and channel lie
// inside that object, and zu_geom_updatescn3d answers 0 for a set with a
// vertex that does not fit its object.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tmaterial3d;
struct zu_tobj3d;
struct zu_tscn3d;
struct zu_txarray;

struct zu_tgeomvertex {
    int32_t flag;  // 0 first vertex of a primitive, 1 continues it
    int32_t faceindex;
    int32_t pointfaceindex;
    int32_t pointindex;
    int32_t channel;
    float pos[3];
    float color[3];  // 0-255
    float coordmap[2];
};

struct zu_tgeomfacelist {
    int32_t render;
    int32_t nummaterial3d;
    zu_tmaterial3d* material3d;
    float alpha;
    zu_txarray* triangle;  // of zu_tgeomvertex
    zu_txarray* fan;
    zu_txarray* strip;
    int32_t triangleid, fanid, stripid;
    void* trianglepointer;
    void* fanpointer;
    void* strippointer;
    zu_txarray* owner;  // the mesh's face list array holding this row; not saved
};

struct zu_tgeommesh {
    int32_t numobj3d;
    zu_tobj3d* obj3d;
    int32_t nbface;
    int32_t nbtriangle;
    zu_txarray* facelist;  // of zu_tgeomfacelist
};

struct zu_tgeom {
    void* parentclass;     // facade
    void* deletecallback;  // kept beside the facade; the set's release never calls it
    int32_t ref;
    zu_tscn3d* scn3d;
    zu_txarray* mesh;  // of zu_tgeommesh
};

// The set keeps its facade under the name parentclass.
ZU_OWNER_MEMBERS(zu_tgeom, parentclass, deletecallback, ref)

// ---- lifetime ----
// Lowers the count; below 0 frees the vertex lists, face lists, meshes and
// the set. Null is ignored.
void zu_geom_free(zu_tgeom* geom);
int32_t zu_geom_addref(zu_tgeom* geom);  // the new count
int32_t zu_geom_getref(zu_tgeom* geom);
void* zu_geom_getparentclass(zu_tgeom* geom);
void zu_geom_setparentclass(zu_tgeom* geom, void* facade, void* callback);
void zu_geom_freevertex(zu_tgeom* geom);
void zu_geom_meshfreevertex(zu_tgeommesh* mesh);
// Hand building: an empty set, a mesh for an object, a face list, a vertex
// appended to one of its lists (0 triangles, 1 fans, 2 strips).
zu_tgeom* zu_geom_create(zu_tscn3d* scene);
zu_tgeommesh* zu_geom_addmesh(zu_tgeom* geom, zu_tobj3d* object, int32_t numobj3d);
zu_tgeomfacelist* zu_geom_meshaddfacelist(zu_tgeommesh* mesh, int32_t render, zu_tmaterial3d* material, float alpha);
zu_tgeomvertex* zu_geom_facelistaddvertex(zu_tgeomfacelist* list, int32_t which, const zu_tgeomvertex& vertex);

// ---- accessors (a null row answers 0, null or zeros) ----
zu_tscn3d* zu_geom_getscn3d(zu_tgeom* geom);
int32_t zu_geom_getnbmesh(zu_tgeom* geom);
zu_tgeommesh* zu_geom_getindexedmesh(zu_tgeom* geom, int32_t n);
zu_tobj3d* zu_geom_meshgetobj3d(zu_tgeommesh* mesh);
int32_t zu_geom_meshgetnumobj3d(zu_tgeommesh* mesh);
int32_t zu_geom_meshgetnbface(zu_tgeommesh* mesh);
int32_t zu_geom_meshgetnbtriangle(zu_tgeommesh* mesh);
int32_t zu_geom_meshgetnbfacelist(zu_tgeommesh* mesh);
zu_tgeomfacelist* zu_geom_meshgetindexedfacelist(zu_tgeommesh* mesh, int32_t n);
// The face list after this one in its mesh; null past the last one.
zu_tgeomfacelist* zu_geom_getnextfacelist(zu_tgeomfacelist* list);
int32_t zu_geom_facelistgetrender(zu_tgeomfacelist* list);
int32_t zu_geom_facelistgetnummaterial3d(zu_tgeomfacelist* list);
zu_tmaterial3d* zu_geom_facelistgetmaterial3d(zu_tgeomfacelist* list);
float zu_geom_facelistgetalpha(zu_tgeomfacelist* list);
int32_t zu_geom_facelistgetnbtriangle(zu_tgeomfacelist* list);
int32_t zu_geom_facelistgetnbfan(zu_tgeomfacelist* list);
int32_t zu_geom_facelistgetnbstrip(zu_tgeomfacelist* list);
zu_tgeomvertex* zu_geom_facelistgetindexedtriangle(zu_tgeomfacelist* list, int32_t n);
zu_tgeomvertex* zu_geom_facelistgetindexedfan(zu_tgeomfacelist* list, int32_t n);
zu_tgeomvertex* zu_geom_facelistgetindexedstrip(zu_tgeomfacelist* list, int32_t n);
int32_t zu_geom_facelistgettriangleprimitivecount(zu_tgeomfacelist* list, int32_t n);
int32_t zu_geom_facelistgetfanprimitivecount(zu_tgeomfacelist* list, int32_t n);
int32_t zu_geom_facelistgetstripprimitivecount(zu_tgeomfacelist* list, int32_t n);
void* zu_geom_facelistgettrianglepointer(zu_tgeomfacelist* list);
void zu_geom_facelistsettrianglepointer(zu_tgeomfacelist* list, void* pointer);
void* zu_geom_facelistgetfanpointer(zu_tgeomfacelist* list);
void zu_geom_facelistsetfanpointer(zu_tgeomfacelist* list, void* pointer);
void* zu_geom_facelistgetstrippointer(zu_tgeomfacelist* list);
void zu_geom_facelistsetstrippointer(zu_tgeomfacelist* list, void* pointer);
int32_t zu_geom_facelistgettriangleid(zu_tgeomfacelist* list);
void zu_geom_facelistsettriangleid(zu_tgeomfacelist* list, int32_t id);
int32_t zu_geom_facelistgetfanid(zu_tgeomfacelist* list);
void zu_geom_facelistsetfanid(zu_tgeomfacelist* list, int32_t id);
int32_t zu_geom_facelistgetstripid(zu_tgeomfacelist* list);
void zu_geom_facelistsetstripid(zu_tgeomfacelist* list, int32_t id);
// The driver's shader for the face list (material, alpha as an integer, render, 0).
void zu_geom_facelistshader(zu_tgeomfacelist* list);
int32_t zu_geom_vertexgetflag(zu_tgeomvertex* vertex);
int32_t zu_geom_vertexgetchannel(zu_tgeomvertex* vertex);
int32_t zu_geom_vertexgetfaceindex(zu_tgeomvertex* vertex);
int32_t zu_geom_vertexgetpointfaceindex(zu_tgeomvertex* vertex);
int32_t zu_geom_vertexgetpointindex(zu_tgeomvertex* vertex);
void zu_geom_vertexgetpos(zu_tgeomvertex* vertex, float* x, float* y, float* z);
void zu_geom_vertexgetcolor(zu_tgeomvertex* vertex, float* red, float* green, float* blue);
void zu_geom_vertexgetcoordmap(zu_tgeomvertex* vertex, float* u, float* v);
// Addresses in the object's live data: the camera-space point, the face's
// colour bytes (alpha, red, green, blue, of channel 0), the corner's lit
// colour bytes, the corner's texture coordinates of channel 0. Null unless
// the vertex fits the mesh's object (zu_geom_vertexfits).
int32_t zu_geom_vertexfits(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
float* zu_geom_vertexgetpospointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
uint8_t* zu_geom_vertexgetfacecolorpointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
uint8_t* zu_geom_vertexgetcolorpointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
float* zu_geom_vertexgetcoordmappointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
