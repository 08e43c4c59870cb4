// The render module: polygons drawn one at a time without a scene, the shapes
// built on them, debug drawing straight into the 2D frame buffer, and the
// entry points of the software back end.
//
// Immediate mode: set the camera (polygon types 1 to 3) and a shader for each
// channel used, then zu_render_begin, zu_render_vertex for each vertex
// followed by up to four zu_render_mapchannel, then zu_render_end (which
// queues one face cell in the renderer's pools, so a 3D frame must be open)
// or zu_render_abort (the collected vertices stay in the renderer's vertex
// array B for the geometry builders to read). Ending clips the polygon
// against the near plane (depth 1.0) and the far depth, projects it, drops
// the back faces of type 1 and tests it against the clip rectangle; then one
// of three roads builds the cells:
//   road 1 (software back end): screen-space cells clipped to the rectangle;
//   road 2 (camera-space back end, types 1 to 3): the camera-space vertices;
//   road 3 (camera-space back end, type 0): render units turned to camera
//   space, neither clipped nor culled.
//
// Polygon types: 0 screen (x, y in render units, 0 to 256 across the clip
// rectangle, z the depth), 1 world with back faces dropped, 2 world, 3 camera
// axes already applied (camera space = vertex + matrix x (-camera)); any other
// value behaves like 2.
//
// Decisions of this module:
// - zu_render_shader reports a bad material index and stores it; the face
//   then gets a null material, as it does while no array is loaded. A channel
//   outside 0-3 or a render mode outside 0-25 makes the call do nothing.
// - zu_render_mapchannel before the first vertex or past the fourth channel
//   of a vertex does nothing.
// - A polygon with a coordinate that is not finite, or that becomes so once
//   transformed, draws nothing. A concave polygon whose clipping would pass
//   the 262 cells of a vertex array (or the free point cells) is dropped.
// - The debug text needs toolkit font 2; its bytes are read unsigned, so
//   codes above 127 print as "." like those below 32.
// - Debug drawing never writes outside the frame buffer, whatever the clip
//   rectangle says; lines and circles with a coordinate that is not finite
//   draw nothing.
// - A null camera matrix counts as no rotation.
#pragma once
#include <cstdint>

#include "zu_math.h"
#include "zu_render_soft.h"

struct zu_tmaterial3d;

// Render modes.
enum : int32_t {
    ZU_RENDER_NULL = 0,
    ZU_RENDER_WIRE = 1,
    ZU_RENDER_FLAT = 2,
    ZU_RENDER_FLATTRANS = 3,
    ZU_RENDER_FLATADD = 4,
    ZU_RENDER_FLATSUB = 5,
    ZU_RENDER_FLATMUL = 6,
    ZU_RENDER_GOUR = 7,
    ZU_RENDER_GOURTRANS = 8,
    ZU_RENDER_GOURADD = 9,
    ZU_RENDER_GOURSUB = 10,
    ZU_RENDER_GOURMUL = 11,
    ZU_RENDER_MAP = 12,
    ZU_RENDER_MAPTRANS = 13,
    ZU_RENDER_MAPADD = 14,
    ZU_RENDER_MAPSUB = 15,
    ZU_RENDER_MAPMUL = 16,
    ZU_RENDER_MAPBINARY = 17,
    ZU_RENDER_MAPALPHA = 18,
    ZU_RENDER_GOURMAP = 19,
    ZU_RENDER_GOURMAPTRANS = 20,
    ZU_RENDER_GOURMAPADD = 21,
    ZU_RENDER_GOURMAPSUB = 22,
    ZU_RENDER_GOURMAPMUL = 23,
    ZU_RENDER_GOURMAPBINARY = 24,
    ZU_RENDER_GOURMAPALPHA = 25,
    ZU_RENDER_NBMODE = 26,
};

// Bit of zu_render_flag: the mode's faces are depth-sorted.
constexpr uint32_t ZU_RENDER_FLAGSORTED = 0x2;
extern const uint32_t zu_render_flag[ZU_RENDER_NBMODE];

// 1 when faces of the mode go through the depth buckets (0 for a mode
// outside 0-25).
inline int32_t zu_render_issorted(int32_t mode)
{
    return (mode >= 0 && mode < ZU_RENDER_NBMODE && (zu_render_flag[mode] & ZU_RENDER_FLAGSORTED)) ? 1 : 0;
}
// 1 for the Gouraud modes (7 to 11, 19 to 25), whose vertices carry colours.
inline int32_t zu_render_isgouraud(int32_t mode)
{
    return ((mode >= ZU_RENDER_GOUR && mode <= ZU_RENDER_GOURMUL) ||
            (mode >= ZU_RENDER_GOURMAP && mode <= ZU_RENDER_GOURMAPALPHA))
               ? 1
               : 0;
}

// Polygon types.
enum : int32_t {
    ZU_RENDER_SCREEN = 0,
    ZU_RENDER_WORLDCULL = 1,
    ZU_RENDER_WORLD = 2,
    ZU_RENDER_CAMERA = 3,
};

constexpr int32_t ZU_RENDER_NBCHANNEL = 4;

struct zu_trenderchannel {
    int32_t material;
    int32_t alpha;
    int32_t red, green, blue;
    int32_t render;
};

// The immediate state; camera and channels persist from polygon to polygon.
struct zu_trenderdirect {
    int32_t type;
    float camx, camy, camz;
    zu_tmatrix cameramatrix;  // rows: the camera's x, y and depth axes
    zu_trenderchannel channel[ZU_RENDER_NBCHANNEL];
    int32_t currentchannel;
    int32_t nbchannel;
};

