// Materials: the texture of 3D faces, one bitmap with its texture animation
// and the hints a back end reads when it uploads it.
//
// STAND-IN: the record with its final layout, the two operations that hand a
// contiguous material array to the renderer's back end, the texture-cache
// lookups that the fonts of types 2 and 3 use, with their final interface,
// and a minimal class facade. Without a cache (no directory, no memory cache,
// as after the renderer's install) the lookups answer what the cache would:
// the bitmap's own alpha and width, and a texture generated from the bitmap;
// only texture kind 7 (32 bits) is generated here. The record operations, the
// MATE chunk, the other texture kinds, the caches and the script bindings
// come with the materials module.
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_tmaterial3d;

// Texture animation types.
enum : int32_t {
    ZU_MATERIAL3D_ANIMNONE = 0,
    ZU_MATERIAL3D_ANIMBLOCK = 1,
    ZU_MATERIAL3D_ANIMSCROLL = 2,
    ZU_MATERIAL3D_ANIMWAVE = 3,
    ZU_MATERIAL3D_ANIMTEXTURE = 4,
};

// Flags.
enum : int32_t {
    ZU_MATERIAL3D_NOMIPMAP = 0x1,
    ZU_MATERIAL3D_DYNAMIC = 0x2,
    ZU_MATERIAL3D_NOCOMPRESSION = 0x4,
    ZU_MATERIAL3D_NOFILTERING = 0x8,
};

// Called with the owner and the record when the record is destroyed or its
// array is about to move.
using zu_tmaterial3ddeletecallback = void (*)(void* owner, zu_tmaterial3d* material);

struct zu_tmaterial3d {
    void* owner;  // the facade that wraps the record, or null
    zu_tmaterial3ddeletecallback deletecallback;
    int32_t ref;
    int32_t animtype;      // ZU_MATERIAL3D_ANIM*
    int32_t flags;         // ZU_MATERIAL3D_NOMIPMAP ...
    int32_t handle3dindex;
    void* handle3d;        // set by the platform back end when it uploads the texture
    zu_tbitmap* bitmap;    // owned
    int32_t animspeed;     // 0 to 65535
    int32_t blocksizex;    // 0 to 7
    int32_t blocksizey;    // 0 to 7
};

// Texture kind 7: 32 bits per pixel.
constexpr int32_t ZU_MATERIAL3D_KIND32 = 7;

// Whether the material's texture has alpha (the bitmap's quick answer) and
// its full size (the bitmap's width); nothing for a null material or one
// without a bitmap.
void zu_material3d_getcachedtextureinfo(zu_tmaterial3d* material, int32_t* alpha, int32_t* size);
// A new bitmap of the texture kind at size x size, owned by the caller; null
// for a null material, one without a bitmap, a size below 1 or (here) a kind
// other than 7.
zu_tbitmap* zu_material3d_getcachedtexture(zu_tmaterial3d* material, int32_t kind, int32_t size);

// Records the array as the renderer's loaded materials (the rows the faces
// index), then hands it to the back end of the renderer (the driver with the
// hardware flag, else the software rasteriser) and returns what it answers.
int32_t zu_material3d_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials);
// Releases the array in the back end with the same choice, then forgets it.
int32_t zu_material3d_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials);

// Lends the fonts the texture lookups.
void zu_material3d_link();

// Class facade: a handle on one record.
class zu_material3d {
public:
    explicit zu_material3d(zu_tmaterial3d* material) : material(material) {}
    zu_tmaterial3d* getbaseclass() const { return material; }

private:
    zu_tmaterial3d* material;
};
