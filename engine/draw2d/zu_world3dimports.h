// What the fonts read of the worlds (zu_world3d), a module above them: the
// material a font of types 2 and 3 takes its glyphs from, by name and index.
//
// The world module hands this table down at its link step (zu_world3d_link);
// registrations outlive the modules' resets. Every row is null unless the
// world module fills it, and a null row answers the failure value written
// beside it: without getnamedmaterial3d no material font can be made.
//
// Adding an upward need of the worlds: a row here and its entry in the world
// module's table.
#pragma once
#include <cstdint>

struct zu_tmaterial3d;
struct zu_tworld3d;
class zu_world3d;

struct zu_tworld3dimports {
    zu_tworld3d* (*getbaseclass)(zu_world3d* handle) = nullptr;  // failure null
    zu_tmaterial3d* (*getnamedmaterial3d)(zu_tworld3d* world, const char* name) = nullptr;  // failure null
    int32_t (*getmaterial3dindex)(zu_tworld3d* world, zu_tmaterial3d* material) = nullptr;  // failure: index kept
};

// Registers the world module's table (null removes it).
void zu_world3dimports_set(const zu_tworld3dimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tworld3dimports* zu_world3dimports_get();