extern zu_trenderdirect ptr_trenderdirect;

// ---- immediate mode ----

void zu_render_install();
void zu_render_uninstall();
// Program-start state: immediate state zeroed, software depth buffer freed.
void zu_render_reset();
// Registers the immediate mode the fonts print their quads and points with.
void zu_render_link();
void zu_render_camera(float x, float y, float z, const zu_tmatrix* matrix);
// Returns 0 (no caller uses the result).
int32_t zu_render_shader(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                         int32_t render);
void zu_render_begin(int32_t type);
void zu_render_vertex(float x, float y, float z, float red, float green, float blue);
void zu_render_mapchannel(float u, float v);
void zu_render_end();
void zu_render_abort();
// The collected immediate polygon, read by the scene's face builder: the
// vertex count (0 to 256) and a copy of one vertex (0 and nothing written
// for an index out of range).
struct zu_trendervertex {
    float x, y, z;
    float red, green, blue;  // 0 to 255
    float u[4], v[4];
};
int32_t zu_render_getnbvertex();
int32_t zu_render_getvertex(int32_t index, zu_trendervertex* out);

// ---- shapes (each polygon ends with zu_render_end; the caller's shader) ----

void zu_render_sprite(float x, float y, float z, float width, float height);
void zu_render_point(float x, float y, float z);
void zu_render_line2d(float x1, float y1, float z1, float x2, float y2, float z2);
void zu_render_line3d(float x1, float y1, float z1, float x2, float y2, float z2);
void zu_render_sphere(float x, float y, float z, float radius, int32_t segments);
void zu_render_box(float x, float y, float z, float halfx, float halfy, float halfz);

// ---- debug drawing into the frame buffer (RGB565 colours) ----

void zu_render_fastpoint2d(float x, float y, int32_t color);
void zu_render_fastpoint3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                           int32_t color);
void zu_render_fastline2d(float x1, float y1, float x2, float y2, int32_t color);
void zu_render_fastline3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x1, float y1, float z1,
                          float x2, float y2, float z2, int32_t color);
// The ends zu_render_fastline3d gives zu_render_fastline2d: the world point's
// screen position relative to the clip rectangle's corner (*x, *y) and its
// depth (*depth; a line whose two ends lie below 1.0 is not drawn). A caller
// drawing many lines through shared points projects each point once and
// draws the same pixels.
void zu_render_fastproject3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                             float* sx, float* sy, float* depth);
void zu_render_fastsphere2d(float x, float y, float radius, int32_t color);
void zu_render_fastsphere3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                            float radius, int32_t color);
void zu_render_fastbox2d(float x, float y, float halfx, float halfy, int32_t color);
void zu_render_fastbox3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                         float halfx, float halfy, float halfz, int32_t color);
void zu_render_fastprint(const char* text, int32_t color);
void zu_render_fastprint2d(float x, float y, const char* text, int32_t color);
void zu_render_fastprint3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                           const char* text, int32_t color);
// Top of the next zu_render_fastprint line, relative to the clip rectangle
// (0 after every zu_eng3d_flush).
int32_t zu_render_getfastprinty();

// ---- render mode names (zu_render_names.cpp) ----
// The 26 render modes' short names ("nl", "wr", "f" ... "gmh") and long
// names ("null", "wire", "flat" ... "gourmapalpha"), read by the level
// editor, the particle editor, the importer and the effects.
//
// Copies the name of the mode (0-25) into the 512-byte destination; an empty
// text for other values (the mode is taken as unsigned); nothing for a null
// destination.
void zu_render_getindexedrendershortname(int32_t mode, char* name);
void zu_render_getindexedrendername(int32_t mode, char* name);
// The mode whose short (long) name equals the text without regard to case,
// -1 when none (and for null); a long name is never taken for a short one,
// nor the reverse.
int32_t zu_render_getrendershortnameindex(const char* name);
int32_t zu_render_getrendernameindex(const char* name);

// ---- software back end (zu_render_soft.h holds the rasteriser's records) ----
// The renderer's eight entries, the material load and unload, the capture
// and the depth buffer's install, uninstall and reset.

void zu_render_start();
void zu_render_stop();
void zu_render_polygonshader(zu_tmaterial3d* material, int32_t alpha, int32_t render, int32_t extra);
void zu_render_polygonbegin(int32_t count);
void zu_render_polygonvertex(float x, float y, float z, float red, float green, float blue, float u, float v);
void zu_render_polygonend();
void zu_render_flush();
void zu_render_clearscreen();
int32_t zu_render_loadmaterial(int32_t count, zu_tmaterial3d* materials);
int32_t zu_render_unloadmaterial(int32_t count, zu_tmaterial3d* materials);
int32_t zu_render_updatematerial(zu_tmaterial3d* material);
void zu_render_screencapture(uint16_t* buffer, int32_t width, int32_t height);
void zu_render_screentomaterial(zu_tmaterial3d* material);
void zu_render_zbufferinstall();
void zu_render_zbufferuninstall();
void zu_render_zbufferreset();

// Class facade: forwards unchanged.
class zu_render {
public:
    static void camera(float x, float y, float z, zu_tmatrix* matrix) { zu_render_camera(x, y, z, matrix); }
    static int32_t shader(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                          int32_t render)
    {
        return zu_render_shader(channel, material, alpha, red, green, blue, render);
    }
    static void begin(int32_t type) { zu_render_begin(type); }
    static void vertex(float x, float y, float z, float red, float green, float blue)
    {
        zu_render_vertex(x, y, z, red, green, blue);
    }
    static void mapchannel(float u, float v) { zu_render_mapchannel(u, v); }
    static void end() { zu_render_end(); }
};
