// Materials: the texture of 3D faces, one bitmap with its texture animation
// and the hints a back end reads when it uploads it.
//
// STAND-IN: the record with its final layout, the two operations that hand a
// contiguous material array to the renderer's back end, and a minimal class
// facade. The record operations, the MATE chunk, the texture cache and the
// script bindings come with the materials module.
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

// Records the array as the renderer's loaded materials (the rows the faces
// index), then hands it to the back end of the renderer (the driver with the
// hardware flag, else the software rasteriser) and returns what it answers.
int32_t zu_material3d_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials);
// Releases the array in the back end with the same choice, then forgets it.
int32_t zu_material3d_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials);

// Class facade: a handle on one record.
class zu_material3d {
public:
    explicit zu_material3d(zu_tmaterial3d* material) : material(material) {}
    zu_tmaterial3d* getbaseclass() const { return material; }

private:
    zu_tmaterial3d* material;
};
