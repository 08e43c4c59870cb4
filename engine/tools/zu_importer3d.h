// The 3D importer: a scene described from outside (the scene script reader,
// the OBJ importer, a script) as options, camera keys, materials, mesh
// objects with their vertices, weights, faces and keys, lights and scenes to
// merge, converted into an engine scene and saved as a scene file and a
// world file.
//
//   zu_importer3d.cpp          the record, creation and release, textures,
//                              the settings field and its dialog
//   zu_importer3d_build.cpp    the building operations
//   zu_importer3d_convert.cpp  the conversion, first phase (the objects)
//   zu_importer3d_finish.cpp   the conversion, second phase (lights,
//                              optimisation, saving)
//   zu_importer3d_twins.cpp    the script twins and their registration
//
// Decisions of this module:
// - Every text of the records is a 512-byte buffer (511 characters kept);
//   a face channel's render and texture texts are allocated to their
//   length. The lists are the engine's containers of kind 0, their cells
//   the records below.
// - An object keeps every vertex's weights in one list, each vertex linking
//   its own cells in the order given, and each name they give once: a
//   skinned mesh's weights are a few blocks to make and give back, not one
//   list per vertex, and the conversion resolves each name once.
// - A weight that names the object its own vertex belongs to is dropped when
//   the conversion resolves the weights: an object cannot be its own bone
//   (it would be emptied while its vertices are being walked).
// - Each importer object keeps the scene object the conversion built from it
//   (sceneobject, its index kept up to date through the deletions); the face
//   mapping and the explosion act on that object and skip objects that the
//   morph step deleted.
// - After a morph set is built, the walk goes on from the next object still
//   present; frame 0 is never visited again.
// - zu_importer3d_setparentclass (scripts) stores an owner callback that
//   native code will call: its twin accepts null or a callback registered
//   as a native function, anything else is a script error.
// - zu_importer3d_scenesetname with a path also sets fieldfile, so that the
//   settings dialog saves the field where scenesetname reads it ("<path's
//   directory>/<base name>.fld").
// - Target, world and merge paths given by scripts must resolve inside the
//   disc or the work root: others are refused with a console line.
// - The collision octrees are built after the conversion's last sort of the
//   faces (which drops them), so the saved scene keeps them.
// - The error window of the conversion takes a queued console answer in
//   headless runs and does nothing without the toolkit, so a build-time
//   tool never waits.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tfield;
struct zu_tbitmap;
struct zu_txarray;
struct zu_tscn3d;
struct zu_tkos;

// Text buffers of the importer: 511 characters and the terminator.
constexpr int32_t ZU_IMPORTER3D_TEXTSIZE = 512;
// A weight's object name: 63 characters and the terminator.
constexpr int32_t ZU_IMPORTER3D_WEIGHTNAMESIZE = 64;
// Channels of a material, an object or a face.
constexpr int32_t ZU_IMPORTER3D_NBCHANNEL = 4;
// Bit 0 of an object's flags: some vertex of the object has weights.
constexpr uint32_t ZU_IMPORTER3D_WEIGHTED = 1u;
// Colours are kept per record as four arrays by channel: alphas, reds,
// greens, blues.
enum : int32_t {
    ZU_IMPORTER3D_ALPHA = 0,
    ZU_IMPORTER3D_RED = 1,
    ZU_IMPORTER3D_GREEN = 2,
    ZU_IMPORTER3D_BLUE = 3,
};
// texturecompression values.
enum : int32_t {
    ZU_IMPORTER3D_RGB = 0,
    ZU_IMPORTER3D_PALETTED = 1,
    ZU_IMPORTER3D_ZUTC = 2,
    ZU_IMPORTER3D_DCT = 3,
    ZU_IMPORTER3D_VQ = 4,
};

using zu_timporter3drelease = void (*)(void* owner);

