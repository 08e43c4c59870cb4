// The 3D renderer: its state record, installation and back-end choice, the
// frame cycle with its point and face pools and depth-sorted face lists, the
// submission of scene faces, point transforms, visibility and intersection
// tests, and the last-collision record.
//
// One frame: zu_eng3d_clearscreen, then one or more zu_eng3d_begin3d ..
// zu_eng3d_end3d pairs (nested pairs only count), then zu_eng3d_flush.
// Producers (the scene's face submission here, the immediate-mode polygons of
// zu_render) fill face cells with chains of point cells taken from the two
// pools and queue them with zu_eng3d_addfacetowzlist. Opaque faces are drawn
// at once (or, on the camera-space road, pass by pass across faces); faces
// whose render mode blends with what is behind them go into 32767 depth
// buckets and are drawn back to front when the outermost frame closes.
//
// The back end is chosen at installation: the platform driver's 3D family
// with flag ZU_ENG3D_HARDWARE (and driver capability 1), else the software
// rasteriser. zu_eng3d_setbackendtable replaces the eight entries after
// installation (tests put a recording back end there);
// zu_eng3d_keepbackendtable also keeps it over later installs. The flags
// still choose the road.
//
// Decisions of this module:
// - The record is a public global (ptr_teng3d) like the screen's: the render
//   module and the materials read and write its fields directly, as the scene
//   builders read the collected immediate vertices. Nobody else writes it.
// - The frame buffer, its pitch and the screen width are cached at
//   installation. A screen change hook keeps them current after a mode
//   change, clamps the clip rectangle into the new screen and resizes what
//   installation sized (clip area, span table, software depth buffer).
// - A depth beyond the bucket table goes to the last bucket; draining a bucket
//   at the outermost close empties it, so no list points at freed cells.
// - Scene faces are checked before any cell is taken: a face whose corners
//   leave the object's corner list, or whose corner names a point beyond the
//   object's points, is dropped; a material index outside the scene's array
//   gives a null material; a channel count is kept within 1 to 4 and a render
//   mode above 25 is drawn as mode 0 (null).
// - Texture animation multiplies counter and speed in unsigned arithmetic and
//   clamps block sizes to 0-7 when it reads them.
// - Every float to int conversion goes through zu_ftoi; the projection factor
//   divides by a clip height of at least 1.
// - The welding size read back from the option key is divided by 256 as a
//   float, so that 1.5 survives the round trip.
#pragma once
#include <cstdint>

#include "zu_math.h"

struct zu_tmaterial3d;
struct zu_tmemarray;
struct zu_tobj3d;
struct zu_tobj3dface;
struct zu_trenderedge;
class zu_material3d;

// ---- fixed numbers ----

constexpr int32_t ZU_ENG3D_NBBUCKET = 32767;
constexpr int32_t ZU_ENG3D_NBVERTEX = 262;     // cells of each vertex array
constexpr int32_t ZU_ENG3D_MAXVERTEX = 256;    // vertices of one immediate polygon
constexpr int32_t ZU_ENG3D_MINFACEBUDGET = 90;
constexpr int32_t ZU_ENG3D_DEFAULTFAR = 32767;
constexpr int32_t ZU_ENG3D_MAXFAR = 8388352;   // 32767 << 8
constexpr int32_t ZU_ENG3D_DEFAULTFOV = 2048;
constexpr int32_t ZU_ENG3D_MINFOV = 256;
constexpr int32_t ZU_ENG3D_MAXFOV = 3000;
constexpr int32_t ZU_ENG3D_NOBUCKETLOW = 1073741823;
constexpr int32_t ZU_ENG3D_NOBUCKETHIGH = -1073741824;
constexpr int32_t ZU_ENG3D_PATHSIZE = 512;

// Flag word.
enum : uint32_t {
    ZU_ENG3D_CLIP = 0x1,            // the clip rectangle is not empty
    ZU_ENG3D_WIREFRAME = 0x2,
    ZU_ENG3D_SINGLECHANNEL = 0x4,
    ZU_ENG3D_HIGHQUALITY = 0x8,
    ZU_ENG3D_RELEASEPICTURE = 0x10,
    ZU_ENG3D_NOMIPMAP = 0x20,
    ZU_ENG3D_HARDWARE = 0x40,
    ZU_ENG3D_CAMERACLIPPED = 0x80,  // camera-space vertices, clipped by the renderer
    ZU_ENG3D_CAMERA = 0x100,        // camera-space vertices, the back end projects
    ZU_ENG3D_STATICGEOM = 0x200,
    ZU_ENG3D_DYNAMICGEOM = 0x400,
};

