// What the 2D layer reads of the materials' texture cache (zu_material3d), a
// module above it: the bitmaps' .txc files, and the cached textures that
// measure a material font's glyphs.
//
// The material module hands this table down at its link step
// (zu_material3d_link); registrations outlive the modules' resets. Every row
// is null unless the material module fills it, and a null row answers the
// failure value written beside it: without the .txc rows .txc files neither
// load nor save; without the texture rows a material font measures no glyphs
// (its sheet is missing).
//
// Adding an upward need of the texture cache: a row here and its entry in the
// material module's table.
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_tmaterial3d;

struct zu_tmaterial3dimports {
    // ---- the bitmaps' .txc files (zu_bitmap) ----
    // Alpha flag and first stored size of a .txc file; answers 1, or 0 (failure 0).
    int32_t (*getinfotxc)(const char* name, int32_t* alpha, int32_t* size) = nullptr;
    // New unpacked bitmap of texture kind 0..7 at that size (failure null).
    zu_tbitmap* (*loadtxc)(const char* name, int32_t kind, int32_t size) = nullptr;
    int32_t (*getcachedtexturedirectorymask)(int32_t kind) = nullptr;  // failure 0
    void (*setcachedtexturedirectorymask)(int32_t kind, int32_t on) = nullptr;  // nothing
    void (*setcachedtexturedirectorymipmap)(int32_t on) = nullptr;  // nothing
    void (*checkbitmap)(zu_tbitmap* b, int32_t flag) = nullptr;  // nothing
    void (*generatetxc)(zu_tbitmap* b, const char* name) = nullptr;  // nothing
    // ---- the fonts' glyph sheets (zu_font) ----
    // Alpha flag and size of the material's cached texture (failure: no sheet).
    void (*getcachedtextureinfo)(zu_tmaterial3d* material, int32_t* alpha, int32_t* size) = nullptr;
    // The cached texture of that kind and size (failure null).
    zu_tbitmap* (*getcachedtexture)(zu_tmaterial3d* material, int32_t kind, int32_t size) = nullptr;
};

// Registers the material module's table (null removes it).
void zu_material3dimports_set(const zu_tmaterial3dimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tmaterial3dimports* zu_material3dimports_get();