struct zu_timporter3dmaterial {
    int32_t used;
    int32_t nbchannel;
    char name[ZU_IMPORTER3D_TEXTSIZE];
    char texture[ZU_IMPORTER3D_NBCHANNEL][ZU_IMPORTER3D_TEXTSIZE];
    zu_tbitmap* bitmap[ZU_IMPORTER3D_NBCHANNEL];
    int32_t sceneindex[ZU_IMPORTER3D_NBCHANNEL];
    char render[ZU_IMPORTER3D_NBCHANNEL][ZU_IMPORTER3D_TEXTSIZE];
    int32_t color[4][ZU_IMPORTER3D_NBCHANNEL];  // [component][channel]
    char parent[ZU_IMPORTER3D_TEXTSIZE];
    int32_t collisionid;
    int32_t hidden;
    int32_t lod;
    int32_t objdynamic;
    int32_t zlimit;
    int32_t twosided;
    int32_t effectchannel;
    int32_t smoothinggroup;
    int32_t smoothlight, simplelight, sprite, facemap, cubemap, spheremap, forcenormal, envlight, envmap, refmap,
        absmap, embossbumpmap;
    int32_t mipmap;
    int32_t filtering;
    int32_t compression;
    int32_t dynamic;
    int32_t animblock, animscroll, animwave, animtexture;
    int32_t animspeed, animsizex, animsizey;
};

struct zu_timporter3dweight {
    char name[ZU_IMPORTER3D_WEIGHTNAMESIZE];
    int32_t object;  // -1 until the conversion resolves it
    int32_t weight;
};

// A cell of an object's weight list: a weight of one vertex and the next
// weight of that vertex.
struct zu_timporter3dweightcell {
    int32_t name;    // index in the object's weight names
    int32_t weight;
    int32_t next;    // the vertex's next weight's cell; -1 after its last
};

// A name that an object's weights give, each distinct name (by its bytes,
// cut to 63 characters) once.
struct zu_timporter3dweightname {
    char name[ZU_IMPORTER3D_WEIGHTNAMESIZE];
    int32_t object;  // -1 until the conversion resolves it, and for a name it drops
};

// A vertex's weights are cells of its object's weight list, linked in the
// order they were given (read them with zu_importer3d_getweight).
struct zu_timporter3dvertex {
    float x, y, z;
    int32_t nbweight;     // 0: none (firstweight and lastweight are then unused)
    int32_t firstweight;  // cell indices in the object's weight list
    int32_t lastweight;
};

struct zu_timporter3dcorner {
    int32_t vertex;
    int32_t red, green, blue;
    float u[ZU_IMPORTER3D_NBCHANNEL];
    float v[ZU_IMPORTER3D_NBCHANNEL];
};

struct zu_timporter3dface {
    int32_t nbchannel;
    zu_timporter3dcorner corners[3];
    char* render[ZU_IMPORTER3D_NBCHANNEL];  // allocated; null: none
    int32_t color[4][ZU_IMPORTER3D_NBCHANNEL];
    int32_t material;
    char* texture[ZU_IMPORTER3D_NBCHANNEL];  // "base.ext", allocated; null: none
    int32_t sceneindex[ZU_IMPORTER3D_NBCHANNEL];
    int32_t twosided;
    int32_t effectchannel;
    int32_t smoothinggroup;
};