// Visibility flags of the check operations (the codes scenes keep in an
// object's flag word).
enum : int32_t {
    ZU_ENG3D_CLIPX = 0x2000,
    ZU_ENG3D_CLIPY = 0x4000,
    ZU_ENG3D_CLIPZ = 0x8000,
    ZU_ENG3D_VISIBLE = 0x10000,
};

// Driver capability ids read at installation.
enum : int32_t {
    ZU_ENG3D_CAPHARDWARE = 1,
    ZU_ENG3D_CAPPROJECT = 2,
    ZU_ENG3D_CAPCAMERA = 3,
    ZU_ENG3D_CAPSTATICGEOM = 4,
    ZU_ENG3D_CAPDYNAMICGEOM = 6,
};

// Profiler elements the renderer feeds.
enum : int32_t {
    ZU_ENG3D_PROFILEFACEFAN = 3,
    ZU_ENG3D_PROFILETRIANGLE = 4,
    ZU_ENG3D_PROFILERENDER = 7,
    ZU_ENG3D_PROFILEFLUSH = 9,
};

// ---- records ----

// A point cell; also the layout of the two vertex arrays. On the camera-space
// roads x, y, z are camera coordinates, colours 0-255 and texture
// coordinates 256 units per texture side; on the screen-space road x, y are
// pixels, z is 1 / depth and every attribute is multiplied by 65536 / depth.
struct zu_teng3dpoint {
    float x, y, z;
    float red, green, blue;
    float u[4];
    float v[4];
    zu_teng3dpoint* next;
};

// A face cell.
struct zu_teng3dface {
    uint32_t flags;        // the producer's (bit 0 two-sided for scene faces)
    uint16_t nbpoint;
    uint16_t nbchannel;    // 1 to 4
    uint8_t render[4];     // render mode of each channel, 0 to 25
    uint8_t color[4][4];   // per channel: alpha, red, green, blue
    zu_tmaterial3d* material[4];
    zu_teng3dpoint* point; // first point of the chain
    zu_teng3dface* next;   // next face of its bucket or pass list
};

// The back end: start, stop, shader, begin, vertex, end, flush, clearscreen.
struct zu_teng3dbackend {
    void (*start)();
    void (*stop)();
    void (*shader)(zu_tmaterial3d* material, int32_t alpha, int32_t mode, int32_t extra);
    void (*begin)(int32_t count);
    void (*vertex)(float x, float y, float z, float red, float green, float blue, float u, float v);
    void (*end)();
    void (*flush)();
    void (*clearscreen)();
};

// The renderer's state.
struct zu_teng3d {
    int32_t installed;
    uint32_t flag;
    int32_t depth;             // frame nesting depth
    float weldingsize;         // 0 to 256
    uint16_t* screen;          // the 16-bit frame buffer
    int32_t cliparea;          // bytes of the clip rectangle in the frame buffer
    int32_t xmin;
    float fxmin;
    int32_t xmax;              // inclusive
    float fxmax1;              // xmax + 1
    int32_t ymin;
    float fymin;
    int32_t ymax;              // inclusive
    float fymax1;              // ymax + 1
    int32_t far;               // 1 to ZU_ENG3D_MAXFAR
    float ffar;
    float centrex, centrey;    // projection centre
    int32_t pitch;             // bytes per frame-buffer row
    int32_t screenx;           // screen width in pixels
    int32_t fov;               // angle units
    float factor;              // projection factor
    zu_teng3dface* pass[3];
    int32_t shift;             // depth shift: bucket = depth >> shift
    int32_t bucketlow;
    int32_t buckethigh;
    zu_teng3dface** bucket;    // ZU_ENG3D_NBBUCKET lists
    zu_trenderedge* span;      // per-row edge table, software back end only
    int32_t nbspan;            // its entries
    int32_t red, green, blue;  // background
    int32_t brightness;        // -255 to 255
    int32_t contrast;          // -255 to 255
    zu_teng3dbackend backend;
    int32_t facebudget;
    int32_t nbqueued;          // faces queued since the last pass flush
    zu_tmemarray* pointpool;
    int32_t pointoverflow;
    zu_tmemarray* facepool;
    int32_t faceoverflow;
    int32_t nbvertex;          // vertices of the immediate polygon
    zu_teng3dpoint vertexa[ZU_ENG3D_NBVERTEX];  // clipper scratch
    zu_teng3dpoint vertexb[ZU_ENG3D_NBVERTEX];  // immediate vertices, clipper's second buffer
    int32_t nbmaterial;        // loaded materials
    zu_tmaterial3d* material;
    char cachedirectory[ZU_ENG3D_PATHSIZE];
    int32_t cachemask[8];
    int32_t cachemipmap;
    int32_t cachememory;
    void* cachememoryarray;
    int32_t fastprinty;        // top of the next debug text line
};

