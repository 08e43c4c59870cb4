// The software rasteriser: the records shared by the polygon set-up
// (zu_render_soft.cpp), the depth buffer (zu_render_zbuffer.cpp), the software
// textures (zu_render_softtexture.cpp) and the 66 span fillers
// (zu_render_softfill.cpp untextured and the wire line, zu_render_softtex.cpp
// textured and Gouraud-textured, all instances of zu_render_softfill.h).
//
// Pixels are RGB565 stored low byte first; depth words are 512 x camera depth
// as unsigned 32-bit, 0xFFFFFFFF the farthest; texture coordinates reach the
// fillers as 8.24 fixed point of the whole texture, colours as 16.16.
//
// Decisions of this module:
// - The per-row edge table is ptr_teng3d.span (ptr_teng3d.nbspan entries of
//   14 floats, indexed by the absolute screen row). The edge walk writes no
//   row outside it; the fillers read no row outside the clip box.
// - The depth span routines count every pixel outside the clip box (and the
//   screen) as hidden, so no filler writes outside the frame buffer or the
//   depth buffer whatever a vertex says. A span entering the box from the
//   left starts its depth at dL + step * (first pixel - xL).
// - Depth conversion: negative values give 0, 2^32 and more (and NaN) give
//   0xFFFFFFFF.
// - The texture limit key missing from the settings counts as its default
//   2048; a limit that is not a power of two rounds down to one; a limit of
//   0, a material without a bitmap or a level bitmap that is not size x size
//   at the format's depth (unpacked) leaves that level out; a textured face
//   whose level list is empty draws nothing.
// - Unloading nulls the backend handle of each material it freed, so a
//   second unload of the same run frees nothing twice.
// - A capture with a null target or a width or height of 0 or less does
//   nothing.
#pragma once
#include <cstdint>

struct zu_tmaterial3d;
struct zu_tbitmap;
struct zu_txarray;

// One entry of the per-row edge table: seven pairs, side 0 first.
struct zu_trenderedge {
    float x[2];
    float q[2];
    float r[2];
    float g[2];
    float b[2];
    float u[2];
    float v[2];
};

// One visible sub-span of a depth span test.
struct zu_trenderspan {
    int32_t left;
    int32_t right;
};

// The polygon state.
struct zu_trenderpolygon {
    zu_tmaterial3d* material;
    int32_t alpha;
    int32_t render;
    int32_t firsty;     // first row of the current triangle
    int32_t endy;       // one past its last row
    int32_t nbvertex;
    float first[8];     // x, y, q, r', g', b', u', v'
    float previous[8];
};

struct zu_trenderdeltamipmap {
    int32_t nbedge;
    int32_t level;
};

// Texel formats (the texture cache's kinds).
enum : int32_t {
    ZU_RENDER_FORMAT8 = 0,
    ZU_RENDER_FORMAT16 = 3,
    ZU_RENDER_FORMAT12 = 4,
    ZU_RENDER_FORMAT15 = 5,
};

struct zu_trendermiplevel {
    int32_t size;
    int32_t ushift;
    int32_t umask;
    int32_t vshift;
    int32_t vmask;
    const int32_t* dither;  // 4 x 4 coordinate offsets
    zu_tbitmap* bitmap;     // owned by the level
};

struct zu_trendertexture {
    int32_t format;
    zu_txarray* levels;
    int32_t nblevel;
    zu_trendermiplevel* firstlevel;  // null when the list is empty
};

extern zu_trenderpolygon ptr_trenderpolygon;
extern zu_trenderdeltamipmap ptr_trenderdeltamipmap;
extern uint32_t zu_render_eng3dflag;
extern uint32_t* zu_render_zbuffer;
extern zu_trenderspan* ptr_trenderzbufscan;
extern const int32_t zu_render_ditheringmatrix[2][4][4];
// Coordinate dither of the levels: [0] zeros, [1] for the largest level of a
// mipmapped, filtered material; table k for size 2^k (1024 shares 512's).
extern const int32_t (&zu_render_bilinearmatrix)[2][11][4][4];

// Depth value of 512 / q, saturated to 0 .. 0xFFFFFFFF.
inline uint32_t zu_render_depthword(float d)
{
    if (d != d) return 0xFFFFFFFFu;
    if (d <= 0.0f) return 0;
    if (d >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(d);
}

// ---- depth buffer ----

int32_t zu_render_zbufferspan(int32_t x0, int32_t x1, int32_t y, float q0, float q1);
int32_t zu_render_zbufferspanreadonly(int32_t x0, int32_t x1, int32_t y, float q0, float q1);
// Row length and row count of the depth buffer (0 while none is installed).
int32_t zu_render_zbufferwidth();
int32_t zu_render_zbufferheight();

// Test control: non-zero makes the fillers take the plain road (the depth
// span test, then each visible sub-span) instead of the fused one that tests
// depth and writes colour in one pass (every member but the binary ones, and
// eight opaque textured pixels at a time in 16-bit lanes where the values
// allow). Both give the same frame and depth buffers bit for bit.
extern int32_t zu_render_plainfill;
// Test control: the widest build of the fillers' fused road that may run
// where the processor has it: 0 the baseline build, 1 the AVX2 build, 2 (the
// default) the AVX-512 build. All give the same results bit for bit.
extern int32_t zu_render_widefill;
// The widest of those builds the processor runs (0, 1 or 2).
int32_t zu_render_widecpu();

// Frees every software texture still loaded (the module's reset).
void zu_render_freesofttextures();

// ---- set-up ----

void zu_render_polygonline(int32_t y0, int32_t y1, int32_t side, const float* start, const float* end);

// ---- span fillers: untextured and the wire line ----

using zu_trenderfiller = void (*)();

void zu_render_flat16();
void zu_render_flattrans16();
void zu_render_flatadd16();
void zu_render_flatsub16();
void zu_render_flatmul16();
void zu_render_gour16();
void zu_render_gourtrans16();
void zu_render_gouradd16();
void zu_render_goursub16();
void zu_render_gourmul16();
void zu_render_wire16(int32_t red, int32_t green, int32_t blue, float x0, float y0, float q0, float x1, float y1,
                      float q1);

// The filler of a render mode (0-25) and texel format, or null.
zu_trenderfiller zu_render_getfiller(int32_t render, int32_t format);

// ---- textured fillers: [mode - 12][depth 8, 12, 15, 16] ----

extern const zu_trenderfiller zu_render_texfiller[14][4];

#define ZU_RENDER_DECLARETEX(name) \
    void zu_render_##name##8();    \
    void zu_render_##name##12();   \
    void zu_render_##name##15();   \
    void zu_render_##name##16();
ZU_RENDER_DECLARETEX(map)
ZU_RENDER_DECLARETEX(maptrans)
ZU_RENDER_DECLARETEX(mapadd)
ZU_RENDER_DECLARETEX(mapsub)
ZU_RENDER_DECLARETEX(mapmul)
ZU_RENDER_DECLARETEX(mapbinary)
ZU_RENDER_DECLARETEX(mapalpha)
ZU_RENDER_DECLARETEX(gourmap)
ZU_RENDER_DECLARETEX(gourmaptrans)
ZU_RENDER_DECLARETEX(gourmapadd)
ZU_RENDER_DECLARETEX(gourmapsub)
ZU_RENDER_DECLARETEX(gourmapmul)
ZU_RENDER_DECLARETEX(gourmapbinary)
ZU_RENDER_DECLARETEX(gourmapalpha)
#undef ZU_RENDER_DECLARETEX