struct zu_timporter3dobject {
    char name[ZU_IMPORTER3D_TEXTSIZE];
    uint32_t flags;
    float pivotx, pivoty, pivotz;
    char parent[ZU_IMPORTER3D_TEXTSIZE];
    int32_t nbchannel;
    char texture[ZU_IMPORTER3D_NBCHANNEL][ZU_IMPORTER3D_TEXTSIZE];
    int32_t sceneindex[ZU_IMPORTER3D_NBCHANNEL];
    char render[ZU_IMPORTER3D_NBCHANNEL][ZU_IMPORTER3D_TEXTSIZE];
    int32_t color[4][ZU_IMPORTER3D_NBCHANNEL];
    int32_t collisionid;
    int32_t empty;
    int32_t hidden, lod, dynamic, zlimit;
    int32_t explode;
    int32_t twosided;
    int32_t effectchannel;
    int32_t smoothlight, simplelight, sprite, facemap, cubemap, spheremap, forcenormal, envlight, envmap, refmap,
        absmap, embossbumpmap;
    zu_txarray* vertices;  // of zu_timporter3dvertex
    zu_txarray* faces;     // of zu_timporter3dface
    zu_txarray* keys;      // of zu_tquaternkey
    // Every vertex's weights; null before the first weight.
    zu_txarray* weights;      // of zu_timporter3dweightcell
    zu_txarray* weightnames;  // of zu_timporter3dweightname
    zu_txarray* weightindex;  // of int32_t: hash slots of the names (index + 1; 0: empty)
    // The index in the scene of the object the conversion built from this
    // one, kept up to date as the conversion deletes objects; -1 outside a
    // conversion (its last sort renumbers the objects) and once that object
    // is deleted.
    int32_t sceneobject;
};

struct zu_timporter3dlight {
    char name[ZU_IMPORTER3D_TEXTSIZE];
    float x, y, z, radius;
    int32_t red, green, blue;
};

struct zu_timporter3d {
    void* parentclass;
    zu_timporter3drelease parentfree;
    int32_t refcount;
    int32_t usefield;
    zu_tfield* field;
    char name[ZU_IMPORTER3D_TEXTSIZE];
    char fieldfile[ZU_IMPORTER3D_TEXTSIZE];
    char targetfile[ZU_IMPORTER3D_TEXTSIZE];
    char targetworld3dfile[ZU_IMPORTER3D_TEXTSIZE];
    zu_tfield* scenefield;
    int32_t optimizationlevel;
    int32_t welding;
    int32_t ngonify;
    int32_t octree;
    int32_t weldingsize;
    int32_t xyzcenter;
    int32_t ycenter;
    int32_t pivotcenter;
    int32_t texturecompression;
    int32_t lightraytracing;
    int32_t lightradiosity;
    int32_t fastradiosity;
    int32_t scale;
    int32_t radiosityiteration;
    int32_t radiosityradius;
    int32_t radiosityattenuation;
    int32_t cameraspeed;
    int32_t quaternspeed;
    int32_t morphspeed;
    int32_t ambientlight[3];  // red, green, blue
    int32_t releaselight;
    int32_t smoothlight;
    int32_t forcenormal;
    int32_t preserveemptyobject;
    int32_t releasefirstframe;
    int32_t crunch;
    int32_t hierarchisedanimation;
    zu_txarray* mergescenes;  // of zu_tscn3d pointers, owned
    zu_txarray* materials;    // of zu_timporter3dmaterial
    zu_txarray* objects;      // of zu_timporter3dobject
    zu_txarray* lights;       // of zu_timporter3dlight
    zu_txarray* camerakeys;   // of zu_tcamerakey
};
ZU_OWNER_MEMBERS(zu_timporter3d, parentclass, parentfree, refcount)

// ---- the record ----
// A new importer, its options read from the engine option field.
zu_timporter3d* zu_importer3d_new();
// Drops one reference; below 0 destroys the importer. Null does nothing.
void zu_importer3d_free(zu_timporter3d* importer);
// A picture loaded from the path, else from its bare "name.ext"; null.
zu_tbitmap* zu_importer3d_loadbitmap(const char* path);
void zu_importer3d_usefield(zu_timporter3d* importer, int32_t flag);
// Brings the settings field and the importer into step (creates the field).
void zu_importer3d_updatefield(zu_timporter3d* importer);
// The settings dialog; nothing unless usefield is set.
void zu_importer3d_editfield(zu_timporter3d* importer);
zu_tfield* zu_importer3d_getfield(zu_timporter3d* importer);
// The record operations offered to scripts.
int32_t zu_importer3d_addref(zu_timporter3d* importer);
int32_t zu_importer3d_getref(zu_timporter3d* importer);
void* zu_importer3d_getparentclass(zu_timporter3d* importer);
void zu_importer3d_setparentclass(zu_timporter3d* importer, void* owner, zu_timporter3drelease callback);
// Frees the current settings field and keeps the given one.
void zu_importer3d_insertfield(zu_timporter3d* importer, zu_tfield* field);