extern zu_teng3d ptr_teng3d;

// The parameter block of the point operations.
struct zu_teng3dtransform {
    float* source;     // (x, y, z) rows; zu_eng3d_morph3d: the output
    float* dest;       // camera space; zu_eng3d_morph3d: the first set
    float* proj;       // screen x, screen y, depth; zu_eng3d_morph3d: the second set
    zu_tmatrix matrix; // row i gives camera coordinate i
    int32_t count;
    float transx, transy, transz;
    float centrex, centrey;
    float znear;       // set by the caller to 1.0; not read
    float morph;       // morph factor
    float weight;      // blend weight
};

// The last collision found by any collision test.
struct zu_teng3dcol3dinfo {
    int32_t type;  // 1 sector, 2 event box, 3 or 4 actor, 5 scene face
    int32_t actor;
    int32_t eventbox;
    int32_t sector;
    int32_t obj3d;
    int32_t face;
    float posx, posy, posz;
    float normx, normy, normz;
};

// ---- installation and settings ----

void zu_eng3d_install(int32_t flags, int32_t facebudget);
void zu_eng3d_uninstall();
// Returns the module to its program-start state (everything freed, hooks
// dropped, welding size 1.0).
void zu_eng3d_reset();
// Replaces the eight back-end entries of an installed renderer (null leaves
// the table as it is).
void zu_eng3d_setbackendtable(const zu_teng3dbackend* table);
// The same, and every later install puts the table in again after its own
// choice, until a reset or a call with null (which leaves the current table
// and only stops the keeping).
void zu_eng3d_keepbackendtable(const zu_teng3dbackend* table);

void zu_eng3d_switchtowireframe();
void zu_eng3d_switchtozbuffer();
int32_t zu_eng3d_getflag();
int32_t zu_eng3d_isinstalled();
int32_t zu_eng3d_isdisplaying();
void zu_eng3d_getbackgroundcolor(int32_t* red, int32_t* green, int32_t* blue);
void zu_eng3d_setbackgroundcolor(int32_t red, int32_t green, int32_t blue);
int32_t zu_eng3d_getbrightness();
void zu_eng3d_setbrightness(int32_t brightness);
int32_t zu_eng3d_getcontrast();
void zu_eng3d_setcontrast(int32_t contrast);
void zu_eng3d_setclipping(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax, int32_t far);
int32_t zu_eng3d_getclippingxmin();
int32_t zu_eng3d_getclippingxmax();
int32_t zu_eng3d_getclippingymin();
int32_t zu_eng3d_getclippingymax();
int32_t zu_eng3d_getclippingzmax();
// Render coordinates run 0 to 256 across the screen.
float zu_eng3d_convertscreentorenderx(float x);
float zu_eng3d_convertscreentorendery(float y);
float zu_eng3d_convertrendertoscreenx(float x);
float zu_eng3d_convertrendertoscreeny(float y);
void zu_eng3d_setweldingsize(float size);
float zu_eng3d_getweldingsize();
int32_t zu_eng3d_getfov();
void zu_eng3d_setfov(int32_t fov);
float zu_eng3d_getgenericfov();
int32_t zu_eng3d_updatematerial(zu_tmaterial3d* material, void* picture, int32_t width, int32_t height);
int32_t zu_eng3d_screencapture(uint16_t* buffer, int32_t width, int32_t height);
void zu_eng3d_screentomaterial(zu_tmaterial3d* material);

// ---- frame cycle ----

void zu_eng3d_begin3d();
void zu_eng3d_addfacetowzlist(zu_teng3dface* face, int32_t depth);
void zu_eng3d_update3d();
void zu_eng3d_draw3d(zu_teng3dface* face, int32_t channel);
void zu_eng3d_end3d();
void zu_eng3d_flush();
void zu_eng3d_clearscreen();

// ---- face submission from scene objects ----

void zu_eng3d_render4d(zu_tobj3d* object, zu_tobj3dface* face);
void zu_eng3d_render4dnoclip(zu_tobj3d* object, zu_tobj3dface* face);
void zu_eng3d_render3d(zu_tobj3d* object, zu_tobj3dface* face);
void zu_eng3d_render3dnoclip(zu_tobj3d* object, zu_tobj3dface* face);
void zu_eng3d_updatematerialanim(zu_teng3dface* cell, zu_tmaterial3d* material, int32_t counter, int32_t channel);

// ---- point transforms ----

