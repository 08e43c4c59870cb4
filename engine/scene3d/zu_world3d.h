// Worlds: sectors of scenes with portals and occluders, and the materials of
// all of them.
//
// STAND-IN: only a world's material list and the lookups that the fonts of
// types 2 and 3 use, with their final interface, and the handle class's
// record access. A stand-in world is made by zu_world3d_standinnew with its
// material rows zeroed; the caller gives each row its bitmap; every stand-in
// world is freed by zu_world3d_reset. Replaced by the worlds module.
#pragma once
#include <cstdint>

struct zu_tmaterial3d;

struct zu_tworld3d {
    char name[512];
    int32_t nbmaterial;
    zu_tmaterial3d* material;  // contiguous rows
};

int32_t zu_world3d_getnbmaterial3d(zu_tworld3d* world);
// The material at an index, null out of range.
zu_tmaterial3d* zu_world3d_getindexedmaterial3d(zu_tworld3d* world, int32_t index);
// The material whose bitmap name equals name, or null.
zu_tmaterial3d* zu_world3d_getnamedmaterial3d(zu_tworld3d* world, const char* name);
// The material's index in the world, 0 when it is not one of its rows.
int32_t zu_world3d_getmaterial3dindex(zu_tworld3d* world, zu_tmaterial3d* material);

// Handle class over one record.
class zu_world3d {
public:
    explicit zu_world3d(zu_tworld3d* record) : world(record) {}
    zu_tworld3d* getbaseclass() { return world; }

private:
    zu_tworld3d* world;
};

// Lends the fonts the material lookups.
void zu_world3d_link();

// Frees every stand-in world with its rows and the rows' bitmaps.
void zu_world3d_reset();

// ---- stand-in worlds (tests) ----
zu_tworld3d* zu_world3d_standinnew(const char* name, int32_t nbmaterial);
