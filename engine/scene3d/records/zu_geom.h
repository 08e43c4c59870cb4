// Render batch sets: a scene's static- and dynamic-geometry objects as
// meshes of face lists (runs of faces sharing render mode, material and
// alpha), each with its independent triangles, fans and strips of vertices
// that carry object-space position, final colour and texture coordinates.
// The display driver records them into its own display data.
//
// STAND-IN: the records with their final layout and the accessors the
// display driver uses. zu_geom_new answers null (the builder, the GEOM chunk
// and the script bindings come with the scene module); tests and callers
// build sets by hand with zu_geom_create and the append helpers.
#pragma once
#include <cstdint>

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
};

struct zu_tgeommesh {
    int32_t numobj3d;
    zu_tobj3d* obj3d;
    int32_t nbface;
    int32_t nbtriangle;
    zu_txarray* facelist;  // of zu_tgeomfacelist
};

struct zu_tgeom {
    void* parentclass[2];
    int32_t ref;
    zu_tscn3d* scn3d;
    zu_txarray* mesh;  // of zu_tgeommesh
};

// ---- building and lifetime ----
zu_tgeom* zu_geom_new(zu_tscn3d* scene, int32_t mode);  // STAND-IN: null
void zu_geom_free(zu_tgeom* geom);
int32_t zu_geom_updatescn3d(zu_tgeom* geom, zu_tscn3d* scene);
void zu_geom_freevertex(zu_tgeom* geom);
void zu_geom_meshfreevertex(zu_tgeommesh* mesh);
// Hand building: an empty set, a mesh for an object, a face list, a vertex
// appended to one of its lists (0 triangles, 1 fans, 2 strips).
zu_tgeom* zu_geom_create(zu_tscn3d* scene);
zu_tgeommesh* zu_geom_addmesh(zu_tgeom* geom, zu_tobj3d* object, int32_t numobj3d);
zu_tgeomfacelist* zu_geom_meshaddfacelist(zu_tgeommesh* mesh, int32_t render, zu_tmaterial3d* material, float alpha);
zu_tgeomvertex* zu_geom_facelistaddvertex(zu_tgeomfacelist* list, int32_t which, const zu_tgeomvertex& vertex);

// ---- accessors (a null row answers 0, null or zeros) ----
int32_t zu_geom_getnbmesh(zu_tgeom* geom);
zu_tgeommesh* zu_geom_getindexedmesh(zu_tgeom* geom, int32_t n);
zu_tobj3d* zu_geom_meshgetobj3d(zu_tgeommesh* mesh);
int32_t zu_geom_meshgetnbface(zu_tgeommesh* mesh);
int32_t zu_geom_meshgetnbtriangle(zu_tgeommesh* mesh);
int32_t zu_geom_meshgetnbfacelist(zu_tgeommesh* mesh);
zu_tgeomfacelist* zu_geom_meshgetindexedfacelist(zu_tgeommesh* mesh, int32_t n);
int32_t zu_geom_facelistgetrender(zu_tgeomfacelist* list);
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
// The driver's shader for the face list (material, alpha as an integer, render, 0).
void zu_geom_facelistshader(zu_tgeomfacelist* list);
int32_t zu_geom_vertexgetflag(zu_tgeomvertex* vertex);
int32_t zu_geom_vertexgetchannel(zu_tgeomvertex* vertex);
void zu_geom_vertexgetpos(zu_tgeomvertex* vertex, float* x, float* y, float* z);
void zu_geom_vertexgetcolor(zu_tgeomvertex* vertex, float* red, float* green, float* blue);
void zu_geom_vertexgetcoordmap(zu_tgeomvertex* vertex, float* u, float* v);
// Addresses in the object's live data: the camera-space point, the face's
// colour bytes (alpha, red, green, blue, of channel 0), the corner's lit
// colour bytes, the corner's texture coordinates of channel 0.
float* zu_geom_vertexgetpospointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
uint8_t* zu_geom_vertexgetfacecolorpointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
uint8_t* zu_geom_vertexgetcolorpointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
float* zu_geom_vertexgetcoordmappointer(zu_tgeommesh* mesh, zu_tgeomvertex* vertex);