void zu_eng3d_rotatepts2d(zu_teng3dtransform* t);
void zu_eng3d_rotatepts2dfix(zu_teng3dtransform* t);
void zu_eng3d_rotateblendpts2d(zu_teng3dtransform* t);
void zu_eng3d_rotateblendpts2dfix(zu_teng3dtransform* t);
void zu_eng3d_rotatepts3d(zu_teng3dtransform* t);
void zu_eng3d_rotatepts3dfix(zu_teng3dtransform* t);
void zu_eng3d_rotateblendpts3d(zu_teng3dtransform* t);
void zu_eng3d_rotateblendpts3dfix(zu_teng3dtransform* t);
void zu_eng3d_rotatenorm3d(zu_teng3dtransform* t);
void zu_eng3d_rotateblendnorm3d(zu_teng3dtransform* t);
void zu_eng3d_morph3d(zu_teng3dtransform* t);

// ---- visibility and intersection tests (a null matrix: no rotation) ----

void zu_eng3d_getspherevisibilitymin(const zu_tmatrix* m, float* x, float* y, float* z, float* radius, float camx,
                                     float camy, float camz);
void zu_eng3d_getspherevisibilitymax(const zu_tmatrix* m, float* x, float* y, float* z, float* radius, float camx,
                                     float camy, float camz);
int32_t zu_eng3d_checkspherevisibility(const zu_tmatrix* m, float camx, float camy, float camz, float x, float y,
                                       float z, float radius);
void zu_eng3d_getboxvisibilitymax(const zu_tmatrix* m, float* xmin, float* xmax, float* ymin, float* ymax,
                                  float* zmin, float* zmax, float camx, float camy, float camz, float x, float y,
                                  float z, float hx, float hy, float hz);
void zu_eng3d_getboxvisibilitymin(const zu_tmatrix* m, float* xmin, float* xmax, float* ymin, float* ymax,
                                  float* zmin, float* zmax, float camx, float camy, float camz, float x, float y,
                                  float z, float hx, float hy, float hz);
int32_t zu_eng3d_checkboxvisibility(const zu_tmatrix* m, float camx, float camy, float camz, float x, float y,
                                    float z, float hx, float hy, float hz);
// 0 apart, 1 overlapping, 2 the first inside the second, 3 the second inside the first.
int32_t zu_eng3d_checkspheretosphereintersection(float x1, float y1, float z1, float r1, float x2, float y2,
                                                 float z2, float r2);
int32_t zu_eng3d_checkspheretoboxintersection(float x, float y, float z, float radius, float bx, float by, float bz,
                                              float hx, float hy, float hz);
int32_t zu_eng3d_checkboxtoboxintersection(float ax, float ay, float az, float ahx, float ahy, float ahz, float bx,
                                           float by, float bz, float bhx, float bhy, float bhz);

// ---- last-collision record (zeroed at installation) ----

// The whole record at once (a test whose result does not count gives it
// back as it found it).
zu_teng3dcol3dinfo zu_eng3d_getcol3dinfo();
void zu_eng3d_setcol3dinfo(const zu_teng3dcol3dinfo& info);
int32_t zu_eng3d_getcol3dtype();
void zu_eng3d_setcol3dtype(int32_t type);
int32_t zu_eng3d_getcol3dactor();
void zu_eng3d_setcol3dactor(int32_t actor);
int32_t zu_eng3d_getcol3deventbox();
void zu_eng3d_setcol3deventbox(int32_t eventbox);
int32_t zu_eng3d_getcol3dsector();
void zu_eng3d_setcol3dsector(int32_t sector);
int32_t zu_eng3d_getcol3dobj3d();
void zu_eng3d_setcol3dobj3d(int32_t obj3d);
int32_t zu_eng3d_getcol3dface();
void zu_eng3d_setcol3dface(int32_t face);
void zu_eng3d_getcol3dpos(float* x, float* y, float* z);
void zu_eng3d_setcol3dpos(float x, float y, float z);
void zu_eng3d_getcol3dnorm(float* x, float* y, float* z);
void zu_eng3d_setcol3dnorm(float x, float y, float z);

// Class facade: forwards unchanged.
class zu_eng3d {
public:
    static int32_t getflag() { return zu_eng3d_getflag(); }
    static int32_t updatematerial(zu_material3d* material, void* picture, int32_t width, int32_t height);
    static int32_t isinstalled() { return zu_eng3d_isinstalled(); }
    static void setbackgroundcolor(int32_t red, int32_t green, int32_t blue)
    {
        zu_eng3d_setbackgroundcolor(red, green, blue);
    }
    static int32_t getclippingxmin() { return zu_eng3d_getclippingxmin(); }
    static int32_t getclippingxmax() { return zu_eng3d_getclippingxmax(); }
    static int32_t getclippingymin() { return zu_eng3d_getclippingymin(); }
    static int32_t getclippingymax() { return zu_eng3d_getclippingymax(); }
    static void setfov(int32_t fov) { zu_eng3d_setfov(fov); }
};