// ---- scene ----
void zu_importer3d_scenesetname(zu_timporter3d* importer, const char* name, const char* path);
void zu_importer3d_scenesettargetfile(zu_timporter3d* importer, const char* path);
void zu_importer3d_scenesettargetworld3dfile(zu_timporter3d* importer, const char* path);
// The importer owns the field from then on.
void zu_importer3d_scenesetfield(zu_timporter3d* importer, zu_tfield* field);
void zu_importer3d_scenesetoptimizationlevel(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetwelding(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetngonify(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetoctree(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetweldingsize(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetxyzcenter(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetycenter(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetpivotcenter(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesettexturecompression(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetlightraytracing(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetlightradiosity(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetfastradiosity(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetscale(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetradiosityiteration(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetradiosityradius(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetradiosityattenuation(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetcameraspeed(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetquaternspeed(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetmorphspeed(zu_timporter3d* importer, int32_t value);
// Each value clamped to 0-255.
void zu_importer3d_scenesetambientlight(zu_timporter3d* importer, int32_t red, int32_t green, int32_t blue);
void zu_importer3d_scenesetreleaselight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetsmoothlight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetforcenormal(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetpreserveemptyobject(zu_timporter3d* importer, int32_t value);
void zu_importer3d_scenesetreleasefirstframe(zu_timporter3d* importer, int32_t value);
// Clamped to 0-5.
void zu_importer3d_scenesetcrunch(zu_timporter3d* importer, int32_t method);
void zu_importer3d_scenesethierarchisedanimation(zu_timporter3d* importer, int32_t value);
// The importer takes over the caller's reference; null is ignored.
void zu_importer3d_scenemergescene(zu_timporter3d* importer, zu_tscn3d* scene);
void zu_importer3d_sceneinsertcameraangle(zu_timporter3d* importer, int32_t angle1, int32_t angle2, int32_t angle3,
                                          float x, float y, float z);
void zu_importer3d_sceneinsertcameratarget(zu_timporter3d* importer, int32_t roll, float eyex, float eyey,
                                           float eyez, float targetx, float targety, float targetz);
void zu_importer3d_sceneinsertcameraquatern(zu_timporter3d* importer, float x, float y, float z, float qx, float qy,
                                            float qz, float qw);

// ---- materials (the last inserted is the current one) ----
void zu_importer3d_materialinsert(zu_timporter3d* importer, const char* name);
void zu_importer3d_materialinsertchannel(zu_timporter3d* importer, zu_tbitmap* bitmap, const char* texture,
                                         const char* render, int32_t value1, int32_t value2, int32_t value3,
                                         int32_t value4);
void zu_importer3d_materialsetparent(zu_timporter3d* importer, const char* name);
void zu_importer3d_materialsetcollisionid(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsethidden(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetlod(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetobjdynamic(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetzlimit(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsettwosided(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialseteffectchannel(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetsmoothinggroup(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetsmoothlight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetsimplelight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetsprite(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetfacemap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetcubemap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetspheremap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetforcenormal(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetenvlight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetenvmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetrefmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetabsmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetembossbumpmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetmipmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetfiltering(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetcompression(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetdynamic(zu_timporter3d* importer, int32_t value);
void zu_importer3d_materialsetanimblock(zu_timporter3d* importer, int32_t speed, int32_t sizex, int32_t sizey);
void zu_importer3d_materialsetanimscroll(zu_timporter3d* importer, int32_t speed, int32_t sizex, int32_t sizey);
void zu_importer3d_materialsetanimwave(zu_timporter3d* importer, int32_t speed, int32_t sizex, int32_t sizey);
void zu_importer3d_materialsetanimtexture(zu_timporter3d* importer, int32_t speed, int32_t sizex, int32_t sizey);

// ---- objects (the last inserted is the current one) ----
void zu_importer3d_objinsert(zu_timporter3d* importer, const char* name, float x, float y, float z);
void zu_importer3d_objinsertchannel(zu_timporter3d* importer, const char* texture, const char* render,
                                    int32_t value1, int32_t value2, int32_t value3, int32_t value4);
void zu_importer3d_objsetparent(zu_timporter3d* importer, const char* name);
void zu_importer3d_objsetcollisionid(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetempty(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsethidden(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetlod(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetdynamic(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetzlimit(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetexplode(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsettwosided(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objseteffectchannel(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetsmoothlight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetsimplelight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetsprite(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetfacemap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetcubemap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetspheremap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetforcenormal(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetenvlight(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetenvmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetrefmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetabsmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objsetembossbumpmap(zu_timporter3d* importer, int32_t value);
void zu_importer3d_objinsertanimquatern(zu_timporter3d* importer, float x, float y, float z, float qx, float qy,
                                        float qz, float qw);
void zu_importer3d_objinsertanimmatrix(zu_timporter3d* importer, float x, float y, float z, float m0, float m1,
                                       float m2, float m3, float m4, float m5, float m6, float m7, float m8);
void zu_importer3d_objinsertanimangle(zu_timporter3d* importer, int32_t angle1, int32_t angle2, int32_t angle3,
                                      float x, float y, float z);

// ---- vertices ----
void zu_importer3d_vertexinsert(zu_timporter3d* importer, float x, float y, float z);
void zu_importer3d_vertexweight(zu_timporter3d* importer, int32_t weight, const char* name);

// ---- faces (the current object's last face is the current one) ----
void zu_importer3d_faceinsert(zu_timporter3d* importer, const char* material, float x1, float y1, float z1, float x2,
                              float y2, float z2, float x3, float y3, float z3);
void zu_importer3d_faceinsertindexed(zu_timporter3d* importer, int32_t vertex1, int32_t vertex2, int32_t vertex3,
                                     const char* material);
void zu_importer3d_faceweight(zu_timporter3d* importer, int32_t weight1, const char* name1, int32_t weight2,
                              const char* name2, int32_t weight3, const char* name3);
void zu_importer3d_facesetcolor(zu_timporter3d* importer, int32_t red1, int32_t green1, int32_t blue1, int32_t red2,
                                int32_t green2, int32_t blue2, int32_t red3, int32_t green3, int32_t blue3);
void zu_importer3d_faceinsertchannel(zu_timporter3d* importer, int32_t value1, int32_t value2, int32_t value3,
                                     int32_t value4, const char* texture, const char* render, float u1, float v1,
                                     float u2, float v2, float u3, float v3);
void zu_importer3d_facesettwosided(zu_timporter3d* importer, int32_t value);
void zu_importer3d_faceseteffectchannel(zu_timporter3d* importer, int32_t value);
void zu_importer3d_facesetsmoothinggroup(zu_timporter3d* importer, int32_t value);

// ---- lights ----
// Added when the radius is above 0; the colour clamped to 0-255.
void zu_importer3d_lightinsert(zu_timporter3d* importer, const char* name, int32_t red, int32_t green, int32_t blue,
                               float x, float y, float z, float radius);

// ---- conversion ----
// Builds a new scene from the importer, saves the target files and returns
// the scene (the caller's); null for a null importer.
zu_tscn3d* zu_importer3d_convert(zu_timporter3d* importer);

// ---- module ----
// Registers the 117 script functions.
void zu_importer3d_ginstall(zu_tkos* klass);
// Back to the program-start state (the queued answers of the tests).
void zu_importer3d_reset();
