// The paint tool.
//
// STAND-IN: the paint tool is not built yet. zu_voxem_main keeps its final
// interface: it records the call (zu_voxem_standincalls) and answers the
// bitmap it was given, unchanged. Its link step lends it to the materials'
// property dialog ("Edit texture", zu_voxemimports.h).
#pragma once
#include <cstdint>

struct zu_tbitmap;

// Runs the paint tool on the bitmap; answers the bitmap to keep.
zu_tbitmap* zu_voxem_main(zu_tbitmap* bitmap);

// Hands the paint tool down to the materials (zu_voxemimports.h).
void zu_voxem_link();

// Calls made to the stand-in since the last reset, and the bitmap of the last.
int32_t zu_voxem_standincalls();
zu_tbitmap* zu_voxem_standinlast();
void zu_voxem_reset();
