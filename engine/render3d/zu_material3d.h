// Materials: the texture of 3D faces, one bitmap with its texture animation
// and the hints a back end reads when it uploads it.
//
// STAND-IN: the record with its final layout and the texture-cache lookups
// that the fonts of types 2 and 3 use, with their final interface. Without a
// cache (no directory, no memory cache, as after the renderer's install) the
// lookups answer what the cache would: the bitmap's own alpha and width, and a
// texture generated from the bitmap. Only texture kind 7 (32 bits) is
// generated here. The record operations, MATE chunks, the other texture
// kinds, the caches and the script bindings come with the materials module.
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_tmaterial3d;

// Called with the owner and the record when the record is destroyed or its
// array is about to move.
using zu_tmaterial3ddeletecallback = void (*)(void* owner, zu_tmaterial3d* material);

struct zu_tmaterial3d {
    void* owner;  // the facade that wraps the record, or null
    zu_tmaterial3ddeletecallback deletecallback;
    int32_t ref;
    int32_t animtype;
    int32_t flags;
    int32_t handle3dindex;
    void* handle3d;        // set by the platform back end when it uploads the texture
    zu_tbitmap* bitmap;    // owned
    int32_t animspeed;     // 0 to 65535
    int32_t blocksizex;    // 0 to 7
    int32_t blocksizey;    // 0 to 7
};

// Texture kind 7: 32 bits per pixel.
constexpr int32_t ZU_MATERIAL3D_TEXTURE32 = 7;

// Whether the material's texture has alpha (the bitmap's quick answer) and
// its full size (the bitmap's width); nothing for a null material or one
// without a bitmap.
void zu_material3d_getcachedtextureinfo(zu_tmaterial3d* material, int32_t* alpha, int32_t* size);
// A new bitmap of the texture kind at size x size, owned by the caller; null
// for a null material, one without a bitmap, a size below 1 or (here) a kind
// other than 7.
zu_tbitmap* zu_material3d_getcachedtexture(zu_tmaterial3d* material, int32_t kind, int32_t size);

// Lends the fonts the texture lookups.
void zu_material3d_link();
